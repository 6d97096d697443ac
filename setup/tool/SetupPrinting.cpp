// Text and JSON renderings of a Setup for pyrovane-setup; JSON through
// nlohmann/json, which also escapes the names in the readable text.
#include "setup/tool/SetupPrinting.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace setuptool {

namespace {

template <typename T>
std::string shortest(T value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // With no format argument, std::to_chars writes the shortest text that reads back as the same
    // value of T. A float 100.1f gives "100.1". The same value widened to double gives
    // "100.09999847412109". 64 bytes is more than the longest such form needs.
    char buffer[64];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Each coordinate goes through jsonNumber, so a NaN or infinite coordinate becomes null inside the
// [x, y] pair.
nlohmann::ordered_json jsonPoint(const tolix::Vec2f& point) {
    return nlohmann::ordered_json::array({jsonNumber(point.x), jsonNumber(point.y)});
}

std::string textPoint(const tolix::Vec2f& point) {
    return "(" + floatText(point.x) + ", " + floatText(point.y) + ")";
}

}  // namespace

std::string floatText(float value) {
    return shortest(value);
}

// Example: 100.1f stored in a double is 100.09999847412109. It narrows to 100.1f and widens back
// to the same double, so it prints "100.1". A true double 0.1 narrows to a float whose widened
// value differs, so it prints as the double "0.1". Non-finite values skip the narrowing and are
// worded by shortest directly.
std::string doubleText(double value) {
    // Bounds and sizes mostly hold float values; those print as the float they are.
    const float narrow = static_cast<float>(value);
    if (std::isfinite(value) && static_cast<double>(narrow) == value)
        return shortest(narrow);
    return shortest(value);
}

std::string hashText(uint64_t hash) {
    char buffer[32];
    // %016 with PRIx64 pads to sixteen lowercase hexadecimal digits, so the hash is always 18
    // characters. 32 bytes hold that and the terminator.
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, hash);
    return buffer;
}

nlohmann::ordered_json jsonNumber(double value) {
    if (!std::isfinite(value))
        return nullptr;
    // Whole values below 2^53 in magnitude are exact in both double and int64_t, so they are
    // stored as integers and dump as 3 rather than 3.0.
    if (std::fabs(value) < 9007199254740992.0 && std::trunc(value) == value)
        return static_cast<int64_t>(value);
    // The double nearest the shortest text, which prints as that text.
    return std::strtod(doubleText(value).c_str(), nullptr);
}

std::string jsonText(const nlohmann::ordered_json& value) {
    // ensure_ascii false lets UTF-8 pass through unescaped. The replace handler turns invalid byte
    // sequences into U+FFFD instead of throwing from dump.
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string jsonQuoted(std::string_view text) {
    // An indent of -1 gives one compact line. Quotes, newlines and control characters in a name
    // are escaped, so a name cannot break the line layout of setupText.
    return nlohmann::ordered_json(std::string(text))
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string setupText(const tolix::Setup& setup) {
    std::string out;
    out += "setup " + jsonQuoted(setup.name) + "\n";
    // The path, Preferences and modified lines appear only when set. The composition, error, hash
    // and slice count always appear.
    if (!setup.path.empty())
        out += "  path: " + setup.path + "\n";
    if (setup.fromPreferences)
        out += "  the host's live Preferences file\n";
    // A modified time of 0 is taken as unknown. runParse leaves it at 0 when statFile fails.
    if (setup.modified != 0)
        out += "  modified: " + std::to_string(setup.modified) + " s since 1970\n";
    out += "  composition: " + doubleText(setup.width) + " x " + doubleText(setup.height) + "\n";
    out += "  error: " + (setup.error.empty() ? std::string("none") : setup.error) + "\n";
    out += "  hash: " + hashText(setup.hash) + "\n";
    out += "  slices: " + std::to_string(setup.slices.size()) + "\n";
    for (const tolix::SetupSlice& slice : setup.slices) {
        out += "  [" + std::to_string(slice.index) + "] " + jsonQuoted(slice.name) + " on screen " +
               jsonQuoted(slice.screen) + "\n";
        out += std::string("      ") + (slice.isPolygon ? "polygon" : "rectangle") +
               (slice.masked ? ", masked" : "") + "\n";
        out += "      bounds: x " + doubleText(slice.minX) + " .. " + doubleText(slice.maxX) +
               ", y " + doubleText(slice.minY) + " .. " + doubleText(slice.maxY) + "\n";
        out += "      centre: " + textPoint(slice.center) + "\n";
        out += "      area: " + doubleText(slice.area) + "\n";
        // Polygons are numbered from 1 in the text. Their position in the vector is p.
        for (size_t p = 0; p < slice.polygons.size(); ++p) {
            const std::vector<tolix::Vec2f>& polygon = slice.polygons[p];
            out += "      polygon " + std::to_string(p + 1) + " of " +
                   std::to_string(slice.polygons.size()) + ", " + std::to_string(polygon.size()) +
                   " points:";
            for (const tolix::Vec2f& point : polygon)
                out += " " + textPoint(point);
            out += "\n";
        }
    }
    return out;
}

// The slices array is built first. Then error, hash and slices are appended after setupFileJson's
// six fields. ordered_json keeps insertion order, so the keys come out in that order.
nlohmann::ordered_json setupJson(const tolix::Setup& setup) {
    using Json = nlohmann::ordered_json;
    Json slices = Json::array();
    for (const tolix::SetupSlice& slice : setup.slices) {
        Json polygons = Json::array();
        for (const std::vector<tolix::Vec2f>& polygon : slice.polygons) {
            Json points = Json::array();
            for (const tolix::Vec2f& point : polygon)
                points.push_back(jsonPoint(point));
            polygons.push_back(std::move(points));
        }
        // nlohmann reads a brace list of two-element string-keyed pairs as an object. Indices,
        // names and flags go in as they are; every float-derived field goes through jsonNumber.
        slices.push_back(
            {{"index", slice.index},
             {"name", slice.name},
             {"screen", slice.screen},
             {"isPolygon", slice.isPolygon},
             {"masked", slice.masked},
             {"bounds",
              {{"minX", jsonNumber(slice.minX)},
               {"minY", jsonNumber(slice.minY)},
               {"maxX", jsonNumber(slice.maxX)},
               {"maxY", jsonNumber(slice.maxY)}}},
             {"center", {{"x", jsonNumber(slice.center.x)}, {"y", jsonNumber(slice.center.y)}}},
             {"area", jsonNumber(slice.area)},
             {"polygons", std::move(polygons)}});
    }
    nlohmann::ordered_json json = setupFileJson(setup);
    json["error"] = setup.error;
    json["hash"] = hashText(setup.hash);
    json["slices"] = std::move(slices);
    return json;
}

nlohmann::ordered_json setupFileJson(const tolix::Setup& setup) {
    // modified goes in as a plain integer. Only width and height need jsonNumber's handling of
    // fractions and non-finite values.
    return {{"name", setup.name},
            {"path", setup.path},
            {"fromPreferences", setup.fromPreferences},
            {"modified", setup.modified},
            {"width", jsonNumber(setup.width)},
            {"height", jsonNumber(setup.height)}};
}

}  // namespace setuptool
