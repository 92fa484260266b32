// The plug-in editor without a display: its children, what it sends to the
// host, its refresh timer and its commands.

#include "ModulixQR7150AudioProcessorEditor.h"

#include "../MessagePump.h"
#include "../PermissionBits.h"
#include "../PrivateMounts.h"
#include "../TestHome.h"
#include "../support/CraftedXmlTexts.h"
#include "../support/RateSyncCases.h"
#include "../ui/DialogTestSupport.h"
#include "../ui/FolderTreeFixture.h"

#include "ModulixQR7150PatchXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using modulix_test::pumpMessages;
using modulix_test::pumpUntil;
using Editor = ModulixQR7150AudioProcessorEditor;

// Positions of the processor's parameters as these tests address them: onBypass is index 0, so
// depth is 4, level 6 and sync 8. The same numbers index setParameter, getParameter, the spy's
// recorded changes and each program slot's rows of values.
enum Parameter { onBypass, chorusType, rate, rateSync, depth, mix, level, stereo, sync };

// Taken from the processor rather than counted from the enum, so the loops that expect one change
// per parameter (the A/B switch, the copy checks, the final bank check) follow the processor's own
// count.
constexpr int numParameters = ModulixQR7150AudioProcessor::numParameters;

/** What a host learns of parameter changes. */
struct HostSpy final : juce::AudioProcessorListener
{
    // One call the host heard. Equality compares the index and the float exactly, so an expected
    // value such as the synced rate's step must match bit for bit, not approximately.
    struct Change
    {
        int index;
        float value;
        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    // Appends each notification in the order it arrives. Tests clear the vector before an action
    // and then compare the whole vector, so one call too many, one too few or a reordering fails
    // the check.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    // Counts every display update. It counts separately those flagged as a change of state outside
    // the parameters, which the A/B switch and the copy are expected to raise and the knobs are
    // not.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++displayUpdates;
        storedStateChanges += details.nonParameterStateChanged ? 1 : 0;
    }

    std::vector<Change> changes;
    int displayUpdates = 0;
    // Tests reset this to zero right before the action they check, so earlier updates from opening
    // the window or from ticks do not count.
    int storedStateChanges = 0;
};

/** Records every area of the editor that asks to be repainted, its children's
    included: a cached image sees each invalidation on its way to the window. */
struct RepaintRecorder final : juce::CachedComponentImage
{
    // Draws nothing: the recorder is there only to see invalidations on their way to the window,
    // not to cache pixels.
    void paint (juce::Graphics&) override {}
    // A full invalidation is recorded as the whole fixed 325 by 454 window. Any full repaint
    // therefore fails the later check that every repainted area lies inside the depth knob.
    bool invalidateAll() override                                   { areas.push_back ({ 0, 0, 325, 454 }); return true; }
    // Partial invalidations are kept as given, so they can later be compared with a child's bounds
    // in the editor.
    bool invalidate (const juce::Rectangle<int>& area) override     { areas.push_back (area); return true; }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};

// Lets gtest print a Change as {index, value} when an EXPECT_EQ on vectors of changes fails,
// instead of raw bytes.
std::ostream& operator<< (std::ostream& out, const HostSpy::Change& change)
{
    return out << "{" << change.index << ", " << change.value << "}";
}

//==============================================================================
/** An editor on a processor, in a home folder of the test's own, with a host listening. */
class EditorTest : public ::testing::Test,
                   protected modulix_test::TestHome
{
protected:
    // TestHome gives each test a home folder of its own named after "editor". The spy is attached
    // here, before any editor exists, so even the changes an opening window might send are heard.
    EditorTest() : TestHome ("editor")
    {
        processor.addListener (&host);
    }

    // The editor goes first, while the processor and the spy are still alive. The spy is then
    // detached in the body, because members are destroyed in reverse order and host goes before
    // processor.
    ~EditorTest() override
    {
        editor.reset();
        processor.removeListener (&host);
    }

    /** Runs the message loop for several of the open editor's 50 ms refresh
        ticks, and on until a tick has taken every change flag raised before,
        however late the ticks come on a loaded machine. */
    void letTheTimerRun()
    {
        // A fixed wait first. At the 50 ms interval that is about four ticks, so ticks run even
        // when no flag is raised and a test sees the idle behaviour too.
        pumpMessages (200);

        // With no editor open, nothing clears the flags, so the wait is skipped. A test that
        // closed its window can then see a flag stay raised.
        if (editor != nullptr)
        {
            // The editor's timer lowers these three processor flags once it has taken a change.
            // Waiting until all three are down proves that a tick consumed every change raised
            // before this call.
            EXPECT_TRUE (pumpUntil ([this] { return ! (processor.paramsChanged || processor.programChanged || processor.presetChanged); },
                                    modulix_test::generousWaitMs))
                << "the editor's refresh timer did not take the change flags";
        }
    }

    Editor& openEditor()
    {
        // Resetting first destroys any editor already open, so each call starts a fresh window
        // with its own constructor and timer. The dynamic_cast gives null when createEditor
        // returns another editor type.
        editor.reset (dynamic_cast<Editor*> (processor.createEditor()));
        EXPECT_NE (editor, nullptr);
        editor->setVisible (true);
        return *editor;
    }

    // Looks only among the editor's direct children, by component name and then by type. The first
    // child matching both wins.
    template <typename ComponentType = juce::Component>
    ComponentType& child (const juce::String& name) const
    {
        for (auto* c : editor->getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<ComponentType*> (c))
                    return *typed;

        ADD_FAILURE() << "no child " << name;
        // A reference cannot be returned empty, so the failure is recorded and an exception ends
        // the test body; gtest reports an escaping exception as a failure of the test.
        throw std::runtime_error ("missing child");
    }

    // The preset name as the label shows it. A trailing "*" means the playing setting differs from
    // that preset's file, as in "Init*" when no Init.vmxp exists.
    juce::String presetName() const  { return child<juce::Label> ("presetMenu_").getText(); }

    /** With the window open and ticking, the host loads the state another processor saved. */
    void loadStateWhileOpen (ModulixQR7150AudioProcessor& other)
    {
        // The state comes from a separate processor, so what it holds reaches this one only
        // through setStateInformation.
        juce::MemoryBlock state;
        other.getStateInformation (state);

        // The window is open and has ticked before the load, so the load arrives while the timer
        // runs. The second run lets a tick show what the timer made of the loaded state.
        openEditor();
        letTheTimerRun();
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        letTheTimerRun();
    }

    /** The message text shown by a message box. */
    juce::String messageOf (const juce::String& box) const
    {
        // The first label among the box's direct children, in child order. It is empty when the
        // box holds no label, so a missing message shows as an empty-string mismatch.
        for (auto* c : child (box).getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label->getText();

        return {};
    }

    // The bank entry of the program the processor currently plays. Tests edit its presetPath and
    // values directly to arrange a setting without going through the window.
    ProgramSlot& currentSlot()  { return processor.programs[processor.getCurrentProgram()]; }

    /** A preset file of the processor's current setting, optionally from a later version. */
    juce::File writePresetFile (const juce::String& relativePath, const juce::String& presetVersion = "1.0")
    {
        // writePreset (true) builds the XML of the current setting. Rewriting presetVersion, when
        // a Properties element exists, lets a test make a preset that reads as made by a later
        // version, such as "2.0" for the newer-version alert.
        auto xml = processor.writePreset (true);

        if (auto* properties = xml.getChildByName ("Properties"))
            properties->setAttribute ("presetVersion", presetVersion);

        // relativePath may hold folders ("Live/Wide.vmxp"), so the parent folder is created before
        // the write. The file is returned even if writing failed; the EXPECT records that failure.
        const auto file = presetRoot().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (xml.writeTo (file));
        return file;
    }

    /** A preset file holding exactly the bytes given; false when it cannot be written. */
    bool writePresetBytes (const juce::String& relativePath, const std::string& bytes)
    {
        // No XML is built, so any byte sequence, even malformed, can be placed in the preset
        // folder. The && skips the write when the folder cannot be made.
        const auto file = presetRoot().getChildFile (relativePath);
        return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
    }

    /** Clicks the button as JUCE delivers triggerClick, through the message
        loop, and runs the loop until the click has arrived. */
    void clickAndWait (const juce::String& name)
    {
        // triggerClick only posts the click. deliverPostedMessages runs the loop until it arrives,
        // so the handler has run, and the host has heard of it, when this returns.
        child<juce::Button> (name).triggerClick();
        EXPECT_TRUE (modulix_test::deliverPostedMessages()) << name;
    }

    // The preset menu is the label-like child named "presetMenu_". Its file ids used below start
    // at 1, while its file indexes in getFilePath start at 0.
    VeloraPresetMenu& presetMenu() const                 { return child<VeloraPresetMenu> ("presetMenu_"); }
    VeloraPresetBrowser& saveBrowser() const             { return child<VeloraPresetBrowser> ("savePresetBrowser_"); }
    // The first file browser found inside the save browser. Tests use it to set the name typed or
    // the folder browsed.
    juce::FileBrowserComponent& browsedFiles() const     { return *modulix_test::findChild<juce::FileBrowserComponent> (saveBrowser()); }

    /** The overwrite question of the save browser, which also reports its failed saves. */
    VeloraOverwriteComponent& browserQuestion() const
    {
        // This question sits inside the save browser and is a different component from the
        // editor's own "overwritePresetComponent_", which "Save Preset" uses.
        return *modulix_test::findChild<VeloraOverwriteComponent> (saveBrowser(), "overwriteComponent_");
    }

    /** Clicks OK, or CANCEL, of a dialog as the user does. */
    static void clickButtonOf (juce::Component& dialog, const char* button)
    {
        // Finds the named button anywhere inside the dialog and clicks it through the shared
        // helper, as a mouse click would, rather than calling the dialog's handler directly.
        modulix_test::click (*modulix_test::findChild<juce::Button> (dialog, button));
    }

    /** Types a name into the open save browser and clicks its OK as the user does. */
    void typeIntoSaveBrowser (const juce::String& typed)
    {
        // The browser's timerCallback is called at once so it takes the typed name now rather than
        // on a later tick of its own timer, before OK is clicked.
        browsedFiles().setFileName (typed);
        saveBrowser().timerCallback();
        clickButtonOf (saveBrowser(), "OK");
    }

    /** "Save Preset As..." under that name, answering OK when the browser asks
        whether to overwrite. */
    void saveAs (const juce::String& typed)
    {
        // Opens the save browser as the File menu item would; the browser is then visible, as the
        // later tests check.
        editor->fileMenuResult (Editor::savePresetAs);
        typeIntoSaveBrowser (typed);

        // The question shows only when the typed name already exists. The same component also
        // reports failed saves; only the question has CANCEL showing, which tells the two apart,
        // so a failure report is left on screen.
        if (auto& question = browserQuestion();
            question.isVisible() && modulix_test::findChild<juce::Button> (question, "CANCEL")->isVisible())
            clickButtonOf (question, "OK");
    }

    /** Opens a road's question whether to overwrite the preset of that name in the
        preset folder: "Save Preset" on a setting whose preset it is, or "Save Preset
        As..." with the name typed. */
    VeloraOverwriteComponent& askToOverwrite (int road, const juce::String& name)
    {
        // Both roads end at an overwrite question about the same file. Callers must check that the
        // returned component is visible, since the question shows only when the file exists.
        if (road == Editor::savePresetAs)
        {
            editor->fileMenuResult (Editor::savePresetAs);
            typeIntoSaveBrowser (name);
            return browserQuestion();
        }

        // Setting A's stored path is written, so this road assumes setting A is the active one, as
        // it is in the tests that call it.
        currentSlot().presetPath[0] = name + ".vmxp";
        editor->fileMenuResult (Editor::savePreset);
        // "Save Preset" uses the editor's own question, unlike the browser's question returned
        // above.
        return child<VeloraOverwriteComponent> ("overwritePresetComponent_");
    }

    /** The message text of a box. */
    static juce::String messageIn (juce::Component& box)
    {
        // The text of the box's "titleText_" label. The size-limit tests compare its start with
        // the save-failed message.
        return modulix_test::findChild<juce::Label> (box, "titleText_")->getText();
    }

    /** True when the file holds exactly the processor's current setting. */
    bool holdsCurrentSetting (const juce::File& file)
    {
        // Parses the file as the editor does and compares it with a fresh preset of the live
        // setting. Passing false to isEquivalentTo requires attributes in the same order, and a
        // file that fails to parse never matches.
        const auto written = ModulixQR7150PatchXml::parseFile (file);
        const auto expected = processor.writePreset (true);
        return written != nullptr && written->isEquivalentTo (&expected, false);
    }

    /** What a save over the preset "Old.vmxp" is checked against: that file,
        its text, and the active preset and the label's name before the save. */
    struct SaveOverOld
    {
        // The preset file a save targets; it always names "Old.vmxp".
        juce::File old;
        // before is the file's text, activeBefore the stored path, shownBefore the label's text,
        // all taken before the save, so a failed save can be checked for leaving each unchanged.
        juce::String before, activeBefore, shownBefore;
    };

    /** Writes the preset "Old.vmxp", makes activePreset the active one, opens
        the window and turns the depth, so that the setting to save differs
        from the file's. */
    SaveOverOld editSettingToSaveOverOld (const juce::String& activePreset)
    {
        // The file is written before depth changes below, so it holds the earlier setting.
        // activeBefore is the path the caller makes active: "Old.vmxp" for Save Preset,
        // "Init.vmxp" for the Save As road.
        SaveOverOld save { writePresetFile ("Old.vmxp"), {}, activePreset, {} };
        save.before = save.old.loadFileAsString();
        // Set before the window opens, so the window's first comparison and label are about this
        // preset.
        currentSlot().presetPath[0] = activePreset;
        openEditor();
        letTheTimerRun();
        // After this edit the live setting differs from Old.vmxp. holdsCurrentSetting can then
        // tell a save that wrote the new setting from one that wrote nothing.
        processor.setParameter (depth, 0.8f);
        letTheTimerRun();
        // Read after the tick, so it is the marked name the edit produced, the label a failed save
        // must leave in place.
        save.shownBefore = presetName();
        return save;
    }

    /** True when a hidden file, as a save's temporary file is, lies in the preset folder. */
    static bool leftATemporaryFile()  { return presetRoot().getNumberOfChildFiles (juce::File::findFiles, ".*") != 0; }

    /** The File menu's name of a road of saving, for failure messages. */
    static const char* roadName (int road)  { return road == Editor::savePreset ? "Save Preset" : "Save Preset As"; }

    /** The preset file the active setting names. */
    juce::File activePresetFile() { return presetRoot().getChildFile (currentSlot().presetPath[0]); }

    // Declared first, so JUCE is up before the processor is built and shut down only after the
    // editor, the spy and the processor are gone.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ModulixQR7150AudioProcessor processor;
    HostSpy host;
    // Declared last, so it is destroyed before the processor it refers to even without the
    // explicit reset in the destructor.
    std::unique_ptr<Editor> editor;
};

//==============================================================================
TEST_F (EditorTest, OpensAtTheFixedSizeWithEveryChildAtItsPlaceSendingNothing)
{
    // One expected child: its component name, its bounds in the editor, and whether it shows when
    // the window opens.
    struct Row { const char* name; juce::Rectangle<int> bounds; bool visible; };

    // Rows follow the editor's child order. The synced-rate knob shares the free rate knob's place
    // but starts hidden, and the four dialogs cover the whole window hidden; "aboutContainer_" is
    // one pixel taller than the window.
    const std::vector<Row> table {
        { "fileButton_", { 6, 3, 58, 26 }, true },               { "presetDecButton_", { 263, 3, 29, 26 }, true },
        { "presetIncButton_", { 292, 3, 29, 26 }, true },        { "presetMenu_", { 67, 3, 192, 26 }, true },
        { "abButton_", { 92, 35, 62, 23 }, true },               { "abCopyButton_", { 163, 30, 75, 25 }, true },
        { "bypassButton_", { 222, 354, 90, 99 }, true },         { "stereoSpreadButton_", { 263, 62, 54, 22 }, true },
        { "syncButton_", { 7, 62, 54, 22 }, true },              { "typeKnob_", { 106, 137, 48, 80 }, true },
        { "type1ShortcutButton_", { 160, 135, 57, 10 }, true },  { "type2ShortcutButton_", { 160, 153, 66, 10 }, true },
        { "type3ShortcutButton_", { 160, 172, 54, 10 }, true },  { "rateKnob_", { 14, 126, 73, 72 }, true },
        { "rateSyncKnob_", { 14, 126, 73, 72 }, false },         { "depthKnob_", { 68, 225, 73, 72 }, true },
        { "mixKnob_", { 180, 225, 73, 72 }, true },              { "levelKnob_", { 237, 126, 73, 72 }, true },
        { "aboutShowButton_", { 15, 383, 109, 58 }, true },      { "aboutContainer_", { 0, 0, 325, 455 }, false },
        { "savePresetBrowser_", { 0, 0, 325, 454 }, false },     { "overwritePresetComponent_", { 0, 0, 325, 454 }, false },
        { "alert_", { 0, 0, 325, 454 }, false },
    };

    auto& e = openEditor();
    EXPECT_EQ (e.getWidth(), 325);
    EXPECT_EQ (e.getHeight(), 454);
    EXPECT_FALSE (e.isResizable());
    // An exact count, so any child added or removed fails here before the row checks could index
    // past the table.
    ASSERT_EQ (e.getNumChildComponents(), static_cast<int> (table.size()));

    // Created in the table's order, so the dialogs lie over everything.
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (table[i].name);
        auto* c = e.getChildComponent (static_cast<int> (i));
        EXPECT_EQ (c->getName(), table[i].name);
        EXPECT_EQ (c->getBounds(), table[i].bounds);
        EXPECT_EQ (c->isVisible(), table[i].visible);
    }

    // After ticks with no change made, the host must have heard nothing. The name is marked
    // because no Init.vmxp exists in this test's preset folder to match the setting against.
    letTheTimerRun();
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (presetName(), "Init*");
}

