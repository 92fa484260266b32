/*
 * Builds the top-level window of a test host on its own Xlib connection and finds the plug-in's
 * window inside it by following first children. It also drives that window the way a host's XEmbed
 * socket does: focus, focus-out, closing events and destruction. FocusChurn moves the focus from a
 * second thread, on another connection. closeWithEditorInside runs focus, churn, closing events,
 * editor removal and window destruction in the order a CloseOrder names. The error-handler
 * functions install and check one process-wide Xlib handler that exits on any error.
 */
#include "EmbeddingHostWindow.h"

#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

namespace TestHost
{
namespace
{
// The window has the editor's size and is placed at 40,40 on the screen.
constexpr int editorWidth = 325, editorHeight = 454;
constexpr int windowLeft = 40, windowTop = 40;

// The XEmbed messages a host's socket sends its client.
constexpr long xembedWindowActivate = 1, xembedFocusIn = 4, xembedFocusOut = 5;
constexpr long xembedFocusCurrent = 0;

// Xlib calls this for an error on any connection. The message is flushed, then _Exit skips the
// exit handlers, so the int return never happens.
int endProcess (Display* display, XErrorEvent* error)
{
    char text[128] {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::cerr << "X error '" << text << "' (error code " << int (error->error_code)
              << ", request " << int (error->request_code) << ") ends the host\n" << std::flush;
    std::_Exit (xErrorExitCode);
}

std::vector<Window> childrenOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;

    // If XQueryTree fails, the list stays empty; the children array is freed whether or not the
    // query succeeded.
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        list.assign (children, children + count);

    if (children != nullptr)
        XFree (children);

    return list;
}

bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    // IsViewable needs the window and all its ancestors mapped; a window whose attributes cannot
    // be read counts as not viewable.
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}
}

// Each Connection is a separate Xlib connection, opened on the default display and closed with the
// object.
struct EmbeddingHostWindow::Connection
{
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()  { XCloseDisplay (display); }

    Display* const display;
};

void endProcessOnAnyXError()
{
    XSetErrorHandler (endProcess);
}

namespace
{
std::atomic<int> errorsHeard { 0 };

int countError (Display*, XErrorEvent*)
{
    ++errorsHeard;
    return 0;
}
}

// Swaps in a counting handler, makes one request that must fail, then puts the earlier handler
// back.
bool hostErrorsReachTheHostsHandler()
{
    const auto inPlace = XSetErrorHandler (countError);
    errorsHeard = 0;

    {
        const EmbeddingHostWindow::Connection connection;
        XMapWindow (connection.display, None);   // names no window: BadWindow
        // XSync waits for the server, so the BadWindow error reaches the handler before the
        // connection closes.
        XSync (connection.display, False);
    }

    XSetErrorHandler (inPlace);
    // If anything other than endProcess was in place, the result is false, even when the error was
    // heard.
    return inPlace == endProcess && errorsHeard == 1;
}

