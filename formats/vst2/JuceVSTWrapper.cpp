/*
 * Adapts a JUCE AudioProcessor to the VST2 AudioEffectX interface. The dispatcher handles the
 * editor opcodes itself and hands every other opcode to the base class, which calls the overrides
 * below. Audio runs through a scratch buffer under the processor's callback lock. resume, suspend
 * and setSpeakerArrangement share setupLock and stop the audio path while they change the channel
 * counts. Parameter and gesture notifications from the processor go into the notifier, which sends
 * them at the start of the next dispatched call. Editor windows are created and deleted only while
 * a message-loop turn is held.
 */
#include "JuceVSTWrapper.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Returned by getVendorString, cut to stringBytes.
    constexpr const char* vendorName = "Velora";
    // Version 1.0.1 as VST2 hosts are told it, in the record and when they ask.
    constexpr int reportedVersion = 101;
    // Given to the base class by setUniqueID in the constructor.
    constexpr int32_t uniqueId = fourCharCode ("Vqr7");

    // Bytes in the host's buffer, terminator included, for each kind of text.
    constexpr int shortTextBytes = 8;     // parameter labels and value texts
    // getParameterName asks the parameter for at most nameBytes - 1 (31) characters, leaving room
    // for the terminator.
    constexpr int nameBytes = 32;         // parameter and effect names
    // setProgramName reads at most programNameBytes - 1 (23) bytes from the host's buffer.
    constexpr int programNameBytes = 24;  // the program-name buffer hosts size for
    constexpr int stringBytes = 64;       // vendor and product strings

    // What can be a host's sample rate, announced block size or speaker count;
    // the audio set-up refuses anything else. Host blocks longer than the
    // announced size are processed in slices, so a refused size costs nothing.
    constexpr double lowestSampleRate = 1000.0, highestSampleRate = 1536000.0;
    constexpr int largestBlockSize = 65536;
    // setSpeakerArrangement refuses a negative count and any count above this one.
    constexpr int widestArrangement = 32;

    // Editor-window replies.
    constexpr long long done = 1, notDone = 0;

    // The result only says whether the host passed a buffer, not whether the text fitted, so the
    // calls that return it report false for a null buffer.
    bool copyText (const juce::String& text, char* buffer, int bufferSize)
    {
        copyToHostBuffer (text.toRawUTF8(), buffer, bufferSize);
        return buffer != nullptr;
    }

    int totalChannels (const juce::AudioProcessor& p, bool isInput)
    {
        return isInput ? p.getTotalNumInputChannels() : p.getTotalNumOutputChannels();
    }

    /** Whether a call may begin by telling the host what was held back for it:
        not closing, and not the calls hosts make from their audio thread. */
    bool sendsHeldBackNotifications (int opcode)
    {
        return opcode != effectClose && opcode != effectProcessEvents
            && opcode != effectStartProcess && opcode != effectStopProcess;
    }
}

//==============================================================================
JuceVSTWrapper::JuceVSTWrapper (HostCallback host, std::unique_ptr<juce::AudioProcessor> p,
                                juce::Rectangle<int> editorSize)
    : AudioEffectX (host, std::max (1, p->getNumPrograms()), 0),
      processor (std::move (p)),
      parameters (*processor, true),
      notifier (parameters.getNumParameters(),
                [this] (int32_t opcode, int32_t index, float value) { callHost (opcode, index, 0, nullptr, value); },
                [this] (int32_t index) { return getParameter (index); }),
      editorRect { 0, 0, static_cast<int16_t> (editorSize.getHeight()), static_cast<int16_t> (editorSize.getWidth()) }
{
    // The base class is built before processor takes p, so p is still usable in its initialiser,
    // and it declares at least one program even for a processor with none; the parameter count is
    // set here once the parameters object exists.
    numParams = effectRecord.numParameters = parameters.getNumParameters();
    setFlag (hasEditorFlag, processor->hasEditor());
    effectRecord.version = reportedVersion;
    setUniqueID (uniqueId);
    // Must come before setAudioRunning, which copies effectRecord's input and output counts and
    // numChannels into audioChannels.
    updateChannelCounts();
    setAudioRunning (false);
    canProcessReplacing (true);
    canDoubleReplacing (processor->supportsDoublePrecisionProcessing());
    isSynth (false);
    programsAreChunks (true);

    // getPosition answers the processor's time queries, and the listener callbacks below feed the
    // notifier.
    processor->setPlayHead (this);
    processor->addListener (this);
}

