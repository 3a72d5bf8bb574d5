/*
 * Holds the application's descriptive strings behind one mutex. Each setter locks, stores and
 * returns the object itself so calls can be chained. PrepareParams writes name and version into a
 * hit as a single key.
 */
#include "analytics/GA.Core.AppInfo.h"

IGoogleAppInfoPtr TGoogleAppInfo::New()
{
    return std::make_shared<TGoogleAppInfo>();
}

QString TGoogleAppInfo::get(const QString &field) const
{
    // The field is copied while the lock is held, so the caller gets a whole value even if a
    // setter runs at the same moment.
    std::lock_guard guard(FLock);
    return field;
}

IGoogleAppInfoPtr TGoogleAppInfo::set(QString &field, const QString &value)
{
    {
        std::lock_guard guard(FLock);
        field = value;
    }
    // The lock is released before this call. shared_from_this needs the object to be owned by a
    // shared_ptr, which New ensures.
    return shared_from_this();
}

QString TGoogleAppInfo::AppName() const { return get(FAppName); }
IGoogleAppInfoPtr TGoogleAppInfo::AppName(const QString &Value) { return set(FAppName, Value); }
QString TGoogleAppInfo::AppVersion() const { return get(FAppVersion); }
IGoogleAppInfoPtr TGoogleAppInfo::AppVersion(const QString &Value) { return set(FAppVersion, Value); }
QString TGoogleAppInfo::AppID() const { return get(FAppID); }
IGoogleAppInfoPtr TGoogleAppInfo::AppID(const QString &Value) { return set(FAppID, Value); }
QString TGoogleAppInfo::AppInstalerID() const { return get(FAppInstalerID); }
IGoogleAppInfoPtr TGoogleAppInfo::AppInstalerID(const QString &Value) { return set(FAppInstalerID, Value); }
QString TGoogleAppInfo::AppLicense() const { return get(FAppLicense); }
IGoogleAppInfoPtr TGoogleAppInfo::AppLicense(const QString &Value) { return set(FAppLicense, Value); }
QString TGoogleAppInfo::AppEdition() const { return get(FAppEdition); }
IGoogleAppInfoPtr TGoogleAppInfo::AppEdition(const QString &Value) { return set(FAppEdition, Value); }

void TGoogleAppInfo::PrepareParams(QueryParams &Params) const
{
    std::lock_guard guard(FLock);
    // Both fields are read under one lock, so a hit never pairs a new name with an old version.
    // For example, name "App" and version "1.2" give an="App 1.2", and two empty fields give a
    // single space.
    Params.Set(QStringLiteral("an"), QStringLiteral("%1 %2").arg(FAppName, FAppVersion));
}
