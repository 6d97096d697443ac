// aubio's "default" onset method, a window of 512 samples moved by 256
// (11.6 ms at 22.05 kHz). It reports the time of what it found with its own
// latency taken off.
#include "host/audio/StrongOnsets.h"

#include <aubio/aubio.h>

namespace host {

namespace {
constexpr uint_t kWindow = 512;
constexpr uint_t kHop = 256;
// Onsets weaker than this (aubio's peak-picking threshold; its default is
// 0.3) are not pressed.
constexpr smpl_t kStrongOnsetThreshold = 0.5f;
}  // namespace

struct StrongOnsets::Detector {
    aubio_onset_t* onset = nullptr;
    fvec_t* input = nullptr;
    fvec_t* output = nullptr;
    uint_t filled = 0;
    std::vector<double> found;

    void run() {
        aubio_onset_do(onset, input, output);
        const double seconds = aubio_onset_get_last_s(onset);
        if (output->data[0] != 0.0f && seconds >= 0.0 && (found.empty() || seconds > found.back()))
            found.push_back(seconds);
        filled = 0;
    }
};

StrongOnsets::StrongOnsets(unsigned sampleRate) : detector_(std::make_unique<Detector>()) {
    char method[] = "default";
    detector_->onset = new_aubio_onset(method, kWindow, kHop, sampleRate);
    detector_->input = new_fvec(kHop);
    detector_->output = new_fvec(1);
    aubio_onset_set_threshold(detector_->onset, kStrongOnsetThreshold);
}

StrongOnsets::~StrongOnsets() {
    del_aubio_onset(detector_->onset);
    del_fvec(detector_->input);
    del_fvec(detector_->output);
}

void StrongOnsets::add(const float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        detector_->input->data[detector_->filled++] = samples[i];
        if (detector_->filled == kHop)
            detector_->run();
    }
}

std::vector<double> StrongOnsets::finish() {
    if (detector_->filled > 0) {
        for (uint_t i = detector_->filled; i < kHop; ++i)
            detector_->input->data[i] = 0.0f;
        detector_->run();
    }
    return std::move(detector_->found);
}

bool StrongOnsets::available() {
    return true;
}

}  // namespace host
