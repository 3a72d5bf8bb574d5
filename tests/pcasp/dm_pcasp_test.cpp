// The chart-of-accounts data module over real entity and reference
// databases: its data-set chains, the reference-version test, the
// chart-of-accounts filter of a code, the detailed funding-source and
// detail-level tests, and the messages they show.

#include "pcasp/dmPCASP.h"

#include "fixtures/Installation.h"
#include "base/UTCE_verifica.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The main data module's pieces over a test installation.
class Principal : public IdmPrincipal
{
public:
    // Opens one connection to the entity database and one to the reference database, then wires
    // the client query and three provider chains onto them. Aux and cliente use the entity
    // connection and PCasp uses the reference one. The TCadCli is built on the entity connection
    // and handed to setCurrentCadCli and setClientQuery, so RETORNA_PARAMETRO works once
    // construction ends.
    explicit Principal(fixtures::Installation &inst)
        : m_conexao(inst.connect())
        , m_conexaoPCASP(inst.connectReference())
    {
        m_qrCliente.setSQLConnection(m_conexao.get());
        m_qrCliente.setCommandText(QStringLiteral("select * from cadcli"));
        // The cliente chain gets its command text only after liga has attached its source to the
        // connection.
        liga(m_sqlCliente, m_dspCliente, m_cdsCliente, *m_conexao);
        m_sqlCliente.setCommandText(QStringLiteral("select * from cadcli"));
        liga(m_sqlAux, m_dspAux, m_cdsAux, *m_conexao);
        liga(m_sqlPCasp, m_dspPCasp, m_cdsPCasp, *m_conexaoPCASP);
        m_cadcli = std::make_unique<TCadCli>(m_conexao.get(), -1);
        setCurrentCadCli(m_cadcli.get());
        setClientQuery(&m_qrCliente);
    }
    // Clears what setCurrentCadCli and setClientQuery were given before any member is destroyed,
    // so neither keeps a pointer into this object. Then it closes every dataset before the two
    // connections it reads from.
    ~Principal() override
    {
        setClientQuery(nullptr);
        setCurrentCadCli(nullptr);
        m_cdsAux.Close();
        m_cdsPCasp.Close();
        m_qrCliente.Close();
        m_cdsCliente.Close();
        m_conexao->Close();
        m_conexaoPCASP->Close();
    }

    // Each accessor returns a reference to a member, and Principal keeps ownership, so callers
    // must not outlive it.
    TSQLConnection &Conexao() override { return *m_conexao; }
    TSQLConnection &ConexaoPCASP() override { return *m_conexaoPCASP; }
    TClientDataSet &cdsCliente() override { return m_cdsCliente; }
    TDataSet &qrCliente() override { return m_qrCliente; }
    TClientDataSet &cdsAux() override { return m_cdsAux; }
    TClientDataSet &CdsPCasp() override { return m_cdsPCasp; }
    // Delegates to the TCadCli made in the constructor, which is built on the entity connection.
    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro) override
    {
        return m_cadcli->RETORNA_PARAMETRO(modulo, parametro);
    }

private:
    // Builds one chain: statement on the connection, provider on the statement, client dataset on
    // the provider. poAllowCommandText lets the client dataset send its own command text through
    // the provider.
    static void liga(TSQLDataSet &sql, TDataSetProvider &dsp, TClientDataSet &cds, TSQLConnection &conexao)
    {
        sql.setSQLConnection(&conexao);
        dsp.DataSet = &sql;
        dsp.Options = poAllowCommandText;
        cds.SetProvider(&dsp);
    }

    // Members are destroyed in reverse order, so m_cadcli and the datasets go before the two
    // connections they hold pointers to.
    std::unique_ptr<TSQLConnection> m_conexao;
    std::unique_ptr<TSQLConnection> m_conexaoPCASP;
    TSQLDataSet m_qrCliente;
    TSQLDataSet m_sqlCliente, m_sqlAux, m_sqlPCasp;
    TDataSetProvider m_dspCliente, m_dspAux, m_dspPCasp;
    TClientDataSet m_cdsCliente, m_cdsAux, m_cdsPCasp;
    std::unique_ptr<TCadCli> m_cadcli;
};

class DmPCASPTest : public ::testing::Test
{
protected:
    // Every test starts from a 2024 installation, in SP unless another state is passed.
    explicit DmPCASPTest(const QString &estado = QStringLiteral("SP"))
        : inst(2024, estado)
    {
    }

