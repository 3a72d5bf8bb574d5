// The current-entity object on real fixture databases.
#include "fixtures/Installation.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

using fixtures::Installation;

namespace {

// CADCLI of the fixture with the values a test reads back, and the given script version.
void preparaCliente(Installation &inst, int nroscript)
{
    // Sets the CADCLI values the tests read back, with SEMXML in lower case to check that flags
    // compare exactly. The table VERSAO is replaced by a single row, so NROSCRIPT is exactly the
    // number passed. The UPDATE has no WHERE, so every CADCLI row present gets these values.
    inst.exec(QStringLiteral(
                  "UPDATE CADCLI SET CGC = '12.345.678/0001-95', CLNT1 = 'PREFEITURA MUNICIPAL DE TESTE', "
                  "CID = 'Vila Esperança', ENDERE = 'Rua A, 1', CIDADE_IBGE = '3200102', PCASP = 'S', "
                  "SEMXML = 's', CARREGA_XML = 'S', CICLO_PPA = 2022, CONTROLE_RESERVA = 'N', EMPRESA = 1, "
                  "CHAVE = 'K-1', TRAVA = NULL, TRAVADIARIO = '31/01/2024'; "
                  "DELETE FROM VERSAO; INSERT INTO VERSAO (NROSCRIPT) VALUES (%1);")
                  .arg(nroscript));
}

}  // namespace

