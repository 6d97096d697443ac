// What the host library sends over plugMain, checked against the test plugin's
// own record of the calls: load order, query order, record layouts and the
// value words of instance calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/instance/LogCapture.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "tests/host/FakePluginLog.h"

namespace {

using hosttest::FakePluginLog;

// log is declared before library, so it is destroyed after it. Its separate dlopen handle keeps
// the fake plugin and its record alive while the library unloads.
class PluginWireTest : public ::testing::Test {
  protected:
    // Each test starts with an empty call record and no captured host log lines.
    void SetUp() override {
        ASSERT_TRUE(log.ready()) << "test plugin not loadable: " << FakePluginLog::path();
        log.reset();
        host::LogCapture::clear();
    }

    // The record is cleared after loading, so a test sees only the calls it makes itself, not the
    // load sequence.
    void load() {
        std::string error;
        ASSERT_TRUE(library.load(FakePluginLog::path(), &error)) << error;
        log.reset();
    }

    FakePluginLog log;
    host::PluginLibrary library;
};

// The exact calls and order of a load, used both for a first load and for a reload after
// unloading.
const char* kLoadSequence = "log | 34 | 0 | 13 | 10:5 | 10:16 | 10:10 | 10:11";

TEST_F(PluginWireTest, LoadAsksInHostOrderAndUnloadDeinitialises) {
    std::string error;
    ASSERT_TRUE(library.load(FakePluginLog::path(), &error)) << error;
    EXPECT_EQ(log.joined(), kLoadSequence);
    EXPECT_EQ(library.uniqueId(), "FAKE");
    EXPECT_EQ(library.name(), "Fake Plug");
    EXPECT_EQ(library.info().APIMajorVersion, 2u);
    EXPECT_EQ(library.info().APIMinorVersion, 1u);
    EXPECT_EQ(library.description(), "records host calls");
    EXPECT_EQ(library.pluginMinorVersion(), 2u);
    EXPECT_EQ(library.capability(FF_CAP_SET_TIME), 1u);
    EXPECT_EQ(library.capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), 0u);
    EXPECT_EQ(library.capability(FF_CAP_MAXIMUM_INPUT_FRAMES), 1u);
    EXPECT_EQ(host::LogCapture::lines(), std::vector<std::string>{"fake: initialised"});

    log.reset();
    // A second unload must send nothing, so the record holds a single entry. Once unloaded, calls
    // return FF_FAIL instead of reaching the plugin.
    library.unload();
    library.unload();
    EXPECT_EQ(log.joined(), "2");
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.callValue(FF_GET_NUM_PARAMETERS, 0).UIntValue, FF_FAIL);

    // Hosts load, query and unload the same library again within one process.
    ASSERT_TRUE(library.load(FakePluginLog::path(), &error)) << error;
    // The reload's sequence follows straight after the unload's entry, because the record was not
    // reset in between.
    EXPECT_EQ(log.joined(), std::string("2 | ") + kLoadSequence);
}

// A missing file must name its path in the error. A real shared library with no plugMain, libm
// here, must fail and name the missing symbol.
TEST_F(PluginWireTest, LoadFailuresSayWhy) {
    std::string error;
    EXPECT_FALSE(library.load("/nonexistent/plugin.so", &error));
    EXPECT_NE(error.find("/nonexistent/plugin.so"), std::string::npos) << error;
    EXPECT_FALSE(library.loaded());
    EXPECT_FALSE(library.load("libm.so.6", &error));
    EXPECT_NE(error.find("plugMain"), std::string::npos) << error;
    EXPECT_FALSE(library.loaded());
}

