// GLSL text shared by the solver, fire and compositing programs, pasted right
// after their "#version 410 core" line: a cheap hash, value noise and the
// distance to a segment.
#pragma once

namespace tolix {

extern const char* const kGLSLVersion;  // "#version 410 core\n"
extern const char* const kGLSLPrelude;  // hash12, vnoise, sdSeg

}  // namespace tolix
