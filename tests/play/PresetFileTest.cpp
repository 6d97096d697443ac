#include "host/instance/PresetFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/play/PlayParameters.h"

namespace {

using host::ParameterSetting;

std::vector<ParameterSetting> valuesOf(const std::vector<host::ParameterInfo>& params) {
    std::vector<ParameterSetting> values(params.size());
    for (const auto& param : params) {
        values[param.index].index = param.index;
        values[param.index].isText = param.type == FF_TYPE_TEXT;
    }
    return values;
}

TEST(PresetFileTest, EveryValueRoundTrips) {
    const auto params = playtest::playParameters();
    auto values = valuesOf(params);
    values[10].value = 1.0f;         // Hold
    values[11].value = 0.1f + 3.0f;  // Scale: a float with no short decimal
    values[12].value = 7.0f;         // Count
    values[13].value = 2.0f;         // Type: "Blue Gas"
    values[14].value = 1.0f / 3.0f;  // the colour
    values[15].value = 0.45f;
    values[16].value = 1e-7f;
    values[17].text = "1,3 \"quoted\" \\ ünïcode";

    const std::string json = host::presetJson("Test Plug", params, values);
    EXPECT_NE(json.find("\"Type\": \"Blue Gas\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Hold\": true"), std::string::npos) << json;
    EXPECT_EQ(json.find("Event 1"), std::string::npos) << "events are not kept\n" << json;

    // Loaded into a list whose order differs, it finds every value by name.
    auto reordered = params;
    std::reverse(reordered.begin(), reordered.end());
    for (uint32_t i = 0; i < reordered.size(); ++i)
        reordered[i].index = i;
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(host::parsePreset(json, "p.json", reordered, &loaded, &errors, &warnings));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(loaded.size(), 8u);
    for (const ParameterSetting& setting : loaded) {
        const uint32_t original = static_cast<uint32_t>(params.size() - 1 - setting.index);
        EXPECT_EQ(setting.isText, values[original].isText) << params[original].name;
        EXPECT_EQ(setting.value, values[original].value) << params[original].name;
        EXPECT_EQ(setting.text, values[original].text) << params[original].name;
    }
}

TEST(PresetFileTest, TheTempoTravelsWithThePreset) {
    const auto params = playtest::playParameters();
    const std::string with = host::presetJson("P", params, valuesOf(params), 128.5);
    EXPECT_EQ(host::presetBpm(with), 128.5);
    std::vector<ParameterSetting> settings;
    std::vector<std::string> errors, warnings;
    EXPECT_TRUE(host::parsePreset(with, "p.json", params, &settings, &errors, &warnings));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(host::presetBpm(host::presetJson("P", params, valuesOf(params))), 0.0);
    for (const char* text : {"{\"bpm\": -3}", "{\"bpm\": \"fast\"}", "[1]", "not json", ""})
        EXPECT_EQ(host::presetBpm(text), 0.0) << text;
}

TEST(PresetFileTest, BadEntriesAreReportedByLineAndTheRestLoads) {
    const std::string text =
        "{\n"
        "  \"parameters\": {\n"
        "    \"Scale\": 4,\n"
        "    \"Nope\": 1,\n"
        "    \"Type\": \"Purple\",\n"
        "    \"Hold\": [1],\n"
        "    \"Count\": 99,\n"
        "    \"Only Slices\": \"2\"\n"
        "  }\n"
        "}\n";
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(host::parsePreset(text, "look.json", playtest::playParameters(), &loaded, &errors,
                                  &warnings));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "look.json:4: the plugin has no parameter named \"Nope\"");
    EXPECT_EQ(errors[1].rfind("look.json:5: \"Purple\" is not a value for \"Type\"", 0), 0u)
        << errors[1];
    EXPECT_EQ(errors[2], "look.json:6: [1] is not a value for \"Hold\"");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("look.json:7: warning:", 0), 0u) << warnings[0];
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].value, 4.0f);
    EXPECT_EQ(loaded[1].value, 99.0f);
    EXPECT_EQ(loaded[2].text, "2");
}

TEST(PresetFileTest, TextThatIsNoPresetLoadsNothing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{ \"parameters\": { \"Scale\": 4, }", "p.json: not a preset: parse error at line 1"},
        {"[1, 2]", "p.json: not a preset: no \"parameters\" object"},
        {"{ \"parameters\": 3 }", "p.json: not a preset: no \"parameters\" object"},
        {"", "p.json: not a preset: "},
    };
    for (const auto& c : cases) {
        std::vector<ParameterSetting> loaded;
        std::vector<std::string> errors, warnings;
        EXPECT_FALSE(host::parsePreset(c.text, "p.json", playtest::playParameters(), &loaded,
                                       &errors, &warnings))
            << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_TRUE(loaded.empty()) << c.text;
    }
}

TEST(PresetFileTest, AFileThatCannotBeReadIsOneError) {
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errors, warnings;
    const std::string path =
        (std::filesystem::temp_directory_path() / "no-such-preset.json").string();
    EXPECT_FALSE(
        host::readPresetFile(path, playtest::playParameters(), &loaded, &errors, &warnings));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(path + ": cannot read the preset", 0), 0u) << errors[0];
}

}  // namespace

namespace {

// `render --preset` takes the file `play` saves: the same frame as the values
// given with --set, and a bad line stops the render with the line named.
TEST(PresetFileTest, RenderTakesAPreset) {
    const auto dir = std::filesystem::temp_directory_path() / "pyrovane-render-preset";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const char* text) {
        std::FILE* file = std::fopen((dir / name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    };
    write("look.json",
          "{\n  \"parameters\": {\n    \"Output\": \"Over Black\",\n"
          "    \"Layout\": \"Columns\",\n    \"Hold Fire\": true\n  }\n}\n");
    write("bad.json", "{\n  \"parameters\": {\n    \"Output\": \"Over Grey\"\n  }\n}\n");
    auto render = [&](const std::string& args, const std::string& out) {
        // No leak report from the real plugin's run under AddressSanitizer
        // (see tests/host): the exit code is what counts here.
        const std::string command =
            std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '") +
            HOST_TOOL_PATH + "' render '" + PYROVANE_PLUGIN_PATH +
            "' --size 64x36 --frames 20 --input pattern --quiet " + args + " --out '" +
            (dir / out).string() + "' >/dev/null 2>'" + (dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto read = [&](const std::filesystem::path& path) {
        std::ifstream in(dir / path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(render("--preset '" + (dir / "look.json").string() + "'", "preset"), 0)
        << read("stderr");
    ASSERT_EQ(render("--set 'Output=Over Black' --set Layout=Columns --set 'Hold Fire=on'", "set"),
              0)
        << read("stderr");
    EXPECT_EQ(read("preset/frame_0019.png"), read("set/frame_0019.png"));

    EXPECT_EQ(render("--preset '" + (dir / "bad.json").string() + "'", "bad"), 2);
    const std::string error = read("stderr");
    EXPECT_NE(error.find((dir / "bad.json").string() + ":3: \"Over Grey\" is not a value"),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
