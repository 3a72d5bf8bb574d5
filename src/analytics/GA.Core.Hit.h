#pragma once
// What every hit does when its thread runs it: the client's common keys,
// the hit's event name and own keys, then the request.

#include "analytics/GA.Interfaces.h"

#include <atomic>

class TGoogleAnalyticsHit : public ICommand, public std::enable_shared_from_this<TGoogleAnalyticsHit>
{
public:
    ICommandPtr Execute() override;
    void SessionStart(bool value) override { FSessionStart = value; }

protected:
    explicit TGoogleAnalyticsHit(const IGoogleAnalyticsPtr &AParent) : FParent(AParent) {}

    virtual QString EventName() const = 0;
    virtual void AddQueryKeys(QueryParams &Params) const { Q_UNUSED(Params); }
    virtual QueryParams Body(IGoogleAnalytics &Parent) const
    {
        Q_UNUSED(Parent);
        return {};
    }

    template <class T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // Keeps the client alive until the hit has been sent, so that a hit
    // dispatched just before program end is still sent during the final wait.
    IGoogleAnalyticsPtr FParent;

private:
    std::atomic<bool> FSessionStart{true};
};
