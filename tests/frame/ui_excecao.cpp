// The global exception handler: for each kind of exception, the box the
// user sees (caption, icon, text), with errors raised by real data sets and
// by the Firebird engine where the layer can produce them.

#include "frame/uAppException.h"
#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Shared middle part of the structure-error boxes, pointing the user to the menu that updates the
// database structure.
const QString kAtualizeComo = QStringLiteral(
    "Atualize a estrutura dos arquivos!!!\r"
    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r");

// Expected caption, icon and text of one box; ExpectOneBox also checks for a single OK button and
// ownership.
struct Box
{
    QString caption;
    TMsgIcon icon;
    QString text;
};

// Installs the handler and runs `raise` as an event handler; returns the
// boxes shown.
template <typename Raise>
QList<TShownDialog> BoxesFor(Raise raise)
{
    // Installing the handler on every call is harmless; the InstallingTwice test shows the same
    // window is kept.
    INSTALA_TRATADOR_EXCECAO();
    TDialogRecorder recorder;
    // HandleEvent runs the callable with no sender. The exception it throws reaches the installed
    // handler, and the boxes the handler raises are captured by the recorder.
    Application.HandleEvent(nullptr, raise);
    // The list is copied out before the recorder is destroyed at the end of this function.
    return recorder.Shown;
}

// Requires each exception to produce exactly one owned box with a single OK button.
void ExpectOneBox(const QList<TShownDialog> &shown, const Box &expected)
{
    ASSERT_EQ(shown.size(), 1) << expected.text.toStdString();
    EXPECT_EQ(shown[0].Caption, expected.caption);
    EXPECT_EQ(shown[0].Icon, expected.icon);
    EXPECT_EQ(shown[0].Text, expected.text);
    EXPECT_EQ(shown[0].Buttons, QList<TMsgDlgBtn>{mbOK});
    EXPECT_TRUE(shown[0].Owned);
}

// A second install keeps the existing frmAppException instead of creating another. That window has
// its own title and a 234x160 size, stays hidden, and OnException is set.
TEST(TratadorExcecao, InstallingTwiceKeepsOneWindowThatIsNeverShown)
{
    INSTALA_TRATADOR_EXCECAO();
    TfrmAppException *first = frmAppException;
    INSTALA_TRATADOR_EXCECAO();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frmAppException, first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("frmAppException"));
    EXPECT_EQ(first->size(), QSize(234, 160));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(static_cast<bool>(Application.OnException));
}

// One data-layer message and the box it must produce.
struct DataAccessCase
{
    const char *message;
    Box box;
};

class TratadorMensagensDaCamadaDeDados : public ::testing::TestWithParam<DataAccessCase> {};

TEST_P(TratadorMensagensDaCamadaDeDados, ShowTheirBox)
{
    const DataAccessCase c = GetParam();
    // The message is thrown as EDatabaseError, so these rows exercise the handler's text rules for
    // that exception type.
    ExpectOneBox(BoxesFor([&] { throw EDatabaseError(QString::fromUtf8(c.message)); }), c.box);
}

// Most boxes have the caption Atenção; structure problems use ERRO DE ESTRUTURA.
const QString kAtencao = QStringLiteral("Atenção");
const QString kEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

// Only the "Key violation" row gets a Warning icon; "Key violation.\nDuplicate key" gets an
// Information box that repeats the original message. Range errors rename PercConsumo and
// PercPerda, keep other field names such as Custo as given, and add % after the value and the
// upper bound. The network failure is appended to the fixed text with no space between them.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TratadorMensagensDaCamadaDeDados,
    ::testing::Values(
        DataAccessCase{"Field 'VALOR' is not of the expected type",
                       {kEstrutura, TMsgIcon::Information,
                        QStringLiteral("O Tipo do Campo \"VALOR\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\r"
                                       "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                                       "\"Correção da Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize "
                                       "a \"Definição das tabelas\" pela internet no site.")}},
        DataAccessCase{"Key violation",
                       {kAtencao, TMsgIcon::Warning, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!")}},
        DataAccessCase{"Master has detail records. Cannot delete or modify.",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                                       "Verifique e tente novamente...")}},
        DataAccessCase{"'31/02/2024' is not a valid date",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Data inválida, favor redigitá-la.")}},
        DataAccessCase{"Record locked by another user. Table: DESDIS",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
                                       "Verifique, ou tente mais tarde.")}},
        DataAccessCase{"Record/Key deleted",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Este registro foi excluído por outro usuário!!")}},
        DataAccessCase{"Field value required. Field: NOME",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("O Campo NOME deve ser preenchido!!")}},
        DataAccessCase{"Cannot perform this operation on a closed dataset",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")}},
        DataAccessCase{"There is no default printer currently selected",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")}},
        DataAccessCase{"Table does not exist.\nFile: C:\\DADOS\\FICHAS.DB",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("O Arquivo não existe. -> C:\\DADOS\\FICHAS.DB")}},
        DataAccessCase{"cdsFichas: Dataset not in edit or insert mode",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("O Arquivo não está em modo edição ou inserção!!")}},
        DataAccessCase{"Cannot focus a disabled or invisible window",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")}},
        DataAccessCase{"Cannot perform this operation on an empty dataset",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Operação inválida em uma tabela vazia!!")}},
        DataAccessCase{"Circular datalinks are not allowed",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Ocorreu um Circular Datalink!!")}},
        DataAccessCase{"'1,5x' is not a valid floating point value",
                       {kAtencao, TMsgIcon::Information, QStringLiteral("Número inválido favor redigitá-lo!")}},
        DataAccessCase{"Key violation.\nDuplicate key",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("Violação de chave primária! Código já existe! Verifique! \rKey violation.\nDuplicate key")}},
        DataAccessCase{"Invalid input value.  Use escape key to abandon changes",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
                                       "conteúdo anterior")}},
        DataAccessCase{"150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>"
                                       "  deve estar entre  <0>  e  <100%>")}},
        DataAccessCase{"-1 is not a valid value for field 'PercPerda'. The allowed range is 0 to 50",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Percentual da Perda>"
                                       "  deve estar entre  <0>  e  <50%>")}},
        // "to" inside the field's name does not cut the range.
        DataAccessCase{"12 is not a valid value for field 'Custo'. The allowed range is 1 to 10",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("O Valor Informado de: <12%> é Inválido!!  O Valor do Campo  <Custo>  deve estar "
                                       "entre  <1>  e  <10%>")}},
        DataAccessCase{"Unable to complete network request to host \"srv\".",
                       {kAtencao, TMsgIcon::Information,
                        QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\".")}},
        DataAccessCase{"Erro qualquer do provedor", {kAtencao, TMsgIcon::Information, QStringLiteral("Erro qualquer do provedor")}},
        // An empty message still tells the user that something failed.
        DataAccessCase{"", {kAtencao, TMsgIcon::Information, QStringLiteral("O seguinte erro ocorreu...\rErro:")}}));

