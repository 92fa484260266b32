// The plug-in's effect parameters object driven by the fake AAX host: its
// parameters, the automation round trip, the bypass packet and audio, and the
// two chunks a host saves and restores.
#include "JuceAaxFixture.h"

#include "../../support/CraftedXmlTexts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
// AAX parameter IDs of the processor's nine parameters, in processor order; the host sees them at
// indices 1 to 9, after the bypass at index 0.
const char* const processorIDs[] { "0", "1", "2", "3", "4", "5", "6", "7", "8" };
// Normalized defaults in the same order as processorIDs, compared for exact equality; with three
// decimals the text of 1.0f / 6.0f reads "0.167".
constexpr float defaults[] { 1.0f, 0.0f, 0.2f, 1.0f / 6.0f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f };

// Adds to the fake host fixture a filter for the calls the plug-in makes to the host's automation
// delegate.
class JuceAaxProcessorTest : public FakeHostFixture
{
protected:
    // Keeps only recorded host calls whose text starts with "automation", such as
    // "automation1.PostTouchRequest(4)", so expectations compare those sequences in order.
    std::vector<std::string> posts() const  { return host.callsStartingWith ("automation"); }
};

/** A control's whole gesture, as the editor makes it. */
void changeAsTheEditorDoes (juce::AudioProcessor& processor, int index, float value)
{
    // The index-based gesture and notify calls are deprecated in JUCE, so the warning is silenced
    // only around them; the begin, set, end order is what makes the host see a touch first and a
    // release last.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    processor.beginParameterChangeGesture (index);
    processor.setParameterNotifyingHost (index, value);
    processor.endParameterChangeGesture (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

/** A host thread of its own that runs one call at a time, for a host that
    asks for a chunk's size and then the chunk on the same thread. */
class HostThread
{
public:
    // The worker is declared last, so it starts serving only after the mutex, condition variable
    // and queue are built.
    HostThread() : worker ([this] { serve(); }) {}

    ~HostThread()
    {
        // An empty task is the stop signal; the deque is first in, first out, so every task posted
        // earlier still runs before serve returns and join can finish.
        post (nullptr);
        worker.join();
    }

    /** Runs call on this thread and waits for it to finish. */
    void run (const std::function<void()>& call)
    {
        // The lambda captures call and done by reference; that holds because run blocks on the
        // future until the task has set the promise.
        std::promise<void> done;
        post ([&] { call(); done.set_value(); });
        done.get_future().wait();
    }

private:
    // The task is queued under the lock and the worker woken after the lock is released, so it
    // does not wake only to block on the mutex.
    void post (std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            tasks.push_back (std::move (task));
        }

        wake.notify_one();
    }

    void serve()
    {
        for (;;)
        {
            std::function<void()> task;

            {
                std::unique_lock<std::mutex> guard (lock);
                // The predicate covers spurious wakeups and tasks posted before the worker began
                // waiting.
                wake.wait (guard, [this] { return ! tasks.empty(); });
                task = std::move (tasks.front());
                tasks.pop_front();
            }

            // The empty task posted by the destructor ends the loop without calling anything.
            if (task == nullptr)
                return;

            // Runs outside the lock, so other threads can queue tasks while this one works.
            task();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::thread worker;
};

// A sine of amplitude 0.5 at a fixed 44100 Hz rate; for example 441 Hz gives a 100-sample period,
// so 512 samples hold just over five cycles.
std::vector<float> sine (size_t length, double frequency)
{
    std::vector<float> samples (length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = static_cast<float> (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * static_cast<double> (i) / 44100.0));
    return samples;
}
}

// The host-facing parameter list: the bypass first, then the processor's nine parameters with
// their names, defaults, texts and kinds.
TEST_F (JuceAaxProcessorTest, TheHostSeesTheBypassThenTheNineParameters)
{
    AaxInstance plugin (host, true);
    ASSERT_EQ (plugin.result, AAX_SUCCESS);

    int32_t count = 0;
    plugin.effect->GetNumberOfParameters (&count);
    // Ten parameters: the bypass plus the nine processor parameters.
    ASSERT_EQ (count, 10);

    AAX_CString id, name;
    plugin.effect->GetParameterIDFromIndex (0, &id);
    EXPECT_STREQ (id.Get(), "MasterBypassID");
    plugin.effect->GetParameterName (id.Get(), &name);
    EXPECT_STREQ (name.Get(), "Master Bypass");
    // At its default of off the bypass text is "bypass"; set to 1.0 it reads "on".
    EXPECT_EQ (plugin.text ("MasterBypassID"), "bypass");

    int32_t steps = 0;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    plugin.effect->GetParameterNumberOfSteps ("MasterBypassID", &steps);
    plugin.effect->GetParameterType ("MasterBypassID", &type);
    // The bypass is a two-step discrete switch, while every processor parameter is continuous.
    EXPECT_EQ (steps, 2);
    EXPECT_EQ (type, AAX_eParameterType_Discrete);

    for (int i = 0; i < 9; ++i)
    {
        plugin.effect->GetParameterIDFromIndex (i + 1, &id);
        EXPECT_STREQ (id.Get(), processorIDs[i]);

        plugin.effect->GetParameterName (processorIDs[i], &name);
        EXPECT_STREQ (name.Get(), ModulixQR7150AudioProcessor::parameterIds[i]);
        // Asked for at most four characters, the name is the first four of the full name.
        plugin.effect->GetParameterNameOfLength (processorIDs[i], &name, 4);
        EXPECT_EQ (std::string (name.Get()), std::string (ModulixQR7150AudioProcessor::parameterIds[i]).substr (0, 4));

        // Starts at -1 so a call that writes nothing cannot match any default.
        double defaultValue = -1.0;
        plugin.effect->GetParameterDefaultNormalizedValue (processorIDs[i], &defaultValue);
        EXPECT_EQ (defaultValue, static_cast<double> (defaults[i])) << i;
        EXPECT_EQ (plugin.value (processorIDs[i]), static_cast<double> (defaults[i])) << i;
        // The text has three decimals, e.g. 0.2f gives "0.200".
        EXPECT_EQ (plugin.text (processorIDs[i]), juce::String (defaults[i], 3).toStdString()) << i;

        AAX_CBoolean automatable = 0;
        // Starts at -1 so a call that writes nothing fails the expectation of 0.
        AAX_EParameterOrientation orientation = -1;
        plugin.effect->GetParameterIsAutomatable (processorIDs[i], &automatable);
        plugin.effect->GetParameterType (processorIDs[i], &type);
        plugin.effect->GetParameterOrientation (processorIDs[i], &orientation);
        EXPECT_EQ (automatable, 1);
        EXPECT_EQ (type, AAX_eParameterType_Continuous);
        EXPECT_EQ (orientation, 0);
    }

    double parsed = 0.0;
    // Text from the host parses back to its value: "0.750" gives exactly 0.75.
    EXPECT_EQ (plugin.effect->GetParameterValueFromString ("4", &parsed, AAX_CString ("0.750")), AAX_SUCCESS);
    EXPECT_EQ (parsed, 0.75);
    // Asked for three characters, 0.25 comes back as "0.2", the first three of "0.250".
    EXPECT_EQ (plugin.effect->GetParameterStringFromValue ("4", 0.25, &name, 3), AAX_SUCCESS);
    EXPECT_STREQ (name.Get(), "0.2");
}

// With the automation delegate, a host set only asks the host; the processor changes when the
// host's answer comes back through pump.
TEST_F (JuceAaxProcessorTest, HostSetsReachTheProcessorOnlyWithTheHostsAnswer)
{
    AaxInstance plugin (host, true);
    host.clearCalls();

    EXPECT_EQ (plugin.effect->SetParameterNormalizedValue ("4", 0.7), AAX_SUCCESS);
    // Right after the set, the processor still holds the default 0.2.
    EXPECT_EQ (plugin.processor().currentValues[4].load(), 0.2f);
    EXPECT_EQ (plugin.value ("4"), static_cast<double> (0.2f));
    // The requested value went through float, so 0.7 is posted as the double nearest 0.7f, between
    // a touch and a release.
    EXPECT_EQ (posts(), (std::vector<std::string> { "automation1.PostTouchRequest(4)",
                                                    "automation1.PostSetValueRequest(4, " + describeNumber (static_cast<double> (0.7f)) + ")",
                                                    "automation1.PostReleaseRequest(4)" }));

    // pump answers one pending request, the set, and only then does 0.7 reach the processor, the
    // parameter and its text.
    EXPECT_EQ (plugin.instance.pump(), 1);
    EXPECT_EQ (plugin.processor().currentValues[4].load(), 0.7f);
    EXPECT_EQ (plugin.value ("4"), static_cast<double> (0.7f));
    EXPECT_EQ (plugin.text ("4"), "0.700");

    // Relative moves are clamped: 0.5 + 0.8 = 1.3 is held as 1.0.
    plugin.effect->SetParameterNormalizedRelative ("6", 0.8);
    plugin.instance.pump();
    EXPECT_EQ (plugin.processor().currentValues[6].load(), 1.0f);

    // 1.0 - 3.0 = -2.0 is clamped to 0.0.
    plugin.effect->SetParameterNormalizedRelative ("6", -3.0);
    plugin.instance.pump();
    EXPECT_EQ (plugin.value ("6"), 0.0);
}

// When the host refuses the automation delegate interface, a set is stored at once with nothing
// posted.
TEST_F (JuceAaxProcessorTest, WithoutAutomationSetsAreStoredAtOnce)
{
    AaxInstance plugin (host, false);
    ASSERT_EQ (plugin.result, AAX_SUCCESS);

    plugin.effect->SetParameterNormalizedValue ("5", 0.9);
    EXPECT_EQ (plugin.processor().currentValues[5].load(), 0.9f);
    EXPECT_EQ (plugin.text ("5"), "0.900");

    plugin.effect->SetParameterNormalizedValue ("MasterBypassID", 1.0);
    EXPECT_EQ (plugin.text ("MasterBypassID"), "on");
}

// An editor gesture plays its value at once and asks the host to confirm it.
TEST_F (JuceAaxProcessorTest, EditorChangesAskTheHostAndKeepTheProcessorsValue)
{
    AaxInstance plugin (host, true);
    host.clearCalls();

    changeAsTheEditorDoes (plugin.processor(), 5, 0.9f);

    // The processor keeps 0.9 without waiting for the host's answer.
    EXPECT_EQ (plugin.processor().currentValues[5].load(), 0.9f) << "the editor's value stays while the host answers";
    EXPECT_EQ (posts().front(), "automation1.PostTouchRequest(5)");
    EXPECT_EQ (posts().back(), "automation1.PostReleaseRequest(5)");
    // One request stays pending, the set value, until the host answers it.
    EXPECT_EQ (plugin.instance.automation.pendingRequests(), 1u);

    plugin.instance.pump();
    EXPECT_EQ (plugin.text ("5"), "0.900");
}

/** With the host's automation delegate (true) or without. */
class JuceAaxWindowChanges : public JuceAaxProcessorTest,
                             public ::testing::WithParamInterface<bool>
{
};

// Runs once with the automation delegate and once without, named by the instantiation below.
TEST_P (JuceAaxWindowChanges, ReachTheParametersAndTheHostOnlyAtItsNextCall)
{
    // A change made on JUCE's message thread (a click in the window) neither
    // calls the host, which may be waiting for that thread, nor touches the
    // parameters the host's threads read: the host's next timer call carries it.
    const bool withAutomation = GetParam();
    AaxInstance plugin (host, withAutomation);
    host.clearCalls();

    // runOnMessageThread returns false if the call did not finish within its 20-second wait.
    ASSERT_TRUE (runOnMessageThread ([&] { changeAsTheEditorDoes (plugin.processor(), 5, 0.9f); }));
    EXPECT_EQ (plugin.processor().currentValues[5].load(), 0.9f) << "the window's value plays at once";
    // Nothing is posted from the message thread, and the parameter text keeps its default "0.500".
    EXPECT_EQ (posts(), std::vector<std::string> {});
    EXPECT_EQ (plugin.text ("5"), "0.500");

    // The editor's gesture around the parameter's own touch, request and release.
    plugin.effect->TimerWakeup();
    // Two touches and two releases: the editor gesture's own pair around the parameter's touch,
    // set and release; without automation nothing is posted.
    const std::vector<std::string> told { "automation1.PostTouchRequest(5)", "automation1.PostTouchRequest(5)",
                                          "automation1.PostSetValueRequest(5, " + describeNumber (static_cast<double> (0.9f)) + ")",
                                          "automation1.PostReleaseRequest(5)", "automation1.PostReleaseRequest(5)" };
    EXPECT_EQ (posts(), withAutomation ? told : std::vector<std::string> {});

    // With automation pump answers the set; without it there is no request, so the timer call
    // itself must have stored 0.9.
    plugin.instance.pump();
    EXPECT_EQ (plugin.text ("5"), "0.900");
    EXPECT_EQ (plugin.processor().currentValues[5].load(), 0.9f);

    host.clearCalls();
    plugin.effect->TimerWakeup();
    // A second timer call with no new change posts nothing, so each window change is carried to
    // the host once.
    EXPECT_EQ (posts(), std::vector<std::string> {}) << "told once";
}

// ::testing::Bool gives false and true, named "WithoutAutomation" and "WithAutomation".
INSTANTIATE_TEST_SUITE_P (Hosts, JuceAaxWindowChanges, ::testing::Bool(),
                          [] (const auto& test) { return test.param ? "WithAutomation" : "WithoutAutomation"; });

// The bypass packet goes to the processing side only when the bypass value changes, and the audio
// follows the delivered packet.
TEST_F (JuceAaxProcessorTest, TheBypassIsPostedOncePerChangeAndReachesTheAudio)
{
    AaxInstance plugin (host, true);
    const auto input = sine (512, 441.0);
    auto left = input, right = input;

    // Two calls give one packet: the first sends the current bypass, the second finds it
    // unchanged.
    EXPECT_EQ (plugin.effect->GenerateCoefficients(), AAX_SUCCESS);
    EXPECT_EQ (plugin.effect->GenerateCoefficients(), AAX_SUCCESS);
    ASSERT_EQ (plugin.instance.controller.packets.size(), 1u);
    EXPECT_EQ (plugin.instance.controller.packets[0].fieldIndex, 3);
    // The packet is the in-memory bytes of an int32 0, which deliverPackets copies straight into
    // bypassPacket for field index 3.
    EXPECT_EQ (plugin.instance.controller.packets[0].bytes, (std::vector<uint8_t> { 0, 0, 0, 0 }));

    plugin.deliverPackets();
    plugin.render (left, right);
    // Not bypassed, the processor changes the sine.
    EXPECT_NE (left, input) << "the chorus is playing";

    plugin.effect->SetParameterNormalizedValue ("MasterBypassID", 1.0);
    plugin.effect->GenerateCoefficients();
    // With automation the bypass set waits for the host's answer, so no new packet yet.
    EXPECT_EQ (plugin.instance.controller.packets.size(), 1u) << "nothing before the host's answer";

    plugin.instance.pump();
    plugin.effect->GenerateCoefficients();
    plugin.effect->GenerateCoefficients();
    // After the answer, two calls again give exactly one new packet, holding int32 1.
    ASSERT_EQ (plugin.instance.controller.packets.size(), 2u);
    EXPECT_EQ (plugin.instance.controller.packets[1].bytes, (std::vector<uint8_t> { 1, 0, 0, 0 }));

    plugin.deliverPackets();
    // render writes in place, because outputs alias inputs, so both channels are reset to the
    // clean sine.
    left = input;
    right = input;
    plugin.render (left, right);
    // With the bypass packet at 1, both channels come back equal to the input, sample for sample.
    EXPECT_EQ (left, input) << "bypassed audio passes unchanged";
    EXPECT_EQ (right, input);
}

// The processing side's prepared flag follows whether the controller could report a sample rate.
TEST_F (JuceAaxProcessorTest, PreparationTakesTheHostsRateAndStems)
{
    AaxInstance plugin (host, true);
    // The instance starts prepared at 44100 Hz with two inputs and two outputs.
    EXPECT_EQ (plugin.processor().getSampleRate(), 44100.0);
    EXPECT_EQ (plugin.processor().getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.processor().getTotalNumOutputChannels(), 2);

    plugin.instance.controller.sampleRate = 96000.0f;
    int32_t prepared = 0;
    // Resetting the prepared field re-prepares at the controller's current rate, 96000 Hz here,
    // and writes 1 into the field.
    EXPECT_EQ (plugin.effect->ResetFieldData (JuceAAX::preparedFlag, &prepared, sizeof (prepared)), AAX_SUCCESS);
    EXPECT_EQ (prepared, 1);
    EXPECT_EQ (plugin.processor().getSampleRate(), 96000.0);

    // A controller that fails to report its rate still gets AAX_SUCCESS from the reset, but the
    // flag is written as 0.
    plugin.instance.controller.answer = AAX_ERROR_NULL_OBJECT;
    EXPECT_EQ (plugin.effect->ResetFieldData (JuceAAX::preparedFlag, &prepared, sizeof (prepared)), AAX_SUCCESS);
    EXPECT_EQ (prepared, 0) << "a host that cannot tell its rate leaves the processing side unprepared";
}

// A block of three full maxBufferSize slices plus 17 samples must come out whole.
TEST_F (JuceAaxProcessorTest, LongHostBlocksRunInSlices)
{
    AaxInstance plugin (host, true);
    // Setting the packet directly skips delivery; a bypassed block returns unchanged only if every
    // slice, including the 17-sample tail, is copied.
    plugin.bypassPacket = 1;
    const auto input = sine (3 * JuceAAX_Processor::maxBufferSize + 17, 220.0);
    auto left = input, right = input;

    plugin.render (left, right);
    EXPECT_EQ (left, input);
}

// The controls chunk holds the nine processor values and not the bypass.
TEST_F (JuceAaxProcessorTest, TheControlsChunkHoldsTheNineValues)
{
    AaxInstance plugin (host, true);

    // Builds the expected data: four bytes of 1, then for each value a four-byte name "d_"
    // followed by the digit and a zero byte, then the value as an eight-byte double.
    const auto expectedChunk = [] (const float (&values)[9])
    {
        std::vector<uint8_t> data { 1, 1, 1, 1 };

        for (int i = 0; i < 9; ++i)
        {
            data.insert (data.end(), { 'd', '_', static_cast<uint8_t> ('0' + i), 0 });
            uint64_t raw = 0;
            const auto asDouble = static_cast<double> (values[i]);
            std::memcpy (&raw, &asDouble, sizeof (raw));

            // Bytes are pushed most significant first, so the double is stored big-endian; 9 × (4
            // + 8) + 4 = 112 bytes.
            for (int shift = 56; shift >= 0; shift -= 8)
                data.push_back (static_cast<uint8_t> (raw >> shift));
        }

        return data;
    };

    const auto dataOf = [] (const std::vector<uint8_t>& chunk)
    {
        // Drops the chunk header so only the data is compared.
        return std::vector<uint8_t> (chunk.begin() + AAX_SPlugInChunkHeaderSize, chunk.end());
    };

    auto chunk = plugin.chunk (AAX_ControlsChunkID);
    EXPECT_EQ (chunk.size(), AAX_SPlugInChunkHeaderSize + 112u);
    EXPECT_EQ (dataOf (chunk), expectedChunk (defaults));

    float changed[9];
    std::copy (std::begin (defaults), std::end (defaults), changed);
    changed[3] = 0.75f;
    changed[7] = 1.0f;
    // Host answers apply at once without pump; setting the bypass too shows it leaves the chunk
    // unchanged.
    plugin.effect->UpdateParameterNormalizedValue ("3", 0.75, AAX_eUpdateSource_Unspecified);
    plugin.effect->UpdateParameterNormalizedValue ("7", 1.0, AAX_eUpdateSource_Unspecified);
    plugin.effect->UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Unspecified);
    EXPECT_EQ (dataOf (plugin.chunk (AAX_ControlsChunkID)), expectedChunk (changed));
}

// Index 0 is the controls chunk, index 1 the state chunk, and any later index is an error.
TEST_F (JuceAaxProcessorTest, ChunkIndicesListTheControlsThenTheStateChunk)
{
    AaxInstance plugin (host, true);
    int32_t count = 0;
    AAX_CTypeID id = 1;

    plugin.effect->GetNumberOfChunks (&count);
    EXPECT_EQ (count, 2);
    EXPECT_EQ (plugin.effect->GetChunkIDFromIndex (0, &id), AAX_SUCCESS);
    EXPECT_EQ (id, AAX_ControlsChunkID);
    EXPECT_EQ (plugin.effect->GetChunkIDFromIndex (1, &id), AAX_SUCCESS);
    EXPECT_EQ (id, JuceAAX_Processor::juceChunkID);
    EXPECT_EQ (plugin.effect->GetChunkIDFromIndex (2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);

    // GetChunkSize was never called on this instance, so the state chunk is refused even with 16
    // data bytes of room.
    std::vector<uint8_t> unasked (AAX_SPlugInChunkHeaderSize + 16);
    EXPECT_EQ (plugin.effect->GetChunk (JuceAAX_Processor::juceChunkID,
                                        static_cast<AAX_SPlugInChunk*> (static_cast<void*> (unasked.data()))),
               AAX_ERROR_INCORRECT_CHUNK_SIZE) << "the state chunk is written only at the size reported";
}

// Restoring the state chunk, then the controls chunk, makes a second instance match the first.
TEST_F (JuceAaxProcessorTest, TheStateChunkCarriesTheBankIntoASecondInstance)
{
    AaxInstance first (host, true);

    // Four values differ from the defaults (0 to 1, 0.2 to 0.35, 0.2 to 0.6, 0 to 1), giving the
    // four requests expected after the restore.
    for (const auto& [id, value] : { std::pair { "1", 1.0 }, { "2", 0.35 }, { "4", 0.6 }, { "8", 1.0 } })
        first.effect->UpdateParameterNormalizedValue (id, value, AAX_eUpdateSource_Unspecified);

    // Set directly on the processor; it reaches the second instance only through the state chunk.
    first.processor().programs[3].presetPath[1] = "Lush/Wide.vmxp";
    const auto state = first.chunk (JuceAAX_Processor::juceChunkID);
    const auto controls = first.chunk (AAX_ControlsChunkID);

    AaxInstance second (host, true);
    host.clearCalls();
    // The preset path is restored at once, while the four changed values wait as requests to the
    // host.
    EXPECT_EQ (second.restore (state), AAX_SUCCESS);
    EXPECT_EQ (second.processor().programs[3].presetPath[1], "Lush/Wide.vmxp");
    EXPECT_EQ (second.instance.automation.pendingRequests(), 4u) << "one request per value the state changed";
    second.instance.pump();

    EXPECT_EQ (second.restore (controls), AAX_SUCCESS);
    second.instance.pump();

    for (const auto* id : processorIDs)
    {
        EXPECT_EQ (second.value (id), first.value (id)) << id;
        EXPECT_EQ (second.text (id), first.text (id)) << id;
    }

    juce::MemoryBlock firstState, secondState;
    first.processor().getStateInformation (firstState);
    second.processor().getStateInformation (secondState);
    // The processors' own state blocks must match byte for byte.
    EXPECT_EQ (firstState, secondState);
}

// A restored state replaces an editor change not yet carried to the host.
TEST_F (JuceAaxProcessorTest, ARestoredStateGoesToTheHostInPlaceOfAnOlderWindowChange)
{
    AaxInstance saved (host, true);
    saved.effect->UpdateParameterNormalizedValue ("1", 1.0, AAX_eUpdateSource_Unspecified);
    const auto state = saved.chunk (JuceAAX_Processor::juceChunkID);

    // A click chose Type 2; before the host's next timer call it restores a
    // state with Type 3, which is what plays and what the host must keep.
    AaxInstance plugin (host, true);
    // The click sets Type to 0.5 on the message thread, and the restore then brings 1.0.
    ASSERT_TRUE (runOnMessageThread ([&] { changeAsTheEditorDoes (plugin.processor(), 1, 0.5f); }));
    EXPECT_EQ (plugin.restore (state), AAX_SUCCESS);
    plugin.effect->TimerWakeup();

    // Answers requests until pump reports none left.
    while (plugin.instance.pump() > 0)
    {
    }

    // The restored 1.0 both plays and is what the host holds.
    EXPECT_EQ (plugin.processor().currentValues[1].load(), 1.0f);
    EXPECT_EQ (plugin.text ("1"), "1.000");
}

// A state chunk that cannot be read leaves every parameter and the host untouched.
TEST_F (JuceAaxProcessorTest, ARefusedStateChunkLeavesEveryParameter)
{
    AaxInstance plugin (host, true);
    plugin.effect->UpdateParameterNormalizedValue ("4", 0.9, AAX_eUpdateSource_Unspecified);
    host.clearCalls();

    // Sixty-four data bytes of 0xA5 under a header; with fSize 64 SetChunk reports success yet
    // changes nothing, as the expectations below check.
    std::vector<uint8_t> garbage (AAX_SPlugInChunkHeaderSize + 64, 0xA5);
    auto* header = static_cast<AAX_SPlugInChunk*> (static_cast<void*> (garbage.data()));
    header->fSize = 64;
    EXPECT_EQ (plugin.effect->SetChunk (JuceAAX_Processor::juceChunkID, header), AAX_SUCCESS);
    // A negative size is refused with AAX_ERROR_INCORRECT_CHUNK_SIZE.
    header->fSize = -1;
    EXPECT_EQ (plugin.effect->SetChunk (JuceAAX_Processor::juceChunkID, header), AAX_ERROR_INCORRECT_CHUNK_SIZE);

    // No request is posted and parameter 4 keeps 0.9 in both the host parameter and the processor.
    EXPECT_TRUE (posts().empty());
    EXPECT_EQ (plugin.value ("4"), static_cast<double> (0.9f));
    EXPECT_EQ (plugin.processor().currentValues[4].load(), 0.9f);
}

/** The state chunk a host hands back: the plug-in's block holding the text given. */
std::vector<uint8_t> stateChunkHolding (const std::string& text)
{
    // Builds the header, then the block: a four-byte marker, the text's length as four bytes, the
    // text, and a terminating zero.
    std::vector<uint8_t> bytes (AAX_SPlugInChunkHeaderSize);
    const std::string block = std::string ("VC2!") + std::string (4, '\0') + text + std::string (1, '\0');
    bytes.insert (bytes.end(), block.begin(), block.end());

    // The length is written low byte first: a 300-byte text gives 0x2C, 0x01, 0, 0.
    for (size_t i = 0; i < 4; ++i)
        bytes[AAX_SPlugInChunkHeaderSize + 4 + i] = static_cast<uint8_t> (text.size() >> (8 * i));

    auto* header = static_cast<AAX_SPlugInChunk*> (static_cast<void*> (bytes.data()));
    header->fChunkID = JuceAAX_Processor::juceChunkID;
    // fSize counts the block: 8 + text size + 1.
    header->fSize = static_cast<int32_t> (block.size());
    return bytes;
}

// JUCE's reader takes overlong UTF-8 for the characters it spells, on which it
// never finishes or overflows the host's stack: only strict UTF-8 is read.
TEST_F (JuceAaxProcessorTest, StateChunksThatAreNotStrictUtf8AreRefusedWhole)
{
    using CraftedXmlTexts::Form;
    // The "threadsafe" style runs the child by re-executing the test binary, rather than forking a
    // process that already has other threads running.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // In a child process, so that a restore that hangs or crashes fails this test only.
    EXPECT_EXIT (
        {
            CraftedXmlTexts::boundHangs();
            bool held = false;

            {
                AaxInstance plugin (host, true);
                plugin.effect->UpdateParameterNormalizedValue ("4", 0.9, AAX_eUpdateSource_Unspecified);
                plugin.processor().programs[3].presetPath[1] = "Lush/Wide.vmxp";
                const auto state = plugin.chunk (JuceAAX_Processor::juceChunkID);
                host.clearCalls();

                held = CraftedXmlTexts::holdsForEach (Form::bank, [&] (const std::string& text)
                {
                    // Each crafted text must be answered with success, post nothing to the host,
                    // and leave the state chunk byte-equal to the one saved before.
                    return plugin.restore (stateChunkHolding (text)) == AAX_SUCCESS
                        && posts().empty()
                        && plugin.chunk (JuceAAX_Processor::juceChunkID) == state;
                });
            }

            CraftedXmlTexts::exitChild (held);
        },
        ::testing::ExitedWithCode (0), "");

    AaxInstance plugin (host, true);
    // A document in strict multibyte UTF-8 is taken: the preset path decodes to that text.
    EXPECT_EQ (plugin.restore (stateChunkHolding (CraftedXmlTexts::multiByteDocument (Form::bank))), AAX_SUCCESS);
    EXPECT_EQ (plugin.processor().programs[0].presetPath[0], juce::String::fromUTF8 (CraftedXmlTexts::multiByteText.c_str()));
    plugin.instance.pump();
    // The value from that document reaches the host parameter once its request is answered.
    EXPECT_EQ (plugin.value ("5"), 0.125);
}

// Character references cost JUCE's reader a dozen plain characters each: a
// state chunk holds as many as a document may and no more.
TEST_F (JuceAaxProcessorTest, StateChunksOfReferencesAreTakenUpToTheBound)
{
    // Each reference text is either within the bound and taken, or refused whole.
    for (const auto& text : CraftedXmlTexts::referenceTexts (CraftedXmlTexts::Form::bank))
    {
        SCOPED_TRACE (text.name);
        AaxInstance plugin (host, true);
        // Moves value 5 away from the document's 0.125, so a taken text shows as a change.
        plugin.effect->UpdateParameterNormalizedValue ("5", 0.25, AAX_eUpdateSource_Unspecified);
        const auto state = plugin.chunk (JuceAAX_Processor::juceChunkID);

        EXPECT_EQ (plugin.restore (stateChunkHolding (text.bytes)), AAX_SUCCESS);
        plugin.instance.pump();

        if (text.taken)
            EXPECT_EQ (plugin.value ("5"), 0.125);
        else
            EXPECT_EQ (plugin.chunk (JuceAAX_Processor::juceChunkID), state);
    }
}

// Host calls and state saves run on this thread while another thread renders continuously.
TEST_F (JuceAaxProcessorTest, AudioAndHostThreadsShareTheInstance)
{
    AaxInstance plugin (host, true);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        auto left = sine (256, 330.0), right = left;

        while (running.load())
            plugin.render (left, right);
    });

    for (int i = 0; i < 200; ++i)
    {
        // Values cycle through tenths: i = 13 gives 0.3 for parameter "4".
        const auto value = static_cast<double> (i % 10) / 10.0;
        plugin.effect->UpdateParameterNormalizedValue (processorIDs[i % 9], value, AAX_eUpdateSource_Unspecified);
        // The bypass alternates 0 and 1, so every GenerateCoefficients call sees a change, giving
        // 200 packets in all.
        plugin.effect->UpdateParameterNormalizedValue ("MasterBypassID", static_cast<double> (i % 2),
                                                       AAX_eUpdateSource_Unspecified);
        plugin.effect->GenerateCoefficients();

        // Saves the state at i = 0, 50, 100 and 150, four times while audio runs.
        if (i % 50 == 0)
            plugin.chunk (JuceAAX_Processor::juceChunkID);
    }

    running = false;
    audio.join();
    // Exactly one packet per loop pass shows that no bypass change was lost or doubled.
    EXPECT_EQ (plugin.instance.controller.packets.size(), 200u);
}

