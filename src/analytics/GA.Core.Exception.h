/*
 * Declares the error hit, a TGoogleAnalyticsHit that also implements IGoogleException. Send
 * returns the hit itself as the command to dispatch.
 */
#pragma once

#include "analytics/GA.Core.Hit.h"

class TGoogleAnalyticsException final : public TGoogleAnalyticsHit, public IGoogleException
{
public:
    static IGoogleExceptionPtr New(const IGoogleAnalyticsPtr &AParent);
    explicit TGoogleAnalyticsException(const IGoogleAnalyticsPtr &AParent) : TGoogleAnalyticsHit(AParent) {}

    QString Description() const override { return FDescription; }
    IGoogleExceptionPtr Description(const QString &Value) override;
    bool isFatal() const override { return FisFatal; }
    IGoogleExceptionPtr isFatal(bool Value) override;
    ICommandPtr Send() override { return shared_from_this(); }

protected:
    /* Every exception hit goes out under the fixed event name "error", whatever its description. */
    QString EventName() const override { return QStringLiteral("error"); }
    QueryParams Body(IGoogleAnalytics &Parent) const override;

private:
    QString FDescription;
    bool FisFatal = false;
};