JuceVSTWrapper::~JuceVSTWrapper()
{
    // Holding the loop, no timer, repaint or other event can run while the
    // editor and the processor go.
    const VstMessageLoop::Turn turn (*messageLoop);
    // The window goes before the listener is removed and the processor is destroyed, so the editor
    // never outlives the processor it shows.
    deleteWindow();
    processor->removeListener (this);
    processor->setPlayHead (nullptr);
    processor.reset();
}

void JuceVSTWrapper::close()
{
    // What the host has not heard yet goes with the instance.
    notifier.stop();
    const VstMessageLoop::Turn turn (*messageLoop);
    deleteWindow();
}

//==============================================================================
long long JuceVSTWrapper::dispatcher (int opcode, int index, long long value, void* ptr, float opt)
{
    // Held for the whole dispatch, including the opcodes the base class handles.
    const VstHostNotifier::HostCall inHostCall (notifier);

    if (sendsHeldBackNotifications (opcode))
        notifier.sendHeldBack();

    switch (opcode)
    {
        // Only these four opcodes are answered here; everything else reaches the base class.
        case effectEditorGetRect:  return getEditorRect (static_cast<EditorRect**> (ptr));
        case effectEditorOpen:     return openEditor (ptr);
        case effectEditorClose:    closeEditor(); return done;
        // Idle always replies notDone, whether or not events ran.
        case effectEditorIdle:     idleEditor(); return notDone;
        default:                   return AudioEffectX::dispatcher (opcode, index, value, ptr, opt);
    }
}

long long JuceVSTWrapper::getEditorRect (EditorRect** rect)
{
    if (rect == nullptr)
        return notDone;

    // Hosts ask often, also before any window exists; the size is fixed, so
    // nothing is built or locked to answer.
    const bool known = processor->hasEditor() && editorRect.bottom > 0 && editorRect.right > 0;
    *rect = known ? &editorRect : nullptr;
    // With an editor size of 400 by 300, bottom is 300 and right is 400, so the rect is returned
    // with done; a zero height or width returns nullptr and notDone.
    return known ? done : notDone;
}

long long JuceVSTWrapper::openEditor (void* parentWindow)
{
    if (parentWindow == nullptr || ! processor->hasEditor())
        return notDone;

    const VstMessageLoop::Turn turn (*messageLoop);
    // Any earlier window is deleted first, so a second open replaces the first window.
    deleteWindow();
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditorIfNeeded() };

    // windowOpen stays false here, because deleteWindow already cleared it.
    if (editor == nullptr)
        return notDone;

    editorWindow = std::make_unique<VstEditorWindow> (std::move (editor), parentWindow);
    windowOpen = true;
    return done;
}

void JuceVSTWrapper::closeEditor()
{
    // Without an open window, no turn is taken and nothing is deleted.
    if (! windowOpen)
        return;

    const VstMessageLoop::Turn turn (*messageLoop);
    deleteWindow();
}

void JuceVSTWrapper::deleteWindow()
{
    // While idleEditor is dispatching events, the window may be running one of them, so it is only
    // taken off screen and parked in closedWindows; the callback passed to dispatchPendingEvents
    // destroys it later.
    if (dispatchingEvents && editorWindow != nullptr)
    {
        editorWindow->takeOffScreen();
        closedWindows.push_back (std::move (editorWindow));
    }

    editorWindow.reset();
    windowOpen = false;

    // The flag is cleared exactly once, so each countHostIdledWindow (true) is matched by one
    // (false).
    if (std::exchange (windowIdledByHost, false))
        messageLoop->countHostIdledWindow (false);
}

