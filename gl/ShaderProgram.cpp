#include "gl/ShaderProgram.h"

#include <GL/glew.h>

#include "plugin/HostLog.h"

namespace tolix {

namespace {

// Compiles one stage. The shader name is returned even when compiling failed,
// so the caller deletes it in one place.
GLuint compileStage(GLenum type, const char* source, const char* label, bool& success) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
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

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, const char* label) {
    release();
    label_ = label ? label : "";
    bool success = true;
    const GLuint vertex =
        compileStage(GL_VERTEX_SHADER, vertexSource ? vertexSource : "", label_.c_str(), success);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource ? fragmentSource : "",
                                         label_.c_str(), success);
    bool linked = false;
    if (success) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (status == GL_TRUE) {
            glDetachShader(program, vertex);
            glDetachShader(program, fragment);
            program_ = program;
            linked = true;
        } else {
            char log[4096] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            hostLog("TOLIX program '%s' link failed: %s", label_.c_str(), log);
            glDeleteProgram(program);
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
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

void bindSampler(ShaderProgram& program, const char* uniformName, int unit, uint32_t texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    const int location = program.uniformLocation(uniformName);
    if (location >= 0)
        glUniform1i(location, unit);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace tolix
