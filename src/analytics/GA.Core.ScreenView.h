/*
 * Declares the screen-view hit, created shared through New, with the event name "screen_view" and
 * no query keys of its own.
 */
#pragma once

#include "analytics/GA.Core.Hit.h"

class TGoogleAnalyticsScreenView final : public TGoogleAnalyticsHit, public IGoogleScreenView
{
public:
    static IGoogleScreenViewPtr New(const IGoogleAnalyticsPtr &AParent);
    explicit TGoogleAnalyticsScreenView(const IGoogleAnalyticsPtr &AParent) : TGoogleAnalyticsHit(AParent) {}

    QString ScreenName() const override { return FScreenName; }
    IGoogleScreenViewPtr ScreenName(const QString &Value) override;
    /* Returns the hit as a command without sending it; Execute does the sending. */
    ICommandPtr Send() override { return shared_from_this(); }

protected:
    QString EventName() const override { return QStringLiteral("screen_view"); }
    QueryParams Body(IGoogleAnalytics &Parent) const override;

private:
    QString FScreenName;
};
