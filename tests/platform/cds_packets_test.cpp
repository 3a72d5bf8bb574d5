// A client data set fetching its provider's rows in packets, against a real
// database: what one open reads, walking, the operations that need more
// records, saving while the cursor is open, and the cursor's release.

#include "cds_database.h"

#include <set>

namespace {

const char *kStatement = "SELECT ID, NOME FROM PACOTE ORDER BY ID";

QString nameOf(int id)
{
    return QStringLiteral("nome %1").arg(id);
}

}  // namespace

class CdsPackets : public CdsDatabaseTest
{
protected:
    void SetUp() override
    {
        CdsDatabaseTest::SetUp();
        conn->ExecuteDirect("CREATE TABLE PACOTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    }

    void Fill(int rows)
    {
        conn->ExecuteDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                           "WHILE (I <= %1) DO BEGIN "
                                           "INSERT INTO PACOTE (ID, NOME) VALUES (:I, 'nome ' || :I); I = I + 1; "
                                           "END END")
                                .arg(rows));
    }

    // The triple with the program's own fields, and a calculated one that
    // notes the records loaded: each is calculated when it arrives.
    struct Chain
    {
        TSQLDataSet sql;
        TDataSetProvider dsp;
        TClientDataSet cds;
        std::set<int> ids;
        int loaded = 0;   // records calculated, by their ID
    };
    std::unique_ptr<Chain> Make(int packetRecords, TSQLConnection *connection = nullptr)
    {
        auto c = std::make_unique<Chain>();
        c->sql.Name = QStringLiteral("sqlPacote");
        c->sql.setSQLConnection(connection ? connection : conn.get());
        c->sql.setCommandText(kStatement);
        c->dsp.Name = QStringLiteral("dspPacote");
        c->dsp.DataSet = &c->sql;
        c->dsp.Options = poIncFieldProps | poAutoRefresh | poPropogateChanges;
        c->cds.Name = QStringLiteral("cdsPacote");
        c->cds.SetProvider(&c->dsp);
        c->cds.PacketRecords = packetRecords;
        c->cds.AddField("ID", ftInteger);
        c->cds.AddField("NOME", ftString, 20);
        c->cds.AddField("CHEGADA", ftInteger, 0, fkCalculated);
        Chain *chain = c.get();
        c->cds.OnCalcFields = [chain](TDataSet &d) {
            chain->ids.insert(d.FieldByName("ID")->AsInteger());
            chain->loaded = int(chain->ids.size());
            d.FieldByName("CHEGADA")->setAsInteger(chain->loaded);
        };
        return c;
    }

    std::unique_ptr<Chain> Open(int packetRecords)
    {
        auto c = Make(packetRecords);
        c->cds.Open();
        return c;
    }

    // The IDs from the first record to Eof.
    static std::vector<int> Walk(TClientDataSet &cds)
    {
        std::vector<int> ids;
        for (cds.First(); !cds.Eof(); cds.Next())
            ids.push_back(cds.FieldByName("ID")->AsInteger());
        return ids;
    }

    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> ids;
        for (int i = from; i <= to; ++i)
            ids.push_back(i);
        return ids;
    }

    // Cursors of the statement open in the database, as its monitoring
    // tables tell another connection (the text split so as not to count
    // the asking statement itself).
    int OpenCursors()
    {
        return Rows("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE > 0 "
                    "AND MON$SQL_TEXT CONTAINING 'FROM PACOTE ' || 'ORDER BY ID'")
            .value(0)
            .toInt();
    }

    // Another connection drops the table: "" when it went through.
    QString DropFromAnotherConnection()
    {
        auto other = Connect();
        try {
            other->ExecuteDirect("DROP TABLE PACOTE");
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }
};

