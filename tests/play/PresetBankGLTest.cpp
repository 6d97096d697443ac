// The preset bank through the session on the headless context and the real
// plugin: recalled by slot (as the keys do), by OSC over UDP by number and by
// name, and by a MIDI program change through the byte seam RtMidi feeds; a
// morph; the tempo saved with a preset; a preset that failed to load kept.
#include <gtest/gtest.h>
#include <lo/lo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "host/play/PlaySession.h"
#include "host/play/Recorder.h"
#include "tests/support/GLTestContext.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PresetBankGLTest : public testsupport::GLTest {
  protected:
    // Each test gets its own folder named after the test, and anything left from an earlier run is
    // removed first, so slots are always counted from these three files alone.
    void SetUp() override {
        GLTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("pyrovane-bank-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "bank");
        // Three looks: the pattern, blue gas over black, green fire over black.
        write("01-pattern.json", R"("Output": "Over Input", "Glow": 0.2, "Type": "Natural")");
        // Only this preset carries a tempo (140), which the recall test expects to take effect
        // together with the parameters.
        write("02-Blue Gas.json", R"("Output": "Over Black", "Glow": 1.8, "Type": "Blue Gas")",
              140.0);
        write("03-green.json", R"("Output": "Fire Only", "Glow": 1.0, "Type": "Green Fire")");
    }
    // The OSC address exists only when start was asked for OSC. The session is finished before its
    // bank folder is deleted.
    void TearDown() override {
        if (address)
            lo_address_free(address);
        session.finish();
        std::filesystem::remove_all(dir);
    }

    // Builds a minimal preset file. A positive bpm adds a key after the parameters; for 140,
    // std::to_string gives "bpm": 140.000000. A bpm of zero leaves the key out.
    void write(const std::string& name, const std::string& entries, double bpm = 0.0) {
        std::ofstream(dir / "bank" / name)
            << "{\"plugin\": \"TOLIX Pyrovane\", \"parameters\": {" << entries << "}"
            << (bpm > 0.0 ? ", \"bpm\": " + std::to_string(bpm) : std::string()) << "}\n";
    }

    // Session options for the tests: a small fixed-size render of the built-in pattern, with the
    // bank pointed at this test's folder.
    void start(double morph = 0.0, bool withOsc = false) {
        host::PlayOptions options;
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.input = "pattern";
        options.width = 160;
        options.height = 90;
        options.sizeGiven = true;
        options.bankPath = (dir / "bank").string();
        options.morphSeconds = morph;
        options.midi = true;  // no MIDI system here: the seam alone
        options.midiMapPath = (dir / "map.json").string();
        // OSC is asked for on port "0", and the port actually used is read back from
        // session.oscPort() before a send address is made for it.
        if (withOsc)
            options.oscPort = "0";
        std::string error;
        // An ASSERT here returns only from start, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(session.start(options, &error)) << error;
        if (withOsc)
            address = lo_address_new("127.0.0.1", std::to_string(session.oscPort()).c_str());
    }

    // Steps the session on a simulated clock that advances 1/60 s per frame and checks done after
    // each frame. The default of 600 frames is ten simulated seconds. The short real sleep gives
    // UDP messages time to arrive. A failed frame is recorded and ends the wait with false.
    bool runUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            std::string error;
            if (!session.frame(clock, &error)) {
                ADD_FAILURE() << error;
                return false;
            }
            clock += 1.0 / 60.0;
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Linear search by name. On a miss it records a failure and returns 0, so the caller still
    // gets a usable index.
    uint32_t index(const std::string& name) const {
        for (const auto& param : session.params()) {
            if (param.name == name)
                return param.index;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }
    float value(const std::string& name) const { return session.instance().getFloat(index(name)); }
    // The option text a parameter holds.
    std::string shown(const std::string& name) const {
        // Compares the held float exactly against each option's value and returns that option's
        // name. If no option matches, the result is an empty string.
        const auto& param = session.params()[index(name)];
        const float held = session.instance().getFloat(param.index);
        for (size_t i = 0; i < param.elementValues.size(); ++i) {
            if (param.elementValues[i] == held)
                return param.elementNames[i];
        }
        return "";
    }

    std::filesystem::path dir;
    host::PlaySession session;
    lo_address address = nullptr;
    // Simulated time, passed to both frame and recall so morphs and tempo are timed in frames
    // rather than wall time.
    double clock = 0.0;
};

TEST_F(PresetBankGLTest, SlotsAreRecalledByKeyOscAndMidiProgramChange) {
    ASSERT_NO_FATAL_FAILURE(start(0.0, true));
    ASSERT_EQ(session.bank().slots().size(), 3u);
    // One frame runs before any recall, so the session is live when slots are switched.
    ASSERT_TRUE(runUntil([] { return true; }));

    // By slot number, as Shift+2 and F2 do; the tempo comes with it.
    ASSERT_TRUE(session.recall(2, clock));
    EXPECT_EQ(shown("Type"), "Blue Gas");
    EXPECT_FLOAT_EQ(value("Glow"), 1.8f);
    EXPECT_EQ(session.tempo().bpm(), 140.0);
    EXPECT_EQ(session.tempoSource(), host::TempoSource::Preset);
    EXPECT_EQ(session.currentSlot(), 2);

    // OSC by number, then by name in its OSC form.
    lo_send(address, "/preset/3", "");
    ASSERT_TRUE(runUntil([&] { return shown("Type") == "Green Fire"; }));
    EXPECT_EQ(shown("Output"), "Fire Only");
    // "blue-gas" matches the slot whose file is "02-Blue Gas.json": lower case, with the space
    // turned into a hyphen.
    lo_send(address, "/preset/blue-gas", "");
    ASSERT_TRUE(runUntil([&] { return shown("Type") == "Blue Gas"; }));
    // Neither message may change the look. There are only three slots, so 9 is out of range, and
    // the wait ends on the log line for the unknown name.
    lo_send(address, "/preset/nothing", "");
    lo_send(address, "/preset/9", "");
    ASSERT_TRUE(runUntil([&] {
        return std::any_of(session.log().begin(), session.log().end(), [](const std::string& l) {
            return l.find("no preset \"nothing\" in the bank") != std::string::npos;
        });
    }));

    // MIDI program 0 on channel 5 is slot 1.
    session.midiInput().push({0xC4, 0x00});
    ASSERT_TRUE(runUntil([&] { return shown("Type") == "Natural"; }));
    EXPECT_EQ(shown("Output"), "Over Input");
    EXPECT_EQ(session.currentSlot(), 1);
    // A slot that is not there changes nothing.
    session.midiInput().push({0xC0, 0x20});
    ASSERT_TRUE(runUntil([] { return true; }));
    EXPECT_EQ(session.currentSlot(), 1);
    // Slots are counted from 1, so slot 0 is refused.
    EXPECT_FALSE(session.recall(0, clock));
}

TEST_F(PresetBankGLTest, AMorphBlendsNumbersAndSwitchesOptionsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start(1.0));
    ASSERT_TRUE(runUntil([] { return true; }));
    ASSERT_TRUE(session.recall(1, clock));
    // Slot 1 is recalled with the one-second morph too, so the test waits for that morph to end
    // before starting the timed one.
    ASSERT_TRUE(runUntil([&] { return !session.morphing(); }));
    EXPECT_FLOAT_EQ(value("Glow"), 0.2f);

    const double from = clock;
    ASSERT_TRUE(session.recall(2, clock));
    // The option switched at once, before a frame ran.
    EXPECT_EQ(shown("Type"), "Blue Gas");
    EXPECT_EQ(shown("Output"), "Over Black");
    std::vector<float> glows;
    ASSERT_TRUE(runUntil(
        [&] {
            glows.push_back(value("Glow"));
            return !session.morphing();
        },
        200));
    // At 1/60 s per frame, one second is about 60 frames. The 0.05 tolerance allows roughly three
    // frames either way.
    EXPECT_NEAR(clock - from, 1.0, 0.05);
    size_t between = 0;
    for (size_t i = 0; i < glows.size(); ++i) {
        // Counts frames whose glow is clearly between 0.2 and 1.8. More than 30 of about 60 frames
        // must fall there, which a jump would not give, and each frame may not go below the one
        // before.
        between += glows[i] > 0.25f && glows[i] < 1.75f ? 1 : 0;
        if (i > 0) {
            EXPECT_GE(glows[i], glows[i - 1]);
        }
    }
    EXPECT_GT(between, 30u);
    EXPECT_FLOAT_EQ(glows.back(), 1.8f);
}

