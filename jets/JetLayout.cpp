// Region list, layout hash and the refresh that ties them together.
#include "jets/JetLayout.h"

#include <algorithm>
#include <cstdio>

#include "base/HashChain.h"
#include "jets/OnlySlices.h"

namespace tolix {

namespace {

// The grid keeps to 64 x 64 cells whatever the parameters say.
constexpr int32_t kMaxCells = 64;
// Cells narrower or lower than this carry no jet.
constexpr float kMinCellSize = 2.0f;
// The box starts inverted so the first point sets both corners; a slice with no points keeps it
// inverted.
constexpr float kEmptyBox = 1e30f;

// Scales every polygon from setup units to output pixels by sx and sy and grows the bounding box
// point by point; number and name come from the slice.
JetRegion sliceRegion(const SetupSlice& slice, float sx, float sy) {
    JetRegion region;
    region.boxMin = Vec2f{kEmptyBox, kEmptyBox};
    region.boxMax = Vec2f{-kEmptyBox, -kEmptyBox};
    region.contours.reserve(slice.polygons.size());
    for (const auto& polygon : slice.polygons) {
        std::vector<Vec2f> contour;
        contour.reserve(polygon.size());
        for (const Vec2f& p : polygon) {
            const Vec2f q{p.x * sx, p.y * sy};
            contour.push_back(q);
            region.boxMin.x = std::min(region.boxMin.x, q.x);
            region.boxMin.y = std::min(region.boxMin.y, q.y);
            region.boxMax.x = std::max(region.boxMax.x, q.x);
            region.boxMax.y = std::max(region.boxMax.y, q.y);
        }
        region.contours.push_back(std::move(contour));
    }
    // With no points boxMin.x stays at 1e30 above boxMax.x at -1e30, so the centre is left at
    // JetRegion's default.
    const bool hasPoints = region.boxMin.x <= region.boxMax.x;
    if (hasPoints) {
        region.centre = Vec2f{0.5f * (region.boxMin.x + region.boxMax.x),
                              0.5f * (region.boxMin.y + region.boxMax.y)};
    }
    region.number = slice.index;
    region.name = slice.name;
    return region;
}

bool usableSetup(const Setup* setup) {
    // A zero or negative setup size would make the scale factors in buildRegions divide by zero or
    // flip the slices.
    return setup != nullptr && !setup->slices.empty() && setup->width > 0.0 && setup->height > 0.0;
}

void gridRegions(int32_t columns, int32_t rows, float gapFraction, int32_t width, int32_t height,
                 std::vector<JetRegion>& regions) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // A single cell gets no gap; otherwise the gap is a fraction of the width in both directions.
    // For 1000 x 600 with 4 columns, 2 rows and gap 0.02: gap 20, cells 235 wide and 290 high, the
    // second column starting at x 255.
    const float gap = (columns * rows == 1) ? 0.0f : w * gapFraction;
    const float cw = (w - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns);
    const float ch = (h - static_cast<float>(rows - 1) * gap) / static_cast<float>(rows);
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            const float x0 = static_cast<float>(i) * (cw + gap);
            const float y0 = static_cast<float>(j) * (ch + gap);
            const float x1 = x0 + cw;
            const float y1 = y0 + ch;
            // A skipped cell still uses up its index, so numbers and names
            // stay those of the full grid.
            if (x1 - x0 < kMinCellSize || y1 - y0 < kMinCellSize) {
                continue;
            }
            // Numbers run row by row from 0 and names from 1: in a 4-column grid the cell in
            // column 1, row 1 has number 5 and name "6".
            const int32_t index = j * columns + i;
            JetRegion region;
            region.contours.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
            region.boxMin = Vec2f{x0, y0};
            region.boxMax = Vec2f{x1, y1};
            region.centre = Vec2f{0.5f * (x0 + x1), 0.5f * (y0 + y1)};
            region.number = index;
            char name[16];
            std::snprintf(name, sizeof name, "%d", static_cast<int>(index + 1));
            region.name = name;
            regions.push_back(std::move(region));
        }
    }
}

}  // namespace

uint64_t layoutHash(const JetParameters& params, int32_t width, int32_t height,
                    const Setup* setup) {
    // Every input that buildRegions or selectOnlySlices reads goes into the chain; a null setup
    // hashes as 0, so gaining or losing a setup changes the hash.
    return HashChain()
        .u32(static_cast<uint32_t>(width))
        .u32(static_cast<uint32_t>(height))
        .f32(static_cast<float>(params.layout))
        .f32(static_cast<float>(params.columns))
        .f32(static_cast<float>(params.rows))
        .f32(params.gap)
        .text(params.onlySlices)
        .u64(setup != nullptr ? setup->hash : 0)
        .value();
}

void buildRegions(const JetParameters& params, int32_t width, int32_t height, const Setup* setup,
                  std::vector<JetRegion>& regions) {
    regions.clear();
    // "Advanced Output" without a usable setup falls through to the switch, where its value
    // reaches the default case and yields one full-frame cell.
    if (params.layout == kLayoutAdvancedOutput && usableSetup(setup)) {
        const auto sx = static_cast<float>(static_cast<double>(width) / setup->width);
        const auto sy = static_cast<float>(static_cast<double>(height) / setup->height);
        regions.reserve(setup->slices.size());
        for (const SetupSlice& slice : setup->slices) {
            regions.push_back(sliceRegion(slice, sx, sy));
        }
        return;
    }
    // Clamping makes a missing parameter (0) give one column or row and keeps the grid within 64 x
    // 64.
    const int32_t c = std::clamp(params.columns, 1, kMaxCells);
    const int32_t r = std::clamp(params.rows, 1, kMaxCells);
    switch (params.layout) {
        case kLayoutGrid:
            gridRegions(c, r, params.gap, width, height, regions);
            break;
        case kLayoutColumns:
            gridRegions(c, 1, params.gap, width, height, regions);
            break;
        case kLayoutRows:
            gridRegions(1, r, params.gap, width, height, regions);
            break;
        default:
            gridRegions(1, 1, params.gap, width, height, regions);
            break;
    }
}

bool refreshJetLayout(JetLayout& layout, std::vector<Jet>& jets, const JetParameters& params,
                      int32_t width, int32_t height, const Setup* setup) {
    const uint64_t hash = layoutHash(params, width, height, setup);
    // Same hash: regions, enable bytes and jets stay as they are and the caller learns nothing was
    // rebuilt.
    if (hash == layout.hash) {
        return false;
    }
    layout.hash = hash;
    buildRegions(params, width, height, setup, layout.regions);
    selectOnlySlices(params.onlySlices, layout.regions.size(), layout.enabled);

    // Held jets and jets whose region index is past the new list go; other jets keep their index
    // and are placed on whichever new region now has it.
    const auto count = static_cast<int32_t>(layout.regions.size());
    jets.erase(std::remove_if(jets.begin(), jets.end(),
                              [count](const Jet& jet) { return jet.hold || jet.region >= count; }),
               jets.end());
    return true;
}

}  // namespace tolix
