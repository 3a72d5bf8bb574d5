/*
 * Builds the error hit. The description and the fatal flag are set by chained setters and turned
 * into two body lines when the hit is sent.
 */
#include "analytics/GA.Core.Exception.h"

IGoogleExceptionPtr TGoogleAnalyticsException::New(const IGoogleAnalyticsPtr &AParent)
{
    return std::make_shared<TGoogleAnalyticsException>(AParent);
}

IGoogleExceptionPtr TGoogleAnalyticsException::Description(const QString &Value)
{
    FDescription = Value;
    return self<TGoogleAnalyticsException>();
}

IGoogleExceptionPtr TGoogleAnalyticsException::isFatal(bool Value)
{
    FisFatal = Value;
    return self<TGoogleAnalyticsException>();
}

QueryParams TGoogleAnalyticsException::Body(IGoogleAnalytics &) const
{
    // The fatal line carries "-1" for a fatal error and "0" otherwise.
    return {{QStringLiteral("description"), FDescription},
            {QStringLiteral("fatal"), FisFatal ? QStringLiteral("-1") : QStringLiteral("0")}};
}