    // The client of `estado` in `ano`, with the module ready.
    void prepara(const QString &estado, int ano)
    {
        // The client row is rewritten before the module is built, so everything below reads this
        // state and year. For example, prepara("MT", 2012) leaves EST = 'MT' and MEXER = 2012.
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = %2;").arg(estado).arg(ano));
        principal = std::make_unique<Principal>(inst);
        modulo = std::make_unique<TdmPCASP>();
        // The module is given the main data module before PCASP_OBJ is set, and the rules object
        // shares both connections of that same Principal.
        modulo->DefinePrincipal(principal.get());
        modulo->PCASP_OBJ = std::make_shared<TPCASP>(
            estado, QString::number(ano),
            std::make_shared<TPCASPDataRERI>(&principal->Conexao(), &principal->ConexaoPCASP()), -1);
        novaEstrutura = modulo->PCASP_OBJ;
        // The hook is a lambda without captures, so it reaches the rules object through the static
        // novaEstrutura rather than through the fixture.
        g_NovaEstruturaReceitaHook = [] { return novaEstrutura->NovaEstruturaReceita(); };
    }

    // Clears the hook first so nothing reaches the released rules object, and resets the module
    // before the Principal it points to. Loops call it directly to rebuild between cases; calling
    // it again on empty pointers is harmless.
    void TearDown() override
    {
        g_NovaEstruturaReceitaHook = nullptr;
        novaEstrutura.reset();
        modulo.reset();
        principal.reset();
    }

    static IPCASPRef novaEstrutura;
    fixtures::Installation inst;
    std::unique_ptr<Principal> principal;
    std::unique_ptr<TdmPCASP> modulo;
};

IPCASPRef DmPCASPTest::novaEstrutura;

}  // namespace

// Of the four categories, 33903002 fails valido = 'S' and 33903003 is excluded. 33903004 has a
// NULL excluido, which coalesce turns into 'N', so it stays, and two rows remain.
TEST_F(DmPCASPTest, ChainsOpenWithTheEntityFilter)
{
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, VALIDO, EXCLUIDO, TIPO_CAT) VALUES ('33903001', 'Material', 'S', 'N', 'A');"
        "INSERT INTO TABCATEC (CATEC, NOME, VALIDO, EXCLUIDO, TIPO_CAT) VALUES ('33903002', 'Inválida', 'N', 'N', 'A');"
        "INSERT INTO TABCATEC (CATEC, NOME, VALIDO, EXCLUIDO, TIPO_CAT) VALUES ('33903003', 'Excluída', 'S', 'S', 'A');"
        "INSERT INTO TABCATEC (CATEC, NOME, VALIDO, EXCLUIDO, TIPO_CAT) VALUES ('33903004', 'Sem marca', 'S', NULL, 'S');"));
    prepara(QStringLiteral("SP"), 2024);
    EXPECT_EQ(modulo->objectName(), QStringLiteral("dmPCASP"));
    // Building the module makes the global dmPCASP point at it.
    EXPECT_EQ(dmPCASP, modulo.get());
    modulo->CdsValidaCatec.Open();
    EXPECT_EQ(modulo->CdsValidaCatec.RecordCount(), 2);
    EXPECT_EQ(modulo->QrValidaCatec.CommandText(),
              QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' "));
    modulo->CDSCONPLA_TCE.Open();
    EXPECT_EQ(modulo->SQLCDSCONPLA_TCE.CommandText(), QStringLiteral("SELECT * FROM CONPLA_TCE "));
    modulo->CDSCONPLA_TCE.Close();
    modulo->CdsValidaCatec.Close();
}

