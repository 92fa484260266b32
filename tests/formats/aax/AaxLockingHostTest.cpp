// The built AAX module under a host that guards each instance with a lock of
// its own, as many hosts do: held around every call into the plug-in and every
// callback from it. The host's GUI thread opens editor windows, clicks a chorus
// type into them through the X server while holding the lock, and closes the
// window with the lock still held: after idling it (timer wakeups, view size,
// answering set-value requests) until the host and the plug-in agree on the
// type, or as soon as the plug-in plays it. A second host thread saves the
// state and wakes the effect meanwhile.
// A plug-in that calls the host from a thread the host may be waiting for
// deadlocks here, and a watchdog turns that into a failure. The same host
// without its locks checks that every callback comes from inside a host call.
// Needs a display: the suite runs it under tools/with-display.sh.
#include "FakeAaxHost.h"

#include "AAX_IEffectGUI.h"
#include "AAX_IEffectParameters.h"
#include "HostWatchdog.h"

#include <gtest/gtest.h>

// Xlib's macros after every header that could clash with them.
#include "ChildHostTest.h"
#include "HostWindow.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace
{
using namespace TestHost;

using RegisterPlugin = ACFRESULT (*) (IACFUnknown*, IACFPluginDefinition**);
using HostCall = ACFRESULT (*) (IACFUnknown*);

constexpr const char* chorusType = "1";
constexpr AAX_CTypeID juceChunk = AAX_MakeTypeID ('j', 'u', 'c', 'e');
constexpr int numInserts = 2;
constexpr int numRounds = 2;

// Bounds on waiting for the plug-in, generous for sanitizer trees on a busy machine.
constexpr std::chrono::seconds patience { 15 };

//==============================================================================
/** The built module, its entry functions and the effect it registers. */
class Module
{
public:
    explicit Module (FakeHost& h) : host (h), module (dlopen (MODULIX_AAX_MODULE, RTLD_NOW | RTLD_LOCAL))
    {
        if (module == nullptr)
            return;

        entry<HostCall> ("ACFStartup") (host.root());
        IACFPluginDefinition* definition = nullptr;
        entry<RegisterPlugin> ("ACFRegisterPlugin") (host.root(), &definition);

        if (definition != nullptr)
            definition->Release();
    }

    ~Module()
    {
        if (module != nullptr)
            entry<HostCall> ("ACFShutdown") (host.root());
    }

    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    template <class Object>
    using Creation = Object* (*)();

    /** The creation procedure that registration handed over under id, or null. */
    template <class Object>
    Creation<Object> procedure (AAX_CProcPtrID id) const
    {
        const auto collections = host.all<FakeCollection>();

        if (collections.empty() || collections[0]->effects.empty() || collections[0]->effects[0].second == nullptr)
            return nullptr;

        for (const auto& [procedureID, address] : collections[0]->effects[0].second->procedures)
            if (procedureID == id)
                return reinterpret_cast<Creation<Object>> (address);

        return nullptr;
    }

private:
    template <class Function>
    Function entry (const char* name) const
    {
        return reinterpret_cast<Function> (dlsym (module, name));
    }

    FakeHost& host;
    void* module;
};

/** One insert as the host keeps it: the effect parameters and GUI objects the
    registered procedures made, on an instance host of their own. Every call
    into them goes through the instance host. */
class Insert
{
public:
    Insert (FakeHost& host, const Module& module, bool locks)
        : instance (host.newInstanceHost()),
          parameters (create<AAX_IACFEffectParameters_V3> (module.procedure<AAX_IEffectParameters> (kAAX_ProcPtrID_Create_EffectParameters))),
          gui (create<AAX_IACFEffectGUI> (module.procedure<AAX_IEffectGUI> (kAAX_ProcPtrID_Create_EffectGUI)))
    {
        instance.locksEachCall = locks;

        if (parameters == nullptr || gui == nullptr)
            return;

        instance.effectParameters = parameters;
        initialised = instance.callIn ([this] {
            return parameters->Initialize (&instance) == AAX_SUCCESS && gui->Initialize (&instance) == AAX_SUCCESS;
        });
    }

    ~Insert()
    {
        instance.callIn ([this] {
            if (gui != nullptr)
            {
                gui->Uninitialize();
                gui->Release();
            }

            if (parameters != nullptr)
            {
                parameters->Uninitialize();
                parameters->Release();
            }
        });
    }

    Insert (const Insert&) = delete;
    Insert& operator= (const Insert&) = delete;

    /** The host's timer wakes the view, asks its size and answers the plug-in's
        set-value requests, each a call into the instance. */
    void idleView()
    {
        instance.callIn ([this] {
            AAX_Point size;
            gui->TimerWakeup();
            gui->GetViewSize (&size);
        });
        instance.pump();
    }

    /** The host's other work on the instance: wakes the effect, generates
        coefficients and saves the state. */
    void saveState()
    {
        instance.callIn ([this] {
            parameters->TimerWakeup();
            parameters->GenerateCoefficients();
            uint32_t size = 0;

            if (parameters->GetChunkSize (juceChunk, &size) != AAX_SUCCESS)
                return;

            std::vector<uint8_t> bytes (AAX_SPlugInChunkHeaderSize + size);
            parameters->GetChunk (juceChunk, static_cast<AAX_SPlugInChunk*> (static_cast<void*> (bytes.data())));
        });
    }

    /** The value the plug-in plays (its processor's). */
    double playedValue (const char* id)
    {
        double value = -1.0;
        instance.callIn ([&] { parameters->GetParameterNormalizedValue (id, &value); });
        return value;
    }

    /** The text of the value the host confirmed (the parameter's). */
    std::string confirmedText (const char* id)
    {
        HostString text;
        instance.callIn ([&] { parameters->GetParameterValueString (id, &text, 32); });
        return text.Get();
    }

    /** Asks for a value as the host's own control does, and answers itself. */
    void setFromHost (const char* id, double value)
    {
        instance.callIn ([&] { parameters->SetParameterNormalizedValue (id, value); });
        instance.pump();
    }

    // The objects are the module's; the host uses only their host interfaces.
    FakeInstanceHost& instance;
    AAX_IACFEffectParameters_V3* parameters;
    AAX_IACFEffectGUI* gui;
    bool initialised = false;

private:
    template <class Interface, class Object>
    static Interface* create (Object* (*procedure)())
    {
        Interface* object = procedure != nullptr ? procedure() : nullptr;

        // The host holds a reference to each object it created.
        if (object != nullptr)
            object->AddRef();

        return object;
    }
};

//==============================================================================
/** How the host guards its instances. */
struct HostKind
{
    const char* name;
    bool locksEachCall;
};

void PrintTo (const HostKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const HostKind hostKinds[] = {
    { "LockingEachInstance", true },
    { "WithoutLocks", false },
};

/** One insert's window on the host's GUI thread. */
struct WindowRun
{
    FakeHost& host;
    Insert& insert;
    const HostWindow& window;
    Findings& findings;
    Watchdog& watchdog;
    std::string name;

    void open()
    {
        watchdog.at (name + ": opening");
        auto& container = host.newViewContainer (&insert.instance);
        container.nativeView = window.handle();
        insert.instance.callIn ([&] { insert.gui->SetViewContainer (&container); });

        if (! window.hasChildren (1))
            findings.add (name + ": the window did not open");

        window.grabPainted ([this] { insert.idleView(); });
    }

    /** Clicks a chorus type into the window and closes the window, all with
        the instance's lock held (the host's own work): once the host has
        confirmed the type in its idle calls, or as soon as the plug-in plays
        it. Either way the host is left with the type the plug-in plays. A
        click now and then lost on a busy machine is made again, as a user would. */
    void clickAndClose (Point point, double type, const char* text, bool idleUntilConfirmed)
    {
        insert.instance.callIn ([&] {
            insert.setFromHost (chorusType, 0.0);
            bool handled = false;

            for (int click = 0; click < 3 && ! handled; ++click)
            {
                watchdog.at (name + ": clicking");
                window.click (point);
                handled = waitUntil ([&] {
                    if (! idleUntilConfirmed)
                        return insert.playedValue (chorusType) == type;

                    insert.idleView();
                    return insert.playedValue (chorusType) == type && insert.confirmedText (chorusType) == text;
                }, patience);
            }

            if (! handled)
                findings.add (name + ": the click was never handled; played "
                              + std::to_string (insert.playedValue (chorusType)) + ", confirmed "
                              + insert.confirmedText (chorusType));

            watchdog.at (name + ": closing right after the click");
            insert.gui->SetViewContainer (nullptr);
        });

        insert.instance.pump();

        if (insert.confirmedText (chorusType) != text)
            findings.add (name + ": the host was left with " + insert.confirmedText (chorusType));

        if (! window.hasChildren (0))
            findings.add (name + ": the window stayed");
    }
};

/** Saves the states and wakes the effects, round the inserts, until told to stop. */
void saveStates (std::vector<std::unique_ptr<Insert>>& inserts, const std::atomic<bool>& stop)
{
    for (size_t round = 0; ! stop; ++round)
    {
        inserts[round % inserts.size()]->saveState();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

/** The GUI thread's windows, round after round: all opened, then each
    clicked and closed, after the host has confirmed the click or at once. */
void runWindows (FakeHost& host, std::vector<std::unique_ptr<Insert>>& inserts, const HostKind& kind,
                 Findings& findings, Watchdog& watchdog)
{
    Display* display = XOpenDisplay (nullptr);

    {
        std::vector<std::unique_ptr<HostWindow>> windows;

        for (size_t i = 0; i < inserts.size(); ++i)
            windows.push_back (std::make_unique<HostWindow> (display, editorWidth, editorHeight, 40 + 400 * (int) i));

        for (int round = 0; round < numRounds; ++round)
        {
            std::vector<WindowRun> runs;

            for (size_t i = 0; i < inserts.size(); ++i)
                runs.push_back ({ host, *inserts[i], *windows[i], findings, watchdog,
                                  std::string (kind.name) + " insert " + std::to_string (i) + " round "
                                      + std::to_string (round) });

            for (auto& run : runs)
                run.open();

            for (auto& run : runs)
            {
                if (round % 2 == 0)
                    run.clickAndClose (secondTypeName, 0.5, "0.500", true);
                else
                    run.clickAndClose (thirdTypeName, 1.0, "1.000", false);
            }
        }
    }

    XCloseDisplay (display);
}

/** The inserts, their windows on the GUI thread and, for a locking host, a
    second host thread saving their states meanwhile. */
void runInserts (FakeHost& host, const HostKind& kind, Findings& findings, Watchdog& watchdog)
{
    Module module (host);
    std::vector<std::unique_ptr<Insert>> inserts;

    for (int i = 0; i < numInserts; ++i)
        inserts.push_back (std::make_unique<Insert> (host, module, kind.locksEachCall));

    if (std::any_of (inserts.begin(), inserts.end(), [] (const auto& insert) { return ! insert->initialised; }))
    {
        std::cerr << "the module made no insert\n";
        std::exit (2);
    }

    // A host without locks leaves its other threads out, so that what
    // ThreadSanitizer sees is between the plug-in's threads and the host's.
    std::atomic<bool> stop { false };
    std::thread states;

    if (kind.locksEachCall)
        states = std::thread ([&] { saveStates (inserts, stop); });

    runWindows (host, inserts, kind, findings, watchdog);
    stop = true;

    if (states.joinable())
        states.join();

    watchdog.at ("closing the inserts");
}

/** The host's run, with the references and callbacks it checks at the end. */
void runHost (const HostKind& kind, Findings& findings, Watchdog& watchdog)
{
    FakeHost host;
    runInserts (host, kind, findings, watchdog);

    for (const auto* instance : host.all<FakeInstanceHost>())
        for (const auto& call : instance->callbacksFromOutside())
            findings.add (call + " came from outside the host's calls");

    if (host.outstandingReferences() != 0 || host.overReleases() != 0)
        findings.add ("references: " + host.outstandingReport());
}

class AaxLockingHost : public ChildHostTest,
                       public ::testing::WithParamInterface<HostKind> {};

TEST_P (AaxLockingHost, ClicksAndClosesWindowsWithoutDeadlock)
{
    EXPECT_EXIT (runHostAndExit ([] (Findings& findings, Watchdog& watchdog) { runHost (GetParam(), findings, watchdog); }),
                 testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Hosts, AaxLockingHost, ::testing::ValuesIn (hostKinds),
                          [] (const auto& test) { return std::string (test.param.name); });
}
