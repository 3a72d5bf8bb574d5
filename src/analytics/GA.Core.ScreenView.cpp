/*
 * Screen-view hit whose screen name and the client's application name travel in the request body
 * rather than in the query keys.
 */
#include "analytics/GA.Core.ScreenView.h"

IGoogleScreenViewPtr TGoogleAnalyticsScreenView::New(const IGoogleAnalyticsPtr &AParent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(AParent);
}

IGoogleScreenViewPtr TGoogleAnalyticsScreenView::ScreenName(const QString &Value)
{
    FScreenName = Value;
    return self<TGoogleAnalyticsScreenView>();
}

QueryParams TGoogleAnalyticsScreenView::Body(IGoogleAnalytics &Parent) const
{
    // Without app info, app_name is empty; both lines stay even when empty, since the initializer
    // list does not go through Set.
    const IGoogleAppInfoPtr info = Parent.AppInfo();
    return {{QStringLiteral("app_name"), info ? info->AppName() : QString()},
            {QStringLiteral("screen_name"), FScreenName}};
}
