// Storage of the library's prototype instance.
#include "ffgl/PrototypeInstance.h"

#include <memory>

#include "ffgl/PluginRegistration.h"

namespace ffgl {

namespace {
// Lives until de-initialise or library unload.
std::unique_ptr<CFFGLPlugin> prototype;
}  // namespace

CFFGLPlugin* prototypeInstance() {
    if (prototype)
        return prototype.get();
    const PluginRegistration* registration = PluginRegistration::current();
    if (!registration || !registration->factory())
        return nullptr;
    CFFGLPlugin* created = nullptr;
    if (registration->factory()(&created) != FF_SUCCESS || !created)
        return nullptr;
    prototype.reset(created);
    return created;
}

void releasePrototype() {
    prototype.reset();
}

}  // namespace ffgl
