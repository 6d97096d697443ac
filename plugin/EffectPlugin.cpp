// The base's GL entries and frame: InitGL and DeInitGL through the GL
// lifecycle, and per frame the host frame taken, the clock moved on and the
// effect's render run inside the lifecycle's hand-back of the host's state.
#include "plugin/EffectPlugin.h"

#include <GL/glew.h>

#include "base/HostLog.h"
#include "base/MonotonicClock.h"

namespace tolix {

EffectPlugin::EffectPlugin(const PluginDescriptor& descriptor) : descriptor_(descriptor) {
    const FFUInt32 inputs = descriptor.kind == 1 ? 0 : 1;
    SetMinInputs(inputs);
    SetMaxInputs(inputs);
    SetTimeSupported(true);
}

// GL objects are released in DeInitGL, which the host calls with its context
// current; a destructor may run without one, so it makes no GL calls.
EffectPlugin::~EffectPlugin() = default;

ffgl::FFResult EffectPlugin::InitGL(const FFGLViewportStruct* viewport) {
    if (!viewport)
        return FF_FAIL;
    currentViewport = *viewport;
    if (!gl_.init([this] { return onInitGL(); }))
        return FF_FAIL;
    if (gl_.failed())
        hostLog("TOLIX %s: GL init failed - output stays clear", descriptor_.name);
    return FF_SUCCESS;
}

ffgl::FFResult EffectPlugin::DeInitGL() {
    gl_.deInit([this] { onDeInitGL(); });
    return FF_SUCCESS;
}

ffgl::FFResult EffectPlugin::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
    if (!frame || !gl_.ready())
        return FF_FAIL;
    if (!hostFrame_.take(*frame, currentViewport))
        return FF_FAIL;
    clock_.advance(monotonicSeconds());
    const Viewport output{hostFrame_.outputX(), hostFrame_.outputY(), hostFrame_.outputWidth(),
                          hostFrame_.outputHeight()};
    gl_.frame(hostFrame_.hostFramebuffer(), output, [this] { onRender(); });
    clock_.countFrame();
    return FF_SUCCESS;
}

ffgl::FFResult EffectPlugin::SetTime(double seconds) {
    clock_.setHostTime(seconds);
    return FF_SUCCESS;
}

void EffectPlugin::SetBeatInfo(float bpm, float barPhase) {
    clock_.setBeatInfo(bpm, barPhase);
}

ffgl::FFResult EffectPlugin::Resize(const FFGLViewportStruct* viewport) {
    if (viewport)
        currentViewport = *viewport;
    return FF_SUCCESS;
}

void EffectPlugin::onTextChanged(int) {}

}  // namespace tolix
