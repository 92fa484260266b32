/*
 * Bridges a C plug-in record (AEffect) and the AudioEffect class. The constructor fills the record
 * with static entry points and a pointer back to the object, and each entry point recovers the
 * object, calls its virtual method and catches any exception. The dispatcher entry counts running
 * calls, so that a close deletes the object only once no other counted call is inside it.
 * dispatcher turns opcodes into virtual calls, checking host buffers and ranges first, and the
 * base virtuals answer empty or zero. callHost and its wrappers talk back to the host, and the
 * number helpers format values into fixed-size host text fields.
 */
#include "AudioEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
    // Meaningful only for records filled by the constructor, which stores this in object.
    AudioEffect* objectOf (AEffect* e) noexcept
    {
        return static_cast<AudioEffect*> (e->object);
    }

    /** Writes text the way every number helper hands it over: at most maxLen
        characters, zero-filled up to and including text[maxLen]. */
    void writeHelperText (const char* formatted, char* text, int maxLen) noexcept
    {
        // INT_MAX is refused because maxLen + 1 would overflow. A maxLen of -1 would pass a size
        // of 0, and strlen would then read text that was never written.
        if (text == nullptr || maxLen < 0 || maxLen == INT_MAX)
            return;

        copyToHostBuffer (formatted, text, maxLen + 1);
        // Measured after the copy, which may have dropped a cut character. With maxLen 8 and
        // "1.5", bytes 3 to 8 are zeroed.
        const auto length = std::strlen (text);
        std::memset (text + length, 0, static_cast<size_t> (maxLen) + 1 - length);
    }

    bool isContinuationByte (char c) noexcept
    {
        // UTF-8 bytes of the form 10xxxxxx, which never start a character.
        return (static_cast<unsigned char> (c) & 0xC0) == 0x80;
    }

    /** Silences the outputs of a block the effect failed to produce. */
    template <typename Sample>
    void clearChannels (const AEffect& e, Sample** outputs, int32_t sampleFrames) noexcept
    {
        if (outputs == nullptr || sampleFrames <= 0)
            return;

        // Each of the record's numOutputs channels that the host passed is zeroed for the whole
        // block; null channel pointers are skipped.
        for (int32_t ch = 0; ch < e.numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                std::fill (outputs[ch], outputs[ch] + sampleFrames, Sample {});
    }

    void writeEmptyText (char* text) noexcept
    {
        if (text != nullptr)
            *text = 0;
    }
}

void copyToHostBuffer (const char* text, char* buffer, int bufferSize) noexcept
{
    if (buffer == nullptr || bufferSize <= 0)
        return;

    if (text == nullptr)
        text = "";

    // Bounded by bufferSize - 1 so that the terminator always fits; a longer text is cut.
    auto length = strnlen (text, static_cast<size_t> (bufferSize - 1));

    // A cut inside a multi-byte character drops the whole character, so the
    // host never sees half of one.
    while (length > 0 && isContinuationByte (text[length]))
        --length;

    // For the two-byte "é" and a bufferSize of 2, length starts at 1 and byte 1 is a continuation
    // byte, so length drops to 0 and an empty string is written. When the whole text fits,
    // text[length] is its terminator and nothing is dropped.
    std::memcpy (buffer, text, length);
    buffer[length] = 0;
}

//==============================================================================
AudioEffect::AudioEffect (HostCallback host, int programs, int params)
    : hostCallback (host), numPrograms (programs), numParams (params)
{
    // Zeroes every field that the lines below do not set.
    std::memset (&effectRecord, 0, sizeof (effectRecord));
    effectRecord.magic = effectMagic;
    // The host calls these static entry points with the record, and they find the object through
    // its object field.
    effectRecord.dispatcher = dispatchEffectClass;
    effectRecord.processAccumulating = __processClassDeprecated;
    effectRecord.setParameter = setParameterClass;
    effectRecord.getParameter = getParameterClass;
    effectRecord.numPrograms = programs;
    effectRecord.numParameters = params;
    // One input and two outputs; clearChannels reads numOutputs when silencing a failed block.
    effectRecord.numInputs = 1;
    effectRecord.numOutputs = 2;
    effectRecord.flags = canReplacingFlag;
    effectRecord.ioRatio = 1.0f;
    effectRecord.object = this;
    effectRecord.uniqueId = defaultUniqueId;
    effectRecord.version = 1;
    effectRecord.processReplacing = processClassReplacing;
    effectRecord.processDoubleReplacing = processClassDoubleReplacing;
}

AudioEffect::~AudioEffect()
{
    // The effect owns its editor. dispatchEditor answers 0 to every editor opcode while it is
    // null.
    delete editorObject;
}

