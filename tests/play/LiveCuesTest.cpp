/*
 * Tests cue lists parsed from text and resolved against the plugin's parameters. advance hands out
 * each cue once the clock passes it, loop repeats the list over a length rounded up to whole
 * seconds or whole bars, and resolve reports cues it cannot map by file and line. Each test first
 * parses with parseCueText and then calls LiveCues::resolve.
 */
#include "host/play/LiveCues.h"

#include <gtest/gtest.h>

#include "tests/play/PlayParameters.h"

namespace {

// Parses `text` as "show.cues" at `bpm` (0 when no bars are used) and resolves it, failing the
// test on a parse or resolve error.
host::LiveCues resolved(const std::string& text, double bpm = 0.0) {
    host::CueList list;
    std::vector<std::string> errors, warnings;
    EXPECT_TRUE(host::parseCueText(text, "show.cues", bpm, &list, &errors));
    host::LiveCues cues;
    EXPECT_TRUE(cues.resolve(list, playtest::playParameters(), &errors, &warnings))
        << errors.front();
    return cues;
}

// Reduces handed-out cues to their times so a whole batch compares as one vector.
std::vector<double> times(const std::vector<host::LiveCue>& cues) {
    std::vector<double> result;
    for (const auto& cue : cues)
        result.push_back(cue.seconds);
    return result;
}

TEST(LiveCuesTest, CuesComeDueOnTheClock) {
    host::LiveCues cues =
        resolved("0 press \"Event 1\"\n0.5 set Type=Inferno\n1.5 press \"Event 2\"\n");
    EXPECT_EQ(times(cues.advance(0.0)), (std::vector<double>{0.0}));
    // Between 0 and 0.4 s nothing is due: the next cue sits at 0.5.
    EXPECT_TRUE(cues.advance(0.4).empty());
    const auto due = cues.advance(2.0);  // a slow frame takes both
    ASSERT_EQ(times(due), (std::vector<double>{0.5, 1.5}));
    EXPECT_FALSE(due[0].press);
    // The choice set by name comes out as the value 1.0.
    EXPECT_EQ(due[0].setting.value, 1.0f);
    EXPECT_TRUE(due[1].press);
    // The press carries the parameter index of "Event 2", which is 1.
    EXPECT_EQ(due[1].setting.index, 1u);
    // Without a loop, the list is spent once its last cue has been handed out.
    EXPECT_TRUE(cues.advance(10.0).empty());
}

TEST(LiveCuesTest, ALoopStartsAgainAtTheNextWholeBarOrSecond) {
    host::LiveCues seconds = resolved("0 press \"Event 1\"\n1.5 press \"Event 2\"\n");
    seconds.loop(0.0);
    // The last cue sits at 1.5 s, so the loop length rounds up to the next whole second, 2 s.
    EXPECT_DOUBLE_EQ(seconds.loopSeconds(), 2.0);
    host::LiveCues bars = resolved("bar 1 press \"Event 1\"\nbar 2.3 press \"Event 2\"\n", 120.0);
    // At 120 bpm a four-beat bar lasts 2 s, so cue times and loop length are measured in bars.
    bars.loop(120.0);
    EXPECT_DOUBLE_EQ(bars.loopSeconds(), 4.0);  // bar 2.3 is 3 s; bars last 2 s

    // Times stay the cues' own times within the loop, not the absolute clock.
    EXPECT_EQ(times(seconds.advance(1.9)), (std::vector<double>{0.0, 1.5}));
    // At 2.0 s the loop wraps and the cue at 0 comes due again.
    EXPECT_EQ(times(seconds.advance(2.0)), (std::vector<double>{0.0}));
    // 3.6 s is past 2 + 1.5, so the second round's 1.5 s cue is due.
    EXPECT_EQ(times(seconds.advance(3.6)), (std::vector<double>{1.5}));
    // A stall of many loops plays one round, not all it missed.
    EXPECT_LE(seconds.advance(100.0).size(), 4u);
}

// Parsing accepts unknown names and wrong kinds; only resolve checks them against the plugin's
// parameters.
TEST(LiveCuesTest, CuesThePluginCannotTakeAreReportedByLine) {
    host::CueList list;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(
        host::parseCueText("1 press Missing\n2 press \"Only Slices\"\n3 set Type=Purple\n"
                           "4 set Scale=50\n",
                           "show.cues", 0.0, &list, &errors));
    host::LiveCues cues;
    EXPECT_FALSE(cues.resolve(list, playtest::playParameters(), &errors, &warnings));
    // Three of the four lines are errors; "Scale=50" only gives a warning.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "show.cues:1: the plugin has no parameter named \"Missing\"");
    EXPECT_EQ(errors[1], "show.cues:2: \"Only Slices\" is a text parameter; it cannot be pressed");
    EXPECT_EQ(errors[2].rfind("show.cues:3: ", 0), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("show.cues:4: warning:", 0), 0u);

    // A file of many mistakes gives its first five and one line counting the rest.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += std::to_string(i) + " press Missing\n";
    host::CueList long_;
    errors.clear();
    ASSERT_TRUE(host::parseCueText(many, "many.cues", 0.0, &long_, &errors));
    // Clears the parse's errors so that only resolve's are counted.
    errors.clear();
    EXPECT_FALSE(cues.resolve(long_, playtest::playParameters(), &errors, &warnings));
    ASSERT_EQ(errors.size(), 6u);
    // 1000 errors give five lines plus one summary line: 1000 - 5 = 995.
    EXPECT_EQ(errors[5].rfind("many.cues: 995 more", 0), 0u) << errors[5];
}

}  // namespace