// Only visible children take part, so the hidden synced-rate knob sharing the rate knob's place
// and the hidden full-window dialogs do not count as overlaps.
TEST_F (EditorTest, VisibleControlsNeitherOverlapNorLeaveTheWindow)
{
    auto& e = openEditor();
    std::vector<juce::Component*> controls;

    for (auto* c : e.getChildren())
        if (c->isVisible())
            controls.push_back (c);

    for (size_t i = 0; i < controls.size(); ++i)
    {
        // Checks each visible child against the window's own bounds, then against every later
        // child, so each pair is compared once.
        EXPECT_TRUE (e.getLocalBounds().contains (controls[i]->getBounds())) << controls[i]->getName();

        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE (controls[i]->getBounds().intersects (controls[j]->getBounds()))
                << controls[i]->getName() << " and " << controls[j]->getName();
    }
}

// The values are set before the editor exists, so what it shows comes from its constructor alone,
// with no tick.
TEST_F (EditorTest, ShowsTheProcessorsValuesWithTheSyncedRateKnobWhileSyncIsOn)
{
    const std::vector<std::pair<int, float>> values {
        { onBypass, 0.0f }, { chorusType, 1.0f }, { rate, 0.3f }, { depth, 0.7f }, { mix, 0.25f },
        { level, 0.8f }, { stereo, 1.0f }, { sync, 1.0f }, { rateSync, 0.5f },
    };

    // SYNC on means the synced-rate knob must show in place of the free one.
    for (const auto& [index, value] : values)
        processor.setParameter (index, value);

    auto& e = openEditor();
    EXPECT_FALSE (child<juce::Button> ("bypassButton_").getToggleState());
    EXPECT_TRUE (child<juce::Button> ("stereoSpreadButton_").getToggleState());
    EXPECT_TRUE (child<juce::Button> ("syncButton_").getToggleState());
    EXPECT_EQ (child<juce::Slider> ("typeKnob_").getValue(), 1.0);
    // The slider holds the float value widened to double, so the expectations widen the same
    // floats and compare exactly.
    EXPECT_EQ (child<juce::Slider> ("rateKnob_").getValue(), static_cast<double> (0.3f));
    EXPECT_EQ (child<juce::Slider> ("depthKnob_").getValue(), static_cast<double> (0.7f));
    EXPECT_EQ (child<juce::Slider> ("mixKnob_").getValue(), 0.25);
    EXPECT_EQ (child<juce::Slider> ("levelKnob_").getValue(), static_cast<double> (0.8f));
    EXPECT_FALSE (child ("rateKnob_").isVisible());
    EXPECT_TRUE (child ("rateSyncKnob_").isVisible());
    EXPECT_EQ (child ("rateKnob_").getBounds(), child ("rateSyncKnob_").getBounds());
    // The swap of the rate knobs is done by visibility only: the child count stays the table's 23.
    EXPECT_EQ (e.getNumChildComponents(), 23);
    // Reading values into the controls must not echo them back to the host.
    EXPECT_TRUE (host.changes.empty());
}

// Each control must send exactly one change, with exactly the value shown, and nothing else.
TEST_F (EditorTest, EachControlSendsExactlyItsValue)
{
    struct SliderCase { const char* name; double value; HostSpy::Change sent; };

    const std::vector<SliderCase> sliders {
        { "typeKnob_", 0.5, { chorusType, 0.5f } },  { "rateKnob_", 0.35, { rate, 0.35f } },
        { "depthKnob_", 0.9, { depth, 0.9f } },      { "mixKnob_", 0.1, { mix, 0.1f } },
        { "levelKnob_", 0.75, { level, 0.75f } },
        // The synced knob snaps to its note steps: 0.5 is step 9.
        { "rateSyncKnob_", 0.5, { rateSync, static_cast<float> (9 * 0.05524861812591553) } },
    };

    openEditor();
    letTheTimerRun();

    for (const auto& c : sliders)
    {
        SCOPED_TRACE (c.name);
        host.changes.clear();
        // sendNotificationSync makes the slider call its listener at once, so the change has
        // reached the spy before the check, without a message loop.
        child<juce::Slider> (c.name).setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (host.changes, std::vector<HostSpy::Change> { c.sent });
    }

    struct ButtonCase { const char* name; HostSpy::Change sent; };

    // bypassButton_ appears twice: its first click sends 0 and its second 1. The three type
    // shortcuts send the type switch's three positions 0, 0.5 and 1.
    const std::vector<ButtonCase> buttons {
        { "bypassButton_", { onBypass, 0.0f } },          { "bypassButton_", { onBypass, 1.0f } },
        { "stereoSpreadButton_", { stereo, 1.0f } },      { "syncButton_", { sync, 1.0f } },
        { "type1ShortcutButton_", { chorusType, 0.0f } }, { "type2ShortcutButton_", { chorusType, 0.5f } },
        { "type3ShortcutButton_", { chorusType, 1.0f } },
    };

    for (const auto& c : buttons)
    {
        SCOPED_TRACE (c.name);
        host.changes.clear();
        clickAndWait (c.name);
        EXPECT_EQ (host.changes, std::vector<HostSpy::Change> { c.sent });
    }
}

// A click on SYNC swaps the knobs in its own handler. A SYNC change from the host reaches the
// window only on a later tick.
TEST_F (EditorTest, SyncSwitchSwapsTheRateKnobsAtOnceAndHostSyncOnTheNextTick)
{
    openEditor();
    letTheTimerRun();

    clickAndWait ("syncButton_");
    EXPECT_TRUE (child ("rateSyncKnob_").isVisible());
    EXPECT_FALSE (child ("rateKnob_").isVisible());

    // Straight after the host's change the synced knob still shows, since no tick has run yet; the
    // poll then waits for that tick.
    processor.setParameter (sync, 0.0f);
    EXPECT_TRUE (child ("rateSyncKnob_").isVisible());
    EXPECT_TRUE (pumpUntil ([this] { return child ("rateKnob_").isVisible(); }, modulix_test::generousWaitMs));
    EXPECT_FALSE (child ("rateSyncKnob_").isVisible());
}

// Double-click return values are compared exactly, so each expected double carries the float
// precision of the processor's default for that knob.
TEST_F (EditorTest, KnobsReturnToTheProcessorDefaultsOnDoubleClick)
{
    const std::vector<std::pair<const char*, double>> defaults {
        { "rateKnob_", 0.20000000298023224 }, { "rateSyncKnob_", 0.1666666716337204 },
        { "depthKnob_", 0.20000000298023224 }, { "mixKnob_", 0.5 }, { "levelKnob_", 0.5 },
    };

    openEditor();

    for (const auto& [name, value] : defaults)
    {
        EXPECT_TRUE (child<juce::Slider> (name).isDoubleClickReturnEnabled()) << name;
        EXPECT_EQ (child<juce::Slider> (name).getDoubleClickReturnValue(), value) << name;
    }
}

// First run: no flags raised, and the name stays marked while Init.vmxp is absent.
TEST_F (EditorTest, TimerFollowsAutomationAndMarksThePresetNameAsModified)
{
    openEditor();
    letTheTimerRun();
    writePresetFile ("Init.vmxp");
    // Raising both flags by hand makes the next tick compare the setting with the newly written
    // Init.vmxp. The setting matches, so the mark is dropped.
    processor.presetChanged = true;
    processor.paramsChanged = true;
    letTheTimerRun();
    EXPECT_EQ (presetName(), "Init");

    // A host automation change: the tick moves the knob, marks the name because the setting left
    // its file, and clears paramsChanged.
    processor.setParameter (depth, 0.65f);
    EXPECT_TRUE (pumpUntil ([this] { return child<juce::Slider> ("depthKnob_").getValue() == static_cast<double> (0.65f); }, modulix_test::generousWaitMs));
    EXPECT_EQ (presetName(), "Init*");
    EXPECT_FALSE (processor.paramsChanged);

    // A tick finds no flag: setting the knob back by hand stays put.
    auto& knob = child<juce::Slider> ("depthKnob_");
    // Moved without notification, so neither the processor nor the host hears. The tick then finds
    // no flag and must leave the knob at 0.1, because it refreshes only on flags.
    knob.setValue (0.1, juce::dontSendNotification);
    letTheTimerRun();
    EXPECT_EQ (knob.getValue(), 0.1);
    EXPECT_TRUE (host.changes.empty());
}

// SYNC is set before opening, so the synced knob is the one shown throughout.
TEST_F (EditorTest, SyncKnobShowsTheStepOfARateSyncValueAHostKeptAsText)
{
    processor.setParameter (sync, 1.0f);
    auto& e = openEditor();
    auto& knob = child<juce::Slider> ("rateSyncKnob_");

    for (const auto& c : RateSyncCases::makeCases())
    {
        processor.setParameter (rateSync, c.value);
        // The tick is called directly, so each value is shown before the next without running the
        // message loop.
        e.timerCallback();
        // The knob shows the value snapped to its step: the step number times the slider's
        // interval, and the text of that step's note.
        EXPECT_EQ (knob.getValue(), c.step * knob.getInterval()) << c.label;
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), RateSyncCases::noteTexts[c.step]) << c.label;
    }
}

// Program 3 is prepared with setting B active, B's preset path, and two of B's values, while the
// current program plays setting A.
TEST_F (EditorTest, TimerFollowsProgramChangesWithTheirSettingAndPreset)
{
    auto& program = processor.programs[3];
    program.activeChannel = 1;
    program.presetPath[1] = "Live/Wide.vmxp";
    program.values[1][depth] = 0.9f;
    program.values[1][chorusType] = 0.5f;

    openEditor();
    letTheTimerRun();
    EXPECT_FALSE (child<juce::Button> ("abButton_").getToggleState());

    processor.setCurrentProgram (3);
    letTheTimerRun();
    // After the host's program change and a tick, the switch, the knobs, the name and the menu all
    // follow setting B of program 3. The name is marked because Live/Wide.vmxp was never written.
    EXPECT_TRUE (child<juce::Button> ("abButton_").getToggleState());
    EXPECT_EQ (child<juce::Slider> ("depthKnob_").getValue(), static_cast<double> (0.9f));
    EXPECT_EQ (child<juce::Slider> ("typeKnob_").getValue(), 0.5);
    EXPECT_EQ (presetName(), "Wide*");
    EXPECT_EQ (child<VeloraPresetMenu> ("presetMenu_").getSelectedFilePath(), "Live/Wide.vmxp");
}

// Setting B is made active before the window opens. The constructor still shows A; the switch
// turns to B only when the first tick runs.
TEST_F (EditorTest, ANewEditorShowsSettingBOnlyFromItsFirstTick)
{
    currentSlot().activeChannel = 1;
    openEditor();
    EXPECT_FALSE (child<juce::Button> ("abButton_").getToggleState());
    EXPECT_TRUE (pumpUntil ([this] { return child<juce::Button> ("abButton_").getToggleState(); }, modulix_test::generousWaitMs));
}

