/*
 * Drives the effect as a host would and reads its output back. The free helpers take top-down
 * pixel coordinates and map them onto a read-back whose rows run bottom-up. HostedEffect forwards
 * named parameter sets, presses, beat info and resizes to the plugin instance. instantiate must
 * come first: it resets the host time and sizes the framebuffer target. Each frame advances
 * hostTime_, sends it with SetTime, sets the host viewport, renders into the target's framebuffer
 * and then checks the GL state the effect hands back.
 */
#include "tests/pipeline/HostedEffect.h"

#include "tests/support/HostGLState.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace pipeline {

// The lookup goes through the linked plugin's parameter list, not through the instance.
int parameterIndex(const std::string& name) {
    return probe::linkedPlugin().findParameter(name);
}

int litPixels(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t x0,
              uint32_t y0, uint32_t x1, uint32_t y1) {
    int lit = 0;
    // Both loops also stop at the buffer's edge, so a box reaching past width or height counts
    // only the part that lies inside.
    for (uint32_t y = y0; y < y1 && y < height; ++y) {
        // A top-down row y is stored at row height-1-y; with height 64, y 0 reads stored row 63.
        const size_t row = static_cast<size_t>(height - 1 - y) * width;
        for (uint32_t x = x0; x < x1 && x < width; ++x)
            lit += rgba[(row + x) * 4 + 3] > 0 ? 1 : 0;
    }
    return lit;
}

const uint8_t* pixelAt(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                       uint32_t x, uint32_t y) {
    return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
}

LitArea litArea(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                const PixelBox& box, int threshold) {
    LitArea area;
    double sumX = 0.0, sumY = 0.0, sumR = 0.0, sumG = 0.0, sumB = 0.0;
    for (uint32_t y = box.y0; y < box.y1 && y < height; ++y) {
        for (uint32_t x = box.x0; x < box.x1 && x < width; ++x) {
            const uint8_t* p = pixelAt(rgba, width, height, x, y);
            // A pixel counts when the brightest of its red, green and blue reaches threshold;
            // alpha plays no part here, unlike in litPixels.
            if (std::max({p[0], p[1], p[2]}) < threshold)
                continue;
            // The first lit pixel seeds the bounds, so the min and max below start from a real
            // point and not from the zero default.
            if (area.pixels == 0)
                area.bounds = PixelBox{x, y, x + 1, y + 1};
            area.bounds.x0 = std::min(area.bounds.x0, x);
            area.bounds.x1 = std::max(area.bounds.x1, x + 1);
            area.bounds.y1 = y + 1;  // rows are visited top-down
            // Positions are taken at pixel middles: a single lit pixel at (3, 5) gives a centre of
            // (3.5, 5.5).
            sumX += x + 0.5;
            sumY += y + 0.5;
            sumR += p[0];
            sumG += p[1];
            sumB += p[2];
            ++area.pixels;
        }
    }
    // With nothing lit there is no division, and the means keep their default of 0.
    if (area.pixels > 0) {
        area.centreX = sumX / area.pixels;
        area.centreY = sumY / area.pixels;
        area.red = sumR / area.pixels;
        area.green = sumG / area.pixels;
        area.blue = sumB / area.pixels;
    }
    return area;
}

bool uploadSolidPicture(host::InputPicture& picture, const uint8_t (&rgba)[4], uint32_t width,
                        uint32_t height) {
    std::vector<uint8_t> pixels;
    // The loop copies one RGBA quadruple per pixel, with width times height worked out in size_t.
    for (size_t i = 0; i < size_t{width} * height; ++i)
        pixels.insert(pixels.end(), rgba, rgba + 4);
    return picture.upload(pixels.data(), width, height);
}

bool HostedEffect::instantiate(uint32_t width, uint32_t height) {
    // The viewport sits at the origin and covers the whole framebuffer.
    return instantiate(FFGLViewportStruct{0, 0, width, height}, width, height);
}

bool HostedEffect::instantiate(const FFGLViewportStruct& viewport, uint32_t framebufferWidth,
                               uint32_t framebufferHeight) {
    // Any earlier instance is released first, so the same HostedEffect can be instantiated again,
    // once per case.
    instance_.deinstantiate();
    viewport_ = viewport;
    // Every new instance restarts at the same reading, so frame times repeat from run to run.
    hostTime_ = kStartTime;
    // The framebuffer is prepared first; if that fails, the short-circuit means the plugin is
    // never instantiated.
    return target_.ensure(framebufferWidth, framebufferHeight, framePixels_) &&
           instance_.instantiate(viewport);
}

bool HostedEffect::set(const std::string& name, float value) {
    const int index = parameterIndex(name);
    // An unknown name returns false before any call reaches the instance.
    return index >= 0 && instance_.setFloat(static_cast<uint32_t>(index), value);
}

bool HostedEffect::setText(const std::string& name, const char* text) {
    const int index = parameterIndex(name);
    return index >= 0 && instance_.setText(static_cast<uint32_t>(index), text);
}

float HostedEffect::get(const std::string& name) const {
    const int index = parameterIndex(name);
    return instance_.getFloat(static_cast<uint32_t>(index < 0 ? 0 : index));
}

bool HostedEffect::press(const std::string& name) {
    // The chain stops at the first refused set, so a half-sent press returns false.
    return set(name, 0.0f) && set(name, 1.0f) && set(name, 0.0f);
}

bool HostedEffect::beat(float bpm, float barPhase) {
    return instance_.setBeatInfo(bpm, barPhase);
}

bool HostedEffect::resize(uint32_t width, uint32_t height) {
    viewport_ = FFGLViewportStruct{0, 0, width, height};
    // The host framebuffer is resized before the plugin receives FF_RESIZE with the full-size
    // viewport.
    return target_.ensure(width, height, framePixels_) && instance_.resize(viewport_);
}

bool HostedEffect::resizeViewport(const FFGLViewportStruct& viewport) {
    viewport_ = viewport;
    // The target keeps its size, so the new rectangle lies within the same framebuffer.
    return instance_.resize(viewport_);
}

void HostedEffect::frame(double seconds, const FFGLTextureStruct* input) {
    EXPECT_EQ(tryFrame(seconds, input), FF_SUCCESS);
}

FFUInt32 HostedEffect::tryFrame(double seconds, const FFGLTextureStruct* input) {
    // Time moves on before SetTime, so the first frame after instantiate reports 100 + 1/60.
    hostTime_ += seconds;
    instance_.setTime(hostTime_);
    target_.beginFrame();
    // The host sets its viewport before it calls the plugin.
    // GL keeps a viewport within its limits; the effect must hand back what
    // the host's own call left.
    glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
               static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    GLint hostViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, hostViewport);
    // The result is held until after the GL state check, so a refused frame is still checked.
    const FFUInt32 result = instance_.processFrame(target_.framebuffer(), input);
    testsupport::expectHostGLState(target_.framebuffer(), hostViewport[0], hostViewport[1],
                                   hostViewport[2], hostViewport[3], "frame");
    return result;
}

void HostedEffect::run(double seconds, double step) {
    // The small tolerance stops a sum landing a hair below seconds from adding a frame: run(0.5,
    // 0.1) renders five frames, and run(0.5, 0.2) renders three.
    for (double done = 0.0; done < seconds - 1e-9; done += step)
        frame(step);
}

LitArea HostedEffect::litArea(const PixelBox& box, int threshold) const {
    // Each call reads the whole output back again.
    return pipeline::litArea(readOutput(), width(), height(), box, threshold);
}

int HostedEffect::lit(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
    return litPixels(readOutput(), width(), height(), x0, y0, x1, y1);
}

}  // namespace pipeline
