/*
 * Turns an uncaught exception into a Portuguese message box. INSTALA_TRATADOR_EXCECAO creates the
 * single hidden TfrmAppException and points Application.OnException at its AppException.
 * AppException runs Classify inside catch-all handlers, so a failure while building the text still
 * ends in a general box. Classify picks by class first: database errors go to MessageTable, which
 * tests the English message against known phrases in a fixed order, and conversion errors get a
 * fixed box. Any other message is searched, upper-cased, for an unknown table, an unknown column
 * or a connection failure; that last case also calls Reconnect. TRATA_ERRO_IB stands apart and
 * maps an engine error code to a text from kCodigosIB.
 */
#include "frame/uAppException.h"

#include "platform/db/SQLConnection.h"
#include "base/funcoes_texto.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <QApplication>
#include <QThread>

// Set by INSTALA_TRATADOR_EXCECAO and reset to null by the window's destroyed signal, so the
// installed event can tell whether the window still exists.
TfrmAppException *frmAppException = nullptr;

namespace {

// A bare carriage return is the line break used in every message text here.
const QString CR = QStringLiteral("\r");
const QString kAtencao = QStringLiteral("Atenção");
const QString kErroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");
const QString kErroGeral = QStringLiteral("O seguinte erro ocorreu...\rErro:");
const QString kFalhaConexao = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");
const QString kContatoSuporte = QStringLiteral("o suporte técnico do sistema.");

// Every box has a single OK button. The title defaults to Atenção and the icon to information;
// structure errors pass kErroEstrutura, and the key-violation box passes a warning icon.
void Caixa(const QString &texto, const QString &titulo = kAtencao, unsigned icone = MB_ICONINFORMATION)
{
    Application.MessageBox(texto, titulo, MB_OK | icone);
}

// Position just after one line break at `from` (CR LF, LF or CR); `from`
// itself when there is none.
qsizetype SkipLineBreak(const QString &text, qsizetype from)
{
    // CR LF is tested first so that it counts as one break. For example, in "A\r\nB" from 1 the
    // result is 3, and in "A\nB" from 1 it is 2.
    if (text.mid(from, 2) == QStringLiteral("\r\n"))
        return from + 2;
    if (from < text.size() && (text.at(from) == QLatin1Char('\n') || text.at(from) == QLatin1Char('\r')))
        return from + 1;
    return from;
}

// The text from `from` up to the next line feed (or the end), without a
// carriage return that ends the line.
QString UpToLineFeed(const QString &text, qsizetype from, qsizetype maxLength = -1)
{
    // Only a line feed ends the line, and a trailing CR is chopped. For example, "CLIENTES\r\nX"
    // from 0 gives CLIENTES.
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0)
        end = text.size();
    QString line = text.mid(from, end - from);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // A negative maxLength keeps the whole line.
    return maxLength >= 0 ? line.left(maxLength) : line;
}

// The name between the single quotes that follow `after` in the message.
QString QuotedAfter(const QString &message, qsizetype after)
{
    // For example, "Field 'NOME' not found" searched from 6 gives NOME. With no quote the result
    // is empty; with no closing quote it is the rest of the message.
    const qsizetype open = message.indexOf(QLatin1Char('\''), after);
    if (open < 0)
        return QString();
    const qsizetype close = message.indexOf(QLatin1Char('\''), open + 1);
    return close < 0 ? message.mid(open + 1) : message.mid(open + 1, close - open - 1);
}

QString MensagemTabelaNaoEncontrada(const QString &tabela)
{
    return QStringLiteral("A Tabela \"") + tabela + QStringLiteral("\" não foi encontrada no banco de dados !! ") + CR
           + QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR
           + QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!") + CR + CR
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                            "pelo atualizador automático ou pela internet no site. ");
}

QString MensagemColunaNaoEncontrada(const QString &campo)
{
    return QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela !! ") + CR
           + QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR
           + QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!") + CR + CR
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                            "através do módulo \"atualizador automático via internet\" ou pelo site.");
}

QString MensagemCampoNaoEncontrado(const QString &campo, const QString &tabela)
{
    return QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela ") + tabela
           + QStringLiteral("!! ") + CR + QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR
           + QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!") + CR + CR
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                            "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
}

QString MensagemTipoModificado(const QString &campo)
{
    return QStringLiteral("O Tipo do Campo \"") + campo + QStringLiteral("\" foi modificado !!  ") + CR
           + QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR
           + QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                            "\"Correção da Estrutura\"!!!")
           + CR + CR
           + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.");
}

