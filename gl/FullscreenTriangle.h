// The vertex stage of every full-screen pass: one triangle that covers the
// viewport, placed from the vertex index so no vertex buffer is needed.
#pragma once

namespace tolix {

// Outputs vUV (0..1, y up) and vPix (output pixels, y down, from "uRes").
extern const char* const kFullscreenVertexShader;

}  // namespace tolix
