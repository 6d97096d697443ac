// `pyrovane-host play`: the live player in a window.
#include "host/play/PlayCommand.h"
#include "host/platform/ExitCode.h"
#include "host/play/Player.h"

namespace host {

int runPlayCommand(const PlayOptions& options) {
    return Player::run(options);
}

}  // namespace host
