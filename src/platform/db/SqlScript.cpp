/*
 * Splits SQL script text into statements and runs them on a connection. A Scanner walks the text
 * once, tracking position and line number, and skips quoted text and comments so that a terminator
 * inside them is ignored. SplitSqlScript uses the Scanner to cut statements and applies each SET
 * TERM change as it reaches it. ExecuteSqlScript runs the statements in order and groups them into
 * transactions by whether each is a definition. ExecuteSqlScriptFile reads a file and hands its
 * text to ExecuteSqlScript.
 */
#include "platform/db/SqlScript.h"

#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SystemReasons.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Holds a reference to the text, which must outlive the scanner; line() is the 1-based line of the
// current position.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int pos() const { return m_pos; }
    int line() const { return m_line; }
    QChar at(int offset = 0) const
    {
        const int i = m_pos + offset;
        // Past the end this returns a null QChar, so lookaheads such as at(1) need no bounds check
        // at the last character.
        return i < m_text.size() ? m_text.at(i) : QChar();
    }
    bool startsWith(const QString &s) const { return QStringView(m_text).mid(m_pos).startsWith(s); }

    void advance(int count = 1)
    {
        for (int k = 0; k < count && m_pos < m_text.size(); ++k) {
            // Lines are counted as characters are passed, and advance is the only way the position
            // moves, so line() stays in step with pos().
            if (m_text.at(m_pos) == u'\n')
                ++m_line;
            ++m_pos;
        }
    }

    // Skips a comment starting at the current position; false when none does.
    bool skipComment()
    {
        if (at() == u'-' && at(1) == u'-') {
            // The newline itself is left unconsumed; the caller then skips it as a blank or keeps
            // it as statement text.
            while (!atEnd() && at() != u'\n')
                advance();
            return true;
        }
        if (at() == u'/' && at(1) == u'*') {
            const int startLine = m_line;
            advance(2);
            while (!atEnd() && !(at() == u'*' && at(1) == u'/'))
                advance();
            // The error names the line where the comment opened, not where the text ran out.
            if (atEnd())
                throw EDatabaseError(QStringLiteral("Script SQL: comentário aberto na linha %1 não foi fechado").arg(startLine));
            advance(2);
            return true;
        }
        return false;
    }

    // Skips a quoted string or identifier; doubled quotes stand for one.
    bool skipQuoted()
    {
        const QChar quote = at();
        if (quote != u'\'' && quote != u'"')
            return false;
        const int startLine = m_line;
        advance();
        while (!atEnd()) {
            if (at() == quote) {
                // A doubled quote stays inside the text: in 'it''s' the pair is passed over
                // together, and the string ends at the final quote.
                if (at(1) == quote) {
                    advance(2);
                    continue;
                }
                advance();
                return true;
            }
            advance();
        }
        throw EDatabaseError(QStringLiteral("Script SQL: texto entre aspas aberto na linha %1 não foi fechado").arg(startLine));
    }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            if (at().isSpace())
                advance();
            else if (!skipComment())
                return;
        }
    }

private:
    const QString &m_text;
    int m_pos = 0;
    int m_line = 1;
};

