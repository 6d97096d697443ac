#include "tests/support/GLTestContext.h"

#include <string>

namespace testsupport {

namespace {
std::string contextError;
}

host::EglContext* sharedGLContext() {
    static host::EglContext* context = [] {
        auto* created = new host::EglContext();  // lives for the process
        if (!created->create(&contextError)) return static_cast<host::EglContext*>(nullptr);
        return created;
    }();
    return context;
}

void GLTest::SetUp() {
    host::EglContext* context = sharedGLContext();
    ASSERT_NE(context, nullptr) << "no headless GL context: " << contextError;
    ASSERT_TRUE(context->makeCurrent());
}

}  // namespace testsupport
