// The test installation laid out by the fixture builder, and the
// demonstration installation.

#include "fixtures/Demo.h"
#include "fixtures/Installation.h"
#include "platform/db/DataPacket.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first column of the first row of a query on the database at `path`, as text.
QString valueAt(const QString &path, const QString &sql)
{
    // Opens a fresh connection on each call, so it works on any database file, not only those of
    // an installation. The query lives in an inner block so that it is closed and destroyed before
    // the connection it uses is closed. Only the first row is read.
    auto connection = fixtures::openDatabase(path);
    QString value;
    {
        TSQLQuery query;
        query.setSQLConnection(connection.get());
        query.SQL.setText(sql);
        query.Open();
        value = query.Fields[0]->AsString();
        query.Close();
    }
    connection->Close();
    return value;
}

// For exercise 2023 and state MG, program and data share the RERI_8 folder, each exercise database
// lies under ARQ<year>, and the reference database lies under TABDEF. databasePath(year) only
// builds a path: the 2024 file must not exist, because only the chosen exercise database is
// created.
TEST(FixtureInstallation, LaysOutTheFoldersAndDatabasesOfLocalMode)
{
    fixtures::Installation inst(2023, "MG");
    const QString root = inst.root();
    EXPECT_EQ(inst.programDir(), root + "RERI_8/");
    EXPECT_EQ(inst.dataDir(), root + "RERI_8/");
    EXPECT_EQ(inst.iniPath(), root + "RERI_8/RERI.INI");
    EXPECT_EQ(inst.databasePath(), root + "RERI_8/ARQ2023/RERI2023.FDB");
    EXPECT_EQ(inst.databasePath(2022), root + "RERI_8/ARQ2022/RERI2022.FDB");
    EXPECT_EQ(inst.databasePath(2024), root + "RERI_8/ARQ2024/RERI2024.FDB");
    EXPECT_EQ(inst.referencePath(), root + "RERI_8/TABDEF/TCE_PCASP.FDB");
    EXPECT_TRUE(QFileInfo::exists(inst.iniPath()));
    EXPECT_TRUE(QFileInfo::exists(inst.databasePath()));
    EXPECT_TRUE(QFileInfo::exists(inst.referencePath()));
    EXPECT_FALSE(QFileInfo::exists(inst.databasePath(2024)));

    // CADCLI holds exactly one row with the chosen exercise and state; COUNT comes back as a
    // 64-bit integer, so the expected value uses qint64.
    EXPECT_EQ(inst.select("SELECT MEXER, EST, PCASP, COUNT(*) FROM CADCLI GROUP BY 1, 2, 3"),
              QList<QVariantList>({{2023, "MG", "S", qint64(1)}}));
    EXPECT_EQ(inst.scalar("SELECT NROSCRIPT FROM VERSAO").toInt(), 18700);

    // The reference database starts with all 27 states; once only SP is kept, the concatenation
    // yields that state's flag N followed by its first exercise, 2014.
    EXPECT_EQ(valueAt(inst.referencePath(), "SELECT COUNT(*) FROM ESTADOS_PCASP"), "27");
    inst.execReference("DELETE FROM ESTADOS_PCASP WHERE UF <> 'SP'");
    EXPECT_EQ(valueAt(inst.referencePath(), "SELECT UTILIZA_PLANO_PADRAO || EXERC_INICIAL FROM ESTADOS_PCASP"), "N2014");
}

