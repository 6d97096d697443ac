// One render of `pyrovane-host render`: drives one plugin instance for N frames on the
// host's own time (SetTime before every frame), the way a host exporting a file
// drives it at a fixed frame rate, with
// the input a host would give it (a picture, the test pattern or a video) and
// the parameter changes of the command line and the cue file, and hands every
// frame to its output: PNG files, a video file or nothing. With a music track
// the beat info of every frame comes from the track's beats, and the track
// goes into the video file.
//
// Everything that can be checked before the first frame is: the command line,
// the cue file's words, ffmpeg, the input's size, then, with the plugin
// loaded, every parameter name and value. A render either starts whole or not
// at all.
#include "host/render/RenderJob.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/BeatClock.h"
#include "host/audio/BeatTimes.h"
#include "host/audio/BeatTracker.h"
#include "host/audio/OffBeatOnsets.h"
#include "host/audio/TrackAnalysis.h"
#include "host/instance/LogCapture.h"
#include "host/instance/ParameterSetting.h"
#include "host/instance/PluginInstance.h"
#include "host/platform/ChildProcess.h"
#include "host/platform/ExitCode.h"
#include "host/platform/GLContext.h"
#include "host/platform/StopRequest.h"
#include "host/render/CueSchedule.h"
#include "host/render/FrameTimes.h"
#include "host/render/ProgressLine.h"
#include "host/render/RenderOptions.h"
#include "host/session/CueList.h"
#include "host/session/HostSession.h"
#include "host/video/FfmpegProgram.h"
#include "host/video/FrameReadback.h"
#include "host/video/Png.h"
#include "host/video/PngFolderSink.h"
#include "host/video/VideoEncoder.h"
#include "host/video/VideoInput.h"
#include "host/video/VideoProbe.h"

