/*
 * Turns a database error message into one or more message boxes. TRATA_ERRO_BANCO upper-cases the
 * text and tests it against constraint names and engine phrases in a fixed order. Each match shows
 * its box and marks the message handled, so one message can show several boxes. Two cases open a
 * separate connection to the exercise database named in RERI.INI and read configuration or the
 * lock row before deciding. The code helpers sort engine status codes into a lost connection or a
 * damaged file.
 */
#include "base/TrataErroBanco.h"

#include "base/funcoes.h"
#include "base/ParametrosConexao.h"
#include "base/System_log.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "base/funcoes_texto.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <ibase.h>
#include <memory>

namespace {

void CaixaAviso(const QString &texto)
{
    // Pending events are processed before the modal box appears.
    Application.ProcessMessages();
    Application.MessageBox(texto, QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
}

void CaixaErro(const QString &texto)
{
    Application.ProcessMessages();
    // Shown without an owner window, unlike CaixaAviso.
    MessageBoxNoOwner(texto, QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
}

// A connection of its own to the current exercise database, as the
// configuration file names it.
std::unique_ptr<TSQLConnection> AbreConexaoDescartavel()
{
    // The Ano and DLL keys of the RERI section in RERI.INI choose the database file and the client
    // library.
    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("RERI.INI"));
    const QString ano = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("Ano"));
    const QString dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"));

    auto conexao = std::make_unique<TSQLConnection>();
    conexao->ConnectionName = QStringLiteral("FBConnection");
    conexao->GetDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
    ParametrosConexaoPadrao(*conexao);
    TConnectionParams &p = conexao->Params;
    p.setValue(QStringLiteral("ErrorResourceFile"), QString());
    p.setValue(QStringLiteral("UseUnicode"), QStringLiteral("False"));
    // The file is RERI plus the year, in the folder RETORNA_CAMINHO gives for "B"; year 2023 gives
    // RERI2023.FDB.
    p.setValue(QStringLiteral("DataBase"), RETORNA_CAMINHO(QStringLiteral("B")) + QStringLiteral("RERI") + ano
                                                + QStringLiteral(".FDB"));
    // Without a DLL key the libraries are named bare. With one, that vendor library is used with
    // the driver taken from the executable's folder.
    if (dll.isEmpty()) {
        conexao->VendorLib = QStringLiteral("fbclient.dll");
        conexao->LibraryName = QStringLiteral("dbxfb.dll");
    } else {
        conexao->VendorLib = dll;
        conexao->LibraryName = PASTA_MODULO + QStringLiteral("dbxfb.dll");
    }
    // The callers catch a failed Open and treat the message as not handled.
    conexao->Open();
    return conexao;
}

// First row's column of a statement on the connection; empty without rows.
QString PrimeiroValor(TSQLConnection &conexao, const QString &sql, const QString &coluna)
{
    TSQLDataSet consulta;
    consulta.setSQLConnection(&conexao);
    consulta.setCommandText(sql);
    consulta.Open();
    // Only an empty result gives an empty text; the column name is not checked here.
    return consulta.IsEmpty() ? QString() : consulta.FieldByName(coluna)->AsString();
}

// Detail-key violation while inserting payment discounts: explained only
// when the accounting module controls the discount balance by the revenue
// record's detail.
bool TestaChaveDetalhe(const QString &mensagem)
{
    try {
        auto conexao = AbreConexaoDescartavel();
        // Each parameter is read from CONFIG_RERI for module RAVEZO, limited to the current entity
        // by FILTRO_DB, and trimmed.
        auto parametro = [&](const char *nome) {
            return PrimeiroValor(*conexao,
                                 QStringLiteral("SELECT A.* FROM CONFIG_RERI A WHERE A.modulo = 'RAVEZO' AND "
                                                "A.parametro = '")
                                     + QLatin1String(nome) + QStringLiteral("' ")
                                     + FILTRO_DB(QStringLiteral("A"), QStringLiteral("AND")),
                                 QStringLiteral("VALOR"))
                .trimmed();
        };
        const QString receitaDetalhe = parametro("RECEITA_DETALHE");
        const QString ctaPagDesco = parametro("CTA_PAG_DESCO");
        bool tratado = false;
        // The box appears when RECEITA_DETALHE is N or ME, or when CTA_PAG_DESCO is N; otherwise
        // false leaves the message to the later tests.
        if (receitaDetalhe == QStringLiteral("N") || receitaDetalhe == QStringLiteral("ME")
            || ctaPagDesco == QStringLiteral("N")) {
            CaixaAviso(QStringLiteral(
                           "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                           "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
                           "Detalhamento da Ficha de Receita. \r\r"
                           "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\r"
                           "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data de "
                           "encerramento. \r\rDescrição do problema: \r")
                       + mensagem);
            tratado = true;
        }
        // Closed on the normal path; the unique_ptr frees the connection on either path.
        conexao->Close();
        return tratado;
    } catch (const Exception &) {
        return false;
    }
}

bool TestaBancoBloqueado(const QString &mensagem)
{
    try {
        auto conexao = AbreConexaoDescartavel();
        TSQLDataSet consulta;
        consulta.setSQLConnection(conexao.get());
        // Reads the first CADCLI row, with no entity filter.
        consulta.setCommandText(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        consulta.Open();
        // When BLOQBANCO is S, the box names the user and message of the lock; any other value
        // shows the raw message as an error.
        if (consulta.FieldByName(QStringLiteral("BLOQBANCO"))->AsString() == QStringLiteral("S"))
            CaixaErro(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                                     "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
                      + consulta.FieldByName(QStringLiteral("BLOQNOME"))->AsString() + QStringLiteral("\r")
                      + QStringLiteral("Mensagem do usuário: ") + consulta.FieldByName(QStringLiteral("BLOQMSG"))->AsString()
                      + QStringLiteral("\r") + QStringLiteral("\r") + QStringLiteral("Erro:") + mensagem);
        else
            CaixaErro(mensagem);
        consulta.Close();
        conexao->Close();
        // Answers true whenever the query ran, since either box counts as handling.
        return true;
    } catch (const Exception &) {
        return false;
    }
}

} // namespace

bool ConexaoPerdida(const QList<int> &codigos)
{
    // Any one of these six codes in the list is enough.
    for (const ISC_STATUS codigo : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                    isc_conn_lost, isc_att_shutdown}) {
        if (codigos.contains(int(codigo)))
            return true;
    }
    return false;
}

