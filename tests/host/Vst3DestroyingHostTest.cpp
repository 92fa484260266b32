// A JUCE VST3 host that destroys its own window with the plug-in's editor
// inside, as GTK hosts do when the user closes a plug-in window, and whose X
// error handler, like GTK's, ends the process on any X error: the plug-in's
// requests about windows that are gone must never reach it. Each close order
// runs in a child process with a watchdog. Needs a display
// (tools/with-display.sh) and moves the one pointer.

#include "Vst3BundleTest.h"
#include "EmbeddingHostWindow.h"
#include "HostWatchdog.h"

#include "../MessagePump.h"

// Xlib's macros after every header that could clash with them.
#include "ChildHostTest.h"
#include "HostWindow.h"

namespace
{
using namespace TestHost;
using modulix_test::pumpMessages;
using modulix_test::pumpUntil;
using Editor = std::unique_ptr<juce::AudioProcessorEditor>;

constexpr int chorusType = 1;

/** The editor inside the host's window, once it shows; null, with a finding, otherwise. */
Editor openEditor (juce::AudioPluginInstance& instance, const EmbeddingHostWindow& window, Findings& findings)
{
    Editor editor (instance.createEditor());

    if (editor != nullptr)
    {
        editor->addToDesktop (0, window.handle());
        editor->setVisible (true);

        if (pumpUntil ([&] { return window.holdsPluginWindow() && window.isPainted(); }, modulix_test::generousWaitMs))
            return editor;
    }

    findings.add ("the window did not open and paint");
    return {};
}

void closeRound (juce::AudioPluginInstance& instance, CloseOrder order, bool focused, bool focusMoves,
                 Findings& findings)
{
    EmbeddingHostWindow window;
    auto editor = openEditor (instance, window, findings);

    if (editor != nullptr)
        closeWithEditorInside (window, order, focused, focusMoves,
                               { [&editor] { editor.reset(); },
                                 [] (int milliseconds) { pumpMessages (milliseconds); } });
}

/** A new window opens, is painted and takes a click. */
void checkStillWorks (juce::AudioPluginInstance& instance, Findings& findings)
{
    EmbeddingHostWindow window;
    const auto editor = openEditor (instance, window, findings);

    if (editor == nullptr)
        return;

    auto& type = *instance.getParameters().getUnchecked (chorusType);
    bool clicked = false;

    for (int click = 0; click < 3 && ! clicked; ++click)
    {
        window.click (thirdTypeName.x, thirdTypeName.y);
        clicked = pumpUntil ([&type] { return type.getValue() == 1.0f; });
    }

    if (! clicked)
        findings.add ("a window opened after the closes takes no clicks");
}

class Vst3DestroyingHost : public ChildHostTest,
                           public ::testing::WithParamInterface<CloseCase> {};

TEST_P (Vst3DestroyingHost, SurvivesItsWindowsGoingWithTheEditorInside)
{
    EXPECT_EXIT (runHostAndExit ([] (Findings& findings, Watchdog& watchdog) {
        endProcessOnAnyXError();

        // JUCE lives within the run: it has shut down, its threads with it,
        // before the child exits.
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        Vst3Bundle bundle;
        const auto instance = bundle.createInstance (44100.0, 512);

        if (instance == nullptr)
            std::exit (2);

        for (int round = 0; round < 6; ++round)
        {
            watchdog.at ("closing round " + std::to_string (round));
            closeRound (*instance, GetParam().order, round % 2 == 0, round >= 4, findings);
        }

        watchdog.at ("opening a new window");
        checkStillWorks (*instance, findings);

        if (! hostErrorsReachTheHostsHandler())
            findings.add ("the host's X error handler was replaced, or no longer hears the host's errors");
    }), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Closing, Vst3DestroyingHost, ::testing::ValuesIn (closeCases),
                          [] (const auto& test) { return std::string (test.param.name); });
}
