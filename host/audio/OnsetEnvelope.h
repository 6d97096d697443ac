// What the beat tracker keeps of a track: a few values for every hop of 128
// samples at 22.05 kHz (172 a second), built block by block while the track
// is decoded, so a track of any length costs a few megabytes an hour.
//
// Each hop's window of 512 samples (Hann) is split into bands a third of an
// octave wide; the onset strength is how much the bands' levels (in dB) rose
// since the hop before, summed over the bands. The bass part (below 200 Hz)
// is kept on its own for the bar phase, and the level of the window for the
// silence test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

constexpr uint32_t kEnvelopeSampleRate = 22050;
constexpr size_t kEnvelopeHop = 128;
constexpr size_t kEnvelopeWindow = 512;

struct OnsetEnvelope {
    std::vector<float> strength;  // dB risen over all bands
    std::vector<float> bass;      // dB risen below 200 Hz
    std::vector<float> level;     // the window's RMS level in dBFS
    uint64_t samples = 0;         // decoded samples the envelope covers

    static constexpr double rate() { return double(kEnvelopeSampleRate) / kEnvelopeHop; }
    size_t size() const { return strength.size(); }
    // The time of hop `index`: the centre of its window.
    static double secondsAt(double index) {
        return (index * kEnvelopeHop + kEnvelopeWindow / 2.0) / kEnvelopeSampleRate;
    }
    double seconds() const { return double(samples) / kEnvelopeSampleRate; }
};

// Takes mono samples at kEnvelopeSampleRate in blocks of any size.
class OnsetEnvelopeBuilder {
  public:
    OnsetEnvelopeBuilder();
    void add(const float* samples, size_t count);
    // The envelope so far; the builder is empty afterwards.
    OnsetEnvelope finish();

  private:
    void analyseWindow();

    static constexpr size_t kBands = 26;
    std::array<float, kEnvelopeWindow> ring_{};
    size_t filled_ = 0;    // samples in ring_, up to the window
    size_t sinceHop_ = 0;  // samples since the last window was analysed
    std::array<float, kEnvelopeWindow> hann_{};
    std::array<float, kBands> lastBands_{};
    OnsetEnvelope envelope_;
};

}  // namespace host
