// Pyrovane's parameter table as a host lists it from the loaded plugin
// library, and the values and display texts of a fresh instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Version.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameTarget.h"
#include "tests/support/GLTestContext.h"

namespace {

// Holds one parameter as the host should list it. For option rows, `options` holds the element
// names, and the element values are expected to be their positions 0, 1, 2 and so on.
struct Row {
    const char* name;
    FFUInt32 type;
    // An option row's default is a position in its list, with 0 to 1 as its range. Auto Pattern's
    // 6 is "Cycle All".
    float defaultValue;
    float minimum, maximum;
    const char* group;
    // Rows that are not options have an empty list, and their expected element values are empty
    // too.
    std::vector<std::string> options;
};

// The rows in the plugin's order.
const std::vector<Row> kPyrovaneRows = {
    {"< >", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"> <", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Left To Right", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Right To Left", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Random", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Burst", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Hold Fire", FF_TYPE_BOOLEAN, 0.0f, 0.0f, 1.0f, "Triggers", {}},
    {"Burst Delay", FF_TYPE_STANDARD, 0.12f, 0.0f, 2.0f, "Triggers", {}},
    {"Type",
     FF_TYPE_OPTION,
     0.0f,
     0.0f,
     1.0f,
     "Flame",
     {"Natural", "Inferno", "Fire Column", "Fireball", "Blue Gas", "Green Fire", "Purple Fire",
      "CO2 Jet", "Sparks"}},
    {"Scale", FF_TYPE_STANDARD, 2.5f, 0.2f, 10.0f, "Flame", {}},
    {"Speed", FF_TYPE_STANDARD, 1.0f, 0.1f, 4.0f, "Flame", {}},
    {"Rotate", FF_TYPE_STANDARD, 0.0f, -180.0f, 180.0f, "Flame", {}},
    {"Width", FF_TYPE_STANDARD, 1.0f, 0.2f, 3.0f, "Flame", {}},
    {"Duration", FF_TYPE_STANDARD, 0.8f, 0.05f, 6.0f, "Flame", {}},
    {"Intensity", FF_TYPE_STANDARD, 1.0f, 0.0f, 3.0f, "Flame", {}},
    {"Turbulence", FF_TYPE_STANDARD, 1.0f, 0.0f, 2.0f, "Flame", {}},
    {"Smoke", FF_TYPE_STANDARD, 0.4f, 0.0f, 1.0f, "Flame", {}},
    {"Detail", FF_TYPE_STANDARD, 0.6f, 0.0f, 1.0f, "Flame", {}},
    {"Colors", FF_TYPE_OPTION, 0.0f, 0.0f, 1.0f, "Flame", {"Type", "Custom"}},
    {"Color", FF_TYPE_RED, 1.0f, 0.0f, 1.0f, "Flame", {}},
    {"Color_green", FF_TYPE_GREEN, 0.45f, 0.0f, 1.0f, "Flame", {}},
    {"Color_blue", FF_TYPE_BLUE, 0.1f, 0.0f, 1.0f, "Flame", {}},
    {"Emit From",
     FF_TYPE_OPTION,
     0.0f,
     0.0f,
     1.0f,
     "Position",
     {"Bottom Edge", "Center", "Top Edge", "Left Edge", "Right Edge"}},
    {"Jets Per Slice", FF_TYPE_INTEGER, 1.0f, 1.0f, 8.0f, "Position", {}},
    {"Offset X", FF_TYPE_STANDARD, 0.0f, -1.0f, 1.0f, "Position", {}},
    {"Offset Y", FF_TYPE_STANDARD, 0.0f, -1.0f, 1.0f, "Position", {}},
    {"Sort By", FF_TYPE_OPTION, 0.0f, 0.0f, 1.0f, "Position", {"X/Y Position", "Slice Order"}},
    {"Symmetrical", FF_TYPE_BOOLEAN, 1.0f, 0.0f, 1.0f, "Position", {}},
    {"Auto Fire",
     FF_TYPE_OPTION,
     0.0f,
     0.0f,
     1.0f,
     "Auto",
     {"Off", "Every Beat", "Every 2 Beats", "Every Bar", "Every 2 Bars", "Every 1/2 Beat"}},
    {"Auto Pattern",
     FF_TYPE_OPTION,
     6.0f,
     0.0f,
     1.0f,
     "Auto",
     {"< >", "> <", "Left To Right", "Right To Left", "Random", "Burst", "Cycle All"}},
    {"Layout",
     FF_TYPE_OPTION,
     0.0f,
     0.0f,
     1.0f,
     "Slices",
     {"Advanced Output", "Full Frame", "Grid", "Columns", "Rows"}},
    {"Columns", FF_TYPE_INTEGER, 5.0f, 1.0f, 32.0f, "Slices", {}},
    {"Rows", FF_TYPE_INTEGER, 1.0f, 1.0f, 32.0f, "Slices", {}},
    {"Gap", FF_TYPE_STANDARD, 0.01f, 0.0f, 0.1f, "Slices", {}},
    {"Only Slices", FF_TYPE_TEXT, 0.0f, 0.0f, 1.0f, "Slices", {}},
    {"Clip To Slice", FF_TYPE_BOOLEAN, 1.0f, 0.0f, 1.0f, "Slices", {}},
    {"Output",
     FF_TYPE_OPTION,
     0.0f,
     0.0f,
     1.0f,
     "Output",
     {"Over Input", "Fire Only", "Over Black"}},
    {"Quality", FF_TYPE_OPTION, 0.0f, 0.0f, 1.0f, "Output", {"Auto", "Full", "Half", "Quarter"}},
    {"Glow", FF_TYPE_STANDARD, 0.6f, 0.0f, 2.0f, "Output", {}},
    {"Heat Haze", FF_TYPE_STANDARD, 0.3f, 0.0f, 1.0f, "Output", {}},
};

// The table has static storage, so the reference stays valid for the whole run.
const std::vector<Row>& pyrovaneTable() {
    return kPyrovaneRows;
}

// Each test loads the library fresh, and a test that needs an instance makes its own.
class PyrovaneParametersGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
    }
    void TearDown() override { library.unload(); }

