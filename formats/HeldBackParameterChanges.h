// What a plug-in's format glue holds back of its parameter changes until it
// may call the host, and how one host thread at a time sends it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

/** Holds back, per parameter, the start of an edit gesture, a change and the
    gesture's end, until a thread that may call the host sends them.

    A host may only be called from some of its threads; changes made on others
    wait here. Whatever a parameter went through meanwhile goes out as at most
    one start, one change and one end, in that order; the glue that sends a
    change supplies its value then. One thread sends at a time, so the host
    hears each parameter's changes in the order they were made, whichever of
    its threads carries them: what another thread holds back meanwhile goes
    out next, from the thread that is sending. */
class HeldBackParameterChanges
{
public:
    /** What one parameter went through since its calls last went out. */
    struct Calls
    {
        bool begin = false, change = false, end = false;
    };

    /** Tells the host of one parameter's calls; called without a lock held,
        so the host may call in again from inside it. */
    using Send = std::function<void (int index, Calls calls)>;

    HeldBackParameterChanges (int numParameters, Send send);

    /** Holds back the start of a gesture; a gesture whose end the host has not
        heard yet goes on, for the host, as one. False, with nothing held back,
        for an index outside the parameters or once stopped. */
    bool beginGesture (int index);
    /** Holds back a change; false as for beginGesture(). */
    bool change (int index);
    /** Holds back the end of a gesture; false as for beginGesture(). */
    bool endGesture (int index);

    /** Sends everything held back, on the calling thread, which must be one
        that may call the host. While another thread sends, it returns at
        once: that thread sends this thread's changes too. */
    void sendHeldBack();

    /** Drops what is held back and sends nothing more. */
    void stop();

private:
    /** Applies hold to the parameter's held-back calls; false for an index
        outside the parameters or once stopped. */
    template <typename Hold>
    bool holdBack (int index, Hold&& hold);
    /** Takes and sends the held-back calls of one parameter; false when
        nothing was held back. */
    bool sendOneHeldBack();

    const Send send;
    std::mutex heldBackLock;
    std::vector<Calls> parameters;  // sized once, under heldBackLock
    std::atomic<bool> anyHeldBack { false }, sending { false }, stopped { false };
};
