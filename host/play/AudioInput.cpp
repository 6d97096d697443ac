#include "host/play/AudioInput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/Fail.h"
#include "host/audio/LiveBeatTracker.h"

namespace host {

namespace {

using tolix::fail;

// The clock of the sound against the steady clock: a read that had to wait
// for its block gives the steady time its last sample was heard (the read's
// return less what the server still holds), less the sound's own time. Reads
// that returned at once (the thread was behind and took blocks already
// there) say nothing about when the sound came and are left out. A late
// wake-up only makes a reading later, so the offset is the earliest of the
// last readings.
constexpr size_t kOffsetReadings = 32;
// A read that took at least this share of a block's time waited for it.
constexpr double kWaitedShare = 0.25;

}  // namespace

struct AudioInput::Listening {
    pa_simple* stream = nullptr;
    std::atomic<bool> stopping{false}, ended{false};
    LiveBeatTracker tracker;
    // The beat on the steady clock under a sequence count (odd while the
    // numbers change), and when the last read came.
    std::atomic<uint64_t> sequence{0};
    std::atomic<double> at{0.0}, period{0.0}, readAt{0.0};
    std::atomic<int64_t> number{0};
    std::atomic<int> downbeat{0};
    // Written once, then `failed` is set.
    std::string failure;
    std::atomic<bool> failed{false};

    ~Listening() {
        if (stream)
            pa_simple_free(stream);
    }

    void publish(const LiveBeat& beat, double now) {
        const uint64_t count = sequence.load(std::memory_order_relaxed);
        sequence.store(count + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        at.store(beat.at, std::memory_order_relaxed);
        period.store(beat.period, std::memory_order_relaxed);
        number.store(beat.number, std::memory_order_relaxed);
        downbeat.store(beat.downbeat, std::memory_order_relaxed);
        readAt.store(now, std::memory_order_relaxed);
        sequence.store(count + 2, std::memory_order_release);
    }

    void listen() {
        std::vector<float> block(kBlock);
        std::array<double, kOffsetReadings> readings{};
        size_t next = 0, kept = 0;
        while (!stopping) {
            int code = 0;
            const double asked = steadyClockSeconds();
            if (pa_simple_read(stream, block.data(), block.size() * sizeof(float), &code) < 0) {
                failure = std::string("live audio stopped (") + pa_strerror(code) +
                          "); the tempo comes from the other sources";
                failed.store(true, std::memory_order_release);
                publish(LiveBeat(), steadyClockSeconds());
                break;
            }
            const double now = steadyClockSeconds();
            const pa_usec_t buffered = pa_simple_get_latency(stream, &code);
            tracker.add(block.data(), block.size());
            const double heard = now - (buffered == pa_usec_t(-1) ? 0.0 : double(buffered) * 1e-6);
            const double blockSeconds = double(kBlock) / kEnvelopeSampleRate;
            if (now - asked >= kWaitedShare * blockSeconds || kept == 0) {
                readings[next] = heard - tracker.seconds();
                next = (next + 1) % readings.size();
                kept = std::min(kept + 1, readings.size());
            }
            const double offset =
                *std::min_element(readings.begin(), readings.begin() + long(kept));
            LiveBeat beat = tracker.beat();
            beat.at += offset;
            publish(beat, now);
        }
        ended = true;
    }
};

double AudioInput::steadyClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool AudioInput::start(const std::string& device, double latencySeconds, std::string* error) {
    stop();
    pa_sample_spec sound{};
    sound.format = PA_SAMPLE_FLOAT32NE;
    sound.rate = kEnvelopeSampleRate;
    sound.channels = 1;
    // Reads of one block each, so the beat is no older than a block.
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(-1);
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(kBlock * sizeof(float));
    int code = 0;
    pa_simple* stream = pa_simple_new(nullptr, "pyrovane-host", PA_STREAM_RECORD,
                                      device.empty() ? nullptr : device.c_str(), "beat tracking",
                                      &sound, nullptr, &buffer, &code);
    if (!stream) {
        if (code == PA_ERR_NOENTITY)
            return fail(error, "live audio: the sound server has no source \"" + device +
                                   "\"; the tempo comes from the other sources");
        return fail(error, std::string("live audio: cannot record from the sound server (") +
                               pa_strerror(code) + "); the tempo comes from the other sources");
    }
    listening_ = std::make_shared<Listening>();
    listening_->stream = stream;
    listening_->publish(LiveBeat(), steadyClockSeconds());
    sourceName_ = device.empty() ? "the default source" : device;
    latency_ = latencySeconds;
    seen_ = LiveBeat();
    hadBeat_ = false;
    lastPosition_ = 0.0;
    failureTaken_ = false;
    std::shared_ptr<Listening> shared = listening_;
    thread_ = std::thread([shared] { shared->listen(); });
    return true;
}

void AudioInput::stop() {
    if (!listening_)
        return;
    listening_->stopping = true;
    // A read returns within a block while the server sends; one that went
    // away may leave the read stuck, and then the thread is let go.
    const double until = steadyClockSeconds() + kStopWait;
    while (!listening_->ended && steadyClockSeconds() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (listening_->ended)
        thread_.join();
    else
        thread_.detach();
    listening_.reset();
}

bool AudioInput::beatAt(double steadySeconds, double* bpm, float* barPhase) {
    if (!listening_)
        return false;
    Listening& in = *listening_;
    double readAt = 0.0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint64_t before = in.sequence.load(std::memory_order_acquire);
        if (before % 2 != 0)
            continue;
        LiveBeat read;
        read.at = in.at.load(std::memory_order_relaxed);
        read.period = in.period.load(std::memory_order_relaxed);
        read.number = in.number.load(std::memory_order_relaxed);
        read.downbeat = in.downbeat.load(std::memory_order_relaxed);
        const double readTime = in.readAt.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (in.sequence.load(std::memory_order_relaxed) == before) {
            seen_ = read;
            readAt = readTime;
            break;
        }
    }
    // Nothing read for a while: the server stalled or went away.
    if (readAt > 0.0 && steadySeconds - readAt > kQuiet)
        seen_.period = 0.0;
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
    if (failureTaken_ || !listening_ || !listening_->failed.load(std::memory_order_acquire))
        return std::string();
    failureTaken_ = true;
    return listening_->failure;
}

}  // namespace host
