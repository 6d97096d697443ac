// A plugin library whose effect cannot build its GL resources: it shows the
// base's failure mode to a host. Its hooks log, so a host sees which ran.
#include "base/HostLog.h"
#include "ffgl/PluginRegistration.h"
#include "plugin/EffectPlugin.h"
#include "plugin/PluginIdentity.h"

namespace {

const tolix::PluginDescriptor kDescriptor = {
    "FAIL", "Failing Effect", "Failing Effect", "failing-effect", "0.0.1", 0, "GL init fails",
};

class FailingEffect : public tolix::EffectPlugin {
  public:
    FailingEffect() : EffectPlugin(kDescriptor) { addFloat("Amount", 0.5f, 0.0f, 1.0f); }

  protected:
    bool onInitGL() override { return false; }
    void onDeInitGL() override { tolix::hostLog("TOLIX %s: released", kDescriptor.name); }
    void onRender() override { tolix::hostLog("TOLIX %s: drew", kDescriptor.name); }
};

const ffgl::PluginRegistration registration(ffgl::createInstance<FailingEffect>,
                                            tolix::pluginIdentity(kDescriptor, "tests"));

}  // namespace
