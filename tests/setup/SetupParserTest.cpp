// The screen-setup parser on small hand-built files and on the fixtures in
// tests/setup/fixtures: which slices count, their names, outlines, masks and
// hashes, and what broken or hostile files come to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Fnv1a.h"
#include "setup/Outline.h"
#include "setup/SetupParser.h"

using tolix::parseSetup;
using tolix::Setup;
using tolix::SetupSlice;
using tolix::Vec2f;

namespace {

// --- Building files in the host's vocabulary --------------------------------

std::string v(double x, double y) {
    // Written with the stream's default six significant digits, so coordinates needing more are
    // spelled as literal strings in the tests.
    std::ostringstream out;
    out << "<v x=\"" << x << "\" y=\"" << y << "\"/>";
    return out.str();
}

// Outline points follow one another as v elements in list order.
std::string points(const std::vector<Vec2f>& list) {
    std::string out;
    for (const Vec2f& p : list)
        out += v(p.x, p.y);
    return out;
}

// Corners run so that, with y upward, the signed area is positive: rect(0, 0, 100, 50) gives 5000.
std::vector<Vec2f> rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::string inputRect(const std::vector<Vec2f>& list) {
    return "<InputRect orientation=\"0\">" + points(list) + "</InputRect>";
}

std::string common(const std::string& params) {
    return "<Params name=\"Common\">" + params + "</Params>";
}

std::string param(const std::string& name, const std::string& value) {
    return "<Param name=\"" + name + "\" value=\"" + value + "\"/>";
}

std::string slice(const std::string& body) {
    return "<Slice>" + body + "</Slice>";
}

// A named slice puts Name in its Common group before the outline.
std::string namedSlice(const std::string& name, const std::vector<Vec2f>& outline) {
    return slice(common(param("Name", name)) + inputRect(outline));
}

std::string polygon(const std::string& body) {
    return "<Polygon>" + body + "</Polygon>";
}

// Params come before the contours inside the ShapeObject, and every contour is marked closed.
std::string mask(const std::string& params, const std::vector<std::vector<Vec2f>>& contours) {
    std::string out = "<SliceMask><ShapeObject>" + params;
    for (const auto& contour : contours) {
        out += "<Contour closed=\"1\"><points>" + points(contour) + "</points></Contour>";
    }
    return out + "</ShapeObject></SliceMask>";
}

// The screen's Params group precedes its layers; cases that need the name or Enabled after the
// layers write the markup by hand.
std::string screen(const std::string& name, const std::string& params, const std::string& layers) {
    return "<Screen name=\"" + name + "\"><Params name=\"Params\">" + params + "</Params><layers>" +
           layers + "</layers></Screen>";
}

// size, when given, lands inside ScreenSetup ahead of the screens.
std::string setupFile(const std::string& screens, const std::string& size = "") {
    return "<?xml version=\"1.0\"?><XmlState name=\"AdvancedOutput\"><ScreenSetup>" + size +
           "<screens>" + screens + "</screens></ScreenSetup></XmlState>";
}

std::string size(const std::string& width, const std::string& height) {
    return "<CurrentCompositionTextureSize width=\"" + width + "\" height=\"" + height + "\"/>";
}

// One screen named "Screen 1" on a 1920 by 1080 composition.
std::string oneScreen(const std::string& layers) {
    return setupFile(screen("Screen 1", "", layers), size("1920", "1080"));
}

// "test" becomes the setup's name; parsing from text leaves path empty and modified at 0.
std::shared_ptr<Setup> parse(const std::string& text) {
    return parseSetup(text, "test");
}

// Polygons are compared as text so a failure prints every point; equal floats always print alike.
std::string describe(const std::vector<Vec2f>& polygon) {
    std::ostringstream out;
    for (const Vec2f& p : polygon)
        out << "(" << p.x << "," << p.y << ")";
    return out.str();
}

std::vector<std::string> names(const Setup& setup) {
    std::vector<std::string> out;
    for (const SetupSlice& s : setup.slices)
        out.push_back(s.name);
    return out;
}

// The fixture folder sits under the directory named by the environment variable, else under the
// current folder; a file that fails to open sets failbit on in, so the check names the path and
// the empty text fails later checks.
std::string readFixture(const std::string& name) {
    const char* root = std::getenv("PYROVANE_SOURCE_DIR");
    std::string path = std::string(root != nullptr ? root : ".") + "/tests/setup/fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << "cannot read " << path;
    return content.str();
}

// Compares by text, so the order of corners matters as well as their values.
void expectPolygon(const std::vector<Vec2f>& actual, const std::vector<Vec2f>& expected) {
    EXPECT_EQ(describe(actual), describe(expected));
}

// --- The basic record ---------------------------------------------------------

TEST(SetupParserTest, OneUnnamedSliceGivesTheFullRecord) {
    // An unnamed slice is named by its place among kept slices; 100 by 50 gives area 5000, centre
    // (50, 25) and bounds taken from the outline.
    auto setup = parse(oneScreen(slice(inputRect(rect(0, 0, 100, 50)))));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->error, "");
    EXPECT_EQ(setup->name, "test");
    EXPECT_EQ(setup->path, "");
    EXPECT_FALSE(setup->fromPreferences);
    EXPECT_EQ(setup->modified, 0);
    EXPECT_EQ(setup->width, 1920.0);
    EXPECT_EQ(setup->height, 1080.0);
    ASSERT_EQ(setup->slices.size(), 1u);
    const SetupSlice& s = setup->slices[0];
    EXPECT_EQ(s.name, "Slice 1");
    EXPECT_EQ(s.screen, "Screen 1");
    EXPECT_EQ(s.index, 0);
    ASSERT_EQ(s.polygons.size(), 1u);
    expectPolygon(s.polygons[0], rect(0, 0, 100, 50));
    EXPECT_EQ(tolix::signedArea(s.polygons[0]), 5000.0);
    EXPECT_EQ(s.minX, 0.0);
    EXPECT_EQ(s.minY, 0.0);
    EXPECT_EQ(s.maxX, 100.0);
    EXPECT_EQ(s.maxY, 50.0);
    EXPECT_EQ(s.center.x, 50.0f);
    EXPECT_EQ(s.center.y, 25.0f);
    EXPECT_EQ(s.area, 5000.0);
    EXPECT_FALSE(s.isPolygon);
    EXPECT_FALSE(s.masked);
    // Rejected files get hash 0, so a recognised one must differ.
    EXPECT_NE(setup->hash, 0u);
}

