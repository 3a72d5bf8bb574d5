#include "analytics/GoogleAnalytics.h"

#include "analytics/GA.Constants.h"
#include "analytics/GA.Core.GoogleAnalytics.h"
#include "analytics/GA.Invoker.h"
#include "base/BaseDados.Rotinas.h"

namespace {

struct AccessorState
{
    IGoogleAnalyticsPtr client;

    // Program end.
    ~AccessorState() { ReleaseAnalyticsClient(); }
};

AccessorState g_state;

}  // namespace

IGoogleAnalyticsPtr AnalyticsClient()
{
    if (!g_state.client)
        g_state.client = TGoogleAnalytics::New(GA::MeasurementId(), QString());
    g_state.client->AppInfo()->AppName(QStringLiteral("Ravezo"))->AppVersion(VERSAO_EXE());
    g_state.client->UserID(USUARIO_LOGIN);
    return g_state.client;
}

void ReleaseAnalyticsClient()
{
    // Hits keep the client alive until they are sent, so they can finish
    // after this reference goes; the process, however, ends soon after.
    g_state.client.reset();
    GA::WaitForRunningHits(std::chrono::milliseconds(500));
}
