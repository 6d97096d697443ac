/*
 * A press within kWindow of the armed one quits and disarms; any other press arms the guard again.
 */
#include "host/play/QuitGuard.h"

namespace host {

bool QuitGuard::press(double seconds) {
    if (armed(seconds) && seconds >= armedAt_) {
        armedAt_ = -1.0;
        return true;
    }
    armedAt_ = seconds;
    return false;
}

}  // namespace host