// Two percentage fields get readable Portuguese labels; any other name passes unchanged.
QString NomeDoCampoFaixa(const QString &campo)
{
    if (campo == QStringLiteral("PercConsumo"))
        return QStringLiteral("Percentual de Consumo");
    if (campo == QStringLiteral("PercPerda"))
        return QStringLiteral("Percentual da Perda");
    return campo;
}

// "<value> is not a valid value for field '<name>'. The allowed range is <min> to <max>"
QString MensagemFaixa(const QString &mensagem)
{
    // Worked case: "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100"
    // gives valor 150, campo Percentual da Perda, minimo 0 (between the range phrase and "to") and
    // maximo 100 (after "to " at t + 3). Without the range phrase, minimo is empty. The caller
    // calls this only when the first phrase is present, so f is never negative.
    static const QString frase = QStringLiteral("is not a valid value for field");
    static const QString faixa = QStringLiteral("The allowed range is");
    const qsizetype f = mensagem.indexOf(frase);
    const qsizetype g = mensagem.indexOf(faixa);
    // The "to" of the range, searched after the range phrase: a field or a
    // value may hold those letters too.
    const qsizetype inicioFaixa = g < 0 ? f + frase.size() : g + faixa.size();
    const qsizetype t = mensagem.indexOf(QStringLiteral("to"), inicioFaixa);
    const QString valor = mensagem.left(f).trimmed();
    const QString campo = NomeDoCampoFaixa(QuotedAfter(mensagem, f + frase.size()).trimmed());
    const QString minimo = (g < 0 || t < 0) ? QString() : mensagem.mid(inicioFaixa, t - inicioFaixa).trimmed();
    const QString maximo = t < 0 ? QString() : mensagem.mid(t + 3).trimmed();
    return QStringLiteral("O Valor Informado de: <") + valor + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + campo
           + QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo + QStringLiteral("%>");
}

// One entry of the engine-code table: codigo is compared with the exception's ErrorCode.
struct CodigoIB
{
    long codigo;
    const char *mensagem;
    bool comMensagem;  // the exception's message follows the text
};

// The codes are searched in this order and the first equal code wins. Entries marked true append
// the exception's own message straight after the text.
const CodigoIB kCodigosIB[] = {
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, "Tabelas de Sistema Corrompidas", false},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375, "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r"
                "(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo "
                "ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo",
     false},
    {335544402, "Internal ERROR. ", true},
    {335544415, "Internal ERROR. ", true},
    {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário",
     false},
    {335544466, "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos", false},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
    {335544517, "Exceção encontrata no banco de dados. ", true},
    {335544531, "Voce não pode entrar com um Registro NULO.", false},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, "Falta de Memória no Servidor Interbase", false},
    {335544706, "O Nome do Servidor não foi Encontrado ", true},
    {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", true},
    {335544722, "Erro na Conexão de Rede Local ", true},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade "
                "selecionada ou tente mais tarde.",
     false},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
    {335544753, "Usuário Já Existente no Interbase", false},
    {335544754, "Erro Adicionando Usuário", false},
    {335544755, "Erro Modificando dados do Usuário", false},
    {335544756, "Erro deletando Usuário do Servidor Interbase", false},
};

} // namespace

TfrmAppException::TfrmAppException(QWidget *owner)
    : TForm(QStringLiteral("TfrmAppException"), owner)
{
    setObjectName(QStringLiteral("frmAppException"));
    setWindowTitle(QStringLiteral("frmAppException"));
    resize(234, 160);
}

void TfrmAppException::AppException(QObject * /*Sender*/, const Exception &E)
{
    // Whatever Classify or a box throws is shown once as a general error. The last handler falls
    // back to the original exception's message, because the thrown value has no text to read.
    try {
        Classify(E);
    } catch (const Exception &falha) {
        Caixa(kErroGeral + falha.Message());
    } catch (const std::exception &falha) {
        Caixa(kErroGeral + QString::fromLocal8Bit(falha.what()));
    } catch (...) {
        Caixa(kErroGeral + E.Message());
    }
}

