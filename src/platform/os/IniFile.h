#pragma once
// INI file reader and writer with the Windows profile semantics the
// program's configuration code was written against:
// - section and key names compare without regard to letter case;
// - values are trimmed, and one pair of matching surrounding quotes is removed;
// - a missing section or key reads as the given default;
// - the first of duplicated sections or keys wins;
// - every write goes to the file at once (nothing is buffered);
// - a missing file reads as empty; one that is not a regular file (a FIFO,
//   a device, a folder) or is far larger than any settings file is refused:
//   every reader and writer raises EFOpenError naming it, and it stays.
// The file name itself is looked up without regard to letter case, so
// "RERI.INI", "Reri.ini" and "reri.ini" name one file.

#include <QString>
#include <QStringList>

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    // The path actually used: an existing file whose name differs only in
    // letter case, otherwise the given name.
    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // A value that is not an integer (decimal or "0x" hexadecimal) reads as the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    // "0" is false, any other integer true; a non-integer reads as the default.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue = false) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;  // key names in file order
    QStringList ReadSections() const;

    // Writers raise Exception with a Portuguese message when the file cannot be written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

private:
    struct Lines;
    Lines load() const;
    void save(const Lines &lines) const;

    QString m_fileName;
};

namespace os {
// `path` itself when it exists; otherwise an entry of its folder whose name
// equals its file name without regard to letter case; otherwise `path`.
QString findFileIgnoringCase(const QString &path);
}
