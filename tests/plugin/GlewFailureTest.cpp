// The one instantiation that must fail: GL entry points that cannot be loaded.
// This program never makes a context current before its first instantiation,
// so the plugin's glewInit finds no GL at all; it runs alone in its process
// because GLEW's entry points, once loaded by anyone, stay loaded.
#include <gtest/gtest.h>

#include <string>

#include "host/instance/LogCapture.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/GLContext.h"

namespace {

TEST(GlewFailureTest, InstantiationFailsWithTheLogLineAndTheNextOneTriesAgain) {
    host::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
    host::LogCapture::clear();
    {
        host::PluginInstance instance(library);
        EXPECT_FALSE(instance.instantiate(64, 64));
    }
    const std::vector<std::string> lines = host::LogCapture::take();
    ASSERT_EQ(lines.size(), 1u);
    // GLEW's own code for "no GL version", as there is no context.
    EXPECT_EQ(lines[0], "TOLIX: glewInit failed (1)");

    // With a context the next instantiation loads GL and works.
    host::GLContext context;
    ASSERT_TRUE(context.create(&error)) << error;
    host::PluginInstance instance(library);
    EXPECT_TRUE(instance.instantiate(64, 64));
    instance.deinstantiate();
    EXPECT_TRUE(host::LogCapture::take().empty());
}

}  // namespace
