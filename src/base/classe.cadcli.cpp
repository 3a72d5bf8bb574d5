/*
 * Wraps the client's CADCLI row behind a connection. The constructor opens the connection if
 * needed, sets the _DB context and loads the main columns into fields. Later reads share one
 * query, FQuery, which each method closes, resets and reopens, so calls must not overlap. Whether
 * the database has the multi-entity structure is decided once from VERSAO.NROSCRIPT, and that
 * decides whether statements get a DB = n filter. Configuration parameters are cached in a client
 * data set opened on the first request.
 */
#include "base/classe.cadcli.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <QRegularExpression>

namespace {

// Reset by the destructor when it points to the instance being destroyed.
TCadCli *g_cadcliCorrente = nullptr;

// Columns added to an older CADCLI (and TABEMPRESA) when they are missing.
struct ColunaNova
{
    const char *tabela;
    const char *coluna;
    const char *ddl;
};
// Each entry gives the table, the column to look for and the statement that adds it; only the last
// belongs to TABEMPRESA.
const ColunaNova kColunasNovas[] = {
    {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1);"},
    {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER;"},
    {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1);"},
    {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7);"},
    {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1);"},
    {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER;"},
    {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER;"},
};

}  // namespace

TCadCli *currentCadCli()
{
    return g_cadcliCorrente;
}

void setCurrentCadCli(TCadCli *cadcli)
{
    g_cadcliCorrente = cadcli;
}

TCadCli::TCadCli(TSQLConnection *Conexao, int _db)
    : FQuery(std::make_unique<TSQLQuery>()),
      FSqlConfig_RERI(std::make_unique<TSQLDataSet>()),
      FDspConfig_RERI(std::make_unique<TDataSetProvider>()),
      FCdsConfig_RERI(std::make_unique<TClientDataSet>()),
      FConexao(Conexao)
{
    FQuery->setSQLConnection(FConexao);
    FEstruturaDB = false;
    FDB = _db;
    // -1 means VERSAO has not been read; EstruturaDB queries it only while the value is negative.
    vNROSCRIPT = -1;
    // Loads CADCLI at once when the connection is open or can be opened.
    refreshConnection(_db);
}

TCadCli::~TCadCli()
{
    if (g_cadcliCorrente == this)
        g_cadcliCorrente = nullptr;
    FCdsConfig_RERI->Close();
    FQuery->Close();
    FSqlConfig_RERI->Close();
}

bool TCadCli::conectado() const
{
    return FConexao && FConexao->Connected();
}

void TCadCli::refreshConnection(int _db)
{
    FDB = _db;
    // A negative _db clears the structure cache and opens nothing; a connection that is already
    // open still gets the context and the reload.
    if (_db < 0)
        vNROSCRIPT = -1;
    else if (FConexao && !FConexao->Connected())
        FConexao->Open();
    if (conectado()) {
        setContextoDB(FConexao);
        CarregaCadCli();
    }
}

void TCadCli::setContextoDB(TSQLConnection *conexao)
{
    if (!conexao || !conexao->Connected())
        return;
    try {
        // FDB 3 runs EXECUTE PROCEDURE SET_CONTEXTO('_DB', '3'), with the number quoted as a
        // string.
        conexao->ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ") + QuotedStr(QString::number(FDB))
                               + QStringLiteral(");"));
    } catch (const std::exception &) {
        // A database without the procedure works without the context.
    }
}

bool TCadCli::EstruturaDB()
{
    // Cached once vNROSCRIPT is non-negative; while disconnected the last answer is returned,
    // false at first.
    if (!conectado() || vNROSCRIPT >= 0)
        return FEstruturaDB;
    FEstruturaDB = false;
    FQuery->Close();
    FQuery->SQL.setText(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    FQuery->Open();
    // An empty VERSAO leaves FEstruturaDB false and vNROSCRIPT at -1, so the query runs again on
    // the next call.
    if (!FQuery->IsEmpty()) {
        vNROSCRIPT = FQuery->FieldByName(QStringLiteral("NROSCRIPT"))->AsInteger();
        // Only a script number above 15343 counts as the multi-entity structure.
        FEstruturaDB = vNROSCRIPT > 15343;
    }
    FQuery->Close();
    return FEstruturaDB;
}

int TCadCli::DB()
{
    // -1 means no entity filter, for which ClausulaFiltroDB returns empty.
    return EstruturaDB() ? FDB : -1;
}

QString ClausulaFiltroDB(int db, const QString &ALIAS, const QString &TPFILTRO)
{
    if (db < 0)
        return QString();
    QString prefixo;
    if (!TPFILTRO.trimmed().isEmpty())
        prefixo = QLatin1Char(' ') + TPFILTRO.trimmed() + QLatin1Char(' ');
    if (!ALIAS.trimmed().isEmpty())
        prefixo += ALIAS.trimmed() + QLatin1Char('.');
    // db 2 with alias "A" and "AND" gives " AND A.DB = 2 " after one more leading space; with no
    // alias and "WHERE" it gives " WHERE DB = 2 " the same way.
    return QLatin1Char(' ') + prefixo + QStringLiteral("DB = ") + QString::number(db) + QLatin1Char(' ');
}

QString TCadCli::FiltraDB(const QString &ALIAS, const QString &TPFILTRO)
{
    return ClausulaFiltroDB(DB(), ALIAS, TPFILTRO);
}

QString TCadCli::leCampoUnico(const QString &sql, const QString &campo)
{
    FQuery->Close();
    FQuery->SQL.setText(sql);
    FQuery->Open();
    const QString valor = FQuery->FieldByName(campo)->AsString();
    FQuery->Close();
    return valor;
}

void TCadCli::CarregaCadCli()
{
    FCdsConfig_RERI->Close();
    // The column list must cover every name read below; an unknown column makes the open fail,
    // which starts the repair.
    const QString sql = QStringLiteral(
                            "select est, mexer, cgc, SEMXML, clnt1, CICLO_PPA, CONTROLE_RESERVA, cid, CGC, ENDERE, "
                            "PCASP, CIDADE_IBGE, CARREGA_XML, EMPRESA from cadcli ")
                        + FiltraDB(QString(), QStringLiteral("WHERE"));
    FQuery->Close();
    FQuery->SQL.setText(sql);
    try {
        FQuery->Open();
    } catch (const Exception &) {
        // An older database lacks some of the newer columns: add those that
        // are really missing. A failure of any other kind is not the
        // structure's fault and is reported as it is.
        QHash<QString, QStringList> colunas;
        // Each table's columns are read once and kept. A table whose list comes back empty counts
        // as missing nothing, so it is never altered.
        auto falta = [&](const ColunaNova &nova) {
            const QString tabela = QString::fromLatin1(nova.tabela);
            if (!colunas.contains(tabela))
                colunas.insert(tabela, ReadTableInfo(*FConexao, tabela).Columns);
            const QStringList &existentes = colunas[tabela];
            return !existentes.isEmpty() && !existentes.contains(QString::fromLatin1(nova.coluna));
        };
        bool faltaEmCadcli = false;
        // Only a missing CADCLI column justifies the repair, and TABEMPRESA is not read for this
        // test; otherwise throw rethrows the original error.
        for (const ColunaNova &nova : kColunasNovas)
            faltaEmCadcli = faltaEmCadcli || (qstrcmp(nova.tabela, "CADCLI") == 0 && falta(nova));
        if (!faltaEmCadcli)
            throw;
        // Once the repair starts, every missing column is added, TABEMPRESA's included.
        for (const ColunaNova &nova : kColunasNovas) {
            if (!falta(nova))
                continue;
            try {
                FConexao->ExecuteDirect(QString::fromLatin1(nova.ddl));
            } catch (const std::exception &) {
                // The second select reports what is still wrong.
            }
        }
        FQuery->Close();
        FQuery->SQL.setText(sql);
        // A second failure propagates to the caller.
        FQuery->Open();
    }
    auto texto = [this](const char *campo) { return FQuery->FieldByName(QString::fromLatin1(campo))->AsString(); };
    FExercicio = texto("mexer");
    FEstado = texto("est");
    FCNPJ = texto("cgc");
    FSEMXML = texto("SEMXML") == QLatin1String("S");
    FCarregaXML = texto("CARREGA_XML") == QLatin1String("S");
    FCLNT1 = texto("CLNT1");
    // CICLO_PPA is read as an integer; the others are read as text, and the S flags become
    // booleans.
    FCicloPPA = FQuery->FieldByName(QStringLiteral("CICLO_PPA"))->AsInteger();
    FCONTROLE_RESERVA = texto("CONTROLE_RESERVA") == QLatin1String("S");
    FCidade = texto("cid");
    FENDERECO = texto("endere");
    FPCASP = texto("PCASP") == QLatin1String("S");
    FCidade_IBGE = texto("CIDADE_IBGE");
    FQuery->Close();
}

QString TCadCli::GetCampo(const QString &campo)
{
    if (!conectado())
        return QString();
    FQuery->Close();
    // The whole filtered row is read on each call, so a column added later is found without a
    // reload.
    FQuery->SQL.setText(QStringLiteral("select * from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    FQuery->Open();
    const TField *field = FQuery->FindField(campo);
    if (!field) {
        // The query is closed before raising, which leaves FQuery ready for the next call.
        FQuery->Close();
        throw Exception(QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.")
                        + QStringLiteral("\r\n")
                        + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    const QString valor = field->AsString();
    FQuery->Close();
    return valor;
}

void TCadCli::SetCampo(const QString &campo, const QString &valor)
{
    if (!conectado())
        return;
    // The column name goes into the statement as a name: only a plain identifier is taken.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificador.match(campo).hasMatch())
        throw Exception(QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli."));
    const QString filtro = FiltraDB(QString(), QStringLiteral("WHERE"));
    // An empty value writes NULL, and any other is quoted by QuotedStr. The update touches every
    // row that matches the filter, or every row when there is no filter.
    if (valor.isEmpty())
        FConexao->ExecuteDirect(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = NULL ") + filtro);
    else
        FConexao->ExecuteDirect(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = ") + QuotedStr(valor)
                                + filtro);
}

QString TCadCli::RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO)
{
    if (!conectado())
        return QString();
    // The first call builds the chain from SQL data set to provider to client data set and loads
    // the entity's CONFIG_RERI rows. Later calls search in memory until CarregaCadCli closes the
    // data set.
    if (!FCdsConfig_RERI->Active()) {
        FSqlConfig_RERI->setSQLConnection(FConexao);
        FDspConfig_RERI->DataSet = FSqlConfig_RERI.get();
        FDspConfig_RERI->Options = poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText;
        FCdsConfig_RERI->SetProvider(FDspConfig_RERI.get());
        FCdsConfig_RERI->CommandText = QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_RERI A ")
                                       + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE"));
        FCdsConfig_RERI->Open();
        // FindKey searches this index, with the module and parameter values in that order.
        FCdsConfig_RERI->setIndexFieldNames(QStringLiteral("MODULO;PARAMETRO"));
    }
    if (!FCdsConfig_RERI->FindKey({MODULO, PARAMETRO}))
        return QString();
    // Trimmed, so values padded in CHAR columns compare plainly.
    return FCdsConfig_RERI->FieldByName(QStringLiteral("VALOR"))->AsString().trimmed();
}

QString TCadCli::Empresa()
{
    if (!conectado())
        return QString();
    return leCampoUnico(QStringLiteral("select empresa from cadcli ") + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                        QStringLiteral("empresa"));
}

QString TCadCli::EmpresaTipo()
{
    if (!conectado())
        return QString();
    // Joined through CADCLI.EMPRESA; the entity filter is added to the join condition on alias B
    // with AND.
    return leCampoUnico(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ")
                            + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                        QStringLiteral("Tipo"));
}

QString TCadCli::CHAVE()
{
    if (!conectado())
        return QString();
    return leCampoUnico(QStringLiteral("select CHAVE FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")),
                        QStringLiteral("CHAVE"));
}

QString TCadCli::TRAVA()
{
    // Cached after the first non-blank read; a blank read or no connection means the next call
    // reads again.
    if (conectado() && FTRAVA.trimmed().isEmpty())
        FTRAVA = leCampoUnico(QStringLiteral("select TRAVA FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")),
                              QStringLiteral("TRAVA"));
    return FTRAVA;
}

void TCadCli::setTRAVA(const QString &valor)
{
    // Only the column is written; FTRAVA keeps whatever TRAVA cached.
    if (conectado())
        SetCampo(QStringLiteral("TRAVA"), valor);
}

QString TCadCli::TRAVADIARIO()
{
    // Cached like TRAVA: read again only while the cached value is blank.
    if (conectado() && FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO = leCampoUnico(
            QStringLiteral("select TRAVADIARIO FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")),
            QStringLiteral("TRAVADIARIO"));
    return FTRAVADIARIO;
}

void TCadCli::setTRAVADIARIO(const QString &valor)
{
    // Only the column is written; FTRAVADIARIO keeps its cached value.
    if (conectado())
        SetCampo(QStringLiteral("TRAVADIARIO"), valor);
}
