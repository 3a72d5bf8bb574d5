/*
 * Wires up the PCASP data module and answers checks and lookups over the principal data module's
 * data sets. The constructor builds two chains, each a query feeding a provider feeding a client
 * data set, and each query adds the current client's database filter to its text every time it
 * opens. DefinePrincipal must come first: it gives both queries their connection, and every method
 * that goes through principal() throws without it. Usa_Fonro and AtivaNivelDetalha decide by the
 * TCE_* checks and the exercise year. TABDEF_OK_PCASP compares script and version numbers, and
 * RETORNA_FILTRO_PCASP reads filter text for a revenue or expense code over the reference PCASP
 * connection.
 */
#include "pcasp/dmPCASP.h"

#include "base/Mensagens.h"
#include "base/TrataErroBanco.h"
#include "base/UTCE_verifica.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "platform/db/Field.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

// The constructor sets this global, and the destructor clears it only while it still points at
// that same instance.
TdmPCASP *dmPCASP = nullptr;

namespace {

// The fields a chain declares: only these are read from its packets.
struct TCampoDeclarado
{
    const char *nome;
    TFieldType tipo;
    // Left at 0 for types that take no size, as the float and memo fields declared below do.
    int tamanho = 0;
    bool obrigatorio = false;
};

// Adds the fields in the order given, setting each field's Required flag from obrigatorio.
void declaraCampos(TClientDataSet &cds, std::initializer_list<TCampoDeclarado> campos)
{
    for (const TCampoDeclarado &c : campos)
        cds.AddField(QString::fromLatin1(c.nome), c.tipo, c.tamanho)->Required = c.obrigatorio;
}

// A carriage return, used to break the lines of the warning messages built below.
const QChar QUEBRA = QChar(13);

// Gives the named field of the current record as text; the name is taken as Latin-1.
QString campo(TDataSet &dados, const char *nome)
{
    return dados.FieldByName(QString::fromLatin1(nome))->AsString();
}

// Opens a client data set that takes a command text on that statement.
void abre(TClientDataSet &cds, const QString &sql)
{
    // The data sets passed in are shared (cdsAux, CdsPCasp), so closing first makes each call run
    // its own command text instead of reading rows left open by an earlier caller.
    cds.Close();
    cds.CommandText = sql;
    cds.Open();
}

// Connects the reference connection for a helper and, when it goes out of
// scope, leaves it as it was found: a connection other data sets use stays
// connected, one the helper connected is disconnected again.
class TUsoConexao
{
public:
    // Records the connected state at construction, which is what the destructor restores.
    explicit TUsoConexao(TSQLConnection &conexao)
        : FConexao(conexao)
        , FEstavaConectada(conexao.Connected())
    {
    }
    // Closes only a connection that was disconnected when the guard was made; errors from Close
    // are swallowed because a throwing destructor during unwinding would terminate the program.
    ~TUsoConexao()
    {
        if (!FEstavaConectada) {
            try {
                FConexao.Close();
            } catch (...) {
            }
        }
    }
    // Opens only when needed; callers call it inside their try, so a failed open lands in their
    // catch.
    void Conecta()
    {
        if (!FConexao.Connected())
            FConexao.Open();
    }

private:
    TSQLConnection &FConexao;
    bool FEstavaConectada;
};

}  // namespace

