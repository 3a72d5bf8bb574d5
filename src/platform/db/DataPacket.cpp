/*
 * Reads and writes XML data packets: a DATAPACKET root holding METADATA with FIELDS and PARAMS,
 * then ROWDATA whose ROW elements carry one attribute per field. Read first normalizes the bytes
 * to UTF-8. It then builds the field list from FIELD elements through decodeFieldType, converts
 * each row attribute with parseValue, and folds modification rows into the row states the packet
 * keeps. Write goes the other way: encodeFieldType and formatValue produce the text, appendEscaped
 * makes it fit an XML attribute, and a CHANGE_LOG parameter is rebuilt from the row states. Row
 * values are matched to fields by position, so Fields and each row's Values must stay in the same
 * order.
 */
#include "platform/os/Win1252.h"
#include "platform/db/DataPacket.h"

#include "platform/os/Exceptions.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SystemReasons.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <vector>

// Linear, case-insensitive search over Fields; returns the first match, or -1 when no field has
// that name, including when the list is empty.
int TDataPacket::FieldIndex(const QString &name) const
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// Text read from a packet written by an ANSI program may carry C1 control
// characters that stand for Windows-1252 bytes ("&#150;" for an en dash).
QString fixC1(const QString &text)
{
    // Scans for the first character in the C1 range 0x80-0x9F; a string without one is returned as
    // is, so the common case makes no copy.
    const QChar *p = text.constData();
    qsizetype i = 0;
    while (i < text.size() && !(p[i].unicode() >= 0x80 && p[i].unicode() <= 0x9F))
        ++i;
    if (i == text.size())
        return text;
    // The copy is patched only from that point on; i already points at the first C1 character, and
    // each later one is mapped through the Windows-1252 table.
    QString s = text;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80 && c <= 0x9F)
            s[i] = Win1252::ToUnicode(uchar(c));
    }
    return s;
}

// Every read failure goes through here, so callers see one EDatabaseError naming the source and
// the detail.
[[noreturn]] void packetError(const QString &source, const QString &detail)
{
    throw EDatabaseError(QStringLiteral("Arquivo \"%1\" não é um pacote de dados válido: %2").arg(source, detail));
}

// Result of decodeFieldType: the field type plus the values stored as Size and Precision; for the
// BCD types size carries the decimals and precision the width.
struct TypeInfo
{
    TFieldType type;
    int size;
    int precision;
};

// Maps the packet's fieldtype/SUBTYPE/WIDTH/DECIMALS onto our field types.
bool decodeFieldType(const QString &typeName, const QString &subtype, int width, int decimals, TypeInfo &out)
{
    // Type and subtype names are compared lower-cased, so "fixedFMT" and "FIXEDFMT" decode alike;
    // out is reset first, so a false return leaves ftUnknown.
    const QString t = typeName.toLower();
    const QString st = subtype.toLower();
    out = {ftUnknown, 0, 0};
    if (t == QLatin1String("string")) {
        // A GUID subtype is kept as a plain string, and so is any subtype other than FixedChar.
        out = {st == QLatin1String("fixedchar") ? ftFixedChar : ftString, width, 0};
        if (st == QLatin1String("guid"))
            out.type = ftString;
    } else if (t == QLatin1String("string.uni")) {
        // WIDTH of a wide string counts bytes, two per character: WIDTH 40 gives Size 20, the
        // inverse of encodeFieldType's doubling.
        out = {ftWideString, width / 2, 0};
    } else if (t == QLatin1String("boolean")) {
        out = {ftBoolean, 0, 0};
    } else if (t == QLatin1String("i1") || t == QLatin1String("i2") || t == QLatin1String("ui1")) {
        out = {ftSmallint, 0, 0};
    } else if (t == QLatin1String("ui2")) {
        out = {ftWord, 0, 0};
    } else if (t == QLatin1String("i4")) {
        out = {st == QLatin1String("autoinc") ? ftAutoInc : ftInteger, 0, 0};
    } else if (t == QLatin1String("i8") || t == QLatin1String("ui4")) {
        out = {ftLargeint, 0, 0};
    } else if (t == QLatin1String("r4") || t == QLatin1String("r8")) {
        out = {st == QLatin1String("money") ? ftCurrency : ftFloat, 0, 0};
    } else if (t == QLatin1String("fixed")) {
        // Size takes DECIMALS and Precision takes WIDTH, mirroring encodeFieldType: fixed with
        // WIDTH 18 and DECIMALS 4 gives Size 4, Precision 18.
        out = {ftBCD, decimals, width};
    } else if (t == QLatin1String("fixedfmt")) {
        out = {ftFMTBcd, decimals, width};
    } else if (t == QLatin1String("date")) {
        out = {ftDate, 0, 0};
    } else if (t == QLatin1String("time")) {
        out = {ftTime, 0, 0};
    } else if (t == QLatin1String("datetime")) {
        out = {ftDateTime, 0, 0};
    } else if (t == QLatin1String("sqldatetime")) {
        out = {ftTimeStamp, 0, 0};
    } else if (t == QLatin1String("bin.hex")) {
        // The subtype picks memo, wide memo or graphic; an unknown or absent subtype gives a plain
        // blob.
        if (st == QLatin1String("text"))
            out = {ftMemo, 0, 0};
        else if (st == QLatin1String("widetext"))
            out = {ftWideMemo, 0, 0};
        else if (st == QLatin1String("graphics"))
            out = {ftGraphic, 0, 0};
        else
            out = {ftBlob, 0, 0};
    } else {
        // An unknown type name makes Read reject the whole packet.
        return false;
    }
    return true;
}

