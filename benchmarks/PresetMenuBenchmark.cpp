// What a preset library costs the host's main thread and the save browser: a
// rebuild of the preset menu, which the editor runs as it opens, at each click
// on the preset name, after each save and once for each program change or
// preset step; one preset step with the refresh ticks that follow it; and the
// save browser's listing of a large preset folder. Libraries of 4096 and 10,000
// presets, and libraries beyond the menu's bound (so that a build runs up to
// it), flat, in folders of 100 presets, and all folders. Also a paint of the
// preset name after a project handed over an overlong preset path.

#include "ModulixQR7150AudioProcessor.h"
#include "ModulixQR7150AudioProcessorEditor.h"
#include "VeloraPresetMenu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
enum class Layout { flat, inFolders, allFolders };

/** Beyond every bound a build of the menu has, so that a build runs up to it. */
constexpr int beyondTheBound = 70000;

/** A home folder whose preset folder holds that many entries, laid out so: preset
    files in the preset folder itself, preset files in folders of 100, or empty
    folders only (beside two presets in the preset folder to step between). The
    files are empty, which costs the disk no blocks: what a build or a listing
    costs does not depend on what they hold, and a step's load of one preset does
    not grow with the library. Made once per machine; a marker says it was made whole. */
juce::File homeWithLibrary (Layout layout, int count)
{
    static const char* const layoutNames[] = { "flat", "in-folders", "all-folders" };
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("modulix-preset-library-" + juce::String (layoutNames[(int) layout]) + "-"
                                         + juce::String (count));
    const auto presets = home.getChildFile ("Music/Audio Music Apps/Velora/Presets/ModulixQR7150");
    const auto madeWhole = home.getChildFile ("made-whole");

    if (madeWhole.existsAsFile())
        return home;

    home.deleteRecursively();
    presets.createDirectory();

    for (int i = 0; i < count; ++i)
    {
        switch (layout)
        {
            case Layout::flat:       presets.getChildFile ("p" + juce::String (i) + ".vmxp").create(); break;
            case Layout::inFolders:  presets.getChildFile ("Bank " + juce::String (i / 100) + "/p" + juce::String (i) + ".vmxp").create(); break;
            case Layout::allFolders: presets.getChildFile ("Folder " + juce::String (i)).createDirectory(); break;
        }
    }

    if (layout == Layout::allFolders)
        for (const auto* name : { "One.vmxp", "Two.vmxp" })
            presets.getChildFile (name).create();

    madeWhole.create();
    return home;
}

juce::File presetFolderIn (const juce::File& home)
{
    return home.getChildFile ("Music/Audio Music Apps/Velora/Presets/ModulixQR7150");
}

void rebuildMenu (benchmark::State& state, Layout layout, int count)
{
    const auto presets = presetFolderIn (homeWithLibrary (layout, count));
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    VeloraPresetMenu menu ("presetMenu_");
    menu.setDirectoryPath (presets.getFullPathName());
    menu.setFileExtension ("*.vmxp");

    for (auto _ : state)
        benchmark::DoNotOptimize (menu.createMenuTree());

    state.counters["files"] = menu.getNumOfFiles() - 1;
}

/** One click on the next-preset arrow, and the editor's refresh ticks that follow
    it up to the end of the preset's re-selection. */
void stepToTheNextPreset (benchmark::State& state, Layout layout, int count)
{
    const auto home = homeWithLibrary (layout, count);
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        ModulixQR7150AudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& timer = dynamic_cast<juce::Timer&> (*editor);
        timer.stopTimer();

        juce::Button* next = nullptr;
        for (auto* child : editor->getChildren())
            if (child->getName() == "presetIncButton_")
                next = dynamic_cast<juce::Button*> (child);

        // The ticks that show the new window, then the step: the flags it raises are
        // taken by the first tick, and the preset is re-selected on the ticks that follow.
        constexpr int ticksAfterAStep = 4;
        for (int i = 0; i < ticksAfterAStep; ++i)
            timer.timerCallback();

        for (auto _ : state)
        {
            dynamic_cast<juce::Button::Listener&> (*editor).buttonClicked (next);

            for (int i = 0; i < ticksAfterAStep; ++i)
                timer.timerCallback();
        }
    }

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
}

