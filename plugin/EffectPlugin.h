// The base between our FFGL layer and an effect. It answers the host's
// per-instance calls through four parts: the value store (values, texts and
// the trigger latch), the frame clock (effect time and beat), the host frame
// taken at each frame's start, and the GL lifecycle that hands the host a
// known GL state after every entry and clears the output when the effect's GL
// init failed. Effects declare their parameters in the constructor, build GL
// resources in onInitGL and draw in onRender.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGLPlugin.h"
#include "plugin/FrameClock.h"
#include "plugin/GLLifecycle.h"
#include "plugin/HostFrame.h"
#include "plugin/PluginDescriptor.h"
#include "plugin/ValueStore.h"

namespace tolix {

class EffectPlugin : public ffgl::CFFGLPlugin {
  public:
    explicit EffectPlugin(const PluginDescriptor& descriptor);
    ~EffectPlugin() override;

    ffgl::FFResult InitGL(const FFGLViewportStruct* viewport) override;
    ffgl::FFResult DeInitGL() override;
    const char* GetParameterDisplay(FFUInt32 index) override;
    ffgl::FFResult SetFloatParameter(FFUInt32 index, float value) override;
    ffgl::FFResult SetTextParameter(FFUInt32 index, const char* text) override;
    float GetFloatParameter(FFUInt32 index) override;
    const char* GetTextParameter(FFUInt32 index) override;
    ffgl::FFResult ProcessOpenGL(const ProcessOpenGLStruct* frame) override;
    ffgl::FFResult SetTime(double seconds) override;
    void SetBeatInfo(float bpm, float barPhase) override;
    ffgl::FFResult Resize(const FFGLViewportStruct* viewport) override;

    const PluginDescriptor& descriptor() const { return descriptor_; }
    int parameterCount() const { return values_.size(); }

    // The parts, for what the shorthands below leave out.
    const FrameClock& clock() const { return clock_; }
    const HostFrame& hostFrame() const { return hostFrame_; }
    const GLLifecycle& glLifecycle() const { return gl_; }

    // Reading rules. An index that is negative or not below the parameter
    // count reads 0, false or an empty text.
    float floatValue(int index) const { return values_.floatValue(index); }
    // Clamped to -1e8..1e8, then rounded half away from zero.
    int intValue(int index) const { return values_.intValue(index); }
    bool boolValue(int index) const { return values_.boolValue(index); }  // value > 0.5
    const std::string& textValue(int index) const { return values_.textValue(index); }
    // True once per latched press of an event parameter.
    bool consumeTrigger(int index) { return values_.consumeTrigger(index); }

    // The frame state an effect reads every frame, valid inside onRender.
    // The output starts at (outputX, outputY) in the host framebuffer.
    int outputX() const { return hostFrame_.outputX(); }
    int outputY() const { return hostFrame_.outputY(); }
    int outputWidth() const { return hostFrame_.outputWidth(); }
    int outputHeight() const { return hostFrame_.outputHeight(); }
    uint32_t hostFramebuffer() const { return hostFrame_.hostFramebuffer(); }
    uint32_t inputTexture() const { return hostFrame_.inputTexture(); }
    float inputMaxU() const { return hostFrame_.inputMaxU(); }
    float inputMaxV() const { return hostFrame_.inputMaxV(); }
    double effectTime() const { return clock_.effectTime(); }
    float frameDelta() const { return clock_.frameDelta(); }
    float tempo() const { return clock_.tempo(); }
    double beatPosition() const { return clock_.beatPosition(); }

  protected:
    // Parameter declaration, from the effect's constructor only. Each returns
    // the new index; indices are handed out in declaration order from 0.
    int addFloat(const char* name, float defaultValue, float minimum, float maximum,
                 const char* group = nullptr);
    int addInt(const char* name, int defaultValue, int minimum, int maximum,
               const char* group = nullptr);
    int addBool(const char* name, bool defaultValue, const char* group = nullptr);
    int addEvent(const char* name, const char* group = nullptr);
    int addOption(const char* name, const std::vector<const char*>& options, int defaultPosition,
                  const char* group = nullptr);
    int addText(const char* name, const char* defaultText, const char* group = nullptr);
    // Three parameters: name, name + "_green", name + "_blue". Returns the red index.
    int addColour(const char* name, float red, float green, float blue,
                  const char* group = nullptr);

    // Effect hooks. onInitGL returns false on any failure; onDeInitGL runs
    // after a failed onInitGL too.
    virtual bool onInitGL() = 0;
    virtual void onDeInitGL() = 0;
    virtual void onRender() = 0;
    virtual void onTextChanged(int index);

  private:
    // Appends a value slot and describes a parameter with a number default
    // to the host's queries.
    int declareNumber(const char* name, FFUInt32 type, float defaultValue, const char* group);
    void setGroup(int index, const char* group);

    PluginDescriptor descriptor_;
    ValueStore values_;
    FrameClock clock_;
    HostFrame hostFrame_;
    GLLifecycle gl_;
};

}  // namespace tolix