// Bad format or corruption codes are enough on their own; a generic I/O error counts only beside a
// read error or isc_random.
bool BaseDanificada(const QList<int> &codigos)
{
    // A read of the file that fails (the disk's read error, or the engine's
    // own words on a file shorter than its pages say) is no missing or
    // forbidden file: those fail to open, with other codes.
    return codigos.contains(int(isc_bad_db_format)) || codigos.contains(int(isc_db_corrupt))
        || (codigos.contains(int(isc_io_error))
            && (codigos.contains(int(isc_io_read_err)) || codigos.contains(int(isc_random))));
}

QString TextoBaseDanificada(const QString &caminho)
{
    return QStringLiteral("O arquivo do banco de dados ") + caminho
        + QStringLiteral(" está danificado ou incompleto. Restaure uma cópia de segurança ou procure o suporte.");
}

QString EXTRAI_RESTRICAO(int posicao, const QString &mensagem)
{
    // posicao is 1-based, and 0 or less starts at the first character. For on "FK_A" x with
    // posicao 5, the quote at index 8 gives FK_A followed by its closing quote.
    const qsizetype inicio = qMax(0, posicao - 1);
    const qsizetype aspas = mensagem.indexOf(QLatin1Char('"'), inicio);
    const QString trecho = aspas < 0 ? mensagem.mid(inicio) : mensagem.mid(inicio, aspas - inicio + 1);
    return QStringLiteral("\n") + trecho;
}

