/*
 * Win32 side of WindowGrab: copies the screen area under a window's client rectangle into a
 * top-down 32-bit bitmap and returns it as opaque ARGB pixels. ScreenContext holds the
 * whole-screen device context for one call and releases it when it goes out of scope. The
 * error-handler and child-resize entry points do nothing on this platform.
 */
#include "WindowGrab.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace WindowGrab
{
namespace
{
// A device context for the whole screen, released when done.
struct ScreenContext
{
    ScreenContext() : context (GetDC (nullptr)) {}
    ~ScreenContext()
    {
        if (context != nullptr)
            ReleaseDC (nullptr, context);
    }

    HDC context;
};
} // namespace

void installQuietErrorHandler()
{
}

bool displayIsAvailable()
{
    // Reports whether a whole-screen device context can be obtained; the temporary releases it at
    // once.
    return ScreenContext().context != nullptr;
}

bool grab (std::uintptr_t window, Pixels& pixels, std::string& error)
{
    const auto handle = reinterpret_cast<HWND> (window);
    RECT client {};
    if (! IsWindow (handle) || ! GetClientRect (handle, &client))
    {
        error = "the editor window is gone";
        return false;
    }

    POINT origin { 0, 0 };
    // Client coordinates start at 0,0, so converting that point gives the client area's top-left
    // corner on screen.
    ClientToScreen (handle, &origin);

    // Only the part on screen can be read from the screen.
    const auto screenWidth = GetSystemMetrics (SM_CXSCREEN);
    const auto screenHeight = GetSystemMetrics (SM_CYSCREEN);
    // The rectangle is clipped to the primary screen's size: a 400 × 300 client at (-50, 10) on a
    // 1920 × 1080 screen is read from x 0 to 350 and y 10 to 310.
    const auto left = origin.x < 0 ? 0 : origin.x;
    const auto top = origin.y < 0 ? 0 : origin.y;
    const auto right = origin.x + client.right > screenWidth ? screenWidth : origin.x + client.right;
    const auto bottom = origin.y + client.bottom > screenHeight ? screenHeight : origin.y + client.bottom;
    if (right <= left || bottom <= top)
    {
        error = "the editor window is off screen";
        return false;
    }

    ScreenContext screen;
    if (screen.context == nullptr)
    {
        error = "cannot read the screen";
        return false;
    }

    pixels.width = right - left;
    pixels.height = bottom - top;
    pixels.argb.assign ((size_t) pixels.width * (size_t) pixels.height, 0);

    // A top-down 32-bit bitmap whose rows are exactly the pixels' rows (0x00RRGGBB each).
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = pixels.width;
    // A negative height makes rows run top-down, matching the order of Pixels.
    format.bmiHeader.biHeight = -pixels.height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    const auto memory = CreateCompatibleDC (screen.context);
    // The bitmap is selected into the memory context for BitBlt, then deselected again, because
    // GetDIBits needs a bitmap that is not selected into any context.
    const auto bitmap = CreateCompatibleBitmap (screen.context, pixels.width, pixels.height);
    const auto previous = SelectObject (memory, bitmap);
    // Pending GDI work of this thread is flushed so the copy sees it.
    GdiFlush();
    const auto copied = BitBlt (memory, 0, 0, pixels.width, pixels.height, screen.context, left, top, SRCCOPY) != 0;
    SelectObject (memory, previous);
    const auto rows = copied ? GetDIBits (memory, bitmap, 0, (UINT) pixels.height, pixels.argb.data(), &format, DIB_RGB_COLORS) : 0;
    DeleteObject (bitmap);
    DeleteDC (memory);

    // A failed BitBlt leaves rows at 0, so it is reported the same way as a short read.
    if (rows != pixels.height)
    {
        error = "cannot read the screen";
        return false;
    }

    for (auto& pixel : pixels.argb)
        pixel |= 0xff000000u;
    return true;
}

int resizeClippedChildren (std::uintptr_t)
{
    // Only the framework's X11 embedding has been seen to leave its holder too small.
    return 0;
}
} // namespace WindowGrab
