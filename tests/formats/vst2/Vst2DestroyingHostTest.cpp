// A host that destroys its own window with the plug-in's editor inside, as GTK
// hosts do when the user closes a plug-in window, and whose X error handler,
// like GTK's, ends the process on any X error: the plug-in's requests about
// windows that are gone must never reach it. Each close order runs in a child
// process with a watchdog. Needs a display (tools/with-display.sh) and moves
// the one pointer.

#include "Vst2TestHost.h"
#include "ChildHostTest.h"
#include "EmbeddingHostWindow.h"
#include "HostWatchdog.h"
#include "HostWindow.h"

namespace
{
using namespace Vst2TestHost;
using namespace TestHost;

/** One instance, whose window the host opens and closes round after round. */
class DestroyingHost
{
public:
    DestroyingHost (Findings& f, Watchdog& w)
        : findings (f), watchdog (w), effect (openResumedInstance (hostCallback))
    {
    }

    ~DestroyingHost()
    {
        watchdog.at ("closing the instance");
        dispatch (effectSuspendResume, 0, 0);
        dispatch (effectClose);
    }

    /** Opens the editor in a new window of the host's and closes it so. */
    void closeRound (CloseOrder order, bool focused, bool focusMoves)
    {
        EmbeddingHostWindow window;

        if (! open (window))
            return;

        watchdog.at ("closing the window");
        closeWithEditorInside (window, order, focused, focusMoves,
                               { [this] { dispatch (effectEditorClose); },
                                 [this] (int milliseconds) { idleFor (std::chrono::milliseconds (milliseconds)); } });
    }

    /** A new window opens, is painted and takes a click. */
    void checkStillWorks()
    {
        EmbeddingHostWindow window;

        if (! open (window))
            return;

        watchdog.at ("clicking the new window");
        bool clicked = false;

        for (int click = 0; click < 3 && ! clicked; ++click)
        {
            window.click (thirdTypeName.x, thirdTypeName.y);
            clicked = waitUntil ([this] { idle(); return effect->getParameter (effect, 1) == 1.0f; });
        }

        if (! clicked)
            findings.add ("a window opened after the closes takes no clicks");

        dispatch (effectEditorClose);
    }

private:
    long long dispatch (int opcode, int index = 0, long long value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    void idle()  { dispatch (effectEditorIdle); }

    void idleFor (std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;

        do
        {
            idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        while (std::chrono::steady_clock::now() < end);
    }

    bool open (const EmbeddingHostWindow& window)
    {
        watchdog.at ("opening the window");
        dispatch (effectEditorOpen, 0, 0, window.handle());

        if (waitUntil ([&] { idle(); return window.holdsPluginWindow() && window.isPainted(); }))
            return true;

        findings.add ("the window did not open and paint");
        dispatch (effectEditorClose);
        return false;
    }

    Findings& findings;
    Watchdog& watchdog;
    AEffect* const effect;
};

class Vst2DestroyingHost : public ChildHostTest,
                           public ::testing::WithParamInterface<CloseCase> {};

TEST_P (Vst2DestroyingHost, SurvivesItsWindowsGoingWithTheEditorInside)
{
    EXPECT_EXIT (runHostAndExit ([] (Findings& findings, Watchdog& watchdog) {
        endProcessOnAnyXError();
        DestroyingHost host (findings, watchdog);

        for (int round = 0; round < 6; ++round)
            host.closeRound (GetParam().order, round % 2 == 0, round >= 4);

        host.checkStillWorks();

        if (! hostErrorsReachTheHostsHandler())
            findings.add ("the host's X error handler was replaced, or no longer hears the host's errors");
    }), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Closing, Vst2DestroyingHost, ::testing::ValuesIn (closeCases),
                          [] (const auto& test) { return std::string (test.param.name); });
}
