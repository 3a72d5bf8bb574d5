#include "platform/os/WholeFile.h"

#include "platform/os/Exceptions.h"
#include "platform/os/HeldFile.h"
#include "platform/os/SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void failure(const QString &fileName, const QString &reason)
{
    throw EFCreateError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

// `target` is the file replaced: the named one, or the one a link names.
[[noreturn]] void failure(const QString &fileName, int error, const QFileInfo &target)
{
    failure(fileName, FileFailureReason(error, target.absolutePath(), target.absoluteFilePath()));
}

// The hidden temporaries of a save, apart from those of a generation run
// (".siops-XXXXXX.tmp"), which stay until that run's journal is settled.
const char kTemporaryPattern[] = ".siops-XXXXXX.part";

// Temporaries a killed save left in `folder`; a live writer's, held, stay.
void removeLeftovers(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\.siops-[A-Za-z0-9]{6}\\.part$"));
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".siops-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (ours.match(name).hasMatch())
            RemoveUnheldFile(QFile::encodeName(QDir(folder).filePath(name)));
    }
}

}  // namespace

int WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

QString FileFailureReason(int error, const QString &folder, const QString &file)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("espaço em disco insuficiente na pasta ") + where;
    case EACCES:
    case EPERM: {
        // A folder that takes changes refuses none of its entries: an entry
        // that is there and still refused is protected itself (immutable,
        // or another user's in a sticky folder).
        struct stat entry {};
        if (!file.isEmpty() && ::lstat(QFile::encodeName(file).constData(), &entry) == 0
            && ::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(file)
                + QStringLiteral(" está protegido e não pode ser substituído nem removido");
        return QStringLiteral("sem permissão de gravação na pasta ") + where;
    }
    case EROFS:
        return QStringLiteral("a pasta ") + where + QStringLiteral(" está num disco somente para leitura");
    case ENOENT:
    case ENOTDIR:
        // A folder that is there and still has no place for the file is a
        // system folder such as /proc.
        if (QFileInfo(folder).isDir())
            return QStringLiteral("a pasta ") + where + QStringLiteral(" não aceita arquivos novos");
        return QStringLiteral("a pasta ") + where + QStringLiteral(" não existe");
    case EISDIR:
        return QStringLiteral("há uma pasta com esse nome");
    case EFBIG:
        return QStringLiteral("o arquivo passa do tamanho que o sistema permite");
    case ENAMETOOLONG:
        return QStringLiteral("nome longo demais para o sistema");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    default:
        return ErrnoReason(error);
    }
}

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    if (fileName.isEmpty())
        failure(fileName, QStringLiteral("nome do arquivo não informado"));
    // A link keeps pointing where it did: the file it names is the one replaced.
    const QFileInfo named(fileName);
    const QFileInfo target(named.isSymLink() ? named.symLinkTarget() : named.absoluteFilePath());
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QLatin1Char('/'))
        + QByteArray(kTemporaryPattern);
    // Held until it has its name, against the cleaning of other saves.
    const int fd = CreateHeldFile(temporary, 5);
    if (fd < 0)
        failure(fileName, errno, target);
    removeLeftovers(target.absolutePath());
    auto discard = [&](int error) {
        ::unlink(temporary.constData());
        ::close(fd);
        failure(fileName, error, target);
    };
    // A replaced file keeps its permissions; a new one is readable by all,
    // as a file the user saves anywhere else would be.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0
            && S_ISREG(old.st_mode)
        ? old.st_mode & 07777
        : 0644;
    if (::fchmod(fd, mode) != 0)
        discard(errno);
    if (const int error = WriteAll(fd, bytes))
        discard(error);
    if (::fsync(fd) != 0)
        discard(errno);
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        discard(errno);
    // Synced: closing has nothing left to report.
    ::close(fd);
    // The new name itself reaches the disk with the folder's entry.
    const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
