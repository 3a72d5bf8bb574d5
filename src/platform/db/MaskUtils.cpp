#include "platform/db/MaskUtils.h"

QString FormatMaskText(const QString &mask, const QString &text)
{
    if (text.isEmpty())
        return QString();
    static const QString placeholders = QStringLiteral("09#AaLlCc");
    QString result;
    int next = 0;
    for (QChar m : mask) {
        if (placeholders.contains(m)) {
            if (next < text.size())
                result += text.at(next++);
        } else if (next < text.size()) {
            result += m;
        }
    }
    result += text.mid(next);
    return result;
}
