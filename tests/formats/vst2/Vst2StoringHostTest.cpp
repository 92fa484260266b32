// A host that keeps the last value it heard for each parameter and writes it
// into its project, as Qtractor does, and calls the plug-in from threads of
// its own without a lock: two threads switch programs on one instance while
// its GUI thread idles the window and clicks the A/B switch. Once they stop,
// the value the host kept for every parameter must be the plug-in's. Runs in a
// child process with a watchdog. Needs a display (tools/with-display.sh) and
// moves the one pointer.

#include "Vst2TestHost.h"
#include "ChildHostTest.h"
#include "HostWatchdog.h"
#include "HostWindow.h"

#include <array>
#include <atomic>
#include <random>

namespace
{
using namespace Vst2TestHost;
using namespace TestHost;

constexpr int numParameters = 9;
constexpr int numPrograms = 12;
constexpr int numRounds = 15;
constexpr int switchesPerRound = 30;

/** What the host heard last, per parameter. */
std::mutex heardLock;
std::array<float, numParameters> heard {};

long long storingHostCallback (AEffect* effect, int32_t opcode, int32_t index, long long value, void* ptr, float opt)
{
    if (opcode == hostAutomate && index >= 0 && index < numParameters)
    {
        {
            const std::lock_guard<std::mutex> held (heardLock);
            heard[(size_t) index] = opt;
        }

        // The host's own work on a change (its project, its controls) takes a while.
        std::this_thread::sleep_for (std::chrono::microseconds (50));
        return 0;
    }

    switch (opcode)
    {
        case hostVersion:        return 2400;
        case hostGetSampleRate:  return (long long) sampleRate;
        case hostGetBlockSize:   return blockSize;
        default:                 return effect == nullptr ? hostCallback (effect, opcode, index, value, ptr, opt) : 0;
    }
}

/** A value of its own for each program's parameter. */
float programValue (int program, int index)
{
    return static_cast<float> ((program * numParameters + index) % 17) / 16.0f;
}

/** One instance with its window open, its programs switched by two host
    threads at once while the window's A/B switch is clicked, round after round. */
void runHost (Findings& findings, Watchdog& watchdog)
{
    Display* display = XOpenDisplay (nullptr);
    const auto entry = loadEntry ("VSTPluginMain");
    AEffect* effect = entry != nullptr ? entry (storingHostCallback) : nullptr;

    if (effect == nullptr)
    {
        std::cerr << "no effect: " << dlerror() << "\n";
        std::exit (2);
    }

    const auto dispatch = [effect] (int opcode, int index = 0, long long value = 0, void* ptr = nullptr) {
        return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
    };

    dispatch (effectOpen);
    dispatch (effectSuspendResume, 0, 1);

    for (int program = 0; program < numPrograms; ++program)
    {
        dispatch (effectSetProgram, 0, program);

        for (int i = 0; i < numParameters; ++i)
            effect->setParameter (effect, i, programValue (program, i));
    }

    {
        const HostWindow window (display, editorWidth, editorHeight);
        const auto idle = [&] { dispatch (effectEditorIdle); };
        watchdog.at ("opening the window");

        if (dispatch (effectEditorOpen, 0, 0, window.handle()) != 1 || ! window.hasChildren (1))
            findings.add ("the window did not open");

        window.grabPainted (idle);

        for (int round = 0; round < numRounds && findings.all().empty(); ++round)
        {
            watchdog.at ("round " + std::to_string (round));
            std::atomic<int> switching { 2 }, arrived { 0 };

            // The two threads switch in step, each to a program of its own
            // half of the bank, so that their calls overlap.
            const auto switchPrograms = [&] (int half) {
                std::minstd_rand random (static_cast<unsigned> (round * 2 + half + 1));

                for (int s = 1; s <= switchesPerRound; ++s)
                {
                    ++arrived;

                    while (arrived < 2 * s)
                        std::this_thread::yield();

                    dispatch (effectSetProgram, 0, (long long) (half * numPrograms / 2 + (int) (random() % (numPrograms / 2))));
                }

                --switching;
            };

            std::thread first (switchPrograms, 0);
            std::thread second (switchPrograms, 1);

            for (int tick = 0; switching > 0; ++tick)
            {
                if (tick % 4 == 0)
                    window.click (abSwitch);

                idle();
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }

            first.join();
            second.join();

            // The clicks still on their way are handled in these idle calls.
            for (int i = 0; i < 20; ++i)
            {
                idle();
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }

            const std::lock_guard<std::mutex> held (heardLock);

            for (int i = 0; i < numParameters; ++i)
                if (const float is = effect->getParameter (effect, i); heard[(size_t) i] != is)
                    findings.add ("round " + std::to_string (round) + ": the host kept " + std::to_string (heard[(size_t) i])
                                  + " for parameter " + std::to_string (i) + ", which is " + std::to_string (is));
        }

        dispatch (effectEditorClose);
    }

    watchdog.at ("closing the instance");
    dispatch (effectSuspendResume, 0, 0);
    dispatch (effectClose);
    XCloseDisplay (display);
}

class Vst2StoringHost : public ChildHostTest {};

TEST_F (Vst2StoringHost, KeepsThePluginsValuesAfterProgramSwitchesOnTwoThreadsAndABClicks)
{
    EXPECT_EXIT (runHostAndExit (runHost), testing::ExitedWithCode (0), "");
}
}
