// Cue files: the words of each line, the times they name, and the check of
// every cue against the plugin's parameters before anything is rendered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/render/CueList.h"
#include "host/render/CueSchedule.h"
#include "host/video/Png.h"
#include "tests/host/HostToolFixture.h"
#include "tests/host/SampleParameters.h"
#include "tests/support/HostileText.h"

namespace {

using hosttest::HostToolTest;

// Each row is parsed on its own at 120 beats per minute, so a bar position turns into seconds as
// (bar − 1) × 2 + (beat − 1) × 0.5. For example, "bar 2.3" gives 1 × 2 + 2 × 0.5 = 3.0, "bar 4.2"
// gives 6.5, and a bare "bar 1" means beat 1, so 0.0. The rows also show that a trailing carriage
// return is dropped, that an unquoted "#" starts a comment, and that a quoted value keeps its "#"
// and escaped quotes.
TEST(CueListTest, GoodLines) {
    // One row is a single cue line plus the time, action, name and value it must yield. An empty
    // value is expected for every press.
    const struct {
        const char* line;
        double seconds;
        host::Cue::Action action;
        const char* name;
        const char* value;
    } cases[] = {
        {"0.5 press Burst", 0.5, host::Cue::Action::Press, "Burst", ""},
        {"  2\tset Type=Inferno", 2.0, host::Cue::Action::Set, "Type", "Inferno"},
        {"3.25 set \"Hold Fire\"=on", 3.25, host::Cue::Action::Set, "Hold Fire", "on"},
        {"3.25 set Hold Fire = on  # spaces around '=' go", 3.25, host::Cue::Action::Set,
         "Hold Fire", "on"},
        {"1 press < >", 1.0, host::Cue::Action::Press, "< >", ""},
        {".5 press \"> <\"", 0.5, host::Cue::Action::Press, "> <", ""},
        {"0 set Only Slices=1-3, 5", 0.0, host::Cue::Action::Set, "Only Slices", "1-3, 5"},
        {"0 set \"Only Slices\"=\"a # b \\\"c\\\"\"", 0.0, host::Cue::Action::Set, "Only Slices",
         "a # b \"c\""},
        {"0 set Only Slices=", 0.0, host::Cue::Action::Set, "Only Slices", ""},
        // At 120 beats per minute a beat is half a second, a bar two seconds.
        {"bar 1.1 press Burst", 0.0, host::Cue::Action::Press, "Burst", ""},
        {"bar 1 press Burst", 0.0, host::Cue::Action::Press, "Burst", ""},
        {"bar 2.3 press Burst", 3.0, host::Cue::Action::Press, "Burst", ""},
        {"bar 4.2 set Type=Sparks", 6.5, host::Cue::Action::Set, "Type", "Sparks"},
        {"4.2 press Burst", 4.2, host::Cue::Action::Press, "Burst", ""},
        {"1 press Burst\r", 1.0, host::Cue::Action::Press, "Burst", ""},
    };
    // A fresh list and error vector for each row keeps one row's cue or mistake from leaking into
    // the next row's checks.
    for (const auto& c : cases) {
        host::CueList list;
        std::vector<std::string> errors;
        // The error text is streamed only when the parse fails, so a failing row shows its own
        // message next to its line.
        ASSERT_TRUE(host::parseCueText(c.line, "show.cues", 120.0, &list, &errors))
            << c.line << ": " << (errors.empty() ? "" : errors[0]);
        ASSERT_EQ(list.cues.size(), 1u) << c.line;
        const host::Cue& cue = list.cues[0];
        // DOUBLE_EQ allows a few units of rounding, which values such as 4.2 or a bar position
        // computed from beats can carry.
        EXPECT_DOUBLE_EQ(cue.seconds, c.seconds) << c.line;
        EXPECT_EQ(cue.action, c.action) << c.line;
        EXPECT_EQ(cue.name, c.name) << c.line;
        EXPECT_EQ(cue.value, c.value) << c.line;
        EXPECT_EQ(cue.line, 1) << c.line;
    }
}

// Hostile cue files: every mistake is a short escaped line with its line,
// and after the first few the rest are counted.
TEST(CueListTest, HostileFilesGiveShortLinesWithTheirLine) {
    using namespace std::string_literals;
    // The last case expects five shown mistakes plus 99995 counted ones, so these checks hold only
    // when kManyKeys lines of bad time "x" add up to 100000.
    std::string manyBad;
    for (size_t i = 0; i < hostile::kManyKeys; ++i)
        manyBad += "x press Burst\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> errors;
    } cases[] = {
        {"a 10 MB time",
         "1 press A\n" + hostile::huge() + " press A\n",
         {"c.cues:2: bad time \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\": too long"}},
        {"10 MB of digits",
         std::string(hostile::kHugeBytes, '7') + " press A\n",
         {"c.cues:1: bad time \"7777777777777777777777777777777777777777\u2026\": too long"}},
        {"a 10 MB name",
         "1 press " + hostile::huge() + "\n",
         {"c.cues:1: a parameter name longer than 256 bytes: "
          "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\""}},
        {"a 10 MB action",
         "1 " + hostile::huge() + "\n",
         {"c.cues:1: unknown action \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\": use press "
          "or set"}},
        {"a NUL in a name",
         "1 press Bu\0rst\n"s,
         {"c.cues:1: a parameter name with control characters: \"Bu\\0rst\""}},
        {"a NUL in a time",
         "1\0 press Burst\n"s,
         {"c.cues:1: bad time \"1\\0\": give seconds (2, 0.5) or a bar position (bar 4.2)"}},
        {"escape sequences",
         "1 \x1b]0;owned\x07 Burst\n",
         {"c.cues:1: unknown action \"\\x1b]0;owned\\x07\": use press or set"}},
        {"escapes in a name",
         "1 set \"\x1b[2J\"=1\n",
         {"c.cues:1: a parameter name with control characters: \"\\x1b[2J\""}},
        {"invalid UTF-8",
         "1 set Ty\xFFpe=\n2 \xC3\x28 A\n",
         {"c.cues:2: unknown action \"\\xc3(\": use press or set"}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "1 press Burst\n",
         {}},
        {"10^5 bad lines",
         manyBad,
         {"c.cues:1: bad time \"x\": give seconds (2, 0.5) or a bar position (bar 4.2)",
          "c.cues:2: bad time \"x\": give seconds (2, 0.5) or a bar position (bar 4.2)",
          "c.cues:3: bad time \"x\": give seconds (2, 0.5) or a bar position (bar 4.2)",
          "c.cues:4: bad time \"x\": give seconds (2, 0.5) or a bar position (bar 4.2)",
          "c.cues:5: bad time \"x\": give seconds (2, 0.5) or a bar position (bar 4.2)",
          "c.cues: 99995 more mistakes left out"}},
    };
    for (const auto& c : cases) {
        host::CueList list;
        std::vector<std::string> errors;
        // The parse must return true exactly when no error is expected, so the byte-order mark
        // case must succeed and every other case must fail.
        EXPECT_EQ(host::parseCueText(c.text, "c.cues", 120.0, &list, &errors), c.errors.empty())
            << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        // Beyond the exact text, every message is also checked to be short and plain, so no raw
        // control or invalid byte reaches a terminal.
        EXPECT_TRUE(hostile::shortPlainLines(errors)) << c.what;
    }
}

