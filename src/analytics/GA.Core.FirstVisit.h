/*
 * Declares the first-visit hit, a TGoogleAnalyticsHit that also implements IGoogleFirstVisit. It
 * sends under the fixed name "first_visit" and contributes its own query keys rather than a body.
 * Send returns the hit itself as the command to dispatch.
 */
#pragma once

#include "analytics/GA.Core.Hit.h"

class TGoogleAnalyticsFirstVisit final : public TGoogleAnalyticsHit, public IGoogleFirstVisit
{
public:
    static IGoogleFirstVisitPtr New(const IGoogleAnalyticsPtr &AParent);
    explicit TGoogleAnalyticsFirstVisit(const IGoogleAnalyticsPtr &AParent) : TGoogleAnalyticsHit(AParent) {}

    // Kept for the caller; not part of the request.
    QString DocumentHostName() const override { return FHostName; }
    IGoogleFirstVisitPtr DocumentHostName(const QString &Value) override;
    QString Page() const override { return FPage; }
    IGoogleFirstVisitPtr Page(const QString &Value) override;
    QString Title() const override { return FTitle; }
    IGoogleFirstVisitPtr Title(const QString &Value) override;
    ICommandPtr Send() override { return shared_from_this(); }

protected:
    // The event name is fixed, so the page and title are the only caller-supplied parts of this
    // hit.
    QString EventName() const override { return QStringLiteral("first_visit"); }
    void AddQueryKeys(QueryParams &Params) const override;

private:
    QString FHostName;
    QString FPage;
    QString FTitle;
};
