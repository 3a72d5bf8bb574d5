/*
 * Loads the Firebird client library with dlopen, keeps one FirebirdClient per resolved file name
 * for the rest of the process, and turns engine status vectors into EFirebirdError. Load resolves
 * the setting through ResolveLibraryName, prepares the environment, then fetches the master, util
 * and dispatcher interfaces the statement code uses. g_loadMutex guards the shared g_clients
 * registry.
 */
#include "platform/db/FirebirdClient.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <dlfcn.h>
#include <memory>
#include <unistd.h>

namespace {

// Held across both the lookup and the load, so two threads asking for the same library cannot both
// open it and register two clients.
QMutex g_loadMutex;
// Keyed by the resolved file name, not the setting, so "fbclient.dll" and "GDS32.DLL" share one
// entry; entries are never removed.
QHash<QString, FirebirdClient *> g_clients;

// Strips any directory of either slash kind and compares in lower case: "C:\Firebird\FBClient.DLL"
// gives "fbclient.dll" and matches. A blank setting matches too, so it means the system library.
bool isWindowsClientName(const QString &vendorLib)
{
    QString base = vendorLib.trimmed();
    const int slash = int(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\')));
    if (slash >= 0)
        base = base.mid(slash + 1);
    base = base.toLower();
    return base.isEmpty() || base == QLatin1String("fbclient.dll") || base == QLatin1String("gds32.dll")
        || base == QLatin1String("fbembed.dll");
}

} // namespace

QString FirebirdClient::ResolveLibraryName(const QString &vendorLib)
{
    if (isWindowsClientName(vendorLib))
        return QStringLiteral(SIOPS_FBCLIENT_LIBRARY);
    return vendorLib.trimmed();
}

void FirebirdClient::PrepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD") && QFileInfo(QStringLiteral(SIOPS_FIREBIRD_ROOT)).isDir())
        qputenv("FIREBIRD", QByteArrayLiteral(SIOPS_FIREBIRD_ROOT));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // The packaged default (/tmp/firebird) may belong to another user or
        // to a server; a folder of our own keeps the embedded engine working.
        const QString lockDir = QDir::tempPath() + QStringLiteral("/firebird-siops-%1").arg(getuid());
        QDir().mkpath(lockDir);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    }
}

FirebirdClient &FirebirdClient::Load(const QString &vendorLib)
{
    const QString fileName = ResolveLibraryName(vendorLib);
    QMutexLocker lock(&g_loadMutex);
    if (FirebirdClient *client = g_clients.value(fileName))
        return *client;

    PrepareEnvironment();
    // Clears any earlier error so the dlerror below describes this dlopen only.
    dlerror();
    // RTLD_NOW resolves every symbol at once, so a broken library fails here rather than at a
    // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void *handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const QString reason = QString::fromLocal8Bit(dlerror());
        throw EFirebirdError(QStringLiteral("Unable to load %1 (%2). It may be missing from the system path.")
                                 .arg(vendorLib.trimmed().isEmpty() ? fileName : vendorLib.trimmed(), reason));
    }
    using MasterFn = Firebird::IMaster *(*)();
    // The Firebird 3 object interface is reached only through this entry point; without it the
    // library is closed again and nothing is registered.
    auto getMaster = reinterpret_cast<MasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(handle);
        throw EFirebirdError(QStringLiteral("Unable to load %1: it is not a Firebird 3 client library.")
                                 .arg(vendorLib.trimmed().isEmpty() ? fileName : vendorLib.trimmed()));
    }
    auto client = std::unique_ptr<FirebirdClient>(new FirebirdClient);
    client->m_libraryName = fileName;
    client->m_handle = handle;
    client->m_master = getMaster();
    client->m_util = client->m_master->getUtilInterface();
    client->m_provider = client->m_master->getDispatcher();
    // May be null; ErrorFrom then reports SQL code 0.
    client->m_sqlCode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    // Loaded libraries stay for the whole run: attachments may outlive any owner.
    FirebirdClient *raw = client.release();
    g_clients.insert(fileName, raw);
    return *raw;
}

// A successful check leaves the library loaded and registered, so a later Load of the same setting
// reuses it.
bool CanLoadClientLibrary(const QString &vendorLib)
{
    try {
        FirebirdClient::Load(vendorLib);
        return true;
    } catch (const EFirebirdError &) {
        return false;
    }
}

// A null status, or one without errors, gives "Unknown Firebird error" with no codes and SQL code
// 0.
EFirebirdError FirebirdClient::ErrorFrom(Firebird::IStatus *status) const
{
    QList<int> codes;
    int sqlCode = 0;
    QString message;
    if (status && (status->getState() & Firebird::IStatus::STATE_ERRORS)) {
        const intptr_t *vector = status->getErrors();
        // Each entry is a kind followed by one value, except isc_arg_cstring, which carries a
        // length and a pointer; skipping two words there keeps the walk aligned.
        for (const intptr_t *p = vector; *p != isc_arg_end;) {
            const intptr_t kind = *p++;
            if (kind == isc_arg_cstring) {
                p += 2;
                continue;
            }
            if (kind == isc_arg_gds)
                codes << int(*p);
            ++p;
        }
        if (m_sqlCode)
            sqlCode = m_sqlCode(vector);
        char buffer[8192];
        const unsigned length = m_util->formatStatus(buffer, sizeof buffer, status);
        // The client writes each line after the first with a leading "-".
        // Texts of the database (a trigger's exception message) arrive in the
        // connection's character set, WIN1252; the engine's own are ASCII.
        const QByteArray bytes(buffer, int(std::min<unsigned>(length, sizeof buffer)));
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        // Invalid UTF-8 means database text in WIN1252, so the whole message is decoded that way
        // instead.
        if (utf8.hasError())
            text = Win1252::Decode(bytes);
        QStringList lines = text.split(u'\n');
        for (QString &line : lines)
            if (line.startsWith(u'-'))
                line.remove(0, 1);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        message = lines.join(u'\n');
    }
    if (message.isEmpty())
        message = QStringLiteral("Unknown Firebird error");
    return EFirebirdError(message, codes, sqlCode);
}

void FirebirdClient::Raise(const Firebird::FbException &e) const
{
    throw ErrorFrom(e.getStatus());
}

