#include "host/audio/OnsetEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/audio/RealFft.h"

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bins of 22050 / 512 = 43 Hz; bin k belongs to band floor(3 log2 k).
constexpr size_t kBins = kEnvelopeWindow / 2 + 1;
// Bands up to this one (bins 1 to 4, 43 to 172 Hz) are the bass.
constexpr size_t kLastBassBand = 6;
// A band's level is log(1 + c a) of its amplitude a (1 for a full-scale
// sine), with a small c: nearly the amplitude itself, so a loud kick or
// snare counts for more than many quiet bands of a riff rising together
// (a dB scale makes off-beat guitar as strong as the drums).
constexpr float kCompression = 0.3f;
constexpr float kLevelScale = 20.0f;

struct BandTable {
    std::array<uint8_t, kBins> of{};
    BandTable() {
        for (size_t bin = 1; bin < kBins; ++bin)
            of[bin] = uint8_t(std::floor(3.0 * std::log2(double(bin))));
    }
};

}  // namespace

OnsetEnvelopeBuilder::OnsetEnvelopeBuilder() {
    // Before the track is silence: a track that starts with a hit has an
    // onset at its start.
    lastBands_.fill(0.0f);
    for (size_t i = 0; i < kEnvelopeWindow; ++i)
        hann_[i] = float(0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(kEnvelopeWindow)));
}

void OnsetEnvelopeBuilder::add(const float* samples, size_t count) {
    envelope_.samples += count;
    while (count > 0) {
        const size_t take = std::min(count, kEnvelopeWindow - filled_);
        std::memcpy(ring_.data() + filled_, samples, take * sizeof(float));
        filled_ += take;
        samples += take;
        count -= take;
        if (filled_ == kEnvelopeWindow) {
            analyseWindow();
            std::memmove(ring_.data(), ring_.data() + kEnvelopeHop,
                         (kEnvelopeWindow - kEnvelopeHop) * sizeof(float));
            filled_ -= kEnvelopeHop;
        }
    }
}

OnsetEnvelope OnsetEnvelopeBuilder::finish() {
    // The last windows reach past the end: they are filled with silence until
    // every decoded sample has been at the start of a hop.
    const uint64_t samples = envelope_.samples;
    while (double(envelope_.size()) * kEnvelopeHop < double(samples)) {
        std::fill(ring_.begin() + long(filled_), ring_.end(), 0.0f);
        filled_ = kEnvelopeWindow;
        analyseWindow();
        std::memmove(ring_.data(), ring_.data() + kEnvelopeHop,
                     (kEnvelopeWindow - kEnvelopeHop) * sizeof(float));
        filled_ -= kEnvelopeHop;
    }
    envelope_.samples = samples;
    OnsetEnvelope result = std::move(envelope_);
    envelope_ = OnsetEnvelope();
    filled_ = 0;
    lastBands_.fill(0.0f);
    return result;
}

void OnsetEnvelopeBuilder::analyseWindow() {
    static thread_local RealFft spectrum(kEnvelopeWindow);
    static const BandTable bands_;
    std::array<float, kEnvelopeWindow> windowed;
    double energy = 0.0;
    for (size_t i = 0; i < kEnvelopeWindow; ++i) {
        windowed[i] = ring_[i] * hann_[i];
        energy += double(ring_[i]) * ring_[i];
    }
    std::array<float, kBins> power;
    spectrum.power(windowed.data(), power.data());

    // A full-scale sine shows as (window / 4)^2 in its bin.
    const float scale = 1.0f / ((kEnvelopeWindow / 4.0f) * (kEnvelopeWindow / 4.0f));
    std::array<float, kBands> bands{};
    std::array<bool, kBands> used{};
    for (size_t bin = 1; bin < kBins; ++bin) {
        const size_t band = std::min<size_t>(bands_.of[bin], kBands - 1);
        bands[band] += power[bin] * scale;
        used[band] = true;
    }
    float rise = 0.0f, bassRise = 0.0f;
    for (size_t b = 0; b < kBands; ++b) {
        if (!used[b])
            continue;
        const float db = kLevelScale * std::log1p(kCompression * std::sqrt(bands[b]));
        const float up = std::max(0.0f, db - lastBands_[b]);
        rise += up;
        if (b <= kLastBassBand)
            bassRise += up;
        lastBands_[b] = db;
    }
    envelope_.strength.push_back(rise);
    envelope_.bass.push_back(bassRise);
    const double rms = std::sqrt(energy / kEnvelopeWindow);
    envelope_.level.push_back(float(20.0 * std::log10(rms + 1e-9)));
}

}  // namespace host
