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
#include "host/play/PlayCommand.h"
#include "host/render/HostLicence.h"

namespace host {

Player::~Player() {
    close();
}

double Player::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool Player::open(const PlayOptions& options, std::string* error) {
    options_ = options;
    if (options_.presetPath.empty())
        options_.presetPath = kDefaultPresetPath;
    uint32_t width = 0, height = 0;
    if (!PlaySession::outputSize(options, &width, &height, error))
        return false;
    if (!window_.create("pyrovane-host play", width, height, error))
        return false;
    if (!session_.start(options, error))
        return false;
    glfwSetWindowTitle(window_.handle(),
                       ("pyrovane-host play: " + session_.library().name()).c_str());
    // The about line opens the log pane.
    session_.report(std::string("pyrovane-host ") + tolix::kVersion + ". " + kHostLicence);
    panel_ = std::make_unique<ControlPanel>(buildControls(session_.params()));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // After the window's own key callback: the backend chains to it.
    ImGui_ImplGlfw_InitForOpenGL(window_.handle(), true);
    ImGui_ImplOpenGL3_Init("#version 410");
    imgui_ = true;

    if (options.fullscreen && !window_.setFullscreen(true, options.monitor, error))
        return false;
    start_ = std::chrono::steady_clock::now();
    return true;
}

std::string Player::takePath() const {
    if (takes_ <= 1)
        return options_.recordPath;
    const size_t dot = options_.recordPath.rfind('.');
    return options_.recordPath.substr(0, dot) + "-" + std::to_string(takes_) +
           options_.recordPath.substr(dot);
}

void Player::toggleRecording(double seconds) {
    std::string error;
    if (recorder_.recording()) {
        uint64_t frames = 0;
        const std::string path = recorder_.path();
        if (recorder_.stop(seconds, &frames, &error)) {
            char line[512];
            std::snprintf(line, sizeof line, "recorded %llu frames at %g fps to %s",
                          static_cast<unsigned long long>(frames), options_.recordFps,
                          path.c_str());
            session_.report(line);
        } else {
            session_.report("the recording failed: " + error);
        }
        return;
    }
    ++takes_;
    const FrameTarget& target = session_.target();
    if (recorder_.start(takePath(), target.width(), target.height(), options_.recordFps, seconds,
                        &error)) {
        session_.report("recording to " + recorder_.path());
    } else {
        session_.report("cannot record: " + error);
    }
}

void Player::handle(const KeyAction& action, double seconds) {
    std::string error;
    switch (action.kind) {
        case KeyAction::Kind::None:
            break;
        case KeyAction::Kind::Press:
            session_.press(action.index);
            break;
        case KeyAction::Kind::TogglePanel:
            panelShown_ = !panelShown_;
            break;
        case KeyAction::Kind::ToggleFullscreen:
            if (!window_.setFullscreen(!window_.fullscreen(), options_.monitor, &error))
                session_.report(error);
            break;
        case KeyAction::Kind::Tap:
            session_.tap(seconds);
            break;
        case KeyAction::Kind::ToggleRecording:
            toggleRecording(seconds);
            break;
        case KeyAction::Kind::SavePreset:
            if (session_.savePreset(options_.presetPath, &error))
                session_.report("saved the preset " + options_.presetPath);
            else
                session_.report(error);
            break;
        case KeyAction::Kind::Quit:
            quit_ = true;
            break;
    }
}

bool Player::step(std::string* error) {
    if (quit_ || !imgui_)
        return false;
    std::vector<KeyPress> keys;
    if (window_.poll(&keys))
        quit_ = true;
    const double seconds = now();
    // Keys typed into a text field belong to it.
    const bool typing = ImGui::GetIO().WantTextInput;
    for (const KeyPress& key : keys) {
        if (typing && key.key != keys::kEscape)
            continue;
        handle(session_.keyMap().action(key.key, key.mods), seconds);
    }
    if (quit_)
        return false;

    if (!session_.frame(seconds, error))
        return false;
    const FrameTarget& target = session_.target();
    std::string recordError;
    if (!recorder_.frame(target.framebuffer(), seconds, &recordError)) {
        session_.report("the recording failed: " + recordError);
        uint64_t frames = 0;
        recorder_.stop(seconds, &frames, &recordError);
    }

    window_.show(target.framebuffer(), target.width(), target.height());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    if (panelShown_) {
        int width = 0, height = 0;
        window_.framebufferSize(&width, &height);
        PanelStatus status;
        status.seconds = seconds;
        status.recording = recorder_.recording();
        status.recordPath = recorder_.path();
        status.presetPath = options_.presetPath;
        panel_->draw(session_, status, static_cast<float>(height));
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    window_.swap();
    return true;
}

void Player::close() {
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
}

int Player::run(const PlayOptions& options) {
    Player player;
    std::string error;
    if (!player.open(options, &error)) {
        std::fprintf(stderr, "pyrovane-host play: %s\n", error.c_str());
        return kExitFailure;
    }
    while (player.step(&error)) {
    }
    player.close();
    if (!error.empty()) {
        std::fprintf(stderr, "pyrovane-host play: %s\n", error.c_str());
        return kExitFailure;
    }
    return 0;
}

}  // namespace host
