// A host that closes the plug-in's window, or the whole instance, at awkward
// moments: from inside the automation callback that a click in the window made
// while the host's idle call ran the window's events (VST 2.4 allows a host to
// call in from its callbacks), while a menu of the window is open, and on one
// thread while another of its threads returns from a call. Each case runs in
// a child process with a watchdog; the sanitizer trees report any use of what
// was deleted. Needs a display (tools/with-display.sh) and moves the one
// pointer.

#include "Vst2TestHost.h"
#include "ChildHostTest.h"
#include "HostWatchdog.h"
#include "HostWindow.h"

#include <atomic>
#include <random>
#include <thread>

namespace
{
using namespace Vst2TestHost;
using namespace TestHost;

constexpr std::chrono::seconds patience { 15 };

/** What the host sends, once, from inside the plug-in's next automation call:
    a close, or a close and an open into the same window. */
constexpr int reopen = -1;
std::atomic<int> closeOnAutomation { 0 };
std::atomic<bool> closedInCallback { false };
std::atomic<void*> hostWindowHandle { nullptr };

/** The host thread whose calls are watched, and whether the plug-in has called
    the host on it: then one of its calls is running in the instance. */
std::atomic<std::thread::id> watchedThread {};
std::atomic<bool> calledBackOnWatchedThread { false };

long long closingHostCallback (AEffect* effect, int32_t opcode, int32_t index, long long value, void* ptr, float opt)
{
    if (std::this_thread::get_id() == watchedThread.load())
        calledBackOnWatchedThread = true;

    if (effect != nullptr && opcode == hostAutomate)
    {
        if (const int close = closeOnAutomation.exchange (0); close != 0)
        {
            // As a host closing an instance does: audio off first.
            if (close == effectClose)
                effect->dispatcher (effect, effectSuspendResume, 0, 0, nullptr, 0.0f);

            effect->dispatcher (effect, close == reopen ? effectEditorClose : close, 0, 0, nullptr, 0.0f);

            if (close == reopen)
                effect->dispatcher (effect, effectEditorOpen, 0, 0, hostWindowHandle.load(), 0.0f);

            closedInCallback = true;
        }
    }

    return hostCallback (effect, opcode, index, value, ptr, opt);
}

/** One instance of the child's host, with its window. */
class ClosingHost
{
public:
    ClosingHost (Display* d, Findings& f, Watchdog& w)
        : display (d), findings (f), watchdog (w), window (display, editorWidth, editorHeight)
    {
        effect = openResumedInstance (closingHostCallback);
        watchdog.at ("opening the window");

        if (dispatch (effectEditorOpen, 0, 0, window.handle()) != 1 || ! window.hasChildren (1))
            findings.add ("the window did not open");

        window.grabPainted ([this] { idle(); });
    }

    ~ClosingHost()
    {
        if (effect != nullptr)
            close();
    }

    /** Audio off, then the instance closed, as hosts close one. */
    void close()
    {
        watchdog.at ("closing the instance");
        dispatch (effectSuspendResume, 0, 0);
        dispatch (effectClose);
        effect = nullptr;
    }

