/*
 * Prepares each analytics test. Every test gets a temporary module folder, a loopback collector
 * that captures requests, a fake clock and a connectivity switch read through the GA test
 * overrides, and an ini file with year and location settings. SetUp waits for a previous test's
 * hits to finish before resetting this state. TearDown releases the client, clears the login and
 * removes the overrides. The free helpers list the query keys expected in every hit and split a
 * captured request's query.
 */
#include "AnalyticsFixture.h"

#include "analytics/GA.Invoker.h"
#include "analytics/GoogleAnalytics.h"
#include "base/BaseDados.Rotinas.h"
#include "base/System_log.h"

#include <QDir>
#include <QFile>

// Static and atomic because the captureless override lambdas read them. Tests move the clock or
// drop the connection by storing new values.
std::atomic<qint64> AnalyticsFixture::s_now{AnalyticsFixture::kStartSeconds};
std::atomic<bool> AnalyticsFixture::s_connected{true};

void AnalyticsFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // Hits of an earlier test may still be ending and holding its client.
    waitForHits();
    setModulePath(QDir(m_dir.path()).filePath(QStringLiteral("gerador")));
    m_collector = std::make_unique<LoopbackCollector>();
    s_now = kStartSeconds;
    s_connected = true;
    useSettings(QString::fromLatin1(kMeasurementId), m_collector->baseUrl());
    writeIni(QStringLiteral("[RERI]\nAno=2023\n\n[analytics]\ncidade=São Paulo\nestado=SP\npais=Brasil\nfirst_open=N\n"));
}

void AnalyticsFixture::TearDown()
{
    ReleaseAnalyticsClient();
    USUARIO_LOGIN.clear();
    GA::SetTestOverrides({});
}

void AnalyticsFixture::useSettings(const QString &measurementId, const QString &collectorBaseUrl)
{
    GA::TestOverrides overrides;
    overrides.measurementId = measurementId;
    overrides.collectorBaseUrl = collectorBaseUrl;
    overrides.unixSeconds = [] { return s_now.load(); };
    overrides.internetConnected = [] { return s_connected.load(); };
    GA::SetTestOverrides(overrides);
}

QString AnalyticsFixture::iniPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("RERI.INI"));
}

void AnalyticsFixture::writeIni(const QString &text)
{
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString AnalyticsFixture::readIni() const
{
    QFile file(iniPath());
    // A missing or unreadable file reads as an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void AnalyticsFixture::waitForHits()
{
    ASSERT_TRUE(GA::WaitForRunningHits(std::chrono::seconds(20)));
}

QStringList commonKeys(bool withUid)
{
    QStringList keys = {"v", "tid", "cid"};
    if (withUid)
        keys << "uid";
    keys << QStringList{"ul", "sr", "uap", "uapv", "an", "ds", "geoid", "de", "sd",
                        "gtm", "uaw", "_s", "sid", "sct", "seg", "_ee", "_ss"};
    return keys;
}

QStringList keysOf(const CapturedRequest &request)
{
    QStringList keys;
    for (const auto &pair : request.queryPairs())
        keys << pair.first;
    return keys;
}

// Returns the pairs after the first _ss key, which are the hit's own parameters after the common
// ones. The result is empty when _ss is absent or comes last.
QList<std::pair<QString, QString>> hitPart(const CapturedRequest &request)
{
    const QList<std::pair<QString, QString>> pairs = request.queryPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first == QLatin1String("_ss"))
            return pairs.mid(i + 1);
    }
    return {};
}
