// Announces Pyrovane to the host when the library loads: its plugin info and
// the factory that makes every instance, the prototype included.
#include "effect/Pyrovane.h"
#include "ffgl/PluginRegistration.h"
#include "plugin/PluginIdentity.h"

namespace {

const ffgl::PluginRegistration registration(
    ffgl::createInstance<tolix::Pyrovane>,
    tolix::pluginIdentity(tolix::Pyrovane::pluginDescriptor(), "Pyrovane by TOLIX"));

}  // namespace