void JuceVSTWrapper::idleEditor()
{
    // Hosts idle windows only; without one there is nothing of ours to run.
    if (! windowOpen)
        return;

    // While another host thread has a turn, it runs the events, and this
    // idle call leaves them to it.
    const VstMessageLoop::Turn turn (*messageLoop, VstMessageLoop::Turn::Waiting::forPrivateThreadOnly);

    // An untaken turn means another thread is running the events.
    if (! turn.isTaken() || editorWindow == nullptr)
        return;

    // Each window is counted once, on its first idle.
    if (! std::exchange (windowIdledByHost, true))
        messageLoop->countHostIdledWindow (true);

    // deleteWindow sees this flag and parks windows instead of destroying them during dispatch.
    const juce::ScopedValueSetter<bool> dispatching (dispatchingEvents, true);
    messageLoop->dispatchPendingEvents ([this] { closedWindows.clear(); });
}

//==============================================================================
void JuceVSTWrapper::updateChannelCounts()
{
    const int numInputs = totalChannels (*processor, true);
    const int numOutputs = totalChannels (*processor, false);
    setNumInputs (numInputs);
    setNumOutputs (numOutputs);
    setInitialDelay (processor->getLatencySamples());
    // With 1 input and 2 outputs, numChannels is 2, so scratch has two channels: channel 0 gets
    // the input and channel 1 starts cleared.
    numChannels = std::max (numInputs, numOutputs);
}

void JuceVSTWrapper::takeHostSettings()
{
    // Comparisons are false for NaN, so it is refused with the rest.
    const auto rate = static_cast<double> (getSampleRate());

    // A rate outside the range keeps the previously prepared rate.
    if (rate >= lowestSampleRate && rate <= highestSampleRate)
        preparedRate = rate;

    // A block size of 0, or one above 65536, keeps the previous size.
    if (getBlockSize() > 0 && getBlockSize() <= largestBlockSize)
        preparedBlockSize = getBlockSize();

    // Atomic, because getGetTailSize reads it without setupLock.
    tailRate.store (preparedRate);
}

void JuceVSTWrapper::setAudioRunning (bool shouldRun)
{
    // Under the callback lock, processReplacing sees the new channel counts and the running flag
    // change together, never half of each.
    const juce::ScopedLock sl (processor->getCallbackLock());
    // processReplacing reads only this snapshot, never effectRecord directly.
    audioChannels = { effectRecord.numInputs, effectRecord.numOutputs, numChannels };
    audioRunning = shouldRun;
}

void JuceVSTWrapper::prepareAudio()
{
    // The audio thread plays silence from here on and touches neither the
    // processor nor the scratch channels until they are ready again.
    setAudioRunning (false);
    takeHostSettings();
    updateChannelCounts();
    // The processor is prepared before scratch is resized and before audio restarts, so the first
    // block after this finds both ready.
    processor->setRateAndBufferSizeDetails (preparedRate, preparedBlockSize);
    processor->prepareToPlay (preparedRate, preparedBlockSize);
    scratch.setSize (numChannels, preparedBlockSize, false, true, false);
    setAudioRunning (true);
}

void JuceVSTWrapper::resume()
{
    {
        // setupLock orders this against suspend and setSpeakerArrangement; resumed tells
        // setSpeakerArrangement whether it must prepare again.
        const juce::ScopedLock setup (setupLock);
        resumed = true;
        prepareAudio();
    }

    // The base class's resume runs after setupLock is released.
    AudioEffectX::resume();
}

void JuceVSTWrapper::suspend()
{
    const juce::ScopedLock setup (setupLock);
    resumed = false;
    setAudioRunning (false);
    // Resources are released only after the audio path has stopped using them.
    processor->releaseResources();
}

