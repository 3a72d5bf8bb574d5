#include "analytics/GoogleAnalytics.h"

#include "analytics/GA.Constants.h"
#include "analytics/GA.Core.GoogleAnalytics.h"
#include "analytics/GA.Invoker.h"
#include "frame/BaseDados.h"

namespace {

struct AccessorState
{
    IGoogleAnalyticsPtr client;
    std::function<QString()> usuarioLogin;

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
    try {
        g_state.client->UserID(g_state.usuarioLogin ? g_state.usuarioLogin() : QString());
    } catch (...) {
        g_state.client->UserID(QString());
    }
    return g_state.client;
}

void SetUsuarioLoginSource(std::function<QString()> source)
{
    g_state.usuarioLogin = std::move(source);
}

void ReleaseAnalyticsClient()
{
    const std::weak_ptr<IGoogleAnalytics> released = g_state.client;
    g_state.client.reset();
    // A hit that is sending keeps the client alive, and then its destructor
    // runs on that hit's thread without waiting: wait here instead.
    if (!released.expired())
        GA::WaitForRunningHits(std::chrono::milliseconds(500));
}