// Attribute values for one FIELD element; width and decimals of -1 mean Write leaves that
// attribute out.
struct EncodedType
{
    QString name;
    QString subtype = QString();
    int width = -1;
    int decimals = -1;
};

// Chooses the type name, subtype and sizes written for a field. Strings get a WIDTH of at least 1,
// and a wide string of Size 20 is written as WIDTH 40. BCD fields write their Precision as WIDTH
// (18 when unset) and their Size as DECIMALS.
EncodedType encodeFieldType(const TPacketField &f)
{
    switch (f.DataType) {
    case ftString: return {QStringLiteral("string"), QString(), std::max(f.Size, 1)};
    case ftFixedChar: return {QStringLiteral("string"), QStringLiteral("FixedChar"), std::max(f.Size, 1)};
    case ftWideString: return {QStringLiteral("string.uni"), QString(), std::max(f.Size, 1) * 2};
    case ftBoolean: return {QStringLiteral("boolean")};
    case ftSmallint: return {QStringLiteral("i2")};
    case ftWord: return {QStringLiteral("ui2")};
    case ftInteger: return {QStringLiteral("i4")};
    case ftAutoInc: return {QStringLiteral("i4"), QStringLiteral("Autoinc")};
    case ftLargeint: return {QStringLiteral("i8")};
    case ftFloat: return {QStringLiteral("r8")};
    case ftCurrency: return {QStringLiteral("r8"), QStringLiteral("Money")};
    case ftBCD: return {QStringLiteral("fixed"), QString(), f.Precision > 0 ? f.Precision : 18, f.Size};
    case ftFMTBcd: return {QStringLiteral("fixedFMT"), QString(), f.Precision > 0 ? f.Precision : 18, f.Size};
    case ftDate: return {QStringLiteral("date")};
    case ftTime: return {QStringLiteral("time")};
    case ftDateTime: return {QStringLiteral("dateTime")};
    case ftTimeStamp: return {QStringLiteral("SQLdateTime")};
    case ftMemo: return {QStringLiteral("bin.hex"), QStringLiteral("Text")};
    case ftWideMemo: return {QStringLiteral("bin.hex"), QStringLiteral("WideText")};
    case ftGraphic: return {QStringLiteral("bin.hex"), QStringLiteral("Graphics")};
    case ftBlob: return {QStringLiteral("bin.hex"), QStringLiteral("Binary")};
    // ftUnknown yields an empty name, which FieldTypeName then returns.
    case ftUnknown: break;
    }
    return {};
}

// ---- value text ----------------------------------------------------------

bool parseDigits(QStringView s, int from, int count, int &out)
{
    // Reads exactly count ASCII digits starting at from; out is left untouched when the span runs
    // past the end or holds any other character.
    if (from + count > s.size())
        return false;
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    out = v;
    return true;
}

bool parsePacketDate(QStringView s, QDate &out)
{
    int y, m, d;
    // Compact form: eight digits for year, month and day. QDate rejects out-of-range parts such as
    // month 13, so the result's validity decides.
    if (s.size() == 8 && parseDigits(s, 0, 4, y) && parseDigits(s, 4, 2, m) && parseDigits(s, 6, 2, d)) {
        out = QDate(y, m, d);
        return out.isValid();
    }
    // Dashed form: ten characters with dashes at positions 4 and 7.
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-' && parseDigits(s, 0, 4, y) && parseDigits(s, 5, 2, m)
        && parseDigits(s, 8, 2, d)) {
        out = QDate(y, m, d);
        return out.isValid();
    }
    return false;
}

