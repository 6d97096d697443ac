// One linked GLSL program with a label for its log lines and a cache of
// uniform locations, so per-frame code can name uniforms without asking GL.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolix {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Releases any previous program, compiles both stages (both are always
    // compiled, so both failures are logged) and links. True when linked.
    bool build(const char* vertexSource, const char* fragmentSource, const char* label);
    // Deletes the program; safe to call any number of times.
    void release();

    // Location of an active uniform, -1 when there is no program or no such
    // uniform. GL is asked once per name and build; misses are cached too.
    int uniformLocation(const char* name);

    uint32_t program() const { return program_; }
    const std::string& label() const { return label_; }

  private:
    uint32_t program_ = 0;
    std::string label_;
    // Keys view into uniformNames_, whose elements never move, so a lookup by
    // a plain C string costs no allocation.
    std::unordered_map<std::string_view, int> uniformCache_;
    std::deque<std::string> uniformNames_;
};

// Binds `texture` to unit `unit`, points the sampler uniform at that unit when
// the program has it, and makes unit 0 active again.
void bindSampler(ShaderProgram& program, const char* uniformName, int unit, uint32_t texture);

}  // namespace tolix
