// Windows derived from the form base class report a page view when shown.

#include "AnalyticsFixture.h"

#include "analytics/GA.Invoker.h"
#include "analytics/GoogleAnalytics.h"
#include "analytics/Intercept.TForm.h"
#include "base/BaseDados.Rotinas.h"

#include <QElapsedTimer>

namespace {

// Counts FormShow calls, so tests can compare how often the window was shown with how many page
// views reached the collector.
class Janela : public TForm
{
public:
    explicit Janela(const QString &className) : TForm(className) {}
    int shows = 0;

protected:
    void FormShow() override { ++shows; }
};

class FormTest : public AnalyticsFixture
{
protected:
    // The window is destroyed when this scope ends, and show must never pass an exception on to
    // the caller.
    void showOnce(const QString &className)
    {
        Janela w(className);
        EXPECT_NO_THROW(w.show());
        w.hide();
    }

    // The check ignores letter case, so a section written in any letter case counts.
    bool iniHasAnalyticsSection() const { return readIni().contains("[analytics]", Qt::CaseInsensitive); }
};

TEST_F(FormTest, ShowingTwiceSendsTwoPageViewsNamedAfterTheWindowClass)
{
    Janela w(QStringLiteral("TFrmFonteSTN"));
    w.show();
    w.hide();
    w.show();
    w.hide();
    waitForHits();
    const QList<CapturedRequest> all = m_collector->requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(w.shows, 2);
    // The expected app name and sec-ch-ua value both come from SIOPS_VERSION, the same version the
    // program's analytics client reports.
    const QByteArray version = SIOPS_VERSION;
    for (const CapturedRequest &r : all) {
        EXPECT_EQ(hitPart(r), (QList<std::pair<QString, QString>>{
                                  {"en", "page_view"}, {"dl", "TFrmFonteSTN"}, {"dt", "TFrmFonteSTN"}}));
        EXPECT_EQ(r.queryValue("an"), "Ravezo%20" + QString::fromLatin1(version));
        EXPECT_FALSE(keysOf(r).contains("uid"));
        bool found = false;
        for (const auto &[name, value] : r.headers) {
            if (name == "sec-ch-ua") {
                found = true;
                EXPECT_EQ(value, "\"Ravezo\";v=\"" + version + "\"");
            }
        }
        EXPECT_TRUE(found);
    }
    // The two hits run on their own threads and may arrive in either order.
    QStringList segs = {all[0].queryValue("seg"), all[1].queryValue("seg")};
    segs.sort();
    EXPECT_EQ(segs, (QStringList{"1", "2"}));
}

TEST_F(FormTest, AWindowRestoredByTheSystemIsNotShownAnew)
{
    Janela w(QStringLiteral("TFrmFonteSTN"));
    w.show();
    // Restoring from minimized: the window system shows it again (a
    // spontaneous show event), which is no new view of the window.
    w.setWindowState(Qt::WindowMinimized);
    w.setWindowState(Qt::WindowNoState);
    w.hide();
    waitForHits();
    EXPECT_EQ(w.shows, 1);
    EXPECT_EQ(m_collector->requests().size(), 1);
}

TEST_F(FormTest, ExcludedWindowsSendNothingAndCreateNoClient)
{
    // The file starts with no analytics section. The section is still missing afterwards, which
    // shows that no client was created, since a new client writes its settings there.
    writeIni("[RERI]\nAno=2023\n");
    for (const char *name : {"TfrmAguardeVista", "TFrmFundo", "TFrmFundo2", "TFrmFundo3", "TFrmFundo4",
                             "TFrmFundo5", "TFrmPesquisaEmpresa"}) {
        SCOPED_TRACE(name);
        showOnce(QString::fromLatin1(name));
    }
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty());
    EXPECT_FALSE(iniHasAnalyticsSection());
}

TEST_F(FormTest, ExclusionComparesLetterCase)
{
    // The upper-case spelling of an excluded name is not excluded, so it sends one hit named
    // exactly as given.
    showOnce(QStringLiteral("TFRMAGUARDEVISTA"));
    const QList<CapturedRequest> all = m_collector->waitFor(1);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].queryValue("dl"), "TFRMAGUARDEVISTA");
}

TEST_F(FormTest, EmptyMeasurementIdSendsNothingAndRaisesNothing)
{
    writeIni("[RERI]\nAno=2023\n");
    // An empty measurement id must send nothing, raise nothing and write no analytics section.
    useSettings(QString(), m_collector->baseUrl());
    showOnce(QStringLiteral("TFrmFonteSTN"));
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty());
    EXPECT_FALSE(iniHasAnalyticsSection());
}

TEST_F(FormTest, AnalyticsFailureNeverReachesTheCodeThatShowsTheWindow)
{
    // A client whose property id went blank raises on every hit.
    AnalyticsClient()->GooglePropertyID(QStringLiteral(" "));
    // The client raises on every hit, so showOnce's EXPECT_NO_THROW checks that the window code
    // swallows the error.
    showOnce(QStringLiteral("TFrmFonteSTN"));
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty());
}

TEST_F(FormTest, UserIdIsTakenFromTheLoggedInUserOnEveryShow)
{
    // The login is read at each show. Waiting for the first hit before the second one fixes the
    // order of the two requests.
    USUARIO_LOGIN = QStringLiteral("joao");
    showOnce(QStringLiteral("TFrmFonteSTN"));
    ASSERT_EQ(m_collector->waitFor(1).size(), 1);

    USUARIO_LOGIN.clear();
    showOnce(QStringLiteral("TFrmFonteSTN"));
    const QList<CapturedRequest> all = m_collector->waitFor(2);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].queryValue("uid"), "joao");
    EXPECT_FALSE(keysOf(all[1]).contains("uid"));
}

TEST_F(FormTest, ProgramEndWaitsForHitsUnderWayAtMostHalfASecond)
{
    showOnce(QStringLiteral("TFrmFonteSTN"));
    // With the answered hit, the release returns only after that hit has ended.
    ReleaseAnalyticsClient();
    // An answered hit has ended by the time the release returns.
    EXPECT_EQ(GA::RunningHits(), 0);
    EXPECT_EQ(m_collector->requests().size(), 1);

    m_collector->setReply(LoopbackCollector::Reply::Stall);
    showOnce(QStringLiteral("TFrmFonteSTN"));
    ASSERT_EQ(m_collector->waitFor(2).size(), 2);
    QElapsedTimer timer;
    timer.start();
    ReleaseAnalyticsClient();
    const qint64 elapsed = timer.elapsed();
    // With a stalled hit, the release waits about half a second, at least 400 ms, then returns and
    // leaves the hit running. The 5000 ms bound only allows for slow machines.
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 5000);
    EXPECT_EQ(GA::RunningHits(), 1);
}

}  // namespace
