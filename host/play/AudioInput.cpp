#include "host/play/AudioInput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/Fail.h"

namespace host {

namespace {

using tolix::fail;

// The clock of the sound against the steady clock: each read gives the
// steady time its last sample was heard (the read's return less what the
// server still holds), less the sound's own time. A late wake-up only makes
// that later, so the offset is the earliest of the last readings (1.5 s);
// the burst of reads from the server's buffer at the start is soon
// forgotten, and so is a pause in the sound.
constexpr size_t kOffsetReadings = 32;

}  // namespace

double AudioInput::steadyClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool AudioInput::start(const std::string& device, double latencySeconds, std::string* error) {
    stop();
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = kEnvelopeSampleRate;
    spec.channels = 1;
    // Reads of one block each, so the beat is no older than a block.
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(-1);
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(kBlock * sizeof(float));
    int code = 0;
    stream_ = pa_simple_new(nullptr, "pyrovane-host", PA_STREAM_RECORD,
                            device.empty() ? nullptr : device.c_str(), "beat tracking", &spec,
                            nullptr, &buffer, &code);
    if (!stream_) {
        if (code == PA_ERR_NOENTITY)
            return fail(error, "live audio: the sound server has no source \"" + device +
                                   "\"; the tempo comes from the other sources");
        return fail(error, std::string("live audio: cannot record from the sound server (") +
                               pa_strerror(code) + "); the tempo comes from the other sources");
    }
    sourceName_ = device.empty() ? "the default source" : device;
    latency_ = latencySeconds;
    tracker_ = LiveBeatTracker();
    seen_ = LiveBeat();
    hadBeat_ = false;
    lastPosition_ = 0.0;
    failure_.clear();
    failed_ = false;
    failureTaken_ = false;
    stopping_ = false;
    publish(LiveBeat());
    thread_ = std::thread([this] { listen(); });
    return true;
}

void AudioInput::stop() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (stream_)
        pa_simple_free(stream_);
    stream_ = nullptr;
}

void AudioInput::listen() {
    std::vector<float> block(kBlock);
    std::array<double, kOffsetReadings> readings{};
    size_t next = 0, kept = 0;
    while (!stopping_) {
        int code = 0;
        if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &code) < 0) {
            failure_ = std::string("live audio stopped (") + pa_strerror(code) +
                       "); the tempo comes from the other sources";
            failed_.store(true, std::memory_order_release);
            publish(LiveBeat());
            return;
        }
        const double now = steadyClockSeconds();
        const pa_usec_t buffered = pa_simple_get_latency(stream_, &code);
        tracker_.add(block.data(), block.size());
        const double heard = now - (buffered == pa_usec_t(-1) ? 0.0 : double(buffered) * 1e-6);
        const double reading = heard - tracker_.seconds();
        readings[next] = reading;
        next = (next + 1) % readings.size();
        kept = std::min(kept + 1, readings.size());
        const double offset = *std::min_element(readings.begin(), readings.begin() + long(kept));
        LiveBeat beat = tracker_.beat();
        beat.at += offset;
        publish(beat);
    }
}

void AudioInput::publish(const LiveBeat& beat) {
    // A sequence lock: odd while the numbers change.
    const uint64_t count = sequence_.load(std::memory_order_relaxed);
    sequence_.store(count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    at_.store(beat.at, std::memory_order_relaxed);
    period_.store(beat.period, std::memory_order_relaxed);
    number_.store(beat.number, std::memory_order_relaxed);
    downbeat_.store(beat.downbeat, std::memory_order_relaxed);
    sequence_.store(count + 2, std::memory_order_release);
}

bool AudioInput::beatAt(double steadySeconds, double* bpm, float* barPhase) {
    if (!stream_)
        return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint64_t before = sequence_.load(std::memory_order_acquire);
        if (before % 2 != 0)
            continue;
        LiveBeat read;
        read.at = at_.load(std::memory_order_relaxed);
        read.period = period_.load(std::memory_order_relaxed);
        read.number = number_.load(std::memory_order_relaxed);
        read.downbeat = downbeat_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before) {
            seen_ = read;
            break;
        }
    }
    if (!seen_.valid()) {
        hadBeat_ = false;
        return false;
    }
    double position = seen_.position(steadySeconds + latency_);
    if (hadBeat_ && position < lastPosition_ && lastPosition_ - position < 0.5)
        position = lastPosition_;
    lastPosition_ = position;
    hadBeat_ = true;
    *bpm = seen_.bpm();
    *barPhase = seen_.barPhase(position);
    return std::isfinite(*bpm);
}

std::string AudioInput::takeError() {
    if (failureTaken_ || !failed_.load(std::memory_order_acquire))
        return std::string();
    failureTaken_ = true;
    return failure_;
}

}  // namespace host
