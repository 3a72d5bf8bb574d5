// Splitting and running SQL scripts written for the command-line tool.

#include "fixtures/Installation.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SqlScript.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// One row of the split table: the script, the statement texts expected with terminator and
// surrounding blanks removed, and the line each statement starts on, counted from 1 at its first
// character that is neither blank nor part of a leading comment.
struct SplitCase
{
    const char *name;
    QString script;
    QStringList texts;
    QList<int> lines;
};

// Texts and lines are compared as whole lists, so a missing, extra or merged statement shows in
// the failure output instead of as an index error.
QStringList textsOf(const QList<TSqlScriptStatement> &statements)
{
    QStringList texts;
    for (const auto &s : statements)
        texts << s.Text;
    return texts;
}

QList<int> linesOf(const QList<TSqlScriptStatement> &statements)
{
    QList<int> lines;
    for (const auto &s : statements)
        lines << s.Line;
    return lines;
}

TEST(SqlScriptSplit, StatementsEndAtTheTerminatorOutsideQuotesAndComments)
{
    const QList<SplitCase> cases = {
        {"plain", "SELECT 1 FROM A;\nSELECT 2 FROM B;\n", {"SELECT 1 FROM A", "SELECT 2 FROM B"}, {1, 2}},
        {"semicolon in a string", "INSERT INTO T VALUES ('x;y');\nDELETE FROM T;",
         {"INSERT INTO T VALUES ('x;y')", "DELETE FROM T"}, {1, 2}},
        {"doubled quote", "SELECT 'it''s; here' FROM T; SELECT 3 FROM T;",
         {"SELECT 'it''s; here' FROM T", "SELECT 3 FROM T"}, {1, 1}},
        {"quoted identifier", "SELECT \"A;B\" FROM T;", {"SELECT \"A;B\" FROM T"}, {1}},
        {"line comment before", "-- first; not a statement\nSELECT 1 FROM T;", {"SELECT 1 FROM T"}, {2}},
        {"block comment before", "/* a;\n b; */\n\nSELECT 1 FROM T;", {"SELECT 1 FROM T"}, {4}},
        {"comment inside is kept", "SELECT 1 /* ; */ FROM T;\nSELECT 2 -- ;\nFROM T;",
         {"SELECT 1 /* ; */ FROM T", "SELECT 2 -- ;\nFROM T"}, {1, 2}},
        {"last statement without terminator", "A;\n\nB C", {"A", "B C"}, {1, 3}},
        {"empty statements are dropped", ";;\n  ;A;", {"A"}, {2}},
        {"string over two lines", "INSERT INTO T VALUES ('a;\nb');\nX;", {"INSERT INTO T VALUES ('a;\nb')", "X"}, {1, 3}},
    };
    for (const SplitCase &c : cases) {
        // Every row runs inside this one test, so the trace names the failing row.
        SCOPED_TRACE(c.name);
        const QList<TSqlScriptStatement> statements = SplitSqlScript(c.script);
        EXPECT_EQ(textsOf(statements), c.texts);
        EXPECT_EQ(linesOf(statements), c.lines);
    }
}

TEST(SqlScriptSplit, SetTermChangesTheTerminatorAndIsNotAStatement)
{
    const QString script = QStringLiteral(
        "CREATE TABLE T (A INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS\n"
        "BEGIN\n"
        "  INSERT INTO T VALUES (1); -- inside; still inside\n"
        "END^\n"
        "set term ; ^\n"
        "SELECT 1 FROM T;\n"
        "SET TERM !! ;\n"
        "A; B!!\n");
    const QList<TSqlScriptStatement> statements = SplitSqlScript(script);
    EXPECT_EQ(textsOf(statements),
              QStringList({"CREATE TABLE T (A INTEGER)",
                           "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO T VALUES (1); -- inside; still inside\nEND",
                           "SELECT 1 FROM T", "A; B"}));
    EXPECT_EQ(linesOf(statements), QList<int>({1, 3, 8, 10}));
}

