/*
 * Exercises VeloraPresetMenu against a temporary preset folder from the folder-tree fixture, using
 * a real ModulixQR7150AudioProcessor as the sound that presets are written from, read into and
 * compared with. The fixture points the menu at its root folder and the .vmxp extension before any
 * test runs, so relative paths resolve under that root. Each test drives the menu through its
 * selection, read, write and compare calls, then checks the shown text, where a trailing asterisk
 * marks a sound that differs from, or does not come from, the selected file. Reads are judged by
 * their integer result and by whether the depth parameter moved to the 0.7 the preset texts carry.
 */
#include "FolderTreeFixture.h"

#include "ModulixQR7150AudioProcessor.h"
#include "ModulixQR7150PatchXml.h"
#include "VeloraPresetMenu.h"

#include "../support/CraftedXmlTexts.h"

#include <sys/stat.h>

using modulix_test::FolderTreeTest;
using modulix_test::LabelSpy;

namespace
{
// Parameter index that the "depth" property of a preset lands on: after a successful read,
// getParameter at this index gives the 0.7 written in presetText.
constexpr int depthIndex = 4;
// A depth unlike the 0.7 that presets carry, set before a read so that a read which loaded nothing
// leaves this value in place and a read that loaded leaves 0.7.
constexpr float freshDepth = 0.2f;

/** A preset document that sets depth only, with the product id and preset version given. */
juce::String presetText (const juce::String& productId = "com.velora.ModulixQR7150",
                         const juce::String& presetVersion = "1.0",
                         const juce::String& rootTag = "veloraPatch")
{
    // With the defaults the document is one that readPreset accepts with result 1. Changing the
    // product id, the presetVersion or the root tag gives the other results checked in
    // ReadResultsTellWhatTheFileWas.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<" + rootTag + " version=\"1.0\">\n"
           "  <DeviceName>Modulix QR7150</DeviceName>\n"
           "  <Properties deviceProductID=\"" + productId + "\" deviceVersion=\"1.0.1\" presetVersion=\"" + presetVersion + "\">\n"
           "    <Value property=\"depth\" type=\"number\">0.70000</Value>\n"
           "  </Properties>\n"
           "</" + rootTag + ">\n";
}

/** The pick of an open menu, which itself needs a display. */
struct PresetMenu final : VeloraPresetMenu
{
    PresetMenu() : VeloraPresetMenu ("presetMenu_") {}

    // Hands menuClosed a listing built from the menu's own current files, as the open popup would
    // have shown them. Item ids run one above file indices, so pick (1) chooses the first listed
    // preset.
    void pick (int itemId)
    {
        Listing shown { getRootFolder(), {}, {}, {} };

        for (int i = 0; i < getNumOfFiles() - 1; ++i)
        {
            shown.filePaths.add (getFilePath (i));
            shown.fileNames.add (getFileName (i));
        }

        // menuClosed takes the id and the listing directly, so a pick can be tested with no popup
        // on screen.
        menuClosed (itemId, shown);
    }
};

class PresetMenuTest : public FolderTreeTest
{
protected:
    // The folder and extension are set before any test body runs; every relative path passed to
    // readPreset, writePreset or setSelectedFilePath resolves against root.
    PresetMenuTest()
    {
        menu.setDirectoryPath (root.getFullPathName());
        menu.setFileExtension ("*.vmxp");
    }

    /** A preset file in the root saved from the processor's current setting. */
    juce::File savePreset (const juce::String& relativePath)
    {
        // Writes the processor's current parameters. As the write tests show, this also selects
        // the written file and clears the changed marker.
        menu.writePreset (&processor, relativePath);
        // The file is returned so a test can copy it or delete it behind the menu's back.
        return root.getChildFile (relativePath);
    }

    // Reads the parameter that the preset texts set, to tell a loaded read from one that changed
    // nothing.
    float depth()  { return processor.getParameter (depthIndex); }

    ModulixQR7150AudioProcessor processor;
    PresetMenu menu;
};
} // namespace

// The shown name drops the extension, and repeated change notices leave a single asterisk rather
// than one per call.
TEST_F (PresetMenuTest, TheChangedMarkerIsAppendedOnce)
{
    savePreset ("Wide.vmxp");
    ASSERT_EQ (menu.getText(), "Wide");

    menu.setPresetHasChanged();
    menu.setPresetHasChanged();

    EXPECT_EQ (menu.getText(), "Wide*");
}

