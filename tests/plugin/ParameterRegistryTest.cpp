// Parameter declarations as the host sees them (through the prototype's
// answers to plugMain) and the reading rules effect code uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/plugin/InProcessHost.h"
#include "tests/plugin/ProbeEffect.h"

namespace {

using probe::callPointer;
using probe::callValue;
using probe::floatFromBits;

// One expected row per index, as the host should read it back through plugMain.
struct Declared {
    uint32_t index;
    const char* name;
    FFUInt32 type;
    float defaultValue;
    float minimum, maximum;
    const char* group;
};

std::string queriedName(uint32_t index) {
    const auto* text =
        static_cast<const char*>(callValue(FF_GET_PARAMETER_NAME, index).PointerValue);
    // Reads at most 16 characters, so a name longer than that is cut; a null answer becomes an
    // empty string.
    return text ? std::string(text, strnlen(text, 16)) : std::string();
}

std::string queriedGroup(uint32_t index) {
    char buffer[64] = {};
    // Only size minus one is offered and the buffer starts zeroed, so the text stays terminated as
    // long as the plugin keeps to the size it was given.
    GetStringStructTagged query{index, {buffer, sizeof buffer - 1}};
    if (callPointer(FF_GET_PARAMETER_GROUP, &query).UIntValue != FF_SUCCESS)
        return "<failed>";
    return buffer;
}

TEST(ParameterRegistryTest, HostSeesEveryKindAsDeclared) {
    // FF_INITIALISE_V2 comes first so the prototype answers the parameter queries that follow.
    ASSERT_EQ(callValue(FF_INITIALISE_V2, 0).UIntValue, FF_SUCCESS);
    // The colour "Tint" takes indices 6 to 8, with "_green" and "_blue" suffixes. Mode's default 6
    // is an element index, yet its range is reported as 0..1. The text rows' defaults are checked
    // separately below.
    const Declared expected[] = {
        {0, "Fire", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers"},
        {1, "Fire Too", FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, "Triggers"},
        {2, "Scale", FF_TYPE_STANDARD, 2.5f, 0.2f, 10.0f, "Shape"},
        {3, "Count", FF_TYPE_INTEGER, 3.0f, 1.0f, 8.0f, "Shape"},
        {4, "Flag", FF_TYPE_BOOLEAN, 1.0f, 0.0f, 1.0f, "Shape"},
        {5, "Mode", FF_TYPE_OPTION, 6.0f, 0.0f, 1.0f, "Shape"},
        {6, "Tint", FF_TYPE_RED, 0.25f, 0.0f, 1.0f, "Colour"},
        {7, "Tint_green", FF_TYPE_GREEN, 0.5f, 0.0f, 1.0f, "Colour"},
        {8, "Tint_blue", FF_TYPE_BLUE, 0.75f, 0.0f, 1.0f, "Colour"},
        {9, "Label", FF_TYPE_TEXT, 0.0f, 0.0f, 1.0f, "Text"},
        {10, "Note", FF_TYPE_TEXT, 0.0f, 0.0f, 1.0f, "Text"},
        {11, "Loose", FF_TYPE_STANDARD, 0.5f, 0.0f, 1.0f, ""},
    };
    ASSERT_EQ(callValue(FF_GET_NUM_PARAMETERS, 0).UIntValue, std::size(expected));
    for (const Declared& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(queriedName(row.index), row.name);
        EXPECT_EQ(callValue(FF_GET_PARAMETER_TYPE, row.index).UIntValue, row.type);
        // Text defaults come back as pointers, not float bits, so they are skipped here.
        if (row.type != FF_TYPE_TEXT) {
            EXPECT_EQ(floatFromBits(callValue(FF_GET_PARAMETER_DEFAULT, row.index).UIntValue),
                      row.defaultValue);
        }
        GetRangeStruct range{row.index, {0.0f, 1.0f}};
        ASSERT_EQ(callPointer(FF_GET_RANGE, &range).UIntValue, FF_SUCCESS);
        EXPECT_EQ(range.range.min, row.minimum);
        EXPECT_EQ(range.range.max, row.maximum);
        EXPECT_EQ(queriedGroup(row.index), row.group);
    }

    // A null text default is reported as an empty text, a given one as itself.
    const auto* labelDefault =
        static_cast<const char*>(callValue(FF_GET_PARAMETER_DEFAULT, 9).PointerValue);
    ASSERT_NE(labelDefault, nullptr);
    EXPECT_STREQ(labelDefault, "");
    const auto* noteDefault =
        static_cast<const char*>(callValue(FF_GET_PARAMETER_DEFAULT, 10).PointerValue);
    ASSERT_NE(noteDefault, nullptr);
    EXPECT_STREQ(noteDefault, "abc");

    // Options: seven elements named in order, valued by position.
    ASSERT_EQ(callValue(FF_GET_NUM_PARAMETER_ELEMENTS, 5).UIntValue, 7u);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (uint32_t element = 0; element < 7; ++element) {
        GetParameterElementStruct query{5, element};
        const auto* name = static_cast<const char*>(
            callPointer(FF_GET_PARAMETER_ELEMENT_NAME, &query).PointerValue);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, names[element]);
        // Each option element's value is its position sent as float bits: element 3 gives 3.0f.
        EXPECT_EQ(floatFromBits(callPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &query).UIntValue),
                  static_cast<float>(element));
    }
    // Index 2, a float, reports no elements.
    EXPECT_EQ(callValue(FF_GET_NUM_PARAMETER_ELEMENTS, 2).UIntValue, 0u) << "a float has none";
}

