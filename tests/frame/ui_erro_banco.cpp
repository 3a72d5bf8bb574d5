// The database error translator, with errors raised by the engine on the
// fixture schema's own constraints wherever the schema can produce them.

#include "fixtures/Installation.h"
#include "base/System_log.h"
#include "base/TrataErroBanco.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Start of the foreign-key box. The translator appends the extracted constraint, which begins with
// "\n".
const QString kFK = QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                   "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:");
// Start of the primary-key box. The translator appends the whole engine message in upper case.
const QString kPK = QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação "
                                   "será cancelada.\r");
// Start of the general box, which the raw message follows.
const QString kProblemas = QStringLiteral("Ocorreram Problemas...\r");

// The expected look of one box; ExpectBoxes also requires that each box has a single OK button.
struct Shown
{
    QString caption;
    TMsgIcon icon;
    bool owned;
    QString text;
};

// Error boxes have the caption "Erro" and are recorded as not owned, matching how
// MessageBoxNoOwner is recorded.
Shown ErrorBox(const QString &text) { return {QStringLiteral("Erro"), TMsgIcon::Error, false, text}; }
// Warning boxes, used for transaction conflicts and the detail-key case, have the caption
// "Atenção" and are recorded as owned.
Shown WarningBox(const QString &text) { return {QStringLiteral("Atenção"), TMsgIcon::Warning, true, text}; }

// Runs the translator on one message under a fresh recorder. TRATA_ERRO_BANCO must return true,
// and the boxes must match the expected ones in count and in order.
void ExpectBoxes(const QString &message, const QList<Shown> &expected)
{
    TDialogRecorder recorder;
    EXPECT_TRUE(TRATA_ERRO_BANCO(message));
    // When the count does not match, the failure prints every recorded text joined by '|'.
    ASSERT_EQ(recorder.Shown.size(), expected.size()) << recorder.texts().join(u'|').toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.Shown[i].Caption, expected[i].caption) << i;
        EXPECT_EQ(recorder.Shown[i].Icon, expected[i].icon) << i;
        EXPECT_EQ(recorder.Shown[i].Owned, expected[i].owned) << i;
        EXPECT_EQ(recorder.Shown[i].Text, expected[i].text) << i;
        EXPECT_EQ(recorder.Shown[i].Buttons, QList<TMsgDlgBtn>{mbOK}) << i;
    }
}

// An installation whose RERI.INI the translator's own connection finds.
class ErroBanco : public ::testing::Test
{
protected:
    // The translator opens its own connection through the RERI.INI found beside the module path.
    // The module path is therefore pointed at the fixture's program directory, and the previous
    // path is saved so TearDown can restore it.
    void SetUp() override
    {
        m_moduloSalvo = CAMINHO_MODULO;
        m_inst = std::make_unique<fixtures::Installation>();
        setModulePath(m_inst->programDir() + QStringLiteral("SIOPS.EXE"));
        m_conexao = m_inst->connect();
    }
    void TearDown() override
    {
        // Drops the connection before the installation it points into, then restores the saved
        // module path.
        m_conexao.reset();
        m_inst.reset();
        setModulePath(m_moduloSalvo);
    }

    // The engine's message for a statement that must fail.
    QString EngineError(const QString &sql)
    {
        // Runs a statement the engine is expected to reject. Only EFirebirdError is caught, and
        // its message is what the translator reads later.
        try {
            m_conexao->ExecuteDirect(sql);
        } catch (const EFirebirdError &e) {
            return e.Message();
        }
        // A statement that succeeds counts as a test failure; the empty string returned in that
        // case is still passed on to the translator.
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return QString();
    }

    // Seeds one DESCON account with key 1 and one DESCON_DETALHE row that refers to it, for tests
    // that need a dependent record or a duplicate key.
    void ContaComDetalhe()
    {
        m_inst->exec(QStringLiteral("INSERT INTO DESCON (PK_DESCON, CONTA, NOME) VALUES (1, 10, 'Banco');"
                                    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD) "
                                    "VALUES (1, 1, 10, 1);"));
    }

    QString m_moduloSalvo;
    std::unique_ptr<fixtures::Installation> m_inst;
    std::unique_ptr<TSQLConnection> m_conexao;
};

