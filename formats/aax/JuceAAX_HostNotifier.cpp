/*
 * A thin layer over HeldBackParameterChanges that also keeps each parameter's latest value in an
 * atomic. When the held flags go out, it turns each parameter's flags into touch, setValue and
 * release calls, in that order.
 */
#include "JuceAAX_HostNotifier.h"

#include <algorithm>
#include <utility>

JuceAAX_HostNotifier::JuceAAX_HostNotifier (int numParameters, Send s)
    : send (std::move (s)),
      latest (static_cast<size_t> (std::max (0, numParameters))),
      heldBack (numParameters, [this] (int index, HeldBackParameterChanges::Calls calls) { tellHost (index, calls); })
{
}

//==============================================================================
void JuceAAX_HostNotifier::touch (int index)
{
    heldBack.beginGesture (index);
}

void JuceAAX_HostNotifier::setValue (int index, float value)
{
    // Out-of-range indices are dropped before latest is indexed.
    if (index < 0 || index >= static_cast<int> (latest.size()))
        return;

    // Stored before the change flag is raised, so the sender reads this value or a later one.
    latest[static_cast<size_t> (index)] = value;
    heldBack.change (index);
}

void JuceAAX_HostNotifier::release (int index)
{
    heldBack.endGesture (index);
}

//==============================================================================
void JuceAAX_HostNotifier::sendHeldBack()
{
    heldBack.sendHeldBack();
}

void JuceAAX_HostNotifier::tellHost (int index, HeldBackParameterChanges::Calls calls)
{
    if (calls.begin)   send (Call::touch, index, 0.0f);
    // Read at send time, so several setValue calls between two sends become one call carrying the
    // last value.
    if (calls.change)  send (Call::setValue, index, latest[static_cast<size_t> (index)].load());
    if (calls.end)     send (Call::release, index, 0.0f);
}

void JuceAAX_HostNotifier::stop()
{
    heldBack.stop();
}