// Each bad line is placed fourth, after a comment, a blank line and a good cue, so the reported
// line number proves that comment and blank lines are counted. The one row with bpm 0 shows that
// bar positions need a tempo and that the message points at --bpm.
TEST(CueListTest, BadLinesAreErrorsWithTheirLineNumber) {
    const struct {
        const char* line;
        double bpm;
        const char* mentions;
    } cases[] = {
        {"x press Burst", 120.0, "bad time \"x\""},
        {"-1 press Burst", 120.0, "bad time \"-1\""},
        {"1e3 press Burst", 120.0, "bad time \"1e3\""},
        {"1:2 press Burst", 120.0, "bad time \"1:2\""},
        {"1.2.3 press Burst", 120.0, "bad time"},
        {"nan press Burst", 120.0, "bad time"},
        {"bar 0.1 press Burst", 120.0, "bars count from 1"},
        {"bar 4.5 press Burst", 120.0, "beats 1 to 4"},
        {"bar 4.0 press Burst", 120.0, "beats 1 to 4"},
        {"bar 4.2.5 press Burst", 120.0, "bad bar position"},
        {"bar press Burst", 120.0, "bad bar position \"press\""},
        {"bar", 120.0, "needs a position"},
        {"bar 4.2 press Burst", 0.0, "--bpm"},
        {"2 jump Burst", 120.0, "unknown action \"jump\""},
        {"2", 120.0, "needs an action"},
        {"2 press", 120.0, "needs a parameter name"},
        {"2 press \"Burst", 120.0, "not closed"},
        {"2 press \"Burst\" now", 120.0, "unexpected text"},
        {"2 set Type", 120.0, "NAME=VALUE"},
        {"2 set =Inferno", 120.0, "NAME=VALUE"},
        {"2 set \"Type\" Inferno", 120.0, "NAME=VALUE"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("# a show\n\n0 press Burst\n") + c.line + "\n";
        host::CueList list;
        std::vector<std::string> errors;
        EXPECT_FALSE(host::parseCueText(text, "show.cues", c.bpm, &list, &errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // rfind with a start of 0 only matches at position 0, so this is a prefix test for
        // "file:line: ".
        EXPECT_EQ(errors[0].rfind("show.cues:4: ", 0), 0u) << c.line << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << c.line << ": " << errors[0];
    }
}

TEST(CueListTest, CuesAreSortedByTimeAndStableWithin) {
    host::CueList list;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        host::parseCueText("3 press C\n1 press A\n# note\n3 press D\n0.5 press Z\n"
                           "1 press B\n",
                           "show.cues", 0.0, &list, &errors));
    std::string order;
    // Appending the line number lets the expected string prove which of the equal-time cues came
    // first.
    for (const host::Cue& cue : list.cues)
        order += cue.name + std::to_string(cue.line) + " ";
    EXPECT_EQ(order, "Z5 A2 B6 C1 D4 ");
}

// Parsing only checks the syntax, so every line here parses. The names, option values, switch
// values, the press on a text parameter and the ranges are judged later by addCues against the
// sample parameters.
TEST(CueListTest, EveryCueIsCheckedAgainstTheParameters) {
    const char* const text =
        "0 press < >\n"
        "1 set Output=Fire Only\n"
        "2 set Size=3\n"           // line 3: no such parameter
        "2 set Output=Gas\n"       // line 4: not one of its options
        "2 set Hold Fire=maybe\n"  // line 5: not a switch value
        "2 press Only Slices\n"    // line 6: a text cannot be pressed
        "9 press < >\n"            // line 7: beyond the end, a warning
        "1 set Scale=20\n";        // line 8: beyond its range, a warning
    host::CueList list;
    // A null error vector is accepted by the parser when no mistakes are expected.
    ASSERT_TRUE(host::parseCueText(text, "show.cues", 0.0, &list, nullptr));
    host::CueSchedule schedule;
    std::vector<std::string> errors, warnings;
    // With 30.0 and 90 passed, the cue at 9 s draws the beyond-the-end warning while the cues at 1
    // and 2 s do not.
    EXPECT_FALSE(
        schedule.addCues(list, hosttest::sampleParameters(), 30.0, 90, &errors, &warnings));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "show.cues:3: the plugin has no parameter named \"Size\"");
    EXPECT_EQ(errors[1].rfind("show.cues:4: \"Gas\" is not a value for \"Output\"", 0), 0u)
        << errors[1];
    EXPECT_EQ(errors[2].rfind("show.cues:5: \"maybe\"", 0), 0u) << errors[2];
    EXPECT_EQ(errors[3].rfind("show.cues:6: \"Only Slices\" is a text parameter", 0), 0u)
        << errors[3];
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("show.cues:8: warning: \"Scale\" = 20 lies outside", 0), 0u)
        << warnings[0];
    EXPECT_EQ(warnings[1].rfind("show.cues:7: warning: at 9 s", 0), 0u) << warnings[1];
}