void JuceVSTWrapper::clearOutputs (float** outputs, int sampleFrames) const noexcept
{
    for (int ch = 0; ch < audioChannels.outputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputs[ch], sampleFrames);
}

void JuceVSTWrapper::processReplacing (float** inputs, float** outputs, int sampleFrames)
{
    // A null output array or an empty block returns without touching any buffer.
    if (outputs == nullptr || sampleFrames <= 0)
        return;

    const juce::ScopedLock sl (processor->getCallbackLock());

    // Before the first prepareAudio, scratch has no samples, so the host hears silence.
    if (! audioRunning || processor->isSuspended() || scratch.getNumSamples() <= 0)
        return clearOutputs (outputs, sampleFrames);

    // A null input array counts as no inputs, so every work channel is cleared.
    const int numInputs = inputs == nullptr ? 0 : audioChannels.inputs;
    const int numWork = audioChannels.work;
    // Read once per host block, so every slice of that block agrees on bypass.
    const bool bypass = bypassed.load (std::memory_order_relaxed);

    // Longer host blocks than announced go through in announced-size slices.
    for (int start = 0; start < sampleFrames; start += scratch.getNumSamples())
    {
        // With scratch sized 512 and a host block of 1200, the slices are 512, 512 and 176
        // samples.
        const int length = std::min (scratch.getNumSamples(), sampleFrames - start);

        for (int ch = 0; ch < numWork; ++ch)
        {
            if (ch < numInputs && inputs[ch] != nullptr)
                scratch.copyFrom (ch, 0, inputs[ch] + start, length);
            else
                scratch.clear (ch, 0, length);
        }

        // Wraps scratch's own channel pointers for numWork channels and length samples, so no
        // memory is allocated on the audio thread.
        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), numWork, length);

        if (bypass)
            processor->processBlockBypassed (block, noMidi);
        else
            processor->processBlock (block, noMidi);

        // The first audioChannels.outputs scratch channels go back to the host, at the slice's
        // offset.
        for (int ch = 0; ch < audioChannels.outputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::copy (outputs[ch] + start, scratch.getReadPointer (ch), length);
    }
}

void JuceVSTWrapper::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    // Never offered to the host (the processor works in 32 bits); a host that
    // calls anyway hears its input unchanged.
    if (outputs == nullptr || sampleFrames <= 0)
        return;

    const juce::ScopedLock sl (processor->getCallbackLock());

    for (int ch = 0; ch < audioChannels.outputs; ++ch)
    {
        if (outputs[ch] == nullptr)
            continue;

        // An output with no matching input channel gets zeros.
        const double* input = inputs != nullptr && ch < audioChannels.inputs ? inputs[ch] : nullptr;

        if (input == nullptr)
            std::fill (outputs[ch], outputs[ch] + sampleFrames, 0.0);
        else if (input != outputs[ch])
            std::memmove (outputs[ch], input, sizeof (double) * static_cast<size_t> (sampleFrames));
    }
}

//==============================================================================
juce::AudioProcessorParameter* JuceVSTWrapper::parameterAt (int index) const
{
    return parameters.getParamForIndex (index);
}

void JuceVSTWrapper::setParameter (int index, float value)
{
    // An index the parameters object does not know is ignored.
    if (auto* p = parameterAt (index))
        p->setValue (value);
}

float JuceVSTWrapper::getParameter (int index)
{
    auto* p = parameterAt (index);
    // An unknown index reads as 0.
    return p != nullptr ? p->getValue() : 0.0f;
}

void JuceVSTWrapper::getParameterLabel (int index, char* label)
{
    auto* p = parameterAt (index);
    copyText (p != nullptr ? p->getLabel() : juce::String(), label, shortTextBytes);
}

void JuceVSTWrapper::getParameterDisplay (int index, char* text)
{
    auto* p = parameterAt (index);
    copyText (p != nullptr ? p->getCurrentValueAsText() : juce::String(), text, shortTextBytes);
}