void TfrmAppException::Classify(const Exception &E)
{
    // The engine's errors of our database layer are told apart by their
    // text, in the last branch, like every error of a driver.
    if (dynamic_cast<const EDatabaseError *>(&E)) {
        // Database errors are handled entirely in MessageTable, whose final branches produce a box
        // for any message, including an empty one.
        MessageTable(E.Message());
        return;
    }
    if (dynamic_cast<const EConvertError *>(&E)) {
        Caixa(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! "
                             "O seguinte Erro Ocorreu:")
              + E.Message());
        return;
    }

    const QString mensagem = E.Message();
    // Phrases are found in the upper-cased copy, but names are cut from the original text so they
    // keep their case. This requires both strings to have the same length, so that positions carry
    // over.
    const QString maiusculas = AsciiUpper(mensagem);
    if (const qsizetype p = maiusculas.indexOf(QStringLiteral("TABLE UNKNOWN")); p >= 0) {
        // p + 13 skips the 13 letters of TABLE UNKNOWN, then one line break. For example, "Table
        // unknown\r\nCLIENTES\r\n..." gives CLIENTES.
        const QString tabela = UpToLineFeed(mensagem, SkipLineBreak(mensagem, p + 13));
        Caixa(MensagemTabelaNaoEncontrada(tabela), kErroEstrutura);
    } else if (maiusculas.contains(QStringLiteral("COLUMN UNKNOWN"))) {
        const qsizetype p = maiusculas.indexOf(QStringLiteral("UNKNOWN"));
        // p + 7 skips UNKNOWN and one line break, and the column name is the rest of that line,
        // capped at 19999 characters.
        const QString campo = UpToLineFeed(mensagem, SkipLineBreak(mensagem, p + 7), 19999);
        Caixa(MensagemColunaNaoEncontrada(campo), kErroEstrutura);
    } else if (maiusculas.contains(QStringLiteral("UNABLE TO COMPLETE"))) {
        Caixa(kFalhaConexao + mensagem);
        // The box is shown first; Reconnect then closes and reopens the connection.
        Reconnect();
    } else {
        Caixa(kErroGeral + mensagem);
    }
}

