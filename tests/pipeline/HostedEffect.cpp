#include "tests/pipeline/HostedEffect.h"

#include "tests/support/HostGLState.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ffgl/FFGLPlugin.h"
#include "host/HostSupport.h"

namespace pipeline {

int parameterIndex(const std::string& name) {
    const FFUInt32 count = probe::callValue(FF_GET_NUM_PARAMETERS, 0).UIntValue;
    for (FFUInt32 index = 0; index < count && count != FF_FAIL; ++index) {
        const auto* text =
            static_cast<const char*>(probe::callValue(FF_GET_PARAMETER_NAME, index).PointerValue);
        // The interface hands names over in 16 bytes, not always terminated.
        if (text && std::string(text, strnlen(text, 16)) == name)
            return static_cast<int>(index);
    }
    return -1;
}

bool HostedEffect::instantiate(uint32_t width, uint32_t height) {
    instance_.deinstantiate();
    return target_.ensure(width, height) && instance_.instantiate(width, height);
}

ObservedPyrovane& HostedEffect::view() const {
    return static_cast<ObservedPyrovane&>(*static_cast<ffgl::CFFGLPlugin*>(instance_.id()));
}

bool HostedEffect::set(const std::string& name, float value) {
    const int index = parameterIndex(name);
    return index >= 0 && instance_.setFloat(static_cast<uint32_t>(index), value) == FF_SUCCESS;
}

bool HostedEffect::setText(const std::string& name, const char* text) {
    const int index = parameterIndex(name);
    return index >= 0 && instance_.setText(static_cast<uint32_t>(index), text) == FF_SUCCESS;
}

float HostedEffect::get(const std::string& name) const {
    const int index = parameterIndex(name);
    return instance_.getFloat(static_cast<uint32_t>(index < 0 ? 0 : index));
}

bool HostedEffect::press(const std::string& name) {
    return set(name, 0.0f) && set(name, 1.0f) && set(name, 0.0f);
}

bool HostedEffect::beat(float bpm, float barPhase) {
    return instance_.setBeatInfo(bpm, barPhase) == FF_SUCCESS;
}

bool HostedEffect::resize(uint32_t width, uint32_t height) {
    return target_.ensure(width, height) && instance_.resize(width, height) == FF_SUCCESS;
}

void HostedEffect::frame(double seconds) {
    host::ManualClock::advance(seconds);
    target_.beginFrame();
    EXPECT_EQ(instance_.frame(target_.framebuffer()), FF_SUCCESS);
    testsupport::expectHostGLState(target_.framebuffer(), 0, 0, static_cast<int>(target_.width()),
                                   static_cast<int>(target_.height()), "frame");
}

void HostedEffect::run(double seconds, double step) {
    const double end = view().effectTime() + seconds - 1e-9;
    while (view().effectTime() < end)
        frame(step);
}

}  // namespace pipeline