TEST(CadCli, LoadsTheClientRow)
{
    // The fixture is created for 2024 and ES, the values that Exercicio and Estado return below.
    Installation inst(2024, QStringLiteral("ES"));
    preparaCliente(inst, 15000);
    auto con = inst.connect();
    // Entity -1 is the case in which, per the entity test below, DB is -1 and the filters are
    // empty.
    TCadCli cadcli(con.get(), -1);
    EXPECT_EQ(cadcli.Exercicio(), QStringLiteral("2024"));
    EXPECT_EQ(cadcli.Estado(), QStringLiteral("ES"));
    EXPECT_EQ(cadcli.CNPJ(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(cadcli.CIDADE(), QStringLiteral("Vila Esperança"));
    EXPECT_EQ(cadcli.ENDERECO(), QStringLiteral("Rua A, 1"));
    EXPECT_EQ(cadcli.Cidade_IBGE(), QStringLiteral("3200102"));
    EXPECT_TRUE(cadcli.PCASP());
    EXPECT_FALSE(cadcli.SEMXML());  // flags compare exactly: "s" is not "S"
    EXPECT_TRUE(cadcli.CARREGAXML());
    EXPECT_FALSE(cadcli.CONTROLE_RESERVA());
    EXPECT_EQ(cadcli.CICLO_PPA(), 2022);
    // The numeric EMPRESA column comes back as text.
    EXPECT_EQ(cadcli.Empresa(), QStringLiteral("1"));
    EXPECT_EQ(cadcli.CHAVE(), QStringLiteral("K-1"));
    // GetCampo accepts the column name in lower case.
    EXPECT_EQ(cadcli.GetCampo(QStringLiteral("clnt1")), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
}

TEST(CadCli, EntityNumberAndFilterFollowTheScriptVersion)
{
    // Each case gives the script version, the entity passed and stored, the expected DB() value,
    // and the filter expected with an alias and without one.
    struct Caso { int nroscript; int entidade; int db; const char *filtroA; const char *filtroSemAlias; };
    // DB() and the filter appear only from script 15344 on. At 15343 even entity 5 gives -1 and no
    // filter, and entity -1 gives none at any version.
    const Caso casos[] = {
        {15344, 5, 5, "  AND A.DB = 5 ", "  WHERE DB = 5 "},
        {20000, 0, 0, "  AND A.DB = 0 ", "  WHERE DB = 0 "},
        {15343, 5, -1, "", ""},
        {15344, -1, -1, "", ""},  // the main data module's object: whole tables
    };
    for (const Caso &c : casos) {
        Installation inst;
        preparaCliente(inst, c.nroscript);
        // CADCLI.DB gets the entity number, or 0 when the entity is negative.
        inst.exec(QStringLiteral("UPDATE CADCLI SET DB = %1;").arg(c.entidade < 0 ? 0 : c.entidade));
        auto con = inst.connect();
        TCadCli cadcli(con.get(), c.entidade);
        SCOPED_TRACE(c.nroscript);
        EXPECT_EQ(cadcli.DB(), c.db);
        // The alias " A " is trimmed, and the result has two leading spaces, the word, A.DB = 5
        // and a trailing space.
        EXPECT_EQ(cadcli.FiltraDB(QStringLiteral(" A "), QStringLiteral("AND")), QString::fromLatin1(c.filtroA));
        EXPECT_EQ(cadcli.FiltraDB(QString(), QStringLiteral("WHERE")), QString::fromLatin1(c.filtroSemAlias));
        // EstruturaDB depends only on the version (15344 or more), so it is true even for entity
        // -1.
        EXPECT_EQ(cadcli.EstruturaDB(), c.nroscript >= 15344);
        EXPECT_EQ(cadcli.NROSCRIPT(), c.nroscript);
        EXPECT_EQ(cadcli.Exercicio(), QStringLiteral("2024"));
    }
}

TEST(CadCli, FilterWordAndAliasAreOptional)
{
    Installation inst;
    preparaCliente(inst, 15344);
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 3;"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), 3);
    EXPECT_EQ(cadcli.FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")), QStringLiteral("  WHERE A.DB = 3 "));
    // A word made only of spaces counts as no word: one leading space, with the alias kept.
    EXPECT_EQ(cadcli.FiltraDB(QStringLiteral("A"), QStringLiteral("  ")), QStringLiteral(" A.DB = 3 "));
    // With neither word nor alias, only the column and its number remain, between single spaces.
    EXPECT_EQ(cadcli.FiltraDB(QString(), QString()), QStringLiteral(" DB = 3 "));
}

TEST(CadCli, EmptyVersionTableIsAskedAgain)
{
    Installation inst;
    preparaCliente(inst, 15344);
    // The table VERSAO is left empty, so no script version can be read.
    inst.exec(QStringLiteral("DELETE FROM VERSAO;"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), 2);
    EXPECT_EQ(cadcli.DB(), -1);
    EXPECT_EQ(cadcli.NROSCRIPT(), -1);
    // Once a row exists, the same object answers 16000 and DB 2, so the empty answer was not
    // cached.
    con->ExecuteDirect(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (16000)"));
    EXPECT_EQ(cadcli.DB(), 2);
    EXPECT_EQ(cadcli.NROSCRIPT(), 16000);
}

TEST(CadCli, FiltroDbGoesThroughTheRegisteredObject)
{
    // The registered object is global and shared across tests, so it is saved here and restored at
    // the end.
    TCadCli *anterior = currentCadCli();
    setCurrentCadCli(nullptr);
    // With no object registered, FILTRO_DB gives an empty text.
    EXPECT_EQ(FILTRO_DB(QStringLiteral("A"), QStringLiteral("AND")), QString());
    Installation inst;
    preparaCliente(inst, 15344);
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 7;"));
    auto con = inst.connect();
    {
        TCadCli cadcli(con.get(), 7);
        setCurrentCadCli(&cadcli);
        EXPECT_EQ(FILTRO_DB(QStringLiteral("A"), QStringLiteral("AND")), QStringLiteral("  AND A.DB = 7 "));
    }
    // A destroyed object is no longer asked.
    EXPECT_EQ(currentCadCli(), nullptr);
    EXPECT_EQ(FILTRO_DB(QStringLiteral("A"), QStringLiteral("AND")), QString());
    // Puts back the object that was registered before the test.
    setCurrentCadCli(anterior);
}

TEST(CadCli, SetContextoStoresTheEntityNumberInTheSession)
{
    Installation inst;
    preparaCliente(inst, 15344);
    auto con = inst.connect();
    TCadCli cadcli(con.get(), 4);
    // Reads the session context variable _DB on the same connection the object uses.
    auto valor = [&con] {
        TSQLQuery q;
        q.setSQLConnection(con.get());
        q.SQL.setText(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') AS V FROM RDB$DATABASE"));
        q.Open();
        return q.FieldByName(QStringLiteral("V"))->AsString();
    };
    // Construction stores the entity number, as text, in the session.
    EXPECT_EQ(valor(), QStringLiteral("4"));
    // refreshConnection(-1) stores -1 in its place.
    cadcli.refreshConnection(-1);
    EXPECT_EQ(valor(), QStringLiteral("-1"));
}

TEST(CadCli, ContextFailureIsIgnored)
{
    Installation inst;
    preparaCliente(inst, 15000);
    // Without the SET_CONTEXTO procedure, setting the context fails, yet construction still loads
    // the row.
    inst.exec(QStringLiteral("DROP PROCEDURE SET_CONTEXTO;"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    EXPECT_EQ(cadcli.Estado(), QStringLiteral("ES"));
}

TEST(CadCli, SetCampoQuotesTheValueAndWritesNullForEmpty)
{
    Installation inst;
    preparaCliente(inst, 15000);
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    // A value holding a quote and SQL text is stored verbatim, and the table still has one row, so
    // the value cannot act as SQL.
    cadcli.SetCampo(QStringLiteral("BLOQMSG"), QStringLiteral("d'água; DELETE FROM CADCLI"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT BLOQMSG FROM CADCLI")), QVariant(QStringLiteral("d'água; DELETE FROM CADCLI")));
    // An empty value writes NULL, which reads back as an invalid QVariant.
    cadcli.SetCampo(QStringLiteral("BLOQMSG"), QString());
    EXPECT_FALSE(inst.scalar(QStringLiteral("SELECT BLOQMSG FROM CADCLI")).isValid());
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI")).toInt(), 1);
    // A column name holding SQL is refused with Exception, and EST keeps its value.
    EXPECT_THROW(cadcli.SetCampo(QStringLiteral("BLOQMSG = 'x', EST"), QStringLiteral("SP")), Exception);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT EST FROM CADCLI")), QVariant(QStringLiteral("ES")));
}

TEST(CadCli, SetCampoOfTheEntityOnlyInAMultiEntityDatabase)
{
    Installation inst;
    preparaCliente(inst, 15344);
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 1;"));
    inst.exec(QStringLiteral(
        "INSERT INTO CADCLI (MEXER, EST, CLNT1, DB) VALUES (2024, 'ES', 'CÂMARA MUNICIPAL', 2);"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), 2);
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("CÂMARA MUNICIPAL"));
    // Only the row with DB 2 changes. The row with DB 1 keeps its NULL.
    cadcli.SetCampo(QStringLiteral("BLOQNOME"), QStringLiteral("X"));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT DB, BLOQNOME FROM CADCLI ORDER BY DB")),
              (QList<QVariantList>{{1, QVariant()}, {2, QStringLiteral("X")}}));
}

TEST(CadCli, TravaIsReadOnceAndWrittenThroughSetCampo)
{
    Installation inst;
    preparaCliente(inst, 15000);
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    // TRAVA is NULL in the table and reads as empty.
    EXPECT_EQ(cadcli.TRAVADIARIO(), QStringLiteral("31/01/2024"));
    EXPECT_EQ(cadcli.TRAVA(), QString());
    // setTRAVA writes the TRAVA column, as the query below shows.
    cadcli.setTRAVA(QStringLiteral("15/02/2024"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT TRAVA FROM CADCLI")), QVariant(QStringLiteral("15/02/2024")));
    // A blank cache is read again; a filled one is kept.
    EXPECT_EQ(cadcli.TRAVA(), QStringLiteral("15/02/2024"));
    // TRAVADIARIO was already cached with a filled value, so it still answers the old date after
    // setTRAVADIARIO.
    cadcli.setTRAVADIARIO(QStringLiteral("28/02/2024"));
    EXPECT_EQ(cadcli.TRAVADIARIO(), QStringLiteral("31/01/2024"));
}

TEST(CadCli, GetCampoOfAMissingColumn)
{
    Installation inst;
    preparaCliente(inst, 15000);
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    try {
        // The message quotes the column name as given and contains a CRLF.
        cadcli.GetCampo(QStringLiteral("NAO_EXISTE"));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\n"
                                              "Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
}

TEST(CadCli, EmpresaTipoJoinsTheEntityTable)
{
    Installation inst;
    preparaCliente(inst, 15000);
    // Two entity rows. EMPRESA = 1 in CADCLI picks the TIPO 2 row, not the TIPO 5 one.
    inst.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);"
                             "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (9, 'FUNDO', 5);"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    EXPECT_EQ(cadcli.EmpresaTipo(), QStringLiteral("2"));
}

TEST(CadCli, RetornaParametroFromTheCachedSettings)
{
    Installation inst;
    preparaCliente(inst, 15000);
    // One value is padded with spaces, one parameter name holds an apostrophe (doubled in the
    // SQL), and the same parameter exists in another module.
    inst.exec(QStringLiteral(
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('RAVEZO', 'HABIL_FONRO', '  S  ');"
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('RAVEZO', 'O''BRIEN', 'aspas');"
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('SIOPS', 'HABIL_FONRO', 'N');"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    // The value comes back trimmed.
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("HABIL_FONRO")), QStringLiteral("S"));
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("SIOPS"), QStringLiteral("HABIL_FONRO")), QStringLiteral("N"));
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("O'BRIEN")), QStringLiteral("aspas"));
    // The module is matched with its exact case, so ravezo finds nothing.
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("ravezo"), QStringLiteral("HABIL_FONRO")), QString());
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("NADA")), QString());

    // The cache holds until the row is loaded again.
    con->ExecuteDirect(QStringLiteral("UPDATE CONFIG_RERI SET VALOR = 'N' WHERE MODULO = 'RAVEZO' AND PARAMETRO = 'HABIL_FONRO'"));
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("HABIL_FONRO")), QStringLiteral("S"));
    // refreshConnection(-1) loads the row again, and with it the new value.
    cadcli.refreshConnection(-1);
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("HABIL_FONRO")), QStringLiteral("N"));
}

