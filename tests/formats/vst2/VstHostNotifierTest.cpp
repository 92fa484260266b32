// What the VST2 glue tells the host from threads outside the host's calls:
// held back, then sent whole at the host's next call; and, from threads inside
// them, one thread at a time, each value read as the call goes out.

#include "VstHostNotifier.h"

#include "AEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
// Parameter indices run from 0 to 8; the case that drops indices uses 9 itself as the first index
// past the end, and -1 as one below.
constexpr int numParameters = 9;

// One call the notifier made to the host, as the send function records it. Values are compared
// exactly, because each expected value is the same float literal the case stores in Values, read
// back through the reader.
struct Sent
{
    int opcode, index;
    float value;

    bool operator== (const Sent& other) const
    {
        return opcode == other.opcode && index == other.index && value == other.value;
    }
};

// Lets GoogleTest print a Sent in a failed EXPECT_EQ instead of its raw bytes.
void PrintTo (const Sent& sent, std::ostream* out)
{
    *out << "{ opcode " << sent.opcode << ", index " << sent.index << ", " << sent.value << " }";
}

// One thing the plug-in says. Index and value default to 0, so begin, end and display entries may
// leave them out. Only automate uses the value.
struct Told
{
    enum Kind { automate, begin, end, display } kind;
    int index = 0;
    float value = 0.0f;
};

/** The plug-in's parameter values, as the notifier reads them when it sends. */
struct Values
{
    // Zero at the start. They are atomic because the notifier may read them on another thread than
    // the one that stored them, as the test with two calling threads does.
    std::atomic<float> values[numParameters] {};

    VstHostNotifier::Read reader()
    {
        // Captures this, so the Values must outlive the notifier given the reader. The read has no
        // bounds check: nothing may ask for an index the notifier should have dropped.
        return [this] (int32_t index) { return values[index].load(); };
    }
};

/** Changes a value, as the plug-in does before it tells the host. */
void tell (VstHostNotifier& notifier, Values& plugin, const Told& told)
{
    switch (told.kind)
    {
        case Told::automate:
            // Only an index inside the array is stored. An index outside it still goes on to
            // automate, so the notifier's dropping of it is tested without a write past the array.
            if (told.index >= 0 && told.index < numParameters)
                plugin.values[told.index] = told.value;

            // Only the index goes to the notifier; the value is read through the reader when the
            // call goes out. That is why two values for parameter 4, 0.1 and then 0.3, reach the
            // host as 0.3 alone.
            notifier.automate (told.index);
            break;

        case Told::begin:     notifier.beginEdit (told.index); break;
        case Told::end:       notifier.endEdit (told.index); break;
        case Told::display:   notifier.updateDisplay(); break;
    }
}

// Sent and plugin are declared before notifier, so they exist before notifier is built; its
// initialiser captures this and calls plugin.reader().
struct Recorder
{
    std::vector<Sent> sent;
    Values plugin;
    // Records without a lock, so a Recorder may only be used where all sends come from one thread.
    VstHostNotifier notifier { numParameters, [this] (int32_t opcode, int32_t index, float value) {
        sent.push_back ({ opcode, index, value });
    }, plugin.reader() };

    // Qualified with :: because this member's own name hides the free function.
    void tell (const Told& told)  { ::tell (notifier, plugin, told); }

    /** The host's next call. */
    void call()
    {
        // The held-back calls are sent while the HostCall marks a host call as under way. The mark
        // ends when call returns.
        const VstHostNotifier::HostCall inCall (notifier);
        notifier.sendHeldBack();
    }
};

