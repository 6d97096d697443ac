#include "gl/ShaderProgram.h"

#include <GL/glew.h>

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
    GLsizei count = 0;
    for (const char* piece : pieces) {
        if (count < 16)
            sources[count++] = piece ? piece : "";
    }
    glShaderSource(shader, count, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        hostLog("TOLIX shader '%s' (%s) compile failed: %s", label,
                type == GL_VERTEX_SHADER ? "vs" : "fs", log);
        success = false;
    }
    return shader;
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
        program_ = std::exchange(other.program_, 0u);
        label_ = std::move(other.label_);
        uniformCache_ = std::move(other.uniformCache_);
        uniformNames_ = std::move(other.uniformNames_);
        other.uniformCache_.clear();
        other.uniformNames_.clear();
    }
    return *this;
}

bool ShaderProgram::build(const char* label, Pieces vertex, Pieces fragment) {
    release();
    label_ = label ? label : "";
    bool success = true;
    const GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertex, label_.c_str(), success);
    const GLuint fragmentShader =
        compileStage(GL_FRAGMENT_SHADER, fragment, label_.c_str(), success);
    bool linked = false;
    if (success) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (status == GL_TRUE) {
            glDetachShader(program, vertexShader);
            glDetachShader(program, fragmentShader);
            program_ = program;
            linked = true;
        } else {
            char log[4096] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            hostLog("TOLIX program '%s' link failed: %s", label_.c_str(), log);
            glDeleteProgram(program);
        }
    }
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return linked;
}

void ShaderProgram::release() {
    if (program_ != 0)
        glDeleteProgram(program_);
    program_ = 0;
    uniformCache_.clear();
    uniformNames_.clear();
}

int ShaderProgram::uniformLocation(const char* name) {
    if (program_ == 0 || !name)
        return -1;
    auto found = uniformCache_.find(std::string_view(name));
    if (found != uniformCache_.end())
        return found->second;
    const int location = glGetUniformLocation(program_, name);
    uniformCache_.emplace(uniformNames_.emplace_back(name), location);
    return location;
}

void ShaderProgram::setUniform(const char* name, int value) {
    const int location = uniformLocation(name);
    if (location >= 0)
        glUniform1i(location, value);
}

void ShaderProgram::setUniform(const char* name, float value) {
    const int location = uniformLocation(name);
    if (location >= 0)
        glUniform1f(location, value);
}

void ShaderProgram::setUniform(const char* name, float x, float y) {
    const int location = uniformLocation(name);
    if (location >= 0)
        glUniform2f(location, x, y);
}

void ShaderProgram::setUniform(const char* name, float x, float y, float z) {
    const int location = uniformLocation(name);
    if (location >= 0)
        glUniform3f(location, x, y, z);
}

void ShaderProgram::setUniform(const char* name, float x, float y, float z, float w) {
    const int location = uniformLocation(name);
    if (location >= 0)
        glUniform4f(location, x, y, z, w);
}

void bindSampler(ShaderProgram& program, const char* uniformName, int unit, uint32_t texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    program.setUniform(uniformName, unit);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace tolix
