/*
 * Any thread records, per parameter, flags for a gesture start, a change and a gesture end, under
 * a mutex. Whichever thread wins the sending flag then takes them out one parameter at a time and
 * hands them to send with the mutex released. A thread that finds another already sending leaves
 * its flags for that thread to pick up. stop() clears every flag, and after it nothing is held
 * back or sent.
 */
#include "HeldBackParameterChanges.h"

#include <algorithm>
#include <utility>

HeldBackParameterChanges::HeldBackParameterChanges (int numParameters, Send s)
    : send (std::move (s)), parameters (static_cast<size_t> (std::max (0, numParameters)))
{
}

//==============================================================================
template <typename Hold>
bool HeldBackParameterChanges::holdBack (int index, Hold&& hold)
{
    // Once stopped, nothing is recorded, whatever the index.
    if (stopped)
        return false;

    const std::lock_guard<std::mutex> held (heldBackLock);

    if (index < 0 || index >= static_cast<int> (parameters.size()))
        return false;

    hold (parameters[static_cast<size_t> (index)]);
    // Set under the same lock in which sendOneHeldBack clears it after finding no flags, so a flag
    // recorded here is never left with anyHeldBack false.
    anyHeldBack = true;
    return true;
}

bool HeldBackParameterChanges::beginGesture (int index)
{
    return holdBack (index, [] (Calls& calls)
    {
        // A held-back end cancels against this start: after begin, end and begin before a send,
        // the host hears one start and a gesture still going on.
        if (calls.end)
            calls.end = false;
        else
            calls.begin = true;
    });
}

bool HeldBackParameterChanges::change (int index)
{
    return holdBack (index, [] (Calls& calls) { calls.change = true; });
}

bool HeldBackParameterChanges::endGesture (int index)
{
    return holdBack (index, [] (Calls& calls) { calls.end = true; });
}

//==============================================================================
void HeldBackParameterChanges::sendHeldBack()
{
    // What another thread held back while this one was letting go of the turn
    // goes out now, not at the host's next call.
    while (! stopped && anyHeldBack && ! sending.exchange (true))
    {
        while (! stopped && sendOneHeldBack())
        {
        }

        // Released before the outer loop reads anyHeldBack again, so changes held back by a thread
        // that found sending taken go out from here.
        sending = false;
    }
}

bool HeldBackParameterChanges::sendOneHeldBack()
{
    Calls taken;
    int index = 0;

    {
        const std::lock_guard<std::mutex> held (heldBackLock);
        // The scan starts at index 0 each time, so parameters go out in index order, one per call.
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [] (const Calls& calls) { return calls.begin || calls.change || calls.end; });

        if (found == parameters.end())
        {
            anyHeldBack = false;
            return false;
        }

        // Taken and cleared in one step under the lock, so a flag raised after this goes out on a
        // later pass.
        taken = std::exchange (*found, {});
        index = static_cast<int> (found - parameters.begin());
    }

    // Called without the lock, so the host may call back into holdBack from inside send.
    send (index, taken);
    return true;
}

void HeldBackParameterChanges::stop()
{
    stopped = true;
    const std::lock_guard<std::mutex> held (heldBackLock);
    std::fill (parameters.begin(), parameters.end(), Calls {});
    anyHeldBack = false;
}