    // A missing name is reported as a failure, and the test goes on running.
    uint32_t indexOf(const char* name) {
        const int index = library.findParameter(name);
        EXPECT_GE(index, 0) << name;
        return static_cast<uint32_t>(index);
    }

    host::PluginLibrary library;
};

TEST_F(PyrovaneParametersGLTest, IdentityIsTheRegisteredOne) {
    EXPECT_EQ(library.uniqueId(), "TX7Q");
    EXPECT_EQ(library.name(), "TOLIX Pyrovane");
    EXPECT_EQ(library.info().APIMajorVersion, 2u);
    EXPECT_EQ(library.info().APIMinorVersion, 1u);
    EXPECT_EQ(library.info().PluginType, FF_EFFECT);
    // The project's version, as FFGL carries it: major and minor.
    EXPECT_EQ(library.pluginMajorVersion(), tolix::kVersionMajor);
    EXPECT_EQ(library.pluginMinorVersion(), tolix::kVersionMinor);
    EXPECT_EQ(library.description(),
              "Real fire jets on slices: < > > < random burst, delay, scale, rotate, CO2, sparks");
    EXPECT_FALSE(library.about().empty());
}

// Both sizes are asserted before the loop, so listed[i] and table[i] are always in range.
// SCOPED_TRACE adds the index and name to every failure inside one iteration.
TEST_F(PyrovaneParametersGLTest, HostListsTheFortyParametersInOrder) {
    const std::vector<host::ParameterInfo> listed = library.parameters();
    const std::vector<Row>& table = pyrovaneTable();
    ASSERT_EQ(listed.size(), 40u);
    ASSERT_EQ(table.size(), 40u);
    for (size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        const host::ParameterInfo& info = listed[i];
        SCOPED_TRACE(std::to_string(i) + " " + row.name);
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.type, row.type);
        // The floats are compared exactly, so the host must receive the same values the table
        // holds.
        EXPECT_EQ(info.defaultValue, row.defaultValue);
        EXPECT_EQ(info.minimum, row.minimum);
        EXPECT_EQ(info.maximum, row.maximum);
        EXPECT_EQ(info.group, row.group);
        // Every row's display name is expected to be empty.
        EXPECT_EQ(info.displayName, "");
        EXPECT_EQ(info.elementNames, row.options);
        std::vector<float> positions;
        for (size_t p = 0; p < row.options.size(); ++p)
            positions.push_back(static_cast<float>(p));
        // Each option row's element values are expected to be their positions, and a row with no
        // options expects an empty list.
        EXPECT_EQ(info.elementValues, positions);
    }
    // Index 34 is "Only Slices" in the table order.
    EXPECT_EQ(listed[34].defaultText, "") << "Only Slices starts empty";
}

