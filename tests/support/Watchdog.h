#pragma once
// Runs `stop` on a thread of its own once `patienceMs` have passed, unless
// disarmed first: work that would never end (and may keep the test's own
// thread from running anything) is ended from outside, and its test fails
// instead of hanging.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TWatchdog
{
public:
    TWatchdog(int patienceMs, std::function<void()> stop)
        : FThread([this, patienceMs, stop = std::move(stop)] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FDisarmed.wait_for(lock, std::chrono::milliseconds(patienceMs), [this] { return FDone; })) {
                  Fired = true;
                  stop();
              }
          })
    {}
    ~TWatchdog() { Disarm(); }
    TWatchdog(const TWatchdog &) = delete;
    TWatchdog &operator=(const TWatchdog &) = delete;

    void Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FDisarmed.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

    std::atomic<bool> Fired{false};

private:
    std::mutex FMutex;
    std::condition_variable FDisarmed;
    bool FDone = false;
    std::thread FThread;
};
