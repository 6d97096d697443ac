// A fast Fourier transform of real samples, for the power spectrum of a block whose length is a
// power of two: the block is read as half as many complex values, transformed in place (radix 2,
// real and imaginary parts in arrays of their own) and the spectrum of the real block is untangled
// from it.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

class RealFft {
  public:
    // `size`: a power of two, at least 4.
    explicit RealFft(size_t size);
    // |X[k]|^2 for k = 0 .. size/2 of `samples` (size values) into `power`.
    void power(const float* samples, float* power);
    size_t size() const { return size_; }

  private:
    size_t size_;
    size_t half_;  // the complex transform's length
    // For the stage that joins transforms of length h: h twiddles from [h].
    std::vector<float> stageRe_, stageIm_;
    // e^(-2 pi i k / size) for the untangling.
    std::vector<float> untangleRe_, untangleIm_;
    std::vector<size_t> reversed_;
    std::vector<float> re_, im_;
};

}  // namespace host
