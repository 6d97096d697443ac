// How pyrovane-setup shows a parsed Setup: readable text for a person, JSON
// for a script. Shared by the commands that print setups (parse, pick).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "setup/Setup.h"

namespace setuptool {

// Several indented lines, each ending in '\n': the file's fields, then every
// slice with its flags, bounds, area and polygons point by point.
std::string setupText(const tolix::Setup& setup);

// One JSON object: name, path, fromPreferences, modified, width, height,
// error, hash (a "0x..." string, since 64 bits do not fit a JSON number
// exactly) and slices [{index, name, screen, isPolygon, masked, bounds
// {minX, minY, maxX, maxY}, center {x, y}, area, polygons [[[x, y], ...]]}].
// Valid JSON whatever the file held, once dumped with jsonText: bytes that
// are not UTF-8 become U+FFFD and numbers that are not finite become null.
nlohmann::ordered_json setupJson(const tolix::Setup& setup);

// The fields that say which file a setup came from and its composition
// size: name, path, fromPreferences, modified, width, height.
nlohmann::ordered_json setupFileJson(const tolix::Setup& setup);

// The JSON text of a value, indented by two, ending in a newline.
std::string jsonText(const nlohmann::ordered_json& value);

// A text as a quoted JSON string, for names in the readable output.
std::string jsonQuoted(std::string_view text);

// A number as doubleText writes it (100.1, not 100.09999847), or null when
// it is not finite.
nlohmann::ordered_json jsonNumber(double value);

// The shortest text that reads back as the same float, or "nan"/"inf".
std::string floatText(float value);
// A double that holds a float value (points, bounds and sizes taken from them)
// prints as that float, so 100.1 reads 100.1; any other in its shortest form.
std::string doubleText(double value);

// The hash as 0x and sixteen hexadecimal digits.
std::string hashText(uint64_t hash);

}  // namespace setuptool
