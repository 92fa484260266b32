// The menus a window opened go with it, and no other window's: its own menus
// and those JUCE's widgets open in it. Real menu windows: runs under
// tools/with-display.sh.

#include "VeloraOpenMenus.h"

#include "../MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using modulix_test::pumpMessages;
using modulix_test::pumpUntil;
using MenuWindow = juce::Component::SafePointer<juce::Component>;

/** A plug-in window of its own: a look and feel, a text field, and its menus. */
struct PluginWindow final : juce::Component
{
    explicit PluginWindow (int x)
    {
        setLookAndFeel (&lookAndFeel);
        textField.setBounds (10, 10, 200, 24);
        addAndMakeVisible (textField);
        setBounds (x, 100, 325, 100);
        addToDesktop (0);
        setVisible (true);
    }

    ~PluginWindow() override
    {
        setLookAndFeel (nullptr);
    }

    /** Opens a menu of the window's own, and returns its window. */
    MenuWindow openOwnMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Save Preset");
        juce::PopupMenu sub;
        sub.addItem (2, "Inside");
        menu.addSubMenu ("Folder", sub);
        // The result comes later, perhaps after the window has gone.
        openMenus.show (menu, juce::PopupMenu::Options().withTargetComponent (this),
                        [window = SafePointer<PluginWindow> (this)] (int r) {
                            if (window != nullptr)
                                window->result = r;
                        });
        return juce::Component::getCurrentlyModalComponent (0);
    }

    /** Right-clicks the text field, which opens its editing menu. */
    MenuWindow openTextFieldMenu()
    {
        const juce::Point<float> at (20.0f, 12.0f);
        const auto now = juce::Time::getCurrentTime();
        textField.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                               juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                               0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &textField, &textField, now, at, now, 1,
                                               false));
        return juce::Component::getCurrentlyModalComponent (0);
    }

    juce::LookAndFeel_V3 lookAndFeel;
    juce::TextEditor textField;
    VeloraOpenMenus openMenus { &lookAndFeel };
    int result = -1;
};

bool isOpen (const MenuWindow& window)
{
    return window != nullptr && window->isShowing();
}

class DisplayOpenMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display: run under tools/with-display.sh";

        ASSERT_TRUE (pumpUntil ([this] { return first.isShowing() && second.isShowing(); }));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
    }

    PluginWindow first { 40 }, second { 400 };
};

TEST_F (DisplayOpenMenus, CloseTheWindowsOwnAndWidgetMenusAndNoOther)
{
    const auto own = first.openOwnMenu();
    const auto widgets = first.openTextFieldMenu();
    const auto otherWindows = second.openOwnMenu();
    ASSERT_TRUE (isOpen (own) && isOpen (widgets) && isOpen (otherWindows));
    ASSERT_NE (own.getComponent(), widgets.getComponent());

    first.openMenus.closeAll();
    EXPECT_FALSE (isOpen (own));
    EXPECT_FALSE (isOpen (widgets));
    EXPECT_TRUE (isOpen (otherWindows)) << "another window's menu closed too";

    // The menu's owner hears that nothing was picked.
    EXPECT_TRUE (pumpUntil ([this] { return first.result == 0; }));
    EXPECT_EQ (second.result, -1);

    second.openMenus.closeAll();
    EXPECT_FALSE (isOpen (otherWindows));
}

TEST_F (DisplayOpenMenus, AMenuLeftOpenClosesWhenItsOwnerGoes)
{
    auto window = std::make_unique<PluginWindow> (40);
    ASSERT_TRUE (pumpUntil ([&] { return window->isShowing(); }));
    const auto menu = window->openOwnMenu();
    ASSERT_TRUE (isOpen (menu));

    window.reset();
    EXPECT_FALSE (isOpen (menu));
    pumpMessages (50);
}
}
