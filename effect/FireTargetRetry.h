// When the frame asks for its fire target again after the target could not
// be had at some size. Every try allocates, so a size that failed is not
// tried on every frame, but once a second of effect time: the driver may have
// memory again later. Another size is tried at once. Only the first failure
// of a size is logged, so a host's log gets one line per failing size.
#pragma once

namespace tolix {

class FireTargetRetry {
  public:
    static constexpr double kInterval = 1.0;  // effect seconds between tries of a failed size

    // Whether to try width x height at effect time now.
    bool due(int width, int height, double now) const {
        return !failedBefore(width, height) || now >= retryAt_;
    }
    // Whether width x height is the size that failed last (its failure is logged).
    bool failedBefore(int width, int height) const { return width == width_ && height == height_; }
    void failed(int width, int height, double now) {
        width_ = width;
        height_ = height;
        retryAt_ = now + kInterval;
    }
    void succeeded() { *this = FireTargetRetry(); }

  private:
    int width_ = 0, height_ = 0;  // 0 x 0: nothing failed
    double retryAt_ = 0.0;
};

}  // namespace tolix
