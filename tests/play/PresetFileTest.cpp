#include "host/play/PresetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
