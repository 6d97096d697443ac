/*
 * Checks how parsePlayOptions turns an argument list, plugin path first, into PlayOptions. It
 * covers the values each flag sets, the defaults when flags are absent, and the one-line error a
 * bad flag gives. The same options object is parsed into more than once, and later calls show
 * fields set earlier going back to their defaults rather than carrying over. Flags that depend on
 * others, such as --loop on --cues or --osc-host on --osc, are refused alone. Flags that name
 * monitors must agree with each other.
 */
#include "host/play/PlayOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayOptionsTest, TheCommandLine) {
    host::PlayOptions options;
    std::string error;
    // --size splits "640x360" into width and height and sets sizeGiven. The "1" after --fullscreen
    // is taken as its monitor number. --loop is accepted here only because --cues is also given.
    ASSERT_TRUE(host::parsePlayOptions(
        {"fx.so",    "--input",   "/dev/video0",  "--size",    "640x360",  "--set",   "Scale=3",
         "--preset", "look.json", "--cues",       "show.cues", "--loop",   "--bpm",   "128",
         "--space",  "Burst",     "--fullscreen", "1",         "--record", "take.mov"},
        &options, &error))
        << error;
    EXPECT_EQ(options.pluginPath, "fx.so");
    EXPECT_EQ(options.input, "/dev/video0");
    EXPECT_EQ(options.width, 640u);
    EXPECT_TRUE(options.sizeGiven);
    EXPECT_EQ(options.settings, std::vector<std::string>{"Scale=3"});
    EXPECT_EQ(options.presetPath, "look.json");
    EXPECT_TRUE(options.loop);
    EXPECT_EQ(options.bpm, 128.0);
    EXPECT_EQ(options.spaceName, "Burst");
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.monitor, 1);
    EXPECT_EQ(options.recordPath, "take.mov");

    // A bare --fullscreen means monitor 0. The record path, OSC port and MIDI flag fall back to
    // their defaults even though the previous parse had set some of them.
    ASSERT_TRUE(host::parsePlayOptions({"fx.so", "--fullscreen"}, &options, &error)) << error;
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.monitor, 0);
    EXPECT_EQ(options.recordPath, "recording.mp4");
    EXPECT_TRUE(options.oscPort.empty());
    EXPECT_FALSE(options.midi);
}

TEST(PlayOptionsTest, ShowControl) {
    host::PlayOptions options;
    std::string error;
    // --midi is followed by another flag here, so it takes no port name and midiPort stays empty.
    // The OSC host defaults to the loopback address.
    ASSERT_TRUE(host::parsePlayOptions({"fx.so", "--osc", "9000", "--midi", "--midi-map", "m.json"},
                                       &options, &error))
        << error;
    EXPECT_EQ(options.oscPort, "9000");
    EXPECT_EQ(options.oscHost, "127.0.0.1");
    EXPECT_TRUE(options.midi);
    EXPECT_TRUE(options.midiPort.empty());
    EXPECT_EQ(options.midiMapPath, "m.json");
    // Port "0" is accepted. A plain word after --midi is taken as the port name, and without
    // --midi-map the map path defaults to midi-map.json.
    ASSERT_TRUE(host::parsePlayOptions(
        {"fx.so", "--osc", "0", "--osc-host", "0.0.0.0", "--midi", "nanoKONTROL"}, &options,
        &error))
        << error;
    EXPECT_EQ(options.oscPort, "0");
    EXPECT_EQ(options.oscHost, "0.0.0.0");
    EXPECT_EQ(options.midiPort, "nanoKONTROL");
    EXPECT_EQ(options.midiMapPath, "midi-map.json");
}

TEST(PlayOptionsTest, WindowsBankAndMorph) {
    host::PlayOptions options;
    std::string error;
    // --output-monitor alone turns full screen on, on the monitor it names.
    ASSERT_TRUE(host::parsePlayOptions({"fx.so", "--output-monitor", "2", "--bank", "/tmp/bank",
                                        "--morph", "1.5", "--single-window"},
                                       &options, &error))
        << error;
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.monitor, 2);
    EXPECT_EQ(options.bankPath, "/tmp/bank");
    EXPECT_EQ(options.morphSeconds, 1.5);
    EXPECT_TRUE(options.singleWindow);
    // A parse with the plugin path alone clears the single-window, full-screen, bank and morph
    // settings left by the call above.
    ASSERT_TRUE(host::parsePlayOptions({"fx.so"}, &options, &error)) << error;
    EXPECT_FALSE(options.singleWindow);
    EXPECT_FALSE(options.fullscreen);
    EXPECT_EQ(options.bankPath, "");
    EXPECT_EQ(options.morphSeconds, 0.0);
}

// Ports must fall within 0 to 65535, and morph times within 0 to 600 seconds, with NaN refused.
// "--fullscreen 0" conflicts with "--output-monitor 1" because they name different monitors.
TEST(PlayOptionsTest, MistakesNameTheirOption) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"fx.so", "--size", "640"}, "--size wants WxH"},
        {{"fx.so", "--bpm", "0"}, "--bpm wants a number above 0"},
        {{"fx.so", "--loop"}, "--loop needs --cues"},
        {{"fx.so", "--record", "take.avi"}, "--record wants FILE.mp4 or FILE.mov"},
        {{"fx.so", "--record-fps", "x"}, "--record-fps wants a number"},
        {{"fx.so", "--fullscreen", "left"}, "--fullscreen wants a monitor number"},
        {{"fx.so", "--set", "Scale"}, "--set wants NAME=VALUE"},
        {{"fx.so", "--osc", "65536"}, "--osc wants a UDP port number"},
        {{"fx.so", "--osc", "-1"}, "--osc wants a UDP port number"},
        {{"fx.so", "--osc", "osc"}, "--osc wants a UDP port number"},
        {{"fx.so", "--osc-host", "0.0.0.0"}, "--osc-host needs --osc"},
        {{"fx.so", "--midi-map", "m.json"}, "--midi-map needs --midi"},
        {{"fx.so", "--output-monitor", "-1"}, "--output-monitor wants a monitor number"},
        {{"fx.so", "--output-monitor", "1", "--fullscreen", "0"},
         "--fullscreen and --output-monitor name different monitors"},
        {{"fx.so", "--morph", "-1"}, "--morph wants seconds from 0 to 600"},
        {{"fx.so", "--morph", "nan"}, "--morph wants seconds from 0 to 600"},
        {{"fx.so", "--morph", "1e9"}, "--morph wants seconds from 0 to 600"},
    };
    for (const auto& c : cases) {
        host::PlayOptions options;
        std::string error;
        EXPECT_FALSE(host::parsePlayOptions(c.args, &options, &error)) << c.error;
        // rfind at position 0 is a prefix test, so the error must start with the expected words
        // but may say more after them.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