TEST_F(DmPCASPTest, ChainsDeclareTheirFields)
{
    // One expected field, compared by position with the chain's field list.
    struct Campo
    {
        const char *nome;
        TFieldType tipo;
        int tamanho;
        bool obrigatorio;
    };
    // The count check is an ASSERT, so on a mismatch only this lambda returns, and the caller's
    // next confere still runs.
    auto confere = [](TClientDataSet &cds, std::initializer_list<Campo> esperados) {
        ASSERT_EQ(cds.Fields.Count(), int(esperados.size())) << cds.Name.toStdString();
        int i = 0;
        for (const Campo &c : esperados) {
            const TField *f = cds.Fields[i++];
            EXPECT_EQ(f->FieldName, QString::fromLatin1(c.nome));
            EXPECT_EQ(f->DataType, c.tipo) << c.nome;
            EXPECT_EQ(f->Size, c.tamanho) << c.nome;
            EXPECT_EQ(f->Required, c.obrigatorio) << c.nome;
        }
    };
    prepara(QStringLiteral("SP"), 2024);
    // NOME is the only required field of the category chain, which is what makes the Post below
    // fail.
    confere(modulo->CdsValidaCatec, {{"CATEC", ftString, 12, false}, {"NOME", ftString, 60, true}, {"TIPO_CAT", ftString, 1, false}});
    confere(modulo->CDSCONPLA_TCE, {{"BALCO", ftString, 21, true},
                                    {"TITCO", ftString, 90, false},
                                    {"D_C", ftString, 1, false},
                                    {"CREDIT", ftFloat, 0, false},
                                    {"DEBIT", ftFloat, 0, false},
                                    {"SALDO", ftFloat, 0, false},
                                    {"TIPO", ftString, 1, false},
                                    {"GRUPO", ftString, 1, false},
                                    {"ESPECIFIC", ftString, 50, false},
                                    {"FUNCAO", ftMemo, 0, false}});

    // Open, the chart keeps only its declared fields.
    modulo->CDSCONPLA_TCE.Open();
    // The table has a PK_CONPLA_TCE column, but the opened chain exposes only the ten declared
    // fields.
    EXPECT_EQ(modulo->CDSCONPLA_TCE.Fields.Count(), 10);
    EXPECT_EQ(modulo->CDSCONPLA_TCE.FindField(QStringLiteral("PK_CONPLA_TCE")), nullptr);
    modulo->CDSCONPLA_TCE.Close();
    // A category without its name is not posted.
    modulo->CdsValidaCatec.Open();
    modulo->CdsValidaCatec.Append();
    modulo->CdsValidaCatec.FieldByName(QStringLiteral("CATEC"))->setAsString(QStringLiteral("33903099"));
    EXPECT_THROW(modulo->CdsValidaCatec.Post(), Exception);
    // Cancel drops the rejected appended row so that Close finds no pending insert.
    modulo->CdsValidaCatec.Cancel();
    modulo->CdsValidaCatec.Close();
}

TEST_F(DmPCASPTest, TheStateChartComesFiftyRowsAtATime)
{
    QString contas;
    // Accounts 1100001 to 1100120 give 120 distinct BALCO values, so a row repeated at a packet
    // edge would show as a smaller set.
    for (int i = 1; i <= 120; ++i)
        contas += QStringLiteral("INSERT INTO CONPLA_TCE (PK_CONPLA_TCE, BALCO, TITCO) VALUES (%1, '%2', 'Conta %1');")
                      .arg(i)
                      .arg(1100000 + i);
    inst.exec(contas);
    prepara(QStringLiteral("SP"), 2024);
    TClientDataSet &plano = modulo->CDSCONPLA_TCE;
    // A PacketRecords of -1 means the category chain fetches all of its rows in one go, unlike the
    // chart.
    EXPECT_EQ(modulo->CdsValidaCatec.PacketRecords, -1);

    plano.Open();
    // One packet came; the source keeps its cursor for the rest.
    ASSERT_TRUE(modulo->SQLCDSCONPLA_TCE.Active());
    // Right after Open the source holds only the first packet of 50.
    EXPECT_EQ(modulo->SQLCDSCONPLA_TCE.RecordCount(), 50);
    std::set<QString> vistas;
    int passos = 0;
    // Walking to the end pulls the remaining packets, 50 and then 20, for 120 rows in all.
    for (plano.First(); !plano.Eof(); plano.Next()) {
        vistas.insert(plano.FieldByName(QStringLiteral("BALCO"))->AsString());
        ++passos;
    }
    EXPECT_EQ(passos, 120);
    EXPECT_EQ(vistas.size(), 120u);
    // Once the last packet arrives, the source closes by itself.
    EXPECT_FALSE(modulo->SQLCDSCONPLA_TCE.Active());
    plano.Close();

    // Closing before the last packet lets the cursor go.
    plano.Open();
    ASSERT_TRUE(modulo->SQLCDSCONPLA_TCE.Active());
    // Closing with packets still pending must close the source and end the provider's fetch for
    // this dataset.
    plano.Close();
    EXPECT_FALSE(modulo->SQLCDSCONPLA_TCE.Active());
    EXPECT_FALSE(modulo->DSPCDSCONPLA_TCE.FetchingFor(&plano));
}