// Each query's text here is the unfiltered base; its BeforeOpen handler replaces it with the
// filtered form on every open.
TdmPCASP::TdmPCASP(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(QStringLiteral("dmPCASP"));
    // As the platform's form creation does, the global names the module
    // before its creation code runs.
    dmPCASP = this;

    QrValidaCatec.Name = QStringLiteral("QrValidaCatec");
    QrValidaCatec.setCommandText(
        QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S'"));
    QrValidaCatec.BeforeOpen = [this](TDataSet &d) { QrValidaCatecBeforeOpen(d); };
    DspValidaCatec.Name = QStringLiteral("DspValidaCatec");
    DspValidaCatec.DataSet = &QrValidaCatec;
    DspValidaCatec.Options = poAllowCommandText | poUseQuoteChar;
    CdsValidaCatec.Name = QStringLiteral("CdsValidaCatec");
    // The provider is linked both by name and directly through SetProvider.
    CdsValidaCatec.ProviderName = DspValidaCatec.Name;
    CdsValidaCatec.SetProvider(&DspValidaCatec);
    CdsValidaCatec.OnReconcileError = [this](TClientDataSet &d, EReconcileError &e, TUpdateKind k, TReconcileAction &a) {
        CdsValidaCatecReconcileError(d, e, k, a);
    };
    // Only NOME is required in this chain.
    declaraCampos(CdsValidaCatec, {{"CATEC", ftString, 12}, {"NOME", ftString, 60, true}, {"TIPO_CAT", ftString, 1}});

    SQLCDSCONPLA_TCE.Name = QStringLiteral("SQLCDSCONPLA_TCE");
    SQLCDSCONPLA_TCE.setCommandText(QStringLiteral("SELECT * FROM CONPLA_TCE"));
    SQLCDSCONPLA_TCE.BeforeOpen = [this](TDataSet &d) { SQLCDSCONPLA_TCEBeforeOpen(d); };
    DSPCDSCONPLA_TCE.Name = QStringLiteral("DSPCDSCONPLA_TCE");
    DSPCDSCONPLA_TCE.DataSet = &SQLCDSCONPLA_TCE;
    DSPCDSCONPLA_TCE.Options = poFetchBlobsOnDemand | poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText;
    CDSCONPLA_TCE.Name = QStringLiteral("CDSCONPLA_TCE");
    CDSCONPLA_TCE.ProviderName = DSPCDSCONPLA_TCE.Name;
    CDSCONPLA_TCE.SetProvider(&DSPCDSCONPLA_TCE);
    // Rows are fetched from the provider in packets of 50.
    CDSCONPLA_TCE.PacketRecords = 50;
    CDSCONPLA_TCE.OnReconcileError = [this](TClientDataSet &d, EReconcileError &e, TUpdateKind k, TReconcileAction &a) {
        CDSCONPLA_TCEReconcileError(d, e, k, a);
    };
    // BALCO is the only required field of this chain.
    declaraCampos(CDSCONPLA_TCE, {{"BALCO", ftString, 21, true},
                                  {"TITCO", ftString, 90},
                                  {"D_C", ftString, 1},
                                  {"CREDIT", ftFloat},
                                  {"DEBIT", ftFloat},
                                  {"SALDO", ftFloat},
                                  {"TIPO", ftString, 1},
                                  {"GRUPO", ftString, 1},
                                  {"ESPECIFIC", ftString, 50},
                                  {"FUNCAO", ftMemo}});
}

TdmPCASP::~TdmPCASP()
{
    if (dmPCASP == this)
        dmPCASP = nullptr;
}

// Passing null detaches both queries from any connection, after which principal() throws.
void TdmPCASP::DefinePrincipal(IdmPrincipal *principal)
{
    FPrincipal = principal;
    QrValidaCatec.setSQLConnection(principal ? &principal->Conexao() : nullptr);
    SQLCDSCONPLA_TCE.setSQLConnection(principal ? &principal->Conexao() : nullptr);
}

TCadCli *TdmPCASP::_CadCli() const
{
    return currentCadCli();
}

IdmPrincipal &TdmPCASP::principal() const
{
    if (!FPrincipal)
        throw Exception(QStringLiteral("Módulo de dados principal não informado ao módulo do PCASP."));
    return *FPrincipal;
}

// tpFiltro is the keyword put before the condition ("AND" or "WHERE"); with no current client the
// result is empty and queries run unfiltered.
QString TdmPCASP::FiltraDB(const QString &tpFiltro) const
{
    TCadCli *cadcli = _CadCli();
    return cadcli ? cadcli->FiltraDB(QString(), tpFiltro) : QString();
}

// The base text already has a WHERE clause, so the filter joins it with AND; the trailing space
// keeps the two apart.
void TdmPCASP::QrValidaCatecBeforeOpen(TDataSet &)
{
    QrValidaCatec.setCommandText(
        QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' ")
        + FiltraDB(QStringLiteral("AND")));
}

// The base text has no clause, so the filter comes in with WHERE.
void TdmPCASP::SQLCDSCONPLA_TCEBeforeOpen(TDataSet &)
{
    SQLCDSCONPLA_TCE.setCommandText(QStringLiteral("SELECT * FROM CONPLA_TCE ") + FiltraDB(QStringLiteral("WHERE")));
}

// Reports the message, then cancels a failed delete and asks for correction of any other kind of
// update.
void TdmPCASP::CdsValidaCatecReconcileError(TClientDataSet &, EReconcileError &E, TUpdateKind UpdateKind,
                                            TReconcileAction &Action)
{
    TRATA_ERRO_BANCO(E.Message());
    Action = UpdateKind == ukDelete ? raCancel : raCorrect;
}

// Handled exactly as the category chain handles it.
void TdmPCASP::CDSCONPLA_TCEReconcileError(TClientDataSet &DataSet, EReconcileError &E, TUpdateKind UpdateKind,
                                           TReconcileAction &Action)
{
    CdsValidaCatecReconcileError(DataSet, E, UpdateKind, Action);
}

// The checks run in order and the first that holds returns true. For example, under TCE_PI a mexer
// of "2020" returns true, while "2019" falls through to the later checks. The client data set is
// opened here when it is closed.
bool TdmPCASP::Usa_Fonro()
{
    TClientDataSet &cliente = principal().cdsCliente();
    if (!cliente.Active())
        cliente.Open();
    const QString mexer = campo(cliente, "mexer");

    if (TCE_MT() && (USA_PCASP() || mexer == QLatin1String("2013")))
        return true;
    if (principal().RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("HABIL_FONRO")) == QLatin1String("S"))
        return true;
    if (TCE_RO() || TCE_PA() || TCE_RS())
        return true;
    if (TCE_PI() && StrToInt(mexer) >= 2020)
        return true;
    if (TCE_PE() && StrToInt(mexer) >= 2021)
        return true;
    if (TCE_SE() || TCE_CE())
        return true;
    // With no current client the exercise is 0, so the AL and MG year checks fail.
    TCadCli *cadcli = _CadCli();
    const int exercicio = cadcli ? StrToInt(cadcli->Exercicio()) : 0;
    if (TCE_AL() && exercicio >= 2022)
        return true;
    if (TCE_MG() && exercicio >= 2023)
        return true;
    return false;
}

