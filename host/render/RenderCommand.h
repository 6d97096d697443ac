// `pyrovane-host render`: one render job with the options of the command line.
#pragma once

#include "host/render/RenderOptions.h"

namespace host {

// The process exit code (see ExitCode.h).
int runRenderCommand(const RenderOptions& options);

}  // namespace host