// What the plug-in says while no host call is under way, and every call the host must hear, in
// order, at the next one.
struct Case
{
    const char* name;
    std::vector<Told> outsideAnyCall;
    std::vector<Sent> atTheNextCall;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// clang-format off
const Case cases[] = {
    { "OnlyAParametersLatestValue",
      { { Told::automate, 4, 0.1f }, { Told::automate, 4, 0.3f } },
      { { hostAutomate, 4, 0.3f } } },
    { "AGestureAroundItsLatestValue",
      { { Told::begin, 4 }, { Told::automate, 4, 0.2f }, { Told::automate, 4, 0.25f }, { Told::end, 4 } },
      { { hostBeginEdit, 4, 0.0f }, { hostAutomate, 4, 0.25f }, { hostEndEdit, 4, 0.0f } } },
    { "AGestureBegunAgainBeforeItsEndWentOutGoesOnAsOne",
      { { Told::begin, 4 }, { Told::automate, 4, 0.2f }, { Told::end, 4 }, { Told::begin, 4 }, { Told::automate, 4, 0.6f } },
      { { hostBeginEdit, 4, 0.0f }, { hostAutomate, 4, 0.6f } } },
    { "ParametersInIndexOrderThenTheDisplay",
      { { Told::display }, { Told::automate, 5, 0.5f }, { Told::automate, 1, 1.0f }, { Told::display } },
      { { hostAutomate, 1, 1.0f }, { hostAutomate, 5, 0.5f }, { hostUpdateDisplay, 0, 0.0f } } },
    { "IndicesOutsideTheParametersAreDropped",
      { { Told::automate, numParameters, 0.5f }, { Told::begin, -1 } },
      {} },
};
// clang-format on

class VstHostNotifierHeldBack : public ::testing::TestWithParam<Case> {};

// Nothing may go out before the host calls. The first call sends everything, and a second adds
// nothing, so what was held back is cleared once sent.
TEST_P (VstHostNotifierHeldBack, GoesOutWholeAtTheNextCallAndOnce)
{
    Recorder host;

    for (const auto& told : GetParam().outsideAnyCall)
        host.tell (told);

    EXPECT_TRUE (host.sent.empty());
    host.call();
    EXPECT_EQ (host.sent, GetParam().atTheNextCall);

    host.call();
    EXPECT_EQ (host.sent, GetParam().atTheNextCall);
}

INSTANTIATE_TEST_SUITE_P (Sequences, VstHostNotifierHeldBack, ::testing::ValuesIn (cases),
                          [] (const auto& test) { return std::string (test.param.name); });

// A HostCall held on this thread lets the automate go out at once. The display update from another
// thread is held back, although a call is under way here, until sendHeldBack sends it.
TEST (VstHostNotifier, ACallInsideAHostCallGoesOutAtOnceAndOneFromAnotherThreadWaits)
{
    Recorder host;
    const VstHostNotifier::HostCall inCall (host.notifier);
    host.tell ({ Told::automate, 2, 0.5f });
    EXPECT_EQ (host.sent, (std::vector<Sent> { { hostAutomate, 2, 0.5f } }));

    std::thread elsewhere ([&] { host.notifier.updateDisplay(); });
    // Joined before the size is checked, so the other thread's attempt has finished.
    elsewhere.join();
    EXPECT_EQ (host.sent.size(), 1u);

    host.notifier.sendHeldBack();
    EXPECT_EQ (host.sent.back(), (Sent { hostUpdateDisplay, 0, 0.0f }));
}

// Each send opens a nested HostCall and flushes again. If that nested flush sent the second value
// before the first send returned, toldWhileInside would be set.
TEST (VstHostNotifier, AHostCallingInFromAHeldBackCallHearsTheNextOneOnlyAfterReturning)
{
    std::vector<Sent> sent;
    bool inside = false, toldWhileInside = false;
    VstHostNotifier* self = nullptr;
    Values plugin;

    VstHostNotifier notifier (numParameters, [&] (int32_t opcode, int32_t index, float value) {
        toldWhileInside = toldWhileInside || inside;
        sent.push_back ({ opcode, index, value });
        inside = true;
        const VstHostNotifier::HostCall again (*self);
        self->sendHeldBack();
        inside = false;
    }, plugin.reader());
    // Set after construction because the lambda cannot name the notifier it initialises. Nothing
    // is sent before the flush further down, so self is set by then.
    self = &notifier;

    tell (notifier, plugin, { Told::automate, 1, 0.25f });
    tell (notifier, plugin, { Told::automate, 3, 0.75f });
    const VstHostNotifier::HostCall inCall (notifier);
    notifier.sendHeldBack();
    EXPECT_EQ (sent, (std::vector<Sent> { { hostAutomate, 1, 0.25f }, { hostAutomate, 3, 0.75f } }));
    EXPECT_FALSE (toldWhileInside);
}

// A host without a lock of its own may call in from two threads at once: a value
// held back earlier is still on its way out on one when the plug-in says a newer
// one inside the other's call. The host must be left with the newer one.
TEST (VstHostNotifier, ANewerValueReachesTheHostAfterTheOneOnItsWayOut)
{
    // Guards sent, since both threads may push to it.
    std::mutex sentLock;
    std::vector<Sent> sent;
    std::atomic<bool> stalled { false }, released { false };
    Values plugin;

    VstHostNotifier notifier (numParameters, [&] (int32_t opcode, int32_t index, float value) {
        // Only the held-back value is 0.5. Its send spins here until released, so it stays on its
        // way out while the other thread runs.
        if (value == 0.5f)
        {
            stalled = true;

            while (! released)
                std::this_thread::yield();
        }

        const std::lock_guard<std::mutex> held (sentLock);
        sent.push_back ({ opcode, index, value });
    }, plugin.reader());

    tell (notifier, plugin, { Told::automate, 4, 0.5f });

    std::thread sendingHeldBack ([&] {
        const VstHostNotifier::HostCall inCall (notifier);
        notifier.sendHeldBack();
    });

    // Waits until the first thread is stuck inside its send before the newer value is said.
    while (! stalled)
        std::this_thread::yield();

    std::thread newerInsideACall ([&] {
        const VstHostNotifier::HostCall inCall (notifier);
        tell (notifier, plugin, { Told::automate, 4, 0.9f });
    });
    // Joined while the first send is still stalled, so the call on this thread must not wait for
    // that send. The expected list then needs 0.9 to go out after 0.5 is delivered.
    newerInsideACall.join();

    released = true;
    sendingHeldBack.join();
    EXPECT_EQ (sent, (std::vector<Sent> { { hostAutomate, 4, 0.5f }, { hostAutomate, 4, 0.9f } }));
}

// Neither the value said before stop, nor the display update and the host's call after it, nor a
// value said inside a call may reach the host.
TEST (VstHostNotifier, AfterStopNothingMoreGoesOut)
{
    Recorder host;
    host.tell ({ Told::automate, 1, 0.25f });
    host.notifier.stop();
    host.notifier.updateDisplay();
    host.call();

    const VstHostNotifier::HostCall inCall (host.notifier);
    host.tell ({ Told::automate, 1, 0.5f });
    EXPECT_TRUE (host.sent.empty());
}
}
