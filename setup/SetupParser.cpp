// The screen-setup parser: one pass of the pull reader collects the slices the
// host's vocabulary describes, then each usable slice is cleaned, masked,
// named, checked for duplicates and hashed. Unknown elements, all text and all
// other attributes are ignored, so files from newer host versions still read.
#include "setup/SetupParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/FormatString.h"
#include "base/HashChain.h"
#include "setup/Outline.h"
#include "setup/PolygonClipper.h"
#include "setup/XmlReader.h"

namespace tolix {

namespace {

// Every token counts, text included; when the budget runs out, reading stops with no error set and
// the slices collected so far are still built.
constexpr uint64_t kTokenBudget = 50000000;
// Once more than this many elements are open, startElement returns false and reading stops, again
// without an error.
constexpr size_t kMaxOpenElements = 4096;
// A composition size is taken only when both sides lie strictly between 0 and this; otherwise
// parseSetup derives it from the slices.
constexpr double kMaxTextureSize = 100000.0;
// A point with either coordinate of this magnitude or more is dropped on its own; the rest of its
// outline stays.
constexpr double kMaxCoordinate = 1000000.0;
// Outlines with an absolute signed area under 4 square units are dropped, before masking and
// after.
constexpr double kMinArea = 4.0;

const char* const kXmlError = "xml error";
const char* const kNotAdvancedOutput = "not an Advanced Output file";

using Outline = std::vector<Vec2f>;

// invert selects intersection with the union of the contours; otherwise that union is cut out of
// the slice.
struct Mask {
    bool invert = true;
    std::vector<Outline> contours;
};

struct PendingMask {
    bool invert = true;
    bool enabled = true;
    std::vector<Outline> contours;
};

// A slice before cleaning. contour is used only for a Polygon and only with three points or more;
// inputRect is the fallback.
struct PendingSlice {
    std::string name;
    std::string screen;
    bool enabled = true;
    bool screenEnabled = true;
    bool isPolygon = false;
    Outline inputRect;
    Outline contour;
    std::vector<Mask> masks;
};

enum class CollectMode { None, InputRect, SliceContour, MaskContour };

// The element names the parser reacts to. Names are classified once per tag,
// and the stack of open elements holds only these kinds: the only parents that
// matter are "screens" and "layers".
enum class Element : unsigned char {
    Other,
    ScreenSetup,
    TextureSize,
    Screens,
    Screen,
    Params,
    Param,
    Layers,
    Slice,
    Polygon,
    InputRect,
    InputContour,
    SliceMask,
    Contour,
    Point,
};

// Case-sensitive linear scan; ParamRange and ParamChoice act exactly like Param, and every
// unlisted name gives Other.
Element classify(const std::string& name) {
    struct Entry {
        std::string_view name;
        Element element;
    };
    static constexpr Entry kVocabulary[] = {
        {"v", Element::Point},
        {"Param", Element::Param},
        {"Params", Element::Params},
        {"Slice", Element::Slice},
        {"Screen", Element::Screen},
        {"layers", Element::Layers},
        {"screens", Element::Screens},
        {"Contour", Element::Contour},
        {"Polygon", Element::Polygon},
        {"InputRect", Element::InputRect},
        {"SliceMask", Element::SliceMask},
        {"ParamRange", Element::Param},
        {"ParamChoice", Element::Param},
        {"ScreenSetup", Element::ScreenSetup},
        {"InputContour", Element::InputContour},
        {"CurrentCompositionTextureSize", Element::TextureSize},
    };
    const std::string_view text(name);
    for (const Entry& entry : kVocabulary) {
        if (entry.name.size() == text.size() && entry.name == text)
            return entry.element;
    }
    return Element::Other;
}

// A parameter's boolean: anything but exactly "0" is true, a missing value too.
bool paramBool(const std::string& value) {
    return value != "0";
}

// The first attribute of that name wins when one is repeated; null when absent.
const std::string* findAttribute(const std::vector<XmlAttribute>& attributes,
                                 std::string_view name) {
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name == name)
            return &attribute.value;
    }
    return nullptr;
}

std::string attributeOrEmpty(const std::vector<XmlAttribute>& attributes, std::string_view name) {
    const std::string* value = findAttribute(attributes, name);
    return value != nullptr ? *value : std::string();
}

// Everything the token loop keeps between tokens.
class SlicesCollector {
  public:
    explicit SlicesCollector(Setup& setup) : setup_(setup) {}

