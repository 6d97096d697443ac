// How a plugin library announces itself to our FFGL layer: one static object of
// this type, constructed when the library loads, carries the plugin's identity
// and the factory that makes its instances. The dispatch answers the host's
// info queries from it and builds every instance, the prototype included,
// through the factory.
#pragma once

#include <new>

#include "ffgl/FFGL.h"
#include "ffgl/FFGLPlugin.h"

namespace ffgl {

// Makes one new instance; failure leaves *instance untouched.
typedef FFResult (*PluginFactory)(CFFGLPlugin** instance);

// The factory of a plugin made by its default constructor. Running out of
// memory while it declares its parameters leaves no instance.
template <class Plugin>
FFResult createInstance(CFFGLPlugin** instance) {
    if (!instance)
        return FF_FAIL;
    try {
        *instance = new Plugin();
        return FF_SUCCESS;
    } catch (const std::bad_alloc&) {
        return FF_FAIL;
    }
}

struct PluginIdentity {
    const char* uniqueId = "";  // the interface keeps 4 bytes
    const char* name = "";      // the interface keeps 16 bytes
    FFUInt32 apiMajorVersion = 2;
    FFUInt32 apiMinorVersion = 1;
    FFUInt32 pluginMajorVersion = 1;
    FFUInt32 pluginMinorVersion = 0;
    FFUInt32 type = FF_EFFECT;
    const char* description = "";
    const char* about = "";
};

class PluginRegistration {
  public:
    // Registers this plugin for the whole library; the last one constructed wins.
    PluginRegistration(PluginFactory makeInstance, const PluginIdentity& identity);
    ~PluginRegistration();
    PluginRegistration(const PluginRegistration&) = delete;
    PluginRegistration& operator=(const PluginRegistration&) = delete;

    // The registration of this library, null when none is alive.
    static const PluginRegistration* current();

    PluginFactory factory() const { return factory_; }
    const PluginInfoStruct& info() const { return info_; }
    const PluginExtendedInfoStruct& extendedInfo() const { return extendedInfo_; }

  private:
    PluginFactory factory_;
    PluginInfoStruct info_;
    PluginExtendedInfoStruct extendedInfo_;
};

}  // namespace ffgl