// Out-of-range and non-finite host values are clamped, and the processor holds the same clamped
// value.
TEST_F (JuceAaxProcessorTest, TheProcessorPlaysTheValueTheParameterHolds)
{
    AaxInstance plugin (host, true);
    // Starts from 0.5 so the first case, which clamps to 1.0, is a change.
    plugin.effect->UpdateParameterNormalizedValue ("1", 0.5, AAX_eUpdateSource_Unspecified);

    struct HostValueCase { double fromHost; float held; const char* text; };
    // 1.5 holds 1, -0.25 holds 0, NaN holds 0 and infinity holds 1.
    const HostValueCase cases[] {
        { 1.5, 1.0f, "1.000" },
        { -0.25, 0.0f, "0.000" },
        { std::numeric_limits<double>::quiet_NaN(), 0.0f, "0.000" },
        { std::numeric_limits<double>::infinity(), 1.0f, "1.000" },
    };

    for (const auto& [fromHost, held, text] : cases)
    {
        EXPECT_EQ (plugin.effect->UpdateParameterNormalizedValue ("1", fromHost, AAX_eUpdateSource_Unspecified), AAX_SUCCESS);
        EXPECT_EQ (plugin.value ("1"), static_cast<double> (held)) << fromHost;
        EXPECT_EQ (plugin.text ("1"), text) << fromHost;
        EXPECT_EQ (plugin.processor().currentValues[1].load(), held) << fromHost;
    }
}

