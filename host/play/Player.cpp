/*
 * Runs the live player around a PlaySession. open makes the control window and, unless
 * single-window is asked for, an output window that shares its GL context, then starts the session
 * and sets up Dear ImGui on the control window. step is one frame in a fixed order: poll events,
 * route keys from both windows through the session's key map, render the session frame, feed the
 * recorder, draw the output window, draw and swap the control window, then apply the panel's
 * requests. Keys and panel requests both go through the same helpers for recording, full screen
 * and output visibility, and the helpers that touch the output window make the control context
 * current again afterwards. close undoes open in reverse.
 */
#include "host/play/Player.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <cstdio>

#include "base/Version.h"
#include "host/platform/ExitCode.h"
#include "host/play/ControlModel.h"
#include "host/play/FreeFileName.h"
#include "host/play/PlayCommand.h"
#include "host/render/HostLicence.h"

namespace host {

namespace {

// The control window's size with two windows.
constexpr uint32_t kControlWidth = 560, kControlHeight = 820;

}  // namespace

// If the window is not open, close returns at once, so a Player whose open failed early is dropped
// without touching GL.
Player::~Player() {
    close();
}

// Seconds since open finished; steps, key actions, the quit guard and the recorder all read this
// one clock.
double Player::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Stored first because the helpers later read monitor, recordPath and recordFps from options_.
bool Player::open(const PlayOptions& options, std::string* error) {
    options_ = options;
    uint32_t width = 0, height = 0;
    // The output size comes first: with one window it sizes that window, with two it sizes the
    // output window.
    if (!PlaySession::outputSize(options, &width, &height, error))
        return false;
    const bool two = !options.singleWindow;
    if (!window_.create("pyrovane-host play", two ? kControlWidth : width,
                        two ? kControlHeight : height, nullptr, error))
        return false;
    std::string outputError;
    if (two) {
        // The output window shares window_'s context so it can show the session's texture. If it
        // cannot be made, outputError keeps the reason and the player goes on in one window, since
        // twoWindows() is simply output_.open().
        if (output_.create("pyrovane-host play output", width, height, &window_, &outputError)) {
            int controlWidth = 0, controlHeight = 0;
            glfwGetWindowSize(window_.handle(), &controlWidth, &controlHeight);
            window_.setPosition(0, 0);
            // Places the output to the right of the control window with an 8-pixel gap, for
            // example at x = 568 when the control window stays 560 wide.
            output_.setPosition(controlWidth + 8, 0);
        }
        // Creating the output window made its context current, and the session must start in the
        // control window's context.
        window_.makeCurrent();
    }
    if (!session_.start(options, error))
        return false;
    // Reported only now because reports go through the session, which has only just started.
    if (!outputError.empty())
        session_.report("no output window (" + outputError + "): the picture stays in this one");
    const std::string name = session_.library().name();
    glfwSetWindowTitle(window_.handle(), ("pyrovane-host play: " + name).c_str());
    if (twoWindows())
        glfwSetWindowTitle(output_.handle(), ("pyrovane-host play: " + name + " (output)").c_str());
    // The about line opens the log pane.
    session_.showInLog(std::string("pyrovane-host ") + tolix::kVersion + ". " + kHostLicence);
    // Built from the session's parameters, so it must follow session_.start.
    panel_ = std::make_unique<ControlPanel>(buildControls(session_.params()));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // A null ini file name keeps ImGui from loading or saving layout files.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // After the window's own key callback: the backend chains to it.
    ImGui_ImplGlfw_InitForOpenGL(window_.handle(), true);
    ImGui_ImplOpenGL3_Init("#version 410");
    // This flag gates both step and the ImGui shutdown in close.
    imgui_ = true;

    monitors_ = PlayerWindow::monitorNames();
    // Done after the session starts so its error or monitor note can be reported, and after
    // monitors_ is filled.
    if (options.fullscreen)
        setFullscreen(true, options.monitor);
    // Set last, so the clock reads about zero at the first step.
    start_ = std::chrono::steady_clock::now();
    return true;
}

void Player::toggleRecording(double seconds) {
    std::string error;
    if (recorder_.recording()) {
        uint64_t frames = 0;
        const std::string path = recorder_.path();
        // Stopping reports one of three outcomes: a failure, a take with no frames (no file), or a
        // summary naming the path copied before the stop.
        if (!recorder_.stop(seconds, &frames, &error)) {
            session_.report("the recording failed: " + error);
        } else if (frames == 0) {
            session_.report("the take was shorter than one frame: no file");
        } else {
            char line[512];
            std::snprintf(line, sizeof line, "recorded %llu frames at %g fps to %s",
                          static_cast<unsigned long long>(frames), options_.recordFps,
                          path.c_str());
            session_.report(line);
        }
        return;
    }
    // Never over an earlier take: the next free numbered name.
    const std::string path = freeFileName(options_.recordPath);
    const FrameTarget& target = session_.target();
    // Records at the session target's size, not the window's.
    if (recorder_.start(path, target.width(), target.height(), options_.recordFps, seconds,
                        &error)) {
        session_.report("recording to " + recorder_.path());
    } else {
        session_.report("cannot record: " + error);
    }
}

void Player::setFullscreen(bool fullscreen, int monitor) {
    // Full screen always applies to the picture window; with two windows a hidden output window is
    // shown first.
    PlayerWindow& shown = pictureWindow();
    if (fullscreen && twoWindows())
        setOutputShown(true);
    std::string error, note;
    if (!shown.setFullscreen(fullscreen, monitor, &error, &note))
        session_.report(error);
    if (!note.empty())
        session_.report(note);
    // GLFW calls on the output window may leave its context current; the rest of the frame draws
    // in the control window.
    window_.makeCurrent();
}

void Player::toggleFullscreen() {
    // The key toggle always uses the configured monitor, not one picked later in the panel.
    setFullscreen(!pictureWindow().fullscreen(), options_.monitor);
}

void Player::setOutputShown(bool shown) {
    // Does nothing with one window or when the output window is already in the wanted state.
    if (!twoWindows() || output_.visible() == shown)
        return;
    output_.setVisible(shown);
    if (!shown)
        session_.report("the output window is hidden; Output > Show the output window opens it");
}

void Player::handle(const KeyAction& action, double seconds) {
    std::string saved;
    switch (action.kind) {
        case KeyAction::Kind::None:
            break;
        case KeyAction::Kind::Press:
            session_.press(action.index);
            break;
        case KeyAction::Kind::TogglePanel:
            // With two windows the panel has a window of its own.
            if (!twoWindows())
                panelShown_ = !panelShown_;
            break;
        case KeyAction::Kind::ToggleFullscreen:
            toggleFullscreen();
            break;
        case KeyAction::Kind::Tap:
            session_.tap(seconds);
            break;
        case KeyAction::Kind::ToggleRecording:
            toggleRecording(seconds);
            break;
        case KeyAction::Kind::SavePreset:
            session_.saveCurrent(&saved);
            break;
        case KeyAction::Kind::SaveNewSlot:
            session_.saveNewSlot("", &saved);
            break;
        case KeyAction::Kind::Recall:
            session_.recall(static_cast<int>(action.index), seconds);
            break;
        case KeyAction::Kind::Escape:
            if (pictureWindow().fullscreen())
                setFullscreen(false, options_.monitor);
            break;
        case KeyAction::Kind::Quit:
            // press is true only on the second press within the guard's time window; only then
            // does quitLine_ become non-empty, which ends step.
            if (quitGuard_.press(seconds))
                quitLine_ = "quit (Ctrl+Q twice)";
            break;
    }
}

void Player::act(const PanelRequests& requests, double seconds) {
    std::string saved;
    if (requests.quit)
        quitLine_ = "quit (the control window closed)";
    if (requests.toggleRecording)
        toggleRecording(seconds);
    if (requests.save)
        session_.saveCurrent(&saved);
    if (requests.saveNewSlot)
        session_.saveNewSlot(requests.newSlotName, &saved);
    // Only positive slot numbers recall.
    if (requests.recall > 0)
        session_.recall(requests.recall, seconds);
    if (requests.showOutput)
        setOutputShown(true);
    if (requests.hideOutput)
        setOutputShown(false);
    if (requests.windowed)
        setFullscreen(false, options_.monitor);
    if (requests.fullscreenMonitor >= 0) {
        // Leaving full screen first matters: PlayerWindow::setFullscreen returns early when
        // already full screen, so without it a move to another monitor would do nothing.
        setFullscreen(false, options_.monitor);
        setFullscreen(true, requests.fullscreenMonitor);
    }
}

void Player::drawOutput() {
    const FrameTarget& target = session_.target();
    // The output draws in its own context from the shared texture, then the control context is
    // restored for the panel.
    output_.makeCurrent();
    output_.show(target.texture(), target.width(), target.height());
    output_.swap();
    window_.makeCurrent();
}

bool Player::step(std::string* error) {
    // Returns false without work once a quit is recorded or ImGui is not set up (open failed, or
    // close ran).
    if (!quitLine_.empty() || !imgui_)
        return false;
    window_.makeCurrent();
    PlayerWindow::pollEvents();
    const double seconds = now();
    // Closing the control window does not quit: it asks for confirmation and forces the panel
    // visible so the question shows.
    if (window_.takeCloseRequest()) {
        confirmQuit_ = true;
        panelShown_ = true;
    }
    if (twoWindows() && output_.takeCloseRequest())
        setOutputShown(false);

    // Keys typed into a text field belong to it (Esc there cancels the
    // edit); Ctrl+Q still counts.
    const bool typing = ImGui::GetIO().WantTextInput;
    keys_.clear();
    window_.takeKeys(&keys_);
    for (const KeyPress& key : keys_) {
        const KeyAction action = session_.keyMap().action(key.key, key.mods);
        if (!typing || action.kind == KeyAction::Kind::Quit)
            handle(action, seconds);
    }
    keys_.clear();
    if (twoWindows())
        output_.takeKeys(&keys_);
    for (const KeyPress& key : keys_)
        handle(session_.keyMap().action(key.key, key.mods), seconds);
    // A quit key ends the step before the plugin renders another frame.
    if (!quitLine_.empty())
        return false;

    // A failed plugin frame ends the loop with error set, which run turns into a failure exit.
    if (!session_.frame(seconds, error))
        return false;
    const FrameTarget& target = session_.target();
    std::string recordError;
    // A recording failure stops the take but the player keeps running.
    if (!recorder_.frame(target.framebuffer(), seconds, &recordError)) {
        session_.report("the recording failed: " + recordError);
        uint64_t frames = 0;
        recorder_.stop(seconds, &frames, &recordError);
    }

    if (twoWindows() && output_.visible())
        drawOutput();
    // With two windows the panel fills a dark grey control window; with one, the picture is the
    // background and the panel draws over it.
    if (twoWindows())
        window_.clear(0.08f);
    else
        window_.show(target.texture(), target.width(), target.height());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    PanelRequests requests;
    // The panel always draws with two windows; with one it draws only while toggled on.
    if (panelShown_ || twoWindows()) {
        int width = 0, height = 0;
        window_.framebufferSize(&width, &height);
        PanelStatus status;
        status.seconds = seconds;
        status.recording = recorder_.recording();
        status.recordPath = &recorder_.path();
        status.quitArmed = quitGuard_.armed(seconds);
        status.confirmQuit = confirmQuit_;
        status.twoWindows = twoWindows();
        status.outputShown = twoWindows() && output_.visible();
        status.outputFullscreen = pictureWindow().fullscreen();
        status.monitors = &monitors_;
        // The confirm prompt is a one-frame request: it is passed to the panel once and then
        // cleared.
        confirmQuit_ = false;
        // The panel takes the whole window width with two windows and its fixed width over the
        // picture with one.
        panel_->draw(session_, status,
                     twoWindows() ? static_cast<float>(width) : ControlPanel::kWidth,
                     static_cast<float>(height), &requests);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // One window waits for the screen's refresh: the output when it shows.
    window_.setSwapInterval(twoWindows() && output_.visible() ? 0 : 1);
    window_.swap();
    // Requests are applied after the swap, so their effects appear from the next frame on.
    act(requests, seconds);
    return quitLine_.empty();
}

void Player::close() {
    // The guard for a second call and for a Player whose open never made a window.
    if (!window_.open())
        return;
    window_.makeCurrent();
    // An active take is stopped through toggleRecording so it is finished and reported like a
    // manual stop.
    if (recorder_.recording())
        toggleRecording(now());
    recorder_.release();
    session_.finish();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    // The output window is destroyed in its own context, and its GL objects go with it before the
    // control window releases its own.
    if (output_.open()) {
        output_.makeCurrent();
        output_.destroy();
        window_.makeCurrent();
    }
    window_.releaseGL();
}

int Player::run(const PlayOptions& options) {
    Player player;
    std::string error;
    if (!player.open(options, &error)) {
        std::fprintf(stderr, "pyrovane-host play: %s\n", error.c_str());
        return kExitFailure;
    }
    // step returns false either on a quit or on a frame error; error tells the two apart below.
    while (player.step(&error)) {
    }
    const std::string quit = player.quitLine();
    player.close();
    // A plugin frame error exits with failure; a normal quit prints its reason and exits with 0.
    if (!error.empty()) {
        std::fprintf(stderr, "pyrovane-host play: %s\n", error.c_str());
        return kExitFailure;
    }
    std::fprintf(stderr, "pyrovane-host play: %s\n", quit.c_str());
    return 0;
}

}  // namespace host
