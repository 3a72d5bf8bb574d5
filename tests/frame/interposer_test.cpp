// The interposer client data set: key and entity columns, temporary keys
// that never repeat, the entity number in a parameter and in new rows, the
// required-fields listing in design mode, and a save through a provider.

#include "base/Intercept.Tclientdataset.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Dialogs.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks Intercept::TClientDataSet, which marks the key and DB columns with update, where and key
// flags, fills new rows with the entity number and a temporary negative key, and lists unfilled
// required fields in design mode. The entity number and the command-line arguments come from
// static sources set inside the tests. InterposerDatabase adds a file database whose triggers
// replace null or negative keys from a generator set to 50. The first applied insert therefore
// gets key 51, and the provider brings that key back to the client.
constexpr TProviderFlags kKeyFlags = pfInUpdate | pfInWhere | pfInKey;

class Interposer : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // These sources are static, so one left set would carry over into later tests.
        Intercept::TClientDataSet::SetEntityNumberSource({});
        KeyColumnRule::SetArgumentsSource({});
    }

    // A name with the case-sensitive prefix PK_, or named DB, becomes an integer field; all others
    // are 20-character strings, so the lower-case pk_conta below is a string field.
    static void Create(Intercept::TClientDataSet &cds, const QStringList &names)
    {
        for (const QString &n : names)
            cds.FieldDefs.Add(n, n.startsWith("PK_") || n == "DB" ? ftInteger : ftString, 20);
        cds.CreateDataSet();
    }
};

}  // namespace

// Of the three key-like columns only pk_conta gets the key flags, together with DB; PK_AD_REQ and
// PK_OUTRA keep the default flags.
TEST_F(Interposer, FlagsTheFirstKeyColumnAndTheEntityColumn)
{
    Intercept::TClientDataSet cds;
    Create(cds, {"PK_AD_REQ", "NOME", "pk_conta", "PK_OUTRA", "DB"});
    EXPECT_EQ(cds.FieldByName("pk_conta")->ProviderFlags, kKeyFlags);
    EXPECT_EQ(cds.FieldByName("DB")->ProviderFlags, kKeyFlags);
    EXPECT_EQ(cds.FieldByName("PK_AD_REQ")->ProviderFlags, DefaultProviderFlags);
    EXPECT_EQ(cds.FieldByName("PK_OUTRA")->ProviderFlags, DefaultProviderFlags);
    EXPECT_EQ(cds.FieldByName("NOME")->ProviderFlags, DefaultProviderFlags);

    // New rows: the entity number and a key from -1 to -10000.
    cds.Append();
    // With no source set, the entity number is -1.
    EXPECT_EQ(cds.FieldByName("DB")->AsInteger(), -1);
    const qint64 key = cds.FieldByName("pk_conta")->AsLargeInt();
    EXPECT_LE(key, -1);
    EXPECT_GE(key, -10000);
    // Only the flagged key column gets a temporary value.
    EXPECT_TRUE(cds.FieldByName("PK_AD_REQ")->IsNull());
    EXPECT_TRUE(cds.FieldByName("PK_OUTRA")->IsNull());
    cds.Cancel();

    // Values already given are kept; the program's own handler has the last word.
    Intercept::TClientDataSet::SetEntityNumberSource([] { return 5; });
    cds.OnNewRecord = [](TDataSet &ds) { ds.FieldByName("NOME")->setAsString("novo"); };
    cds.Append();
    EXPECT_EQ(cds.FieldByName("DB")->AsInteger(), 5);
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "novo");
    cds.Post();
}

TEST_F(Interposer, TemporaryKeysNeverRepeatWithinOneDataSet)
{
    Intercept::TClientDataSet cds;
    // Every key from -1 to -9999 is already taken: only -10000 is left.
    TDataPacket packet;
    // A packet of 9999 unmodified rows holding the keys -1 to -9999.
    TPacketField pk;
    pk.Name = "PK_FONRO";
    pk.DataType = ftLargeint;
    packet.Fields << pk;
    for (int k = 1; k <= 9999; ++k)
        packet.Rows.append({{QVariant(qlonglong(-k))}, rsUnmodified});
    cds.SetData(packet);
    cds.Append();
    EXPECT_EQ(cds.FieldByName("PK_FONRO")->AsLargeInt(), -10000);
    cds.Post();
    // With all of them taken the keys go on below.
    cds.Append();
    EXPECT_EQ(cds.FieldByName("PK_FONRO")->AsLargeInt(), -10001);
    cds.Post();

    // A deleted row still holds its key until the change is applied.
    Intercept::TClientDataSet small;
    Create(small, {"PK_X"});
    QSet<qint64> seen;
    // Each of the 300 appends must draw a key that no row in the data set holds yet.
    for (int i = 0; i < 300; ++i) {
        small.Append();
        seen.insert(small.FieldByName("PK_X")->AsLargeInt());
        small.Post();
    }
    EXPECT_EQ(seen.size(), 300);
}

