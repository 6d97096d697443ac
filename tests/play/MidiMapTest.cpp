// MIDI bytes as RtMidi hands them over, learned and mapped to actions, and
// the mapping file.
#include "host/play/MidiMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/play/PlayParameters.h"
#include "tests/support/HostileText.h"

namespace {

using Kind = host::ControlAction::Kind;
using Bytes = std::vector<uint8_t>;

// Indices of the test parameters as playParameters lists them; the names follow the tests' use of
// them.
constexpr uint32_t kEvent1 = 0, kHold = 10, kScale = 11, kCount = 12, kType = 13;

// Feeds one message to the map and returns the actions it produced.
std::vector<host::ControlAction> send(host::MidiMap& map, const Bytes& bytes) {
    std::vector<host::ControlAction> actions;
    map.receive(bytes.data(), bytes.size(), &actions);
    return actions;
}

// Arms learning for `index`, then sends one message that must bind to it. The binding move itself
// yields no action, and learning ends (-1) afterwards.
void learn(host::MidiMap& map, uint32_t index, const Bytes& bytes) {
    map.learn(index);
    const host::MidiBinding* learned = nullptr;
    std::vector<host::ControlAction> actions;
    map.receive(bytes.data(), bytes.size(), &actions, &learned);
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->index, index);
    EXPECT_TRUE(actions.empty());  // the move that binds drives nothing
    EXPECT_EQ(map.learning(), -1);
}

TEST(MidiMapTest, AControlChangeDrivesAValueOverItsRange) {
    host::MidiMap map(playtest::playParameters());
    // 0xB0 to 0xBF are control changes on channels 1 to 16, so 0xB3 is channel 4.
    learn(map, kScale, {0xB0, 21, 5});  // CC 21 on channel 1
    learn(map, kCount, {0xB3, 22, 5});  // CC 22 on channel 4
    learn(map, kType, {0xB0, 23, 5});
    learn(map, kHold, {0xB0, 24, 5});
    learn(map, kEvent1, {0xB0, 25, 5});
    // Each row is a message and the parameter and value it must set. Scale spans 0.2 to 10
    // linearly over 0 to 127: 64 gives 0.2 + 9.8 × 64 / 127. Type steps through its three choices,
    // and Hold switches on at 64.
    const struct {
        Bytes bytes;
        uint32_t index;
        float value;
    } cases[] = {
        {{0xB0, 21, 0}, kScale, 0.2f},
        {{0xB0, 21, 127}, kScale, 10.0f},
        {{0xB0, 21, 64}, kScale, 0.2f + 9.8f * 64.0f / 127.0f},
        {{0xB3, 22, 127}, kCount, 8.0f},
        {{0xB3, 22, 60}, kCount, 4.0f},
        {{0xB0, 23, 0}, kType, 0.0f},
        {{0xB0, 23, 64}, kType, 1.0f},
        {{0xB0, 23, 127}, kType, 2.0f},
        {{0xB0, 24, 63}, kHold, 0.0f},
        {{0xB0, 24, 64}, kHold, 1.0f},
    };
    // Each message must give exactly one Set action, carrying the parameter index and value.
    for (const auto& c : cases) {
        const auto actions = send(map, c.bytes);
        ASSERT_EQ(actions.size(), 1u) << int(c.bytes[1]) << " " << int(c.bytes[2]);
        EXPECT_EQ(actions[0].kind, Kind::Set);
        EXPECT_EQ(actions[0].setting.index, c.index);
        EXPECT_FLOAT_EQ(actions[0].setting.value, c.value) << int(c.bytes[2]);
    }
    // An event presses as its control passes 64, not below.
    EXPECT_TRUE(send(map, {0xB0, 25, 10}).empty());
    // Crossing from 10 to 127 passes 64, so the event presses once.
    const auto press = send(map, {0xB0, 25, 127});
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].kind, Kind::Press);
    EXPECT_EQ(press[0].index, kEvent1);
    // The same controller on another channel is another control.
    EXPECT_TRUE(send(map, {0xB1, 21, 127}).empty());
}

