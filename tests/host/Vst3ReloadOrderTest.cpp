// A project reopened in a host brings back what was saved, whatever order the
// host restores the program, its own stored parameter values and the plug-in's
// state in. The built VST3 bundle is driven through JUCE's VST3 host: a program
// change and a stored value reach the bundle's edit controller at once and its
// processor with the next block, the state goes to the component and then to
// the edit controller, and what the plug-in reports in a block goes back to the
// edit controller, as in a DAW.

#include "../MessagePump.h"
#include "Vst3BundleTest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using modulix_test::pumpMessages;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int numPluginParameters = 9;  // then the bypass and the program parameters of the format

enum Parameter { onBypass, chorusType, rate, rateSync, depth, mix, level, stereo, sync };

/** A program edited after it was picked: Type 3, depth, level, STEREO and SYNC on. */
const std::vector<std::pair<int, float>> edits {
    { chorusType, 1.0f }, { depth, 0.352f }, { level, 0.68f }, { stereo, 1.0f }, { sync, 1.0f },
};

/** What a host keeps of an instance in its project, and what the plug-in shows. */
struct Project
{
    juce::MemoryBlock hostState;        // JUCE's host block: the component's and the edit controller's state
    juce::MemoryBlock componentState;
    std::vector<float> hostValues;      // every parameter the host lists, the program's too
    std::vector<juce::String> texts;    // the plug-in's live values, as it shows them
};

juce::MemoryBlock componentStateIn (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

/** How a host restores one part of its project. */
enum class Step { program, storedValues, state };

struct Order
{
    const char* name;
    std::vector<Step> steps;
};

class Vst3ReloadOrderTest : public Vst3BundleTest
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = createInstance (sampleRate, blockSize);

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

    /** The session runs on: blocks, with the host's message loop between them,
        long enough for every change either side made to reach the other. */
    static void play (juce::AudioPluginInstance& instance)
    {
        for (int i = 0; i < 4; ++i)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            instance.processBlock (buffer, midi);
            pumpMessages (25);
        }
    }

    static Project capture (juce::AudioPluginInstance& instance)
    {
        Project project;
        instance.getStateInformation (project.hostState);
        project.componentState = componentStateIn (project.hostState);

        for (auto* parameter : instance.getParameters())
            project.hostValues.push_back (parameter->getValue());

        for (int i = 0; i < numPluginParameters; ++i)
            project.texts.push_back (instance.getParameters()[i]->getCurrentValueAsText());

        return project;
    }

    /** A user's session: the program picked from the host's list, then edited,
        with or without a block between the two. */
    Project pickAndEdit (int program, bool blockBetween)
    {
        auto instance = load();

        if (instance == nullptr)
            return {};

        instance->setCurrentProgram (program);

        if (blockBetween)
            play (*instance);

        for (const auto& [index, value] : edits)
            instance->getParameters()[index]->setValue (value);

        play (*instance);
        return capture (*instance);
    }

    Project reopen (const Project& saved, int program, const Order& order)
    {
        auto instance = load();

        if (instance == nullptr)
            return {};

        for (const auto step : order.steps)
        {
            switch (step)
            {
                case Step::program:
                    instance->setCurrentProgram (program);
                    break;

                case Step::storedValues:
                    for (int i = 0; i <= numPluginParameters; ++i)  // the bypass too, not the program
                        instance->getParameters()[i]->setValue (saved.hostValues[(size_t) i]);
                    break;

                case Step::state:
                    instance->setStateInformation (saved.hostState.getData(), (int) saved.hostState.getSize());
                    break;
            }
        }

        play (*instance);
        return capture (*instance);
    }

    static void expectSame (const Project& reopened, const Project& saved)
    {
        EXPECT_TRUE (reopened.componentState == saved.componentState);
        EXPECT_EQ (reopened.hostValues, saved.hostValues);
        EXPECT_EQ (reopened.texts, saved.texts);
    }

};

TEST_F (Vst3ReloadOrderTest, AnEditedProgramComesBackInEveryOrderOfProgramStoredValuesAndState)
{
    const Order orders[] {
        { "program, stored values, state", { Step::program, Step::storedValues, Step::state } },
        { "program, state, stored values", { Step::program, Step::state, Step::storedValues } },
        { "state, then the program again", { Step::state, Step::program } },
        { "stored values, then state", { Step::storedValues, Step::state } },
        { "state, then stored values", { Step::state, Step::storedValues } },
    };

    for (const int program : { 0, 4, 11 })
    {
        const auto saved = pickAndEdit (program, true);
        ASSERT_EQ (saved.texts[depth], "3.52") << program;

        for (const auto& order : orders)
        {
            SCOPED_TRACE ("program " + juce::String (program) + ", " + order.name);
            expectSame (reopen (saved, program, order), saved);
        }
    }
}

TEST_F (Vst3ReloadOrderTest, EditsMadeBeforeTheNextBlockAfterAProgramChangeStay)
{
    for (const int program : { 4, 11 })
    {
        SCOPED_TRACE (program);
        const auto afterABlock = pickAndEdit (program, true);
        ASSERT_EQ (afterABlock.texts[level], "6.80");

        expectSame (pickAndEdit (program, false), afterABlock);
    }
}

} // namespace
