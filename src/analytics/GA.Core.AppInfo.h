#pragma once
// Name, version and other facts of the application that hits report.

#include "analytics/GA.Interfaces.h"

#include <mutex>

class TGoogleAppInfo final : public IGoogleAppInfo, public std::enable_shared_from_this<TGoogleAppInfo>
{
public:
    static IGoogleAppInfoPtr New();

    QString AppName() const override;
    IGoogleAppInfoPtr AppName(const QString &Value) override;
    QString AppVersion() const override;
    IGoogleAppInfoPtr AppVersion(const QString &Value) override;
    QString AppID() const override;
    IGoogleAppInfoPtr AppID(const QString &Value) override;
    QString AppInstalerID() const override;
    IGoogleAppInfoPtr AppInstalerID(const QString &Value) override;
    QString AppLicense() const override;
    IGoogleAppInfoPtr AppLicense(const QString &Value) override;
    QString AppEdition() const override;
    IGoogleAppInfoPtr AppEdition(const QString &Value) override;
    void PrepareParams(QueryParams &Params) const override;

private:
    QString get(const QString &field) const;
    IGoogleAppInfoPtr set(QString &field, const QString &value);

    // The accessor rewrites name and version on the main thread while hit
    // threads read them.
    mutable std::mutex FLock;
    QString FAppName;
    QString FAppVersion;
    QString FAppID;
    QString FAppInstalerID;
    QString FAppLicense;
    QString FAppEdition;
};