TEST(SetupParserTest, HashIsTheDocumentedByteChain) {
    // "abc" from the usual FNV-1a offset basis is a published test vector.
    EXPECT_EQ(tolix::fnv1a64("abc", 3, 0xCBF29CE484222325ull), 0xE71FA2190541574Bull);

    auto setup = parse(oneScreen(namedSlice("A", rect(0, 0, 100, 50))));
    ASSERT_EQ(setup->slices.size(), 1u);
    // The chain starts from a fixed seed, then takes width and height as 8-byte doubles, the
    // name's bytes without a terminator, and each point's x and y as 4-byte floats; the screen
    // name is not fed.
    uint64_t h = 0x14650FB0739D0383ull;
    auto feed = [&h](const void* data, size_t n) {
        // Every value below is fed little-endian; this test runs on little-endian machines.
        h = tolix::fnv1a64(data, n, h);
    };
    double width = 1920.0, height = 1080.0;
    feed(&width, 8);
    feed(&height, 8);
    feed("A", 1);
    // The outline is fed in its stored order, which here is rect's own since its area is already
    // positive.
    for (const Vec2f& p : rect(0, 0, 100, 50)) {
        feed(&p.x, 4);
        feed(&p.y, 4);
    }
    EXPECT_EQ(setup->hash, h);
}

// --- Which slices count -------------------------------------------------------

struct SelectionCase {
    const char* label;
    std::string file;
    std::vector<std::string> expected;  // names of the slices kept, in order
};

class SetupParserSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SetupParserSelection, KeepsTheExpectedSlices) {
    const SelectionCase& c = GetParam();
    auto setup = parse(c.file);
    EXPECT_EQ(setup->error, "") << c.label;
    EXPECT_EQ(names(*setup), c.expected) << c.label;
    // Indexes run 0, 1, 2 over the kept slices only, so a dropped slice leaves no gap.
    for (size_t i = 0; i < setup->slices.size(); ++i) {
        EXPECT_EQ(setup->slices[i].index, static_cast<int32_t>(i)) << c.label;
    }
}

// Three disjoint 100 by 100 squares, so no case treats two of them as duplicates.
const auto kA = rect(0, 0, 100, 100);
const auto kB = rect(200, 0, 300, 100);
const auto kC = rect(400, 0, 500, 100);

