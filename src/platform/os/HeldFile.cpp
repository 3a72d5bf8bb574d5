/*
 * Creates temporary files that stay locked with flock while their descriptor is open, and removes
 * leftovers that nobody locks. CreateHeldFile and RemoveUnheldFile meet on one rule: a remover
 * takes the exclusive lock before unlinking, and a creator keeps its file only when its own lock
 * succeeds and the file still has a link.
 */
#include "platform/os/HeldFile.h"

#include "platform/os/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool LocksUnsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

int OpenToHold(const QByteArray &path, int flags)
{
    const int fd = OpenRegularFile(path, O_RDWR | O_NOFOLLOW | flags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // Retries read-only without O_CREAT, since a file we may not write is not ours to create;
    // flock takes this descriptor as well.
    const int readOnly = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW | (flags & ~O_CREAT));
    // Any other failure reports the first refusal, EACCES, so the caller sees why read-write was
    // refused.
    if (readOnly < 0 && errno != kNotRegularFileError && errno != EISDIR)
        errno = EACCES;
    return readOnly;
}

int CreateHeldFile(QByteArray &pattern, int suffixLength)
{
    const QByteArray model = pattern;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        pattern = model;
        const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A cleaning may have taken the file between its creation and our
        // hold: it is then gone or going, and another name is drawn.
        bool taken = false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            taken = !LocksUnsupported(errno);
        struct stat info {};
        // A link count of 0 means a remover locked and unlinked the name before our lock came, so
        // the name is dropped and another drawn.
        if (!taken && ::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool RemoveUnheldFile(const QByteArray &path)
{
    const int fd = OpenToHold(path, 0);
    if (fd < 0)
        return false;
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0;
    ::close(fd);
    return unheld;
}