void JuceVSTWrapper::getParameterName (int index, char* text)
{
    auto* p = parameterAt (index);
    // The name is shortened to 31 characters before it is copied.
    copyText (p != nullptr ? p->getName (nameBytes - 1) : juce::String(), text, nameBytes);
}

bool JuceVSTWrapper::canParameterBeAutomated (int index)
{
    auto* p = parameterAt (index);
    return p != nullptr && p->isAutomatable();
}

//==============================================================================
int JuceVSTWrapper::getProgram()
{
    // A negative program index from the processor is reported to the host as 0.
    return std::max (0, processor->getCurrentProgram());
}

void JuceVSTWrapper::setProgram (int program)
{
    // Out-of-range program numbers are ignored.
    if (program >= 0 && program < processor->getNumPrograms())
        processor->setCurrentProgram (program);
}

void JuceVSTWrapper::setProgramName (char* name)
{
    // strnlen stops after 23 bytes, so an unterminated host buffer is never read past that point.
    if (name != nullptr)
        processor->changeProgramName (processor->getCurrentProgram(),
                                      juce::String::fromUTF8 (name, static_cast<int> (strnlen (name, programNameBytes - 1))));
}

void JuceVSTWrapper::getProgramName (char* name)
{
    copyText (processor->getProgramName (processor->getCurrentProgram()), name, programNameBytes);
}

bool JuceVSTWrapper::getProgramNameIndexed (int, int index, char* text)
{
    if (text == nullptr || index < 0 || index >= processor->getNumPrograms())
        return false;

    return copyText (processor->getProgramName (index), text, programNameBytes);
}

//==============================================================================
juce::MemoryBlock& JuceVSTWrapper::chunkForThisThread()
{
    // Must be called with chunkLock held, and chunkAnswers needs at least one slot. A caller with
    // no slot takes the one asked least recently: with slots stamped 3 and 5, the new caller gets
    // the first slot, stamped 6, and the thread that held it loses its block.
    const auto caller = std::this_thread::get_id();
    auto answer = std::find_if (chunkAnswers.begin(), chunkAnswers.end(),
                                [caller] (const ChunkAnswer& a) { return a.owner == caller; });

    if (answer == chunkAnswers.end())
        answer = std::min_element (chunkAnswers.begin(), chunkAnswers.end(),
                                   [] (const ChunkAnswer& a, const ChunkAnswer& b) { return a.lastAsked < b.lastAsked; });

    answer->owner = caller;
    answer->lastAsked = ++chunkRequests;
    // Emptied so the block holds only the state written next.
    answer->data.reset();
    return answer->data;
}

int JuceVSTWrapper::getChunk (void** data, bool isPreset)
{
    if (data == nullptr)
        return 0;

    // Hosts copy the block after the call returns, so it outlives the call.
    const juce::ScopedLock sl (chunkLock);
    auto& chunk = chunkForThisThread();

    if (isPreset)
        processor->getCurrentProgramStateInformation (chunk);
    else
        processor->getStateInformation (chunk);

    *data = chunk.getData();
    // Each thread's pointer stays valid until that thread asks again or loses its slot to another
    // thread.
    return static_cast<int> (chunk.getSize());
}

int JuceVSTWrapper::setChunk (void* data, int byteSize, bool isPreset)
{
    // A null or empty chunk leaves the processor untouched.
    if (data == nullptr || byteSize <= 0)
        return 0;

    const juce::ScopedLock sl (chunkLock);

    if (isPreset)
        processor->setCurrentProgramStateInformation (data, byteSize);
    else
        processor->setStateInformation (data, byteSize);

    // Always 0, whether or not the processor accepted the state.
    return 0;
}

