/*
 * Tests the database connection layer against a real embedded database. It covers parameter lists,
 * transactions as seen from a second connection, connect and disconnect events, engine error texts
 * and codes, client library loading, table metadata and read-only SQL data sets. Most tests use
 * the SqlConnection fixture, whose database already holds table T; a few stand alone to check pure
 * helpers or process exit. Visibility is checked by doing work on one connection and counting rows
 * from another.
 */
#include "db_firebird_support.h"

#include "platform/db/FirebirdClient.h"
#include "platform/db/FirebirdSession.h"

#include <QFile>

class SqlConnection : public FirebirdDatabaseTest
{
protected:
    // Creates table T through a connection that closes when SetUp returns. Outside a transaction
    // the DDL commits at once, so each test's own connections see the table.
    void SetUp() override
    {
        FirebirdDatabaseTest::SetUp();
        auto c = Connect();
        c->ExecuteDirect(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
    }

    // Counting through a given connection shows what that connection's transaction can see.
    static int Count(TSQLConnection &c)
    {
        return Scalar(c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt();
    }
};

TEST_F(SqlConnection, ParametersCompareNamesWithoutCase)
{
    TConnectionParams p;
    p.setValue(QStringLiteral("Database"), QStringLiteral("/a.fdb"));
    p.Add(QStringLiteral("Trim Char=True"));
    // A name that differs only in case replaces the existing entry's value. Text keeps the
    // spelling used when the entry was first added, so there are two entries and the first line
    // reads "Database=/b.fdb".
    p.setValue(QStringLiteral("DATABASE"), QStringLiteral("/b.fdb"));
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Values(QStringLiteral("database")), QStringLiteral("/b.fdb"));
    EXPECT_EQ(p.Values(QStringLiteral("TRIM CHAR")), QStringLiteral("True"));
    EXPECT_EQ(p.Values(QStringLiteral("Password")), QString());
    EXPECT_EQ(p.Text(), QStringLiteral("Database=/b.fdb\nTrim Char=True"));
    // Lines may end with CR LF or LF, and only the first equals sign splits the name from the
    // value, so the second line's value keeps its trailing "=x".
    p.setText(QStringLiteral("User_Name=ZMQXZUT4\r\nPassword=qelt=x\n"));
    EXPECT_EQ(p.Values(QStringLiteral("password")), QStringLiteral("qelt=x"));
    p.Remove(QStringLiteral("USER_NAME"));
    EXPECT_FALSE(p.Contains(QStringLiteral("User_Name")));
}

TEST_F(SqlConnection, OutsideATransactionEachStatementCommitsAtOnce)
{
    auto a = Connect();
    auto b = Connect();
    EXPECT_FALSE(a->InTransaction());
    a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
    // Connection b sees the row at once, so the insert committed without an explicit transaction.
    EXPECT_EQ(Count(*b), 1);
    // A failing statement leaves nothing behind and the next one runs.
    EXPECT_THROW(a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'repetido')")), EFirebirdError);
    a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (2, 'dois')"));
    EXPECT_EQ(Count(*b), 2);
}

TEST_F(SqlConnection, CommitAndRollbackAsASecondConnectionSeesThem)
{
    auto a = Connect();
    auto b = Connect();
    TDBXTransaction *t = a->BeginTransaction();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(a->InTransaction());
    a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
    EXPECT_EQ(Count(*a), 1);   // the transaction sees its own work
    EXPECT_EQ(Count(*b), 0);   // others do not, yet
    // Commit frees the handle and clears the caller's pointer, and only then does b see the row.
    a->CommitFreeAndNil(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(a->InTransaction());
    EXPECT_EQ(Count(*b), 1);

    t = a->BeginTransaction();
    a->ExecuteDirect(QStringLiteral("DELETE FROM T"));
    TParams p;
    p.CreateParam(ftUnknown, QStringLiteral("ID"))->setAsInteger(5);
    // The :ID marker is bound from the TParams entry named ID.
    a->Execute(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"), &p);
    EXPECT_EQ(Count(*a), 1);
    // Rollback undoes both the delete and the insert, so both connections again see only ID 1.
    a->RollbackFreeAndNil(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(Scalar(*b, QStringLiteral("SELECT ID FROM T")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(*a, QStringLiteral("SELECT ID FROM T")), QStringLiteral("1"));

    // A statement that fails inside a transaction does not end it.
    t = a->BeginTransaction();
    a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (2, 'dois')"));
    EXPECT_THROW(a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (2, 'de novo')")), EFirebirdError);
    EXPECT_TRUE(a->InTransaction());
    a->CommitFreeAndNil(t);
    EXPECT_EQ(Count(*b), 2);

    // Passing a null handle to these calls does nothing and throws nothing.
    TDBXTransaction *none = nullptr;
    a->CommitFreeAndNil(none);  // nothing to do
    a->RollbackIncompleteFreeAndNil(none);
}

TEST_F(SqlConnection, ClosingRollsBackUnfinishedWorkAndTheLateCommitFails)
{
    auto a = Connect();
    TDBXTransaction *t = a->BeginTransaction();
    a->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
    a->Close();
    // Close rolled back the open transaction; the handle stays allocated but is no longer active.
    EXPECT_FALSE(a->InTransaction());
    EXPECT_FALSE(t->Active());
    // The late commit throws, yet still frees the handle and clears the pointer.
    const auto e = CaughtFrom<EFirebirdError>([&] { a->CommitFreeAndNil(t); });
    EXPECT_EQ(e.Message(), QStringLiteral("Transaction is not active; its work was rolled back"));
    EXPECT_EQ(t, nullptr);
    a->Open();
    // Reopening shows the insert was never committed.
    EXPECT_EQ(Count(*a), 0);

    // A transaction handle may outlive its connection.
    TDBXTransaction *orphan = a->BeginTransaction();
    // The connection is destroyed first, and deleting the handle afterwards must still complete
    // without a crash.
    a.reset();
    delete orphan;
}

TEST_F(SqlConnection, ConnectEventsRunAroundConnectAndDisconnect)
{
    auto c = Connect(QString(), false);
    QStringList log;
    c->BeforeConnect = [&](TSQLConnection &conn) {
        log << QStringLiteral("BeforeConnect");
        EXPECT_FALSE(conn.Connected());
    };
    c->AfterConnect = [&](TSQLConnection &conn) {
        log << QStringLiteral("AfterConnect");
        EXPECT_TRUE(conn.Connected());
    };
    c->BeforeDisconnect = [&](TSQLConnection &) { log << QStringLiteral("BeforeDisconnect"); };
    c->AfterDisconnect = [&](TSQLConnection &) { log << QStringLiteral("AfterDisconnect"); };
    // Open on an already connected connection and Close on a closed one fire no further events, so
    // each event appears once in the log.
    c->setConnected(true);
    c->Open();
    c->setConnected(false);
    c->Close();
    EXPECT_EQ(log, (QStringList{"BeforeConnect", "AfterConnect", "BeforeDisconnect", "AfterDisconnect"}));
}

TEST_F(SqlConnection, ADataSetOnAClosedConnectionConnectsItThroughBeforeConnect)
{
    // This connection sets only the library name and the user; the database path comes from
    // BeforeConnect at each connect.
    TSQLConnection c;
    c.VendorLib = QStringLiteral("FBCLIENT.DLL");
    c.Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
    // The handler fills in the database at every connect.
    int connects = 0;
    c.BeforeConnect = [&](TSQLConnection &conn) {
        ++connects;
        conn.Params.setValue(QStringLiteral("Database"), DatabasePath());
    };
    TSQLQuery q;
    q.setSQLConnection(&c);
    q.SQL.setText(QStringLiteral("SELECT COUNT(*) FROM T"));
    // Opening a data set on a closed connection connects it first, which runs BeforeConnect.
    q.Open();
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(q.Fields[0]->AsInteger(), 0);

    // Closing the connection closes its data sets.
    c.Close();
    EXPECT_FALSE(q.Active());
    // Reopening connects again, so the handler runs a second time.
    q.Open();
    EXPECT_EQ(connects, 2);
}

TEST_F(SqlConnection, AnAbortInBeforeConnectLeavesTheConnectionClosed)
{
    auto c = Connect(QString(), false);
    bool afterConnect = false;
    c->BeforeConnect = [](TSQLConnection &) { throw EAbort(); };
    c->AfterConnect = [&](TSQLConnection &) { afterConnect = true; };
    // The EAbort thrown by BeforeConnect propagates unchanged, and the connection stays closed.
    EXPECT_THROW(c->Open(), EAbort);
    EXPECT_FALSE(c->Connected());

    TSQLQuery q;
    q.setSQLConnection(c.get());
    q.SQL.setText(QStringLiteral("SELECT * FROM T"));
    // Each path that connects implicitly, opening a data set or executing a statement, fails the
    // same way, and AfterConnect never runs.
    EXPECT_THROW(q.Open(), EAbort);
    EXPECT_FALSE(q.Active());
    EXPECT_THROW(c->ExecuteDirect(QStringLiteral("DELETE FROM T")), EAbort);
    EXPECT_FALSE(c->Connected());
    EXPECT_FALSE(afterConnect);
}

TEST_F(SqlConnection, EngineErrorsCarryTheEngineTextAndCodes)
{
    auto c = Connect();
    struct Case { const char *sql; const char *message; int sqlCode; QList<int> codes; };
    // The message joins the engine's status lines with newlines. ErrorCode is the first entry of
    // ErrorCodes, and SQLCode is the engine's SQL code.
    const Case cases[] = {
        {"SELECT * FROM FOO", "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\nAt line 1, column 15", -204,
         {335544569, 335544436, 335544580, 335544382, 336397208}},
        {"SELECT NADA FROM T", "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nNADA\nAt line 1, column 8", -206,
         {335544569, 335544436, 335544578, 335544382, 336397208}},
        {"SELEC 1 FROM T", "Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1, column 1\nSELEC", -104,
         {335544569, 335544436, 335544634, 335544382}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        const auto e = CaughtFrom<EFirebirdError>([&] { Query(*c, QString::fromLatin1(k.sql)); });
        EXPECT_EQ(e.Message(), QString::fromLatin1(k.message));
        EXPECT_EQ(e.SQLCode(), k.sqlCode);
        EXPECT_EQ(e.ErrorCodes(), k.codes);
        EXPECT_EQ(e.ErrorCode(), 335544569);
        EXPECT_EQ(e.ClassName(), QStringLiteral("EFirebirdError"));
    }
    c->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
    const auto dup = CaughtFrom<EFirebirdError>([&] { c->ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'x')")); });
    EXPECT_EQ(dup.ErrorCode(), 335544665);
    EXPECT_TRUE(dup.Message().startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"")));
    EXPECT_EQ(dup.SQLCode(), -803);

    // Twenty-one characters exceed T's VARCHAR(20) column.
    const auto longText = CaughtFrom<EFirebirdError>(
        [&] { c->ExecuteDirect(QStringLiteral("UPDATE T SET NOME = '123456789012345678901'")); });
    EXPECT_EQ(longText.ErrorCode(), 335544321);

    // The connection goes on after every error.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT NOME FROM T")), QStringLiteral("um"));

    // Opening a statement that returns no cursor raises EDatabaseError, and the unchanged count
    // shows that the delete did not take effect.
    const auto notQuery = CaughtFrom<EDatabaseError>([&] { Query(*c, QStringLiteral("DELETE FROM T")); });
    EXPECT_EQ(notQuery.Message(), QStringLiteral("Cursor not returned from Query"));
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1"));
}

TEST_F(SqlConnection, AMissingDatabaseFailsToConnect)
{
    const QString missing = TempPath(QStringLiteral("NAOEXISTE.FDB"));
    auto c = Connect(missing, false);
    const auto e = CaughtFrom<EFirebirdError>([&] { c->Open(); });
    // The message names the file path exactly as given, which is why the expected text is built
    // from the same string.
    EXPECT_EQ(e.Message(), QStringLiteral("I/O error during \"open\" operation for file \"%1\"\n"
                                          "Error while trying to open file\nNo such file or directory")
                               .arg(missing));
    EXPECT_EQ(e.ErrorCode(), 335544344);
    EXPECT_EQ(e.SQLCode(), -902);
    EXPECT_FALSE(c->Connected());

    // The folder does not exist either, so only the exception class is checked.
    auto wrongFolder = Connect(QStringLiteral("/pasta/que/nao/existe/RERI2024.FDB"), false);
    EXPECT_THROW(wrongFolder->Open(), EFirebirdError);
    EXPECT_FALSE(wrongFolder->Connected());

    // A file that is not a database.
    const QString text = TempPath(QStringLiteral("TEXTO.FDB"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Twenty thousand bytes of text give the engine an existing file that is not a database.
    f.write(QByteArray(20000, 'x'));
    f.close();
    auto notDatabase = Connect(text, false);
    EXPECT_THROW(notDatabase->Open(), EFirebirdError);
}

TEST_F(SqlConnection, AServerThatDoesNotAnswerIsANetworkError)
{
    // The location puts port 1 after the host, separated by a slash, before the database path; the
    // test relies on nothing answering on that port.
    auto c = Connect(QStringLiteral("127.0.0.1/1:") + DatabasePath(), false);
    const auto e = CaughtFrom<EFirebirdError>([&] { c->Open(); });
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to complete network request to host \"127.0.0.1\".\n")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().toUpper().contains(QStringLiteral("UNABLE TO COMPLETE")));
    EXPECT_EQ(e.ErrorCode(), 335544721);
    EXPECT_FALSE(c->Connected());
}

TEST(FirebirdClientLibrary, WindowsNamesMeanTheSystemLibraryAndOthersLoadAsGiven)
{
    // Each of these Windows-style names, including a full path and the empty string, resolves to
    // the library named by SIOPS_FBCLIENT_LIBRARY. A non-Windows path passes through as given.
    for (const char *name : {"fbclient.dll", "FBCLIENT.DLL", "fbclient.DLL", "gds32.dll", "C:\\Firebird\\fbclient.dll", ""})
        EXPECT_EQ(FirebirdClient::ResolveLibraryName(QString::fromLatin1(name)), QStringLiteral(SIOPS_FBCLIENT_LIBRARY))
            << name;
    EXPECT_EQ(FirebirdClient::ResolveLibraryName(QStringLiteral("/opt/fb/lib/libfbclient.so")),
              QStringLiteral("/opt/fb/lib/libfbclient.so"));
    EXPECT_TRUE(CanLoadClientLibrary(QStringLiteral("fbclient.DLL")));
    EXPECT_TRUE(CanLoadClientLibrary(QStringLiteral("libfbclient.so.2")));
    EXPECT_FALSE(CanLoadClientLibrary(QStringLiteral("/nao/existe/libfbclient.so")));
    // A library that loads but is no Firebird client.
    EXPECT_FALSE(CanLoadClientLibrary(QStringLiteral("libz.so.1")));
    // The test process is expected to run with FIREBIRD_LOCK set to a non-empty value.
    EXPECT_FALSE(qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"));
}

TEST_F(SqlConnection, AClientLibraryThatCannotLoadIsNamedInTheError)
{
    auto c = Connect(QString(), false);
    c->VendorLib = QStringLiteral("/nao/existe/fbclient-x.so");
    const auto e = CaughtFrom<EFirebirdError>([&] { c->Open(); });
    // The message starts with the path exactly as set, followed by " (".
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to load /nao/existe/fbclient-x.so (")))
        << e.Message().toStdString();
    EXPECT_FALSE(c->Connected());
}

TEST_F(SqlConnection, TableInfoListsKeysIndexesAndNotNullColumns)
{
    auto c = Connect();
    c->ExecuteDirect(QStringLiteral("CREATE DOMAIN D_OBRIG AS INTEGER NOT NULL"));
    c->ExecuteDirect(QStringLiteral(
        "CREATE TABLE CONTAS (PK_CONTA INTEGER NOT NULL, DB INTEGER, CODIGO VARCHAR(10) NOT NULL, "
        "NIVEL D_OBRIG, NOME VARCHAR(40), CONSTRAINT PK_CONTAS PRIMARY KEY (PK_CONTA), "
        "CONSTRAINT UNQ_CONTAS UNIQUE (DB, CODIGO))"));
    c->ExecuteDirect(QStringLiteral("CREATE DESCENDING INDEX IDX_CONTAS_NOME ON CONTAS (NOME)"));
    // The table name is matched without regard to case and returned in upper case. Columns come in
    // declaration order, and NIVEL counts as not null through its domain.
    const TSQLTableInfo info = ReadTableInfo(*c, QStringLiteral("contas"));
    EXPECT_EQ(info.TableName, QStringLiteral("CONTAS"));
    EXPECT_EQ(info.Columns, (QStringList{"PK_CONTA", "DB", "CODIGO", "NIVEL", "NOME"}));
    EXPECT_EQ(info.NotNullColumns, (QStringList{"PK_CONTA", "CODIGO", "NIVEL"}));
    EXPECT_EQ(info.PrimaryKey, QStringList{"PK_CONTA"});
    ASSERT_EQ(info.UniqueKeys.size(), 1);
    EXPECT_EQ(info.UniqueKeys[0], (QStringList{"DB", "CODIGO"}));
    // The primary key, the unique constraint and the explicit descending index each appear once.
    ASSERT_EQ(info.Indexes.size(), 3);
    for (const TSQLIndexInfo &index : info.Indexes) {
        if (index.Name == QLatin1String("PK_CONTAS")) {
            EXPECT_TRUE(index.Primary);
            EXPECT_TRUE(index.Unique);
        } else if (index.Name == QLatin1String("UNQ_CONTAS")) {
            EXPECT_FALSE(index.Primary);
            EXPECT_TRUE(index.Unique);
            EXPECT_EQ(index.Columns, (QStringList{"DB", "CODIGO"}));
        } else {
            EXPECT_EQ(index.Name, QStringLiteral("IDX_CONTAS_NOME"));
            EXPECT_TRUE(index.Descending);
            EXPECT_FALSE(index.Unique);
        }
    }
    // An unknown table gives empty info rather than an error.
    EXPECT_TRUE(ReadTableInfo(*c, QStringLiteral("NAO_EXISTE")).Columns.isEmpty());

    // The query's fields carry the NOT NULL flags, unless the program's rule says otherwise.
    auto q = Query(*c, QStringLiteral("SELECT * FROM CONTAS"));
    EXPECT_TRUE(q->FieldByName("PK_CONTA")->Required);
    EXPECT_TRUE(q->FieldByName("NIVEL")->Required);
    EXPECT_FALSE(q->FieldByName("DB")->Required);
    // The rule is static and is applied when fields are created on open, so the query is reopened
    // under it. The rule receives each column's name and NOT NULL flag and returns the Required
    // value to use.
    TSQLDataSet::SetFieldRequiredRule([](const QString &column, bool required) {
        return required && !column.startsWith(QLatin1String("PK_"));
    });
    q->Close();
    q->Open();
    // Clearing the rule keeps it from reaching later opens and other tests, without changing the
    // fields already created.
    TSQLDataSet::SetFieldRequiredRule(nullptr);
    EXPECT_FALSE(q->FieldByName("PK_CONTA")->Required);
    EXPECT_TRUE(q->FieldByName("CODIGO")->Required);
}

TEST_F(SqlConnection, SqlDataSetsAreReadOnlyAndKeepEveryRow)
{
    auto c = Connect();
    // One statement inserts 500 rows, with IDs 1 to 500 and NOME n1 to n500.
    c->ExecuteDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 500) DO BEGIN I = I + 1; "
        "INSERT INTO T VALUES (:I, 'n' || :I); END END"));
    TSQLDataSet ds;
    ds.setSQLConnection(c.get());
    ds.CommandType = ctTable;
    ds.setCommandText(QStringLiteral("T"));
    ds.Open();
    // A RecordCount of 500 shows every row was fetched, and Last reaches the row named n500.
    EXPECT_EQ(ds.RecordCount(), 500);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NOME")->AsString(), QStringLiteral("n500"));
    EXPECT_EQ(CaughtFrom<EDatabaseError>([&] { ds.Edit(); }).Message(),
              QStringLiteral("Cannot modify a read-only dataset"));
    // Append and Delete are refused just as Edit is.
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);

    TSQLDataSet orphan;
    orphan.setCommandText(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_EQ(CaughtFrom<EDatabaseError>([&] { orphan.Open(); }).Message(),
              QStringLiteral("SQLConnection property required for this operation"));

    TSQLDataSet bad;
    bad.setSQLConnection(c.get());
    bad.setCommandText(QStringLiteral("SELECT * FROM NAO_HA"));
    // A failed prepare leaves the data set unprepared, and after the command text changes, a new
    // prepare succeeds.
    EXPECT_THROW(bad.setPrepared(true), EFirebirdError);
    EXPECT_FALSE(bad.Prepared());
    bad.setCommandText(QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
    bad.setPrepared(true);
    EXPECT_TRUE(bad.Prepared());
}

TEST(FirebirdErrors, ALostLinkAlwaysCarriesTheNetworkRequestLine)
{
    struct Case { QString message; QList<int> codes; const char *location; QString expected; QList<int> expectedCodes; };
    const Case cases[] = {
        {QStringLiteral("Error reading data from the connection."), {335544726}, "servidor/3050:C:\\dados\\RERI2024.FDB",
         QStringLiteral("Unable to complete network request to host \"servidor\".\nError reading data from the connection."),
         {335544721, 335544726}},
        {QStringLiteral("Error writing data to the connection."), {335544727}, "10.0.0.5:/dados/RERI2024.FDB",
         QStringLiteral("Unable to complete network request to host \"10.0.0.5\".\nError writing data to the connection."),
         {335544721, 335544727}},
        // Already complete, or not a network failure: unchanged.
        {QStringLiteral("Unable to complete network request to host \"x\".\nError writing data to the connection."),
         {335544721, 335544727}, "x:/a.fdb",
         QStringLiteral("Unable to complete network request to host \"x\".\nError writing data to the connection."),
         {335544721, 335544727}},
        {QStringLiteral("Table unknown"), {335544569, 335544580}, "x:/a.fdb", QStringLiteral("Table unknown"),
         {335544569, 335544580}},
    };
    for (const Case &c : cases) {
        const EFirebirdError e = FirebirdStatement::WithNetworkHeader(EFirebirdError(c.message, c.codes, -902),
                                                                      QString::fromLatin1(c.location));
        EXPECT_EQ(e.Message(), c.expected);
        EXPECT_EQ(e.ErrorCodes(), c.expectedCodes);
        EXPECT_EQ(e.SQLCode(), -902);
    }
}

TEST(SqlConnectionLifetime, AConnectionStillOpenWhenTheProcessEndsDoesNotCrashIt)
{
    // The threadsafe style runs the child in a fresh process of the test binary, so the statics
    // below are created only there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through std::exit with an open connection and an active transaction, so
    // static destructors run. The test passes only if the process exits with code 0, and it sets
    // no requirement on its output.
    EXPECT_EXIT(
        {
            // Made before the client library loads, so destroyed after the
            // library's own exit work, as a program-wide object would be.
            static TSQLConnection connection;
            static QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("SAIDA.FDB"));
            TSQLConnection::CreateDatabase(path, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
            connection.Params.setValue(QStringLiteral("Database"), path);
            connection.Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
            connection.Open();
            connection.BeginTransaction();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
