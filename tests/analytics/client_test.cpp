// The analytics client on its own: what each hit sends, and when it sends nothing.

#include "AnalyticsFixture.h"

#include "analytics/GA.Core.GoogleAnalytics.h"
#include "analytics/GA.Invoker.h"
#include "platform/os/Exceptions.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// Each test builds its own client through newClient and reads what the fixture's collector
// received.
class ClientTest : public AnalyticsFixture
{
protected:
    IGoogleAnalyticsPtr newClient(const QString &userId = QString())
    {
        IGoogleAnalyticsPtr client = TGoogleAnalytics::New(QString::fromLatin1(kMeasurementId), userId);
        client->AppInfo()->AppName(QStringLiteral("Ravezo"))->AppVersion(QStringLiteral("1.0.0.1"));
        return client;
    }

    // Sends with `send` and returns the one request it produced.
    CapturedRequest sendOne(const std::function<void()> &send)
    {
        // Counting first lets sendOne work after earlier requests. If anything other than exactly
        // one more request arrives within waitFor's default ten seconds, it records a failure and
        // returns an empty request, whose query values then all read as empty.
        const qsizetype before = m_collector->requests().size();
        send();
        const QList<CapturedRequest> all = m_collector->waitFor(int(before + 1));
        if (all.size() != before + 1) {
            ADD_FAILURE() << "expected one more request, have " << all.size() - before;
            return {};
        }
        // The requests list grows in arrival order, so the last entry is the one this send
        // produced.
        return all.last();
    }
};

TEST_F(ClientTest, PageViewSendsTheCommonKeysInOrderThenPageAndTitle)
{
    const IGoogleAnalyticsPtr client = newClient();
    const CapturedRequest r = sendOne([&] { client->PageView("TFrmFonteSTN", "TFrmFonteSTN"); });

    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/g/collect");
    // keysOf keeps the received order, so any reordering of keys by the client fails this check,
    // not only a missing key.
    EXPECT_EQ(keysOf(r), (commonKeys() + QStringList{"en", "dl", "dt"}));

    // Expected values are written still percent-encoded, as queryValue returns them. For example,
    // the space in the app name appears as %20, and the ã in the geoid appears as %C3%A3.
    const Pairs fixed = {
        {"v", "2"},          {"tid", "G-TESTE123"},  {"ul", "pt-br"},
        {"sr", "800x800"},   {"an", "Ravezo%201.0.0.1"},
        {"ds", "app"},       {"geoid", "S%C3%A3o%20Paulo,SP,Brasil"},
        {"de", "UTF-8"},     {"sd", "32-bits"},      {"gtm", "2oeb90"},
        {"uaw", "0"},        {"_s", "1"},            {"sid", "1700000000"},
        {"sct", "1"},        {"seg", "1"},           {"_ee", "1"},
        {"_ss", "1"},        {"en", "page_view"},    {"dl", "TFrmFonteSTN"},
        {"dt", "TFrmFonteSTN"},
    };
    for (const auto &[key, value] : fixed)
        EXPECT_EQ(r.queryValue(key), value) << key.toStdString();

    // Ten digits, the first 1 to 7 and no 9, then the session's seconds.
    EXPECT_TRUE(QRegularExpression("^[1-7][0-8]{9}\\.1700000000$").match(r.queryValue("cid")).hasMatch())
        << r.queryValue("cid").toStdString();
    EXPECT_FALSE(r.queryValue("uap").isEmpty());
    EXPECT_FALSE(r.queryValue("uapv").isEmpty());
    // The client's ClienteID must equal the cid actually sent.
    EXPECT_EQ(client->ClienteID(), r.queryValue("cid"));
}

