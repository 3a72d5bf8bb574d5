/*
 * Opens and reads files only when they prove to be regular files, checking the open descriptor
 * with fstat so that the check and the use concern one file. ReadRegularFile builds on
 * OpenRegularFile and adds a bound on the size.
 */
#include "platform/os/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const QByteArray &path, int flags, mode_t mode)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting; it is cleared again below once the file is
    // known to be regular.
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = kNotRegularFileError;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
        return fd;
    ::close(fd);
    // The error is saved before close, which may change errno.
    errno = error;
    return -1;
}

int ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, FileLinks links)
{
    bytes.clear();
    const int fd = OpenRegularFile(QFile::encodeName(path), O_RDONLY | (links == FileLinks::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return errno;
    // One byte past the bound tells a file that is too large; the size the
    // system reports only serves to size the buffer.
    struct stat info {};
    const qint64 expected = ::fstat(fd, &info) == 0 ? qMin<qint64>(info.st_size, maxSize) : 0;
    bytes.reserve(expected + 1);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    int error = 0;
    for (;;) {
        // Reading stops at maxSize + 1 bytes: with maxSize 4, a fifth byte read marks the file as
        // too large.
        const qint64 wanted = qMin<qint64>(chunk.size(), maxSize + 1 - bytes.size());
        const ssize_t n = ::read(fd, chunk.data(), size_t(wanted));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        bytes.append(chunk.constData(), n);
        if (bytes.size() > maxSize) {
            error = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (error != 0)
        bytes.clear();
    return error;
}
