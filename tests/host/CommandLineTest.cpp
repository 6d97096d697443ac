// The pyrovane-host command line: parameter values by name and option text,
// the render options, the listings, and whole runs of the tool against the
// test plugin.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/instance/ParameterListing.h"
#include "host/instance/ParameterSetting.h"
#include "host/render/RenderOptions.h"
#include "host/video/Png.h"
#include "tests/host/HostToolFixture.h"
#include "tests/host/SampleParameters.h"

namespace {

namespace fs = std::filesystem;

using hosttest::sampleParameters;

// Indices follow the order of sampleParameters: "< >" 0, Scale 1, Hold Fire 2, Output 3, Only
// Slices 4. Scale=-15 lies below its 0.2 minimum, and Output=3 is past its three options. Both are
// accepted with a warning. The name ends at the first '=', so the rest, spaces and later '='
// included, becomes the text.
TEST(ParameterSettingTest, ValuesByNumberOptionTextWordAndText) {
    const struct {
        const char* argument;
        uint32_t index;
        bool isText;
        float value;
        const char* text;
        bool warns;
    } cases[] = {
        {"Scale=3", 1, false, 3.0f, "", false},
        {"Scale=-1.5e1", 1, false, -15.0f, "", true},
        {"Output=Fire Only", 3, false, 1.0f, "", false},
        {"Output=Over Black", 3, false, 2.0f, "", false},
        {"Output=2", 3, false, 2.0f, "", false},
        {"Output=3", 3, false, 3.0f, "", true},
        {"Hold Fire=on", 2, false, 1.0f, "", false},
        {"Hold Fire=false", 2, false, 0.0f, "", false},
        {"< >=1", 0, false, 1.0f, "", false},
        {"Only Slices=1,3 = left", 4, true, 0.0f, "1,3 = left", false},
        {"Only Slices=", 4, true, 0.0f, "", false},
    };
    const auto params = sampleParameters();
    for (const auto& c : cases) {
        host::ParameterSetting setting;
        std::string error;
        ASSERT_TRUE(host::parseSetting(c.argument, params, &setting, &error))
            << c.argument << ": " << error;
        EXPECT_EQ(setting.index, c.index) << c.argument;
        EXPECT_EQ(setting.isText, c.isText) << c.argument;
        EXPECT_EQ(setting.value, c.value) << c.argument;
        EXPECT_EQ(setting.text, c.text) << c.argument;
        EXPECT_EQ(!setting.warning.empty(), c.warns) << c.argument << ": " << setting.warning;
    }
}

// Names and option texts must match case exactly. nan, inf and 1e99, which is beyond float range,
// are refused as numbers.
TEST(ParameterSettingTest, MistakesAreRefusedWithTheReason) {
    const struct {
        const char* argument;
        const char* mentions;
    } cases[] = {
        {"Scale", "NAME=VALUE"},
        {"Size=3", "no parameter named \"Size\""},
        {"scale=3", "no parameter named \"scale\""},
        {"Scale=", "give a number"},
        {"Scale=3x", "give a number"},
        {"Scale=nan", "give a number"},
        {"Scale=inf", "give a number"},
        {"Scale=1e99", "give a number"},
        {"Output=fire only", "\"Over Input\", \"Fire Only\", \"Over Black\""},
        {"Hold Fire=maybe", "true or false"},
    };
    const auto params = sampleParameters();
    for (const auto& c : cases) {
        host::ParameterSetting setting;
        std::string error;
        EXPECT_FALSE(host::parseSetting(c.argument, params, &setting, &error)) << c.argument;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.argument << ": " << error;
    }
}

TEST(RenderOptionsTest, ParsesEveryOption) {
    host::RenderOptions options;
    std::string error;
    ASSERT_TRUE(host::parseRenderOptions(
        {"lib.so",    "--size", "1280x720",         "--frames", "120",
         "--fps",     "59.94",  "--input",          "pattern",  "--input-hw",
         "2048x1024", "--set",  "Output=Fire Only", "--set",    "Scale=3",
         "--press",   "< >@0",  "--press",          "Burst@60", "--bpm",
         "128",       "--out",  "out/frames"},
        &options, &error))
        << error;
    EXPECT_EQ(options.pluginPath, "lib.so");
    EXPECT_EQ(options.width, 1280u);
    EXPECT_EQ(options.height, 720u);
    EXPECT_EQ(options.frames, 120u);
    EXPECT_DOUBLE_EQ(options.fps, 59.94);
    EXPECT_EQ(options.input, "pattern");
    EXPECT_EQ(options.inputHardwareWidth, 2048u);
    EXPECT_EQ(options.inputHardwareHeight, 1024u);
    EXPECT_EQ(options.settings, (std::vector<std::string>{"Output=Fire Only", "Scale=3"}));
    ASSERT_EQ(options.presses.size(), 2u);
    EXPECT_EQ(options.presses[0].name, "< >");
    EXPECT_EQ(options.presses[0].frame, 0u);
    EXPECT_EQ(options.presses[1].name, "Burst");
    EXPECT_EQ(options.presses[1].frame, 60u);
    EXPECT_DOUBLE_EQ(options.bpm, 128.0);
    EXPECT_EQ(options.out, "out/frames");

    host::RenderOptions defaults;
    ASSERT_TRUE(host::parseRenderOptions({"lib.so"}, &defaults, &error)) << error;
    EXPECT_EQ(defaults.width, 1280u);
    EXPECT_EQ(defaults.frames, 60u);
    EXPECT_TRUE(defaults.input.empty());
    EXPECT_EQ(defaults.bpm, 0.0);
    EXPECT_EQ(defaults.out, "out");
    EXPECT_FALSE(defaults.sizeGiven);
    EXPECT_FALSE(defaults.quiet);

    host::RenderOptions timed;
    // --duration 2.5 at --fps 30 gives 2.5 * 30 = 75 frames.
    ASSERT_TRUE(
        host::parseRenderOptions({"lib.so", "--duration", "2.5", "--fps", "30", "--cues",
                                  "show.cues", "--setup", "a.xml", "--quiet", "--out", "none"},
                                 &timed, &error))
        << error;
    EXPECT_EQ(timed.frames, 75u);
    EXPECT_EQ(timed.cuesPath, "show.cues");
    EXPECT_EQ(timed.setupPath, "a.xml");
    EXPECT_TRUE(timed.quiet);
    // An output named none selects OutputKind::None.
    EXPECT_EQ(host::outputKind(timed.out), host::OutputKind::None);
}

TEST(RenderOptionsTest, InputAndOutputKindsFollowTheName) {
    const struct {
        const char* name;
        host::InputKind input;
        host::OutputKind output;
    } cases[] = {
        {"pattern", host::InputKind::Pattern, host::OutputKind::PngFolder},
        {"none", host::InputKind::Video, host::OutputKind::None},
        {"shot.PNG", host::InputKind::Png, host::OutputKind::PngFolder},
        {"clip.mp4", host::InputKind::Video, host::OutputKind::Mp4},
        {"out/show.MOV", host::InputKind::Video, host::OutputKind::Mov},
        {"frames", host::InputKind::Video, host::OutputKind::PngFolder},
        {"", host::InputKind::None, host::OutputKind::PngFolder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::inputKind(c.name), c.input) << c.name;
        EXPECT_EQ(host::outputKind(c.name), c.output) << c.name;
    }
}

TEST(RenderOptionsTest, MistakesAreRefused) {
    // Among the refusals: a press at frame 10 when 10 frames (0 to 9) are rendered, --input-hw
    // without an input, --frames together with --duration, --onsets or --beats without --audio,
    // and a press past a length that was given alongside --audio.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--size", "64x64"},
        {"a.so", "b.so"},
        {"a.so", "--size", "64"},
        {"a.so", "--size", "0x64"},
        {"a.so", "--size", "64x-1"},
        {"a.so", "--size", "20000x64"},
        {"a.so", "--size", "64x64x2"},
        {"a.so", "--frames", "0"},
        {"a.so", "--frames", "12x"},
        {"a.so", "--frames", "-3"},
        {"a.so", "--fps", "0"},
        {"a.so", "--fps", "nan"},
        {"a.so", "--bpm", "-120"},
        {"a.so", "--set", "Scale"},
        {"a.so", "--press", "Burst"},
        {"a.so", "--press", "@3"},
        {"a.so", "--press", "Burst@x"},
        {"a.so", "--frames", "10", "--press", "Burst@10"},
        {"a.so", "--input-hw", "2048x1024"},
        {"a.so", "--colour", "red"},
        {"a.so", "--frames"},
        {"a.so", "--frames", "10", "--duration", "1"},
        {"a.so", "--duration", "0"},
        {"a.so", "--duration", "-1"},
        {"a.so", "--duration", "1", "--press", "Burst@60"},
        {"a.so", "--out", ""},
        {"a.so", "--quiet", "yes"},
        {"a.so", "--onsets", "Burst"},
        {"a.so", "--beats", "beats.txt"},
        {"a.so", "--audio", "song.wav", "--frames", "10", "--press", "Burst@10"},
    };
    for (const auto& args : cases) {
        host::RenderOptions options;
        std::string error;
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_FALSE(host::parseRenderOptions(args, &options, &error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(RenderOptionsTest, ATrackWithNoLengthGivenLeavesTheLengthToTheTrack) {
    host::RenderOptions options;
    std::string error;
    // With --audio and no length given, a press at frame 500 is accepted, because the track
    // decides the length.
    ASSERT_TRUE(host::parseRenderOptions({"a.so", "--audio", "song.wav", "--press", "Burst@500",
                                          "--onsets", "Random", "--beats", "b.txt"},
                                         &options, &error))
        << error;
    EXPECT_FALSE(options.lengthGiven);
    EXPECT_EQ(options.audioPath, "song.wav");
    EXPECT_EQ(options.onsetsName, "Random");
    EXPECT_EQ(options.beatsOutPath, "b.txt");
    // The same options object is parsed again. lengthGiven turns true once --duration is given.
    ASSERT_TRUE(host::parseRenderOptions({"a.so", "--beats-from", "b.txt", "--duration", "2"},
                                         &options, &error))
        << error;
    EXPECT_TRUE(options.lengthGiven);
    EXPECT_EQ(options.beatsFromPath, "b.txt");
}

TEST(RenderOptionsTest, BarPhaseAdvancesWithTimeAndWraps) {
    const struct {
        double seconds, bpm;
        float phase;
    } cases[] = {{0.0, 120.0, 0.0f}, {0.5, 120.0, 0.25f}, {1.5, 120.0, 0.75f},
                 {2.0, 120.0, 0.0f}, {2.5, 120.0, 0.25f}, {1.0, 60.0, 0.25f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(host::barPhaseAt(c.seconds, c.bpm), c.phase, 1e-6)
            << c.seconds << " s at " << c.bpm;
    }
}

TEST(ParameterListingTest, NumbersTableAndJson) {
    const struct {
        float value;
        const char* text;
    } numbers[] = {{0.12f, "0.12"}, {2.5f, "2.5"},    {-180.0f, "-180"},
                   {0.45f, "0.45"}, {1e-7f, "1e-07"}, {16777217.0f, "16777216"},
                   {NAN, "nan"}};
    for (const auto& n : numbers)
        EXPECT_EQ(host::formatNumber(n.value), n.text);

    auto params = sampleParameters();
    // A quote and a newline in the default text must come back intact, which requires the JSON
    // escaping to be correct.
    params[4].defaultText = "say \"hi\"\n";
    const std::string table = host::parameterTable(params);
    EXPECT_NE(table.find("1  Scale        float    2.5"), std::string::npos) << table;
    EXPECT_NE(table.find("0 (Over Input)"), std::string::npos) << table;
    EXPECT_NE(table.find("Over Input, Fire Only, Over Black"), std::string::npos) << table;
    EXPECT_NE(table.find("0.2 .. 10"), std::string::npos) << table;

    const std::string json = host::parameterJson("TX7Q", "TOLIX Pyrovane", params);
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json;
    EXPECT_EQ(parsed["id"], "TX7Q");
    EXPECT_EQ(parsed["parameters"][4]["default"], "say \"hi\"\n");
    EXPECT_EQ(parsed["parameters"][3]["options"][1],
              (nlohmann::json{{"name", "Fire Only"}, {"value", 1}}));
    // Floats print as their shortest text, not as the nearest double's digits.
    EXPECT_NE(json.find("\"min\": 0.2,"), std::string::npos) << json;

    const std::string markdown = host::parameterMarkdown(params);
    EXPECT_EQ(markdown.rfind("| name | kind | default | range | group | options |\n|---", 0), 0u)
        << markdown;
    EXPECT_NE(markdown.find("| `Scale` | float | 2.5 | 0.2 .. 10 |  |  |"), std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("| Over Input, Fire Only, Over Black |"), std::string::npos)
        << markdown;
    // A pipe in a group name is escaped as \| so it does not split the Markdown cell.
    params[1].group = "a|b";
    EXPECT_NE(host::parameterMarkdown(params).find("| a\\|b |"), std::string::npos);
    // An empty list still gives the full layout, with two-space indentation and a trailing
    // newline.
    EXPECT_EQ(host::parameterJson("X", "Y", {}),
              "{\n  \"id\": \"X\",\n  \"name\": \"Y\",\n  \"parameters\": []\n}\n");
}

using hosttest::HostToolTest;

TEST_F(HostToolTest, RenderWritesFramesAndPrintsTheLog) {
    const fs::path out = dir / "frames";
    // run returns the tool's exit code and read returns a captured stream. 'Label=x=y' sets a text
    // parameter to "x=y".
    ASSERT_EQ(run("render " + plugin +
                  " --size 8x4 --frames 3 --fps 30 --input pattern --input-hw 16x8"
                  " --set 'Mode=Sea' --set Amount=1 --set 'Label=x=y' --press Go@1 --bpm 120"
                  " --out '" +
                  out.string() + "'"),
              0)
        << read("stderr");
    EXPECT_NE(read("stdout").find("fake: initialised"), std::string::npos) << read("stdout");
    // Three frames give files 0000 to 0002, each 8x4. Read top-down, the first pixel of each is
    // (255, 255, 0, 255).
    for (const char* name : {"frame_0000.png", "frame_0001.png", "frame_0002.png"}) {
        host::RgbaImage image;
        std::string error;
        ASSERT_TRUE(host::readPng((out / name).string(), host::RowOrder::TopDown, &image, &error))
            << error;
        EXPECT_EQ(image.width, 8u);
        EXPECT_EQ(image.height, 4u);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 4),
                  (std::vector<uint8_t>{255, 255, 0, 255}));
    }
    EXPECT_FALSE(fs::exists(out / "frame_0003.png"));
}

TEST_F(HostToolTest, FailuresExitNonZeroWithAMessage) {
    const struct {
        std::string args;
        int code;
        const char* mentions;
    } cases[] = {
        {"", 2, "Usage"},
        {"paint " + plugin, 2, "unknown command"},
        {"params", 2, "PLUGIN is required"},
        {"params /nonexistent.so", 1, "/nonexistent.so"},
        {"render /nonexistent.so", 1, "/nonexistent.so"},
        {"render " + plugin + " --set 'Mode=Dee'", 2, "\"A\", \"Bee\", \"Sea\""},
        {"render " + plugin + " --press Nope@0", 2, "no parameter named \"Nope\""},
        {"render " + plugin + " --press Label@0", 2, "text parameter"},
        {"render " + plugin + " --size 8x4 --input pattern --input-hw 4x4", 2, "smaller"},
        {"render " + plugin + " --input /nonexistent.png", 1, "/nonexistent.png"},
    };
    // Per the cases, usage mistakes exit with 2 and plugin or input files that cannot be opened
    // exit with 1. The message is always on stderr.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args << "\n" << read("stderr");
        EXPECT_NE(read("stderr").find(c.mentions), std::string::npos) << c.args << "\n"
                                                                      << read("stderr");
    }
}

TEST_F(HostToolTest, ParamsListsTableAndJson) {
    ASSERT_EQ(run("params " + plugin), 0) << read("stderr");
    const std::string table = read("stdout");
    EXPECT_NE(table.find("Fake Plug (FAKE): 5 parameters"), std::string::npos) << table;
    // Mode's default is listed as its value followed by the option's name in parentheses.
    EXPECT_NE(table.find("2  Mode              option   1 (Bee)"), std::string::npos) << table;
    ASSERT_EQ(run("params " + plugin + " --json"), 0) << read("stderr");
    // The --json listing starts with the plugin's id.
    EXPECT_EQ(read("stdout").rfind("{\n  \"id\": \"FAKE\"", 0), 0u) << read("stdout");
}

}  // namespace