TEST(MidiMapTest, ANotePressesAnEventAndTogglesABoolean) {
    host::MidiMap map(playtest::playParameters());
    // 0x99 is a note-on on channel 10, and the binding keeps that channel.
    learn(map, kEvent1, {0x99, 36, 100});  // note 36 on channel 10
    learn(map, kHold, {0x90, 60, 1});
    learn(map, kScale, {0x90, 62, 1});
    // An event bound to a note presses at any nonzero velocity.
    const auto press = send(map, {0x99, 36, 90});
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].kind, Kind::Press);
    EXPECT_EQ(press[0].index, kEvent1);
    // A note bound to a boolean gives Toggle rather than a Set.
    const auto toggle = send(map, {0x90, 60, 127});
    ASSERT_EQ(toggle.size(), 1u);
    EXPECT_EQ(toggle[0].kind, Kind::Toggle);
    EXPECT_EQ(toggle[0].index, kHold);
    // A note on a value parameter sets it from the velocity: 127 is Scale's top, 10.
    const auto velocity = send(map, {0x90, 62, 127});
    ASSERT_EQ(velocity.size(), 1u);
    EXPECT_FLOAT_EQ(velocity[0].setting.value, 10.0f);
    // Note-offs, also as note-on at velocity 0, do nothing.
    EXPECT_TRUE(send(map, {0x89, 36, 64}).empty());
    // 0x89 is a note-off; a note-on at velocity 0 is treated the same way.
    EXPECT_TRUE(send(map, {0x99, 36, 0}).empty());
}

// Program changes need no binding.
TEST(MidiMapTest, AProgramChangeRecallsABankSlotEvenWhileLearning) {
    host::MidiMap map(playtest::playParameters());
    const struct {
        Bytes bytes;
        int slot;  // 0: no action
    } cases[] = {
        {{0xC0, 0}, 1}, {{0xCF, 2}, 3}, {{0xC0, 127}, 128}, {{0xC0}, 0}, {{0xC0, 0x80}, 0},
    };
    for (const auto& c : cases) {
        const auto actions = send(map, c.bytes);
        ASSERT_EQ(actions.size(), c.slot > 0 ? 1u : 0u);
        if (c.slot > 0) {
            EXPECT_EQ(actions[0].kind, Kind::Recall);
            EXPECT_EQ(actions[0].slot, c.slot);
        }
    }
    // Learning does not take a program change: the recall still happens and learning stays armed.
    map.learn(kScale);
    EXPECT_EQ(send(map, {0xC0, 4}).size(), 1u);
    EXPECT_EQ(map.learning(), static_cast<int>(kScale));
}

TEST(MidiMapTest, LearningRebindsAndIgnoresWhatIsNoControl) {
    host::MidiMap map(playtest::playParameters());
    // Keeps learning armed through all the non-binding messages below.
    map.learn(kScale);
    // Clock, a short message and sysex do not bind (a program change
    // recalls a preset instead, see above).
    for (const Bytes& bytes :
         std::vector<Bytes>{{0xF8}, {0xB0, 21}, {0xF0, 1, 2, 0xF7}, {0x80, 60, 0}, {}}) {
        const host::MidiBinding* learned = nullptr;
        std::vector<host::ControlAction> actions;
        map.receive(bytes.data(), bytes.size(), &actions, &learned);
        EXPECT_EQ(learned, nullptr);
        EXPECT_TRUE(actions.empty());
    }
    EXPECT_EQ(map.learning(), static_cast<int>(kScale));
    // A null buffer with a nonzero length and no action list is fed in; nothing is asserted here
    // beyond the call returning.
    map.receive(nullptr, 3, nullptr);
    learn(map, kScale, {0xB0, 21, 0});
    // The same control learned for another parameter moves to it.
    learn(map, kCount, {0xB0, 21, 0});
    // Binding a control to Count takes it away from Scale, so the control belongs to one parameter
    // only.
    EXPECT_EQ(map.bindingOf(kScale), nullptr);
    ASSERT_EQ(map.bindings().size(), 1u);
    // A parameter learned again follows only its new control.
    learn(map, kCount, {0xB0, 30, 0});
    // After relearning, the old controller 21 drives nothing.
    EXPECT_TRUE(send(map, {0xB0, 21, 64}).empty());
    EXPECT_EQ(send(map, {0xB0, 30, 64}).size(), 1u);
    // The name shows the channel counted from 1.
    EXPECT_EQ(host::midiControlName(*map.bindingOf(kCount)), "CC 30 ch 1");
    map.learn(kHold);
    // Cancelling disarms learning, so the next control change neither binds nor acts.
    map.cancelLearn();
    EXPECT_EQ(send(map, {0xB0, 31, 64}).size(), 0u);
    EXPECT_EQ(map.bindings().size(), 1u);
}