// A colour declared first takes indices 0, 1 and 2; the next declaration gets 3.
class ColourFirst : public tolix::EffectPlugin {
  public:
    // Declaring the colour first makes it take indices 0 to 2, so the float that follows lands on
    // 3 and the count becomes 4.
    ColourFirst() : EffectPlugin(descriptor()) {
        colour = addColour("Color", 1.0f, 0.45f, 0.1f, "Flame");
        next = addFloat("Next", 0.0f, 0.0f, 1.0f);
    }
    // A static function returning a function-local static can be called in the member initialiser
    // list, before the object exists.
    static const tolix::PluginDescriptor& descriptor() {
        static const tolix::PluginDescriptor value{"CLR1", "Colour", "Colour",      "colour",
                                                   "1",    1,        "colour first"};
        return value;
    }
    int colour = -1, next = -1;

  protected:
    // The GL hooks do nothing, because this test builds the object directly and never gives it a
    // context.
    bool onInitGL() override { return true; }
    void onDeInitGL() override {}
    void onRender() override {}
};

TEST(ParameterRegistryTest, ColourTakesThreeIndicesUnderSuffixedNames) {
    ColourFirst plugin;
    EXPECT_EQ(plugin.colour, 0);
    EXPECT_EQ(plugin.next, 3);
    EXPECT_EQ(plugin.parameterCount(), 4);
    const char* names[] = {"Color", "Color_green", "Color_blue"};
    const float values[] = {1.0f, 0.45f, 0.1f};
    for (FFUInt32 i = 0; i < 3; ++i) {
        const ffgl::ParamInfo* info = plugin.FindParamInfo(i);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, names[i]);
        // Expects the red, green and blue type codes to follow one another from FF_TYPE_RED, so i
        // = 2 expects FF_TYPE_RED + 2.
        EXPECT_EQ(info->type, FF_TYPE_RED + i);
        EXPECT_EQ(info->group, "Flame");
        EXPECT_EQ(plugin.floatValue(static_cast<int>(i)), values[i]);
    }
    // A source (kind 1) takes no inputs.
    EXPECT_EQ(plugin.GetMinInputs(), 0u);
    EXPECT_EQ(plugin.GetMaxInputs(), 0u);
}

TEST(ParameterRegistryTest, ReadingRules) {
    probe::ProbeEffect plugin;
    EXPECT_EQ(plugin.GetMaxInputs(), 1u);
    EXPECT_TRUE(plugin.IsTimeSupported());
    struct Case {
        float stored;
        int asInt;
        bool asBool;
    };
    // The cases show the reading rules. intValue rounds halves away from zero (2.5 to 3, -0.5 to
    // -1) and clamps to ±100000000, so 3.4e38 reads as 100000000. boolValue is true only above
    // 0.5, so 0.5 reads false and 0.51 true. The stored float itself is kept as sent.
    const Case cases[] = {
        {2.5f, 3, true},
        {-2.5f, -3, false},
        {0.5f, 1, false},
        {0.49f, 0, false},
        {0.51f, 1, true},
        {1e9f, 100000000, true},
        {-1e9f, -100000000, false},
        {3.4e38f, 100000000, true},
        {-0.5f, -1, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(plugin.SetFloatParameter(static_cast<FFUInt32>(plugin.scale), c.stored),
                  FF_SUCCESS);
        EXPECT_EQ(plugin.floatValue(plugin.scale), c.stored);
        EXPECT_EQ(plugin.intValue(plugin.scale), c.asInt) << "stored " << c.stored;
        EXPECT_EQ(plugin.boolValue(plugin.scale), c.asBool) << "stored " << c.stored;
    }

    // Covers a negative index, the first index past the end and one far beyond it; each reads as
    // zero, false or empty text, and no trigger is consumed.
    for (int missing : {-1, plugin.parameterCount(), 1000}) {
        EXPECT_EQ(plugin.floatValue(missing), 0.0f) << missing;
        EXPECT_EQ(plugin.intValue(missing), 0) << missing;
        EXPECT_FALSE(plugin.boolValue(missing)) << missing;
        EXPECT_EQ(plugin.textValue(missing), "") << missing;
        EXPECT_FALSE(plugin.consumeTrigger(missing)) << missing;
    }
    EXPECT_EQ(plugin.textValue(plugin.note), "abc");
    // Label was declared with a null default, which reads back as empty text.
    EXPECT_EQ(plugin.textValue(plugin.label), "");
    EXPECT_EQ(plugin.intValue(plugin.mode), 6);
    EXPECT_TRUE(plugin.boolValue(plugin.flag));
}

}  // namespace