// A missing field is looked up on a real data set. The resulting box names both the field and the
// data set's Name, cdsReceita.
TEST(TratadorExcecao, FieldNotFoundInANamedDataSetNamesFieldAndDataSet)
{
    TClientDataSet cdsReceita;
    cdsReceita.Name = QStringLiteral("cdsReceita");
    cdsReceita.AddField(QStringLiteral("FICHA"), ftInteger);
    // The data set is created and open with its FICHA field, so the lookup can fail only on the
    // field name.
    cdsReceita.CreateDataSet();
    ExpectOneBox(BoxesFor([&] { cdsReceita.FieldByName(QStringLiteral("CONTA_SIOPS")); }),
                 {kEstrutura, TMsgIcon::Information,
                  QStringLiteral("O Campo \"CONTA_SIOPS\" não foi encontrado na tabela cdsReceita!! \r") + kAtualizeComo
                      + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                       "\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.")});
}

// Builds a data set with a required NOME and a unique index on CODIGO, then posts one valid record
// with CODIGO 1 so the later posts can each break one rule.
TEST(TratadorExcecao, RealDataSetErrorsOfKeysAndRequiredFields)
{
    TClientDataSet cds;
    cds.AddField(QStringLiteral("CODIGO"), ftInteger);
    TField *nome = cds.AddField(QStringLiteral("NOME"), ftString, 20);
    nome->Required = true;
    cds.IndexDefs.Add(QStringLiteral("IDX_CODIGO"), QStringLiteral("CODIGO"), ixUnique);
    cds.CreateDataSet();
    // Activating the unique index is what makes a second record with CODIGO 1 fail at Post.
    cds.setIndexName(QStringLiteral("IDX_CODIGO"));
    cds.Append();
    cds.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(1);
    cds.FieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("a"));
    cds.Post();

    // Posting without NOME fails on the required field. This box quotes the name as 'NOME', unlike
    // the "Field value required" table row, which shows it unquoted.
    ExpectOneBox(BoxesFor([&] {
                     cds.Append();
                     cds.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(2);
                     cds.Post();
                 }),
                 {kAtencao, TMsgIcon::Information, QStringLiteral("O Campo 'NOME' deve ser preenchido!!")});
    // Cancel discards the failed append, so the next Append starts from browse state.
    cds.Cancel();

    // CODIGO 1 already exists, so the unique index rejects the post with the Warning key-violation
    // box.
    ExpectOneBox(BoxesFor([&] {
                     cds.Append();
                     cds.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(1);
                     cds.FieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("b"));
                     cds.Post();
                 }),
                 {kAtencao, TMsgIcon::Warning, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!")});
    cds.Cancel();
}

// EConvertError has its own box, with the original message appended directly after the fixed text.
TEST(TratadorExcecao, ConversionErrorAsksToCheckTheTypedData)
{
    ExpectOneBox(BoxesFor([] { throw EConvertError(QStringLiteral("'abc' is not a valid integer value")); }),
                 {kAtencao, TMsgIcon::Information,
                  QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                                 "permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value")});
}

