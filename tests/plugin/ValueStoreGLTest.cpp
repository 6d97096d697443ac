// The value store behind the host's sets and gets: the trigger latch, repaired
// numbers, out-of-range indices, texts and their change hook, and the display
// texts. Instances are made through plugMain with a real GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/plugin/InProcessHost.h"
#include "tests/support/GLTestContext.h"

namespace {

// A fresh 32x16 instance is made for each test, after the statics are reset; the member
// ProbeInstance deinstantiates it when the fixture is destroyed.
class ValueStoreGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        probe::ProbeEffect::initSucceeds = true;
        probe::ProbeEffect::renderAction = probe::RenderAction::Nothing;
        ASSERT_TRUE(instance.instantiate(32, 16));
    }
    probe::ProbeEffect& effect() { return instance.effect(); }
    // Converts the effect's int indices to the unsigned form that the host calls take.
    uint32_t index(int parameter) { return static_cast<uint32_t>(parameter); }

    probe::ProbeInstance instance;
};

TEST_F(ValueStoreGLTest, InstantiationStartsFromTheDefaultsWithoutLatchOrTextHook) {
    EXPECT_EQ(instance.getFloat(index(effect().scale)), 2.5f);
    EXPECT_EQ(instance.getFloat(index(effect().mode)), 6.0f);
    EXPECT_EQ(instance.getFloat(index(effect().flag)), 1.0f);
    EXPECT_EQ(instance.getText(index(effect().note)), "abc");
    EXPECT_EQ(instance.getText(index(effect().label)), "");
    EXPECT_FALSE(effect().consumeTrigger(effect().trigger));
    // Setting up the defaults does not count as a text change, so the hook list starts empty.
    EXPECT_TRUE(effect().textChanges.empty()) << effect().textChanges.size() << " text changes";
    EXPECT_EQ(effect().initCalls, 1);
}

// A press latches when an event's value goes from 0.5 or below to above 0.5; consumeTrigger
// returns the press once and clears it.
TEST_F(ValueStoreGLTest, EventRisesAboveHalfLatchOncePerPress) {
    struct Step {
        float value;
        bool consume;      // consume after this set
        bool expectPress;  // what consuming returns
    };
    // 0, 1, 1, 0, 1 consumed after every set: presses at the 2nd and 5th set.
    const std::vector<Step> consumedEachTime = {
        {0.0f, true, false}, {1.0f, true, true}, {1.0f, true, false},
        {0.0f, true, false}, {1.0f, true, true},
    };
    const int trigger = effect().trigger;
    for (size_t i = 0; i < consumedEachTime.size(); ++i) {
        const Step& step = consumedEachTime[i];
        ASSERT_EQ(instance.setFloat(index(trigger), step.value), FF_SUCCESS);
        EXPECT_EQ(effect().consumeTrigger(trigger), step.expectPress) << "set " << i;
    }

    // The same sequence with nothing consumed in between leaves one press.
    for (float value : {0.0f, 1.0f, 1.0f, 0.0f, 1.0f})
        instance.setFloat(index(trigger), value);
    EXPECT_TRUE(effect().consumeTrigger(trigger));
    EXPECT_FALSE(effect().consumeTrigger(trigger));
    EXPECT_FALSE(effect().consumeTrigger(effect().trigger2)) << "only the pressed event latches";
    EXPECT_EQ(instance.getFloat(index(trigger)), 1.0f) << "the value stays as sent";
}

TEST_F(ValueStoreGLTest, LatchEdgesAndRepairedNumbers) {
    const int trigger = effect().trigger;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> values;
        bool latched;
        float stored;
    };
    // NaN and infinity are stored as 0 and never latch. Because NaN stores 0, the next 1.0 counts
    // as a fresh rise, which is why the last case latches.
    const Case cases[] = {
        {"exactly 0.5", {0.0f, 0.5f}, false, 0.5f},
        {"0.4 to 0.6", {0.4f, 0.6f}, true, 0.6f},
        {"0.5 to 0.6", {0.5f, 0.6f}, true, 0.6f},
        {"NaN stores 0", {0.0f, nan}, false, 0.0f},
        {"infinity stores 0", {0.0f, inf}, false, 0.0f},
        {"NaN clears the way for the next press", {1.0f, nan, 1.0f}, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 0 with no pending press, so leftovers from the previous case
        // cannot leak in.
        instance.setFloat(index(trigger), 0.0f);
        effect().consumeTrigger(trigger);
        for (size_t i = 0; i < c.values.size(); ++i) {
            ASSERT_EQ(instance.setFloat(index(trigger), c.values[i]), FF_SUCCESS);
            // Drop any press from the set-up steps; only the last set counts.
            if (i + 1 < c.values.size())
                effect().consumeTrigger(trigger);
        }
        EXPECT_EQ(effect().consumeTrigger(trigger), c.latched);
        EXPECT_EQ(instance.getFloat(index(trigger)), c.stored);
    }

    // Rises of non-event parameters latch nothing; values are not clamped.
    for (int parameter : {effect().scale, effect().flag, effect().mode, effect().count}) {
        instance.setFloat(index(parameter), 0.0f);
        instance.setFloat(index(parameter), 25.0f);
        EXPECT_FALSE(effect().consumeTrigger(parameter)) << "parameter " << parameter;
        EXPECT_EQ(instance.getFloat(index(parameter)), 25.0f) << "parameter " << parameter;
    }
}

