// What the processor's own changes tell an AAX host, and from which threads.
#pragma once

#include "HeldBackParameterChanges.h"

#include <atomic>
#include <functional>
#include <vector>

/** Holds the processor's own parameter changes and edit gestures until a host
    thread sends them.

    Hosts guard each instance with a lock of their own, taken around their
    calls into it and again when the plug-in calls them, and some of their
    calls (showing, sizing or deleting the window) wait for JUCE's message
    thread. A change made on that thread (a click in the window) must not call
    the host, which may be waiting for it, nor touch the parameters the host's
    threads read. It is held here, and the host hears it at its next call that
    sends: for each parameter its latest value, inside the gesture that began
    or ended meanwhile. One thread sends at a time, so the host hears each
    parameter's changes in the order they were made, whichever of its threads
    carries them. */
class JuceAAX_HostNotifier
{
public:
    /** What the host is told of one parameter. */
    enum class Call
    {
        touch,      ///< a gesture begins
        setValue,   ///< the parameter's new value
        release     ///< the gesture ends
    };

    /** Makes one call to the host, for the parameter at index. */
    using Send = std::function<void (Call call, int index, float value)>;

    JuceAAX_HostNotifier (int numParameters, Send send);

    /** Holds back the start of a gesture; a gesture whose end the host has not
        heard yet goes on, for the host, as one. */
    void touch (int index);
    /** Holds back a value; only the latest one of each parameter is sent. */
    void setValue (int index, float value);
    /** Holds back the end of a gesture. */
    void release (int index);

    /** Sends everything held back, on the calling thread, which must be a host
        thread inside one of the host's calls. While another thread sends, it
        returns at once: that thread sends this thread's changes too. */
    void sendHeldBack();

    /** Drops what is held back and tells the host nothing more. */
    void stop();

private:
    /** Tells the host of one parameter's held-back calls, its value the
        latest one set. */
    void tellHost (int index, HeldBackParameterChanges::Calls calls);

    const Send send;
    // Each set before its change is held back, so the thread that takes the
    // change reads this value or a later one.
    std::vector<std::atomic<float>> latest;
    HeldBackParameterChanges heldBack;
};