TEST_F(ClientTest, RequestCarriesTheNineHeadersInOrder)
{
    const IGoogleAnalyticsPtr client = newClient();
    const CapturedRequest r = sendOne([&] { client->PageView("TFrmFonteSTN", "TFrmFonteSTN"); });

    // The expected list is Host, built from the collector's real port, followed by nine more
    // headers. Both the names and their order are compared.
    const QList<std::pair<QByteArray, QByteArray>> expected = {
        {"Host", QStringLiteral("127.0.0.1:%1").arg(QUrl(m_collector->baseUrl()).port()).toLatin1()},
        {"authority", "127.0.0.1"},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", "\"Ravezo\";v=\"1.0.0.1\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Linux\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    EXPECT_EQ(r.headers, expected);
}

TEST_F(ClientTest, EachHitKindSendsItsEventNameKeysAndBodyLines)
{
    // Each case gives a trace name, the call to make and the expected query pairs after "_ss".
    struct Case
    {
        const char *name;
        std::function<void(IGoogleAnalytics &)> send;
        Pairs hitPart;
    };
    const QList<Case> cases = {
        {"event with lines; an empty line is dropped",
         [](IGoogleAnalytics &c) {
             // The empty "vazio" line must be missing from the hit. "a&b=c" must come through as
             // one encoded value, a%26b%3Dc, so that it cannot split into extra keys.
             c.Event("compra", QueryParams{{"item", "Livro"}, {"vazio", ""}, {"nota", "a&b=c"}});
         },
         {{"en", "compra"}, {"ep.item", "Livro"}, {"ep.nota", "a%26b%3Dc"}}},
        {"event without lines", [](IGoogleAnalytics &c) { c.Event("abrir"); }, {{"en", "abrir"}}},
        {"fatal exception",
         [](IGoogleAnalytics &c) { c.Exception("Falha ao gravar", true); },
         {{"en", "error"}, {"ep.description", "Falha%20ao%20gravar"}, {"ep.fatal", "-1"}}},
        {"exception not fatal",
         [](IGoogleAnalytics &c) { c.Exception("Aviso", false); },
         {{"en", "error"}, {"ep.description", "Aviso"}, {"ep.fatal", "0"}}},
        {"screen view",
         [](IGoogleAnalytics &c) { c.ScreenView("Relatorios"); },
         {{"en", "screen_view"}, {"ep.app_name", "Ravezo"}, {"ep.screen_name", "Relatorios"}}},
        {"first visit",
         [](IGoogleAnalytics &c) { c.FirstVisit("TFrmPrincipal", "Principal"); },
         {{"en", "first_visit"}, {"dl", "TFrmPrincipal"}, {"dt", "Principal"}}},
        {"form open has no title",
         [](IGoogleAnalytics &c) { c.FormOpen("TFrmFonteSTN"); },
         {{"en", "page_view"}, {"dl", "TFrmFonteSTN"}}},
    };

    const IGoogleAnalyticsPtr client = newClient();
    // All cases share one client in list order, so the seg counter rises by one per hit: the n-th
    // case expects seg n.
    int seg = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CapturedRequest r = sendOne([&] { c.send(*client); });
        EXPECT_EQ(hitPart(r), c.hitPart);
        EXPECT_EQ(r.queryValue("seg"), QString::number(++seg));
        // Only the common-key prefix is checked here, because the hit's own keys were compared
        // through hitPart.
        EXPECT_EQ(keysOf(r).mid(0, commonKeys().size()), commonKeys());
    }
}

TEST_F(ClientTest, ValuesAreEncodedOneByOneSoTheyCannotAddKeys)
{
    const IGoogleAnalyticsPtr client = newClient();
    const CapturedRequest r =
        sendOne([&] { client->PageView("Fontes & Usos=1", "100% \"certo\" #1 + ação"); });
    EXPECT_EQ(keysOf(r), (commonKeys() + QStringList{"en", "dl", "dt"}));
    // Worked example: space becomes %20, & becomes %26 and = becomes %3D. The next line adds % to
    // %25, " to %22, # to %23, + to %2B, and ç and ã to their UTF-8 bytes.
    EXPECT_EQ(r.queryValue("dl"), "Fontes%20%26%20Usos%3D1");
    EXPECT_EQ(r.queryValue("dt"), "100%25%20%22certo%22%20%231%20%2B%20a%C3%A7%C3%A3o");

    const CapturedRequest plain = sendOne([&] { client->PageView("/a,b:c-d.e", "x"); });
    // Slash, comma, colon, hyphen and period pass through unescaped.
    EXPECT_EQ(plain.queryValue("dl"), "/a,b:c-d.e");
}

