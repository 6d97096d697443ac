// The base's GL lifecycle on a real context: the host's GL state handed back
// after every entry, the full-screen helper, and the failure mode of an effect
// whose GL init fails (a plugin library of its own, loaded as a host loads it).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/instance/LogCapture.h"
#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameTarget.h"
#include "tests/plugin/InProcessHost.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/HostGLState.h"

namespace {

// Makes the target's framebuffer opaque red, so a cleared frame shows.
void fillRed(const host::FrameTarget& target) {
    // The opaque red clear gives the failure-mode checks a colour that only a clear by the base
    // can turn into transparent black.
    target.beginFrame();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Walks the buffer four bytes at a time as RGBA texels and ignores a trailing partial texel; for
// example {0,0,0,0, 0,0,0,0} checked against (0,0,0,0) gives true.
bool allTexels(const std::vector<uint8_t>& rgba, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] != r || rgba[i + 1] != g || rgba[i + 2] != b || rgba[i + 3] != a)
            return false;
    }
    // An empty read counts as a mismatch, so a failed readback cannot pass the check with nothing
    // to compare.
    return !rgba.empty();
}

// Formats the first texel as "r,g,b,a" for failure messages, or "none" when fewer than four bytes
// came back.
std::string firstTexel(const std::vector<uint8_t>& rgba) {
    if (rgba.size() < 4)
        return "none";
    return std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) +
           "," + std::to_string(rgba[3]);
}

// Every ProbeEffect reads the two statics when it is built, so SetUp sets them before any test
// instantiates, and TearDown puts them back so later tests start the same way.
class GLLifecycleGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        probe::ProbeEffect::initSucceeds = true;
        probe::ProbeEffect::renderAction = probe::RenderAction::DirtyState;
        // The 64x32 size matches the instantiations below, which is why every frame check expects
        // the viewport (0, 0, 64, 32).
        ASSERT_TRUE(target.ensure(64, 32));
    }
    void TearDown() override {
        probe::ProbeEffect::initSucceeds = true;
        probe::ProbeEffect::renderAction = probe::RenderAction::Nothing;
        // Drops the capture that one test installs, so later logging does not reach that test's
        // vector.
        SetLogCallback(nullptr);
    }
    host::FrameTarget target;
};

TEST_F(GLLifecycleGLTest, EveryEntryHandsBackTheHostState) {
    // The host's own framebuffer and an odd viewport are current when it instantiates.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    // An unusual viewport shows whether InitGL restores it or leaves the probe's own (1, 2, 3, 4)
    // in place.
    glViewport(3, 4, 50, 20);
    probe::ProbeInstance instance;
    ASSERT_TRUE(instance.instantiate(64, 32));
    EXPECT_EQ(instance.effect().initCalls, 1);
    testsupport::expectHostGLState(target.framebuffer(), 3, 4, 50, 20, "InitGL");

    // SetUp chose DirtyState, so each frame changes programs, buffers, textures, blending,
    // framebuffer and viewport, and the check after it shows whether the base restored them.
    for (int frame = 0; frame < 2; ++frame) {
        target.beginFrame();
        ASSERT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
        testsupport::expectHostGLState(target.framebuffer(), 0, 0, 64, 32, "ProcessOpenGL");
    }
    EXPECT_EQ(instance.effect().renderCalls, 2);

    // The host state changes before teardown, so DeInitGL must restore values that differ from
    // those it saw at instantiation.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(5, 6, 7, 8);
    instance.deinstantiate();
    testsupport::expectHostGLState(0, 5, 6, 7, 8, "DeInitGL");
}

TEST_F(GLLifecycleGLTest, FailureModeClearsAndStillHandsBackTheState) {
    probe::ProbeEffect::initSucceeds = false;
    // The vector is static so a lambda without captures, which converts to a plain callback
    // pointer, can still append to it; it is cleared because it outlives each run.
    static std::vector<std::string> lines;
    lines.clear();
    SetLogCallback([](const char* line) { lines.emplace_back(line); });

    probe::ProbeInstance instance;
    ASSERT_TRUE(instance.instantiate(64, 32)) << "a failed onInitGL still instantiates";
    EXPECT_EQ(lines, std::vector<std::string>{"TOLIX Probe: GL init failed - output stays clear"});
    EXPECT_TRUE(instance.effect().glLifecycle().failed());

    // The probe's onInitGL returned false, yet each frame must still succeed, clear the red fill
    // to (0, 0, 0, 0) and restore the host's bindings.
    for (int frame = 0; frame < 3; ++frame) {
        fillRed(target);
        ASSERT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
        testsupport::expectHostGLState(target.framebuffer(), 0, 0, 64, 32,
                                       "ProcessOpenGL in failure mode");
        const std::vector<uint8_t> pixels = target.readRGBA8();
        EXPECT_TRUE(allTexels(pixels, 0, 0, 0, 0))
            << "frame " << frame << " starts " << firstTexel(pixels);
    }
    // In failure mode onRender never runs, but the clock still advances once per frame: three
    // frames give a frameCounter of 3.
    EXPECT_EQ(instance.effect().renderCalls, 0);
    EXPECT_EQ(instance.effect().clock().frameCounter(), 3u);

    // DeInitGL still runs the release hook, after which frames fail untouched.
    ffgl::CFFGLPlugin& base = instance.effect();
    // DeInitGL is called directly rather than through deinstantiate, so the instance stays alive
    // and can still be framed after the release.
    EXPECT_EQ(base.DeInitGL(), FF_SUCCESS);
    EXPECT_EQ(instance.effect().deInitCalls, 1);
    EXPECT_FALSE(instance.effect().glLifecycle().ready());
    // Once released, a frame returns FF_FAIL and touches nothing.
    EXPECT_EQ(instance.frame(target.framebuffer()), FF_FAIL);
    EXPECT_EQ(base.DeInitGL(), FF_SUCCESS) << "a second DeInitGL is harmless";
    // The release hook ran once in total, so a second DeInitGL did not call it again.
    EXPECT_EQ(instance.effect().deInitCalls, 1);
}

