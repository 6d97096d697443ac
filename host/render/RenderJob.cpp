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

#include <GL/glew.h>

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
#include "host/instance/PluginLibrary.h"
#include "host/instance/PresetFile.h"
#include "host/platform/ChildProcess.h"
#include "host/platform/ExitCode.h"
#include "host/platform/GLContext.h"
#include "host/platform/PrivateDocuments.h"
#include "host/platform/StopRequest.h"
#include "host/render/CueList.h"
#include "host/render/CueSchedule.h"
#include "host/render/FrameTimes.h"
#include "host/render/ProgressLine.h"
#include "host/render/RenderOptions.h"
#include "host/video/FfmpegProgram.h"
#include "host/video/FrameReadback.h"
#include "host/video/FrameTarget.h"
#include "host/video/Png.h"
#include "host/video/PngFolderSink.h"
#include "host/video/TestPattern.h"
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

// Prints the reason under the command's name and hands back the exit code, so each step can end
// with return failure(...).
int failure(int code, const std::string& why) {
    std::fprintf(stderr, "pyrovane-host render: %s\n", why.c_str());
    return code;
}

// Sends text or a number according to the setting; false when the plugin refuses it.
bool applySetting(PluginInstance& instance, const ParameterSetting& setting) {
    return setting.isText ? instance.setText(setting.index, setting.text.c_str())
                          : instance.setFloat(setting.index, setting.value);
}

std::string sizeText(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

void RenderJob::printLog() {
    // Takes the plugin's captured log lines; the progress line is wiped first, so the log does not
    // land in the middle of it.
    const std::vector<std::string> lines = LogCapture::take();
    if (lines.empty())
        return;
    progress_.clear();
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool RenderJob::loadPicture(RgbaImage* picture, std::string* error) {
    // The test pattern is made at the requested size and flipped into bottom-up rows, the order
    // readPng is asked for, so both kinds of picture reach the texture the same way up.
    if (options_.input == "pattern") {
        *picture = makeTestPattern(options_.width, options_.height);
        flipRows(picture);
        return true;
    }
    return readPng(options_.input, RowOrder::BottomUp, picture, error);
}

int RenderJob::prepareInput() {
    const InputKind kind = inputKind(options_.input);
    if (kind == InputKind::None)
        return 0;
    uint32_t width = options_.width, height = options_.height;
    RgbaImage picture;
    std::string error;
    // A picture sets the input size itself; a video is read at the size in options_, which run has
    // already taken from the file unless a size was given.
    if (kind != InputKind::Video) {
        if (!loadPicture(&picture, &error))
            return failure(kExitFailure, error);
        width = picture.width;
        height = picture.height;
    }
    // A hardware width of 0 means none was asked for; otherwise the texture must be at least as
    // large as the picture in both directions.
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
        // The first video picture is read now so that frame 0 has it; the frame loop reads the
        // next one from frame 1 on.
        pixels = video_.next(&error);
        if (!pixels) {
            return failure(kExitFailure,
                           error.empty() ? options_.input + " holds no picture" : error);
        }
    }
    if (!input_.upload(pixels, width, height, options_.inputHardwareWidth,
                       options_.inputHardwareHeight)) {
        return failure(kExitFailure, "the input picture could not be uploaded to GL");
    }
    // processFrame gets this record on every frame; it points into input_, a member that lives as
    // long as the job.
    inputRecord_ = &input_.record();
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
        // Without a given length the render lasts as long as the track: 180 s at 30 fps gives 5400
        // frames, and never fewer than 1.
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
    // Beats read from a file take the place of the beats tracked in the music.
    if (!options_.beatsFromPath.empty()) {
        if (!readBeatTimes(options_.beatsFromPath, &beats, &error))
            return failure(kExitUsage, error);
    } else if (hasTrack) {
        beats = trackBeats(track.envelope);
    }
    onsets_ = std::move(track.onsets);
    // Written before the clock is built, so the file holds the same beats the render uses.
    if (!options_.beatsOutPath.empty() && !writeBeatTimes(options_.beatsOutPath, beats, &error))
        return failure(kExitFailure, error);
    beats_ = BeatClock(beats.times, beats.downbeat);
    // Drops onsets within 0.07 s of a beat, so only hits between beats press the --onsets event.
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
        // A PNG folder and a video encoder both end up in sink_, the one thing the frame loop
        // writes to.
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
        // The sound is cut to the render's length: 300 frames at 30 fps keep 10 s of the track.
        sound.seconds = options_.frames / options_.fps;
        if (!video->open(options_.out, format, options_.width, options_.height, options_.fps,
                         &error, sound)) {
            return failure(kExitFailure, error);
        }
        sink_ = std::move(video);
    }
    // The read-back buffers are made only when there is a sink to receive frames.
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
    // The buffer is unmapped whether or not the write worked, so a failed write leaves no buffer
    // mapped.
    const bool written = sink_->write(pixels, error);
    readback_.unmapOldest();
    return written;
}