TEST_F (PresetMenuTest, AMissingPresetShowsItsNameMarkedUntilItIsSaved)
{
    // Selecting a path with no file behind it still shows its name, already marked, because the
    // sound does not come from that file.
    menu.setSelectedFilePath ("Init.vmxp");
    EXPECT_EQ (menu.getText(), "Init*");

    menu.setPresetHasChanged();
    EXPECT_EQ (menu.getText(), "Init*") << "the mark is already set";

    // Saving under the selected path creates the file, so the marker clears and the relative path
    // is kept as given.
    savePreset ("Init.vmxp");
    EXPECT_EQ (menu.getText(), "Init");
    EXPECT_EQ (menu.getSelectedFilePath(), "Init.vmxp");
}

TEST_F (PresetMenuTest, EverySelectionThatFindsItsFileClearsTheMarker)
{
    savePreset ("One.vmxp");
    savePreset ("Two.vmxp");
    menu.setSelectedFilePath ("One.vmxp");
    // Index of One in the listing built by the selection above, reused below by id-based selection
    // and by pick.
    const int one = menu.getSelectedFileIndex();
    LabelSpy spy;
    // A listener is attached so that selections which notify listeners run through that path as
    // well.
    menu.addListener (&spy);

    const std::pair<const char*, std::function<void()>> selections[] = {
        { "step forwards", [&] { menu.nextResult(); } },
        { "step backwards", [&] { menu.previousResult(); } },
        { "select by id", [&] { menu.setSelectedFileIndex (one); } },
        { "select by path", [&] { menu.setSelectedFilePath ("Two.vmxp"); } },
        { "select from the last build", [&] { menu.selectFromLastBuild ("One.vmxp"); } },
        { "pick", [&] { menu.pick (one); } },
    };

    // For each way of selecting: mark, select, and expect the mark cleared; then mark again to
    // show the selection did not leave the menu unable to show the marker.
    for (const auto& [what, select] : selections)
    {
        menu.setPresetHasChanged();
        select();
        EXPECT_FALSE (menu.getText().endsWith ("*")) << what;

        menu.setPresetHasChanged();
        EXPECT_TRUE (menu.getText().endsWith ("*")) << what << " leaves the mark clear";
    }
}

TEST_F (PresetMenuTest, SelectingFromTheLastBuildReadsNoFolderAndMarksWhatItDidNotList)
{
    const auto one = savePreset ("One.vmxp");
    // Build count after the save, so the test can tell which later selections read the folder
    // again.
    const int builds = menu.getNumOfBuilds();
    // Two.vmxp now exists on disk, but the menu's last build did not list it.
    ASSERT_TRUE (one.copyFileTo (root.getChildFile ("Two.vmxp")));

    // The file is looked up only among the last build's entries, so Two is not found: the path is
    // kept but the name shows marked.
    menu.selectFromLastBuild ("Two.vmxp");
    EXPECT_EQ (menu.getText(), "Two*") << "not listed by the last build";
    EXPECT_EQ (menu.getSelectedFilePath(), "Two.vmxp");

    // One was listed, so it is found by index without a new folder read, and the build count stays
    // the same.
    menu.selectFromLastBuild ("One.vmxp");
    EXPECT_EQ (menu.getText(), "One");
    EXPECT_EQ (menu.getFilePath (menu.getSelectedFileIndex() - 1), one.getFullPathName());
    EXPECT_EQ (menu.getNumOfBuilds(), builds);

    // setSelectedFilePath rebuilds the listing, so Two is found this time and shown unmarked, at
    // the cost of one more build.
    menu.setSelectedFilePath ("Two.vmxp");
    EXPECT_EQ (menu.getText(), "Two") << "a build reads the folder again";
    EXPECT_EQ (menu.getNumOfBuilds(), builds + 1);
}

TEST_F (PresetMenuTest, ARejectedIdKeepsTheMarker)
{
    savePreset ("One.vmxp");
    menu.setPresetHasChanged();

    // With only One saved, id 1 is the sole listed file, so id 2 matches nothing and the selection
    // is refused, leaving both the name and its marker as they were.
    menu.setSelectedFileIndex (2);

    EXPECT_EQ (menu.getText(), "One*");
}

TEST_F (PresetMenuTest, RepickingTheMarkedPresetTellsListenersSoItIsLoadedAgain)
{
    savePreset ("One.vmxp");
    LabelSpy spy;
    menu.addListener (&spy);
    // The first pick of One notifies the listener once.
    menu.pick (1);
    ASSERT_EQ (spy.textsSeen.size(), 1);

    menu.setPresetHasChanged();
    // Picking the already selected preset while it is marked notifies again, so a listener can
    // reload the file, and the marker clears.
    menu.pick (1);

    EXPECT_EQ (spy.textsSeen.size(), 2);
    EXPECT_EQ (menu.getText(), "One");
}