TEST_F(CdsPackets, OpenFetchesOnePacketAndWalkingSeesEveryRowOnce)
{
    for (int rows : {0, 1, 49, 50, 51, 120}) {
        SCOPED_TRACE(rows);
        conn->ExecuteDirect("DELETE FROM PACOTE");
        Fill(rows);
        auto c = Open(50);
        EXPECT_EQ(c->loaded, std::min(rows, 50));
        // The source keeps its cursor only while rows may follow.
        EXPECT_EQ(c->sql.Active(), rows >= 50);
        EXPECT_EQ(c->cds.Eof(), rows == 0);

        EXPECT_EQ(Walk(c->cds), Range(1, rows));
        EXPECT_EQ(c->loaded, rows);
        EXPECT_FALSE(c->sql.Active());
        EXPECT_FALSE(c->dsp.FetchingFor(&c->cds));
        // The records are there for going back and walking again.
        EXPECT_EQ(Walk(c->cds), Range(1, rows));
        if (rows > 0) {
            c->cds.Last();
            EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), rows);
            EXPECT_EQ(c->cds.FieldByName("NOME")->AsString(), nameOf(rows));
        }
        EXPECT_EQ(c->cds.RecordCount(), rows);
        EXPECT_EQ(c->loaded, rows);
    }
}

TEST_F(CdsPackets, GetNextPacketAndMoveByFetchOnlyWhatIsNeeded)
{
    Fill(120);
    auto c = Open(50);
    c->cds.MoveBy(49);   // the last record of the first packet
    EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), 50);
    EXPECT_FALSE(c->cds.Eof());
    EXPECT_EQ(c->loaded, 50);
    c->cds.Next();
    EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), 51);
    EXPECT_EQ(c->loaded, 100);
    EXPECT_EQ(c->cds.GetNextPacket(), 20);
    EXPECT_EQ(c->loaded, 120);
    // The current record stays where it was.
    EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), 51);
    EXPECT_EQ(c->cds.RecNo(), 51);
    EXPECT_EQ(c->cds.GetNextPacket(), 0);
    EXPECT_FALSE(c->sql.Active());

    auto d = Open(50);
    d->cds.setRecNo(75);
    EXPECT_EQ(d->cds.FieldByName("ID")->AsInteger(), 75);
    EXPECT_EQ(d->loaded, 100);
    EXPECT_EQ(d->cds.MoveBy(1000), 45);
    EXPECT_TRUE(d->cds.Eof());
    EXPECT_EQ(d->cds.FieldByName("ID")->AsInteger(), 120);

    // Without a packet size the next packet is all the rest.
    for (int size : {0, -1}) {
        auto e = Open(50);
        e->cds.PacketRecords = size;
        EXPECT_EQ(e->cds.GetNextPacket(), 70);
        EXPECT_FALSE(e->sql.Active());
    }
}

TEST_F(CdsPackets, OperationsThatNeedMoreRecordsFetchThem)
{
    Fill(120);
    struct Case
    {
        const char *name;
        std::function<void(TClientDataSet &)> run;
        int currentId;   // the record current afterwards
        int count;       // the records visible afterwards
    };
    const Case cases[] = {
        {"Last", [](TClientDataSet &d) { d.Last(); }, 120, 120},
        {"RecordCount", [](TClientDataSet &d) { EXPECT_EQ(d.RecordCount(), 120); }, 1, 120},
        {"Locate", [](TClientDataSet &d) { EXPECT_TRUE(d.Locate("NOME", nameOf(101))); }, 101, 120},
        {"Locate absent", [](TClientDataSet &d) { EXPECT_FALSE(d.Locate("ID", 121)); }, 1, 120},
        {"Lookup", [](TClientDataSet &d) { EXPECT_EQ(d.Lookup("ID", 117, "NOME").toString(), nameOf(117)); }, 1, 120},
        {"descending index",
         [](TClientDataSet &d) {
             d.IndexDefs.Add("DESC", "ID", ixDescending);
             d.setIndexName("DESC");
             d.First();
         },
         120, 120},
        {"FindKey",
         [](TClientDataSet &d) {
             d.setIndexFieldNames("NOME");
             EXPECT_TRUE(d.FindKey({nameOf(99)}));
         },
         99, 120},
        {"filter",
         [](TClientDataSet &d) {
             d.setFilter("ID > 100");
             d.setFiltered(true);
         },
         101, 20},
        {"data packet", [](TClientDataSet &d) { EXPECT_EQ(d.Data().Rows.size(), 120); }, 1, 120},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Open(50);
        ASSERT_EQ(c->loaded, 50);
        k.run(c->cds);
        EXPECT_EQ(c->loaded, 120);
        EXPECT_FALSE(c->sql.Active());
        EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), k.currentId);
        std::vector<int> ids = Walk(c->cds);
        EXPECT_EQ(int(ids.size()), k.count);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    }

    // An index or filter set before opening gets every record at once.
    for (bool filter : {false, true}) {
        SCOPED_TRACE(filter);
        auto c = Make(50);
        if (filter) {
            c->cds.setFilter("ID <= 3 OR ID >= 119");
            c->cds.setFiltered(true);
        } else {
            c->cds.setIndexFieldNames("NOME");
        }
        c->cds.Open();
        EXPECT_EQ(c->loaded, 120);
        EXPECT_EQ(Walk(c->cds).size(), filter ? 5u : 120u);
    }
}

