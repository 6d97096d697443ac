// A beat-time file: one beat a line, in seconds from the start of the track
// ("0.469"), increasing. Blank lines and lines starting with # are skipped, so
// a user can correct a tracked list by hand and comment on it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A beat file larger than this is refused unread.
constexpr size_t kBeatFileBytes = size_t{64} << 20;

// The beats of `text`; false with "NAME:LINE: why" in `error` for the first
// line that is not a time at or after 0, or not later than the one before
// (the line quoted as a short escaped excerpt), or when Ctrl-C came.
bool parseBeatTimes(const std::string& text, const std::string& name, std::vector<double>* beats,
                    std::string* error);
bool readBeatTimes(const std::string& path, std::vector<double>* beats, std::string* error);

// One time a line, to the microsecond.
std::string beatTimesText(const std::vector<double>& beats);
bool writeBeatTimes(const std::string& path, const std::vector<double>& beats, std::string* error);

}  // namespace host
