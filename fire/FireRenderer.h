// The fire pass: the program "pyrovane-fire" draws the simulated gas of every
// domain as flame light, soot and smoke into the fire target, one instanced
// quad per FireQuad, clipped to the slice outlines or faded at the border.
#pragma once

#include <cstdint>

#include "fire/RenderPreset.h"
#include "gl/ShaderProgram.h"

namespace tolix {

struct VertexStream;

extern const char* const kFireVertexShader;
extern const char* const kFireFetch;  // fireFetch(), fireVelocity(): bilinear reads of a domain
extern const char* const kFireFragmentBody;

// What the fire pass needs of the frame.
struct FireView {
    int width = 16, height = 16;         // internal resolution, render pixels
    float scaleX = 1.0f, scaleY = 1.0f;  // render pixels per output pixel
    float time = 0.0f;                   // the simulation clock as the GPU sees it
    uint32_t target = 0;                 // framebuffer of the fire target, width x height
};

// The fields and quads the pass reads: the atlas's current gas and velocity
// textures and geometry, the clip edges and the fire-quad stream.
struct FireSources {
    uint32_t scalars = 0;   // T, F, S, H per cell, linear filtering
    uint32_t velocity = 0;  // .xy cells per second, linear filtering
    uint32_t edges = 0;     // RGBA32F, 1024 wide, one outline segment per texel
    float atlasWidth = 1.0f, atlasHeight = 1.0f;  // cells
    float cellSize = 1.0f;                        // output pixels per cell
    const VertexStream* quads = nullptr;          // aBox, aRect, aOrg, aSeedFadeSize per quad
    int quadCount = 0;
};

class FireRenderer {
  public:
    // Builds the program; true when it linked.
    bool init();
    void release();
    // The pass keeps nothing between frames.
    void reset() {}

    // Blends the fire of every quad into the view's target (cleared by the
    // caller), in the look of `preset`. Nothing without a program or quads.
    void draw(const FireSources& sources, const FireView& view, const RenderPreset& preset);

    const ShaderProgram& program() const { return program_; }

  private:
    ShaderProgram program_;  // "pyrovane-fire"
};

}  // namespace tolix
