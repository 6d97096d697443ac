// "Only Slices": which regions carry jets, from a short text such as
// "1-3, 5", "odd", "even" or "7-". Read only when the layout changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolix {

// Sets enabled to regionCount bytes, 1 for every region the text picks
// (regions counted from 1). Ranges "a-b" in either order, an open end "a-"
// up to the last region, the keywords "odd"/"le" and "even"/"chan" in any
// letter case; spaces, "+", "," and ";" separate, anything else is ignored.
// A text naming nothing it understands (empty, or "xyz") enables every
// region; one that names only regions that do not exist enables none.
void selectOnlySlices(std::string_view text, size_t regionCount, std::vector<uint8_t>& enabled);

}  // namespace tolix
