#pragma once
// A file written whole or not at all: the bytes go into a hidden temporary
// beside the file, every write checked, synced to the disk, and the
// temporary then takes the file's name in one step. A failure (a full disk,
// a folder without permission) removes the temporary and leaves an earlier
// file of that name as it was. The temporary is held (locked) while it is
// written, and each save removes from its folder the temporaries of saves
// that were killed, which nobody holds.

#include <QByteArray>
#include <QString>

// Raises EFCreateError "Não foi possível gravar o arquivo "<name>": <reason>".
void WriteWholeFile(const QString &fileName, const QByteArray &bytes);

// Writes every byte to an open file, again after an interruption; answers
// 0 or the errno of the failure.
int WriteAll(int fd, const QByteArray &bytes);

// What the system said of a failed file operation (errno), in Portuguese
// for the failures a user meets when saving a file; `folder` is the folder
// the file goes to, `file` (when known) the entry the operation worked on.
// A refusal names whichever of the two refused: an entry that is there in
// a folder that takes changes is itself protected; otherwise the folder is.
QString FileFailureReason(int error, const QString &folder, const QString &file = QString());
