// Posting edits row by row in a client data set, as the relationship screen
// does when it clears or fills every account's code: the whole loop must grow
// linearly with the rows. Target: 20,000 edits well under 1 s, and the time
// for 20,000 rows at most 2.3 times the time for 10,000. Then saving every
// row edited, through a provider into a database made on the spot.

#include "Medidas.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Saving: every row of a table edited, then applied in one go. Rows of one
// shape share one prepared UPDATE. Wall seconds: the database works too.
double saveEveryRow(int rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SALVA.FDB"));
    TSQLConnection::CreateDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    TSQLConnection conn;
    conn.Params.setValue(QStringLiteral("Database"), path);
    conn.Params.setValue(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    conn.Params.setValue(QStringLiteral("Password"), QStringLiteral("masterkey"));
    conn.Open();
    conn.ExecuteDirect(QStringLiteral("CREATE TABLE CONTA (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(10))"));
    conn.ExecuteDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                      "INSERT INTO CONTA VALUES (:I, 'C' || :I); I = I + 1; END END")
                           .arg(rows));
    TSQLDataSet sql;
    sql.setSQLConnection(&conn);
    sql.setParamCheck(false);
    sql.setCommandText(QStringLiteral("SELECT ID, CODIGO FROM CONTA"));
    TDataSetProvider dsp;
    dsp.DataSet = &sql;
    dsp.UpdateMode = upWhereKeyOnly;
    TClientDataSet cds;
    cds.SetProvider(&dsp);
    cds.Open();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        cds.Edit();
        cds.FieldByName("CODIGO")->Clear();
        cds.Post();
    }
    QElapsedTimer timer;
    timer.start();
    const int errors = cds.ApplyUpdates(0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (errors != 0 || cds.ChangeCount() != 0)
        std::printf("  wrong outcome: %d errors, %d changes left\n", errors, cds.ChangeCount());
    return seconds;
}

// Accounts with a numeric key (the table's primary key), an account code
// the grid is ordered by, and the code the user relates it to.
TDataPacket accounts(int rows)
{
    TDataPacket p;
    const struct
    {
        const char *name;
        TFieldType type;
        int size;
    } fields[] = {{"ID", ftInteger, 0}, {"CONTA", ftString, 20}, {"DESCRICAO", ftString, 120}, {"CODIGO", ftString, 10}};
    for (const auto &[name, type, size] : fields) {
        TPacketField f;
        f.Name = name;
        f.DataType = type;
        f.Size = size;
        p.Fields << f;
    }
    for (int i = 0; i < rows; ++i) {
        TPacketRow r;
        // Codes out of key order, so the index and the natural order differ.
        const int code = (i * 7919) % rows;
        r.Values << i + 1 << QStringLiteral("4.1.%1").arg(code, 8, 10, QLatin1Char('0'))
                 << QStringLiteral("Receita %1").arg(code) << QStringLiteral("%1").arg(code % 997 + 1);
        p.Rows << r;
    }
    p.UniqueKeys << QStringList{QStringLiteral("ID")};
    return p;
}

// Processor seconds of one pass over every row: edit, change, post.
double editEveryRow(int rows, const std::function<void(TClientDataSet &, int)> &change)
{
    TClientDataSet cds;
    cds.IndexDefs.Add(QStringLiteral("PK_CONTA"), QStringLiteral("CONTA"), ixUnique);
    cds.SetData(accounts(rows));
    cds.setIndexFieldNames(QStringLiteral("CONTA"));
    const double start = cpuMs() / 1e3;
    int n = 0;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        cds.Edit();
        change(cds, n++);
        cds.Post();
    }
    const double seconds = cpuMs() / 1e3 - start;
    if (n != rows || cds.ChangeCount() != rows)
        std::printf("  wrong outcome: %d rows visited, %d changes\n", n, cds.ChangeCount());
    return seconds;
}

// The best of three passes: the machine may be busy with other work.
double best(int rows, const std::function<void(TClientDataSet &, int)> &change)
{
    double seconds = editEveryRow(rows, change);
    for (int i = 0; i < 2; ++i)
        seconds = std::min(seconds, editEveryRow(rows, change));
    return seconds;
}

void measure(const char *what, const std::function<void(TClientDataSet &, int)> &change)
{
    const double small = best(10000, change);
    const double large = best(20000, change);
    std::printf("%-44s 10,000: %8.3f s  20,000: %8.3f s  ratio %5.2f  (target 20,000 < 1 s, ratio <= 2.3: %s)\n",
                what, small, large, large / small, large < 1.0 && large / small <= 2.3 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("client data set: posting an edit to every row (processor time)\n");
    measure("clear the code of every row", [](TClientDataSet &cds, int) { cds.FieldByName("CODIGO")->Clear(); });
    measure("set the code of every row", [](TClientDataSet &cds, int n) {
        cds.FieldByName("CODIGO")->setAsString(QStringLiteral("S%1").arg(n));
    });
    // Each post checks the new value of the unique key against every other
    // row's and frees the old one.
    measure("change the unique key of every row", [](TClientDataSet &cds, int) {
        TField *conta = cds.FieldByName("CONTA");
        conta->setAsString(conta->AsString() + QStringLiteral(".0"));
    });
    const double small = saveEveryRow(10000), large = saveEveryRow(20000);
    std::printf("%-44s 10,000: %8.3f s  20,000: %8.3f s  ratio %5.2f  (%.1f us a row, wall time)\n",
                "save every row edited", small, large, large / small, large / 20000 * 1e6);
    return 0;
}