// Each host thread's GetChunk uses the size that same thread was last told, and that size serves
// one chunk.
TEST_F (JuceAaxProcessorTest, AStateChunkIsWrittenAtTheSizeItsOwnThreadWasTold)
{
    // Without automation, so no host requests are involved.
    AaxInstance plugin (host, false);
    constexpr auto juceChunk = JuceAAX_Processor::juceChunkID;
    constexpr size_t guardBytes = 256;
    HostThread saving;

    uint32_t savingSize = 0;
    // The saving thread is told the size before the state grows.
    saving.run ([&] { EXPECT_EQ (plugin.effect->GetChunkSize (juceChunk, &savingSize), AAX_SUCCESS); });

    // Meanwhile the state grows (a preset chosen in the editor) and another host thread asks too.
    {
        // The lock lets this thread change the processor as the editor would on the message
        // thread.
        const juce::MessageManagerLock lock;
        plugin.processor().programs[3].presetPath[1] = "Lush/A Preset With A Long Name.vmxp";
    }

    uint32_t laterSize = 0;
    plugin.effect->GetChunkSize (juceChunk, &laterSize);
    // The longer preset path makes the state chunk larger for a thread that asks now.
    ASSERT_GT (laterSize, savingSize);

    // Each buffer has the chunk header, the told size, and 256 guard bytes of 0xA5 that must stay
    // untouched.
    const auto chunkOfSize = [] (uint32_t size) { return std::vector<uint8_t> (AAX_SPlugInChunkHeaderSize + size + guardBytes, 0xA5); };
    const auto headerOf = [] (std::vector<uint8_t>& bytes) { return static_cast<AAX_SPlugInChunk*> (static_cast<void*> (bytes.data())); };
    const auto guardIntact = [] (const std::vector<uint8_t>& bytes)
    {
        return std::all_of (bytes.end() - guardBytes, bytes.end(), [] (uint8_t b) { return b == 0xA5; });
    };

    auto saved = chunkOfSize (savingSize);
    saving.run ([&] { EXPECT_EQ (plugin.effect->GetChunk (juceChunk, headerOf (saved)), AAX_SUCCESS); });
    // The saving thread gets exactly its earlier, smaller size, even though the state has since
    // grown.
    EXPECT_EQ (headerOf (saved)->fSize, static_cast<int32_t> (savingSize));
    EXPECT_TRUE (guardIntact (saved)) << "nothing written past the size the saving thread was told";

    auto later = chunkOfSize (laterSize);
    // This thread's own GetChunk uses the larger size it was told.
    EXPECT_EQ (plugin.effect->GetChunk (juceChunk, headerOf (later)), AAX_SUCCESS);
    EXPECT_EQ (headerOf (later)->fSize, static_cast<int32_t> (laterSize));
    EXPECT_TRUE (guardIntact (later));

    // The saving thread's size was used by its first GetChunk, so a second one without a new size
    // is refused.
    saving.run ([&] { EXPECT_EQ (plugin.effect->GetChunk (juceChunk, headerOf (saved)), AAX_ERROR_INCORRECT_CHUNK_SIZE)
                          << "a size is good for one chunk"; });
}

