// What the host hands over for one frame, taken at the frame's start so the
// effect reads it through the frame: the framebuffer to draw into, where the
// output sits in it and its size, and the first input texture with the part of
// it that holds the picture.
#pragma once

#include <cstdint>

#include "ffgl/FFGL.h"

namespace tolix {

class HostFrame {
  public:
    // Takes the frame record and the current viewport. False when the
    // viewport has no area; the framebuffer and output size are taken anyway.
    bool take(const ProcessOpenGLStruct& frame, const FFGLViewportStruct& viewport);

    uint32_t hostFramebuffer() const { return hostFramebuffer_; }
    // The output's corner in the host framebuffer, and its size.
    int outputX() const { return outputX_; }
    int outputY() const { return outputY_; }
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    // 0 (and a 0 x 0 size) when the frame has no input.
    uint32_t inputTexture() const { return inputTexture_; }
    uint32_t inputWidth() const { return inputWidth_; }
    uint32_t inputHeight() const { return inputHeight_; }
    // The picture's share of the texture: width / hardware width and height /
    // hardware height, 1 when the host gives no hardware size.
    float inputMaxU() const { return inputMaxU_; }
    float inputMaxV() const { return inputMaxV_; }

  private:
    uint32_t hostFramebuffer_ = 0;
    int32_t outputX_ = 0;
    int32_t outputY_ = 0;
    int32_t outputWidth_ = 0;
    int32_t outputHeight_ = 0;
    uint32_t inputTexture_ = 0;
    uint32_t inputWidth_ = 0;
    uint32_t inputHeight_ = 0;
    float inputMaxU_ = 1.0f;
    float inputMaxV_ = 1.0f;
};

}  // namespace tolix
