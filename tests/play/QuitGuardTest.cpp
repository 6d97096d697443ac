/*
 * Checks that QuitGuard's press quits only when it comes at most two seconds after the press that
 * armed it, that a quit disarms the guard, and that armed reports whether that window is open.
 */
#include "host/play/QuitGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QuitGuardTest, OnlyASecondPressWithinTwoSecondsQuits) {
    const struct {
        std::vector<double> presses;
        std::vector<bool> quits;
    } cases[] = {
        {{10.0}, {false}},
        {{10.0, 11.9}, {false, true}},
        {{10.0, 12.0}, {false, true}},
        {{10.0, 12.5}, {false, false}},  // too late: armed again
        {{10.0, 12.5, 13.0}, {false, false, true}},
        {{10.0, 11.0, 11.5}, {false, true, false}},  // quitting disarms
        {{10.0, 9.0}, {false, false}},               // a clock that went back
    };
    for (const auto& c : cases) {
        host::QuitGuard guard;
        for (size_t i = 0; i < c.presses.size(); ++i)
            EXPECT_EQ(guard.press(c.presses[i]), c.quits[i]) << "press " << i;
    }
    host::QuitGuard guard;
    EXPECT_FALSE(guard.armed(0.0));
    guard.press(1.0);
    EXPECT_TRUE(guard.armed(2.0));
    // The window opened by the press at 1.0 closes at 3.0, so at 3.5 it is closed.
    EXPECT_FALSE(guard.armed(3.5));
}

}  // namespace