// "hh:nn:ss" optionally followed by milliseconds ("mmm", or ".mmm").
bool parsePacketTime(QStringView s, QTime &out)
{
    // Seconds and milliseconds default to 0, so "hh:nn" alone is accepted.
    int h, n, sec = 0, ms = 0;
    if (s.size() < 5 || !parseDigits(s, 0, 2, h) || s[2] != u':' || !parseDigits(s, 3, 2, n))
        return false;
    int pos = 5;
    if (pos < s.size()) {
        // Anything after the minutes must start with ':' and two digits of seconds.
        if (s[pos] != u':' || !parseDigits(s, pos + 1, 2, sec))
            return false;
        pos += 3;
        // A '.' or ',' before the fraction is optional; formatPacketTime writes none.
        if (pos < s.size() && (s[pos] == u'.' || s[pos] == u','))
            ++pos;
        if (pos < s.size()) {
            // One to three fraction digits are scaled to milliseconds: "12:30:00.5" gives len 1
            // and ms 5, then 500. Four or more digits fail.
            const int len = int(s.size()) - pos;
            if (len > 3 || !parseDigits(s, pos, len, ms))
                return false;
            for (int k = len; k < 3; ++k)
                ms *= 10;
        }
    }
    // QTime rejects out-of-range parts such as hour 24 or minute 60.
    out = QTime(h, n, sec, ms);
    return out.isValid();
}

bool parsePacketDateTime(QStringView s, QDateTime &out)
{
    // Date and time may be split by 'T' or, failing that, by a space; the date part must still be
    // one of the two forms parsePacketDate accepts.
    qsizetype sep = s.indexOf(u'T');
    if (sep < 0)
        sep = s.indexOf(u' ');
    QDate d;
    QTime t(0, 0);
    // A value with no separator is a date alone, taken at midnight from t's initial value.
    if (sep < 0) {
        if (!parsePacketDate(s, d))
            return false;
    } else if (!parsePacketDate(s.left(sep), d) || !parsePacketTime(s.mid(sep + 1), t)) {
        return false;
    }
    out = QDateTime(d, t);
    return true;
}

QString formatPacketTime(const QTime &t)
{
    // Milliseconds follow the seconds with no separator: 13:05:09 and 7 ms give "13:05:09007",
    // which parsePacketTime reads back as three fraction digits.
    return t.toString(QStringLiteral("hh:mm:ss")) + QString::number(t.msec()).rightJustified(3, u'0');
}

QString formatPacketDouble(double v)
{
    // Zero, including negative zero, is written as plain "0".
    if (v == 0)
        return QStringLiteral("0");
    // The shortest text that reads back as the same number.
    QString s = QString::number(v, 'g', 15);
    // 15 significant digits are tried first; when that text does not read back exactly, 17 digits
    // are used, which are enough for any finite double.
    if (s.toDouble() != v)
        s = QString::number(v, 'g', 17);
    return s;
}

