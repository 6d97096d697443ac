// Every shader the plugin builds, as it builds it, through the reference GLSL
// compiler (glslangValidator, for GLSL 4.10 core as the sources declare it):
// Mesa alone is more lenient than some drivers, and no other GPU is here.
// The real plugin is instantiated through plugMain twice; before the second
// time GLEW's glShaderSource entry point is wrapped, so every source the
// plugin hands GL (each program, each variant with its defines, and anything
// built during the frames after) is recorded whole, written to a file with
// its stage's ending and checked. No error and no warning may come back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameTarget.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct RecordedSource {
    GLenum stage = 0;
    std::string text;
};

std::vector<RecordedSource>& recorded() {
    static std::vector<RecordedSource> sources;
    return sources;
}

PFNGLSHADERSOURCEPROC realShaderSource = nullptr;

// The pieces joined as GL joins them (a length below 0, or none, means up
// to the terminator).
void GLAPIENTRY recordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                   const GLint* lengths) {
    RecordedSource source;
    for (GLsizei i = 0; i < count; ++i) {
        if (lengths && lengths[i] >= 0)
            source.text.append(strings[i], static_cast<size_t>(lengths[i]));
        else
            source.text.append(strings[i]);
    }
    GLint stage = 0;
    realShaderSource(shader, count, strings, lengths);
    glGetShaderiv(shader, GL_SHADER_TYPE, &stage);
    source.stage = static_cast<GLenum>(stage);
    recorded().push_back(std::move(source));
}

const char* stageEnding(GLenum stage) {
    switch (stage) {
        case GL_VERTEX_SHADER:
            return ".vert";
        case GL_FRAGMENT_SHADER:
            return ".frag";
        case GL_GEOMETRY_SHADER:
            return ".geom";
        default:
            return ".comp";
    }
}

// The validator's words about one file; `status` its exit status.
std::string validate(const std::string& path, int* status) {
    const std::string command = "glslangValidator '" + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return "cannot run glslangValidator";
    }
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    *status = pclose(pipe);
    return output;
}

class ReferenceCompilerCheck : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
        ASSERT_TRUE(target.ensure(kWidth, kHeight));
    }
    void TearDown() override {
        if (realShaderSource)
            __glewShaderSource = realShaderSource;
        instance.reset();
        target.release();
        library.unload();
    }

    static constexpr uint32_t kWidth = 320, kHeight = 180;
    host::PluginLibrary library;
    std::unique_ptr<host::PluginInstance> instance;
    host::FrameTarget target;
};

TEST_F(ReferenceCompilerCheck, EveryShaderPassesWithoutErrorOrWarning) {
    int status = -1;
    validate("--version", &status);
    ASSERT_EQ(status, 0) << "glslangValidator is missing (Debian: glslang-tools)";

    // The first instance lets the plugin load GL's entry points, which it does
    // once per process; the second builds every program under the wrapper.
    instance = std::make_unique<host::PluginInstance>(library);
    ASSERT_TRUE(instance->instantiate(kWidth, kHeight));
    instance.reset();
    realShaderSource = __glewShaderSource;
    __glewShaderSource = &recordShaderSource;
    instance = std::make_unique<host::PluginInstance>(library);
    ASSERT_TRUE(instance->instantiate(kWidth, kHeight));
    // A few frames with fire, for anything built on first use.
    const int burst = library.findParameter("Burst");
    for (int frame = 0; frame < 4; ++frame) {
        instance->setTime(frame / 60.0);
        if (burst >= 0)
            instance->setFloat(static_cast<uint32_t>(burst), frame == 1 ? 1.0f : 0.0f);
        target.beginFrame();
        ASSERT_EQ(instance->processFrame(target.framebuffer(), nullptr), FF_SUCCESS);
    }
    __glewShaderSource = realShaderSource;

    std::set<std::string> seen;
    const testsupport::ScratchFolder folder("pyrovane-shaders");
    size_t checked = 0;
    for (const RecordedSource& source : recorded()) {
        if (!seen.insert(source.text).second)
            continue;
        EXPECT_EQ(source.text.rfind("#version 410 core\n", 0), 0u)
            << "a shader that does not start with the 4.10 core version line:\n"
            << source.text.substr(0, 200);
        const std::string path =
            folder.file("shader-" + std::to_string(checked++) + stageEnding(source.stage));
        std::ofstream(path, std::ios::binary) << source.text;
        const std::string output = validate(path, &status);
        const bool clean = status == 0 && output.find("WARNING") == std::string::npos &&
                           output.find("ERROR") == std::string::npos;
        EXPECT_TRUE(clean) << "glslangValidator on " << path << ":\n"
                           << output << "the source:\n"
                           << source.text;
    }
    // The solver, the fire, the sparks and the composite variants at least.
    EXPECT_GE(checked, 20u);
}

}  // namespace
