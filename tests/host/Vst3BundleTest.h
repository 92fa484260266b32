// The tests that load the built VST3 bundle through JUCE's VST3 host, as a DAW
// loads it: the bundle must hold exactly the one plug-in.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

/** Finds the bundle's plug-in before each test and makes instances of it. */
class Vst3BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        format.findAllTypesForFile (types, MODULIX_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1) << MODULIX_VST3_BUNDLE;
    }

    /** A new instance for that rate and block size, not yet prepared; null,
        with a failure that says why, where the host could not make one. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
