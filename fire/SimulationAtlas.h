// The shared float textures in which every jet domain's gas lives: ten
// render targets sized to the packed atlas, three block targets in which the
// pressure solve works on 2 x 2 cells per texel (BlockLayout.h), the packing
// itself (layout), the three ping-pong indices and the domain-quad stream
// through which every solver pass draws one instanced quad per domain.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fire/BlockLayout.h"
#include "fire/JetDomain.h"
#include "gl/RenderTarget.h"
#include "gl/VertexStream.h"

namespace tolix {

class SimulationAtlas {
  public:
    enum Target : int {
        kVelocity0,
        kVelocity1,
        kScalars0,
        kScalars1,
        kPressure0,
        kPressure1,
        kDivergence,
        kCurl,
        kForward,
        kBackward,
        kTargetCount,
    };
    // RGBA32F, a domain's cell blocks at (bx, by): the pressure ping-pong pair
    // and the divergence.
    enum BlockTarget : int {
        kPressureBlocks0,
        kPressureBlocks1,
        kDivergenceBlocks,
        kBlockTargetCount,
    };

    // Creates the domain-quad stream. No texture: layout allocates them.
    void init();
    // Releases every target and the stream; the domain count and the atlas
    // size drop to 0. The cell size is kept.
    void release();
    // Every target to (0, 0, 0, 0) and the ping-pong indices to 0.
    void reset();

    // Packs `domains` (writing their ax, ay, gw, gh, bx, by) for about `cellBudget`
    // cells of at least `minCellSize` output pixels, and reallocates and
    // clears the targets only when the packed layout really changed.
    void layout(std::vector<JetDomain>& domains, int cellBudget, float minCellSize);

    int width() const { return width_; }
    int height() const { return height_; }
    // The block targets' size, in blocks.
    int blockWidth() const { return blocks_.width; }
    int blockHeight() const { return blocks_.height; }
    float cellSize() const { return cellSize_; }
    int domainCount() const { return domainCount_; }
    const std::vector<JetDomain>& domains() const { return domains_; }

    RenderTarget& target(Target t) { return targets_[t]; }
    const RenderTarget& target(Target t) const { return targets_[t]; }
    const RenderTarget& blockTarget(BlockTarget t) const { return blockTargets_[t]; }

    // Ping-pong pairs: the current one holds the latest field, the other is
    // written next and then becomes current.
    Target currentVelocity() const { return velocity_ == 0 ? kVelocity0 : kVelocity1; }
    Target nextVelocity() const { return velocity_ == 0 ? kVelocity1 : kVelocity0; }
    Target currentScalars() const { return scalars_ == 0 ? kScalars0 : kScalars1; }
    Target nextScalars() const { return scalars_ == 0 ? kScalars1 : kScalars0; }
    Target currentPressure() const { return pressure_ == 0 ? kPressure0 : kPressure1; }
    Target nextPressure() const { return pressure_ == 0 ? kPressure1 : kPressure0; }
    void flipVelocity() { velocity_ ^= 1; }
    void flipScalars() { scalars_ ^= 1; }
    void flipPressure() { pressure_ ^= 1; }

    uint32_t velocityTexture() const { return target(currentVelocity()).texture.name; }
    uint32_t scalarTexture() const { return target(currentScalars()).texture.name; }

    // aRect (ax, ay, gw, gh) and aParm (reference length in cells, seed, bx,
    // by) of every domain, one instance each.
    const VertexStream& domainQuadStream() const { return domainQuads_; }

  private:
    struct Packing {
        bool fits = false;
        float cellSize = 0.0f;
        int32_t width = 0, height = 0;  // cells
    };

    // Shelf packing, tallest first, enlarging the cells until the atlas fits
    // 4096 x 4096. Writes ax, ay, gw, gh of every domain.
    Packing pack(std::vector<JetDomain>& domains, int cellBudget, float minCellSize);
    // Whether `domains` packed as `packing` is the layout the targets already hold.
    bool unchanged(const std::vector<JetDomain>& domains, const Packing& packing) const;

    std::vector<JetDomain> domains_;
    int domainCount_ = 0;
    int width_ = 0, height_ = 0;
    float cellSize_ = 1.0f;
    std::array<RenderTarget, kTargetCount> targets_;
    std::array<RenderTarget, kBlockTargetCount> blockTargets_;
    BlockExtent blocks_;
    int velocity_ = 0, scalars_ = 0, pressure_ = 0;
    VertexStream domainQuads_;       // aRect, aParm per domain
    std::vector<float> quadFloats_;  // staging, 8 floats per domain
    std::vector<int32_t> order_;     // packing order, reused between layouts
};

}  // namespace tolix