TEST_F(CdsPackets, ChangesSaveWhileRowsAreStillToFetch)
{
    Fill(120);
    auto c = Open(50);
    c->cds.FieldByName("ID")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    ASSERT_TRUE(c->cds.Active());
    c->cds.setRecNo(10);
    c->cds.Edit();
    c->cds.FieldByName("NOME")->setAsString("dez");
    c->cds.Post();
    c->cds.setRecNo(20);
    c->cds.Delete();
    // Neither change gives a record a new key: nothing more was fetched.
    EXPECT_EQ(c->loaded, 50);
    EXPECT_EQ(c->cds.ChangeCount(), 2);
    EXPECT_EQ(c->cds.ApplyUpdates(0), 0);
    EXPECT_EQ(c->cds.ChangeCount(), 0);
    EXPECT_EQ(Rows("SELECT NOME FROM PACOTE WHERE ID IN (10, 20)"), QStringList{"dez"});
    EXPECT_TRUE(c->sql.Active());

    // Another connection saves a row not fetched yet while the cursor is open.
    auto other = Connect();
    EXPECT_EQ(other->ExecuteDirect("UPDATE PACOTE SET NOME = 'outro' WHERE ID = 100"), 1);
    other->ExecuteDirect("INSERT INTO PACOTE (ID, NOME) VALUES (500, 'outro novo')");

    // A new key is checked against every record, the unfetched ones too.
    c->cds.Append();
    c->cds.FieldByName("ID")->setAsInteger(110);
    EXPECT_THROW(c->cds.Post(), EDatabaseError);
    EXPECT_EQ(c->loaded, 120);
    c->cds.FieldByName("ID")->setAsInteger(121);
    c->cds.FieldByName("NOME")->setAsString("novo");
    c->cds.Post();
    EXPECT_EQ(c->cds.ApplyUpdates(0), 0);

    // The records are those of the moment of opening, each once, with the
    // program's own changes.
    std::vector<int> expected = Range(1, 121);
    expected.erase(expected.begin() + 19);
    EXPECT_EQ(Walk(c->cds), expected);
    ASSERT_TRUE(c->cds.Locate("ID", 10));
    EXPECT_EQ(c->cds.FieldByName("NOME")->AsString(), "dez");
    ASSERT_TRUE(c->cds.Locate("ID", 100));
    EXPECT_EQ(c->cds.FieldByName("NOME")->AsString(), nameOf(100));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM PACOTE"), QStringList{"121"});
}

