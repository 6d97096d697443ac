// Quitting a show takes intent: Ctrl+Q twice within two seconds. The first
// press arms the guard, the second within the window quits; a press after
// the window has passed arms it again.
#pragma once

namespace host {

class QuitGuard {
  public:
    // Ctrl+Q at `seconds`; true when it is the second within kWindow.
    bool press(double seconds);
    // True while a first press waits for its second.
    bool armed(double seconds) const { return armedAt_ >= 0.0 && seconds - armedAt_ <= kWindow; }

    static constexpr double kWindow = 2.0;

  private:
    double armedAt_ = -1.0;
};

}  // namespace host