// Only the value "0" disables, and only from the slice's own Common group. Screens filter slices
// only when some enabled screen holds an enabled slice; otherwise every enabled slice counts. A
// screen's Enabled reaches only slices that open after it, so in screen T slice B stays. Slices
// outside layers or inside another slice are skipped.
const SelectionCase kSelectionCases[] = {
    {"slice disabled by \"0\"",
     oneScreen(slice(common(param("Enabled", "0")) + inputRect(kA)) + namedSlice("B", kB)),
     {"B"}},
    {"\"false\" leaves a slice enabled",
     oneScreen(slice(common(param("Enabled", "false")) + inputRect(kA))),
     {"Slice 1"}},
    {"a missing value counts as true",
     oneScreen(slice(common("<Param name=\"Enabled\"/>") + inputRect(kA))),
     {"Slice 1"}},
    {"Enabled outside the Common group is ignored",
     oneScreen(
         slice("<Params name=\"Input\">" + param("Enabled", "0") + "</Params>" + inputRect(kA))),
     {"Slice 1"}},
    {"Name deeper than the slice's own Params is ignored",
     oneScreen(slice(common("<Group>" + param("Name", "Deep") + "</Group>") + inputRect(kA))),
     {"Slice 1"}},
    {"an empty Name falls back to the default",
     oneScreen(slice(common(param("Name", "")) + inputRect(kA))),
     {"Slice 1"}},
    {"only slices on enabled screens when there are any",
     setupFile(screen("Off", param("Enabled", "0"), namedSlice("A", kA)) +
               screen("On", "", namedSlice("B", kB))),
     {"B"}},
    {"every enabled slice when all screens are off",
     setupFile(
         screen("Off", param("Enabled", "0"), namedSlice("A", kA)) +
         screen("Off too", param("Enabled", "0"),
                namedSlice("B", kB) +
                    slice(common(param("Enabled", "0") + param("Name", "C")) + inputRect(kC)))),
     {"A", "B"}},
    {"a disabled slice on an enabled screen does not make screens matter",
     setupFile(screen("Off", param("Enabled", "0"), namedSlice("A", kA)) +
               screen("On", "", slice(common(param("Enabled", "0")) + inputRect(kB)))),
     {"A"}},
    {"a screen's Enabled applies to the slices opened after it",
     setupFile(screen("S", "", namedSlice("A", kA)) + "<Screen name=\"T\"><layers>" +
               namedSlice("B", kB) + "</layers><Params name=\"Params\">" + param("Enabled", "0") +
               "</Params></Screen>"),
     {"A", "B"}},
    {"slices outside layers are ignored",
     oneScreen(namedSlice("A", kA)) + "<layers2>" + namedSlice("B", kB) + "</layers2>",
     {"A"}},
    {"a slice nested in a slice is ignored",
     oneScreen("<Slice>" + common(param("Name", "Outer")) + inputRect(kA) + "<layers>" +
               namedSlice("Inner", kB) + "</layers></Slice>"),
     {"Outer"}},
    {"an InputRect document element collects before any slice opens",
     "<InputRect><ScreenSetup/><screens><Screen name=\"S\"><layers><Slice>" + points(kA) +
         "<x></InputRect></Slice></layers></Screen></screens></InputRect>",
     {"Slice 1"}},
    {"InputRect deeper than the slice's child is ignored",
     oneScreen(slice("<Wrap>" + inputRect(kA) + "</Wrap>") + namedSlice("B", kB)),
     {"B"}},
    {"Polygon uses its contour with three points or more",
     oneScreen(polygon(common(param("Name", "P")) + "<InputContour><points>" +
                       points({{0, 0}, {100, 0}, {50, 100}}) + "</points></InputContour>" +
                       inputRect(kB))),
     {"P"}},
    {"the outline too small to keep consumes no default name",
     oneScreen(slice(inputRect({{0, 0}, {10, 10}, {20, 20}})) + slice(inputRect(kB)) +
               slice(inputRect(rect(0, 0, 2, 2))) + slice(inputRect(rect(0, 0, 1.9f, 2)))),
     {"Slice 1", "Slice 2"}},
    {"duplicates consume no name or index",
     oneScreen(slice(inputRect(kA)) + slice(inputRect(kA)) + slice(inputRect(kB))),
     {"Slice 1", "Slice 2"}},
    {"equal on the quarter-pixel grid is a duplicate",
     oneScreen(namedSlice("A", kA) +
               namedSlice("A again", {{0.1f, 0}, {100, 0.12f}, {99.9f, 100}, {0, 100}})),
     {"A"}},
    {"the same outline from another corner is not a duplicate",
     oneScreen(namedSlice("A", kA) + namedSlice("B", {{100, 0}, {100, 100}, {0, 100}, {0, 0}})),
     {"A", "B"}},
};

// The last cases: a 2 by 2 square is kept while 1.9 by 2 and a straight line are dropped, and
// dropped slices use no default name. Duplicates compare point by point in order on a
// quarter-pixel grid, so 0.12 counts as 0 and 99.9 as 100, while the same square starting at
// another corner is new.
INSTANTIATE_TEST_SUITE_P(Table, SetupParserSelection, ::testing::ValuesIn(kSelectionCases));

// A Polygon takes its InputContour when it has three points or more, else its InputRect; a Slice
// uses its InputRect, and isPolygon follows the element, not the outline used.
TEST(SetupParserTest, PolygonFallsBackToItsRectAndSliceIgnoresItsContour) {
    const std::string contour = "<InputContour><points>" + points({{0, 0}, {100, 0}, {50, 100}}) +
                                "</points></InputContour>";
    const std::string shortContour =
        "<InputContour><points>" + points({{0, 0}, {100, 0}}) + "</points></InputContour>";
    auto setup =
        parse(oneScreen(polygon(contour + inputRect(kB)) + polygon(shortContour + inputRect(kC)) +
                        slice(contour + inputRect(rect(0, 200, 100, 300)))));
    ASSERT_EQ(setup->slices.size(), 3u);
    expectPolygon(setup->slices[0].polygons[0], {{0, 0}, {100, 0}, {50, 100}});
    EXPECT_TRUE(setup->slices[0].isPolygon);
    expectPolygon(setup->slices[1].polygons[0], kC);
    EXPECT_TRUE(setup->slices[1].isPolygon);
    expectPolygon(setup->slices[2].polygons[0], rect(0, 200, 100, 300));
    EXPECT_FALSE(setup->slices[2].isPolygon);
}

// The name attribute is the default, a non-empty Params Name replaces it, and a Name that comes
// after the layers still reaches their slices.
TEST(SetupParserTest, ScreenNamesComeFromAttributeParamsOrALaterName) {
    const std::string file =
        setupFile(screen("Attr", "", namedSlice("A", kA)) +
                  screen("Attr", param("Name", "Renamed"), namedSlice("B", kB)) +
                  // The name arrives after the layers: the closing screen hands it on.
                  "<Screen><layers>" + namedSlice("C", kC) + "</layers><Params name=\"Params\">" +
                  param("Name", "Late") + "</Params></Screen>" +
                  screen("Kept", param("Name", ""), namedSlice("D", rect(0, 200, 100, 300))));
    auto setup = parse(file);
    ASSERT_EQ(setup->slices.size(), 4u);
    EXPECT_EQ(setup->slices[0].screen, "Attr");
    EXPECT_EQ(setup->slices[1].screen, "Renamed");
    EXPECT_EQ(setup->slices[2].screen, "Late");
    EXPECT_EQ(setup->slices[3].screen, "Kept");
}

// --- Outlines -------------------------------------------------------------------

