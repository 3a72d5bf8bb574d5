/*
 * Parses a filter text into a tree of nodes and then runs that tree against one record's values at
 * a time. TFilterExpr's constructor passes the text to Parser, which first turns all of it into
 * tokens and then builds the tree level by level (OR, AND, NOT, comparison, additive,
 * multiplicative, unary, primary). While it does so, it asks the Resolver to turn each field name
 * into a slot. Matches walks the tree with Node::test for conditions and Node::eval for values,
 * reading field values from the caller's array by slot. Conditions use three-valued logic in which
 * std::nullopt means unknown, and a record passes only when the root answers true.
 */
#include "platform/db/FilterExpr.h"

#include "platform/os/Exceptions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <vector>

// Matches in one left-to-right pass; after a mismatch that follows a '%', that '%' is retried so
// it takes one more text character. Example: text "abxc", pattern "a%c": 'a' matches, '%' sets
// starP=1 and starT=1, 'c' fails against 'b' and then 'x' with starT advancing each time, then 'c'
// meets 'c' and both reach their ends.
bool LikeMatch(QStringView text, QStringView pattern, bool caseInsensitive)
{
    // Case-insensitive matching upper-cases each QChar on its own, so it works character by
    // character and not on whole strings.
    auto eq = [caseInsensitive](QChar a, QChar b) {
        return caseInsensitive ? a.toUpper() == b.toUpper() : a == b;
    };
    // Iterative matcher with backtracking to the last '%'.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || eq(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Backtrack: resume the pattern just after the last '%' and let that '%' absorb one
            // more text character than before.
            p = starP + 1;
            t = ++starT;
        } else {
            // A mismatch with no earlier '%' to fall back on means the text cannot match.
            return false;
        }
    }
    // The text is used up, so trailing '%' may match nothing and are skipped; any other pattern
    // left over fails, e.g. pattern "ab_" against "ab".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

