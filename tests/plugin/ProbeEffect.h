// A small effect over EffectPlugin for the base's tests: a few parameters of
// every kind, counters for every hook, the frame state it saw in onRender, and
// GL work that leaves the context as untidy as a real effect might.
#pragma once

#include <cstdint>
#include <vector>

#include "gl/ShaderProgram.h"
#include "plugin/EffectPlugin.h"

namespace probe {

enum class RenderAction {
    Nothing,         // draw nothing
    DirtyState,      // leave programs, textures, buffers, blending and viewport bound
    DrawFullscreen,  // one full-screen triangle whose colour is "uRes" / 255
};

// What onRender saw of the base's frame state.
struct FrameSeen {
    int outputWidth = 0, outputHeight = 0;
    double effectTime = 0.0;
    float frameDelta = 0.0f;
    float tempo = 0.0f;
    double beatPosition = 0.0;
    double beatCount = 0.0;
    uint32_t inputTexture = 0;
    uint32_t inputWidth = 0, inputHeight = 0;
    float inputMaxU = 0.0f, inputMaxV = 0.0f;
    uint32_t hostFramebuffer = 0;
};

class ProbeEffect : public tolix::EffectPlugin {
  public:
    ProbeEffect();
    ~ProbeEffect() override;

    // Set by a test before it instantiates; read by every new instance.
    static bool initSucceeds;
    static RenderAction renderAction;

    // Declared in this order, so the indices are 0, 1, 2, ...
    int trigger = -1;    // event "Fire"
    int trigger2 = -1;   // event "Fire Too"
    int scale = -1;      // float "Scale" 2.5 in 0.2..10
    int count = -1;      // integer "Count" 3 in 1..8
    int flag = -1;       // boolean "Flag" true
    int mode = -1;       // option "Mode", 7 texts, default 6
    int tint = -1;       // colour "Tint" (0.25, 0.5, 0.75)
    int label = -1;      // text "Label", null default
    int note = -1;       // text "Note", default "abc"
    int ungrouped = -1;  // float without a group

    int initCalls = 0;
    int deInitCalls = 0;
    int renderCalls = 0;
    std::vector<int> textChanges;
    FrameSeen seen;

  protected:
    bool onInitGL() override;
    void onDeInitGL() override;
    void onRender() override;
    void onTextChanged(int index) override;

  private:
    void makeStateUntidy();

    RenderAction action_ = RenderAction::Nothing;
    tolix::ShaderProgram program_;
    int resolution_ = -1;  // "uRes", the output size
    uint32_t texture_ = 0;
    uint32_t buffer_ = 0;
    uint32_t vertexArray_ = 0;
};

}  // namespace probe
