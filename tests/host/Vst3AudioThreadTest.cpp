// The built VST3 bundle allocates nothing on the host's audio thread on any
// path a session takes. JUCE's VST3 host loads, arranges and prepares it; the
// blocks then go straight to the bundle's IAudioProcessor::process with data
// the host built beforehand, parameter changes included, so that only the
// plug-in's own work is counted, not that of JUCE's host wrapper.
#include "AudioSessionPaths.h"
#include "Vst3BundleTest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace juce
{
    // JUCE's Linux message queue pump.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using namespace AudioSessionPaths;
using namespace Steinberg;

// The SDK's interfaces have no virtual destructors; these objects are never
// deleted through them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** A host object on the stack: its lifetime is the session's, not counted references. */
template <class Interface>
struct Uncounted : Interface
{
    // Every query answers kNoInterface with the out pointer cleared, so the plug-in cannot reach
    // any other interface through these host objects.
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    // Counting is a no-op that always answers 1 and frees nothing. These objects live as fields of
    // Vst3Session, so they must outlive every process call that hands them to the plug-in.
    uint32 PLUGIN_API addRef() override   { return 1; }
    uint32 PLUGIN_API release() override  { return 1; }
};

/** One parameter's change in a block: a single point at the block's start. */
struct PointQueue final : Uncounted<Vst::IParamValueQueue>
{
    Vst::ParamID PLUGIN_API getParameterId() override  { return id; }
    int32 PLUGIN_API getPointCount() override          { return 1; }

    // Only point 0 exists. Any other index answers kResultFalse and leaves the outputs untouched.
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& point) override
    {
        if (index != 0)
            return kResultFalse;

        sampleOffset = 0;
        point = value;
        return kResultTrue;
    }

    // The offset passed in is ignored and a later addPoint overwrites the value, so the last value
    // set in a block wins, at offset 0. For example, automate (0, 0.2) then automate (0, 0.7)
    // before one process gives the plug-in a single point of 0.7.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue point, int32& index) override
    {
        value = point;
        index = 0;
        return kResultTrue;
    }

    Vst::ParamID id = 0;
    Vst::ParamValue value = 0.0;
};

/** A block's parameter changes in fixed storage, so filling and reading them allocates nothing. */
struct BlockChanges final : Uncounted<Vst::IParameterChanges>
{
    int32 PLUGIN_API getParameterCount() override  { return count; }

    // An index outside 0 to count-1 gives nullptr. Slots at or past count may hold stale ids and
    // values from earlier blocks, and these are never handed out.
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[static_cast<size_t> (index)] : nullptr;
    }

    // A second change to the same id in a block reuses its queue and leaves count alone. When the
    // id is new, the loop leaves index equal to count, which is the slot about to be taken.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (index = 0; index < count; ++index)
            if (queues[static_cast<size_t> (index)].id == id)
                return &queues[static_cast<size_t> (index)];

        // At most 32 distinct ids per block. A 33rd answers nullptr with index left at 32.
        if (count == static_cast<int32> (queues.size()))
            return nullptr;

        queues[static_cast<size_t> (count)].id = id;
        return &queues[static_cast<size_t> (count++)];
    }

    void set (Vst::ParamID id, double value)
    {
        int32 index = 0;

        // When the storage is full, the change is dropped without any sign.
        if (auto* queue = addParameterData (id, index))
            queue->addPoint (0, value, index);
    }

    std::array<PointQueue, 32> queues;
    int32 count = 0;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

Vst::ParamID idOf (juce::AudioProcessorParameter* parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
    // A hosted parameter's ID string holds the VST3 ParamID as a number. A parameter not hosted
    // through JUCE's VST3 wrapper gets kNoParamId, which isReady rejects for bypass and program.
    return hosted != nullptr ? static_cast<Vst::ParamID> (hosted->getParameterID().getLargeIntValue()) : Vst::kNoParamId;
}

Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // The visitor is only called for a VST3 instance, so any other kind of instance leaves the
    // result null.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override  { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    // Dispatches pending messages until the deadline and sleeps 1 ms whenever the queue is empty,
    // so the wait does not spin.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

