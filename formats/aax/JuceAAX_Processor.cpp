/*
 * Bridges an AAX effect-parameter object to a JUCE AudioProcessor. It prepares the processor from
 * the host's sample rate and stem formats, then registers a bypass parameter and one 0..1 float
 * parameter per processor parameter, whose ID is the parameter's index in decimal. Host changes to
 * those parameters are passed to the processor. The processor's own changes go back through the
 * notifier, sent at once except on the message thread. The processor's state travels as one extra
 * chunk after the base class's chunks, and audio runs in slices of at most maxBufferSize samples.
 */
#include "JuceAAX_Processor.h"

#include "JuceAAX_Procedures.h"

#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CString.h"
#include "AAX_IController.h"

#include <cstring>
#include <string>


namespace
{
    // The length of the full parameter name, also the default for GetParameterName.
    constexpr uint32_t maxNameLength = 31;
    constexpr uint32_t shortNameLength = 4;
    // Step counts above this make a continuous parameter: 1001 steps is continuous, 1000 is
    // discrete.
    constexpr uint32_t continuousAbove = 1000;
    constexpr AAX_EParameterOrientation invertedOrientation = 19;

    // The processor speaks JUCE's index-based parameter calls, which JUCE 7 marks
    // deprecated; they are the calls every host format of this plug-in makes.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    int numParametersOf (juce::AudioProcessor& p)                 { return p.getNumParameters(); }
    float valueOf (juce::AudioProcessor& p, int i)                { return p.getParameter (i); }
    void setValueOf (juce::AudioProcessor& p, int i, float value) { p.setParameter (i, value); }
    float defaultOf (juce::AudioProcessor& p, int i)              { return p.getParameterDefaultValue (i); }
    juce::String nameOf (juce::AudioProcessor& p, int i, int max) { return p.getParameterName (i, max); }
    int numStepsOf (juce::AudioProcessor& p, int i)               { return p.getParameterNumSteps (i); }
    bool isAutomatable (juce::AudioProcessor& p, int i)           { return p.isParameterAutomatable (i); }
    bool isInverted (juce::AudioProcessor& p, int i)              { return p.isParameterOrientationInverted (i); }

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    std::string idOf (int index)
    {
        // processorIndexOf turns this back into an index with getIntValue, so "12" stands for
        // parameter 12.
        return std::to_string (index);
    }

    bool isBypass (AAX_CParamID id)
    {
        // A null ID never counts as bypass.
        return id != nullptr && std::strcmp (id, cDefaultMasterBypassID) == 0;
    }

    /** Channels of a stem format: the low 16 bits. */
    int channelsOf (AAX_EStemFormat format)
    {
        // None is mapped to 0 explicitly rather than through the mask.
        return format == AAX_eStemFormat_None ? 0 : (static_cast<int> (format) & 0xFFFF);
    }

    juce::AudioChannelSet channelSetOf (int channels)
    {
        // The host's channel count becomes JUCE's canonical set for that many channels.
        return juce::AudioChannelSet::canonicalChannelSet (channels);
    }
}

//==============================================================================
// The processor is made once JUCE runs (the first member), so that its timers
// have a message thread from the start.
JuceAAX_Processor::JuceAAX_Processor()
    : processor (JuceAAX_SharedJuce::createProcessor())
{
    listenToProcessor();
}

