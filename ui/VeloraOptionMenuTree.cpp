#include "VeloraOptionMenuTree.h"

#include "StrictUtf8.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** The state of one rebuild: the file to tick, whether it was found, the
    patterns files must match, the real folders walked so far and how much
    more work the build may spend. */
struct VeloraOptionMenuTree::Walk
{
    juce::String target;
    juce::String targetFolder;   // with a trailing separator
    std::optional<FolderIdentity> targetFolderIdentity;
    juce::String targetName;
    juce::StringArray wildcards;
    bool found = false;
    bool isCut = false;
    int workLeft = maxWork;
    int entriesRead = 0;
    int foldersOpened = 0;
    std::map<FolderIdentity, juce::String> walkedFolders;   // with the path each is listed under

    /** Takes that much work from what is left; once the bound is reached the
        build is cut, and nothing more is spent. */
    bool spend (int units)
    {
        isCut = isCut || workLeft < units;

        if (isCut)
            return false;

        workLeft -= units;
        return true;
    }

    /** False for a folder already walked in this build, under whatever name a link gave it. */
    bool enter (const FolderIdentity& folder, const juce::String& path)
    {
        return walkedFolders.emplace (folder, path).second;
    }

    /** Whether a folder holds the file to tick: the folder it names, whatever path the walk took to it. */
    bool holdsTarget (const FolderContents& folder) const
    {
        return ! found && (folder.path == targetFolder || folder.identity == targetFolderIdentity);
    }

    /** As juce::DirectoryIterator matches names: any of the patterns separated by ";" or ",". */
    bool matches (const juce::String& fileName) const
    {
        for (const auto& wildcard : wildcards)
            if (fileName.matchesWildcard (wildcard, ! juce::File::areFileNamesCaseSensitive()))
                return true;

        return false;
    }
};

/** A folder open for reading. What it is (the real folder, a link's target or
    not) is asked of the open folder itself, so a rename under the walk cannot
    swap it for another between the check and the reading. */
struct VeloraOptionMenuTree::OpenFolder
{
    enum class Kind { folder, regularFile, other };

    explicit OpenFolder (const juce::File& folder)
    {
        // Only a folder opens, and without waiting: a path swapped for a pipe or a
        // device opens nothing.
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return;

        if (::fstat (fd, &status) != 0 || (dir = ::fdopendir (fd)) == nullptr)
            ::close (fd);
    }

    ~OpenFolder()
    {
        if (dir != nullptr)
            ::closedir (dir);
    }

    bool isOpen() const noexcept { return dir != nullptr; }

    /** The open folder's identity, which no rename of its path changes. */
    FolderIdentity identity() const noexcept { return { status.st_dev, status.st_ino }; }

    /** The next entry other than "." and ".."; null at the end or on an error. */
    const dirent* next()
    {
        while (const auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                return entry;

        return nullptr;
    }

    /** What an entry is, following a symbolic link; the listing's own type when it gives one. */
    Kind kindOf (const dirent& entry) const
    {
        if (entry.d_type == DT_DIR)  return Kind::folder;
        if (entry.d_type == DT_REG)  return Kind::regularFile;

        struct stat target {};

        if ((entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) || ::fstatat (::dirfd (dir), entry.d_name, &target, 0) != 0)
            return Kind::other;

        return S_ISDIR (target.st_mode) ? Kind::folder : S_ISREG (target.st_mode) ? Kind::regularFile : Kind::other;
    }

    struct stat status {};
    DIR* dir = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OpenFolder)
};

VeloraOptionMenuTree::VeloraOptionMenuTree (const juce::String& name)
    : juce::Label (name, {}),
      directoryPath (juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                         .getChildFile ("Audio Music Apps").getFullPathName())
{
    directoryPath = withForwardSlashes (directoryPath);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setEditable (false, false);
}

VeloraOptionMenuTree::~VeloraOptionMenuTree() = default;

void VeloraOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    createMenuTree();

    // The ids of the menu refer to these lists, however often the tree is rebuilt while it is open.
    auto shownListing = std::make_shared<const Listing> (listing);
    openMenus.show (rootMenu, juce::PopupMenu::Options().withTargetComponent (this),
                    [safeThis = SafePointer<VeloraOptionMenuTree> (this), shownListing] (int itemId)
                    {
                        if (safeThis != nullptr)
                            safeThis->menuClosed (itemId, *shownListing);
                    });
}

bool VeloraOptionMenuTree::menuClosed (int itemId, const Listing& shownListing)
{
    if (itemId < 1 || itemId > shownListing.filePaths.size())
        return false;

    listing = shownListing;
    selectedFileIndex = itemId;
    selectedFilePath = getRelativePath (juce::File (listing.filePaths[itemId - 1]), listing.root);

    const auto pickedPath = selectedFilePath;
    const auto pickedName = listing.fileNames[itemId - 1];
    const SafePointer<VeloraOptionMenuTree> safeThis (this);

    if (pickedPath != lastPickedFilePath)
    {
        // Listeners run while the label still shows the previous name.
        callChangeListeners();

        if (safeThis == nullptr)
            return false;

        lastPickedFilePath = pickedPath;
        setText (pickedName, juce::dontSendNotification);
    }
    else
    {
        // The same file again: listeners hear of it only when the shown text changes
        // (when a marker had been appended to the name).
        setText (pickedName, juce::sendNotification);

        if (safeThis == nullptr)
            return false;
    }

    return true;
}

void VeloraOptionMenuTree::setDirectoryPath (juce::String path)
{
    directoryPath = withForwardSlashes (path);
}

void VeloraOptionMenuTree::setSelectedFilePath (juce::String path)
{
    selectFilePath (path, true);
}

void VeloraOptionMenuTree::selectFromLastBuild (juce::String path)
{
    selectFilePath (path, false);
}

bool VeloraOptionMenuTree::selectFilePath (const juce::String& path, bool rebuild)
{
    selectedFilePath = withForwardSlashes (path);
    bool found = false;

    if (rebuild)
    {
        found = createMenuTree();
    }
    else if (const int itemId = findListedFile (getFileAt (selectedFilePath)); itemId > 0)
    {
        found = true;
        selectedFileIndex = itemId;
    }

    setText (found ? listing.fileNames[selectedFileIndex - 1]
                   : getFileAt (selectedFilePath).getFileNameWithoutExtension(),
             juce::dontSendNotification);
    return found;
}

void VeloraOptionMenuTree::setSelectedFileIndex (int itemId)
{
    selectFileIndex (itemId);
}

bool VeloraOptionMenuTree::selectFileIndex (int itemId)
{
    if (itemId < 1 || itemId > listing.filePaths.size())
        return false;

    selectedFileIndex = itemId;
    selectedFilePath = getRelativePath (juce::File (listing.filePaths[itemId - 1]), listing.root);
    setText (listing.fileNames[itemId - 1], juce::dontSendNotification);
    return true;
}

void VeloraOptionMenuTree::setAsRecursive (bool shouldWalkSubFolders)     { asRecursive = shouldWalkSubFolders; }
void VeloraOptionMenuTree::setFileExtension (juce::String wildcardPattern) { fileExtension = wildcardPattern; }

juce::String VeloraOptionMenuTree::getSelectedFilePath() const  { return selectedFilePath; }
int VeloraOptionMenuTree::getSelectedFileIndex() const          { return selectedFileIndex; }
juce::String VeloraOptionMenuTree::getFilePath (int index) const { return listing.filePaths[index]; }
juce::String VeloraOptionMenuTree::getFileName (int index) const { return listing.fileNames[index]; }
int VeloraOptionMenuTree::getNumOfFiles() const                  { return listing.filePaths.size() + 1; }
int VeloraOptionMenuTree::getNumOfEntriesRead() const noexcept   { return entriesRead; }
int VeloraOptionMenuTree::getWorkSpent() const noexcept         { return workSpent; }
int VeloraOptionMenuTree::getNumOfFoldersOpened() const noexcept { return foldersOpened; }
int VeloraOptionMenuTree::getNumOfBuilds() const noexcept        { return numOfBuilds; }

