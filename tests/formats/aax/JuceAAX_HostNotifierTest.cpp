// What the AAX glue holds back of the processor's own changes, and how the
// host's threads send it.
#include "JuceAAX_HostNotifier.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Call = JuceAAX_HostNotifier::Call;

// Size handed to every notifier below; an index outside 0 to 8, such as -1 or 9 in the cases, must
// be dropped rather than sent.
constexpr int numParameters = 9;

// One call the notifier made to its callback, recorded so that whole sequences can be compared
// with EXPECT_EQ.
struct Sent
{
    Call call;
    int index;
    float value;

    bool operator== (const Sent& other) const
    {
        return call == other.call && index == other.index && value == other.value;
    }
};

// The names are indexed by the call cast to int, so their order has to follow the order of Call's
// enumerators.
void PrintTo (const Sent& sent, std::ostream* out)
{
    static const char* const names[] { "touch", "setValue", "release" };
    *out << "{ " << names[static_cast<int> (sent.call)] << ", " << sent.index << ", " << sent.value << " }";
}

/** Holds back one change, as the processor's listener does on the message thread. */
void holdBack (JuceAAX_HostNotifier& notifier, const Sent& change)
{
    // Replays one recorded change through the matching notifier method, so each case can be
    // written as data.
    switch (change.call)
    {
        case Call::touch:     notifier.touch (change.index); break;
        case Call::setValue:  notifier.setValue (change.index, change.value); break;
        case Call::release:   notifier.release (change.index); break;
    }
}

// A case feeds heldBack to the notifier in order and expects exactly atTheNextCall from a single
// sendHeldBack.
struct Case
{
    const char* name;
    std::vector<Sent> heldBack;
    std::vector<Sent> atTheNextCall;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// clang-format off
const Case cases[] = {
    { "AGestureGoesWhole",
      { { Call::touch, 4, 0 }, { Call::setValue, 4, 0.3f }, { Call::setValue, 4, 0.7f }, { Call::release, 4, 0 } },
      { { Call::touch, 4, 0 }, { Call::setValue, 4, 0.7f }, { Call::release, 4, 0 } } },
    { "AGestureBegunAgainGoesOnAsOne",
      { { Call::touch, 2, 0 }, { Call::setValue, 2, 0.1f }, { Call::release, 2, 0 },
        { Call::touch, 2, 0 }, { Call::setValue, 2, 0.2f } },
      { { Call::touch, 2, 0 }, { Call::setValue, 2, 0.2f } } },
    { "EachParameterOnce",
      { { Call::setValue, 7, 1.0f }, { Call::setValue, 1, 0.5f }, { Call::setValue, 7, 0.0f } },
      { { Call::setValue, 1, 0.5f }, { Call::setValue, 7, 0.0f } } },
    { "IndicesOutsideTheParametersAreDropped",
      { { Call::setValue, -1, 0.5f }, { Call::touch, numParameters, 0 }, { Call::release, 3, 0 } },
      { { Call::release, 3, 0 } } },
};
// clang-format on

class JuceAaxHostNotifierCases : public ::testing::TestWithParam<Case> {};

// Cases show coalescing: in AGestureGoesWhole the values 0.3 then 0.7 reach the host as 0.7 alone,
// between the gesture's touch and release.
TEST_P (JuceAaxHostNotifierCases, SendsAtTheNextCallWhatWasHeldBack)
{
    std::vector<Sent> sent;
    JuceAAX_HostNotifier notifier (numParameters, [&] (Call call, int index, float value) {
        sent.push_back ({ call, index, value });
    });

    for (const auto& change : GetParam().heldBack)
        holdBack (notifier, change);

    EXPECT_EQ (sent, std::vector<Sent> {}) << "nothing before a host thread sends";
    notifier.sendHeldBack();
    EXPECT_EQ (sent, GetParam().atTheNextCall);

    // A second send with nothing new held back must send nothing, so a change is never repeated.
    sent.clear();
    notifier.sendHeldBack();
    EXPECT_EQ (sent, std::vector<Sent> {}) << "sent once";
}

INSTANTIATE_TEST_SUITE_P (Changes, JuceAaxHostNotifierCases, ::testing::ValuesIn (cases),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (JuceAaxHostNotifier, AChangeDuringASendGoesOutAfterIt)
{
    // The host calls in again from inside a call the notifier makes, and that
    // call changes a parameter: its change goes out once the call in progress
    // has returned, not inside it.
    std::vector<Sent> sent;
    // nested becomes true if the callback is entered while an earlier entry has not yet returned.
    bool insideSend = false, nested = false;
    // The callback cannot name the notifier it is passed to, so it reaches it through this
    // pointer, set before any change is made.
    JuceAAX_HostNotifier* self = nullptr;
    JuceAAX_HostNotifier notifier (numParameters, [&] (Call call, int index, float value) {
        nested = nested || insideSend;
        insideSend = true;
        sent.push_back ({ call, index, value });

        // Only the change on index 0 calls back in, so the inner change on index 5 does not start
        // another round.
        if (index == 0)
        {
            self->setValue (5, 0.25f);
            self->sendHeldBack();
        }

        insideSend = false;
    });
    self = &notifier;

    notifier.setValue (0, 1.0f);
    notifier.sendHeldBack();
    EXPECT_FALSE (nested);
    EXPECT_EQ (sent, (std::vector<Sent> { { Call::setValue, 0, 1.0f }, { Call::setValue, 5, 0.25f } }));
}

TEST (JuceAaxHostNotifier, TheHostIsLeftWithTheLatestValuesWhicheverThreadsSend)
{
    // A message thread changes three parameters while two host threads send
    // what is held back; once all is sent, the last value the host heard for
    // each is the last one the plug-in made.
    constexpr int changes = 2000;
    // Two host threads may send at once, so writes to heard are serialised here.
    std::mutex heardLock;
    std::array<float, numParameters> heard {};
    JuceAAX_HostNotifier notifier (numParameters, [&] (Call call, int index, float value) {
        const std::lock_guard<std::mutex> held (heardLock);

        if (call == Call::setValue)
            heard[static_cast<size_t> (index)] = value;
    });

    std::atomic<bool> changing { true };
    const auto hostThread = [&] { while (changing) notifier.sendHeldBack(); };
    std::thread hosts[] { std::thread (hostThread), std::thread (hostThread) };

    // Each value i * 3 + index is distinct, so the last one for each parameter is known: with 2000
    // changes, index 1 ends at 6001.
    for (int i = 1; i <= changes; ++i)
        for (int index = 0; index < 3; ++index)
            notifier.setValue (index, static_cast<float> (i * 3 + index));

    // Once the host threads stop, changes may still be held back, so the final send on this thread
    // flushes them before the check.
    changing = false;

    for (auto& host : hosts)
        host.join();

    notifier.sendHeldBack();

    for (int index = 0; index < 3; ++index)
        EXPECT_EQ (heard[static_cast<size_t> (index)], static_cast<float> (changes * 3 + index)) << index;
}

TEST (JuceAaxHostNotifier, AStoppedNotifierTellsNothing)
{
    std::vector<Sent> sent;
    JuceAAX_HostNotifier notifier (numParameters, [&] (Call call, int index, float value) {
        sent.push_back ({ call, index, value });
    });

    // The change made before stop is held back but never sent, and the touch made after stop is
    // dropped as well.
    notifier.setValue (1, 0.5f);
    notifier.stop();
    notifier.touch (2);
    notifier.sendHeldBack();
    EXPECT_EQ (sent, std::vector<Sent> {});
}
}