// The other processor's state is loaded into this one while the window is open; the checks below
// read what the tick made of it.
TEST_F (EditorTest, TimerFollowsAStateLoad)
{
    ModulixQR7150AudioProcessor other;
    other.setParameter (mix, 0.9f);
    other.setParameter (stereo, 1.0f);
    loadStateWhileOpen (other);

    EXPECT_EQ (child<juce::Slider> ("mixKnob_").getValue(), static_cast<double> (0.9f));
    EXPECT_TRUE (child<juce::Button> ("stereoSpreadButton_").getToggleState());
}

// Setting B gets its own path and depth before the window opens, so switching to it has something
// distinct to send and show.
TEST_F (EditorTest, ABSwitchSendsTheOtherSettingAndCopyLeavesPathsAndParametersAlone)
{
    auto& slot = currentSlot();
    slot.presetPath[1] = "B.vmxp";
    slot.values[1][depth] = 0.8f;
    openEditor();
    letTheTimerRun();
    host.changes.clear();

    // Switching to B sends every parameter once, in index order, with B's values, and raises a
    // stored-state change for the host.
    clickAndWait ("abButton_");
    EXPECT_EQ (slot.activeChannel, 1);
    ASSERT_EQ (host.changes.size(), static_cast<size_t> (numParameters));

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (host.changes[static_cast<size_t> (i)], (HostSpy::Change { i, slot.values[1][i] }));

    EXPECT_EQ (child<VeloraPresetMenu> ("presetMenu_").getSelectedFilePath(), "B.vmxp");
    EXPECT_GE (host.storedStateChanges, 1);
    letTheTimerRun();
    // The knob takes B's depth only on a tick, not from the click itself.
    EXPECT_EQ (child<juce::Slider> ("depthKnob_").getValue(), static_cast<double> (0.8f));

    // B is active: copy writes B's values onto A, nothing else; the host only
    // hears that the project changed.
    host.changes.clear();
    // Setting A's depth is made to differ, so the copy is seen to overwrite it with B's 0.8.
    host.storedStateChanges = 0;
    slot.values[0][depth] = 0.1f;
    clickAndWait ("abCopyButton_");
    EXPECT_EQ (slot.values[0][depth], 0.8f);
    // The copy moves values only: both stored paths stay as they were, "Init.vmxp" being the path
    // setting A starts with here.
    EXPECT_EQ (slot.presetPath[0], "Init.vmxp");
    EXPECT_EQ (slot.presetPath[1], "B.vmxp");
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.storedStateChanges, 1);

    // Switching back selects A's path again in the menu.
    clickAndWait ("abButton_");
    EXPECT_EQ (slot.activeChannel, 0);
    EXPECT_EQ (child<VeloraPresetMenu> ("presetMenu_").getSelectedFilePath(), "Init.vmxp");
}

// Runs once with A playing and once with B playing, on a fresh editor each time.
TEST_F (EditorTest, CopyTakesThePlayingSettingWhateverTheSwitchShows)
{
    // Program 3 plays one setting while the switch shows the other, as it does
    // between a host's program change and the window's next tick.
    for (const int playing : { 0, 1 })
    {
        SCOPED_TRACE (playing);
        auto& program = processor.programs[3];
        program.activeChannel = playing;

        // Each value differs by setting and by index (0.3 per setting plus 0.05 per index), so a
        // copy in the wrong direction or of the wrong row shows up.
        for (int setting = 0; setting < ProgramSlot::numSettings; ++setting)
            for (int i = 0; i < numParameters; ++i)
                program.values[setting][i] = 0.3f * static_cast<float> (setting) + 0.05f * static_cast<float> (i);

        openEditor();
        letTheTimerRun();
        processor.setCurrentProgram (3);
        // The switch is forced to show the setting that is not playing. The copy must still take
        // the playing one, whose values the processor holds in currentValues.
        child<juce::Button> ("abButton_").setToggleState (playing == 0, juce::dontSendNotification);
        host.storedStateChanges = 0;

        // Calls the handler directly so no message loop runs and no tick can bring the switch back
        // in line first.
        editor->buttonClicked (&child<juce::Button> ("abCopyButton_"));

        for (int i = 0; i < numParameters; ++i)
        {
            EXPECT_EQ (program.values[playing][i], processor.currentValues[i]) << i;
            EXPECT_EQ (program.values[1 - playing][i], processor.currentValues[i]) << i;
        }

        EXPECT_EQ (host.storedStateChanges, 1);
        editor.reset();
    }
}

// Trials stop at the first failure, so one broken trial is not repeated three hundred times.
TEST_F (EditorTest, AfterAHostThreadStopsTheWindowShowsWhatTheProcessorHolds)
{
    // The spy is not made for two threads; the host thread goes without one.
    processor.removeListener (&host);

    for (int i = 0; i < ModulixQR7150AudioProcessor::numProgramSlots; ++i)
    {
        // Programs alternate A and B, and each setting of each program has its own path. The final
        // name check can then tell which slot and setting the window took it from.
        processor.programs[i].activeChannel = i % 2;
        processor.programs[i].presetPath[0] = "P" + juce::String (i) + "A.vmxp";
        processor.programs[i].presetPath[1] = "P" + juce::String (i) + "B.vmxp";
    }

    // Values every control shows exactly: the switches and the type switch
    // snap, the knobs take any value. The synced-rate knob snaps to its own
    // positions and is left out.
    const auto valueFor = [] (int index, std::mt19937& random)
    {
        // A value in 0 to 1 in steps of 0.001, taken from the trial's generator.
        const auto unit = static_cast<float> (random() % 1001) / 1000.0f;

        // The type switch shows only 0, 0.5 or 1.
        if (index == chorusType)
            return 0.5f * static_cast<float> (random() % 3);

        // The three on/off switches take only 0 or 1, so their toggle state can be compared
        // exactly with the value.
        return index == onBypass || index == stereo || index == sync ? std::round (unit) : unit;
    };

    openEditor();
    // A fixed seed makes every trial's sequence repeatable. Each trial's own seed is drawn on the
    // test thread before its host thread starts.
    std::mt19937 seeds (20);

    for (int trial = 0; trial < 300 && ! HasFailure(); ++trial)
    {
        SCOPED_TRACE (trial);
        std::atomic<bool> hostDone { false };
        // Forty host calls, about one in four a program change, the rest parameter changes with
        // values the controls show exactly.
        std::thread hostThread ([&, seed = seeds()] {
            std::mt19937 random (seed);

            for (int call = 0; call < 40; ++call)
            {
                if (random() % 4 == 0)
                {
                    processor.setCurrentProgram (static_cast<int> (random() % 12));
                }
                else
                {
                    const auto index = static_cast<int> (random() % numParameters);
                    processor.setParameter (index, valueFor (index, random));
                }
            }

            hostDone = true;
        });

        // The window ticks as fast as it can while the host thread runs, so ticks interleave with
        // the host's calls in many ways.
        while (! hostDone)
            editor->timerCallback();

        hostThread.join();

        // Enough ticks for a preset re-selection armed by the last one.
        for (int tick = 0; tick < 3; ++tick)
            editor->timerCallback();

        for (const auto& [name, index] : { std::pair { "typeKnob_", chorusType }, std::pair { "rateKnob_", rate },
                                           std::pair { "depthKnob_", depth }, std::pair { "mixKnob_", mix },
                                           std::pair { "levelKnob_", level } })
            EXPECT_EQ (child<juce::Slider> (name).getValue(), static_cast<double> (processor.getParameter (index))) << name;

        for (const auto& [name, index] : { std::pair { "bypassButton_", onBypass },
                                           std::pair { "stereoSpreadButton_", stereo },
                                           std::pair { "syncButton_", sync } })
            EXPECT_EQ (child<juce::Button> (name).getToggleState(), processor.getParameter (index) > 0.0f) << name;

        // The switch must show the processor's active setting after the last ticks, whichever
        // thread changed it last.
        EXPECT_EQ (child<juce::Button> ("abButton_").getToggleState(), processor.getActiveSetting() == 1);
        // Prefixing "/" lets File take the stored relative path, so its name without folder or
        // extension can be compared. The mark is trimmed because whether the setting still matches
        // varies by trial.
        EXPECT_EQ (presetName().trimCharactersAtEnd ("*"),
                   juce::File::createFileWithoutCheckingPath ("/" + processor.getActivePresetPath())
                       .getFileNameWithoutExtension());
    }
}

TEST_F (EditorTest, HostStateAndProgramCallsBesideWindowPresetPicksSwitchesAndCopies)
{
    // The host's thread saves and loads state and switches programs while the
    // window, on the message thread, steps through presets, switches A and B
    // and copies. Run in the ThreadSanitizer build, this shows whether the two
    // share the bank safely.
    processor.removeListener (&host);
    // Three presets, each saved with a different depth (0.1, 0.2, 0.3), so loading them changes
    // the setting.
    const juce::StringArray presets { "One.vmxp", "Two.vmxp", "Three.vmxp" };

    for (int i = 0; i < presets.size(); ++i)
    {
        processor.setParameter (depth, 0.1f * static_cast<float> (i + 1));
        writePresetFile (presets[i]);
    }

    openEditor();
    letTheTimerRun();

    std::atomic<bool> windowDone { false };
    // The host thread repeats a full round of state and program calls until the window's 400 steps
    // are done, so the two run side by side the whole time.
    std::thread hostThread ([&] {
        juce::MemoryBlock bank, program;

        for (int call = 0; ! windowDone; ++call)
        {
            processor.getStateInformation (bank);
            processor.setStateInformation (bank.getData(), static_cast<int> (bank.getSize()));
            processor.setCurrentProgram (call % ModulixQR7150AudioProcessor::numProgramSlots);
            processor.getCurrentProgramStateInformation (program);
            processor.setCurrentProgramStateInformation (program.getData(), static_cast<int> (program.getSize()));
            // Program names are read by the host thread while the window changes the bank.
            EXPECT_TRUE (processor.getProgramName (call % 12).isNotEmpty());
        }
    });

    auto& abSwitch = child<juce::Button> ("abButton_");

    // Steps cycle through four window actions: next preset, flipping the A/B switch then handling
    // its click, copying, and a tick.
    for (int step = 0; step < 400; ++step)
    {
        switch (step % 4)
        {
            case 0:  editor->buttonClicked (&child<juce::Button> ("presetIncButton_")); break;
            case 1:  abSwitch.setToggleState (! abSwitch.getToggleState(), juce::dontSendNotification);
                     editor->buttonClicked (&abSwitch);
                     break;
            case 2:  editor->buttonClicked (&child<juce::Button> ("abCopyButton_")); break;
            default: editor->timerCallback(); break;
        }
    }

    windowDone = true;
    hostThread.join();

    // The bank is whole, and what plays is the current program's active setting.
    for (const auto& program : processor.programs)
    {
        // No interleaving may leave a setting number other than A or B in any program.
        EXPECT_TRUE (program.activeChannel == 0 || program.activeChannel == 1);

        // Each stored path may only be the initial one or one of the presets written above; a torn
        // or mixed path fails here.
        for (const auto& path : program.presetPath)
            EXPECT_TRUE (path == "Init.vmxp" || presets.contains (path)) << path;
    }

    // What plays must equal what the host reads for every parameter once both threads are done.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (processor.currentValues[i], processor.getParameter (i)) << i;
}

TEST_F (EditorTest, ASettingNumberOtherThanAOrBReadsAsA)
{
    // A stored setting number of 2, -1 or 1000000 must read as A: switch off and setting A's path
    // selected.
    for (const int setting : { 2, -1, 1000000 })
    {
        currentSlot().activeChannel = setting;
        currentSlot().presetPath[0] = "A.vmxp";
        openEditor();
        letTheTimerRun();
        EXPECT_FALSE (child<juce::Button> ("abButton_").getToggleState()) << setting;
        EXPECT_EQ (child<VeloraPresetMenu> ("presetMenu_").getSelectedFilePath(), "A.vmxp") << setting;
        // Closes the window so the next setting is read by a fresh constructor and first tick.
        editor.reset();
    }
}

// First holds depth 0.3, Second depth 0.6 and claims version 2.0, and the live depth is 0.2, so
// each load is visible in the depth value.
TEST_F (EditorTest, PresetButtonsStepAndLoadPresetsAndANewerOneIsReported)
{
    processor.setParameter (depth, 0.3f);
    writePresetFile ("First.vmxp");
    processor.setParameter (depth, 0.6f);
    writePresetFile ("Second.vmxp", "2.0");
    processor.setParameter (depth, 0.2f);

    openEditor();
    letTheTimerRun();
    auto& menu = child<VeloraPresetMenu> ("presetMenu_");
    // The menu may list the two in either order. firstId is First's 1-based id. Example: First at
    // index 0 gives firstId 1 and selects id 2, Second, the last entry; First at index 1 gives
    // firstId 2 and selects id 1, Second again.
    const auto firstId = menu.getFileName (0) == "First" ? 1 : 2;
    menu.setSelectedFileIndex (3 - firstId);
    host.changes.clear();

    // Stepping on from the last wraps to the first, which loads quietly.
    clickAndWait (firstId == 1 ? "presetIncButton_" : "presetDecButton_");
    EXPECT_EQ (currentSlot().presetPath[0], "First.vmxp");
    EXPECT_EQ (processor.getParameter (depth), 0.3f);
    EXPECT_FALSE (child ("alert_").isVisible());
    EXPECT_FALSE (host.changes.empty());

    // One more step in the same direction reaches Second, whose newer version raises the alert,
    // though it still loads depth 0.6.
    clickAndWait (firstId == 1 ? "presetIncButton_" : "presetDecButton_");
    EXPECT_EQ (currentSlot().presetPath[0], "Second.vmxp");
    EXPECT_EQ (processor.getParameter (depth), 0.6f);
    ASSERT_TRUE (child ("alert_").isVisible());
    EXPECT_EQ (messageOf ("alert_"),
               juce::String ("\"Second.vmxp\"\nwas made using a newer version of Modulix QR7150.\n"
                             "To use this preset correctly, please install the newest version from: ")
                   + Editor::downloadsAddress);
    letTheTimerRun();
    // The setting now matches Second's file, so the name shows unmarked.
    EXPECT_EQ (presetName(), "Second");
}