TEST(FixtureInstallation, WritesTheConfigurationFileAndLetsTestsChangeIt)
{
    // The default installation is for 2024, as the Ano key shows.
    fixtures::Installation inst;
    TIniFile ini(inst.iniPath());
    EXPECT_EQ(ini.ReadString("RERI", "Ano"), "2024");
    EXPECT_EQ(ini.ReadString("RERI", "DLL"), "fbclient.dll");
    EXPECT_TRUE(ini.ValueExists("RERI", "Servidor"));
    // Servidor exists but is empty: the default x is not returned, which tells an empty value
    // apart from a missing key.
    EXPECT_EQ(ini.ReadString("RERI", "Servidor", "x"), "");
    EXPECT_EQ(ini.ReadString("RERI", "Caminho_Base_Dados"), inst.dataDir());
    EXPECT_EQ(ini.ReadString("RERI", "TERMINAL_SERVICES"), "N");
    EXPECT_EQ(ini.ReadString("LOGIN", "Usuario"), "ADMIN");

    // setIniValue can change a key, add a key or create a whole new section; removeIniValue drops
    // a key.
    inst.setIniValue("RERI", "Ano", "2025");
    inst.setIniValue("RERI", "SO_Servidor", "LINUX");
    inst.setIniValue("analytics", "cid", "123");
    inst.removeIniValue("RERI", "DLL");
    TIniFile changed(inst.iniPath());
    EXPECT_EQ(changed.ReadString("RERI", "Ano"), "2025");
    EXPECT_EQ(changed.ReadString("RERI", "SO_Servidor"), "LINUX");
    EXPECT_EQ(changed.ReadString("analytics", "cid"), "123");
    EXPECT_FALSE(changed.ValueExists("RERI", "DLL"));
    // Existing keys keep their order, the removed DLL is gone, and the new SO_Servidor comes last;
    // Diretorio_Servidor is also written by the fixture.
    EXPECT_EQ(changed.ReadSection("RERI"),
              QStringList({"Ano", "Servidor", "Caminho_Base_Dados", "Diretorio_Servidor", "TERMINAL_SERVICES", "SO_Servidor"}));
    // iniValue finds section and key regardless of letter case.
    EXPECT_EQ(inst.iniValue("rERi", "ano"), "2025");
    EXPECT_FALSE(inst.hasIniValue("RERI", "DLL"));
}

TEST(FixtureInstallation, AddsAndRemovesTheDatabasesOfOtherExercisesAndTheCodeLists)
{
    fixtures::Installation inst(2024, "SP");
    // The next and previous exercise databases are created beside the current one, each with its
    // own exercise year in CADCLI and the installation's state.
    inst.addNextYearDatabase();
    inst.addPreviousYearDatabase();
    EXPECT_TRUE(QFileInfo::exists(inst.exerciseDir(2025) + "RERI2025.FDB"));
    EXPECT_TRUE(QFileInfo::exists(inst.exerciseDir(2023) + "RERI2023.FDB"));
    EXPECT_EQ(inst.scalar(2025, "SELECT MEXER FROM CADCLI").toInt(), 2025);
    EXPECT_EQ(inst.scalar(2023, "SELECT EST FROM CADCLI").toString(), "SP");

    // insert takes column and value pairs for a chosen exercise; a null QVariant stores NULL.
    inst.insert(2025, "RECTAB", {{"CODRE", "1112500100"}, {"NOMRE", "IPTU"}});
    inst.insert(2025, "RECDIS", {{"FICHA", 7}, {"CODRE", "1112500100"}, {"PREVISAO", 12.5}, {"CONTA_SIOPS_2016", QVariant()}});
    // PREVISAO keeps two decimals, so 12.5 reads back as 12.50 once cast to text, and the NULL
    // column comes back as a null QVariant.
    EXPECT_EQ(inst.select(2025, "SELECT FICHA, CAST(PREVISAO AS VARCHAR(20)), CONTA_SIOPS_2016 FROM RECDIS"),
              QList<QVariantList>({{7, "12.50", QVariant()}}));
    // The rows went only into the 2025 database; the 2024 one is untouched.
    EXPECT_EQ(inst.scalar(2024, "SELECT COUNT(*) FROM RECDIS").toInt(), 0);

    inst.removeDatabase(2025);
    inst.removeReferenceDatabase();
    EXPECT_FALSE(QFileInfo::exists(inst.exerciseDir(2025) + "RERI2025.FDB"));
    EXPECT_FALSE(QFileInfo::exists(inst.referencePath()));

    // writeTabdefFile writes the given bytes unchanged into the TABDEF folder.
    inst.writeTabdefFile("SIOPS_RECEITA_2021.XML", "<?xml version=\"1.0\" standalone=\"yes\"?>");
    QFile list(inst.tabdefDir() + "SIOPS_RECEITA_2021.XML");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>"));
}

