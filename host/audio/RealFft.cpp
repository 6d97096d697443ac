/*
 * Computes power spectra of real blocks. The constructor builds twiddle tables for each radix-2
 * stage and for the untangling step, plus a bit-reversal permutation. power() packs even and odd
 * samples into one complex sequence half as long and runs the butterflies in place. It then
 * separates the real block's spectrum from the result. The scratch arrays re_ and im_ are members
 * that power() writes, so one instance serves one caller at a time.
 */
#include "host/audio/RealFft.h"

#include <cmath>

namespace host {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

RealFft::RealFft(size_t size)
    : size_(size),
      half_(size / 2),
      stageRe_(size / 2),
      stageIm_(size / 2),
      untangleRe_(size / 2 + 1),
      untangleIm_(size / 2 + 1),
      reversed_(size / 2),
      re_(size / 2),
      im_(size / 2) {
    // Stage h joins length-h transforms with twiddles e^(-2 pi i k / 2h), stored at [h, 2h), so
    // all the stages fit in half_ slots without overlapping.
    for (size_t h = 1; h < half_; h *= 2) {
        for (size_t k = 0; k < h; ++k) {
            const double angle = -kPi * double(k) / double(h);
            stageRe_[h + k] = float(std::cos(angle));
            stageIm_[h + k] = float(std::sin(angle));
        }
    }
    for (size_t k = 0; k <= half_; ++k) {
        const double angle = -2.0 * kPi * double(k) / double(size);
        untangleRe_[k] = float(std::cos(angle));
        untangleIm_[k] = float(std::sin(angle));
    }
    size_t bits = 0;
    // bits is log2 of half_: 8 for a 512-sample block.
    while ((size_t(1) << bits) < half_)
        ++bits;
    for (size_t i = 0; i < half_; ++i) {
        size_t r = 0;
        for (size_t b = 0; b < bits; ++b)
            r |= ((i >> b) & 1u) << (bits - 1 - b);
        reversed_[i] = r;
    }
}

void RealFft::power(const float* samples, float* power) {
    // z[n] = x[2n] + i x[2n+1], in bit-reversed order.
    for (size_t n = 0; n < half_; ++n) {
        re_[reversed_[n]] = samples[2 * n];
        im_[reversed_[n]] = samples[2 * n + 1];
    }
    float* re = re_.data();
    float* im = im_.data();
    for (size_t h = 1; h < half_; h *= 2) {
        const float* wr = &stageRe_[h];
        const float* wi = &stageIm_[h];
        for (size_t start = 0; start < half_; start += 2 * h) {
            float* ar = re + start;
            float* ai = im + start;
            float* br = ar + h;
            float* bi = ai + h;
            for (size_t k = 0; k < h; ++k) {
                const float tr = wr[k] * br[k] - wi[k] * bi[k];
                const float ti = wr[k] * bi[k] + wi[k] * br[k];
                br[k] = ar[k] - tr;
                bi[k] = ai[k] - ti;
                ar[k] += tr;
                ai[k] += ti;
            }
        }
    }
    // X[k] = E[k] + w^k O[k], with E = (Z[k] + conj Z[M-k]) / 2 and
    // O = (Z[k] - conj Z[M-k]) / 2i.
    for (size_t k = 0; k <= half_; ++k) {
        // Z repeats every half_ values, so k = 0 and k = half_ both read Z[0], differing only in
        // their twiddle, which gives the DC and Nyquist bins.
        const size_t a = k % half_, b = (half_ - k) % half_;
        const float er = 0.5f * (re[a] + re[b]), ei = 0.5f * (im[a] - im[b]);
        const float orr = 0.5f * (im[a] + im[b]), oi = -0.5f * (re[a] - re[b]);
        const float xr = er + untangleRe_[k] * orr - untangleIm_[k] * oi;
        const float xi = ei + untangleRe_[k] * oi + untangleIm_[k] * orr;
        power[k] = xr * xr + xi * xi;
    }
}

}  // namespace host
