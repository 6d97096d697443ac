// pyrovane-frame-compare A.png B.png|pattern [options]: compares two rendered
// frames pixel by pixel (8-bit RGBA, rows top-down, origin top left). "pattern"
// stands for the host's generated test pattern at A's size. A pixel differs
// when any channel differs by more than the tolerance.
//   --tolerance T          channel difference still counted as equal (default 0)
//   --max-differing F      largest allowed fraction of differing pixels (default 0)
//   --changed-in X,Y,W,H   at least one differing pixel must lie in this rectangle
//   --unchanged-in X,Y,W,H no differing pixel may lie in this rectangle
// Prints what it found; exit 0 when every condition holds, 1 when one fails or
// a file cannot be read, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/video/Png.h"
#include "host/video/TestPattern.h"

namespace {

// A half-open rectangle: x and y are inside, x + width and y + height are not, so 10,20,5,5 covers
// columns 10 to 14 and rows 20 to 24. text keeps the argument as written, for the report.
struct Rect {
    long x = 0, y = 0, width = 0, height = 0;
    std::string text;
    bool contains(long px, long py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

struct Options {
    std::string first, second;
    long tolerance = 0;
    double maxDiffering = 0.0;
    std::vector<Rect> changedIn, unchangedIn;
};

// Reads a base-10 integer and accepts it only when the text is non-empty and strtol used all of
// it, so "12" passes and "12px" or "" fail.
bool parseNumber(const std::string& text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// Needs exactly four comma-separated integers and a positive width and height; x and y may be
// negative or lie outside the image.
bool parseRect(const std::string& text, Rect* rect) {
    long parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // The first three fields must end in a comma and the last must not, so "1,2,3" and
        // "1,2,3,4,5" are both refused.
        if ((comma == std::string::npos) != (i == 3))
            return false;
        // For the last field comma is npos, so substr takes the rest of the text.
        if (!parseNumber(text.substr(start, comma - start), &parts[i]))
            return false;
        start = comma + 1;
    }
    *rect = {parts[0], parts[1], parts[2], parts[3], text};
    return rect->width > 0 && rect->height > 0;
}

// Any argument that starts with "--" takes the next argument as its value. An unknown option, a
// missing value or a bad value returns false, which main reports as usage with exit 2.
bool parseOptions(int argc, char** argv, Options* options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 2, "--") != 0) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            return false;
        // A repeated --tolerance or --max-differing keeps the last value, while rectangle options
        // add up.
        const std::string value = argv[++i];
        Rect rect;
        if (arg == "--tolerance") {
            if (!parseNumber(value, &options->tolerance) || options->tolerance < 0)
                return false;
        } else if (arg == "--max-differing") {
            char* end = nullptr;
            options->maxDiffering = std::strtod(value.c_str(), &end);
            // Written as !(x >= 0.0) so that NaN fails along with negative numbers.
            if (value.empty() || *end != '\0' || !(options->maxDiffering >= 0.0))
                return false;
        } else if (arg == "--changed-in" && parseRect(value, &rect)) {
            options->changedIn.push_back(rect);
        } else if (arg == "--unchanged-in" && parseRect(value, &rect)) {
            options->unchangedIn.push_back(rect);
        } else {
            return false;
        }
    }
    if (positional.size() != 2)
        return false;
    options->first = positional[0];
    options->second = positional[1];
    return true;
}

// Compares the four RGBA bytes of one pixel; with tolerance 0 any difference at all counts.
bool differs(const uint8_t* a, const uint8_t* b, long tolerance) {
    for (int c = 0; c < 4; ++c) {
        if (std::labs(static_cast<long>(a[c]) - static_cast<long>(b[c])) > tolerance)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: pyrovane-frame-compare A.png B.png|pattern [--tolerance T] "
                     "[--max-differing F] [--changed-in X,Y,W,H ...] [--unchanged-in X,Y,W,H "
                     "...]\n");
        return 2;
    }
    std::string error;
    host::RgbaImage first, second;
    if (!host::readPng(options.first, host::RowOrder::TopDown, &first, &error)) {
        std::fprintf(stderr, "pyrovane-frame-compare: %s\n", error.c_str());
        return 1;
    }
    // The pattern is built at the first image's size, so the size check below always passes in
    // this case.
    if (options.second == "pattern") {
        second = host::makeTestPattern(first.width, first.height);
    } else if (!host::readPng(options.second, host::RowOrder::TopDown, &second, &error)) {
        std::fprintf(stderr, "pyrovane-frame-compare: %s\n", error.c_str());
        return 1;
    }
    // Both images must match in size before pixels are read at shared offsets.
    if (first.width != second.width || first.height != second.height) {
        std::fprintf(stderr, "pyrovane-frame-compare: sizes differ: %ux%u and %ux%u\n", first.width,
                     first.height, second.width, second.height);
        return 1;
    }

    long differing = 0, largest = 0;
    std::vector<long> changedCounts(options.changedIn.size(), 0);
    std::vector<long> unchangedCounts(options.unchangedIn.size(), 0);
    for (uint32_t y = 0; y < first.height; ++y) {
        for (uint32_t x = 0; x < first.width; ++x) {
            // Four bytes per pixel, row after row: in a 256-wide image pixel (3,2) starts at
            // (2*256+3)*4 = 2060.
            const size_t offset = (static_cast<size_t>(y) * first.width + x) * 4;
            const uint8_t* a = &first.pixels[offset];
            const uint8_t* b = &second.pixels[offset];
            // The largest difference is taken over every pixel, including those within the
            // tolerance.
            for (int c = 0; c < 4; ++c) {
                const long delta = std::labs(static_cast<long>(a[c]) - static_cast<long>(b[c]));
                largest = delta > largest ? delta : largest;
            }
            if (!differs(a, b, options.tolerance))
                continue;
            ++differing;
            // A differing pixel counts in every rectangle that holds it, so overlapping rectangles
            // each see it.
            for (size_t r = 0; r < options.changedIn.size(); ++r)
                changedCounts[r] += options.changedIn[r].contains(x, y) ? 1 : 0;
            for (size_t r = 0; r < options.unchangedIn.size(); ++r)
                unchangedCounts[r] += options.unchangedIn[r].contains(x, y) ? 1 : 0;
        }
    }

    const double total = static_cast<double>(first.width) * first.height;
    std::printf("%ld of %.0f pixels differ by more than %ld (largest channel difference %ld)\n",
                differing, total, options.tolerance, largest);
    // Compares a count with a fraction of the total: 1000 pixels and 0.01 allow up to 10 differing
    // pixels, and the default 0 allows none.
    bool ok = differing <= options.maxDiffering * total;
    if (!ok)
        std::printf("  more than the allowed fraction %g\n", options.maxDiffering);
    // Every rectangle is printed even after an earlier check fails, because ok is only combined
    // after printing.
    for (size_t r = 0; r < options.changedIn.size(); ++r) {
        std::printf("  changed in %s: %ld\n", options.changedIn[r].text.c_str(), changedCounts[r]);
        ok = ok && changedCounts[r] > 0;
    }
    for (size_t r = 0; r < options.unchangedIn.size(); ++r) {
        std::printf("  changed in %s (must stay unchanged): %ld\n",
                    options.unchangedIn[r].text.c_str(), unchangedCounts[r]);
        ok = ok && unchangedCounts[r] == 0;
    }
    return ok ? 0 : 1;
}
