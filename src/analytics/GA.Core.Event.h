/*
 * Declares the event hit, a TGoogleAnalyticsHit that also implements IGoogleEvent. Its action
 * doubles as the event name, its parameter list is the body, and Send returns the hit itself as
 * the command the client dispatches.
 */
#pragma once

#include "analytics/GA.Core.Hit.h"

class TGoogleAnalyticsEvent final : public TGoogleAnalyticsHit, public IGoogleEvent
{
public:
    static IGoogleEventPtr New(const IGoogleAnalyticsPtr &AParent);
    explicit TGoogleAnalyticsEvent(const IGoogleAnalyticsPtr &AParent) : TGoogleAnalyticsHit(AParent) {}

    QString Action() const override { return FAction; }
    IGoogleEventPtr Action(const QString &Value) override;
    QueryParams EventParams() const override { return FParams; }
    // The hit keeps its own copy, so the caller's list may go at once.
    IGoogleEventPtr EventParams(const QueryParams &Value) override;
    IGoogleEventPtr EventParam(const QString &Name, const QString &Value) override;
    ICommandPtr Send() override { return shared_from_this(); }

protected:
    // The caller's action is used directly as the event name, so an empty action gives an empty
    // name.
    QString EventName() const override { return FAction; }
    QueryParams Body(IGoogleAnalytics &Parent) const override;

private:
    QString FAction;
    QueryParams FParams;
};
