/*
 * Wraps one entity database: the constructor opens the main connection and sets the database
 * context. It also prepares the reference and previous-year connections, which stay closed, and
 * reads the entity's year, state, CNPJ and plan settings from CADCLI. It then builds three
 * query/provider/client-set triples. The federal funding-source checks rely on that context: Ano()
 * parses the year read at creation, and RETORNA_FONTE_STN reuses CDSAUX. The destructor frees
 * every data set before the connections they run on.
 */
#include "fontes/VerificacoesCadastro.h"

#include "fontes/CodigosFonteSTN.h"
#include "base/ParametrosConexao.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "base/funcoes_texto.h"
#include "base/Intercept.Tclientdataset.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/db/Triplo.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

namespace {

void parametros(TSQLConnection &conexao, const QString &dataBase, bool comDataBase)
{
    // ConexaoAnt is built with comDataBase false, so it gets credentials and character settings
    // but no database.
    CredenciaisConexao(conexao);
    if (comDataBase)
        conexao.Params.setValue(QStringLiteral("DataBase"), dataBase);
    conexao.Params.setValue(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
    conexao.Params.setValue(QStringLiteral("Trim Char"), QStringLiteral("True"));
}

QString texto(TSQLQuery &q, const QString &campo)
{
    // An empty result gives an empty string instead of reading a field when there is no row.
    return q.IsEmpty() ? QString() : q.FieldByName(campo)->AsString();
}

}  // namespace

TVerificacoesCadastro::TVerificacoesCadastro(QObject *AOwner, const QString &CodEmpresa, const QString &StrConn,
                                             const QString &StrConnPCASP, bool UtilizaPlanoPadrao, int _DB)
    : QObject(AOwner)
{
    Empresa = CodEmpresa;
    FDB = _DB;
    _PARAMETRO_CONTROLE_EXTRA.clear();

    Conexao = std::make_unique<TSQLConnection>();
    parametros(*Conexao, StrConn, true);
    Conexao->Open();

    // This runs after Open because it executes on the live connection. With _DB 3 it sends
    // SET_CONTEXTO('_DB', '3').
    Conexao->ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ")
                           + QuotedStr(QString::number(FDB).trimmed()) + QStringLiteral(");"));

    ConexaoPCASP = std::make_unique<TSQLConnection>();
    parametros(*ConexaoPCASP, StrConnPCASP, true);

    ConexaoAnt = std::make_unique<TSQLConnection>();
    parametros(*ConexaoAnt, QString(), false);

    Qra = std::make_unique<TSQLQuery>();
    Qra->setSQLConnection(ConexaoAnt.get());

    VUtilizaPlanoPadrao = UtilizaPlanoPadrao;

    Qrx = std::make_unique<TSQLQuery>();
    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());

    // A negative _DB is accepted only when CADCLI holds at most one entity.
    if (_DB < 0) {
        Qrx->SQL.setText(QStringLiteral("select count(CGC) from cadcli "));
        Qrx->Open();
        const bool variasEntidades = Qrx->Fields[0]->AsLargeInt() > 1;
        Qrx->Close();
        if (variasEntidades)
            throw Exception(
                QStringLiteral("Necessário informar o DB no construtor da classe “TVerificacoesCadastro” do Projeto!"));
    }

    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());
    Qrx->SQL.setText(QStringLiteral("select mexer, est, CGC, PCASP, CORR_EXTRA from cadcli ")
                     + FiltraDB(QString(), QStringLiteral("WHERE")));
    Qrx->Open();
    // Each value comes from the first row returned. When no row is found, every field stays empty.
    Mexer = texto(*Qrx, QStringLiteral("mexer"));
    // The state is upper-cased so the comparisons with "MG" and "GO" hold whatever case is stored.
    UF = texto(*Qrx, QStringLiteral("est")).toUpper();
    CGC = texto(*Qrx, QStringLiteral("CGC"));
    // The MG chamber with rules of its own up to 2017, where the
    // configuration names it.
    FCamaraMG = CNPJ_CONFIGURADO(QStringLiteral("CNPJ_Camara_MG"), CGC);
    CORR_EXTRA = texto(*Qrx, QStringLiteral("CORR_EXTRA"));
    PCASP = texto(*Qrx, QStringLiteral("PCASP"));
    Qrx->Close();

    auto triplo = [](std::unique_ptr<TSQLDataSet> &q, std::unique_ptr<TDataSetProvider> &dsp,
                     std::unique_ptr<Intercept::TClientDataSet> &cds, TSQLConnection *conexao,
                     const QString &nome) {
        q = std::make_unique<TSQLDataSet>();
        dsp = std::make_unique<TDataSetProvider>();
        cds = std::make_unique<Intercept::TClientDataSet>();
        LigaTriplo(*q, *dsp, *cds, conexao, QStringLiteral("Q_") + nome + QStringLiteral("_TEMP"),
                   QStringLiteral("DSP_") + nome + QStringLiteral("_TEMP"),
                   QStringLiteral("CDS_") + nome + QStringLiteral("_TEMP"));
        // poAllowCommandText lets a client set change its statement through CommandText, as
        // RETORNA_FONTE_STN does.
        dsp->Options = poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText;
    };
    triplo(QAUX, DSPAUX, CDSAUX, Conexao.get(), QStringLiteral("AUX"));
    triplo(QVERIFICA, DSPVERIFICA, CDSVERIFICA, Conexao.get(), QStringLiteral("VERIFICA"));
    triplo(QANT, DSPANT, CDSANT, ConexaoAnt.get(), QStringLiteral("ANT"));
}

