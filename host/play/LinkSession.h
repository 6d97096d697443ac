// The player's seat in an Ableton Link session (`play --link`): the tempo and
// the beat grid the peers on the network share. The bar is four beats (the
// quantum), so "Every Bar" lands on the session's bar lines. Read and written
// from the frame loop only; Link's own threads do the network. A build
// without Link (no ableton-link-dev) answers start() with "not built with
// Link".
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace host {

// The session as one frame sees it.
struct LinkBeat {
    double bpm = 0.0;
    float barPhase = 0.0f;  // 0 to 1, four beats a bar, 0 on the session's bar lines
    size_t peers = 0;       // the other members of the session
};

class LinkSession {
  public:
    LinkSession();
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // Joins the session on every network interface; `bpm` is its tempo
    // while no peer has one. False with one line in `error`.
    bool start(double bpm, std::string* error);
    // Leaves the session. Safe to call twice.
    void stop();
    bool joined() const { return link_ != nullptr; }

    // The tempo and bar phase now, on Link's clock.
    LinkBeat beat() const;
    // A new tempo for every peer, from now on; the beat grid goes on from
    // where it is.
    void setBpm(double bpm);
    // Moves every peer's beat grid `seconds` later (above 0) or earlier, the
    // tempo kept: the beat the session is on now becomes the one it was on
    // `seconds` ago.
    void nudge(double seconds);

    static constexpr double kQuantum = 4.0;

  private:
    struct Link;
    std::unique_ptr<Link> link_;
};

}  // namespace host
