#include "VeloraOpenMenus.h"

#include <algorithm>

namespace
{
    /** The component JUCE made modal last, or null. */
    juce::Component* topModalComponent()
    {
        return juce::Component::getNumCurrentlyModalComponents() > 0 ? juce::Component::getCurrentlyModalComponent (0)
                                                                     : nullptr;
    }

    /** A menu window closes itself and its sub-menus at once on Escape. */
    void closeMenuWindow (juce::Component& window)
    {
        window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

VeloraOpenMenus::VeloraOpenMenus (const juce::LookAndFeel* lookAndFeel)
    : widgetLookAndFeel (lookAndFeel)
{
}

VeloraOpenMenus::~VeloraOpenMenus()
{
    closeAll();
}

void VeloraOpenMenus::show (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                            std::function<void (int)> callback)
{
    // The menu window becomes modal as it opens; a menu without items opens none.
    auto* modalBefore = topModalComponent();
    menu.showMenuAsync (options, std::move (callback));

    if (auto* window = topModalComponent(); window != nullptr && window != modalBefore)
    {
        shownMenus.erase (std::remove (shownMenus.begin(), shownMenus.end(), nullptr), shownMenus.end());
        shownMenus.emplace_back (window);
    }
}

void VeloraOpenMenus::closeAll()
{
    // Menus the widgets opened: on the desktop, modal and drawn with the
    // window's look and feel (the window's dialogs are children of it, not on
    // the desktop). A menu's sub-menus go with it.
    std::vector<juce::Component::SafePointer<juce::Component>> toClose (shownMenus.begin(), shownMenus.end());
    shownMenus.clear();

    for (int i = 0; widgetLookAndFeel != nullptr && i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i);
            modal->isOnDesktop() && &modal->getLookAndFeel() == widgetLookAndFeel)
            toClose.emplace_back (modal);

    for (auto& window : toClose)
        if (window != nullptr && window->isVisible())
            closeMenuWindow (*window);
}
