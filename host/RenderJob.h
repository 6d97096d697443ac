// One render: a plugin instance driven for a number of frames on the host's
// hand-set clock, with its input, its parameter changes and its output, as
// `pyrovane-host render` does it. Messages go to stderr, the plugin's log
// lines to stdout.
#pragma once

#include <memory>
#include <string>

#include "host/FrameReadback.h"
#include "host/FrameSink.h"
#include "host/FrameTarget.h"
#include "host/GLContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/Png.h"
#include "host/PrivateDocuments.h"
#include "host/ProgressLine.h"
#include "host/RenderOptions.h"
#include "host/VideoInput.h"

namespace host {

class RenderJob {
  public:
    explicit RenderJob(const RenderOptions& options) : options_(options), progress_(false, 0) {}
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

    // The whole render; the exit code of the tool (see Commands.h). Ctrl-C
    // ends it after the current frame with the output finished.
    int run();

    // Wall time from the first frame until the output was complete (the last
    // frame read back, the video file finished): what an output costs shows
    // here, start-up and the wait for a setup file do not.
    double framesSeconds() const { return framesSeconds_; }

  private:
    void printLog();
    bool loadPicture(RgbaImage* picture, std::string* error);
    int prepareInput();
    int openOutput();
    bool handOnOldest(std::string* error);

    RenderOptions options_;
    // Members go in reverse: the instance first, the GL context after every
    // GL object, the private Documents folder last.
    PrivateDocuments documents_;
    GLContext context_;
    PluginLibrary library_;
    FrameTarget target_;
    InputPicture input_;
    VideoInput video_;
    FrameReadback readback_;
    std::unique_ptr<FrameSink> sink_;
    PluginInstance instance_{library_};
    ProgressLine progress_;
    const FFGLTextureStruct* inputRecord_ = nullptr;
    double framesSeconds_ = 0.0;
};

}  // namespace host