const QRegularExpression &setTermPattern()
{
    // Matched against a whole statement. "SET TERM ^ ;" is cut at the current ";", which leaves
    // "SET TERM ^" after trimming, and the capture "^" becomes the new terminator.
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &definitionPattern()
{
    // Only the statement's start is tested, and statements begin at their first character that is
    // neither blank nor comment. The \b keeps "CREATED_AT = 1" from counting as CREATE.
    static const QRegularExpression re(
        QStringLiteral("^(CREATE|ALTER|DROP|RECREATE|DECLARE|GRANT|REVOKE|COMMENT|SET\\s+GENERATOR|SET\\s+STATISTICS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &commitPattern()
{
    // Only a bare COMMIT or COMMIT WORK matches; any longer form runs as an ordinary statement.
    static const QRegularExpression re(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &rollbackPattern()
{
    static const QRegularExpression re(QStringLiteral("^ROLLBACK(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString firstLine(const QString &text)
{
    // Error messages use the text up to the first line break, trimmed.
    return text.section(u'\n', 0, 0).trimmed();
}

} // namespace

QList<TSqlScriptStatement> SplitSqlScript(const QString &script)
{
    QList<TSqlScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    Scanner scan(script);

    for (;;) {
        scan.skipBlanksAndComments();
        if (scan.atEnd())
            break;
        // Leading blanks and comments were just skipped, so the statement and its line number
        // start at its first real character.
        const int start = scan.pos();
        const int startLine = scan.line();
        int end = -1;
        while (!scan.atEnd()) {
            if (scan.skipQuoted() || scan.skipComment())
                continue;
            // The comparison is exact and case-sensitive, and a terminator of several characters
            // is consumed whole.
            if (scan.startsWith(terminator)) {
                end = scan.pos();
                scan.advance(int(terminator.size()));
                break;
            }
            scan.advance();
        }
        // No terminator was found before the end, so the rest of the script becomes the last
        // statement.
        if (end < 0)
            end = scan.pos();

        QString text = script.mid(start, end - start);
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        // An empty piece, such as the one between the semicolons of ";;", is dropped.
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch setTerm = setTermPattern().match(text);
        if (setTerm.hasMatch()) {
            terminator = setTerm.captured(1);
            // The SET TERM command itself is never returned as a statement.
            continue;
        }
        statements.append({text, startLine});
    }
    return statements;
}

void ExecuteSqlScript(TSQLConnection &connection, const QString &script, const QString &scriptName)
{
    const QList<TSqlScriptStatement> statements = SplitSqlScript(script);

    TDBXTransaction *transaction = nullptr;
    bool definitionsPending = false;  // the transaction holds definitions
    bool othersPending = false;       // the transaction holds other statements
    const TSqlScriptStatement *current = nullptr;   // statement being executed
    const TSqlScriptStatement *lastDone = nullptr;  // last statement executed
    // Clearing current before committing makes a failing commit be reported against lastDone, not
    // against a statement.
    auto commit = [&]() {
        current = nullptr;
        if (transaction)
            connection.CommitFreeAndNil(transaction);
        definitionsPending = false;
        othersPending = false;
    };
    try {
        for (const TSqlScriptStatement &statement : statements) {
            if (commitPattern().match(statement.Text).hasMatch()) {
                commit();
                continue;
            }
            if (rollbackPattern().match(statement.Text).hasMatch()) {
                if (transaction)
                    connection.RollbackFreeAndNil(transaction);
                definitionsPending = false;
                othersPending = false;
                continue;
            }
            // Example: for CREATE TABLE T followed by INSERT INTO T, the INSERT finds
            // definitionsPending set, so the CREATE is committed first and the INSERT runs in a
            // new transaction.
            const bool definition = definitionPattern().match(statement.Text).hasMatch();
            // New tables and procedures exist for other statements only
            // once their definitions are committed, and a table cannot be
            // dropped in the transaction that used it.
            if ((!definition && definitionsPending) || (definition && othersPending))
                commit();
            current = &statement;
            // A transaction begins only when a statement is about to run, so a script holding only
            // COMMITs never opens one.
            if (!transaction)
                transaction = connection.BeginTransaction();
            connection.ExecuteDirect(statement.Text);
            // This is recorded only after the engine has accepted the statement.
            lastDone = &statement;
            definitionsPending = definitionsPending || definition;
            othersPending = othersPending || !definition;
        }
        // Work left after the last statement is committed here, and a failure in this commit is
        // caught below like any other.
        commit();
    } catch (Exception &e) {
        if (transaction) {
            try {
                // An open transaction is ended with RollbackIncompleteFreeAndNil, and any error
                // from that call is swallowed.
                connection.RollbackIncompleteFreeAndNil(transaction);
            } catch (...) {
                // The original error matters more than a failed rollback.
            }
        }
        // Example prefix above the engine's message: "create.sql, linha 12: CREATE TABLE T (".
        QString where = scriptName.isEmpty() ? QStringLiteral("Script SQL") : scriptName;
        if (current)
            where += QStringLiteral(", linha %1: %2").arg(current->Line).arg(firstLine(current->Text));
        else if (lastDone)
            where += QStringLiteral(", ao confirmar os comandos até a linha %1").arg(lastDone->Line);
        e.setMessage(where + u'\n' + e.Message());
        // The caught object was changed in place, and a bare throw rethrows it with its dynamic
        // type, so callers can still catch the specific exception class.
        throw;
    }
}

void ExecuteSqlScriptFile(TSQLConnection &connection, const QString &fileName)
{
    QFile file(fileName);
    // The message adds the reason that FileErrorReason gives for the failed open.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, FileErrorReason(file)));
    const QString script = QString::fromUtf8(file.readAll());
    // Errors are labelled with the file's name only, without its directory.
    ExecuteSqlScript(connection, script, QFileInfo(fileName).fileName());
}