TEST(CadCli, RetornaParametroOfTheEntityOnly)
{
    Installation inst;
    preparaCliente(inst, 15344);
    // The same module and parameter exist for two entities.
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 1;"
                             "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR, DB) VALUES ('M', 'P', 'um', 1);"
                             "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR, DB) VALUES ('M', 'P', 'dois', 2);"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), 2);
    // Only the row of entity 2 is used.
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("M"), QStringLiteral("P")), QStringLiteral("dois"));
}

TEST(CadCli, ClosedConnectionAnswersEmpty)
{
    Installation inst;
    preparaCliente(inst, 15344);
    auto con = inst.connect();
    // The connection is closed, and the object is built with entity -1.
    con->Close();
    TCadCli cadcli(con.get(), -1);
    // Entity -1 does not reopen the connection. Every getter answers empty or -1, and SetCampo
    // writes nothing and throws nothing.
    EXPECT_FALSE(con->Connected());
    EXPECT_EQ(cadcli.Estado(), QString());
    EXPECT_EQ(cadcli.GetCampo(QStringLiteral("EST")), QString());
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("M"), QStringLiteral("P")), QString());
    EXPECT_EQ(cadcli.Empresa(), QString());
    EXPECT_EQ(cadcli.DB(), -1);
    cadcli.SetCampo(QStringLiteral("BLOQNOME"), QStringLiteral("X"));
    EXPECT_FALSE(inst.scalar(QStringLiteral("SELECT BLOQNOME FROM CADCLI")).isValid());
}

