// The pieces of solver GLSL that the tests' one-field, one-cell programs
// (tests/support/ReferencePrograms.h) are built from as well, so that they
// compute what the step's programs compute. Defined in SolverPrograms.cpp.
#pragma once

namespace tolix {

extern const char* const kDomainQuadInputs;        // the domain quad's attributes, quadCorner()
extern const char* const kDomainQuadVertexShader;  // the quad over a domain's cells
extern const char* const kSolverHeader;            // vRect, the clamped reads, nonFinite()
extern const char* const kOneOutput;               // `o` at output 0
extern const char* const kVelocityNeighbours;      // neighbours() of uVel
extern const char* const kDivergenceFunction;      // divergence() at a cell
extern const char* const kPressureRead;            // pressureNeighbours() of uP
extern const char* const kVelocityFixFunction;     // fixVelocity(): damping, limit, repair

}  // namespace tolix
