#pragma once

#include "VeloraOpenMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

/** A label that shows the name of one selected file and, when clicked, opens a
    popup menu of every file in a folder tree: one sub-menu per folder, one
    numbered item per file.

    Item ids run from 1 without gaps in post-order: each sub-folder's files (its
    own sub-folders first) before the folder's own files, sub-folders and files in
    the order the file system lists them. The lists of the last build can be
    stepped through without opening the menu. Folders are only read, never written.
    Only regular files are listed (also through symbolic links). Symbolic links to
    folders are followed, but each real folder is walked once per build. A build
    runs on the message thread, so its work is bounded, whatever the tree holds:
    it spends at most maxWork units, one for each folder entry it reads, one
    more for each file it lists (the item made of it, which the open menu shows
    too) and folderWork for each folder it opens (its identity checked and its
    sub-menu made), and it descends at most maxDepth folders below the root.
    Both bounds lie far above real libraries. A folder that several paths lead
    to (links, a second mount) is listed under the first path the walk takes, and
    a file is selected by any path that leads to it: by its folder's identity on
    disk, not by the path's text. A build that they
    cut ends the root menu with a disabled item saying so, lists no folder it
    did not open, and lists a selected file that the walk did not reach after
    all others, so that it is shown and stepped from all the same. Entries whose
    name no stored path can hold (see isStorable) are not listed.

    The menu opens asynchronously, so the host may delete this component while it
    is open; a pick arrives in menuClosed() with the lists the menu was built from,
    whatever rebuild happened in between. Listeners learn of a pick through
    juce::Label::Listener::labelTextChanged, with getSelectedFilePath() already
    naming the picked file.
*/
class VeloraOptionMenuTree : public juce::Label
{
public:
    /** Bounds of one build: the work it may spend, in units of one folder entry
        read; what listing a file and opening a folder cost in those units, over
        reading their entries; and the folder levels below the root. */
    static constexpr int maxWork = 1 << 16;
    static constexpr int fileItemWork = 1;
    static constexpr int folderWork = 16;
    static constexpr int maxDepth = 16;

    /** The disabled last item of a root menu whose build the bounds cut, and its id. */
    static constexpr const char* listCutText = "Folder tree too large to list whole";
    static constexpr int listCutItemId = -1;

    /** An empty, centred, white, non-editable label; the root folder is the user's
        music folder's child "Audio Music Apps", the pattern "*", walked recursively. */
    explicit VeloraOptionMenuTree (const juce::String& name);

    /** Closes this component's menu when it is open. */
    ~VeloraOptionMenuTree() override;

    /** Rebuilds the tree from disk and opens the menu at the label (any mouse button). */
    void mouseDown (const juce::MouseEvent&) override;

    /** Sets the root folder's full path; "\" separators become "/". Rebuilds nothing. */
    virtual void setDirectoryPath (juce::String path);

    /** Rebuilds the tree and selects the file at that path relative to the root
        ("\" read as "/"), showing its name without notifying listeners. A path that
        names no listed file shows that name all the same and keeps the selected id. */
    virtual void setSelectedFilePath (juce::String path);

    /** Selects as setSelectedFilePath does, but among the files of the last build,
        without walking the folder tree again (only the selected file's folder is
        opened, to know it whatever path leads to it): for selecting again, within
        one change, what a build has just read. */
    virtual void selectFromLastBuild (juce::String path);

    /** Selects the file with that item id in the lists of the last build and shows
        its name, without notifying listeners; an id naming no file is ignored. */
    virtual void setSelectedFileIndex (int itemId);

    /** Whether sub-folders are walked (the default) or only the root's own files listed. */
    virtual void setAsRecursive (bool shouldWalkSubFolders);

    /** The JUCE wildcard pattern that listed files must match. */
    virtual void setFileExtension (juce::String wildcardPattern);

    /** The selected file's path relative to the root, "/"-separated. */
    virtual juce::String getSelectedFilePath() const;

    /** The selected file's item id; 0 while nothing has been selected. */
    virtual int getSelectedFileIndex() const;

    /** The full path of the file with item id index + 1; empty out of range. */
    virtual juce::String getFilePath (int index) const;

    /** The name without extension of the file with item id index + 1; empty out of range. */
    virtual juce::String getFileName (int index) const;

    /** The number of files of the last build plus one (the id a next file would get). */
    virtual int getNumOfFiles() const;

    /** Selects the next file of the last build, wrapping from the last to the first. */
    virtual void nextResult();

    /** Selects the previous file of the last build, wrapping from the first to the last. */
    virtual void previousResult();

    /** Rebuilds every menu and the id-to-file lists from disk; true when the
        selected file was among the listed files. */
    bool createMenuTree();

    /** The menu the label opens, that of the root folder; empty before the first build. */
    const juce::PopupMenu& getRootMenu() const noexcept;