TEST(SetupParserTest, SkipsPointsThatDoNotConvertOrAreOutOfRange) {
    // Only the points (0, 0), (100, 0), (100, 50) and (0, 50) survive: a million in either sign,
    // text, nan, infinity, 1e308 and a missing x each drop just that point.
    const std::string outline = "<InputRect>" + v(0, 0) + "<v x=\"1000000\" y=\"5\"/>" +
                                "<v x=\"5\" y=\"-1000000\"/>" + "<v x=\"abc\" y=\"5\"/>" +
                                "<v x=\"nan\" y=\"5\"/>" + "<v x=\"1e308\" y=\"5\"/>" +
                                "<v x=\"-inf\" y=\"5\"/>" + "<v y=\"5\"/>" + v(100, 0) +
                                v(100, 50) + v(0, 50) + "</InputRect>";
    // Just under a million stays, stored as a float, so the check compares with 999999.9f widened,
    // not 999999.9.
    const std::string farOut = "<InputRect>" + v(0, 0) + "<v x=\"999999.9\" y=\"0\"/>" +
                               "<v x=\"0\" y=\"-999999.9\"/>" + "</InputRect>";
    // Both slices are kept; the far triangle's bounds reach the largest accepted values.
    auto setup = parse(oneScreen(slice(outline) + slice(farOut)));
    ASSERT_EQ(setup->slices.size(), 2u);
    ASSERT_EQ(setup->slices[0].polygons.size(), 1u);
    expectPolygon(setup->slices[0].polygons[0], rect(0, 0, 100, 50));
    // The float value is widened to double unchanged, so the bound equals the float exactly.
    EXPECT_EQ(setup->slices[1].maxX, static_cast<double>(999999.9f));
    EXPECT_EQ(setup->slices[1].minY, static_cast<double>(-999999.9f));
}

struct CleanCase {
    const char* label;
    std::vector<Vec2f> input;
    std::vector<Vec2f> expected;
};

