/*
 * Translates the program's edit masks into Qt input masks and reads a masked edit's text back in
 * the program's form. Split cuts a mask into its pattern, literal flag and blank character.
 * Positions turns the pattern into one entry for each displayed character, literal or input, and
 * both QtInputMask and EditMaskText walk that list. SetEditMask keeps the program's mask in a
 * widget property, because the edit itself holds only the translated Qt mask.
 */
#include "platform/ui/EditMask.h"

#include <QLineEdit>
#include <QList>
#include <QVariant>

namespace {

const char *const kMaskProperty = "EditMask";
// Characters that mean something in Qt's mask syntax; a literal among them is escaped with a
// backslash.
const QString kQtSpecial = QStringLiteral("AaNnXx90DdHhBb#><!;[]{}\\");

struct MaskParts
{
    QString pattern;        // before the first ";"
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

MaskParts Split(const QString &mask)
{
    MaskParts parts;
    const QStringList fields = mask.split(QLatin1Char(';'));
    parts.pattern = fields.value(0);
    // Only a second part of exactly "0" (spaces aside) drops the literals; a missing or any other
    // second part keeps them.
    if (fields.size() > 1 && fields[1].trimmed() == QLatin1String("0"))
        parts.saveLiterals = false;
    if (fields.size() > 2 && !fields[2].isEmpty())
        parts.blank = fields[2].at(0);
    return parts;
}

// One position of the text: a literal or a place for input.
struct Position
{
    bool literal;
    QChar ch;  // the literal, or the Qt mask character of the input
};

QList<Position> Positions(const QString &pattern, QString *qtCaseMarks = nullptr, QList<int> *caseAt = nullptr)
{
    QList<Position> positions;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        QChar input;
        switch (c.unicode()) {
        // The digit letters are swapped in Qt: Qt's 9 requires a digit and its 0 only allows one,
        // so "9.999" becomes "0.000".
        case '0': input = QLatin1Char('9'); break;
        case '9': input = QLatin1Char('0'); break;
        case '#': input = QLatin1Char('#'); break;
        case 'L': input = QLatin1Char('A'); break;
        case 'l': input = QLatin1Char('a'); break;
        case 'A': input = QLatin1Char('N'); break;
        case 'a': input = QLatin1Char('n'); break;
        case 'C': input = QLatin1Char('X'); break;
        case 'c': input = QLatin1Char('x'); break;
        case '>':
        case '<':
            // A case mark takes no position; it is recorded with the index of the position it
            // comes before, and "<>" becomes Qt's "!".
            if (qtCaseMarks && caseAt) {
                const bool noCase = c == QLatin1Char('<') && i + 1 < pattern.size()
                                    && pattern.at(i + 1) == QLatin1Char('>');
                qtCaseMarks->append(noCase ? QLatin1Char('!') : c);
                caseAt->append(int(positions.size()));
            }
            if (c == QLatin1Char('<') && i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('>'))
                ++i;
            continue;
        case '!':
            continue;  // right-aligned optional input: Qt has no such thing
        case '_':
            positions.append({true, QLatin1Char(' ')});
            continue;
        case '\\':
            if (i + 1 < pattern.size())
                positions.append({true, pattern.at(++i)});
            continue;
        default:
            positions.append({true, c});
            continue;
        }
        positions.append({false, input});
    }
    return positions;
}

} // namespace

QString QtInputMask(const QString &mask)
{
    if (mask.isEmpty())
        return QString();
    const MaskParts parts = Split(mask);
    QString caseMarks;
    QList<int> caseAt;
    const QList<Position> positions = Positions(parts.pattern, &caseMarks, &caseAt);
    QString qt;
    int mark = 0;
    // p runs one past the end so that marks after the last position, such as a trailing ">", are
    // still written.
    for (int p = 0; p <= positions.size(); ++p) {
        while (mark < caseAt.size() && caseAt[mark] == p)
            qt += caseMarks.at(mark++);
        if (p == positions.size())
            break;
        const Position &pos = positions[p];
        if (pos.literal && kQtSpecial.contains(pos.ch))
            qt += QLatin1Char('\\');
        qt += pos.ch;
    }
    // For "9.999;1;" the result is "0.000;_", because an empty third part leaves the blank at "_".
    return qt + QLatin1Char(';') + parts.blank;
}

int EditMaskLength(const QString &mask)
{
    return int(mask.section(QLatin1Char(';'), 0, 0).size());
}

void SetEditMask(QLineEdit *edit, const QString &mask)
{
    edit->setProperty(kMaskProperty, mask);
    edit->setInputMask(QtInputMask(mask));
    // 32767 restores QLineEdit's default maximum length when the mask is removed.
    edit->setMaxLength(mask.isEmpty() ? 32767 : EditMaskLength(mask));
}

QString EditMask(const QLineEdit *edit)
{
    return edit->property(kMaskProperty).toString();
}

QString EditMaskText(const QLineEdit *edit)
{
    const QString mask = EditMask(edit);
    if (mask.isEmpty() || edit->inputMask().isEmpty())
        return edit->text();
    const MaskParts parts = Split(mask);
    const QList<Position> positions = Positions(parts.pattern);
    const QString shown = edit->displayText();
    QString text;
    for (int p = 0; p < positions.size(); ++p) {
        // Case marks take no place, so displayed characters and positions line up one to one; a
        // position past the end of the display counts as blank.
        const QChar c = p < shown.size() ? shown.at(p) : parts.blank;
        if (positions[p].literal) {
            // With "9.999;0;" and "1.2" typed, the text is "12  ": the dot is left out and each
            // blank becomes a space.
            if (parts.saveLiterals)
                text += positions[p].ch;
        } else {
            text += c == parts.blank ? QLatin1Char(' ') : c;
        }
    }
    return text;
}
