// One render: a plugin instance driven for a number of frames on the host's
// own timeline (SetTime before every frame), with its input, its parameter
// changes and its output, as `pyrovane-host render` does it. Messages go to
// stderr, the plugin's log lines to stdout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/audio/BeatClock.h"
#include "host/platform/GLContext.h"
#include "host/render/CueSchedule.h"
#include "host/render/FrameTimes.h"
#include "host/render/ProgressLine.h"
#include "host/render/RenderOptions.h"
#include "host/session/CueList.h"
#include "host/session/HostSession.h"
#include "host/session/SessionPlan.h"
#include "host/session/StartValues.h"
#include "host/video/FrameReadback.h"
#include "host/video/FrameSink.h"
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
    SessionPlan sessionPlan() const;
    void printLog();
    // The start, in stages; each returns 0 or the exit code it failed with.
    int start(CueSchedule* schedule);
    int checkTools() const;
    int readCues(CueList* cues);
    int readMusic();
    int settleSize();
    int loadPlugin();
    int readValues(StartValues* values);
    int schedulePresses(CueSchedule* schedule);
    int scheduleCues(const CueList& cues, CueSchedule* schedule);
    int prepareInput();
    int openOutput();
    int instantiate(const StartValues& values);
    // The frames.
    void sendBeat(double seconds);
    int renderFrame(uint32_t frame, CueSchedule& schedule, FrameTimes* times);
    bool handOnOldest(std::string* error);
    int finishOutput();
    void printSummary(uint32_t done, const FrameTimes& times) const;

    RenderOptions options_;
    // Members go in reverse: the GL context after every GL object.
    GLContext context_;
    HostSession session_;
    VideoInput video_;
    FrameReadback readback_;
    std::unique_ptr<FrameSink> sink_;
    ProgressLine progress_;
    BeatClock beats_{{}};
    std::vector<double> onsets_;  // seconds
    bool holdBeat_ = false;       // a track with no beat: the beat stands still
    double framesSeconds_ = 0.0;
};

}  // namespace host
