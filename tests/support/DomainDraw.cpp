/*
 * Applies one row on a fresh PassCache, draws it over every domain only if it applied, then
 * unbinds every pass unit and the program.
 */
#include "tests/support/DomainDraw.h"

#include <GL/glew.h>

#include "gl/GLState.h"

namespace testsupport {

bool drawOverDomains(const tolix::PassState& row, const tolix::SimulationAtlas& atlas) {
    tolix::PassCache cache;
    const bool applied = tolix::applyPass(row, cache);
    if (applied)
        atlas.domainQuadStream().drawInstances(6, atlas.domainCount());
    // Counting down, unit 0 is the last unit handled.
    for (int unit = tolix::kPassUnits - 1; unit >= 0; --unit)
        tolix::unbindUnit(unit);
    glUseProgram(0);
    return applied;
}

}  // namespace testsupport