//==============================================================================
// No exception may reach the host, which is C and would abort: every entry
// catches what the effect throws and answers as if it had refused the call.
long long AudioEffect::dispatchEffectClass (AEffect* e, int32_t opcode, int32_t index, long long value, void* ptr, float opt)
{
    auto* effect = objectOf (e);
    long long result = 0;
    // Counted before the call, so a close that arrives meanwhile cannot delete the object under
    // it.
    effect->enterCall();

    try
    {
        // An exception leaves result at 0, the answer of a refused call.
        result = effect->dispatcher (opcode, index, value, ptr, opt);
    }
    catch (...)
    {
    }

    // From here on another thread may delete the object: only the call told
    // that it left a closed object last may touch it.
    const bool deletesEffect = effect->leaveCall (opcode == effectClose);

    // Runs after the count is left but before any delete, and receives only the opcode, not the
    // object.
    if (afterCallCountedOut != nullptr)
        afterCallCountedOut (opcode);

    if (deletesEffect)
        delete effect;

    // Close answers 1 without reading the object, which may already be deleted.
    return opcode == effectClose ? 1 : result;
}

void AudioEffect::enterCall() noexcept
{
    // Each call adds oneCall to the counter, which also carries closedMark once a close has left.
    runningCallsAndClosed.fetch_add (oneCall);
}

bool AudioEffect::leaveCall (bool closing) noexcept
{
    // A close adds closedMark and removes its own call in one step. It deletes only when it was
    // the one running call and no close came before. Example: a close leaving while another
    // dispatcher call runs turns 2·oneCall into closedMark + oneCall and returns false.
    if (closing)
        return runningCallsAndClosed.fetch_add (closedMark - oneCall) == oneCall;

    // Any other call deletes only when it saw closedMark plus its own call, that is, when it is
    // the last to leave after a close. In the example above, the other call sees closedMark +
    // oneCall, so it deletes.
    return runningCallsAndClosed.fetch_sub (oneCall) == closedMark + oneCall;
}

float AudioEffect::getParameterClass (AEffect* e, int32_t index)
{
    try
    {
        return objectOf (e)->getParameter (index);
    }
    catch (...)
    {
        // A throwing getParameter reads as 0 to the host.
        return 0.0f;
    }
}

void AudioEffect::setParameterClass (AEffect* e, int32_t index, float value)
{
    try
    {
        objectOf (e)->setParameter (index, value);
    }
    catch (...)
    {
    }
}

void AudioEffect::__processClassDeprecated (AEffect* e, float** inputs, float** outputs, int32_t sampleFrames)
{
    try
    {
        objectOf (e)->__processDeprecated (inputs, outputs, sampleFrames);
    }
    catch (...)
    {
    }
}

void AudioEffect::processClassReplacing (AEffect* e, float** inputs, float** outputs, int32_t sampleFrames)
{
    try
    {
        objectOf (e)->processReplacing (inputs, outputs, sampleFrames);
    }
    catch (...)
    {
        // A failed block is silenced rather than leaving the host whatever the buffers held.
        clearChannels (*e, outputs, sampleFrames);
    }
}

void AudioEffect::processClassDoubleReplacing (AEffect* e, double** inputs, double** outputs, int32_t sampleFrames)
{
    try
    {
        objectOf (e)->processDoubleReplacing (inputs, outputs, sampleFrames);
    }
    catch (...)
    {
        // The same for double-precision blocks.
        clearChannels (*e, outputs, sampleFrames);
    }
}

//==============================================================================
long long AudioEffect::dispatcher (int opcode, int index, long long value, void* ptr, float opt)
{
    auto* text = static_cast<char*> (ptr);

    // A host that hands over no buffer gets no answer rather than a crash.
    switch (opcode)
    {
        case effectOpen:                open(); return 0;
        case effectClose:               close(); return 0;
        case effectSetProgram:
            // Program numbers outside 0 to numPrograms - 1 are ignored, so setProgram only
            // receives valid indices.
            if (value >= 0 && value < numPrograms)
                setProgram (static_cast<int> (value));
            return 0;
        case effectGetProgram:          return getProgram();
        case effectSetProgramName:      if (text != nullptr) setProgramName (text); return 0;
        case effectGetProgramName:      if (text != nullptr) getProgramName (text); return 0;
        case effectGetParameterLabel:   if (text != nullptr) getParameterLabel (index, text); return 0;
        case effectGetParameterDisplay: if (text != nullptr) getParameterDisplay (index, text); return 0;
        case effectGetParameterName:    if (text != nullptr) getParameterName (index, text); return 0;
        case effectSetSampleRate:       setSampleRate (opt); return 0;
        // The block size is passed on truncated to int.
        case effectSetBlockSize:        setBlockSize (static_cast<int> (value)); return 0;
        case effectSuspendResume:
            // 0 suspends; any other value resumes.
            if (value == 0)
                suspend();
            else
                resume();
            return 0;
        case effectEditorGetRect:
        case effectEditorOpen:
        case effectEditorClose:
        // Answered by dispatchEditor, which returns 0 while there is no editor.
        case effectEditorIdle:          return dispatchEditor (opcode, index, value, ptr, opt);
        case effectIdentify:            return identifyReply;
        // index != 0 is passed on as the bool flag. A null pointer gets 0, meaning no chunk.
        case effectGetChunk:            return ptr == nullptr ? 0 : getChunk (static_cast<void**> (ptr), index != 0);
        case effectSetChunk:
            // A negative size, or one beyond INT_MAX, is refused before it is narrowed to int.
            if (ptr == nullptr || value < 0 || value > INT_MAX)
                return 0;
            return setChunk (ptr, static_cast<int> (value), index != 0);
        default:                        return 0;
    }
}

