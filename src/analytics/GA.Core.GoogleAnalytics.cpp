/*
 * Implements the single analytics client. New creates it or updates the living one, and Create
 * gathers identity, screen facts and the location settings once. Each public hit method checks the
 * property id, builds a hit through the factory and passes it to Dispatch. Dispatch decides
 * whether the hit starts a session and hands it to an invoker. The hit then calls back into
 * PrepareParams for the common keys and into SendRequest, which checks connectivity and the
 * target, encodes the address and performs a blocking libcurl GET. State shared with hit threads
 * sits behind FLock, and reachability is kept in an atomic.
 */
#include "analytics/GA.Core.GoogleAnalytics.h"

#include "analytics/GA.Constants.h"
#include "analytics/GA.Core.Factory.h"
#include "analytics/GA.Invoker.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <optional>

namespace {

// All keys that the client reads or writes live in this one configuration section.
const QString kSection = QStringLiteral("analytics");

// Last reachability reported by the system's network information, or -1
// while none is known; hit threads read it.
std::atomic<int> g_reachability{-1};

// Follows the system's network reachability. Qt's network information lives
// on the application's thread, so it is loaded there and its changes are
// copied for the hit threads.
void watchReachability()
{
    QCoreApplication *app = QCoreApplication::instance();
    // A call from any other thread returns before setting the flag, so a later call on the
    // application's thread can still load the backend.
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Only the application's thread reaches this point, so a plain flag is enough to make the load
    // happen at most once.
    static bool tried = false;
    if (tried)
        return;
    tried = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    // The current value is seeded before connecting, so readers see a real value before the first
    // change arrives.
    g_reachability = int(info->reachability());
    QObject::connect(info, &QNetworkInformation::reachabilityChanged,
                     [](QNetworkInformation::Reachability r) { g_reachability = int(r); });
}

bool anyNetworkInterfaceUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        // An interface counts only when it is up, running, not loopback and has at least one
        // address. A machine with only the loopback interface therefore counts as offline.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

// Reads a setting; a missing key is first stored with `initial`, unless no
// initial value is known yet, in which case nothing is stored.
QString readSetting(TIniFile &ini, const QString &key, const std::optional<QString> &initial)
{
    // Once a key is stored, the stored value wins over whatever the caller's initial value is on
    // later runs.
    if (!ini.ValueExists(kSection, key)) {
        // With no initial value, nothing is written, so a later run that knows the value can still
        // store it.
        if (!initial)
            return {};
        ini.WriteString(kSection, key, *initial);
    }
    return ini.ReadString(kSection, key, initial.value_or(QString()));
}

QString encodeQueryComponent(const QString &text)
{
    static const QByteArray reserved = QByteArrayLiteral("\"*<>#%{}|\\^[]`&=+");
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    // Encodes the UTF-8 bytes one at a time. Spaces and control bytes, DEL and every non-ASCII
    // byte, and the listed reserved characters become %XX. For example, "a b&é" becomes
    // "a%20b%26%C3%A9".
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || reserved.contains(c)) {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

// A header value must stay on its line.
QString headerValue(QString value)
{
    // Removing CR and LF keeps a value from ending its header line and starting another.
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return value;
}

size_t discardResponse(char *, size_t size, size_t count, void *)
{
    // Reporting every byte as consumed lets libcurl finish the transfer while the body is thrown
    // away.
    return size * count;
}

void httpGet(const QString &url, const QList<std::pair<QString, QString>> &headers)
{
    // The static initialisation runs once, even across threads. If it fails, every later call
    // returns at once and sends nothing.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady)
        return;
    CURL *curl = curl_easy_init();
    if (!curl)
        return;
    curl_slist *list = nullptr;
    for (const auto &[name, value] : headers)
        list = curl_slist_append(list, (name + QStringLiteral(": ") + headerValue(value)).toUtf8().constData());
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // Only http and https may be used, including for any redirect target.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Hit threads must not be interrupted by signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Loopback addresses bypass any configured proxy, so a local collector is reached directly.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The call blocks for up to 60 seconds to connect and 120 seconds in total. The result of the
    // transfer is ignored.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardResponse);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // The header list is freed only after the handle is cleaned up, because the handle uses it
    // until then.
    curl_slist_free_all(list);
}

}  // namespace

std::mutex TGoogleAnalytics::FInstanceLock;
// A weak reference, so the registry does not keep the client alive. After the last owner releases
// it, the next New builds a fresh client with a new client id and reads the settings again.
std::weak_ptr<TGoogleAnalytics> TGoogleAnalytics::FInstance;

// The tag type is private, so only members can construct the client, yet std::make_shared can
// still reach this public constructor.
TGoogleAnalytics::TGoogleAnalytics(PrivateTag)
{
}

IGoogleAnalyticsPtr TGoogleAnalytics::New(const QString &AGooglePropertyID, const QString &AUserID)
{
    std::lock_guard guard(FInstanceLock);
    // A living client keeps its client id, session and settings. Only the property id and user id
    // are replaced.
    if (const std::shared_ptr<TGoogleAnalytics> existing = FInstance.lock()) {
        existing->GooglePropertyID(AGooglePropertyID);
        existing->UserID(AUserID);
        return existing;
    }
    auto client = std::make_shared<TGoogleAnalytics>(PrivateTag{});
    client->Create(AGooglePropertyID, AUserID);
    FInstance = client;
    return client;
}

void TGoogleAnalytics::Create(const QString &AGooglePropertyID, const QString &AUserID)
{
    std::lock_guard guard(FLock);
    FGooglePropertyID = AGooglePropertyID;
    FUserID = AUserID;
    TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("Reri.ini"));
    // Must run before anything reads FSessionID, because NewClientId sets it.
    FClienteID = NewClientId();
    FSystemPlatform = QSysInfo::prettyProductName();
    FSystemBuild = QSysInfo::kernelVersion();
    FResolution = ScreenResolutionText();
    FColorDepth = QString::number(ScreenColorDepth()) + QStringLiteral("-bits");
    FHitCount = 0;
    FLastHitTime = 0;
    FUserCity = ReadAnalyticsCity(ini);
    FUserRegion = ReadAnalyticsState(ini);
    FUserCountry = ReadAnalyticsCountry(ini);
    FFirstVisit = IsFirstOpen(ini);
    // With an empty collector setting the URL is just "/g/collect", whose host is empty, so
    // SendRequest sends nothing.
    FURL = GA::CollectorBaseUrl() + QLatin1String(GA::CollectPath);
    FAppInfo = TGoogleAnalyticsFactory::New()->AppInfo();
    // When a test supplies its own connectivity check, the system's network information is never
    // loaded.
    if (!GA::CurrentTestOverrides().internetConnected)
        watchReachability();
}