void rebuildMenuOf4096PresetsInFolders (benchmark::State& state)  { rebuildMenu (state, Layout::inFolders, 4096); }
void rebuildMenuOf10000PresetsFlat (benchmark::State& state)      { rebuildMenu (state, Layout::flat, 10000); }
void rebuildMenuOf10000PresetsInFolders (benchmark::State& state) { rebuildMenu (state, Layout::inFolders, 10000); }
void rebuildMenuAtItsBoundFlat (benchmark::State& state)          { rebuildMenu (state, Layout::flat, beyondTheBound); }
void rebuildMenuAtItsBoundInFolders (benchmark::State& state)     { rebuildMenu (state, Layout::inFolders, beyondTheBound); }
void rebuildMenuAtItsBoundAllFolders (benchmark::State& state)    { rebuildMenu (state, Layout::allFolders, beyondTheBound); }

void presetStepOf10000PresetsFlat (benchmark::State& state)      { stepToTheNextPreset (state, Layout::flat, 10000); }
void presetStepOf10000PresetsInFolders (benchmark::State& state) { stepToTheNextPreset (state, Layout::inFolders, 10000); }
void presetStepAtTheBoundFlat (benchmark::State& state)          { stepToTheNextPreset (state, Layout::flat, beyondTheBound); }
void presetStepAtTheBoundInFolders (benchmark::State& state)     { stepToTheNextPreset (state, Layout::inFolders, beyondTheBound); }
void presetStepAtTheBoundAllFolders (benchmark::State& state)    { stepToTheNextPreset (state, Layout::allFolders, beyondTheBound); }

/** The save browser's JUCE list reading a folder of 20,000 presets on its own
    thread, from the start of the listing to its end. */
void listSaveBrowserFolderOf20000Presets (benchmark::State& state)
{
    const auto presets = presetFolderIn (homeWithLibrary (Layout::flat, 20000));
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::TimeSliceThread thread ("listing");
    thread.startThread();
    juce::WildcardFileFilter filter ("*.vmxp", "*", {});
    juce::DirectoryContentsList list (&filter, thread);
    list.setDirectory (presets, true, true);

    for (auto _ : state)
    {
        list.refresh();

        while (list.isStillLoading())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    state.counters["files"] = list.getNumFiles();
    list.clear();
    thread.stopThread (10000);
}

void paintLabelAfterAnOverlongStatePath (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ModulixQR7150AudioProcessor source, processor;
    source.programs[0].presetPath[0] = juce::String::repeatedString ("p", 1000000);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    VeloraPresetMenu menu ("presetMenu_");
    // A library of its own with no presets: the temporary folder, shared with other
    // programs, would be walked whatever it holds, any number of files of any names.
    menu.setDirectoryPath (presetFolderIn (homeWithLibrary (Layout::flat, 0)).getFullPathName());
    menu.setSelectedFilePath (processor.programs[0].presetPath[0]);
    menu.setBounds (0, 0, 200, 26);
    juce::Image image (juce::Image::ARGB, 200, 26, true);
    {
        juce::Graphics g (image);
        menu.paintEntireComponent (g, false);   // loads the font once
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        menu.paintEntireComponent (g, false);
    }
}

BENCHMARK (rebuildMenuOf4096PresetsInFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildMenuOf10000PresetsFlat)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildMenuOf10000PresetsInFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildMenuAtItsBoundFlat)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildMenuAtItsBoundInFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuildMenuAtItsBoundAllFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStepOf10000PresetsFlat)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStepOf10000PresetsInFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStepAtTheBoundFlat)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStepAtTheBoundInFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStepAtTheBoundAllFolders)->Unit (benchmark::kMillisecond);
BENCHMARK (listSaveBrowserFolderOf20000Presets)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (paintLabelAfterAnOverlongStatePath)->Unit (benchmark::kMicrosecond);
} // namespace
