// Providers and ApplyUpdates against a real database: every update mode,
// rows changed by another connection, error limits, the caller's
// transaction, reconcile actions, the before-update event and joins.

#include "cds_database.h"

namespace {

// Inserts three CONTA rows with fixed keys 1 to 3 and sets GEN_CONTA to 100, so rows inserted
// without a key get 101, then 102, as later expectations show. The loops delete CONTA before
// seeding again because the keys are fixed.
void seed(TSQLConnection &c)
{
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (1, -1, '1.1', 'um', 10.00)");
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (2, -1, '1.2', 'dois', 20.00)");
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (3, -1, '1.3', 'tres', 30.00)");
    c.ExecuteDirect("SET GENERATOR GEN_CONTA TO 100");
}

// Ordered by PK_CONTA so that Rows(), which joins columns with '|', always returns lines in the
// same order.
const char *kContas = "SELECT PK_CONTA, DB, CODIGO, NOME, VALOR FROM CONTA ORDER BY PK_CONTA";

}  // namespace

// Adds nothing of its own. The tests use conn, Open, Connect and Rows from CdsDatabaseTest.
class CdsApply : public CdsDatabaseTest
{
};

TEST_F(CdsApply, InsertUpdateDeleteInEveryUpdateMode)
{
    // Each mode runs against a freshly seeded table, so one pass cannot change the next.
    // SCOPED_TRACE prints the mode number when a check fails.
    for (TUpdateMode mode : {upWhereAll, upWhereChanged, upWhereKeyOnly}) {
        SCOPED_TRACE(int(mode));
        conn->ExecuteDirect("DELETE FROM CONTA");
        seed(*conn);
        auto t = Open("SELECT * FROM CONTA", mode);
        // What the interposer does for its key column.
        t->cds.FieldByName("PK_CONTA")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
        t->cds.setIndexFieldNames("PK_CONTA");

        ASSERT_TRUE(t->cds.Locate("PK_CONTA", 1));
        t->cds.Edit();
        t->cds.FieldByName("NOME")->setAsString(QString::fromUtf8("um – alterado ç"));
        // The comma is read as the decimal separator: the database receives 10.05.
        t->cds.FieldByName("VALOR")->setAsString("10,05");
        t->cds.Post();
        ASSERT_TRUE(t->cds.Locate("PK_CONTA", 2));
        t->cds.Delete();
        t->cds.Append();
        t->cds.FieldByName("CODIGO")->setAsString("2.1");
        t->cds.FieldByName("NOME")->setAsString("novo");
        // Decimal{-1, 2} is -1 scaled by two digits, which is stored as -0.01 (see the expected
        // rows).
        t->cds.FieldByName("VALOR")->setAsBCD(Decimal{-1, 2});
        t->cds.Post();
        // One modify, one delete and one insert are pending.
        ASSERT_EQ(t->cds.ChangeCount(), 3);

        // The argument is the error limit and the result is the number of refused rows. A result
        // of 0 means all three statements ran, and the change log is emptied.
        EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
        EXPECT_EQ(t->cds.ChangeCount(), 0);
        // Row 2 is gone. The inserted row has key 101 from the generator set in seed(), and 30.00
        // reads back as "30".
        EXPECT_EQ(Rows(kContas), QStringList({QString::fromUtf8("1|-1|1.1|um – alterado ç|10.05"), "3|-1|1.3|tres|30",
                                              "101|-1|2.1|novo|-0.01"}));
        // The new row took back the key and entity number the database gave it.
        ASSERT_TRUE(t->cds.Locate("CODIGO", "2.1"));
        EXPECT_EQ(t->cds.FieldByName("PK_CONTA")->AsInteger(), 101);
        EXPECT_EQ(t->cds.FieldByName("DB")->AsInteger(), -1);
        // ... so it can be changed again at once.
        t->cds.Edit();
        t->cds.FieldByName("NOME")->setAsString("novo 2");
        t->cds.Post();
        EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
        EXPECT_EQ(Rows("SELECT NOME FROM CONTA WHERE PK_CONTA = 101"), QStringList{"novo 2"});
    }
}

