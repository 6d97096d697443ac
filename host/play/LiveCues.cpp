/*
 * Turns a parsed cue list into cues bound to plugin parameter indices, then hands them out by
 * elapsed seconds, once or over and over. resolve() refills the stored cues and must come first.
 * loop() sets the cycle length from the last stored cue. advance() keeps a cursor and a cycle
 * start between calls, so each cue is handed out once per cycle and the caller receives them as a
 * batch per frame.
 */
#include "host/play/LiveCues.h"

#include <cmath>

#include "base/Excerpt.h"
#include "host/instance/ErrorLines.h"

namespace host {

bool LiveCues::resolve(const CueList& list, const std::vector<ParameterInfo>& params,
                       std::vector<std::string>* errors, std::vector<std::string>* warnings) {
    // Cues that resolve are kept even when others fail, so a false result still leaves a playable
    // partial list.
    cues_.clear();
    bool good = true;
    // A file of many mistakes gives its first few and one line counting the rest.
    ErrorLines mistakes(errors), notes(warnings);
    for (const Cue& cue : list.cues) {
        const std::string where = list.file + ":" + std::to_string(cue.line) + ": ";
        const ParameterInfo* param = findParameterByName(params, cue.name);
        if (!param) {
            mistakes.add(where + "the plugin has no parameter named " +
                         tolix::quotedExcerpt(cue.name));
            good = false;
            continue;
        }
        LiveCue live;
        live.seconds = cue.seconds;
        live.setting.index = param->index;
        if (cue.action == Cue::Action::Press) {
            if (isTextParameter(param->type)) {
                mistakes.add(where + "\"" + cue.name +
                             "\" is a text parameter; it cannot be pressed");
                good = false;
                continue;
            }
            // A press resolves no value; only the parameter index set above is used.
            live.press = true;
        } else {
            std::string error;
            if (!resolveValue(*param, cue.value, &live.setting, &error)) {
                mistakes.add(where + error);
                good = false;
                continue;
            }
            // A value that resolved with a warning is still kept and played.
            if (!live.setting.warning.empty())
                notes.add(where + "warning: " + live.setting.warning);
        }
        cues_.push_back(live);
    }
    mistakes.finish(list.file);
    notes.finish(list.file, "warnings");
    return good;
}

void LiveCues::loop(double bpm) {
    // The last stored cue marks the end of the file; with no cues the loop is one unit.
    const double last = cues_.empty() ? 0.0 : cues_.back().seconds;
    // One bar of four beats: at 120 bpm, 240 / 120 = 2 seconds.
    const double unit = bpm > 0.0 ? 240.0 / bpm : 1.0;
    // Rounds up past the last cue: last cue at 5.0 with 2 s bars gives floor(2.5) + 1 = 3 bars, 6
    // s; a cue exactly on 4.0 still gets a whole bar after it, 6 s.
    loopSeconds_ = (std::floor(last / unit) + 1.0) * unit;
}

std::vector<LiveCue> LiveCues::advance(double seconds) {
    std::vector<LiveCue> due;
    if (cues_.empty())
        return due;
    if (loopSeconds_ > 0.0) {
        // With a 6 s loop and 20 s gone, floor(20 / 6 - 1) = 2 cycles are skipped, leaving 8 s:
        // the loop below plays out one cycle and lands 2 s into the next.
        if (seconds - cycleStart_ >= 2.0 * loopSeconds_) {
            // A long stall: the cycles it missed are not played back to back.
            cycleStart_ += std::floor((seconds - cycleStart_) / loopSeconds_ - 1.0) * loopSeconds_;
        }
        // Each finished cycle first flushes whatever of it was not yet handed out, then restarts
        // the cursor.
        while (seconds - cycleStart_ >= loopSeconds_) {
            for (; next_ < cues_.size(); ++next_)
                due.push_back(cues_[next_]);
            cycleStart_ += loopSeconds_;
            next_ = 0;
        }
    }
    // Without a loop cycleStart_ stays 0, so cue times are compared with the clock directly.
    for (; next_ < cues_.size() && cues_[next_].seconds <= seconds - cycleStart_; ++next_)
        due.push_back(cues_[next_]);
    return due;
}

}  // namespace host
