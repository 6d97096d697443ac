/*
 * Tests LiveInput, which runs a picture source behind the caller and keeps only the newest
 * picture. start hands over the source together with the picture width and height, and it can fail
 * with a message. received counts pictures as they arrive. takeLatest copies out the newest
 * picture or returns false without waiting, and takeError gives up a source failure once. The free
 * functions tested alongside recognise camera paths and build ffmpeg argument lists for a camera
 * and for a looping video file.
 */
#include "host/play/LiveInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/play/PictureSource.h"
#include "tests/play/SlowPictureSource.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;

TEST(LiveInputTest, TheNewestPictureWinsAndTakingNeverWaits) {
    host::LiveInput input;
    std::string error;
    auto source = std::make_unique<playtest::SlowPictureSource>(2, 2, 0.0, 200.0);
    ASSERT_TRUE(input.start(std::move(source), 2, 2, &error)) << error;
    std::vector<uint8_t> picture;
    // Waits for pictures to arrive in the background rather than for any fixed time.
    while (input.received() < 5)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(input.takeLatest(&picture));
    // 2 × 2 pixels at 4 bytes each give 16 bytes.
    ASSERT_EQ(picture.size(), 16u);
    // Pictures are numbered in their first byte; one that came later than
    // the first few is what is taken.
    EXPECT_GE(picture[0], 4);
    input.stop();
}

TEST(LiveInputTest, ASlowSourceLeavesTheMailboxEmptyWithoutBlocking) {
    host::LiveInput input;
    std::string error;
    ASSERT_TRUE(
        input.start(std::make_unique<playtest::SlowPictureSource>(4, 4, 0.5, 0.0), 4, 4, &error))
        << error;
    std::vector<uint8_t> picture;
    const auto start = std::chrono::steady_clock::now();
    int empty = 0;
    for (int i = 0; i < 1000; ++i)
        empty += input.takeLatest(&picture) ? 0 : 1;
    // A thousand takes well under 400 ms show that takeLatest returns at once when nothing is
    // ready.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
    // At most one picture is allowed to arrive within the loop.
    EXPECT_GE(empty, 999);
}

TEST(LiveInputTest, AFailingSourceIsReportedOnce) {
    host::LiveInput input;
    std::string error;
    auto source = std::make_unique<playtest::SlowPictureSource>(2, 2, 0.0, 0.0);
    source->failAfter(3);
    ASSERT_TRUE(input.start(std::move(source), 2, 2, &error)) << error;
    std::string reported;
    // Polls for about two seconds at 1 ms a try until the failure shows up.
    for (int i = 0; i < 2000 && reported.empty(); ++i) {
        reported = input.takeError();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(reported, "the fake camera unplugged");
    // Once taken, the error is cleared, so a second call returns an empty string.
    EXPECT_EQ(input.takeError(), "");
}

TEST(LiveInputTest, TheCameraSeam) {
    // A camera path is "/dev/video" followed by at least one digit; a bare or lettered suffix and
    // a file name do not count.
    EXPECT_TRUE(host::isCameraPath("/dev/video0"));
    EXPECT_TRUE(host::isCameraPath("/dev/video12"));
    EXPECT_FALSE(host::isCameraPath("/dev/video"));
    EXPECT_FALSE(host::isCameraPath("/dev/videox"));
    EXPECT_FALSE(host::isCameraPath("clip.mp4"));
    const auto args = host::cameraArguments("/dev/video2", 640, 360);
    const std::string joined = [&] {
        std::string text;
        for (const auto& arg : args)
            text += arg + " ";
        return text;
    }();
    // The camera is read through v4l2 and scaled, flipped vertically and written as RGBA to
    // standard output.
    EXPECT_NE(joined.find("-f v4l2 -i /dev/video2 "), std::string::npos) << joined;
    EXPECT_NE(joined.find("scale=640:360,vflip"), std::string::npos) << joined;
    EXPECT_NE(joined.find("-pix_fmt rgba pipe:1"), std::string::npos) << joined;
    const auto loop = host::loopingVideoArguments("clip.mp4", 64, 36, 60.0);
    // A looping video repeats its input, and the path gets a "file:" prefix.
    EXPECT_NE(std::find(loop.begin(), loop.end(), "-stream_loop"), loop.end());
    EXPECT_NE(std::find(loop.begin(), loop.end(), "file:clip.mp4"), loop.end());

    host::LiveInput input;
    std::string error;
    // start reports a camera device that is not there through `error` and returns false.
    EXPECT_FALSE(
        input.start(std::make_unique<host::CameraSource>("/dev/video97", 64, 36), 64, 36, &error));
    EXPECT_EQ(error, "no camera at /dev/video97");
}

// A real file through ffmpeg, looped: more pictures come than the file holds.
TEST(LiveInputTest, AVideoFileLoops) {
    // The scratch folder gives the clip a place of its own for the length of the test.
    const testsupport::ScratchFolder scratch("pyrovane-live-input-loop");
    const std::filesystem::path& dir = scratch.path();
    const std::string clip = (dir / "clip.mp4").string();
    // Builds a 0.2 s test clip at 30 frames a second, about six frames, so 60 pictures can only
    // come from looping; the path is single-quoted for the shell.
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=64x36:rate=30 -t 0.2 "
        "-pix_fmt yuv420p '" +
        clip + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    host::LiveInput input;
    std::string error;
    ASSERT_TRUE(input.start(std::make_unique<host::LoopingVideoSource>(clip, 64, 36, 200.0), 64, 36,
                            &error))
        << error;
    const auto start = std::chrono::steady_clock::now();
    // Stops after 60 pictures or 20 s, whichever comes first.
    while (input.received() < 60 && std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(5ms);
    // On failure, prints any error the source reported.
    EXPECT_GE(input.received(), 60u) << input.takeError();
    EXPECT_EQ(input.takeError(), "");
    input.stop();
}

}  // namespace
