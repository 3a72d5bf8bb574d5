/*
 * Declares the concrete factory that the analytics client uses to create app info and each kind of
 * hit for a given parent client.
 */
#pragma once

#include "analytics/GA.Interfaces.h"

class TGoogleAnalyticsFactory final : public IGoogleAnalyticsFactory
{
public:
    static IGoogleAnalyticsFactoryPtr New();

    IGoogleAppInfoPtr AppInfo() override;
    IGoogleScreenViewPtr ScreeView(const IGoogleAnalyticsPtr &AParent) override;
    IGooglePageViewPtr PageView(const IGoogleAnalyticsPtr &AParent) override;
    IGoogleFirstVisitPtr FirstVisit(const IGoogleAnalyticsPtr &AParent) override;
    IGoogleEventPtr Event(const IGoogleAnalyticsPtr &AParent) override;
    IGoogleExceptionPtr Exception(const IGoogleAnalyticsPtr &AParent) override;
};
