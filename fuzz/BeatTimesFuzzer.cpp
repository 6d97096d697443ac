// Fuzzes the beat-file reader: any bytes as a beat file. What it reads is
// finite, from 0 and increasing; what it says is one short plain line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/HostileLine.h"
#include "host/audio/BeatTimes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::BeatList beats;
    std::string error;
    if (!host::parseBeatTimes(text, "fuzz.txt", &beats, &error)) {
        fuzz::checkLine(error);
        return 0;
    }
    const std::vector<double>& times = beats.times;
    if (beats.tempos.size() != times.size() || beats.downbeat > 3)
        std::abort();
    for (size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || times[i] < 0.0 || (i > 0 && times[i] <= times[i - 1]) ||
            !std::isfinite(beats.tempos[i]) || beats.tempos[i] < 0.0)
            std::abort();
    }
    return 0;
}
