// The framework base between our FFGL layer and an effect: value store and
// trigger latch, frame clock and beat position, the host's frame snapshot, and
// a guarded GL lifecycle that hands the host a known GL state after every entry
// and clears the output when the effect's GL init failed. Effects declare their
// parameters in the constructor, build GL resources in onInitGL and draw in
// onRender.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGLPlugin.h"
#include "plugin/PluginDescriptor.h"

namespace tolix {

class ShaderProgram;

class TolixPlugin : public ffgl::CFFGLPlugin {
  public:
    explicit TolixPlugin(const PluginDescriptor& descriptor);
    ~TolixPlugin() override;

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
    int parameterCount() const { return parameterCount_; }

    // Reading rules. An index that is negative or not below the parameter
    // count reads 0, false or an empty text.
    float floatValue(int index) const;
    // Clamped to -1e8..1e8, then rounded half away from zero.
    int intValue(int index) const;
    bool boolValue(int index) const;  // value > 0.5
    const std::string& textValue(int index) const;
    // True once per latched press of an event parameter.
    bool consumeTrigger(int index);

    // Frame state, valid inside onRender.
    // The host viewport's corner in its framebuffer; the output starts there.
    int outputX() const { return static_cast<int>(currentViewport.x); }
    int outputY() const { return static_cast<int>(currentViewport.y); }
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    double effectTime() const { return effectTime_; }
    float frameDelta() const { return frameDelta_; }
    float tempo() const { return tempo_; }
    float barPhase() const { return barPhase_; }
    float beatFraction() const { return beatFraction_; }
    double beatPosition() const { return beatPosition_; }
    double beatCount() const { return beatCount_; }
    uint64_t frameCounter() const { return frameCounter_; }
    uint32_t inputTexture() const { return inputTexture_; }
    uint32_t inputWidth() const { return inputWidth_; }
    uint32_t inputHeight() const { return inputHeight_; }
    float inputMaxU() const { return inputMaxU_; }
    float inputMaxV() const { return inputMaxV_; }
    uint32_t hostFramebuffer() const { return hostFramebuffer_; }
    double hostTime() const { return hostTime_; }
    bool glReady() const { return glReady_; }
    bool glFailed() const { return glFailed_; }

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

    // One full-screen triangle with `program` in use: sets "uRes" to the
    // output size when the program has it.
    void drawFullscreen(ShaderProgram& program);

    // Effect hooks. onInitGL returns false on any failure; onDeInitGL runs
    // after a failed onInitGL too.
    virtual bool onInitGL() = 0;
    virtual void onDeInitGL() = 0;
    virtual void onRender() = 0;
    virtual void onTextChanged(int index);

  private:
    int appendSlot(FFUInt32 type, float defaultValue);
    void advanceBeat();
    bool validIndex(int index) const { return index >= 0 && index < parameterCount_; }

    int32_t outputWidth_ = 0;
    int32_t outputHeight_ = 0;
    double effectTime_ = 0.0;
    float frameDelta_ = 0.0f;
    float tempo_ = 120.0f;
    float barPhase_ = 0.0f;
    float beatFraction_ = 0.0f;
    double beatPosition_ = 0.0;
    double beatCount_ = 0.0;
    int32_t lastQuarter_ = 0;
    // Until the host's first beat info the beat runs on the effect clock at
    // the stored tempo; from then on the host's bar phase drives it.
    bool hostSendsBeats_ = false;
    bool followingHostBeats_ = false;
    uint64_t frameCounter_ = 0;
    uint32_t inputTexture_ = 0;
    uint32_t inputWidth_ = 0;
    uint32_t inputHeight_ = 0;
    float inputMaxU_ = 1.0f;
    float inputMaxV_ = 1.0f;
    uint32_t hostFramebuffer_ = 0;
    uint32_t emptyVertexArray_ = 0;
    PluginDescriptor descriptor_;
    std::vector<float> values_;
    std::vector<std::string> texts_;
    std::vector<uint8_t> pendingTriggers_;
    std::vector<uint8_t> textValued_;
    std::string displayText_;
    int32_t parameterCount_ = 0;
    double lastClockReading_ = -1.0;
    double hostTime_ = 0.0;
    bool glReady_ = false;
    bool glFailed_ = false;
};

}  // namespace tolix