long long AudioEffect::dispatchEditor (int opcode, int index, long long value, void* ptr, float opt)
{
    if (editorObject == nullptr)
        return 0;

    // Built only for the key opcodes. value is cut to its low byte, and opt is truncated to int
    // and then cut to a byte, so opt 3.7 gives 3.
    const auto key = [&] { return EffectEditor::Key { index, static_cast<unsigned char> (value),
                                                      static_cast<unsigned char> (static_cast<int> (opt)) }; };

    switch (opcode)
    {
        // The bool result reaches the host as 1 or 0.
        case effectEditorGetRect:  return ptr != nullptr && editorObject->getRect (static_cast<EditorRect**> (ptr));
        case effectEditorOpen:     return editorObject->open (ptr);
        case effectEditorClose:    editorObject->close(); return 0;
        case effectEditorIdle:     editorObject->idle(); return 0;
        case effectEditorKeyDown:  return editorObject->onKeyDown (key());
        case effectEditorKeyUp:    return editorObject->onKeyUp (key());
        case effectEditorKnobMode: return editorObject->setKnobMode (static_cast<int> (value));
        default:                   return 0;
    }
}

//==============================================================================
void AudioEffect::processDoubleReplacing (double**, double**, int) {}
void AudioEffect::setParameter (int, float) {}
float AudioEffect::getParameter (int)                    { return 0.0f; }
void AudioEffect::setProgramName (char*) {}
// The default text answers write an empty string, so the host never shows a buffer left unwritten.
void AudioEffect::getProgramName (char* name)            { writeEmptyText (name); }
void AudioEffect::getParameterLabel (int, char* label)   { writeEmptyText (label); }
void AudioEffect::getParameterDisplay (int, char* text)  { writeEmptyText (text); }
void AudioEffect::getParameterName (int, char* text)     { writeEmptyText (text); }
// The default chunk answers are 0 bytes, with nothing stored or read.
int AudioEffect::getChunk (void**, bool)                 { return 0; }
int AudioEffect::setChunk (void*, int, bool)             { return 0; }

void AudioEffect::setFlag (int32_t flag, bool state) noexcept
{
    // Sets or clears only the bits of flag and keeps all others.
    effectRecord.flags = state ? (effectRecord.flags | flag) : (effectRecord.flags & ~flag);
}

//==============================================================================
long long AudioEffect::callHost (int32_t opcode, int32_t index, long long value, void* ptr, float opt, long long whenMissing)
{
    // whenMissing is returned when no host callback was given.
    return hostCallback != nullptr ? hostCallback (&effectRecord, opcode, index, value, ptr, opt) : whenMissing;
}

void AudioEffect::setParameterAutomated (int index, float value)
{
    // The effect's own value is set before the host is told; the host receives the value in opt.
    setParameter (index, value);
    callHost (hostAutomate, index, 0, nullptr, value);
}

int AudioEffect::getMasterVersion()
{
    const auto version = static_cast<int32_t> (callHost (hostVersion, 0, 0, nullptr, 0.0f, 1));
    // A host that answers 0, or a missing host (whenMissing 1), reads as version 1.
    return version != 0 ? version : 1;
}

int AudioEffect::getCurrentUniqueId()  { return static_cast<int> (callHost (hostCurrentId)); }
void AudioEffect::masterIdle()         { callHost (hostIdle); }

bool AudioEffect::__isInputConnectedDeprecated (int input)
{
    // True when the host answers 0 for this pin. index carries the pin and value 0 marks an input.
    return static_cast<int32_t> (callHost (hostPinConnected, input, 0)) == 0;
}

bool AudioEffect::__isOutputConnectedDeprecated (int output)
{
    // value 1 marks an output.
    return static_cast<int32_t> (callHost (hostPinConnected, output, 1)) == 0;
}

