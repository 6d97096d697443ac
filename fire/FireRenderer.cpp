// The fire program and its draw.
#include "fire/FireRenderer.h"

#include "fire/AtlasRefresh.h"
#include "fire/FireSolver.h"

namespace tolix {

bool FireRenderer::init() {
    return true;
}

void FireRenderer::release() {
    program_.release();
}

void FireRenderer::draw(const FireSolver& /*solver*/, const AtlasRefresh& /*atlas*/,
                        const FireView& /*view*/) {}

}  // namespace tolix
