// One render: a plugin instance driven for a number of frames on the host's
// own timeline (SetTime before every frame), with its input, its parameter
// changes and its output, as `pyrovane-host render` does it. Messages go to
// stderr, the plugin's log lines to stdout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/audio/BeatClock.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/platform/GLContext.h"
#include "host/platform/PrivateDocuments.h"
#include "host/render/ProgressLine.h"
#include "host/render/RenderOptions.h"
#include "host/video/FrameReadback.h"
#include "host/video/FrameSink.h"
#include "host/video/FrameTarget.h"
#include "host/video/Png.h"
#include "host/video/VideoInput.h"

namespace host {

class RenderJob {
  public:
    explicit RenderJob(const RenderOptions& options) : options_(options), progress_(false, 0) {}
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

    // The whole render; the exit code of the tool (see ExitCode.h). Ctrl-C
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
    int readMusic();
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
    BeatClock beats_{{}};
    std::vector<double> onsets_;  // seconds
    bool holdBeat_ = false;       // a track with no beat: the beat stands still
    double framesSeconds_ = 0.0;
};

}  // namespace host
