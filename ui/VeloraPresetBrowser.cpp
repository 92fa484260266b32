/*
 * Preset save dialog built on VeloraFileBrowser. In save mode a timer keeps the OK and new-folder
 * buttons usable only for choices inside the preset tree. OK turns the chosen file into a preset
 * file name and writes it through VeloraPresetFolder. An existing file is not written here; it is
 * handed to the overwrite component, which also reports a failed write. That component is a hidden
 * child placed over the dialog, and it is hidden together with the dialog.
 */
#include "VeloraPresetBrowser.h"

#include "ModulixQR7150AudioProcessor.h"
#include "VeloraDialogSupport.h"
#include "VeloraPresetFolder.h"
#include "VeloraPresetMenu.h"

namespace
{
// The browserMode value in which the timer and OK act; in any other mode both do nothing.
constexpr int saveMode = 5;
const juce::String presetExtension { ".vmxp" };
} // namespace

VeloraPresetBrowser::VeloraPresetBrowser (const juce::String& name, const juce::String& buttonText,
                                          const juce::File& initialDirectory_, const juce::String& wildcard_,
                                          int mode, int titleType_, int okButtonType_, int cancelButtonType_,
                                          int newFolderButtonType_, ModulixQR7150AudioProcessor* processor_,
                                          VeloraPresetMenu* presetMenu_)
    : VeloraFileBrowser (name, buttonText, initialDirectory_, wildcard_, mode, titleType_, okButtonType_,
                         cancelButtonType_, newFolderButtonType_),
      presetMenu (presetMenu_),
      processor (processor_)
{
    // Added with addChildComponent, so it stays hidden until savePreset asks a question or reports
    // a failure.
    overwriteComponent_ = std::make_unique<VeloraOverwriteComponent2> ("overwriteComponent_", processor, presetMenu);
    addChildComponent (overwriteComponent_.get());
    overwriteComponent_->needChangeParentModal (true);
}

VeloraPresetBrowser::~VeloraPresetBrowser() = default;

void VeloraPresetBrowser::timerCallback()
{
    if (browserMode != saveMode || fileBrowser_ == nullptr)
        return;

    const auto chosen = fileBrowser_->getSelectedFile (0);
    const bool inside = VeloraPresetFolder::isInTree (chosen);

    // OK needs the choice inside the tree, contained by the preset folder and valid to the
    // browser. A new folder needs only the tree.
    VeloraDialogSupport::setUsable (*okButton_, inside && VeloraPresetFolder::contains (chosen)
                                                    && fileBrowser_->currentFileIsValid());
    VeloraDialogSupport::setUsable (*newFolderButton_, inside);
}

void VeloraPresetBrowser::okButtonClicked()
{
    if (browserMode != saveMode)
        return;

    savePreset();

    // Runs after every OK in save mode, whether savePreset wrote, asked about overwriting or
    // returned early.
    if (processor != nullptr)
        processor->updateHostDisplay();
}

void VeloraPresetBrowser::cancelButtonClicked()
{
    hide();
}

void VeloraPresetBrowser::createNewFolder()
{
    // Folders are only made where the browser's root lies in the preset tree.
    if (fileBrowser_ != nullptr && VeloraPresetFolder::isInTree (fileBrowser_->getRoot()))
        VeloraFileBrowser::createNewFolder();
}

void VeloraPresetBrowser::hide()
{
    if (overwriteComponent_->isVisible())
        overwriteComponent_->hide();

    VeloraFileBrowser::hide();
}

void VeloraPresetBrowser::savePreset()
{
    if (presetMenu == nullptr || processor == nullptr || fileBrowser_ == nullptr)
        return;

    auto file = fileBrowser_->getSelectedFile (0);

    // The root itself is refused, because it names the folder and not a preset.
    if (! VeloraPresetFolder::contains (file) || file == fileBrowser_->getRoot())
        return;

    // A name without the extension gets it appended: "Pad" is saved as "Pad.vmxp".
    if (! file.getFileName().endsWith (presetExtension))
        file = file.getSiblingFile (file.getFileName() + presetExtension);

    // Sized before either message is shown, so the question and the failure cover the same area.
    overwriteComponent_->setBounds (0, 0, 325, 454);

    if (file.existsAsFile())
    {
        // The dialog stays open while the overwrite question is answered; the file is not written
        // here.
        overwriteComponent_->showQuestion (file);
        return;
    }

    if (! VeloraPresetFolder::savePreset (*presetMenu, *processor, file))
        return overwriteComponent_->showSaveFailure (file);

    // The new file is listed when the dialog next opens, which reads the folder
    // again: read now, the whole folder would be listed with the dialog closed.
    hide();
}
