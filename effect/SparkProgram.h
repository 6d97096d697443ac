// "pyrovane-spark": glowing streaks thrown by "Sparks" jets. The CPU hands
// over four numbers per spark (jets/SparkInstance.h); the vertex stage works
// out each spark's whole flight from them, so no spark state survives a frame.
#pragma once

#include <cstddef>

namespace tolix {

class ShaderProgram;
struct VertexStream;

extern const char* const kSparkVertexShader;
extern const char* const kSparkFragmentShader;

struct SparkUniforms {
    float resolutionX = 1.0f, resolutionY = 1.0f;  // internal size
    float scaleX = 1.0f, scaleY = 1.0f;            // internal size / output size
    float speed = 0.0f;                            // "Speed"
    float turbulence = 0.0f;                       // "Turbulence"
    bool custom = false;                           // "Colors" is "Custom"
    float red = 1.0f, green = 1.0f, blue = 1.0f;   // "Color"
};

bool buildSparkProgram(ShaderProgram& program);

// Additive light into whatever target is bound: uploads the records (12 floats
// each) to the stream and draws six vertices per spark in one instanced call.
// Leaves blending on with (ONE, ONE) and the program in use.
void drawSparkInstances(ShaderProgram& program, VertexStream& stream, const float* floats,
                        size_t count, const SparkUniforms& uniforms);

}  // namespace tolix
