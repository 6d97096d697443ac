// A framebuffer that draws into two atlas textures at once, through colour
// outputs 0 and 1, for the solver passes that write two fields in one draw.
// It holds no texture of its own: the atlas owns them, and their names are
// checked before every use, since a new layout may replace them.
#pragma once

#include <cstdint>
#include <utility>

namespace tolix {

// Move-only: one owner per GL name.
struct TargetPair {
    TargetPair() = default;
    TargetPair(const TargetPair&) = delete;
    TargetPair& operator=(const TargetPair&) = delete;
    TargetPair(TargetPair&& other) noexcept { *this = std::move(other); }
    TargetPair& operator=(TargetPair&& other) noexcept;
    ~TargetPair() = default;  // GL names go only through release(), with a context

    uint32_t framebuffer = 0;
    uint32_t first = 0, second = 0;  // the attached texture names
    bool complete = false;

    // Attaches `firstTexture` to output 0 and `secondTexture` to output 1
    // when they differ from what is attached, and leaves the framebuffer
    // bound. True when it is complete.
    bool attach(uint32_t firstTexture, uint32_t secondTexture);
    void release();
};

}  // namespace tolix
