// The funding-source registry object: creation on a real entity database,
// its entity context, its refusals, and the federal funding-source rules.

#include "fontes/VerificacoesCadastro.h"

#include "fixtures/Installation.h"
#include "base/Intercept.Tclientdataset.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

#include <QObject>
#include <memory>

// Tests TVerificacoesCadastro against a database built by fixtures::Installation. Each test edits
// tables through the fixture, then constructs the object with cria and checks the context it read,
// the connections and data sets it prepared, the exceptions it raises and the year-dependent
// funding-source rules. Every object is parented to the fixture's QObject, so a throwing
// constructor can be checked by that parent having no children. VerificacoesCadastroPeer gives the
// tests a call path to FiltraDB. contexto reads what the constructor stored in the session, and
// ano rewrites the year of every client row, so an object must be built after the year it should
// see is set.
struct VerificacoesCadastroPeer
{
    static QString FiltraDB(const TVerificacoesCadastro &v, const QString &alias, const QString &palavra)
    {
        return v.FiltraDB(alias, palavra);
    }
};

namespace {

class VerificacoesCadastroTest : public ::testing::Test
{
protected:
    // No test sets MEXER before its first object, and CreatedOnASingleEntityDatabase then reads
    // exercicio as 2024, so the installation starts with that year on its client row.
    VerificacoesCadastroTest()
        : inst(2024, QStringLiteral("ES"))
    {
    }

    // With db at -1 the constructor finds the single entity itself, and a second row with a CNPJ
    // makes it throw. The object gets both the entity database and the reference database.
    std::unique_ptr<TVerificacoesCadastro> cria(int db = -1, const QString &empresa = QString())
    {
        return std::make_unique<TVerificacoesCadastro>(&dono, empresa, inst.databasePath(), inst.referencePath(),
                                                       true, db);
    }

    // The value SET_CONTEXTO left in the object's own session.
    static QString contexto(TVerificacoesCadastro &v)
    {
        TSQLQuery q;
        // The query must run on the object's own connection, because a USER_SESSION context
        // variable is visible only inside the session that set it.
        q.setSQLConnection(v.Conexao.get());
        q.SQL.setText(QStringLiteral("select rdb$get_context('USER_SESSION', '_DB') from rdb$database"));
        q.Open();
        return q.Fields[0]->AsString();
    }