TEST(SqlScriptSplit, AnOpenQuoteOrCommentIsRefusedNamingItsLine)
{
    const QList<QPair<QString, QString>> cases = {
        {"A;\nINSERT INTO T VALUES ('x);\n", "texto entre aspas aberto na linha 2"},
        {"A;\nSELECT \"X FROM T;", "texto entre aspas aberto na linha 2"},
        {"A;\n\n/* never closed; B;", "comentário aberto na linha 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        try {
            SplitSqlScript(c.first);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(c.second)) << e.Message().toStdString();
        }
    }
}

class SqlScriptRun : public ::testing::Test
{
protected:
    fixtures::Installation installation;
};

TEST_F(SqlScriptRun, DefinitionsAreInPlaceForTheStatementsThatFollowThem)
{
    auto connection = installation.connect();
    // The value 'um;' checks quoting, the procedure body uses the table created earlier in the
    // same script, and the last INSERT follows the script's last COMMIT, yet the checks below
    // expect its row too.
    ExecuteSqlScript(*connection, QStringLiteral(
        "CREATE TABLE T_SCRIPT (A INTEGER, B VARCHAR(10));\n"
        "INSERT INTO T_SCRIPT VALUES (1, 'um;');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P_SCRIPT RETURNS (N INTEGER) AS\n"
        "BEGIN\n"
        "  SELECT COUNT(*) FROM T_SCRIPT INTO :N;\n"
        "  SUSPEND;\n"
        "END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T_SCRIPT VALUES (2, 'dois');\n"
        "COMMIT;\n"
        "INSERT INTO T_SCRIPT VALUES (3, 'três');\n"));
    // The checks below read through the installation, not this connection, so they see only what
    // is committed by the time Close returns.
    connection->Close();

    EXPECT_EQ(installation.scalar("SELECT N FROM P_SCRIPT").toInt(), 3);
    EXPECT_EQ(installation.scalar("SELECT B FROM T_SCRIPT WHERE A = 3").toString(), QStringLiteral("três"));
    EXPECT_EQ(installation.scalar("SELECT B FROM T_SCRIPT WHERE A = 1").toString(), QStringLiteral("um;"));
}

TEST_F(SqlScriptRun, AFailureNamesTheStatementAndUndoesTheWorkSinceTheLastCommit)
{
    installation.exec("CREATE TABLE T_FALHA (A INTEGER)");
    auto connection = installation.connect();
    try {
        ExecuteSqlScript(*connection,
                         QStringLiteral("INSERT INTO T_FALHA VALUES (1);\nCOMMIT;\n"
                                        "INSERT INTO T_FALHA VALUES (2);\n"
                                        "INSERT INTO NAO_EXISTE\n  VALUES (3);\n"
                                        "INSERT INTO T_FALHA VALUES (4);\n"),
                         QStringLiteral("carga.sql"));
        ADD_FAILURE() << "no error";
    } catch (const EFirebirdError &e) {
        // The message gives the script name, the statement's start line and its text up to the
        // first line break, and then the server's own error.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("carga.sql, linha 4: INSERT INTO NAO_EXISTE\n")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Table unknown"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NAO_EXISTE")));
        EXPECT_NE(e.SQLCode(), 0);
    }
    connection->Close();
    // Only the committed row 1 remains; row 2 went with the failure.
    EXPECT_EQ(installation.select("SELECT A FROM T_FALHA ORDER BY A"), QList<QVariantList>({{1}}));
}

TEST_F(SqlScriptRun, AMissingFileIsAnOpenError)
{
    auto connection = installation.connect();
    // A missing file is reported as EFOpenError, not as a database error.
    EXPECT_THROW(ExecuteSqlScriptFile(*connection, installation.root() + "nao_existe.sql"), EFOpenError);
    connection->Close();
}

}  // namespace
