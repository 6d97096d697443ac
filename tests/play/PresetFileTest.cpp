/*
 * Exercises preset files. presetJson writes settings keyed by parameter name with an optional
 * tempo, and presetBpm reads that tempo back. parsePreset matches entries to a parameter list by
 * name and reports problems as errors or warnings that start with the file name and line. A bad
 * entry is reported and skipped. A text that is no preset makes parsePreset return false with one
 * error and no settings. Further tests drive JsonReader's stop callback, a missing file through
 * readPresetFile, and the host tool's render command with --preset.
 */
#include "host/instance/PresetFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/instance/JsonReader.h"
#include "tests/play/PlayParameters.h"
#include "tests/support/HostileText.h"

namespace {

using host::ParameterSetting;

// Gives one default setting per parameter, stored at that parameter's own index, so every index
// must be below the list's size; text parameters are marked as text.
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
    // 3.1f has no exact short decimal form; the exact comparison after loading needs the written
    // number to carry enough digits to give back the same float.
    values[11].value = 0.1f + 3.0f;  // Scale: a float with no short decimal
    values[12].value = 7.0f;         // Count
    // Type is an option parameter: the check below expects it written by its option name, not as
    // the number 2.
    values[13].value = 2.0f;         // Type: "Blue Gas"
    values[14].value = 1.0f / 3.0f;  // the colour
    values[15].value = 0.45f;
    values[16].value = 1e-7f;
    // Comma, quotes, backslash and non-ASCII letters must all be escaped on writing and undone on
    // reading for the text to match exactly.
    values[17].text = "1,3 \"quoted\" \\ ünïcode";

    const std::string json = host::presetJson("Test Plug", params, values);
    EXPECT_NE(json.find("\"Type\": \"Blue Gas\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Hold\": true"), std::string::npos) << json;
    EXPECT_EQ(json.find("Event 1"), std::string::npos) << "events are not kept\n" << json;

    // Loaded into a list whose order differs, it finds every value by name.
    auto reordered = params;
    // Reversing and renumbering gives each name another index than it had, so a value can only
    // find its parameter by name.
    std::reverse(reordered.begin(), reordered.end());
    for (uint32_t i = 0; i < reordered.size(); ++i)
        reordered[i].index = i;
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(host::parsePreset(json, "p.json", reordered, &loaded, &errors, &warnings));
    // errors.front() is evaluated only when the expectation fails, that is when errors is not
    // empty, so it never reads an empty vector; the same holds for warnings below.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(loaded.size(), 8u);
    for (const ParameterSetting& setting : loaded) {
        // Undoes the reversal: with N parameters, loaded index 0 stands for original index N-1,
        // index 1 for N-2, and so on.
        const uint32_t original = static_cast<uint32_t>(params.size() - 1 - setting.index);
        EXPECT_EQ(setting.isText, values[original].isText) << params[original].name;
        EXPECT_EQ(setting.value, values[original].value) << params[original].name;
        EXPECT_EQ(setting.text, values[original].text) << params[original].name;
    }
}

TEST(PresetFileTest, TheTempoTravelsWithThePreset) {
    const auto params = playtest::playParameters();
    // The last argument is the tempo to store; without it, as further down, presetBpm reads 0.
    const std::string with = host::presetJson("P", params, valuesOf(params), 128.5);
    EXPECT_EQ(host::presetBpm(with), 128.5);
    std::vector<ParameterSetting> settings;
    std::vector<std::string> errors, warnings;
    // A bpm entry next to the parameters is accepted: the parse succeeds with no error.
    EXPECT_TRUE(host::parsePreset(with, "p.json", params, &settings, &errors, &warnings));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(host::presetBpm(host::presetJson("P", params, valuesOf(params))), 0.0);
    // Each of these gives 0 instead of failing: a negative tempo, a text, a list at the top, text
    // that is not JSON, and an empty text.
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
    // Still true: unknown names and unusable values are reported and skipped, and do not stop the
    // rest from loading.
    ASSERT_TRUE(host::parsePreset(text, "look.json", playtest::playParameters(), &loaded, &errors,
                                  &warnings));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "look.json:4: the plugin has no parameter named \"Nope\"");
    // rfind(prefix, 0) == 0 is a starts-with test, so only the start of the message is pinned, not
    // what follows it.
    EXPECT_EQ(errors[1].rfind("look.json:5: \"Purple\" is not a value for \"Type\"", 0), 0u)
        << errors[1];
    EXPECT_EQ(errors[2], "look.json:6: a list is not a value for \"Hold\"");
    ASSERT_EQ(warnings.size(), 1u);
    // Count 99 draws a warning, not an error, and is still loaded unchanged as 99, as checked
    // below.
    EXPECT_EQ(warnings[0].rfind("look.json:7: warning:", 0), 0u) << warnings[0];
    // Loaded settings follow the file's order: Scale, then Count, then the text entry Only Slices.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].value, 4.0f);
    EXPECT_EQ(loaded[1].value, 99.0f);
    EXPECT_EQ(loaded[2].text, "2");
}