    // There is no WHERE clause, so every CADCLI row takes the year. mexer is spliced unquoted, so
    // callers pass bare digits such as "2019".
    void ano(const QString &mexer) { inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1;").arg(mexer)); }

    fixtures::Installation inst;
    QObject dono;
};

}  // namespace

TEST_F(VerificacoesCadastroTest, CreatedOnASingleEntityDatabase)
{
    // EST is stored in lower case so the test can show that uf() returns it upper-cased, as "sp"
    // becomes "SP".
    inst.exec(QStringLiteral("UPDATE CADCLI SET EST = 'sp', CGC = '11.222.333/0001-44', PCASP = 'S', CORR_EXTRA = 'V';"));
    auto v = cria(-1, QStringLiteral("0001"));

    EXPECT_EQ(v->exercicio(), QStringLiteral("2024"));
    EXPECT_EQ(v->uf(), QStringLiteral("SP"));
    EXPECT_EQ(v->cgc(), QStringLiteral("11.222.333/0001-44"));
    EXPECT_EQ(v->pcasp(), QStringLiteral("S"));
    EXPECT_EQ(v->corrExtra(), QStringLiteral("V"));
    EXPECT_EQ(v->empresa(), QStringLiteral("0001"));
    EXPECT_TRUE(v->utilizaPlanoPadrao());
    EXPECT_EQ(v->Erros(), QString());
    // With db -1 the constructor passes -1 to SET_CONTEXTO, and the session reads it back as the
    // text "-1".
    EXPECT_EQ(contexto(*v), QStringLiteral("-1"));

    // Its own current-year connection is open; the other two are prepared, closed.
    EXPECT_TRUE(v->Conexao->Connected());
    // The constructor configures the reference connection, with referencePath and WIN1252, but
    // does not open it.
    EXPECT_FALSE(v->ConexaoPCASP->Connected());
    EXPECT_EQ(v->ConexaoPCASP->Params.Values(QStringLiteral("DataBase")), inst.referencePath());
    EXPECT_EQ(v->ConexaoPCASP->Params.Values(QStringLiteral("ServerCharSet")), QStringLiteral("WIN1252"));
    EXPECT_FALSE(v->ConexaoAnt->Connected());
    // ConexaoAnt has no DataBase parameter at all after construction.
    EXPECT_EQ(v->ConexaoAnt->Params.Values(QStringLiteral("DataBase")), QString());

    // The three working triples, by name, closed.
    EXPECT_EQ(v->CDSAUX->Name, QStringLiteral("CDS_AUX_TEMP"));
    EXPECT_EQ(v->DSPAUX->Name, QStringLiteral("DSP_AUX_TEMP"));
    EXPECT_EQ(v->QAUX->Name, QStringLiteral("Q_AUX_TEMP"));
    EXPECT_EQ(v->CDSVERIFICA->Name, QStringLiteral("CDS_VERIFICA_TEMP"));
    EXPECT_EQ(v->QANT->Name, QStringLiteral("Q_ANT_TEMP"));
    // QANT is bound to ConexaoAnt and QVERIFICA to the current-year Conexao, so the two query
    // paths read different databases.
    EXPECT_EQ(v->QANT->SQLConnection(), v->ConexaoAnt.get());
    EXPECT_EQ(v->QVERIFICA->SQLConnection(), v->Conexao.get());
    EXPECT_FALSE(v->CDSAUX->Active());
}

TEST_F(VerificacoesCadastroTest, SeveralEntitiesAreRefusedWithoutAnEntityNumber)
{
    // This row has a CNPJ and DB 5, so the database now holds two entities and construction with
    // -1 must fail.
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES (2024, 'ES', '22.333.444/0001-55', 5);"));
    try {
        cria();
        FAIL() << "created on a database with two entities";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Necessário informar o DB no construtor da classe “TVerificacoesCadastro” do Projeto!"));
    }
    // Any object left half-built would still be a child of dono. The empty child list shows
    // nothing survived the throw.
    EXPECT_TRUE(dono.children().isEmpty());

    // An entity number skips the count, reaches SET_CONTEXTO and filters the context.
    inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = 2023, EST = 'mg' WHERE DB = 5;"));
    // Passing 5 selects the row with DB = 5, so year 2023 and state MG come from that row and not
    // the original one.
    auto v = cria(5);
    EXPECT_EQ(contexto(*v), QStringLiteral("5"));
    EXPECT_EQ(v->exercicio(), QStringLiteral("2023"));
    EXPECT_EQ(v->uf(), QStringLiteral("MG"));
    EXPECT_EQ(v->cgc(), QStringLiteral("22.333.444/0001-55"));
}

TEST_F(VerificacoesCadastroTest, ASecondRowWithoutCnpjIsNotAnotherEntity)
{
    // The NULL CGC keeps this row from counting, so -1 is still accepted and the year stays 2024
    // instead of 2030.
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC) VALUES (2030, 'RS', NULL);"));
    auto v = cria();
    EXPECT_EQ(v->exercicio(), QStringLiteral("2024"));
}

TEST_F(VerificacoesCadastroTest, EmptyClientTableGivesAnEmptyContext)
{
    // With no client rows the constructor still succeeds, and every context value is empty.
    inst.exec(QStringLiteral("DELETE FROM CADCLI;"));
    auto v = cria();
    EXPECT_EQ(v->exercicio(), QString());
    EXPECT_EQ(v->uf(), QString());
    // The first rule that needs the year cannot convert it.
    EXPECT_THROW(v->VALIDA_FONTESTN(QStringLiteral("1.500")), EConvertError);
}

// Both failures raise Exception: a path that cannot be opened, and a database without
// SET_CONTEXTO.
TEST_F(VerificacoesCadastroTest, FailuresLeaveNoObject)
{
    // A database that cannot be opened.
    EXPECT_THROW(TVerificacoesCadastro(&dono, QString(), inst.dataDir() + QStringLiteral("NAO_EXISTE.FDB"),
                                       inst.referencePath(), false, -1),
                 Exception);
    // A database without the context procedure.
    inst.exec(QStringLiteral("DROP PROCEDURE SET_CONTEXTO;"));
    EXPECT_THROW(cria(), Exception);
    EXPECT_TRUE(dono.children().isEmpty());
}