    long long dispatch (int opcode, int index = 0, long long value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    void idle()  { dispatch (effectEditorIdle); }

    /** Clicks a point of the window, again on a busy machine that lost the
        click, idling the window until the condition holds. */
    template <typename Condition>
    bool clickUntil (Point point, const std::string& what, Condition&& condition)
    {
        for (int click = 0; click < 3; ++click)
        {
            watchdog.at ("clicking " + what);
            window.click (point);

            if (waitUntil (condition, patience))
                return true;
        }

        return false;
    }

    /** Clicks the A/B switch; the host answers the automation it makes by
        sending close from inside the callback. */
    void clickAndCloseInCallback (int close)
    {
        hostWindowHandle = window.handle();
        closeOnAutomation = close;

        const bool closed = clickUntil (abSwitch, "the A/B switch", [this] {
            if (! closedInCallback)
                idle();

            return closedInCallback.load();
        });

        if (! closed)
            findings.add ("clicking the A/B switch told the host nothing");
        else if (! window.hasChildren (close == reopen ? 1 : 0))
            findings.add ("the window stayed on the screen, or did not open again");

        if (close == effectClose)
            effect = nullptr;
    }

    /** Opens the file menu, closes the window and waits for the menu to go. */
    void closeWithMenuOpen()
    {
        const int popupsBefore = XScreen::countPopupWindows();

        if (! clickUntil (fileButton, "the file button", [&] { idle(); return XScreen::countPopupWindows() > popupsBefore; }))
        {
            findings.add ("the file menu did not open");
            return;
        }

        watchdog.at ("closing the window with its menu open");
        dispatch (effectEditorClose);

        if (! window.hasChildren (0))
            findings.add ("the window stayed on the screen");

        if (! waitUntil ([&] { return XScreen::countPopupWindows() == popupsBefore; }, patience))
            findings.add ("the file menu stayed on the screen after its window closed");
    }

    Display* display;
    Findings& findings;
    Watchdog& watchdog;
    const HostWindow window;
    AEffect* effect = nullptr;
};

/** Runs the steps on a closing host of their own, then ends the process as
    runHostAndExit does. */
template <typename Run>
void runClosingHostAndExit (Run&& run)
{
    runHostAndExit ([&] (Findings& findings, Watchdog& watchdog) {
        Display* display = XOpenDisplay (nullptr);

        {
            ClosingHost host (display, findings, watchdog);
            run (host);
        }

        XCloseDisplay (display);
    });
}

class Vst2ClosingHost : public ChildHostTest {};

struct CloseCase
{
    const char* name;
    int opcode;
};

void PrintTo (const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

const CloseCase closeCases[] = {
    { "TheWindow", effectEditorClose },
    { "TheInstance", effectClose },
    { "TheWindowAndOpensItAgain", reopen },
};

class Vst2ClosingHostInCallback : public Vst2ClosingHost,
                                  public ::testing::WithParamInterface<CloseCase> {};

TEST_P (Vst2ClosingHostInCallback, ClosesFromTheAutomationCallbackOfAClickInTheWindow)
{
    EXPECT_EXIT (runClosingHostAndExit ([] (ClosingHost& host) {
        host.clickAndCloseInCallback (GetParam().opcode);

        // The window's events go on for the instance the host kept, and a
        // window opened again takes clicks.
        for (int i = 0; host.effect != nullptr && i < 20; ++i)
        {
            host.idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        if (GetParam().opcode == reopen && ! host.clickUntil (thirdTypeName, "the reopened window", [&] {
                host.idle();
                return host.effect->getParameter (host.effect, 1) == 1.0f;
            }))
            host.findings.add ("the window opened again takes no clicks");
    }), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Closing, Vst2ClosingHostInCallback, ::testing::ValuesIn (closeCases),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST_F (Vst2ClosingHost, TheFileMenuGoesWithItsWindow)
{
    EXPECT_EXIT (runClosingHostAndExit ([] (ClosingHost& host) { host.closeWithMenuOpen(); }),
                 testing::ExitedWithCode (0), "");
}

//==============================================================================
// The host closes the instance on its main thread while another of its threads
// returns from a call: the GUI thread from an idle call that ran a click in the
// window, a save thread from a chunk request that told the host of that click
// (JUCE's own thread ran it), a thread from a program change. The close starts
// once the plug-in has called the host on the other thread, so that the call
// is known to be running in the instance, after a delay drawn from the cycle's
// seed: the call is sometimes still inside when the close comes, mostly it has
// just left. Nothing tells the closing thread that it has left, as nothing
// tells a host's threads of each other's returns.

struct ReturningCall
{
    const char* name;
    int opcode;
    bool clicksFirst;  // a click in the window gives the call something to tell the host
};

void PrintTo (const ReturningCall& c, std::ostream* out)
{
    *out << c.name;
}

const ReturningCall returningCalls[] = {
    { "Idle", effectEditorIdle, true },
    { "ChunkRequest", effectGetChunk, true },
    { "ProgramChange", effectSetProgram, false },
};

constexpr int cyclesPerCall = 8;
constexpr int longestCloseDelayMicroseconds = 40000;
constexpr int clicksBeforeGivingUp = 3;

/** Makes the call again and again until the plug-in calls the host back from
    inside one of them, or until told to stop, then waits to be told. The
    thread lives on after its last call, as a host's threads do, so that the
    sanitizer can still name its side of a race with the close. */
void callUntilCalledBack (ClosingHost& host, const ReturningCall& call, int program, const std::atomic<bool>& stop)
{
    watchedThread = std::this_thread::get_id();

    while (! calledBackOnWatchedThread && ! stop)
    {
        void* chunk = nullptr;
        host.dispatch (call.opcode, 0, program, call.opcode == effectGetChunk ? &chunk : nullptr);

        if (! calledBackOnWatchedThread)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    while (! stop)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

/** Waits for the other thread's call to call the host back, clicking the
    window again where a busy machine lost the click; false when it never did. */
bool waitForCallBack (ClosingHost& host, const ReturningCall& call)
{
    for (int click = 0; click < clicksBeforeGivingUp; ++click)
    {
        if (call.clicksFirst)
            host.window.click (abSwitch);

        const auto giveUpAt = std::chrono::steady_clock::now() + patience;

        while (! calledBackOnWatchedThread && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::yield();

        if (calledBackOnWatchedThread)
            return true;
    }

    return false;
}

/** One instance with its window, closed on this thread beside the call
    returning on another. */
void closeBesideReturningCall (ClosingHost& host, const ReturningCall& call, unsigned seed)
{
    std::mt19937 random (seed);
    const std::chrono::microseconds closeDelay { std::uniform_int_distribution<int> (0, longestCloseDelayMicroseconds) (random) };
    const int program = 1 + static_cast<int> (seed % 11);

    // Reset here, not by the other thread once its call has returned: the
    // close's own calls to the host would read that and learn of the return.
    watchedThread = std::thread::id();
    calledBackOnWatchedThread = false;
    std::atomic<bool> stop { false };
    host.watchdog.at (std::string ("closing beside a returning ") + call.name + ", seed " + std::to_string (seed));
    std::thread returning ([&] { callUntilCalledBack (host, call, program, stop); });

    if (waitForCallBack (host, call))
    {
        std::this_thread::sleep_for (closeDelay);
        host.close();
        stop = true;
        returning.join();
        return;
    }

    stop = true;
    returning.join();
    host.findings.add (std::string ("no ") + call.name + " called the host back (seed " + std::to_string (seed) + ")");
}

class Vst2ClosingHostBesideACall : public Vst2ClosingHost,
                                   public ::testing::WithParamInterface<ReturningCall> {};

TEST_P (Vst2ClosingHostBesideACall, ClosesOnOneThreadWhileAnotherThreadsCallReturns)
{
    EXPECT_EXIT (runHostAndExit ([] (Findings& findings, Watchdog& watchdog) {
        Display* display = XOpenDisplay (nullptr);

        for (unsigned seed = 1; seed <= cyclesPerCall; ++seed)
        {
            ClosingHost host (display, findings, watchdog);
            closeBesideReturningCall (host, GetParam(), seed);
        }

        XCloseDisplay (display);
    }), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Closing, Vst2ClosingHostBesideACall, ::testing::ValuesIn (returningCalls),
                          [] (const auto& test) { return std::string (test.param.name); });
}
