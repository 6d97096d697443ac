// Atlas packing, targets and the domain-quad draw.
#include "fire/SimulationAtlas.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "gl/GLState.h"

namespace tolix {

namespace {

// The atlas side limit in cells, per axis; pack enlarges the cells until both sides fit.
constexpr int kMaxAtlasCells = 4096;
// The smallest domain side in cells, and also the smallest atlas side that layout allocates.
constexpr int kMinDomainCells = 4;
// Each failed attempt scales the cell size by 1.25, so the last of the 24 tries uses cells about
// 169 times the first size.
constexpr int kPackingAttempts = 24;
// A budget below this is raised to it before the first cell size is derived.
constexpr int kMinCellBudget = 4096;

// A box side for sizing: at least one pixel. NaN counts as one pixel too.
double boxSide(float from, float to) {
    // A reversed box also sizes as one pixel, since only a side above 1 passes.
    const double side = static_cast<double>(to) - static_cast<double>(from);
    return side > 1.0 ? side : 1.0;
}

// Whole cells covering `side` pixels, at least 4. Capped well above any side
// that could fit the atlas, so a huge box fails to fit instead of overflowing.
int32_t cellsFor(double side, float cellSize) {
    const double cells = std::ceil(side / static_cast<double>(cellSize));
    if (!(cells < 65536.0))
        return 65536;
    return std::max(kMinDomainCells, static_cast<int32_t>(cells));
}

// One atlas target's texel format and sampling filter; layout clamps every target to edge.
struct TargetFormat {
    SimulationAtlas::Target target;
    GLenum internalFormat;
    GLint filter;
};

// Ping-pong pairs first, then the single targets.
constexpr TargetFormat kTargetFormats[SimulationAtlas::kTargetCount] = {
    {SimulationAtlas::kVelocity0, GL_RGBA16F, GL_LINEAR},
    {SimulationAtlas::kScalars0, GL_RGBA16F, GL_LINEAR},
    {SimulationAtlas::kPressure0, GL_R32F, GL_NEAREST},
    {SimulationAtlas::kVelocity1, GL_RGBA16F, GL_LINEAR},
    {SimulationAtlas::kScalars1, GL_RGBA16F, GL_LINEAR},
    {SimulationAtlas::kPressure1, GL_R32F, GL_NEAREST},
    {SimulationAtlas::kDivergence, GL_R32F, GL_NEAREST},
    {SimulationAtlas::kCurl, GL_R16F, GL_NEAREST},
    {SimulationAtlas::kForward, GL_RGBA16F, GL_LINEAR},
    {SimulationAtlas::kBackward, GL_RGBA16F, GL_LINEAR},
};

// A target that layout never allocated has no framebuffer or texture, so it is skipped instead of
// bound.
void clearTarget(const RenderTarget& t) {
    if (t.framebuffer == 0 || t.texture.name == 0)
        return;
    t.bind();
    tolix::clear(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

void SimulationAtlas::init() {
    // Two 4-float attributes, matching the 8-float records that layout uploads per domain.
    domainQuads_.create({4, 4}, true);
}

void SimulationAtlas::release() {
    for (RenderTarget& t : targets_)
        t.release();
    for (RenderTarget& t : blockTargets_)
        t.release();
    blocks_ = {};
    domainQuads_.release();
    // Clearing the stored domains and the count makes the next non-empty layout count as changed
    // and allocate again.
    domains_.clear();
    domainCount_ = 0;
    width_ = 0;
    height_ = 0;
}

SimulationAtlas::Packing SimulationAtlas::pack(std::vector<JetDomain>& domains, int cellBudget,
                                               float minCellSize) {
    // The first cell size spreads the summed box area over the budget. One 800 x 600 box with
    // budget 4096 gives sqrt(480000 / 4096) ≈ 10.83 px, so 74 x 56 cells, 4144 in all.
    const double budget = std::max(cellBudget, kMinCellBudget);
    double area = 0.0;
    for (const JetDomain& d : domains)
        area += boxSide(d.x0, d.x1) * boxSide(d.y0, d.y1);
    area = std::max(area, 1.0);
    // std::max keeps its first argument against NaN, so a NaN minimum is ignored.
    float cell =
        std::max(0.5f, std::max(static_cast<float>(std::sqrt(area / budget)), minCellSize));
    // An infinite size, from a huge area or minimum, is replaced by 1e30, at which every domain
    // gets the 4-cell minimum.
    if (!std::isfinite(cell))
        cell = 1e30f;

    order_.resize(domains.size());
    for (size_t k = 0; k < order_.size(); ++k)
        order_[k] = static_cast<int32_t>(k);

    Packing packing;
    for (int attempt = 0; attempt < kPackingAttempts; ++attempt, cell *= 1.25f) {
        int64_t cells = 0;
        int32_t widest = 0;
        for (JetDomain& d : domains) {
            d.gw = cellsFor(boxSide(d.x0, d.x1), cell);
            d.gh = cellsFor(boxSide(d.y0, d.y1), cell);
            cells += static_cast<int64_t>(d.gw) * d.gh;
            widest = std::max(widest, d.gw);
        }
        // Tallest first; equal heights keep their list order (the index breaks
        // the tie, which makes the plain sort stable without a buffer).
        std::sort(order_.begin(), order_.end(), [&domains](int32_t a, int32_t b) {
            if (domains[a].gh != domains[b].gh)
                return domains[a].gh > domains[b].gh;
            return a < b;
        });
        // The shelf width is about 1.12 times the side of a square holding every cell, but never
        // less than the widest domain, so each domain fits on a shelf alone. For the 74 x 56 box,
        // ceil(1.12 x 64.4) = 73 is raised to 74.
        const int64_t rowLimit = std::max<int64_t>(
            static_cast<int64_t>(std::ceil(1.12 * std::sqrt(static_cast<double>(cells)))), widest);

        int64_t x = 0, y = 0, row = 0, width = 0;
        for (int32_t k : order_) {
            JetDomain& d = domains[k];
            // A domain that would pass the limit opens a new shelf below the tallest domain so
            // far. The first domain of a shelf is always placed, whatever its width.
            if (x > 0 && x + d.gw > rowLimit) {
                y += row;
                x = 0;
                row = 0;
            }
            // Offsets are clamped before narrowing; a layout that large fails the fit test below
            // anyway.
            d.ax = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
            d.ay = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
            x += d.gw;
            row = std::max<int64_t>(row, d.gh);
            width = std::max(width, x);
        }
        const int64_t height = y + row;
        if (width <= kMaxAtlasCells && height <= kMaxAtlasCells) {
            packing.fits = true;
            packing.cellSize = cell;
            packing.width = static_cast<int32_t>(width);
            packing.height = static_cast<int32_t>(height);
            return packing;
        }
    }
    // When no attempt fits, fits stays false and the domains keep the sizes and offsets of the
    // last attempt.
    return packing;
}

bool SimulationAtlas::unchanged(const std::vector<JetDomain>& domains,
                                const Packing& packing) const {
    // The cell size must match within 1e-4, and the negated test counts a NaN as a change. For
    // each domain, its atlas placement, x0, y0 and reference length are compared.
    if (domains.size() != static_cast<size_t>(domainCount_) || domains.size() != domains_.size())
        return false;
    if (!(std::fabs(packing.cellSize - cellSize_) < 1e-4f) || packing.width != width_ ||
        packing.height != height_)
        return false;
    for (size_t k = 0; k < domains.size(); ++k) {
        const JetDomain& a = domains[k];
        const JetDomain& b = domains_[k];
        if (a.ax != b.ax || a.ay != b.ay || a.gw != b.gw || a.gh != b.gh || a.x0 != b.x0 ||
            a.y0 != b.y0 || a.referenceLength != b.referenceLength)
            return false;
    }
    return true;
}

void SimulationAtlas::layout(std::vector<JetDomain>& domains, int cellBudget, float minCellSize) {
    const Packing packing = pack(domains, cellBudget, minCellSize);
    if (!packing.fits || domains.empty()) {
        // Targets, stream and indices keep their state; nothing is simulated.
        domainCount_ = 0;
        domains_.clear();
        return;
    }
    // Block placement runs on every layout that fits, before the comparison, even when the targets
    // are then kept.
    const BlockExtent blocks = placeBlocks(domains);
    if (unchanged(domains, packing))
        return;

    domains_.assign(domains.begin(), domains.end());
    domainCount_ = static_cast<int>(domains_.size());
    cellSize_ = packing.cellSize;
    blocks_ = blocks;
    width_ = std::max(packing.width, kMinDomainCells);
    height_ = std::max(packing.height, kMinDomainCells);

    // If any target fails to allocate, the domain count stays at 0 and the upload and reset are
    // skipped.
    bool complete = true;
    for (const TargetFormat& f : kTargetFormats) {
        complete &= targets_[f.target].ensure(width_, height_, f.internalFormat, f.filter,
                                              GL_CLAMP_TO_EDGE);
    }
    for (RenderTarget& t : blockTargets_)
        complete &=
            t.ensure(blocks_.width, blocks_.height, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE);
    if (!complete) {
        domainCount_ = 0;
        return;
    }

    quadFloats_.resize(domains_.size() * 8);
    float* out = quadFloats_.data();
    for (const JetDomain& d : domains_) {
        // The reference length in cells, at least 1: 800 px at 10.83 px a cell gives about 73.9.
        const float lengthInCells = std::max(d.referenceLength / cellSize_, 1.0f);
        const float record[8] = {static_cast<float>(d.ax),
                                 static_cast<float>(d.ay),
                                 static_cast<float>(d.gw),
                                 static_cast<float>(d.gh),
                                 lengthInCells,
                                 d.seed,
                                 static_cast<float>(d.bx),
                                 static_cast<float>(d.by)};
        out = std::copy(record, record + 8, out);
    }
    domainQuads_.upload(quadFloats_.data(), quadFloats_.size());
    // The old field contents no longer match the new placement, so every target is cleared.
    reset();
}

void SimulationAtlas::reset() {
    for (const RenderTarget& t : targets_)
        clearTarget(t);
    for (const RenderTarget& t : blockTargets_)
        clearTarget(t);
    // All three pairs start again with their 0 target as current.
    velocity_ = scalars_ = pressure_ = 0;
}

}  // namespace tolix
