#include "analytics/GA.Invoker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace GA {

namespace {
// Never destroyed: hit threads may still be finishing while the process exits.
struct HitTracker
{
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
};
HitTracker &tracker()
{
    static auto *value = new HitTracker;
    return *value;
}

void hitStarted()
{
    std::lock_guard guard(tracker().lock);
    ++tracker().running;
}

void hitFinished()
{
    HitTracker &t = tracker();
    std::lock_guard guard(t.lock);
    --t.running;
    t.done.notify_all();
}
}  // namespace

int RunningHits()
{
    std::lock_guard guard(tracker().lock);
    return tracker().running;
}

bool WaitForRunningHits(std::chrono::milliseconds limit)
{
    HitTracker &t = tracker();
    std::unique_lock guard(t.lock);
    return t.done.wait_for(guard, limit, [&t] { return t.running == 0; });
}

}  // namespace GA

IInvokerPtr TGoogleAnalyticsInvoker::New()
{
    return std::make_shared<TGoogleAnalyticsInvoker>();
}

IInvokerPtr TGoogleAnalyticsInvoker::Add(const ICommandPtr &Value)
{
    FList.append(Value);
    return shared_from_this();
}

IInvokerPtr TGoogleAnalyticsInvoker::Execute()
{
    for (const ICommandPtr &command : std::as_const(FList)) {
        GA::hitStarted();
        try {
            std::thread([command = ICommandPtr(command)]() mutable {
                try {
                    command->Execute();
                } catch (...) {
                    // A hit that fails is dropped; nobody is told.
                }
                command.reset();
                GA::hitFinished();
            }).detach();
        } catch (...) {
            // No thread could be started: the hit is dropped.
            GA::hitFinished();
        }
    }
    return shared_from_this();
}
