#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The popup menus a window opened, closed with it.

    JUCE's menus are windows of their own that outlive the component they were
    opened from, and JUCE can only close every menu of the process at once,
    those of other plug-in windows too. A window keeps one of these: the menus
    it opens itself go through show(), and the menus JUCE's own widgets open in
    it (a text field's, a combo box's) are known by the window's look and feel,
    which those widgets hand to their menus. */
class VeloraOpenMenus
{
public:
    /** widgetLookAndFeel: the window's own look and feel, or null. */
    explicit VeloraOpenMenus (const juce::LookAndFeel* widgetLookAndFeel = nullptr);

    /** Closes every menu of the window that is still open. */
    ~VeloraOpenMenus();

    /** Opens the menu asynchronously, as juce::PopupMenu::showMenuAsync does,
        and keeps its window. */
    void show (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
               std::function<void (int)> callback);

    /** Closes every menu of the window that is still open, as the Escape key
        does (the menu's callback hears 0), and no other menu. */
    void closeAll();

private:
    const juce::LookAndFeel* widgetLookAndFeel;
    std::vector<juce::Component::SafePointer<juce::Component>> shownMenus;

    JUCE_DECLARE_NON_COPYABLE (VeloraOpenMenus)
};
