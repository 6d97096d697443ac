// Beat files: what --beats writes (time, tempo, place in the bar),
// --beats-from reads back, a list of bare times still reads, and a
// hand-edited file with a mistake is reported by its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/audio/BeatTimes.h"
#include "tests/support/HostileText.h"

namespace {

// Beat files are written by writeBeatTimes and beatTimesText and read back by readBeatTimes or by
// parseBeatTimes from text with a file name for messages. A written list keeps each time, its
// tempo and which beat starts a bar, and a list of bare times still reads. Any bad line fails the
// whole read with one "file:line: message" error and leaves the caller's list as it was. Hostile
// bytes in a file give one short plain error line.
TEST(BeatTimes, WrittenBeatsReadBackWithTempoAndBar) {
    host::BeatList beats;
    beats.times = {0.0, 0.468750, 0.9375, 12.345678, 12.5};
    beats.tempos = {128.0, 128.0, 127.5, 128.25, 128.0};
    // The downbeat is the index of a beat that starts a bar, so the fourth beat (12.345678) is
    // written with place 1, as the find below checks.
    beats.downbeat = 3;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "pyrovane-beat-times-test.txt";
    std::string error;
    ASSERT_TRUE(host::writeBeatTimes(path.string(), beats, &error)) << error;
    EXPECT_EQ(host::beatTimesText(beats).substr(0, 1), "#");
    EXPECT_NE(host::beatTimesText(beats).find("12.345678 128.25 1\n"), std::string::npos);
    host::BeatList read;
    ASSERT_TRUE(host::readBeatTimes(path.string(), &read, &error)) << error;
    // The file is removed before the comparisons, so a failing EXPECT below still leaves no file
    // behind.
    std::filesystem::remove(path);
    ASSERT_EQ(read.times.size(), beats.times.size());
    for (size_t i = 0; i < beats.times.size(); ++i) {
        EXPECT_NEAR(read.times[i], beats.times[i], 1e-6);
        // Tempos are checked more loosely than times, within 0.005 bpm.
        EXPECT_NEAR(read.tempos[i], beats.tempos[i], 0.005);
    }
    EXPECT_EQ(read.downbeat, 3u);
}

TEST(BeatTimes, CommentsAndBlankLinesAreSkipped) {
    host::BeatList beats;
    std::string error;
    // Holds a comment line, a blank line, a time padded with spaces and a CRLF ending, and a
    // comment after a tab; all of these must be skipped.
    ASSERT_TRUE(host::parseBeatTimes("# corrected by hand\n\n 0.5 \r\n1\n\t# a gap\n2.25\n",
                                     "b.txt", &beats, &error))
        << error;
    EXPECT_EQ(beats.times, (std::vector<double>{0.5, 1.0, 2.25}));
    EXPECT_EQ(beats.downbeat, 0u) << "bare times: the first beat starts a bar";
}

TEST(BeatTimes, AWrongLineIsNamedAndNothingIsRead) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0.5\nbeat\n", "b.txt:2: a beat is a time in seconds from 0, not \"beat\""},
        {"0.5\n1.0s\n", "b.txt:2: a beat is a time in seconds from 0, not \"1.0s\""},
        {"-0.5\n", "b.txt:1: a beat is a time in seconds from 0, not \"-0.5\""},
        {"nan\n", "b.txt:1: a beat is a time in seconds from 0, not \"nan\""},
        {"1\n# x\n2\n2\n", "b.txt:4: beat 2 is not after the one before it"},
        {"1\n0.5\n", "b.txt:2: beat 0.5 is not after the one before it"},
        {"1 fast\n", "b.txt:1: a beat's tempo is a number of bpm, not \"fast\""},
        {"1 120 5\n", "b.txt:1: a beat's place in the bar is 1, 2, 3 or 4, not \"5\""},
        {"1 120 1.5\n", "b.txt:1: a beat's place in the bar is 1, 2, 3 or 4, not \"1.5\""},
        {"1 120 1 x\n", "b.txt:1: a beat line is a time, a tempo and a place in the bar, not more"},
    };
    for (const Case& c : cases) {
        host::BeatList beats;
        // The list is filled in advance, so any partial write by a failed parse would show.
        beats.times = {9.0};
        std::string error;
        EXPECT_FALSE(host::parseBeatTimes(c.text, "b.txt", &beats, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(beats.times, std::vector<double>{9.0}) << "a failed read leaves the list alone";
    }
    std::string error;
    host::BeatList beats;
    EXPECT_FALSE(host::readBeatTimes("/nonexistent/beats.txt", &beats, &error));
    // Only the prefix is checked, since the reason after it comes from the system.
    EXPECT_EQ(error.rfind("cannot read the beat file /nonexistent/beats.txt: ", 0), 0u) << error;
    // A device is no beat file, however much it would give.
    EXPECT_FALSE(host::readBeatTimes("/dev/zero", &beats, &error));
    EXPECT_EQ(error, "cannot read the beat file /dev/zero: not a regular file");
}

TEST(BeatTimes, HostileFilesGiveOneShortLineWithTheirLine) {
    using namespace std::string_literals;
    std::string many;
    // Holds kManyKeys rising whole-number times, one per line, which must all read.
    for (size_t i = 1; i <= hostile::kManyKeys; ++i)
        many += std::to_string(i) + "\n";
    const struct {
        const char* what;
        std::string text;
        std::string error;  // empty: the file reads
    } cases[] = {
        {"a NUL inside a time", "0.5\n0\0 5\n"s,
         "b.txt:2: a beat is a time in seconds from 0, not \"0\\0\""},
        {"a NUL after a time", "1\0\n"s,
         "b.txt:1: a beat is a time in seconds from 0, not \"1\\0\""},
        {"a 10 MB line", "1\n" + hostile::huge() + "\n",
         "b.txt:2: a beat is a time in seconds from 0, not "
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\""},
        {"10 MB of digits", "1\n" + std::string(hostile::kHugeBytes, '7') + "\n",
         "b.txt:2: a beat is a time in seconds from 0, not "
         "\"7777777777777777777777777777777777777777\u2026\""},
        {"escape sequences", "1\n\x1b]0;owned\x07\x1b[2J\n",
         "b.txt:2: a beat is a time in seconds from 0, not \"\\x1b]0;owned\\x07\\x1b[2J\""},
        {"invalid UTF-8", "1\n2\xC3\x28\n",
         "b.txt:2: a beat is a time in seconds from 0, not \"2\\xc3(\""},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "0.5\n1\n",
         ""},
        {"10^5 lines", many, ""},
        {"a repeated time", "1\n2\n2\n", "b.txt:3: beat 2 is not after the one before it"},
        {"an infinity", "1\ninf\n", "b.txt:2: a beat is a time in seconds from 0, not \"inf\""},
        {"a huge time", "1\n1e400\n", "b.txt:2: a beat is a time in seconds from 0, not \"1e400\""},
    };
    for (const auto& c : cases) {
        host::BeatList beats;
        std::string error;
        // The parse succeeds exactly when the expected error is empty.
        EXPECT_EQ(host::parseBeatTimes(c.text, "b.txt", &beats, &error), c.error.empty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // Checked on every case, including the successful ones where the error stays empty.
        EXPECT_TRUE(hostile::shortPlainLine(error)) << c.what;
    }
}

}  // namespace
