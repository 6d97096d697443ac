/*
 * Draws one terminal line that overwrites itself. shown_ is fixed at construction, and drawn_
 * records whether the line now holds text, which clear and finish test before writing.
 */
#include "host/render/ProgressLine.h"

#include "host/platform/TerminalOutput.h"

namespace host {

ProgressLine::ProgressLine(bool enabled, uint32_t totalFrames, std::FILE* out)
    : shown_(enabled && isRedrawableTerminal(out)),
      out_(out),
      total_(totalFrames),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

void ProgressLine::update(uint32_t framesDone) {
    if (!shown_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the last frame always go through; any other update waits until 100 ms
    // have passed since the last draw.
    if (drawn_ && framesDone < total_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double fps = elapsed > 0.0 ? framesDone / elapsed : 0.0;
    // Worked: 300 of 900 frames in 10 s is 30 fps, so (900 - 300) / 30 = 20 s left.
    const double left = fps > 0.0 ? (total_ - framesDone) / fps : 0.0;
    // \r goes back to the start of the line, ESC [K wipes what a longer
    // earlier line left behind.
    std::fprintf(out_, "\rframe %u/%u  %.1f fps  %.1f s left\x1b[K", framesDone, total_, fps, left);
    std::fflush(out_);
    drawn_ = true;
}

void ProgressLine::clear() {
    if (!shown_ || !drawn_)
        return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

void ProgressLine::finish() {
    if (!shown_ || !drawn_)
        return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}

}  // namespace host