TEST_F(CdsPackets, ClosingReleasesTheCursor)
{
    Fill(120);
    struct Case
    {
        const char *name;
        std::function<void(TClientDataSet &)> release;
    };
    const Case cases[] = {
        {"Close", [](TClientDataSet &d) { d.Close(); }},
        {"EmptyDataSet", [](TClientDataSet &d) { d.EmptyDataSet(); }},
        {"reopening", [](TClientDataSet &d) {
             d.Close();
             d.Open();
             d.Last();
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Open(50);
        ASSERT_TRUE(c->sql.Active());
        EXPECT_EQ(OpenCursors(), 1);
        k.release(c->cds);
        EXPECT_FALSE(c->sql.Active());
        EXPECT_FALSE(c->dsp.FetchingFor(&c->cds));
        EXPECT_EQ(OpenCursors(), 0);
    }
    // Nothing holds the table: another connection's DDL goes through.
    auto c = Open(50);
    c->cds.Close();
    EXPECT_EQ(DropFromAnotherConnection(), QString());
}

TEST_F(CdsPackets, AFetchCutOffIsAnErrorNotTheEnd)
{
    Fill(120);
    auto second = Connect();
    auto c = Make(50, second.get());
    c->cds.Open();
    ASSERT_EQ(c->loaded, 50);
    second->Close();   // closes the source and its cursor
    EXPECT_EQ(OpenCursors(), 0);
    EXPECT_THROW(c->cds.Last(), EDatabaseError);
    EXPECT_THROW(c->cds.RecordCount(), EDatabaseError);
    c->cds.Close();
    EXPECT_EQ(DropFromAnotherConnection(), QString());
}

TEST_F(CdsPackets, AnotherClientOpeningTheProviderCutsTheFetchOff)
{
    Fill(120);
    auto c = Open(50);
    TClientDataSet other;
    other.SetProvider(&c->dsp);
    other.PacketRecords = 50;
    other.Open();
    EXPECT_FALSE(c->dsp.FetchingFor(&c->cds));
    EXPECT_TRUE(c->dsp.FetchingFor(&other));
    c->cds.MoveBy(49);
    EXPECT_THROW(c->cds.Next(), EDatabaseError);
    EXPECT_EQ(c->cds.FieldByName("ID")->AsInteger(), 50);
    EXPECT_EQ(other.RecordCount(), 120);
    other.Close();
    // Opened again, it has every row.
    c->cds.Close();
    c->cds.Open();
    EXPECT_EQ(Walk(c->cds), Range(1, 120));
}

TEST_F(CdsPackets, InsideATransactionEveryRowComesAtOnce)
{
    Fill(120);
    TDBXTransaction *t = conn->BeginTransaction();
    auto c = Open(50);
    EXPECT_EQ(c->loaded, 120);
    EXPECT_FALSE(c->sql.Active());
    conn->CommitFreeAndNil(t);
    EXPECT_EQ(Walk(c->cds), Range(1, 120));
}

TEST_F(CdsPackets, ACallersTransactionDoesNotCutTheCursor)
{
    Fill(120);
    auto c = Open(50);
    c->cds.FieldByName("ID")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        TDBXTransaction *t = conn->BeginTransaction();
        c->cds.First();
        c->cds.Edit();
        c->cds.FieldByName("NOME")->setAsString(commit ? "gravado" : "desfeito");
        c->cds.Post();
        EXPECT_EQ(c->cds.ApplyUpdates(0), 0);
        if (commit)
            conn->CommitFreeAndNil(t);
        else
            conn->RollbackFreeAndNil(t);
        EXPECT_TRUE(c->sql.Active());
    }
    EXPECT_EQ(Rows("SELECT NOME FROM PACOTE WHERE ID = 1"), QStringList{"gravado"});
    EXPECT_EQ(Walk(c->cds), Range(1, 120));
    EXPECT_EQ(c->loaded, 120);
}

TEST_F(CdsPackets, AllRowsByDefault)
{
    Fill(120);
    auto c = Open(-1);
    EXPECT_EQ(c->cds.PacketRecords, -1);
    EXPECT_EQ(c->loaded, 120);
    EXPECT_FALSE(c->sql.Active());
    EXPECT_FALSE(c->dsp.FetchingFor(&c->cds));
    EXPECT_EQ(OpenCursors(), 0);
    EXPECT_EQ(c->cds.GetNextPacket(), 0);
    EXPECT_EQ(Walk(c->cds), Range(1, 120));
    EXPECT_EQ(DropFromAnotherConnection(), QString());
}