TEST_F(PyrovaneParametersGLTest, FreshInstanceHoldsTheDefaults) {
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(64, 32));
    const std::vector<Row>& table = pyrovaneTable();
    // Table position i is used as the parameter index. That holds only because the listing test
    // fixes the order.
    for (uint32_t i = 0; i < table.size(); ++i) {
        // The text parameter has no float value. Its empty value is checked through getText below.
        if (table[i].type == FF_TYPE_TEXT)
            continue;
        EXPECT_EQ(instance.getFloat(i), table[i].defaultValue) << table[i].name;
    }
    EXPECT_EQ(instance.getText(indexOf("Only Slices")), "");
    // An option's display shows its position, not its name: Auto Pattern's default 6 shows as "6".
    EXPECT_EQ(instance.display(indexOf("Auto Pattern")), "6");
    EXPECT_EQ(instance.display(indexOf("Scale")), "2.50");
    EXPECT_EQ(instance.display(indexOf("Rotate")), "0.00");
    EXPECT_EQ(instance.display(indexOf("Columns")), "5");
}

// By these cases, standard values take two decimals below 10, one decimal from 10 upward, and none
// at ±180. Options show their value rounded, so 2.5 shows as "3". Integers show no decimals. The
// boolean Hold Fire shows 1 as "1.00".
TEST_F(PyrovaneParametersGLTest, DisplayTextsFollowKindAndMagnitude) {
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(64, 32));
    struct Case {
        const char* name;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {"Rotate", 180.0f, "180"},      {"Rotate", -180.0f, "-180"}, {"Scale", 2.5f, "2.50"},
        {"Scale", 12.34f, "12.3"},      {"Type", 2.5f, "3"},         {"Jets Per Slice", 4.0f, "4"},
        {"Burst Delay", 0.12f, "0.12"}, {"Hold Fire", 1.0f, "1.00"},
    };
    for (const Case& c : cases) {
        const uint32_t index = indexOf(c.name);
        ASSERT_TRUE(instance.setFloat(index, c.value)) << c.name;
        // getFloat returns the value exactly as set, so the option's stored 2.5 stays unrounded
        // while its display shows 3.
        EXPECT_EQ(instance.getFloat(index), c.value) << c.name;
        EXPECT_EQ(instance.display(index), c.shown) << c.name << " = " << c.value;
    }
    const uint32_t onlySlices = indexOf("Only Slices");
    // The text is stored and shown exactly as given, commas and spaces included.
    ASSERT_TRUE(instance.setText(onlySlices, "Slice 1, Slice 4"));
    EXPECT_EQ(instance.getText(onlySlices), "Slice 1, Slice 4");
    EXPECT_EQ(instance.display(onlySlices), "Slice 1, Slice 4");
}

// Three frames with no input succeed when the target matches the size the instance was made for.
TEST_F(PyrovaneParametersGLTest, FramesSucceedAtTheInstantiatedSize) {
    host::FrameTarget target;
    ASSERT_TRUE(target.ensure(64, 32));
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(64, 32));
    for (int frame = 0; frame < 3; ++frame) {
        target.beginFrame();
        EXPECT_EQ(instance.processFrame(target.framebuffer(), nullptr), FF_SUCCESS);
    }
}

}  // namespace
