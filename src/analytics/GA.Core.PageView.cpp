/*
 * Page-view hit: each setter stores its value and returns the same object, and only the page and
 * the title become query keys.
 */
#include "analytics/GA.Core.PageView.h"

IGooglePageViewPtr TGoogleAnalyticsPageView::New(const IGoogleAnalyticsPtr &AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(AParent);
}

IGooglePageViewPtr TGoogleAnalyticsPageView::DocumentHostName(const QString &Value)
{
    FHostName = Value;
    // Needs the object to be owned by a shared_ptr, which New ensures through make_shared.
    return self<TGoogleAnalyticsPageView>();
}

IGooglePageViewPtr TGoogleAnalyticsPageView::Page(const QString &Value)
{
    FPage = Value;
    return self<TGoogleAnalyticsPageView>();
}

IGooglePageViewPtr TGoogleAnalyticsPageView::Title(const QString &Value)
{
    FTitle = Value;
    return self<TGoogleAnalyticsPageView>();
}

void TGoogleAnalyticsPageView::AddQueryKeys(QueryParams &Params) const
{
    // An empty page or title drops its key, because Set removes a line whose value is empty.
    Params.Set(QStringLiteral("dl"), FPage);
    Params.Set(QStringLiteral("dt"), FTitle);
}