JuceAAX_Processor::JuceAAX_Processor (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : processor (std::move (processorToUse))
{
    listenToProcessor();
}

JuceAAX_HostNotifier JuceAAX_Processor::makeNotifier()
{
    return JuceAAX_HostNotifier (numParametersOf (*processor),
                                 [this] (JuceAAX_HostNotifier::Call call, int index, float value) { tellHost (call, index, value); });
}

void JuceAAX_Processor::listenToProcessor()
{
    // The base class's chunk count becomes the index of the JUCE chunk, so that chunk comes right
    // after the base chunks: if the base reports 1, the JUCE chunk is index 1 and
    // GetNumberOfChunks reports 2.
    AAX_CEffectParameters::GetNumberOfChunks (&juceChunkIndex);
    processor->addListener (this);
}

JuceAAX_Processor::~JuceAAX_Processor()
{
    // With the message thread held, none of the processor's timers runs while it goes.
    const juce::MessageManagerLock lock;
    // The listener goes first, so no change of the processor reaches the notifier while it is torn
    // down; stop() then drops whatever was still held back.
    processor->removeListener (this);
    notifier.stop();

    // resources are released only if prepareToPlay ran.
    if (prepared)
        processor->releaseResources();

    processor.reset();
}

//==============================================================================
AAX_Result JuceAAX_Processor::EffectInit()
{
    // On failure, no parameter is registered at all.
    if (const auto result = preparePlugin(); result != AAX_SUCCESS)
        return result;

    addBypassParameter();
    addProcessorParameters();
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::preparePlugin()
{
    auto* hostController = Controller();
    float rate = 0.0f;
    auto in = AAX_eStemFormat_None;
    auto out = AAX_eStemFormat_None;

    if (hostController == nullptr || hostController->GetSampleRate (&rate) != AAX_SUCCESS
        || hostController->GetInputStemFormat (&in) != AAX_SUCCESS
        || hostController->GetOutputStemFormat (&out) != AAX_SUCCESS)
        return AAX_ERROR_NULL_OBJECT;

    // Only the first input and output buses take the host's formats; any further buses keep their
    // sets.
    auto layout = processor->getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return AAX_ERROR_UNIMPLEMENTED;

    layout.inputBuses.getReference (0) = channelSetOf (channelsOf (in));
    layout.outputBuses.getReference (0) = channelSetOf (channelsOf (out));

    // The audio callback waits while the processor's layout and buffers are replaced.
    const juce::ScopedLock audioLock (processor->getCallbackLock());

    // A refused layout leaves the earlier preparation, and prepared, as they were.
    if (! processor->setBusesLayout (layout))
        return AAX_ERROR_UNIMPLEMENTED;

    // A rate of 0 keeps the previous sampleRate.
    if (rate > 0.0f)
        sampleRate = static_cast<double> (rate);

    // preparePlugin runs again for each preparedFlag reset, so earlier resources are released
    // first.
    if (prepared)
        processor->releaseResources();

    processor->setRateAndBufferSizeDetails (sampleRate, maxBufferSize);
    processor->prepareToPlay (sampleRate, maxBufferSize);
    prepared = true;
    return AAX_SUCCESS;
}

void JuceAAX_Processor::addBypassParameter()
{
    auto* bypass = new AAX_CParameter<bool> (cDefaultMasterBypassID, AAX_CString ("Master Bypass"), false,
                                             AAX_CBinaryTaperDelegate<bool>(),
                                             AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
    bypass->SetNumberOfSteps (2);
    bypass->SetType (AAX_eParameterType_Discrete);
    parameterManager.AddParameter (bypass);

    // The bypass value reaches the algorithm as a single-value packet under bypassPacketID.
    const AAX_CPacketHandler<AAX_CPacketDispatcher> handler (&packetDispatcher,
                                                             &AAX_CPacketDispatcher::GenerateSingleValuePacket);
    packetDispatcher.RegisterPacket (cDefaultMasterBypassID, JuceAAX::bypassPacketID, &handler);
}

void JuceAAX_Processor::addProcessorParameters()
{
    auto& p = *processor;

    for (int i = 0; i < numParametersOf (p); ++i)
    {
        // The ID is the index, and the linear 0..1 taper matches the processor's normalised
        // values.
        auto* parameter = new AAX_CParameter<float> (idOf (i).c_str(),
                                                     AAX_CString (nameOf (p, i, maxNameLength).toRawUTF8()),
                                                     defaultOf (p, i),
                                                     AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                                                     AAX_CNumberDisplayDelegate<float, 3u, 0u>(),
                                                     isAutomatable (p, i));
        parameter->AddShortenedName (AAX_CString (nameOf (p, i, shortNameLength).toRawUTF8()));

        // An instance initialised again keeps the processor's values: stored
        // before the parameter has the host's automation, without a word to it.
        if (const auto current = valueOf (p, i); current != defaultOf (p, i))
            parameter->UpdateNormalizedValue (static_cast<double> (current));

        // For example, a count of 1001 gives a continuous parameter and 24 a discrete one.
        const auto steps = static_cast<uint32_t> (numStepsOf (p, i));
        parameter->SetNumberOfSteps (steps);
        parameter->SetType (steps > continuousAbove ? AAX_eParameterType_Continuous : AAX_eParameterType_Discrete);
        parameter->SetOrientation (isInverted (p, i) ? invertedOrientation : 0);
        parameterManager.AddParameter (parameter);
    }
}

//==============================================================================
int JuceAAX_Processor::processorIndexOf (AAX_CParamID id) const
{
    // Null, bypass and unregistered IDs give -1; the callers then leave them to the base class.
    if (id == nullptr || isBypass (id) || parameterManager.GetParameterByID (id) == nullptr)
        return -1;

    return juce::String (id).getIntValue();
}

JuceAAX_Processor::Values JuceAAX_Processor::parameterValues() const
{
    // The vector is indexed by processor parameter; a parameter the manager does not find reads as
    // 0.
    Values values;

    for (int i = 0; i < numParametersOf (*processor); ++i)
    {
        const auto* parameter = parameterManager.GetParameterByID (idOf (i).c_str());
        values.push_back (parameter != nullptr ? parameter->GetNormalizedValue() : 0.0);
    }

    return values;
}

void JuceAAX_Processor::handChangesToProcessor (const Values& before)
{
    const auto after = parameterValues();

    // Only values that differ are passed on, and only for indices present in both snapshots.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (! (after[i] == before[i]))
            setValueOf (*processor, static_cast<int> (i), static_cast<float> (after[i]));
}

AAX_Result JuceAAX_Processor::GetParameterName (AAX_CParamID id, AAX_IString* out) const
{
    return GetParameterNameOfLength (id, out, maxNameLength);
}

AAX_Result JuceAAX_Processor::GetParameterNameOfLength (AAX_CParamID id, AAX_IString* out, int32_t length) const
{
    const auto index = processorIndexOf (id);

    // IDs that are not processor parameters, or a null out, go to the base class.
    if (index < 0 || out == nullptr)
        return AAX_CEffectParameters::GetParameterNameOfLength (id, out, length);

    *out = nameOf (*processor, index, juce::jmax (0, length)).toRawUTF8();
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetParameterDefaultNormalizedValue (AAX_CParamID id, double* out) const
{
    const auto index = processorIndexOf (id);

    if (index < 0)
        return AAX_CEffectParameters::GetParameterDefaultNormalizedValue (id, out);

    *out = static_cast<double> (defaultOf (*processor, index));
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetParameterNormalizedValue (AAX_CParamID id, double* out) const
{
    const auto index = processorIndexOf (id);

    if (index < 0)
        return AAX_CEffectParameters::GetParameterNormalizedValue (id, out);

    *out = static_cast<double> (valueOf (*processor, index));
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::SetParameterNormalizedValue (AAX_CParamID id, double value)
{
    if (processorIndexOf (id) < 0)
        return AAX_CEffectParameters::SetParameterNormalizedValue (id, value);

    // Without an automation delegate the parameter stores at once and the
    // processor follows; with one, both wait for the host's answer.
    const auto before = parameterValues();
    const auto result = AAX_CEffectParameters::SetParameterNormalizedValue (id, value);
    handChangesToProcessor (before);
    return result;
}

AAX_Result JuceAAX_Processor::UpdateParameterNormalizedValue (AAX_CParamID id, double value, AAX_EUpdateSource source)
{
    const auto result = AAX_CEffectParameters::UpdateParameterNormalizedValue (id, value, source);
    const auto index = processorIndexOf (id);

    // The processor plays the value the parameter took, which may differ from
    // the host's (clamped to the range; a NaN leaves the value as it was).
    if (result == AAX_SUCCESS && index >= 0)
        setValueOf (*processor, index, static_cast<float> (parameterManager.GetParameterByID (id)->GetNormalizedValue()));

    return result;
}

//==============================================================================
// A change goes to the host through the notifier, on a host thread only; the
// window's changes, made on JUCE's message thread, wait for the host's next
// periodic call.
void JuceAAX_Processor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    // During SetChunk's restore, this thread's changes are skipped, since SetChunk sends the
    // resulting differences itself; other threads still go through.
    if (restoringThread.load() == std::this_thread::get_id())
        return;

    notifier.setValue (index, value);
    sendHeldBackUnlessOnMessageThread();
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    notifier.touch (index);
    sendHeldBackUnlessOnMessageThread();
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    notifier.release (index);
    sendHeldBackUnlessOnMessageThread();
}

void JuceAAX_Processor::sendHeldBackUnlessOnMessageThread()
{
    // Sends at once on any thread but the message thread, including when no message manager
    // exists.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        notifier.sendHeldBack();
}

void JuceAAX_Processor::sendHeldBackChanges()
{
    // The entry point for the GUI object's host calls, such as its periodic call and the window's
    // closing.
    notifier.sendHeldBack();
}

void JuceAAX_Processor::tellHost (JuceAAX_HostNotifier::Call call, int index, float value)
{
    const auto id = idOf (index);

    switch (call)
    {
        case JuceAAX_HostNotifier::Call::touch:     TouchParameter (id.c_str()); break;
        // This goes through this class's own override, which passes any value the parameter stored
        // on to the processor.
        case JuceAAX_HostNotifier::Call::setValue:  SetParameterNormalizedValue (id.c_str(), static_cast<double> (value)); break;
        case JuceAAX_HostNotifier::Call::release:   ReleaseParameter (id.c_str()); break;
    }
}

AAX_Result JuceAAX_Processor::TimerWakeup()
{
    notifier.sendHeldBack();
    return AAX_CEffectParameters::TimerWakeup();
}

//==============================================================================
AAX_Result JuceAAX_Processor::ResetFieldData (AAX_CFieldIndex fieldIndex, void* data, uint32_t size) const
{
    // The base signature is const, yet the prepared-flag field prepares the processor again.
    auto& self = const_cast<JuceAAX_Processor&> (*this);

    switch (fieldIndex)
    {
        case JuceAAX::pluginInstance:
        {
            if (data == nullptr || size < sizeof (JuceAAX_Processor*))
                return AAX_ERROR_NULL_OBJECT;

            auto* instance = &self;
            // The instance pointer itself is copied into the field's bytes.
            std::memcpy (data, &instance, sizeof (instance));
            return AAX_SUCCESS;
        }

        case JuceAAX::preparedFlag:
        {
            if (data == nullptr || size < sizeof (int32_t))
                return AAX_ERROR_NULL_OBJECT;

            // Filled by preparing again: 1 when preparation succeeds, 0 otherwise.
            const int32_t isPrepared = self.preparePlugin() == AAX_SUCCESS ? 1 : 0;
            std::memcpy (data, &isPrepared, sizeof (isPrepared));
            return AAX_SUCCESS;
        }

        default:
            return AAX_CEffectParameters::ResetFieldData (fieldIndex, data, size);
    }
}

//==============================================================================
AAX_Result JuceAAX_Processor::GetNumberOfChunks (int32_t* out) const
{
    *out = juceChunkIndex + 1;
    // One more than the base's count, for the JUCE chunk at index juceChunkIndex.
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetChunkIDFromIndex (int32_t index, AAX_CTypeID* out) const
{
    if (index != juceChunkIndex)
        return AAX_CEffectParameters::GetChunkIDFromIndex (index, out);

    *out = juceChunkID;
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetChunkSize (AAX_CTypeID id, uint32_t* out) const
{
    if (id != juceChunkID)
        return AAX_CEffectParameters::GetChunkSize (id, out);

    const std::lock_guard<std::mutex> guard (stateLock);
    // operator[] creates this thread's entry on its first call, and the reset drops any earlier
    // state.
    auto& state = reportedStates[std::this_thread::get_id()];
    state.reset();
    // The state is kept per calling thread, so the host's GetChunk on this thread gets exactly the
    // bytes whose size it was told.
    processor->getStateInformation (state);
    *out = static_cast<uint32_t> (state.getSize());
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetChunk (AAX_CTypeID id, AAX_SPlugInChunk* chunk) const
{
    if (id != juceChunkID)
        return AAX_CEffectParameters::GetChunk (id, chunk);

    // The host sized the chunk from the state this thread's GetChunkSize took;
    // a state taken now, or for another thread, could be longer than that.
    juce::MemoryBlock state;

    {
        const std::lock_guard<std::mutex> guard (stateLock);
        const auto reported = reportedStates.find (std::this_thread::get_id());

        // A GetChunk with no GetChunkSize before it on the same thread is refused.
        if (reported == reportedStates.end())
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;

        // Moved out and erased, so each GetChunk needs its own GetChunkSize first.
        state = std::move (reported->second);
        reportedStates.erase (reported);
    }

    if (state.isEmpty())
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    chunk->fSize = static_cast<int32_t> (state.getSize());
    // Copies exactly the reported size into fData, which the host sized from GetChunkSize.
    state.copyTo (chunk->fData, 0, state.getSize());
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::SetChunk (AAX_CTypeID id, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Taken before the base chunk is applied, so handChangesToProcessor can pass its changes to
    // the processor.
    const auto before = parameterValues();

    if (id != juceChunkID)
    {
        const auto result = AAX_CEffectParameters::SetChunk (id, chunk);
        handChangesToProcessor (before);
        return result;
    }

    if (chunk->fSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    Values processorBefore;

    // The processor's own values before the restore, compared with its values afterwards.
    for (int i = 0; i < numParametersOf (*processor); ++i)
        processorBefore.push_back (static_cast<double> (valueOf (*processor, i)));

    // Marks this thread so the listener skips the changes the restore makes.
    restoringThread = std::this_thread::get_id();
    processor->setStateInformation (chunk->fData, chunk->fSize);
    // A default-constructed id matches no thread, so the listener works as usual again.
    restoringThread = std::thread::id();

    // Only the values the state changed go to the host, so a state the
    // processor refused leaves every parameter, and the host, alone. Each goes
    // in place of an older change of the window still held back.
    for (int i = 0; i < numParametersOf (*processor); ++i)
    {
        const auto value = valueOf (*processor, i);

        // For example, 0.5 before and 0.5 after sends nothing, while 0.5 before and 0.7 after
        // holds back 0.7.
        if (! (static_cast<double> (value) == processorBefore[static_cast<size_t> (i)]))
            notifier.setValue (i, value);
    }

    // Sent at once on this host thread; success is returned even when the processor kept its old
    // state.
    notifier.sendHeldBack();
    return AAX_SUCCESS;
}

//==============================================================================
void JuceAAX_Processor::process (const float* const* inputs, float* const* outputs, int bufferSize, bool bypass) noexcept
{
    // For example, 1000 samples with a maxBufferSize of 512 run as 512 samples at offset 0, then
    // 488 at offset 512; a bufferSize of 0 runs nothing.
    for (int offset = 0; offset < bufferSize; offset += maxBufferSize)
        processSlice (inputs, outputs, offset, juce::jmin (maxBufferSize, bufferSize - offset), bypass);
}

void JuceAAX_Processor::processSlice (const float* const* inputs, float* const* outputs, int offset, int numSamples,
                                      bool bypass) noexcept
{
    // Held for the whole slice, so preparePlugin's layout and buffer changes wait until the slice
    // ends.
    const juce::ScopedLock audioLock (processor->getCallbackLock());
    const auto numIns = processor->getTotalNumInputChannels();
    const auto numOuts = processor->getTotalNumOutputChannels();

    // While unprepared or suspended, each output channel's slice is cleared and nothing is
    // processed.
    if (! prepared || processor->isSuspended())
    {
        for (int ch = 0; ch < numOuts; ++ch)
            juce::FloatVectorOperations::clear (outputs[ch] + offset, numSamples);

        return;
    }

    // The processor works in place: the outputs, holding the inputs.
    for (int ch = 0; ch < numIns; ++ch)
        if (inputs[ch] != outputs[ch])
            juce::FloatVectorOperations::copy (outputs[ch] + offset, inputs[ch] + offset, numSamples);

    // The buffer refers to the output pointers from offset onwards, so outputs must hold the
    // larger of the input and output channel counts.
    juce::AudioBuffer<float> buffer (outputs, juce::jmax (numIns, numOuts), offset, numSamples);

    // The host's bypass flag picks processBlockBypassed, with the same MIDI buffer for both paths.
    if (bypass)
        processor->processBlockBypassed (buffer, midiBuffer);
    else
        processor->processBlock (buffer, midiBuffer);
}