// Every case is a whole-file failure: false, exactly one error, nothing loaded. Only the case with
// no parameters object gives no line number. A second top-level "parameters" is fatal here, while
// a repeated parameter name in the hostile cases is only skipped.
TEST(PresetFileTest, TextThatIsNoPresetLoadsNothing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{ \"parameters\": { \"Scale\": 4, }",
         "p.json:1: not a preset: expected a key in double quotes, not \"}\""},
        {"[1, 2]", "p.json:1: not a preset: the file holds a list, not an object"},
        {"{ \"parameters\": 3 }",
         "p.json:1: not a preset: \"parameters\" holds a number, not an object"},
        {"{ \"plugin\": \"x\" }", "p.json: not a preset: no \"parameters\" object"},
        {"{\n\"parameters\": {},\n\"parameters\": {}}",
         "p.json:3: not a preset: \"parameters\" again (first at line 2)"},
        {"", "p.json:1: not a preset: the file ends where a value should be"},
        {"{\"parameters\": {}} {}",
         "p.json:1: not a preset: text after the end of the document: \"{\""},
    };
    for (const auto& c : cases) {
        std::vector<ParameterSetting> loaded;
        std::vector<std::string> errors, warnings;
        EXPECT_FALSE(host::parsePreset(c.text, "p.json", playtest::playParameters(), &loaded,
                                       &errors, &warnings))
            << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0], c.error);
        EXPECT_TRUE(loaded.empty()) << c.text;
    }
}