    /** How many folder entries the last build read. */
    int getNumOfEntriesRead() const noexcept;

    /** How much work the last build spent, in the units of maxWork. */
    int getWorkSpent() const noexcept;

    /** How many folders the last build opened, the root's included. */
    int getNumOfFoldersOpened() const noexcept;

    /** How many builds this menu has made: each reads the tree from disk. */
    int getNumOfBuilds() const noexcept;

    /** The file a path names: a path relative to root ("\" read as "/"), or a full
        path. The one rule by which every stored preset path is read. */
    static juce::File resolvePath (const juce::File& root, const juce::String& path);

    /** The path of a file below root, relative to it and "/"-separated; empty for a
        file outside root or one that no stored path can hold (see isStorable). */
    static juce::String getRelativePath (const juce::File& file, const juce::File& root);

    /** True for a relative path, or a name, that a stored path can hold: one without
        "\", which stored paths read as a separator, in strict UTF-8, the only text
        the state reader takes back (JUCE keeps any character it decoded, one beyond
        U+10FFFF too, and writes that as a reference the reader refuses). */
    static bool isStorable (const juce::String& relativePath);

protected:
    /** A folder as the disk knows it, whatever path leads to it: its device and inode. */
    using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;

    /** What the item ids of one build refer to. */
    struct Listing
    {
        juce::File root;
        juce::StringArray filePaths;   // full path of item id i at index i - 1
        juce::StringArray fileNames;   // name without extension of item id i at index i - 1
        std::map<FolderIdentity, juce::String> folderPaths;   // each folder walked: the path it is listed under, with a trailing separator
    };

    /** Acts on the outcome of a menu built with that listing: an id below 1 is a
        dismissal. A pick selects the file, tells the listeners when it differs
        from the last pick, and shows its name. Returns true when a file was
        picked and this component still exists (a listener may delete it). */
    virtual bool menuClosed (int itemId, const Listing& shownListing);

    /** The work of setSelectedFilePath (with a rebuild) and selectFromLastBuild
        (without); true when the file was listed. */
    bool selectFilePath (const juce::String& path, bool rebuild);

    /** setSelectedFileIndex's work; false when the id was rejected. */
    bool selectFileIndex (int itemId);

    /** The root folder; an invalid juce::File while the root path is not a full path. */
    juce::File getRootFolder() const;

    /** The root folder's child at a relative path ("\" read as "/"), or the file a
        full path names. Such a path may lead outside the root. */
    juce::File getFileAt (const juce::String& path) const;

    /** A path with every "\" turned into "/". */
    static juce::String withForwardSlashes (const juce::String& path);

private:
    struct Walk;
    struct OpenFolder;

    /** What a folder holds, as far as a walk read it: the names of its sub-folders
        and of its regular files that match the pattern. */
    struct FolderContents
    {
        juce::String path;   // the folder's full path with a trailing separator
        FolderIdentity identity;
        juce::StringArray subFolders;
        juce::StringArray files;
    };

    /** How reading a folder ended. */
    enum class FolderRead { read, unreadable, walkedBefore, cut };

    /** Builds the menu of a folder, depth levels below the root, from what it
        holds: the menus of its sub-folders first, then its files. */
    juce::PopupMenu createSubMenu (const FolderContents& contents, Walk& walk, int depth);

    /** Opens the folder and reads its entries, within the walk's bound, into
        sub-folders and matching regular files; a folder walked before in this
        build is not read again. */
    FolderRead readFolder (const juce::File& folder, Walk& walk, FolderContents& contents) const;

    /** Adds the file of that name in a folder (its path ending in a separator) to
        the lists and its item to the menu; returns its item id. */
    int addFileItem (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& name, bool isTicked);

    /** The item id of the listed file that the file at that full path is, reached by
        the path it was listed under or by another path to its folder; 0 for none. */
    int findListedFile (const juce::File& file) const;

    /** The identity of the folder holding a file below the root, as the folder opens
        now; none for a file elsewhere or a folder that does not open. */
    std::optional<FolderIdentity> identifyFolderOf (const juce::File& file) const;

    /** After a cut build: lists the selected file at the end when it exists but was not reached. */
    void listSelectedFileBeyondTheCut (Walk& walk);

    Listing listing;
    juce::String directoryPath;
    juce::String lastPickedFilePath;
    juce::String selectedFilePath;
    int selectedFileIndex = 0;
    juce::String fileExtension { "*" };
    bool asRecursive = true;
    int entriesRead = 0;
    int workSpent = 0;
    int foldersOpened = 0;
    int numOfBuilds = 0;

    // The root folder's menu, holding those of its sub-folders.
    juce::PopupMenu rootMenu;
    VeloraOpenMenus openMenus;  // only this component's menu, not every menu of the process

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeloraOptionMenuTree)
};
