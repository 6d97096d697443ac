// Video in and out through ffmpeg, checked with ffprobe and by decoding the
// files again: the frame count, size and rate asked for, the alpha channel of
// a .mov, and rows in the right order on both sides of the GL read-back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/platform/ChildProcess.h"
#include "host/video/TestPattern.h"
#include "tests/host/HostToolFixture.h"

namespace {

using hosttest::HostToolTest;

// Everything a child writes to its output.
std::string outputOf(const std::vector<std::string>& argv) {
    host::ChildProcess child;
    std::string error;
    if (!child.start(argv, host::ChildProcess::Pipe::FromChild, &error))
        return "";
    std::string text;
    char buffer[65536];
    for (size_t got; (got = child.readFull(buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    return child.wait() == 0 ? text : "";
}

// ffprobe's view of the first video stream, frames counted by decoding.
nlohmann::json probe(const std::filesystem::path& file) {
    const nlohmann::json answer = nlohmann::json::parse(
        outputOf({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                  "-show_entries",
                  "stream=codec_name,width,height,r_frame_rate,nb_read_frames,"
                  "pix_fmt",
                  "-of", "json", "file:" + file.string()}),
        nullptr, false);
    if (answer.is_discarded() || !answer.contains("streams") || answer["streams"].empty())
        return nlohmann::json::object();
    return answer["streams"][0];
}

// One decoded frame, RGBA, rows top-down.
std::vector<uint8_t> decodeFrame(const std::filesystem::path& file, int index) {
    const std::string text =
        outputOf({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + file.string(), "-vf",
                  "select=eq(n\\," + std::to_string(index) + ")", "-frames:v", "1", "-f",
                  "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Mean absolute difference of the colour channels.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 != 3)
            sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    }
    return sum / (static_cast<double>(a.size()) * 0.75);
}

TEST_F(HostToolTest, VideoRoundTripKeepsCountSizeRateAndAlpha) {
    const std::filesystem::path source = dir / "source.mp4";
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -f lavfi -i testsrc=size=160x90:rate=25 -frames:v "
                    "40 -pix_fmt yuv420p -y " +
                    quote(source)),
              0);

    // The video's size becomes the output size; its frames follow the render's rate.
    const std::filesystem::path mp4 = dir / "show.mp4";
    ASSERT_EQ(
        runReal(" --input " + quote(source) +
                " --frames 30 --fps 30 --set Type=Sparks --press Burst@0 --out " + quote(mp4)),
        0)
        << read("stderr");
    const nlohmann::json video = probe(mp4);
    EXPECT_EQ(video.value("codec_name", ""), "h264") << video;
    EXPECT_EQ(video.value("pix_fmt", ""), "yuv420p") << video;
    EXPECT_EQ(video.value("width", 0), 160) << video;
    EXPECT_EQ(video.value("height", 0), 90) << video;
    EXPECT_EQ(video.value("r_frame_rate", ""), "30/1") << video;
    EXPECT_EQ(video.value("nb_read_frames", ""), "30") << video;

    // Fire alone over nothing: transparent where nothing burns.
    const std::filesystem::path mov = dir / "show.mov";
    ASSERT_EQ(
        runReal(" --size 160x90 --frames 30 --fps 30 --set 'Output=Fire Only' --set Type=Sparks"
                " --press Burst@0 --out " +
                quote(mov)),
        0)
        << read("stderr");
    const nlohmann::json alpha = probe(mov);
    EXPECT_EQ(alpha.value("codec_name", ""), "prores") << alpha;
    EXPECT_NE(alpha.value("pix_fmt", "").find('a'), std::string::npos) << alpha;
    EXPECT_EQ(alpha.value("width", 0), 160) << alpha;
    EXPECT_EQ(alpha.value("height", 0), 90) << alpha;
    EXPECT_EQ(alpha.value("r_frame_rate", ""), "30/1") << alpha;
    EXPECT_EQ(alpha.value("nb_read_frames", ""), "30") << alpha;
    const std::vector<uint8_t> frame = decodeFrame(mov, 15);
    ASSERT_EQ(frame.size(), 160u * 90u * 4u);
    size_t covered = 0, clear = 0;
    for (size_t i = 3; i < frame.size(); i += 4)
        (frame[i] > 0 ? covered : clear) += 1;
    EXPECT_GT(covered, 0u) << "no spark reached the alpha channel";
    EXPECT_GT(clear, 0u) << "the background is not transparent";
}

// The test pattern has its red marker at the top left: a frame written or
// read upside down moves it to the bottom, far from the pattern.
TEST_F(HostToolTest, RowsKeepTheirOrderThroughVideoFiles) {
    const host::RgbaImage pattern = host::makeTestPattern(160, 90);
    const std::filesystem::path written = dir / "written.mov";
    ASSERT_EQ(runReal(" --size 160x90 --frames 2 --input pattern --out " + quote(written)), 0)
        << read("stderr");
    EXPECT_LT(meanDifference(decodeFrame(written, 0), pattern.pixels), 3.0);

    const std::filesystem::path reread = dir / "reread.mov";
    ASSERT_EQ(runReal(" --frames 2 --input " + quote(written) + " --out " + quote(reread)), 0)
        << read("stderr");
    EXPECT_LT(meanDifference(decodeFrame(reread, 0), pattern.pixels), 3.0);
}

// As a PNG render makes its folder, a video render makes the folders its file
// goes in, spaces and all.
TEST_F(HostToolTest, VideoOutputsMakeTheirFolders) {
    for (const char* name : {"out/burst.mp4", "new folder/deeper/burst.mov"}) {
        const std::filesystem::path file = dir / name;
        ASSERT_EQ(run("render " + plugin + " --size 64x36 --frames 3 --out " + quote(file)), 0)
            << name << "\n"
            << read("stderr");
        EXPECT_EQ(probe(file).value("nb_read_frames", ""), "3") << name;
    }
}

TEST_F(HostToolTest, VideoMistakesAreOneClearLine) {
    std::filesystem::create_directories(dir / "bin");
    std::ofstream(dir / "plain file") << "not a folder";
    const struct {
        std::string args;
        std::string environment;
        int code;
        const char* mentions;
    } cases[] = {
        {"--out " + quote(dir / "a.mp4"), "PATH=" + (dir / "bin").string() + " ", 1,
         "apt-get install ffmpeg"},
        {"--input " + quote(dir / "clip.mkv"), "PATH=" + (dir / "bin").string() + " ", 1,
         "apt-get install ffmpeg"},
        {"--size 161x90 --out " + quote(dir / "a.mp4"), "", 2, "even width and height"},
        {"--input " + quote(dir / "missing.mkv") + " --out none", "", 1, "missing.mkv"},
        {"--out " + quote(dir / "plain file" / "a.mov"), "", 1, "cannot make folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("render " + plugin + " " + c.args, c.environment), c.code) << c.args;
        const std::string errors = read("stderr");
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.args << "\n" << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.args << "\n" << errors;
    }
}

}  // namespace
