#pragma once
// The analytics client: identity of this installation and session, the
// settings of section "analytics" of the configuration file, the keys
// common to every hit and the request itself. One client per process.

#include "analytics/GA.Interfaces.h"

#include <mutex>

class TIniFile;

class TGoogleAnalytics final : public IGoogleAnalytics, public std::enable_shared_from_this<TGoogleAnalytics>
{
    struct PrivateTag
    {
    };

public:
    // Creates the client when none is alive; otherwise gives the living one
    // the property id and user id. Reads the configuration file on creation,
    // and a failure to locate or open it reaches the caller.
    static IGoogleAnalyticsPtr New(const QString &AGooglePropertyID, const QString &AUserID);

    explicit TGoogleAnalytics(PrivateTag);

    QString GooglePropertyID() const override;
    IGoogleAnalyticsPtr GooglePropertyID(const QString &Value) override;
    QString ClienteID() const override;
    IGoogleAnalyticsPtr ClienteID(const QString &Value) override;
    QString UserID() const override;
    IGoogleAnalyticsPtr UserID(const QString &Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    IGoogleAnalyticsPtr URL(const QString &Value) override;
    IGoogleAppInfoPtr AppInfo() const override;

    // Raise Exception "Google Property ID "TID" não informado!" when the
    // property id is blank; nothing is started then.
    IGoogleAnalyticsPtr Event(const QString &AAction, const QueryParams &AParams = {}) override;
    IGoogleAnalyticsPtr Exception(const QString &ADescription, bool AIsFatal) override;
    IGoogleAnalyticsPtr ScreenView(const QString &AScreenName) override;
    IGoogleAnalyticsPtr PageView(const QString &APage, const QString &ATitle) override;
    IGoogleAnalyticsPtr FirstVisit(const QString &APage, const QString &ATitle) override;
    IGoogleAnalyticsPtr FormOpen(const QString &pFormName) override;
    IGoogleAnalyticsPtr StartSession(const QString &APage, const QString &ATitle) override;
    IGoogleAnalyticsPtr EndSession() override;

    void PrepareParams(QueryParams &Params, bool SessionStart) override;
    // Sends nothing without a connection, for the user "MASTER", or when no
    // collector is configured; a failing request is swallowed.
    void SendRequest(QueryParams &Params, const QueryParams &Body) override;

    // The request address: the URL, then "?" and the lines, each name and
    // value percent-encoded on its own so that no value can add keys.
    static QString BuildRequestUrl(const QString &AURL, const QueryParams &Params);

private:
    void Create(const QString &AGooglePropertyID, const QString &AUserID);
    IGoogleAnalyticsPtr self() { return shared_from_this(); }
    void CheckPropertyId() const;
    IGoogleAnalyticsPtr Dispatch(const ICommandPtr &command);

    QString NewClientId();
    static qint64 UnixNow();
    static QString ScreenResolutionText();
    static int ScreenColorDepth();
    static QString ReadAnalyticsCity(TIniFile &ini);
    static QString ReadAnalyticsState(TIniFile &ini);
    static QString ReadAnalyticsCountry(TIniFile &ini);
    static bool IsFirstOpen(TIniFile &ini);
    static bool IsInternetConnected();

    static std::mutex FInstanceLock;
    static std::weak_ptr<TGoogleAnalytics> FInstance;

    // Hit threads read what the calling thread may be changing.
    mutable std::mutex FLock;
    QString FGooglePropertyID;
    QString FClienteID;
    QString FUserID;
    QString FSystemPlatform;
    QString FSystemBuild;
    QString FResolution;
    QString FUserCountry;
    QString FUserCity;
    QString FUserRegion;
    QString FColorDepth;
    qint64 FHitCount = 0;
    qint64 FSessionID = 0;
    qint64 FLastHitTime = 0;
    bool FFirstVisit = false;
    QString FURL;
    IGoogleAppInfoPtr FAppInfo;
};