// A host parameter change must reach the audio even though nothing runs the message loop.
TEST_F (JuceAaxProcessorTest, AHostsTypeChangeReachesTheAudioWithoutAMessageLoop)
{
    // Two instances on Type 1; the host switches one to Type 3 and renders
    // both in real time, as it does, without running any message loop.
    AaxInstance changing (host, true), staying (host, true);
    constexpr size_t blockSize = 441;    // 10 ms at 44.1 kHz
    constexpr int blockLimit = 500;      // a hang guard: 5 s of audio
    const auto input = sine (blockSize * blockLimit, 330.0);

    // Only the changing instance goes to 1.0; both renders stay identical until that change takes
    // effect.
    changing.effect->UpdateParameterNormalizedValue ("1", 1.0, AAX_eUpdateSource_Unspecified);
    const auto answered = std::chrono::steady_clock::now();
    int blocks = 0;

    for (; blocks < blockLimit; ++blocks)
    {
        // No block is rendered before its time, so the audio never runs ahead of the clock.
        std::this_thread::sleep_until (answered + std::chrono::milliseconds (10 * blocks));
        const auto start = input.begin() + static_cast<std::ptrdiff_t> (static_cast<size_t> (blocks) * blockSize);
        std::vector<float> changedLeft (start, start + blockSize), changedRight = changedLeft;
        std::vector<float> stayedLeft = changedLeft, stayedRight = changedLeft;
        changing.render (changedLeft, changedRight);
        staying.render (stayedLeft, stayedRight);

        // Stops at the first block where the two instances differ; blocks is then that block's
        // index.
        if (changedLeft != stayedLeft || changedRight != stayedRight)
            break;
    }

    // The switch waits on the processor's 50 ms timer, so how soon it is heard
    // depends on the machine's load; what matters is that it is heard at all.
    EXPECT_LT (blocks, blockLimit) << "the new type was never heard";
}

