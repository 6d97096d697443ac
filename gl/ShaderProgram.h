// One linked GLSL program with a label for its log lines and a cache of
// uniform locations, so per-frame code can name uniforms without asking GL.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolix {

class ShaderProgram {
  public:
    // A stage's text as the pieces GL joins in order: the version line, the
    // shared prelude, headers, the body.
    using Pieces = std::initializer_list<const char*>;

    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ~ShaderProgram() = default;  // GL objects go only through release(), with a context

    // Releases any previous program, compiles both stages (both are always
    // compiled, so both failures are logged with `label`) and links. True
    // when linked.
    bool build(const char* label, Pieces vertex, Pieces fragment);
    // Deletes the program; safe to call any number of times.
    void release();

    // Location of an active uniform, -1 when there is no program or no such
    // uniform. GL is asked once per name and build; misses are cached too.
    int uniformLocation(const char* name);

    // Set a uniform of this program, which must be in use; a uniform the
    // linked program lacks is skipped.
    void setUniform(const char* name, int value);
    void setUniform(const char* name, float value);
    void setUniform(const char* name, float x, float y);
    void setUniform(const char* name, float x, float y, float z);
    void setUniform(const char* name, float x, float y, float z, float w);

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