TEST_F (PresetMenuTest, ComparingMarksOnlyASoundThatDiffersFromTheSelectedFile)
{
    savePreset ("Wide.vmxp");

    // The processor still holds exactly what was saved, so the compare leaves the name unmarked.
    menu.compareAndMarkPreset (&processor);
    EXPECT_EQ (menu.getText(), "Wide");

    processor.setParameter (depthIndex, 0.3f);
    // With no processor there is nothing to compare, so even a changed sound leaves the text
    // alone.
    menu.compareAndMarkPreset (nullptr);
    EXPECT_EQ (menu.getText(), "Wide");

    // Depth 0.3 differs from the saved value, so the compare marks the name.
    menu.compareAndMarkPreset (&processor);
    EXPECT_EQ (menu.getText(), "Wide*");
}

TEST_F (PresetMenuTest, ComparingWithAFileGoneSinceItWasListedMarksTheName)
{
    // The save selects Wide; deleting the file afterwards leaves a selection whose file is gone.
    savePreset ("Wide.vmxp").deleteFile();

    menu.compareAndMarkPreset (&processor);

    EXPECT_EQ (menu.getText(), "Wide*") << "the sound no longer comes from a file";
}

TEST_F (PresetMenuTest, ReadResultsTellWhatTheFileWas)
{
    // result is the value readPreset returns; loads tells whether the depth must reach 0.7. Here 1
    // is a full load, 4 a newer preset version that still loads, 2 another product that loads
    // nothing, and 0 anything unreadable.
    struct ReadCase { const char* name; juce::String text; int result; bool loads; };
    const ReadCase cases[] = {
        { "Loaded.vmxp", presetText(), 1, true },
        { "Newer.vmxp", presetText ("com.velora.ModulixQR7150", "2.0"), 4, true },
        { "Other.vmxp", presetText ("com.other.Chorus"), 2, false },
        { "OtherRoot.vmxp", presetText ("com.velora.ModulixQR7150", "1.0", "otherPatch"), 0, false },
        { "NoProperties.vmxp", "<veloraPatch version=\"1.0\"><DeviceName/></veloraPatch>", 0, false },
        { "NotXml.vmxp", "just some text", 0, false },
        { "Empty.vmxp", {}, 0, false },
        { "Entity.vmxp", "<!DOCTYPE x [<!ENTITY e \"e\">]><veloraPatch/>", 0, false },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own file, named after the case, in the preset folder.
        addFile (c.name, c.text);
        // Depth is reset before each read, so every case shows on its own whether it loaded.
        processor.setParameter (depthIndex, freshDepth);

        EXPECT_EQ (menu.readPreset (&processor, c.name), c.result) << c.name;
        EXPECT_FLOAT_EQ (depth(), c.loads ? 0.7f : freshDepth) << c.name;
    }
}

// JUCE's reader takes overlong UTF-8 for the characters it spells, on which it
// never finishes or overflows the stack: only strict UTF-8 is read or compared.
TEST_F (PresetMenuTest, FilesThatAreNotStrictUtf8ReadAsNothingAndCompareWithoutHanging)
{
    using CraftedXmlTexts::Form;
    // The threadsafe death-test style re-runs the test binary for the child, so the child starts
    // with a single thread.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto crafted = root.getChildFile ("Crafted.vmxp");

    // In a child process, so that a read that hangs or crashes fails this test only.
    EXPECT_EXIT (
        {
            CraftedXmlTexts::boundHangs();
            const bool held = CraftedXmlTexts::holdsForEach (Form::preset, [&] (const std::string& bytes)
            {
                // Each crafted text is written over the same file, selected, compared and then
                // read. The compare only has to return; the read must give 0 and leave depth
                // untouched.
                crafted.replaceWithData (bytes.data(), bytes.size());
                menu.setSelectedFilePath ("Crafted.vmxp");
                menu.compareAndMarkPreset (&processor);
                return menu.readPreset (&processor, "Crafted.vmxp") == 0 && depth() == freshDepth;
            });

            scratch.deleteRecursively (false);
            CraftedXmlTexts::exitChild (held);
        },
        ::testing::ExitedWithCode (0), "");

    // A document in strict multi-byte UTF-8 must still read and load, so the check refuses only
    // malformed encodings and not every non-ASCII byte.
    const auto multiByte = CraftedXmlTexts::multiByteDocument (Form::preset);
    crafted.replaceWithData (multiByte.data(), multiByte.size());
    EXPECT_EQ (menu.readPreset (&processor, "Crafted.vmxp"), 1);
    EXPECT_FLOAT_EQ (depth(), 0.7f);
}

