// "Layout" "Advanced Output" end to end: the host's setup file is written into
// the temporary Documents folder while an instance renders, and the regions
// follow it within the watcher's poll, again when it changes, and back to the
// full frame when it goes.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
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

class AdvancedOutputGLTest : public PipelineGLTest {
  protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove(preferencesFile(), ignored);
        PipelineGLTest::TearDown();
    }

    // Renders frames until the region names are the expected ones; true when
    // they got there before the deadline.
    bool renderUntilRegionsAre(const std::vector<std::string>& names) {
        const auto end = Clock::now() + kDeadline;
        for (;;) {
            effect.frame();
            if (regionNames() == names)
                return true;
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::vector<std::string> regionNames() const {
        std::vector<std::string> names;
        for (const tolix::JetRegion& region : effect.view().layout().regions)
            names.push_back(region.name);
        return names;
    }

    // Every region against its slice scaled by output over composition size.
    void expectRegions(const std::vector<SliceRect>& slices, float sx, float sy) {
        const tolix::JetLayout& layout = effect.view().layout();
        ASSERT_EQ(layout.regions.size(), slices.size());
        for (size_t i = 0; i < slices.size(); ++i) {
            const tolix::JetRegion& region = layout.regions[i];
            const SliceRect& s = slices[i];
            SCOPED_TRACE(s.name);
            EXPECT_EQ(region.name, s.name);
            EXPECT_EQ(region.number, static_cast<int32_t>(i));
            EXPECT_FLOAT_EQ(region.boxMin.x, static_cast<float>(s.x0) * sx);
            EXPECT_FLOAT_EQ(region.boxMin.y, static_cast<float>(s.y0) * sy);
            EXPECT_FLOAT_EQ(region.boxMax.x, static_cast<float>(s.x1) * sx);
            EXPECT_FLOAT_EQ(region.boxMax.y, static_cast<float>(s.y1) * sy);
            ASSERT_EQ(region.contours.size(), 1u);
            EXPECT_EQ(region.contours[0].size(), 4u);
            for (const tolix::Vec2f& p : region.contours[0]) {
                EXPECT_TRUE(p.x == region.boxMin.x || p.x == region.boxMax.x) << p.x;
                EXPECT_TRUE(p.y == region.boxMin.y || p.y == region.boxMax.y) << p.y;
            }
        }
        EXPECT_EQ(layout.enabled, std::vector<uint8_t>(slices.size(), 1));
    }

    std::vector<const tolix::Jet*> heldJets() const {
        std::vector<const tolix::Jet*> held;
        for (const tolix::Jet& jet : effect.view().jets()) {
            if (jet.hold)
                held.push_back(&jet);
        }
        return held;
    }
};

TEST_F(AdvancedOutputGLTest, RegionsFollowTheHostsSetupFile) {
    ASSERT_TRUE(effect.instantiate(960, 540));
    EXPECT_EQ(effect.get("Layout"), 0.0f) << "\"Advanced Output\" is the default layout";
    ASSERT_TRUE(effect.set("Hold Fire", 1.0f));
    effect.frame();
    ASSERT_TRUE(effect.view().hasSliceSource());

    // No setup file: one full-frame region.
    ASSERT_EQ(regionNames(), std::vector<std::string>{"1"});
    expectRegions({{"1", 0, 0, 960, 540}}, 1.0f, 1.0f);

    const time_t now = std::time(nullptr);
    const std::vector<SliceRect> first = {
        {"Truss", 0, 0, 1920, 200},
        {"Drum Riser", 100, 600, 500, 1000},
        {"Backdrop", 960, 540, 1920, 1080},
    };
    publishSetupFile(setupXml(1920, 1080, first), now - 100);
    ASSERT_TRUE(renderUntilRegionsAre({"Truss", "Drum Riser", "Backdrop"}))
        << "regions stayed " << ::testing::PrintToString(regionNames());
    expectRegions(first, 0.5f, 0.5f);
    std::set<float> firstSeeds;
    for (const tolix::Jet* jet : heldJets())
        firstSeeds.insert(jet->seed);
    ASSERT_EQ(firstSeeds.size(), 3u) << "one held jet per slice";

    // A changed file: new regions, and the held jets are made again on them.
    const std::vector<SliceRect> second = {
        {"Wing Left", 0, 0, 640, 720},
        {"Wing Right", 640, 0, 1280, 720},
    };
    publishSetupFile(setupXml(1280, 720, second), now - 50);
    ASSERT_TRUE(renderUntilRegionsAre({"Wing Left", "Wing Right"}))
        << "regions stayed " << ::testing::PrintToString(regionNames());
    expectRegions(second, 0.75f, 0.75f);
    const std::vector<const tolix::Jet*> held = heldJets();
    ASSERT_EQ(held.size(), 2u);
    ASSERT_EQ(effect.view().jets().size(), 2u) << "the old held jets are gone";
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i]->region, static_cast<int32_t>(i));
        EXPECT_EQ(firstSeeds.count(held[i]->seed), 0u) << "made again, so a new seed";
        EXPECT_DOUBLE_EQ(held[i]->start, effect.view().effectTime());
    }

    // Deleted: back to the full frame.
    fs::remove(preferencesFile());
    ASSERT_TRUE(renderUntilRegionsAre({"1"}))
        << "regions stayed " << ::testing::PrintToString(regionNames());
    expectRegions({{"1", 0, 0, 960, 540}}, 1.0f, 1.0f);
    EXPECT_EQ(heldJets().size(), 1u);
}

}  // namespace

}  // namespace pipeline
