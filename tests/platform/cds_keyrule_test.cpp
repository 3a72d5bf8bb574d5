// The key-column rule: which columns it covers, when it is in force, and
// its two places: field definitions of queries and index definitions.

#include "cds_database.h"

namespace {

// The lambda holds its own copy of args, so the caller's list may go away before KeyColumnRule
// reads it.
void setArgs(const QStringList &args)
{
    KeyColumnRule::SetArgumentsSource([args] { return args; });
}

}  // namespace

// The PK_ prefix counts only in upper case, while DB counts in any case and with surrounding
// blanks; DBX, a bare PK and CODIGO are not key columns.
TEST(CdsKeyRule, KeyColumnsAndWhenTheRuleIsInForce)
{
    struct Name { const char *name; bool key; };
    const Name names[] = {{"PK_CONTA", true}, {"PK_", true},    {"pk_conta", false}, {"Pk_CONTA", false},
                          {"DB", true},       {"db", true},     {" Db ", true},      {"DBX", false},
                          {"PK", false},      {"CODIGO", false}};
    for (const Name &n : names)
        EXPECT_EQ(KeyColumnRule::IsKeyColumn(n.name), n.key) << n.name;

    struct Args { QStringList args; bool inForce; };
    // The cases show the rule out of force only when the third argument is exactly design and the
    // fourth is not ignorapk; design in upper case or in the second place, and ignorapk in upper
    // case or in the fifth place, change nothing.
    const Args cases[] = {
        {{"gerador"}, true},
        {{"gerador", "x"}, true},
        {{"gerador", "x", "design"}, false},
        {{"gerador", "x", "design", "ignorapk"}, true},
        {{"gerador", "x", "design", "IGNORAPK"}, false},
        {{"gerador", "x", "DESIGN"}, true},
        {{"gerador", "design"}, true},
        {{"gerador", "x", "design", "y", "ignorapk"}, false},
    };
    for (const Args &c : cases) {
        setArgs(c.args);
        EXPECT_EQ(KeyColumnRule::InForce(), c.inForce) << c.args.join(' ').toStdString();
        // While the rule is in force, a key column is not required even when the database says it
        // is; a non-key column keeps the flag it came with, and a column that is not required
        // stays so either way.
        EXPECT_EQ(KeyColumnRule::FieldRequired("PK_CONTA", true), !c.inForce);
        EXPECT_EQ(KeyColumnRule::FieldRequired("db", true), !c.inForce);
        EXPECT_TRUE(KeyColumnRule::FieldRequired("pk_conta", true));
        EXPECT_FALSE(KeyColumnRule::FieldRequired("PK_CONTA", false));
    }
    // This test has no fixture, so nothing else resets the source for the tests after it.
    KeyColumnRule::SetArgumentsSource({});
}

class CdsKeyRuleDatabase : public CdsDatabaseTest
{
protected:
    void TearDown() override
    {
        // Install made TSQLDataSet consult the rule; clearing it before the base TearDown keeps
        // later tests on the plain flags from the database.
        TSQLDataSet::SetFieldRequiredRule(nullptr);
        CdsDatabaseTest::TearDown();
    }
};

