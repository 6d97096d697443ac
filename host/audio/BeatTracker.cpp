// aubio's "default" tempo and onset methods, a window of 1024 samples moved
// by 512 (11.6 ms at 44.1 kHz). Both report the time of what they found
// with their own latency taken off.
#include "host/audio/BeatTracker.h"

#include <aubio/aubio.h>

#include <memory>

namespace host {

namespace {

constexpr uint_t kWindow = 1024;
constexpr uint_t kHop = 512;
// Onsets weaker than this (aubio's peak-picking threshold; its default is
// 0.3) are not pressed.
constexpr smpl_t kStrongOnsetThreshold = 0.5f;

struct TempoDeleter {
    void operator()(aubio_tempo_t* tempo) const { del_aubio_tempo(tempo); }
};
struct OnsetDeleter {
    void operator()(aubio_onset_t* onset) const { del_aubio_onset(onset); }
};
struct VectorDeleter {
    void operator()(fvec_t* vector) const { del_fvec(vector); }
};

void addIncreasing(std::vector<double>* times, double seconds) {
    if (seconds >= 0.0 && (times->empty() || seconds > times->back()))
        times->push_back(seconds);
}

}  // namespace

bool trackBeats(const AudioTrack& track, TrackedBeats* tracked, std::string*) {
    char method[] = "default";
    std::unique_ptr<aubio_tempo_t, TempoDeleter> tempo(
        new_aubio_tempo(method, kWindow, kHop, kAudioSampleRate));
    std::unique_ptr<aubio_onset_t, OnsetDeleter> onset(
        new_aubio_onset(method, kWindow, kHop, kAudioSampleRate));
    std::unique_ptr<fvec_t, VectorDeleter> input(new_fvec(kHop));
    std::unique_ptr<fvec_t, VectorDeleter> tempoOut(new_fvec(2));
    std::unique_ptr<fvec_t, VectorDeleter> onsetOut(new_fvec(1));
    aubio_onset_set_threshold(onset.get(), kStrongOnsetThreshold);

    TrackedBeats result;
    const size_t count = track.samples.size();
    // The last block is padded with silence so the track's end is heard too.
    for (size_t start = 0; start < count; start += kHop) {
        for (uint_t i = 0; i < kHop; ++i) {
            const size_t at = start + i;
            input->data[i] = at < count ? track.samples[at] : 0.0f;
        }
        aubio_tempo_do(tempo.get(), input.get(), tempoOut.get());
        if (tempoOut->data[0] != 0.0f)
            addIncreasing(&result.beats, aubio_tempo_get_last_s(tempo.get()));
        aubio_onset_do(onset.get(), input.get(), onsetOut.get());
        if (onsetOut->data[0] != 0.0f)
            addIncreasing(&result.onsets, aubio_onset_get_last_s(onset.get()));
    }
    *tracked = std::move(result);
    return true;
}

}  // namespace host
