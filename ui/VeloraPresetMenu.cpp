#include "VeloraPresetMenu.h"

#include "ModulixQR7150AudioProcessor.h"
#include "ModulixQR7150PatchXml.h"

namespace
{
    const juce::String changedMarker { "*" };
} // namespace

VeloraPresetMenu::VeloraPresetMenu (const juce::String& name)
    : VeloraOptionMenuTree (name)
{
}

void VeloraPresetMenu::setSelectedFilePath (juce::String path)
{
    markUnlessListed (selectFilePath (path, true));
}

void VeloraPresetMenu::selectFromLastBuild (juce::String path)
{
    markUnlessListed (selectFilePath (path, false));
}

void VeloraPresetMenu::markUnlessListed (bool isListed)
{
    if (! isListed)
        setText (getText (false) + changedMarker, juce::dontSendNotification);

    markedAsChange = ! isListed;
}

void VeloraPresetMenu::setSelectedFileIndex (int itemId)
{
    if (selectFileIndex (itemId))
        markedAsChange = false;
}

bool VeloraPresetMenu::menuClosed (int itemId, const Listing& shownListing)
{
    if (! VeloraOptionMenuTree::menuClosed (itemId, shownListing))
        return false;

    markedAsChange = false;
    return true;
}

void VeloraPresetMenu::setPresetHasChanged()
{
    if (markedAsChange)
        return;

    setText (getText (false) + changedMarker, juce::dontSendNotification);
    markedAsChange = true;
}

void VeloraPresetMenu::compareAndMarkPreset (ModulixQR7150AudioProcessor* processor)
{
    const auto file = getFileAt (getSelectedFilePath());

    if (processor == nullptr || ! isInPresetFolder (file))
        return;

    // A file that cannot be loaded is not what plays, whatever kept it from being
    // read: unreadable, malformed, not a preset of this product, or gone since it
    // was listed. Whether it is still there cannot tell these apart: a file in a
    // folder that may be listed but not entered looks gone too.
    auto document = ModulixQR7150PatchXml::parseFile (file);
    const bool differs = document == nullptr
                      || ! ModulixQR7150PatchXml::isPresetOfThisProduct (*document)
                      || processor->comparePreset (std::move (document));

    if (differs)
        setPresetHasChanged();
}

int VeloraPresetMenu::readPreset (ModulixQR7150AudioProcessor* processor, juce::String path)
{
    const auto file = getFileAt (path);

    if (processor == nullptr || ! isInPresetFolder (file))
        return 0;

    auto document = ModulixQR7150PatchXml::parseFile (file);
    return document == nullptr ? 0 : processor->readPreset (std::move (document), true);
}

void VeloraPresetMenu::writePreset (ModulixQR7150AudioProcessor* processor, juce::String path)
{
    if (processor == nullptr)
        return;

    const auto file = getFileAt (path);

    // Outside the preset folder nothing is written; the selection then shows the "*".
    if (getRelativePath (file, getRootFolder()).isEmpty())
        return setSelectedFilePath (path);

    writeSetting (processor->writePreset (true), file);
}

bool VeloraPresetMenu::writeSetting (const juce::XmlElement& preset, const juce::File& file)
{
    const auto relativePath = getRelativePath (file, getRootFolder());

    // After a failed write the selection stays on the preset that is really active.
    if (relativePath.isEmpty() || ! ModulixQR7150PatchXml::writeFile (preset, file))
        return false;

    setSelectedFilePath (relativePath);
    return true;
}

void VeloraPresetMenu::setMarkedAsChange (bool isMarked)
{
    markedAsChange = isMarked;
}

bool VeloraPresetMenu::isInPresetFolder (const juce::File& file) const
{
    return getRelativePath (file, getRootFolder()).isNotEmpty();
}
