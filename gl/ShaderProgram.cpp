/*
 * Compiles and links GLSL programs from text pieces, logging failures with the program's label. It
 * then records the texture unit and kind of each active sampler. build replaces any old program.
 * pointSamplers must follow it, since it sets the units and fills the sampler table that
 * unmatchedSampler reads, and it returns false without a program. The move operations hand the GL
 * name over, so one object owns each program.
 */
#include "gl/ShaderProgram.h"

#include <GL/glew.h>

#include <cstring>
#include <utility>

#include "base/HostLog.h"

namespace tolix {

namespace {

// Compiles one stage. The shader name is returned even when compiling failed,
// so the caller deletes it in one place.
GLuint compileStage(GLenum type, ShaderProgram::Pieces pieces, const char* label, bool& success) {
    GLuint shader = glCreateShader(type);
    // Null pieces compile as empty text rather than reaching GL.
    const char* sources[16];
    // Pieces past the sixteenth are not passed to GL.
    GLsizei count = 0;
    for (const char* piece : pieces) {
        if (count < 16)
            sources[count++] = piece ? piece : "";
    }
    // A null length array makes GL read each piece up to its terminating NUL.
    glShaderSource(shader, count, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failure clears the flag without returning, so build still compiles and logs the other
    // stage.
    if (compiled != GL_TRUE) {
        char log[4096] = {};
        // The log is cut to 4095 characters plus the NUL.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        hostLog("TOLIX shader '%s' (%s) compile failed: %s", label,
                type == GL_VERTEX_SHADER ? "vs" : "fs", log);
        success = false;
    }
    return shader;
}

// Only 2-D and 2-D array samplers are told apart; every other sampler type maps to kOther.
TextureKind kindOf(GLenum samplerType) {
    switch (samplerType) {
        case GL_SAMPLER_2D:
            return TextureKind::k2D;
        case GL_SAMPLER_2D_ARRAY:
            return TextureKind::k2DArray;
        default:
            return TextureKind::kOther;
    }
}

// Uniforms of types not listed here are treated by pointSamplers as if they were not samplers.
bool isSampler(GLenum type) {
    switch (type) {
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_RECT:
        case GL_SAMPLER_BUFFER:
        case GL_SAMPLER_2D_SHADOW:
        case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D:
            return true;
        default:
            return false;
    }
}

}  // namespace

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept {
    *this = std::move(other);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        // Only this object knows its program's name: overwritten, the program
        // would stay in the context for good.
        release();
        // The source is left with program 0 and no samplers, so its own release deletes nothing.
        program_ = std::exchange(other.program_, 0u);
        label_ = std::move(other.label_);
        samplers_ = std::move(other.samplers_);
        samplerCount_ = std::exchange(other.samplerCount_, 0);
    }
    return *this;
}

bool ShaderProgram::build(const char* label, Pieces vertex, Pieces fragment) {
    // Releasing first means a failed build leaves program_ at 0, not the old program.
    release();
    label_ = label ? label : "";
    bool success = true;
    const GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertex, label_.c_str(), success);
    const GLuint fragmentShader =
        compileStage(GL_FRAGMENT_SHADER, fragment, label_.c_str(), success);
    bool linked = false;
    // Linking is tried only when both stages compiled.
    if (success) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (status == GL_TRUE) {
            // Detaching lets the glDeleteShader calls below free the shaders now; while still
            // attached they would only be flagged for deletion.
            glDetachShader(program, vertexShader);
            glDetachShader(program, fragmentShader);
            program_ = program;
            linked = true;
        } else {
            char log[4096] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            hostLog("TOLIX program '%s' link failed: %s", label_.c_str(), log);
            // A failed link deletes its program here, so program_ stays 0.
            glDeleteProgram(program);
        }
    }
    // The shaders go in every case, whether linking succeeded, failed or was never tried.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return linked;
}

void ShaderProgram::release() {
    if (program_ != 0)
        glDeleteProgram(program_);
    program_ = 0;
    // The label is kept, but samplers() reports none for a released program.
    samplerCount_ = 0;
}

bool ShaderProgram::pointSamplers(std::initializer_list<SamplerUnit> units) {
    // Reset before anything else, so a call without a program records no samplers.
    samplerCount_ = 0;
    if (program_ == 0)
        return false;
    bool complete = true;
    for (const SamplerUnit& s : units) {
        const GLint location = glGetUniformLocation(program_, s.name);
        // A location of -1 means the uniform is not active. glProgramUniform1i sets the value
        // without making the program current.
        if (location >= 0) {
            glProgramUniform1i(program_, location, s.unit);
        } else if (!s.optional) {
            hostLog("TOLIX program '%s' lacks sampler '%s'", label_.c_str(), s.name);
            complete = false;
        }
    }
    // The second pass walks every active uniform GL reports, and the sampler table is filled from
    // that list, not from units.
    GLint active = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &active);
    for (GLuint index = 0; index < static_cast<GLuint>(active); ++index) {
        char name[64] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, index, sizeof name, nullptr, &size, &type, name);
        if (!isSampler(type))
            continue;
        bool named = false;
        for (const SamplerUnit& s : units)
            named = named || std::strcmp(s.name, name) == 0;
        // An unnamed sampler, or one past kMaxSamplers, is logged and makes the result false, but
        // the loop goes on so each one is logged.
        if (!named || samplerCount_ == kMaxSamplers) {
            hostLog("TOLIX program '%s' has sampler '%s' without a unit", label_.c_str(), name);
            complete = false;
            continue;
        }
        SamplerSlot& slot = samplers_[static_cast<size_t>(samplerCount_++)];
        slot.name = name;
        slot.kind = kindOf(type);
        // The unit is read back from the program, so the slot holds what GL has, which is unit 0
        // for a sampler never pointed.
        glGetUniformiv(program_, glGetUniformLocation(program_, name), &slot.unit);
    }
    return complete;
}

int ShaderProgram::uniformLocation(const char* name) const {
    // A null name returns -1 without a GL call.
    if (program_ == 0 || !name)
        return -1;
    return glGetUniformLocation(program_, name);
}

}  // namespace tolix
