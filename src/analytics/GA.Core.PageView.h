/*
 * Declares the page-view hit, whose event name is "page_view" and whose page and title go out as
 * query keys; it sends no body.
 */
#pragma once

#include "analytics/GA.Core.Hit.h"

class TGoogleAnalyticsPageView final : public TGoogleAnalyticsHit, public IGooglePageView
{
public:
    static IGooglePageViewPtr New(const IGoogleAnalyticsPtr &AParent);
    // Public so that make_shared in New can call it.
    explicit TGoogleAnalyticsPageView(const IGoogleAnalyticsPtr &AParent) : TGoogleAnalyticsHit(AParent) {}

    // Kept for the caller; not part of the request.
    QString DocumentHostName() const override { return FHostName; }
    IGooglePageViewPtr DocumentHostName(const QString &Value) override;
    QString Page() const override { return FPage; }
    IGooglePageViewPtr Page(const QString &Value) override;
    QString Title() const override { return FTitle; }
    IGooglePageViewPtr Title(const QString &Value) override;
    // Sends nothing itself: the hit goes out only when its Execute runs.
    ICommandPtr Send() override { return shared_from_this(); }

protected:
    QString EventName() const override { return QStringLiteral("page_view"); }
    void AddQueryKeys(QueryParams &Params) const override;

private:
    QString FHostName;
    QString FPage;
    QString FTitle;
};
