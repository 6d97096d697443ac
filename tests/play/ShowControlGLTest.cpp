// Show control through the session on the headless context: real OSC
// messages over UDP on loopback (liblo's lo_send), and MIDI bytes through the
// seam RtMidi's callback feeds, applied by the frame loop to the real plugin.
#include <gtest/gtest.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/instance/PresetFile.h"
#include "host/play/PlaySession.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ScratchFolder.h"

namespace {

class ShowControlGLTest : public testsupport::GLTest {
  protected:
    void TearDown() override {
        if (address)
            lo_address_free(address);
    }

    static host::PlayOptions options() {
        host::PlayOptions options;
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.input = "pattern";
        options.width = 160;
        options.height = 90;
        options.sizeGiven = true;
        return options;
    }

    void startOsc() {
        host::PlayOptions withOsc = options();
        withOsc.oscPort = "0";
        std::string error;
        ASSERT_TRUE(session.start(withOsc, &error)) << error;
        ASSERT_GT(session.oscPort(), 0);
        address = lo_address_new("127.0.0.1", std::to_string(session.oscPort()).c_str());
        ASSERT_NE(address, nullptr);
    }

    // The player with MIDI on the control port (no map file yet), its
    // start-up lines swallowed.
    void startMidi() {
        host::PlayOptions withMidi = options();
        withMidi.midi = true;
        withMidi.midiMapPath = (dir / "map.json").string();
        testing::internal::CaptureStderr();
        std::string error;
        const bool started = session.start(withMidi, &error);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << error;
    }

