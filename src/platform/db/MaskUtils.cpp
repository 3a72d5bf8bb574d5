/*
 * Lays stored codes out through edit masks and counts a mask's placeholders; both functions use
 * the same nine placeholder characters.
 */
#include "platform/db/MaskUtils.h"

namespace {

const QString kPlaceholders = QStringLiteral("09#AaLlCc");

} // namespace

QString FormatMaskText(const QString &mask, const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString result;
    int next = 0;
    // A literal is written only while text remains, so trailing literals drop: mask "0000.00" with
    // "1234" gives "1234", and with "123456" gives "1234.56".
    for (QChar m : mask) {
        if (kPlaceholders.contains(m)) {
            if (next < text.size())
                result += text.at(next++);
        } else if (next < text.size()) {
            result += m;
        }
    }
    result += text.mid(next);
    return result;
}

int MaskSlots(const QString &mask)
{
    int count = 0;
    for (QChar m : mask)
        if (kPlaceholders.contains(m))
            ++count;
    return count;
}
