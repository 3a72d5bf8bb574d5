/*
 * Gives tests a fixture base class and an exception-capture helper. A test derives from
 * FirebirdDatabaseTest and calls Connect for each connection it needs. It reads results with
 * Query, which returns an open query, or Scalar, which returns one text value. The temporary
 * folder, and the database file in it, are removed when the fixture is destroyed.
 */
#pragma once
// Each test gets a fresh WIN1252 database in its own temporary folder,
// created through the embedded engine, and connections configured as the
// program configures its own.

#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FirebirdDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, since no database path would exist.
        ASSERT_TRUE(m_dir.isValid());
        m_database = m_dir.filePath(QStringLiteral("TESTE.FDB"));
        TSQLConnection::CreateDatabase(m_database, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
    }

    // An empty location means the fixture's own database. Passing open as false lets a test
    // install events or change settings before connecting. The caller owns the returned
    // connection.
    std::unique_ptr<TSQLConnection> Connect(const QString &location = QString(), bool open = true)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Name = QStringLiteral("Conexao");
        c->DriverName = QStringLiteral("Firebird");
        c->VendorLib = QStringLiteral("fbclient.DLL");
        c->Params.setValue(QStringLiteral("Database"), location.isEmpty() ? m_database : location);
        c->Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
        c->Params.setValue(QStringLiteral("Password"), QStringLiteral("qelt"));
        c->Params.setValue(QStringLiteral("SQLDialect"), QStringLiteral("3"));
        c->Params.setValue(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
        c->Params.setValue(QStringLiteral("ServerCharSet"), QString());
        c->Params.setValue(QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommitted"));
        c->Params.setValue(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
        c->Params.setValue(QStringLiteral("Trim Char"), QStringLiteral("False"));
        if (open)
            c->Open();
        return c;
    }

public:
    // Runs a query and returns it open.
    static std::unique_ptr<TSQLQuery> Query(TSQLConnection &c, const QString &sql)
    {
        auto q = std::make_unique<TSQLQuery>();
        q->setSQLConnection(&c);
        q->SQL.setText(sql);
        q->Open();
        return q;
    }

    static QString Scalar(TSQLConnection &c, const QString &sql)
    {
        // Reads the first column of the first row. The query is destroyed at the end of this
        // statement, after its text has been copied into the returned string.
        return Query(c, sql)->Fields[0]->AsString();
    }

protected:
    QString DatabasePath() const { return m_database; }
    QString TempPath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_database;
};

template <typename Ex, typename Fn>
Ex CaughtFrom(Fn fn)
{
    try {
        fn();
    } catch (const Ex &e) {
        return e;
    }
    // No exception of type Ex was thrown, so the failure is recorded. A placeholder built from a
    // QString is returned so the caller's later checks still run.
    ADD_FAILURE() << "no exception of the expected class";
    return Ex(QStringLiteral("<none>"));
}
