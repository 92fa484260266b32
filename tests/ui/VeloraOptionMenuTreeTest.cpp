/*
 * Tests VeloraOptionMenuTree against real folder trees built under a scratch root by the
 * FolderTreeTest fixture. They cover how a build walks folders, numbers files in post order and
 * lays out sub-menus, how selecting by path or id and stepping with wrap-around behave, and how
 * links, odd names and bounded work are handled. MenuTree exposes the pick handler, so a choice is
 * made without opening a real menu, and snapshot captures the lists a menu would be opened with.
 * The fixture holds a fresh menu per test, and its checks walk the built menu and the folders side
 * by side.
 */
#include "FolderTreeFixture.h"

#include "VeloraOptionMenuTree.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

using modulix_test::FolderTreeTest;
using modulix_test::LabelSpy;
using modulix_test::listInPostOrder;

namespace
{
/** The tree with the pick of an open menu reachable: the menu itself needs a display. */
struct MenuTree final : VeloraOptionMenuTree
{
    // The argument becomes the component's name, as the first test checks.
    MenuTree() : VeloraOptionMenuTree ("tree_") {}

    /** The lists the menu would be opened with now. */
    Listing snapshot() const
    {
        // Only the paths and names are filled in below; the other two lists stay empty.
        Listing shown { getRootFolder(), {}, {}, {} };

        // Ids count from 1 and getNumOfFiles is one more than the number of files, so index i
        // holds the file of id i + 1; with 5 files the count is 6 and i runs from 0 to 4.
        for (int i = 0; i < getNumOfFiles() - 1; ++i)
        {
            shown.filePaths.add (getFilePath (i));
            shown.fileNames.add (getFileName (i));
        }

        return shown;
    }

    /** What mouseDown's callback does when the user picks that id. */
    void pick (int itemId, const Listing& shown)  { menuClosed (itemId, shown); }
    // Without a given listing, the open menu is taken to show exactly the current lists.
    void pick (int itemId)                        { pick (itemId, snapshot()); }
};

class OptionMenuTreeTest : public FolderTreeTest
{
protected:
    OptionMenuTreeTest()
    {
        // Each test starts with a menu over its own root; tests that need another fresh one call
        // resetMenu again.
        resetMenu();
    }

    /** A fresh menu over the root, listing "*.vmxp". */
    void resetMenu()
    {
        menu = std::make_unique<MenuTree>();
        menu->setDirectoryPath (root.getFullPathName());
        // The extension is given as a wildcard pattern; item texts keep it, while getFileName
        // drops it.
        menu->setFileExtension ("*.vmxp");
    }

    /** A root with nested sub-folders, an empty folder and a file of another kind. */
    void addNestedTree() const
    {
        // Five files match and the text file does not, while the empty folder still gets a
        // sub-menu; post order puts c1 before a1 and a2, and r1 last.
        addFile ("A/C/c1.vmxp");
        addFile ("A/a1.vmxp");
        addFile ("A/a2.vmxp");
        addFile ("B/b1.vmxp");
        addFolder ("Empty");
        addFile ("r1.vmxp");
        addFile ("notes.txt");
    }

    /** Checks a menu against the folder it shows, items numbered from firstId on:
        its sub-folders as sub-menus, then its own files, each in listing order.
        Returns the id after the folder's last file. */
    int expectMenuShowsFolder (const juce::PopupMenu& shown, const juce::File& folder, int firstId) const
    {
        // Sub-folders come first and are counted, so the loop knows where the folder's own files
        // begin; files not matching the pattern are left out.
        auto entries = listNames (folder, true);
        const int numSubFolders = entries.size();

        for (const auto& name : listNames (folder, false))
            if (name.matchesWildcard ("*.vmxp", false))
                entries.add (name);

        int nextId = firstId;
        int position = 0;

        // The menu's items and the expected entries are walked side by side, and position ends as
        // the number of items seen.
        for (juce::PopupMenu::MenuItemIterator items (shown); items.next(); ++position)
        {
            const auto& item = items.getItem();
            EXPECT_EQ (item.text, entries[position]) << "the extension stays in item texts";
            // JUCE greys out an empty sub-menu; everything else can be chosen.
            EXPECT_EQ (item.isEnabled, item.subMenu == nullptr || item.subMenu->getNumItems() > 0) << item.text;

            if (position < numSubFolders)
            {
                EXPECT_EQ (item.itemID, 0);
                EXPECT_NE (item.subMenu, nullptr) << item.text;

                // Ids run on through the sub-menu before the folder's own files; in the nested
                // tree, A's sub-menu C takes id 1 for c1, then a1 and a2 take 2 and 3.
                if (item.subMenu != nullptr)
                    nextId = expectMenuShowsFolder (*item.subMenu, folder.getChildFile (item.text), nextId);
            }
            else
            {
                EXPECT_EQ (item.subMenu, nullptr) << item.text;
                EXPECT_EQ (item.itemID, nextId);
                // Ties each item's id to the path the menu stores at index id - 1.
                EXPECT_EQ (menu->getFilePath (nextId - 1), folder.getChildFile (item.text).getFullPathName());
                ++nextId;
            }
        }

        // Also catches a menu with fewer items than the folder has entries, which the loop alone
        // would miss.
        EXPECT_EQ (position, entries.size()) << folder.getFullPathName();
        // The returned id lets the caller go on numbering its own files after this sub-tree.
        return nextId;
    }