// Runs with no expectation: it passes if five threads and this one share the instance without
// crashing or hanging.
TEST_F (JuceAaxProcessorTest, HostThreadsAndTheAudioThreadAtOnce)
{
    // Values confirmed on one host thread, coefficients generated on another,
    // states saved on two more, while the audio thread renders.
    AaxInstance plugin (host, true);
    std::atomic<bool> running { true };

    // Captures running by reference and the work by copy, so each thread loops on its own work
    // until running is cleared.
    const auto whileRunning = [&running] (std::function<void()> work)
    {
        return std::thread ([&running, work] { while (running.load()) work(); });
    };

    std::vector<std::thread> threads;
    // The mutable lambda owns its two buffers, which render overwrites in place on each pass.
    threads.push_back (whileRunning ([&plugin, left = sine (256, 330.0), right = sine (256, 330.0)] () mutable { plugin.render (left, right); }));
    threads.push_back (whileRunning ([&plugin] { plugin.effect->GenerateCoefficients(); }));

    for (int saver = 0; saver < 2; ++saver)
        threads.push_back (whileRunning ([&plugin] { plugin.chunk (JuceAAX_Processor::juceChunkID); }));

    // Bypass updates that flip 200 times from this thread, alongside the rendering, coefficient
    // and saving threads.
    for (int i = 0; i < 200; ++i)
        plugin.effect->UpdateParameterNormalizedValue ("MasterBypassID", static_cast<double> (i % 2), AAX_eUpdateSource_Unspecified);

    // Every loop checks running before each pass, so clearing it lets each thread finish its
    // current call and exit before join.
    running = false;

    for (auto& thread : threads)
        thread.join();
}
