#pragma once
// Why a file could not be read or written, in Portuguese words: the
// system's error numbers, the errors Qt's file devices report and the
// errors of Qt's XML reader come in English (or in the machine's language);
// the program's messages name them in its own.

#include <QString>

class QFileDevice;
class QXmlStreamReader;

// The reason for a system error number (errno): "arquivo ou pasta
// inexistente" for ENOENT, "disco cheio..." for ENOSPC, "não é um arquivo
// comum" for kNotRegularFileError (RegularFile.h); an unknown number as
// "erro <n> do sistema".
QString ErrnoReason(int errorNumber);

// "Não foi possível ler o arquivo \"<path>\": <reason>": a file that could
// not be read (the error of ReadRegularFile, RegularFile.h), in the words
// every reader of the program uses.
QString ReadFailureMessage(const QString &path, int errorNumber);

// The reason for the last error of a file device (QFile, QSaveFile,
// QTemporaryFile); empty when it reports none.
QString FileErrorReason(const QFileDevice &file);

// The text with each of its lines that is a system error text of this
// machine ("No such file or directory", as the database engine quotes the
// system) in Portuguese words; the other lines as they are.
QString SystemTextsInPortuguese(const QString &text);

// The reason for the reader's error ("fim prematuro do documento (arquivo
// incompleto)" for a document cut short); empty when it has none.
QString XmlErrorReason(const QXmlStreamReader &reader);