class Vst3Session final : public Session
{
public:
    Vst3Session (std::unique_ptr<juce::AudioPluginInstance> loaded, const Layout& channels)
        : Session (channels), instance (std::move (loaded))
    {
        // Without an instance the session stays unprepared with processor null, and isReady
        // answers false.
        if (instance == nullptr)
            return;

        auto buses = instance->getBusesLayout();
        buses.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (layout.inputs);
        buses.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (layout.outputs);
        // The channel sets go in before prepareToPlay. arranged records whether the plug-in
        // accepted the canonical set for each channel count, for example mono in and stereo out.
        arranged = instance->setBusesLayout (buses);
        instance->prepareToPlay (sampleRate, announcedBlockSize);

        auto* component = componentOf (*instance);

        // A successful query adds a reference that the destructor releases. A failed query resets
        // processor to null.
        if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
            processor = nullptr;

        // In host order, the first nine parameters that are neither bypass nor "Program" become
        // automate's indices 0 to 8. Any further ones are never automated.
        for (auto* parameter : instance->getParameters())
        {
            if (parameter->getName (64) == "Program")
                programId = idOf (parameter);
            else if (parameter != instance->getBypassParameter() && parameterIds.size() < 9)
                parameterIds.push_back (idOf (parameter));
        }

        bypassId = idOf (instance->getBypassParameter());
        setUpProcessData();
    }

    ~Vst3Session() override
    {
        // The processor reference is released before the instance's resources. The instance itself
        // is destroyed only after this body.
        if (processor != nullptr)
            processor->release();

        if (instance != nullptr)
            instance->releaseResources();
    }

    bool isReady() const
    {
        // Exactly nine automatable ids are needed, because automate indexes parameterIds without a
        // check.
        return processor != nullptr && arranged && parameterIds.size() == 9
               && bypassId != Vst::kNoParamId && programId != Vst::kNoParamId;
    }

    void automate (int parameter, float value) override
    {
        // parameter must be 0 to 8, and value is already normalised, from 0 to 1.
        changes.set (parameterIds[static_cast<size_t> (parameter)], static_cast<double> (value));
    }

    void setHostBypass (bool bypassed) override
    {
        changes.set (bypassId, bypassed ? 1.0 : 0.0);
    }

    /** The host's program change: the controller side on the message thread,
        then the program parameter in the next block. */
    void changeProgram (int program) override
    {
        instance->setCurrentProgram (program);
        // Maps the program to a normalised value by the last program index. With 8 programs,
        // program 3 becomes 3/7 ≈ 0.43. jmax keeps the divisor at 1 when there are one or no
        // programs, so program 0 gives 0.
        const auto last = juce::jmax (1, instance->getNumPrograms() - 1);
        changes.set (programId, static_cast<double> (program) / static_cast<double> (last));
    }

    void letMessageThreadRun() override  { pumpMessages (200); }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Vst::IAudioProcessor* processor = nullptr;

private:
    void setUpProcessData()
    {
        // Every pointer here refers to this session's own members. ProcessData therefore stays
        // valid for the session's lifetime and nothing is built while blocks play.
        inputBus.numChannels = layout.inputs;
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.numChannels = layout.outputs;
        outputBus.channelBuffers32 = outputPointers.data();

        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        context.sampleRate = sampleRate;
        context.tempo = 120.0;

        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &changesFromPlugin;
        data.processContext = &context;
    }

    void process (int numSamples) override
    {
        // numSamples may exceed announcedBlockSize, which is what the longer-block test exercises.
        data.numSamples = numSamples;
        processor->process (data);

        // Project time moves on by each block: two blocks of 512 leave it at 1024.
        context.projectTimeSamples += numSamples;
        // Clearing the counts makes each change apply to one block only, and keeps the plug-in's
        // output changes from piling up toward the 32-slot limit.
        changes.count = 0;
        changesFromPlugin.count = 0;
    }

