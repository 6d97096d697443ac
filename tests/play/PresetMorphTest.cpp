/*
 * Checks PresetMorph. start hands option and on/off settings over at once and keeps number
 * settings to blend from their current values. step gives the blended numbers for a given time
 * until the morph time has passed, and a morph time of zero applies everything at start.
 */
#include "host/play/PresetMorph.h"

#include <gtest/gtest.h>

#include "tests/play/PlayParameters.h"

namespace {

host::ParameterSetting number(uint32_t index, float value) {
    host::ParameterSetting setting;
    setting.index = index;
    setting.value = value;
    return setting;
}

TEST(PresetMorphTest, NumbersBlendOverTheTimeWhileOptionsSwitchAtOnce) {
    const auto params = playtest::playParameters();
    constexpr uint32_t kHold = 10, kScale = 11, kCount = 12, kType = 13;
    std::vector<host::ParameterSetting> current(params.size());
    for (uint32_t i = 0; i < current.size(); ++i)
        current[i] = number(i, params[i].defaultValue);
    current[kScale].value = 1.0f;
    current[kCount].value = 1.0f;
    const std::vector<host::ParameterSetting> target = {
        number(kScale, 5.0f), number(kCount, 4.0f), number(kType, params[kType].elementValues[2]),
        number(kHold, 1.0f)};

    host::PresetMorph morph;
    std::vector<host::ParameterSetting> now;
    // After the two lists come the morph time (2 s) and the start time (10 s); only Type and Hold
    // come back at once, in the target's order.
    morph.start(params, current, target, 2.0, 10.0, &now);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].index, kType);
    EXPECT_EQ(now[1].index, kHold);
    EXPECT_TRUE(morph.running());

    std::vector<host::ParameterSetting> values;
    // At 11.0 the fraction is (11 - 10) / 2 = 0.5: Scale 1 + (5 - 1) * 0.5 = 3 and Count 1 + (4 -
    // 1) * 0.5 = 2.5.
    morph.step(11.0, &values);  // half way
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[0].value, 3.0f);
    EXPECT_EQ(values[1].value, 3.0f);  // 2.5, rounded: an integer stays whole
    values.clear();
    // Fraction (11.5 - 10) / 2 = 0.75: Scale 1 + 4 * 0.75 = 4.
    morph.step(11.5, &values);
    EXPECT_FLOAT_EQ(values[0].value, 4.0f);
    values.clear();
    morph.step(13.0, &values);  // past the end: the preset's values, and done
    EXPECT_EQ(values[0].value, 5.0f);
    EXPECT_EQ(values[1].value, 4.0f);
    EXPECT_FALSE(morph.running());

    // No morph time: everything at once.
    now.clear();
    morph.start(params, current, target, 0.0, 10.0, &now);
    EXPECT_EQ(now.size(), target.size());
    EXPECT_FALSE(morph.running());
}

}  // namespace
