// What the frame derives from the jet regions for the simulation: one
// JetDomain per enabled region (its box per "Clip To Slice" and "Emit
// From"), laid out in the SimulationAtlas it is handed, the region-to-domain
// map the nozzles read, the clip outlines in the edges texture and one
// FireQuad per domain for the fire pass. All of it is rebuilt only when the
// atlas key changes.
#pragma once

#include <cstdint>
#include <vector>

#include "fire/FireQuad.h"
#include "fire/JetDomain.h"
#include "gl/Texture.h"
#include "gl/VertexStream.h"
#include "jets/JetLayout.h"

namespace tolix {

class SimulationAtlas;

class AtlasRefresh {
  public:
    // The outline segments of all regions together are cut at this many.
    static constexpr int32_t kMaxEdges = 65536;
    // The edges texture is this many texels wide, one segment per texel.
    static constexpr int32_t kEdgesWidth = 1024;

    // Creates the fire-quad stream.
    void init();
    // Releases the stream and the edges texture and forgets the key, so the
    // next refresh rebuilds everything.
    void release();

    // Recomputes domains, map, edges and quads when the key changed, and lays
    // the domains out in `atlas`. An unchanged key costs one hash and neither
    // allocates nor uploads.
    void refresh(SimulationAtlas& atlas, const JetLayout& layout, bool clipToSlice, int emitFrom,
                 int cellBudget, float minCellSize);

    uint64_t key() const { return key_; }
    const std::vector<int32_t>& regionDomain() const { return regionDomain_; }
    const std::vector<JetDomain>& domains() const { return domains_; }
    const std::vector<FireQuad>& quads() const { return quads_; }
    const VertexStream& quadStream() const { return quadStream_; }
    const Texture& edges() const { return edges_; }
    // Rows of the edges texture in use: at least 1, zero-padded.
    int32_t edgeRows() const { return edges_.height; }

  private:
    struct EdgeSpan {
        int32_t first = 0;
        int32_t count = 0;
    };

    // Steps before layout: the key, the map, the domains and the segment
    // list. False when the key did not change.
    bool plan(const JetLayout& layout, bool clipToSlice, int emitFrom, int cellBudget,
              float minCellSize);
    // Appends the closed outlines of one region, up to kMaxEdges in all.
    void appendEdges(const JetRegion& region);
    // Steps after layout: the edges texture, the quads and their stream.
    void publish(int atlasDomainCount);

    uint64_t key_ = 0;
    std::vector<int32_t> regionDomain_;  // domain per region, -1 for none
    std::vector<JetDomain> domains_;
    std::vector<FireQuad> quads_;
    VertexStream quadStream_;  // aBox, aRect, aOrg, aSeedFadeSize per quad
    Texture edges_;            // RGBA32F, 1024 wide, one outline segment per texel

    // Scratch of the last rebuild, kept for its capacity.
    bool clipToSlice_ = false;
    float margin_ = 0.0f;
    std::vector<EdgeSpan> edgeSpans_;  // per domain
    std::vector<float> edgeFloats_;    // 4 per segment, then zeros to whole rows
};

}  // namespace tolix
