// Generates the benchmark's setup file. Deterministic: the same arguments give
// the same bytes, so runs compare.
#include "bench/setup/LargeSetup.h"

#include <cmath>
#include <cstdio>

namespace setupbench {

namespace {

// Appends at most 159 bytes: snprintf returns the length it would have written, so a longer line
// is cut to what the 160-byte buffer holds, and a negative return appends nothing.
void append(std::string& out, const char* format, double a, double b) {
    char line[160];
    int n = std::snprintf(line, sizeof line, format, a, b);
    if (n > 0)
        out.append(line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
}

// Walks the rectangle from (x, y) through (x + w, y) and (x + w, y + h) to (x, y + h), writing
// each corner as one indented <v> line.
void rectPoints(std::string& out, const char* indent, double x, double y, double w, double h) {
    const double xs[4] = {x, x + w, x + w, x};
    const double ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        out += indent;
        append(out, "<v x=\"%.4f\" y=\"%.4f\"/>\n", xs[i], ys[i]);
    }
}

// Slice k of screen s (every fourth a polygon, every second masked), as
// Arena writes it; `id` counts the unique ids on.
void appendSlice(std::string& out, int s, int k, long& id) {
    // Slices 3, 7, 11 and so on are polygons, one in four.
    const bool isPolygon = k % 4 == 3;
    // Slices sit on a grid of 40 columns 190 apart and 22 rows 195 apart, wrapping after 880, with
    // each screen shifted by s * 0.25. For example, k = 85 gives column 5 and row 2, so x = 950 +
    // s * 0.25 and y = 390.5.
    const double x = (k % 40) * 190.0 + s * 0.25;
    const double y = ((k / 40) % 22) * 195.0 + 0.5;
    const char* element = isPolygon ? "Polygon" : "Slice";
    // The slice takes its id before its mask does, so ids run slice, mask, next slice.
    out += std::string("          <") + element + " uniqueId=\"" + std::to_string(id++) + "\">\n";
    out += "            <Params name=\"Common\">\n";
    out += "              <Param name=\"Name\" T=\"STRING\" default=\"Layer\" value=\"Slice " +
           std::to_string(s) + "." + std::to_string(k) + "\"/>\n";
    out += "              <Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n";
    out += "            </Params>\n";
    out += "            <Params name=\"Input\">\n";
    out +=
        "              <ParamChoice name=\"Input Source\" default=\"0:1\" value=\"0:1\" "
        "storeChoices=\"0\"/>\n";
    out +=
        "              <ParamRange name=\"Opacity\" T=\"DOUBLE\" default=\"1\" "
        "value=\"1\"/>\n";
    out += "            </Params>\n";
    // Only polygons carry a closed contour: 12 points at radius 80 about (x + 90, y + 90), the
    // centre of the 180-wide input rectangle.
    if (isPolygon) {
        out += "            <InputContour closed=\"1\">\n              <points>\n";
        for (int i = 0; i < 12; ++i) {
            const double angle = i * 0.5235987755982988;
            out += "                ";
            append(out, "<v x=\"%.4f\" y=\"%.4f\"/>\n", x + 90.0 + 80.0 * std::cos(angle),
                   y + 90.0 + 80.0 * std::sin(angle));
        }
        out += "              </points>\n";
        out += "              <segments><s type=\"line\"/><s type=\"line\"/></segments>\n";
        out += "            </InputContour>\n";
    }
    out += "            <InputRect orientation=\"0\">\n";
    rectPoints(out, "              ", x, y, 180.0, 180.0);
    out += "            </InputRect>\n";
    out += "            <OutputRect orientation=\"0\">\n";
    // The output rectangle is the input rectangle with position and size both halved.
    rectPoints(out, "              ", x * 0.5, y * 0.5, 90.0, 90.0);
    out += "            </OutputRect>\n";
    out += "            <Warper>\n";
    out += "              <Params name=\"Warper\"/>\n";
    out += "              <BezierWarper controlWidth=\"4\" controlHeight=\"4\">\n";
    out += "                <vertices>\n";
    // Every slice gets the same 4 x 4 control grid, with column i % 4 and row i / 4, spaced 30
    // apart.
    for (int i = 0; i < 16; ++i) {
        out += "                  ";
        append(out, "<v x=\"%.4f\" y=\"%.4f\"/>\n", (i % 4) * 30.0, (i / 4) * 30.0);
    }
    out += "                </vertices>\n";
    out += "              </BezierWarper>\n";
    out += "            </Warper>\n";
    // Even k is masked, half the slices; Invert is 0 when k % 4 == 0 and 1 when k % 4 == 2, so it
    // alternates among masked slices.
    if (k % 2 == 0) {
        out += "            <SliceMask>\n";
        out +=
            "              <ShapeObject name=\"Mask\" uniqueId=\"" + std::to_string(id++) + "\">\n";
        out += "                <Params name=\"Mask\">\n";
        out += std::string("                  <Param name=\"Invert\" T=\"BOOL\" ") +
               "default=\"1\" value=\"" + (k % 4 == 0 ? "0" : "1") + "\"/>\n";
        out += "                </Params>\n";
        out += "                <Contour closed=\"1\">\n                  <points>\n";
        rectPoints(out, "                    ", x + 60.0, y - 10.0, 60.0, 200.0);
        out += "                  </points>\n";
        out += "                </Contour>\n";
        out += "              </ShapeObject>\n";
        out += "            </SliceMask>\n";
    }
    // Closes the element with the same name it opened, Polygon or Slice.
    out += std::string("          </") + element + ">\n";
}

}  // namespace

// Writes the header, then each screen with its slices in order, then the closing tags. Nothing is
// random, so the bytes depend only on the two arguments; zero screens or slices leave just the
// framing.
std::string makeLargeSetup(int screens, int slicesPerScreen) {
    std::string out;
    // A size hint of 2600 bytes per slice plus 4096 for the framing, so the string rarely regrows.
    // Output that runs larger is still correct.
    out.reserve(static_cast<size_t>(screens) * slicesPerScreen * 2600 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<XmlState name=\"AdvancedOutput\">\n";
    out += "  <versionInfo name=\"Resolume Arena\" majorVersion=\"7\" minorVersion=\"19\"/>\n";
    out += "  <ScreenSetup name=\"ScreenSetup\">\n";
    out += "    <CurrentCompositionTextureSize width=\"7680\" height=\"4320\"/>\n";
    out += "    <screens>\n";
    // Each screen, slice and mask takes the next value, so every uniqueId in the file is distinct.
    long id = 1700000000000;
    for (int s = 0; s < screens; ++s) {
        out += "      <Screen name=\"Screen " + std::to_string(s + 1) + "\" uniqueId=\"" +
               std::to_string(id++) + "\">\n";
        out += "        <Params name=\"Params\">\n";
        // The escaped ampersand keeps the XML well-formed while the parsed name reads with a plain
        // &.
        out += "          <Param name=\"Name\" T=\"STRING\" default=\"\" value=\"Projector &amp; " +
               std::to_string(s + 1) + "\"/>\n";
        out += "          <Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n";
        out += "        </Params>\n";
        out += "        <layers>\n";
        // Slices get the zero-based screen index, while screen names use s + 1.
        for (int k = 0; k < slicesPerScreen; ++k)
            appendSlice(out, s, k, id);
        out += "        </layers>\n";
        out += "      </Screen>\n";
    }
    out += "    </screens>\n";
    out += "    <SoftEdging><Params name=\"SoftEdge\"/></SoftEdging>\n";
    out += "  </ScreenSetup>\n";
    out += "</XmlState>\n";
    return out;
}

}  // namespace setupbench
