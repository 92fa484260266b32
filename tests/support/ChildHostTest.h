// The fixture of the host tests that run a host on the X display in a child
// process of their own, so that a deadlock or a crash ends only the child.
#pragma once

#include <gtest/gtest.h>

// Xlib's macros after every header that could clash with them.
#include <X11/Xlib.h>

namespace TestHost
{
/** Skips the test where no X display opens (the suite runs these tests under
    tools/with-display.sh), and has each child process start afresh, as the
    threads of the test process require. */
class ChildHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display (run under tools/with-display.sh)";

        GTEST_FLAG_SET (death_test_style, "threadsafe");
    }

private:
    static bool hasDisplay()
    {
        Display* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        XCloseDisplay (display);
        return true;
    }
};
}
