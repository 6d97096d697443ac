// "Layout" "Advanced Output" end to end: the host's setup file is written into
// the temporary Documents folder while an instance renders, and the held jets
// light the output on its slices within the watcher's poll, again when it
// changes, and on the full frame when it goes. The regions' exact geometry is
// tested on the layout functions (tests/jets).
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/pipeline/PipelineGLTest.h"

namespace pipeline {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far above the watcher's one-second poll, for slow sanitizer builds.
constexpr auto kDeadline = std::chrono::seconds(10);

struct SliceRect {
    const char* name;
    int x0, y0, x1, y1;  // composition pixels
};

// A setup file in the host's vocabulary: one screen, rectangular slices.
std::string setupXml(int width, int height, const std::vector<SliceRect>& slices) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<XmlState name=\"AdvancedOutput\">\n"
        "  <versionInfo name=\"Resolume Arena\" majorVersion=\"7\" minorVersion=\"19\"/>\n"
        "  <ScreenSetup name=\"ScreenSetup\">\n"
        "    <CurrentCompositionTextureSize width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) +
        "\"/>\n"
        "    <screens>\n"
        "      <Screen name=\"Stage\" uniqueId=\"1700000000001\">\n"
        "        <Params name=\"Params\">\n"
        "          <Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n"
        "        </Params>\n"
        "        <layers>\n";
    int id = 2;
    for (const SliceRect& s : slices) {
        char slice[1024];
        std::snprintf(
            slice, sizeof slice,
            "          <Slice uniqueId=\"17000000000%02d\">\n"
            "            <Params name=\"Common\">\n"
            "              <Param name=\"Name\" T=\"STRING\" default=\"Layer\" "
            "value=\"%s\"/>\n"
            "              <Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n"
            "            </Params>\n"
            "            <InputRect orientation=\"0\">\n"
            "              <v x=\"%d\" y=\"%d\"/><v x=\"%d\" y=\"%d\"/>\n"
            "              <v x=\"%d\" y=\"%d\"/><v x=\"%d\" y=\"%d\"/>\n"
            "            </InputRect>\n"
            "          </Slice>\n",
            id++, s.name, s.x0, s.y0, s.x1, s.y0, s.x1, s.y1, s.x0, s.y1);
        xml += slice;
    }
    xml +=
        "        </layers>\n"
        "      </Screen>\n"
        "    </screens>\n"
        "  </ScreenSetup>\n"
        "</XmlState>\n";
    return xml;
}

fs::path preferencesFile() {
    return fs::path(testDocumentsFolder()) / "Resolume Arena" / "Preferences" /
           "AdvancedOutput.xml";
}

// Written beside the candidates and renamed into place, so the watcher never
// reads half a file; the file time is set apart from any earlier version.
void publishSetupFile(const std::string& xml, time_t modified) {
    const fs::path target = preferencesFile();
    fs::create_directories(target.parent_path());
    const fs::path staging = fs::path(testDocumentsFolder()) / "staging.tmp";
    {
        std::ofstream out(staging, std::ios::binary | std::ios::trunc);
        out << xml;
        ASSERT_TRUE(out.good()) << "could not write " << staging;
    }
    const struct timeval times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(utimes(staging.c_str(), times), 0);
    fs::rename(staging, target);
}

// Where the output is lit while "Sparks" jets are held: inside the lit box
// and nowhere in the dark one (x ranges over the full height).
struct LightPattern {
    uint32_t litX0, litX1;
    uint32_t darkX0, darkX1;
};

class AdvancedOutputGLTest : public PipelineGLTest {
  protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove(preferencesFile(), ignored);
        PipelineGLTest::TearDown();
    }

    bool shows(const LightPattern& pattern) const {
        return effect.lit(pattern.litX0, 0, pattern.litX1, effect.height()) > 0 &&
               effect.lit(pattern.darkX0, 0, pattern.darkX1, effect.height()) == 0;
    }

    // Renders frames until the output shows the pattern; true when it did
    // before the deadline.
    bool renderUntilItShows(const LightPattern& pattern) {
        const auto end = Clock::now() + kDeadline;
        for (;;) {
            effect.frame(0.05);
            if (shows(pattern))
                return true;
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

TEST_F(AdvancedOutputGLTest, JetsFollowTheHostsSetupFile) {
    ASSERT_TRUE(effect.instantiate(960, 540));
    EXPECT_EQ(effect.get("Layout"), 0.0f) << "\"Advanced Output\" is the default layout";
    ASSERT_TRUE(effect.set("Type", 8.0f));    // "Sparks"
    ASSERT_TRUE(effect.set("Output", 1.0f));  // "Fire Only"
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));

    // No setup file: one full-frame region, its nozzle at the bottom centre.
    ASSERT_TRUE(renderUntilItShows({300, 660, 0, 0}));

    // One slice in the lower left quarter of a 1920x1080 composition: its
    // region is (0, 270) to (240, 540) on this output, and only there it burns.
    const time_t now = std::time(nullptr);
    publishSetupFile(setupXml(1920, 1080, {{"Left", 0, 540, 480, 1080}}), now - 100);
    ASSERT_TRUE(renderUntilItShows({0, 240, 600, 960})) << "the jets never moved to the slice";

    // A changed file: the jet moves to the new slice at once, the old one is gone.
    publishSetupFile(setupXml(1280, 720, {{"Right", 960, 360, 1280, 720}}), now - 50);
    ASSERT_TRUE(renderUntilItShows({720, 960, 0, 600})) << "the jets never followed the change";

    // Deleted: back to the full frame.
    fs::remove(preferencesFile());
    ASSERT_TRUE(renderUntilItShows({300, 600, 0, 0})) << "the full frame never came back";
}

}  // namespace

}  // namespace pipeline
