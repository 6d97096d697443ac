// The one GL context every *GLTest shares: a headless EGL context created once
// per test process and kept current on the main thread.
#pragma once

#include <gtest/gtest.h>

#include "host/platform/GLContext.h"

namespace testsupport {

// Returns the process's context, creating it on first use; null when no GL
// context can be had (the test then fails with the reason).
host::GLContext* sharedGLContext();

// Fixture base for GL tests: makes the shared context current and fails the
// test when there is none.
class GLTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

}  // namespace testsupport