namespace {

// Quoted is a field name written in [..] or ".."; String is a '..' literal; Op holds one of the
// spellings in tokenize's operator table.
enum class Tok { End, Ident, Quoted, String, Number, Op, LParen, RParen, Comma };

struct Token
{
    Tok kind = Tok::End;
    QString text;
    // Offset of the token in the filter text; the End token gets the text's length.
    int pos = 0;
};

// An invalid QVariant and a std::nullptr_t value both count as NULL throughout the evaluator.
bool isNullV(const QVariant &v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

int typeId(const QVariant &v) { return v.metaType().id(); }

// Decimal counts as numeric; ids not listed, such as Long or Char, reach the default branch and
// are numeric only if they are Decimal.
bool isNumeric(const QVariant &v)
{
    switch (typeId(v)) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Decimal>();
    }
}

// Only these ids stay in 64-bit integer arithmetic; Decimal and floating values are not integral
// and are handled as double.
bool isIntegral(const QVariant &v)
{
    const int id = typeId(v);
    return id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong || id == QMetaType::Short
           || id == QMetaType::UShort || id == QMetaType::ULongLong;
}

double toDouble(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

bool isDateLike(const QVariant &v)
{
    const int id = typeId(v);
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

// Brings date-like values onto one QDateTime scale: a date becomes midnight of that day, and a
// time is placed on a fixed date so that two times compare by their time alone.
QDateTime toDateTime(const QVariant &v)
{
    switch (typeId(v)) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: return v.toDateTime();
    }
}

// Accepts day/month/year with slashes, or year-month-day with optional dashes (so eight digits in
// a row work too), each optionally followed by a space or 'T' and h:mm or h:mm:ss. Impossible
// dates or times give nullopt, never an invalid QDateTime.
std::optional<QDateTime> parseDateText(const QString &text)
{
    const QString t = text.trimmed();
    // Static, so each pattern is compiled once and shared by every call.
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    QRegularExpressionMatch m = dmy.match(t);
    int d = 0, mo = 0, y = 0;
    if (m.hasMatch()) {
        d = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
    } else {
        m = ymd.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // Group 4 is empty when no time was given, so the time stays at midnight; a missing seconds
    // group reads as 0.
    if (m.capturedLength(4) > 0)
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// Text form used for text comparison, LIKE, concatenation and the string functions: booleans as
// True/False, doubles with up to 15 significant digits, dates as dd/MM/yyyy and times as hh:mm:ss.
QString toText(const QVariant &v)
{
    switch (typeId(v)) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toString();
        return v.toString();
    }
}

// The text of a value, viewed in place when it is text already.
struct TextoDe
{
    // Owns the converted text when the value was not a QString; vista then points into it.
    QString copia;
    QStringView vista;
    explicit TextoDe(const QVariant &v)
    {
        // A QString value is viewed directly in the QVariant's storage with no copy, so that
        // QVariant must outlive the view.
        if (typeId(v) == QMetaType::QString) {
            vista = *static_cast<const QString *>(v.constData());
        } else {
            copia = toText(v);
            vista = copia;
        }
    }
};

// A value read as a condition: booleans, numbers (non-zero), "TRUE"/"FALSE".
std::optional<bool> truth(const QVariant &v)
{
    if (isNullV(v))
        return std::nullopt;
    if (typeId(v) == QMetaType::Bool)
        return v.toBool();
    // Any non-zero number is true: 0.5 gives true and 0 gives false.
    if (isNumeric(v))
        return toDouble(v) != 0;
    // From text, only TRUE and FALSE are read, in any case and with surrounding blanks trimmed;
    // other text such as "1" is unknown.
    if (typeId(v) == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

// Three-way comparison; nullopt when either side is NULL.
std::optional<int> compareValues(const QVariant &a, const QVariant &b, bool ci)
{
    if (isNullV(a) || isNullV(b)) {
        // Empty text is stored as NULL, so '' still finds an empty field.
        auto emptyText = [](const QVariant &v) { return typeId(v) == QMetaType::QString && v.toString().isEmpty(); };
        // So NULL = '' compares equal, while NULL against anything else, including another NULL,
        // is unknown.
        if ((isNullV(a) && emptyText(b)) || (isNullV(b) && emptyText(a)))
            return 0;
        return std::nullopt;
    }
    // Works on any type with operator< and gives -1, 0 or 1; it serves integers, doubles and
    // QDateTime alike.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const bool sa = typeId(a) == QMetaType::QString, sb = typeId(b) == QMetaType::QString;
    // The checks run in a fixed order: number with number, then booleans, then dates, then number
    // against numeric text, and plain text last when no earlier rule could decide.
    if (isNumeric(a) && isNumeric(b)) {
        // Two integral values compare exactly as 64-bit integers; any other numeric pair compares
        // as doubles.
        if (isIntegral(a) && isIntegral(b))
            return sign(a.toLongLong(), b.toLongLong());
        return sign(toDouble(a), toDouble(b));
    }
    // A boolean against a value that truth cannot read, such as the text "yes", falls through to
    // the later rules and ends as text ("True" against "yes").
    if (typeId(a) == QMetaType::Bool || typeId(b) == QMetaType::Bool) {
        const auto x = truth(a), y = truth(b);
        if (x && y)
            return sign(int(*x), int(*y));
    }
    // A date-like value against text parses that text with parseDateText; if the text does not
    // parse, or the other side is neither date nor text, the later rules decide.
    if (isDateLike(a) || isDateLike(b)) {
        std::optional<QDateTime> x, y;
        x = isDateLike(a) ? std::optional<QDateTime>(toDateTime(a)) : (sa ? parseDateText(a.toString()) : std::nullopt);
        y = isDateLike(b) ? std::optional<QDateTime>(toDateTime(b)) : (sb ? parseDateText(b.toString()) : std::nullopt);
        if (x && y)
            return sign(*x, *y);
    }
    // A number against text compares numerically only when the whole trimmed text reads as a
    // number: 10 against "9" gives 1, whereas as text "10" sorts before "9".
    if (isNumeric(a) && sb) {
        bool ok = false;
        const double y = b.toString().trimmed().toDouble(&ok);
        if (ok)
            return sign(toDouble(a), y);
    }
    if (sa && isNumeric(b)) {
        bool ok = false;
        const double x = a.toString().trimmed().toDouble(&ok);
        if (ok)
            return sign(x, toDouble(b));
    }
    // Last resort: both sides as text, viewed in place when they are already strings.
    const int c = TextoDe(a).vista.compare(TextoDe(b).vista, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An unknown condition becomes an invalid QVariant, which isNullV reads as NULL.
QVariant boolOrUnknown(std::optional<bool> b)
{
    return b ? QVariant(*b) : QVariant();
}

}  // namespace

// One tree node; kind decides which members it uses and what kids it has. Not, Neg and IsNull have
// one kid; And, Or, Cmp, Like and Arith have two; In has the tested value followed by the list
// items; Func has its arguments.
struct TFilterExpr::Node
{
    enum Kind { Const, Field, Not, Neg, And, Or, Cmp, Like, IsNull, In, Arith, Func } kind = Const;
    QVariant value;              // Const
    int slot = -1;               // Field
    QString op;                  // Cmp / Arith / Func name
    bool negate = false;         // NOT LIKE, IS NOT NULL, NOT IN
    bool partial = false;        // '=' against a literal ending in '*'
    // Children are owned by their parent, so destroying the root frees the whole tree.
    std::vector<std::unique_ptr<Node>> kids;

    // eval gives a value and test gives a three-valued condition; each hands over to the other for
    // the kinds it does not handle itself.
    QVariant eval(const QVariant *values, TFilterOptions options) const;
    std::optional<bool> test(const QVariant *values, TFilterOptions options) const;
    // A field's or a constant's value without copying it; anything else is
    // worked out into `tmp`.
    const QVariant &operand(const QVariant *values, TFilterOptions options, QVariant &tmp) const
    {
        // A field's value is a reference into the caller's array, so slot must be a valid index
        // into it.
        if (kind == Field)
            return values[slot];
        if (kind == Const)
            return value;
        tmp = eval(values, options);
        return tmp;
    }
};

// The conditions answer true, false or unknown (NULL) without boxing the
// answer in a value: a filter runs them once per record.
std::optional<bool> TFilterExpr::Node::test(const QVariant *values, TFilterOptions options) const
{
    // foCaseInsensitive affects comparisons, LIKE, IN and the partial '=' prefix test.
    const bool ci = options & foCaseInsensitive;
    switch (kind) {
    case Not: {
        const auto t = kids[0]->test(values, options);
        return t ? std::optional<bool>(!*t) : std::nullopt;
    }
    // False wins even when the other side is unknown, and true needs both sides known and true; a
    // false left side skips the right side entirely.
    case And: {
        const auto l = kids[0]->test(values, options);
        if (l && !*l)
            return false;
        const auto r = kids[1]->test(values, options);
        if (r && !*r)
            return false;
        if (l && r)
            return true;
        return {};
    }
    // True wins even when the other side is unknown, and false needs both sides known and false; a
    // true left side skips the right side.
    case Or: {
        const auto l = kids[0]->test(values, options);
        if (l && *l)
            return true;
        const auto r = kids[1]->test(values, options);
        if (r && *r)
            return true;
        if (l && r)
            return false;
        return {};
    }
    case Cmp: {
        QVariant ta, tb;
        const QVariant &a = kids[0]->operand(values, options, ta);
        const QVariant &b = kids[1]->operand(values, options, tb);
        // Partial compare: the trailing '*' is dropped and the value's text is tested for that
        // prefix, so NAME = 'AB*' is true for "ABC" and, case-insensitively, for "abc". A NULL
        // value skips this and goes to the ordinary comparison, which answers unknown.
        if (partial && !(options & foNoPartialCompare) && !isNullV(a)) {
            QString prefix = b.toString();
            prefix.chop(1);
            const bool starts = toText(a).startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return op == QLatin1String("=") ? starts : !starts;
        }
        // An unknown comparison makes the result unknown, so NULL <> 'x' is not true.
        const auto c = compareValues(a, b, ci);
        if (!c)
            return {};
        if (op == QLatin1String("="))
            return *c == 0;
        if (op == QLatin1String("<>"))
            return *c != 0;
        if (op == QLatin1String("<"))
            return *c < 0;
        if (op == QLatin1String(">"))
            return *c > 0;
        if (op == QLatin1String("<="))
            return *c <= 0;
        // Only '>=' is left here, because parseComparison builds Cmp nodes only for these six
        // operators.
        return *c >= 0;
    }
    case Like: {
        QVariant ta, tb;
        const QVariant &a = kids[0]->operand(values, options, ta);
        const QVariant &b = kids[1]->operand(values, options, tb);
        // NULL on either side leaves LIKE unknown, so NOT LIKE does not turn it into true.
        if (isNullV(a) || isNullV(b))
            return {};
        const bool m = LikeMatch(TextoDe(a).vista, TextoDe(b).vista, ci);
        return negate ? !m : m;
    }
    case IsNull: {
        // Empty text also counts as NULL here, as in compareValues; IS NULL is never unknown.
        const QVariant a = kids[0]->eval(values, options);
        const bool n = isNullV(a) || (typeId(a) == QMetaType::QString && a.toString().isEmpty());
        return negate ? !n : n;
    }
    // Gives true on the first equal item. If no item is equal but some comparison was unknown, the
    // result is unknown; otherwise it is false, and NOT IN inverts the known answers. Example: 3
    // IN (1, NULL) is unknown, 3 IN (1, 3) is true.
    case In: {
        QVariant ta;
        const QVariant &a = kids[0]->operand(values, options, ta);
        if (isNullV(a))
            return {};
        bool unknown = false;
        for (size_t i = 1; i < kids.size(); ++i) {
            QVariant ti;
            const auto c = compareValues(a, kids[i]->operand(values, options, ti), ci);
            if (!c)
                unknown = true;
            else if (*c == 0)
                return !negate;
        }
        if (unknown)
            return {};
        return negate;
    }
    default:
        // Values used as conditions (fields, constants, arithmetic, functions) are read by truth.
        return truth(eval(values, options));
    }
}

QVariant TFilterExpr::Node::eval(const QVariant *values, TFilterOptions options) const
{
    switch (kind) {
    case Const:
        return value;
    case Field:
        return values[slot];
    case Not:
    case And:
    case Or:
    case Cmp:
    case Like:
    case IsNull:
    case In:
        // A condition used as a value becomes a bool or, when unknown, an invalid QVariant.
        return boolOrUnknown(test(values, options));
    case Neg: {
        const QVariant v = kids[0]->eval(values, options);
        if (isNullV(v))
            return {};
        // Integral values are negated as 64-bit integers; anything else is negated as a double.
        if (isIntegral(v))
            return QVariant(qlonglong(-v.toLongLong()));
        return QVariant(-toDouble(v));
    }
    case Arith: {
        const QVariant a = kids[0]->eval(values, options);
        const QVariant b = kids[1]->eval(values, options);
        if (isNullV(a) || isNullV(b))
            return {};
        // '||' always concatenates, and '+' concatenates when either side is text: 'A' + 1 gives
        // "A1".
        if (op == QLatin1String("||") || (op == QLatin1String("+") && (typeId(a) == QMetaType::QString
                                                                         || typeId(b) == QMetaType::QString)))
            return toText(a) + toText(b);
        // Other arithmetic with a non-numeric operand, such as a date minus a number, gives NULL.
        if (!isNumeric(a) || !isNumeric(b))
            return {};
        // Two integral values stay integral for +, - and *; '/' always divides as doubles, so 7 /
        // 2 gives 3.5.
        if (isIntegral(a) && isIntegral(b) && op != QLatin1String("/")) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            if (op == QLatin1String("+"))
                return x + y;
            if (op == QLatin1String("-"))
                return x - y;
            // Only '*' can remain here, since '||' and '/' were handled above and the parser
            // builds no other Arith operators.
            return x * y;
        }
        const double x = toDouble(a), y = toDouble(b);
        if (op == QLatin1String("+"))
            return x + y;
        if (op == QLatin1String("-"))
            return x - y;
        if (op == QLatin1String("*"))
            return x * y;
        // Division by zero gives NULL rather than an infinity.
        if (y == 0)
            return {};
        return x / y;
    }
    case Func: {
        // Every argument is evaluated before the function is chosen.
        std::vector<QVariant> args;
        for (const auto &k : kids)
            args.push_back(k->eval(values, options));
        // GETDATE ignores any arguments; every other function gives NULL when its first argument
        // is NULL.
        if (op == QLatin1String("GETDATE"))
            return QDateTime::currentDateTime();
        if (args.empty() || isNullV(args[0]))
            return {};
        const QVariant &a = args[0];
        if (op == QLatin1String("UPPER"))
            return toText(a).toUpper();
        if (op == QLatin1String("LOWER"))
            return toText(a).toLower();
        if (op == QLatin1String("TRIM"))
            return toText(a).trimmed();
        if (op == QLatin1String("TRIMLEFT")) {
            QString s = toText(a);
            qsizetype i = 0;
            while (i < s.size() && s[i].isSpace())
                ++i;
            return s.mid(i);
        }
        if (op == QLatin1String("TRIMRIGHT")) {
            QString s = toText(a);
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            return s;
        }
        if (op == QLatin1String("SUBSTRING")) {
            const QString s = toText(a);
            // Counts from 1; a start below 1 is treated as 1 and a negative length as 0.
            // SUBSTRING('ABCDE', 2, 3) gives "BCD", and with no length it takes the rest.
            const int from = args.size() > 1 && !isNullV(args[1]) ? int(toDouble(args[1])) : 1;
            const int len = args.size() > 2 && !isNullV(args[2]) ? int(toDouble(args[2])) : int(s.size());
            return s.mid(std::max(from, 1) - 1, std::max(len, 0));
        }
        // The remaining functions need a date: a date-like value is used directly, text is parsed
        // by parseDateText, and anything that yields no valid QDateTime gives NULL.
        const QDateTime dt = isDateLike(a) ? toDateTime(a) : parseDateText(toText(a)).value_or(QDateTime());
        if (!dt.isValid())
            return {};
        if (op == QLatin1String("YEAR"))
            return dt.date().year();
        if (op == QLatin1String("MONTH"))
            return dt.date().month();
        if (op == QLatin1String("DAY"))
            return dt.date().day();
        if (op == QLatin1String("HOUR"))
            return dt.time().hour();
        if (op == QLatin1String("MINUTE"))
            return dt.time().minute();
        if (op == QLatin1String("SECOND"))
            return dt.time().second();
        if (op == QLatin1String("DATE"))
            return dt.date();
        if (op == QLatin1String("TIME"))
            return dt.time();
        return {};
    }
    }
    return {};
}

namespace {

// Recursive-descent parser over a token list built once in the constructor; each parse method
// handles one precedence level and calls the next tighter one, and every syntax error goes through
// fail and throws.
class Parser
{
public:
    using Node = TFilterExpr::Node;

    Parser(const QString &text, const TFilterExpr::Resolver &resolve) : m_text(text), m_resolve(resolve)
    {
        tokenize();
    }

    // The whole token list must be used up, so leftover text such as "A = 1 B" is an error.
    std::unique_ptr<Node> parse()
    {
        auto n = parseOr();
        if (peek().kind != Tok::End)
            fail(QStringLiteral("texto inesperado \"%1\"").arg(peek().text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &detail) const
    {
        // The message carries the detail and the trimmed filter text.
        throw EDatabaseError(QStringLiteral("Expressão de filtro inválida: %1 em \"%2\"").arg(detail, m_text.trimmed()));
    }

    // Splits the whole text before parsing and ends the list with an End token, which peek and
    // take rely on.
    void tokenize()
    {
        const QString &s = m_text;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // Inside a '..' literal a doubled quote stands for one quote: 'it''s' gives it's.
            if (c == u'\'') {
                QString v;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == u'\'') {
                        if (i + 1 < n && s[i + 1] == u'\'') {
                            v += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += s[i++];
                }
                if (!closed)
                    fail(QStringLiteral("texto entre aspas sem fechamento"));
                t.kind = Tok::String;
                t.text = v;
            } else if (c == u'[' || c == u'"') {
                const QChar close = c == u'[' ? u']' : u'"';
                const int end = int(s.indexOf(close, i + 1));
                if (end < 0)
                    fail(QStringLiteral("nome de campo sem fechamento"));
                t.kind = Tok::Quoted;
                t.text = s.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
                int j = i;
                while (j < n && s[j].isDigit())
                    ++j;
                if (j < n && s[j] == u'.') {
                    ++j;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
                if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                    int k = j + 1;
                    if (k < n && (s[k] == u'+' || s[k] == u'-'))
                        ++k;
                    if (k < n && s[k].isDigit()) {
                        while (k < n && s[k].isDigit())
                            ++k;
                        j = k;
                    }
                }
                t.kind = Tok::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == u'_') {
                int j = i;
                // After the first character an identifier may also contain digits and '$'.
                while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                    ++j;
                t.kind = Tok::Ident;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == u'(') {
                t.kind = Tok::LParen;
                t.text = c;
                ++i;
            } else if (c == u')') {
                t.kind = Tok::RParen;
                t.text = c;
                ++i;
            } else if (c == u',') {
                t.kind = Tok::Comma;
                t.text = c;
                ++i;
            } else {
                // Two-character operators are tried first so "<=" is not read as "<" then "=";
                // "!=" is stored as "<>".
                static const char *ops[] = {"<>", "<=", ">=", "!=", "||", "=", "<", ">", "+", "-", "*", "/"};
                bool found = false;
                for (const char *op : ops) {
                    const QLatin1String o(op);
                    if (QStringView(s).mid(i).startsWith(o)) {
                        t.kind = Tok::Op;
                        t.text = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                        i += int(o.size());
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(QStringLiteral("caractere inesperado \"%1\"").arg(c));
            }
            m_tokens.push_back(t);
        }
        m_tokens.push_back(Token{Tok::End, QString(), n});
    }

    const Token &peek(int ahead = 0) const
    {
        // Positions past the end clamp to the final End token, so lookahead never runs off the
        // list.
        const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    // Returns a copy and advances even past the end; later reads keep yielding End.
    Token take() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }

    bool isKeyword(const Token &t, const char *kw) const
    {
        // Keywords are identifiers compared case-insensitively, so 'and' equals 'AND'; a quoted
        // [AND] stays a field name.
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *kw)
    {
        if (isKeyword(peek(), kw)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(Tok kind, const char *what)
    {
        if (peek().kind != kind)
            fail(QStringLiteral("esperado \"%1\"").arg(QLatin1String(what)));
        ++m_pos;
    }

    static std::unique_ptr<Node> make(Node::Kind kind)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        return n;
    }
    static std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r,
                                        const QString &op = QString())
    {
        auto n = make(kind);
        n->op = op;
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }

    // "(item, item, ...)", possibly empty: the items become the node's kids.
    void parseList(Node &n, std::unique_ptr<Node> (Parser::*item)())
    {
        // An empty list is accepted here; function rejects it for everything but GETDATE.
        expect(Tok::LParen, "(");
        if (peek().kind != Tok::RParen) {
            n.kids.push_back((this->*item)());
            while (peek().kind == Tok::Comma) {
                ++m_pos;
                n.kids.push_back((this->*item)());
            }
        }
        expect(Tok::RParen, ")");
    }

    std::unique_ptr<Node> parseOr()
    {
        auto l = parseAnd();
        // OR binds loosest and chains to the left: A OR B OR C becomes (A OR B) OR C.
        while (acceptKeyword("OR"))
            l = binary(Node::Or, std::move(l), parseAnd());
        return l;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto l = parseNot();
        while (acceptKeyword("AND"))
            l = binary(Node::And, std::move(l), parseNot());
        return l;
    }

    std::unique_ptr<Node> parseNot()
    {
        // NOT applies to a whole comparison and may repeat, as in NOT NOT A.
        if (acceptKeyword("NOT")) {
            auto n = make(Node::Not);
            n->kids.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        // At most one comparison per level, so A = B = C fails: the second '=' is left over and
        // parse rejects it.
        auto l = parseAdditive();
        const Token &t = peek();
        if (t.kind == Tok::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>")
                                  || t.text == QLatin1String("<") || t.text == QLatin1String(">")
                                  || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            const QString op = take().text;
            // Whether the right side starts with a string literal is recorded before parsing it,
            // because the partial flag depends on the token as written.
            const bool literal = peek().kind == Tok::String;
            const QString literalText = peek().text;
            // The partial flag also needs the right side to be the bare literal; 'AB*' || X
            // becomes an Arith node and compares normally.
            auto n = binary(Node::Cmp, std::move(l), parseAdditive(), op);
            // "FIELD = 'AB*'" compares the beginning only, as the platform does.
            if (literal && (op == QLatin1String("=") || op == QLatin1String("<>")) && literalText.endsWith(u'*')
                && n->kids[1]->kind == Node::Const)
                n->partial = true;
            return n;
        }
        bool negate = false;
        // NOT is taken here only when LIKE or IN follows, so A NOT = B is still an error.
        if (isKeyword(peek(), "NOT") && (isKeyword(peek(1), "LIKE") || isKeyword(peek(1), "IN"))) {
            ++m_pos;
            negate = true;
        }
        if (acceptKeyword("LIKE")) {
            auto n = binary(Node::Like, std::move(l), parseAdditive());
            n->negate = negate;
            return n;
        }
        if (acceptKeyword("IN")) {
            auto n = make(Node::In);
            n->negate = negate;
            n->kids.push_back(std::move(l));
            parseList(*n, &Parser::parseAdditive);
            return n;
        }
        if (acceptKeyword("IS")) {
            auto n = make(Node::IsNull);
            // IS NOT NULL sets negate; anything but NULL after IS is an error.
            n->negate = acceptKeyword("NOT");
            if (!acceptKeyword("NULL"))
                fail(QStringLiteral("esperado NULL depois de IS"));
            n->kids.push_back(std::move(l));
            return n;
        }
        return l;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        auto l = parseTerm();
        // '+', '-' and '||' share one level, applied left to right, looser than '*' and '/'.
        while (peek().kind == Tok::Op && (peek().text == QLatin1String("+") || peek().text == QLatin1String("-")
                                          || peek().text == QLatin1String("||"))) {
            const QString op = take().text;
            l = binary(Node::Arith, std::move(l), parseTerm(), op);
        }
        return l;
    }

    std::unique_ptr<Node> parseTerm()
    {
        auto l = parseUnary();
        while (peek().kind == Tok::Op && (peek().text == QLatin1String("*") || peek().text == QLatin1String("/"))) {
            const QString op = take().text;
            l = binary(Node::Arith, std::move(l), parseUnary(), op);
        }
        return l;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // Unary minus nests, so - -A negates twice; unary plus is dropped.
        if (peek().kind == Tok::Op && peek().text == QLatin1String("-")) {
            ++m_pos;
            auto n = make(Node::Neg);
            n->kids.push_back(parseUnary());
            return n;
        }
        if (peek().kind == Tok::Op && peek().text == QLatin1String("+")) {
            ++m_pos;
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::LParen: {
            auto n = parseOr();
            expect(Tok::RParen, ")");
            return n;
        }
        case Tok::String: {
            auto n = make(Node::Const);
            n->value = t.text;
            return n;
        }
        case Tok::Number: {
            auto n = make(Node::Const);
            bool ok = false;
            // Without '.' or an exponent, a literal becomes qlonglong; literals too large for 64
            // bits, and all others, become double. Example: 42 gives the integer 42, 4.2e1 gives
            // 42.0.
            if (!t.text.contains(u'.') && !t.text.contains(u'e') && !t.text.contains(u'E')) {
                const qlonglong v = t.text.toLongLong(&ok);
                if (ok)
                    n->value = v;
            }
            if (!ok)
                n->value = t.text.toDouble();
            return n;
        }
        case Tok::Quoted:
            return fieldNode(t.text);
        case Tok::Ident: {
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                auto n = make(Node::Const);
                n->value = isKeyword(t, "TRUE");
                return n;
            }
            if (isKeyword(t, "NULL"))
                return make(Node::Const);
            // An identifier followed by '(' is a function call; otherwise, apart from the reserved
            // words, it names a field.
            if (peek().kind == Tok::LParen)
                return function(t.text);
            static const char *reserved[] = {"AND", "OR", "NOT", "LIKE", "IS", "IN"};
            for (const char *kw : reserved)
                if (isKeyword(t, kw))
                    fail(QStringLiteral("\"%1\" fora de lugar").arg(t.text));
            return fieldNode(t.text);
        }
        case Tok::End:
            // fail never returns, so no path leaves parsePrimary without a node.
            fail(QStringLiteral("expressão incompleta"));
        default:
            fail(QStringLiteral("\"%1\" fora de lugar").arg(t.text));
        }
    }

    std::unique_ptr<Node> fieldNode(const QString &name)
    {
        // The Resolver raises for an unknown name; only the slot is kept in the tree.
        const TFilterExpr::FieldRef ref = m_resolve(name);
        auto n = make(Node::Field);
        n->slot = ref.slot;
        return n;
    }

    std::unique_ptr<Node> function(const QString &name)
    {
        static const QStringList known = {QStringLiteral("UPPER"),    QStringLiteral("LOWER"),
                                          QStringLiteral("TRIM"),     QStringLiteral("TRIMLEFT"),
                                          QStringLiteral("TRIMRIGHT"), QStringLiteral("SUBSTRING"),
                                          QStringLiteral("YEAR"),     QStringLiteral("MONTH"),
                                          QStringLiteral("DAY"),      QStringLiteral("HOUR"),
                                          QStringLiteral("MINUTE"),   QStringLiteral("SECOND"),
                                          QStringLiteral("GETDATE"),  QStringLiteral("DATE"),
                                          QStringLiteral("TIME")};
        // Function names match in any case and are stored upper-cased in op, which eval compares
        // against.
        const QString upper = name.toUpper();
        if (!known.contains(upper))
            fail(QStringLiteral("função desconhecida \"%1\"").arg(name));
        auto n = make(Node::Func);
        n->op = upper;
        // Arguments are full expressions, as in SUBSTRING(A, 1 + 1, 2).
        parseList(*n, &Parser::parseOr);
        // Every function but GETDATE needs at least one argument; extra arguments are parsed and
        // evaluated, and the functions read only as many as they use.
        if (upper != QLatin1String("GETDATE") && n->kids.empty())
            fail(QStringLiteral("função \"%1\" sem argumento").arg(name));
        return n;
    }

    // Copy of the text, used for tokenizing and for error messages.
    QString m_text;
    // Held by reference; it only has to live while the constructor runs, since the Parser is local
    // to it.
    const TFilterExpr::Resolver &m_resolve;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

}  // namespace

TFilterExpr::TFilterExpr(const QString &text, const Resolver &resolve, TFilterOptions options) : m_options(options)
{
    // Blank text leaves m_root empty, and Matches then lets every record pass.
    if (text.trimmed().isEmpty())
        return;
    Parser parser(text, resolve);
    // Parse errors throw out of the constructor, so no object is created from malformed text.
    m_root = parser.parse();
}

TFilterExpr::~TFilterExpr() = default;

// values must hold one entry for each slot the Resolver handed out; an unknown answer at the root
// counts as no match, the same as false.
bool TFilterExpr::Matches(const QVariant *values) const
{
    if (!m_root)
        return true;
    const auto t = m_root->test(values, m_options);
    return t && *t;
}