TEST_F(PresetBankGLTest, APresetThatFailedToLoadIsNeverOverwritten) {
    // Has no plugin key and names a parameter the plugin lacks. Glow still loads, but the slot is
    // marked failed.
    const std::string broken = "{\"parameters\": {\"Glow\": 1.5, \"No Such\": 3}}\n";
    std::ofstream(dir / "bank" / "04-broken.json") << broken;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session.recall(4, clock));  // what it can
    EXPECT_FLOAT_EQ(value("Glow"), 1.5f);
    EXPECT_TRUE(session.bank().slot(4)->failed);
    std::string saved;
    // Saving over a failed slot is refused, and the file keeps its exact bytes.
    EXPECT_FALSE(session.saveCurrent(&saved));
    EXPECT_EQ(readFile(dir / "bank" / "04-broken.json"), broken);
    // Into a new slot instead, with the tempo.
    session.setBpm(97.0, clock, host::TempoSource::Typed);
    // The new file takes the next free number after the four slots, giving 05, plus the given
    // name, and becomes the current slot.
    ASSERT_TRUE(session.saveNewSlot("kept", &saved));
    EXPECT_EQ(saved, (dir / "bank" / "05-kept.json").string());
    EXPECT_EQ(session.bank().slots().size(), 5u);
    EXPECT_EQ(session.currentSlot(), 5);
    EXPECT_NE(readFile(saved).find("\"bpm\": 97"), std::string::npos) << readFile(saved);
    // Saving again goes to the current slot, now a good one.
    session.setFloat(index("Glow"), 0.7f);
    ASSERT_TRUE(session.saveCurrent(&saved));
    EXPECT_EQ(saved, (dir / "bank" / "05-kept.json").string());
    EXPECT_NE(readFile(saved).find("\"Glow\": 0.7"), std::string::npos);

    // Not JSON at all: nothing loads, and nothing is saved over it.
    std::ofstream(dir / "bank" / "06-junk.json") << "not json";
    // The junk file was written after start, so the bank must rescan before slot 6 exists.
    session.bank().scan();
    EXPECT_FALSE(session.recall(6, clock));
    EXPECT_EQ(readFile(dir / "bank" / "06-junk.json"), "not json");
}