// The preset is written with mix 0.8 while the live mix is 0.1, so the load shows as a change of
// mix.
TEST_F (EditorTest, APresetPickedInTheMenuIsLoadedAndOtherLabelsAreIgnored)
{
    processor.setParameter (mix, 0.8f);
    writePresetFile ("Picked.vmxp");
    processor.setParameter (mix, 0.1f);

    openEditor();
    letTheTimerRun();
    auto& menu = child<VeloraPresetMenu> ("presetMenu_");
    menu.setSelectedFileIndex (1);

    juce::Label other;
    // A label that is not the preset menu must be ignored: nothing loads and the stored path
    // stays.
    editor->labelTextChanged (&other);
    EXPECT_EQ (processor.getParameter (mix), 0.1f);
    EXPECT_EQ (currentSlot().presetPath[0], "Init.vmxp");

    // Only a notice from the menu itself loads the selected preset, records its path and raises
    // presetChanged for the next tick.
    editor->labelTextChanged (&menu);
    EXPECT_EQ (processor.getParameter (mix), 0.8f);
    EXPECT_EQ (currentSlot().presetPath[0], "Picked.vmxp");
    EXPECT_TRUE (processor.presetChanged);
    letTheTimerRun();
    EXPECT_EQ (child<juce::Slider> ("mixKnob_").getValue(), static_cast<double> (0.8f));
    EXPECT_EQ (presetName(), "Picked");
}

// Preset files that are not strict UTF-8, on which JUCE's reader would hang the
// host's message thread or overflow its stack, reach the reader by three roads:
// the stored preset compared as the window opens, the arrows and a pick.
TEST_F (EditorTest, PresetFilesThatAreNotStrictUtf8AreRefusedByEveryRoad)
{
    using CraftedXmlTexts::Form;
    // The threadsafe style re-runs the test binary up to this test in the child, rather than
    // forking a process that already has JUCE's threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // All parameter values at once, so the whole setting can be compared before and after each
    // road.
    const auto liveSetting = [this]
    {
        std::vector<float> values;

        for (int k = 0; k < numParameters; ++k)
            values.push_back (processor.getParameter (k));

        return values;
    };

    // In a child process, so that a read that hangs or crashes fails this test only.
    EXPECT_EXIT (
        {
            CraftedXmlTexts::boundHangs();
            juce::StringArray names;
            bool held = true;

            for (const auto& text : CraftedXmlTexts::refusedTexts (Form::preset))
            {
                // Names are numbered from 10 upward. held stays false once any write fails, and
                // the child's exit reports it.
                names.add ("Crafted " + juce::String (names.size() + 10) + ".vmxp");
                held = held && writePresetBytes (names[names.size() - 1], text.bytes);
            }

            processor.setParameter (depth, 0.3f);
            const auto before = liveSetting();

            for (const auto& name : names)
            {
                // Each crafted file as the stored preset of a new window: the window's opening
                // comparison must read it without changing the setting.
                currentSlot().presetPath[0] = name;
                openEditor();
                letTheTimerRun();
                held = held && liveSetting() == before;
                editor.reset();
            }

            openEditor();
            letTheTimerRun();
            auto& menu = child<VeloraPresetMenu> ("presetMenu_");

            for (const auto& name : names)
            {
                // Each crafted file picked from the menu, then stepped from with the arrow;
                // neither may load anything.
                menu.setSelectedFilePath (name);
                editor->labelTextChanged (&menu);
                clickAndWait ("presetIncButton_");
                held = held && liveSetting() == before;
            }

            editor.reset();
            home.deleteRecursively();
            CraftedXmlTexts::exitChild (held);
        },
        ::testing::ExitedWithCode (0), "");

    // A well-formed document with multi-byte text from the same helper must still load, carrying
    // the depth 0.7 it is expected to hold.
    ASSERT_TRUE (writePresetBytes ("Multi.vmxp", CraftedXmlTexts::multiByteDocument (Form::preset)));
    openEditor();
    letTheTimerRun();
    auto& menu = child<VeloraPresetMenu> ("presetMenu_");
    menu.setSelectedFilePath ("Multi.vmxp");
    editor->labelTextChanged (&menu);
    EXPECT_EQ (processor.getParameter (depth), 0.7f);
}

// The visible dialogs are joined by commas, so "" means none and any extra dialog shows up in the
// text.
TEST_F (EditorTest, FileMenuResults)
{
    openEditor();
    letTheTimerRun();
    const auto visibleDialogs = [this]
    {
        juce::StringArray names;
        for (auto* name : { "savePresetBrowser_", "overwritePresetComponent_", "alert_", "aboutContainer_" })
            if (child (name).isVisible())
                names.add (name);
        return names.joinIntoString (",");
    };

    // Item numbers the menu does not define open nothing.
    for (const int nothing : { 0, -1, 5, 99 })
    {
        editor->fileMenuResult (nothing);
        EXPECT_EQ (visibleDialogs(), "") << nothing;
    }

    // "Save Preset" for a setting without a file makes the folder and asks for a name.
    ASSERT_FALSE (presetRoot().isDirectory());
    editor->fileMenuResult (Editor::savePreset);
    EXPECT_TRUE (presetRoot().isDirectory());
    EXPECT_EQ (visibleDialogs(), "savePresetBrowser_");
    dynamic_cast<VeloraFileBrowser&> (child ("savePresetBrowser_")).hide();

    // ... for a setting whose file exists, asks before overwriting it.
    const auto existing = writePresetFile ("Live/Wide.vmxp");
    currentSlot().presetPath[0] = "Live/Wide.vmxp";
    editor->fileMenuResult (Editor::savePreset);
    EXPECT_EQ (visibleDialogs(), "overwritePresetComponent_");
    EXPECT_EQ (child<VeloraOverwriteComponent> ("overwritePresetComponent_").presetFile, existing);
    EXPECT_EQ (messageOf ("overwritePresetComponent_"),
               "Are you sure you want to overwrite this preset?\n\n\"Live/Wide.vmxp\"");
    child<VeloraAlertComponent> ("overwritePresetComponent_").hide();

    // ... and never overwrites a file outside the preset folder, whatever the stored path says.
    const auto outside = home.getChildFile ("outside.vmxp");
    outside.replaceWithText ("keep");
    for (const auto& path : { juce::String ("../../../../../outside.vmxp"), outside.getFullPathName() })
    {
        currentSlot().presetPath[0] = path;
        editor->fileMenuResult (Editor::savePreset);
        EXPECT_EQ (visibleDialogs(), "savePresetBrowser_") << path;
        dynamic_cast<VeloraFileBrowser&> (child ("savePresetBrowser_")).hide();
    }
    EXPECT_EQ (outside.loadFileAsString(), "keep");

    editor->fileMenuResult (Editor::savePresetAs);
    EXPECT_EQ (visibleDialogs(), "savePresetBrowser_");
    dynamic_cast<VeloraFileBrowser&> (child ("savePresetBrowser_")).hide();

    // No manual exists in this home, so the item reports it with the full path instead of opening
    // anything.
    editor->fileMenuResult (Editor::userManual);
    EXPECT_EQ (visibleDialogs(), "alert_");
    EXPECT_EQ (messageOf ("alert_"), "User manual on: \"" + Editor::getUserManual().getFullPathName()
                                         + "\" is not available.");
    child<VeloraAlertComponent> ("alert_").hide();
    EXPECT_TRUE (host.changes.empty());
}

// Save Preset asks to overwrite only a preset of this product inside the preset folder; anything
// else sends the user to the browser.
TEST_F (EditorTest, SavePresetAsksToOverwriteOnlyAPresetOfThisProduct)
{
    openEditor();
    letTheTimerRun();
    const auto visibleDialog = [this]
    {
        for (auto* name : { "savePresetBrowser_", "overwritePresetComponent_" })
            if (child (name).isVisible())
                return juce::String (name);
        return juce::String();
    };

    writePresetFile ("Mine.vmxp");
    writePresetFile ("Sub/Deep.vmxp");
    // A file whose own name holds a backslash. Its stored path "a\\b.vmxp" reads as folder a and
    // file b.vmxp, which does not exist.
    writePresetFile ("a\\b.vmxp");   // a name holding a backslash, which stored paths read as a separator
    auto other = processor.writePreset (true);
    // The same preset under another product id must not be offered for overwriting.
    other.getChildByName ("Properties")->setAttribute ("deviceProductID", "com.other.Chorus");
    ASSERT_TRUE (other.writeTo (presetRoot().getChildFile ("Other.vmxp")));
    presetRoot().getChildFile ("LICENSE.txt").replaceWithText ("license");
    presetRoot().getChildFile ("Notes.vmxp").replaceWithText ("notes");
    const auto elsewhere = home.getChildFile ("Elsewhere");
    elsewhere.createDirectory();
    elsewhere.getChildFile ("victim.vmxp").replaceWithText ("victim");
    // "Linked" points outside the preset folder, so "Linked/victim.vmxp" resolves to a file
    // elsewhere in home.
    ASSERT_TRUE (elsewhere.createSymbolicLink (presetRoot().getChildFile ("Linked"), false));

    struct Case { const char* storedPath; const char* asked; };
    // asked is the file the question must hold. nullptr means the browser must open instead.
    const Case cases[] = {
        { "Mine.vmxp", "Mine.vmxp" },
        { "Sub\\Deep.vmxp", "Sub/Deep.vmxp" },
        { "LICENSE.txt", nullptr },
        { "Notes.vmxp", nullptr },
        { "Other.vmxp", nullptr },
        { "Linked/victim.vmxp", nullptr },
        { "a\\b.vmxp", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedPath);
        currentSlot().presetPath[0] = c.storedPath;
        editor->fileMenuResult (Editor::savePreset);

        if (c.asked != nullptr)
        {
            EXPECT_EQ (visibleDialog(), "overwritePresetComponent_");
            EXPECT_EQ (child<VeloraOverwriteComponent> ("overwritePresetComponent_").presetFile,
                       presetRoot().getChildFile (c.asked));
            child<VeloraAlertComponent> ("overwritePresetComponent_").hide();
        }
        else
        {
            EXPECT_EQ (visibleDialog(), "savePresetBrowser_");
            dynamic_cast<VeloraFileBrowser&> (child ("savePresetBrowser_")).hide();
        }
    }

    // No folder "a" was created, and the files reached through the link and the licence keep their
    // text.
    EXPECT_FALSE (presetRoot().getChildFile ("a").exists());
    EXPECT_EQ (elsewhere.getChildFile ("victim.vmxp").loadFileAsString(), "victim");
    EXPECT_EQ (presetRoot().getChildFile ("LICENSE.txt").loadFileAsString(), "license");
}

// A state whose stored path is a million characters long is refused: the path becomes empty and
// the label stays under 100 characters.
TEST_F (EditorTest, AStatesOverlongPresetPathIsRefusedAndTheLabelStaysShort)
{
    ModulixQR7150AudioProcessor other;
    other.programs[0].presetPath[0] = juce::String::repeatedString ("p", 1000000);
    loadStateWhileOpen (other);

    // Painting the label costs in proportion to its text: a short text paints quickly.
    EXPECT_EQ (currentSlot().presetPath[0], "");
    EXPECT_LT (presetName().length(), 100);
}

