/*
 * Routes automation, edit gestures and display changes into HeldBackParameterChanges, whose
 * callback tellHost turns each index's held-back calls into host calls; the index past the
 * parameters stands for a display update. HostCall claims a caller slot for the current thread,
 * and a notification is sent at once only from a thread holding one; otherwise it waits for
 * sendHeldBack during a later host call. Parameter indices outside the range are ignored.
 */
#include "VstHostNotifier.h"

#include "AEffect.h"

#include <algorithm>
#include <utility>

VstHostNotifier::VstHostNotifier (int parameterCount, Send s, Read r)
    : send (std::move (s)),
      read (std::move (r)),
      numParameters (std::max (0, parameterCount)),
      heldBack (numParameters + 1, [this] (int index, HeldBackParameterChanges::Calls calls) { tellHost (index, calls); })
{
}

//==============================================================================
VstHostNotifier::HostCall::HostCall (VstHostNotifier& notifier) noexcept
{
    // A nested HostCall on the same thread claims no slot, so only the outermost one clears the
    // slot when destroyed.
    if (notifier.isInsideHostCall())
        return;

    const auto caller = std::this_thread::get_id();

    for (auto& entry : notifier.callers)
    {
        std::thread::id none;

        // Claims the first empty slot atomically; if all eight are taken, slot stays null and the
        // thread counts as outside a host call.
        if (entry.compare_exchange_strong (none, caller))
        {
            slot = &entry;
            return;
        }
    }
}

VstHostNotifier::HostCall::~HostCall()
{
    if (slot != nullptr)
        slot->store (std::thread::id());
}

bool VstHostNotifier::isInsideHostCall() const noexcept
{
    const auto caller = std::this_thread::get_id();
    return std::any_of (callers.begin(), callers.end(), [caller] (const auto& entry) { return entry.load() == caller; });
}

bool VstHostNotifier::isParameter (int index) const noexcept
{
    return index >= 0 && index < numParameters;
}

//==============================================================================
void VstHostNotifier::automate (int index)
{
    if (isParameter (index) && heldBack.change (index))
        sendHeldBackIfInsideHostCall();
}

void VstHostNotifier::beginEdit (int index)
{
    if (isParameter (index) && heldBack.beginGesture (index))
        sendHeldBackIfInsideHostCall();
}

void VstHostNotifier::endEdit (int index)
{
    if (isParameter (index) && heldBack.endGesture (index))
        sendHeldBackIfInsideHostCall();
}

void VstHostNotifier::updateDisplay()
{
    if (heldBack.change (numParameters))
        sendHeldBackIfInsideHostCall();
}

//==============================================================================
void VstHostNotifier::sendHeldBackIfInsideHostCall()
{
    if (isInsideHostCall())
        sendHeldBack();
}

void VstHostNotifier::sendHeldBack()
{
    heldBack.sendHeldBack();
}

void VstHostNotifier::tellHost (int index, HeldBackParameterChanges::Calls calls)
{
    if (! isParameter (index))
    {
        send (hostUpdateDisplay, 0, 0.0f);
        return;
    }

    // Begin, then the value read at send time, then end, so the automated value falls inside the
    // gesture.
    if (calls.begin)   send (hostBeginEdit, index, 0.0f);
    if (calls.change)  send (hostAutomate, index, read (index));
    if (calls.end)     send (hostEndEdit, index, 0.0f);
}

void VstHostNotifier::stop()
{
    heldBack.stop();
}
