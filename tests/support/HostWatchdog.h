// What the host tests that run in a child process share: their findings, from
// any thread, a watchdog that turns a host stuck for a minute (a deadlock never
// ends by itself) into a failure, and the run that ends the child with both.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace TestHost
{
constexpr int stuckExitCode = 3;

/** What went wrong, from any thread, for the child's error output. */
class Findings
{
public:
    void add (const std::string& what)
    {
        const std::lock_guard<std::mutex> held (lock);
        text += what + "\n";
    }

    std::string all()
    {
        const std::lock_guard<std::mutex> held (lock);
        return text;
    }

private:
    std::mutex lock;
    std::string text;
};

/** Ends the process with stuckExitCode, saying where, once the host has
    taken no step for a minute: a deadlock never ends by itself. */
class Watchdog
{
public:
    explicit Watchdog (Findings& f) : findings (f), thread ([this] { watch(); }) {}

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            done = true;
        }

        woken.notify_all();
        thread.join();
    }

    /** Names the step the host takes next. */
    void at (const std::string& step)
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            lastStep = step;
            ++steps;
        }

        woken.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> held (lock);

        for (;;)
        {
            const auto stepsBefore = steps;

            if (! woken.wait_for (held, std::chrono::seconds (60), [&] { return done || steps != stepsBefore; }))
                break;

            if (done)
                return;
        }

        std::cerr << "the host is stuck after: " << lastStep << "\n" << findings.all() << std::flush;
        std::_Exit (stuckExitCode);
    }

    Findings& findings;
    std::mutex lock;
    std::condition_variable woken;
    std::string lastStep = "start";
    long steps = 0;
    bool done = false;
    std::thread thread;
};

/** Runs the host, given the findings and the watchdog, then ends the process:
    with 0 where the host found nothing, else with 1 and the findings on the
    error output. A death test expects the 0. */
template <typename Host>
[[noreturn]] void runHostAndExit (Host&& runHost)
{
    Findings findings;

    {
        Watchdog watchdog (findings);
        runHost (findings, watchdog);
    }

    const auto found = findings.all();
    std::cerr << found;
    std::exit (found.empty() ? 0 : 1);
}
}
