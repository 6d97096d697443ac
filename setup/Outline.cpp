// Outline cleaning and area. The straight-run pass always removes the first
// qualifying point in outline order; it keeps the points that qualify in a
// min-heap so a hostile outline of millions of points costs n log n, not n^2.
#include "setup/Outline.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <queue>

namespace tolix {

namespace {

constexpr float kMinDistance = 0.001f;

float distance(const Vec2f& a, const Vec2f& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The middle point of prev, point, next continues a straight run: the turn is
// within a relative tolerance and the outline does not turn back there.
bool onStraightRun(const Vec2f& prev, const Vec2f& point, const Vec2f& next) {
    float ax = point.x - prev.x;
    float ay = point.y - prev.y;
    float bx = next.x - point.x;
    float by = next.y - point.y;
    float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    float tolerance = lengths > 1.0f ? 0.0001f * lengths : 0.0001f;
    float cross = ax * by - ay * bx;
    float dot = ax * bx + ay * by;
    return std::fabs(cross) < tolerance && dot > 0.0f;
}

void removeStraightRuns(std::vector<Vec2f>& outline) {
    const size_t count = outline.size();
    if (count <= 3)
        return;
    // A cyclic doubly linked list over the original positions: removals keep
    // the order, so the first qualifying point is the one at the smallest position.
    std::vector<size_t> prev(count), next(count);
    std::vector<char> alive(count, 1);
    for (size_t i = 0; i < count; ++i) {
        prev[i] = i == 0 ? count - 1 : i - 1;
        next[i] = i + 1 == count ? 0 : i + 1;
    }
    auto qualifies = [&](size_t i) {
        return onStraightRun(outline[prev[i]], outline[i], outline[next[i]]);
    };
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> candidates;
    for (size_t i = 0; i < count; ++i) {
        if (qualifies(i))
            candidates.push(i);
    }
    size_t remaining = count;
    while (remaining > 3 && !candidates.empty()) {
        size_t i = candidates.top();
        candidates.pop();
        // Entries go stale when a neighbour's removal changed their verdict.
        if (!alive[i] || !qualifies(i))
            continue;
        alive[i] = 0;
        --remaining;
        size_t before = prev[i];
        size_t after = next[i];
        next[before] = after;
        prev[after] = before;
        if (qualifies(before))
            candidates.push(before);
        if (qualifies(after))
            candidates.push(after);
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (alive[i])
            outline[kept++] = outline[i];
    }
    outline.resize(kept);
}

}  // namespace

void cleanOutline(std::vector<Vec2f>& outline) {
    size_t kept = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2f point = outline[i];
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (kept > 0 && distance(point, outline[kept - 1]) < kMinDistance)
            continue;
        outline[kept++] = point;
    }
    outline.resize(kept);
    while (outline.size() >= 2 && distance(outline.back(), outline.front()) < kMinDistance) {
        outline.pop_back();
    }
    removeStraightRuns(outline);
}

double signedArea(const std::vector<Vec2f>& outline) {
    const size_t count = outline.size();
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2f& a = outline[i];
        const Vec2f& b = outline[i + 1 == count ? 0 : i + 1];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return 0.5 * sum;
}

}  // namespace tolix
