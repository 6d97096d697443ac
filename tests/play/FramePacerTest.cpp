#include "host/play/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Frames shown at `times` for a recording of `fps` stopped at `end`: the
// copies of each, then those added at the end.
std::vector<uint32_t> pace(double fps, const std::vector<double>& times, double end) {
    host::FramePacer pacer(fps);
    std::vector<uint32_t> copies;
    for (double t : times)
        copies.push_back(pacer.copiesFor(t));
    copies.push_back(pacer.copiesAtEnd(end));
    return copies;
}

TEST(FramePacerTest, RepeatsSlowFramesAndDropsFastOnes) {
    const struct {
        const char* what;
        double fps;
        std::vector<double> times;
        double end;
        std::vector<uint32_t> copies;
    } cases[] = {
        {"on the rate", 10.0, {0.0, 0.1, 0.2}, 0.3, {1, 1, 1, 0}},
        {"twice as fast", 10.0, {0.0, 0.05, 0.1, 0.15, 0.2}, 0.25, {1, 0, 1, 0, 1, 0}},
        {"a stall of 0.35 s", 10.0, {0.0, 0.35, 0.4}, 0.5, {1, 3, 1, 0}},
        {"stopped long after the last frame", 10.0, {0.0}, 1.0, {1, 9}},
        {"stopped at once", 30.0, {0.0}, 0.0, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pace(c.fps, c.times, c.end), c.copies) << c.what;
}

TEST(FramePacerTest, ARecordingIsAsLongAsItRan) {
    // A window at an uneven 47 frames a second, recorded at 30 for 5 s.
    host::FramePacer pacer(30.0);
    uint64_t total = 0;
    double t = 0.0;
    for (; t < 5.0; t += 1.0 / 47.0)
        total += pacer.copiesFor(t);
    total += pacer.copiesAtEnd(t);
    EXPECT_EQ(total, pacer.written());
    EXPECT_NEAR(static_cast<double>(total), t * 30.0, 1.0);
}

}  // namespace
