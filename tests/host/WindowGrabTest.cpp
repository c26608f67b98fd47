#include <gtest/gtest.h>

#if defined(__linux__)
#include <X11/Xlib.h>

#include "WindowGrab.h"

namespace
{
struct Size
{
    unsigned int width, height;
};

struct ClippedCase
{
    const char* name;
    Size holder;
    Size between; // a window between the holder and the plug-in's; 0 x 0 for none
    Size plugin;
    int expectedResized;
};

// Two connections, as a host and a plug-in have: the host's holds a window, the plug-in's puts its
// own window inside (directly or one window deeper) at its full size before the host listens to it.
class ClippedChildren : public testing::TestWithParam<ClippedCase>
{
protected:
    void SetUp() override
    {
        WindowGrab::installQuietErrorHandler();
        host = XOpenDisplay (nullptr);
        plugin = XOpenDisplay (nullptr);
        if (host == nullptr || plugin == nullptr)
            GTEST_SKIP() << "no X display";
    }

    void TearDown() override
    {
        for (auto* display : { plugin, host })
            if (display != nullptr)
                XCloseDisplay (display);
    }

    static Window makeWindow (Display* display, Window parent, Size size)
    {
        const auto window = XCreateSimpleWindow (display, parent, 0, 0, size.width, size.height, 0, 0, 0);
        XSync (display, False);
        return window;
    }

    // The last size the host heard of for the window; 0 x 0 when it heard of none.
    Size lastHeardSize (Window window) const
    {
        XSync (host, False);
        Size heard { 0, 0 };
        XEvent event;
        while (XCheckTypedWindowEvent (host, window, ConfigureNotify, &event))
            heard = { (unsigned int) event.xconfigure.width, (unsigned int) event.xconfigure.height };
        return heard;
    }

    Display* host = nullptr;
    Display* plugin = nullptr;
};

TEST_P (ClippedChildren, APluginWindowPastItsHolderReportsItsSizeAgain)
{
    const auto& c = GetParam();
    const auto top = makeWindow (host, DefaultRootWindow (host), c.holder);
    const auto holder = c.between.width > 0 ? makeWindow (host, top, c.between) : top;
    const auto pluginWindow = makeWindow (plugin, holder, c.plugin);
    XSelectInput (host, pluginWindow, StructureNotifyMask);
    XSync (host, False);

    EXPECT_EQ (WindowGrab::resizeClippedChildren (top), c.expectedResized);

    const auto heard = lastHeardSize (pluginWindow);
    if (c.expectedResized > 0)
    {
        EXPECT_EQ (heard.width, c.plugin.width);
        EXPECT_EQ (heard.height, c.plugin.height);
    }
    else
    {
        EXPECT_EQ (heard.width, 0u) << "a window that fits was resized";
    }

    XWindowAttributes attributes {};
    ASSERT_NE (XGetWindowAttributes (host, pluginWindow, &attributes), 0);
    EXPECT_EQ ((unsigned int) attributes.width, c.plugin.width);
    EXPECT_EQ ((unsigned int) attributes.height, c.plugin.height);
}

INSTANTIATE_TEST_SUITE_P (Cases, ClippedChildren,
                          testing::Values (ClippedCase { "clipped", { 1, 1 }, { 0, 0 }, { 638, 336 }, 1 },
                                           ClippedCase { "clippedOneDeeper", { 638, 336 }, { 1, 1 }, { 638, 336 }, 1 },
                                           ClippedCase { "fits", { 638, 336 }, { 638, 336 }, { 638, 336 }, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
#endif
