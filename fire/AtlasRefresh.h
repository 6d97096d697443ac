// What the frame derives from the jet regions for the simulation: one
// JetDomain per enabled region (its box per "Clip To Slice" and "Emit
// From"), the region-to-domain map the nozzles read, the clip outlines in
// the edges texture and one FireQuad per domain for the fire pass. All of it
// is rebuilt only when the atlas key changes.
#pragma once

#include <cstdint>
#include <vector>

#include "fire/FireQuad.h"
#include "fire/JetDomain.h"
#include "gl/Texture.h"
#include "gl/VertexStream.h"
#include "jets/JetLayout.h"

namespace tolix {

class FireSolver;

class AtlasRefresh {
  public:
    // Creates the fire-quad stream.
    void create();
    // Releases the stream and the edges texture and forgets the key, so the
    // next refresh rebuilds everything.
    void release();

    // Recomputes domains, map, edges and quads when the key changed, and lets
    // the solver lay out its atlas.
    void refresh(FireSolver& solver, const JetLayout& layout, bool clipToSlice, int emitFrom,
                 int cellBudget, float minCellSize);

    uint64_t key() const { return key_; }
    const std::vector<int32_t>& regionDomain() const { return regionDomain_; }
    const std::vector<JetDomain>& domains() const { return domains_; }
    const std::vector<FireQuad>& quads() const { return quads_; }
    const VertexStream& quadStream() const { return quadStream_; }
    const Texture& edges() const { return edges_; }

  private:
    uint64_t key_ = 0;
    std::vector<int32_t> regionDomain_;  // domain per region, -1 for none
    std::vector<JetDomain> domains_;
    std::vector<FireQuad> quads_;
    VertexStream quadStream_;  // aBox, aRect, aOrg, aMisc per quad
    Texture edges_;            // RGBA32F, 1024 wide, one outline segment per texel
};

}  // namespace tolix