// Of the three argument lists tried, only gerador, x, design shows the box; Design with a capital
// letter, or design as the second element, shows nothing.
TEST_F(Interposer, RequiredFieldsAreListedOnlyInDesignMode)
{
    Intercept::TClientDataSet cds;
    cds.Name = "CDS_AUX_TEMP";
    cds.FieldDefs.Add("PK_CONTA", ftInteger);
    cds.FieldDefs.Add("CODIGO", ftString, 10, true);
    cds.FieldDefs.Add("NOME", ftString, 10, true);
    cds.FieldDefs.Add("TIPO", ftString, 1, true);
    cds.CreateDataSet();

    for (const QStringList &args : {QStringList{"gerador"}, QStringList{"gerador", "x", "Design"},
                                    QStringList{"gerador", "design"}}) {
        KeyColumnRule::SetArgumentsSource([args] { return args; });
        TDialogRecorder dialogs;
        cds.Append();
        // TIPO is filled while CODIGO and NOME stay empty, so two required fields are missing.
        cds.FieldByName("TIPO")->setAsString("A");
        EXPECT_THROW(cds.Post(), EDatabaseError);
        cds.Cancel();
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << args.join(' ').toStdString();
    }

    KeyColumnRule::SetArgumentsSource([] { return QStringList{"gerador", "x", "design"}; });
    TDialogRecorder dialogs;
    cds.Append();
    cds.FieldByName("TIPO")->setAsString("A");
    try {
        cds.Post();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        // The post goes on to the platform's own check.
        EXPECT_EQ(e.Message(), "Field 'CODIGO' must have a value");
    }
    ASSERT_EQ(dialogs.Shown.size(), 1);
    // The box gives the data set's name and then each missing field followed by empty parentheses,
    // every line ending in CR.
    EXPECT_EQ(dialogs.Shown[0].Text, "** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r"
                                     "**CDS_AUX_TEMP**\rCODIGO()\rNOME()\r");
    EXPECT_EQ(dialogs.Shown[0].Buttons, QList<TMsgDlgBtn>{mbOK});
    // With everything filled nothing is shown.
    dialogs.clear();
    cds.FieldByName("CODIGO")->setAsString("1");
    cds.FieldByName("NOME")->setAsString("um");
    cds.Post();
    EXPECT_TRUE(dialogs.Shown.isEmpty());
}

namespace {

class InterposerDatabase : public Interposer
{
protected:
    // Each test gets a new database in its own temporary directory, with two VINCODIGO rows and
    // the generator set to 50. The client data set is wired to a provider over that database.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath("INTERPOSER.FDB");
        TSQLConnection::CreateDatabase(path, "ZMQXZUT4", "qelt");
        conn.Params.setValue("Database", path);
        conn.Params.setValue("User_Name", "ZMQXZUT4");
        conn.Params.setValue("Password", "qelt");
        conn.Params.setValue("ServerCharSet", "WIN1252");
        conn.Open();
        for (const char *ddl : {
                 "CREATE TABLE VINCODIGO (PK_VINCODIGO INTEGER NOT NULL PRIMARY KEY, DB INTEGER NOT NULL, "
                 "VINGRUPO VARCHAR(3) NOT NULL, VINCODIGO VARCHAR(3) NOT NULL, VINCODIGONOME VARCHAR(40))",
                 "CREATE UNIQUE INDEX UQ_VINCODIGO ON VINCODIGO (PK_VINCODIGO, DB)",
                 "CREATE TABLE FONRO (PK_FONRO INTEGER NOT NULL PRIMARY KEY, DB INTEGER NOT NULL, FONRO BIGINT, "
                 "DESCRICAO VARCHAR(40))",
                 "CREATE GENERATOR GEN_PK",
                 "CREATE TRIGGER VINCODIGO_BI FOR VINCODIGO BEFORE INSERT AS BEGIN "
                 "IF (NEW.PK_VINCODIGO IS NULL OR NEW.PK_VINCODIGO < 0) THEN NEW.PK_VINCODIGO = GEN_ID(GEN_PK, 1); END",
                 "CREATE TRIGGER FONRO_BI FOR FONRO BEFORE INSERT AS BEGIN "
                 "IF (NEW.PK_FONRO IS NULL OR NEW.PK_FONRO < 0) THEN NEW.PK_FONRO = GEN_ID(GEN_PK, 1); END",
             })
            conn.ExecuteDirect(ddl);
        // The two rows have different DB values, so the DB filter can be seen picking just one of
        // them.
        conn.ExecuteDirect("INSERT INTO VINCODIGO VALUES (1, 5, '001', '000', 'Recursos Ordinarios')");
        conn.ExecuteDirect("INSERT INTO VINCODIGO VALUES (2, 7, '001', '000', 'de outra entidade')");
        // The generator starts at 50, so the next insert through a trigger gets 51.
        conn.ExecuteDirect("SET GENERATOR GEN_PK TO 50");

