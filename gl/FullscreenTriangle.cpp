/*
 * Holds the GLSL vertex stage that draws one oversized triangle from gl_VertexID.
 */
#include "gl/FullscreenTriangle.h"

namespace tolix {

// Vertex 1 at (3, -1) has vUV.x 2, so vUV reaches 1 at the viewport's right edge.
const char* const kFullscreenVertexShader = R"GLSL(#version 410 core
uniform vec2 uRes;
out vec2 vUV;
out vec2 vPix;
void main() {
    vec2 position = vec2(-1.0, -1.0);
    if (gl_VertexID == 1) position = vec2(3.0, -1.0);
    if (gl_VertexID == 2) position = vec2(-1.0, 3.0);
    vUV = position * 0.5 + 0.5;
    vPix = vec2(vUV.x, 1.0 - vUV.y) * uRes;
    gl_Position = vec4(position, 0.0, 1.0);
}
)GLSL";

}  // namespace tolix
