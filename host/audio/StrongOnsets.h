// The strong onsets of a track (on the beat or not), found by aubio's onset
// detector block by block while the track is decoded: the hits `--onsets`
// presses an event on. The Windows build has no aubio and finds none.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace host {

class StrongOnsets {
  public:
    // Mono samples at `sampleRate`.
    explicit StrongOnsets(unsigned sampleRate);
    ~StrongOnsets();
    StrongOnsets(const StrongOnsets&) = delete;
    StrongOnsets& operator=(const StrongOnsets&) = delete;

    void add(const float* samples, size_t count);
    // Seconds, increasing; the track's end is padded with silence first.
    std::vector<double> finish();
    // False where this build cannot find onsets.
    static bool available();

  private:
    struct Detector;
    std::unique_ptr<Detector> detector_;
};

}  // namespace host
