// A point or direction in output pixels (origin top left, y down).
#pragma once

namespace tolix {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace tolix
