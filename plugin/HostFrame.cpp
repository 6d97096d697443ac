// Reading the host's frame record and viewport into the frame snapshot.
#include "plugin/HostFrame.h"

namespace tolix {

namespace {
// A size of 1280 in hardware 2048 gives 0.625. A hardware size of 0 gives 1, the whole texture.
float share(uint32_t size, uint32_t hardwareSize) {
    return hardwareSize != 0 ? static_cast<float>(size) / static_cast<float>(hardwareSize) : 1.0f;
}
}  // namespace

bool HostFrame::take(const ProcessOpenGLStruct& frame, const FFGLViewportStruct& viewport) {
    hostFramebuffer_ = frame.HostFBO;
    outputX_ = static_cast<int32_t>(viewport.x);
    outputY_ = static_cast<int32_t>(viewport.y);
    outputWidth_ = static_cast<int32_t>(viewport.width);
    outputHeight_ = static_cast<int32_t>(viewport.height);
    // The output fields are written before this test, so a rejected frame still leaves its
    // framebuffer and size readable.
    if (outputWidth_ <= 0 || outputHeight_ <= 0)
        return false;

    // The input fields are reset each frame, so a frame without input never keeps the previous
    // frame's texture.
    inputTexture_ = 0;
    inputWidth_ = 0;
    inputHeight_ = 0;
    inputMaxU_ = 1.0f;
    inputMaxV_ = 1.0f;
    // Only the first texture is read. A zero count, a null array or a null first entry all count
    // as no input.
    if (frame.numInputTextures > 0 && frame.inputTextures && frame.inputTextures[0]) {
        const FFGLTextureStruct& input = *frame.inputTextures[0];
        inputTexture_ = input.Handle;
        inputWidth_ = input.Width;
        inputHeight_ = input.Height;
        inputMaxU_ = share(input.Width, input.HardwareWidth);
        inputMaxV_ = share(input.Height, input.HardwareHeight);
    }
    return true;
}

}  // namespace tolix
