/*
 * Converts between this code page's bytes and UTF-16. A 32-entry table covers bytes 0x80..0x9F,
 * and every other byte equals its Latin-1 code point. Decode looks each byte up directly, while
 * Encode searches the table in reverse for characters outside the direct ranges.
 */
#include "platform/os/Win1252.h"

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page matches Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar Win1252::ToUnicode(unsigned char byte)
{
    // 0x41 gives 'A' and 0xE9 gives U+00E9 directly; bytes 0x80..0x9F use table index byte - 0x80.
    return (byte >= 0x80 && byte <= 0x9F) ? QChar(kHigh[byte - 0x80]) : QChar(byte);
}

QString Win1252::Decode(const QByteArray &bytes)
{
    // One character per byte, so the text is as long as the bytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        d[i] = (c >= 0x80 && c <= 0x9F) ? QChar(kHigh[c - 0x80]) : QChar(c);
    }
    return out;
}

QByteArray Win1252::Encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            // Linear search: a match at index k gives byte 0x80 + k, and no match keeps '?'.
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == u) {
                    b = char(0x80 + k);
                    break;
                }
            }
            // A surrogate pair is one character the code page lacks: one '?'.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        out.append(b);
    }
    return out;
}
