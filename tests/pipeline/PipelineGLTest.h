// The fixture every pipeline test derives from, and the process-wide setup it
// relies on: the screen-setup watcher (one per process) is started on a fresh
// temporary Documents folder before the first effect instance exists and the
// plugin is initialised once. Every instance runs on its own host time.
#pragma once

#include <string>

#include "tests/pipeline/HostedEffect.h"
#include "tests/support/GLTestContext.h"

namespace pipeline {

// The temporary Documents folder the watcher reads.
const std::string& testDocumentsFolder();

class PipelineGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override;
    // Releases the instance and checks that the plugin logged nothing.
    void TearDown() override;

    HostedEffect effect;
};

}  // namespace pipeline
