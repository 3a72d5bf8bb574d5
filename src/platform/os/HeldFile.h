#pragma once
// Temporary files held against the cleaning of other writers. A writer
// holds an exclusive lock on its temporary as long as it keeps it open; a
// temporary left by a writer that was killed holds none, and may go.

#include <QByteArray>

// A file system without locks (some shares) answers these: nothing can be
// held there, and nothing is refused for it.
bool LocksUnsupported(int error);

// Opens `path` to hold it: read-write without following a link or waiting,
// or read-only when the file is another user's that we may not write (in a
// shared folder). Only a regular file is kept (see OpenRegularFile); -1
// with errno otherwise.
int OpenToHold(const QByteArray &path, int flags);

// A new file named after `pattern` (its "XXXXXX" drawn at random, followed
// by `suffixLength` characters), held as long as its descriptor is open:
// answers the descriptor, the name then in `pattern`, or -1 with errno.
int CreateHeldFile(QByteArray &pattern, int suffixLength);

// Removes `path` when it is a regular file that no live writer holds;
// anything else stays. Best effort: true when it went.
bool RemoveUnheldFile(const QByteArray &path);
