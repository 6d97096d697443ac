// The GL side of an instance's life. InitGL loads GLEW (once per process) and
// makes the empty vertex array full-screen triangles draw with; DeInitGL
// deletes it. Between the two the instance is ready, and in failure mode when
// the effect's own GL init failed: frames then clear the output instead of
// drawing. Every entry hands the host back its framebuffer and viewport and
// a known GL state, whatever the effect left bound.
#pragma once

#include <cstdint>

#include "gl/GLState.h"

namespace tolix {

class GLLifecycle {
  public:
    GLLifecycle() = default;
    GLLifecycle(const GLLifecycle&) = delete;
    GLLifecycle& operator=(const GLLifecycle&) = delete;

    // InitGL's GL work: loads GLEW, marks the instance ready and runs `initEffect` (returns bool;
    // false puts the instance in failure mode), all between saving and handing back the host's
    // framebuffer and viewport. False, not ready and `initEffect` not run, only when GLEW cannot be
    // loaded.
    template <typename InitEffect>
    bool init(InitEffect&& initEffect) {
        const HostState host = saveHostState();
        if (!loadGlew())
            return false;
        ready_ = true;
        failed_ = !initEffect();
        handBack(host.framebuffer, host.viewport);
        return true;
    }

    // DeInitGL's GL work: when ready, runs `deInitEffect` (also after a
    // failed effect init) between saving and handing back the host's state.
    // Ends not ready, in every case.
    template <typename DeInitEffect>
    void deInit(DeInitEffect&& deInitEffect) {
        if (ready_) {
            const HostState host = saveHostState();
            deInitEffect();
            handBack(host.framebuffer, host.viewport);
        }
        ready_ = false;
        failed_ = false;
    }

    // One frame of a ready instance: binds `framebuffer` with `viewport`,
    // runs `render` (or, in failure mode, clears to transparent black) and
    // hands back that framebuffer and viewport.
    template <typename Render>
    void frame(uint32_t framebuffer, const Viewport& viewport, Render&& render) {
        bindOutput(framebuffer, viewport);
        if (failed_) {
            clearOutput();
        } else {
            render();
        }
        handBack(framebuffer, viewport);
    }

    // InitGL has run and DeInitGL has not.
    bool ready() const { return ready_; }
    // The effect's GL init failed: the output stays clear.
    bool failed() const { return failed_; }

  private:
    struct HostState {
        uint32_t framebuffer = 0;
        Viewport viewport;
    };
    static HostState saveHostState();
    static void handBack(uint32_t framebuffer, const Viewport& viewport);
    static void bindOutput(uint32_t framebuffer, const Viewport& viewport);
    static void clearOutput();
    static bool loadGlew();

    bool ready_ = false;
    bool failed_ = false;
};

}  // namespace tolix