void TfrmAppException::MessageTable(const QString &mensagem)
{
    const QString maiusculas = AsciiUpper(mensagem);
    // Field is searched with its case kept, while NOT FOUND and the type phrase are matched
    // upper-cased.
    const qsizetype posField = mensagem.indexOf(QStringLiteral("Field"));

    if (posField >= 0 && maiusculas.contains(QStringLiteral("NOT FOUND"))) {
        // The data set's name, a colon and a blank come before "Field".
        const QString tabela = mensagem.left(posField).chopped(qMin<qsizetype>(2, posField));
        const QString campo = QuotedAfter(mensagem, mensagem.indexOf(QStringLiteral("Field ")) + 6);
        Caixa(MensagemCampoNaoEncontrado(campo, tabela), kErroEstrutura);
    } else if (posField >= 0 && maiusculas.contains(QStringLiteral("IS NOT OF THE EXPECTED TYPE"))) {
        const QString campo = QuotedAfter(mensagem, mensagem.indexOf(QStringLiteral("Field ")) + 6);
        Caixa(MensagemTipoModificado(campo), kErroEstrutura);
    } else if (mensagem == QStringLiteral("Key violation")) {
        Caixa(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), kAtencao, MB_ICONWARNING);
    } else if (mensagem == QStringLiteral("Master has detail records. Cannot delete or modify.")) {
        Caixa(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                             "Verifique e tente novamente..."));
    } else if (mensagem.contains(QStringLiteral("a valid date"))) {
        Caixa(QStringLiteral("Data inválida, favor redigitá-la."));
    } else if (const qsizetype p = mensagem.indexOf(QStringLiteral("must have a value")); p >= 0) {
        // From the seventh character (after "Field ") up to the blank before the phrase.
        const QString nome = mensagem.mid(6, qMax<qsizetype>(0, p - 1 - 6));
        Caixa(QStringLiteral("O Campo ") + nome + QStringLiteral(" deve ser preenchido!!"));
    } else if (mensagem.contains(QStringLiteral("Record locked by another user"))) {
        Caixa(QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
                             "Verifique, ou tente mais tarde."));
    } else if (mensagem == QStringLiteral("Record/Key deleted")) {
        Caixa(QStringLiteral("Este registro foi excluído por outro usuário!!"));
    } else if (mensagem.contains(QStringLiteral("Field value required"))) {
        const qsizetype p = mensagem.indexOf(QStringLiteral("Field:"));
        const QString nome = p < 0 ? QString() : mensagem.mid(p + 7, p + 28);
        Caixa(QStringLiteral("O Campo ") + nome + QStringLiteral(" deve ser preenchido!!"));
    } else if (mensagem == QStringLiteral("Cannot perform this operation on a closed dataset")) {
        Caixa(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    } else if (mensagem.contains(QStringLiteral("There is no default printer currently selected"))) {
        Caixa(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    } else if (mensagem.contains(QStringLiteral("Table does not exist"))) {
        const qsizetype p = mensagem.indexOf(QStringLiteral("File:"));
        // Without File: the whole message is shown; otherwise the text after "File: " (6
        // characters) is shown.
        const QString arquivo = p < 0 ? mensagem : mensagem.mid(p + 6);
        Caixa(QStringLiteral("O Arquivo não existe. -> ") + arquivo);
    } else if (mensagem.contains(QStringLiteral("Dataset not in edit or insert mode"))) {
        Caixa(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    } else if (mensagem.contains(QStringLiteral("Cannot focus a disable"))) {
        Caixa(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    } else if (mensagem.contains(QStringLiteral("empty dataset"))) {
        Caixa(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    } else if (mensagem.contains(QStringLiteral("Circular datalinks are not"))) {
        Caixa(QStringLiteral("Ocorreu um Circular Datalink!!"));
    } else if (mensagem.contains(QStringLiteral("is not a valid floating point"))) {
        Caixa(QStringLiteral("Número inválido favor redigitá-lo!"));
    } else if (mensagem.contains(QStringLiteral("Key violation"))) {
        Caixa(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + mensagem);
    } else if (mensagem.contains(QStringLiteral("Invalid input value."))) {
        Caixa(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"));
    } else if (mensagem.contains(QStringLiteral("is not a valid value for field"))) {
        Caixa(MensagemFaixa(mensagem));
    } else if (maiusculas.contains(QStringLiteral("UNABLE TO COMPLETE"))) {
        Caixa(kFalhaConexao + mensagem);
        Reconnect();
    } else if (!mensagem.isEmpty()) {
        Caixa(mensagem);
    } else {
        // Nothing to show would hide the failure altogether.
        Caixa(kErroGeral + mensagem);
    }
}

void TfrmAppException::Reconnect()
{
    // A failed reconnect is reported through the exception event like any
    // error, once: it does not reconnect again from there.
    if (FReconnecting)
        return;
    // The connection is looked up by the names dm and Conexao on each call; if none is found,
    // nothing happens.
    TSQLConnection *conexao = Application.FindConnection(QStringLiteral("dm"), QStringLiteral("Conexao"));
    if (!conexao)
        return;
    try {
        // Closing before opening makes the connection start afresh even if it still reports itself
        // open.
        conexao->Close();
        conexao->Open();
    } catch (...) {
        // The flag is up only while HandleException runs, so a failure that re-enters Reconnect
        // from there returns at once. It is lowered afterwards so that a later lost connection
        // tries again.
        FReconnecting = true;
        Application.HandleException(this, std::current_exception());
        FReconnecting = false;
    }
}

void INSTALA_TRATADOR_EXCECAO()
{
    // The window can only exist on the thread of a running QApplication.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Only the first call creates the window; the destroyed connection clears the global pointer
    // so that the event below stops forwarding.
    if (!frmAppException) {
        frmAppException = new TfrmAppException();
        QObject::connect(frmAppException, &QObject::destroyed, [] { frmAppException = nullptr; });
    }
    // Each call assigns the event again, replacing whatever handler was there. The pointer is
    // checked at call time because the window can be destroyed after installation.
    Application.OnException = [](QObject *Sender, const Exception &E) {
        if (frmAppException)
            frmAppException->AppException(Sender, E);
    };
}

void TRATA_ERRO_IB(const EFirebirdError &E)
{
    // The table is scanned in order and stops at the first equal code. Code 335544404 is tested
    // only after the table, with its own text ending in the support contact.
    for (const CodigoIB &item : kCodigosIB)
        if (item.codigo == E.ErrorCode()) {
            const QString texto = QString::fromUtf8(item.mensagem);
            Caixa(item.comMensagem ? texto + E.Message() : texto);
            return;
        }
    if (E.ErrorCode() == 335544404) {
        Caixa(QStringLiteral("Foi detecado corrupção no Banco de Dados.") + CR
              + QStringLiteral(" Anote o módulo que está operando e contate ") + kContatoSuporte);
        return;
    }
    // Codes in neither place get the general error box with the engine's message.
    Caixa(kErroGeral + E.Message());
}