    bool arranged = false;
    std::vector<Vst::ParamID> parameterIds;
    Vst::ParamID bypassId = Vst::kNoParamId, programId = Vst::kNoParamId;

    Vst::AudioBusBuffers inputBus {}, outputBus {};
    Vst::ProcessContext context {};
    BlockChanges changes, changesFromPlugin;
    Vst::ProcessData data {};
};

//==============================================================================
class Vst3AudioThreadTest : public Vst3BundleTest
{
protected:
    // The instance is not prepared here. Vst3Session arranges and prepares it.
    std::unique_ptr<juce::AudioPluginInstance> load()  { return createInstance (sampleRate, announcedBlockSize); }
};

// Checks that the counter does register allocations made inside the bundle, so the zero counts
// expected elsewhere mean something.
TEST_F (Vst3AudioThreadTest, TheCounterSeesAllocationsInsideTheBundle)
{
    Vst3Session session (load(), stereoInStereoOut);
    ASSERT_TRUE (session.isReady());

    Vst::IUnitInfo* units = nullptr;
    // This query adds a reference, which is released just after the counted call.
    ASSERT_EQ (session.processor->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), kResultOk);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);

    Vst::String128 name {};
    const auto counts = AudioThreadAllocations::countDuring ([&] { units->getProgramName (list.id, 3, name); });
    units->release();

    EXPECT_GT (counts.allocations, 0);
    // A non-empty name shows that the counted call did its work.
    EXPECT_NE (name[0], 0);
}

/** The wrapper's own buffers hold the announced length; a longer block must
    still sound as the same signal played in announced-size blocks. */
TEST_F (Vst3AudioThreadTest, ABlockLongerThanAnnouncedSoundsAsAnnouncedBlocksDo)
{
    for (const auto& layout : { stereoInStereoOut, monoInStereoOut })
    {
        // Two fresh sessions with the same layout start from the same state, so their outputs can
        // be compared sample for sample.
        Vst3Session whole (load(), layout), pieces (load(), layout);
        ASSERT_TRUE (whole.isReady() && pieces.isReady());

        whole.render (longestBlock);
        std::vector<std::vector<float>> expected (whole.lastOutputs().size());

        // With an announced size of 512 and a longest block of 1200, the pieces are 512, 512 and
        // 176 samples.
        for (int start = 0; start < longestBlock; start += announcedBlockSize)
        {
            const auto length = std::min (announcedBlockSize, longestBlock - start);
            pieces.render (length);

            for (size_t ch = 0; ch < expected.size(); ++ch)
                expected[ch].insert (expected[ch].end(), pieces.lastOutputs()[ch].begin(),
                                     pieces.lastOutputs()[ch].begin() + length);
        }

        for (size_t ch = 0; ch < expected.size(); ++ch)
        {
            // Only the first longestBlock samples are compared, because the output buffers may
            // hold more.
            const std::vector<float> played (whole.lastOutputs()[ch].begin(), whole.lastOutputs()[ch].begin() + longestBlock);
            EXPECT_EQ (played, expected[ch]) << layout.name << ", channel " << ch;
        }
    }
}

class Vst3AudioPath : public Vst3AudioThreadTest,
                      public ::testing::WithParamInterface<Case>
{
};

TEST_P (Vst3AudioPath, AllocatesNothingOnTheAudioThread)
{
    Vst3Session session (load(), GetParam().layout);
    ASSERT_TRUE (session.isReady());

    GetParam().path.run (session);

    // Each case runs its path through one session. A default-constructed Counts means no
    // allocation at all was seen.
    EXPECT_EQ (session.allocated, AudioThreadAllocations::Counts {});
    EXPECT_TRUE (session.outputsFinite);
}

INSTANTIATE_TEST_SUITE_P (Paths, Vst3AudioPath, ::testing::ValuesIn (allCases()), CaseName());
}