EmbeddingHostWindow::EmbeddingHostWindow()
    : connection (std::make_unique<Connection>())
{
    auto* display = connection->display;
    window = XCreateSimpleWindow (display, DefaultRootWindow (display), windowLeft, windowTop,
                                  editorWidth, editorHeight, 0, 0, 0);
    XSizeHints hints {};
    // USPosition and USSize mark the placement and size as the user's own, which window managers
    // honour.
    hints.flags = USPosition | USSize;
    hints.x = windowLeft;
    hints.y = windowTop;
    hints.width = editorWidth;
    hints.height = editorHeight;
    XSetWMNormalHints (display, window, &hints);
    XMapRaised (display, window);
    XSync (display, False);

    // The window manager maps it in its own time.
    for (int i = 0; i < 300 && ! isViewable (display, window); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
}

EmbeddingHostWindow::~EmbeddingHostWindow()
{
    destroy();
}

void* EmbeddingHostWindow::handle() const
{
    return reinterpret_cast<void*> (window);
}

unsigned long EmbeddingHostWindow::pluginWindow() const
{
    Window deepest = 0;

    // Follows the first child at each level until a window has none. For host → outer → inner, it
    // returns inner; with no children, it returns 0.
    for (auto children = childrenOf (connection->display, window); ! children.empty();
         children = childrenOf (connection->display, deepest))
        deepest = children.front();

    return deepest;
}

bool EmbeddingHostWindow::holdsPluginWindow() const
{
    const auto plugin = pluginWindow();
    return plugin != 0 && isViewable (connection->display, plugin);
}

std::pair<int, int> EmbeddingHostWindow::screenPosition() const
{
    Window child = 0;
    int x = 0, y = 0;
    // Translating the window's origin to the root gives its screen position, including any offset
    // from a window-manager frame.
    XTranslateCoordinates (connection->display, window, DefaultRootWindow (connection->display), 0, 0, &x, &y, &child);
    return { x, y };
}

bool EmbeddingHostWindow::isPainted() const
{
    const auto [x, y] = screenPosition();
    const auto pixels = XScreen::grab (x, y, editorWidth, editorHeight);
    // A plain fill yields one or a few distinct pixel values; more than 20 counts as a picture.
    return std::set<std::uint32_t> (pixels.begin(), pixels.end()).size() > 20;
}

bool EmbeddingHostWindow::click (int x, int y) const
{
    const auto [left, top] = screenPosition();
    return XScreen::clickAt (left + x, top + y);
}

namespace
{
void sendXEmbed (Display* display, Window to, long message, long detail = 0)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    // The XEmbed layout: l[0] is the time, l[1] the message, l[2] the detail.
    event.xclient.message_type = XInternAtom (display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    event.xclient.data.l[2] = detail;
    XSendEvent (display, to, False, NoEventMask, &event);
}

void sendFocusChange (Display* display, Window to, int type)
{
    XEvent event {};
    event.xfocus.type = type;
    event.xfocus.window = to;
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    XSendEvent (display, to, False, FocusChangeMask, &event);
}
}

void EmbeddingHostWindow::focusPluginWindow()
{
    auto* display = connection->display;
    const auto plugin = pluginWindow();
    // The server focus is set first, then XEmbed activate and focus-in, then a synthetic FocusIn.
    // XSync ensures all of them reached the server before returning.
    XSetInputFocus (display, plugin, RevertToParent, CurrentTime);
    sendXEmbed (display, plugin, xembedWindowActivate);
    sendXEmbed (display, plugin, xembedFocusIn, xembedFocusCurrent);
    sendFocusChange (display, plugin, FocusIn);
    XSync (display, False);
}

void EmbeddingHostWindow::sendFocusOut()
{
    sendXEmbed (connection->display, pluginWindow(), xembedFocusOut);
    // XFlush sends without waiting for a reply, because closeWithEditorInside calls this 200 times
    // in a row.
    XFlush (connection->display);
}

void EmbeddingHostWindow::sendClosingEvents()
{
    auto* display = connection->display;
    const auto plugin = pluginWindow();
    sendXEmbed (display, plugin, xembedFocusOut);
    sendFocusChange (display, plugin, FocusOut);
    // A one-pixel move is enough to produce the ConfigureNotify.
    XMoveWindow (display, window, windowLeft + 1, windowTop);
    XSync (display, False);
}

void EmbeddingHostWindow::destroy()
{
    // Destroying twice does nothing, so the destructor is harmless after an explicit destroy().
    if (window == 0)
        return;

    XDestroyWindow (connection->display, window);
    XSync (connection->display, False);
    window = 0;
}

FocusChurn::FocusChurn (const EmbeddingHostWindow& window)
    : thread ([this, parent = reinterpret_cast<unsigned long> (window.handle())] { churn (parent); })
{
}

FocusChurn::~FocusChurn()
{
    stopping = true;
    // churn checks the flag once per round, so the join waits about one round of X calls plus 2
    // ms.
    thread.join();
}

void FocusChurn::churn (unsigned long parent)
{
    // A connection of the churn thread's own, so its requests never share the host window's
    // connection.
    EmbeddingHostWindow::Connection connection;
    auto* display = connection.display;

    while (! stopping)
    {
        // Each window holds the focus for a moment, long enough for the
        // plug-in to hear of it, then goes, and the next comes a moment later.
        // (Changing the focus thousands of times a second, this host saw Xvfb
        // stop serving this connection and the plug-in's, with or without the
        // mends this test is about; it looks for X errors, not for that.)
        const auto focus = XCreateSimpleWindow (display, parent, 0, 0, 8, 8, 0, 0, 0);
        XMapWindow (display, focus);
        XSetInputFocus (display, focus, RevertToParent, CurrentTime);
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        XDestroyWindow (display, focus);
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void closeWithEditorInside (EmbeddingHostWindow& window, CloseOrder order, bool focused, bool focusMoves,
                            const EditorCalls& calls)
{
    if (focused)
    {
        window.focusPluginWindow();
        calls.runEvents (100);
    }

    if (focusMoves)
    {
        // The churn lasts only for the 200 focus-outs; its destructor stops and joins the thread
        // before the closing events.
        const FocusChurn churn (window);

        for (int i = 0; i < 200; ++i)
        {
            window.sendFocusOut();
            calls.runEvents (1);
        }
    }

    // The closing events come first in all three orders.
    window.sendClosingEvents();

    if (order == CloseOrder::removeThenDestroy)
        calls.removeEditor();

    window.destroy();

    if (order == CloseOrder::removeRightAfterDestroy)
        calls.removeEditor();

    // For destroyThenRemove, these 200 ms of events run before the editor goes; for the other two
    // orders, they run after it.
    calls.runEvents (200);

    if (order == CloseOrder::destroyThenRemove)
        calls.removeEditor();
}
}