TEST_F(PluginWireTest, ParameterQueriesFollowHostOrderAndLayouts) {
    load();
    const std::vector<host::ParameterInfo> params = library.parameters();

    // The expected record starts with one call that takes no index. Each of the five parameters
    // then adds six queries, and the two name-like queries each get kNameBufferBytes with a zeroed
    // buffer. Parameter 2 alone also queries its three elements, two calls each, element by
    // element.
    std::string expected = "4";
    const unsigned max = host::PluginLibrary::kNameBufferBytes;
    for (unsigned i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        expected += " | 5:" + n + " | 15:" + n + " | 6:" + n + " | 41:" + n + " min=0 max=1";
        expected += " | 50:" + n + " max=" + std::to_string(max) + " zeroed";
        expected += " | 51:" + n + " max=" + std::to_string(max) + " zeroed";
        if (i == 2) {
            expected += " | 31:2 | 35:2/0 | 36:2/0 | 35:2/1 | 36:2/1 | 35:2/2 | 36:2/2";
        }
    }
    EXPECT_EQ(log.joined(), expected);

    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[0].name, "Amount");
    EXPECT_EQ(params[0].type, FF_TYPE_STANDARD);
    EXPECT_FLOAT_EQ(params[0].defaultValue, 0.25f);
    EXPECT_FLOAT_EQ(params[0].minimum, 0.0f);
    EXPECT_FLOAT_EQ(params[0].maximum, 2.0f);
    EXPECT_EQ(params[0].group, "Main");
    EXPECT_EQ(params[0].displayName, "Amount Shown");
    EXPECT_EQ(params[1].type, FF_TYPE_EVENT);
    EXPECT_EQ(params[2].elementNames, (std::vector<std::string>{"A", "Bee", "Sea"}));
    EXPECT_EQ(params[2].elementValues, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(params[2].defaultValue, 1.0f);
    EXPECT_EQ(params[3].type, FF_TYPE_TEXT);
    EXPECT_EQ(params[3].defaultText, "hello");
    EXPECT_TRUE(params[3].elementNames.empty());
    // A name filling all sixteen bytes comes without a terminator.
    EXPECT_EQ(params[4].name, "SixteenCharsLong");
    EXPECT_EQ(params[4].group, "A Group Name Longer Than Ten");

    // Lookup is by exact name and returns the index. An unknown name gives -1.
    EXPECT_EQ(library.findParameter("Mode"), 2);
    EXPECT_EQ(library.findParameter("SixteenCharsLong"), 4);
    EXPECT_EQ(library.findParameter("Nope"), -1);
}

// The closing brace destroys the instance, and that destruction produces the last record entry.
// setFloat on index 9 fails and leaves no entry at all.
TEST_F(PluginWireTest, InstanceCallsCarryHostRecords) {
    load();
    {
        host::PluginInstance instance(library);
        ASSERT_TRUE(instance.instantiate(64, 32));
        EXPECT_TRUE(instance.setFloat(0, 1.5f));
        EXPECT_TRUE(instance.setText(3, "fire"));
        EXPECT_FLOAT_EQ(instance.getFloat(0), 1.5f);
        EXPECT_EQ(instance.getText(3), "fire");
        EXPECT_EQ(instance.display(0), "shown 1.50");
        EXPECT_TRUE(instance.setBeatInfo(128.0f, 0.75f));
        EXPECT_TRUE(instance.setTime(2.5));
        EXPECT_TRUE(instance.resize(32, 16));
        EXPECT_FALSE(instance.setFloat(9, 1.0f));
    }
    // 3fc00000 is the IEEE-754 single-precision bit pattern of 1.5f. When FFMixed is 8 bytes or
    // wider, the plugin reports deadbeef in the upper word; otherwise it reports zeros.
    const std::string upper = sizeof(FFMixed) >= 8 ? "deadbeef" : "00000000";
    EXPECT_EQ(log.joined(),
              "18 viewport=0,0,64,32 | 8:0 value=1.5 bits=3fc00000 upper=" + upper +
                  " | 8:3 text=fire | 9:0 | 9:3 | 7:0 | 38 bpm=128 phase=0.75 | 20 t=2.5000"
                  " | 23 viewport=0,0,32,16 | 19 instance=set");
}

// After a failed instantiate, neither deinstantiate nor the destructor sends anything. Only the
// single instantiate attempt with a zero viewport is recorded.
TEST_F(PluginWireTest, FailedInstantiationLeavesNothingToRelease) {
    load();
    {
        host::PluginInstance instance(library);
        EXPECT_FALSE(instance.instantiate(0, 0));
        EXPECT_FALSE(instance.alive());
        instance.deinstantiate();
    }
    EXPECT_EQ(log.joined(), "18 viewport=0,0,0,0");
}

}  // namespace
