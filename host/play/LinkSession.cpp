#include "host/play/LinkSession.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Fail.h"
#include "host/play/TapTempo.h"

#ifdef PYROVANE_HAVE_LINK
#include <ableton/Link.hpp>
#endif

namespace host {

#ifdef PYROVANE_HAVE_LINK

// The frame loop is the one thread that reads and commits, so it uses the
// calls Link keeps free of locks for such a thread.
struct LinkSession::Link {
    explicit Link(double bpm) : link(bpm) {}
    ableton::Link link;
};

LinkSession::LinkSession() = default;
LinkSession::~LinkSession() {
    stop();
}

bool LinkSession::start(double bpm, std::string* error) {
    stop();
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return tolix::fail(error, "Link needs a tempo above 0 to start with");
    // Link's network layer reports a failure to set up by throwing.
    try {
        link_ = std::make_unique<Link>(std::clamp(bpm, TapTempo::kMinBpm, TapTempo::kMaxBpm));
        link_->link.enable(true);
    } catch (const std::exception& e) {
        link_.reset();
        return tolix::fail(error, std::string("--link: cannot join a Link session: ") + e.what());
    }
    return true;
}

void LinkSession::stop() {
    if (!link_)
        return;
    link_->link.enable(false);
    link_.reset();
}

LinkBeat LinkSession::beat() const {
    LinkBeat beat;
    if (!link_)
        return beat;
    const auto now = link_->link.clock().micros();
    const auto state = link_->link.captureAudioSessionState();
    beat.bpm = state.tempo();
    const double phase = state.phaseAtTime(now, kQuantum) / kQuantum;
    beat.barPhase = std::clamp(static_cast<float>(phase), 0.0f, 1.0f);
    if (beat.barPhase >= 1.0f)
        beat.barPhase = 0.0f;
    beat.peers = link_->link.numPeers();
    return beat;
}

void LinkSession::setBpm(double bpm) {
    if (!link_ || !(bpm > 0.0) || !std::isfinite(bpm))
        return;
    auto state = link_->link.captureAudioSessionState();
    state.setTempo(std::clamp(bpm, TapTempo::kMinBpm, TapTempo::kMaxBpm),
                   link_->link.clock().micros());
    link_->link.commitAudioSessionState(state);
}

void LinkSession::nudge(double seconds) {
    if (!link_ || !std::isfinite(seconds) || seconds == 0.0)
        return;
    // A click, not a frame's work: the app calls commit at once, where the
    // lock-free ones may drop a commit that follows another closely, so a
    // run of clicks would lose some.
    auto state = link_->link.captureAppSessionState();
    const auto now = link_->link.clock().micros();
    const double beat = state.beatAtTime(now, kQuantum) - seconds * state.tempo() / 60.0;
    // Forced, not requested: a request keeps the session's grid and only
    // moves ours to it, so nobody else would follow.
    state.forceBeatAtTime(beat, now, kQuantum);
    link_->link.commitAppSessionState(state);
}

#else

struct LinkSession::Link {};

LinkSession::LinkSession() = default;
LinkSession::~LinkSession() = default;

bool LinkSession::start(double, std::string* error) {
    return tolix::fail(error, "--link: not built with Link (it needs ableton-link-dev)");
}

void LinkSession::stop() {}

LinkBeat LinkSession::beat() const {
    return {};
}

void LinkSession::setBpm(double) {}

void LinkSession::nudge(double) {}

#endif

}  // namespace host
