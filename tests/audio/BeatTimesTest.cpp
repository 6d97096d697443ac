// Beat files: what --beats writes, --beats-from reads back, and a hand-edited
// file with a mistake is reported by its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/audio/BeatTimes.h"

namespace {

TEST(BeatTimes, WrittenTimesReadBackToTheMicrosecond) {
    const std::vector<double> beats = {0.0, 0.468750, 0.9375, 12.345678};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "pyrovane-beat-times-test.txt";
    std::string error;
    ASSERT_TRUE(host::writeBeatTimes(path.string(), beats, &error)) << error;
    std::vector<double> read;
    ASSERT_TRUE(host::readBeatTimes(path.string(), &read, &error)) << error;
    std::filesystem::remove(path);
    ASSERT_EQ(read.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR(read[i], beats[i], 1e-6);
}

TEST(BeatTimes, CommentsAndBlankLinesAreSkipped) {
    std::vector<double> beats;
    std::string error;
    ASSERT_TRUE(host::parseBeatTimes("# corrected by hand\n\n 0.5 \r\n1\n\t# a gap\n2.25\n",
                                     "b.txt", &beats, &error))
        << error;
    EXPECT_EQ(beats, (std::vector<double>{0.5, 1.0, 2.25}));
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
    };
    for (const Case& c : cases) {
        std::vector<double> beats = {9.0};
        std::string error;
        EXPECT_FALSE(host::parseBeatTimes(c.text, "b.txt", &beats, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(beats, std::vector<double>{9.0}) << "a failed read leaves the list alone";
    }
    std::string error;
    std::vector<double> beats;
    EXPECT_FALSE(host::readBeatTimes("/nonexistent/beats.txt", &beats, &error));
    EXPECT_EQ(error, "cannot read the beat file /nonexistent/beats.txt");
}

}  // namespace
