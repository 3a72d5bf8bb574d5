/*
 * Gives each test its own database file in a temporary directory, made through the engine and
 * filled with the CONTA, FICHA, RECTAB and SOPK tables plus a generator and a before-insert
 * trigger on CONTA. SetUp creates the file and then opens conn on it. Connect builds further
 * connections with the same parameters; Rows uses one of them to read only committed data, and
 * Open wires a data set, provider and client data set over conn. TearDown clears any arguments
 * source a test gave KeyColumnRule, so it cannot reach the next test.
 */
#pragma once
// A fresh WIN1252 database per test, made through the embedded engine, with
// the tables the client-data-set tests apply to.

#include "platform/db/ClientDataSet.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class CdsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test touches a database
        // with nowhere to put its file.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("CDS.FDB"));
        // The file must exist before Connect can open it, and the user and password given here
        // must match the pair Connect puts in Params.
        TSQLConnection::CreateDatabase(m_path, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
        conn = Connect();
        // The trigger fills PK_CONTA from GEN_CONTA when it arrives NULL or negative, so an insert
        // with a negative placeholder key gets a generated one, and DB falls back to -1. CODIGO is
        // unique through its own index, apart from the primary key.
        for (const char *ddl : {
                 "CREATE TABLE CONTA (PK_CONTA INTEGER NOT NULL, DB INTEGER NOT NULL, CODIGO VARCHAR(10) NOT NULL, "
                 "NOME VARCHAR(40), VALOR NUMERIC(15,2), DIA DATE, OBS BLOB SUB_TYPE TEXT, "
                 "CONSTRAINT PK_CONTA_PK PRIMARY KEY (PK_CONTA))",
                 "CREATE UNIQUE INDEX UQ_CONTA_CODIGO ON CONTA (CODIGO)",
                 "CREATE GENERATOR GEN_CONTA",
                 "CREATE TRIGGER CONTA_BI FOR CONTA BEFORE INSERT AS BEGIN "
                 "IF (NEW.PK_CONTA IS NULL OR NEW.PK_CONTA < 0) THEN NEW.PK_CONTA = GEN_ID(GEN_CONTA, 1); "
                 "IF (NEW.DB IS NULL) THEN NEW.DB = -1; END",
                 "CREATE TABLE FICHA (FICHA INTEGER NOT NULL PRIMARY KEY, CODRE VARCHAR(25), CONTA_SIOPS VARCHAR(25))",
                 "CREATE TABLE RECTAB (CODRE VARCHAR(25) NOT NULL PRIMARY KEY, NOMRE VARCHAR(60), TIPO CHAR(1))",
                 "CREATE TABLE SOPK (PK_SOPK INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))",
             })
            conn->ExecuteDirect(QString::fromUtf8(ddl));
    }

    // An empty function removes whatever source a test installed through setArgs or
    // SetArgumentsSource.
    void TearDown() override { KeyColumnRule::SetArgumentsSource({}); }

    // Each call opens a new, separate connection on this test's file with dialect 3 and the
    // WIN1252 server character set; the caller owns it.
    std::unique_ptr<TSQLConnection> Connect()
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Name = QStringLiteral("Conexao");
        c->DriverName = QStringLiteral("Firebird");
        c->Params.setValue(QStringLiteral("Database"), m_path);
        c->Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
        c->Params.setValue(QStringLiteral("Password"), QStringLiteral("qelt"));
        c->Params.setValue(QStringLiteral("SQLDialect"), QStringLiteral("3"));
        c->Params.setValue(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
        c->Params.setValue(QStringLiteral("Trim Char"), QStringLiteral("True"));
        c->Open();
        return c;
    }

    // Rows of a query as "a|b|c" lines, NULL written as "-", read on a
    // connection of its own so that only committed work shows.
    QStringList Rows(const QString &sql)
    {
        // q is declared after other and so is destroyed first, which closes the query before its
        // connection goes away.
        auto other = Connect();
        TSQLQuery q;
        q.setSQLConnection(other.get());
        q.SQL.setText(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            // Cells follow the order of the select list, because Fields is read by position.
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << (q.Fields[i]->IsNull() ? QStringLiteral("-") : q.Fields[i]->AsString());
            out << cells.join(u'|');
        }
        return out;
    }

    // The usual triple over one statement.
    struct Triple
    {
        // cds points at dsp and dsp at sql, so declaring them in this order makes destruction run
        // from cds back to sql.
        TSQLDataSet sql;
        TDataSetProvider dsp;
        TClientDataSet cds;
    };
    std::unique_ptr<Triple> Open(const QString &statement, TUpdateMode mode = upWhereAll,
                                 TProviderOptions options = poIncFieldProps | poAutoRefresh | poPropogateChanges
                                                            | poAllowCommandText)
    {
        // The triple lives on the heap so the pointers between its members, set below, stay valid
        // after it is returned.
        auto t = std::make_unique<Triple>();
        t->sql.Name = QStringLiteral("sqlTeste");
        t->sql.setSQLConnection(conn.get());
        t->sql.setCommandText(statement);
        t->dsp.Name = QStringLiteral("dspTeste");
        t->dsp.DataSet = &t->sql;
        t->dsp.Options = options;
        t->dsp.UpdateMode = mode;
        t->cds.Name = QStringLiteral("cdsTeste");
        t->cds.SetProvider(&t->dsp);
        // Opening the client pulls its rows through dsp, which runs the statement on conn; the
        // triple must not outlive conn.
        t->cds.Open();
        return t;
    }

    // Opened in SetUp; tests run DDL on it, and every triple from Open reads through it.
    std::unique_ptr<TSQLConnection> conn;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
