// When the frame asks again for a fire target it could not have: a failed
// size once a second of effect time, another size at once, and only a size's
// first failure logged.
#include "effect/FireTargetRetry.h"

#include <gtest/gtest.h>

namespace {

TEST(FireTargetRetryTest, AFailedSizeIsTriedAgainEverySecond) {
    tolix::FireTargetRetry retry;
    EXPECT_TRUE(retry.due(4096, 64, 10.0)) << "nothing failed yet";
    EXPECT_FALSE(retry.failedBefore(4096, 64));
    retry.failed(4096, 64, 10.0);

    struct Case {
        const char* what;
        int width, height;
        double now;
        bool due, failedBefore;
    };
    const Case cases[] = {
        {"the next frame", 4096, 64, 10.016, false, true},
        {"just under a second later", 4096, 64, 10.999, false, true},
        {"a second later", 4096, 64, 11.0, true, true},
        {"much later", 4096, 64, 500.0, true, true},
        {"another width, at once", 4104, 64, 10.016, true, false},
        {"another height, at once", 4096, 65, 10.016, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(retry.due(c.width, c.height, c.now), c.due) << c.what;
        EXPECT_EQ(retry.failedBefore(c.width, c.height), c.failedBefore) << c.what;
    }

    // A retry that fails again waits another second and is still the same size.
    retry.failed(4096, 64, 11.0);
    EXPECT_FALSE(retry.due(4096, 64, 11.5));
    EXPECT_TRUE(retry.due(4096, 64, 12.0));
    EXPECT_TRUE(retry.failedBefore(4096, 64));

    // Success forgets the failure: the size fails afresh, and is logged again.
    retry.succeeded();
    EXPECT_TRUE(retry.due(4096, 64, 11.5));
    EXPECT_FALSE(retry.failedBefore(4096, 64));
}

}  // namespace
