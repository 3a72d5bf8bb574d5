/*
 * Answers the program's questions about its own process and the file system with Linux paths and
 * Qt calls: the executable through /proc/self/exe, the build-time version as four numbers, and
 * folders with native separators. The folder answers all pass through withSeparator, so a caller
 * can append a file name directly.
 */
#include "platform/os/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifndef SIOPS_VERSION
// Without a version defined at build time, fileVersion answers four zeros.
#define SIOPS_VERSION "0.0.0.0"
#endif

namespace os {

QString executablePath()
{
    const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QDir::toNativeSeparators(path);
}

std::array<quint16, 4> fileVersion()
{
    std::array<quint16, 4> parts{0, 0, 0, 0};
    // "2.10.x.5.7" gives {2, 10, 0, 5}: a part toUInt cannot read becomes 0, parts past the fourth
    // are ignored, and missing ones stay 0.
    const QStringList items = QString::fromLatin1(SIOPS_VERSION).split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < items.size(); ++i)
        parts[size_t(i)] = quint16(items[i].toUInt());
    return parts;
}

QString environmentVariable(const QString &name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString pathSeparator()
{
    return QString(QDir::separator());
}

static QString withSeparator(QString folder)
{
    folder = QDir::toNativeSeparators(folder);
    // "/tmp" becomes "/tmp/"; a folder already ending in the separator is left as it is.
    if (!folder.endsWith(pathSeparator()))
        folder += pathSeparator();
    return folder;
}

QString tempFolder()
{
    return withSeparator(QDir::tempPath());
}

QString systemFolder()
{
    // Where the system's shared libraries live: the nearest thing to the
    // Windows system folder.
    for (const char *candidate : {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        // The first candidate that is a folder wins; when none is, /usr/lib is answered anyway.
        if (QFileInfo(QString::fromLatin1(candidate)).isDir())
            return withSeparator(QString::fromLatin1(candidate));
    }
    return withSeparator(QStringLiteral("/usr/lib"));
}

bool forceDirectories(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString p = QDir::fromNativeSeparators(path);
    // An existing folder answers true without calling mkpath.
    if (QFileInfo(p).isDir())
        return true;
    return QDir().mkpath(p) && QFileInfo(p).isDir();
}

bool copyFile(const QString &from, const QString &to, bool failIfExists)
{
    if (QFileInfo::exists(to)) {
        if (failIfExists)
            return false;
        // QFile::copy refuses an existing destination, so it is removed first; if that removal
        // fails, nothing is copied.
        if (!QFile::remove(to))
            return false;
    }
    return QFile::copy(from, to);
}

}  // namespace os
