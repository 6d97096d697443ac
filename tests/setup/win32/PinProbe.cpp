// A small library for the pinning test: exports one call into pinModule.
#include "setup/ModulePin.h"

extern "C" __declspec(dllexport) void pinProbe() {
    tolix::pinModule();
}