// Only TCE_MT can give true. The level comes from CADCLI and the dotation from the record's row in
// desdis. For example, level "M", dotac 0 and credito "OR" give true; a null dotac is read as "0".
bool TdmPCASP::AtivaNivelDetalha(const QString &varFicha)
{
    if (!TCE_MT())
        return false;
    TClientDataSet &aux = principal().cdsAux();
    abre(aux, QStringLiteral("SELECT TCEMT_NIVELDETALHA as nivel FROM CADCLI ") + FiltraDB(QStringLiteral("WHERE")));
    const QString nivel = campo(aux, "nivel");
    // The record number is the caller's text: it goes in quoted.
    abre(aux, QStringLiteral("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = ") + QuotedStr(varFicha)
                  + QLatin1Char(' ') + FiltraDB(QStringLiteral("AND")));
    const bool resultado = nivel == QLatin1String("M")
        && (campo(aux, "dotac") != QLatin1String("0") || campo(aux, "credito") == QLatin1String("OR"));
    // Closing cdsAux leaves it free for the next caller.
    aux.Close();
    return resultado;
}

// Returns false and warns, whatever MSG is, when the database script is below 18618; a script that
// is not a number counts as 0.
bool TdmPCASP::TABDEF_OK_PCASP(bool MSG)
{
    TClientDataSet &aux = principal().cdsAux();
    bool resultado = true;
    abre(aux, QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    const QString script = campo(aux, "NROSCRIPT");
    if (StrToIntDef(script, 0) < 18618) {
        MENSAGEM_OK(QStringLiteral("Para utilizar essa versão do ravezo será necessário ATUALIZAR O TABDEF no mínimo para o script ")
                        + QStringLiteral("18618") + QStringLiteral(" !") + QUEBRA
                        + QStringLiteral("O script atual do seu banco de dados é ") + script + QStringLiteral(".") + QUEBRA
                        + QStringLiteral("O módulo será finalizado."),
                    mtWarning);
        resultado = false;
    } else if (USA_PCASP()) {
        TClientDataSet &pcasp = principal().CdsPCasp();
        // The guard is declared outside the try, so the connection is restored after pcasp has
        // been closed on either path.
        TUsoConexao referencia(principal().ConexaoPCASP());
        try {
            referencia.Conecta();
            abre(pcasp, QStringLiteral("select * from versao"));
            const QString versao = campo(pcasp, "NROVERSAO");
            if (StrToIntDef(versao, 0) < 2623) {
                resultado = false;
                if (MSG)
                    MENSAGEM_OK(QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no "
                                               "mínimo para a Versão 8.21.0.")
                                    + QStringLiteral("2623") + QStringLiteral(" !") + QUEBRA
                                    + QStringLiteral("A versão atual é 8.21.0.") + versao + QStringLiteral(".") + QUEBRA
                                    + QStringLiteral("O módulo será finalizado!"),
                                mtWarning);
            }
            pcasp.Close();
        } catch (const std::exception &) {
            pcasp.Close();
            MENSAGEM_OK(QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" no "
                                       "mínimo para a Versão 8.21.0. ")
                            + QStringLiteral("2623") + QStringLiteral(" !") + QUEBRA + QStringLiteral("O módulo será finalizado!"),
                        mtInformation);
            resultado = false;
        }
    }
    // Reached after either branch; an error while reading VERSAO is not caught here and propagates
    // to the caller.
    aux.Close();
    return resultado;
}