// The hot spot's click opens the about box modally, and one of its labels holds the version text.
TEST_F (EditorTest, AboutHotSpotShowsTheVersionInTheModalAboutBox)
{
    openEditor();
    clickAndWait ("aboutShowButton_");
    auto& about = child ("aboutContainer_");
    ASSERT_TRUE (about.isVisible());
    EXPECT_TRUE (about.isCurrentlyModal());

    juce::StringArray texts;
    for (auto* c : about.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
            texts.add (label->getText());
    EXPECT_TRUE (texts.contains ("1.0.1 (64bit)")) << texts.joinIntoString ("|");
}

//==============================================================================
/** strace attached to this process, failing the named system calls with EIO, or
    with the fault given (an strace inject= action), only on that path when one is
    given, for as long as it lives: a disk whose reads, flushes or renames fail, a
    file gone but for the folder listing, a write held back, made for one process. */
class InjectedFaults
{
public:
    /** Whether strace is installed and may attach to a process here. */
    static bool available()
    {
        // Runs strace on the true command. The exit status is 0 only when strace exists and may
        // trace a process here.
        return std::system ("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
    }

    // fault is an strace inject= action, by default failing each call with EIO. An empty path
    // applies the fault to every traced call of the process.
    InjectedFaults (const juce::String& calls, const juce::String& path, const juce::String& fault = "error=EIO")
    {
        // -f follows every thread of this process, and -qq with output to /dev/null keeps strace
        // silent. -p attaches to this process, and the same call list is given to trace= and
        // inject=.
        juce::StringArray arguments { "strace", "-f", "-qq", "-o", "/dev/null", "-p", juce::String (::getpid()),
                                      "-e", "trace=" + calls, "-e", "inject=" + calls + ":" + fault };
        // -P limits tracing, and so the injected fault, to calls on that path.
        if (path.isNotEmpty())
            arguments.addArray ({ "-P", path });

        // The pointers point into the arguments array, which lives until after the spawn. The
        // vector ends with the null posix_spawnp requires.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init (&quiet);
        // strace's own output and error go to /dev/null, so nothing it prints lands in the error
        // output a death test captures.
        posix_spawn_file_actions_addopen (&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&quiet, 2, "/dev/null", O_WRONLY, 0);
        const bool started = ::posix_spawnp (&tracer, "strace", &quiet, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&quiet);

        // attached is true only when strace started and this process became traced within the
        // wait, because calls made before the attach are not faulted.
        attached = started && waitUntilTraced (true);
    }

    // Ends strace, reaps it, then waits until this process is no longer traced, so calls made
    // after the scope run without faults.
    ~InjectedFaults()
    {
        ::kill (tracer, SIGTERM);
        ::waitpid (tracer, nullptr, 0);
        waitUntilTraced (false);
    }

    bool attached = false;

private:
    static bool isTraced()
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        // The status line "TracerPid:" holds the tracing process's id, 0 when untraced.
        return status.fromFirstOccurrenceOf ("TracerPid:", false, false).trim().getIntValue() != 0;
    }

    static bool waitUntilTraced (bool traced)
    {
        // Up to 1000 checks 10 ms apart, about ten seconds. The sleep sits in the loop's
        // increment, so it runs after each failed check.
        for (int tries = 0; tries < 1000; ++tries, std::this_thread::sleep_for (std::chrono::milliseconds (10)))
            if (isTraced() == traced)
                return true;

        return false;
    }

    pid_t tracer = 0;
};

/** Ends the process as a failure when it is not told in time that the work is done:
    a message thread stuck in a blocking call never would. */
class Watchdog
{
public:
    Watchdog()
        : thread ([this]
          {
              // 600 tenths of a second: the work has about a minute. Checking every tenth lets the
              // destructor's join return within 100 ms of finishing.
              for (int tenths = 0; tenths < 600 && ! finished; ++tenths)
                  std::this_thread::sleep_for (std::chrono::milliseconds (100));

              if (! finished)
              {
                  std::fputs ("the message thread is blocked\n", stderr);
                  // _Exit ends the process without running destructors or exit handlers, which a
                  // blocked message thread could hold up. Its code 2 fails an EXPECT_EXIT that
                  // wants 0.
                  std::_Exit (2);
              }
          })
    {
    }

    // Setting the flag lets the watchdog's loop end at its next check, and the join waits for
    // that.
    ~Watchdog()
    {
        finished = true;
        thread.join();
    }

private:
    std::atomic<bool> finished { false };
    std::thread thread;
};

/** Tells what went wrong in a child process, on its error output, and counts it. */
struct ProblemReport
{
    // Each wrong condition prints its text to the error output and adds one to the count.
    void operator() (bool isWrong, const char* text)
    {
        if (isWrong)
        {
            std::fprintf (stderr, "%s\n", text);
            ++count;
        }
    }

    /** Ends the child process with the number of problems told as its exit
        code, once their texts are out. */
    [[noreturn]] void exitWithCount() const
    {
        // _Exit does not flush stdio, so stderr is flushed first or the texts could be lost.
        std::fflush (stderr);
        std::_Exit (count);
    }

    int count = 0;
};

// Another thread keeps replacing a preset by rename, now with a named pipe, now with the preset
// again. Every road that reads a preset must not block on the pipe; the watchdog ends the child if
// one does.
TEST_F (EditorTest, APipeSwappedInForAPresetByAnotherThreadNeverBlocksTheWindow)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            const Watchdog watchdog;
            writePresetFile ("A.vmxp");
            const auto swapped = writePresetFile ("Swap.vmxp");
            writePresetFile ("Z.vmxp");
            const auto presetText = swapped.loadFileAsString().toStdString();
            openEditor();
            letTheTimerRun();

            // As a sync tool or a script that replaces files by rename: now a pipe, now
            // the preset again.
            std::atomic<bool> swapping { true };
            std::thread swapper ([&]
            {
                // The pipe and the copy are made beside the target, so each rename replaces the
                // preset in one step.
                const auto target = swapped.getFullPathName().toStdString();
                const auto pipe = swapped.getSiblingFile (".pipe").getFullPathName().toStdString();
                const auto copy = swapped.getSiblingFile (".copy").getFullPathName().toStdString();

                // Each round first puts a pipe at the preset's name, then a fresh copy of the
                // preset's text.
                while (swapping)
                {
                    ::mkfifo (pipe.c_str(), 0600);
                    ::rename (pipe.c_str(), target.c_str());

                    if (auto* out = std::fopen (copy.c_str(), "w"))
                    {
                        std::fputs (presetText.c_str(), out);
                        std::fclose (out);
                    }

                    ::rename (copy.c_str(), target.c_str());
                }
            });

            auto& menu = presetMenu();
            auto& question = child<VeloraOverwriteComponent> ("overwritePresetComponent_");

            // Every road that reads a preset: the arrows, a pick from the menu, the
            // timer's comparison, "Save Preset"'s look at its file and the save itself.
            for (int step = 0; step < 4000; ++step)
            {
                switch (step % 4)
                {
                    case 0:  editor->buttonClicked (&child<juce::Button> ("presetIncButton_")); break;
                    // getNumOfFiles counts one more than the files listed, so this picks ids 1 to
                    // n in turn. Example: with 3 files, steps 1, 5, 9 pick ids 2, 3, 1.
                    case 1:  menu.setSelectedFileIndex (1 + step % juce::jmax (1, menu.getNumOfFiles() - 1));
                             editor->labelTextChanged (&menu);
                             break;
                    case 2:  editor->timerCallback(); break;
                    default:
                        // Set every time, because the other roads change the stored path.
                        currentSlot().presetPath[0] = "Swap.vmxp";
                        editor->fileMenuResult (Editor::savePreset);

                        // OK saves, or turns the same box into the failure report, so the box may
                        // still show and is hidden next.
                        if (question.isVisible())
                            question.okButtonClicked();   // saves, or turns into the failure report

                        if (question.isVisible())
                            question.hide();

                        // Save Preset shows the browser instead when it does not treat the path as
                        // an existing preset.
                        if (saveBrowser().isVisible())
                            saveBrowser().hide();

                        break;
                }
            }

            swapping = false;
            swapper.join();
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

// Truncated, Empty, Huge and Other are regular files that cannot be this setting's preset. Pipe,
// Device and Dangling are not regular files at all.
TEST_F (EditorTest, WhatCannotBeLoadedIsNeverShownAsTheLoadedPreset)
{
    const auto text = writePresetFile ("Good.vmxp").loadFileAsString();
    auto other = processor.writePreset (true);
    other.getChildByName ("Properties")->setAttribute ("deviceProductID", "com.other.Chorus");
    ASSERT_TRUE (other.writeTo (presetRoot().getChildFile ("Other.vmxp")));
    presetRoot().getChildFile ("Truncated.vmxp").replaceWithText (text.substring (0, text.length() / 2));
    ASSERT_TRUE (presetRoot().getChildFile ("Empty.vmxp").create());
    // The real preset with a comment of one mebibyte of spaces after it.
    presetRoot().getChildFile ("Huge.vmxp").replaceWithText (text + "<!--" + juce::String::repeatedString (" ", 1 << 20) + "-->");
    ASSERT_EQ (::mkfifo (presetRoot().getChildFile ("Pipe.vmxp").getFullPathName().toRawUTF8(), 0600), 0);
    // Device points at /dev/zero and Dangling at a file that does not exist.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presetRoot().getChildFile ("Device.vmxp"), false));
    ASSERT_TRUE (presetRoot().getChildFile ("Missing.vmxp").createSymbolicLink (presetRoot().getChildFile ("Dangling.vmxp"), false));

    // Only Good holds this setting: what is loaded shows unmarked, nothing else.
    const std::map<juce::String, juce::String> shownAfterLoading {
        { "Good", "Good" }, { "Truncated", "Truncated*" }, { "Empty", "Empty*" }, { "Huge", "Huge*" }, { "Other", "Other*" },
    };

    // Looks up the expected label for a reached name, with a text that can never match for a name
    // not in the map.
    const auto shownFor = [&] (const juce::String& name)
    {
        const auto known = shownAfterLoading.find (name);
        return known != shownAfterLoading.end() ? known->second : juce::String ("(no such file is listed)");
    };

    openEditor();
    letTheTimerRun();
    auto& menu = presetMenu();
    juce::StringArray stepped;

    // Five steps with five listed files reach each once, in the menu's order, which the test does
    // not fix.
    for (size_t step = 0; step < shownAfterLoading.size(); ++step)
    {
        clickAndWait ("presetIncButton_");
        letTheTimerRun();
        const auto name = activePresetFile().getFileNameWithoutExtension();
        stepped.add (name);
        EXPECT_EQ (presetName(), shownFor (name)) << name << " reached with the arrow";

        // The same file picked from the menu.
        menu.setSelectedFileIndex (menu.getSelectedFileIndex());
        editor->labelTextChanged (&menu);
        letTheTimerRun();
        EXPECT_EQ (presetName(), shownFor (name)) << name << " picked from the menu";
    }

    // Sorted case-sensitively, so the five names reached can be compared however the menu ordered
    // them.
    stepped.sort (false);
    EXPECT_EQ (stepped.joinIntoString (" "), "Empty Good Huge Other Truncated") << "only regular files are listed";

    // A stored path (a program change, a project) naming what is no regular file.
    for (const auto* name : { "Pipe", "Device", "Dangling" })
    {
        currentSlot().presetPath[0] = juce::String (name) + ".vmxp";
        processor.presetChanged = true;
        processor.paramsChanged = true;
        letTheTimerRun();
        EXPECT_EQ (presetName(), juce::String (name) + "*") << name;
    }
}

// A listed preset that cannot be read loads nothing, so the preset before it plays
// on: the name shown must say so, however the window came to name it.
TEST_F (EditorTest, APresetThatCouldNotBeReadIsShownMarkedByEveryRoad)
{
    // Each case runs in its own re-run child, since a case changes permissions or attaches strace
    // to the process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Outlives the case lambda so the injection stays on through all of the child's checks; reset
    // before the child exits.
    std::unique_ptr<InjectedFaults> gone;

    struct Case
    {
        const char* what;
        bool needsStrace;
        std::function<bool (const juce::File& preset)> makeUnreadable;
    };

    const Case cases[] = {
        { "its folder can be listed but not entered", false, [] (const juce::File& preset)
          {
              // Dropping the folder's execute bit leaves its listing readable but its files
              // unreachable. obeyPermissionBits must also hold, or the case counts as not
              // arranged.
              return ::chmod (preset.getParentDirectory().getFullPathName().toRawUTF8(), 0644) == 0
                  && modulix_test::obeyPermissionBits();
          } },
        { "it is gone but for the folder listing taken before", true, [&gone] (const juce::File& preset)
          {
              // Every file call on the preset's path fails with ENOENT, as for a file deleted
              // after the listing was taken.
              gone = std::make_unique<InjectedFaults> ("%file", preset.getFullPathName(), "error=ENOENT");
              return gone->attached;
          } },
    };

    // Cases needing strace are collected and reported as a skip rather than failing where strace
    // cannot attach.
    const bool canInject = InjectedFaults::available();
    juce::StringArray untested;

    for (const auto& c : cases)
    {
        if (c.needsStrace && ! canInject)
        {
            untested.add (c.what);
            continue;
        }

        EXPECT_EXIT (
            {
                processor.setParameter (depth, 0.3f);
                writePresetFile ("Readable.vmxp");
                processor.setParameter (depth, 0.7f);
                const auto unreadable = writePresetFile ("Locked/Unreadable.vmxp");

                if (! c.makeUnreadable (unreadable))
                    std::_Exit (3);

                ProblemReport report;
                float playing = 0;

                const auto check = [&] (const juce::String& road)
                {
                    // Three problems are possible per road: the unreadable preset was not reached,
                    // the depth changed from what was playing, or the label is not the marked
                    // name.
                    letTheTimerRun();
                    report (activePresetFile() != unreadable, (road + ": the preset was not reached").toRawUTF8());
                    report (processor.getParameter (depth) != playing, (road + ": something was loaded").toRawUTF8());
                    report (presetName() != "Unreadable*", (road + ": shown as " + presetName()).toRawUTF8());
                };

                const auto loadReadable = [&]
                {
                    // Each road starts from a new window on Readable (depth 0.3), recorded as what
                    // plays, while Unreadable was written with depth 0.7.
                    openEditor();
                    letTheTimerRun();
                    auto& menu = presetMenu();
                    menu.setSelectedFilePath ("Readable.vmxp");
                    editor->labelTextChanged (&menu);
                    letTheTimerRun();
                    // The depth actually playing after Readable loaded; any later change means
                    // something loaded.
                    playing = processor.getParameter (depth);
                };

                // The arrows, one way and the other.
                for (const auto* arrow : { "presetIncButton_", "presetDecButton_" })
                {
                    loadReadable();

                    // At most two steps, since only two presets are listed; the loop stops as soon
                    // as the unreadable one is active.
                    for (int step = 0; step < 2 && activePresetFile() != unreadable; ++step)
                        editor->buttonClicked (&child<juce::Button> (arrow));

                    check (arrow);
                }

                // A pick from the menu.
                loadReadable();
                auto& menu = presetMenu();

                for (int id = 1; id < menu.getNumOfFiles(); ++id)
                    if (menu.getFilePath (id - 1) == unreadable.getFullPathName())
                        menu.setSelectedFileIndex (id);

                editor->labelTextChanged (&menu);
                check ("a pick from the menu");

                // A window opening with it selected.
                editor.reset();
                openEditor();
                check ("the window opening with it selected");

                gone.reset();
                ::chmod (unreadable.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
                report.exitWithCount();
            },
            ::testing::ExitedWithCode (0), "")
            << c.what;
    }

    if (! untested.isEmpty())
        GTEST_SKIP() << "strace is missing or may not attach to a process here, untested: " << untested.joinIntoString (", ");
}

// The same 10000 presets, once in one folder and once spread round-robin over 40 folders.
TEST_F (EditorTest, TenThousandPresetsFlatOrInFoldersAreListedWholeAndSteppedInOrder)
{
    constexpr int numPresets = 10000;

    for (const int numFolders : { 0, 40 })
    {
        SCOPED_TRACE (numFolders);
        presetRoot().deleteRecursively();

        for (int i = 0; i < numPresets; ++i)
            ASSERT_TRUE (presetRoot().getChildFile ((numFolders > 0 ? "Bank " + juce::String (i % numFolders) + "/" : juce::String())
                                                    + "p" + juce::String (i) + ".vmxp").create());

        openEditor();
        letTheTimerRun();
        // The order the arrows must follow, from the shared helper; it must hold every file.
        const auto expected = modulix_test::listInPostOrder (presetRoot(), "*.vmxp");
        ASSERT_EQ (expected.size(), numPresets);

        auto& next = child<juce::Button> ("presetIncButton_");
        int inOrder = 0;

        // One more step than there are presets. From Init.vmxp, which is not listed, the first
        // step goes to the first file, and the last step wraps back to it: 10001 matches.
        for (int step = 0; step <= numPresets; ++step)
        {
            editor->buttonClicked (&next);
            inOrder += activePresetFile().getFullPathName() == expected[step % numPresets] ? 1 : 0;
        }

        EXPECT_EQ (inOrder, numPresets + 1) << "every preset once, in order, then round to the first";

        // A preset saved now shows as it is, and the arrows go on from it.
        saveAs ("Zeta new");
        letTheTimerRun();
        EXPECT_EQ (presetName(), "Zeta new");
        const auto listed = modulix_test::listInPostOrder (presetRoot(), "*.vmxp");
        const int saved = listed.indexOf (presetRoot().getChildFile ("Zeta new.vmxp").getFullPathName());
        ASSERT_GE (saved, 0);
        editor->buttonClicked (&next);
        EXPECT_EQ (activePresetFile().getFullPathName(), listed[(saved + 1) % listed.size()]);
        editor.reset();
    }
}

TEST_F (EditorTest, APresetBeyondTheMenusBoundsIsShownAsItIsAndSteppedFrom)
{
    // A folder chain two levels deeper than the menu's limit, so Bottom.vmxp is not listed in the
    // menu.
    juce::String deep = "Deep";
    for (int level = 1; level <= VeloraOptionMenuTree::maxDepth + 2; ++level)
        deep << "/D" << level;

    writePresetFile ("Top1.vmxp");
    writePresetFile ("Top2.vmxp");
    writePresetFile (deep + "/Bottom.vmxp");
    currentSlot().presetPath[0] = deep + "/Bottom.vmxp";

    openEditor();
    letTheTimerRun();
    EXPECT_EQ (presetName(), "Bottom");

    // Walks the whole menu to its last item, which must be the disabled text saying the listing
    // was cut.
    juce::PopupMenu::Item last;
    for (juce::PopupMenu::MenuItemIterator items (presetMenu().getRootMenu()); items.next();)
        last = items.getItem();
    EXPECT_EQ (last.text, VeloraOptionMenuTree::listCutText);
    EXPECT_FALSE (last.isEnabled);

    // The arrows go on from it: it comes after every listed file.
    const auto topFiles = modulix_test::listInPostOrder (presetRoot(), "Top*.vmxp");
    // Forward from the unlisted deep preset goes to the first listed file. After Bottom is made
    // active again, backward goes to the last listed file, as though Bottom came after them all.
    clickAndWait ("presetIncButton_");
    EXPECT_EQ (activePresetFile().getFullPathName(), topFiles[0]);
    currentSlot().presetPath[0] = deep + "/Bottom.vmxp";
    // Both flags are raised by hand so a tick takes the restored path, as after a host's change.
    processor.presetChanged = true;
    processor.paramsChanged = true;
    letTheTimerRun();
    clickAndWait ("presetDecButton_");
    EXPECT_EQ (activePresetFile().getFullPathName(), topFiles[1]);

    // A preset saved down there shows as it is too.
    editor->fileMenuResult (Editor::savePresetAs);
    // The browser is pointed straight at the deep folder, below where the menu lists.
    browsedFiles().setRoot (presetRoot().getChildFile (deep));
    typeIntoSaveBrowser ("Saved");
    letTheTimerRun();
    EXPECT_TRUE (holdsCurrentSetting (presetRoot().getChildFile (deep + "/Saved.vmxp")));
    EXPECT_EQ (currentSlot().presetPath[0], deep + "/Saved.vmxp");
    EXPECT_EQ (presetName(), "Saved");
}

// A preset saved through a second path to a folder must be recognised as the listed file,
// whichever of the two paths the folder walk meets first.
TEST_F (EditorTest, APresetInAFolderWithASecondPathIsShownAsListedWhicheverPathTheDiskListsFirst)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // A folder of presets and a second path to it beside it. The walk lists the
    // folder once, under the path the disk lists first; a preset saved under the
    // other path is the same file all the same.
    struct Case
    {
        const char* what;
        // true: the folder is bind-mounted at the second path; false: the second path is a
        // symbolic link to the folder.
        bool needsMount;          // the second path is the folder mounted again, else a symbolic link
        bool secondListedFirst;
        bool saveIntoSecond;
    };

    const Case cases[] = {
        { "link listed first, saved into the folder", false, true, false },
        { "link listed first, saved into the link", false, true, true },
        { "folder listed first, saved into the folder", false, false, false },
        { "folder listed first, saved into the link", false, false, true },
        { "second mount listed first, saved into the folder", true, true, false },
        { "second mount listed first, saved into the second mount", true, true, true },
        { "folder listed first, saved into the second mount", true, false, true },
        { "folder listed first, saved into the folder beside its second mount", true, false, false },
    };

    // The first folder name the disk's own iteration yields under the preset root, empty when
    // none.
    const auto firstFolderListed = []
    {
        for (const auto& entry : std::filesystem::directory_iterator (presetRoot().getFullPathName().toStdString()))
            if (entry.is_directory())
                return juce::String (entry.path().filename().string());

        return juce::String();
    };

    // The disk orders names by their hash or by when they were made: each order
    // comes of one choice of names and order of making.
    const auto arrange = [&] (const Case& c) -> std::pair<juce::String, juce::String>
    {
        // Tries both orders of making and both name pairs until the disk lists the wanted path
        // first. An empty pair means no arrangement gave that order.
        for (const bool secondMadeFirst : { false, true })
        {
            using Names = std::pair<juce::String, juce::String>;

            for (const auto& [folder, second] : { Names ("A", "B"), Names ("B", "A") })
            {
                presetRoot().deleteRecursively();
                presetRoot().createDirectory();
                const auto folderPath = presetRoot().getChildFile (folder).getFullPathName();
                const auto secondPath = presetRoot().getChildFile (second).getFullPathName();
                // For a mount, the second path is only an empty folder here; the bind mount over
                // it comes later, inside the child's private mounts.
                const auto makeSecond = [&] { return c.needsMount ? ::mkdir (secondPath.toRawUTF8(), 0755) == 0
                                                                  : ::symlink (folderPath.toRawUTF8(), secondPath.toRawUTF8()) == 0; };

                if ((secondMadeFirst && ! makeSecond()) || ! juce::File (folderPath).createDirectory() || (! secondMadeFirst && ! makeSecond()))
                    return {};

                // Kept only when whether the second path is listed first matches the case's wish.
                if ((firstFolderListed() == second) == c.secondListedFirst)
                    return { folder, second };
            }
        }

        return {};
    };

    // Two paths name the same file when both exist and share device and inode, however each was
    // spelled.
    const auto sameFile = [] (const juce::String& a, const juce::File& b)
    {
        struct stat statusA {}, statusB {};
        return ::stat (a.toRawUTF8(), &statusA) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &statusB) == 0
            && statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
    };

    // Onto the saved preset again from either side: each arrow away, then back.
    const std::pair<const char*, const char*> roundTrips[] = { { "presetIncButton_", "presetDecButton_" },
                                                               { "presetDecButton_", "presetIncButton_" } };

    // In a child process of its own, whose mounts vanish with it; exits with the number of problems.
    const auto runCase = [&] (const Case& c)
    {
        // Runs in a death-test child; the mount and any problems end with it, and the exit code is
        // the count.
        ProblemReport report;
        const auto [folder, second] = arrange (c);

        if (folder.isEmpty())
        {
            report (true, "the disk's order could not be arranged");
            report.exitWithCount();
        }

        // Private mounts keep the bind mount from reaching the rest of the system. Code 3 fails
        // the EXPECT_EXIT, separate from the problem count.
        if (c.needsMount && (! modulix_test::enterPrivateMounts()
                              || ::mount (presetRoot().getChildFile (folder).getFullPathName().toRawUTF8(),
                                          presetRoot().getChildFile (second).getFullPathName().toRawUTF8(),
                                          nullptr, MS_BIND, nullptr) != 0))
            std::_Exit (3);

        writePresetFile (folder + "/One.vmxp");
        writePresetFile ("Top.vmxp");
        processor.setParameter (depth, 0.7f);
        openEditor();
        letTheTimerRun();

        // The browser is rooted at the chosen path, so the stored path spells that path even when
        // it is the second one.
        const auto savedInto = c.saveIntoSecond ? second : folder;
        editor->fileMenuResult (Editor::savePresetAs);
        browsedFiles().setRoot (presetRoot().getChildFile (savedInto));
        typeIntoSaveBrowser ("Saved");
        letTheTimerRun();
        report (currentSlot().presetPath[0] != savedInto + "/Saved.vmxp", "the stored path is not the one saved");

        auto& menu = presetMenu();
        const auto saved = presetRoot().getChildFile (folder + "/Saved.vmxp");
        // One less than getNumOfFiles, as elsewhere: the count of listed files, which must be
        // three (One, Saved, Top).
        const int numFiles = menu.getNumOfFiles() - 1;
        int savedId = 0;

        // Finds the saved preset's id by identity, not by spelling, since the menu may list it
        // under the other path.
        for (int id = 1; id <= numFiles; ++id)
            if (sameFile (menu.getFilePath (id - 1), saved))
                savedId = id;

        report (numFiles != 3 || savedId == 0, "the saved preset is not listed once among three");

        const auto expectShownAndSelected = [&] (const juce::String& when)
        {
            // Collects every ticked item, submenus included, so a second tick on the same file
            // under the other path shows up.
            juce::Array<int> ticked;
            for (juce::PopupMenu::MenuItemIterator items (menu.getRootMenu(), true); items.next();)
                if (items.getItem().isTicked)
                    ticked.add (items.getItem().itemID);

            report (presetName() != "Saved", (when + ": the label is not the plain name").toRawUTF8());
            report (menu.getSelectedFileIndex() != savedId, (when + ": the saved preset is not selected").toRawUTF8());
            report (ticked != juce::Array<int> { savedId }, (when + ": the menu does not tick it alone").toRawUTF8());
        };

        expectShownAndSelected ("after the save");

        for (const auto& [away, back] : roundTrips)
        {
            const bool forward = juce::String (away) == "presetIncButton_";
            clickAndWait (away);
            letTheTimerRun();
            // The id expected after one arrow, with wrap-round. Example with three files and
            // savedId 1: forward gives 1 % 3 + 1 = 2; backward gives (1 + 3 - 2) % 3 + 1 = 3.
            report (menu.getSelectedFileIndex() != (forward ? savedId % numFiles + 1 : (savedId + numFiles - 2) % numFiles + 1),
                    "an arrow did not step from the saved preset");
            clickAndWait (back);
            letTheTimerRun();
            expectShownAndSelected (juce::String ("back with ") + back);
        }

        editor.reset();
        ::umount2 (presetRoot().getChildFile (second).getFullPathName().toRawUTF8(), MNT_DETACH);
        report.exitWithCount();
    };

    // Cases whose arrangement is not possible here are returned by name and reported as a skip.
    const auto untested = modulix_test::runArrangeableCases (cases, [&] (const Case& c)
    {
        EXPECT_EXIT (runCase (c), ::testing::ExitedWithCode (0), "") << c.what;
    });

    if (! untested.isEmpty())
        GTEST_SKIP() << "cannot mount here: " << untested.joinIntoString ("; ");
}

