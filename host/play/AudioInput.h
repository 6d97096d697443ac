// Live audio in: a source of the sound server (PulseAudio's record stream,
// through libpulse-simple; a PipeWire server answers it too) read on a
// thread of its own in blocks of mono samples, whose beat a LiveBeatTracker
// follows. The thread puts the beat on the steady clock and publishes it as
// four numbers under a sequence count; the frame loop reads them without a
// lock and never waits (a read the writer overlapped keeps the beat read
// before). With no server or no such source, start() fails with one line and
// the player runs on its other tempo sources.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "host/audio/LiveBeat.h"
#include "host/audio/LiveBeatTracker.h"

struct pa_simple;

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
    bool running() const { return thread_.joinable(); }
    // The source listened to, once started.
    const std::string& sourceName() const { return sourceName_; }

    // The frame loop's reading at `steadySeconds` (steadyClockSeconds()):
    // false when the sound has no beat now, else its tempo and bar phase.
    // The beat never runs back by less than half a beat, so a forecast
    // moved a little earlier does not count a beat twice.
    bool beatAt(double steadySeconds, double* bpm, float* barPhase);
    // What ended the listening, once; empty while it runs.
    std::string takeError();

    static double steadyClockSeconds();
    static constexpr size_t kBlock = 1024;  // samples a read, 46 ms

  private:
    void listen();
    void publish(const LiveBeat& beat);

    pa_simple* stream_ = nullptr;
    std::string sourceName_;
    double latency_ = 0.0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    LiveBeatTracker tracker_;  // the listening thread's
    // The beat on the steady clock, as published.
    std::atomic<uint64_t> sequence_{0};
    std::atomic<double> at_{0.0}, period_{0.0};
    std::atomic<int64_t> number_{0};
    std::atomic<int> downbeat_{0};
    // The frame loop's.
    LiveBeat seen_;
    double lastPosition_ = 0.0;
    bool hadBeat_ = false;
    // The listening thread writes failure_ once, then sets failed_.
    std::string failure_;
    std::atomic<bool> failed_{false};
    bool failureTaken_ = false;
};

}  // namespace host
