#include "JuceAAX_HostNotifier.h"

#include <algorithm>
#include <utility>

JuceAAX_HostNotifier::JuceAAX_HostNotifier (int numParameters, Send s)
    : send (std::move (s)), parameters (static_cast<size_t> (std::max (0, numParameters)))
{
}

//==============================================================================
template <typename Change>
void JuceAAX_HostNotifier::holdBack (int index, Change&& change)
{
    if (stopped)
        return;

    const std::lock_guard<std::mutex> held (heldBackLock);

    if (index < 0 || index >= static_cast<int> (parameters.size()))
        return;

    change (parameters[static_cast<size_t> (index)]);
    anyHeldBack = true;
}

void JuceAAX_HostNotifier::touch (int index)
{
    holdBack (index, [] (HeldBack& h)
    {
        if (h.release)
            h.release = false;
        else
            h.touch = true;
    });
}

void JuceAAX_HostNotifier::setValue (int index, float value)
{
    holdBack (index, [value] (HeldBack& h)
    {
        h.value = true;
        h.latest = value;
    });
}

void JuceAAX_HostNotifier::release (int index)
{
    holdBack (index, [] (HeldBack& h) { h.release = true; });
}

//==============================================================================
void JuceAAX_HostNotifier::sendHeldBack()
{
    // What another thread held back while this one was letting go of the turn
    // goes out now, not at the host's next call.
    while (! stopped && anyHeldBack && ! sending.exchange (true))
    {
        while (! stopped && sendOneHeldBack())
        {
        }

        sending = false;
    }
}

bool JuceAAX_HostNotifier::sendOneHeldBack()
{
    HeldBack taken;
    int index = 0;

    {
        const std::lock_guard<std::mutex> held (heldBackLock);
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [] (const HeldBack& h) { return h.touch || h.value || h.release; });

        if (found == parameters.end())
        {
            anyHeldBack = false;
            return false;
        }

        taken = std::exchange (*found, {});
        index = static_cast<int> (found - parameters.begin());
    }

    // Sent without the lock: the host may call in again from here.
    if (taken.touch)    send (Call::touch, index, 0.0f);
    if (taken.value)    send (Call::setValue, index, taken.latest);
    if (taken.release)  send (Call::release, index, 0.0f);
    return true;
}

void JuceAAX_HostNotifier::stop()
{
    stopped = true;
    const std::lock_guard<std::mutex> held (heldBackLock);
    std::fill (parameters.begin(), parameters.end(), HeldBack {});
    anyHeldBack = false;
}
