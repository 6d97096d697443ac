/*
 * Creates one GL context per process on first use and makes it current in each GLTest's SetUp.
 */
#include "tests/support/GLTestContext.h"

#include <string>

namespace testsupport {

namespace {
std::string contextError;
}

host::GLContext* sharedGLContext() {
    // The static initializer runs once: a failed create is never retried, so every later call
    // returns null and contextError keeps the first reason.
    static host::GLContext* context = [] {
        auto* created = new host::GLContext();  // lives for the process
        if (!created->create(&contextError))
            return static_cast<host::GLContext*>(nullptr);
        return created;
    }();
    return context;
}

void GLTest::SetUp() {
    host::GLContext* context = sharedGLContext();
    ASSERT_NE(context, nullptr) << "no headless GL context: " << contextError;
    ASSERT_TRUE(context->makeCurrent());
}

}  // namespace testsupport
