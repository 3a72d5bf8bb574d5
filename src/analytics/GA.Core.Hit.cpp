/*
 * Builds one hit's request and sends it through the client that the hit holds.
 */
#include "analytics/GA.Core.Hit.h"

ICommandPtr TGoogleAnalyticsHit::Execute()
{
    // Without a client the hit sends nothing, but it still returns itself.
    if (FParent) {
        QueryParams params;
        FParent->PrepareParams(params, FSessionStart);
        params.Set(QStringLiteral("en"), EventName());
        AddQueryKeys(params);
        FParent->SendRequest(params, Body(*FParent));
    }
    return shared_from_this();
}
