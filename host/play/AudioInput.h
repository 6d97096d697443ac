// Live audio in: a source of the sound server (PulseAudio's record stream,
// through libpulse-simple; a PipeWire server answers it too) read on a
// thread of its own in blocks of mono samples, whose beat a LiveBeatTracker
// follows. The thread puts the beat on the steady clock and publishes it as
// four numbers under a sequence count; the frame loop reads them without a
// lock and never waits (a read the writer overlapped keeps the beat read
// before). With no server or no such source, start() fails with one line and
// the player runs on its other tempo sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/audio/LiveBeat.h"

namespace host {

class AudioInput {
  public:
    AudioInput() = default;
    ~AudioInput() { stop(); }
    AudioInput(const AudioInput&) = delete;
    AudioInput& operator=(const AudioInput&) = delete;

    // Connects to the source `device` (empty: the server's default source)
    // and starts listening. The beat is forecast `latencySeconds` ahead, so
    // fire comes that much earlier. False with one line in `error`.
    bool start(const std::string& device, double latencySeconds, std::string* error);
    void stop();
    bool running() const { return listening_ != nullptr; }
    // The source listened to, once started.
    const std::string& sourceName() const { return sourceName_; }

    // The frame loop's reading at `steadySeconds` (steadyClockSeconds()):
    // false when the sound has no beat now, else its tempo and bar phase.
    // The beat never runs back by less than half a beat, so a forecast
    // moved a little earlier does not count a beat twice.
    bool beatAt(double steadySeconds, double* bpm, float* barPhase);
    // What ended the listening, once; empty while it runs. A source that
    // has sent nothing for a second has no beat.
    std::string takeError();

    static double steadyClockSeconds();
    static constexpr size_t kBlock = 1024;  // samples a read, 46 ms
    static constexpr double kQuiet = 1.0;   // seconds without a read: no beat
    static constexpr double kStopWait = 2.0;

  private:
    // What the listening thread touches, shared with it: a thread stuck in
    // a read from a server that went away is let go at stop() and frees it
    // when it ends, so stopping never hangs the player.
    struct Listening;

    std::shared_ptr<Listening> listening_;
    std::string sourceName_;
    double latency_ = 0.0;
    std::thread thread_;
    // The frame loop's.
    LiveBeat seen_;
    double lastPosition_ = 0.0;
    bool hadBeat_ = false;
    bool failureTaken_ = false;
};

}  // namespace host
