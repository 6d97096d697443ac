// The player's input on a thread of its own: the thread reads pictures from
// a source as they come and leaves the newest in a mailbox; the frame loop
// takes it when there is one and otherwise shows the last picture again, so
// a slow or stalled input never holds up a frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/play/PictureSource.h"

namespace host {

class LiveInput {
  public:
    LiveInput() = default;
    ~LiveInput() { stop(); }
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // Opens the source (on this thread, so a missing file or camera is
    // reported at once) and starts reading it.
    // Its pictures are width * height * 4 bytes.
    bool start(std::unique_ptr<PictureSource> source, uint32_t width, uint32_t height,
               std::string* error);
    // Swaps the newest picture into `picture` when one came since the last
    // call; false, leaving `picture` alone, when none did. Never waits for
    // the reader.
    bool takeLatest(std::vector<uint8_t>* picture);
    // What ended the reader, once; empty while it runs.
    std::string takeError();
    // Pictures the reader has put in the mailbox so far.
    uint64_t received() const { return received_.load(); }
    void stop();

  private:
    void read();

    std::unique_ptr<PictureSource> source_;
    size_t pictureBytes_ = 0;
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> received_{0};
    std::mutex mutex_;
    std::condition_variable wake_;  // cuts the reader's pacing wait short at stop
    std::vector<uint8_t> latest_;
    bool fresh_ = false;
    std::string error_;
};

}  // namespace host