// Character references cost JUCE's reader a dozen plain characters each: a file
// holds as many as a document may and no more, and one that holds more reads
// as nothing.
TEST_F (PresetMenuTest, FilesOfReferencesAreReadUpToTheBound)
{
    using CraftedXmlTexts::Form;
    // One file is reused for every reference text; SCOPED_TRACE names the text when a check fails.
    const auto crafted = root.getChildFile ("Crafted.vmxp");

    for (const auto& text : CraftedXmlTexts::referenceTexts (Form::preset))
    {
        SCOPED_TRACE (text.name);
        processor.setParameter (depthIndex, freshDepth);
        crafted.replaceWithData (text.bytes.data(), text.bytes.size());
        // Texts within the bound are taken (result 1, depth 0.7); texts past it read as nothing
        // (result 0, depth unchanged).
        EXPECT_EQ (menu.readPreset (&processor, "Crafted.vmxp"), text.taken ? 1 : 0);
        EXPECT_FLOAT_EQ (depth(), text.taken ? 0.7f : freshDepth);
    }
}

TEST_F (PresetMenuTest, ReadingWhatIsNoPresetFileGivesNothingAndCallsNoProcessor)
{
    // One readable preset, used at the end to show that a valid file still gives 0 when no
    // processor is passed.
    addFile ("Good.vmxp", presetText());
    addFolder ("Folder.vmxp");
    // A named pipe: opening it for reading with no writer would block, so the read has to turn it
    // down rather than open it.
    ASSERT_EQ (::mkfifo (root.getChildFile ("Pipe.vmxp").getFullPathName().toRawUTF8(), 0600), 0);
    // A link to an endless device, so a read that followed it would never reach the end of the
    // file.
    addLink ("Device.vmxp", juce::File ("/dev/zero"));

    // Every one of these paths, including the empty path, has to give 0 and leave depth untouched.
    for (const auto* path : { "Missing.vmxp", "Folder.vmxp", "Pipe.vmxp", "Device.vmxp", "" })
    {
        EXPECT_EQ (menu.readPreset (&processor, path), 0) << path;
        EXPECT_FLOAT_EQ (depth(), freshDepth) << path;
    }

    EXPECT_EQ (menu.readPreset (nullptr, "Good.vmxp"), 0);
}

TEST_F (PresetMenuTest, RelativeFullAndBackslashPathsReadTheSameFile)
{
    addFile ("Live/Deep/Wide.vmxp", presetText());

    // Four spellings of the same file: relative with slashes, with backslashes, absolute, and with
    // a ".." that stays inside the folder. Each must read it.
    for (const auto& path : { juce::String ("Live/Deep/Wide.vmxp"),
                              juce::String ("Live\\Deep\\Wide.vmxp"),
                              root.getChildFile ("Live/Deep/Wide.vmxp").getFullPathName(),
                              juce::String ("Live/../Live/Deep/Wide.vmxp") })
    {
        processor.setParameter (depthIndex, freshDepth);
        EXPECT_EQ (menu.readPreset (&processor, path), 1) << path;
        EXPECT_FLOAT_EQ (depth(), 0.7f) << path;
    }
}

