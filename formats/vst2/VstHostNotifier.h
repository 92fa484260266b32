#pragma once

#include "HeldBackParameterChanges.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

/** Tells a VST2 host of automation, edit gestures and display changes, and
    only ever from a thread that is inside one of the host's calls into this
    instance.

    Hosts guard each instance with a lock of their own, taken around their
    calls and again when the plug-in calls them. A call from any other thread
    (JUCE's private message thread, or a host thread busy with another
    instance) could wait for that lock while its holder, inside a call, waits
    for that very thread. Such calls are held back and go out at the start of
    the host's next call: for each parameter its latest value, inside the edit
    gesture that began or ended meanwhile.

    Host threads may change parameters at once (programs, the window's A/B
    switch), each telling the host after its change: their calls could reach
    the host in another order than their changes. So the host hears a
    parameter's value as it is when the call goes out, read then, and one
    thread at a time sends: whatever another thread says meanwhile waits for
    it, and goes out next, read anew. Once changes stop, the last value the
    host heard for each parameter is the plug-in's. */
class VstHostNotifier
{
public:
    /** Makes one call to the host: its opcode, index and value. */
    using Send = std::function<void (int32_t opcode, int32_t index, float value)>;

    /** Reads a parameter's value as the plug-in has it now; takes no lock. */
    using Read = std::function<float (int32_t index)>;

    VstHostNotifier (int numParameters, Send send, Read read);

    /** Marks the calling thread as inside a host call for as long as it
        lives; calls on one thread nest. Takes no lock and allocates nothing. */
    class HostCall
    {
    public:
        explicit HostCall (VstHostNotifier& notifier) noexcept;
        ~HostCall();

        HostCall (const HostCall&) = delete;
        HostCall& operator= (const HostCall&) = delete;

    private:
        std::atomic<std::thread::id>* slot = nullptr;
    };

    /** The parameter changed; the host hears the value it has when the call goes out. */
    void automate (int index);
    void beginEdit (int index);
    void endEdit (int index);
    void updateDisplay();

    /** Sends what was held back; call it inside a host call. Nothing happens
        while another thread sends. */
    void sendHeldBack();

    /** Drops what is held back and tells the host nothing more. */
    void stop();

private:
    bool isInsideHostCall() const noexcept;
    bool isParameter (int index) const noexcept;
    /** Sends what is held back, the change just held back last, when this
        thread is inside a host call and no other thread sends. */
    void sendHeldBackIfInsideHostCall();
    /** Tells the host of one parameter's held-back calls, or of the display's
        change; a parameter's value is read now. */
    void tellHost (int index, HeldBackParameterChanges::Calls calls);

    const Send send;
    const Read read;
    const int numParameters;

    // Enough for the threads a host runs into one instance at once; a thread
    // beyond them counts as outside, and what it says is held back.
    std::array<std::atomic<std::thread::id>, 8> callers {};

    // The display's change is held back as a change of the index past the
    // parameters, so it goes out after theirs.
    HeldBackParameterChanges heldBack;
};
