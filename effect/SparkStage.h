// The spark pass, "pyrovane-spark": glowing streaks thrown by the jets of a
// type that throws sparks. The CPU hands over one record per spark
// (jets/SparkInstance.h); the vertex stage works out each spark's whole
// flight from it, so no spark state survives a frame. Drawn additively into
// the fire target after the fire.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gl/PassState.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexStream.h"

namespace tolix {

struct SparkUniforms {
    int width = 1, height = 1;                    // internal size
    float scaleX = 1.0f, scaleY = 1.0f;           // internal size / output size
    float speed = 0.0f;                           // "Speed"
    float turbulence = 0.0f;                      // "Turbulence"
    bool custom = false;                          // "Colors" is "Custom"
    float red = 1.0f, green = 1.0f, blue = 1.0f;  // "Color"
    uint32_t target = 0;                          // framebuffer of the fire target, width x height
};

class SparkStage {
  public:
    // Builds the program and creates the record stream; true when it linked
    // and has every uniform below.
    bool init();
    void release();

    // The pass's row: no texture, additive blending into the target.
    PassState pass(const SparkUniforms& uniforms) const;
    // Additive light into the target: uploads the records (12 floats each)
    // and draws six vertices per spark in one instanced call.
    void draw(const float* floats, size_t count, const SparkUniforms& uniforms, PassCache& cache);

  private:
    // Fetched once after linking.
    struct Locations {
        int res = -1, scale = -1, speed = -1, turbulence = -1, custom = -1, colour = -1;
    };

    ShaderProgram program_;  // "pyrovane-spark"
    Locations locations_;
    VertexStream stream_;  // one SparkInstance per instance
};

}  // namespace tolix