namespace host {

namespace {

// The plugin's watcher reads the setup files as soon as an instance starts
// and again every second. Half-way between two polls, at least one read after
// the start has finished and the watcher is not holding its lock, so the
// first frame's look-up finds the setup.
constexpr auto kSetupSettleTime = std::chrono::milliseconds(1500);

// An onset this close to a beat is the beat itself, not a hit for --onsets.
constexpr double kOnBeatTolerance = 0.07;

int failure(int code, const std::string& why) {
    std::fprintf(stderr, "pyrovane-host render: %s\n", why.c_str());
    return code;
}

std::string sizeText(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

SessionPlan RenderJob::sessionPlan() const {
    SessionPlan plan;
    plan.pluginPath = options_.pluginPath;
    plan.width = options_.width;
    plan.height = options_.height;
    plan.input = options_.input;
    plan.inputHardwareWidth = options_.inputHardwareWidth;
    plan.inputHardwareHeight = options_.inputHardwareHeight;
    plan.presetPath = options_.presetPath;
    plan.settings = options_.settings;
    plan.bpm = options_.bpm;
    plan.cuesPath = options_.cuesPath;
    plan.setupPath = options_.setupPath;
    return plan;
}

void RenderJob::printLog() {
    const std::vector<std::string> lines = LogCapture::take();
    if (lines.empty())
        return;
    progress_.clear();
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int RenderJob::prepareInput() {
    const InputKind kind = inputKind(options_.input);
    if (kind == InputKind::None)
        return 0;
    const SessionPlan plan = sessionPlan();
    uint32_t width = options_.width, height = options_.height;
    RgbaImage picture;
    std::string error;
    if (kind != InputKind::Video) {
        if (!HostSession::loadStillPicture(plan, &picture, &error))
            return failure(kExitFailure, error);
        width = picture.width;
        height = picture.height;
    }
    if (options_.inputHardwareWidth != 0 &&
        (options_.inputHardwareWidth < width || options_.inputHardwareHeight < height)) {
        return failure(kExitUsage,
                       "--input-hw " +
                           sizeText(options_.inputHardwareWidth, options_.inputHardwareHeight) +
                           " is smaller than the picture " + sizeText(width, height));
    }
    const uint8_t* pixels = picture.pixels.data();
    if (kind == InputKind::Video) {
        if (!video_.open(options_.input, width, height, options_.fps, &error))
            return failure(kExitFailure, error);
        pixels = video_.next(&error);
        if (!pixels) {
            return failure(kExitFailure,
                           error.empty() ? options_.input + " holds no picture" : error);
        }
    }
    if (!session_.uploadInput(plan, pixels, width, height, &error))
        return failure(kExitFailure, error);
    return 0;
}

int RenderJob::readMusic() {
    std::string error;
    const bool hasTrack = !options_.audioPath.empty();
    const bool wantOnsets = !options_.onsetsName.empty();
    TrackAnalysis track;
    if (hasTrack) {
        if (!analyseTrack(options_.audioPath, wantOnsets, &track, &error))
            return failure(kExitFailure, error + "; nothing was rendered");
        if (!options_.lengthGiven) {
            const double count = std::round(track.seconds() * options_.fps);
            options_.frames = static_cast<uint32_t>(std::clamp(count, 1.0, 4294967294.0));
        }
        if (!track.damage.empty()) {
            std::fprintf(stderr,
                         "pyrovane-host render: warning: %s is damaged (%s); what did not decode "
                         "stays silence, in the beats as in the video\n",
                         options_.audioPath.c_str(), track.damage.c_str());
        }
    }
    BeatList beats;
    if (!options_.beatsFromPath.empty()) {
        if (!readBeatTimes(options_.beatsFromPath, &beats, &error))
            return failure(kExitUsage, error);
    } else if (hasTrack) {
        beats = trackBeats(track.envelope);
    }
    onsets_ = std::move(track.onsets);
    if (!options_.beatsOutPath.empty() && !writeBeatTimes(options_.beatsOutPath, beats, &error))
        return failure(kExitFailure, error);
    beats_ = BeatClock(beats.times, beats.downbeat);
    onsets_ = offBeatOnsets(onsets_, beats_, kOnBeatTolerance);
    if (!beats_.hasBeats()) {
        // A track with no beat gives nothing to fire on: the effect's own
        // clock is held still rather than firing at a tempo of its own.
        holdBeat_ = options_.bpm <= 0.0;
        std::fprintf(
            stderr, "pyrovane-host render: no beat found in %s; %s\n",
            hasTrack ? options_.audioPath.c_str() : options_.beatsFromPath.c_str(),
            options_.bpm > 0.0 ? "rendering with the --bpm tempo" : "nothing fires on the beat");
    } else if (!options_.quiet) {
        std::fprintf(stderr, "pyrovane-host render: %zu beats, about %.1f bpm\n",
                     beats.times.size(), fittedTempo(beats.times));
    }
    if (wantOnsets && !options_.quiet) {
        std::fprintf(stderr, "pyrovane-host render: %zu strong onsets off the beat press %s\n",
                     onsets_.size(), options_.onsetsName.c_str());
    }
    return 0;
}

int RenderJob::openOutput() {
    std::string error;
    const OutputKind kind = outputKind(options_.out);
    if (kind == OutputKind::None)
        return 0;
    if (kind == OutputKind::PngFolder) {
        auto folder = std::make_unique<PngFolderSink>();
        if (!folder->open(options_.out, options_.width, options_.height, &error))
            return failure(kExitFailure, error);
        sink_ = std::move(folder);
    } else {
        auto video = std::make_unique<VideoEncoder>();
        const VideoFormat format = kind == OutputKind::Mp4 ? VideoFormat::Mp4 : VideoFormat::Mov;
        SoundTrack sound;
        sound.path = options_.audioPath;
        sound.filter = kTrackTimelineFilter;
        sound.seconds = options_.frames / options_.fps;
        if (!video->open(options_.out, format, options_.width, options_.height, options_.fps,
                         &error, sound)) {
            return failure(kExitFailure, error);
        }
        sink_ = std::move(video);
    }
    if (!readback_.ensure(options_.width, options_.height))
        return failure(kExitFailure, "cannot make the read-back buffers");
    return 0;
}

bool RenderJob::handOnOldest(std::string* error) {
    const uint8_t* pixels = readback_.mapOldest();
    if (!pixels) {
        *error = "the rendered frame could not be read back";
        return false;
    }
    const bool written = sink_->write(pixels, error);
    readback_.unmapOldest();
    return written;
}

int RenderJob::checkTools() const {
    const InputKind inKind = inputKind(options_.input);
    const OutputKind outKind = outputKind(options_.out);
    const bool needsFfmpeg = inKind == InputKind::Video || outKind == OutputKind::Mp4 ||
                             outKind == OutputKind::Mov || !options_.audioPath.empty();
    if (needsFfmpeg && !programExists("ffmpeg"))
        return failure(kExitFailure, missingFfmpegMessage());
    return 0;
}

int RenderJob::readCues(CueList* cues) {
    std::vector<std::string> errors;
    if (HostSession::readCues(sessionPlan(), cues, &errors))
        return 0;
    for (const std::string& line : errors)
        std::fprintf(stderr, "%s\n", line.c_str());
    return failure(kExitUsage, "the cue file has mistakes; nothing was rendered");
}

int RenderJob::settleSize() {
    std::string error;
    if (inputKind(options_.input) == InputKind::Video) {
        VideoInfo info;
        if (!probeVideo(options_.input, &info, &error))
            return failure(kExitFailure, error);
        if (!options_.sizeGiven) {
            options_.width = info.width;
            options_.height = info.height;
        }
    }
    if (outputKind(options_.out) == OutputKind::Mp4 &&
        (options_.width % 2 != 0 || options_.height % 2 != 0)) {
        return failure(kExitUsage, "--out " + options_.out +
                                       ": H.264 in yuv420p needs an even width and height, not " +
                                       sizeText(options_.width, options_.height));
    }
    return 0;
}

int RenderJob::loadPlugin() {
    std::string error;
    if (!context_.create(&error))
        return failure(kExitFailure, "no headless GL context: " + error);
    if (!session_.loadPlugin(sessionPlan(), &error))
        return failure(kExitFailure, error);
    printLog();
    return 0;
}

int RenderJob::readValues(StartValues* values) {
    std::string error;
    const bool settingsRead = session_.readValues(sessionPlan(), values, &error);
    for (const std::string& line : values->presetWarnings)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (!values->presetErrors.empty()) {
        for (const std::string& line : values->presetErrors)
            std::fprintf(stderr, "%s\n", line.c_str());
        return failure(kExitUsage, "the preset has mistakes; nothing was rendered");
    }
    for (const std::string& line : values->settingWarnings)
        std::fprintf(stderr, "pyrovane-host render: warning: %s\n", line.c_str());
    return settingsRead ? 0 : failure(kExitUsage, error);
}

int RenderJob::schedulePresses(CueSchedule* schedule) {
    const std::vector<ParameterInfo>& params = session_.params();
    for (const ParameterPress& press : options_.presses) {
        const ParameterInfo* param = findParameterByName(params, press.name);
        if (!param) {
            return failure(kExitUsage, "the plugin has no parameter named \"" + press.name + "\"");
        }
        if (isTextParameter(param->type)) {
            return failure(kExitUsage,
                           "\"" + press.name + "\" is a text parameter; it cannot be pressed");
        }
        if (press.frame >= options_.frames) {
            return failure(kExitUsage, "--press " + press.name + "@" + std::to_string(press.frame) +
                                           " lies beyond the last frame (" +
                                           std::to_string(options_.frames - 1) + ")");
        }
        schedule->addPress(press.frame, param->index);
    }
    if (options_.onsetsName.empty())
        return 0;
    const ParameterInfo* param = findParameterByName(params, options_.onsetsName);
    if (!param || param->type != FF_TYPE_EVENT) {
        return failure(kExitUsage, "--onsets wants an event of the plugin, not \"" +
                                       options_.onsetsName + "\"");
    }
    for (const double seconds : onsets_) {
        const uint32_t frame = CueSchedule::frameAt(seconds, options_.fps);
        if (frame < options_.frames)
            schedule->addPress(frame, param->index);
    }
    return 0;
}

int RenderJob::scheduleCues(const CueList& cues, CueSchedule* schedule) {
    std::vector<std::string> errors, warnings;
    if (!schedule->addCues(cues, session_.params(), options_.fps, options_.frames, &errors,
                           &warnings)) {
        for (const std::string& line : errors)
            std::fprintf(stderr, "%s\n", line.c_str());
        return failure(kExitUsage, "the cue file has mistakes; nothing was rendered");
    }
    for (const std::string& line : warnings)
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}

int RenderJob::instantiate(const StartValues& values) {
    std::string error;
    std::vector<std::string> refused;
    if (!session_.instantiate(sessionPlan(), values.settings, &refused, &error)) {
        printLog();
        return failure(kExitFailure, error);
    }
    if (!refused.empty()) {
        printLog();
        return failure(kExitFailure, refused.front());
    }
    printLog();
    if (!options_.setupPath.empty())
        std::this_thread::sleep_for(kSetupSettleTime);
    return 0;
}

int RenderJob::start(CueSchedule* schedule) {
    catchStopRequests();
    CueList cues;
    StartValues values;
    std::string error;
    if (const int code = checkTools())
        return code;
    if (const int code = readCues(&cues))
        return code;
    if (!options_.audioPath.empty() || !options_.beatsFromPath.empty()) {
        if (const int code = readMusic())
            return code;
    }
    if (!session_.createSetup(sessionPlan(), &error))
        return failure(kExitFailure, error);
    if (const int code = settleSize())
        return code;
    if (const int code = loadPlugin())
        return code;
    if (const int code = readValues(&values))
        return code;
    if (const int code = schedulePresses(schedule))
        return code;
    if (const int code = scheduleCues(cues, schedule))
        return code;
    if (const int code = prepareInput())
        return code;
    if (const int code = openOutput())
        return code;
    return instantiate(values);
}

void RenderJob::sendBeat(double seconds) {
    PluginInstance& instance = session_.instance();
    if (beats_.hasBeats()) {
        instance.setBeatInfo(static_cast<float>(beats_.tempoAt(seconds)),
                             beats_.barPhaseAt(seconds));
    } else if (options_.bpm > 0.0) {
        instance.setBeatInfo(static_cast<float>(options_.bpm), barPhaseAt(seconds, options_.bpm));
    } else if (holdBeat_) {
        instance.setBeatInfo(0.0f, 0.0f);
    }
}

int RenderJob::renderFrame(uint32_t frame, CueSchedule& schedule, FrameTimes* times) {
    std::string error;
    const double seconds = frame / options_.fps;
    if (session_.sendsTime())
        session_.instance().setTime(seconds);
    sendBeat(seconds);
    if (!schedule.apply(frame, session_.instance(), session_.params(), &error))
        return failure(kExitFailure, error);
    if (frame > 0 && inputKind(options_.input) == InputKind::Video) {
        // A video that has ended leaves its last picture in the texture.
        if (const uint8_t* pixels = video_.next(&error)) {
            session_.input().upload(pixels, video_.width(), video_.height(),
                                    options_.inputHardwareWidth, options_.inputHardwareHeight);
        } else if (!error.empty()) {
            return failure(kExitFailure, error);
        }
    }
    double took = 0.0;
    const FFUInt32 result = session_.drawFrame(&took);
    times->add(took);
    printLog();
    if (result != FF_SUCCESS)
        return failure(kExitFailure, "the plugin failed frame " + std::to_string(frame));
    if (sink_) {
        readback_.read(session_.target().framebuffer());
        if (readback_.pending() == 2 && !handOnOldest(&error))
            return failure(kExitFailure, error);
    }
    return 0;
}

int RenderJob::finishOutput() {
    std::string error;
    while (sink_ && readback_.pending() > 0) {
        if (!handOnOldest(&error))
            return failure(kExitFailure, error);
    }
    video_.close();
    if (sink_ && !sink_->finish(&error))
        return failure(kExitFailure, error);
    return 0;
}

void RenderJob::printSummary(uint32_t done, const FrameTimes& times) const {
    if (progress_.shown())
        std::fprintf(stderr, "%s\n", times.summary().c_str());
    if (options_.quiet)
        return;
    if (outputKind(options_.out) == OutputKind::None) {
        std::printf("rendered %u frames of %ux%u (no output)\n", done, options_.width,
                    options_.height);
    } else {
        std::printf("wrote %u frames of %ux%u to %s\n", done, options_.width, options_.height,
                    options_.out.c_str());
    }
}

int RenderJob::run() {
    CueSchedule schedule;
    if (const int code = start(&schedule))
        return code;
    progress_ = ProgressLine(!options_.quiet, options_.frames);
    FrameTimes times;
    times.reserve(options_.frames);
    if (!session_.sendsTime()) {
        std::fprintf(stderr,
                     "pyrovane-host render: warning: the plugin does not take the host's time; it "
                     "runs on its own clock, not at %g frames per second\n",
                     options_.fps);
    }
    const auto framesStart = std::chrono::steady_clock::now();
    uint32_t done = 0;
    for (uint32_t frame = 0; frame < options_.frames && !stopRequested(); ++frame) {
        if (const int code = renderFrame(frame, schedule, &times))
            return code;
        ++done;
        progress_.update(done);
    }
    if (const int code = finishOutput())
        return code;
    framesSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count();
    session_.finish();
    printLog();
    progress_.finish();
    printSummary(done, times);
    if (stopRequested()) {
        return failure(kExitInterrupted, "stopped after " + std::to_string(done) + " of " +
                                             std::to_string(options_.frames) + " frames");
    }
    return 0;
}

}  // namespace host