// Setting B and program 2 each name an existing preset, so every change below lands on a listed
// file.
TEST_F (EditorTest, EachPresetChangeReadsThePresetFolderTreeOnce)
{
    writePresetFile ("One.vmxp");
    writePresetFile ("Two.vmxp");
    currentSlot().presetPath[1] = "Two.vmxp";
    processor.programs[2].presetPath[0] = "One.vmxp";
    openEditor();
    letTheTimerRun();

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "next preset", [this] { clickAndWait ("presetIncButton_"); } },
        { "previous preset", [this] { clickAndWait ("presetDecButton_"); } },
        { "switch to setting B", [this] { clickAndWait ("abButton_"); } },
        { "program change by the host", [this] { processor.setCurrentProgram (2); } },
    };

    for (const auto& [change, make] : changes)
    {
        // The menu's count of builds before the change: exactly one more after it, even after
        // further ticks re-select the preset.
        const int builds = presetMenu().getNumOfBuilds();
        make();
        letTheTimerRun();
        // Waits well beyond the ticks that follow a change, so a second build from a late
        // re-selection would be counted.
        pumpMessages (200);   // well past the ticks that re-select the preset

        EXPECT_EQ (presetMenu().getNumOfBuilds(), builds + 1) << change;
        EXPECT_EQ (presetName(), juce::File (currentSlot().presetPath[currentSlot().activeChannel]).getFileNameWithoutExtension())
            << change;
    }

    // That one reading is of the disk as it is at the change.
    writePresetFile ("Three.vmxp");
    clickAndWait ("presetIncButton_");
    letTheTimerRun();
    EXPECT_EQ (presetMenu().getNumOfFiles() - 1, 3);
}

// The listing must not start while the browser is hidden; once shown, it must be whole, each entry
// once, in order.
TEST_F (EditorTest, TheSaveBrowserListsThePresetFolderOnlyOnceShownAndThenAllOfItInOrder)
{
    // Enough presets that the listing takes many turns of the browser's thread.
    constexpr int numPresets = 3000;

    for (int i = 0; i < numPresets; ++i)
        ASSERT_TRUE (presetRoot().getChildFile ("p" + juce::String (i) + ".vmxp").create());

    ASSERT_TRUE (presetRoot().getChildFile ("Bank").createDirectory());

    openEditor();
    letTheTimerRun();
    pumpMessages (300);   // time enough for a listing started with the window to show

    const auto& contents = browsedFiles().getDisplayComponent()->directoryContentsList;
    // Opening the window alone must leave the browser's list empty and not loading.
    EXPECT_EQ (contents.getNumFiles(), 0) << "listed while hidden";
    EXPECT_FALSE (contents.isStillLoading());

    editor->fileMenuResult (Editor::savePresetAs);
    ASSERT_TRUE (saveBrowser().isVisible());
    // 3000 presets plus the "Bank" folder make 3001 rows once the listing is complete.
    ASSERT_TRUE (pumpUntil ([&] { return ! contents.isStillLoading() && modulix_test::countListedRows (saveBrowser()) == numPresets + 1; },
                            modulix_test::generousWaitMs));

    // Each entry once, in JUCE's natural order (p2 before p10).
    std::set<juce::String> listed;
    juce::String previous;

    for (int row = 0; row < contents.getNumFiles(); ++row)
    {
        // Each name inserted once; compareNatural orders numbers by value, so "p2" comes before
        // "p10".
        const auto name = contents.getFile (row).getFileName();
        EXPECT_TRUE (listed.insert (name).second) << name;
        EXPECT_LE (previous.compareNatural (name), 0) << previous << " listed before " << name;
        previous = name;
    }

    EXPECT_EQ ((int) listed.size(), numPresets + 1);
    EXPECT_EQ (listed.count ("Bank"), 1u);

    // Closed by a save, it reads nothing more until it opens again.
    typeIntoSaveBrowser ("Saved");
    ASSERT_FALSE (saveBrowser().isVisible());
    pumpMessages (300);
    EXPECT_FALSE (contents.contains (presetRoot().getChildFile ("Saved.vmxp"))) << "listed while closed";

    editor->fileMenuResult (Editor::savePresetAs);
    EXPECT_TRUE (pumpUntil ([&] { return ! contents.isStillLoading() && contents.contains (presetRoot().getChildFile ("Saved.vmxp")); },
                            modulix_test::generousWaitMs));
}