    // Reads tokens until the document ends or reading must stop.
    void run(XmlReader& reader);

    bool sawRoot() const { return root_; }
    // Every slice element that closed, kept or not.
    uint64_t finishedCount() const { return finishedCount_; }
    // Whether any finished slice is enabled and sits on an enabled screen.
    bool anyOnEnabledScreen() const { return anyOnEnabledScreen_; }
    // The finished slices that can still be used: enabled, with an outline of
    // at least three points. The rest only count, so a file of millions of
    // empty slices costs no memory.
    std::vector<PendingSlice>& candidates() { return candidates_; }

  private:
    // False when parsing must stop.
    bool startElement(const XmlReader& reader);
    void endElement(Element element);
    void applyParam(const std::vector<XmlAttribute>& attributes, int depth);
    void collectPoint(const XmlReader& reader);

    Setup& setup_;
    // Every open element is held, Other included, so an element's depth is its count of open
    // ancestors and its parent sits at depth - 1.
    std::vector<Element> open_;
    std::vector<PendingSlice> candidates_;
    uint64_t finishedCount_ = 0;
    bool anyOnEnabledScreen_ = false;
    // Candidates whose screen was not named yet; a closing screen names them.
    std::vector<size_t> unnamedScreen_;
    // The slice being read, valid while sliceDepth_ is not negative; -1 means none open, and the
    // other depth fields follow the same rule.
    PendingSlice slice_;
    int sliceDepth_ = -1;
    PendingMask mask_;
    int maskDepth_ = -1;
    // Slices copy the screen name when they open and again when they close, the enabled flag only
    // when they open.
    std::string screenName_;
    bool screenEnabled_ = true;
    int screenDepth_ = -1;
    // Name of the latest Params element, cleared when one closes; applyParam uses it to tell slice
    // groups from screen groups.
    std::string group_;
    CollectMode mode_ = CollectMode::None;
    Outline points_;
    bool root_ = false;
};

void SlicesCollector::run(XmlReader& reader) {
    for (uint64_t budget = kTokenBudget; budget > 0; --budget) {
        switch (reader.next()) {
            case XmlToken::StartElement:
                if (!startElement(reader))
                    return;
                break;
            case XmlToken::EndElement:
                endElement(classify(reader.name()));
                break;
            case XmlToken::Text:
                break;
            case XmlToken::EndOfDocument:
                return;
            // The error is recorded but the collected slices stay; parseSetup still builds them
            // when a root or a finished slice was seen.
            case XmlToken::Error:
                setup_.error = kXmlError;
                return;
        }
    }
}

bool SlicesCollector::startElement(const XmlReader& reader) {
    const Element element = classify(reader.name());
    const std::vector<XmlAttribute>& attributes = reader.attributes();
    const int depth = static_cast<int>(open_.size());
    const Element parent = open_.empty() ? Element::Other : open_.back();

    if (element == Element::ScreenSetup) {
        root_ = true;
    } else if (element == Element::TextureSize) {
        double width = 0.0;
        double height = 0.0;
        if (reader.attributeNumber("width", width) && reader.attributeNumber("height", height) &&
            width > 0.0 && width < kMaxTextureSize && height > 0.0 && height < kMaxTextureSize) {
            setup_.width = width;
            setup_.height = height;
        }
    } else if (element == Element::Screen) {
        // Only a Screen directly under screens starts a screen, enabled and named by its attribute
        // until its Params say otherwise.
        if (parent == Element::Screens) {
            screenName_ = attributeOrEmpty(attributes, "name");
            screenEnabled_ = true;
            screenDepth_ = depth;
        }
    } else if (element == Element::Params) {
        group_ = attributeOrEmpty(attributes, "name");
    } else if (element == Element::Param) {
        applyParam(attributes, depth);
    } else if (element == Element::Slice || element == Element::Polygon) {
        // Only a Slice or Polygon directly under layers with none open starts a slice; a nested
        // one is read as an ordinary element.
        if (parent == Element::Layers && sliceDepth_ < 0) {
            slice_ = PendingSlice();
            slice_.screen = screenName_;
            slice_.screenEnabled = screenEnabled_;
            slice_.isPolygon = element == Element::Polygon;
            sliceDepth_ = depth;
        }
    } else if (element == Element::SliceMask) {
        // Masks open only inside a slice and do not nest; an inner SliceMask is ignored.
        if (sliceDepth_ >= 0 && maskDepth_ < 0) {
            mask_ = PendingMask();
            maskDepth_ = depth;
        }
    } else if (element == Element::InputRect) {
        // Only the depth counts: with no slice open the slice depth is -1, so a
        // document element of this name collects too, and its points reach the
        // slice that is open when an InputRect end tag arrives.
        if (depth == sliceDepth_ + 1) {
            points_.clear();
            mode_ = CollectMode::InputRect;
        }
    } else if (element == Element::InputContour) {
        // An InputContour inside a mask is ignored, so it never replaces the slice's own contour.
        if (sliceDepth_ >= 0 && maskDepth_ < 0) {
            points_.clear();
            mode_ = CollectMode::SliceContour;
        }
    } else if (element == Element::Contour) {
        if (maskDepth_ >= 0) {
            points_.clear();
            mode_ = CollectMode::MaskContour;
        }
    } else if (element == Element::Point) {
        if (mode_ != CollectMode::None)
            collectPoint(reader);
    }

    // Pushed even when not acted on, so later depths stay right; the limit is checked after the
    // push.
    open_.push_back(element);
    return open_.size() <= kMaxOpenElements;
}

