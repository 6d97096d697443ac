// A beat-time file: one beat a line, its time in seconds from the start of
// the track ("0.469"), then optionally the tempo around it in bpm and its
// place in the bar (1 to 4): "0.469 128.0 1". Times increase. Blank lines and
// lines starting with # are skipped, so a user can correct a tracked list by
// hand and comment on it; a list of bare times still reads, its first beat
// starting a bar.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A beat file larger than this is refused unread.
constexpr size_t kBeatFileBytes = size_t{64} << 20;

struct BeatList {
    std::vector<double> times;   // seconds, increasing
    std::vector<double> tempos;  // bpm around each beat, 0 where not known; as many as times
    size_t downbeat = 0;         // the first beat that starts a bar (0 to 3)
};

// The beats of `text`; false with "NAME:LINE: why" in `error` for the first
// line that is not a time at or after 0, not later than the one before, or
// whose tempo or place in the bar is no such number (the words quoted as
// short escaped excerpts), or when Ctrl-C came.
bool parseBeatTimes(const std::string& text, const std::string& name, BeatList* beats,
                    std::string* error);
bool readBeatTimes(const std::string& path, BeatList* beats, std::string* error);

// One beat a line, the time to the microsecond, with the tempo and the place
// in the bar when known.
std::string beatTimesText(const BeatList& beats);
bool writeBeatTimes(const std::string& path, const BeatList& beats, std::string* error);

}  // namespace host