TEST_F(VerificacoesCadastroTest, EntityFilter)
{
    auto v = cria();
    // With db -1 FiltraDB returns an empty string for any alias and word, so no entity condition
    // is added.
    EXPECT_EQ(VerificacoesCadastroPeer::FiltraDB(*v, QStringLiteral("A"), QStringLiteral("AND")), QString());

    auto v0 = cria(0);
    // With db 0 a filter is built. A blank word gives " DB = 0 ", "WHERE" gives "  WHERE DB = 0 ",
    // and alias " A " is trimmed to "A." before DB.
    EXPECT_EQ(VerificacoesCadastroPeer::FiltraDB(*v0, QString(), QStringLiteral("  ")), QStringLiteral(" DB = 0 "));
    EXPECT_EQ(VerificacoesCadastroPeer::FiltraDB(*v0, QString(), QStringLiteral("WHERE")), QStringLiteral("  WHERE DB = 0 "));
    EXPECT_EQ(VerificacoesCadastroPeer::FiltraDB(*v0, QStringLiteral(" A "), QStringLiteral("AND")),
              QStringLiteral("  AND A.DB = 0 "));
}

TEST_F(VerificacoesCadastroTest, FederalCodesFollowTheExerciseYearOfTheEntity)
{
    struct Caso
    {
        const char *mexer;
        const char *codigo;
        bool valido;
        bool erro = false;   // beyond the 32-bit range: the conversion error
    };
    // The verdict depends on MEXER. 2018 accepts anything, even text without digits. 2019 accepts
    // "1.001.0000" but not "1.500", 2022 accepts "1.500" but not "1.605", and 2023 accepts
    // "1.605". In 2024 the empty code is refused. With the dots removed, 2147483647 fits in 32
    // bits and is merely refused, while 2147483648 (one more) and anything longer throws
    // EConvertError.
    const Caso casos[] = {
        {"2018", "sem dígitos", true},   {"2019", "1.001.0000", true}, {"2019", "1.500", false},
        {"2022", "1.500", true},          {"2022", "1.605", false},     {"2023", "1.605", true},
        {"2024", "1.704", false},         {"2024", "9.720", true},      {"2024", "", false},
        {"2024", "2.147.483.647", false}, {"2024", "2147483648", false, true},
        {"2024", "9999999999", false, true}, {"2024", "1234567890123456789012", false, true},
        // Before 2019 no code is converted.
        {"2018", "9999999999", true},
    };
    for (const Caso &c : casos) {
        ano(QString::fromUtf8(c.mexer));
        // A fresh object is built for each case, after ano has set that case's year.
        auto v = cria();
        if (c.erro)
            EXPECT_THROW(v->VALIDA_FONTESTN(QString::fromUtf8(c.codigo)), EConvertError) << c.mexer << " " << c.codigo;
        else
            EXPECT_EQ(v->VALIDA_FONTESTN(QString::fromUtf8(c.codigo)), c.valido) << c.mexer << " " << c.codigo;
    }
}

TEST_F(VerificacoesCadastroTest, ComplementCodes)
{
    ano(QStringLiteral("2021"));
    // In 2021 "1070" is refused and "1.111" accepted. From 2022 "1070" passes, and "3210" passes
    // only from 2023. An eleven-digit code exceeds the 32-bit range and throws EConvertError.
    EXPECT_FALSE(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("1070")));
    EXPECT_TRUE(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("1.111")));
    ano(QStringLiteral("2022"));
    EXPECT_TRUE(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("1070")));
    EXPECT_FALSE(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("3210")));
    ano(QStringLiteral("2023"));
    EXPECT_TRUE(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("3210")));
    EXPECT_THROW(cria()->VALIDA_COMPL_FONTESTN(QStringLiteral("99999999999")), EConvertError);
}

