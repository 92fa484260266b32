/*
 * Drives and reads the real X server for the window tests. Each call opens its own display
 * connection from the DISPLAY environment, does its work, syncs, and lets a unique_ptr close the
 * connection on every return path. Pointer moves and left clicks go through XTest fake events,
 * popups are counted among the root window's children, and grabs read the root window into
 * 0xAARRGGBB words that savePng writes through libpng's simplified API. A failed connection turns
 * into false, zero or an empty vector rather than an error.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <memory>

namespace
{
    // Deleter for the display connection, so that early returns close it too.
    struct DisplayCloser
    {
        void operator() (Display* display) const { XCloseDisplay (display); }
    };

    using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

    /** Other processes' windows come and go while they are looked at. */
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    // A fresh connection per call, null where no X server can be reached; each caller turns that
    // into its failure value.
    DisplayPtr openDisplay()
    {
        return DisplayPtr (XOpenDisplay (nullptr));
    }
}

bool XScreen::moveTo (int x, int y)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    XTestFakeMotionEvent (display.get(), DefaultScreen (display.get()), x, y, CurrentTime);
    // The sync flushes the fake motion to the server before the connection closes, so it is not
    // left sitting in Xlib's output buffer.
    XSync (display.get(), False);
    return true;
}

bool XScreen::clickAt (int x, int y)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    // Motion, press and release are each synced, so the server sees them in this order and the
    // press of button 1, the left button, lands at the new position.
    XTestFakeMotionEvent (display.get(), DefaultScreen (display.get()), x, y, CurrentTime);
    XSync (display.get(), False);
    XTestFakeButtonEvent (display.get(), 1, True, CurrentTime);
    XSync (display.get(), False);
    XTestFakeButtonEvent (display.get(), 1, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

int XScreen::countPopupWindows()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return 0;

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A child listed by XQueryTree may be gone before its attributes are asked for, and Xlib's
    // default error handler would end the process, so errors are ignored during the walk.
    const auto previousHandler = XSetErrorHandler (ignoreXError);
    XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count);
    int popups = 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        // Only windows that bypass the window manager and are mapped and viewable count; a failed
        // query skips the window.
        if (XGetWindowAttributes (display.get(), children[i], &attributes) != 0
            && attributes.override_redirect && attributes.map_state == IsViewable)
            ++popups;
    }

    if (children != nullptr)
        XFree (children);

    // The sync makes any pending error arrive while ignoreXError is still installed, before the
    // previous handler is put back.
    XSync (display.get(), False);
    XSetErrorHandler (previousHandler);
    return popups;
}

std::vector<std::uint32_t> XScreen::grab (int x, int y, int width, int height)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return {};

    // Reads from the root window, so whatever is on screen in the rectangle is grabbed, including
    // any window lying over the editor.
    auto* image = XGetImage (display.get(), DefaultRootWindow (display.get()), x, y,
                             static_cast<unsigned> (width), static_cast<unsigned> (height), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    pixels.reserve (static_cast<size_t> (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back (0xff000000u | static_cast<std::uint32_t> (XGetPixel (image, column, row) & 0xffffffu));

    XDestroyImage (image);
    return pixels;
}

bool XScreen::savePng (const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& path)
{
    // The pixel count must match the size exactly; for example, 325 by 454 needs 147550 words, and
    // anything else writes nothing.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t> (width * height))
        return false;

    // 0xAARRGGBB words lie in memory as blue, green, red, alpha (little-endian).
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32> (width);
    image.height = static_cast<png_uint_32> (height);
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 lets libpng derive the stride from the width, since the rows lie back to
    // back as grab returns them.
    const bool written = png_image_write_to_file (&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    // Releases what libpng kept in the control structure, whether or not the write succeeded.
    png_image_free (&image);
    return written;
}
