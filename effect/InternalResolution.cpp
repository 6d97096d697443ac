/*
 * Turns the output size and a "Quality" index into the fire target size and the solver cell
 * budget. The quality's row gives a base scale, a pixel cap and the budget, and the scale shrinks
 * further whenever the scaled area exceeds the cap.
 */
#include "effect/InternalResolution.h"

#include <algorithm>
#include <cmath>

namespace tolix {

namespace {

struct QualityRow {
    double scale;
    double pixelBudget;
    int cellBudget;
};

// Indexed by "Quality": "Auto", "Full", "Half", "Quarter".
constexpr QualityRow kQualityRows[] = {
    {1.0, 3000000.0, 170000},
    {1.0, 8300000.0, 300000},
    {0.5, 3000000.0, 100000},
    {0.25, 1500000.0, 45000},
};
static_assert(sizeof kQualityRows / sizeof kQualityRows[0] == kQualityQuarter + 1);

}  // namespace

InternalResolution internalResolution(int outputWidth, int outputHeight, int quality) {
    const QualityRow& row =
        kQualityRows[(quality >= kQualityAuto && quality <= kQualityQuarter) ? quality
                                                                             : kQualityAuto];
    const double pixels = static_cast<double>(outputWidth) * static_cast<double>(outputHeight);
    double scale = row.scale;
    const double scaledPixels = pixels * scale * scale;
    if (scaledPixels > row.pixelBudget)
        scale *= std::sqrt(row.pixelBudget / scaledPixels);
    InternalResolution result;
    // std::round rounds halves away from zero.
    result.width = std::max(16, static_cast<int>(std::round(outputWidth * scale)));
    result.height = std::max(16, static_cast<int>(std::round(outputHeight * scale)));
    result.cellBudget = row.cellBudget;
    return result;
}

}  // namespace tolix
