// `play --link` with a second Link peer: an ableton::Link instance of the
// test's own, in the same network namespace (tests/play/own-network.sh gives
// the test one whose loopback carries Link's multicast discovery). The
// session joins with its real LinkSession, the peer sets the tempo and the
// bar lines, and "Auto Fire" must light fire on the session's beats and bars,
// seen on the frames the real plugin draws. The other way, a real OSC /bpm
// and taps in the player change the peer's tempo.
#include <gtest/gtest.h>
#include <lo/lo.h>
#include <ableton/Link.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/instance/PresetFile.h"
#include "host/play/PlaySession.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ScratchFolder.h"

namespace {

using std::chrono::microseconds;

class LinkSessionGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        peer.enable(true);
    }
    void TearDown() override {
        if (address)
            lo_address_free(address);
        session.finish();
        peer.enable(false);
    }

    void start(bool withOsc) {
        host::PlayOptions options;
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.width = 160;
        options.height = 90;
        options.sizeGiven = true;
        options.link = true;
        // Short jets with no smoke or glow, so one burst has died down
        // before the next.
        options.settings = {"Auto Fire=Every Beat",
                            "Auto Pattern=Burst",
                            "Burst Delay=0",
                            "Duration=0.05",
                            "Smoke=0",
                            "Glow=0",
                            "Heat Haze=0",
                            "Layout=Columns",
                            "Columns=5",
                            "Output=Over Black"};
        if (withOsc)
            options.oscPort = "0";
        testing::internal::CaptureStderr();
        std::string error;
        const bool started = session.start(options, &error);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << error;
        if (withOsc) {
            address = lo_address_new("127.0.0.1", std::to_string(session.oscPort()).c_str());
            ASSERT_NE(address, nullptr);
        }
        ASSERT_TRUE(runUntil(
            [&] { return session.tempoStatus().peers == 1 && peer.numPeers() == 1; }, 10.0))
            << "the player and the test's peer never found each other";
    }

    double peerSeconds() const {
        return std::chrono::duration<double>(peer.clock().micros()).count();
    }

    // One frame on the real clock, about 30 a second as the music tests
    // render: its time on the peer's clock, how many warm pixels appeared
    // that were not warm before, and the bar phase the plugin got.
    struct Frame {
        double at;
        int fresh;
        float barPhase;
    };
    Frame frame() {
        std::this_thread::sleep_until(next);
        next = std::chrono::steady_clock::now() + std::chrono::microseconds(33333);
        Frame result{peerSeconds(), 0, 0.0f};
        // The player's clock starts at 0, as Player's does.
        if (origin < 0.0)
            origin = result.at;
        clock = result.at - origin;
        std::string error;
        EXPECT_TRUE(session.frame(clock, &error)) << error;
        result.barPhase = session.tempoStatus().barPhase;
        // The bottom quarter, rows bottom-up: where a jet starts, away from
        // the sparks of the bursts before, which rise.
        std::vector<uint8_t> pixels = session.target().readRGBA8();
        pixels.resize(pixels.size() / 4);
        std::vector<bool> warm(pixels.size() / 4);
        for (size_t i = 0; i < warm.size(); ++i) {
            const uint8_t* p = &pixels[i * 4];
            warm[i] = p[0] > 100 && p[0] > p[2];
            if (warm[i] && (before.empty() || !before[i]))
                ++result.fresh;
        }
        before = std::move(warm);
        return result;
    }

    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double until = peerSeconds() + seconds;
        while (peerSeconds() < until) {
            frame();
            if (done())
                return true;
        }
        return false;
    }

    // Four taps half a second apart from `first` (120 bpm), each on the
    // first frame at or past its time; gives the time the next tap would have.
    double tapFourTimes(double first) {
        double at = first;
        for (int taps = 0; taps < 4;) {
            frame();
            if (clock >= at) {
                session.tap(at);
                at += 0.5;
                ++taps;
            }
        }
        return at;
    }

    std::vector<Frame> record(double seconds) {
        std::vector<Frame> frames;
        const double until = peerSeconds() + seconds;
        while (peerSeconds() < until)
            frames.push_back(frame());
        return frames;
    }

    // Fire that starts on the beats of a grid that puts beat 0 at `zero`
    // (seconds), `beat` seconds a beat: in each beat's frames, from the first
    // at or past it to the next beat's, fire starts (the most warm pixels
    // appear) within two frames of its start on every `every`-th beat, and
    // none starts on the others (no frame has twice the new warm pixels of
    // the three before).
    static void expectFireOn(const std::vector<Frame>& frames, double zero, double beat, int every,
                             const std::string& what) {
        std::vector<size_t> due;  // the first frame at or past each beat
        long number = static_cast<long>(std::ceil((frames.front().at - zero) / beat));
        std::vector<long> numbers;
        for (size_t f = 0; f < frames.size(); ++f) {
            if (frames[f].at >= zero + number * beat) {
                due.push_back(f);
                numbers.push_back(number);
                number = static_cast<long>(std::floor((frames[f].at - zero) / beat)) + 1;
            }
        }
        std::string seen;
        for (const Frame& f : frames)
            seen += " " + std::to_string(f.fresh);
        ASSERT_GE(due.size(), 4u) << what;
        int fired = 0;
        for (size_t k = 0; k + 1 < due.size(); ++k) {
            const auto begin = frames.begin() + static_cast<long>(due[k]);
            const auto end = frames.begin() + static_cast<long>(due[k + 1]);
            const auto peak = std::max_element(
                begin, end, [](const Frame& a, const Frame& b) { return a.fresh < b.fresh; });
            const bool onBeat = numbers[k] % every == 0;
            if (onBeat) {
                EXPECT_GE(peak->fresh, kFire)
                    << what << ": no fire on the beat at frame " << due[k] << ";" << seen;
                EXPECT_LE(peak - begin, 2)
                    << what << ": fire " << peak - begin << " frames after the beat at frame "
                    << due[k] << ";" << seen;
                ++fired;
            } else {
                // The burst before may still spread; no new one starts.
                for (size_t f = std::max<size_t>(due[k], 3); f < due[k + 1]; ++f) {
                    const int before =
                        std::max({frames[f - 1].fresh, frames[f - 2].fresh, frames[f - 3].fresh});
                    EXPECT_FALSE(frames[f].fresh >= kFire && frames[f].fresh >= 2 * before)
                        << what << ": fire starts off the bar lines at frame " << f << ";" << seen;
                }
            }
        }
        EXPECT_GE(fired, 1) << what;
    }
    static constexpr int kFire = 12;  // new warm pixels in a frame where fire starts

    float option(const std::string& name, const std::string& text) const {
        for (const auto& param : session.params()) {
            for (size_t i = 0; param.name == name && i < param.elementNames.size(); ++i) {
                if (param.elementNames[i] == text)
                    return param.elementValues[i];
            }
        }
        ADD_FAILURE() << name << " has no option " << text;
        return -1.0f;
    }
    uint32_t index(const std::string& name) const {
        for (const auto& param : session.params()) {
            if (param.name == name)
                return param.index;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

    double peerBpm() const { return peer.captureAppSessionState().tempo(); }

    // The peer at `bpm` with a bar line at the time returned, and the player
    // on it.
    double peerSetsTheGrid(double bpm) {
        const double zero = peerSeconds() + 0.1;
        auto state = peer.captureAppSessionState();
        state.setTempo(bpm, peer.clock().micros());
        state.forceBeatAtTime(0.0, microseconds(static_cast<long long>(zero * 1e6)), 4.0);
        peer.commitAppSessionState(state);
        EXPECT_TRUE(runUntil([&] { return std::abs(session.tempoStatus().bpm - bpm) < 0.01; }, 5.0))
            << "the player's tempo stayed at " << session.tempoStatus().bpm;
        return zero;
    }

    // How far, in beats, the peer's beat now lies from a grid with beat 0
    // at `zero` (seconds) at `bpm`.
    double peerOffGrid(double zero, double bpm) const {
        const auto now = peer.clock().micros();
        const double beat = peer.captureAppSessionState().phaseAtTime(now, 4.0);
        const double want = (std::chrono::duration<double>(now).count() - zero) * bpm / 60.0;
        const double off = (beat - want) / 4.0;
        return 4.0 * std::abs(off - std::floor(off + 0.5));
    }

    // The same for the bar phase the plugin got on the last frame, in bars.
    double playerOffGrid(double zero, double bpm) const {
        const double bars = (origin + clock - zero) * bpm / 240.0;
        const double off = session.tempoStatus().barPhase - (bars - std::floor(bars));
        return std::abs(off - std::floor(off + 0.5));
    }

    std::string savedTempo() {
        const std::string path = (scratch.path() / "saved.json").string();
        std::string error;
        EXPECT_TRUE(session.savePreset(path, &error)) << error;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return std::to_string(host::presetBpm(text.str()));
    }

    ableton::Link peer{100.0};
    testsupport::ScratchFolder scratch{"pyrovane-link"};
    host::PlaySession session;
    lo_address address = nullptr;
    double clock = 0.0, origin = -1.0;
    std::vector<bool> before;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
};

TEST_F(LinkSessionGLTest, AutoFireLandsOnTheSessionsBeatsAndBarLines) {
    start(false);
    // The peer sets 140 bpm and a bar line at a time of its choosing.
    const double zero = peerSetsTheGrid(140.0);
    runUntil([] { return false; }, 0.3);
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: Link, 140.0 bpm, 1 peer");

    const double beat = 60.0 / 140.0;
    const std::vector<Frame> beats = record(2.5);
    // The bar phase the plugin got is the session's, quantum 4.
    for (const Frame& f : beats) {
        const double bars = (f.at - zero) / (4.0 * beat);
        const double off = std::abs(f.barPhase - (bars - std::floor(bars)));
        EXPECT_LT(std::min(off, 1.0 - off), 0.01) << "at " << f.at - zero << " s";
    }
    expectFireOn(beats, zero, beat, 1, "Every Beat");

    ASSERT_TRUE(session.setFloat(index("Auto Fire"), option("Auto Fire", "Every Bar")));
    record(0.3);  // the last beat's burst dies down
    expectFireOn(record(4.0), zero, beat, 4, "Every Bar");
}

TEST_F(LinkSessionGLTest, OscBpmAndTapsInThePlayerSetThePeersTempo) {
    start(true);
    ASSERT_EQ(lo_send(address, "/bpm", "f", 100.0f), 8 + 4 + 4);
    EXPECT_TRUE(runUntil([&] { return std::abs(peerBpm() - 100.0) < 0.01; }, 5.0))
        << "the peer's tempo is " << peerBpm();
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: Link, 100.0 bpm, 1 peer");

    // Four taps half a second apart: 120 bpm.
    double tapAt = tapFourTimes(clock);
    EXPECT_TRUE(runUntil([&] { return std::abs(peerBpm() - 120.0) < 0.01; }, 5.0))
        << "the peer's tempo is " << peerBpm();

    // The peer goes to 100 on its own; taps at the 120 the player still
    // holds give the session 120 again.
    auto state = peer.captureAppSessionState();
    state.setTempo(100.0, peer.clock().micros());
    peer.commitAppSessionState(state);
    ASSERT_TRUE(runUntil([&] { return std::abs(session.tempoStatus().bpm - 100.0) < 0.01; }, 5.0));
    // A new run of taps, after the pause that ends the last.
    tapFourTimes(std::max(clock, tapAt + host::TapTempo::kRunGap));
    EXPECT_TRUE(runUntil([&] { return std::abs(peerBpm() - 120.0) < 0.01; }, 5.0))
        << "the peer's tempo is " << peerBpm();
}

TEST_F(LinkSessionGLTest, NudgeMovesEveryPeersBeatGrid) {
    start(false);
    const double zero = peerSetsTheGrid(120.0);
    ASSERT_LT(peerOffGrid(zero, 120.0), 0.01);
    // The player nudges the grid it sees: first it must see the peer's.
    ASSERT_TRUE(runUntil([&] { return playerOffGrid(zero, 120.0) < 0.0025; }, 5.0))
        << "the player's bar phase is " << playerOffGrid(zero, 120.0) << " bars off";
    // Five clicks of "+": the session's beat 100 ms later, for the peer too;
    // then two of "-": 60 ms later in all.
    for (const auto& [clicks, later] : {std::pair{5, 0.1}, std::pair{-2, 0.06}}) {
        for (int i = 0; i < std::abs(clicks); ++i)
            session.nudgeTempo(clicks > 0 ? 0.02 : -0.02);
        EXPECT_TRUE(runUntil([&] { return peerOffGrid(zero + later, 120.0) < 0.01; }, 3.0))
            << later << " s later: the peer's beat is " << peerOffGrid(zero + later, 120.0)
            << " beats off";
        runUntil([] { return false; }, 0.3);
        EXPECT_LT(peerOffGrid(zero + later, 120.0), 0.01) << later << " s later";
        // And the plugin's bar phase follows the moved grid.
        for (int frames = 0; frames < 15; ++frames) {
            frame();
            EXPECT_LT(playerOffGrid(zero + later, 120.0), 0.0025) << later << " s later";
        }
    }
    EXPECT_DOUBLE_EQ(peerBpm(), 120.0);
}

TEST_F(LinkSessionGLTest, CtrlSSavesTheSessionsTempoAndARecalledOneLeavesTheSession) {
    start(false);
    peerSetsTheGrid(140.0);
    // The player holds no tempo of its own (no --bpm): Ctrl+S saves the
    // session's.
    EXPECT_EQ(savedTempo(), std::to_string(140.0));

    const std::string preset = (scratch.path() / "at-90.json").string();
    std::string error;
    ASSERT_TRUE(host::writePresetFile(
        preset,
        host::presetJson(session.library().name(), session.params(), session.values(), 90.0),
        &error))
        << error;
    ASSERT_TRUE(session.recallFile(preset, clock));
    runUntil([] { return false; }, 1.0);
    EXPECT_EQ(session.tempoSource(), host::TempoSource::Preset);
    EXPECT_DOUBLE_EQ(peerBpm(), 140.0);
    EXPECT_STREQ(session.tempoStatus().text().data(), "Tempo: Link, 140.0 bpm, 1 peer");
    EXPECT_EQ(savedTempo(), std::to_string(140.0));
}

}  // namespace