// Returns empty when Codigo is blank, when the Tipo or tpfiltro is not recognised, or on any
// error.
QString TdmPCASP::RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro, const QString &Codigo,
                                       const QString &_FichaReceitaDedutora)
{
    QString resultado;
    TClientDataSet &pcasp = principal().CdsPCasp();
    TUsoConexao referencia(principal().ConexaoPCASP());
    try {
        // tamanho is the number of digits of the dotless revenue code kept for the lookup. For
        // example, 10 levels give 12 under the new structure and 14 under the old; unlisted level
        // counts give 8.
        const int niveis = PCASP_OBJ->NiveisReceita();
        int tamanho;
        if (NOVA_ESTRUTURA_RECEITA())
            tamanho = niveis == 11 ? 14 : niveis == 10 ? 12 : niveis == 9 ? 10 : 8;
        else
            tamanho = niveis == 11 ? 16 : niveis == 10 ? 14 : niveis == 9 ? 12 : niveis == 8 ? 10 : 8;
        // This reads qrCliente, not the cdsCliente used by Usa_Fonro.
        TDataSet &cliente = principal().qrCliente();
        if (!cliente.Active())
            cliente.Open();
        const QString mexer = campo(cliente, "mexer");

        referencia.Conecta();
        if (!Codigo.trimmed().isEmpty()) {
            // Dots are removed, so "1321.04" becomes "132104" before it is cut to tamanho.
            QString semPontos = Codigo;
            semPontos.remove(QLatin1Char('.'));
            if (Tipo == QLatin1String("R")) {
                abre(pcasp, QStringLiteral("select * from tabreceita where codre = ") + QuotedStr(semPontos.left(tamanho))
                                + QStringLiteral(" and uf = ") + QuotedStr(PCASP_OBJ->UFReceita())
                                + QStringLiteral(" and ano = ") + QuotedStr(mexer) + QLatin1Char(' '));
                auto filtro = [&](const char *campoFiltro, const char *campoConta) {
                    const QString f = campo(pcasp, campoFiltro);
                    if (!f.trimmed().isEmpty())
                        return f;
                    const QString conta = campo(pcasp, campoConta);
                    if (!conta.isEmpty())
                        return QStringLiteral("/*CONTA*/ LIKE ") + QuotedStr(conta) + QLatin1Char(' ');
                    return QString();
                };
                if (tpfiltro == QLatin1String("V")) {
                    TCadCli *cadcli = _CadCli();
                    // This special case tests Codigo with its dots still in place: from exercise
                    // 2023 on, a code starting with 1321.04 whose deducting revenue record starts
                    // with 9910 gets the fixed 46511 filter.
                    if (cadcli && StrToInt(cadcli->Exercicio()) >= 2023 && Codigo.startsWith(QLatin1String("1321.04"))
                        && _FichaReceitaDedutora.startsWith(QLatin1String("9910")))
                        resultado = QStringLiteral(" /*CONTA*/ LIKE '46511%' ");
                    else
                        resultado = filtro("filtro_variacao", "conta_variacao");
                } else if (tpfiltro == QLatin1String("C")) {
                    resultado = filtro("filtro_competen", "conta_competen");
                }
            } else if (Tipo == QLatin1String("D")) {
                // The listed TCE checks use the whole dotless code. Others keep its first 8 digits
                // and append "00": "3.3.90.30.01" becomes "3390300100".
                const QString categoria = (TCE_RO() || TCE_PR() || TCE_TO() || TCE_MT() || TCE_AL() || TCE_RS())
                    ? semPontos
                    : semPontos.left(8) + QStringLiteral("00");
                abre(pcasp, QStringLiteral("select * from TABCATEC where CATEC = ") + QuotedStr(categoria)
                                + QStringLiteral(" and uf = ") + QuotedStr(PCASP_OBJ->UFDespesa())
                                + QStringLiteral(" and ano = ") + QuotedStr(mexer) + QLatin1Char(' '));
                // tpfiltro selects the column (ED, EC, DD or CD); any other value leaves the
                // result empty.
                if (tpfiltro == QLatin1String("ED"))
                    resultado = campo(pcasp, "EMPENHO_DEBITO");
                else if (tpfiltro == QLatin1String("EC"))
                    resultado = campo(pcasp, "EMPENHO_CREDITO");
                else if (tpfiltro == QLatin1String("DD"))
                    resultado = campo(pcasp, "CONTA_VARIACAO");
                else if (tpfiltro == QLatin1String("CD"))
                    resultado = campo(pcasp, "CONTA_COMPETEN");
            }
        }
    } catch (const std::exception &) {
        // Drops any partial result, so the caller gets an empty filter after the message.
        resultado.clear();
        MENSAGEM_OK(QStringLiteral("Não foi possível retornar o filtro do PCASP."), mtInformation);
    }
    // Closed on both paths; the guard then restores the reference connection's state.
    pcasp.Close();
    return resultado;
}
