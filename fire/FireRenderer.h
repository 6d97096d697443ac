// The fire pass: the program "pyrovane-fire" draws the simulated gas of every
// domain as flame light, soot and smoke into the fire target, one instanced
// quad per FireQuad, clipped to the slice outlines or faded at the border.
// Its billow texture comes from the billow pass ("pyrovane-fire-billow"),
// drawn first over the atlas's cells into a target of the renderer's own. It
// carries how far a flame's light fades at its edge, from the edge pass
// ("pyrovane-fire-edge") drawn before it, a texel per atlas cell.
#pragma once

#include <cstdint>

#include "fire/RenderPreset.h"
#include "gl/PassState.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"

namespace tolix {

struct VertexStream;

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
    // Builds the program; true when it linked and has every uniform below.
    bool init();
    void release();

    // Billow texels per atlas cell for a view: enough that a texel covers at
    // most 1.75 render pixels, and at least 2 (3 where a cell is under 2 pixels).
    static int billowTexelsPerCell(const FireSources& sources, const FireView& view);

    // The billow pass's row: the gas, velocity and edge fade on units 0 to 2,
    // drawn without blending into the billow target over the atlas.
    PassState billowPass(const FireSources& sources) const;
    // The edge pass's row: the gas on unit 0, drawn without blending into the
    // edge target over the atlas.
    PassState edgePass(const FireSources& sources) const;
    // The fire pass's row: the gas, the billow and the clip edges on units 0,
    // 1 and 2, premultiplied blending into the view's target.
    PassState pass(const FireSources& sources, const FireView& view) const;
    // Draws the edge fade and the billow of every quad, then blends the fire
    // of every quad into the view's target (cleared by the caller), in the
    // look of `preset`. Nothing without the programs, quads or the billow
    // and edge targets; they are made once per atlas size and texel rate.
    void draw(const FireSources& sources, const FireView& view, const RenderPreset& preset,
              PassCache& cache);

  private:
    // The uniforms of the test whether gas can show, shared by both programs.
    struct ShownLocations {
        int smokeVisibility = -1, smokeColour = -1, detail = -1, cold = -1;
    };
    struct BillowLocations {
        int atlas = -1, cell = -1, texelsPerCell = -1, time = -1;
        ShownLocations shown;
    };
    struct EdgeLocations {
        int atlas = -1;
    };
    // Fetched once after linking.
    struct Locations {
        int res = -1, scale = -1, aa = -1, atlas = -1, cell = -1;
        int k = -1, core = -1, exposure = -1;
        ShownLocations shown;
    };
    static void setShownUniforms(uint32_t program, const ShownLocations& l,
                                 const RenderPreset& preset);
    void setUniforms(const FireSources& sources, const FireView& view,
                     const RenderPreset& preset) const;
    void setBillowUniforms(const FireSources& sources, const FireView& view,
                           const RenderPreset& preset) const;
    // The size a target of the renderer's own last failed to be made at.
    struct FailedSize {
        int width = 0, height = 0;
    };
    // Makes `target` at `width` x `height` once per size; false when it
    // cannot be made, logged once per failed size (kept in `failed`).
    static bool ensureTarget(RenderTarget& target, int width, int height, uint32_t format,
                             FailedSize& failed);
    // The billow target for this atlas and view (see ensureTarget).
    bool ensureBillowTarget(const FireSources& sources, const FireView& view);
    // The same for the edge target, a texel per atlas cell.
    bool ensureEdgeTarget(const FireSources& sources);

    ShaderProgram program_;  // "pyrovane-fire"
    Locations locations_;
    ShaderProgram billowProgram_;  // "pyrovane-fire-billow"
    BillowLocations billowLocations_;
    RenderTarget billow_;  // RGBA16F: the billow, 1 where drawn, the edge fade
    FailedSize billowFailed_;
    ShaderProgram edgeProgram_;  // "pyrovane-fire-edge"
    EdgeLocations edgeLocations_;
    RenderTarget edge_;  // R8, a texel per atlas cell: the share of light kept
    FailedSize edgeFailed_;
};

}  // namespace tolix
