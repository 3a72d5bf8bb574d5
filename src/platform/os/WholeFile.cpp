#include "platform/os/WholeFile.h"

#include "platform/os/Exceptions.h"
#include "platform/os/SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void failure(const QString &fileName, const QString &reason)
{
    throw EFCreateError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

[[noreturn]] void failure(const QString &fileName, int error)
{
    failure(fileName, FileFailureReason(error, QFileInfo(fileName).absolutePath()));
}

// Answers 0 or the errno of the failure.
int syncAndClose(int fd)
{
    int error = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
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

QString FileFailureReason(int error, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("espaço em disco insuficiente na pasta ") + where;
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação na pasta ") + where;
    case EROFS:
        return QStringLiteral("a pasta ") + where + QStringLiteral(" está num disco somente para leitura");
    case ENOENT:
    case ENOTDIR:
        // A folder that is there and still refuses the file (a system
        // folder such as /proc) gets the system's own reason.
        if (QFileInfo(folder).isDir())
            return ErrnoReason(error);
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
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.siops-XXXXXX.tmp"));
    const int fd = ::mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0)
        failure(fileName, errno);
    auto discard = [&](int error) {
        ::unlink(temporary.constData());
        failure(fileName, error);
    };
    // A replaced file keeps its permissions; a new one is readable by all,
    // as a file the user saves anywhere else would be.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0
            && S_ISREG(old.st_mode)
        ? old.st_mode & 07777
        : 0644;
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        discard(error);
    }
    if (const int error = WriteAll(fd, bytes)) {
        ::close(fd);
        discard(error);
    }
    if (const int error = syncAndClose(fd))
        discard(error);
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        discard(errno);
    // The new name itself reaches the disk with the folder's entry.
    const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