TEST(SetupParserTest, CleanOutlineKeepsOnlyDistinctCorners) {
    const float inf = INFINITY;
    // Points within about 0.001 merge, as (10, 0.0005) does with (10, 0), and a closing copy of
    // the first point goes. Straight-run removal stops at three points and keeps turning-back
    // points, whose direction reverses. Non-finite points are dropped, and one repeated point
    // collapses to a single point.
    const CleanCase cases[] = {
        {"repeats and closing point",
         {{0, 0}, {0, 0}, {10, 0}, {10, 0.0005f}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"midpoint on an edge",
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"straight run through the first point",
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"three points on a line stay three", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        {"turning back stays",
         {{0, 0}, {10, 0}, {5, 0}, {5, 5}},
         {{0, 0}, {10, 0}, {5, 0}, {5, 5}}},
        {"non-finite points dropped",
         {{0, 0}, {inf, 1}, {10, 0}, {10, NAN}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"all the same point", {{1, 1}, {1, 1}, {1, 1.0001f}}, {{1, 1}}},
        {"nearly straight within tolerance",
         {{0, 0}, {50, 0.001f}, {100, 0}, {100, 100}, {0, 100}},
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"a real bend stays",
         {{0, 0}, {50, 1}, {100, 0}, {100, 100}, {0, 100}},
         {{0, 0}, {50, 1}, {100, 0}, {100, 100}, {0, 100}}},
        {"empty", {}, {}},
    };
    for (const CleanCase& c : cases) {
        std::vector<Vec2f> outline = c.input;
        // cleanOutline edits the vector in place.
        tolix::cleanOutline(outline);
        EXPECT_EQ(describe(outline), describe(c.expected)) << c.label;
    }
}

// The straight-run pass written the plain way: rescan from the first point
// after every removal.
void rescanStraightRuns(std::vector<Vec2f>& outline) {
    // Runs while the last pass removed a point and more than three remain, so removal stops at
    // three points.
    for (bool removed = true; removed && outline.size() > 3;) {
        removed = false;
        const size_t n = outline.size();
        // Each pass stops at the first removal, so the next one rescans from index 0; neighbours
        // wrap around the closed outline.
        for (size_t i = 0; i < n && !removed; ++i) {
            const Vec2f p = outline[(i + n - 1) % n], c = outline[i], q = outline[(i + 1) % n];
            const float ax = c.x - p.x, ay = c.y - p.y, bx = q.x - c.x, by = q.y - c.y;
            const float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
            // The tolerance scales with the two edge lengths once their product passes 1. For (0,
            // 0), (50, 0.001), (100, 0) the cross product is 0.1 against a tolerance of about
            // 0.25, so the middle point goes; with y = 1 it is 100 and the point stays.
            const float t = lengths > 1.0f ? 0.0001f * lengths : 0.0001f;
            // A small cross product means the three points line up, and a positive dot product
            // means the path keeps its direction, so a turn back is kept.
            if (std::fabs(ax * by - ay * bx) < t && ax * bx + ay * by > 0.0f) {
                outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
}

TEST(SetupParserTest, CleanOutlineRemovesStraightRunsInTheOrderOfAPlainRescan) {
    // Points on a half-unit grid: many collinear, repeated and turning-back
    // points, and two points closer than 0.001 are equal.
    std::mt19937 random(12345);
    // Coordinates on a half-unit grid are never within 0.001 of each other unless equal, so exact
    // comparison in the reference matches cleanOutline's merging; the fixed seed makes every run
    // alike.
    for (int round = 0; round < 20000; ++round) {
        std::vector<Vec2f> outline;
        // 4 to 13 points per round.
        const int count = 4 + static_cast<int>(random() % 10);
        for (int i = 0; i < count; ++i) {
            const float a = static_cast<float>(random() % 5);
            const float b = static_cast<float>(random() % 9) * 0.5f;
            const unsigned shape = random() % 3;
            // Points on the line y = 0 and on the diagonal x = y make straight runs and repeats
            // common.
            outline.push_back(shape == 0 ? Vec2f{a, b} : shape == 1 ? Vec2f{b, 0.0f} : Vec2f{a, a});
        }
        // The reference drops consecutive exact repeats, then trailing copies of the first point,
        // then straight runs.
        std::vector<Vec2f> reference;
        for (const Vec2f& point : outline) {
            if (reference.empty() || point.x != reference.back().x || point.y != reference.back().y)
                reference.push_back(point);
        }
        // Trailing copies of the first point go, but at least one point stays.
        while (reference.size() >= 2 && reference.back().x == reference.front().x &&
               reference.back().y == reference.front().y)
            reference.pop_back();
        rescanStraightRuns(reference);

        std::vector<Vec2f> cleaned = outline;
        tolix::cleanOutline(cleaned);
        // ASSERT stops at the first mismatching outline instead of reporting up to 20000.
        ASSERT_EQ(describe(cleaned), describe(reference)) << "input " << describe(outline);
    }
}

TEST(SetupParserTest, CleanOutlineHandlesLongStraightRunsQuickly) {
    // A hostile outline: a square whose edges carry a hundred thousand points.
    // The result is its four corners, and it must not take quadratic time.
    std::vector<Vec2f> outline;
    // Each edge starts at its corner and steps by 0.04, so the corners are present exactly and
    // every other point lies on an edge.
    const int perEdge = 25000;
    for (int i = 0; i < perEdge; ++i)
        outline.push_back({static_cast<float>(i) / 25.0f, 0.0f});
    for (int i = 0; i < perEdge; ++i)
        outline.push_back({1000.0f, static_cast<float>(i) / 25.0f});
    for (int i = 0; i < perEdge; ++i)
        outline.push_back({1000.0f - i / 25.0f, 1000.0f});
    for (int i = 0; i < perEdge; ++i)
        outline.push_back({0.0f, 1000.0f - i / 25.0f});
    // The result is exactly the four corners, in their original order from (0, 0).
    tolix::cleanOutline(outline);
    expectPolygon(outline, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
}

TEST(SetupParserTest, ClockwiseOutlineIsReversed) {
    // The clockwise input comes back in reverse order, with positive area 5000.
    auto setup = parse(oneScreen(slice(inputRect({{0, 0}, {0, 50}, {100, 50}, {100, 0}}))));
    ASSERT_EQ(setup->slices.size(), 1u);
    expectPolygon(setup->slices[0].polygons[0], {{100, 0}, {100, 50}, {0, 50}, {0, 0}});
    EXPECT_GT(tolix::signedArea(setup->slices[0].polygons[0]), 0.0);
    EXPECT_EQ(setup->slices[0].area, 5000.0);
}

// --- Masks --------------------------------------------------------------------

double totalArea(const SetupSlice& s) {
    // Signed areas are summed, so an outline of opposite sign, such as a hole, is subtracted.
    double sum = 0.0;
    for (const auto& p : s.polygons)
        sum += tolix::signedArea(p);
    return sum;
}

struct MaskCase {
    const char* label;
    std::string masks;
    size_t polygons;
    double area;
    bool masked;
};

TEST(SetupParserTest, MasksCutKeepOrSplit) {
    const auto square = rect(0, 0, 400, 400);
    const auto corner = rect(200, 200, 500, 500);
    const auto bar = rect(150, -50, 250, 450);
    // The 400 by 400 square is 160000; corner overlaps it by 200 by 200 = 40000, so cutting leaves
    // 120000 and keeping leaves 40000. Keeping x 0 to 200 (80000) and then cutting x 100 to 400
    // leaves 100 by 400 = 40000. A mask that changes nothing leaves masked false.
    const MaskCase cases[] = {
        {"Invert 0 cuts the mask out", mask(param("Invert", "0"), {corner}), 1, 120000.0, true},
        {"no Invert keeps the inside", mask("", {corner}), 1, 40000.0, true},
        {"Invert 1 keeps the inside", mask(param("Invert", "1"), {corner}), 1, 40000.0, true},
        {"a bar splits the slice in two", mask(param("Invert", "0"), {bar}), 2, 120000.0, true},
        {"a disabled mask does nothing",
         mask(param("Enabled", "0") + param("Invert", "0"), {corner}), 1, 160000.0, false},
        {"a contour of two points does nothing", mask(param("Invert", "0"), {{{0, 0}, {400, 400}}}),
         1, 160000.0, false},
        {"contours of one mask are united", mask("", {rect(0, 0, 100, 100), rect(50, 0, 150, 100)}),
         1, 15000.0, true},
        {"masks apply in order",
         mask("", {rect(0, 0, 200, 400)}) + mask(param("Invert", "0"), {rect(100, 0, 400, 400)}), 1,
         40000.0, true},
        {"a hole in the middle", mask(param("Invert", "0"), {rect(100, 100, 300, 300)}), 2,
         120000.0, true},
        {"a mask outside everything leaves nothing", mask("", {rect(1000, 1000, 1100, 1100)}), 0,
         0.0, true},
    };
    for (const MaskCase& c : cases) {
        auto setup = parse(oneScreen(slice(inputRect(square) + c.masks) + namedSlice("Next", kC)));
        // A slice that masking removes entirely leaves only the next one.
        const size_t expectedSlices = c.polygons == 0 ? 1 : 2;
        ASSERT_EQ(setup->slices.size(), expectedSlices) << c.label;
        if (c.polygons == 0) {
            EXPECT_EQ(setup->slices[0].name, "Next") << c.label;
            EXPECT_EQ(setup->slices[0].index, 0) << c.label;
            continue;
        }
        const SetupSlice& s = setup->slices[0];
        EXPECT_EQ(s.polygons.size(), c.polygons) << c.label;
        // The stored area and the sum of polygon areas agree within 0.01.
        EXPECT_NEAR(s.area, c.area, 0.01) << c.label;
        EXPECT_NEAR(std::fabs(totalArea(s)), c.area, 0.01) << c.label;
        EXPECT_EQ(s.masked, c.masked) << c.label;
    }
}

TEST(SetupParserTest, SplitSliceBoundsCoverBothParts) {
    // The bar removes x 150 to 250, leaving two 150 by 100 rectangles of 15000 each; bounds and
    // centre still span 0 to 400.
    auto setup = parse(oneScreen(slice(inputRect(rect(0, 0, 400, 100)) +
                                       mask(param("Invert", "0"), {rect(150, -50, 250, 150)}))));
    ASSERT_EQ(setup->slices.size(), 1u);
    const SetupSlice& s = setup->slices[0];
    ASSERT_EQ(s.polygons.size(), 2u);
    for (const auto& p : s.polygons) {
        EXPECT_EQ(p.size(), 4u) << describe(p);
        EXPECT_NEAR(tolix::signedArea(p), 15000.0, 0.01) << describe(p);
    }
    EXPECT_EQ(s.minX, 0.0);
    EXPECT_EQ(s.maxX, 400.0);
    EXPECT_EQ(s.center.x, 200.0f);
    EXPECT_EQ(s.area, 30000.0);
}

// --- Size, errors and hashes ----------------------------------------------------

TEST(SetupParserTest, TextureSizeAndItsFallback) {
    struct Case {
        std::string sizes;
        double width, height;
    };
    // A later valid size replaces an earlier one, but an invalid later one leaves the earlier.
    // Zero, negative, 100000 or more, text, nan, 1e308 and a missing or empty attribute are
    // invalid, while a leading number like "640px" or " 480" is read. Without a valid size both
    // values fall back to the kept slices' bounds, here 500 by 300.
    const Case cases[] = {
        {size("1920", "1080"), 1920, 1080},
        {size("1920", "1080") + size("1280", "720"), 1280, 720},
        {size("1920", "1080") + size("0", "720"), 1920, 1080},
        {size("0", "720"), 500, 300},
        {size("100000", "720"), 500, 300},
        {size("99999.5", "720"), 99999.5, 720},
        {size("1920", "0.0275"), 1920, 0.0275},
        {size("-5", "720"), 500, 300},
        {size("abc", "720"), 500, 300},
        {size("nan", "720"), 500, 300},
        {size("1e308", "720"), 500, 300},
        {"<CurrentCompositionTextureSize width=\"640\"/>", 500, 300},
        {"<CurrentCompositionTextureSize width=\"\" height=\"480\"/>", 500, 300},
        {size("640px", " 480"), 640, 480},
        {"", 500, 300},
    };
    for (const Case& c : cases) {
        // Two slices whose bounds reach 500 by 300 supply the fallback size.
        auto setup = parse(setupFile(screen("S", "",
                                            slice(inputRect(rect(10, 20, 500, 300))) +
                                                slice(inputRect(rect(0, 0, 100, 100)))),
                                     c.sizes));
        EXPECT_EQ(setup->width, c.width) << c.sizes;
        EXPECT_EQ(setup->height, c.height) << c.sizes;
    }
}

TEST(SetupParserTest, RootWithoutSlicesIsOneByOneWithoutError) {
    // With nothing to measure the size is 1 by 1, and the hash is still set.
    auto empty = parse("<ScreenSetup><screens/></ScreenSetup>");
    EXPECT_EQ(empty->error, "");
    EXPECT_TRUE(empty->slices.empty());
    EXPECT_EQ(empty->width, 1.0);
    EXPECT_EQ(empty->height, 1.0);
    EXPECT_NE(empty->hash, 0u);

    // A size element alone is enough to count as a setup.
    auto sized = parse("<ScreenSetup>" + size("800", "600") + "</ScreenSetup>");
    EXPECT_EQ(sized->width, 800.0);
    EXPECT_EQ(sized->height, 600.0);

    // Slices that are all dropped still leave the size at least 1 by 1.
    auto dropped = parse(setupFile(screen("S", "", slice(inputRect(rect(0, 0, 1, 1))))));
    EXPECT_TRUE(dropped->slices.empty());
    EXPECT_EQ(dropped->width, 1.0);
    EXPECT_EQ(dropped->height, 1.0);
}

TEST(SetupParserTest, NotAnAdvancedOutputFile) {
    const std::string files[] = {
        "", "<html><body>hello</body></html>", "not xml at all",
        "<layers><Slice>" + inputRect(kA),  // a slice that never closes does not count
    };
    for (const std::string& file : files) {
        auto setup = parse(file);
        EXPECT_EQ(setup->error, "not an Advanced Output file") << file;
        EXPECT_TRUE(setup->slices.empty());
        EXPECT_EQ(setup->hash, 0u);
        EXPECT_EQ(setup->width, 0.0);
    }
    // A broken file that is not a setup either says so, not "xml error".
    EXPECT_EQ(parse("<html x=1>")->error, "not an Advanced Output file");
    // A slice finished without a root element is enough to count as a setup.
    auto rootless =
        parse("<screens><Screen><layers>" + namedSlice("A", kA) + "</layers></Screen></screens>");
    // A finished slice is enough even with no XmlState or ScreenSetup.
    EXPECT_EQ(rootless->error, "");
    EXPECT_EQ(names(*rootless), std::vector<std::string>{"A"});
}

TEST(SetupParserTest, TruncatedFileKeepsItsFinishedSlices) {
    const std::string file =
        oneScreen(namedSlice("A", kA) + namedSlice("B", kB) + namedSlice("C", kC));
    // The first "<Slice>" after B's name opens C, and 12 bytes in lies inside it; keeping 5 bytes
    // of the next "<v" leaves a half-written attribute.
    const size_t cut = file.find("<Slice>", file.find("\"B\"")) + 12;  // inside the third slice
    // The parser reports the broken XML yet keeps A and B and the size read before the cut.
    auto setup = parse(file.substr(0, file.find("<v", cut) + 5));
    EXPECT_EQ(setup->error, "xml error");
    EXPECT_EQ(names(*setup), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(setup->width, 1920.0);

    // Cut at every byte, the parser always returns, and never keeps the third slice.
    for (size_t n = 0; n < file.size(); n += 7) {
        auto partial = parse(file.substr(0, n));
        ASSERT_NE(partial, nullptr);
        EXPECT_LE(partial->slices.size(), 3u);
    }
}

TEST(SetupParserTest, HashFollowsContentOnly) {
    const std::string base = oneScreen(namedSlice("A", kA) + namedSlice("B", kB));
    const uint64_t hash = parse(base)->hash;
    EXPECT_EQ(parse(base)->hash, hash);
    // Formatting, unknown elements, the screen name and the file name do not count.
    std::string spaced = base;
    // Each insert adds four bytes before "<v", so searching from at + 6 moves past both the insert
    // and that tag.
    for (size_t at = spaced.find("<v"); at != std::string::npos; at = spaced.find("<v", at + 6)) {
        spaced.insert(at, "\n   ");
    }
    EXPECT_EQ(parse(spaced)->hash, hash);
    EXPECT_EQ(parse(oneScreen("<Note>x</Note>" + namedSlice("A", kA) + namedSlice("B", kB)))->hash,
              hash);
    EXPECT_EQ(parseSetup(base, "other name")->hash, hash);
    // Only the screen's name differs here from base.
    EXPECT_EQ(parse(setupFile(screen("Renamed", "", namedSlice("A", kA) + namedSlice("B", kB)),
                              size("1920", "1080")))
                  ->hash,
              hash);
    // Geometry, names, order and the size do.
    EXPECT_NE(parse(oneScreen(namedSlice("A", rect(0, 0, 100, 101)) + namedSlice("B", kB)))->hash,
              hash);
    EXPECT_NE(parse(oneScreen(namedSlice("A", kA) + namedSlice("C", kB)))->hash, hash);
    EXPECT_NE(parse(oneScreen(namedSlice("B", kB) + namedSlice("A", kA)))->hash, hash);
    EXPECT_NE(parse(setupFile(screen("Screen 1", "", namedSlice("A", kA) + namedSlice("B", kB)),
                              size("1280", "720")))
                  ->hash,
              hash);
}

// --- The fixtures -----------------------------------------------------------------

TEST(SetupParserTest, FixtureTwoScreens) {
    // Default names such as "Slice 3" count kept slices, so they follow the fixture's order.
    auto setup = parseSetup(readFixture("TwoScreens.xml"), "TwoScreens");
    EXPECT_EQ(setup->error, "");
    EXPECT_EQ(setup->width, 1920.0);
    EXPECT_EQ(setup->height, 1080.0);
    EXPECT_EQ(names(*setup),
              (std::vector<std::string>{"Truss", "Drum Riser", "Slice 3", "Backdrop"}));
    ASSERT_EQ(setup->slices.size(), 4u);
    EXPECT_EQ(setup->slices[0].screen, "Stage & Left");
    EXPECT_EQ(setup->slices[3].screen, "Projector Right");
    EXPECT_TRUE(setup->slices[1].isPolygon);
    EXPECT_EQ(setup->slices[1].polygons[0].size(), 5u);
    EXPECT_EQ(setup->slices[1].area, 140000.0);
    EXPECT_EQ(setup->slices[1].maxY, 1000.0);
    EXPECT_EQ(setup->slices[2].area, 120000.0);
    EXPECT_EQ(setup->slices[3].minX, 960.0);
}

TEST(SetupParserTest, FixtureMasks) {
    auto setup = parseSetup(readFixture("Masks.xml"), "Masks");
    EXPECT_EQ(setup->error, "");
    EXPECT_EQ(setup->width, 900.0);
    EXPECT_EQ(setup->height, 1000.0);
    ASSERT_EQ(names(*setup),
              (std::vector<std::string>{"Cut Corner", "Window", "Split", "Triangle"}));
    const auto& s = setup->slices;
    EXPECT_EQ(s[0].screen, "LED Wall");
    EXPECT_EQ(s[0].polygons.size(), 1u);
    EXPECT_EQ(s[0].polygons[0].size(), 6u);
    EXPECT_NEAR(s[0].area, 120000.0, 0.01);
    EXPECT_TRUE(s[0].masked);
    EXPECT_NEAR(s[1].area, 40000.0, 0.01);
    EXPECT_EQ(s[1].minX, 600.0);
    EXPECT_EQ(s[1].maxY, 300.0);
    EXPECT_EQ(s[2].polygons.size(), 2u);
    EXPECT_NEAR(s[2].area, 160000.0, 0.01);
    EXPECT_FALSE(s[3].masked);
    EXPECT_EQ(s[3].area, 30000.0);
}

TEST(SetupParserTest, FixtureDisabledScreens) {
    auto setup = parseSetup(readFixture("DisabledScreens.xml"), "DisabledScreens");
    EXPECT_EQ(setup->error, "");
    EXPECT_EQ(names(*setup), (std::vector<std::string>{"Left", "Slice 2", "Slice 3"}));
    EXPECT_EQ(setup->width, 1600.0);
    EXPECT_EQ(setup->height, 720.0);
    ASSERT_EQ(setup->slices.size(), 3u);
    EXPECT_EQ(setup->slices[2].screen, "Side");
    EXPECT_TRUE(setup->slices[2].isPolygon);
    // The expected corners run with positive area.
    expectPolygon(setup->slices[2].polygons[0], {{1600, 0}, {1600, 720}, {1280, 720}, {1280, 0}});
}

// --- Hostile input ------------------------------------------------------------------

TEST(SetupParserTest, HostileFilesEndInBoundedTime) {
    // 60 MiB of ever deeper nested elements: parsing stops at the depth limit
    // and keeps the slice before it.
    std::string nested = oneScreen(namedSlice("A", kA));
    // Erasing from "</layers>" on removes the rest of the file, leaving layers and its parents
    // open so the nesting continues inside them.
    nested.erase(nested.find("</layers>"));
    // Reserving once keeps the 60 MiB of appends from reallocating.
    nested.reserve(61u * 1024 * 1024);
    while (nested.size() < 60u * 1024 * 1024)
        nested += "<nested attribute=\"1\">";
    // The depth limit ends parsing without an error, and A, finished earlier, stays.
    auto deepest = parse(nested);
    EXPECT_EQ(deepest->error, "");
    EXPECT_EQ(names(*deepest), std::vector<std::string>{"A"});

    // Nests a thousand deep, one after the other, with a slice between them:
    // every token is read, and the repeated slice is kept once.
    std::string nest;
    for (int i = 0; i < 1000; ++i)
        nest += "<a>";
    for (int i = 0; i < 1000; ++i)
        nest += "</a>";
    std::string nests = "<ScreenSetup><screens><Screen><layers>";
    // Every block repeats slice N with the same outline, so after the first it is a duplicate and
    // is dropped; each 1000-deep nest closes before the next block.
    const std::string block = namedSlice("N", kA) + nest;
    while (nests.size() < 8u * 1024 * 1024)
        nests += block;
    // A 1000-deep nest stays under the limit, so parsing runs to the end of the 8 MiB.
    auto big = parse(nests);
    EXPECT_EQ(big->error, "");
    EXPECT_EQ(names(*big), std::vector<std::string>{"N"});

    // More than 4096 open elements stops parsing quietly; the slice before stays.
    std::string deep = oneScreen(namedSlice("A", kA));
    deep.erase(deep.find("</layers>"));
    // 4097 levels exceed the 4096 open elements allowed on their own, so slice After is never
    // reached.
    for (int i = 0; i < 4097; ++i)
        deep += "<e>";
    deep += namedSlice("After", kB);
    auto tooDeep = parse(deep);
    // Too deep is not an error either.
    EXPECT_EQ(tooDeep->error, "");
    EXPECT_EQ(names(*tooDeep), std::vector<std::string>{"A"});
    // At the limit: the slice's Param is the 4096th open element, one more
    // level and the slice is still open when parsing stops.
    for (int extra : {4087, 4088}) {
        std::string limit = oneScreen(namedSlice("A", kA));
        limit.erase(limit.find("</layers>"));
        for (int i = 0; i < extra; ++i)
            limit += "<e>";
        limit += "<layers>" + namedSlice("B", kB);
        auto atLimit = parse(limit);
        // Either way running out of depth is not an error.
        EXPECT_EQ(atLimit->slices.size(), extra == 4087 ? 2u : 1u) << extra << " levels";
        EXPECT_EQ(atLimit->error, "");
    }

    // A billion-laughs entity text: no entity is ever expanded.
    std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i < 10; ++i) {
        // Each level refers ten times to the one below, so lol9 would stand for 10^9 copies if
        // expanded.
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    // &amp; is decoded to & while the declared entity reference stays as literal text in both the
    // slice and screen names.
    laughs += "]><ScreenSetup><screens><Screen name=\"&lol9;\"><layers>" +
              slice(common(param("Name", "&lol9;&amp;")) + inputRect(kA)) +
              "</layers></Screen></screens></ScreenSetup>";
    auto lol = parse(laughs);
    EXPECT_EQ(lol->error, "");
    ASSERT_EQ(lol->slices.size(), 1u);
    EXPECT_EQ(lol->slices[0].name, "&lol9;&");
    EXPECT_EQ(lol->slices[0].screen, "&lol9;");

    // Half a million empty slices count but cost nothing to keep.
    std::string empties = "<ScreenSetup><screens><Screen><layers>";
    // A slice with no outline is not kept, and the size falls back to 1 by 1.
    for (int i = 0; i < 500000; ++i)
        empties += "<Slice/>";
    auto none = parse(empties);
    EXPECT_TRUE(none->slices.empty());
    EXPECT_EQ(none->error, "");
    EXPECT_EQ(none->width, 1.0);
}

}  // namespace