// Converts one attribute text; false when it does not fit the type.
bool parseValue(const TPacketField &f, const QString &text, QVariant &out)
{
    // Empty text is NULL for every type and gives an invalid QVariant; this is how a modification
    // row clears a value.
    if (text.isEmpty()) {
        out = QVariant();
        return true;
    }
    bool ok = false;
    switch (f.DataType) {
    case ftString: case ftFixedChar: case ftWideString:
        // Strings get C1 characters mapped back to Windows-1252 characters and, unlike the other
        // types, are not trimmed.
        out = fixC1(text);
        return true;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        // All the narrower integer kinds are read as int after trimming; out is set even when
        // conversion fails, but the false return makes Read reject the value.
        const int v = text.trimmed().toInt(&ok);
        out = v;
        return ok;
    }
    case ftLargeint: {
        const qlonglong v = text.trimmed().toLongLong(&ok);
        out = v;
        return ok;
    }
    case ftBoolean: {
        // Booleans accept true, false, 1 or 0, in any case.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            out = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            out = false;
        else
            return false;
        return true;
    }
    case ftFloat: case ftCurrency: {
        QString t = text.trimmed();
        const double v = t.toDouble(&ok);
        out = v;
        // Infinite and NaN results are refused.
        return ok && std::isfinite(v);
    }
    case ftBCD: case ftFMTBcd: {
        try {
            // f.Size holds the field's decimals, as set by decodeFieldType.
            out = QVariant::fromValue(Decimal::fromString(text.trimmed(), f.Size));
            return true;
        } catch (const Exception &) {
            // Some writers put more decimals than the field holds: keep
            // the value, rounded to the field's decimals.
            const double v = text.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v))
                return false;
            out = QVariant::fromValue(Decimal::fromDouble(v, f.Size));
            return true;
        }
    }
    case ftDate: {
        QDate d;
        // Dates, times and date-times go through the parsers above after trimming.
        if (!parsePacketDate(QStringView(text).trimmed(), d))
            return false;
        out = d;
        return true;
    }
    case ftTime: {
        QTime t;
        if (!parsePacketTime(QStringView(text).trimmed(), t))
            return false;
        out = t;
        return true;
    }
    case ftDateTime: case ftTimeStamp: {
        QDateTime dt;
        if (!parsePacketDateTime(QStringView(text).trimmed(), dt))
            return false;
        out = dt;
        return true;
    }
    case ftMemo: case ftWideMemo: case ftBlob: case ftGraphic: {
        // Blob kinds are base64; any invalid character makes decoding fail rather than being
        // skipped.
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        // Memo bytes are Windows-1252. Wide memo bytes are UTF-16 code units taken two bytes at a
        // time, so an odd trailing byte is dropped. Other blobs stay raw bytes.
        if (f.DataType == ftMemo)
            out = Win1252::Decode(decoded.decoded);
        else if (f.DataType == ftWideMemo)
            out = QString::fromUtf16(reinterpret_cast<const char16_t *>(decoded.decoded.constData()), decoded.decoded.size() / 2);
        else
            out = decoded.decoded;
        return true;
    }
    case ftUnknown:
        break;
    }
    // ftUnknown falls through to here, so its values never parse.
    return false;
}

// Inverse of parseValue: produces the attribute text for one non-null value.
QString formatValue(const TPacketField &f, const QVariant &v)
{
    switch (f.DataType) {
    case ftString: case ftFixedChar: case ftWideString:
        return v.toString();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        // Every integer kind is written through a 64-bit conversion.
        return QString::number(v.toLongLong());
    case ftBoolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ftFloat: case ftCurrency:
        return formatPacketDouble(v.toDouble());
    case ftBCD: case ftFMTBcd:
        // A Decimal variant keeps its own text; any other value goes through a double rounded to
        // the field's decimals.
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toString();
        return Decimal::fromDouble(v.toDouble(), f.Size).toString();
    case ftDate:
        // A date field also accepts a QDateTime value and keeps its date part, written in the
        // compact eight-digit form.
        return (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate())
            .toString(QStringLiteral("yyyyMMdd"));
    case ftTime:
        return formatPacketTime(v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime());
    case ftDateTime: case ftTimeStamp: {
        // A date-time field given a QDate is written at midnight; the text is yyyyMMdd, 'T', then
        // the time in formatPacketTime's form.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return dt.date().toString(QStringLiteral("yyyyMMdd")) + u'T' + formatPacketTime(dt.time());
    }
    case ftMemo:
        // Memo text is encoded as Windows-1252 bytes before base64; wide memo writes its UTF-16
        // code units as bytes, which parseValue reads back two at a time.
        return QString::fromLatin1(Win1252::Encode(v.toString()).toBase64());
    case ftWideMemo: {
        const QString s = v.toString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2).toBase64());
    }
    case ftBlob: case ftGraphic:
        return QString::fromLatin1(v.toByteArray().toBase64());
    case ftUnknown:
        break;
    }
    // Fallback for ftUnknown fields.
    return v.toString();
}

// Empty text counts as NULL, as the client data set stores it.
bool isNull(const QVariant &v)
{
    // Besides empty text, an invalid variant and a variant holding nullptr are NULL; zero, false
    // and an empty byte array are not.
    if (!v.isValid())
        return true;
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().isEmpty();
    return v.metaType().id() == QMetaType::Nullptr;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two NULLs match and a NULL never matches a value, so an empty string and an invalid variant
    // count as the same value here.
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb;
    return a == b;
}

// ---- reading -------------------------------------------------------------

