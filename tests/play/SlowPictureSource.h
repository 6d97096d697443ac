// A picture source that stands in for a camera: numbered pictures (the
// number in every byte's low bits of the first pixel) at a set interval,
// optionally failing after a count.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/play/PictureSource.h"

namespace playtest {

class SlowPictureSource : public host::PictureSource {
  public:
    // `interval` seconds between pictures (the source's own time), `pace`
    // the rate the reader holds it to (0: none).
    SlowPictureSource(uint32_t width, uint32_t height, double interval, double pace)
        : picture_(static_cast<size_t>(width) * height * 4), interval_(interval), pace_(pace) {}
    void failAfter(uint64_t count) { failAfter_ = count; }

    bool open(std::string*) override { return true; }
    const uint8_t* next(std::string* error) override {
        if (count_ == failAfter_) {
            *error = "the fake camera unplugged";
            return nullptr;
        }
        if (interval_ > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(interval_));
        picture_[0] = static_cast<uint8_t>(count_++);
        return picture_.data();
    }
    double pace() const override { return pace_; }
    void close() override {}

  private:
    std::vector<uint8_t> picture_;
    double interval_, pace_;
    uint64_t count_ = 0;
    uint64_t failAfter_ = UINT64_MAX;
};

}  // namespace playtest
