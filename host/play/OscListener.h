// The OSC socket: a UDP socket bound to one address, read on a thread of its
// own; liblo reads each packet into a plain OscMessage, which goes into a
// lock-protected queue that the frame loop takes from. Nothing here touches
// the plugin. A packet that is no OSC message arrives with an empty path.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/play/OscRouter.h"

namespace host {

class OscListener {
  public:
    OscListener() = default;
    ~OscListener() { stop(); }
    OscListener(const OscListener&) = delete;
    OscListener& operator=(const OscListener&) = delete;

    // Listens on `host` (an IPv4 address or name; "0.0.0.0" for every
    // interface) at `port` ("0": any free port). False with one line in
    // `error`.
    bool start(const std::string& host, const std::string& port, std::string* error);
    void stop();
    int port() const { return port_; }

    // Every message that came since the last call, oldest first.
    std::vector<OscMessage> take();
    // One message, from any thread.
    void push(OscMessage message);

    // Messages beyond this many wait no longer: the newest are dropped.
    static constexpr size_t kQueueLimit = 4096;

  private:
    void read();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<OscMessage> queue_;
};

// One UDP packet read as an OSC message; an empty path when it is none (a
// bundle, a broken packet).
OscMessage readOscPacket(const void* data, size_t size);

}  // namespace host