TEST_F(DmPCASPTest, ReconcileErrorsGoThroughTheErrorTranslator)
{
    prepara(QStringLiteral("SP"), 2024);
    TDialogRecorder dialogos;
    EReconcileError erro(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_TABCATEC\""));
    // Starts at raSkip so every handler is seen overwriting the action.
    TReconcileAction acao = raSkip;
    // A failed delete is cancelled, while failed inserts and modifies are marked raCorrect. Each
    // of the three calls shows one dialog.
    modulo->CdsValidaCatecReconcileError(modulo->CdsValidaCatec, erro, ukDelete, acao);
    EXPECT_EQ(acao, raCancel);
    modulo->CDSCONPLA_TCEReconcileError(modulo->CDSCONPLA_TCE, erro, ukInsert, acao);
    EXPECT_EQ(acao, raCorrect);
    modulo->CDSCONPLA_TCEReconcileError(modulo->CDSCONPLA_TCE, erro, ukModify, acao);
    EXPECT_EQ(acao, raCorrect);
    EXPECT_EQ(dialogos.Shown.size(), 3);
}

TEST_F(DmPCASPTest, ReferenceVersionTest)
{
    prepara(QStringLiteral("SP"), 2024);
    TDialogRecorder dialogos;
    TSQLConnection &referencia = principal->ConexaoPCASP();

    // Recent enough, reference connection left as found (open, then closed).
    EXPECT_TRUE(referencia.Connected());
    // The bool argument silences only the version-too-old message. The unreadable-database and
    // old-script messages below appear even with false.
    EXPECT_TRUE(modulo->TABDEF_OK_PCASP(true));
    EXPECT_TRUE(referencia.Connected());
    // Called with the reference connection closed, the test leaves it closed again.
    referencia.Close();
    EXPECT_TRUE(modulo->TABDEF_OK_PCASP(true));
    EXPECT_FALSE(referencia.Connected());
    EXPECT_TRUE(dialogos.Shown.isEmpty());

    // Events older than 2623.
    inst.execReference(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2622;"));
    EXPECT_FALSE(modulo->TABDEF_OK_PCASP(false));
    EXPECT_TRUE(dialogos.Shown.isEmpty());
    EXPECT_FALSE(modulo->TABDEF_OK_PCASP(true));
    ASSERT_EQ(dialogos.Shown.size(), 1);
    EXPECT_EQ(dialogos.Shown[0].Text,
              QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no mínimo para a "
                             "Versão 8.21.0.2623 !\rA versão atual é 8.21.0.2622.\rO módulo será finalizado!"));
    EXPECT_EQ(dialogos.Shown[0].Icon, TMsgIcon::Warning);
    EXPECT_FALSE(referencia.Connected());

    // A reference database that cannot answer.
    dialogos.clear();
    // Without VERSAO the reference query fails, so the result is false with the other message. The
    // connection found open stays open.
    inst.execReference(QStringLiteral("DROP TABLE VERSAO;"));
    referencia.Open();
    EXPECT_FALSE(modulo->TABDEF_OK_PCASP(false));
    ASSERT_EQ(dialogos.Shown.size(), 1);
    EXPECT_EQ(dialogos.Shown[0].Text,
              QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" no mínimo "
                             "para a Versão 8.21.0. 2623 !\rO módulo será finalizado!"));
    EXPECT_TRUE(referencia.Connected());

    // An old entity database script stops before the reference database.
    dialogos.clear();
    // 18617 is one below script 18618, which the message names.
    inst.exec(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18617;"));
    EXPECT_FALSE(modulo->TABDEF_OK_PCASP(false));
    ASSERT_EQ(dialogos.Shown.size(), 1);
    EXPECT_EQ(dialogos.Shown[0].Text,
              QStringLiteral("Para utilizar essa versão do ravezo será necessário ATUALIZAR O TABDEF no mínimo para o "
                             "script 18618 !\rO script atual do seu banco de dados é 18617.\rO módulo será finalizado."));
    // A client without PCASP does not ask the reference database.
    dialogos.clear();
    // The script is restored so only the PCASP flag matters. Closing the client query drops rows
    // read before the update.
    inst.exec(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18618; UPDATE CADCLI SET PCASP = 'N';"));
    principal->qrCliente().Close();
    referencia.Close();
    // With PCASP off the check passes without opening the closed reference connection.
    EXPECT_TRUE(modulo->TABDEF_OK_PCASP(true));
    EXPECT_FALSE(referencia.Connected());
    EXPECT_TRUE(dialogos.Shown.isEmpty());
}

TEST_F(DmPCASPTest, ChartOfAccountsFilterOfACode)
{
    inst.execReference(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO, CONTA_COMPETEN) VALUES "
        "('3390300100', 'SP', '2024', '/*CONTA*/ LIKE ''6221301%''', '/*CONTA*/ LIKE ''6221302%''', '331110101', "
        "'213110101');"
        // SP: nine revenue levels from 2019, ten digits.
        "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, FILTRO_COMPETEN, CONTA_VARIACAO, CONTA_COMPETEN) VALUES "
        "('1112500100', 'SP', '2024', '/*CONTA*/ LIKE ''4112%''', '  ', '411250100', '1121''01');"
        "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, FILTRO_COMPETEN, CONTA_VARIACAO, CONTA_COMPETEN) VALUES "
        "('1321040100', 'SP', '2024', NULL, NULL, NULL, NULL);"));
    prepara(QStringLiteral("SP"), 2024);
    TDialogRecorder dialogos;
    TSQLConnection &referencia = principal->ConexaoPCASP();
    referencia.Close();

    // ED, EC, DD and CD return EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO and CONTA_COMPETEN,
    // and both the longer and shorter code find row 3390300100. Any other kind such as XX gives
    // empty.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "ED", "3.3.90.30.01.99", ""), QStringLiteral("/*CONTA*/ LIKE '6221301%'"));
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "EC", "3.3.90.30.01.99", ""), QStringLiteral("/*CONTA*/ LIKE '6221302%'"));
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "DD", "3.3.90.30.01", ""), QStringLiteral("331110101"));
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "CD", "3.3.90.30.01", ""), QStringLiteral("213110101"));
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "XX", "3.3.90.30.01", ""), QString());
    // For revenue, V returns FILTRO_VARIACAO of the row 1112500100 that this nine-level code
    // finds.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "V", "1.1.1.2.50.0.1.00.99", ""), QStringLiteral("/*CONTA*/ LIKE '4112%'"));
    // A blank filter gives way to the account, quoted.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "C", "1.1.1.2.50.0.1.00", ""), QStringLiteral("/*CONTA*/ LIKE '1121''01' "));
    // Deductions of 2023 on of these transfers go to 46511.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "V", "1321.04.01", "99100001"), QStringLiteral(" /*CONTA*/ LIKE '46511%' "));
    // Only source 99100001 gets the 46511 filter. Another source, or the competence kind, falls
    // back to the row's NULLs and gives empty.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "V", "1321.04.01", "99200001"), QString());
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "C", "1321.04.01", "99100001"), QString());
    // Nothing asked: empty.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("X", "V", "1.1.1.2", ""), QString());
    // A blank code gives empty without a message.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("R", "V", "  ", ""), QString());
    // A code with an apostrophe finds nothing and breaks nothing.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "ED", "3.3.9'0", ""), QString());
    EXPECT_TRUE(dialogos.Shown.isEmpty());
    // The reference connection is left as found: closed here...
    EXPECT_FALSE(referencia.Connected());
    // ... and open for whoever had it open.
    referencia.Open();
    // Opened by the caller, the connection stays open after the lookup.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "DD", "3.3.90.30.01", ""), QStringLiteral("331110101"));
    EXPECT_TRUE(referencia.Connected());

    // Any failure: empty, with a message.
    g_NovaEstruturaReceitaHook = nullptr;
    // With no hook the lookup fails. The result is empty and an Information dialog is shown, and
    // the open connection is not closed.
    EXPECT_EQ(modulo->RETORNA_FILTRO_PCASP("D", "DD", "3.3.90.30.01", ""), QString());
    ASSERT_EQ(dialogos.Shown.size(), 1);
    EXPECT_EQ(dialogos.Shown[0].Text, QStringLiteral("Não foi possível retornar o filtro do PCASP."));
    EXPECT_EQ(dialogos.Shown[0].Icon, TMsgIcon::Information);
    EXPECT_TRUE(referencia.Connected());
}