bool TRATA_ERRO_BANCO(const QString &mensagem)
{
    // The tests run on the upper-cased text, while most boxes show the original message.
    const QString maiusculas = AsciiUpper(mensagem);
    bool tratado = false;

    // All four parts of the constraint name must appear; the configuration then decides, and a
    // false answer leaves the message to the tests below.
    if (maiusculas.contains(QStringLiteral("UNQ1_DESCON_DETALHE"))
        && maiusculas.contains(QStringLiteral("_RECEIT_DESCON_DETALHE")) && maiusculas.contains(QStringLiteral("_DESCSUB"))
        && maiusculas.contains(QStringLiteral("_SUBORD")))
        tratado = TestaChaveDetalhe(mensagem);

    if (maiusculas.contains(QStringLiteral("DEADLOCK"))) {
        CaixaAviso(QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o "
                                  "problema entre em contato com seu representante ou suporte técnico, informando o "
                                  "problema abaixo.\r\rDescrição do problema: \r")
                   + mensagem);
        tratado = true;
    }

    if (const qsizetype p = maiusculas.indexOf(QStringLiteral("VALOR_MENOR_ANULADO")); p >= 0) {
        // p is 0-based, so +1 turns it into EXTRAI_RESTRICAO's 1-based start, right at the
        // constraint name.
        CaixaErro(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                                 "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                  + EXTRAI_RESTRICAO(int(p) + 1, mensagem));
        tratado = true;
    }

    // A message can name a foreign key and a primary-key column at once
    // (the problematic key of a foreign-key violation is often a "PK_"
    // column): the engine's own words say which violation it is.
    const qsizetype posFK = maiusculas.indexOf(QStringLiteral("FK_"));
    bool chaveEstrangeira = posFK >= 0;
    bool chavePrimaria = maiusculas.contains(QStringLiteral("UNIQUE INDEX")) || maiusculas.contains(QStringLiteral("PK_"));
    // A message with FOREIGN KEY is a foreign-key case only, and one with PRIMARY OR UNIQUE KEY or
    // UNIQUE INDEX is a primary-key case only; with neither phrase both boxes show.
    if (chaveEstrangeira && chavePrimaria) {
        if (maiusculas.contains(QStringLiteral("FOREIGN KEY")))
            chavePrimaria = false;
        else if (maiusculas.contains(QStringLiteral("PRIMARY OR UNIQUE KEY"))
                 || maiusculas.contains(QStringLiteral("UNIQUE INDEX")))
            chaveEstrangeira = false;
    }
    if (chaveEstrangeira) {
        CaixaErro(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                 "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                  + EXTRAI_RESTRICAO(int(posFK) + 1, mensagem));
        tratado = true;
    }
    if (chavePrimaria) {
        CaixaErro(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                                 "cancelada.\r")
                  + maiusculas);
        tratado = true;
    }

    if (maiusculas.contains(QStringLiteral("MUST HAVE A VALUE"))) {
        CaixaErro(QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"));
        tratado = true;
    }

    if (maiusculas.contains(QStringLiteral("COLUMN UNKNOWN"))) {
        CaixaErro(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                                 "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                                 "Anterior\r\rErro Campo Não Encontrado:")
                  + maiusculas);
        tratado = true;
    }

    // A lock or catastrophic-failure phrase replaces tratado with TestaBancoBloqueado's answer, so
    // a failed lock check brings the generic box even after earlier matches.
    if (maiusculas.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || maiusculas.contains(QStringLiteral("FALHA CATASTRóFICA")))
        tratado = TestaBancoBloqueado(mensagem);

    // The fallback makes the function answer true every time.
    if (!tratado) {
        CaixaErro(QStringLiteral("Ocorreram Problemas...\r") + mensagem);
        tratado = true;
    }
    return tratado;
}
