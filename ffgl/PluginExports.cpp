// The library's only exports: plugMain and SetLogCallback,
// with C linkage. Compiled into every plugin library directly (not pulled from
// an archive), so the linker always keeps them.
#include "base/HostLog.h"
#include "ffgl/FFGL.h"
#include "ffgl/PluginMain.h"

#if defined(_WIN32)
#define PYROVANE_EXPORT __declspec(dllexport)
#else
#define PYROVANE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

PYROVANE_EXPORT FFMixed plugMain(FFUInt32 functionCode, FFMixed input, FFInstanceID instance) {
    return ffgl::dispatchPluginCall(functionCode, input, instance);
}

PYROVANE_EXPORT void SetLogCallback(FFLogCallback callback) {
    tolix::setHostLogCallback(callback);
}

}  // extern "C"