        sql.setSQLConnection(&conn);
        dsp.DataSet = &sql;
        // poAutoRefresh and poPropogateChanges bring the key written by the trigger back to the
        // client after ApplyUpdates; poAllowCommandText lets the client's CommandText replace the
        // SQL.
        dsp.Options = poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText;
        cds.Name = "CDS_AUX_TEMP";
        cds.SetProvider(&dsp);
    }

    // Reads a table straight from the connection, bypassing the client data set, and returns each
    // row as its cells joined by a vertical bar.
    QStringList Rows(const QString &select)
    {
        TSQLQuery q;
        q.setSQLConnection(&conn);
        q.SQL.setText(select);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields[i]->AsString();
            out << cells.join('|');
        }
        return out;
    }

    QTemporaryDir m_dir;
    TSQLConnection conn;
    TSQLDataSet sql;
    TDataSetProvider dsp;
    Intercept::TClientDataSet cds;
};

}  // namespace

// A parameter created as a string with a lower-case name is found by its upper-case name and
// turned into an integer holding the entity number 5, so only the DB = 5 row comes back.
TEST_F(InterposerDatabase, EntityNumberGoesIntoTheParameterAndNewRows)
{
    Intercept::TClientDataSet::SetEntityNumberSource([] { return 5; });
    cds.CommandText = "SELECT * FROM VINCODIGO WHERE DB = :DB";
    cds.Params.CreateParam(ftString, "db");
    cds.Open();
    EXPECT_EQ(cds.Params.ParamByName("DB")->DataType, ftInteger);
    EXPECT_EQ(cds.Params.ParamByName("DB")->AsInteger(), 5);
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("VINCODIGONOME")->AsString(), "Recursos Ordinarios");
    // The key rule leaves the key columns optional for the client.
    EXPECT_FALSE(cds.FieldByName("PK_VINCODIGO")->Required);
    EXPECT_FALSE(cds.FieldByName("DB")->Required);
    EXPECT_TRUE(cds.FieldByName("VINGRUPO")->Required);

    // A row added as the registry's code writer adds it: only the codes set.
    cds.setIndexFieldNames("VINGRUPO;VINCODIGO");
    // The pair is not there yet, so the Insert that follows takes the adding path.
    ASSERT_FALSE(cds.Locate("VINGRUPO;VINCODIGO", QVariantList{"001", "001"}));
    cds.Insert();
    cds.FieldByName("VINGRUPO")->setAsString("001");
    cds.FieldByName("VINCODIGO")->setAsString("001");
    cds.FieldByName("VINCODIGONOME")->setAsString("Outro");
    const qint64 temporary = cds.FieldByName("PK_VINCODIGO")->AsLargeInt();
    EXPECT_LT(temporary, 0);
    cds.Post();
    // ApplyUpdates(-1) returns the number of errors; 0 means every change was applied.
    EXPECT_EQ(cds.ApplyUpdates(-1), 0);
    EXPECT_EQ(cds.FieldByName("PK_VINCODIGO")->AsInteger(), 51);   // the database's key came back
    // Written again in the same step: found and edited, by its real key.
    ASSERT_TRUE(cds.Locate("VINGRUPO;VINCODIGO", QVariantList{"001", "001"}));
    cds.Edit();
    cds.FieldByName("VINCODIGONOME")->setAsString("Outro, corrigido");
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(-1), 0);
    EXPECT_EQ(Rows("SELECT PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, VINCODIGONOME FROM VINCODIGO ORDER BY 1"),
              QStringList({"1|5|001|000|Recursos Ordinarios", "2|7|001|000|de outra entidade",
                           "51|5|001|001|Outro, corrigido"}));
}

// Reopening with another CommandText rebuilds the fields, so the key flags follow the new table's
// PK_ column and no field of the old table is left.
TEST_F(InterposerDatabase, ReopenedOnAnotherTableTakesThatTablesKey)
{
    cds.CommandText = "SELECT * FROM VINCODIGO";
    cds.Open();
    EXPECT_EQ(cds.FieldByName("PK_VINCODIGO")->ProviderFlags, kKeyFlags);
    cds.Close();
    cds.CommandText = "SELECT * FROM FONRO";
    cds.Open();
    EXPECT_EQ(cds.FieldByName("PK_FONRO")->ProviderFlags, kKeyFlags);
    EXPECT_EQ(cds.FieldByName("DB")->ProviderFlags, kKeyFlags);
    EXPECT_FALSE(cds.FindField("PK_VINCODIGO"));
    cds.Append();
    EXPECT_LT(cds.FieldByName("PK_FONRO")->AsLargeInt(), 0);
    // No entity source is set here, so DB is -1 and is stored as -1.
    EXPECT_EQ(cds.FieldByName("DB")->AsInteger(), -1);
    cds.FieldByName("FONRO")->setAsLargeInt(2990000003LL);
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(-1), 0);
    // The trigger replaced the negative temporary key with 51.
    EXPECT_EQ(Rows("SELECT PK_FONRO, DB, FONRO FROM FONRO"), QStringList{"51|-1|2990000003"});
}
