// One linked GLSL program with a label for its log lines and the samplers it
// declares, each with the texture unit it reads and the kind of texture it
// samples. Uniform locations are fetched once after linking into the typed
// location structs of the program's owner (UniformFetch.h); nothing is looked
// up by name once frames are drawn.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tolix {

// What a sampler samples, and so what a pass must bind to its unit.
enum class TextureKind : uint8_t {
    kNone,  // no texture: the unit stays empty
    k2D,
    k2DArray,
    kOther,  // any other sampler type GL reports
};

// A sampler of a program pointed at `unit`. An optional one may be missing
// from the linked program (a variant that never reads it).
struct SamplerUnit {
    const char* name;
    int unit;
    bool optional = false;
};

// An active sampler of the linked program, as GL reports it.
struct SamplerSlot {
    std::string name;
    int unit = 0;
    TextureKind kind = TextureKind::kNone;
};

class ShaderProgram {
  public:
    // A stage's text as the pieces GL joins in order: the version line, the
    // shared prelude, headers, the body.
    using Pieces = std::initializer_list<const char*>;
    static constexpr int kMaxSamplers = 8;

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

    // Points every sampler of `units` at its unit and notes every active
    // sampler with its unit and kind. False, with a log line, when a sampler
    // that is not optional is missing, or when the program declares a sampler
    // `units` does not name (it would read unit 0 unnoticed).
    bool pointSamplers(std::initializer_list<SamplerUnit> units);

    // Location of an active uniform, -1 when there is no program or no such
    // uniform. Asks GL: for the fetch after linking, not for frames.
    int uniformLocation(const char* name) const;

    uint32_t program() const { return program_; }
    const std::string& label() const { return label_; }
    // The active samplers noted by pointSamplers, none before.
    const SamplerSlot* samplers() const { return samplers_.data(); }
    int samplerCount() const { return samplerCount_; }

  private:
    uint32_t program_ = 0;
    std::string label_;
    std::array<SamplerSlot, kMaxSamplers> samplers_;
    int samplerCount_ = 0;
};

}  // namespace tolix