void SlicesCollector::applyParam(const std::vector<XmlAttribute>& attributes, int depth) {
    const std::string* pname = findAttribute(attributes, "name");
    const std::string* pvalue = findAttribute(attributes, "value");
    const std::string empty;
    const std::string& key = pname != nullptr ? *pname : empty;
    const std::string& value = pvalue != nullptr ? *pvalue : empty;

    // While a mask is open, its Enabled and Invert are read at any depth and in any group, and
    // slice and screen params are not looked at.
    if (maskDepth_ >= 0) {
        if (key == "Enabled")
            mask_.enabled = paramBool(value);
        if (key == "Invert")
            mask_.invert = paramBool(value);
        return;
    }
    if (sliceDepth_ >= 0) {
        // Only a Param in the slice's own Common group, two levels below the slice, names or
        // disables it.
        if (group_ == "Common" && depth == sliceDepth_ + 2) {
            if (key == "Name")
                slice_.name = value;
            if (key == "Enabled")
                slice_.enabled = paramBool(value);
        }
        return;
    }
    // Screen params count only outside slices, two levels below the screen in its Params group; an
    // empty Name keeps the attribute's name.
    if (screenDepth_ >= 0 && group_ == "Params" && depth == screenDepth_ + 2) {
        if (key == "Name" && !value.empty())
            screenName_ = value;
        if (key == "Enabled")
            screenEnabled_ = paramBool(value);
    }
}

void SlicesCollector::collectPoint(const XmlReader& reader) {
    double x = 0.0;
    double y = 0.0;
    // A point missing a coordinate, non-finite or too large is skipped alone; kept values are
    // narrowed to float.
    if (!reader.attributeNumber("x", x) || !reader.attributeNumber("y", y))
        return;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (std::fabs(x) >= kMaxCoordinate || std::fabs(y) >= kMaxCoordinate)
        return;
    points_.push_back({static_cast<float>(x), static_cast<float>(y)});
}