// Plain Exception and std::runtime_error both fall to the general box, unless the text is a
// recognised engine error. In that case the name on the line after "Table unknown" or "Column
// unknown" is quoted in a structure box.
TEST(TratadorExcecao, OtherErrorsAreReadByTheirText)
{
    ExpectOneBox(BoxesFor([] { throw Exception(QStringLiteral("Não é possível criar o diretório: /x/y")); }),
                 {kAtencao, TMsgIcon::Information,
                  QStringLiteral("O seguinte erro ocorreu...\rErro:Não é possível criar o diretório: /x/y")});
    ExpectOneBox(BoxesFor([] { throw std::runtime_error("falha interna"); }),
                 {kAtencao, TMsgIcon::Information, QStringLiteral("O seguinte erro ocorreu...\rErro:falha interna")});
    // The table name is taken from the line after "Table unknown", here FOO; this box's closing
    // sentence differs from the column box's.
    ExpectOneBox(BoxesFor([] { throw Exception(QStringLiteral("Dynamic SQL Error\nTable unknown\nFOO\nAt line 1")); }),
                 {kEstrutura, TMsgIcon::Information,
                  QStringLiteral("A Tabela \"FOO\" não foi encontrada no banco de dados !! \r") + kAtualizeComo
                      + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                       "\"TABDEF\" pelo atualizador automático ou pela internet no site. ")});
    // The engine's status lines may also end in carriage returns.
    ExpectOneBox(BoxesFor([] { throw Exception(QStringLiteral("Column unknown\r\nA.XYZ\r\nAt line 1")); }),
                 {kEstrutura, TMsgIcon::Information,
                  QStringLiteral("O Campo \"A.XYZ\" não foi encontrado na tabela !! \r") + kAtualizeComo
                      + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                       "\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site.")});
}

// EAbort is silent: no box is raised at all.
TEST(TratadorExcecao, AbortShowsNothing)
{
    EXPECT_TRUE(BoxesFor([] { throw EAbort(); }).isEmpty());
}

// An engine error code and the full text its box must show.
struct CodigoIBCase
{
    int code;
    QString text;
};

// Depending on the code, the engine message is appended directly ("Ativaengine says"), appended
// after a space, or dropped.
TEST(TrataErroIB, ShowsTheMessageOfTheEngineCode)
{
    const QString message = QStringLiteral("engine says");
    const CodigoIBCase cases[] = {
        {335544321, QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte")},
        {335544324, QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativaengine says")},
        {335544346, QStringLiteral("Tabelas de Sistema Corrompidas")},
        {335544363, QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ")},
        {335544375, QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
                                   "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do "
                                   "Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL "
                                   "Verifique se o serviço INTERBASE SERVER está ativo")},
        {335544402, QStringLiteral("Internal ERROR. engine says")},
        {335544415, QStringLiteral("Internal ERROR. engine says")},
        {335544404, QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate "
                                   "o suporte técnico do sistema.")},
        {335544451, QStringLiteral("A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo "
                                   "atualizado por outro Usuário")},
        {335544466, QStringLiteral("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
                                   "foram excluídos")},
        {335544472, QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administradorengine says")},
        {335544517, QStringLiteral("Exceção encontrata no banco de dados. engine says")},
        {335544531, QStringLiteral("Voce não pode entrar com um Registro NULO.")},
        {335544665, QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado")},
        {335544676, QStringLiteral("Falta de Memória no Servidor Interbase")},
        {335544706, QStringLiteral("O Nome do Servidor não foi Encontrado engine says")},
        {335544721, QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado engine says")},
        {335544722, QStringLiteral("Erro na Conexão de Rede Local engine says")},
        {335544726, QStringLiteral("Erro Lendo dados da Conexão. Contate o Adminstrador da Rede")},
        {335544741, QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
                                   "\rlocalidade selecionada ou tente mais tarde.")},
        {335544751, QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido")},
        {335544753, QStringLiteral("Usuário Já Existente no Interbase")},
        {335544754, QStringLiteral("Erro Adicionando Usuário")},
        {335544755, QStringLiteral("Erro Modificando dados do Usuário")},
        {335544756, QStringLiteral("Erro deletando Usuário do Servidor Interbase")},
        // Outside the table: the general box rather than nothing.
        {335544569, QStringLiteral("O seguinte erro ocorreu...\rErro:engine says")},
        {0, QStringLiteral("O seguinte erro ocorreu...\rErro:engine says")},
    };
    for (const CodigoIBCase &c : cases) {
        TDialogRecorder recorder;
        // Each code is placed first in the status list, followed by 335544382; for code 0 the list
        // is empty, and the general box appears.
        TRATA_ERRO_IB(EFirebirdError(message, c.code ? QList<int>{c.code, 335544382} : QList<int>{}));
        // Exactly one box for every code, including the ones with no entry of their own.
        ASSERT_EQ(recorder.Shown.size(), 1) << c.code;
        EXPECT_EQ(recorder.Shown[0].Caption, QStringLiteral("Atenção")) << c.code;
        EXPECT_EQ(recorder.Shown[0].Icon, TMsgIcon::Information) << c.code;
        EXPECT_EQ(recorder.Shown[0].Text, c.text) << c.code;
    }
}

} // namespace
