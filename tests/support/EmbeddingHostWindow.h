// A host's own window on a connection of its own, in which the plug-in's editor
// opens, and what a host does to it around a close. Kept apart from JUCE, whose
// names clash with Xlib's macros, so that JUCE hosts and plain hosts share it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>

namespace TestHost
{
/** The exit code of a process that met an X error. */
constexpr int xErrorExitCode = 5;

/** From now on, any X error on any connection of the process ends it with
    xErrorExitCode, naming the error: a GTK host's handler does so, and Xlib
    has one handler for the whole process. */
void endProcessOnAnyXError();

/** Whether the handler endProcessOnAnyXError installed is still the process's,
    and an error on a connection of the host's reaches the handler in place:
    what the plug-in did about its own errors left the host's alone. */
bool hostErrorsReachTheHostsHandler();

/** The host's top-level window, of the editor's size. */
class EmbeddingHostWindow
{
public:
    EmbeddingHostWindow();
    ~EmbeddingHostWindow();

    EmbeddingHostWindow (const EmbeddingHostWindow&) = delete;
    EmbeddingHostWindow& operator= (const EmbeddingHostWindow&) = delete;

    /** The window's id, as a host hands it to the plug-in. */
    void* handle() const;

    /** The plug-in's window: the deepest window inside this one, or 0. */
    unsigned long pluginWindow() const;

    /** Whether a window of the plug-in is mapped inside this one now. */
    bool holdsPluginWindow() const;

    /** Whether the window shows a picture (many colours) rather than a plain
        fill now. */
    bool isPainted() const;

    /** Clicks a point of the window through the X server. */
    bool click (int x, int y) const;

    /** Gives the plug-in's window the input focus and tells it so through
        XEmbed, as a host's socket does when the user works in the window. */
    void focusPluginWindow();

    /** What reaches the plug-in as a host closes the window: an XEmbed
        focus-out and a FocusOut for the plug-in's window, and a move of this
        window (a ConfigureNotify the plug-in hears about through the root). */
    void sendClosingEvents();

    /** Sends the plug-in's window an XEmbed focus-out. */
    void sendFocusOut();

    /** Destroys the window, and the plug-in's windows inside it with it. */
    void destroy();

    struct Connection;

private:
    std::pair<int, int> screenPosition() const;

    std::unique_ptr<Connection> connection;
    unsigned long window = 0;
};

/** Moves the input focus again and again, from a thread and connection of its
    own, onto small windows that it makes inside the host's window and destroys
    at once: what a host's own focus handling does while the plug-in asks the
    server where the focus is. Stops when deleted, before the host's window may go. */
class FocusChurn
{
public:
    explicit FocusChurn (const EmbeddingHostWindow& window);
    ~FocusChurn();

    FocusChurn (const FocusChurn&) = delete;
    FocusChurn& operator= (const FocusChurn&) = delete;

private:
    void churn (unsigned long parent);

    std::atomic<bool> stopping { false };
    std::thread thread;
};

/** When the host takes the editor out, against destroying its window. */
enum class CloseOrder
{
    destroyThenRemove,          // the window goes, the plug-in runs its events, then the editor goes
    removeRightAfterDestroy,    // the editor goes right after the window, before any event runs
    removeThenDestroy           // the editor goes first, then the window, its events still queued
};

struct CloseCase
{
    const char* name;
    CloseOrder order;
};

inline void PrintTo (const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

inline const CloseCase closeCases[] = {
    { "DestroysThenRemoves", CloseOrder::destroyThenRemove },
    { "RemovesRightAfterDestroying", CloseOrder::removeRightAfterDestroy },
    { "RemovesThenDestroys", CloseOrder::removeThenDestroy },
};

/** How the host reaches the plug-in while it closes a window. */
struct EditorCalls
{
    std::function<void()> removeEditor;

    /** Lets the plug-in run its window's events for about that long, at least once. */
    std::function<void (int milliseconds)> runEvents;
};

/** Closes the host's window with the editor inside, in that order, with or
    without the plug-in's window holding the focus; with focusMoves, the host
    first moves the focus about its own windows while the plug-in hears it
    leave, many times. */
void closeWithEditorInside (EmbeddingHostWindow& window, CloseOrder order, bool focused, bool focusMoves,
                            const EditorCalls& calls);
}
