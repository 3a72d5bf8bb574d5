/*
 * Builds the custom-event hit. Its setters fill the action and the parameter list and return the
 * same hit for chaining, and Body passes that list on unchanged as the hit's body.
 */
#include "analytics/GA.Core.Event.h"

IGoogleEventPtr TGoogleAnalyticsEvent::New(const IGoogleAnalyticsPtr &AParent)
{
    return std::make_shared<TGoogleAnalyticsEvent>(AParent);
}

IGoogleEventPtr TGoogleAnalyticsEvent::Action(const QString &Value)
{
    FAction = Value;
    return self<TGoogleAnalyticsEvent>();
}

IGoogleEventPtr TGoogleAnalyticsEvent::EventParams(const QueryParams &Value)
{
    FParams = Value;
    return self<TGoogleAnalyticsEvent>();
}

IGoogleEventPtr TGoogleAnalyticsEvent::EventParam(const QString &Name, const QString &Value)
{
    FParams.Append(Name, Value);
    return self<TGoogleAnalyticsEvent>();
}

QueryParams TGoogleAnalyticsEvent::Body(IGoogleAnalytics &) const
{
    // SendRequest later prefixes each of these names with "ep.".
    return FParams;
}
