#pragma once
// The Firebird client library, loaded at run time from a connection's
// client-library setting (the "DLL" of the configuration file). Windows names
// of the client ("fbclient.dll", "gds32.dll", any case) stand for the
// system's library; anything else is opened as given.

#include "platform/os/Win1252.h"
#include "platform/os/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Firebird {
class IMaster;
class IProvider;
class IStatus;
class IUtil;
class FbException;
}

class FirebirdClient
{
public:
    // Loads the library once per resolved name and keeps it for the rest of
    // the run. Throws EFirebirdError naming the library when it cannot be
    // loaded or is not a Firebird 3 client.
    static FirebirdClient &Load(const QString &vendorLib);

    // The file actually opened for a client-library setting.
    static QString ResolveLibraryName(const QString &vendorLib);

    // Points the embedded engine at its installation and at a writable lock
    // folder when the environment does not say otherwise. Runs before the
    // first load; calling it again changes nothing.
    static void PrepareEnvironment();

    Firebird::IMaster *Master() const { return m_master; }
    Firebird::IUtil *Util() const { return m_util; }
    Firebird::IProvider *Provider() const { return m_provider; }
    const QString &LibraryName() const { return m_libraryName; }

    // The error of a failed call: status lines joined by "\n", every GDS
    // code and the SQL code.
    EFirebirdError ErrorFrom(Firebird::IStatus *status) const;
    [[noreturn]] void Raise(const Firebird::FbException &e) const;

private:
    FirebirdClient() = default;

    QString m_libraryName;
    void *m_handle = nullptr;
    Firebird::IMaster *m_master = nullptr;
    Firebird::IUtil *m_util = nullptr;
    Firebird::IProvider *m_provider = nullptr;
    using SqlCodeFn = int (*)(const intptr_t *);
    SqlCodeFn m_sqlCode = nullptr;
};

// True when the client library named by a connection setting loads.
bool CanLoadClientLibrary(const QString &vendorLib);