TEST_F(CdsApply, RowChangedByAnotherConnection)
{
    // One scenario: our update mode, a statement run by another connection, our edit of row 1,
    // whether the apply is refused, and row 1 afterwards.
    struct Case
    {
        TUpdateMode mode;
        const char *other;   // statement of the other connection
        const char *column;  // column we change in row 1
        const char *value;
        bool fails;
        QStringList after;   // row 1 afterwards
    };
    // upWhereAll compares every column, so a NOME change made elsewhere makes the update miss.
    // upWhereChanged compares only VALOR, so a change to NOME does not conflict but a change to
    // VALOR does. upWhereKeyOnly ignores values and misses only when the row was deleted.
    const Case cases[] = {
        {upWhereAll, "UPDATE CONTA SET NOME = 'outro' WHERE PK_CONTA = 1", "VALOR", "11", true, {"1|outro|10"}},
        {upWhereChanged, "UPDATE CONTA SET NOME = 'outro' WHERE PK_CONTA = 1", "VALOR", "11", false, {"1|outro|11"}},
        {upWhereChanged, "UPDATE CONTA SET VALOR = 99 WHERE PK_CONTA = 1", "VALOR", "11", true, {"1|um|99"}},
        {upWhereKeyOnly, "UPDATE CONTA SET VALOR = 99 WHERE PK_CONTA = 1", "VALOR", "11", false, {"1|um|11"}},
        {upWhereKeyOnly, "DELETE FROM CONTA WHERE PK_CONTA = 1", "VALOR", "11", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.other);
        conn->ExecuteDirect("DELETE FROM CONTA");
        seed(*conn);
        auto t = Open(kContas, c.mode);
        // |= keeps the flags the field already has and adds the key flag.
        t->cds.FieldByName("PK_CONTA")->ProviderFlags |= pfInKey;
        // A second connection changes or deletes row 1 after it was loaded, so the data set still
        // holds the old values.
        Connect()->ExecuteDirect(c.other);

        // No Locate is needed: after Open the cursor is on the first row, PK_CONTA 1, because of
        // the ORDER BY.
        t->cds.Edit();
        t->cds.FieldByName(c.column)->setAsString(c.value);
        t->cds.Post();
        int events = 0;
        // The handler runs once for each refused row. It receives the delta positioned on that
        // row, so CODIGO is row 1's "1.1" and the kind is a modify.
        t->cds.OnReconcileError = [&](TClientDataSet &delta, EReconcileError &e, TUpdateKind kind, TReconcileAction &) {
            ++events;
            EXPECT_EQ(e.Message(), "Record not found or changed by another user");
            EXPECT_EQ(kind, ukModify);
            EXPECT_EQ(delta.FieldByName("CODIGO")->AsString(), "1.1");
        };
        // A limit of -1 means no limit. The result counts the refused rows: 1 when the case fails,
        // otherwise 0.
        EXPECT_EQ(t->cds.ApplyUpdates(-1), c.fails ? 1 : 0);
        EXPECT_EQ(events, c.fails ? 1 : 0);
        // A refused change stays pending.
        EXPECT_EQ(t->cds.ChangeCount(), c.fails ? 1 : 0);
        EXPECT_EQ(Rows("SELECT PK_CONTA, NOME, VALOR FROM CONTA WHERE PK_CONTA = 1"), c.after);
    }
}

