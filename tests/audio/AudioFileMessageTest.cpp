// What analyseTrack says of files that ffmpeg reads but that hold no sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/audio/TrackAnalysis.h"

namespace {

namespace fs = std::filesystem;

TEST(AudioFileMessage, APictureOrASilentVideoHasNoAudioStream) {
    const fs::path dir =
        fs::temp_directory_path() / ("pyrovane-nosound-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A PNG named .wav, and a video without a sound track.
    const fs::path picture = dir / "song.wav", video = dir / "clip.mp4";
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -f lavfi -i color=red:s=16x16 -frames:v 1 "
                           "-f image2 -c:v png -y '" +
                           picture.string() + "'")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -f lavfi -i testsrc=d=0.2:s=32x32 -y '" +
                           video.string() + "'")
                              .c_str()),
              0);
    for (const fs::path& path : {picture, video}) {
        host::TrackAnalysis analysis;
        std::string error;
        EXPECT_FALSE(host::analyseTrack(path.string(), false, &analysis, &error));
        EXPECT_EQ(error, path.string() + " has no audio stream");
    }
    fs::remove_all(dir);
}

}  // namespace