// Parsing accepts 100000 cues whose name holds an invalid byte. Schedule checking must then cap
// its output at five errors and one summary line instead of reporting each cue.
TEST(CueListTest, AHundredThousandCuesNamingNoParameterGiveAFewLines) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "1 press No\xFFpe\n";
    host::CueList list;
    ASSERT_TRUE(host::parseCueText(text, "show.cues", 0.0, &list, nullptr));
    host::CueSchedule schedule;
    std::vector<std::string> errors, warnings;
    EXPECT_FALSE(
        schedule.addCues(list, hosttest::sampleParameters(), 30.0, 90, &errors, &warnings));
    ASSERT_EQ(errors.size(), 6u);
    // The unknown name is quoted with its invalid byte escaped as \xff, not copied raw.
    EXPECT_EQ(errors[0], "show.cues:1: the plugin has no parameter named \"No\\xffpe\"");
    EXPECT_EQ(errors[5], "show.cues: 99995 more mistakes left out");
    EXPECT_TRUE(hostile::shortPlainLines(errors));
}

// frameAt must give the first frame whose start is at or after the cue time. For example, 0.51 s
// at 60 fps is 30.6 frames, which rounds up to 31, and 0.1 s at 29.97 is 2.997, which gives 3.
// Products that land on a whole frame up to floating-point error, such as 4.2 × 60 or 1/3 × 30,
// must give that frame and not the next.
TEST(CueListTest, CueTimesFallOnTheFirstFrameAtOrAfterThem) {
    const struct {
        double seconds, fps;
        uint32_t frame;
    } cases[] = {{0.0, 60.0, 0},  {0.5, 60.0, 30},   {0.51, 60.0, 31}, {1.0 / 3.0, 30.0, 10},
                 {0.1, 29.97, 3}, {2.0, 59.94, 120}, {4.2, 60.0, 252}};
    for (const auto& c : cases) {
        EXPECT_EQ(host::CueSchedule::frameAt(c.seconds, c.fps), c.frame)
            << c.seconds << " s at " << c.fps;
    }
}