void VeloraOptionMenuTree::nextResult()
{
    const int lastId = listing.filePaths.size();
    setSelectedFileIndex (selectedFileIndex < lastId ? selectedFileIndex + 1 : 1);
}

void VeloraOptionMenuTree::previousResult()
{
    // A selection beyond the last id (kept from a larger build) steps back to the last file.
    const int lastId = listing.filePaths.size();
    setSelectedFileIndex (selectedFileIndex > 1 && selectedFileIndex <= lastId ? selectedFileIndex - 1 : lastId);
}

bool VeloraOptionMenuTree::createMenuTree()
{
    ++numOfBuilds;
    const auto root = getRootFolder();

    listing = { root, {}, {}, {} };
    rootMenu = {};

    Walk walk;
    const auto target = getFileAt (selectedFilePath);
    walk.target = target.getFullPathName();
    walk.targetFolder = juce::File::addTrailingSeparator (target.getParentDirectory().getFullPathName());
    walk.targetFolderIdentity = identifyFolderOf (target);
    walk.targetName = target.getFileName();
    walk.wildcards.addTokens (fileExtension, ";,", "\"'");
    walk.wildcards.trim();
    walk.wildcards.removeEmptyStrings();

    if (FolderContents contents; root != juce::File() && readFolder (root, walk, contents) == FolderRead::read)
        rootMenu = createSubMenu (contents, walk, 0);

    listing.folderPaths = std::move (walk.walkedFolders);
    entriesRead = walk.entriesRead;
    workSpent = maxWork - walk.workLeft;
    foldersOpened = walk.foldersOpened;

    if (walk.isCut)
    {
        listSelectedFileBeyondTheCut (walk);
        rootMenu.addItem (listCutItemId, listCutText, false);
    }

    return walk.found;
}

int VeloraOptionMenuTree::findListedFile (const juce::File& file) const
{
    if (const int index = listing.filePaths.indexOf (file.getFullPathName()); index >= 0)
        return index + 1;

    // Its folder may be listed under another path that leads to it: a link, or a second mount.
    const auto identity = identifyFolderOf (file);
    const auto folder = identity.has_value() ? listing.folderPaths.find (*identity) : listing.folderPaths.end();
    return folder != listing.folderPaths.end() ? listing.filePaths.indexOf (folder->second + file.getFileName()) + 1 : 0;
}

std::optional<VeloraOptionMenuTree::FolderIdentity> VeloraOptionMenuTree::identifyFolderOf (const juce::File& file) const
{
    // Only a folder inside the tree: a path outside it names no preset, whatever it leads to.
    if (getRelativePath (file, listing.root).isEmpty())
        return std::nullopt;

    const OpenFolder folder (file.getParentDirectory());
    return folder.isOpen() ? std::optional<FolderIdentity> (folder.identity()) : std::nullopt;
}

void VeloraOptionMenuTree::listSelectedFileBeyondTheCut (Walk& walk)
{
    // The selected file is shown and stepped from as it is on disk, although the walk
    // ended before it: after every listed file, as the one the user is on.
    const juce::File target (walk.target);
    std::error_code error;

    if (walk.found || getRelativePath (target, listing.root).isEmpty() || ! walk.matches (target.getFileName())
         || ! std::filesystem::is_regular_file (std::filesystem::u8path (walk.target.toStdString()), error))
        return;

    selectedFileIndex = addFileItem (rootMenu, walk.targetFolder, walk.targetName, true);
    walk.found = true;
}

int VeloraOptionMenuTree::addFileItem (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& name,
                                       bool isTicked)
{
    // As juce::File names it without extension: a leading dot starts no extension.
    const int extensionStart = name.lastIndexOfChar ('.');

    const int itemId = listing.filePaths.size() + 1;
    menu.addItem (itemId, name, true, isTicked);
    listing.filePaths.add (folderPath + name);
    listing.fileNames.add (extensionStart > 0 ? name.substring (0, extensionStart) : name);
    return itemId;
}

