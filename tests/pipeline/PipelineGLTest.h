// The fixture every pipeline test derives from, and the process-wide setup it
// relies on: the screen-setup watcher (one per process) is started on a fresh
// temporary Documents folder before the first effect instance exists, the
// plugin is initialised once, and the clock export runs on the host's manual
// clock.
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