TEST_F(ClientTest, SessionStartFlagAndHitCounterFollowTheDispatches)
{
    const IGoogleAnalyticsPtr client = newClient();
    struct Step
    {
        const char *name;
        qint64 now;
        std::function<void()> send;
        const char *en;
        const char *seg;
        const char *ss;
    };
    // Trace: the first hit has _ss 1. A second hit in the same second has 0, and a later second
    // gives 1 again. session_end in the same second has 0, and the next hit after it has 1. seg
    // counts every dispatch, and sid stays at kStartSeconds throughout.
    const QList<Step> steps = {
        {"first hit of the session", kStartSeconds, [&] { client->PageView("A", "A"); }, "page_view", "1", "1"},
        {"same second", kStartSeconds, [&] { client->PageView("B", "B"); }, "page_view", "2", "0"},
        {"a later second", kStartSeconds + 1, [&] { client->PageView("C", "C"); }, "page_view", "3", "1"},
        {"session end, same second", kStartSeconds + 1, [&] { client->EndSession(); }, "session_end", "4", "0"},
        {"after the session end", kStartSeconds + 1, [&] { client->PageView("D", "D"); }, "page_view", "5", "1"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // The fixture's clock is shared through s_now, so setting it before each send chooses the
        // second the client sees.
        s_now = s.now;
        const CapturedRequest r = sendOne(s.send);
        EXPECT_EQ(r.queryValue("en"), s.en);
        EXPECT_EQ(r.queryValue("seg"), s.seg);
        EXPECT_EQ(r.queryValue("_ss"), s.ss);
        EXPECT_EQ(r.queryValue("sid"), "1700000000");
    }
}

TEST_F(ClientTest, SuppressedHitsSendNothingButStillCount)
{
    const IGoogleAnalyticsPtr client = newClient();

    // The padded upper-case MASTER suppresses the hit, while lower-case "master" further down is
    // sent with a uid.
    client->UserID("  MASTER  ");
    client->PageView("A", "A");
    // waitForHits makes the empty list final rather than merely not yet filled.
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty()) << "user MASTER";

    client->UserID("");
    // With the fixture's connectivity set to offline, the hit must not be sent.
    s_connected = false;
    client->PageView("B", "B");
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty()) << "no connection";

    s_connected = true;
    client->UserID("master");
    const CapturedRequest r = sendOne([&] { client->PageView("C", "C"); });
    EXPECT_EQ(keysOf(r), (commonKeys(true) + QStringList{"en", "dl", "dt"}));
    EXPECT_EQ(r.queryValue("uid"), "master");
    // seg 3 shows that both suppressed hits still advanced the counter.
    EXPECT_EQ(r.queryValue("seg"), "3");
}

TEST_F(ClientTest, BlankPropertyIdRaisesAndStartsNoHit)
{
    const IGoogleAnalyticsPtr client = newClient();
    const QList<std::function<void()>> operations = {
        [&] { client->PageView("A", "A"); },
        [&] { client->Event("abrir"); },
        [&] { client->Exception("x", true); },
        [&] { client->ScreenView("x"); },
        [&] { client->FirstVisit("A", "A"); },
        [&] { client->FormOpen("A"); },
        [&] { client->StartSession("A", "A"); },
    };
    // Both a null id and an all-space id must be rejected.
    for (const QString &id : {QString(), QStringLiteral("   ")}) {
        client->GooglePropertyID(id);
        for (qsizetype i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(i);
            try {
                operations[i]();
                ADD_FAILURE() << "no exception";
            } catch (const ::Exception &e) {
                // The exception type and its exact message are both part of what this test checks.
                EXPECT_EQ(e.Message(), QStringLiteral("Google Property ID \"TID\" não informado!"));
            }
            // RunningHits at zero after each throw shows the check runs before any hit thread
            // starts.
            EXPECT_EQ(GA::RunningHits(), 0);
        }
    }
    waitForHits();
    EXPECT_TRUE(m_collector->requests().isEmpty());
}

