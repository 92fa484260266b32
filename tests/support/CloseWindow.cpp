// close_window WINDOW_ID: asks a top-level window to close as its title-bar
// close button does, through the window manager's WM_DELETE_WINDOW message,
// for the tests that drive a whole host's windows from a script.
#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    Display* display = argc == 2 ? XOpenDisplay (nullptr) : nullptr;

    if (display == nullptr)
    {
        std::cerr << "usage: close_window WINDOW_ID (with an X display)\n";
        return 2;
    }

    const auto window = static_cast<Window> (std::strtoul (argv[1], nullptr, 0));
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    XSync (display, False);
    XCloseDisplay (display);
    return sent ? 0 : 1;
}
