// The client's settings in section "analytics" of the configuration file.

#include "AnalyticsFixture.h"

#include "analytics/GA.Core.GoogleAnalytics.h"
#include "fixtures/Installation.h"
#include "base/System_log.h"
#include "base/classe.cadcli.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/IniFile.h"

namespace {

class SettingsTest : public AnalyticsFixture
{
protected:
    // One run of the program: a new client that starts a session; returns
    // the event names that reached the collector, sorted.
    QStringList runSession()
    {
        const qsizetype before = m_collector->requests().size();
        {
            IGoogleAnalyticsPtr client = TGoogleAnalytics::New(QString::fromLatin1(kMeasurementId), QString());
            client->StartSession("TFrmPrincipal", "Principal");
            waitForHits();
        }
        QStringList names;
        for (const CapturedRequest &r : m_collector->requests().mid(before))
            names << r.queryValue("en");
        names.sort();
        return names;
    }
};

TEST_F(SettingsTest, OnlyAnUpperCaseSMakesAFirstVisit)
{
    struct Case
    {
        const char *stored;
        QStringList events;
    };
    // Only an upper-case "S" gives first_visit. "s", "Sim" and "N" do not.
    const QList<Case> cases = {
        {"S", {"first_visit", "session_start"}},
        {"s", {"session_start"}},
        {"Sim", {"session_start"}},
        {"N", {"session_start"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString ini = QStringLiteral("[analytics]\ncidade=Campinas\nestado=SP\npais=Brasil\nfirst_open=%1\n")
                                .arg(QString::fromLatin1(c.stored));
        writeIni(ini);
        EXPECT_EQ(runSession(), c.events);
        // Nothing writes the flag back.
        EXPECT_EQ(readIni(), ini);
    }
}

TEST_F(SettingsTest, StoredValuesAreSentAsTheyStand)
{
    // The section name and key names differ in letter case from what the client reads, yet the
    // values are still found. The empty city leaves a leading comma in geoid, estado arrives as
    // MG, and "&" is sent as %26.
    writeIni("[ANALYTICS]\nCidade=\nestado=  MG \npais=Brasil & Cia\nfirst_open=N\n");
    const IGoogleAnalyticsPtr client = TGoogleAnalytics::New(QString::fromLatin1(kMeasurementId), QString());
    client->PageView("A", "A");
    const QList<CapturedRequest> all = m_collector->waitFor(1);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].queryValue("geoid"), ",MG,Brasil%20%26%20Cia");
}

TEST_F(SettingsTest, FirstRunWithoutACurrentEntityStoresOnlyCountryAndFlag)
{
    // Without an entity there is no city or state to store yet: the keys
    // stay missing, so a later run with an entity fills them.
    writeIni("[RERI]\nAno=2023\n");
    EXPECT_EQ(runSession(), (QStringList{"first_visit", "session_start"}));
    // The first run with no entity appends only pais and first_open=N after a blank line. The
    // second run therefore sends no first_visit.
    EXPECT_EQ(readIni(), "[RERI]\nAno=2023\n\n[analytics]\npais=Brasil\nfirst_open=N\n");
    EXPECT_EQ(m_collector->requests().last().queryValue("geoid"), ",,Brasil");

    EXPECT_EQ(runSession(), QStringList{"session_start"});
}

TEST_F(SettingsTest, FirstRunStoresTheEntitysCityAndStateAndLaterRunsReadTheFile)
{
    fixtures::Installation installation(2024, QStringLiteral("SP"));
    installation.exec(QStringLiteral("UPDATE CADCLI SET CID = 'São Paulo'"));
    setModulePath(installation.programDir() + QStringLiteral("gerador"));
    const std::unique_ptr<TSQLConnection> connection = installation.connect();
    // The Unregister guard below clears the current entity when the test body ends, so later code
    // never sees a pointer to this destroyed local.
    TCadCli entity(connection.get(), -1);
    setCurrentCadCli(&entity);
    struct Unregister
    {
        ~Unregister() { setCurrentCadCli(nullptr); }
    } unregister;
    // The "(ausente)" default tells a missing key apart from one stored empty.
    const auto stored = [&](const char *key) {
        return TIniFile(installation.iniPath()).ReadString("analytics", key, "(ausente)");
    };

    EXPECT_EQ(runSession(), (QStringList{"first_visit", "session_start"}));
    EXPECT_EQ(stored("cidade"), "São Paulo");
    EXPECT_EQ(stored("estado"), "SP");
    EXPECT_EQ(stored("pais"), "Brasil");
    EXPECT_EQ(stored("first_open"), "N");
    EXPECT_EQ(m_collector->requests().last().queryValue("geoid"), "S%C3%A3o%20Paulo,SP,Brasil");

    // The file now decides, whatever the entity says.
    installation.exec(QStringLiteral("UPDATE CADCLI SET CID = 'Campinas'"));
    entity.refreshConnection(-1);
    // Once the file holds a city, later runs ignore the database, so geoid still reads São Paulo
    // after the change to Campinas.
    EXPECT_EQ(runSession(), QStringList{"session_start"});
    EXPECT_EQ(m_collector->requests().last().queryValue("geoid"), "S%C3%A3o%20Paulo,SP,Brasil");

    // A city stored empty stays empty.
    TIniFile(installation.iniPath()).WriteString("analytics", "cidade", "");
    EXPECT_EQ(runSession(), QStringList{"session_start"});
    // An empty stored city is sent empty and is not filled again from the entity.
    EXPECT_EQ(m_collector->requests().last().queryValue("geoid"), ",SP,Brasil");
    EXPECT_EQ(stored("cidade"), "");
}

}  // namespace