TEST_F(ClientTest, FailingCollectorChangesNothingForTheCaller)
{
    const IGoogleAnalyticsPtr client = newClient();
    for (const auto reply : {LoopbackCollector::Reply::ServerError, LoopbackCollector::Reply::DropConnection}) {
        m_collector->setReply(reply);
        sendOne([&] { EXPECT_NO_THROW(client->PageView("A", "A")); });
        // Waiting here lets the server finish answering with this reply before the next setReply
        // changes it.
        waitForHits();
    }
    m_collector->setReply(LoopbackCollector::Reply::NoContent);
    const CapturedRequest r = sendOne([&] { client->PageView("B", "B"); });
    // seg 3 after two failed sends shows the failures were counted and left the client's state
    // intact.
    EXPECT_EQ(r.queryValue("seg"), "3");
    EXPECT_EQ(r.queryValue("dl"), "B");
}

TEST_F(ClientTest, CallerDoesNotWaitForAStalledCollector)
{
    m_collector->setReply(LoopbackCollector::Reply::Stall);
    const IGoogleAnalyticsPtr client = newClient();
    client->PageView("A", "A");
    // The collector holds the request unanswered, yet the call has returned.
    ASSERT_EQ(m_collector->waitFor(1).size(), 1);
    // The hit thread is still blocked on the stalled answer, so one hit stays running while the
    // caller has already moved on.
    EXPECT_EQ(GA::RunningHits(), 1);
}

TEST_F(ClientTest, StartSessionSendsTheFirstVisitOnlyOnce)
{
    // first_open=S makes StartSession also send first_visit, and the user id "joao" adds
    // ep.user_login.
    writeIni("[analytics]\ncidade=São Paulo\nestado=SP\npais=Brasil\nfirst_open=S\n");
    const IGoogleAnalyticsPtr client = newClient(QStringLiteral("joao"));
    client->StartSession("TFrmPrincipal", "Principal");
    QList<CapturedRequest> all = m_collector->waitFor(2);
    ASSERT_EQ(all.size(), 2);
    // The two hits run on separate threads and may arrive in either order.
    std::sort(all.begin(), all.end(),
              [](const CapturedRequest &a, const CapturedRequest &b) { return a.queryValue("en") > b.queryValue("en"); });
    EXPECT_EQ(hitPart(all[0]), (Pairs{{"en", "session_start"},
                                      {"ep.user_city", "S%C3%A3o%20Paulo"},
                                      {"ep.user_region", "SP"},
                                      {"ep.user_country", "Brasil"},
                                      {"ep.app_version", "1.0.0.1"},
                                      {"ep.user_login", "joao"}}));
    EXPECT_EQ(hitPart(all[1]), (Pairs{{"en", "first_visit"}, {"dl", "TFrmPrincipal"}, {"dt", "Principal"}}));

    client->UserID("");
    // With the user id cleared, ep.user_login is left out, and this client sends no second
    // first_visit.
    const CapturedRequest again = sendOne([&] { client->StartSession("TFrmPrincipal", "Principal"); });
    EXPECT_EQ(hitPart(again), (Pairs{{"en", "session_start"},
                                     {"ep.user_city", "S%C3%A3o%20Paulo"},
                                     {"ep.user_region", "SP"},
                                     {"ep.user_country", "Brasil"},
                                     {"ep.app_version", "1.0.0.1"}}));
    waitForHits();
    // A total of three requests confirms that no late first_visit arrived after the second session
    // start.
    EXPECT_EQ(m_collector->requests().size(), 3);
}

}  // namespace