// Inserting an expense whose FICHA, 999, has no parent row makes the engine name FK_DESPES_DESDIS.
// The box shows "\n" followed by the name up to its closing quote.
TEST_F(ErroBanco, ForeignKeyViolationNamesTheConstraint)
{
    const QString message = EngineError(QStringLiteral(
        "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (1, 999, '2024-01-10', 10)"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("violation of FOREIGN KEY constraint \"FK_DESPES_DESDIS\"")))
        << message.toStdString();
    ExpectBoxes(message, {ErrorBox(kFK + QStringLiteral("\nFK_DESPES_DESDIS\""))});
}

// Changing PK_DESCON while a detail row refers to it breaks the detail's foreign key. The message
// also mentions "PK_DESCON", yet only the foreign-key box appears.
TEST_F(ErroBanco, ForeignKeyViolationOnAPrimaryKeyColumnShowsOnlyTheForeignKeyBox)
{
    ContaComDetalhe();
    const QString message = EngineError(QStringLiteral("UPDATE DESCON SET PK_DESCON = 2 WHERE PK_DESCON = 1"));
    // Checks that the message really contains the primary-key column name; without it, the test
    // would not show that the name is ignored.
    ASSERT_TRUE(message.contains(QStringLiteral("\"PK_DESCON\""))) << message.toStdString();
    ExpectBoxes(message, {ErrorBox(kFK + QStringLiteral("\nFK_DESCON_DETALHE_DESCON\""))});

    const QString detalhe = EngineError(QStringLiteral(
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD) VALUES (2, 999, 11, 1)"));
    ExpectBoxes(detalhe, {ErrorBox(kFK + QStringLiteral("\nFK_DESCON_DETALHE_DESCON\""))});
}

// Inserting key 1 a second time makes the engine report the primary key. The box carries the whole
// message in upper case, including its line break.
TEST_F(ErroBanco, PrimaryKeyViolationShowsTheUpperCasedMessage)
{
    ContaComDetalhe();
    const QString message = EngineError(QStringLiteral("INSERT INTO DESCON (PK_DESCON, CONTA) VALUES (1, 20)"));
    ExpectBoxes(message, {ErrorBox(kPK + QStringLiteral("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_DESCON\" "
                                                        "ON TABLE \"DESCON\"\nPROBLEMATIC KEY VALUE IS (\"PK_DESCON\" = 1)"))});
}

// A second detail row with the same FK_DESCON and CONTA hits UNQ1_DESCON_DETALHE. The message
// names no FK_ or PK_ constraint, so only the general box appears.
TEST_F(ErroBanco, UniqueConstraintWithoutKeyNamesGetsTheGeneralBox)
{
    ContaComDetalhe();
    const QString message = EngineError(QStringLiteral(
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD) VALUES (2, 1, 10, 1)"));
    ASSERT_TRUE(message.contains(QStringLiteral("UNQ1_DESCON_DETALHE"))) << message.toStdString();
    ExpectBoxes(message, {ErrorBox(kProblemas + message)});
}

// An unknown column produces the structure-update box followed by the engine message in upper
// case.
TEST_F(ErroBanco, UnknownColumnAsksForTheStructureUpdate)
{
    const QString message = EngineError(QStringLiteral("UPDATE CADCLI SET COLUNA_NOVA = 1"));
    ExpectBoxes(message, {ErrorBox(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\r"
                                                  "Efetuar Atualização do TABDEF...\r\rPode ser Necessário Atualizar o "
                                                  "Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:")
                                   + QStringLiteral("DYNAMIC SQL ERROR\nSQL ERROR CODE = -206\nCOLUMN UNKNOWN\n"
                                                    "COLUNA_NOVA\nAT LINE 1, COLUMN 19"))});
}

// Two connections update the same rows. The second does not wait on locks, so it fails at once
// with a deadlock error instead of blocking.
TEST_F(ErroBanco, ConflictingUpdatesAreATransactionConflict)
{
    auto outra = m_inst->connect();
    // WaitOnLocks is a connection parameter, so it is changed while the connection is closed and
    // takes effect when it is reopened.
    outra->Close();
    outra->Params.setValue(QStringLiteral("WaitOnLocks"), QStringLiteral("False"));
    outra->Open();
    TDBXTransaction *transacao = m_conexao->BeginTransaction();
    m_conexao->ExecuteDirect(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'A'"));
    QString message;
    try {
        outra->ExecuteDirect(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'B'"));
    } catch (const EFirebirdError &e) {
        message = e.Message();
    }
    // The rollback happens before any assertion, so a failed check cannot leave the row lock held
    // into TearDown.
    m_conexao->RollbackFreeAndNil(transacao);
    // The case of the engine's wording is not relied on; the message is upper-cased before looking
    // for DEADLOCK.
    ASSERT_TRUE(message.toUpper().contains(QStringLiteral("DEADLOCK"))) << message.toStdString();
    ExpectBoxes(message, {WarningBox(QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! "
                                                    "Se persistir o problema entre em contato com seu representante ou "
                                                    "suporte técnico, informando o problema abaixo.\r\rDescrição do "
                                                    "problema: \r")
                                     + message)});
}

// A trigger raises E_BANCO_BLOQUEADO on TABEMPRESA inserts while CADCLI has BLOQBANCO = 'S'. The
// expected box quotes BLOQNOME and BLOQMSG from CADCLI.
TEST_F(ErroBanco, LockedDatabaseNamesWhoLockedIt)
{
    m_inst->exec(QStringLiteral(
        "CREATE EXCEPTION E_BANCO_BLOQUEADO 'Operação não permitida, banco de dados bloqueado!';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TABEMPRESA_BLOQUEIO FOR TABEMPRESA ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "BEGIN\n"
        "  IF (EXISTS(SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN EXCEPTION E_BANCO_BLOQUEADO;\n"
        "END^\n"
        "SET TERM ; ^\n"
        "UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'MARIA', BLOQMSG = 'Fechamento do mês';"));
    const QString message =
        EngineError(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (7, 'Autarquia')"));
    ASSERT_TRUE(message.contains(QStringLiteral("Operação não permitida, banco de dados bloqueado!")))
        << message.toStdString();
    ExpectBoxes(message, {ErrorBox(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                                  "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                                                  "bloqueio: MARIA\rMensagem do usuário: Fechamento do mês\r\rErro:")
                                   + message)});

    // Unlocked meanwhile: the engine's message alone.
    m_inst->exec(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
    // The same message after BLOQBANCO is set back to 'N': the lock is looked up again when the
    // message is translated, and with none found the message is shown alone.
    ExpectBoxes(message, {ErrorBox(message)});
}

// A fixed message naming UNQ1_DESCON_DETALHE, raised through the payment-discount triggers.
// Whether the detail warning appears depends on the RAVEZO rows in CONFIG_RERI.
TEST_F(ErroBanco, DetailKeyOfPaymentDiscountsDependsOnTheAccountingSettings)
{
    const QString message = QStringLiteral(
        "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"DESCON_DETALHE\"\n"
        "At trigger 'TG_RECEIT_DESCON_DETALHE'\nAt procedure 'P_DESCSUB'\nAt trigger 'TG_SUBORD'");
    const Shown aviso = WarningBox(
        QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme "
                       "parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento da "
                       "Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o Detalhamento "
                       "da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do Detalhamento da Conta "
                       "Corrente possuir data de encerramento. \r\rDescrição do problema: \r")
        + message);

    // Neither setting present: not the detail's case.
    ExpectBoxes(message, {ErrorBox(kProblemas + message)});

    // RECEITA_DETALHE 'S' together with CTA_PAG_DESCO ' S ' (with spaces) still gives the general
    // box.
    m_inst->exec(QStringLiteral(
        "INSERT INTO CONFIG_RERI (PK_CONFIG_RERI, MODULO, PARAMETRO, VALOR) VALUES (1, 'RAVEZO', 'RECEITA_DETALHE', 'S');"
        "INSERT INTO CONFIG_RERI (PK_CONFIG_RERI, MODULO, PARAMETRO, VALOR) VALUES (2, 'RAVEZO', 'CTA_PAG_DESCO', ' S ');"));
    ExpectBoxes(message, {ErrorBox(kProblemas + message)});

    struct Caso
    {
        const char *receitaDetalhe;
        const char *ctaPagDesco;
    };
    // Each of these three pairs (" ME " with "S", "N" with "S", and "S" with "N") gives the detail
    // warning instead.
    for (const Caso c : {Caso{" ME ", "S"}, Caso{"N", "S"}, Caso{"S", "N"}}) {
        m_inst->exec(QStringLiteral("UPDATE CONFIG_RERI SET VALOR = '%1' WHERE PARAMETRO = 'RECEITA_DETALHE';"
                                    "UPDATE CONFIG_RERI SET VALOR = '%2' WHERE PARAMETRO = 'CTA_PAG_DESCO';")
                         .arg(QLatin1String(c.receitaDetalhe), QLatin1String(c.ctaPagDesco)));
        ExpectBoxes(message, {aviso});
    }

    // The exercise database cannot be opened: the general box, nothing raised.
    m_inst->setIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"), QStringLiteral("1999"));
    ExpectBoxes(message, {ErrorBox(kProblemas + message)});
}

// These messages need no database: the box is chosen from the text alone, and the general box
// catches anything unrecognised.
TEST(TrataErroBanco, TextRulesWithoutADatabase)
{
    // Messages of the data-set layer and of other sources.
    ExpectBoxes(QStringLiteral("Field 'NOME' must have a value"),
                {ErrorBox(QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"))});
    ExpectBoxes(QStringLiteral("Operation violates CHECK constraint \"VALOR_MENOR_ANULADO\" on view or table \"DESPES\""),
                {ErrorBox(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar "
                                         "negativo devido já existir uma anulação! \rA Operação será cancelada.\r\r "
                                         "Checagem:\nVALOR_MENOR_ANULADO\""))});
    ExpectBoxes(QStringLiteral("attempt to store duplicate value in unique index \"IDX_X\""),
                {ErrorBox(kPK + QStringLiteral("ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"IDX_X\""))});
    ExpectBoxes(QStringLiteral("Erro desconhecido"), {ErrorBox(kProblemas + QStringLiteral("Erro desconhecido"))});
    // An empty message still produces the general box, showing only its prefix.
    ExpectBoxes(QString(), {ErrorBox(kProblemas)});
    // Names alone, without the engine's words: both boxes, foreign key first.
    ExpectBoxes(QStringLiteral("erro em FK_A e PK_B"),
                {ErrorBox(kFK + QStringLiteral("\nFK_A e PK_B")), ErrorBox(kPK + QStringLiteral("ERRO EM FK_A E PK_B"))});
    // A primary-key violation whose key column is a foreign-key column.
    ExpectBoxes(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"\n"
                               "Problematic key value is (\"FK_M\" = 1)"),
                {ErrorBox(kPK + QStringLiteral("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_T\" ON TABLE \"T\"\n"
                                               "PROBLEMATIC KEY VALUE IS (\"FK_M\" = 1)"))});
}

// EXTRAI_RESTRICAO takes a 1-based start position and returns "\n" plus the text from there up to
// and including the first quote. With no quote it takes the rest of the text; past the end it
// returns only "\n". For example, position 5 in the first string starts at F and stops after
// FK_A".
TEST(TrataErroBanco, ExtractsTheConstraintUpToItsClosingQuote)
{
    EXPECT_EQ(EXTRAI_RESTRICAO(5, QStringLiteral("x \"\"FK_A\" y \"z\"")), QStringLiteral("\nFK_A\""));
    EXPECT_EQ(EXTRAI_RESTRICAO(3, QStringLiteral("a FK_B sem aspas")), QStringLiteral("\nFK_B sem aspas"));
    EXPECT_EQ(EXTRAI_RESTRICAO(1, QStringLiteral("\"")), QStringLiteral("\n\""));
    EXPECT_EQ(EXTRAI_RESTRICAO(9, QStringLiteral("curta")), QStringLiteral("\n"));
}

} // namespace
