// The OSC socket: liblo's server thread receives UDP messages and hands them,
// as plain OscMessages, to a lock-protected queue that the frame loop takes
// from. Nothing here touches the plugin.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/play/OscRouter.h"

namespace host {

class OscListener {
  public:
    OscListener() = default;
    ~OscListener() { stop(); }
    OscListener(const OscListener&) = delete;
    OscListener& operator=(const OscListener&) = delete;

    // Listens on `host` (an IPv4 address, or "0.0.0.0" for every interface)
    // at `port` ("0": any free port). False with one line in `error`.
    bool start(const std::string& host, const std::string& port, std::string* error);
    void stop();
    int port() const { return port_; }

    // Every message that came since the last call, oldest first.
    std::vector<OscMessage> take();
    // One message as liblo's thread hands it over; any thread.
    void push(OscMessage message);

    // Messages beyond this many wait no longer: the newest are dropped.
    static constexpr size_t kQueueLimit = 4096;

  private:
    void* server_ = nullptr;  // lo_server_thread
    int port_ = 0;
    std::mutex mutex_;
    std::vector<OscMessage> queue_;
};

}  // namespace host
