// A framebuffer that draws into up to three textures at once, through colour
// outputs 0, 1 and 2, for the solver passes that write several fields in one
// draw. It holds no texture of its own: the atlas owns them, and their names
// are checked before every use, since a new layout may replace them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace tolix {

// Move-only: one owner per GL name.
struct TargetSet {
    static constexpr int kMaxOutputs = 3;

    TargetSet() = default;
    TargetSet(const TargetSet&) = delete;
    TargetSet& operator=(const TargetSet&) = delete;
    TargetSet(TargetSet&& other) noexcept { *this = std::move(other); }
    TargetSet& operator=(TargetSet&& other) noexcept;
    ~TargetSet() = default;  // GL names go only through release(), with a context

    uint32_t framebuffer = 0;
    std::array<uint32_t, kMaxOutputs> attached = {};  // texture names, 0 for none
    bool complete = false;

    // Attaches `textures` to outputs 0, 1, ... (at most kMaxOutputs; the rest
    // are ignored) when they differ from what is attached, and leaves the
    // framebuffer bound. True when it is complete.
    bool attach(std::initializer_list<uint32_t> textures);
    void release();
};

}  // namespace tolix