// Through the tool: a cue file with a mistake stops the render before the
// first frame, names the file and line, and writes nothing.
TEST_F(HostToolTest, CueFileMistakesStopTheRender) {
    std::ofstream(dir / "show.cues") << "0 press Go\n0.1 set Mode=Sea\n0.2 set Mode=Dee\n"
                                        "0.3 press Stop\n";
    const std::filesystem::path out = dir / "frames";
    // Exit status 2 marks a cue file mistake.
    EXPECT_EQ(run("render " + plugin + " --size 8x4 --frames 10 --cues " +
                  quote(dir / "show.cues") + " --out " + quote(out)),
              2);
    const std::string errors = read("stderr");
    const std::string file = (dir / "show.cues").string();
    EXPECT_NE(errors.find(file + ":3: \"Dee\" is not a value for \"Mode\""), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(file + ":4: the plugin has no parameter named \"Stop\""),
              std::string::npos)
        << errors;
    // The check runs before rendering, so the output directory is never created.
    EXPECT_FALSE(std::filesystem::exists(out));

    // An unreadable cue file also ends with status 2 and a message that names the file.
    EXPECT_EQ(
        run("render " + plugin + " --cues " + quote(dir / "missing.cues") + " --out " + quote(out)),
        2);
    EXPECT_NE(read("stderr").find("missing.cues: cannot read"), std::string::npos)
        << read("stderr");
}

