#pragma once
// Runs each hit on a background thread of its own; the caller never waits.

#include "analytics/GA.Interfaces.h"

#include <QList>
#include <chrono>

class TGoogleAnalyticsInvoker final : public IInvoker, public std::enable_shared_from_this<TGoogleAnalyticsInvoker>
{
public:
    static IInvokerPtr New();

    IInvokerPtr Add(const ICommandPtr &Value) override;
    // Starts one thread per command in list order and returns at once; a
    // failure of a command ends its thread silently.
    IInvokerPtr Execute() override;

private:
    QList<ICommandPtr> FList;
};

namespace GA {
// Number of hit threads started and not yet finished.
int RunningHits();
// Waits until no hit thread is left or the limit has passed; true when none is left.
bool WaitForRunningHits(std::chrono::milliseconds limit);
}  // namespace GA