TEST_F(GLLifecycleGLTest, DrawFullscreenCoversTheOutputWithResolutionSet) {
    // The action must be set before the instance exists, because ProbeEffect copies renderAction
    // into action_ in its constructor.
    probe::ProbeEffect::renderAction = probe::RenderAction::DrawFullscreen;
    probe::ProbeInstance instance;
    ASSERT_TRUE(instance.instantiate(64, 32));
    target.beginFrame();
    ASSERT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
    const std::vector<uint8_t> pixels = target.readRGBA8();
    // The probe shader writes uRes / 255 to red and green, so with uRes = (64, 32) every texel
    // reads back as bytes 64, 32, 255, 255. This happens only if the triangle covers every pixel
    // and the uniform was set.
    EXPECT_TRUE(allTexels(pixels, 64, 32, 255, 255)) << "starts " << firstTexel(pixels);
    testsupport::expectHostGLState(target.framebuffer(), 0, 0, 64, 32, "drawFullscreen frame");
}

TEST_F(GLLifecycleGLTest, ReinitialisingKeepsValuesAndClock) {
    probe::ProbeInstance instance;
    ASSERT_TRUE(instance.instantiate(64, 32));
    // Scale is moved from its 2.5 default to 7 so the test can see the value survive the
    // re-initialisation.
    instance.setFloat(static_cast<uint32_t>(instance.effect().scale), 7.0f);
    target.beginFrame();
    ASSERT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
    const double time = instance.effect().effectTime();

    ffgl::CFFGLPlugin& base = instance.effect();
    ASSERT_EQ(base.DeInitGL(), FF_SUCCESS);
    const FFGLViewportStruct viewport{0, 0, 64, 32};
    // Re-initialising at the same size makes the probe build its program again, which initCalls
    // counts.
    ASSERT_EQ(base.InitGL(&viewport), FF_SUCCESS);
    EXPECT_EQ(instance.effect().initCalls, 2);
    EXPECT_EQ(instance.getFloat(static_cast<uint32_t>(instance.effect().scale)), 7.0f);
    // Re-initialisation does not reset the clock: effectTime still equals the value read after the
    // first frame.
    EXPECT_EQ(instance.effect().effectTime(), time);
    target.beginFrame();
    EXPECT_EQ(instance.frame(target.framebuffer()), FF_SUCCESS);
    // Rendering resumes after the re-init, so two frames in total give two onRender calls.
    EXPECT_EQ(instance.effect().renderCalls, 2);
}

// The effect in the failing library declares one parameter, fails its GL init
// and logs from its release hook.
TEST_F(GLLifecycleGLTest, FailingEffectLibraryClearsItsOutput) {
    host::PluginLibrary library;
    std::string error;
    // FAILING_EFFECT_PATH names the separate library, which is loaded the way a host loads one; on
    // failure, error holds the reason and is printed.
    ASSERT_TRUE(library.load(FAILING_EFFECT_PATH, &error)) << error;
    // The capture is cleared after loading, so only lines from this instance's lifetime are
    // counted.
    host::LogCapture::clear();
    {
        // The inner scope destroys the instance before the log is read, so the count below also
        // covers any release at destruction.
        host::PluginInstance instance(library);
        ASSERT_TRUE(instance.instantiate(64, 32));
        EXPECT_EQ(
            host::LogCapture::lines(),
            std::vector<std::string>{"TOLIX Failing Effect: GL init failed - output stays clear"});
        for (int frame = 0; frame < 2; ++frame) {
            fillRed(target);
            ASSERT_EQ(instance.processFrame(target.framebuffer(), nullptr), FF_SUCCESS);
            const std::vector<uint8_t> pixels = target.readRGBA8();
            EXPECT_TRUE(allTexels(pixels, 0, 0, 0, 0)) << "starts " << firstTexel(pixels);
            testsupport::expectHostGLState(target.framebuffer(), 0, 0, 64, 32,
                                           "failing effect frame");
        }
        // The instance is deinstantiated explicitly and then destroyed at scope end; the single
        // "released" line checked below shows that the hook ran exactly once across both.
        instance.deinstantiate();
    }
    const std::vector<std::string> lines = host::LogCapture::lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TOLIX Failing Effect: released"), 1)
        << lines.size() << " lines";
    // No "drew" line appears because the effect's render hook never runs while its GL init has
    // failed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TOLIX Failing Effect: drew"), 0);
    // The library is unloaded only after its instance is gone.
    library.unload();
}

}  // namespace
