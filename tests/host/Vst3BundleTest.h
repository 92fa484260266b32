// The tests that load the built VST3 bundle through JUCE's VST3 host, as a DAW
// loads it: the bundle must hold exactly the one plug-in.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

/** The bundle's plug-in, found through JUCE's VST3 host, and instances of it.
    Make it while JUCE is initialised. */
class Vst3Bundle
{
public:
    Vst3Bundle()  { format.findAllTypesForFile (types, MODULIX_VST3_BUNDLE); }

    /** Whether the bundle holds exactly the one plug-in. */
    bool holdsOnePlugin() const  { return types.size() == 1; }

    /** A new instance for that rate and block size, not yet prepared; null,
        with a failure that says why, where the host could not make one. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = holdsOnePlugin() ? format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error)
                                         : nullptr;
        EXPECT_NE (instance, nullptr) << MODULIX_VST3_BUNDLE << ": " << error;
        return instance;
    }

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

/** Finds the bundle's plug-in before each test and makes instances of it. */
class Vst3BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle.holdsOnePlugin()) << MODULIX_VST3_BUNDLE;
    }

    /** A new instance for that rate and block size, not yet prepared; null,
        with a failure that says why, where the host could not make one. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        return bundle.createInstance (sampleRate, blockSize);
    }

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Vst3Bundle bundle;
};