QString TGoogleAnalytics::NewClientId()
{
    QRandomGenerator *random = QRandomGenerator::global();
    // bounded excludes its upper limit, so the first digit is 1 to 7 and the nine that follow are
    // 0 to 8. With a clock value of 1000, the id looks like "4051237708.1000".
    QString digits = QString::number(random->bounded(1, 8));
    for (int i = 0; i < 9; ++i)
        digits += QString::number(random->bounded(0, 9));
    // The session id and the part after the dot in the client id are the same clock value.
    FSessionID = UnixNow();
    return digits + QLatin1Char('.') + QString::number(FSessionID);
}

qint64 TGoogleAnalytics::UnixNow()
{
    const GA::TestOverrides overrides = GA::CurrentTestOverrides();
    if (overrides.unixSeconds)
        return overrides.unixSeconds();
    return QDateTime::currentSecsSinceEpoch();
}

QString TGoogleAnalytics::ScreenResolutionText()
{
    QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    if (!screen)
        return QStringLiteral("0x0");
    // Logical size times device pixel ratio gives physical pixels. For example, 1920x1080 at ratio
    // 1.25 gives "2400x1350".
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

int TGoogleAnalytics::ScreenColorDepth()
{
    // A non-GUI application, or one with no screen, has no primary screen. The depth is then 0,
    // which Create turns into "0-bits".
    QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    return screen ? screen->depth() : 0;
}

QString TGoogleAnalytics::ReadAnalyticsCity(TIniFile &ini)
{
    try {
        // With no current entity, nothing new is stored, but a previously stored city is still
        // returned. Any exception gives an empty city.
        const TCadCli *entity = currentCadCli();
        return readSetting(ini, QStringLiteral("cidade"),
                           entity ? std::optional(entity->CIDADE()) : std::nullopt);
    } catch (...) {
        return {};
    }
}

QString TGoogleAnalytics::ReadAnalyticsState(TIniFile &ini)
{
    try {
        const TCadCli *entity = currentCadCli();
        return readSetting(ini, QStringLiteral("estado"),
                           entity ? std::optional(entity->Estado()) : std::nullopt);
    } catch (...) {
        return {};
    }
}

QString TGoogleAnalytics::ReadAnalyticsCountry(TIniFile &ini)
{
    try {
        // The country always has an initial value, so the first run always stores "Brasil" when
        // the key is missing.
        return readSetting(ini, QStringLiteral("pais"), QStringLiteral("Brasil"));
    } catch (...) {
        return {};
    }
}

bool TGoogleAnalytics::IsFirstOpen(TIniFile &ini)
{
    try {
        const QString key = QStringLiteral("first_open");
        // The first run writes "N" and reports a first open, so later runs read "N" and report
        // false. A stored "S" reports true on every run, and any exception also counts as a first
        // open.
        if (!ini.ValueExists(kSection, key)) {
            ini.WriteString(kSection, key, QStringLiteral("N"));
            return true;
        }
        return ini.ReadString(kSection, key, QStringLiteral("S")) == QLatin1String("S");
    } catch (...) {
        return true;
    }
}

bool TGoogleAnalytics::IsInternetConnected()
{
    const GA::TestOverrides overrides = GA::CurrentTestOverrides();
    if (overrides.internetConnected)
        return overrides.internetConnected();
    // Any level above Disconnected, including local-only reachability, counts as connected. The -1
    // start value and Unknown, which Qt orders before Disconnected, fall back to scanning the
    // interfaces.
    const int reachability = g_reachability;
    if (reachability == int(QNetworkInformation::Reachability::Disconnected))
        return false;
    if (reachability > int(QNetworkInformation::Reachability::Disconnected))
        return true;
    return anyNetworkInterfaceUp();
}

QString TGoogleAnalytics::GooglePropertyID() const
{
    std::lock_guard guard(FLock);
    return FGooglePropertyID;
}

IGoogleAnalyticsPtr TGoogleAnalytics::GooglePropertyID(const QString &Value)
{
    std::lock_guard guard(FLock);
    FGooglePropertyID = Value;
    return self();
}

QString TGoogleAnalytics::ClienteID() const
{
    std::lock_guard guard(FLock);
    return FClienteID;
}

IGoogleAnalyticsPtr TGoogleAnalytics::ClienteID(const QString &Value)
{
    std::lock_guard guard(FLock);
    FClienteID = Value;
    return self();
}

QString TGoogleAnalytics::UserID() const
{
    std::lock_guard guard(FLock);
    return FUserID;
}

IGoogleAnalyticsPtr TGoogleAnalytics::UserID(const QString &Value)
{
    std::lock_guard guard(FLock);
    FUserID = Value;
    return self();
}

QString TGoogleAnalytics::SystemPlatform() const
{
    std::lock_guard guard(FLock);
    return FSystemPlatform;
}

QString TGoogleAnalytics::ScreenResolution() const
{
    std::lock_guard guard(FLock);
    return FResolution;
}

QString TGoogleAnalytics::URL() const
{
    std::lock_guard guard(FLock);
    return FURL;
}

IGoogleAnalyticsPtr TGoogleAnalytics::URL(const QString &Value)
{
    std::lock_guard guard(FLock);
    FURL = Value;
    return self();
}

IGoogleAppInfoPtr TGoogleAnalytics::AppInfo() const
{
    std::lock_guard guard(FLock);
    return FAppInfo;
}

void TGoogleAnalytics::CheckPropertyId() const
{
    // Only spaces count as blank here too.
    if (GooglePropertyID().trimmed().isEmpty())
        throw ::Exception(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

IGoogleAnalyticsPtr TGoogleAnalytics::Dispatch(const ICommandPtr &command)
{
    {
        // The read and update of FLastHitTime happen as one step for concurrent callers. UnixNow
        // takes the overrides lock inside FLock, so the two locks must always be taken in this
        // order.
        std::lock_guard guard(FLock);
        const qint64 now = UnixNow();
        // A hit starts a session when the clock has passed the last hit's second. For example, if
        // the last hit was at 1000, a hit at 1000 is not a start and one at 1005 is. After
        // EndSession resets the time to 0, any hit is a start.
        command->SessionStart(now > FLastHitTime);
        FLastHitTime = now;
    }
    // The lock is released before this call, because the command calls back into PrepareParams and
    // SendRequest, which take FLock again.
    TGoogleAnalyticsInvoker::New()->Add(command)->Execute();
    return self();
}

IGoogleAnalyticsPtr TGoogleAnalytics::Event(const QString &AAction, const QueryParams &AParams)
{
    CheckPropertyId();
    return Dispatch(TGoogleAnalyticsFactory::New()->Event(self())->Action(AAction)->EventParams(AParams)->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::Exception(const QString &ADescription, bool AIsFatal)
{
    CheckPropertyId();
    return Dispatch(
        TGoogleAnalyticsFactory::New()->Exception(self())->Description(ADescription)->isFatal(AIsFatal)->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::ScreenView(const QString &AScreenName)
{
    CheckPropertyId();
    return Dispatch(TGoogleAnalyticsFactory::New()->ScreeView(self())->ScreenName(AScreenName)->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::PageView(const QString &APage, const QString &ATitle)
{
    CheckPropertyId();
    return Dispatch(TGoogleAnalyticsFactory::New()->PageView(self())->Page(APage)->Title(ATitle)->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::FirstVisit(const QString &APage, const QString &ATitle)
{
    CheckPropertyId();
    return Dispatch(TGoogleAnalyticsFactory::New()->FirstVisit(self())->Page(APage)->Title(ATitle)->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::FormOpen(const QString &pFormName)
{
    CheckPropertyId();
    const IGoogleAppInfoPtr info = AppInfo();
    return Dispatch(TGoogleAnalyticsFactory::New()
                        ->PageView(self())
                        ->DocumentHostName(info ? info->AppName() : QString())
                        ->Page(pFormName)
                        ->Title(QString())
                        ->Send());
}

IGoogleAnalyticsPtr TGoogleAnalytics::StartSession(const QString &APage, const QString &ATitle)
{
    QueryParams params;
    bool firstVisit = false;
    {
        // The values are copied under the lock and the events are sent after it is released. Event
        // reaches Dispatch, which locks FLock again, and std::mutex is not recursive.
        std::lock_guard guard(FLock);
        params.Append(QStringLiteral("user_city"), FUserCity);
        params.Append(QStringLiteral("user_region"), FUserRegion);
        params.Append(QStringLiteral("user_country"), FUserCountry);
        params.Append(QStringLiteral("app_version"), FAppInfo ? FAppInfo->AppVersion() : QString());
        params.Append(QStringLiteral("user_login"), FUserID);
        firstVisit = FFirstVisit;
    }
    // If the property id is blank this throws before anything is sent, and the first-visit flag
    // stays set.
    Event(QStringLiteral("session_start"), params);
    if (firstVisit) {
        FirstVisit(APage, ATitle);
        std::lock_guard guard(FLock);
        // The flag is cleared only after the first-visit hit has been dispatched, so each client
        // sends it at most once.
        FFirstVisit = false;
    }
    return self();
}

IGoogleAnalyticsPtr TGoogleAnalytics::EndSession()
{
    Event(QStringLiteral("session_end"));
    std::lock_guard guard(FLock);
    // Resetting the time makes the next dispatched hit a session start. The time is not reset when
    // Event throws.
    FLastHitTime = 0;
    return self();
}

void TGoogleAnalytics::PrepareParams(QueryParams &Params, bool SessionStart)
{
    std::lock_guard guard(FLock);
    // The count grows on every call, so "seg" numbers the hits 1, 2, 3 and so on across the
    // client's whole life, not per session.
    ++FHitCount;
    Params.Set(QStringLiteral("v"), QLatin1String(GA::ProtocolVersion));
    Params.Set(QStringLiteral("tid"), FGooglePropertyID);
    Params.Set(QStringLiteral("cid"), FClienteID);
    Params.Set(QStringLiteral("uid"), FUserID);
    Params.Set(QStringLiteral("ul"), QLatin1String(GA::UserLanguage));
    Params.Set(QStringLiteral("sr"), FResolution);
    Params.Set(QStringLiteral("uap"), FSystemPlatform);
    Params.Set(QStringLiteral("uapv"), FSystemBuild);
    if (FAppInfo)
        FAppInfo->PrepareParams(Params);
    Params.Set(QStringLiteral("ds"), QStringLiteral("app"));
    // City, region and country are joined with commas, for example "Curitiba,PR,Brasil". Empty
    // fields still leave their commas, as in ",,Brasil".
    Params.Set(QStringLiteral("geoid"), FUserCity + QLatin1Char(',') + FUserRegion + QLatin1Char(',') + FUserCountry);
    Params.Set(QStringLiteral("de"), QStringLiteral("UTF-8"));
    Params.Set(QStringLiteral("sd"), FColorDepth);
    Params.Set(QStringLiteral("gtm"), QStringLiteral("2oeb90"));
    Params.Set(QStringLiteral("uaw"), QStringLiteral("0"));
    Params.Set(QStringLiteral("_s"), QStringLiteral("1"));
    Params.Set(QStringLiteral("sid"), QString::number(FSessionID));
    Params.Set(QStringLiteral("sct"), QStringLiteral("1"));
    Params.Set(QStringLiteral("seg"), QString::number(FHitCount));
    Params.Set(QStringLiteral("_ee"), QStringLiteral("1"));
    Params.Set(QStringLiteral("_ss"), SessionStart ? QStringLiteral("1") : QStringLiteral("0"));
}

void TGoogleAnalytics::SendRequest(QueryParams &Params, const QueryParams &Body)
{
    // Connectivity is checked before taking the lock, because a test's check or the interface scan
    // may take time.
    if (!IsInternetConnected())
        return;
    QString userId;
    QString url;
    IGoogleAppInfoPtr info;
    {
        // The fields are copied so that the request itself runs without holding FLock.
        std::lock_guard guard(FLock);
        userId = FUserID;
        url = FURL;
        info = FAppInfo;
    }
    if (userId.trimmed() == QLatin1String("MASTER"))
        return;
    const QString host = QUrl(url).host();
    if (host.isEmpty())
        return;

    const QString appName = info ? info->AppName() : QString();
    const QString appVersion = info ? info->AppVersion() : QString();
    const QString platformWord =
#ifdef Q_OS_WIN
        QStringLiteral("Windows");
#else
        QStringLiteral("Linux");
#endif
    const QList<std::pair<QString, QString>> headers = {
        {QStringLiteral("authority"), host},
        {QStringLiteral("accept"), QStringLiteral("*/*")},
        {QStringLiteral("accept-language"), QStringLiteral("pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7")},
        {QStringLiteral("content-length"), QStringLiteral("0")},
        {QStringLiteral("sec-ch-ua"), QStringLiteral("\"%1\";v=\"%2\"").arg(appName, appVersion)},
        {QStringLiteral("sec-ch-ua-mobile"), QStringLiteral("?0")},
        {QStringLiteral("sec-ch-ua-platform"), QLatin1Char('"') + platformWord + QLatin1Char('"')},
        {QStringLiteral("sec-fetch-mode"), QStringLiteral("no-cors")},
        {QStringLiteral("sec-fetch-site"), QStringLiteral("cross-site")},
    };

    // Each body line is added with an "ep." prefix, for example "description" becomes
    // "ep.description". This modifies the caller's Params in place.
    for (const auto &[name, value] : Body.Lines())
        Params.Set(QStringLiteral("ep.") + name, value);

    try {
        // Every header value passes through headerValue, and the address is built from
        // percent-encoded lines.
        httpGet(BuildRequestUrl(url, Params), headers);
    } catch (...) {
        // The hit is lost; the program goes on.
    }
}

QString TGoogleAnalytics::BuildRequestUrl(const QString &AURL, const QueryParams &Params)
{
    QString text = AURL;
    // With no lines, the address is returned unchanged, without a "?".
    if (Params.IsEmpty())
        return text;
    text += QLatin1Char('?');
    bool first = true;
    for (const auto &[name, value] : Params.Lines()) {
        if (!first)
            text += QLatin1Char('&');
        first = false;
        text += encodeQueryComponent(name) + QLatin1Char('=') + encodeQueryComponent(value);
    }
    return text;
}
