// Path joining on this platform's separator.
#include "setup/JoinPath.h"

#include <gtest/gtest.h>

namespace {

// A separator is added only when a is non-empty and does not already end in '/' or '\\'; an empty
// b still gets one after "docs".
TEST(JoinPath, AddsASeparatorOnlyWhenNeeded) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    for (const Case c : {Case{"", "b.xml", "b.xml"}, Case{"", "", ""}, Case{"docs", "b", "docs/b"},
                         Case{"docs/", "b", "docs/b"}, Case{"docs\\", "b", "docs\\b"},
                         Case{"docs", "", "docs/"}, Case{"/", "b", "/b"}}) {
        EXPECT_EQ(tolix::joinPath(c.a, c.b), c.joined) << "'" << c.a << "' + '" << c.b << "'";
    }
}

}  // namespace