// Hands QXmlStreamReader UTF-8: packets saved by ANSI programs sometimes
// carry raw Windows-1252 bytes, declared as such or not declared at all.
QByteArray normalizeEncoding(const QByteArray &raw)
{
    // Only the XML declaration at the start is looked at, within the first 200 bytes, read as
    // Latin-1 so each byte gives one character.
    static const QRegularExpression declRe(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const QString head = QString::fromLatin1(raw.left(200));
    const QRegularExpressionMatch m = declRe.match(head);
    const QString enc = m.hasMatch() ? m.captured(1).toLower() : QString();
    const bool declaredAnsi = enc == QLatin1String("windows-1252") || enc == QLatin1String("cp1252")
                              || enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1")
                              || enc == QLatin1String("iso-8859-15");
    bool ansi = declaredAnsi;
    // With no declaration or a UTF-8 one, the whole input is trial-decoded, and any invalid UTF-8
    // sequence marks it as Windows-1252; any other declared encoding is left to QXmlStreamReader.
    if (!ansi && (enc.isEmpty() || enc == QLatin1String("utf-8"))) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString probe = utf8.decode(raw);
        ansi = utf8.hasError();
    }
    if (!ansi)
        return raw;
    // The declared encoding name is replaced with UTF-8 so the reader does not decode the
    // re-encoded bytes as Windows-1252 a second time.
    QString text = Win1252::Decode(raw);
    if (m.hasMatch())
        text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

// A missing or non-numeric attribute reads as 0; the name must be lower case, as lowerAttrs stores
// it.
int intAttr(const QHash<QString, QString> &lower, const char *name)
{
    const QString v = lower.value(QString::fromLatin1(name));
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

// Attribute names are folded to lower case so lookups ignore case; of names that differ only in
// case, the last one wins.
QHash<QString, QString> lowerAttrs(const QXmlStreamAttributes &attrs)
{
    QHash<QString, QString> out;
    for (const QXmlStreamAttribute &a : attrs)
        out.insert(a.name().toString().toLower(), a.value().toString());
    return out;
}

// Flags accept "true" in any case or "1"; any other text, including a missing attribute, is false.
bool isTrue(const QString &v)
{
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

void skipElement(QXmlStreamReader &r)
{
    r.skipCurrentElement();
}

}  // namespace

namespace DataPacketXml {

// Returns the type name Write would use, or an empty string for ftUnknown.
QString FieldTypeName(TFieldType type)
{
    TPacketField f;
    f.DataType = type;
    return encodeFieldType(f).name;
}

TDataPacket Read(const QByteArray &xml, const QString &source)
{
    TDataPacket packet;
    const QByteArray data = normalizeEncoding(xml);
    QXmlStreamReader r(data);

    // where appends the reader's current line to messages; nameIs matches element names ignoring
    // case.
    auto where = [&r]() { return QStringLiteral(" (linha %1)").arg(r.lineNumber()); };
    auto nameIs = [&r](const char *n) { return r.name().compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };

    // Root element.
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    // Skips the prolog up to the first element; input with no element ends here with its own
    // message.
    if (r.hasError() || !r.isStartElement())
        packetError(source, r.hasError() ? XmlErrorReason(r) + where() : QStringLiteral("arquivo vazio"));
    if (!nameIs("DATAPACKET"))
        packetError(source, QStringLiteral("elemento raiz \"%1\" em vez de DATAPACKET").arg(r.name().toString()));

    QHash<QString, int> byAttr;   // lower-cased attribute names seen, against repeats
    QList<QString> attrNames;
    bool haveMetadata = false;

    // Children of the root are read in order and unknown elements are skipped; ROWDATA must follow
    // METADATA because rows are decoded with the field list.
    while (r.readNextStartElement()) {
        if (nameIs("METADATA")) {
            haveMetadata = true;
            while (r.readNextStartElement()) {
                if (nameIs("FIELDS")) {
                    while (r.readNextStartElement()) {
                        if (!nameIs("FIELD")) {
                            skipElement(r);
                            continue;
                        }
                        const QHash<QString, QString> a = lowerAttrs(r.attributes());
                        TPacketField f;
                        const QString attrName = a.value(QStringLiteral("attrname"));
                        // fieldname, when present, is the display name; attrname is what row
                        // attributes use, so a FIELD without one is refused.
                        f.Name = a.value(QStringLiteral("fieldname"), attrName);
                        if (attrName.isEmpty())
                            packetError(source, QStringLiteral("campo sem nome") + where());
                        const QString typeName = a.value(QStringLiteral("fieldtype"));
                        TypeInfo ti;
                        if (!decodeFieldType(typeName, a.value(QStringLiteral("subtype")),
                                             intAttr(a, "width"),
                                             intAttr(a, "decimals"), ti))
                            packetError(source, QStringLiteral("o campo \"%1\" tem o tipo desconhecido \"%2\"")
                                                    .arg(f.Name, typeName) + where());
                        f.DataType = ti.type;
                        f.Size = ti.size;
                        f.Precision = ti.precision;
                        f.Required = isTrue(a.value(QStringLiteral("required")));
                        f.ReadOnly = isTrue(a.value(QStringLiteral("readonly")));
                        f.Hidden = isTrue(a.value(QStringLiteral("hidden")));
                        // attrname must be unique ignoring case, or row attributes could not be
                        // told apart.
                        if (byAttr.contains(attrName.toLower()))
                            packetError(source, QStringLiteral("campo \"%1\" repetido").arg(f.Name) + where());
                        byAttr.insert(attrName.toLower(), int(packet.Fields.size()));
                        attrNames.append(attrName);
                        packet.Fields.append(f);
                        skipElement(r);   // per-field PARAM children
                    }
                } else if (nameIs("PARAMS")) {
                    // PARAMS attributes are kept in document order as name/value pairs.
                    for (const QXmlStreamAttribute &a : r.attributes()) {
                        if (a.name().compare(QLatin1String("CHANGE_LOG"), Qt::CaseInsensitive) == 0)
                            continue;   // the rows carry their own state
                        packet.Params.append({a.name().toString(), a.value().toString()});
                    }
                    skipElement(r);
                } else {
                    skipElement(r);
                }
            }
        } else if (nameIs("ROWDATA")) {
            if (!haveMetadata)
                packetError(source, QStringLiteral("ROWDATA antes de METADATA") + where());
            // present records which columns the current ROW gave, so a modification row can fill
            // the others from the row before it.
            const int nFields = int(packet.Fields.size());
            std::vector<char> present(static_cast<size_t>(nFields));
            while (r.readNextStartElement()) {
                if (!nameIs("ROW")) {
                    skipElement(r);
                    continue;
                }
                TPacketRow row;
                // Values start as invalid variants, so a field with no attribute reads as NULL.
                row.Values.resize(nFields);
                std::fill(present.begin(), present.end(), 0);
                const QXmlStreamAttributes attrs = r.attributes();
                int hint = 0;
                for (const QXmlStreamAttribute &a : attrs) {
                    const QStringView attr = a.name();
                    // Attributes mostly come in field order: try the next field first.
                    int col = -1;
                    // The search starts at hint and wraps around: with fields ID, NAME, PRICE,
                    // once NAME matches column 1 the next attribute is compared with PRICE first.
                    // With no fields the loop never runs, so the modulo never divides by zero.
                    for (int k = 0; k < nFields && col < 0; ++k) {
                        const int c = (hint + k) % nFields;
                        if (attr.compare(attrNames[c], Qt::CaseInsensitive) == 0)
                            col = c;
                    }
                    if (col >= 0)
                        hint = col + 1;
                    if (col < 0) {
                        // Attributes naming no field are ignored, except RowState, which must be
                        // an integer.
                        if (attr.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0) {
                            bool ok = false;
                            row.RowState = a.value().toInt(&ok);
                            if (!ok)
                                packetError(source, QStringLiteral("RowState inválido \"%1\"").arg(a.value()) + where());
                        }
                        continue;
                    }
                    const TPacketField &f = packet.Fields[col];
                    const QString text = a.value().toString();
                    if (!parseValue(f, text, row.Values[col]))
                        packetError(source, QStringLiteral("valor \"%1\" inválido para o campo \"%2\"").arg(text, f.Name)
                                                + where());
                    present[size_t(col)] = 1;
                }
                // Skips any children of the ROW, leaving the reader on its end tag.
                skipElement(r);

                // Normalize the change log: a modification row completes the
                // row it follows with the values it does not repeat.
                const int state = row.RowState;
                // After an inserted or already modified row, the merged values overwrite that row
                // and this one is dropped, so a chain of edits collapses into one row. After an
                // original row it is kept as rsModified. After any other row it becomes an
                // ordinary unmodified row with the merged values.
                if ((state & rsModified) && !packet.Rows.isEmpty()) {
                    TPacketRow &prev = packet.Rows.last();
                    for (int i = 0; i < nFields; ++i)
                        if (!present[size_t(i)])
                            row.Values[i] = prev.Values[i];
                    if (prev.RowState == rsInserted || prev.RowState == rsModified) {
                        // an inserted or already modified row edited again
                        prev.Values = row.Values;
                        continue;
                    }
                    if (prev.RowState == rsOriginal) {
                        row.RowState = rsModified;
                        packet.Rows.append(row);
                        continue;
                    }
                    row.RowState = rsUnmodified;
                } else if (state & rsDeleted) {
                    row.RowState = rsDeleted;
                } else if (state & rsInserted) {
                    row.RowState = rsInserted;
                } else if (state & rsOriginal) {
                    row.RowState = rsOriginal;
                } else {
                    row.RowState = rsUnmodified;
                }
                packet.Rows.append(row);
            }
        } else {
            skipElement(r);
        }
    }
    // Errors met while reading, including malformed XML after the root, are reported with the line
    // where reading stopped.
    if (r.hasError())
        packetError(source, XmlErrorReason(r) + where());
    if (!haveMetadata)
        packetError(source, QStringLiteral("METADATA ausente"));
    // An original row left without its modification stands for itself.
    for (int i = 0; i < packet.Rows.size(); ++i)
        if (packet.Rows[i].RowState == rsOriginal
            && (i + 1 >= packet.Rows.size() || packet.Rows[i + 1].RowState != rsModified))
            packet.Rows[i].RowState = rsUnmodified;
    return packet;
}

TDataPacket ReadFile(const QString &fileName)
{
    // Code lists and exchange files lie in folders users fill; a link the
    // user made to a file is followed.
    QByteArray data;
    // A nonzero error code, such as for a file over 256 MiB, becomes EFOpenError; the path with
    // native separators is the source named in packet errors.
    if (const int error = ReadRegularFile(fileName, 256 * 1024 * 1024, data))
        throw EFOpenError(ReadFailureMessage(fileName, error));
    return Read(data, QDir::toNativeSeparators(fileName));
}

namespace {

// Appends text escaped for a double-quoted attribute value. In ascii mode every character above
// 0x7E becomes a decimal character reference, and a surrogate pair becomes one reference to its
// code point.
void appendEscaped(QString &out, const QString &text, bool ascii)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar qc = text[i];
        const char16_t c = qc.unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        case u'\'': out += QLatin1String("&apos;"); continue;
        default: break;
        }
        // The other C0 controls are dropped. Tab, newline and carriage return are kept but written
        // below as references, so attribute-value normalization does not turn them into spaces.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;   // not representable in XML 1.0
        char32_t code = c;
        // Outside ascii mode a valid pair is copied as its two halves; a lone surrogate falls
        // through and is copied as is.
        if (qc.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(qc, text[i + 1]);
            if (!ascii) {
                out += qc;
                out += text[++i];
                continue;
            }
            ++i;
        }
        // In ascii mode 'é' (U+00E9) becomes "&#233;"; a tab becomes "&#9;" in either mode.
        if (c < 0x20 || (ascii && code > 0x7E)) {
            out += QLatin1String("&#");
            out += QString::number(quint32(code));
            out += u';';
        } else {
            out += qc;
        }
    }
}

// A name the XML grammar accepts as an attribute name.
QString attributeName(const QString &name)
{
    // Invalid characters become '_' one for one, so the length is kept; a digit, '-' or '.' is
    // invalid only in first place: "2nd name" becomes "_nd_name". An empty name becomes "_".
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = c.isLetter() || c == u'_' || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        out += ok ? c : QChar(u'_');
    }
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

}  // namespace