// Each test gets a fresh empty folder under the system temp path, removed again afterwards.
class MidiMapFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / "pyrovane-midi-map";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes `text` to a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(MidiMapFileTest, MappingsRoundTripByNameThroughAReorderedList) {
    host::MidiMap map(playtest::playParameters());
    // 0xB2 is a control change on channel 3.
    learn(map, kScale, {0xB2, 21, 0});
    learn(map, kEvent1, {0x99, 36, 100});
    const std::string path = (dir / "map.json").string();
    std::string error;
    ASSERT_TRUE(map.save(path, &error)) << error;

    // Reversing the list and renumbering gives every parameter a new index; only the names stay.
    auto reordered = playtest::playParameters();
    std::reverse(reordered.begin(), reordered.end());
    for (uint32_t i = 0; i < reordered.size(); ++i)
        reordered[i].index = i;
    // The loaded map must resolve names against the reordered list, so Scale and Event 1 still
    // come back under their new indices.
    host::MidiMap loaded(reordered);
    std::vector<std::string> errors;
    ASSERT_TRUE(loaded.load(path, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(loaded.bindings().size(), 2u);
    const auto scale = send(loaded, {0xB2, 21, 127});
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(reordered[scale[0].setting.index].name, "Scale");
    EXPECT_FLOAT_EQ(scale[0].setting.value, 10.0f);
    const auto press = send(loaded, {0x99, 36, 1});
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(reordered[press[0].index].name, "Event 1");
}

// A file that is not valid JSON, is not an object, or lacks a usable "mappings" list fails with
// one error and leaves the Hold binding in place. A missing file does the same.
TEST_F(MidiMapFileTest, BadEntriesAreSkippedAndBadFilesChangeNothing) {
    host::MidiMap map(playtest::playParameters());
    learn(map, kHold, {0xB0, 1, 0});
    std::vector<std::string> errors;
    for (const std::string& text :
         {std::string("not json"), std::string("[]"), std::string("{\"mappings\": 3}")}) {
        errors.clear();
        EXPECT_FALSE(map.load(write("bad.json", text), &errors)) << text;
        EXPECT_EQ(errors.size(), 1u);
    }
    errors.clear();
    EXPECT_FALSE(map.load((dir / "missing.json").string(), &errors));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(map.bindings().size(), 1u);

    errors.clear();
    // A file whose structure is valid still loads when some entries are bad: each bad entry is
    // skipped and reported.
    ASSERT_TRUE(map.load(write("mixed.json", R"({"mappings": [
        {"parameter": "Scale", "control": "cc", "channel": 1, "number": 7},
        {"parameter": "Nothing", "control": "cc", "channel": 1, "number": 8},
        {"parameter": "Count", "control": "knob", "channel": 1, "number": 9},
        {"parameter": "Count", "control": "cc", "channel": 17, "number": 9},
        {"parameter": "Count", "control": "cc", "channel": 1, "number": 128},
        {"parameter": "Count", "control": "cc", "channel": 1},
        "Count"
    ]})"),
                         &errors));
    const std::string file = (dir / "mixed.json").string();
    // Mappings count from 1 and each carries its own line in the file. Six bad entries give five
    // lines and one summary; the plain "Count" string is the one left out.
    const std::vector<std::string> expected = {
        file + ":3: mapping 2 names no parameter of the plugin: \"Nothing\"",
        file + ":4: mapping 3 \"control\" is \"cc\" or \"note\", not \"knob\"",
        file + ":5: mapping 4 \"channel\" is a whole number from 1 to 16, not 17",
        file + ":6: mapping 5 \"number\" is a whole number from 0 to 127, not 128",
        file + ":7: mapping 6 has no \"number\"",
        file + ": 1 more mistake left out",
    };
    EXPECT_EQ(errors, expected);
    // A successful load replaces the earlier bindings: only Scale from the file remains, and the
    // Hold binding is gone.
    ASSERT_EQ(map.bindings().size(), 1u);
    EXPECT_EQ(map.bindings()[0].index, kScale);
}

