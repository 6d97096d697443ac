// Reading rendered frames back through two pixel-buffer objects, so the copy
// out of the framebuffer of frame N runs while frame N-1, read before it, is
// mapped and handed on; a frame is never copied again on the host's side.
//
//   readback.read(framebuffer);          // frame N starts its way into a buffer
//   if (readback.pending() == 2) {       // frame N-1 is ready
//       sink.write(readback.mapOldest());
//       readback.unmapOldest();
//   }
//
// Rows come bottom-up, RGBA8, tightly packed, as glReadPixels gives them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class FrameReadback {
  public:
    FrameReadback() = default;
    ~FrameReadback();
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    // Two buffers of width * height * 4 bytes; needs a current GL context.
    bool ensure(uint32_t width, uint32_t height);
    void release();

    // Starts reading the whole colour attachment 0 of `framebuffer` into the
    // free buffer. Needs a free buffer: pending() below 2.
    void read(uint32_t framebuffer);
    // Reads started and not yet handed on: 0, 1 or 2.
    size_t pending() const { return pending_; }
    // The oldest pending frame, mapped for reading; null when none is pending
    // or the mapping failed. Leaves no buffer bound.
    const uint8_t* mapOldest();
    // Unmaps it and frees its buffer for the next read.
    void unmapOldest();

  private:
    uint32_t buffers_[2] = {0, 0};
    uint32_t width_ = 0, height_ = 0;
    size_t next_ = 0;     // the buffer the next read goes into
    size_t pending_ = 0;  // reads not yet unmapped, oldest first before next_
};

}  // namespace host