TEST_F(VerificacoesCadastroTest, ListOfValidCodesForAnInClause)
{
    auto itens = [this](const char *mexer) {
        ano(QString::fromUtf8(mexer));
        // Splitting on commas counts the codes. Each item keeps its quotes, as in "'1.001.0000'",
        // so the text can go straight into an IN clause.
        return cria()->RETORNA_LISTA_FONTE_STN().split(QLatin1Char(','));
    };

    const QStringList de2019 = itens("2019");
    // The list holds 184 codes for 2019, 237 for 2022, and 255 from 2023 on. For 2018 it is an
    // empty string.
    EXPECT_EQ(de2019.size(), 184);
    EXPECT_TRUE(de2019.contains(QStringLiteral("'1.001.0000'")));
    EXPECT_TRUE(de2019.contains(QStringLiteral("'2.420.0223'")));

    EXPECT_EQ(itens("2022").size(), 237);

    // From 2023 on one list: it still holds 704 and never got 605, 720 or 721.
    for (const char *mexer : {"2023", "2024", "2030"}) {
        const QStringList lista = itens(mexer);
        EXPECT_EQ(lista.size(), 255) << mexer;
        EXPECT_TRUE(lista.contains(QStringLiteral("'1.704'"))) << mexer;
        EXPECT_FALSE(lista.contains(QStringLiteral("'1.605'"))) << mexer;
        EXPECT_FALSE(lista.contains(QStringLiteral("'9.720'"))) << mexer;
    }

    ano(QStringLiteral("2018"));
    EXPECT_EQ(cria()->RETORNA_LISTA_FONTE_STN(), QString());
}

TEST_F(VerificacoesCadastroTest, StoredFormOf2019Codes)
{
    inst.exec(QStringLiteral("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001.0000', 'Recursos Ordinários');"));

    ano(QStringLiteral("2019"));
    auto v = cria();
    // In 2019 a short code "1.001" is looked up in FONTE_STN and returned in its stored form
    // "1.001.0000". A code absent from FONTE_STN gives an empty string, and blank input comes back
    // unchanged.
    EXPECT_EQ(v->RETORNA_FONTE_STN(QStringLiteral("1.001")), QStringLiteral("1.001.0000"));
    EXPECT_EQ(v->RETORNA_FONTE_STN(QStringLiteral("1.002")), QString());
    EXPECT_EQ(v->RETORNA_FONTE_STN(QStringLiteral("  ")), QStringLiteral("  "));
    // The lookup set stays open on FONTE_STN.
    EXPECT_TRUE(v->CDSAUX->Active());
    EXPECT_EQ(v->CDSAUX->RecordCount(), 1);

    ano(QStringLiteral("2020"));
    // From 2020 the code is returned as given, with no lookup.
    EXPECT_EQ(cria()->RETORNA_FONTE_STN(QStringLiteral("1.001")), QStringLiteral("1.001"));
}

TEST_F(VerificacoesCadastroTest, WorkingSetsGiveNewRowsATemporaryKeyAndTheEntityNumber)
{
    auto v = cria();
    v->CDSAUX->Close();
    v->CDSAUX->CommandText = QStringLiteral("SELECT * FROM FONTE_STN ");
    v->CDSAUX->Open();
    // Append alone fills PK_FONTE_STN with a value from -10000 to -1 and DB with the entity number
    // (-1 here), before any field is read or Post is called.
    v->CDSAUX->Append();
    v->CDSAUX->FieldByName(QStringLiteral("FONTE_STN"))->setAsString(QStringLiteral("1.500"));
    v->CDSAUX->FieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Recursos não Vinculados de Impostos"));
    const int chave = v->CDSAUX->FieldByName(QStringLiteral("PK_FONTE_STN"))->AsInteger();
    EXPECT_LE(chave, -1);
    EXPECT_GE(chave, -10000);
    EXPECT_EQ(v->CDSAUX->FieldByName(QStringLiteral("DB"))->AsInteger(), -1);
    v->CDSAUX->Post();
    // ApplyUpdates is expected to return 0, and the row is then found in the database with the
    // name that was set.
    EXPECT_EQ(v->CDSAUX->ApplyUpdates(0), 0);

    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '1.500'")).toString(),
              QStringLiteral("Recursos não Vinculados de Impostos"));
}
