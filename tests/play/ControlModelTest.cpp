/*
 * Tests how the host builds its control panel from a plugin's parameter list. It checks the
 * grouping and control kinds that buildControls chooses, option lookup by value, and clamping a
 * value to a parameter's range. Most cases use the fixed play parameter list. The GL fixture loads
 * the fake plugin and the effect from disk and checks that every parameter they declare ends up in
 * exactly one control.
 */
#include "host/play/ControlModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/instance/PluginLibrary.h"
#include "tests/play/PlayParameters.h"
#include "tests/support/GLTestContext.h"

namespace {

using Kind = host::Control::Kind;

// The play list gives three groups in order. The colour triple at indices 14 to 16 becomes one
// Color control, which holds red in index and green and blue in their own fields.
TEST(ControlModelTest, OneControlPerParameterByTypeInThePluginsGroups) {
    const auto groups = host::buildControls(playtest::playParameters());
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Triggers");
    EXPECT_EQ(groups[1].name, "Look");
    EXPECT_EQ(groups[2].name, "Parameters");
    ASSERT_EQ(groups[0].controls.size(), 11u);
    EXPECT_EQ(groups[0].controls[0].kind, Kind::Button);
    EXPECT_EQ(groups[0].controls[10].kind, Kind::Checkbox);
    // The colour triple is one control.
    ASSERT_EQ(groups[1].controls.size(), 4u);
    const Kind look[] = {Kind::Slider, Kind::IntegerSlider, Kind::Combo, Kind::Color};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(groups[1].controls[i].kind, look[i]) << groups[1].controls[i].label;
    const host::Control& color = groups[1].controls[3];
    EXPECT_EQ(color.index, 14u);
    EXPECT_EQ(color.green, 15u);
    EXPECT_EQ(color.blue, 16u);
    const host::Control& type = groups[1].controls[2];
    EXPECT_EQ(type.options, (std::vector<std::string>{"Natural", "Inferno", "Blue Gas"}));
    // optionSlot gives an option's position for a value: 2.0 is the third option, and 0.5 matches
    // none, which gives -1.
    EXPECT_EQ(host::optionSlot(type, 2.0f), 2);
    EXPECT_EQ(host::optionSlot(type, 0.5f), -1);
    EXPECT_EQ(groups[2].controls[0].kind, Kind::Text);
}

TEST(ControlModelTest, ARedWithoutItsGreenAndBlueIsASlider) {
    auto params = playtest::playParameters();
    // Erasing blue at index 16 leaves red and green without a full triple, so each becomes its own
    // slider and the Look group grows from 4 to 5 controls.
    params.erase(params.begin() + 16);  // no blue
    // Indices are renumbered so they match positions again after the erase.
    for (uint32_t i = 0; i < params.size(); ++i)
        params[i].index = i;
    const auto groups = host::buildControls(params);
    ASSERT_EQ(groups[1].controls.size(), 5u);
    EXPECT_EQ(groups[1].controls[3].kind, Kind::Slider);
    EXPECT_EQ(groups[1].controls[4].kind, Kind::Slider);
}

// Through the plugins' own answers: the panel is built from whatever a plugin
// declares, the fake test plugin as much as the effect.
class ControlModelGLTest : public testsupport::GLTest {};

TEST_F(ControlModelGLTest, TheFakePluginAndTheEffectGetAControlForEveryParameter) {
    const struct {
        const char* path;
        size_t parameters;
    } plugins[] = {{FAKE_PLUGIN_PATH, 5}, {PYROVANE_PLUGIN_PATH, 40}};
    for (const auto& plugin : plugins) {
        host::PluginLibrary library;
        std::string error;
        ASSERT_TRUE(library.load(plugin.path, &error)) << error;
        const auto params = library.parameters();
        ASSERT_EQ(params.size(), plugin.parameters) << plugin.path;
        size_t covered = 0;
        for (const auto& group : host::buildControls(params)) {
            for (const auto& control : group.controls) {
                // A Color control stands for three parameters, so the sum equals params.size()
                // only when no parameter is dropped or counted twice.
                covered += control.kind == Kind::Color ? 3 : 1;
                // A parameter with an empty group name is expected in the "Parameters" group.
                EXPECT_EQ(params[control.index].group.empty() ? "Parameters"
                                                              : params[control.index].group,
                          group.name)
                    << control.label;
            }
        }
        EXPECT_EQ(covered, params.size()) << plugin.path;
    }
}

TEST(ControlModelTest, AValueIsHeldToItsParametersRange) {
    auto param = [](uint32_t type, float minimum, float maximum) {
        host::ParameterInfo info;
        info.type = type;
        info.minimum = minimum;
        info.maximum = maximum;
        return info;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        host::ParameterInfo param;
        float value, held;
    } cases[] = {
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), 1e9f, 2.0f},
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), -3.0f, 0.0f},
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), 1.25f, 1.25f},
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), inf, 2.0f},
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), -inf, 0.0f},
        {param(FF_TYPE_STANDARD, 0.0f, 2.0f), std::nanf(""), 0.0f},
        {param(FF_TYPE_INTEGER, 1.0f, 32.0f), 100000.0f, 32.0f},
        {param(FF_TYPE_BOOLEAN, 0.0f, 1.0f), 5.0f, 1.0f},
        {param(FF_TYPE_RED, 0.0f, 1.0f), -0.5f, 0.0f},
        // The plugin's own option values, and a range given upside down, pass.
        {param(FF_TYPE_OPTION, 0.0f, 1.0f), 3.0f, 3.0f},
        {param(FF_TYPE_STANDARD, 2.0f, 0.0f), 7.0f, 7.0f},
    };
    // Out-of-range values and infinities are held to the bounds and NaN goes to the minimum.
    // Option values and a range given upside down come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(host::clampToRange(c.param, c.value), c.held) << c.value;
}

}  // namespace