    /** The listed files, as paths below the root with every link resolved, sorted. */
    juce::StringArray realPathsOfListedFiles() const
    {
        juce::StringArray paths;
        // Links are resolved, so a file reached by two paths shows up twice under one real path
        // and duplicates become visible.
        for (int i = 0; i < menu->getNumOfFiles() - 1; ++i)
            paths.add (realPathOf (juce::File (menu->getFilePath (i))));
        paths.sort (false);
        return paths;
    }

    /** The folders of every sub-menu, as realPathsOfListedFiles gives files. The menu
        keeps names only, so each is found again by its name among its parent's entries. */
    juce::StringArray realPathsOfSubMenus() const
    {
        juce::StringArray paths;
        // The menu keeps no paths, so sub-menus are matched to folders by item text, walking down
        // from the root.
        addSubMenuPaths (menu->getRootMenu(), root, paths);
        paths.sort (false);
        return paths;
    }

    void addSubMenuPaths (const juce::PopupMenu& shown, const juce::File& folder, juce::StringArray& paths) const
    {
        for (juce::PopupMenu::MenuItemIterator items (shown); items.next();)
        {
            if (const auto* subMenu = items.getItem().subMenu.get())
            {
                const auto subFolder = folder.getChildFile (items.getItem().text);
                paths.add (realPathOf (subFolder));
                addSubMenuPaths (*subMenu, subFolder, paths);
            }
        }
    }

    // Gives a default item when the root menu is empty.
    juce::PopupMenu::Item lastRootMenuItem() const
    {
        juce::PopupMenu::Item last;
        for (juce::PopupMenu::MenuItemIterator items (menu->getRootMenu()); items.next();)
            last = items.getItem();
        return last;
    }

    /** A build that its bounds cut ends the root menu with a disabled item saying so. */
    void expectCutItemLast() const
    {
        const auto last = lastRootMenuItem();
        // Compared with the class's own constants rather than a literal text or id.
        EXPECT_EQ (last.text, VeloraOptionMenuTree::listCutText);
        EXPECT_FALSE (last.isEnabled);
        EXPECT_EQ (last.itemID, VeloraOptionMenuTree::listCutItemId);
    }

    juce::String realPathOf (const juce::File& file) const
    {
        // A link to nothing, which should not have been listed, keeps its own path.
        std::error_code error;
        const auto path = std::filesystem::path (file.getFullPathName().toStdString());
        // The overload taking an error code reports a missing target through error instead of
        // throwing.
        const auto canonical = std::filesystem::canonical (path, error);
        const auto real = error ? path : canonical;
        // Relative to the canonical root, so a root reached through a link gives the same relative
        // paths; a real path that leads out of the root, starting with "..", is kept whole.
        const auto realRoot = std::filesystem::canonical (root.getFullPathName().toStdString());
        const auto relative = real.lexically_relative (realRoot).string();
        return relative.rfind ("..", 0) == 0 ? juce::String (real.string()) : juce::String (relative);
    }

    std::unique_ptr<MenuTree> menu;
};
} // namespace

