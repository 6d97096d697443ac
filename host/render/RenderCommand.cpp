// `pyrovane-host render`: one render job with the options of the command line.
#include "host/render/RenderCommand.h"

#include "host/render/RenderJob.h"

namespace host {

int runRenderCommand(const RenderOptions& options) {
    RenderJob job(options);
    return job.run();
}

}  // namespace host