TEST_F(CdsApply, ErrorLimitInATransactionOfItsOwn)
{
    seed(*conn);
    // pending is ChangeCount after the apply.
    struct Case { int maxErrors; int errors; QStringList rows; int pending; };
    const Case cases[] = {
        // No limit: the good change is committed, the refused one stays.
        {-1, 1, {"1.1|um", "1.2|dois", "1.3|tres", "5.5|outro", "9.9|bom"}, 1},
        // Limit 0: one error rolls everything back; both stay pending.
        {0, 1, {"1.1|um", "1.2|dois", "1.3|tres", "5.5|outro"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxErrors);
        // seed() runs only once, so each pass removes only the two codes the previous pass added.
        conn->ExecuteDirect("DELETE FROM CONTA WHERE CODIGO IN ('5.5', '9.9')");
        auto t = Open(kContas);
        // Another user takes the code after we loaded the rows.
        Connect()->ExecuteDirect("INSERT INTO CONTA (CODIGO, NOME) VALUES ('5.5', 'outro')");
        t->cds.Append();
        t->cds.FieldByName("CODIGO")->setAsString("5.5");
        t->cds.FieldByName("NOME")->setAsString("repetido");
        t->cds.Post();
        t->cds.Append();
        t->cds.FieldByName("CODIGO")->setAsString("9.9");
        t->cds.FieldByName("NOME")->setAsString("bom");
        t->cds.Post();
        QString message;
        TUpdateKind kind = ukModify;
        t->cds.OnReconcileError = [&](TClientDataSet &, EReconcileError &e, TUpdateKind k, TReconcileAction &) {
            message = e.Message();
            kind = k;
        };
        // Both limits report one error. With limit 0, the "9.9" insert is rolled back too, as the
        // rows list without "9.9" and the two pending changes show.
        EXPECT_EQ(t->cds.ApplyUpdates(c.maxErrors), c.errors);
        // The database message names the violated constraint.
        EXPECT_TRUE(message.contains("UQ_CONTA_CODIGO")) << message.toStdString();
        EXPECT_EQ(kind, ukInsert);
        EXPECT_EQ(t->cds.ChangeCount(), c.pending);
        EXPECT_EQ(Rows("SELECT CODIGO, NOME FROM CONTA ORDER BY CODIGO"), c.rows);
    }
}

TEST_F(CdsApply, FailureInsideTheCallersTransactionLosesNothing)
{
    seed(*conn);
    auto t = Open(kContas);
    Connect()->ExecuteDirect("INSERT INTO CONTA (CODIGO, NOME) VALUES ('1.4', 'outro')");
    t->cds.Edit();
    t->cds.FieldByName("NOME")->setAsString("um alterado");
    t->cds.Post();
    t->cds.Append();
    t->cds.FieldByName("CODIGO")->setAsString("1.4");   // refused by the unique index
    t->cds.Post();

    // ApplyUpdates runs inside the caller's open transaction and does not end it. The caller
    // decides between commit and rollback.
    TDBXTransaction *tr = conn->BeginTransaction();
    EXPECT_EQ(t->cds.ApplyUpdates(-1), 1);
    conn->RollbackFreeAndNil(tr);   // what the screens do when errors came back
    // Both changes are still pending, the good one included.
    EXPECT_EQ(t->cds.ChangeCount(), 2);
    // The rollback also undid the write of row 1's NOME, and the data set still holds that change,
    // so nothing is lost.
    EXPECT_EQ(Rows("SELECT NOME FROM CONTA WHERE PK_CONTA = 1"), QStringList{"um"});

    // The user corrects the refused row and saves again.
    ASSERT_TRUE(t->cds.Locate("CODIGO", "1.4"));
    // The refused row is still an insert, so the next apply issues an INSERT for it again.
    EXPECT_EQ(t->cds.UpdateStatus(), usInserted);
    t->cds.Edit();
    t->cds.FieldByName("CODIGO")->setAsString("1.5");
    t->cds.Post();
    tr = conn->BeginTransaction();
    EXPECT_EQ(t->cds.ApplyUpdates(-1), 0);
    // Not visible to others before the caller commits.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM CONTA"), QStringList{"4"});
    conn->CommitFreeAndNil(tr);
    EXPECT_EQ(t->cds.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT CODIGO, NOME FROM CONTA ORDER BY CODIGO"),
              QStringList({"1.1|um alterado", "1.2|dois", "1.3|tres", "1.4|outro", "1.5|-"}));
}

TEST_F(CdsApply, ReconcileActions)
{
    // For each action, the expected ChangeCount after the apply and the NOME shown by the data
    // set.
    struct Case { TReconcileAction action; int pending; const char *nomeAfter; };
    const Case cases[] = {
        {raSkip, 1, "outro nome"},      // stays as the user left it
        {raCorrect, 1, "outro nome"},
        {raCancel, 0, "um"},            // undone in the data set
        {raMerge, 0, "outro nome"},     // taken as the data set's own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        conn->ExecuteDirect("DELETE FROM CONTA");
        seed(*conn);
        auto t = Open(kContas);
        // Another connection changes VALOR of row 1, so our update of row 1 is refused, as the
        // result of 1 below shows.
        Connect()->ExecuteDirect("UPDATE CONTA SET VALOR = 1 WHERE PK_CONTA = 1");
        t->cds.Edit();
        t->cds.FieldByName("NOME")->setAsString("outro nome");
        t->cds.Post();
        // raSkip and raCorrect leave the change pending. raCancel reverts the row to "um" and
        // drops the change. raMerge keeps "outro nome" but removes it from the change log.
        t->cds.OnReconcileError = [&](TClientDataSet &, EReconcileError &, TUpdateKind, TReconcileAction &action) {
            action = c.action;
        };
        EXPECT_EQ(t->cds.ApplyUpdates(-1), 1);
        EXPECT_EQ(t->cds.ChangeCount(), c.pending);
        ASSERT_TRUE(t->cds.Locate("PK_CONTA", 1));
        EXPECT_EQ(t->cds.FieldByName("NOME")->AsString(), c.nomeAfter);
    }
}

TEST_F(CdsApply, JoinWritesOnlyTheFirstTableAfterFrom)
{
    conn->ExecuteDirect("INSERT INTO RECTAB VALUES ('1.1.1', 'IPTU', 'A')");
    conn->ExecuteDirect("INSERT INTO RECTAB VALUES ('1.1.2', 'ISS', 'A')");
    conn->ExecuteDirect("INSERT INTO FICHA VALUES (10, '1.1.1', NULL)");
    conn->ExecuteDirect("INSERT INTO FICHA VALUES (11, '1.1.2', '11125001')");
    // The revenue screen's provider: key FICHA, RECTAB's columns left alone.
    auto t = Open("SELECT R.CONTA_SIOPS, R.FICHA, R.CODRE, RECTAB.NOMRE, RECTAB.TIPO, UPPER(RECTAB.NOMRE) AS GRANDE "
                  "FROM FICHA R INNER JOIN RECTAB ON RECTAB.CODRE = R.CODRE ORDER BY R.FICHA",
                  upWhereKeyOnly);
    QStringList kinds;
    // Runs for each delta row before its statement is built. It makes FICHA the key, and clears
    // TIPO's flags so TIPO is neither written nor compared. Both rows are edits, so each records
    // the same kind, 0.
    t->dsp.BeforeUpdateRecord = [&](TDataSetProvider &, TDataSet &, TClientDataSet &delta, TUpdateKind kind, bool &) {
        kinds << QString::number(int(kind));
        delta.FieldByName("FICHA")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
        delta.FieldByName("TIPO")->ProviderFlags = 0;
    };
    t->cds.Edit();
    t->cds.FieldByName("CONTA_SIOPS")->setAsString("11125002");
    // NOMRE comes from the joined table. Only FICHA, the first table after FROM, is written.
    t->cds.FieldByName("NOMRE")->setAsString("nome alterado na tela");   // another table: not written
    t->cds.FieldByName("GRANDE")->setAsString("X");                      // an expression: not written
    t->cds.Post();
    t->cds.Next();
    t->cds.Edit();
    // Clear makes CONTA_SIOPS NULL, which Rows shows as "-".
    t->cds.FieldByName("CONTA_SIOPS")->Clear();
    t->cds.Post();
    EXPECT_EQ(t->cds.ApplyUpdates(-1), 0);
    EXPECT_EQ(kinds, QStringList({"0", "0"}));
    EXPECT_EQ(Rows("SELECT FICHA, CONTA_SIOPS FROM FICHA ORDER BY FICHA"), QStringList({"10|11125002", "11|-"}));
    // RECTAB keeps its names even though NOMRE was edited on screen.
    EXPECT_EQ(Rows("SELECT NOMRE FROM RECTAB ORDER BY CODRE"), QStringList({"IPTU", "ISS"}));
}

TEST_F(CdsApply, BeforeUpdateRecordMaySkipTheStatementAndKeysAreRequired)
{
    conn->ExecuteDirect("INSERT INTO FICHA VALUES (10, '1', NULL)");
    auto t = Open("SELECT * FROM FICHA", upWhereKeyOnly);
    // Setting applied to true tells the provider that the row is handled. No statement runs, yet
    // the change is removed from the log and the database stays NULL.
    t->dsp.BeforeUpdateRecord = [](TDataSetProvider &, TDataSet &, TClientDataSet &, TUpdateKind, bool &applied) {
        applied = true;
    };
    t->cds.Edit();
    t->cds.FieldByName("CONTA_SIOPS")->setAsString("X");
    t->cds.Post();
    EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(t->cds.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT CONTA_SIOPS FROM FICHA"), QStringList{"-"});

    // FICHA is the table's primary key (not a key column of the rule), so
    // where-key-only finds it without flags.
    t->dsp.BeforeUpdateRecord = nullptr;
    t->cds.Edit();
    t->cds.FieldByName("CONTA_SIOPS")->setAsString("Y");
    t->cds.Post();
    EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(Rows("SELECT CONTA_SIOPS FROM FICHA"), QStringList{"Y"});

    // Without flags, where-key-only falls back to the unique index on CODIGO.
    seed(*conn);
    auto c = Open(kContas, upWhereKeyOnly);
    // The other connection's VALOR change does not block the update because only the key is
    // compared. The row ends as "x|1", keeping their VALOR.
    Connect()->ExecuteDirect("UPDATE CONTA SET VALOR = 1 WHERE PK_CONTA = 1");
    c->cds.Edit();
    c->cds.FieldByName("NOME")->setAsString("x");
    c->cds.Post();
    EXPECT_EQ(c->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(Rows("SELECT NOME, VALOR FROM CONTA WHERE PK_CONTA = 1"), QStringList{"x|1"});

    // A table whose only key is a PK_ column has no key under the rule:
    // where-key-only needs the key flagged.
    conn->ExecuteDirect("INSERT INTO SOPK VALUES (1, 'a')");
    auto k = Open("SELECT * FROM SOPK", upWhereKeyOnly);
    QString message;
    k->cds.OnReconcileError = [&](TClientDataSet &, EReconcileError &e, TUpdateKind, TReconcileAction &) {
        message = e.Message();
    };
    k->cds.Edit();
    k->cds.FieldByName("NOME")->setAsString("b");
    k->cds.Post();
    // The change is refused with no statement to run and stays pending, so the second apply below
    // retries it.
    EXPECT_EQ(k->cds.ApplyUpdates(0), 1);
    EXPECT_EQ(message, "Unable to find record. No key specified");
    // Once PK_SOPK is flagged as the key, the same pending change goes through.
    k->cds.FieldByName("PK_SOPK")->ProviderFlags |= pfInKey;
    EXPECT_EQ(k->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(Rows("SELECT NOME FROM SOPK"), QStringList{"b"});
}

TEST_F(CdsApply, ChangesMadeBeforeTheUpdateGoToTheDatabaseAndBack)
{
    seed(*conn);
    // One pass with poPropogateChanges and one with no options.
    for (TProviderOptions options : {TProviderOptions(poPropogateChanges), TProviderOptions(0)}) {
        SCOPED_TRACE(options);
        auto t = Open(kContas, upWhereAll, options);
        t->dsp.BeforeUpdateRecord = [](TDataSetProvider &, TDataSet &, TClientDataSet &delta, TUpdateKind kind,
                                       bool &) {
            // Only inserts are altered: the handler writes NOME into the delta before the INSERT
            // is built.
            if (kind == ukInsert) {
                delta.Edit();
                delta.FieldByName("NOME")->setAsString("nome dado ao gravar");
                delta.Post();
            }
        };
        t->cds.Append();
        // The codes differ per pass because CODIGO is unique and the first pass's row is not
        // deleted.
        t->cds.FieldByName("CODIGO")->setAsString(options ? "4.1" : "4.2");
        t->cds.Post();
        EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
        // With poPropogateChanges, the value set in the delta comes back into the client row.
        // Without it, the client's NOME stays empty although the database stored it, as the check
        // below shows.
        EXPECT_EQ(t->cds.FieldByName("NOME")->AsString(), options ? "nome dado ao gravar" : "");
    }
    EXPECT_EQ(Rows("SELECT CODIGO, NOME FROM CONTA WHERE CODIGO LIKE '4.%' ORDER BY CODIGO"),
              QStringList({"4.1|nome dado ao gravar", "4.2|nome dado ao gravar"}));
}

TEST_F(CdsApply, CommandTextParamsAndFieldProperties)
{
    seed(*conn);
    auto t = Open("SELECT * FROM CONTA");
    EXPECT_EQ(t->cds.RecordCount(), 3);
    t->cds.Close();
    // The client's statement and parameters go to the source.
    t->cds.CommandText = "SELECT * FROM CONTA WHERE PK_CONTA = :ID";
    // The parameter is matched to :ID by name, so only row 2 is returned.
    t->cds.Params.CreateParam(ftInteger, "ID")->setAsInteger(2);
    t->cds.Open();
    EXPECT_EQ(t->cds.RecordCount(), 1);
    EXPECT_EQ(t->cds.FieldByName("NOME")->AsString(), "dois");
    // Field properties of the database: sizes, NOT NULL as required except
    // for the key columns PK_ and DB.
    EXPECT_EQ(t->cds.FieldByName("CODIGO")->Size, 10);
    EXPECT_TRUE(t->cds.FieldByName("CODIGO")->Required);
    EXPECT_FALSE(t->cds.FieldByName("PK_CONTA")->Required);
    EXPECT_FALSE(t->cds.FieldByName("DB")->Required);
    EXPECT_EQ(t->cds.FieldByName("VALOR")->DataType, ftFMTBcd);
    EXPECT_EQ(t->cds.FieldByName("OBS")->DataType, ftMemo);

    t->cds.Close();
    t->cds.CommandText = "SELECT CODIGO FROM CONTA ORDER BY CODIGO DESC";
    t->cds.Open();
    EXPECT_EQ(t->cds.FieldCount(), 1);
    EXPECT_EQ(t->cds.FieldByName("CODIGO")->AsString(), "1.3");

    // Options 0 leave out poAllowCommandText, so changing CommandText makes Open throw and the
    // data set stays closed.
    auto closed = Open(kContas, upWhereAll, 0);
    closed->cds.Close();
    closed->cds.CommandText = "SELECT * FROM FICHA";
    try {
        closed->cds.Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "dspTeste: CommandText changes are not allowed");
    }
    EXPECT_FALSE(closed->cds.Active());
}

TEST_F(CdsApply, UniqueKeysAreCheckedOnPostButNotKeyColumns)
{
    seed(*conn);
    auto t = Open(kContas);
    // Two new rows with the same temporary key: the key column is no unique key.
    for (int i = 0; i < 2; ++i) {
        t->cds.Append();
        // Both new rows use -5, and Post accepts the repeat. The database later replaces both
        // placeholders from the generator.
        t->cds.FieldByName("PK_CONTA")->setAsInteger(-5);
        t->cds.FieldByName("CODIGO")->setAsString(QString("8.%1").arg(i));
        t->cds.Post();
    }
    // CODIGO has a unique index: refused before it reaches the database.
    t->cds.Append();
    t->cds.FieldByName("CODIGO")->setAsString("1.2");
    // "1.2" already exists among the loaded rows, so Post throws.
    EXPECT_THROW(t->cds.Post(), EDatabaseError);
    // Cancel discards the refused append, so only the two "8.x" rows are applied.
    t->cds.Cancel();
    EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
    // The generator gives 101 and 102 in insert order, in place of the -5 placeholders.
    EXPECT_EQ(Rows("SELECT PK_CONTA, CODIGO FROM CONTA WHERE CODIGO LIKE '8.%' ORDER BY CODIGO"),
              QStringList({"101|8.0", "102|8.1"}));
}

TEST_F(CdsApply, WithoutAutoRefreshANewRowKeepsItsPlaceholder)
{
    seed(*conn);
    // Options poAllowCommandText only. With these, the new row is not refreshed from the database
    // after the insert.
    auto t = Open(kContas, upWhereAll, poAllowCommandText);
    t->cds.Append();
    t->cds.FieldByName("PK_CONTA")->setAsInteger(-7);
    t->cds.FieldByName("DB")->setAsInteger(-1);
    t->cds.FieldByName("CODIGO")->setAsString("7.7");
    t->cds.Post();
    EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
    // The client keeps -7 while the database row got 101. A later edit of this row through the
    // data set would use -7.
    EXPECT_EQ(t->cds.FieldByName("PK_CONTA")->AsInteger(), -7);
    EXPECT_EQ(Rows("SELECT PK_CONTA FROM CONTA WHERE CODIGO = '7.7'"), QStringList{"101"});
}

TEST_F(CdsApply, NamesAreWrittenAsTheDatabaseStoresThem)
{
    // Quoted names keep their case. Statements built by the provider must quote "Minusc", "Id" and
    // "Nome" as stored.
    conn->ExecuteDirect("CREATE TABLE \"Minusc\" (\"Id\" INTEGER NOT NULL PRIMARY KEY, \"Nome\" VARCHAR(10))");
    conn->ExecuteDirect("INSERT INTO \"Minusc\" VALUES (1, 'a')");
    auto t = Open("SELECT * FROM \"Minusc\"", upWhereKeyOnly);
    t->cds.Edit();
    t->cds.FieldByName("Nome")->setAsString("b");
    t->cds.Post();
    t->cds.Append();
    t->cds.FieldByName("Id")->setAsInteger(2);
    t->cds.FieldByName("Nome")->setAsString("c");
    t->cds.Post();
    EXPECT_EQ(t->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(Rows("SELECT \"Id\", \"Nome\" FROM \"Minusc\" ORDER BY 1"), QStringList({"1|b", "2|c"}));
}

// Needs no database. The update table is the first name after a FROM that is not inside a string,
// a comment or a subselect. Unquoted names come back in upper case and quoted ones as written. A
// derived table or a missing FROM gives an empty name.
TEST(CdsProvider, UpdateTableIsTheFirstAfterFrom)
{
    struct Case { const char *sql; const char *table; };
    const Case cases[] = {
        {"SELECT * FROM CONTA", "CONTA"},
        {"select a.mexer from cadcli a where a.db = 1", "CADCLI"},
        {"SELECT    R.CONTA_SIOPS_2016 FROM RECDIS R  INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE", "RECDIS"},
        {"SELECT (SELECT MAX(X) FROM B) M, A.* FROM \"Tab\" A", "Tab"},
        {"SELECT 'FROM X' AS T FROM Y", "Y"},
        {"-- FROM Z\nSELECT * /* FROM Q */ FROM\n  W", "W"},
        {"SELECT * FROM (SELECT 1 FROM RDB$DATABASE)", ""},
        {"SELECT 1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDataSetProvider::UpdateTableName(c.sql), c.table) << c.sql;
}

TEST_F(CdsApply, RowsOfOneShapeShareOnePreparedStatement)
{
    seed(*conn);
    // The check constraint makes the update of row 3 fail at the database.
    conn->ExecuteDirect("ALTER TABLE CONTA ADD CONSTRAINT CK_CONTA_NOME CHECK (NOME <> 'proibido')");
    conn->ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (4, -1, '1.4', 'quatro', 40)");
    conn->ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (5, -1, '1.5', 'cinco', 50)");
    auto t = Open(kContas, upWhereKeyOnly);
    t->cds.FieldByName("PK_CONTA")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    // Reads this connection's attachment id, so the monitoring query below counts only statements
    // prepared by the provider's connection.
    TSQLQuery self;
    self.setSQLConnection(conn.get());
    self.SQL.setText("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    self.Open();
    const QString attachment = self.Fields[0]->AsString();
    self.Close();
    // Read on a connection of its own, so each count is a fresh look.
    auto preparedUpdates = [&] {
        // The number of UPDATE statements currently prepared on that attachment, as a string.
        return Rows("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = " + attachment
                    + " AND MON$SQL_TEXT STARTING WITH 'UPDATE'")
            .value(0);
    };
    // One entry per row, taken just before its statement runs.
    QStringList before;   // statements prepared when each row comes up
    t->dsp.BeforeUpdateRecord = [&](TDataSetProvider &, TDataSet &, TClientDataSet &, TUpdateKind, bool &) {
        before << preparedUpdates();
    };
    auto edit = [&](int key, const char *field, const char *value) {
        ASSERT_TRUE(t->cds.Locate("PK_CONTA", key));
        t->cds.Edit();
        t->cds.FieldByName(field)->setAsString(value);
        t->cds.Post();
    };
    // Rows 1, 2, 3 and 5 change only NOME, so they share one statement shape. Row 4 changes
    // CODIGO, which is a second shape.
    edit(1, "NOME", "um 2");
    edit(2, "NOME", "dois 2");
    edit(3, "NOME", "proibido");   // the database refuses it
    edit(4, "CODIGO", "9.9");
    edit(5, "NOME", "cinco 2");     // the first statement again, after its failure

    // Only row 3 is refused. The limit of -1 lets rows 4 and 5 be applied after it.
    EXPECT_EQ(t->cds.ApplyUpdates(-1), 1);
    // A shape is prepared when its first row comes and serves the rows after.
    EXPECT_EQ(before, QStringList({"0", "1", "1", "1", "2"}));
    // Every prepared statement is released once the apply ends.
    EXPECT_EQ(preparedUpdates(), "0");   // none left behind by the apply
    EXPECT_EQ(t->cds.ChangeCount(), 1);
    EXPECT_EQ(Rows("SELECT PK_CONTA, CODIGO, NOME FROM CONTA ORDER BY PK_CONTA"),
              QStringList({"1|1.1|um 2", "2|1.2|dois 2", "3|1.3|tres", "4|9.9|quatro", "5|1.5|cinco 2"}));
    ASSERT_TRUE(t->cds.Locate("PK_CONTA", 3));
    // The refused row stays pending as a modification.
    EXPECT_EQ(t->cds.UpdateStatus(), usModified);
}