TEST_F(CdsKeyRuleDatabase, FieldDefinitionsOfAQuery)
{
    // Quoted lower-case names put the case rules to work on real metadata; both columns are NOT
    // NULL, so only the rule can clear their flag.
    conn->ExecuteDirect("CREATE TABLE LOWER_DB (\"db\" INTEGER NOT NULL, \"pk_conta\" INTEGER NOT NULL)");
    // Installed once; the results differ per case after setArgs, so the arguments are read again
    // whenever a query opens.
    KeyColumnRule::Install();
    struct Case { QStringList args; bool keyRequired; };
    const Case cases[] = {
        {{"gerador"}, false},
        {{"gerador", "x", "design"}, true},
        {{"gerador", "x", "design", "ignorapk"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        setArgs(c.args);
        TSQLQuery q;
        q.setSQLConnection(conn.get());
        q.SQL.setText("SELECT C.PK_CONTA, C.DB, C.CODIGO, C.NOME, L.\"db\", L.\"pk_conta\" "
                      "FROM CONTA C CROSS JOIN LOWER_DB L");
        q.Open();
        EXPECT_EQ(q.FieldByName("PK_CONTA")->Required, c.keyRequired);
        // The flag must match on the field definition as well as on the field made from it.
        EXPECT_EQ(q.FieldDefs[q.FieldDefs.IndexOf("PK_CONTA")].Required, c.keyRequired);
        EXPECT_EQ(q.FieldByName("DB")->Required, c.keyRequired);
        EXPECT_TRUE(q.FieldByName("CODIGO")->Required);
        EXPECT_FALSE(q.FieldByName("NOME")->Required);
        // A column db in lower case is a key column; pk_conta in lower case is not.
        EXPECT_EQ(q.FieldByName("DB_1")->Required, c.keyRequired);
        EXPECT_TRUE(q.FieldByName("pk_conta_1")->Required);
    }
}

TEST_F(CdsKeyRuleDatabase, IndexDefinitionsFromMetadata)
{
    // UQ_KR_PK is a unique constraint, not a primary key, so KR reports no primary key in any
    // case.
    for (const char *ddl : {"CREATE TABLE KR (PK_KR INTEGER NOT NULL, DB INTEGER, CODIGO VARCHAR(5), "
                            "CONSTRAINT UQ_KR_PK UNIQUE (PK_KR))",
                            "CREATE UNIQUE INDEX UQ_KR_DB_COD ON KR (DB, CODIGO)",
                            "CREATE UNIQUE INDEX UQ_KR_COD_DB ON KR (CODIGO, DB)",
                            "CREATE DESCENDING INDEX IX_KR_DESC ON KR (CODIGO)"})
        conn->ExecuteDirect(ddl);
    struct Case
    {
        QStringList args;
        QStringList contaPrimary;
        QList<QStringList> krUnique;
    };
    // While the rule is in force, CONTA's primary key and the KR unique keys that start with DB or
    // PK_KR are left out, while the key that starts with CODIGO stays.
    const Case cases[] = {
        {{"gerador"}, {}, {{"CODIGO", "DB"}}},
        {{"gerador", "x", "design"}, {"PK_CONTA"}, {{"CODIGO", "DB"}, {"DB", "CODIGO"}, {"PK_KR"}}},
        {{"gerador", "x", "design", "ignorapk"}, {}, {{"CODIGO", "DB"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        setArgs(c.args);
        const TSQLTableInfo conta = KeyColumnRule::ReadIndexDefinitions(*conn, "CONTA");
        EXPECT_EQ(conta.PrimaryKey, c.contaPrimary);
        // The unique CODIGO index of CONTA has no key column and is reported in every case.
        EXPECT_EQ(conta.UniqueKeys, QList<QStringList>{{"CODIGO"}});
        // The table name in lower case still finds KR.
        const TSQLTableInfo kr = KeyColumnRule::ReadIndexDefinitions(*conn, "kr");
        EXPECT_TRUE(kr.PrimaryKey.isEmpty());
        EXPECT_EQ(kr.UniqueKeys, c.krUnique);
        // The descending index is never unique, so it is checked only here and never shows in
        // UniqueKeys.
        for (const TSQLIndexInfo &index : kr.Indexes)
            if (index.Name == "IX_KR_DESC") {
                EXPECT_TRUE(index.Descending);
                EXPECT_FALSE(index.Unique);
                EXPECT_EQ(index.Columns, QStringList{"CODIGO"});
            } else if (index.Name == "UQ_KR_PK") {
                // Still an index of PK_KR, only not unique while the rule holds.
                EXPECT_EQ(index.Columns, QStringList{"PK_KR"});
            }
    }
}

TEST_F(CdsKeyRuleDatabase, DesignModeMakesTheClientCheckKeyColumns)
{
    // This row, with PK_CONTA 1, is in the client's copy once Open runs.
    conn->ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO) VALUES (1, 1, 'A')");
    setArgs({"gerador", "x", "design"});
    // With design as the third argument the rule is out of force, so PK_CONTA stays required and
    // the client checks it: a second row with PK_CONTA 1 fails at Post with no apply to the
    // database.
    auto t = Open("SELECT * FROM CONTA");
    EXPECT_TRUE(t->cds.FieldByName("PK_CONTA")->Required);
    t->cds.Append();
    t->cds.FieldByName("PK_CONTA")->setAsInteger(1);
    t->cds.FieldByName("DB")->setAsInteger(1);
    t->cds.FieldByName("CODIGO")->setAsString("B");
    try {
        t->cds.Post();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Key violation");
    }
    // Cancel drops the rejected append and leaves t browsing.
    t->cds.Cancel();

    // With the rule in force, key columns lose their required flag, so this row may leave DB
    // unset.
    setArgs({"gerador"});
    auto u = Open("SELECT * FROM CONTA");
    EXPECT_FALSE(u->cds.FieldByName("PK_CONTA")->Required);
    u->cds.Append();
    u->cds.FieldByName("PK_CONTA")->setAsInteger(1);
    u->cds.FieldByName("CODIGO")->setAsString("B");
    u->cds.Post();   // the same placeholder twice is no violation here
    // Post only adds to the change log and nothing is applied, so the count is the loaded row plus
    // the new one.
    EXPECT_EQ(u->cds.RecordCount(), 2);
}