// Presses and cue values reach the plugin at their frames: a press goes back
// to 0 at the next frame (before that frame's own press), values at one frame
// keep their file order.
TEST(CueScheduleTest, PressesAndValuesReachThePluginInOrder) {
    // The log reads the calls the fake plugin records. Parameter 0 is Amount and parameter 1 is
    // Go.
    hosttest::FakePluginLog log;
    ASSERT_TRUE(log.ready());
    host::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.load(hosttest::FakePluginLog::path(), &error)) << error;
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(8, 4));
    const std::vector<host::ParameterInfo> params = library.parameters();

    host::CueList list;
    // The file lists the 0.2 s cue first to show that the schedule goes by time, and the three 0.1
    // s cues must keep this order.
    ASSERT_TRUE(
        host::parseCueText("0.2 set Amount=2\n0.1 set Amount=0.5\n0.1 press Go\n"
                           "0.1 set Amount=1.5\n",
                           "show.cues", 0.0, &list, nullptr));
    host::CueSchedule schedule;
    // The frame 2 log below shows that this adds a press of parameter 1 (Go) at frame 2.
    schedule.addPress(2, 1);
    // At 10.0 per second, the 0.1 s cues fall on frame 1 and the 0.2 s cue on frame 2.
    ASSERT_TRUE(schedule.addCues(list, params, 10.0, 4, nullptr, nullptr));

    std::vector<std::string> frames;
    for (uint32_t frame = 0; frame < 4; ++frame) {
        // Clearing the log before each apply leaves in it only the calls that this one frame sent.
        log.reset();
        ASSERT_TRUE(schedule.apply(frame, instance, params, &error)) << error;
        std::string sent;
        for (const std::string& call : log.calls())
            sent += (sent.empty() ? "" : ", ") + call.substr(0, call.find(" bits"));
        frames.push_back(sent);
    }
    // No cue falls at 0 s, so frame 0 sends nothing.
    EXPECT_EQ(frames[0], "");
    EXPECT_EQ(frames[1], "8:0 value=0.5, 8:1 value=1, 8:0 value=1.5");
    // Frame 2 first sends Go back to 0 from frame 1's press, then sends its own press, then the
    // Amount cue of 0.2 s.
    EXPECT_EQ(frames[2], "8:1 value=0, 8:1 value=1, 8:0 value=2");
    // The press of frame 2 is released at frame 3 even though nothing else is scheduled there.
    EXPECT_EQ(frames[3], "8:1 value=0");
    instance.deinstantiate();
}

// Through the tool: the fake plugin paints its "Amount" in red, so the frames
// show when each cue arrived.
TEST_F(HostToolTest, CueValuesShowInTheFrames) {
    // Amount starts at its default of 0.25. At 10 frames per second the 0.1 s cue lands on frame 1
    // and the 0.2 s cue on frame 2, whatever their file order.
    std::ofstream(dir / "show.cues") << "# Amount is 0.25 at first\n"
                                        "0.2 set Amount=1\n"
                                        "0.1 set Amount=0.5   # from frame 1 on\n";
    const std::filesystem::path out = dir / "frames";
    ASSERT_EQ(run("render " + plugin + " --size 8x4 --frames 3 --fps 10 --cues " +
                  quote(dir / "show.cues") + " --out " + quote(out)),
              0)
        << read("stderr");
    // These are the Amount values 0.25, 0.5 and 1 scaled to bytes: 0.25 × 255 = 63.75 is read back
    // as 64 and 0.5 × 255 as 128.
    const int reds[] = {64, 128, 255};
    for (int frame = 0; frame < 3; ++frame) {
        host::RgbaImage image;
        std::string error;
        // The name pattern only fits frames 0 to 9, which is enough for three frames.
        const std::string name = "frame_000" + std::to_string(frame) + ".png";
        ASSERT_TRUE(host::readPng((out / name).string(), host::RowOrder::TopDown, &image, &error))
            << error;
        // The whole frame is cleared to one color, so the first byte, the red of the top-left
        // pixel, stands for all of it.
        EXPECT_EQ(image.pixels[0], reds[frame]) << name;
    }
}

}  // namespace