TEST_F (EditorTest, EveryNameTheDiskTakesCanBeSavedAndSavedOver)
{
    openEditor();
    letTheTimerRun();

    // File names of 248 to 255 bytes with the extension, the longest the disk takes;
    // "é" takes two bytes.
    const juce::String names[] = {
        juce::String::repeatedString ("a", 243),
        juce::String::repeatedString ("b", 250),
        juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125),
    };

    for (const auto& name : names)
    {
        const auto file = presetRoot().getChildFile (name + ".vmxp");
        SCOPED_TRACE (file.getFileName().getNumBytesAsUTF8());

        // "Save Preset As...": first a new file, then over it after the question.
        for (const float value : { 0.3f, 0.7f })
        {
            processor.setParameter (depth, value);
            letTheTimerRun();
            saveAs (name);
            EXPECT_FALSE (saveBrowser().isVisible());
            EXPECT_TRUE (holdsCurrentSetting (file));
            EXPECT_EQ (currentSlot().presetPath[0], file.getFileName());
            EXPECT_EQ (presetName(), name);
        }

        // "Save Preset" over it.
        processor.setParameter (depth, 0.5f);
        letTheTimerRun();
        editor->fileMenuResult (Editor::savePreset);
        auto& question = child<VeloraOverwriteComponent> ("overwritePresetComponent_");
        ASSERT_TRUE (question.isVisible());
        clickButtonOf (question, "OK");
        EXPECT_FALSE (question.isVisible());
        EXPECT_TRUE (holdsCurrentSetting (file));
        EXPECT_EQ (presetName(), name);
    }

    // A folder of the longest name the new-folder dialog makes takes such a preset too.
    const auto longest = juce::File::createLegalFileName (juce::String::repeatedString ("c", 255));
    editor->fileMenuResult (Editor::savePresetAs);
    clickButtonOf (saveBrowser(), "New Folder");
    auto& newFolder = *modulix_test::findChild<VeloraNewFolderComponent> (saveBrowser());
    modulix_test::findChild<juce::TextEditor> (newFolder, "textEditor_")->setText (longest);
    newFolder.timerCallback();
    clickButtonOf (newFolder, "OK");
    ASSERT_TRUE (presetRoot().getChildFile (longest).isDirectory());
    browsedFiles().setRoot (presetRoot().getChildFile (longest));
    typeIntoSaveBrowser (names[1]);
    EXPECT_TRUE (holdsCurrentSetting (presetRoot().getChildFile (longest + "/" + names[1] + ".vmxp")));
    EXPECT_EQ (presetName(), names[1]);

    // Saves write a hidden temporary file first; none may remain in the preset folder.
    EXPECT_EQ (presetRoot().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file is left";
}

// Four ways the preset folder cannot be made. Each must bring an alert naming the folder and leave
// the disk, the active preset and the label unchanged.
TEST_F (EditorTest, APresetFolderThatCannotBeCreatedIsReportedAndNothingElseChanges)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The music folder under which the preset folder is made for these cases.
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    struct Case
    {
        const char* what;
        bool needsMount;
        std::function<bool()> arrange;
    };

    const Case cases[] = {
        { "the home folder is a file", false, [this]
          {
              // HOME names a regular file, so no folder can be made below it.
              const auto homeFile = home.getChildFile ("home-file");
              return homeFile.replaceWithText ("x") && ::setenv ("HOME", homeFile.getFullPathName().toRawUTF8(), 1) == 0;
          } },
        { "a file stands where the maker's folder belongs", false, [&]
          {
              // A regular file occupies the path of a folder on the way to the preset folder.
              const auto blocker = music.getChildFile ("Audio Music Apps/Velora");
              return blocker.getParentDirectory().createDirectory().wasOk() && blocker.replaceWithText ("x");
          } },
        { "the music folder is read-only", true, [&]
          {
              // The music folder remounted read-only inside the child's private mounts.
              return music.createDirectory().wasOk() && modulix_test::enterPrivateMounts()
                  && modulix_test::remountReadOnly (music.getFullPathName().toRawUTF8());
          } },
        { "the music folder's disk has no inode left", true, [&]
          {
              // A fresh tmpfs allowed one inode, which its root takes, so no new folder can be
              // made on it.
              return music.createDirectory().wasOk() && modulix_test::enterPrivateMounts()
                  && ::mount ("tmpfs", music.getFullPathName().toRawUTF8(), "tmpfs", 0, "nr_inodes=1") == 0;
          } },
    };

    // Cases needing mounts are skipped by name where mount namespaces are not available.
    const auto untested = modulix_test::runArrangeableCases (cases, [&] (const auto& c)
    {
        EXPECT_EXIT (
            {
                if (! c.arrange())
                    std::_Exit (3);

                openEditor();
                letTheTimerRun();
                const auto before = modulix_test::everythingBelow (home);
                const auto expected = juce::String (Editor::presetFolderFailedMessage) + "\n\n\""
                                    + presetRoot().getFullPathName() + "\"";
                ProblemReport report;

                // "Save Preset As...", and "Save Preset" for a setting without a file.
                for (const int item : { Editor::savePresetAs, Editor::savePreset })
                {
                    editor->fileMenuResult (item);
                    report (! child ("alert_").isVisible(), "the user was not told");
                    report (messageOf ("alert_") != expected, "the message does not name the folder");
                    report (saveBrowser().isVisible(), "a browser opened on a folder that is not there");
                    child<VeloraAlertComponent> ("alert_").hide();
                }

                report (modulix_test::everythingBelow (home) != before, "something changed on the disk");
                report (currentSlot().presetPath[0] != "Init.vmxp", "the active preset changed");
                report (presetName() != "Init*", "the label changed");
                std::fflush (stderr);
                ::umount2 (music.getFullPathName().toRawUTF8(), MNT_DETACH);
                std::_Exit (report.count);
            },
            ::testing::ExitedWithCode (0), "")
            << c.what;
    });

    if (! untested.isEmpty())
        GTEST_SKIP() << "mount namespaces are not available here, untested: " << untested.joinIntoString (", ");
}

// Only a failure after the new file has replaced the old may still count as saved. Failed
// read-back, flush or rename must report failure and leave the old file alone.
TEST_F (EditorTest, ASaveIsReportedAsDoneExactlyWhenTheNewPresetReplacedTheOld)
{
    if (! InjectedFaults::available())
        GTEST_SKIP() << "strace is missing or may not attach to a process here";

    GTEST_FLAG_SET (death_test_style, "threadsafe");

    struct Case
    {
        const char* what;
        // The system calls failed with EIO, named as strace's trace= takes them.
        const char* calls;
        // true: only calls on Old.vmxp fail; false: the calls fail on every path.
        bool onThePresetOnly;
        bool saved;
    };

    // The reads fail on the preset path only, after the rename has put the new file there, so the
    // save already happened and is expected to be reported as saved.
    const Case cases[] = {
        { "reading the preset fails once the new one has replaced it", "read,pread64,readv,preadv", true, true },
        { "reading back what was written fails", "pread64", false, false },
        { "flushing it to the disk fails", "fsync", false, false },
        { "the rename fails", "rename,renameat,renameat2", false, false },
    };

    for (const auto& c : cases)
    {
        // Save Preset makes Old.vmxp the active preset; Save As starts from Init.vmxp and types
        // "Old".
        for (const int road : { Editor::savePreset, Editor::savePresetAs })
        {
            EXPECT_EXIT (
                {
                    const auto save = editSettingToSaveOverOld (road == Editor::savePreset ? "Old.vmxp" : "Init.vmxp");

                    // Up to the question whether to overwrite it.
                    auto* box = &child<VeloraOverwriteComponent> ("overwritePresetComponent_");
                    editor->fileMenuResult (road);

                    if (road == Editor::savePresetAs)
                    {
                        typeIntoSaveBrowser ("Old");
                        box = &browserQuestion();
                    }

                    if (! box->isVisible())
                        std::_Exit (3);

                    {
                        const InjectedFaults faults (c.calls, c.onThePresetOnly ? save.old.getFullPathName() : juce::String());

                        if (! faults.attached)
                            std::_Exit (4);

                        box->okButtonClicked();
                    }

                    const bool reportedSaved = ! box->isVisible();
                    ProblemReport report;
                    report (reportedSaved != c.saved, reportedSaved ? "reported as saved" : "reported as not saved");

                    if (reportedSaved)
                    {
                        report (! holdsCurrentSetting (save.old), "the file does not hold the saved setting");
                        report (currentSlot().presetPath[0] != "Old.vmxp", "the saved file was not recorded");
                        report (presetName() != "Old", "the label does not show the saved preset");
                    }
                    else
                    {
                        report (save.old.loadFileAsString() != save.before, "the old preset changed");
                        report (currentSlot().presetPath[0] != save.activeBefore, "the active preset changed");
                        report (presetName() != save.shownBefore, "the label left the active preset");
                    }

                    report (leftATemporaryFile(), "a temporary file was left behind");
                    report.exitWithCount();
                },
                ::testing::ExitedWithCode (0), "")
                << c.what << ", " << roadName (road);
        }
    }
}

/** Lowers this process's file-size limit (RLIMIT_FSIZE, the soft one, as ulimit -f
    does) for as long as it lives. Writes to regular files past it fail, and one
    that starts at it raises SIGXFSZ, which ends the process: nothing may write to
    a regular file meanwhile, the error output a death test captures included. */
class ScopedFileSizeLimit
{
public:
    // The previous limits are read first, so the destructor can restore them and lower can clamp
    // to the hard limit.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        lower (bytes);
    }

    // Restores the soft limit as it was, so writes after the scope, the error output included, are
    // unlimited again.
    ~ScopedFileSizeLimit()  { ::setrlimit (RLIMIT_FSIZE, &previous); }

    /** Lowers the limit further; safe from any thread. */
    void lower (rlim_t bytes) const
    {
        // Starts from the saved limits each time, so the soft limit can never exceed the saved
        // hard limit, which cannot be raised here.
        auto limit = previous;
        limit.rlim_cur = std::min (bytes, previous.rlim_max);
        ::setrlimit (RLIMIT_FSIZE, &limit);
    }

private:
    struct rlimit previous {};
};

/** True while that thread of this process is in a write to a save's temporary file. */
bool isWritingATemporaryFile (pid_t thread)
{
    // A thread's syscall file holds the number of the call it is in, then the call's arguments in
    // hex; the first argument of write is the descriptor.
    const auto call = juce::StringArray::fromTokens (
        juce::File ("/proc/self/task/" + juce::String (thread) + "/syscall").loadFileAsString(), false);

    // The descriptor's link names the open file, and a save's temporary file ends in ".saving".
    return call.size() > 1 && call[0].getIntValue() == SYS_write
        && juce::File ("/proc/self/fd/" + juce::String (call[1].getHexValue32())).getLinkedTarget()
               .getFileName().endsWith (".saving");
}

TEST_F (EditorTest, ASaveBeyondTheFileSizeLimitIsReportedAndTheHostLivesOn)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // Each road runs in its own child, since a file-size limit applies to the whole process.
    for (const int road : { Editor::savePreset, Editor::savePresetAs })
    {
        EXPECT_EXIT (
            {
                const auto save = editSettingToSaveOverOld (road == Editor::savePreset ? "Old.vmxp" : "Init.vmxp");

                // The size of the preset these saves write.
                const auto measured = home.getChildFile ("measured.vmxp");
                if (! ModulixQR7150PatchXml::writeFile (processor.writePreset (true), measured))
                    std::_Exit (3);
                const auto presetSize = (rlim_t) measured.getSize();
                ProblemReport report;

                // From no byte at all (ulimit -f 0) to one byte short, then just enough:
                // every limit near both ends, a stride through the middle, where the
                // kernel treats all alike (the first write comes back short) and each
                // save costs a round of the dialogs.
                constexpr rlim_t nearTheEnds = 16;
                constexpr rlim_t stride = 13;

                for (rlim_t limit = 0; limit <= presetSize;
                     limit += limit < nearTheEnds || limit + nearTheEnds >= presetSize ? 1 : stride)
                {
                    // A new question each round. The setting still differs from Old.vmxp, so the
                    // question shows when Old.vmxp exists.
                    auto& box = askToOverwrite (road, "Old");

                    if (! box.isVisible())
                        std::_Exit (4);

                    {
                        // The limit holds only around the save. The report's texts are written to
                        // the captured error output afterwards and cannot trip SIGXFSZ.
                        const ScopedFileSizeLimit limited (limit);
                        box.okButtonClicked();
                    }

                    const bool reportedSaved = ! box.isVisible();

                    // Only a limit of the full preset size lets the whole file be written. Every
                    // smaller limit must fail and leave everything as it was.
                    if (limit == presetSize)
                    {
                        report (! reportedSaved, "a preset within the limit was not saved");
                        report (! holdsCurrentSetting (save.old), "the file does not hold the saved setting");
                    }
                    else
                    {
                        report (reportedSaved, "reported as saved");
                        report (! messageIn (box).startsWith (VeloraOverwriteComponent::saveFailedMessage),
                                "the failure was not shown");
                        report (save.old.loadFileAsString() != save.before, "the old preset changed");
                        report (currentSlot().presetPath[0] != save.activeBefore, "the active preset changed");
                        report (presetName() != save.shownBefore, "the label left the active preset");
                        // The report is closed with its OK, and the browser, which Save As may
                        // have left open, is hidden before the next round.
                        box.okButtonClicked();
                        saveBrowser().hide();
                    }

                    report (leftATemporaryFile(), "a temporary file was left behind");
                }

                report.exitWithCount();
            },
            ::testing::ExitedWithCode (0), "")
            << roadName (road);
    }
}

