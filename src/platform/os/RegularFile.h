#pragma once
// Files read from folders a user controls. Opening never waits (a plain
// open() of a FIFO waits for a writer that may never come), only a regular
// file is taken (a device such as /dev/zero never ends) and no more than a
// bound is read, so that no file laid there can hold or exhaust the program.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Not a system error number: the answer for a FIFO, a device or a socket
// where a regular file is wanted. ErrnoReason names it.
constexpr int kNotRegularFileError = 0x10000;

// Opens `path` with `flags` (O_RDONLY or O_RDWR, with O_CREAT, O_NOFOLLOW
// as wanted) without waiting, and keeps the descriptor only when it is a
// regular file: answers it (close-on-exec, blocking again), or -1 with
// errno set, EISDIR for a folder and kNotRegularFileError for anything
// else that is not a regular file.
int OpenRegularFile(const QByteArray &path, int flags, mode_t mode = 0644);

enum class FileLinks { Follow, Refuse };

// The whole of the regular file `path`, of at most `maxSize` bytes. Answers
// 0, or what failed: an errno of the opening or the reading (ELOOP for a
// link that is refused), EISDIR, kNotRegularFileError, or EFBIG when the
// file holds more than `maxSize` bytes.
int ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &bytes, FileLinks links = FileLinks::Follow);
