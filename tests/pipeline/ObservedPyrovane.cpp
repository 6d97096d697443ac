// The test executable is a plugin library of its own: its plugMain makes
// ObservedPyrovane instances under Pyrovane's plugin info, so the tests drive
// the real effect exactly as a host would and still reach its frame state.
#include "tests/pipeline/ObservedPyrovane.h"

#include "ffgl/PluginRegistration.h"
#include "plugin/PluginIdentity.h"

namespace pipeline {

namespace {

const ffgl::PluginRegistration registration(
    ffgl::createInstance<ObservedPyrovane>,
    tolix::pluginIdentity(tolix::Pyrovane::pluginDescriptor(), "Pyrovane by TOLIX"));

}  // namespace

}  // namespace pipeline
