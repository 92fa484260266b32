#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

#include <atomic>

/** Holds the processor's editor at the editor's size. */
class JuceAAX_GUI::ContentWrapperComponent final : public juce::Component
{
public:
    explicit ContentWrapperComponent (std::unique_ptr<juce::AudioProcessorEditor> editorToShow)
        : editor (std::move (editorToShow))
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    /** The editor tells its processor that it goes (AudioProcessorEditor's destructor). */
    ~ContentWrapperComponent() override = default;

    /** The size last set, readable on any thread. */
    AAX_Point getShownSize() const noexcept
    {
        AAX_Point size;
        size.horz = static_cast<float> (shownWidth.load());
        size.vert = static_cast<float> (shownHeight.load());
        return size;
    }

    void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }

    void resized() override
    {
        shownWidth = getWidth();
        shownHeight = getHeight();
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (editor->getWidth(), editor->getHeight());
    }

private:
    // The size as resized() last saw it, for the host's threads.
    std::atomic<int> shownWidth { 0 }, shownHeight { 0 };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

//==============================================================================
// JUCE's message thread runs the editor's timers and repaints; every host call
// that builds, shows or deletes it first locks the message manager. That thread
// never calls the host (the processor holds the window's changes back for the
// host's own calls), so a host may wait for it while holding its lock.
JuceAAX_GUI::JuceAAX_GUI() = default;

JuceAAX_GUI::~JuceAAX_GUI()
{
    deleteContents();
}

AAX_Result JuceAAX_GUI::Uninitialize()
{
    deleteContents();
    tellHostTheWindowsChanges();
    return AAX_CEffectGUI::Uninitialize();
}

juce::Component* JuceAAX_GUI::getContentComponent() const noexcept
{
    return component.get();
}

void JuceAAX_GUI::CreateViewContents()
{
    const juce::MessageManagerLock lock;

    if (component != nullptr)
        return;

    auto* owner = dynamic_cast<JuceAAX_Processor*> (GetEffectParameters());

    if (owner == nullptr)
        return;

    // A processor has one editor at a time: it belongs to the GUI object that
    // made it, and any other GUI object of the instance stays without a view.
    auto& processor = owner->getPluginInstance();

    if (processor.getActiveEditor() != nullptr)
        return;

    if (auto* editor = processor.createEditorIfNeeded())
        component = std::make_unique<ContentWrapperComponent> (std::unique_ptr<juce::AudioProcessorEditor> (editor));
}

void JuceAAX_GUI::CreateViewContainer()
{
    const juce::MessageManagerLock lock;
    CreateViewContents();

    if (component == nullptr)
        return;

    // A new container replaces the previous one, also without a clear in between:
    // the editor leaves the old window before the host can destroy it.
    component->removeFromDesktop();
    auto* nativeView = GetViewContainerPtr();

    if (nativeView == nullptr || GetViewContainerType() != AAX_eViewContainer_Type_Native)
        return;

    component->setVisible (true);
    component->addToDesktop (0, nativeView);
}

void JuceAAX_GUI::DeleteViewContainer()
{
    deleteContents();
    tellHostTheWindowsChanges();
}

void JuceAAX_GUI::deleteContents()
{
    if (component == nullptr)
        return;

    const juce::MessageManagerLock lock;
    component->removeFromDesktop();
    component.reset();
}

// Hosts ask for the size often, holding their lock on the instance: the answer
// must not wait for the message thread, which may be busy with the editor.
// Only the host's calls make or delete the component.
AAX_Result JuceAAX_GUI::GetViewSize (AAX_Point* size) const
{
    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *size = component->getShownSize();
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_GUI::TimerWakeup()
{
    tellHostTheWindowsChanges();
    return AAX_CEffectGUI::TimerWakeup();
}

// The host's calls on the view happen on its main thread: the window's changes
// go out there, the last ones at the latest as the window closes.
void JuceAAX_GUI::tellHostTheWindowsChanges()
{
    if (auto* owner = dynamic_cast<JuceAAX_Processor*> (GetEffectParameters()))
        owner->sendHeldBackChanges();
}
