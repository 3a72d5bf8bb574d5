/*
 * Builds the first-visit hit. Chained setters store host name, page and title, and AddQueryKeys
 * adds page and title to the hit's common keys.
 */
#include "analytics/GA.Core.FirstVisit.h"

IGoogleFirstVisitPtr TGoogleAnalyticsFirstVisit::New(const IGoogleAnalyticsPtr &AParent)
{
    return std::make_shared<TGoogleAnalyticsFirstVisit>(AParent);
}

IGoogleFirstVisitPtr TGoogleAnalyticsFirstVisit::DocumentHostName(const QString &Value)
{
    FHostName = Value;
    return self<TGoogleAnalyticsFirstVisit>();
}

IGoogleFirstVisitPtr TGoogleAnalyticsFirstVisit::Page(const QString &Value)
{
    FPage = Value;
    return self<TGoogleAnalyticsFirstVisit>();
}

IGoogleFirstVisitPtr TGoogleAnalyticsFirstVisit::Title(const QString &Value)
{
    FTitle = Value;
    return self<TGoogleAnalyticsFirstVisit>();
}

void TGoogleAnalyticsFirstVisit::AddQueryKeys(QueryParams &Params) const
{
    // The page goes out as "dl" and the title as "dt". The host name is not written.
    Params.Set(QStringLiteral("dl"), FPage);
    Params.Set(QStringLiteral("dt"), FTitle);
}