TEST(FixtureDatabases, EachDatabaseIsAFreshCopyOfItsKind)
{
    QTemporaryDir dir;
    // The parent folder sub does not exist yet; createDatabase has to make it.
    const QString path = dir.path() + "/sub/RERI2030.FDB";
    fixtures::createDatabase(path, fixtures::DatabaseKind::Exercise);
    fixtures::executeScript(path, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1', 'UM');");
    EXPECT_EQ(valueAt(path, "SELECT COUNT(*) FROM RECTAB"), "1");

    fixtures::createDatabase(path, fixtures::DatabaseKind::Exercise);  // replaces the file
    // The inserted row is gone: the second call put a fresh database of the kind in place of the
    // old file instead of reusing it.
    EXPECT_EQ(valueAt(path, "SELECT COUNT(*) FROM RECTAB"), "0");
    // Exercise databases have no ESTADOS_PCASP table; only the reference kind has one, as the next
    // lines show.
    EXPECT_EQ(valueAt(path, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ESTADOS_PCASP'"), "0");

    const QString reference = dir.path() + "/TCE_PCASP.FDB";
    fixtures::createDatabase(reference, fixtures::DatabaseKind::Reference);
    // Of the reference database's states, 17 use the standard plan, and its earliest version row
    // is 2715.
    EXPECT_EQ(valueAt(reference, "SELECT COUNT(*) FROM ESTADOS_PCASP WHERE UTILIZA_PLANO_PADRAO = 'S'"), "17");
    EXPECT_EQ(valueAt(reference, "SELECT MIN(NROVERSAO) FROM VERSAO"), "2715");
}

TEST(DemoInstallation, BuildsTheMunicipalityOfTheDemonstration)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/demo";
    // buildDemoInstallation returns the paths it laid out; the folder comes back with a trailing
    // slash.
    const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(folder);
    EXPECT_EQ(demo.folder, folder + "/");
    EXPECT_EQ(demo.exercisePath, folder + "/ARQ2024/RERI2024.FDB");
    EXPECT_EQ(demo.nextYearPath, folder + "/ARQ2025/RERI2025.FDB");
    EXPECT_EQ(demo.referencePath, folder + "/TABDEF/TCE_PCASP.FDB");

    TIniFile ini(demo.iniPath);
    EXPECT_EQ(ini.ReadString("RERI", "Ano"), "2024");
    EXPECT_EQ(ini.ReadString("RERI", "Caminho_Base_Dados"), folder + "/");
    EXPECT_EQ(ini.ReadString("RERI", "Servidor", "x"), "");

    // Built twice: the second build replaces the first.
    fixtures::buildDemoInstallation(folder);
    // After the second build the exercise folder holds only the database, with no copy left over
    // from the first build.
    EXPECT_EQ(QDir(folder + "/ARQ2024").entryList(QDir::Files), QStringList({"RERI2024.FDB"}));

    // count is just valueAt under another name; it returns the first value of any query, not only
    // counts.
    const auto count = valueAt;
    // MEXER || EST concatenates exercise and state, so each demo database carries its own year,
    // with state ES.
    EXPECT_EQ(count(demo.exercisePath, "SELECT MEXER || EST FROM CADCLI"), "2024ES");
    EXPECT_EQ(count(demo.nextYearPath, "SELECT MEXER || EST FROM CADCLI"), "2025ES");
    EXPECT_EQ(count(demo.referencePath, "SELECT COUNT(*) FROM ESTADOS_PCASP"), "27");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM DESDIS WHERE EXTRA = 'N' AND FUNCAO = '10'"), "21");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM CONSORCIO_PREST WHERE ANOREF = 2024"), "12");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DTLAN)) FROM RECEIT"), "12");
    // What the screens require before generating: every health record has
    // its funding source, and every account the reports check is related.
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM DESDIS D WHERE D.EXTRA = 'N' AND D.FUNCAO = '10' "
                                       "AND D.FONTE_STN IS NULL"), "0");
    // The codes are those of the exercise, as its lookup lists them: four
    // digits, the complement apart.
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM DESDIS D WHERE D.EXTRA = 'N' AND (CHAR_LENGTH(D.FONTE_STN) <> 5 "
                                       "OR NOT EXISTS (SELECT 1 FROM FONTE_STN F WHERE F.FONTE_STN = D.FONTE_STN))"), "0");
    // Payments of health resources of own taxes leave from that account.
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO R JOIN DESPES E ON E.PKEMP = R.PKEMP "
                                       "WHERE E.ANO_RESTO IS NULL AND E.COMPFR_STN = 1002 AND R.CONTA <> 201"), "0");
    // At least one payment uses account 201, so the check above, that none leaves from another
    // account, cannot pass merely because there are no such payments at all.
    EXPECT_NE(count(demo.exercisePath, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO R WHERE R.CONTA = 201"), "0");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM RECDIS R WHERE R.EXTRA = 'N' AND R.CONTA_SIOPS_2016 IS NULL "
                                       "AND SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510'"), "0");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM DESDIS D JOIN TABCATEC T ON T.CATEC = D.CATEC "
                                       "WHERE D.FUNCAO = '10' AND T.CONTA_SIOPS_2016 IS NULL"), "0");
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(*) FROM DESDIS WHERE SATUA < 0"), "0");
    // Unpaid commitments of three earlier exercises, some paid, some cancelled.
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(DISTINCT ANO_RESTO) FROM DESPES WHERE VADEM < 0 AND ANO_RESTO < 2024"), "2");
    // Cancellations, stored as negative VADEM, touch two of those three exercises, while the next
    // year starts with no commitments at all.
    EXPECT_EQ(count(demo.exercisePath, "SELECT COUNT(DISTINCT ANO_RESTO) FROM DESPES WHERE ANO_RESTO < 2024"), "3");
    EXPECT_EQ(count(demo.nextYearPath, "SELECT COUNT(*) FROM DESPES"), "0");

    // Every SIOPS code the demo relates is in the code list of its kind, so
    // that every section of the generation has rows.
    EXPECT_EQ(demo.codeLists, QStringList({demo.tabdefDir + "SIOPS_DESPESA_2018.XML",
                                           demo.tabdefDir + "SIOPS_RECEITA_2016.XML",
                                           demo.tabdefDir + "SIOPS_RECEITA_2021.XML"}));
    // Reads a code list file as a data packet and collects its CODIGO column as text, finding the
    // column by its name.
    auto codesOf = [](const QString &file) {
        const TDataPacket packet = DataPacketXml::ReadFile(file);
        const int codigo = packet.FieldIndex("CODIGO");
        QStringList codes;
        for (const TPacketRow &row : packet.Rows)
            codes << row.Values.at(codigo).toString();
        return codes;
    };
    const QStringList revenueCodes = codesOf(demo.tabdefDir + "SIOPS_RECEITA_2021.XML");
    const QStringList expenseCodes = codesOf(demo.tabdefDir + "SIOPS_DESPESA_2018.XML");
    for (const QString &path : {demo.exercisePath, demo.nextYearPath}) {
        // LIST(DISTINCT ..., ',') joins the distinct related codes into one text, which is split
        // back here: 14 revenue codes and 10 expense categories, each of which must appear in its
        // code list.
        const QStringList related = count(path, "SELECT LIST(DISTINCT CONTA_SIOPS_2016, ',') FROM RECDIS").split(',');
        EXPECT_EQ(related.size(), 14);
        for (const QString &code : related)
            EXPECT_TRUE(revenueCodes.contains(code)) << code.toStdString();
        const QStringList categories = count(path, "SELECT LIST(DISTINCT T.CONTA_SIOPS_2016, ',') FROM TABCATEC T "
                                                   "JOIN DESDIS D ON D.CATEC = T.CATEC WHERE D.FUNCAO = '10'").split(',');
        EXPECT_EQ(categories.size(), 10);
        for (const QString &code : categories)
            EXPECT_TRUE(expenseCodes.contains(code)) << code.toStdString();
    }
}

TEST(DemoInstallation, TheTableDefinitionFolderFollowsTheDataRoot)
{
    // TABDEF goes directly under the data root unless the path holds a RERI_8 folder in any letter
    // case; then it goes under that folder, spelled RERI_8. The trailing slash is optional. For
    // example, /srv/Reri_8/demo/ gives /srv/RERI_8/TABDEF/.
    EXPECT_EQ(fixtures::tabdefFolderFor("/srv/demo/"), "/srv/demo/TABDEF/");
    EXPECT_EQ(fixtures::tabdefFolderFor("/srv/Reri_8/demo/"), "/srv/RERI_8/TABDEF/");
    EXPECT_EQ(fixtures::tabdefFolderFor("/srv/RERI_8"), "/srv/RERI_8/TABDEF/");
}

}  // namespace
