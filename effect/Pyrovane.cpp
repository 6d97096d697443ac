// Pyrovane's GL hooks. Until the frame pipeline is in place the effect builds
// nothing and leaves its output clear.
#include "effect/Pyrovane.h"

#include "gl/GLState.h"

namespace tolix {

bool Pyrovane::onInitGL() {
    return true;
}

void Pyrovane::onDeInitGL() {}

void Pyrovane::onRender() {
    clear(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace tolix
