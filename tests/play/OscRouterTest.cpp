// OSC addresses and the actions they ask for, with no socket.
#include "host/play/OscRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/play/PlayParameters.h"

namespace {

// Gives an argument whose number field holds the value and whose type tag defaults to 'f'. Passing
// 'i' or 'd' covers integer and double arguments through the same field.
host::OscArgument number(double value, char type = 'f') {
    host::OscArgument argument;
    argument.type = type;
    argument.number = value;
    return argument;
}

// Builds an 's' argument with only its text set.
host::OscArgument text(const std::string& value) {
    host::OscArgument argument;
    argument.type = 's';
    argument.text = value;
    return argument;
}

// Builds an argument that carries only its type tag, such as the OSC true and false tags 'T' and
// 'F', or 'b' in the refusal cases.
host::OscArgument tag(char type) {
    host::OscArgument argument;
    argument.type = type;
    return argument;
}

// Each run of characters other than lower-case letters and digits becomes one dash, after
// lower-casing. For example, "A  --  B" has the run "  --  " between its letters, which gives
// "a-b". A name made only of symbols, such as "< >", still becomes "-" rather than an empty
// address.
TEST(OscRouterTest, NamesAreLowerCaseWithRunsOfOtherCharactersAsDashes) {
    const struct {
        const char* name;
        const char* address;
    } cases[] = {{"Hold Fire", "hold-fire"},
                 {"Color_green", "color-green"},
                 {"Jets Per Slice", "jets-per-slice"},
                 {"< >", "-"},
                 {"Every 1/2 Beat", "every-1-2-beat"},
                 {"CO2 Jet", "co2-jet"},
                 {"A  --  B", "a-b"}};
    for (const auto& c : cases)
        EXPECT_EQ(host::oscName(c.name), c.address) << c.name;
}

TEST(OscRouterTest, MessagesBecomeActions) {
    // Indices follow playParameters: events 0 to 9, Hold 10, Scale 11, Count 12, Type 13, Color 14
    // to 16 and Only Slices 17.
    const auto params = playtest::playParameters();
    const host::OscRouter router(params);
    using Kind = host::ControlAction::Kind;
    const struct {
        host::OscMessage message;
        Kind kind;
        uint32_t index;
        float value;
    } cases[] = {
        {{"/param/scale", {number(2.5)}}, Kind::Set, 11, 2.5f},
        {{"/param/scale", {number(3, 'i')}}, Kind::Set, 11, 3.0f},
        {{"/param/count", {number(4, 'd')}}, Kind::Set, 12, 4.0f},
        {{"/param/type", {text("Blue Gas")}}, Kind::Set, 13, 2.0f},
        {{"/param/type", {number(1)}}, Kind::Set, 13, 1.0f},
        {{"/param/hold", {tag('T')}}, Kind::Set, 10, 1.0f},
        {{"/param/hold", {tag('F')}}, Kind::Set, 10, 0.0f},
        {{"/param/hold", {text("on")}}, Kind::Set, 10, 1.0f},
        {{"/param/color-green", {number(0.25)}}, Kind::Set, 15, 0.25f},
        {{"/press/event-10", {}}, Kind::Press, 9, 0.0f},
        {{"/param/event-2", {number(1)}}, Kind::Press, 1, 0.0f},
        {{"/param/event-2", {tag('T')}}, Kind::Press, 1, 0.0f},
        {{"/param/event-2", {number(0)}}, Kind::Set, 1, 0.0f},
        {{"/tap", {}}, Kind::Tap, 0, 0.0f},
    };
    // Options are set by element name ("Blue Gas" gives its value 2) or by number. Booleans accept
    // the T/F tags or the text "on". An event sent to /param becomes a Press when true and a Set
    // when 0.
    for (const auto& c : cases) {
        host::ControlAction action;
        std::string error;
        ASSERT_TRUE(router.route(c.message, &action, &error)) << c.message.path << ": " << error;
        EXPECT_EQ(action.kind, c.kind) << c.message.path;
        // Only Set and Press carry an index to check; Tap and the other kinds are checked by kind
        // alone.
        if (c.kind == Kind::Set) {
            EXPECT_EQ(action.setting.index, c.index) << c.message.path;
            EXPECT_FLOAT_EQ(action.setting.value, c.value) << c.message.path;
        } else if (c.kind == Kind::Press) {
            EXPECT_EQ(action.index, c.index);
        }
    }
    host::ControlAction action;
    // The error pointer may be null when the message is expected to succeed.
    ASSERT_TRUE(router.route({"/bpm", {number(128)}}, &action, nullptr));
    EXPECT_EQ(action.kind, Kind::Bpm);
    EXPECT_DOUBLE_EQ(action.bpm, 128.0);
    // A text parameter keeps its argument as text and marks the setting with isText.
    ASSERT_TRUE(router.route({"/param/only-slices", {text("1,3")}}, &action, nullptr));
    EXPECT_TRUE(action.setting.isText);
    EXPECT_EQ(action.setting.text, "1,3");
}

TEST(OscRouterTest, PresetAddressesRecallABankSlotByNumberOrName) {
    const host::OscRouter router(playtest::playParameters());
    // The slot is given as a number, a dashed name or the display name with its space. The action
    // carries the segment exactly as it appeared in the address.
    for (const char* name : {"3", "blue-gas", "Blue Gas"}) {
        host::ControlAction action;
        std::string error;
        ASSERT_TRUE(router.route({std::string("/preset/") + name, {}}, &action, &error)) << error;
        EXPECT_EQ(action.kind, host::ControlAction::Kind::Recall);
        EXPECT_EQ(action.preset, name);
    }
}

TEST(OscRouterTest, UnknownAddressesAndWrongArgumentsAreRefusedWithALine) {
    const auto params = playtest::playParameters();
    const host::OscRouter router(params);
    // Addresses are case-sensitive, so "/Param/scale" and "/param/Scale" are refused. Numbers must
    // lie in the parameter's range, and options must be one of elementValues 0, 1 or 2. Text
    // parameters refuse numbers, and /press works only for events and takes no argument. Tempos
    // must be finite and between 20 and 999.
    const host::OscMessage cases[] = {
        {"/param/nothing", {number(1)}},
        {"/param/", {number(1)}},
        {"/press/nothing", {}},
        {"/Param/scale", {number(1)}},
        {"/param/Scale", {number(1)}},
        {"/volume", {number(1)}},
        {"/param/scale", {}},
        {"/param/scale", {number(1), number(2)}},
        {"/param/scale", {text("big")}},
        {"/param/scale", {number(11)}},            // outside 0.2 .. 10
        {"/param/scale", {tag('b')}},              // a blob
        {"/param/scale", {number(std::nan(""))}},  // not a number
        {"/param/type", {text("Green Gas")}},
        {"/param/type", {number(7)}},
        {"/param/hold", {text("maybe")}},
        {"/param/only-slices", {number(3)}},
        {"/press/only-slices", {}},
        {"/press/event-1", {number(1)}},
        {"/bpm", {}},
        {"/bpm", {text("fast")}},
        {"/bpm", {number(-5)}},
        {"/bpm", {number(0)}},
        {"/bpm", {number(4.9e-324, 'd')}},  // a denormal
        {"/bpm", {number(19.5)}},
        {"/bpm", {number(999.5, 'd')}},
        {"/bpm", {number(1e300, 'd')}},
        {"/bpm", {number(HUGE_VAL, 'd')}},
        {"/bpm", {number(std::nan(""), 'd')}},
        {"/tap", {number(1)}},
        {"/preset/", {}},
        {"/preset/2", {number(1)}},
    };
    for (const auto& message : cases) {
        host::ControlAction action;
        std::string error;
        // Every refusal both returns false and fills in an error, and the error is always one line
        // with no newline in it.
        EXPECT_FALSE(router.route(message, &action, &error)) << message.path;
        EXPECT_FALSE(error.empty()) << message.path;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    host::ControlAction action;
    std::string error;
    EXPECT_FALSE(router.route({"/bpm", {number(0)}}, &action, &error));
    EXPECT_EQ(error, "/bpm wants one tempo from 20 to 999 beats a minute");
    // Both ends of the tempo range are accepted, and the value comes back exactly as it was sent.
    for (const double bpm : {20.0, 999.0}) {
        ASSERT_TRUE(router.route({"/bpm", {number(bpm, 'd')}}, &action, &error)) << bpm;
        EXPECT_EQ(action.bpm, bpm);
    }
}

TEST(OscRouterTest, AddressesAndTextsAreQuotedEscapedAndShort) {
    const host::OscRouter router(playtest::playParameters());
    // In error messages, control bytes and bytes that are not ASCII appear as lowercase \x escapes
    // inside quotes, while printable characters such as '(' are kept. Text running to 65000
    // characters is cut short and ends in an ellipsis. An option's error lists its choices.
    const struct {
        host::OscMessage message;
        std::string error;
    } cases[] = {
        {{"/\x1b]0;owned\x07", {}}, "no OSC address \"/\\x1b]0;owned\\x07\""},
        {{"/param/\x1b[31mred", {number(1)}}, "no parameter answers to /param/\\x1b[31mred"},
        {{"/param/" + std::string(65000, 'a'), {number(1)}},
         "no parameter answers to /param/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u2026"},
        {{"/param/type", {text("\x1b[2J" + std::string(65000, 'x'))}},
         "/param/type: \"\\x1b[2Jxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\" is not a value for "
         "\"Type\": give a number or one of \"Natural\", \"Inferno\", \"Blue Gas\""},
        {{"/param/scale", {text("\xC3\x28\xFF")}},
         "/param/scale: \"\\xc3(\\xff\" is not a value for \"Scale\": give a number"},
    };
    for (const auto& c : cases) {
        host::ControlAction action;
        std::string error;
        EXPECT_FALSE(router.route(c.message, &action, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(OscRouterTest, TheAddressListAndSharedNames) {
    auto params = playtest::playParameters();
    params.push_back(playtest::parameter("Hold!", FF_TYPE_BOOLEAN, ""));
    // The parameter helper does not set an index, so each added parameter is given its position in
    // the list.
    params.back().index = static_cast<uint32_t>(params.size() - 1);
    const host::OscRouter router(params);
    const auto addresses = router.addresses();
    EXPECT_EQ(addresses.front(), "/press/event-1");
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "/param/hold"), addresses.end());
    // "Hold!" turns into "hold-", which counts as a different address from "hold", so nothing
    // clashes yet.
    EXPECT_EQ(std::count(addresses.begin(), addresses.end(), "/param/hold-"), 1);
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "/tap"), addresses.end());
    EXPECT_EQ(addresses.back(), "/preset/<number or name>");
    EXPECT_TRUE(router.clashes().empty());

    // "hold" gives the same address as "Hold" at index 10, which makes exactly one clash. The
    // earlier parameter keeps the plain address and the later one gets a "-2" suffix.
    params.push_back(playtest::parameter("hold", FF_TYPE_BOOLEAN, ""));
    params.back().index = static_cast<uint32_t>(params.size() - 1);
    const host::OscRouter clashing(params);
    ASSERT_EQ(clashing.clashes().size(), 1u);
    host::ControlAction action;
    ASSERT_TRUE(clashing.route({"/param/hold", {tag('T')}}, &action, nullptr));
    EXPECT_EQ(action.setting.index, 10u);  // the first "Hold" keeps the address
    ASSERT_TRUE(clashing.route({"/param/hold-2", {tag('T')}}, &action, nullptr));
    EXPECT_EQ(action.setting.index, params.back().index);  // numbered, not lost
}

TEST(OscRouterTest, EventsNamedBySymbolsAloneEachGetAnAddress) {
    // Both names are made only of symbols, so each turns into "-". The second is told apart by the
    // "-2" suffix.
    std::vector<host::ParameterInfo> params = {playtest::parameter("< >", FF_TYPE_EVENT, ""),
                                               playtest::parameter("> <", FF_TYPE_EVENT, "")};
    // Only the second parameter gets an index set here; the first is expected to answer as index
    // 0.
    params[1].index = 1;
    const host::OscRouter router(params);
    host::ControlAction action;
    ASSERT_TRUE(router.route({"/press/-", {}}, &action, nullptr));
    EXPECT_EQ(action.index, 0u);
    ASSERT_TRUE(router.route({"/press/-2", {}}, &action, nullptr));
    EXPECT_EQ(action.index, 1u);
}

}  // namespace