TEST_F(DmPCASPTest, DetailedFundingSourcesByAuditCourtAndYear)
{
    struct Caso
    {
        const char *uf;
        int ano;
        bool esperado;
    };
    // Each case pairs a state and year with the expected answer. Pairs such as PI 2019/2020, PE
    // 2020/2021, AL 2021/2022 and MG 2022/2023 check both sides of a year where the answer
    // changes, and MT is checked at 2013 and 2024.
    const Caso casos[] = {{"RO", 2015, true},  {"PA", 2024, true},  {"RS", 2024, true},  {"PI", 2019, false},
                          {"PI", 2020, true},  {"PE", 2020, false}, {"PE", 2021, true},  {"SE", 2016, true},
                          {"CE", 2016, true},  {"AL", 2021, false}, {"AL", 2022, true},  {"MG", 2022, false},
                          {"MG", 2023, true},  {"MT", 2013, true},  {"MT", 2024, true},  {"ES", 2024, false},
                          {"SP", 2024, false}};
    for (const Caso &c : casos) {
        // Each case rewrites the client row in prepara and then tears down by hand, so the next
        // case builds a fresh module on the same installation.
        prepara(QString::fromLatin1(c.uf), c.ano);
        EXPECT_EQ(modulo->Usa_Fonro(), c.esperado) << c.uf << " " << c.ano;
        TearDown();
    }
    // The MT client without PCASP before 2013... and the parameter that turns it on anywhere.
    inst.exec(QStringLiteral("UPDATE CADCLI SET PCASP = 'N';"));
    prepara(QStringLiteral("MT"), 2012);
    EXPECT_FALSE(modulo->Usa_Fonro());
    TearDown();
    // ES 2024 was false in the table. The RAVEZO parameter HABIL_FONRO = 'S' turns it on.
    inst.exec(QStringLiteral("INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('RAVEZO', 'HABIL_FONRO', 'S');"));
    prepara(QStringLiteral("ES"), 2024);
    EXPECT_TRUE(modulo->Usa_Fonro());
}