// Hostile mapping files: every syntax error and every wrong shape has its
// own short line with its line; entries are checked one by one.
TEST(MidiMapHostileTest, EachMistakeHasItsOwnShortLine) {
    using hostile::repeat;
    using namespace std::string_literals;
    // Nesting kDeep levels deep must stop at the 64-level limit rather than recurse.
    const std::string deep = repeat("[", hostile::kDeep) + repeat("]", hostile::kDeep);
    const std::string entry =
        R"({"parameter": "Scale", "control": "cc", "channel": 1, "number": 7})";
    // `many` holds kManyKeys + 1 good entries, one per line, and `manyBad` holds 9000 entries
    // lacking three fields followed by one good entry.
    std::string many = "{\"mappings\": [\n", manyBad = many;
    for (size_t i = 0; i < hostile::kManyKeys; ++i)
        many += entry + ",\n";
    many += entry + "]}";
    for (size_t i = 0; i < 9000; ++i)
        manyBad += "{\"parameter\": \"Scale\"},\n";
    manyBad += entry + "]}";
    const std::string head = "{\"mappings\": [\n";
    const std::string fields = R"("control": "cc", "channel": 1, "number": 7)";
    // Each case: a label, the file text, whether loadText returns true, and the exact error lines
    // expected.
    const struct {
        const char* what;
        std::string text;
        bool loads;
        std::vector<std::string> errors;
    } cases[] = {
        {"not JSON",
         "not json",
         false,
         {"m.json:1: not a MIDI mapping file: expected a value, not \"not j\u2026\""}},
        {"empty",
         "",
         false,
         {"m.json:1: not a MIDI mapping file: the file ends where a value should be"}},
        {"cut short",
         head + entry,
         false,
         {"m.json:2: not a MIDI mapping file: expected ',' or ']', not the end of the file"}},
        {"a missing colon",
         "{\n\"mappings\" []}",
         false,
         {"m.json:2: not a MIDI mapping file: expected ':' after the key, not \"[\""}},
        {"a trailing comma",
         head + entry + ",\n]}",
         false,
         {"m.json:3: not a MIDI mapping file: expected a value, not \"]\""}},
        {"a bad literal",
         head + "tru]}",
         false,
         {"m.json:2: not a MIDI mapping file: expected a value, not \"tru]}\""}},
        {"a bad number",
         head + "01]}",
         false,
         {"m.json:2: not a MIDI mapping file: a bad number \"01]}\""}},
        {"a bad escape",
         head + "\"\\q\"]}",
         false,
         {"m.json:2: not a MIDI mapping file: a bad escape \"\\\\q\\\"]}\" in a text"}},
        {"a list",
         "[]",
         false,
         {"m.json:1: not a MIDI mapping file: the file holds a list, not an object "
          "{\"mappings\": [...]}"}},
        {"no mappings", "{}", false, {"m.json: not a MIDI mapping file: no \"mappings\" list"}},
        {"mappings of the wrong kind",
         "{\n\"mappings\": {}}",
         false,
         {"m.json:2: not a MIDI mapping file: \"mappings\" holds an object, not a list"}},
        {"mappings twice",
         "{\"mappings\": [],\n\"mappings\": []}",
         false,
         {"m.json:2: not a MIDI mapping file: \"mappings\" again (first at line 1)"}},
        {"nested 10^6 deep",
         head + deep + "]}",
         false,
         {"m.json:2: not a MIDI mapping file: nested deeper than 64 levels"}},
        {"10^5 entries",
         many,
         false,
         {"m.json:10002: not a MIDI mapping file: more than 10000 entries in one list"}},
        {"9000 bad entries",
         manyBad,
         true,
         {"m.json:2: mapping 1 has no \"control\", \"channel\", \"number\"",
          "m.json:3: mapping 2 has no \"control\", \"channel\", \"number\"",
          "m.json:4: mapping 3 has no \"control\", \"channel\", \"number\"",
          "m.json:5: mapping 4 has no \"control\", \"channel\", \"number\"",
          "m.json:6: mapping 5 has no \"control\", \"channel\", \"number\"",
          "m.json: 8995 more mistakes left out"}},
        {"a 10 MB name",
         head + "{\"parameter\": \"" + hostile::huge() + "\"}]}",
         false,
         {"m.json:2: not a MIDI mapping file: a text longer than 4096 bytes, starting "
          "\"xxxxxxxxxxxxxxxxxxxx\u2026\""}},
        {"a NUL and escapes in a name",
         head + "{\"parameter\": \"Sc\\u0000ale\\u001b[2J\", " + fields + "}]}",
         true,
         {"m.json:2: mapping 1 names no parameter of the plugin: \"Sc\\0ale\\x1b[2J\""}},
        {"a raw NUL",
         head + "{\"parameter\": \"Sc\0ale\"}]}"s,
         false,
         {"m.json:2: not a MIDI mapping file: a control character \"\\0\" inside a text "
          "(write it as an escape)"}},
        {"invalid UTF-8",
         head + "{\"parameter\": \"\xFF\"}]}",
         false,
         {"m.json:2: not a MIDI mapping file: bytes that are no UTF-8 inside a text: "
          "\"\\xff\\\"}]\""}},
        {"a byte-order mark", "\xEF\xBB\xBF" + head + entry + "]}", true, {}},
        {"duplicate keys, at the duplicate's line",
         head + "{\"parameter\": \"Scale\",\n\"parameter\": \"Count\", " + fields + "}]}",
         true,
         {"m.json:3: mapping 1 sets \"parameter\" again (first at line 2)"}},
        {"wrong types",
         head + "{\"parameter\": 3, " + fields + "},\n" +
             R"({"parameter": "Scale", "control": ["cc"], "channel": 1, "number": 7},)" + "\n" +
             R"({"parameter": "Scale", "control": "cc", "channel": "1", "number": 7},)" + "\n" +
             R"({"parameter": "Scale", "control": "cc", "channel": 1.5, "number": 7},)" + "\n" +
             R"({"parameter": "Scale", "control": "cc", "channel": 1, "number": null}]})",
         true,
         {"m.json:2: mapping 1 \"parameter\" wants a parameter name, not 3",
          "m.json:3: mapping 2 \"control\" is \"cc\" or \"note\", not a list",
          "m.json:4: mapping 3 \"channel\" is a whole number from 1 to 16, not \"1\"",
          "m.json:5: mapping 4 \"channel\" is a whole number from 1 to 16, not 1.5",
          "m.json:6: mapping 5 \"number\" is a whole number from 0 to 127, not null"}},
        {"a channel written 1.0",
         head + R"({"parameter": "Scale", "control": "cc", "channel": 1.0, "number": 7e0}]})",
         true,
         {}},
    };
    // Every case must return as expected, give exactly its listed errors, and keep every line
    // short and plain.
    for (const auto& c : cases) {
        host::MidiMap map(playtest::playParameters());
        std::vector<std::string> errors;
        EXPECT_EQ(map.loadText(c.text, "m.json", &errors), c.loads) << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        EXPECT_TRUE(hostile::shortPlainLines(errors)) << c.what;
    }
    // A channel written as 1.0 counts as the whole number 1, and a null error list is accepted.
    host::MidiMap map(playtest::playParameters());
    ASSERT_TRUE(map.loadText(
        head + R"({"parameter": "Scale", "control": "cc", "channel": 1.0, "number": 7}]})",
        "m.json", nullptr));
    ASSERT_EQ(map.bindings().size(), 1u);
    EXPECT_EQ(map.bindings()[0].channel, 1);
}

}  // namespace
