// PNG files and the generated test pattern, through real files in a
// temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/video/Png.h"
#include "host/video/TestPattern.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder, and dir is read from it while the fixture is built, so
// scratch must stay declared before dir because members are initialised in declaration order.
class PngTest : public ::testing::Test {
  protected:
    testsupport::ScratchFolder scratch{"pyrovane-png"};
    fs::path dir = scratch.path();
};

// Three columns, two rows; alpha varies so a premultiplying reader shows up.
const std::vector<uint8_t> kPixels = {
    255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,    // first row in memory
    10,  20, 30, 40,  50, 60,  70, 80,  200, 201, 202, 255,  // second row
};

// The same file name serves both orders, so the second pass overwrites the first; reading back
// with the order used for writing must return all 24 bytes unchanged, including the alpha values
// 128 and 0.
TEST_F(PngTest, RoundTripKeepsEveryByteInEitherRowOrder) {
    for (host::RowOrder order : {host::RowOrder::TopDown, host::RowOrder::BottomUp}) {
        const std::string path = (dir / "round.png").string();
        std::string error;
        // Width 3 and height 2 at four bytes per pixel make 3*2*4 = 24 bytes, which is exactly the
        // size of kPixels.
        ASSERT_TRUE(host::writePng(path, kPixels.data(), 3, 2, order, &error)) << error;
        host::RgbaImage image;
        ASSERT_TRUE(host::readPng(path, order, &image, &error)) << error;
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.pixels, kPixels);
    }
}

TEST_F(PngTest, RowOrdersAreMirrorImages) {
    const std::string path = (dir / "order.png").string();
    std::string error;
    ASSERT_TRUE(host::writePng(path, kPixels.data(), 3, 2, host::RowOrder::BottomUp, &error));
    host::RgbaImage image;
    // The file is written bottom-up and read top-down, so the first 12 bytes read (one row of
    // three RGBA pixels) are bytes 12 to 23 of kPixels, its second row in memory.
    ASSERT_TRUE(host::readPng(path, host::RowOrder::TopDown, &image, &error)) << error;
    std::vector<uint8_t> firstRow(image.pixels.begin(), image.pixels.begin() + 12);
    EXPECT_EQ(firstRow, std::vector<uint8_t>(kPixels.begin() + 12, kPixels.end()));
    // Flipping the rows afterwards restores kPixels, which shows that the two orders differ only
    // by reversing the rows.
    host::flipRows(&image);
    EXPECT_EQ(image.pixels, kPixels);
}

TEST_F(PngTest, BadFilesFailWithAReason) {
    const std::string notPng = (dir / "text.png").string();
    std::ofstream(notPng) << "not a picture";
    const std::string truncated = (dir / "cut.png").string();
    std::string error;
    ASSERT_TRUE(host::writePng(truncated, kPixels.data(), 3, 2, host::RowOrder::TopDown, &error));
    // Halving the file cuts a valid PNG partway through, so the reader must also fail on data it
    // has started to decode, not only on a wrong header.
    fs::resize_file(truncated, fs::file_size(truncated) / 2);

    // Wrong content, a cut file and a missing file must each return false, name the path in the
    // error and leave the pixels empty.
    for (const std::string& path : {notPng, truncated, (dir / "missing.png").string()}) {
        host::RgbaImage image;
        // The error is cleared on each pass so that a message left from an earlier file cannot
        // satisfy the path check.
        error.clear();
        EXPECT_FALSE(host::readPng(path, host::RowOrder::TopDown, &image, &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(image.pixels.empty()) << path;
    }
    // Writing fails when the parent folders do not exist, and the next call shows that a width of
    // zero is refused.
    EXPECT_FALSE(host::writePng((dir / "no" / "such" / "dir.png").string(), kPixels.data(), 3, 2,
                                host::RowOrder::TopDown, &error));
    EXPECT_FALSE(host::writePng((dir / "empty.png").string(), kPixels.data(), 0, 2,
                                host::RowOrder::TopDown, &error));
}

TEST(TestPatternTest, BarsRampCheckerAndCornerMarker) {
    const host::RgbaImage image = host::makeTestPattern(700, 400);
    ASSERT_EQ(image.pixels.size(), 700u * 400u * 4u);
    auto at = [&](uint32_t x, uint32_t y) {
        // Pixels are RGBA, row-major and top-down, so (150, 100) is found at byte (100*700 +
        // 150)*4 = 280600.
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 700 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{255, 0, 0, 255})) << "marker at the top left";
    EXPECT_EQ(at(699, 0), (std::vector<int>{0, 0, 191, 255})) << "last bar is blue";
    EXPECT_EQ(at(150, 100), (std::vector<int>{191, 191, 0, 255})) << "second bar is yellow";
    // The row at y = 260 crosses the ramp, which runs from black at x = 0 to white at x = 699,
    // across the full width.
    EXPECT_EQ(at(0, 260), (std::vector<int>{0, 0, 0, 255})) << "ramp starts black";
    EXPECT_EQ(at(699, 260), (std::vector<int>{255, 255, 255, 255})) << "ramp ends white";
    EXPECT_NE(at(0, 399), at(20, 399)) << "checker squares alternate";
    // Every fourth byte, starting at index 3, is alpha and must be fully opaque everywhere in the
    // pattern.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255) << i;

    // A width of zero gives no pixels, while 1x1 gives exactly one RGBA pixel.
    EXPECT_TRUE(host::makeTestPattern(0, 10).pixels.empty());
    EXPECT_EQ(host::makeTestPattern(1, 1).pixels.size(), 4u);
}

}  // namespace