TEST_F(DmPCASPTest, DetailLevelOfTheMatoGrossoCourt)
{
    inst.exec(QStringLiteral(
        "UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'M';"
        "INSERT INTO DESDIS (FICHA, EXTRA, DOTAC, CREDITO) VALUES (1, 'N', 100, 'SU');"
        "INSERT INTO DESDIS (FICHA, EXTRA, DOTAC, CREDITO) VALUES (2, 'N', 0, 'OR');"
        "INSERT INTO DESDIS (FICHA, EXTRA, DOTAC, CREDITO) VALUES (3, 'N', 0, 'SU');"));
    prepara(QStringLiteral("MT"), 2024);
    // With level 'M' in MT, record 1 (DOTAC 100) and record 2 (credit OR) pass. Record 3, with
    // DOTAC 0 and credit SU, does not.
    EXPECT_TRUE(modulo->AtivaNivelDetalha(QStringLiteral("1")));
    EXPECT_TRUE(modulo->AtivaNivelDetalha(QStringLiteral("2")));
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("3")));
    // A record that does not exist reads no amount: zero is not "0".
    EXPECT_TRUE(modulo->AtivaNivelDetalha(QStringLiteral("9")));
    // The record number goes in as a value.
    EXPECT_THROW(modulo->AtivaNivelDetalha(QStringLiteral("3 or 1=1")), Exception);
    TearDown();

    // The other level, 'S', turns the test off even in MT.
    inst.exec(QStringLiteral("UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'S';"));
    prepara(QStringLiteral("MT"), 2024);
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("1")));
    TearDown();
    inst.exec(QStringLiteral("UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'M';"));
    // Level 'M' outside MT gives false as well.
    prepara(QStringLiteral("PR"), 2024);
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("1")));
}

TEST(DmPCASP, WithoutTheMainDataModuleTheHelpersRefuse)
{
    // Without DefinePrincipal both helpers throw instead of returning an answer.
    TdmPCASP modulo;
    EXPECT_THROW(modulo.Usa_Fonro(), Exception);
    EXPECT_THROW(modulo.TABDEF_OK_PCASP(false), Exception);
}