    // Frames on a 60 Hz clock until `done` holds; UDP takes its time.
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            std::string error;
            if (!session.frame(clock, &error)) {
                ADD_FAILURE() << error;
                return false;
            }
            clock += 1.0 / 60.0;
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    uint32_t index(const std::string& name) const {
        for (const auto& param : session.params()) {
            if (param.name == name)
                return param.index;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }
    float value(const std::string& name) const { return session.instance().getFloat(index(name)); }
    float option(const std::string& name, const std::string& text) const {
        const auto& param = session.params()[index(name)];
        for (size_t i = 0; i < param.elementNames.size(); ++i) {
            if (param.elementNames[i] == text)
                return param.elementValues[i];
        }
        ADD_FAILURE() << name << " has no option " << text;
        return -1.0f;
    }
    size_t logLines(const std::string& start) const {
        return static_cast<size_t>(std::count_if(
            session.log().begin(), session.log().end(),
            [&](const std::string& line) { return line.compare(0, start.size(), start) == 0; }));
    }

    // A UDP packet of any bytes to the player's port.
    void sendRaw(const std::string& bytes) const {
        const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(sock, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(session.oscPort()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                           sizeof to),
                  static_cast<ssize_t>(bytes.size()));
        ::close(sock);
    }

    // The tempo Ctrl+S saves with a preset.
    double savedBpm() {
        const std::string path = (dir / "saved.json").string();
        std::string error;
        EXPECT_TRUE(session.savePreset(path, &error)) << error;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return host::presetBpm(text.str());
    }

    testsupport::ScratchFolder scratch{"pyrovane-show-control"};
    std::filesystem::path dir = scratch.path();
    host::PlaySession session;
    lo_address address = nullptr;
    double clock = 0.0;
};

TEST_F(ShowControlGLTest, OscMessagesSetValuesPressEventsAndSetTheTempo) {
    startOsc();
    ASSERT_GT(lo_send(address, "/param/scale", "f", 5.0f), 0);
    lo_send(address, "/param/type", "s", "Inferno");
    lo_send(address, "/param/hold-fire", "T");
    lo_send(address, "/param/jets-per-slice", "i", 3);
    lo_send(address, "/param/auto-fire", "s", "Every Beat");
    lo_send(address, "/bpm", "f", 128.0f);
    ASSERT_TRUE(runUntil([&] { return session.tempo().bpm() > 0.0; }));
    EXPECT_FLOAT_EQ(value("Scale"), 5.0f);
    EXPECT_EQ(value("Type"), option("Type", "Inferno"));
    EXPECT_EQ(value("Hold Fire"), 1.0f);
    EXPECT_EQ(value("Jets Per Slice"), 3.0f);
    EXPECT_EQ(value("Auto Fire"), option("Auto Fire", "Every Beat"));
    EXPECT_NEAR(session.tempo().bpm(), 128.0, 1e-3);

    // A press is 1 for one frame, then 0.
    lo_send(address, "/press/burst", "");
    ASSERT_TRUE(runUntil([&] { return value("Burst") == 1.0f; }));
    ASSERT_TRUE(runUntil([] { return true; }));
    EXPECT_EQ(value("Burst"), 0.0f);

    lo_send(address, "/param/hold-fire", "F");
    lo_send(address, "/tap", "");
    ASSERT_TRUE(runUntil([&] { return value("Hold Fire") == 0.0f; }));
    EXPECT_EQ(logLines("OSC: "), 0u);
}

TEST_F(ShowControlGLTest, UnknownAddressesAndWrongTypesChangeNothingAndLogOneLine) {
    startOsc();
    ASSERT_TRUE(runUntil([] { return true; }));
    const auto before = session.values();
    lo_send(address, "/param/no-such-thing", "f", 1.0f);
    lo_send(address, "/press/no-such-thing", "");
    lo_send(address, "/param/scale", "s", "huge");
    lo_send(address, "/param/scale", "f", 50.0f);
    lo_send(address, "/param/scale", "ff", 1.0f, 2.0f);
    lo_send(address, "/param/type", "s", "Green Gas");
    lo_send(address, "/param/hold-fire", "s", "maybe");
    lo_send(address, "/param/only-slices", "f", 2.0f);
    lo_send(address, "/press/burst", "i", 1);
    lo_send(address, "/bpm", "s", "fast");
    lo_send(address, "/bpm", "f", -3.0f);
    lo_blob blob = lo_blob_new(4, "abcd");
    lo_send(address, "/param/scale", "b", blob);
    lo_blob_free(blob);
    lo_send(address, "/Hold-Fire", "T");
    sendRaw("not an OSC packet");
    // A good message last: once it lands, every bad one has been handled.
    lo_send(address, "/param/speed", "f", 2.0f);
    ASSERT_TRUE(runUntil([&] { return value("Speed") == 2.0f; }));
    const auto after = session.values();
    for (size_t i = 0; i < before.size(); ++i) {
        if (session.params()[i].name == "Speed")
            continue;
        EXPECT_EQ(before[i].value, after[i].value) << session.params()[i].name;
        EXPECT_EQ(before[i].text, after[i].text) << session.params()[i].name;
    }
    EXPECT_EQ(session.tempo().bpm(), 0.0);
    // Fourteen bad messages within a second: one line.
    EXPECT_EQ(logLines("OSC: "), 1u);
    // A second later the next bad one has its line, counting those left out.
    clock += 1.5;
    lo_send(address, "/param/no-such-thing", "f", 1.0f);
    ASSERT_TRUE(runUntil([&] { return logLines("OSC: ") == 2; }));
    EXPECT_NE(session.log().back().find("more left out"), std::string::npos)
        << session.log().back();
}

// After /bpm 120, a tempo no one can play (zero, negative, denormal, NaN, an
// infinity, huge) changes neither the tempo nor the bar phase; escape
// sequences in an address or a text reach the log only as escapes.
TEST_F(ShowControlGLTest, BadTemposChangeNothingAndEscapesAreLoggedEscaped) {
    startOsc();
    lo_send(address, "/bpm", "f", 120.0f);
    ASSERT_TRUE(runUntil([&] { return session.tempo().bpm() == 120.0; }));
    const double phaseAt = clock;
    const float phase = session.tempo().barPhase(phaseAt);
    for (const double bpm :
         {4.9e-324, 0.0, -0.0, -120.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 19.99, 1000.0}) {
        lo_send(address, "/bpm", "d", bpm);
        lo_send(address, "/bpm", "f", static_cast<float>(bpm));
    }
    lo_send(address, "/bpm", "i", 0);
    lo_send(address, "/bpm", "h", static_cast<int64_t>(1) << 62);
    lo_send(address, "/param/speed", "f", 2.0f);
    ASSERT_TRUE(runUntil([&] { return value("Speed") == 2.0f; }));
    EXPECT_EQ(session.tempo().bpm(), 120.0);
    EXPECT_EQ(session.tempo().barPhase(phaseAt), phase);
    EXPECT_EQ(session.tempo().beat(clock),
              1 + static_cast<int>(session.tempo().barPhase(clock) * 4));
    lo_send(address, "/bpm", "f", 20.0f);
    ASSERT_TRUE(runUntil([&] { return session.tempo().bpm() == 20.0; }));
    lo_send(address, "/bpm", "d", 999.0);
    ASSERT_TRUE(runUntil([&] { return session.tempo().bpm() == 999.0; }));

    const auto logged = [&](const std::string& needle) {
        return std::any_of(
            session.log().begin(), session.log().end(),
            [&](const std::string& line) { return line.find(needle) != std::string::npos; });
    };
    clock += 1.5;
    lo_send(address, "/param/\x1b]0;owned\x07\x1b[31m", "f", 1.0f);
    ASSERT_TRUE(runUntil([&] { return logged("owned"); }));
    clock += 1.5;
    lo_send(address, "/param/type", "s", ("\x1b[2J\x1b[31m" + std::string(65000, 'x')).c_str());
    ASSERT_TRUE(runUntil([&] { return logged("/param/type: "); }));
    for (const std::string& line : session.log()) {
        if (line.compare(0, 5, "OSC: ") != 0)
            continue;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    }
    EXPECT_TRUE(logged("OSC: no parameter answers to /param/\\x1b]0;owned\\x07\\x1b[31m"));
    EXPECT_TRUE(logged("OSC: /param/type: \"\\x1b[2J\\x1b[31m" + std::string(31, 'x') +
                       "\u2026\" is not a value for \"Type\""));
}

TEST_F(ShowControlGLTest, MidiLearnsAndDrivesThePluginAndSavesItsMap) {
    host::PlayOptions withMidi = options();
    withMidi.midi = true;
    withMidi.midiMapPath = (dir / "map.json").string();
    const bool sequencer = std::filesystem::exists("/dev/snd/seq");
    testing::internal::CaptureStderr();
    std::string error;
    const bool started = session.start(withMidi, &error);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << error;
    ASSERT_NE(session.midiMap(), nullptr);
    if (!sequencer) {
        // No MIDI system: one line says so, and the player runs on.
        EXPECT_EQ(logLines("no MIDI system"), 1u);
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }

    host::MidiMap& map = *session.midiMap();
    map.learn(index("Scale"));
    session.midiInput().push({0xB0, 21, 0});
    ASSERT_TRUE(runUntil([&] { return map.learning() < 0; }));
    EXPECT_EQ(session.log().back(), "MIDI: CC 21 ch 1 drives \"Scale\"");
    map.learn(index("Burst"));
    session.midiInput().push({0x99, 36, 100});
    ASSERT_TRUE(runUntil([&] { return map.learning() < 0; }));
    map.learn(index("Hold Fire"));
    session.midiInput().push({0x90, 40, 100});
    ASSERT_TRUE(runUntil([&] { return map.learning() < 0; }));

    session.midiInput().push({0xB0, 21, 127});
    session.midiInput().push({0x90, 40, 100});
    ASSERT_TRUE(runUntil([] { return true; }));
    EXPECT_FLOAT_EQ(value("Scale"), 10.0f);
    EXPECT_EQ(value("Hold Fire"), 1.0f);
    session.midiInput().push({0x99, 36, 100});
    session.midiInput().push({0x90, 40, 100});
    ASSERT_TRUE(runUntil([] { return true; }));
    EXPECT_EQ(value("Burst"), 1.0f);
    EXPECT_EQ(value("Hold Fire"), 0.0f);

    // The map was saved as it was learned, and a new session loads it.
    session.finish();
    host::PlaySession again;
    ASSERT_TRUE(again.start(withMidi, &error)) << error;
    ASSERT_EQ(again.midiMap()->bindings().size(), 3u);
    again.midiInput().push({0xB0, 21, 0});
    ASSERT_TRUE(again.frame(0.0, &error)) << error;
    EXPECT_FLOAT_EQ(again.instance().getFloat(index("Scale")), 0.2f);
}

TEST_F(ShowControlGLTest, MidiClockOnTheControlPortDrivesTheBeatWhileItPulses) {
    ASSERT_NO_FATAL_FAILURE(startMidi());
    std::string error;
    // Start, then 120 bpm: 48 pulses a second, four every five frames.
    session.midiInput().push({0xFA});
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 5 == 0) {
            for (int i = 0; i < 4; ++i)
                session.midiInput().push({0xF8});
        }
        ASSERT_TRUE(session.frame(clock, &error)) << error;
        clock += 1.0 / 60.0;
    }
    EXPECT_EQ(logLines("tempo from MIDI clock"), 1u);
    EXPECT_EQ(logLines("MIDI: "), 0u) << "clock bytes are not learned as controls";
    // The clock stops pulsing: taps and /bpm take over after half a second.
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_TRUE(session.frame(clock, &error)) << error;
        clock += 1.0 / 60.0;
    }
    EXPECT_EQ(logLines("tempo from taps and /bpm"), 1u);
}