void SlicesCollector::endElement(Element element) {
    if (!open_.empty())
        open_.pop_back();
    // Popped first, so depth equals the depth the closing element had when it opened, comparable
    // with the saved depths.
    const int depth = static_cast<int>(open_.size());

    if (element == Element::Slice || element == Element::Polygon) {
        if (sliceDepth_ >= 0 && depth == sliceDepth_) {
            // Every finished slice counts, disabled or outline-less too, and the enabled-screen
            // flag follows the flags alone, kept or not.
            ++finishedCount_;
            if (slice_.enabled && slice_.screenEnabled)
                anyOnEnabledScreen_ = true;
            // A Polygon may rely on its rectangle or its contour, a Slice only on its rectangle.
            bool hasOutline =
                slice_.inputRect.size() >= 3 || (slice_.isPolygon && slice_.contour.size() >= 3);
            if (slice_.enabled && hasOutline) {
                // Read again since a screen Name param may follow the slice; a still-empty name is
                // remembered by index until the screen ends.
                slice_.screen = screenName_;
                if (slice_.screen.empty())
                    unnamedScreen_.push_back(candidates_.size());
                candidates_.push_back(std::move(slice_));
            }
            slice_ = PendingSlice();
            sliceDepth_ = -1;
        }
    } else if (element == Element::Params) {
        group_.clear();
    } else if (element == Element::Contour) {
        if (mode_ == CollectMode::MaskContour) {
            // Contours under three points are dropped; the buffer is copied because it is reused.
            if (maskDepth_ >= 0 && points_.size() >= 3)
                mask_.contours.push_back(points_);
            mode_ = CollectMode::None;
        }
    } else if (element == Element::InputRect) {
        if (mode_ == CollectMode::InputRect) {
            if (sliceDepth_ >= 0)
                slice_.inputRect = points_;
            mode_ = CollectMode::None;
        }
    } else if (element == Element::InputContour) {
        if (mode_ == CollectMode::SliceContour) {
            if (sliceDepth_ >= 0)
                slice_.contour = points_;
            mode_ = CollectMode::None;
        }
    } else if (element == Element::SliceMask) {
        if (maskDepth_ >= 0 && depth == maskDepth_) {
            // A disabled mask, or one with no contour of three points, leaves the slice as it is.
            if (mask_.enabled && !mask_.contours.empty() && sliceDepth_ >= 0) {
                slice_.masks.push_back({mask_.invert, std::move(mask_.contours)});
            }
            mask_ = PendingMask();
            maskDepth_ = -1;
        }
    } else if (element == Element::Screen) {
        if (screenDepth_ >= 0 && depth == screenDepth_) {
            // A screen may name itself after its layers; its slices learn the name here.
            if (!screenName_.empty()) {
                // Indices stay valid because candidates_ only grows. A still-empty name keeps the
                // list, so those slices take the next screen name that closes non-empty.
                for (size_t index : unnamedScreen_)
                    candidates_[index].screen = screenName_;
                unnamedScreen_.clear();
            }
            screenDepth_ = -1;
        }
    }
}

PathD toPathD(const Outline& outline) {
    PathD path;
    path.reserve(outline.size());
    for (const Vec2f& point : outline)
        path.push_back({point.x, point.y});
    return path;
}

// The polygons left of `outline` after its masks, cleaned; empty when nothing
// usable remains.
std::vector<Outline> applyMasks(const Outline& outline, const std::vector<Mask>& masks) {
    // Each mask narrows the result of the ones before it, in file order.
    PathsD subject{toPathD(outline)};
    for (const Mask& mask : masks) {
        PathsD contours;
        contours.reserve(mask.contours.size());
        for (const Outline& contour : mask.contours)
            contours.push_back(toPathD(contour));
        // Contours are united first so overlapping contours of one mask act as one region under
        // the non-zero rule.
        PathsD region = unitePaths(contours);
        subject = clipPaths(mask.invert ? ClipOperation::Intersection : ClipOperation::Difference,
                            subject, region);
    }
    std::vector<Outline> polygons;
    for (const PathD& path : subject) {
        Outline polygon;
        polygon.reserve(path.size());
        for (const PointD& point : path) {
            polygon.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
        }
        // Each resulting path, holes included, is cleaned and kept on its own when it keeps three
        // points and an absolute area of at least 4.
        cleanOutline(polygon);
        if (polygon.size() >= 3 && std::fabs(signedArea(polygon)) >= kMinArea) {
            polygons.push_back(std::move(polygon));
        }
    }
    return polygons;
}

// The point's position on a quarter-pixel grid, the resolution at which two
// slices count as the same.
void hashQuarterPixel(HashChain& hash, const Vec2f& point) {
    // Halves round away from zero: x 10.125 becomes 40.5 and hashes as 41, y 2.37 becomes 9.48 and
    // hashes as 9.
    hash.i32(static_cast<int32_t>(std::lround(static_cast<double>(point.x) * 4.0)))
        .i32(static_cast<int32_t>(std::lround(static_cast<double>(point.y) * 4.0)));
}

