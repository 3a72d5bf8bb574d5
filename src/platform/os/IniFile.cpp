/*
 * Reads and writes INI settings by loading the whole file into a list of lines on every call,
 * working on that list, and, for writers, saving it back at once. The Lines helper finds a
 * section's header, its end and a key's line; the first match always wins, and names compare
 * without regard to case. The line-ending style and the Windows-1252 fallback found on loading are
 * kept, so saving writes the file back in the form it was read.
 */
#include "platform/os/Win1252.h"
#include "platform/os/IniFile.h"

#include "platform/os/Exceptions.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SystemReasons.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>

namespace os {

QString findFileIgnoringCase(const QString &path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QString wanted = info.fileName();
    // Only files are considered, hidden and system ones included; the first case-insensitive match
    // in name order wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir::toNativeSeparators(dir.filePath(entry));
    }
    return path;
}

}  // namespace os

namespace {


bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // Anything after the first ']' is ignored: "[Main] ; note" names section Main.
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    // The first '=' splits, so a value may hold more: "a=b=c" is key a with value b=c.
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (key)
        *key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // Only a matching pair is stripped: 'x' reads as x, while 'x" is kept whole.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

}  // namespace

struct TIniFile::Lines
{
    QStringList lines;
    // Becomes "\r\n" when the file holds any CRLF; save then ends every line with it.
    QString eol = QStringLiteral("\n");
    // Set when the file was not valid UTF-8, so save encodes the text back in Windows-1252.
    bool cp1252 = false;

    // Index of the first line of the section's header, or -1.
    int sectionHeader(const QString &section) const
    {
        QString name;
        for (int i = 0; i < lines.size(); ++i) {
            if (isSectionLine(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // One past the last line of the section starting at `header`.
    int sectionEnd(int header) const
    {
        int i = header + 1;
        // A section ends at the next header or at the end of the file; blank and comment lines
        // belong to it.
        while (i < lines.size() && !isSectionLine(lines[i], nullptr))
            ++i;
        return i;
    }
    int keyLine(int header, const QString &key, QString *value) const
    {
        if (header < 0)
            return -1;
        const int end = sectionEnd(header);
        QString k;
        for (int i = header + 1; i < end; ++i) {
            if (isKeyLine(lines[i], &k, value) && k.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(os::findFileIgnoringCase(fileName))
{
}

TIniFile::Lines TIniFile::load() const
{
    Lines result;
    QByteArray bytes;
    // Far above any settings file; a link the user made to one is followed.
    const int error = ReadRegularFile(QDir::fromNativeSeparators(m_fileName), 4 * 1024 * 1024, bytes);
    // These mean something that is not a settings file stands at the name; it is refused rather
    // than read as empty, so writers never replace it.
    if (error == EISDIR || error == kNotRegularFileError || error == EFBIG)
        throw EFOpenError(ReadFailureMessage(m_fileName, error));
    // A file that is not there (or cannot be read) reads as the defaults.
    if (error != 0)
        return result;
    // A leading UTF-8 byte order mark is dropped, else the first line would not parse as a header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.contains("\r\n"))
        result.eol = QStringLiteral("\r\n");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is stateless, so hasError reports any invalid sequence in the whole text; the bytes
    // are then read again as Windows-1252.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = Win1252::Decode(bytes);
        result.cp1252 = true;
    }
    // CRLF is replaced first so it becomes one break, then any lone CR becomes a break too.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element: "a\nb\n" splits into a, b and "", and the ""
    // goes.
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

void TIniFile::save(const Lines &lines) const
{
    QString text;
    for (const QString &line : lines.lines)
        text += line + lines.eol;
    const QByteArray bytes = lines.cp1252 ? Win1252::Encode(text) : text.toUtf8();
    WriteWholeFile(QDir::fromNativeSeparators(m_fileName), bytes);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Lines lines = load();
    QString value;
    // A key that is found with an empty value answers the empty text, not the default.
    if (lines.keyLine(lines.sectionHeader(section), key, &value) < 0)
        return defaultValue;
    return value;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value = 0;
    // Only a 0x or 0X prefix selects base 16: "0x1F" reads as 31, while "1F" reads as the default.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default is passed as 1 or 0, so a missing or non-integer value keeps it.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return load().sectionHeader(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Lines lines = load();
    return lines.keyLine(lines.sectionHeader(section), key, nullptr) >= 0;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const Lines lines = load();
    QStringList keys;
    const int header = lines.sectionHeader(section);
    if (header < 0)
        return keys;
    const int end = lines.sectionEnd(header);
    QString key;
    // Only the first section with this name is listed; a repeated key appears once, in the
    // spelling first met.
    for (int i = header + 1; i < end; ++i) {
        if (isKeyLine(lines.lines[i], &key, nullptr)) {
            bool seen = false;
            for (const QString &k : std::as_const(keys))
                seen = seen || k.compare(key, Qt::CaseInsensitive) == 0;
            if (!seen)
                keys << key;
        }
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    const Lines lines = load();
    QStringList sections;
    QString name;
    for (const QString &line : lines.lines) {
        if (isSectionLine(line, &name)) {
            bool seen = false;
            for (const QString &s : std::as_const(sections))
                seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen)
                sections << name;
        }
    }
    return sections;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Lines lines = load();
    const QString entry = key + QLatin1Char('=') + value;
    const int header = lines.sectionHeader(section);
    // A new section goes at the end of the file, after one blank line unless the last line is
    // already blank.
    if (header < 0) {
        if (!lines.lines.isEmpty() && !lines.lines.last().trimmed().isEmpty())
            lines.lines << QString();
        lines.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        const int existing = lines.keyLine(header, key, nullptr);
        if (existing >= 0) {
            // Keep the key as the file spells it.
            const QString line = lines.lines[existing];
            // Everything after the first '=' is replaced, the old spacing and quotes included.
            lines.lines[existing] = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        } else {
            int insertAt = lines.sectionEnd(header);
            // The new key goes before trailing blank lines: with a=1, a blank line and then
            // [Next], it lands between a=1 and the blank line.
            while (insertAt > header + 1 && lines.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            lines.lines.insert(insertAt, entry);
        }
    }
    save(lines);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    Lines lines = load();
    const int line = lines.keyLine(lines.sectionHeader(section), key, nullptr);
    // Only the first matching line goes; a duplicate further down then becomes the value read.
    if (line < 0)
        return;
    lines.lines.removeAt(line);
    save(lines);
}

void TIniFile::EraseSection(const QString &section)
{
    Lines lines = load();
    const int header = lines.sectionHeader(section);
    if (header < 0)
        return;
    // Removes the header and every line up to the next header, comments and blanks included.
    lines.lines.erase(lines.lines.begin() + header, lines.lines.begin() + lines.sectionEnd(header));
    save(lines);
}
