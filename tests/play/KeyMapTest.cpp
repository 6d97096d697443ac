/*
 * Checks KeyMap::build against the test plugin's parameters and KeyMap::action's mapping of a key
 * and modifier mask to a KeyAction. build takes the parameters and a name for Space: empty picks
 * the first event parameter, and a name that is not an event fails with an error text. action is
 * only asked after a successful build.
 */
#include "host/play/KeyMap.h"

#include <gtest/gtest.h>

#include "tests/play/PlayParameters.h"

namespace {

using host::KeyAction;
using host::KeyMap;
namespace keys = host::keys;

TEST(KeyMapTest, NumberKeysPressTheFirstNineEventsAndSpaceTheChosenOne) {
    const auto params = playtest::playParameters();
    KeyMap map;
    std::string error;
    ASSERT_TRUE(map.build(params, "", &error)) << error;
    // Relies on keys::k1 to k9 being consecutive codes, so key - k1 gives event indexes 0 to 8.
    for (int key = keys::k1; key <= keys::k9; ++key) {
        const KeyAction action = map.action(key, 0);
        EXPECT_EQ(action.kind, KeyAction::Kind::Press) << key;
        EXPECT_EQ(action.index, static_cast<uint32_t>(key - keys::k1)) << key;
    }
    // The tenth event has no key; Space defaults to the first event.
    EXPECT_EQ(map.action(keys::k9 + 1, 0).kind, KeyAction::Kind::None);
    // Press indexes count from 0, while bank recalls below count from 1.
    EXPECT_EQ(map.spaceIndex(), 0);

    // Naming "Event 10" moves Space to that parameter, whose press index is 9.
    ASSERT_TRUE(map.build(params, "Event 10", &error)) << error;
    EXPECT_EQ(map.action(keys::kSpace, 0).index, 9u);
}

TEST(KeyMapTest, SpaceMustNameAnEvent) {
    KeyMap map;
    std::string error;
    EXPECT_FALSE(map.build(playtest::playParameters(), "Scale", &error));
    // "Scale" exists but is not an event, so it fails the same way as a name the plugin lacks; the
    // error names the flag and quotes the name.
    EXPECT_EQ(error, "--space: the plugin has no event parameter named \"Scale\"");
    EXPECT_FALSE(map.build(playtest::playParameters(), "Nothing", &error));
}

TEST(KeyMapTest, PlayerKeys) {
    KeyMap map;
    // A null error pointer is passed where build is expected to succeed.
    ASSERT_TRUE(map.build(playtest::playParameters(), "", nullptr));
    const struct {
        int key, mods;
        KeyAction::Kind kind;
        // index defaults to 0 so non-Recall rows can leave it out; only Recall rows check it.
        uint32_t index = 0;
    } cases[] = {
        {keys::kTab, 0, KeyAction::Kind::TogglePanel},
        {keys::kF, 0, KeyAction::Kind::ToggleFullscreen},
        {keys::kT, 0, KeyAction::Kind::Tap},
        {keys::kR, 0, KeyAction::Kind::ToggleRecording},
        {keys::kS, keys::kModControl, KeyAction::Kind::SavePreset},
        {keys::kS, 0, KeyAction::Kind::None},
        {keys::k1, keys::kModControl, KeyAction::Kind::None},
        {keys::kS, keys::kModControl | keys::kModShift, KeyAction::Kind::SaveNewSlot},
        // Esc steps back and never quits; only Ctrl+Q asks to.
        {keys::kEscape, 0, KeyAction::Kind::Escape},
        {keys::kQ, keys::kModControl, KeyAction::Kind::Quit},
        {keys::kQ, 0, KeyAction::Kind::None},
        // The bank: Shift+1 to 9 and F1 to F12, even with Shift on an F key.
        {keys::k1, keys::kModShift, KeyAction::Kind::Recall, 1},
        {keys::k9, keys::kModShift, KeyAction::Kind::Recall, 9},
        {keys::kF1, 0, KeyAction::Kind::Recall, 1},
        {keys::kF12, keys::kModShift, KeyAction::Kind::Recall, 12},
        {keys::kF12 + 1, 0, KeyAction::Kind::None},
    };
    for (const auto& c : cases) {
        const KeyAction action = map.action(c.key, c.mods);
        EXPECT_EQ(action.kind, c.kind) << "key " << c.key << " mods " << c.mods;
        if (c.kind == KeyAction::Kind::Recall) {
            EXPECT_EQ(action.index, c.index) << "key " << c.key;
        }
    }
}

TEST(KeyMapTest, APluginWithoutEventsHasNoPressKeys) {
    // One standard parameter and no event: spaceIndex is -1, and neither Space nor a number key
    // has an action.
    std::vector<host::ParameterInfo> params = {playtest::parameter("Scale", FF_TYPE_STANDARD, "")};
    KeyMap map;
    ASSERT_TRUE(map.build(params, "", nullptr));
    EXPECT_EQ(map.spaceIndex(), -1);
    EXPECT_EQ(map.action(keys::kSpace, 0).kind, KeyAction::Kind::None);
    EXPECT_EQ(map.action(keys::k1, 0).kind, KeyAction::Kind::None);
}

}  // namespace
