// Atlas packing, targets and the domain-quad draw.
#include "fire/SimulationAtlas.h"

#include <GL/glew.h>

namespace tolix {

void SimulationAtlas::create() {
    domainQuads_.create({4, 4}, true);
}

void SimulationAtlas::release() {
    for (RenderTarget& t : targets_)
        t.release();
    domainQuads_.release();
    domains_.clear();
    domainCount_ = 0;
    width_ = 0;
    height_ = 0;
    ready_ = false;
}

void SimulationAtlas::layout(std::vector<JetDomain>& /*domains*/, int /*cellBudget*/,
                             float /*minCellSize*/) {}

void SimulationAtlas::clear() {
    velocity_ = scalars_ = pressure_ = 0;
}

void SimulationAtlas::drawDomains() const {
    domainQuads_.drawInstances(6, domainCount_);
}

}  // namespace tolix