// Builds the whole document as one string, then encodes it as UTF-8. dfXML writes no encoding
// declaration and escapes non-ASCII text in escaped values; other formats declare UTF-8 and keep
// such characters.
QByteArray Write(const TDataPacket &packet, TDataPacketFormat format)
{
    const bool ascii = format == dfXML;
    QString out;
    out.reserve(256 + packet.Rows.size() * 64);
    out += ascii ? QLatin1String("<?xml version=\"1.0\" standalone=\"yes\"?>")
                 : QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    out += QLatin1String("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");

    QStringList attrNames;
    QSet<QString> used;
    for (const TPacketField &f : packet.Fields) {
        QString a = attributeName(f.Name);
        QString unique = a;
        // Attribute names must be unique ignoring case and must not be RowState, which rows use
        // for their state. Fields "A B" and "A_B" both map to "A_B", so the second gets "A_B2";
        // numbering starts at 2 and counts up until a name is free.
        for (int n = 2; used.contains(unique.toLower()) || unique.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0; ++n)
            unique = a + QString::number(n);
        used.insert(unique.toLower());
        attrNames.append(unique);

        const EncodedType t = encodeFieldType(f);
        out += QLatin1String("<FIELD attrname=\"");
        appendEscaped(out, unique, ascii);
        out += u'"';
        // fieldname is written only when the attribute name differs, and Read falls back to
        // attrname when it is absent.
        if (unique != f.Name) {
            out += QLatin1String(" fieldname=\"");
            appendEscaped(out, f.Name, ascii);
            out += u'"';
        }
        out += QLatin1String(" fieldtype=\"") + t.name + u'"';
        if (t.decimals >= 0)
            out += QLatin1String(" DECIMALS=\"") + QString::number(t.decimals) + u'"';
        if (t.width >= 0)
            out += QLatin1String(" WIDTH=\"") + QString::number(t.width) + u'"';
        if (!t.subtype.isEmpty())
            out += QLatin1String(" SUBTYPE=\"") + t.subtype + u'"';
        if (f.Required)
            out += QLatin1String(" required=\"true\"");
        if (f.ReadOnly)
            out += QLatin1String(" readonly=\"true\"");
        if (f.Hidden)
            out += QLatin1String(" hidden=\"true\"");
        out += QLatin1String("/>");
    }
    out += QLatin1String("</FIELDS><PARAMS");
    QString changeLog;
    // The change log holds three numbers per changed row: its 1-based position, the position of
    // the row it modifies (the one just before for rsModified, else 0), and a code for the state.
    // Unmodified and original rows add nothing.
    for (int i = 0; i < packet.Rows.size(); ++i) {
        const int rowNo = i + 1;
        switch (packet.Rows[i].RowState) {
        case rsInserted: changeLog += QStringLiteral("%1 0 4 ").arg(rowNo); break;
        case rsDeleted: changeLog += QStringLiteral("%1 0 2 ").arg(rowNo); break;
        case rsModified: changeLog += QStringLiteral("%1 %2 8 ").arg(rowNo).arg(rowNo - 1); break;
        default: break;
        }
    }
    for (const auto &p : packet.Params) {
        out += u' ' + p.first + QLatin1String("=\"");
        appendEscaped(out, p.second, ascii);
        out += u'"';
    }
    // The log goes after the packet's own parameters and only when some row changed; trimmed drops
    // the trailing space.
    if (!changeLog.isEmpty())
        out += QLatin1String(" CHANGE_LOG=\"") + changeLog.trimmed() + u'"';
    out += QLatin1String("/></METADATA><ROWDATA>");

    const int nFields = int(packet.Fields.size());
    for (int i = 0; i < packet.Rows.size(); ++i) {
        const TPacketRow &row = packet.Rows[i];
        out += QLatin1String("<ROW");
        // RowState is written for every state but unmodified, which is also what Read assumes when
        // it is missing.
        if (row.RowState != rsUnmodified)
            out += QLatin1String(" RowState=\"") + QString::number(row.RowState) + u'"';
        // A modified row is written against the row before it, which Read's merge relies on; a
        // modified row in first place has none and is written in full.
        const TPacketRow *original = (row.RowState == rsModified && i > 0) ? &packet.Rows[i - 1] : nullptr;
        // A row with fewer values than fields writes only the values it has.
        for (int k = 0; k < nFields && k < row.Values.size(); ++k) {
            const QVariant &v = row.Values[k];
            if (original) {
                // A modification repeats only what changed; a value cleared
                // is written empty.
                if (sameValue(v, original->Values.value(k)))
                    continue;
                if (isNull(v)) {
                    out += u' ' + attrNames[k] + QLatin1String("=\"\"");
                    continue;
                }
            } else if (isNull(v)) {
                continue;
            }
            out += u' ' + attrNames[k] + QLatin1String("=\"");
            appendEscaped(out, formatValue(packet.Fields[k], v), ascii);
            out += u'"';
        }
        out += QLatin1String("/>");
    }
    out += QLatin1String("</ROWDATA></DATAPACKET>");
    return out.toUtf8();
}

void WriteFile(const QString &fileName, const TDataPacket &packet, TDataPacketFormat format)
{
    // The packet is formatted in memory first, then the bytes go to WriteWholeFile in one call.
    WriteWholeFile(fileName, Write(packet, format));
}

}  // namespace DataPacketXml
