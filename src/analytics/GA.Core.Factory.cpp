/*
 * Maps each factory method onto the New of the matching concrete class. This lets the client build
 * hits and app info only through the IGoogleAnalyticsFactory interface. Every call makes a fresh
 * object owned by a shared_ptr, which the hits' chained setters require.
 */
#include "analytics/GA.Core.Factory.h"

#include "analytics/GA.Core.AppInfo.h"
#include "analytics/GA.Core.Event.h"
#include "analytics/GA.Core.Exception.h"
#include "analytics/GA.Core.FirstVisit.h"
#include "analytics/GA.Core.PageView.h"
#include "analytics/GA.Core.ScreenView.h"

IGoogleAnalyticsFactoryPtr TGoogleAnalyticsFactory::New()
{
    return std::make_shared<TGoogleAnalyticsFactory>();
}

IGoogleAppInfoPtr TGoogleAnalyticsFactory::AppInfo()
{
    // A new app-info object is made on each call. The client keeps the one it got in Create, so
    // later calls do not share it.
    return TGoogleAppInfo::New();
}

IGoogleScreenViewPtr TGoogleAnalyticsFactory::ScreeView(const IGoogleAnalyticsPtr &AParent)
{
    return TGoogleAnalyticsScreenView::New(AParent);
}

IGooglePageViewPtr TGoogleAnalyticsFactory::PageView(const IGoogleAnalyticsPtr &AParent)
{
    return TGoogleAnalyticsPageView::New(AParent);
}

IGoogleFirstVisitPtr TGoogleAnalyticsFactory::FirstVisit(const IGoogleAnalyticsPtr &AParent)
{
    return TGoogleAnalyticsFirstVisit::New(AParent);
}

IGoogleEventPtr TGoogleAnalyticsFactory::Event(const IGoogleAnalyticsPtr &AParent)
{
    return TGoogleAnalyticsEvent::New(AParent);
}

IGoogleExceptionPtr TGoogleAnalyticsFactory::Exception(const IGoogleAnalyticsPtr &AParent)
{
    return TGoogleAnalyticsException::New(AParent);
}
