// aubio's tracking of drum tracks that ffmpeg synthesizes: a straight kick at
// 128 bpm and the same kick with a swung hi-hat between the beats are both
// tracked within 1 bpm, with the beats on the kicks and the hi-hats as the
// onsets off the beat. Decoding reads any
// audio file and refuses one that is not audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/audio/AudioDecoder.h"
#include "host/audio/BeatClock.h"
#include "host/audio/BeatTracker.h"
#include "host/audio/OffBeatOnsets.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBeat = 60.0 / 128.0;

// A kick drum at 128 bpm: a falling sine sweep that starts on every beat.
const std::string kKick = "0.8*sin(2*PI*60*t*(1+exp(-30*mod(t,60/128))))*exp(-12*mod(t,60/128))";
// A noise hi-hat two thirds of the way through every beat: swung eighths.
const std::string kSwungHat = "0.3*(2*random(0)-1)*exp(-150*mod(t+60/128/3,60/128))";

class BeatTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pyrovane-beat-tracker-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A track of `seconds` made by ffmpeg's aevalsrc from `expression`.
    fs::path synthesize(const std::string& name, const std::string& expression, double seconds) {
        const fs::path path = dir_ / name;
        const std::string command = "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='" +
                                    expression + "':s=44100:d=" + std::to_string(seconds) + "\" '" +
                                    path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    fs::path dir_;
};

TEST_F(BeatTrackerTest, StraightAndSwungTracksAreTrackedWithinOneBpmOnTheKicks) {
    for (const bool swung : {false, true}) {
        const std::string expression = swung ? kKick + "+" + kSwungHat : kKick;
        SCOPED_TRACE(expression);
        host::AudioTrack track;
        std::string error;
        ASSERT_TRUE(
            host::decodeAudio(synthesize("drums.wav", expression, 12.0).string(), &track, &error))
            << error;
        EXPECT_NEAR(track.seconds(), 12.0, 0.01);
        host::TrackedBeats tracked;
        ASSERT_TRUE(host::trackBeats(track, &tracked, &error)) << error;
        ASSERT_GE(tracked.beats.size(), 16u);
        EXPECT_NEAR(host::fittedTempo(tracked.beats), 128.0, 1.0);
        for (const double beat : tracked.beats) {
            // A few hops of aubio's analysis (11.6 ms each) off at most.
            const double kick = std::round(beat / kBeat) * kBeat;
            EXPECT_NEAR(beat, kick, 0.04) << "a beat at " << beat << " s";
        }
        // The hits off the beat are the hi-hats, two thirds into a beat.
        const std::vector<double> offBeat =
            host::offBeatOnsets(tracked.onsets, host::BeatClock(tracked.beats), 0.07);
        if (!swung)
            EXPECT_TRUE(offBeat.empty());
        else
            EXPECT_GE(offBeat.size(), 12u);
        for (const double onset : offBeat) {
            const double hat = (std::floor(onset / kBeat) + 2.0 / 3.0) * kBeat;
            EXPECT_NEAR(onset, hat, 0.04) << "an onset at " << onset << " s";
        }
    }
}

TEST_F(BeatTrackerTest, SilenceHasNoBeat) {
    host::AudioTrack track;
    std::string error;
    ASSERT_TRUE(host::decodeAudio(synthesize("silence.wav", "0", 4.0).string(), &track, &error))
        << error;
    host::TrackedBeats tracked;
    ASSERT_TRUE(host::trackBeats(track, &tracked, &error)) << error;
    EXPECT_TRUE(tracked.beats.empty());
    EXPECT_TRUE(tracked.onsets.empty());
}

TEST_F(BeatTrackerTest, AFileThatIsNotAudioIsRefusedInOneLine) {
    const fs::path noise = dir_ / "song.mp3";
    std::ofstream(noise, std::ios::binary) << std::string(4096, '\x5a');
    const fs::path empty = dir_ / "empty.wav";
    std::ofstream(empty, std::ios::binary).flush();
    for (const fs::path& path : {noise, empty, dir_ / "missing.wav"}) {
        host::AudioTrack track;
        std::string error;
        EXPECT_FALSE(host::decodeAudio(path.string(), &track, &error)) << path;
        EXPECT_EQ(error.rfind(path.string() + " is not audio ffmpeg can read", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