//==============================================================================
void AudioEffect::float2string (float value, char* text, int maxLen)
{
    // At most eight characters, shared by the sign, the integer digits, the point and the
    // fraction.
    constexpr int budget = 8;

    // Above 99999999 the integer part would need a ninth character. Below -9999999 the sign plus
    // eight digits would.
    if (static_cast<double> (value) < -9999999.0 || static_cast<double> (value) > 99999999.0)
        return writeHelperText ("Huge!", text, maxLen);

    char formatted[budget + 1] {};
    int length = 0, remaining = budget;
    auto magnitude = static_cast<double> (value);

    if (magnitude < 0.0)
    {
        formatted[length++] = '-';
        magnitude = -magnitude;
        --remaining;
    }

    // Integer digits from the units upwards, then turned round; the range check
    // above leaves room for every digit of the integer part.
    char digits[budget] {};
    int numDigits = 0;

    // numDigits == 0 forces one digit, so 0.25 starts with "0". Digits stop when the quotient
    // falls below 1 or the budget runs out.
    for (auto quotient = std::floor (magnitude); numDigits == 0 || (quotient >= 1.0 && remaining > 0); quotient = std::floor (quotient / 10.0))
    {
        digits[numDigits++] = static_cast<char> ('0' + static_cast<int> (std::fmod (quotient, 10.0)));
        --remaining;
    }

    // Digits were collected units first, so they are written reversed.
    std::reverse_copy (digits, digits + numDigits, formatted + length);
    length += numDigits;

    // When the integer part used the whole budget, no point and no fraction follow: 12345678 gives
    // "12345678".
    if (remaining > 0)
    {
        formatted[length++] = '.';
        --remaining;
    }

    // The fraction is scaled so that its remaining places become integer digits, which are
    // truncated, not rounded. Example: 3.14159 leaves 6 places after "3.", and 0.14159 times 10^6
    // is about 141590, so the result is "3.141590".
    auto fraction = std::fmod (magnitude, 1.0) * std::pow (10.0, remaining);

    for (int position = remaining - 1; position >= 0; --position)
    {
        // Once fraction reaches 0, the remaining places are "0". length is not advanced here, but
        // formatted was zero-filled with room for a terminator, so strlen in writeHelperText finds
        // the end.
        formatted[length + position] = fraction > 0.0 ? static_cast<char> ('0' + static_cast<int> (std::fmod (fraction, 10.0))) : '0';
        fraction /= 10.0;
    }

    writeHelperText (formatted, text, maxLen);
}

void AudioEffect::int2string (int value, char* text, int maxLen)
{
    // Magnitudes of ten digits would need a tenth digit the divisors do not cover.
    if (value >= 100000000 || value <= -1000000000)
        return writeHelperText ("Huge!", text, maxLen);

    // The sign, nine digits and the terminator fit in 12 bytes.
    char formatted[12] {};
    int length = 0;

    // Values at or below -1000000000 were refused above, so negating never overflows, INT_MIN
    // included.
    if (value < 0)
    {
        formatted[length++] = '-';
        value = -value;
    }

    bool started = false;

    // Divisors from 10^8 down give one digit each. Leading zeros are skipped but inner ones are
    // kept: -305 gives "-305".
    for (int divisor = 100000000; divisor >= 1; divisor /= 10)
    {
        const int digit = value / divisor;
        value %= divisor;
        started = started || digit != 0;

        if (started)
            formatted[length++] = static_cast<char> ('0' + digit);
    }

    writeHelperText (formatted, text, maxLen);
}

void AudioEffect::dB2string (float value, char* text, int maxLen)
{
    // A zero or negative gain has no finite level and shows "-oo".
    if (value <= 0.0f)
        return writeHelperText ("-oo", text, maxLen);

    // A gain of 1.0 gives 0 dB, written "0.000000"; 0.5 gives about -6.0206, written "-6.02059".
    float2string (static_cast<float> (20.0 * std::log10 (static_cast<double> (value))), text, maxLen);
}

void AudioEffect::Hz2string (float samples, char* text, int maxLen)
{
    // 0 samples shows 0 instead of dividing by zero. At a sample rate of 44100, 100 samples give
    // 441, written "441.0000".
    float2string (samples == 0.0f ? 0.0f : getSampleRate() / samples, text, maxLen);
}

void AudioEffect::ms2string (float samples, char* text, int maxLen)
{
    // Converts samples to milliseconds: 441 samples at a sample rate of 44100 give 10, written
    // "10.00000".
    float2string (static_cast<float> (static_cast<double> (samples) * 1000.0 / static_cast<double> (getSampleRate())), text, maxLen);
}