// Slices on enabled screens when any enabled slice sits on one, else every
// enabled slice, whatever its screen.
void buildSlices(Setup& setup, const std::vector<PendingSlice>& candidates,
                 bool anyOnEnabledScreen) {
    // A set rather than a list: a hostile file of many distinct slices must
    // not make the duplicate test quadratic.
    std::unordered_set<uint64_t> acceptedGeometry;
    for (const PendingSlice& candidate : candidates) {
        // When no enabled slice sits on an enabled screen, nothing is filtered by screen, so a
        // file with every screen off still yields slices.
        if (anyOnEnabledScreen && !candidate.screenEnabled)
            continue;
        const PendingSlice* pending = &candidate;
        Outline outline = pending->isPolygon && pending->contour.size() >= 3 ? pending->contour
                                                                             : pending->inputRect;
        cleanOutline(outline);
        if (outline.size() < 3 || std::fabs(signedArea(outline)) < kMinArea)
            continue;

        // The count kept so far, so skipped candidates leave no gap: the third kept unnamed slice
        // becomes "Slice 3".
        const int32_t index = static_cast<int32_t>(setup.slices.size());
        SetupSlice slice;
        slice.name = !pending->name.empty() ? pending->name : formatString("Slice %d", index + 1);
        if (pending->masks.empty()) {
            slice.polygons.push_back(std::move(outline));
        } else {
            slice.polygons = applyMasks(outline, pending->masks);
            slice.masked = true;
            if (slice.polygons.empty())
                continue;
        }
        // A lone polygon is turned to positive signed area, counter-clockwise with y up; several
        // polygons from masking keep the clipper's orientation.
        if (slice.polygons.size() == 1 && signedArea(slice.polygons[0]) < 0.0) {
            std::vector<Vec2f>& polygon = slice.polygons[0];
            std::reverse(polygon.begin(), polygon.end());
        }

        HashChain geometry;
        double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
        double areaSum = 0.0;
        for (const std::vector<Vec2f>& polygon : slice.polygons) {
            for (const Vec2f& point : polygon) {
                hashQuarterPixel(geometry, point);
                minX = std::min(minX, static_cast<double>(point.x));
                minY = std::min(minY, static_cast<double>(point.y));
                maxX = std::max(maxX, static_cast<double>(point.x));
                maxY = std::max(maxY, static_cast<double>(point.y));
            }
            // Signed areas are summed so negative holes subtract from their outer outline before
            // the absolute value is taken.
            areaSum += signedArea(polygon);
        }
        // The first slice with a given geometry hash wins; a later one landing on the same
        // quarter-pixel positions is dropped, whatever its name.
        if (!acceptedGeometry.insert(geometry.value()).second)
            continue;

        slice.screen = pending->screen;
        slice.index = index;
        slice.minX = minX;
        slice.minY = minY;
        slice.maxX = maxX;
        slice.maxY = maxY;
        slice.center = {static_cast<float>((minX + maxX) / 2.0),
                        static_cast<float>((minY + maxY) / 2.0)};
        slice.area = std::fabs(areaSum);
        slice.isPolygon = pending->isPolygon;
        setup.slices.push_back(std::move(slice));
    }
}

// Covers the composition size and each slice's name and exact float points in order; screens,
// flags and bounds do not enter it.
uint64_t setupHash(const Setup& setup) {
    HashChain hash;
    hash.f64(setup.width).f64(setup.height);
    for (const SetupSlice& slice : setup.slices) {
        hash.text(slice.name);
        for (const std::vector<Vec2f>& polygon : slice.polygons) {
            for (const Vec2f& point : polygon)
                hash.f32(point.x).f32(point.y);
        }
    }
    return hash.value();
}

}  // namespace

std::shared_ptr<Setup> parseSetup(std::string_view bytes, std::string_view name) {
    auto setup = std::make_shared<Setup>();
    setup->name.assign(name.data(), name.size());

    std::vector<PendingSlice> candidates;
    bool root = false;
    uint64_t finishedCount = 0;
    bool anyOnEnabledScreen = false;
    {
        // Reader and collector live only in this block, so their buffers are freed before
        // building; the candidates are moved out first.
        XmlReader reader(bytes.data(), bytes.size());
        SlicesCollector collector(*setup);
        collector.run(reader);
        root = collector.sawRoot();
        finishedCount = collector.finishedCount();
        anyOnEnabledScreen = collector.anyOnEnabledScreen();
        candidates = std::move(collector.candidates());
    }

    // A file with finished slices but no root is still read; one with neither is rejected with no
    // slices and a hash of 0.
    if (!root && finishedCount == 0) {
        setup->error = kNotAdvancedOutput;
        return setup;
    }
    buildSlices(*setup, candidates, anyOnEnabledScreen);
    // Without a usable texture size, the largest slice maxX and maxY, never under 1: slices
    // reaching 1280 by 720 give 1280x720, none give 1x1.
    if (setup->width <= 0.0 || setup->height <= 0.0) {
        double width = 1.0;
        double height = 1.0;
        for (const SetupSlice& slice : setup->slices) {
            width = std::max(width, slice.maxX);
            height = std::max(height, slice.maxY);
        }
        setup->width = width;
        setup->height = height;
    }
    setup->hash = setupHash(*setup);
    return setup;
}

}  // namespace tolix