// The limit falls only while the save's write is already on its way into the kernel, not before
// the save starts.
TEST_F (EditorTest, AFileSizeLimitLoweredWhileTheSaveWritesFailsItAndTheHostLivesOn)
{
    if (! InjectedFaults::available())
        GTEST_SKIP() << "strace is missing or may not attach to a process here";

    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const int road : { Editor::savePreset, Editor::savePresetAs })
    {
        EXPECT_EXIT (
            {
                const auto save = editSettingToSaveOverOld ("Old.vmxp");

                auto& box = askToOverwrite (road, "Old");

                if (! box.isVisible())
                    std::_Exit (3);

                // Another thread of the host lowers the limit below the preset's size
                // while the save's write is held on its way into the kernel: the
                // write then comes back short.
                const auto messageThread = (pid_t) ::syscall (SYS_gettid);
                std::atomic<bool> saveEnded { false };
                std::atomic<bool> loweredDuringTheWrite { false };

                {
                    const ScopedFileSizeLimit limit (RLIM_INFINITY);
                    std::thread lowerer ([&]
                    {
                        // Polls every millisecond until the message thread is seen inside a write
                        // to the temporary file, or the save ends.
                        while (! saveEnded && ! loweredDuringTheWrite)
                        {
                            if (isWritingATemporaryFile (messageThread))
                            {
                                // 100 bytes, below the preset's size, so the held write comes back
                                // short.
                                limit.lower (100);
                                loweredDuringTheWrite = true;
                            }

                            std::this_thread::sleep_for (std::chrono::milliseconds (1));
                        }
                    });

                    const InjectedFaults heldWrites ("write", {}, "delay_enter=300000");

                    if (heldWrites.attached)
                        box.okButtonClicked();

                    saveEnded = true;
                    lowerer.join();

                    if (! heldWrites.attached)
                        std::_Exit (4);
                }

                ProblemReport report;
                report (! loweredDuringTheWrite, "the save's write was not seen on its way");
                report (box.isVisible() && ! messageIn (box).startsWith (VeloraOverwriteComponent::saveFailedMessage),
                        "the failure was not shown");
                report (! box.isVisible(), "reported as saved");
                report (save.old.loadFileAsString() != save.before, "the old preset changed");
                report (leftATemporaryFile(), "a temporary file was left behind");
                report.exitWithCount();
            },
            ::testing::ExitedWithCode (0), "")
            << roadName (road);
    }
}

//==============================================================================
/** A stand-in desktop opener on PATH: records its arguments, one per line, and
    its process id, then waits while a hold file exists, so that the test can
    look at what it was given from outside. The host's side holds a project
    file and a socket open, as hosts do, neither marked close-on-exec. */
class OpenerTest : public EditorTest
{
protected:
    // The opener script writes to ".part" files and renames them, so the test never reads them
    // half-written. It then loops while the hold file exists, keeping it alive for inspection.
    OpenerTest()
    {
        const auto bin = home.getChildFile ("bin");
        bin.createDirectory();
        opener.replaceWithText ("#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" > \"" + arguments.getFullPathName() + ".part\"\n"
                                "echo $$ > \"" + pidFile.getFullPathName() + ".part\"\n"
                                "mv \"" + arguments.getFullPathName() + ".part\" \"" + arguments.getFullPathName() + "\"\n"
                                "mv \"" + pidFile.getFullPathName() + ".part\" \"" + pidFile.getFullPathName() + "\"\n"
                                "while [ -e \"" + hold.getFullPathName() + "\" ]; do sleep 0.02; done\n",
                                false, false, "\n");
        opener.setExecutePermission (true);
        // The script's folder goes first on PATH, so launches find this opener before any
        // installed one; the old PATH is restored in the destructor.
        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);

        projectFile.replaceWithText ("session");
        // Opened without close-on-exec, as is the socket pair: if a launch leaked them, they would
        // show among the opener's descriptors.
        projectDescriptor = ::open (projectFile.getFullPathName().toRawUTF8(), O_RDONLY);
        ::socketpair (AF_UNIX, SOCK_STREAM, 0, sockets);
    }

    ~OpenerTest() override
    {
        // Deleting the hold file first lets any opener still waiting finish.
        hold.deleteFile();
        ::close (projectDescriptor);
        ::close (sockets[0]);
        ::close (sockets[1]);
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
    }

    /** What the opener received, once it has run: its arguments and the targets
        of its open descriptors. */
    struct Launch
    {
        // The arguments as the script printed them, one per line, each followed by a newline.
        juce::String arguments;
        juce::StringArray descriptorTargets;
        int pid = 0;
    };

    // The hold file exists before the launch, so the opener waits after writing its files while
    // its descriptors are read.
    Launch launchFromFileMenu (int item)
    {
        hold.create();
        editor->fileMenuResult (item);

        Launch launch;
        // The pid file appears only after the arguments file is in place, so once it exists both
        // can be read.
        if (! pumpUntil ([this] { return pidFile.existsAsFile(); }, 10000))
            return launch;

        launch.arguments = arguments.loadFileAsString();
        launch.pid = pidFile.loadFileAsString().getIntValue();

        for (const auto& entry : juce::File ("/proc/" + juce::String (launch.pid) + "/fd")
                                     .findChildFiles (juce::File::findFilesAndDirectories, false))
        {
            // readlink does not end the text with a null and returns -1 on failure. The zeroed
            // buffer, the size minus one and jmax with 0 keep the text well formed either way.
            char target[4096] {};
            const auto length = ::readlink (entry.getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
            launch.descriptorTargets.add (juce::String::fromUTF8 (target, static_cast<int> (juce::jmax<ssize_t> (0, length))));
        }

        // Let it finish, and wait until it has exited.
        hold.deleteFile();
        // Waits until the opener is gone or is a zombie, within ten seconds.
        pumpUntil ([&launch] { return ! isRunning (launch.pid); }, 10000);
        return launch;
    }

    /** Only the opener's own script and /dev/null: nothing of the host's. */
    void expectNothingInherited (const Launch& launch) const
    {
        // An empty list means the descriptors were never read, which must not pass as nothing
        // inherited.
        EXPECT_FALSE (launch.descriptorTargets.isEmpty());

        for (const auto& target : launch.descriptorTargets)
            EXPECT_TRUE (target == "/dev/null" || target == opener.getFullPathName()) << target;
    }

    // A zombie (state Z) counts as not running; an empty status means the process is gone.
    static bool isRunning (int pid)
    {
        const auto state = statusOf (pid);
        return state.isNotEmpty() && state[0] != 'Z';
    }

    /** The state letter and the parent's id of a process, from /proc; empty once gone. */
    static juce::String statusOf (int pid)
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        // The command name in parentheses may itself hold spaces or ")", so the fields are taken
        // after the last ") ". The text starts with the state letter, then the parent's id.
        return stat.fromLastOccurrenceOf (") ", false, false).trim();
    }

    /** Children of this process left unreaped by a launch: the shell that
        JUCE's launcher starts, or the opener itself. (JUCE leaves other
        children of its own, such as gsettings, which are not looked at.) */
    static juce::StringArray zombieLaunchers()
    {
        juce::StringArray zombies;
        const auto self = juce::String (::getpid());

        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            // The name between the first "(" and the last ")", then the fields after it: state
            // first, parent's id second.
            const auto name = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (") ", false, false), " ", {});

            // A zombie whose parent is this process and whose name is a shell or the opener is a
            // launcher left unreaped.
            if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self
                && juce::StringArray { "sh", "dash", "bash", "xdg-open" }.contains (name))
                zombies.add (entry.getFileName() + " " + name);
        }

        return zombies;
    }

    // Named xdg-open in the folder put first on PATH.
    const juce::File opener { home.getChildFile ("bin").getChildFile ("xdg-open") };
    const juce::File arguments { home.getChildFile ("opened.txt") };
    const juce::File pidFile { home.getChildFile ("opener.pid") };
    const juce::File hold { home.getChildFile ("opener.hold") };
    const juce::File projectFile { home.getChildFile ("project.session") };
    int projectDescriptor = -1;
    int sockets[2] { -1, -1 };
    juce::String previousPath;
};

TEST_F (OpenerTest, TheUserManualGoesToTheOpenerAsOnePathNeverThroughAShellNorRun)
{
    // A home folder whose name a shell would expand, and a manual that would
    // leave a mark if it were executed.
    const auto strangeHome = home.getChildFile ("it's $(touch shell-ran) `touch tick-ran` ; touch semi-ran");
    strangeHome.createDirectory();
    ::setenv ("HOME", strangeHome.getFullPathName().toRawUTF8(), 1);

    const auto manual = Editor::getUserManual();
    manual.getParentDirectory().createDirectory();
    // The manual is itself an executable script. If it were run instead of given to the opener, it
    // would leave "manual-ran" in home.
    manual.replaceWithText ("#!/bin/sh\ntouch \"" + home.getChildFile ("manual-ran").getFullPathName() + "\"\n",
                            false, false, "\n");
    manual.setExecutePermission (true);

    openEditor();
    const auto launch = launchFromFileMenu (Editor::userManual);

    // Exactly the manual's path and one newline: a single argument, not split at the spaces in the
    // home folder's name.
    EXPECT_EQ (launch.arguments, manual.getFullPathName() + "\n");
    EXPECT_FALSE (child ("alert_").isVisible());

    for (const auto* mark : { "shell-ran", "tick-ran", "semi-ran", "manual-ran" })
    {
        EXPECT_FALSE (home.getChildFile (mark).exists()) << mark;
        EXPECT_FALSE (strangeHome.getChildFile (mark).exists()) << mark;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (mark).exists()) << mark;
    }
}

TEST_F (OpenerTest, TheManualAndTheWebsiteOpenWithoutAShellZombieOrInheritedDescriptor)
{
    const auto manual = Editor::getUserManual();
    manual.getParentDirectory().createDirectory();
    // Only a PDF header; the opener never reads it.
    manual.replaceWithText ("%PDF-1.4");

    // The website is opened twice, so a zombie or descriptor left by one launch still shows at the
    // next.
    const std::pair<int, juce::String> launches[] {
        { Editor::userManual, manual.getFullPathName() },
        { Editor::veloraWebsite, Editor::websiteAddress },
        { Editor::veloraWebsite, Editor::websiteAddress },
    };

    openEditor();

    for (const auto& [item, target] : launches)
    {
        SCOPED_TRACE (target);
        const auto launch = launchFromFileMenu (item);
        ASSERT_NE (launch.pid, 0) << "the opener did not run";
        EXPECT_EQ (launch.arguments, target + "\n");
        expectNothingInherited (launch);
        EXPECT_TRUE (zombieLaunchers().isEmpty()) << zombieLaunchers().joinIntoString (", ");
        // Both files are removed between launches, so the next wait sees only the next opener's
        // files.
        arguments.deleteFile();
        pidFile.deleteFile();
    }

    EXPECT_TRUE (juce::String (Editor::websiteAddress).contains ("example.com"));
    EXPECT_TRUE (juce::String (Editor::downloadsAddress).contains ("example.com"));
}

//==============================================================================
TEST_F (EditorTest, AnOpenWindowShowingNoChangeRepaintsNothingAndAKnobOnlyItself)
{
    auto& e = openEditor();
    // The editor takes ownership of the cached image it is given, so the recorder is not deleted
    // here.
    auto* recorder = new RepaintRecorder();
    e.setCachedComponentImage (recorder);
    letTheTimerRun();
    // The first change marks the name. After it, the label has nothing more to repaint when depth
    // changes again.
    processor.setParameter (depth, 0.4f);  // marks the name as modified once
    letTheTimerRun();

    recorder->areas.clear();
    // 300 ms of ticks with no change: a timer that repaints regardless shows up here as recorded
    // areas.
    pumpMessages (300);
    EXPECT_TRUE (recorder->areas.empty()) << recorder->areas.size() << " repaints while idle";

    processor.setParameter (depth, 0.9f);
    letTheTimerRun();
    ASSERT_FALSE (recorder->areas.empty());

    // Each repaint from the second depth change must lie within the depth knob; a repaint of the
    // label or of the whole window fails.
    for (const auto& area : recorder->areas)
        EXPECT_TRUE (child ("depthKnob_").getBounds().contains (area)) << area.toString();
}

TEST_F (EditorTest, ClosingWithADialogOpenLeavesNoModalStateTimerOrListener)
{
    // Three ways a dialog opens: the about hot spot, Save Preset As, and the alert for a missing
    // manual.
    for (const auto* opener : { "aboutShowButton_", "fileMenuSaveAs", "missingManual" })
    {
        SCOPED_TRACE (opener);
        openEditor();

        if (juce::String (opener) == "fileMenuSaveAs")
            editor->fileMenuResult (Editor::savePresetAs);
        else if (juce::String (opener) == "missingManual")
            editor->fileMenuResult (Editor::userManual);
        else
            clickAndWait (opener);

        // Each opened dialog is modal, and closing the window must leave none behind.
        EXPECT_GE (juce::Component::getNumCurrentlyModalComponents(), 1);
        editor.reset();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        // Flags raised after the window closed find no editor to call.
        processor.setParameter (depth, 0.5f);
        processor.presetChanged = true;
        letTheTimerRun();
        EXPECT_TRUE (processor.paramsChanged);
    }
}

TEST_F (EditorTest, WholeWindowSnapshotsForLookingAt)
{
    // Takes the whole window, checks its fixed size, and writes it as a PNG named after the scene.
    const auto keep = [this] (const juce::String& name)
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), 325);
        EXPECT_EQ (image.getHeight(), 454);

        const auto file = juce::File (MODULIX_SNAPSHOT_DIR).getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        // A FileOutputStream on an existing file writes at its end, so the old snapshot is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    };

    // A preset claiming version 2.0, so picking it below brings up the newer-version alert.
    writePresetFile ("Newer.vmxp", "2.0");
    openEditor();
    letTheTimerRun();
    keep ("editor");

    editor->fileMenuResult (Editor::userManual);
    keep ("editor-missing-manual");
    child<VeloraAlertComponent> ("alert_").hide();

    auto& menu = child<VeloraPresetMenu> ("presetMenu_");
    menu.setSelectedFileIndex (1);
    editor->labelTextChanged (&menu);
    keep ("editor-newer-preset");
    child<VeloraAlertComponent> ("alert_").hide();

    editor->fileMenuResult (Editor::savePreset);
    keep ("editor-overwrite");
    child<VeloraAlertComponent> ("overwritePresetComponent_").hide();

    editor->fileMenuResult (Editor::savePresetAs);
    // Gives the browser time to list the folder before the snapshot.
    pumpMessages (300);
    keep ("editor-save-as");
    saveBrowser().hide();

    // A home folder that is a file leaves no room for the preset folder.
    const auto homeFile = home.getChildFile ("home-file");
    ASSERT_TRUE (homeFile.replaceWithText ("x"));
    ::setenv ("HOME", homeFile.getFullPathName().toRawUTF8(), 1);
    editor->fileMenuResult (Editor::savePresetAs);
    keep ("editor-preset-folder-failed");
}

} // namespace
