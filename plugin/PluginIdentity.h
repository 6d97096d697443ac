// The plugin info an effect registers, made from its descriptor, so the id,
// name and description the host sees are the ones the effect's base carries.
#pragma once

#include "base/Version.h"
#include "ffgl/PluginRegistration.h"
#include "plugin/PluginDescriptor.h"

namespace tolix {

// API 2.1, the project's major and minor version (FFGL has no third number),
// effect or source by the descriptor's kind.
inline ffgl::PluginIdentity pluginIdentity(const PluginDescriptor& descriptor, const char* about) {
    ffgl::PluginIdentity identity;
    identity.uniqueId = descriptor.id;
    identity.name = descriptor.name;
    identity.apiMajorVersion = 2;
    identity.apiMinorVersion = 1;
    identity.pluginMajorVersion = kVersionMajor;
    identity.pluginMinorVersion = kVersionMinor;
    identity.type = descriptor.kind == 1 ? FF_SOURCE : FF_EFFECT;
    identity.description = descriptor.description;
    identity.about = about;
    return identity;
}

}  // namespace tolix
