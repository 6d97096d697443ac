// Ctrl-C (or a request to terminate) ends a render after the current frame,
// so a video file is finished properly and a private Documents folder
// removed, instead of ending the host at once.
#pragma once

namespace host {

// From now on a Ctrl-C only sets the flag below. A child's broken pipe shows
// up as a failed write, never as the end of the host.
void catchStopRequests();
bool stopRequested();

}  // namespace host