TEST_F(PresetBankGLTest, APanelValueOutsideTheRangeLandsOnItsEdge) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Each row gives a parameter, the value sent and the value it must hold. Glow stays within 0
    // to 2, Columns within 1 to 32, and a Scale of 3 is in range so it is kept. EXPECT_EQ on
    // floats works here because the edges are exact values.
    const struct {
        const char* name;
        float sent, held;
    } cases[] = {{"Glow", 1e9f, 2.0f},
                 {"Glow", -4.0f, 0.0f},
                 {"Columns", 100000.0f, 32.0f},
                 {"Columns", 0.0f, 1.0f},
                 {"Scale", 3.0f, 3.0f}};
    for (const auto& c : cases) {
        session.setFloat(index(c.name), c.sent);
        EXPECT_EQ(value(c.name), c.held) << c.name << " " << c.sent;
    }
}

TEST_F(PresetBankGLTest, ATakeShorterThanOneFrameLeavesNoFile) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(runUntil([] { return true; }));
    host::Recorder recorder;
    std::string error;
    const std::string take = (dir / "take.mp4").string();
    // The recorder runs at 30 frames per second, so one frame lasts about 0.033 s.
    ASSERT_TRUE(recorder.start(take, 160, 90, 30.0, 1.0, &error)) << error;
    ASSERT_TRUE(recorder.frame(session.target().framebuffer(), 1.0, &error)) << error;
    // Starts at 99 so the test can see that stop writes the count.
    uint64_t frames = 99;
    // Only 0.02 s has passed since the start at 1.0, less than one frame's time, so no frame is
    // counted and the file is removed.
    ASSERT_TRUE(recorder.stop(1.02, &frames, &error)) << error;
    EXPECT_EQ(frames, 0u);
    EXPECT_FALSE(std::filesystem::exists(take));
    // One frame's time is a take.
    ASSERT_TRUE(recorder.start(take, 160, 90, 30.0, 2.0, &error)) << error;
    ASSERT_TRUE(recorder.frame(session.target().framebuffer(), 2.0, &error)) << error;
    // 0.05 s covers at least one frame's time of 0.033 s, so the take is kept.
    ASSERT_TRUE(recorder.stop(2.05, &frames, &error)) << error;
    EXPECT_GE(frames, 1u);
    EXPECT_GT(std::filesystem::file_size(take), 0u);
    recorder.release();
}

}  // namespace
