// The base's GL lifecycle and frame entry: GLEW and the empty vertex array on
// InitGL, the clock, beat and input snapshot on every frame, the failure mode,
// and the hand-back of the host's GL state after every GL entry.
#include "plugin/TolixPlugin.h"

#include <GL/glew.h>

#include <cmath>

#include "base/HostLog.h"
#include "base/MonotonicClock.h"
#include "ffgl/GlewLoader.h"
#include "gl/GLState.h"
#include "gl/ShaderProgram.h"

namespace tolix {

namespace {
constexpr float kFirstFrameDelta = 1.0f / 60.0f;
constexpr float kMaxFrameDelta = 0.25f;
// Bar phases this large have no fractional part left in a float.
constexpr float kMaxBarPhase = 8388608.0f;  // 2^23

struct HostGLState {
    uint32_t framebuffer = 0;
    Viewport viewport;
};

HostGLState saveHostState() {
    HostGLState state;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    state.framebuffer = static_cast<uint32_t>(framebuffer);
    state.viewport = Viewport{viewport[0], viewport[1], viewport[2], viewport[3]};
    return state;
}

Viewport viewportOf(const FFGLViewportStruct& viewport) {
    return Viewport{static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
                    static_cast<int32_t>(viewport.width), static_cast<int32_t>(viewport.height)};
}
}  // namespace

TolixPlugin::TolixPlugin(const PluginDescriptor& descriptor) : descriptor_(descriptor) {
    const FFUInt32 inputs = descriptor.kind == 1 ? 0 : 1;
    SetMinInputs(inputs);
    SetMaxInputs(inputs);
    SetTimeSupported(true);
}

// GL objects are released in DeInitGL, which the host calls with its context
// current; a destructor may run without one, so it makes no GL calls.
TolixPlugin::~TolixPlugin() = default;

ffgl::FFResult TolixPlugin::InitGL(const FFGLViewportStruct* viewport) {
    if (!viewport)
        return FF_FAIL;
    currentViewport = *viewport;
    const HostGLState host = saveHostState();
    if (!ffgl::ensureGlew())
        return FF_FAIL;
    if (emptyVertexArray_ == 0)
        glGenVertexArrays(1, &emptyVertexArray_);

    glReady_ = true;
    glFailed_ = !onInitGL();
    if (glFailed_)
        hostLog("TOLIX %s: GL init failed - output stays clear", descriptor_.name);
    restoreHostState(host.framebuffer, host.viewport);
    return FF_SUCCESS;
}

ffgl::FFResult TolixPlugin::DeInitGL() {
    if (glReady_) {
        const HostGLState host = saveHostState();
        onDeInitGL();
        if (emptyVertexArray_ != 0) {
            glDeleteVertexArrays(1, &emptyVertexArray_);
            emptyVertexArray_ = 0;
        }
        restoreHostState(host.framebuffer, host.viewport);
    }
    glReady_ = false;
    glFailed_ = false;
    return FF_SUCCESS;
}

ffgl::FFResult TolixPlugin::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
    if (!frame || !glReady_)
        return FF_FAIL;
    hostFramebuffer_ = frame->HostFBO;
    outputWidth_ = static_cast<int32_t>(currentViewport.width);
    outputHeight_ = static_cast<int32_t>(currentViewport.height);
    if (outputWidth_ <= 0 || outputHeight_ <= 0)
        return FF_FAIL;

    inputTexture_ = 0;
    inputWidth_ = 0;
    inputHeight_ = 0;
    inputMaxU_ = 1.0f;
    inputMaxV_ = 1.0f;
    if (frame->numInputTextures > 0 && frame->inputTextures && frame->inputTextures[0]) {
        const FFGLTextureStruct& input = *frame->inputTextures[0];
        inputTexture_ = input.Handle;
        inputWidth_ = input.Width;
        inputHeight_ = input.Height;
        if (input.HardwareWidth != 0) {
            inputMaxU_ = static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth);
        }
        if (input.HardwareHeight != 0) {
            inputMaxV_ =
                static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight);
        }
    }

    const double reading = monotonicSeconds();
    if (lastClockReading_ < 0.0) {
        frameDelta_ = kFirstFrameDelta;
    } else {
        const float delta = static_cast<float>(reading - lastClockReading_);
        // Written so that a NaN from a host clock also ends up as 0.
        frameDelta_ = delta > kMaxFrameDelta ? kMaxFrameDelta : (delta > 0.0f ? delta : 0.0f);
    }
    lastClockReading_ = reading;
    effectTime_ += frameDelta_;

    advanceBeat();

    const Viewport viewport = viewportOf(currentViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer_);
    glViewport(viewport.x, viewport.y, outputWidth_, outputHeight_);
    if (glFailed_) {
        clear(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        onRender();
    }
    restoreHostState(hostFramebuffer_, viewport);
    ++frameCounter_;
    return FF_SUCCESS;
}

void TolixPlugin::advanceBeat() {
    if (!hostSendsBeats_) {
        // A host that never sends beat info still gets "every beat" from the
        // clock, at the tempo it would otherwise have set.
        beatPosition_ += static_cast<double>(frameDelta_) * static_cast<double>(tempo_) / 60.0;
        beatCount_ = std::floor(beatPosition_);
        beatFraction_ = static_cast<float>(beatPosition_ - beatCount_);
        return;
    }
    const float quarters = 4.0f * barPhase_;
    const float wholeQuarters = std::floor(quarters);
    const int32_t quarter = static_cast<int32_t>(wholeQuarters) & 3;
    beatFraction_ = quarters - wholeQuarters;
    // The first frame on the host's beat counts no step: there is no earlier
    // quarter of the host's to compare with. The count goes on from the
    // beats the clock counted, so the position stays within the beat.
    if (followingHostBeats_ && quarter != lastQuarter_)
        beatCount_ += 1.0;
    followingHostBeats_ = true;
    lastQuarter_ = quarter;
    beatPosition_ = beatCount_ + beatFraction_;
}

ffgl::FFResult TolixPlugin::SetTime(double seconds) {
    hostTime_ = seconds;
    return FF_SUCCESS;
}

void TolixPlugin::SetBeatInfo(float bpm, float barPhase) {
    if (std::isfinite(bpm) && bpm > 1.0f && bpm < 1000.0f)
        tempo_ = bpm;
    if (!std::isfinite(barPhase))
        return;
    if (std::fabs(barPhase) >= kMaxBarPhase) {
        hostSendsBeats_ = true;
        barPhase_ = 0.0f;
        return;
    }
    hostSendsBeats_ = true;
    const float fraction = barPhase - std::floor(barPhase);
    // A tiny negative phase rounds up to exactly 1; the phase stays below 1.
    barPhase_ = fraction < 1.0f ? fraction : 0.0f;
}

ffgl::FFResult TolixPlugin::Resize(const FFGLViewportStruct* viewport) {
    if (viewport)
        currentViewport = *viewport;
    return FF_SUCCESS;
}

void TolixPlugin::drawFullscreen(ShaderProgram& program) {
    const int resolution = program.uniformLocation("uRes");
    if (resolution >= 0) {
        glUniform2f(resolution, static_cast<float>(outputWidth_),
                    static_cast<float>(outputHeight_));
    }
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void TolixPlugin::onTextChanged(int) {}

}  // namespace tolix