TVerificacoesCadastro::~TVerificacoesCadastro()
{
    // Data sets go before the connections they run on.
    Qrx.reset();
    Qra.reset();
    CDSAUX.reset();
    DSPAUX.reset();
    QAUX.reset();
    CDSVERIFICA.reset();
    DSPVERIFICA.reset();
    QVERIFICA.reset();
    CDSANT.reset();
    DSPANT.reset();
    QANT.reset();
    // The pending transaction is rolled back while Conexao still exists, so this step must come
    // before the reset.
    if (TD && Conexao)
        Conexao->RollbackIncompleteFreeAndNil(TD);
    Conexao.reset();
    ConexaoPCASP.reset();
    ConexaoAnt.reset();
}

QString TVerificacoesCadastro::FiltraDB(const QString &ALIAS, const QString &TPFILTRO) const
{
    return ClausulaFiltroDB(FDB, ALIAS, TPFILTRO);
}

int TVerificacoesCadastro::Ano() const
{
    // For example, "2019" gives 2019.
    return StrToInt(Mexer);
}

// ---------------------------------------------------------------------------
// Federal funding-source codes

namespace {

// The digits of a code as a number; digits beyond the 32-bit range raise
// the platform's conversion error.
int numeroDoCodigo(const QString &F)
{
    // For example, "1.500.000" gives 1500000, and a code with no digits gives 0.
    const QString digitos = SOMENTE_NUMEROS(F).trimmed();
    return StrToInt(digitos.isEmpty() ? QStringLiteral("0") : digitos);
}

}  // namespace

bool TVerificacoesCadastro::VALIDA_FONTESTN(const QString &F)
{
    const int ano = Ano();
    // Before 2019, every code is accepted without consulting the list.
    if (ano < 2019)
        return true;
    return CodigosFonteSTN::FonteValida(ano, numeroDoCodigo(F));
}

bool TVerificacoesCadastro::VALIDA_COMPL_FONTESTN(const QString &F)
{
    const int ano = Ano();
    // Unlike VALIDA_FONTESTN, there is no year cut-off here, so every year is checked against the
    // list.
    return CodigosFonteSTN::ComplementoValido(ano, numeroDoCodigo(F));
}

QString TVerificacoesCadastro::RETORNA_LISTA_FONTE_STN()
{
    const int ano = Ano();
    // Years from 2023 on share the 2023 list, so 2025 gets the 2023 codes.
    QStringList codigos = CodigosFonteSTN::FontesValidas(ano >= 2023 ? 2023 : ano);
    // The list of 2023 on was never extended with 605.
    if (ano >= 2023)
        codigos.removeIf([](const QString &c) { return c.endsWith(QLatin1String(".605")); });
    QStringList itens;
    itens.reserve(codigos.size());
    for (const QString &c : codigos)
        itens.append(QuotedStr(c));
    // The items are joined without spaces, as in 'a','b'.
    return itens.join(QLatin1Char(','));
}

QString TVerificacoesCadastro::RETORNA_FONTE_STN(const QString &FONTE_STN)
{
    QString resultado = FONTE_STN;
    const QString comando = QStringLiteral("SELECT * FROM FONTE_STN ") + FiltraDB(QString(), QStringLiteral("where"))
        + QStringLiteral(" ORDER BY FONTE_STN");
    // The working set may have been left open on another table by another
    // operation: only its own lookup set is reused.
    if (!CDSAUX->Active() || CDSAUX->CommandText != comando) {
        CDSAUX->Close();
        CDSAUX->setIndexFieldNames(QString());
        CDSAUX->CommandText = comando;
        CDSAUX->Open();
    }
    // The index is set on every call because FindKey searches on it, even when the set was already
    // open.
    CDSAUX->setIndexFieldNames(QStringLiteral("FONTE_STN"));
    // Only a non-blank code in 2019 is looked up, as the argument followed by ".0000". If no row
    // matches, the result is empty. In other years the argument comes back unchanged, although the
    // set is still opened.
    if (!FONTE_STN.trimmed().isEmpty() && Ano() == 2019) {
        if (CDSAUX->FindKey({FONTE_STN + QStringLiteral(".0000")}))
            resultado = CDSAUX->FieldByName(QStringLiteral("FONTE_STN"))->AsString();
        else
            resultado.clear();
    }
    return resultado;
}