// Hostile presets: each is read in one pass and gives its mistakes as short
// escaped lines with the line they stand on. `loads`: the entries that are
// fine still load; otherwise the file is no preset and nothing does.
TEST(PresetFileTest, HostileFilesGiveShortLinesWithTheirLine) {
    using hostile::repeat;
    using namespace std::string_literals;
    const std::string head = "{\n\"parameters\": {\n";
    std::string manyKeys = head, manyTopKeys = "{\n", manyBad = head;
    for (size_t i = 0; i < hostile::kManyKeys; ++i) {
        manyKeys += "\"k" + std::to_string(i) + "\": 1,\n";
        manyTopKeys += "\"k" + std::to_string(i) + "\": 1,\n";
    }
    manyKeys += "\"Scale\": 2}}";
    manyTopKeys += "\"parameters\": {}}";
    // 9000 unknown names are each recoverable; the expected list keeps the first five and folds
    // the other 9000 - 5 = 8995 into one summary line.
    for (size_t i = 0; i < 9000; ++i)
        manyBad += "\"Nope " + std::to_string(i) + "\": 1,\n";
    manyBad += "\"Scale\": 2}}";
    // kDeep opening brackets and then as many closing ones, far past the 64-level limit the
    // expected errors name.
    const std::string deep = repeat("[", hostile::kDeep) + repeat("]", hostile::kDeep);

    const struct {
        const char* what;
        std::string text;
        // Whether parsePreset should return true; when false, nothing may be loaded either.
        bool loads;
        // The complete expected error list, compared whole and in order.
        std::vector<std::string> errors;
    } cases[] = {
        {"nested 10^6 deep outside the parameters",
         "{\n\"plugin\": \"x\",\n\"unused\": " + deep + ",\n\"parameters\": {}}",
         false,
         {"p.json:3: not a preset: nested deeper than 64 levels"}},
        {"nested 10^6 deep as a value",
         head + "\"Scale\": " + deep + "}}",
         false,
         {"p.json:3: not a preset: nested deeper than 64 levels"}},
        {"10^5 keys",
         manyKeys,
         false,
         {"p.json:10003: not a preset: more than 10000 entries in one object"}},
        {"10^5 top-level keys",
         manyTopKeys,
         false,
         {"p.json:10002: not a preset: more than 10000 entries in one object"}},
        {"9000 bad keys",
         manyBad,
         true,
         {"p.json:3: the plugin has no parameter named \"Nope 0\"",
          "p.json:4: the plugin has no parameter named \"Nope 1\"",
          "p.json:5: the plugin has no parameter named \"Nope 2\"",
          "p.json:6: the plugin has no parameter named \"Nope 3\"",
          "p.json:7: the plugin has no parameter named \"Nope 4\"",
          "p.json: 8995 more mistakes left out"}},
        {"a 10 MB value",
         head + "\"Scale\": 2,\n\"Type\": \"" + hostile::huge() + "\"}}",
         false,
         {"p.json:4: not a preset: a text longer than 4096 bytes, starting "
          "\"xxxxxxxxxxxxxxxxxxxx\u2026\""}},
        {"a 10 MB key",
         head + "\"" + hostile::huge() + "\": 1}}",
         false,
         {"p.json:3: not a preset: a text longer than 4096 bytes, starting "
          "\"xxxxxxxxxxxxxxxxxxxx\u2026\""}},
        {"a 10 MB number",
         head + "\"Scale\": " + std::string(hostile::kHugeBytes, '7') + "}}",
         false,
         {"p.json:3: not a preset: a number longer than 64 characters"}},
        {"NUL escaped in a value",
         head + "\"Type\": \"Inferno\\u0000\",\n\"Scale\": 2}}",
         true,
         {"p.json:3: \"Inferno\\0\" is not a value for \"Type\": give a number or one of "
          "\"Natural\", \"Inferno\", \"Blue Gas\""}},
        {"NUL escaped in a key",
         head + "\"Sc\\u0000ale\": 2}}",
         true,
         {"p.json:3: the plugin has no parameter named \"Sc\\0ale\""}},
        {"a raw NUL in a key",
         head + "\"Sc\0ale\": 2}}"s,
         false,
         {"p.json:3: not a preset: a control character \"\\0\" inside a text (write it as an "
          "escape)"}},
        {"a raw NUL between entries",
         head + "\"Scale\": 2\0}}"s,
         false,
         {"p.json:3: not a preset: expected ',' or '}', not \"\\0\""}},
        {"escape sequences escaped in a key",
         head + "\"\\u001b]0;owned\\u0007\\u001b[31m\": 1}}",
         true,
         {"p.json:3: the plugin has no parameter named \"\\x1b]0;owned\\x07\\x1b[31m\""}},
        {"a raw escape character",
         head + "\"\x1b[2J\": 1}}",
         false,
         {"p.json:3: not a preset: a control character \"\\x1b\" inside a text (write it as an "
          "escape)"}},
        {"invalid UTF-8",
         head + "\"Scale\": 2,\n\"Sc\xC3\x28le\": 1}}",
         false,
         {"p.json:4: not a preset: bytes that are no UTF-8 inside a text: \"\\xc3(le\""}},
        {"a lone surrogate",
         head + "\"\\ud800\": 1}}",
         false,
         {"p.json:3: not a preset: a lone surrogate \"\\\\ud800\" in a text"}},
        {"a byte-order mark", "\xEF\xBB\xBF" + head + "\"Scale\": 2}}", true, {}},
        {"duplicate keys, at the duplicate's line",
         head + "\"Scale\": 2,\n\"Count\": 3,\n\"Scale\": 4}}",
         true,
         {"p.json:5: \"Scale\" is set again (first at line 3); this one is skipped"}},
        {"wrong types",
         head + "\"Scale\": {\"a\": [1]},\n\"Count\": null,\n\"Hold\": [true]}}",
         true,
         {"p.json:3: an object is not a value for \"Scale\"",
          "p.json:4: null is not a value for \"Count\"",
          "p.json:5: a list is not a value for \"Hold\""}},
        {"a number out of range",
         head + "\"Scale\": 1e999}}",
         false,
         {"p.json:3: not a preset: the number \"1e999\" is out of range"}},
    };
    for (const auto& c : cases) {
        std::vector<ParameterSetting> loaded;
        std::vector<std::string> errors, warnings;
        EXPECT_EQ(host::parsePreset(c.text, "p.json", playtest::playParameters(), &loaded, &errors,
                                    &warnings),
                  c.loads)
            << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        // Besides matching exactly, each line must pass hostile::shortPlainLines; the expected
        // lines show control bytes written as escapes such as \0 and \x1b.
        EXPECT_TRUE(hostile::shortPlainLines(errors)) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(loaded.empty()) << c.what;
        }
    }
}