TEST_F(ValueStoreGLTest, OutOfRangeIndicesFailOrReadEmpty) {
    const uint32_t count = static_cast<uint32_t>(effect().parameterCount());
    // Includes the count itself, the index after it and the largest 32-bit value; sets fail, and
    // gets and displays read empty.
    for (uint32_t bad : {count, count + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(instance.setFloat(bad, 1.0f), FF_FAIL) << bad;
        EXPECT_EQ(instance.setText(bad, "x"), FF_FAIL) << bad;
        EXPECT_EQ(instance.getFloat(bad), 0.0f) << bad;
        EXPECT_EQ(instance.display(bad), "") << bad;
    }
    EXPECT_EQ(effect().GetTextParameter(count), std::string());
}

TEST_F(ValueStoreGLTest, TextsAreCutStoredOnChangeAndNeverLatch) {
    const int label = effect().label;
    // The cap is 1048576 characters; 'y' is placed at the last kept position, so a stored string
    // ending in 'y' shows that the cut keeps the first limit characters.
    const size_t limit = 1048576;
    std::string huge(2 * limit, 'x');
    huge[limit - 1] = 'y';
    ASSERT_EQ(instance.setText(index(label), huge.c_str()), FF_SUCCESS);
    const std::string& stored = effect().textValue(label);
    ASSERT_EQ(stored.size(), limit);
    EXPECT_EQ(stored.back(), 'y');
    ASSERT_EQ(effect().textChanges, std::vector<int>{label});

    // The same text again (also the same text past the cut) calls no hook.
    instance.setText(index(label), huge.c_str());
    instance.setText(index(label), huge.substr(0, limit).c_str());
    EXPECT_EQ(effect().textChanges.size(), 1u);

    instance.setText(index(label), "Slice 1, Slice 2");
    EXPECT_EQ(instance.getText(index(label)), "Slice 1, Slice 2");
    // Null stores an empty text and counts as a change. The empty text that follows matches it and
    // adds nothing, so the list ends with three entries: the huge text, "Slice 1, Slice 2" and the
    // null.
    instance.setText(index(label), nullptr);  // null counts as empty
    EXPECT_EQ(instance.getText(index(label)), "");
    instance.setText(index(label), "");
    EXPECT_EQ(effect().textChanges, (std::vector<int>{label, label, label}));
    EXPECT_FALSE(effect().consumeTrigger(label));
    EXPECT_EQ(instance.getText(index(effect().note)), "abc") << "other texts untouched";
}

TEST_F(ValueStoreGLTest, DisplayTexts) {
    struct Case {
        int parameter;
        float value;
        const char* shown;
    };
    // Floats show two decimals below 10, one below 100 and none above. The decimals are chosen
    // before rounding, so -9.999 shows as "-10.00". Option and integer values follow the integer
    // rounding and clamp, so 1e12 shows as "100000000". Boolean, event and colour values show as
    // floats.
    const Case cases[] = {
        {effect().scale, 2.5f, "2.50"},      {effect().scale, 12.34f, "12.3"},
        {effect().scale, 180.0f, "180"},     {effect().scale, -180.0f, "-180"},
        {effect().scale, 0.0f, "0.00"},      {effect().scale, 99.5f, "99.5"},
        {effect().scale, -9.999f, "-10.00"}, {effect().tint + 1, 0.5f, "0.50"},
        {effect().mode, 2.5f, "3"},          {effect().mode, 6.0f, "6"},
        {effect().count, -2.5f, "-3"},       {effect().count, 1e12f, "100000000"},
        {effect().flag, 1.0f, "1.00"},       {effect().trigger, 0.0f, "0.00"},
    };
    for (const Case& c : cases) {
        instance.setFloat(index(c.parameter), c.value);
        EXPECT_EQ(instance.display(index(c.parameter)), c.shown)
            << "parameter " << c.parameter << " value " << c.value;
    }
    instance.setText(index(effect().label), "Slice 3");
    // A text parameter displays its own text.
    EXPECT_EQ(instance.display(index(effect().label)), "Slice 3");
}

}  // namespace
