// Text and JSON renderings of a Setup for pyrovane-setup.
#include "setup/tool/SetupPrinting.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace setuptool {

namespace {

template <typename T>
std::string shortest(T value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are
// not one (overlong forms, surrogates and values above U+10FFFF included).
size_t utf8Sequence(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return length;
}

std::string jsonPoint(const tolix::Vec2f& point) {
    return "[" + jsonNumber(point.x) + ", " + jsonNumber(point.y) + "]";
}

std::string textPoint(const tolix::Vec2f& point) {
    return "(" + floatText(point.x) + ", " + floatText(point.y) + ")";
}

}  // namespace

std::string floatText(float value) {
    return shortest(value);
}

std::string doubleText(double value) {
    // Bounds and sizes mostly hold float values; those print as the float they are.
    const float narrow = static_cast<float>(value);
    if (std::isfinite(value) && static_cast<double>(narrow) == value)
        return shortest(narrow);
    return shortest(value);
}

std::string hashText(uint64_t hash) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, hash);
    return buffer;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    return doubleText(value);
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = utf8Sequence(text, i);
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out += "\"";
    return out;
}

std::string setupText(const tolix::Setup& setup) {
    std::string out;
    out += "setup " + jsonString(setup.name) + "\n";
    if (!setup.path.empty())
        out += "  path: " + setup.path + "\n";
    if (setup.fromPreferences)
        out += "  the host's live Preferences file\n";
    if (setup.modified != 0)
        out += "  modified: " + std::to_string(setup.modified) + " s since 1970\n";
    out += "  composition: " + doubleText(setup.width) + " x " + doubleText(setup.height) + "\n";
    out += "  error: " + (setup.error.empty() ? std::string("none") : setup.error) + "\n";
    out += "  hash: " + hashText(setup.hash) + "\n";
    out += "  slices: " + std::to_string(setup.slices.size()) + "\n";
    for (const tolix::SetupSlice& slice : setup.slices) {
        out += "  [" + std::to_string(slice.index) + "] " + jsonString(slice.name) + " on screen " +
               jsonString(slice.screen) + "\n";
        out += std::string("      ") + (slice.isPolygon ? "polygon" : "rectangle") +
               (slice.masked ? ", masked" : "") + "\n";
        out += "      bounds: x " + doubleText(slice.minX) + " .. " + doubleText(slice.maxX) +
               ", y " + doubleText(slice.minY) + " .. " + doubleText(slice.maxY) + "\n";
        out += "      centre: " + textPoint(slice.center) + "\n";
        out += "      area: " + doubleText(slice.area) + "\n";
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

std::string setupJson(const tolix::Setup& setup) {
    std::string out = "{";
    out += "\"name\": " + jsonString(setup.name);
    out += ", \"path\": " + jsonString(setup.path);
    out += std::string(", \"fromPreferences\": ") + (setup.fromPreferences ? "true" : "false");
    out += ", \"modified\": " + std::to_string(setup.modified);
    out += ", \"width\": " + jsonNumber(setup.width);
    out += ", \"height\": " + jsonNumber(setup.height);
    out += ", \"error\": " + jsonString(setup.error);
    out += ", \"hash\": \"" + hashText(setup.hash) + "\"";
    out += ", \"slices\": [";
    for (size_t s = 0; s < setup.slices.size(); ++s) {
        const tolix::SetupSlice& slice = setup.slices[s];
        out += s == 0 ? "\n  {" : ",\n  {";
        out += "\"index\": " + std::to_string(slice.index);
        out += ", \"name\": " + jsonString(slice.name);
        out += ", \"screen\": " + jsonString(slice.screen);
        out += std::string(", \"isPolygon\": ") + (slice.isPolygon ? "true" : "false");
        out += std::string(", \"masked\": ") + (slice.masked ? "true" : "false");
        out += ", \"bounds\": {\"minX\": " + jsonNumber(slice.minX) +
               ", \"minY\": " + jsonNumber(slice.minY) + ", \"maxX\": " + jsonNumber(slice.maxX) +
               ", \"maxY\": " + jsonNumber(slice.maxY) + "}";
        out += ", \"center\": {\"x\": " + jsonNumber(slice.center.x) +
               ", \"y\": " + jsonNumber(slice.center.y) + "}";
        out += ", \"area\": " + jsonNumber(slice.area);
        out += ", \"polygons\": [";
        for (size_t p = 0; p < slice.polygons.size(); ++p) {
            out += p == 0 ? "[" : ", [";
            const std::vector<tolix::Vec2f>& polygon = slice.polygons[p];
            for (size_t i = 0; i < polygon.size(); ++i) {
                if (i > 0)
                    out += ", ";
                out += jsonPoint(polygon[i]);
            }
            out += "]";
        }
        out += "]}";
    }
    out += setup.slices.empty() ? "]}" : "\n]}";
    return out;
}

}  // namespace setuptool
