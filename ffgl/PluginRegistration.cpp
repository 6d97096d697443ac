// The library's one plugin registration, kept from load to unload.
#include "ffgl/PluginRegistration.h"

#include <cstring>

namespace ffgl {

namespace {
const PluginRegistration* registered = nullptr;

// Copies at most `size` bytes and pads with NUL, as the fixed-size fields of
// the info record want.
void copyField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    for (size_t i = 0; text && i < size && text[i] != '\0'; ++i)
        field[i] = text[i];
}
}  // namespace

PluginRegistration::PluginRegistration(PluginFactory makeInstance, const PluginIdentity& identity)
    : factory_(makeInstance), info_{}, extendedInfo_{} {
    info_.APIMajorVersion = identity.apiMajorVersion;
    info_.APIMinorVersion = identity.apiMinorVersion;
    copyField(info_.PluginUniqueID, sizeof info_.PluginUniqueID, identity.uniqueId);
    copyField(info_.PluginName, sizeof info_.PluginName, identity.name);
    info_.PluginType = identity.type;

    extendedInfo_.PluginMajorVersion = identity.pluginMajorVersion;
    extendedInfo_.PluginMinorVersion = identity.pluginMinorVersion;
    extendedInfo_.Description = identity.description;
    extendedInfo_.About = identity.about;
    extendedInfo_.FreeFrameExtendedDataSize = 0;
    extendedInfo_.FreeFrameExtendedDataBlock = nullptr;
    registered = this;
}

PluginRegistration::~PluginRegistration() {
    if (registered == this)
        registered = nullptr;
}

const PluginRegistration* PluginRegistration::current() {
    return registered;
}

}  // namespace ffgl