juce::PopupMenu VeloraOptionMenuTree::createSubMenu (const FolderContents& contents, Walk& walk, int depth)
{
    juce::PopupMenu menu;

    if (asRecursive && depth < maxDepth)
    {
        for (const auto& subFolder : contents.subFolders)
        {
            FolderContents subContents;
            const auto read = readFolder (juce::File::createFileWithoutCheckingPath (contents.path + subFolder), walk,
                                          subContents);

            if (read == FolderRead::cut)
                break;

            // Moved in, not copied: a copy of a sub-menu copies every menu below it.
            if (read != FolderRead::walkedBefore)
                menu.addSubMenu (subFolder, createSubMenu (subContents, walk, depth + 1), true);
        }
    }
    else if (asRecursive && ! contents.subFolders.isEmpty())
    {
        walk.isCut = true;
    }

    const bool holdsTarget = walk.holdsTarget (contents);

    for (const auto& file : contents.files)
    {
        const bool isTicked = holdsTarget && file == walk.targetName;
        const int itemId = addFileItem (menu, contents.path, file, isTicked);

        if (isTicked)
        {
            walk.found = true;
            selectedFileIndex = itemId;
        }
    }

    return menu;
}

VeloraOptionMenuTree::FolderRead VeloraOptionMenuTree::readFolder (const juce::File& folder, Walk& walk,
                                                                   FolderContents& contents) const
{
    if (! walk.spend (folderWork))
        return FolderRead::cut;

    ++walk.foldersOpened;
    OpenFolder opened (folder);

    // A folder that cannot be read lists nothing, and is still shown.
    if (! opened.isOpen())
        return FolderRead::unreadable;

    contents.path = juce::File::addTrailingSeparator (folder.getFullPathName());
    contents.identity = opened.identity();

    if (! walk.enter (contents.identity, contents.path))
        return FolderRead::walkedBefore;

    while (const auto* entry = opened.next())
    {
        if (! walk.spend (1))
            break;

        ++walk.entriesRead;

        // Checked as bytes before a String is made of them: JUCE reads an overlong form
        // as the character it spells and a lone 0x80 as the end, so a String made of
        // such a name would name another entry or none.
        const std::string_view rawName (entry->d_name);

        if (! isStrictUtf8 (rawName))
            continue;

        const auto name = juce::String::fromUTF8 (rawName.data(), (int) rawName.size());

        // No stored path could name this entry.
        if (! isStorable (name))
            continue;

        // Only regular files are offered: a pipe, a device or a link to nothing has no
        // preset to load.
        const auto kind = opened.kindOf (*entry);

        if (kind == OpenFolder::Kind::folder)
            contents.subFolders.add (name);
        else if (kind == OpenFolder::Kind::regularFile && walk.matches (name) && walk.spend (fileItemWork))
            contents.files.add (name);
    }

    return FolderRead::read;
}

const juce::PopupMenu& VeloraOptionMenuTree::getRootMenu() const noexcept
{
    return rootMenu;
}

juce::File VeloraOptionMenuTree::getRootFolder() const
{
    return juce::File::isAbsolutePath (directoryPath) ? juce::File (directoryPath) : juce::File();
}

juce::File VeloraOptionMenuTree::getFileAt (const juce::String& path) const
{
    return resolvePath (getRootFolder(), path);
}

juce::File VeloraOptionMenuTree::resolvePath (const juce::File& root, const juce::String& path)
{
    return root.getChildFile (withForwardSlashes (path));
}

juce::String VeloraOptionMenuTree::getRelativePath (const juce::File& file, const juce::File& root)
{
    if (! file.isAChildOf (root))
        return {};

    // Where "\" is the separator it becomes "/"; elsewhere it can be part of a
    // name, which no stored path can name.
    auto path = file.getRelativePathFrom (root);

    if (juce::File::getSeparatorChar() == '\\')
        path = withForwardSlashes (path);

    return isStorable (path) ? path : juce::String();
}

bool VeloraOptionMenuTree::isStorable (const juce::String& relativePath)
{
    return ! relativePath.containsChar ('\\') && isStrictUtf8 (relativePath.toRawUTF8());
}

juce::String VeloraOptionMenuTree::withForwardSlashes (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/');
}