TEST(CadCli, NonNegativeEntityOpensAClosedConnection)
{
    Installation inst;
    preparaCliente(inst, 15344);
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 0;"));
    auto con = inst.connect();
    con->Close();
    // A non-negative entity reopens the closed connection and loads the row.
    TCadCli cadcli(con.get(), 0);
    EXPECT_TRUE(con->Connected());
    EXPECT_EQ(cadcli.Estado(), QStringLiteral("ES"));
}

TEST(CadCli, OlderClientTableGetsOnlyItsMissingColumns)
{
    Installation inst;
    preparaCliente(inst, 15000);
    // Drops two CADCLI columns and the TIPO column of TABEMPRESA.
    inst.exec(QStringLiteral("ALTER TABLE CADCLI DROP CARREGA_XML; ALTER TABLE CADCLI DROP CICLO_PPA;"
                             "ALTER TABLE TABEMPRESA DROP TIPO;"));
    auto con = inst.connect();
    TCadCli cadcli(con.get(), -1);
    // Construction succeeds and, per the query below, adds all three columns back. The new columns
    // read as false and 0.
    EXPECT_EQ(cadcli.Estado(), QStringLiteral("ES"));
    EXPECT_FALSE(cadcli.CARREGAXML());
    EXPECT_EQ(cadcli.CICLO_PPA(), 0);
    const auto colunas = inst.select(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
        "WHERE RDB$FIELD_NAME IN ('CARREGA_XML', 'CICLO_PPA', 'TIPO') AND RDB$RELATION_NAME IN ('CADCLI', 'TABEMPRESA') "
        "ORDER BY 1"));
    EXPECT_EQ(colunas, (QList<QVariantList>{{QStringLiteral("CADCLI.CARREGA_XML")},
                                            {QStringLiteral("CADCLI.CICLO_PPA")},
                                            {QStringLiteral("TABEMPRESA.TIPO")}}));
}

TEST(CadCli, ReadFailureForAColumnItDoesNotAddReachesTheCaller)
{
    // CADCLI.ENDERE, which the object does not add, is missing in both: the
    // engine's error reaches the caller.
    struct Caso
    {
        const char *remove;
        const char *tabela;
        const char *coluna;
        int depois;   // the column's count after the attempt
    };
    const Caso casos[] = {
        // Every column it adds to CADCLI is there: nothing is altered, not
        // even the missing TABEMPRESA.TIPO.
        {"ALTER TABLE CADCLI DROP ENDERE; ALTER TABLE TABEMPRESA DROP TIPO;", "TABEMPRESA", "TIPO", 0},
        // PCASP is missing too: it is added on the way.
        {"ALTER TABLE CADCLI DROP ENDERE; ALTER TABLE CADCLI DROP PCASP;", "CADCLI", "PCASP", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.remove);
        Installation inst;
        preparaCliente(inst, 15000);
        // ENDERE is dropped in both cases. Counting the table's rows for the named column in
        // RDB$RELATION_FIELDS after the attempt shows whether the schema was altered before the
        // read failed.
        inst.exec(QString::fromLatin1(c.remove));
        auto con = inst.connect();
        // The engine's EFirebirdError escapes the constructor.
        EXPECT_THROW(TCadCli(con.get(), -1), EFirebirdError);
        EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME = '%1' AND RDB$FIELD_NAME = '%2'")
                                  .arg(QLatin1String(c.tabela), QLatin1String(c.coluna)))
                      .toInt(),
                  c.depois);
    }
}