// A preset parse looks at the stop flag as it goes: Ctrl-C ends a long one.
TEST(PresetFileTest, AStopRequestEndsTheParse) {
    // 9000 entries, one per line, make a parse long enough to be stopped well before its end.
    std::string text = "{\"parameters\": {\n";
    for (int i = 0; i < 9000; ++i)
        text += "\"k" + std::to_string(i) + "\": 1,\n";
    text += "\"Scale\": 2}}";
    // A lambda with no captures can still use a static; it is reset so that a repeated run of the
    // test starts again from zero.
    static int looks = 0;
    looks = 0;
    // The stop callback answers true on its second call, after which the reader must end with an
    // Error whose message is "interrupted".
    host::JsonReader reader(text, host::JsonLimits(), [] { return ++looks >= 2; });
    host::JsonReader::Event event;
    while ((event = reader.next()) != host::JsonReader::Event::Error &&
           event != host::JsonReader::Event::End) {
    }
    EXPECT_EQ(event, host::JsonReader::Event::Error);
    EXPECT_EQ(reader.error(), "interrupted");
    // Exactly two calls, and a line below 9000 shows the reader stopped early instead of reaching
    // the end of the text.
    EXPECT_EQ(looks, 2);
    EXPECT_LT(reader.line(), 9000);
}

TEST(PresetFileTest, AFileThatCannotBeReadIsOneError) {
    std::vector<ParameterSetting> loaded;
    std::vector<std::string> errors, warnings;
    const std::string path =
        (std::filesystem::temp_directory_path() / "no-such-preset.json").string();
    EXPECT_FALSE(
        host::readPresetFile(path, playtest::playParameters(), &loaded, &errors, &warnings));
    ASSERT_EQ(errors.size(), 1u);
    // A starts-with check: the message begins with the path and "cannot read the preset"; the rest
    // is not pinned.
    EXPECT_EQ(errors[0].rfind(path + ": cannot read the preset", 0), 0u) << errors[0];
}

}  // namespace

namespace {

// `render --preset` takes the file `play` saves: the same frame as the values
// given with --set, and a bad line stops the render with the line named.
TEST(PresetFileTest, RenderTakesAPreset) {
    // A fresh folder for each run, removed again at the end.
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
    // Runs the host tool through the shell and returns its exit code. Paths are wrapped in single
    // quotes, stdout is dropped and stderr is kept in a file for the failure messages. The
    // ASAN_OPTIONS prefix keeps any options already set and appends detect_leaks=0.
    auto render = [&](const std::string& args, const std::string& out) {
        // No leak report from the real plugin's run under AddressSanitizer
        // (see tests/host): the exit code is what counts here.
        const std::string command =
            std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '") +
            HOST_TOOL_PATH + "' render '" + PYROVANE_PLUGIN_PATH +
            "' --size 64x36 --frames 20 --input pattern --quiet " + args + " --out '" +
            (dir / out).string() + "' >/dev/null 2>'" + (dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        // A run ended by a signal has no exit code and gives -1, which matches no expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto read = [&](const std::filesystem::path& path) {
        std::ifstream in(dir / path, std::ios::binary);
        // Reads the whole file as bytes; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(render("--preset '" + (dir / "look.json").string() + "'", "preset"), 0)
        << read("stderr");
    // The JSON true for Hold Fire is given here as "on", so both spellings must lead to the same
    // frame.
    ASSERT_EQ(render("--set 'Output=Over Black' --set Layout=Columns --set 'Hold Fire=on'", "set"),
              0)
        << read("stderr");
    // The twentieth frame (frames are numbered from 0) must be byte-identical between the two
    // runs.
    EXPECT_EQ(read("preset/frame_0019.png"), read("set/frame_0019.png"));

    EXPECT_EQ(render("--preset '" + (dir / "bad.json").string() + "'", "bad"), 2);
    const std::string error = read("stderr");
    EXPECT_NE(error.find((dir / "bad.json").string() + ":3: \"Over Grey\" is not a value"),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
