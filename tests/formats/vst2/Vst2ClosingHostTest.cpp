// A host that closes the plug-in's window, or the whole instance, at awkward
// moments: from inside the automation callback that a click in the window made
// while the host's idle call ran the window's events (VST 2.4 allows a host to
// call in from its callbacks), and while a menu of the window is open. Each
// case runs in a child process with a watchdog; the sanitizer trees report any
// use of what was deleted. Needs a display (tools/with-display.sh) and moves
// the one pointer.

#include "Vst2TestHost.h"
#include "ChildHostTest.h"
#include "HostWatchdog.h"
#include "HostWindow.h"

#include <atomic>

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

long long closingHostCallback (AEffect* effect, int32_t opcode, int32_t index, long long value, void* ptr, float opt)
{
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
        const auto entry = loadEntry ("VSTPluginMain");
        effect = entry != nullptr ? entry (closingHostCallback) : nullptr;

        if (effect == nullptr)
        {
            std::cerr << "no effect: " << dlerror() << "\n";
            std::exit (2);
        }

        dispatch (effectOpen);
        dispatch (effectSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (effectSetBlockSize, 0, blockSize);
        dispatch (effectSuspendResume, 0, 1);
        watchdog.at ("opening the window");

        if (dispatch (effectEditorOpen, 0, 0, window.handle()) != 1 || ! window.hasChildren (1))
            findings.add ("the window did not open");

        window.grabPainted ([this] { idle(); });
    }

    ~ClosingHost()
    {
        if (effect == nullptr)
            return;

        watchdog.at ("closing the instance");
        dispatch (effectSuspendResume, 0, 0);
        dispatch (effectClose);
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
}
