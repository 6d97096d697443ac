// The fire pass: the program "pyrovane-fire" draws the simulated gas of every
// domain as flame light, soot and smoke into the fire target, one instanced
// quad per FireQuad, clipped to the slice outlines or faded at the border.
#pragma once

#include "gl/ShaderProgram.h"

namespace tolix {

class AtlasRefresh;
class FireSolver;

// What the fire pass needs of the frame.
struct FireView {
    int width = 16, height = 16;         // internal resolution, render pixels
    float scaleX = 1.0f, scaleY = 1.0f;  // render pixels per output pixel
    float time = 0.0f;                   // the simulation clock as the GPU sees it
};

class FireRenderer {
  public:
    // Builds the program; true when it linked.
    bool init();
    void release();

    // Draws the fire of every quad over whatever target is bound (the
    // caller binds and clears the fire target).
    void draw(const FireSolver& solver, const AtlasRefresh& atlas, const FireView& view);

  private:
    ShaderProgram program_;  // "pyrovane-fire"
};

}  // namespace tolix
