/*
 * Attaches this executable's own plugMain to the host's instance layer and routes ProbeInstance
 * and the raw plugMain helpers through it. The first call to linkedPlugin wraps the exported
 * plugMain in a host::PluginLibrary that lives for the rest of the process. Each ProbeInstance
 * holds a host::PluginInstance on that library, so instantiating, framing and releasing run
 * through the same code a host uses. The instance layer's bool results become FF_SUCCESS or
 * FF_FAIL, and effect() reaches the C++ object behind an instance id for the checks.
 */
#include "tests/plugin/InProcessHost.h"

#include <cstdio>
#include <cstring>

#include "ffgl/FFGLPlugin.h"

namespace probe {

namespace {

FFUInt32 resultCode(bool success) {
    return success ? FF_SUCCESS : FF_FAIL;
}

host::PluginLibrary* attachLinkedPlugin() {
    host::PluginExports exports;
    exports.plugMain = &plugMain;
    // Never destroyed: at exit the plugin's own statics may already be gone,
    // so there is no de-initialise after main returns.
    auto* library = new host::PluginLibrary();
    std::string error;
    // A failed attach is only printed and the library is still returned, so the problem shows up
    // in the first test that calls through it.
    if (!library->attach(exports, "the test executable", &error))
        std::fprintf(stderr, "the linked plugin cannot be attached: %s\n", error.c_str());
    return library;
}

}  // namespace

const host::PluginLibrary& linkedPlugin() {
    // A function-local static is initialised once on first use, under C++'s thread-safe static
    // initialisation, and is never deleted.
    static host::PluginLibrary* const library = attachLinkedPlugin();
    return *library;
}

FFMixed callValue(FFUInt32 code, FFUInt32 value, FFInstanceID instance) {
    return linkedPlugin().callValue(code, value, instance);
}

FFMixed callPointer(FFUInt32 code, const void* pointer, FFInstanceID instance) {
    return linkedPlugin().callPointer(code, pointer, instance);
}

float floatFromBits(FFUInt32 bits) {
    float value;
    // Copies the 32 bits unchanged, because plugMain returns float answers such as defaults as raw
    // bits; for example, 0x40200000 becomes 2.5f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ProbeInstance::instantiate(uint32_t width, uint32_t height) {
    return instance_.instantiate(width, height);
}

bool ProbeInstance::instantiate(const FFGLViewportStruct& viewport) {
    return instance_.instantiate(viewport);
}

ProbeEffect& ProbeInstance::effect() const {
    // The instance id is the plugin object's address, cast first to the base and then down to
    // ProbeEffect. This cast holds because the library's registration creates only ProbeEffect
    // instances.
    return static_cast<ProbeEffect&>(*static_cast<ffgl::CFFGLPlugin*>(instance_.id()));
}

FFUInt32 ProbeInstance::setFloat(uint32_t index, float value) {
    return resultCode(instance_.setFloat(index, value));
}

FFUInt32 ProbeInstance::setText(uint32_t index, const char* text) {
    return resultCode(instance_.setText(index, text));
}

FFUInt32 ProbeInstance::setTime(double seconds) {
    return resultCode(instance_.setTime(seconds));
}

FFUInt32 ProbeInstance::setBeatInfo(float bpm, float barPhase) {
    return resultCode(instance_.setBeatInfo(bpm, barPhase));
}

FFUInt32 ProbeInstance::resize(uint32_t width, uint32_t height) {
    return resultCode(instance_.resize(width, height));
}

FFUInt32 ProbeInstance::resize(const FFGLViewportStruct& viewport) {
    return resultCode(instance_.resize(viewport));
}

FFUInt32 ProbeInstance::frame(uint32_t hostFramebuffer, const FFGLTextureStruct* input) {
    // processFrame already returns the plugin's own code, so unlike the setters it needs no
    // resultCode conversion.
    return instance_.processFrame(hostFramebuffer, input);
}

}  // namespace probe