//==============================================================================
bool JuceVSTWrapper::setSpeakerArrangement (VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    const auto plausible = [] (const VstSpeakerArrangement* a)
    {
        return a != nullptr && a->numChannels >= 0 && a->numChannels <= widestArrangement;
    };

    if (! plausible (input) || ! plausible (output))
        return false;

    juce::AudioProcessor::BusesLayout layout;
    // One input bus and one output bus, each the canonical set for its count; a count of 2 gives
    // stereo.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (input->numChannels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (output->numChannels));

    const juce::ScopedLock setup (setupLock);

    // An unchanged layout succeeds without stopping the audio path.
    if (layout == processor->getBusesLayout())
        return true;

    if (! processor->checkBusesLayoutSupported (layout))
        return false;

    // Hosts may change the arrangement while resumed: the audio path stops
    // before the channel counts change and starts again prepared for them.
    setAudioRunning (false);
    const bool changed = processor->setBusesLayout (layout);

    if (resumed)
    {
        // While resumed, prepareAudio sizes scratch and the processor for the new counts and
        // restarts the audio path.
        prepareAudio();
    }
    else
    {
        updateChannelCounts();
        // Called again so the snapshot takes the new counts; audio stays stopped until resume.
        setAudioRunning (false);
    }

    return changed;
}

bool JuceVSTWrapper::setBypass (bool shouldBypass)
{
    // Relaxed ordering is enough, because processReplacing reads the flag once per block and needs
    // no other data published with it.
    bypassed.store (shouldBypass, std::memory_order_relaxed);
    return true;
}

bool JuceVSTWrapper::setProcessPrecision (int precision)
{
    constexpr int singlePrecision = 0;
    // Only single precision is accepted; any other value returns false.
    return precision == singlePrecision;
}

int JuceVSTWrapper::getGetTailSize()
{
    // A 0.5 s tail at 48000 Hz gives 24000 samples.
    return juce::roundToInt (processor->getTailLengthSeconds() * tailRate.load());
}

bool JuceVSTWrapper::getEffectName (char* text)     { return copyText (processor->getName(), text, nameBytes); }
bool JuceVSTWrapper::getVendorString (char* text)   { return copyText (vendorName, text, stringBytes); }
bool JuceVSTWrapper::getProductString (char* text)  { return copyText (processor->getName(), text, stringBytes); }
int JuceVSTWrapper::getVendorVersion()              { return reportedVersion; }

int JuceVSTWrapper::canDo (char* text)
{
    constexpr int yes = 1, no = -1, unknown = 0;
    const auto question = juce::String::fromUTF8 (text, static_cast<int> (strnlen (text, stringBytes)));

    // Any other query naming receiveVst or sendVst is refused; anything else gets unknown.
    if (question == "receiveVstTimeInfo" || question == "bypass" || question == "conformsToWindowRules")
        return yes;

    if (question.startsWith ("receiveVst") || question.startsWith ("sendVst"))
        return no;

    return unknown;
}

//==============================================================================
void JuceVSTWrapper::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    // The value is ignored; the notifier reads the current one through getParameter when it sends.
    notifier.automate (index);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    notifier.beginEdit (index);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    notifier.endEdit (index);
}

void JuceVSTWrapper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    // Any processor change only asks the host to refresh its display.
    notifier.updateDisplay();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> JuceVSTWrapper::getPosition() const
{
    // AudioEffectX asks the host through a non-const call; asking changes nothing here.
    const auto* info = const_cast<JuceVSTWrapper*> (this)->getTimeInfo (timeInfoTempoValid);

    // No host time info gives an empty position.
    if (info == nullptr)
        return {};

    PositionInfo position;
    position.setTimeInSamples (static_cast<juce::int64> (info->samplePosition));

    // Seconds are set only for a positive rate: 96000 samples at 48000 Hz gives 2 seconds.
    if (info->sampleRate > 0.0)
        position.setTimeInSeconds (info->samplePosition / info->sampleRate);

    // Tempo is passed on only when the host marks it valid.
    if ((info->flags & timeInfoTempoValid) != 0)
        position.setBpm (info->tempo);

    return position;
}