TEST_F (OptionMenuTreeTest, StartsAsAnEmptyCentredWhiteLabelOverTheMusicFolder)
{
    // Never given a folder or built: nothing is selected, the count is the bare 1, and the menu
    // has no items.
    const MenuTree fresh;

    EXPECT_EQ (fresh.getName(), "tree_");
    EXPECT_TRUE (fresh.getText().isEmpty());
    EXPECT_EQ (fresh.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (fresh.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FALSE (fresh.isEditableOnSingleClick());
    EXPECT_FALSE (fresh.isEditableOnDoubleClick());
    EXPECT_EQ (fresh.getSelectedFileIndex(), 0);
    EXPECT_EQ (fresh.getNumOfFiles(), 1);
    EXPECT_EQ (fresh.getRootMenu().getNumItems(), 0);
}

TEST_F (OptionMenuTreeTest, DefaultRootIsAudioMusicAppsInTheMusicFolderWithEveryFile)
{
    // The default root lies outside the scratch folder, so the test makes a sub-folder there named
    // after the scratch folder and deletes it at the end.
    const auto musicApps = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Audio Music Apps");
    const auto file = musicApps.getChildFile (scratch.getFileName()).getChildFile ("any.txt");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ({});

    MenuTree fresh;
    // No createMenuTree comes first: selecting by path lists the root on its own.
    fresh.setSelectedFilePath (file.getRelativePathFrom (musicApps));

    // The selected index is an id counting from 1, hence the - 1 to reach the stored path.
    EXPECT_EQ (fresh.getFilePath (fresh.getSelectedFileIndex() - 1), file.getFullPathName());
    EXPECT_EQ (fresh.getText(), "any");
    file.getParentDirectory().deleteRecursively();
}

TEST_F (OptionMenuTreeTest, NumbersFilesInPostOrderOfTheListing)
{
    addNestedTree();
    menu->createMenuTree();

    const auto expected = listInPostOrder (root, "*.vmxp");
    ASSERT_EQ (expected.size(), 5);
    EXPECT_EQ (menu->getNumOfFiles(), 6);

    for (int id = 1; id <= expected.size(); ++id)
    {
        EXPECT_EQ (menu->getFilePath (id - 1), expected[id - 1]) << "item id " << id;
        EXPECT_EQ (menu->getFileName (id - 1), juce::File (expected[id - 1]).getFileNameWithoutExtension());
    }

    // Indexes outside 0 to 4 give empty strings.
    EXPECT_TRUE (menu->getFilePath (-1).isEmpty());
    EXPECT_TRUE (menu->getFilePath (5).isEmpty());
    EXPECT_TRUE (menu->getFileName (5).isEmpty());

    // The deepest folder's file comes before its parent's own files.
    const auto c1 = expected.indexOf (root.getChildFile ("A/C/c1.vmxp").getFullPathName());
    EXPECT_LT (c1, expected.indexOf (root.getChildFile ("A/a1.vmxp").getFullPathName()));
    EXPECT_EQ (expected[4], root.getChildFile ("r1.vmxp").getFullPathName()) << "the root's own files come last";
}

TEST_F (OptionMenuTreeTest, MenusShowSubFoldersFirstThenFilesWithTheirIds)
{
    addNestedTree();
    menu->createMenuTree();

    // Numbering starts at 1 and must end one past the last file id, which equals getNumOfFiles.
    EXPECT_EQ (expectMenuShowsFolder (menu->getRootMenu(), root, 1), menu->getNumOfFiles());
}

TEST_F (OptionMenuTreeTest, SelectingByPathTicksAndShowsTheNameWithoutExtension)
{
    addNestedTree();
    LabelSpy spy;
    menu->addListener (&spy);

    // Selecting by path tells no listener, unlike a pick.
    menu->setSelectedFilePath ("A/C/c1.vmxp");

    const auto expected = listInPostOrder (root, "*.vmxp");
    const int id = expected.indexOf (root.getChildFile ("A/C/c1.vmxp").getFullPathName()) + 1;
    EXPECT_EQ (menu->getSelectedFileIndex(), id);
    EXPECT_EQ (menu->getSelectedFilePath(), "A/C/c1.vmxp");
    EXPECT_EQ (menu->getText(), "c1");
    EXPECT_TRUE (spy.textsSeen.isEmpty());

    int ticked = 0;
    // The second argument makes the iterator descend into sub-menus, so a single tick is looked
    // for across the whole tree.
    for (juce::PopupMenu::MenuItemIterator items (menu->getRootMenu(), true); items.next();)
        if (items.getItem().isTicked)
        {
            ++ticked;
            EXPECT_EQ (items.getItem().itemID, id);
        }
    EXPECT_EQ (ticked, 1);
}

TEST_F (OptionMenuTreeTest, BackslashSeparatorsAreReadAsSlashes)
{
    addNestedTree();
    // The root and the relative path are both given with backslashes, and the stored selection
    // comes back with slashes.
    menu->setDirectoryPath (root.getFullPathName().replaceCharacter ('/', '\\'));

    menu->setSelectedFilePath ("A\\C\\c1.vmxp");

    EXPECT_EQ (menu->getSelectedFilePath(), "A/C/c1.vmxp");
    EXPECT_EQ (menu->getText(), "c1");
    EXPECT_EQ (menu->getFilePath (menu->getSelectedFileIndex() - 1), root.getChildFile ("A/C/c1.vmxp").getFullPathName());
}

TEST_F (OptionMenuTreeTest, APathNamingNoListedFileShowsItsNameAndKeepsTheSelectedId)
{
    addNestedTree();
    menu->setSelectedFilePath ("B/b1.vmxp");
    const int id = menu->getSelectedFileIndex();

    // None of these names a listed file: one not in the tree, a missing one, another kind, and one
    // outside the root. The label shows the path's name, while the id stays at b1's.
    for (const auto* path : { "Init.vmxp", "B/missing.vmxp", "notes.txt", "../outside.vmxp" })
    {
        menu->setSelectedFilePath (path);
        // The dummy parent leaves only the name part; for example, "B/missing.vmxp" gives
        // "missing".
        EXPECT_EQ (menu->getText(), juce::File ("/x").getChildFile (path).getFileNameWithoutExtension()) << path;
        EXPECT_EQ (menu->getSelectedFilePath(), path);
        EXPECT_EQ (menu->getSelectedFileIndex(), id) << path;
    }
}

TEST_F (OptionMenuTreeTest, StepsThroughTheLastBuildWithWrapAround)
{
    addNestedTree();
    menu->createMenuTree();
    const int last = menu->getNumOfFiles() - 1;

    struct StepCase { int from; bool forwards; int to; };
    // last is the highest id, 5 in the nested tree: forwards from it wraps to 1, backwards from 1
    // wraps to it, and backwards from nothing selected lands on it too.
    const StepCase cases[] = {
        { 0, true, 1 },        // nothing selected yet
        { 0, false, last },
        { 1, true, 2 },
        { 2, false, 1 },
        { last, true, 1 },     // wraps forwards
        { 1, false, last },    // wraps backwards
    };

    for (const auto& c : cases)
    {
        // A fresh menu for each case, so no earlier selection carries over.
        resetMenu();
        menu->createMenuTree();

        if (c.from > 0)
            menu->setSelectedFileIndex (c.from);

        c.forwards ? menu->nextResult() : menu->previousResult();

        EXPECT_EQ (menu->getSelectedFileIndex(), c.to) << "from " << c.from << (c.forwards ? " forwards" : " backwards");
        EXPECT_EQ (menu->getText(), menu->getFileName (c.to - 1));
        EXPECT_EQ (menu->getSelectedFilePath(),
                   juce::File (menu->getFilePath (c.to - 1)).getRelativePathFrom (root));
    }
}

TEST_F (OptionMenuTreeTest, SteppingUsesTheListsOfTheLastBuild)
{
    addFile ("one.vmxp");
    menu->createMenuTree();
    // two.vmxp appears after the build, and stepping uses only the built lists, so two steps
    // forward wrap back to one.
    addFile ("two.vmxp");

    menu->nextResult();
    menu->nextResult();

    EXPECT_EQ (menu->getSelectedFileIndex(), 1);
    EXPECT_EQ (menu->getText(), "one");
}

TEST_F (OptionMenuTreeTest, SteppingBackFromAnIdBeyondASmallerBuildSelectsTheLastFile)
{
    addFile ("one.vmxp");
    addFile ("two.vmxp");
    const auto three = addFile ("three.vmxp");
    menu->createMenuTree();
    menu->setSelectedFileIndex (3);

    // Selecting the deleted file's path keeps id 3 while only two files are listed now, so
    // stepping back lands on the last of them, id 2.
    three.deleteFile();
    menu->setSelectedFilePath ("three.vmxp");
    ASSERT_EQ (menu->getSelectedFileIndex(), 3);

    menu->previousResult();
    EXPECT_EQ (menu->getSelectedFileIndex(), 2);
}

TEST_F (OptionMenuTreeTest, IdsNamingNoFileAreIgnored)
{
    // With nothing listed, stepping leaves id 0 and the name taken from the path.
    menu->setSelectedFilePath ("Init.vmxp");
    menu->nextResult();
    menu->previousResult();
    EXPECT_EQ (menu->getSelectedFileIndex(), 0) << "stepping without files";
    EXPECT_EQ (menu->getText(), "Init");

    addFile ("one.vmxp");
    addFile ("two.vmxp");
    menu->createMenuTree();
    menu->setSelectedFileIndex (2);

    // Ids of 0, below 0 or beyond the two files leave the selection at id 2 with its text.
    for (const int id : { 0, -1, 3, 100 })
    {
        menu->setSelectedFileIndex (id);
        EXPECT_EQ (menu->getSelectedFileIndex(), 2) << id;
        EXPECT_EQ (menu->getText(), menu->getFileName (1)) << id;
    }
}

TEST_F (OptionMenuTreeTest, NonRecursiveListsOnlyTheRootsOwnFilesInOneMenu)
{
    addNestedTree();
    // Without recursion only r1 is listed, as one item in the root menu, and folders get no
    // sub-menu.
    menu->setAsRecursive (false);
    menu->createMenuTree();

    EXPECT_EQ (menu->getNumOfFiles(), 2);
    EXPECT_EQ (menu->getFilePath (0), root.getChildFile ("r1.vmxp").getFullPathName());
    ASSERT_EQ (menu->getRootMenu().getNumItems(), 1);

    juce::PopupMenu::MenuItemIterator items (menu->getRootMenu());
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().subMenu, nullptr);
    EXPECT_EQ (items.getItem().text, "r1.vmxp");
}

TEST_F (OptionMenuTreeTest, AMissingOrEmptyRootBuildsOneEmptyMenu)
{
    // For both a folder that does not exist and an empty root, the build reports false.
    for (const auto& folder : { root.getChildFile ("missing"), root })
    {
        menu->setDirectoryPath (folder.getFullPathName());
        EXPECT_FALSE (menu->createMenuTree());
        EXPECT_EQ (menu->getRootMenu().getNumItems(), 0);
        EXPECT_EQ (menu->getNumOfFiles(), 1);
    }
}

TEST_F (OptionMenuTreeTest, SymbolicLinkCyclesEndAndOtherLinkedFoldersAreWalked)
{
    addFile ("A/a1.vmxp");
    addFile ("B/b1.vmxp");
    // toRoot and toSelf make cycles, toA reaches A a second way, and toDeep points Deeper back at
    // its parent.
    addLink ("A/toRoot", root);
    addLink ("A/toSelf", root.getChildFile ("A"));
    addLink ("B/toA", root.getChildFile ("A"));
    addFolder ("B/Deep/Deeper");
    addLink ("B/Deep/Deeper/toDeep", root.getChildFile ("B/Deep"));

    menu->createMenuTree();

    // A1 is listed once, under A or under B's link to it, whichever the walk meets first.
    EXPECT_EQ (realPathsOfListedFiles().joinIntoString (" "), "A/a1.vmxp B/b1.vmxp");

    // A link into a folder walked before is left out of the menu.
    EXPECT_EQ (realPathsOfSubMenus().joinIntoString (" "), "A B B/Deep B/Deep/Deeper");
}

TEST_F (OptionMenuTreeTest, LinksFanningOutWalkEachRealFolderOnce)
{
    // Each folder holds a preset and two links to the next: without care, 2^depth walks.
    constexpr int depth = 12;
    // Level 0 lies in the root and the others under the scratch folder, so levels 1 and on are
    // reached only through links.
    const auto levelFolder = [this] (int level)
    {
        return level == 0 ? root.getChildFile ("L0") : scratch.getChildFile ("Real/L" + juce::String (level));
    };

    for (int level = 0; level <= depth; ++level)
    {
        levelFolder (level).createDirectory();
        levelFolder (level).getChildFile ("p.vmxp").replaceWithText ({});

        for (const auto* link : { "a", "b" })
        {
            if (level > 0)
            {
                // The previous level's links a and b both point at this level's folder.
                ASSERT_TRUE (levelFolder (level).createSymbolicLink (levelFolder (level - 1).getChildFile (link), false));
            }
        }
    }

    // With depth 12 the entries read come to 1 + 12 * 3 + 1 = 38, thirteen presets, and thirteen
    // sub-menus for L0 to L12.
    menu->createMenuTree();

    EXPECT_EQ (menu->getNumOfFiles() - 1, depth + 1);
    EXPECT_EQ (realPathsOfListedFiles().size(), depth + 1);
    EXPECT_EQ (realPathsOfSubMenus().size(), depth + 1);
    // The root's one folder, then per level its preset and two links, the last level its preset.
    EXPECT_EQ (menu->getNumOfEntriesRead(), 1 + depth * 3 + 1);
}

TEST_F (OptionMenuTreeTest, OnlyRegularFilesAreListedAlsoThroughLinks)
{
    addFile ("Plain.vmxp");
    addFile ("Elsewhere/Target.vmxp");
    addLink ("Linked.vmxp", root.getChildFile ("Elsewhere/Target.vmxp"));
    // The device link, the dangling link and the pipe made below carry the extension, but none of
    // them is a regular file.
    addLink ("Device.vmxp", juce::File ("/dev/zero"));
    addLink ("Dangling.vmxp", root.getChildFile ("Missing.vmxp"));
    ASSERT_EQ (::mkfifo (root.getChildFile ("Pipe.vmxp").getFullPathName().toRawUTF8(), 0600), 0);

    menu->setSelectedFilePath ("Pipe.vmxp");

    // Target.vmxp shows twice: once in its folder and once through Linked.vmxp, which resolves to
    // it.
    EXPECT_EQ (realPathsOfListedFiles().joinIntoString (" "), "Elsewhere/Target.vmxp Elsewhere/Target.vmxp Plain.vmxp");
    EXPECT_EQ (menu->getSelectedFileIndex(), 0) << "a pipe is not listed, so not selected";
    EXPECT_EQ (expectMenuShowsFolder (menu->getRootMenu(), root, 1), menu->getNumOfFiles());
}

TEST_F (OptionMenuTreeTest, NamesThatAreNotStrictUtf8AreNeitherListedNorStepped)
{
    // JUCE would read each of these as another name, or none: an overlong '/' as a
    // separator, a lone 0x80 as the end; and a character beyond U+10FFFF as one that
    // no stored path keeps.
    addFile ("Good.vmxp");
    addFile (juce::String::fromUTF8 ("Caf\xC3\xA9.vmxp"));
    const auto rootPath = root.getFullPathName().toStdString() + "/";

    for (const char* name : { "\x80lone.vmxp", "over\xC0\xAFslash.vmxp", "cut\xE2\x82.vmxp",
                              "far\xF4\x90\x80\x80.vmxp", "surrogate\xED\xA0\x80.vmxp" })
        std::fclose (std::fopen ((rootPath + name).c_str(), "w"));

    // A folder whose name is not strict UTF-8, holding a preset that must not appear either.
    const auto folder = rootPath + "\xC0\xAE\xC0\xAE";
    ASSERT_EQ (::mkdir (folder.c_str(), 0700), 0);
    std::fclose (std::fopen ((folder + "/Inside.vmxp").c_str(), "w"));

    menu->setSelectedFilePath ("Good.vmxp");

    EXPECT_EQ (realPathsOfListedFiles().joinIntoString (" "), juce::String::fromUTF8 ("Caf\xC3\xA9.vmxp Good.vmxp"));
    EXPECT_EQ (menu->getRootMenu().getNumItems(), 2) << "no sub-menu for the folder either";

    juce::StringArray stepped;

    // Four steps over the two listed files visit each twice, and none of the rejected names is
    // reached.
    for (int step = 0; step < 4; ++step)
    {
        menu->nextResult();
        stepped.add (menu->getSelectedFilePath());
    }

    stepped.sort (false);
    EXPECT_EQ (stepped.joinIntoString (" "),
               juce::String::fromUTF8 ("Caf\xC3\xA9.vmxp Caf\xC3\xA9.vmxp Good.vmxp Good.vmxp"));
}

TEST_F (OptionMenuTreeTest, AWalkSpendsABoundedWorkOnEntriesAndLevelsAndACutOneSaysSo)
{
    // More files in one folder than the work bound allows, so the walk must stop before listing
    // them all.
    const int numFiles = VeloraOptionMenuTree::maxWork + 50;
    for (int i = 0; i < numFiles; ++i)
        juce::File (root.getChildFile ("Many/f" + juce::String (i) + ".vmxp")).create();

    juce::String deepPath = "Deep";
    // Deep, then D1 to D(maxDepth + 3), gives maxDepth + 4 folder levels below the root.
    for (int level = 1; level < VeloraOptionMenuTree::maxDepth + 4; ++level)
        deepPath << "/D" << level;
    addFile (deepPath + "/bottom.vmxp");

    menu->createMenuTree();

    // The work spent lies within one folder's cost of the bound, so the walk did not stop early.
    EXPECT_GT (menu->getWorkSpent(), VeloraOptionMenuTree::maxWork - VeloraOptionMenuTree::folderWork) << "the walk went on up to the bound";
    const int numListed = menu->getNumOfFiles() - 1;
    EXPECT_LT (numListed, numFiles);
    expectCutItemLast();

    // A selected file that the walk did not reach is shown all the same, after the
    // listed ones, and the arrows step on from it.
    juce::String unreached;
    // Finds the first of the many files that the build left out of its lists.
    for (int i = 0; i < numFiles && unreached.isEmpty(); ++i)
        if (const auto name = "Many/f" + juce::String (i) + ".vmxp";
            ! juce::StringArray (menu->snapshot().filePaths).contains (root.getChildFile (name).getFullPathName()))
            unreached = name;

    ASSERT_TRUE (unreached.isNotEmpty());
    menu->setSelectedFilePath (unreached);
    EXPECT_EQ (menu->getText(), juce::File (unreached).getFileNameWithoutExtension());
    // The unreached file is appended at id numListed + 1; stepping forwards from it wraps to 1,
    // and stepping back reaches the last listed file.
    EXPECT_EQ (menu->getSelectedFileIndex(), numListed + 1);
    EXPECT_EQ (menu->getFilePath (numListed), root.getChildFile (unreached).getFullPathName());
    expectCutItemLast();
    menu->nextResult();
    EXPECT_EQ (menu->getSelectedFileIndex(), 1);
    menu->setSelectedFilePath (unreached);
    menu->previousResult();
    EXPECT_EQ (menu->getSelectedFileIndex(), numListed);

    // Alone, the deep chain is walked down to the bound: the root's folder "Deep" is
    // one level below it, and no deeper folder than maxDepth levels is listed.
    root.getChildFile ("Many").deleteRecursively();
    menu->createMenuTree();
    // Deep plus D1 to D(maxDepth - 1) make the maxDepth sub-menus.
    EXPECT_EQ (realPathsOfSubMenus().size(), VeloraOptionMenuTree::maxDepth);
    EXPECT_EQ (menu->getNumOfFiles(), 1) << "the bottom file lies beyond the bound";
    expectCutItemLast();

    // A selected path beyond the bound still shows, appended after no listed files, so it takes id
    // 1.
    menu->setSelectedFilePath (deepPath + "/bottom.vmxp");
    EXPECT_EQ (menu->getText(), "bottom");
    EXPECT_EQ (menu->getSelectedFileIndex(), 1);

    // Within the bounds nothing is cut, and no item says so.
    root.getChildFile ("Deep").deleteRecursively();
    addFile ("One.vmxp");
    menu->createMenuTree();
    // The last root item is the file itself, not the cut marker.
    EXPECT_EQ (lastRootMenuItem().text, "One.vmxp");
}

TEST_F (OptionMenuTreeTest, OpeningFoldersCountsAgainstTheBoundSoAFolderHeavyTreeIsCut)
{
    // Few entries, each a folder, half of them side by side in the root, half in
    // groups of 64: what opening them costs is what bounds the walk.
    const int numFolders = VeloraOptionMenuTree::maxWork / VeloraOptionMenuTree::folderWork + 100;
    const auto rootPath = root.getFullPathName().toStdString() + "/";

    for (int i = 0; i < numFolders; ++i)
    {
        const auto group = "G" + std::to_string (i / 64);

        // Only odd i go into a group, so each group is made at the first odd index of its block of
        // 64: i = 1 makes G0 and i = 65 makes G1.
        if (i % 64 == 1)
        {
            ASSERT_EQ (::mkdir ((rootPath + group).c_str(), 0700), 0);
        }

        ASSERT_EQ (::mkdir ((rootPath + (i % 2 == 0 ? "" : group + "/") + "F" + std::to_string (i)).c_str(), 0700), 0);
    }

    addFile ("Selected.vmxp");
    menu->setSelectedFilePath ("Selected.vmxp");

    // Opening folders alone stops the walk within the bound.
    EXPECT_LE (menu->getNumOfFoldersOpened(), VeloraOptionMenuTree::maxWork / VeloraOptionMenuTree::folderWork);
    expectCutItemLast();
    EXPECT_EQ (realPathsOfSubMenus().size(), menu->getNumOfFoldersOpened() - 1)
        << "a sub-menu for each folder opened but the root, none for a folder beyond the cut";
    EXPECT_EQ (menu->getText(), "Selected");
    // The selected file in the root is still found and resolves to its path, although the walk was
    // cut.
    EXPECT_EQ (menu->getFilePath (menu->getSelectedFileIndex() - 1), root.getChildFile ("Selected.vmxp").getFullPathName());
}

TEST_F (OptionMenuTreeTest, FoldersAddedBetweenBuildsAreListed)
{
    addFile ("A/a.vmxp");
    menu->createMenuTree();

    for (int i = 0; i < 40; ++i)
        addFile ("N" + juce::String (i) + "/Sub/f.vmxp");

    // Each of the 40 new folders holds one sub-folder with one file: 41 files plus 1 in the count,
    // and 41 root items, A and N0 to N39.
    menu->createMenuTree();
    EXPECT_EQ (menu->getNumOfFiles(), 42);
    EXPECT_EQ (menu->getRootMenu().getNumItems(), 41);
}

TEST_F (OptionMenuTreeTest, PickingAnotherFileTellsListenersBeforeTheNameChanges)
{
    addNestedTree();
    menu->setSelectedFilePath ("r1.vmxp");
    const auto expected = listInPostOrder (root, "*.vmxp");
    const int id = expected.indexOf (root.getChildFile ("B/b1.vmxp").getFullPathName()) + 1;

    juce::String pathSeen;
    // Reads the selected path while the listener is being told, to show the path has already
    // changed by then.
    LabelSpy spy ([&] (juce::Label&) { pathSeen = menu->getSelectedFilePath(); });
    menu->addListener (&spy);

    menu->pick (id);

    // The spy records the old text r1 while the path it read is already b1's.
    EXPECT_EQ (spy.textsSeen, juce::StringArray ("r1"));
    EXPECT_EQ (pathSeen, "B/b1.vmxp");
    EXPECT_EQ (menu->getText(), "b1");
    EXPECT_EQ (menu->getSelectedFileIndex(), id);
}

TEST_F (OptionMenuTreeTest, PickingTheLastPickAgainTellsListenersOnlyWhenTheShownTextChanges)
{
    addNestedTree();
    menu->createMenuTree();
    LabelSpy spy;
    menu->addListener (&spy);

    // The first pick changes the text from empty to a name, so listeners hear once.
    menu->pick (1);
    ASSERT_EQ (spy.textsSeen.size(), 1);

    menu->pick (1);
    EXPECT_EQ (spy.textsSeen.size(), 1) << "same file, same text";

    // Changing the text silently makes the same pick differ from what is shown, so it tells the
    // listeners again.
    menu->setText (menu->getText() + "*", juce::dontSendNotification);
    menu->pick (1);
    EXPECT_EQ (spy.textsSeen.size(), 2);
    EXPECT_EQ (spy.textsSeen[1], menu->getFileName (0)) << "told through the label's own notification";

    // After stepping to another file, picking id 1 changes the shown name back.
    menu->nextResult();
    menu->pick (1);
    EXPECT_EQ (spy.textsSeen.size(), 3) << "the same file as the last pick, but another name shown";
}

TEST_F (OptionMenuTreeTest, ADismissedMenuChangesNothing)
{
    addNestedTree();
    menu->setSelectedFilePath ("B/b1.vmxp");
    const int id = menu->getSelectedFileIndex();
    LabelSpy spy;
    menu->addListener (&spy);

    // 0 and -1 as a dismissed menu's results, and 6 as an id past the five files.
    for (const int result : { 0, -1, 6 })
        menu->pick (result);

    EXPECT_TRUE (spy.textsSeen.isEmpty());
    EXPECT_EQ (menu->getSelectedFileIndex(), id);
    EXPECT_EQ (menu->getText(), "b1");
}

TEST_F (OptionMenuTreeTest, APickMeansTheFileTheOpenMenuShowedThoughTheTreeWasRebuilt)
{
    addNestedTree();
    menu->createMenuTree();
    const auto shown = menu->snapshot();

    // While the menu is open the first file goes and the tree is rebuilt: every id shifts.
    juce::File (shown.filePaths[0]).deleteFile();
    // Selecting by path rebuilds, so the current lists lose the first file and every later id
    // moves down by one.
    menu->setSelectedFilePath ("r1.vmxp");
    ASSERT_NE (menu->getFilePath (1), shown.filePaths[1]);

    // Id 2 is read against the old lists and names their second file.
    menu->pick (2, shown);

    // The id stays 2, an id in the shown lists, and stepping goes on from there.
    EXPECT_EQ (menu->getSelectedFileIndex(), 2);
    EXPECT_EQ (root.getChildFile (menu->getSelectedFilePath()).getFullPathName(), shown.filePaths[1]);
    EXPECT_EQ (menu->getText(), shown.fileNames[1]);

    menu->nextResult();
    EXPECT_EQ (root.getChildFile (menu->getSelectedFilePath()).getFullPathName(), shown.filePaths[2])
        << "stepping goes on from the lists the user saw";
}

TEST_F (OptionMenuTreeTest, AListenerMayDeleteTheMenu)
{
    addNestedTree();
    menu->createMenuTree();
    // The listener destroys the menu while being told, so the test passes only if pick touches
    // nothing of the menu afterwards.
    LabelSpy spy ([&] (juce::Label&) { menu.reset(); });
    menu->addListener (&spy);

    menu->pick (1);

    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (spy.textsSeen.size(), 1);
}