int RenderJob::run() {
    // Caught first, so the cue reader and the frame loop can both see a Ctrl-C through
    // stopRequested.
    catchStopRequests();
    const InputKind inKind = inputKind(options_.input);
    const OutputKind outKind = outputKind(options_.out);
    // A video input, a video output and a music track all go through ffmpeg, so a missing ffmpeg
    // is reported before any other work.
    const bool needsFfmpeg = inKind == InputKind::Video || outKind == OutputKind::Mp4 ||
                             outKind == OutputKind::Mov || !options_.audioPath.empty();
    if (needsFfmpeg && !programExists("ffmpeg"))
        return failure(kExitFailure, missingFfmpegMessage());

    CueList cues;
    if (!options_.cuesPath.empty()) {
        std::vector<std::string> errors;
        // Only the words of the cue file are checked here; its names and values wait for the
        // plugin's parameter list.
        if (!readCueFile(options_.cuesPath, options_.bpm, &cues, &errors)) {
            for (const std::string& line : errors)
                std::fprintf(stderr, "%s\n", line.c_str());
            return failure(kExitUsage, "the cue file has mistakes; nothing was rendered");
        }
    }

    if (!options_.audioPath.empty() || !options_.beatsFromPath.empty()) {
        // readMusic may set the frame count from the track, so it runs before everything that uses
        // options_.frames: the --press checks, the cue schedule and the video's sound length.
        if (const int code = readMusic())
            return code;
    }

    std::string error;
    if (!options_.setupPath.empty() && !documents_.create(options_.setupPath, &error))
        return failure(kExitFailure, error);

    if (inKind == InputKind::Video) {
        VideoInfo info;
        if (!probeVideo(options_.input, &info, &error))
            return failure(kExitFailure, error);
        // A size given on the command line wins; otherwise the render takes the video's size,
        // which the even-size test below then sees.
        if (!options_.sizeGiven) {
            options_.width = info.width;
            options_.height = info.height;
        }
    }
    // Only MP4 is held to even sizes here: 1921x1080 is refused for it before anything is opened.
    if (outKind == OutputKind::Mp4 && (options_.width % 2 != 0 || options_.height % 2 != 0)) {
        return failure(kExitUsage, "--out " + options_.out +
                                       ": H.264 in yuv420p needs an even width and height, not " +
                                       sizeText(options_.width, options_.height));
    }

    if (!context_.create(&error))
        return failure(kExitFailure, "no headless GL context: " + error);
    if (!library_.load(options_.pluginPath, &error))
        return failure(kExitFailure, error);
    // Shows what the library logged while loading, before any of the parameter checks below can
    // end the job.
    printLog();

    const std::vector<ParameterInfo> params = library_.parameters();
    std::vector<ParameterSetting> settings;
    if (!options_.presetPath.empty()) {
        std::vector<std::string> errors, warnings;
        readPresetFile(options_.presetPath, params, &settings, &errors, &warnings);
        for (const std::string& line : warnings)
            std::fprintf(stderr, "%s\n", line.c_str());
        if (!errors.empty()) {
            for (const std::string& line : errors)
                std::fprintf(stderr, "%s\n", line.c_str());
            return failure(kExitUsage, "the preset has mistakes; nothing was rendered");
        }
    }
    // --set values follow the preset's in settings and are sent after them, so for the same
    // parameter the command line wins.
    for (const std::string& text : options_.settings) {
        ParameterSetting setting;
        if (!parseSetting(text, params, &setting, &error))
            return failure(kExitUsage, error);
        if (!setting.warning.empty()) {
            std::fprintf(stderr, "pyrovane-host render: warning: %s\n", setting.warning.c_str());
        }
        settings.push_back(setting);
    }
    CueSchedule schedule;
    for (const ParameterPress& press : options_.presses) {
        const ParameterInfo* param = findParameterByName(params, press.name);
        if (!param) {
            return failure(kExitUsage, "the plugin has no parameter named \"" + press.name + "\"");
        }
        if (isTextParameter(param->type)) {
            return failure(kExitUsage,
                           "\"" + press.name + "\" is a text parameter; it cannot be pressed");
        }
        // A --press beyond the render is an error, while a cue there only warns.
        if (press.frame >= options_.frames) {
            return failure(kExitUsage, "--press " + press.name + "@" + std::to_string(press.frame) +
                                           " lies beyond the last frame (" +
                                           std::to_string(options_.frames - 1) + ")");
        }
        schedule.addPress(press.frame, param->index);
    }
    if (!options_.onsetsName.empty()) {
        const ParameterInfo* param = findParameterByName(params, options_.onsetsName);
        // Only an event parameter can be pressed by onsets; any other type stops the render, as a
        // missing name does.
        if (!param || param->type != FF_TYPE_EVENT) {
            return failure(kExitUsage, "--onsets wants an event of the plugin, not \"" +
                                           options_.onsetsName + "\"");
        }
        for (const double seconds : onsets_) {
            const uint32_t frame = CueSchedule::frameAt(seconds, options_.fps);
            // Onsets after the last frame are dropped without a word.
            if (frame < options_.frames)
                schedule.addPress(frame, param->index);
        }
    }
    std::vector<std::string> cueErrors, cueWarnings;
    // Cues go in after --press and onset presses, and CueSchedule's stable sort keeps that order
    // among actions of the same frame.
    if (!schedule.addCues(cues, params, options_.fps, options_.frames, &cueErrors, &cueWarnings)) {
        for (const std::string& line : cueErrors)
            std::fprintf(stderr, "%s\n", line.c_str());
        return failure(kExitUsage, "the cue file has mistakes; nothing was rendered");
    }
    for (const std::string& line : cueWarnings)
        std::fprintf(stderr, "%s\n", line.c_str());

    // Input and output are opened only after every name and value has passed, so a mistake in them
    // leaves no output started.
    if (const int code = prepareInput())
        return code;
    if (!target_.ensure(options_.width, options_.height)) {
        return failure(kExitFailure, "cannot make a " + sizeText(options_.width, options_.height) +
                                         " framebuffer");
    }
    if (const int code = openOutput())
        return code;

    if (!instance_.instantiate(options_.width, options_.height)) {
        printLog();
        return failure(kExitFailure, "the plugin refused to instantiate");
    }
    // Preset and --set values are sent once, before the first frame, in the order they were
    // collected.
    for (const ParameterSetting& setting : settings) {
        if (!applySetting(instance_, setting)) {
            printLog();
            return failure(kExitFailure, "the plugin refused the value for \"" +
                                             params[setting.index].name + "\"");
        }
    }
    printLog();
    if (!options_.setupPath.empty())
        std::this_thread::sleep_for(kSetupSettleTime);

    // A fresh ProgressLine now that options_.frames is final, and so its clock starts with the
    // frames, not with the checks.
    progress_ = ProgressLine(!options_.quiet, options_.frames);
    FrameTimes times;
    times.reserve(options_.frames);
    // Only a plugin that answers 1 for FF_CAP_SET_TIME gets each frame's time; for any other, one
    // warning is printed and it runs on its own clock.
    const bool sendTime = library_.capability(FF_CAP_SET_TIME) == 1;
    if (!sendTime) {
        std::fprintf(stderr,
                     "pyrovane-host render: warning: the plugin does not take the host's time; it "
                     "runs on its own clock, not at %g frames per second\n",
                     options_.fps);
    }
    const auto framesStart = std::chrono::steady_clock::now();
    uint32_t done = 0;
    // The loop also ends on Ctrl-C; the frames done so far are still handed to the output and
    // finished below.
    for (uint32_t frame = 0; frame < options_.frames && !stopRequested(); ++frame) {
        // Worked: frame 45 at 30 fps is 1.5 s, the time sent to the plugin and the time the beat
        // info is taken at.
        const double seconds = frame / options_.fps;
        if (sendTime)
            instance_.setTime(seconds);
        // Beat info comes from the track's beats first, then from --bpm; with neither, holdBeat_
        // decides whether zeros are sent or nothing at all.
        if (beats_.hasBeats()) {
            instance_.setBeatInfo(static_cast<float>(beats_.tempoAt(seconds)),
                                  beats_.barPhaseAt(seconds));
        } else if (options_.bpm > 0.0) {
            instance_.setBeatInfo(static_cast<float>(options_.bpm),
                                  barPhaseAt(seconds, options_.bpm));
        } else if (holdBeat_) {
            instance_.setBeatInfo(0.0f, 0.0f);
        }
        // This frame's parameter changes are sent before it is drawn, so a cue on frame 30 shows
        // in frame 30.
        if (!schedule.apply(frame, instance_, params, &error))
            return failure(kExitFailure, error);
        // Frame 0 already holds the picture that prepareInput read.
        if (frame > 0 && inKind == InputKind::Video) {
            // A video that has ended leaves its last picture in the texture.
            if (const uint8_t* pixels = video_.next(&error)) {
                input_.upload(pixels, video_.width(), video_.height(), options_.inputHardwareWidth,
                              options_.inputHardwareHeight);
            } else if (!error.empty()) {
                return failure(kExitFailure, error);
            }
        }

        target_.beginFrame();
        const auto start = std::chrono::steady_clock::now();
        const FFUInt32 result = instance_.processFrame(target_.framebuffer(), inputRecord_);
        // glFinish waits for the GPU, so the time added covers the plugin's drawing and not only
        // the calls that queue it.
        glFinish();
        times.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        printLog();
        if (result != FF_SUCCESS)
            return failure(kExitFailure, "the plugin failed frame " + std::to_string(frame));

        if (sink_) {
            readback_.read(target_.framebuffer());
            // Two read-back buffers: each frame is queued, and once two are waiting the oldest is
            // handed on, so reading one frame back overlaps drawing the next.
            if (readback_.pending() == 2 && !handOnOldest(&error))
                return failure(kExitFailure, error);
        }
        ++done;
        progress_.update(done);
    }
    // The last frames still queued are handed on after the loop.
    while (sink_ && readback_.pending() > 0) {
        if (!handOnOldest(&error))
            return failure(kExitFailure, error);
    }
    // The input video is closed, then the sink completes the output file.
    video_.close();
    if (sink_ && !sink_->finish(&error))
        return failure(kExitFailure, error);
    // framesSeconds_ runs from the first frame to the output's finish.
    framesSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count();
    instance_.deinstantiate();
    library_.unload();
    printLog();
    progress_.finish();

    // The summary is printed only when the progress line was shown, that is on a terminal and
    // without --quiet.
    if (progress_.shown())
        std::fprintf(stderr, "%s\n", times.summary().c_str());
    if (!options_.quiet) {
        if (outKind == OutputKind::None) {
            std::printf("rendered %u frames of %ux%u (no output)\n", done, options_.width,
                        options_.height);
        } else {
            std::printf("wrote %u frames of %ux%u to %s\n", done, options_.width, options_.height,
                        options_.out.c_str());
        }
    }
    // A stopped render has still written and finished its frames; the exit code tells the caller
    // it was cut short.
    if (stopRequested()) {
        return failure(kExitInterrupted, "stopped after " + std::to_string(done) + " of " +
                                             std::to_string(options_.frames) + " frames");
    }
    return 0;
}

}  // namespace host