TEST_F (PresetMenuTest, PathsLeadingOutOfThePresetFolderReadNothing)
{
    // Host state is untrusted: a project may carry any text as a preset path.
    const auto outside = scratch.getChildFile ("Outside.vmxp");
    outside.replaceWithText (presetText());
    // The sibling folder's name begins with the preset folder's name, so a plain text-prefix check
    // on the path would take it for a path inside the folder.
    const auto sibling = scratch.getChildFile (root.getFileName() + "Evil/Sibling.vmxp");
    sibling.getParentDirectory().createDirectory();
    sibling.replaceWithText (presetText());

    // Each path reaches a real preset file outside the folder, so a read that escaped would load
    // 0.7 and fail the depth check.
    const juce::String paths[] = {
        "../Outside.vmxp",
        "..\\Outside.vmxp",
        "Sub/../../Outside.vmxp",
        "./../Outside.vmxp",
        "Sub/../../" + root.getFileName() + "Evil/Sibling.vmxp",
        outside.getFullPathName(),
        root.getFullPathName() + "/../Outside.vmxp",
        root.getFullPathName() + "/Sub/../../Outside.vmxp",
        root.getFullPathName() + "Evil/Sibling.vmxp",   // holds the preset folder's path as text
        "//" + outside.getFullPathName(),
        "~/" + outside.getRelativePathFrom (juce::File::getSpecialLocation (juce::File::userHomeDirectory)),
    };

    for (const auto& path : paths)
    {
        EXPECT_EQ (menu.readPreset (&processor, path), 0) << path;
        EXPECT_FLOAT_EQ (depth(), freshDepth) << path;

        // Depth 0.5 differs from the 0.7 in the outside files, so a compare that read one of them
        // would change the shown text.
        menu.setSelectedFilePath (path);
        processor.setParameter (depthIndex, 0.5f);
        const auto shown = menu.getText();
        menu.compareAndMarkPreset (&processor);
        EXPECT_EQ (menu.getText(), shown) << path << ": nothing to compare with";
        // Depth goes back to freshDepth before the next path's read check.
        processor.setParameter (depthIndex, freshDepth);
    }
}

TEST_F (PresetMenuTest, WritingCreatesMissingFoldersAndSelectsTheFile)
{
    // Depth 0.7 is saved here and read back below after a reset.
    processor.setParameter (depthIndex, 0.7f);

    // The folder Sub does not exist yet; the write has to create it.
    menu.writePreset (&processor, "Sub/New.vmxp");

    EXPECT_TRUE (root.getChildFile ("Sub/New.vmxp").existsAsFile());
    // The selection keeps the relative path, while the shown text is the bare file name without
    // folder or extension.
    EXPECT_EQ (menu.getSelectedFilePath(), "Sub/New.vmxp");
    EXPECT_EQ (menu.getText(), "New");

    processor.setParameter (depthIndex, freshDepth);
    EXPECT_EQ (menu.readPreset (&processor, "Sub/New.vmxp"), 1);
    EXPECT_FLOAT_EQ (depth(), 0.7f);
}

TEST_F (PresetMenuTest, WritingToAFullPathSelectsItRelativeToThePresetFolder)
{
    addFolder ("Live");
    menu.setSelectedFilePath ("Init.vmxp");

    // An absolute path inside root is stored relative to root.
    menu.writePreset (&processor, root.getChildFile ("Live/Wide.vmxp").getFullPathName());

    EXPECT_EQ (menu.getSelectedFilePath(), "Live/Wide.vmxp");
    EXPECT_EQ (menu.getText(), "Wide");
    // The written file is in the listing too, so the selected index points at its full path.
    EXPECT_EQ (menu.getFilePath (menu.getSelectedFileIndex() - 1), root.getChildFile ("Live/Wide.vmxp").getFullPathName());
}

TEST_F (PresetMenuTest, WritingOutsideThePresetFolderWritesNothingAndShowsTheMarker)
{
    const auto outside = scratch.getChildFile ("Outside.vmxp");

    for (const auto& path : { juce::String ("../Outside.vmxp"), outside.getFullPathName() })
    {
        // The write is refused, yet the selection moves to the given name; nothing backs it, so
        // the name shows marked.
        menu.writePreset (&processor, path);

        EXPECT_FALSE (outside.exists()) << path;
        EXPECT_EQ (menu.getText(), "Outside*") << path;
    }
}

TEST_F (PresetMenuTest, WithoutAProcessorNothingIsWritten)
{
    menu.setSelectedFilePath ("Init.vmxp");

    // With no processor there is nothing to save, so the file is not created and the earlier
    // selection stays, still marked.
    menu.writePreset (nullptr, "New.vmxp");

    EXPECT_FALSE (root.getChildFile ("New.vmxp").exists());
    EXPECT_EQ (menu.getText(), "Init*");
}

TEST_F (PresetMenuTest, ASavedPresetComparesEqualUntilTheSoundChanges)
{
    // An arbitrary depth, saved into a subfolder that savePreset's write creates.
    processor.setParameter (depthIndex, 0.45f);
    savePreset ("Live/Wide.vmxp");

    // Parsing the written file directly confirms the write produced the root tag that readPreset
    // expects.
    const auto saved = ModulixQR7150PatchXml::parseFile (root.getChildFile ("Live/Wide.vmxp"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "veloraPatch");

    menu.compareAndMarkPreset (&processor);
    EXPECT_EQ (menu.getText(), "Wide");
}