TEST_F(ShowControlGLTest, UnderMidiClockNudgeMovesOurBeatAndCtrlSSavesTheClocksTempo) {
    ASSERT_NO_FATAL_FAILURE(startMidi());
    std::string error;
    // 120 bpm, four pulses every five frames; the bar phase is read on the
    // frame that takes a group, where it is the pulses counted since Start.
    // The phase never runs back by a little (a new bar from Start, or the
    // source changing, may jump): "Auto Fire" would count a beat twice.
    int pulses = 0;
    float before = 0.0f;
    auto play = [&](int groups) {
        for (int frame = 1; frame <= 5 * groups; ++frame) {
            if (frame % 5 == 0) {
                for (int i = 0; i < 4; ++i)
                    session.midiInput().push({0xF8});
                pulses += 4;
            }
            ASSERT_TRUE(session.frame(clock, &error)) << error;
            clock += 1.0 / 60.0;
            const float now = session.tempoStatus().barPhase;
            const float back = before - now;
            EXPECT_FALSE(back > 0.0f && back < 0.125f) << "from " << before << " back to " << now;
            before = now;
        }
    };
    auto barPhaseOff = [&](double nudged) {
        const double bars = (pulses - 1) / 96.0 - nudged * 120.0 / 240.0;
        const double off = session.tempoStatus().barPhase - (bars - std::floor(bars));
        return std::abs(off - std::floor(off + 0.5));
    };
    session.midiInput().push({0xFA});
    play(16);
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: MIDI clock, 120.0 bpm");
    EXPECT_LT(barPhaseOff(0.0), 1e-4);

    // The BPM field sets the held tempo; the clock still drives, and it is
    // the clock's tempo that Ctrl+S saves.
    session.setBpm(90.0, clock, host::TempoSource::Typed);
    play(1);
    EXPECT_EQ(session.tempoSource(), host::TempoSource::Typed);
    EXPECT_EQ(logLines("MIDI clock drives the tempo; 90.0 bpm is held for when it stops"), 1u);
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: MIDI clock, 120.0 bpm");
    EXPECT_DOUBLE_EQ(savedBpm(), 120.0);

    // Two clicks of "+": our beat 40 ms after the clock's.
    session.nudgeTempo(0.02);
    session.nudgeTempo(0.02);
    play(2);
    EXPECT_LT(barPhaseOff(0.04), 1e-4) << session.tempoStatus().barPhase;
    EXPECT_STREQ(session.tempoStatus().text().data(),
                 "Tempo: MIDI clock, 120.0 bpm, nudged +40 ms");

    // The clock stops: the held tempo drives and is what Ctrl+S saves; a
    // nudge now moves the held beat, and the clock's offset waits for it.
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_TRUE(session.frame(clock, &error)) << error;
        clock += 1.0 / 60.0;
    }
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: BPM field, 90.0 bpm");
    EXPECT_DOUBLE_EQ(savedBpm(), 90.0);
    session.nudgeTempo(-0.02);
    session.midiInput().push({0xFA});
    pulses = 0;
    before = 0.0f;
    play(16);
    EXPECT_STREQ(session.tempoStatus().text().data(),
                 "Tempo: MIDI clock, 120.0 bpm, nudged +40 ms");
    EXPECT_LT(barPhaseOff(0.04), 1e-4) << session.tempoStatus().barPhase;
}

}  // namespace
