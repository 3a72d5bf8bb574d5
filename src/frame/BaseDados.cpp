/*
 * Sets up the program's three database connections (the exercise's base, the next year's base and
 * the chart-of-accounts base), the client data sets over them, and the global `dm` that other code
 * reads. The constructor wires each connection's BeforeConnect handler; each handler reads
 * RERI.INI, tests the database file with TESTA_CONEXAO, then fills in the client library and
 * DataBase parameters, or ends the program through FalhaInicializacao. DataModuleCreate then opens
 * the client query, checks that CADCLI has one row and a numeric exercise, and builds the PCASP
 * rules objects and the current client record. The destructor resets the globals only while they
 * still point at this module.
 */
#include "frame/BaseDados.h"

#include "fontes/VerificacoesCadastro.h"
#include "base/Intercept.Tclientdataset.h"
#include "base/System_log.h"
#include "base/TrataErroBanco.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "base/ParametrosConexao.h"
#include "base/UTCE_verifica.h"
#include "frame/UAguardeVista.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/Triplo.h"
#include "platform/os/IniFile.h"
#include "platform/os/SysUtils.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <ibase.h>

// Set by the constructor and cleared by the destructor only while it still points to that module;
// the lambdas registered below read through it instead of capturing `this`, so after destruction
// they see null.
Tdm *dm = nullptr;
TDBXTransaction *TRANSACAO_GLOBAL = nullptr;
QString NOME_USUARIO;
QString EMPRESA_VERIFICACAO;

namespace {

// Caption of every failure box this module shows.
const QString kCaptionErroBase = QStringLiteral("Erro na Base de Dados");

// Starts from ParametrosConexaoPadrao and then overrides keys. DataBase is blanked here and filled
// in only by the BeforeConnect handlers. When the flag is set, UseUnicode is written as False;
// otherwise the key keeps whatever the defaults gave it.
void parametrosConexao(TSQLConnection &conexao, bool useUnicode)
{
    ParametrosConexaoPadrao(conexao);
    TConnectionParams &p = conexao.Params;
    p.setValue(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    p.setValue(QStringLiteral("ServerCharSet"), QString());
    p.setValue(QStringLiteral("ErrorResourceFile"), QString());
    p.setValue(QStringLiteral("Database"), QString());
    if (useUnicode)
        p.setValue(QStringLiteral("UseUnicode"), QStringLiteral("False"));
}

// Passes the connection by address and names the three components; the triplet then works over
// that connection.
void triplo(TSQLDataSet &sql, TDataSetProvider &dsp, TClientDataSet &cds, TSQLConnection &conexao,
            const QString &nomeSql, const QString &nomeDsp, const QString &nomeCds)
{
    LigaTriplo(sql, dsp, cds, &conexao, nomeSql, nomeDsp, nomeCds);
}

// The configuration file as every handler opens it.
TIniFile iniReri()
{
    return TIniFile(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("Reri.ini"));
}

// First lines of the start-up failure boxes: the program ends after each.
const QString kBaseNaoEncontrada =
    QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
const QString kBaseSemGravacao =
    QStringLiteral("Base de Dados do sistema não pode ser gravada !!! O Sistema será finalizado.");
const QString kBaseNaoAbre =
    QStringLiteral("Base de Dados do sistema não pôde ser aberta !!! O Sistema será finalizado.");

// Carriage returns split the lines of the box: "A" with {"x", "y"} gives "A\r\rx\ry", a blank line
// after the first line and one line for each detail.
QString comDetalhe(const QString &primeiraLinha, const QStringList &detalhe)
{
    return primeiraLinha + QStringLiteral("\r\r") + detalhe.join(QLatin1Char('\r'));
}

// The box of a database file that is there but does not open or cannot be
// read; a damaged one is said so, and what to do, after the engine's words.
QString mensagemBaseNaoAbre(const QString &arquivo, const QString &motivo, const QList<int> &codigos)
{
    QString texto = comDetalhe(kBaseNaoAbre, {QStringLiteral("Arquivo: ") + arquivo, QStringLiteral("Motivo: ") + motivo});
    // The engine's error codes alone decide whether the damaged-file text is added after the
    // reason.
    if (BaseDanificada(codigos))
        texto += QStringLiteral("\r\r") + TextoBaseDanificada(arquivo);
    return texto;
}

// Trims any mix of trailing '/' and '\\' but keeps at least one character: "C:\\Dados\\\\" becomes
// "C:\\Dados", while "/" stays "/".
QString semSeparadorFinal(QString pasta)
{
    while (pasta.size() > 1 && (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))))
        pasta.chop(1);
    return pasta;
}

// Looks the path up ignoring case, then asks for a regular file, so a folder with that name counts
// as missing.
bool existeArquivo(const QString &caminho)
{
    return QFileInfo(QDir::fromNativeSeparators(os::findFileIgnoringCase(caminho))).isFile();
}

// Why the current exercise's database did not open, for the user and for
// whoever supports the installation: the cause, and the key, folder, file
// or server that was tried.
QString mensagemFalhaBase(const TFalhaConexao &falha, const TIniFile &ini)
{
    // The checks run in a fixed order, and the first match decides the box.
    const QString motivo = QStringLiteral("Motivo: ") + falha.Motivo;
    // A client library that failed to load is reported first; neither the server nor the folder
    // keys are consulted.
    if (falha.BibliotecaFalhou)
        return comDetalhe(kBaseNaoEncontrada,
                          {QStringLiteral("Biblioteca do Firebird não carregada: ") + falha.BibliotecaCliente
                               + QStringLiteral(" (chave DLL de RERI.INI)"),
                           motivo});

    const QString servidor = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("Servidor")).trimmed();
    const QString base = QStringLiteral("Base: ") + falha.Local;
    // Server mode needs a non-empty Servidor key and VAR_FUNCOES_FD other than "FD". Its cases, in
    // order, are no response, network error, rejected login and no privilege; anything else shows
    // only the base and the reason.
    if (!servidor.isEmpty() && VAR_FUNCOES_FD != QLatin1String("FD")) {
        if (falha.SemResposta)
            return comDetalhe(kBaseNaoEncontrada,
                              {QStringLiteral("O servidor %1 não respondeu em %2 segundos.")
                                   .arg(servidor)
                                   .arg(TSQLConnection::kDefaultConnectTimeout),
                               base});
        if (falha.Codigos.contains(int(isc_network_error)))
            return comDetalhe(kBaseNaoEncontrada,
                              {QStringLiteral("Não foi possível conectar ao servidor ") + servidor + QLatin1Char('.'),
                               base, motivo});
        if (falha.Codigos.contains(int(isc_login)))
            return comDetalhe(kBaseNaoEncontrada,
                              {QStringLiteral("O servidor ") + servidor
                                   + QStringLiteral(" recusou o usuário e a senha do sistema."),
                               base, motivo});
        if (falha.Codigos.contains(int(isc_no_priv)))
            return comDetalhe(kBaseSemGravacao,
                              {QStringLiteral("O servidor ") + servidor
                                   + QStringLiteral(" não pode gravar a base (o Firebird abre a base para leitura e "
                                                    "gravação, também para ler)."),
                               base, motivo});
        return comDetalhe(kBaseNaoEncontrada, {base, motivo});
    }

    // Local mode: this computer sees the files, so the cause can be named.
    const QString pastaDados = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("Caminho_Base_Dados"));
    // Local mode narrows the cause step by step: empty folder key, missing folder, path that is a
    // folder, missing file, file not writable, and otherwise the engine's own reason.
    if (pastaDados.trimmed().isEmpty())
        return comDetalhe(kBaseNaoEncontrada,
                          {QStringLiteral("Pasta de dados não informada (chave Caminho_Base_Dados de RERI.INI)."),
                           QStringLiteral("Arquivo: ") + falha.Local});
    // Trailing separators are removed first, so "C:\\Dados\\" is tested as the folder "C:\\Dados".
    if (!QFileInfo(QDir::fromNativeSeparators(semSeparadorFinal(pastaDados))).isDir())
        return comDetalhe(kBaseNaoEncontrada,
                          {QStringLiteral("Pasta de dados não encontrada: ") + pastaDados
                               + QStringLiteral(" (chave Caminho_Base_Dados de RERI.INI)")});
    // Tested before existeArquivo, which would report a folder only as a missing file.
    if (QFileInfo(QDir::fromNativeSeparators(os::findFileIgnoringCase(falha.Local))).isDir())
        return comDetalhe(kBaseNaoAbre, {QStringLiteral("O caminho ") + falha.Local
                                         + QStringLiteral(" é uma pasta, não o arquivo da base de dados.")});
    if (!existeArquivo(falha.Local))
        return comDetalhe(kBaseNaoEncontrada, {QStringLiteral("Arquivo não encontrado: ") + falha.Local});
    const QFileInfo arquivo(QDir::fromNativeSeparators(os::findFileIgnoringCase(falha.Local)));
    // An isc_no_priv code counts as read-only even when the file looks writable to this process.
    if (!arquivo.isWritable() || falha.Codigos.contains(int(isc_no_priv)))
        return comDetalhe(kBaseSemGravacao,
                          {QStringLiteral("O arquivo ") + falha.Local
                               + QStringLiteral(" existe, mas não pode ser gravado por este usuário (o Firebird abre a "
                                                "base para leitura e gravação, também para ler)."),
                           motivo});
    // Only here can the damaged-file advice be added, since every other local cause returned
    // earlier.
    return mensagemBaseNaoAbre(falha.Local, falha.Motivo, falha.Codigos);
}

// A year as the database files are named: four digits.
bool anoValido(const QString &ano)
{
    // The pattern is anchored and the value is not trimmed: "2024" passes, while "24", "20245" and
    // " 2024" fail.
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    return quatroDigitos.match(ano).hasMatch();
}

}  // namespace

namespace {

// What the chart-of-accounts data module, a lower layer, reads of this one.
class TPrincipalParaPCASP : public IdmPrincipal
{
public:
    // Each method forwards to the member of the same name on the module. Only a reference is held,
    // so it must not outlive the Tdm; the module owns it through FPrincipal and detaches it from
    // dmPCASP in the destructor.
    explicit TPrincipalParaPCASP(Tdm &dm) : d(dm) {}
    TSQLConnection &Conexao() override { return d.Conexao; }
    TSQLConnection &ConexaoPCASP() override { return d.ConexaoPCASP; }
    TClientDataSet &cdsCliente() override { return d.cdsCliente; }
    TDataSet &qrCliente() override { return d.qrCliente; }
    TClientDataSet &cdsAux() override { return d.cdsAux; }
    TClientDataSet &CdsPCasp() override { return d.CdsPCasp; }
    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro) override
    {
        return d.RETORNA_PARAMETRO(modulo, parametro);
    }

private:
    Tdm &d;
};

}  // namespace

// Only wires components here. Connecting, and the checks that can end the program, happen later,
// in the BeforeConnect handlers and in DataModuleCreate.
Tdm::Tdm(QObject *AOwner, TApplication &application)
    : QObject(AOwner)
    , FApplication(application)
    , FPrincipal(std::make_unique<TPrincipalParaPCASP>(*this))
{
    setObjectName(QStringLiteral("dm"));
    // Assigned before the entity-number source below is registered. That source returns -1 until
    // DataModuleCreate has set Cadcli.
    dm = this;
    // The interposer client data sets take the entity number of this
    // module's current entity.
    Intercept::TClientDataSet::SetEntityNumberSource([] { return dm && dm->Cadcli ? dm->Cadcli->DB() : -1; });

    Conexao.Name = QStringLiteral("Conexao");
    // The two exercise connections pass true and the PCASP connection passes false, so the
    // UseUnicode key differs between them.
    parametrosConexao(Conexao, true);
    // The handlers capture `this` and run only when a connect is attempted, not here.
    Conexao.BeforeConnect = [this](TSQLConnection &c) { ConexaoBeforeConnect(c); };

    ConexaoSeg.Name = QStringLiteral("ConexaoSeg");
    parametrosConexao(ConexaoSeg, true);
    ConexaoSeg.BeforeConnect = [this](TSQLConnection &c) { ConexaoSegBeforeConnect(c); };

    ConexaoPCASP.Name = QStringLiteral("ConexaoPCASP");
    ConexaoPCASP.ConnectionName = QStringLiteral("FBConnection");
    parametrosConexao(ConexaoPCASP, false);
    ConexaoPCASP.BeforeConnect = [this](TSQLConnection &c) { ConexaoPCASPBeforeConnect(c); };

    qrCliente.Name = QStringLiteral("qrCliente");
    qrCliente.setSQLConnection(&Conexao);
    qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
    // The audit-court tests of the lower layers read the client row here.
    setDefaultClientQuery(&qrCliente);
    // The rules objects read through this module's connections.
    TPCASPDataRERI::DefineConexoesPadrao(&Conexao, &ConexaoPCASP);

    // The client triplet is read-only; updates, if any were sent, would locate the row by key
    // only.
    triplo(sqlCliente, dspCliente, cdsCliente, Conexao, QStringLiteral("sqlCliente"), QStringLiteral("dspCliente"),
           QStringLiteral("cdsCliente"));
    sqlCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    dspCliente.UpdateMode = upWhereKeyOnly;
    dspCliente.Options = poReadOnly;

    triplo(sqlLogo, dspLogo, cdsLogo, Conexao, QStringLiteral("sqlLogo"), QStringLiteral("dspLogo"),
           QStringLiteral("cdsLogo"));
    sqlLogo.setCommandText(QStringLiteral("select * from LOGO"));

    triplo(SQLConfig_RERI, DspConfig_RERI, CdsConfig_RERI, Conexao, QStringLiteral("SQLConfig_RERI"),
           QStringLiteral("DspConfig_RERI"), QStringLiteral("CdsConfig_RERI"));
    SQLConfig_RERI.setCommandText(QStringLiteral("SELECT * FROM CONFIG_RERI"));
    // Lets RETORNA_PARAMETRO replace the command text at run time.
    DspConfig_RERI.Options = poAllowCommandText;

    triplo(sqlAux, dspAux, cdsAux, Conexao, QStringLiteral("sqlAux"), QStringLiteral("dspAux"), QStringLiteral("cdsAux"));
    triplo(sqlAux1, dspAux1, QrAux1, Conexao, QStringLiteral("sqlAux1"), QStringLiteral("dspAux1"),
           QStringLiteral("QrAux1"));
    dspAux.Options = poAllowCommandText;
    dspAux1.Options = poAllowCommandText;
    // triplo linked cdsAux to dspAux; these lines point it at dspAux1 instead, so cdsAux and
    // QrAux1 both read through sqlAux1.
    cdsAux.ProviderName = dspAux1.Name;
    cdsAux.SetProvider(&dspAux1);

    triplo(QrPCasp, DspPcasp, CdsPCasp, ConexaoPCASP, QStringLiteral("QrPCasp"), QStringLiteral("DspPcasp"),
           QStringLiteral("CdsPCasp"));
    DspPcasp.Options = poAllowCommandText;

    qrAtu.Name = QStringLiteral("qrAtu");
    qrAtu.setSQLConnection(&Conexao);

    // The start-up checks, which can throw EAbort through FalhaInicializacao, run through the
    // application's HandleEvent rather than straight from the constructor.
    FApplication.HandleEvent(this, [this] { DataModuleCreate(); });
}

// Users of the client record (cVCad, PCASP_OBJ) are released before its owner. The current client
// record and dmPCASP's principal are cleared only if they are this module's. The shared globals
// are cleared only while dm is this module, so destroying another instance leaves them alone.
Tdm::~Tdm()
{
    DataModuleDestroy();
    cVCad.reset();
    PCASP_OBJ.reset();
    if (currentCadCli() == Cadcli)
        setCurrentCadCli(nullptr);
    FDonoCadcli.reset();
    Cadcli = nullptr;
    if (dmPCASP && dmPCASP->Principal() == FPrincipal.get())
        dmPCASP->DefinePrincipal(nullptr);
    if (dm == this) {
        setDefaultClientQuery(nullptr);
        TPCASPDataRERI::DefineConexoesPadrao(nullptr, nullptr);
        g_NovaEstruturaReceitaHook = nullptr;
        dm = nullptr;
    }
}

void Tdm::DataModuleCreate()
{
    // An engine error while opening becomes a fatal box naming the configured DataBase file.
    if (!qrCliente.Active()) {
        try {
            qrCliente.Open();
        } catch (const EFirebirdError &e) {
            // The file opened for the test but cannot be read (a damaged or
            // truncated file): every later module would fail the same way.
            FalhaInicializacao(
                mensagemBaseNaoAbre(Conexao.Params.Values(QStringLiteral("DataBase")), e.Message(), e.ErrorCodes()));
        }
    }
    // Runs before any field is read; with several rows, the fields below would come from just one
    // of them.
    ValidaLinhaUnicaCliente();

    QString mexer = qrCliente.FieldByName(QStringLiteral("mexer"))->AsString();
    QString est = qrCliente.FieldByName(QStringLiteral("est"))->AsString();
    ValidaExercicio(mexer);
    // The entity's est and mexer are given to the rules object. The hook goes through dm, so it
    // returns false before this point and after destruction.
    PCASP_OBJ = std::make_shared<TPCASP>(est, mexer, std::make_shared<TPCASPDataRERI>(), -1);
    g_NovaEstruturaReceitaHook = [] { return dm && dm->PCASP_OBJ && dm->PCASP_OBJ->NovaEstruturaReceita(); };

    // Read again for the chart-of-accounts module's own rules object. Without dmPCASP, only this
    // module's object exists, and clVerificacoesCadastro will later refuse to build.
    mexer = qrCliente.FieldByName(QStringLiteral("mexer"))->AsString();
    est = qrCliente.FieldByName(QStringLiteral("est"))->AsString();
    if (dmPCASP) {
        dmPCASP->PCASP_OBJ = std::make_shared<TPCASP>(est, mexer, std::make_shared<TPCASPDataRERI>(), -1);
        dmPCASP->DefinePrincipal(FPrincipal.get());
    }

    // The module owns the client record; Cadcli is a plain pointer to it. From here on the
    // entity-number source returns Cadcli->DB() instead of -1.
    FDonoCadcli = std::make_unique<TCadCli>(&Conexao, -1);
    Cadcli = FDonoCadcli.get();
    setCurrentCadCli(Cadcli);
}

void Tdm::DataModuleDestroy()
{
    // Only the two exercise connections are closed here; ConexaoPCASP is left as it is.
    Conexao.setConnected(false);
    ConexaoSeg.setConnected(false);
}

// Every rule of the system converts the exercise year to a number; a year
// that is not one would otherwise surface as a conversion error from deep
// inside a rule, at a random later moment.
void Tdm::ValidaExercicio(const QString &mexer)
{
    // The value is trimmed first, so " 2024 " passes. "" fails the emptiness check, which ends the
    // program before the number check runs, and "20A4" fails the number check.
    const QString ano = mexer.trimmed();
    bool numero = false;
    ano.toInt(&numero);
    if (ano.isEmpty())
        FalhaInicializacao(QStringLiteral("O exercício (MEXER) do cadastro da entidade (CADCLI) não está preenchido.")
                           + QStringLiteral("\r\rO Sistema será finalizado."));
    if (!numero)
        FalhaInicializacao(QStringLiteral("O exercício (MEXER) do cadastro da entidade (CADCLI) não é um ano válido: \"")
                           + mexer + QStringLiteral("\".\r\rO Sistema será finalizado."));
}

// Every rule reads the client row as the one row of CADCLI; with several,
// the rules refuse to start and later reads of that row fail in the middle
// of a generation.
void Tdm::ValidaLinhaUnicaCliente()
{
    // A local query on the main connection, opened and closed within this call.
    TSQLQuery contagem;
    contagem.setSQLConnection(&Conexao);
    contagem.SQL.setText(QStringLiteral("SELECT COUNT(*) FROM CADCLI"));
    int linhas = 0;
    try {
        contagem.Open();
        linhas = contagem.Fields[0]->AsInteger();
        contagem.Close();
    } catch (const EFirebirdError &e) {
        FalhaInicializacao(
            mensagemBaseNaoAbre(Conexao.Params.Values(QStringLiteral("DataBase")), e.Message(), e.ErrorCodes()));
    }
    // Only more than one row is refused. With 3 rows the box reads "tem 3 linhas" and names the
    // DataBase file.
    if (linhas > 1)
        FalhaInicializacao(QStringLiteral("A base de dados tem %1 linhas no cadastro da entidade (tabela CADCLI); "
                                          "este sistema trabalha com uma única entidade por base de dados.\r")
                               .arg(linhas)
                           + QStringLiteral("Arquivo: ") + Conexao.Params.Values(QStringLiteral("DataBase"))
                           + QStringLiteral("\r\rO Sistema será finalizado."));
}

// Never returns: it shows the box, sets exit status 1 and throws EAbort. Callers depend on this,
// since the code after each call assumes the check passed.
void Tdm::FalhaInicializacao(const QString &mensagem)
{
    // The wait window of the start-up would stay up behind the box, saying
    // the program is still on its way.
    if (frmAguardeVista)
        frmAguardeVista->hide();
    FApplication.MessageBox(mensagem, kCaptionErroBase, MB_OK | MB_ICONERROR);
    // A start-up that failed ends with a status that scripts and service
    // managers can see.
    FApplication.Terminate(1);
    throw EAbort();
}

void Tdm::ConexaoBeforeConnect(TSQLConnection &Sender)
{
    // Once the program is ending, a later connect neither repeats the
    // message nor opens anything.
    if (FApplication.Terminated())
        throw EAbort();

    // A RERI.INI that is there but cannot be read (a FIFO, a device, a file
    // far too large) ends the program as a missing one does: every later
    // module would fail on it again, each with a box of its own.
    QString pastaIni, ano, dll;
    // FalhaInicializacao throws EAbort, not EFOpenError, so a missing RERI.INI passes through this
    // catch. Only a file that exists but cannot be opened is caught here.
    try {
        pastaIni = CAMINHO_INI(QStringLiteral("RERI.INI"), false);
        if (!existeArquivo(pastaIni + QStringLiteral("RERI.INI")))
            FalhaInicializacao(comDetalhe(kBaseNaoEncontrada, {QStringLiteral("Arquivo RERI.INI não encontrado em ")
                                                               + semSeparadorFinal(pastaIni)}));
        const TIniFile ini = iniReri();
        ano = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("ano"));
        dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"));
    } catch (const EFOpenError &e) {
        FalhaInicializacao(comDetalhe(kBaseNaoEncontrada, {e.Message()}));
    }
    // Opened again outside the try so mensagemFalhaBase can read the Servidor and folder keys.
    const TIniFile ini = iniReri();
    if (ano.trimmed().isEmpty())
        FalhaInicializacao(comDetalhe(kBaseNaoEncontrada,
                                      {QStringLiteral("Ano não informado em RERI.INI (seção [RERI], chave Ano): ")
                                       + os::findFileIgnoringCase(pastaIni + QStringLiteral("RERI.INI"))}));
    // Reached only with a non-blank year; "24" or "2O24" end here with the value shown as written.
    if (!anoValido(ano))
        FalhaInicializacao(comDetalhe(kBaseNaoEncontrada, {QStringLiteral("Ano inválido em RERI.INI: ") + ano}));

    // A year of "2024" gives "RERI2024.FDB". The same name is tested here and then set as
    // DataBase.
    const QString arquivo = QStringLiteral("RERI") + ano + QStringLiteral(".FDB");
    TFalhaConexao falha;
    // On failure TESTA_CONEXAO fills in falha, and mensagemFalhaBase turns it into the box.
    if (!TESTA_CONEXAO(arquivo, QStringLiteral("D"), &falha))
        FalhaInicializacao(mensagemFalhaBase(falha, ini));

    // An empty DLL key falls back to the default client library name.
    if (dll.isEmpty())
        dll = QStringLiteral("fbclient.DLL");
    // The main connection uses dbexpida30.dll, while ConexaoSeg uses dbexpida.dll.
    Sender.LibraryName = PASTA_MODULO + QStringLiteral("dbexpida30.dll");
    Sender.Params.setValue(QStringLiteral("DataBase"), RETORNA_CAMINHO(QStringLiteral("B")) + arquivo);
    Sender.VendorLib = dll;
}

// Points at the following year's base: an ano of "2024" gives "RERI2025.FDB". A failed test throws
// EAbort with no box and no Terminate, unlike the main connection.
void Tdm::ConexaoSegBeforeConnect(TSQLConnection &Sender)
{
    if (FApplication.Terminated())
        throw EAbort();

    const TIniFile ini = iniReri();
    const QString ano = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("ano"));
    QString dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"));
    const QString arquivo = QStringLiteral("RERI") + QString::number(StrToInt(ano) + 1) + QStringLiteral(".FDB");

    if (!TESTA_CONEXAO(arquivo, QStringLiteral("DS")))
        throw EAbort();

    if (dll.isEmpty())
        dll = QStringLiteral("fbclient.DLL");
    Sender.LibraryName = PASTA_MODULO + QStringLiteral("dbexpida.dll");
    Sender.VendorLib = dll;
    Sender.Params.setValue(QStringLiteral("DataBase"), RETORNA_CAMINHO(QStringLiteral("BS")) + arquivo);
}

void Tdm::ConexaoPCASPBeforeConnect(TSQLConnection &Sender)
{
    if (FApplication.Terminated())
        throw EAbort();

    const TIniFile ini = iniReri();
    // "FBCLIENT.DLL" is the fallback both for a missing key and for a key that is present but
    // empty.
    QString dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"), QStringLiteral("FBCLIENT.DLL"));
    if (dll.isEmpty())
        dll = QStringLiteral("FBCLIENT.DLL");

    // The driver library of the original platform has no counterpart here:
    // what must be loadable is the Firebird client library itself.
    if (!CanLoadClientLibrary(dll))
        FalhaInicializacao(
            QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                           "(dbxfb.dlll) !!! ")
            + QStringLiteral("\r\r") + QStringLiteral("SOLUÇÃO:") + QStringLiteral("\r")
            + QStringLiteral("Faça atualização do sistema utilizando o atualizador automático e marque a opção ")
            + QStringLiteral("\"Biblioteca para Conexão Nova\"") + QStringLiteral(" .") + QStringLiteral("\r\r")
            + QStringLiteral("O Sistema será finalizado."));

    const QString arquivo = QStringLiteral("TCE_PCASP.FDB");
    TFalhaConexao falha;
    // The file is tested with the "TD" folder key, but the DataBase set below uses "TB".
    if (!TESTA_CONEXAO(arquivo, QStringLiteral("TD"), &falha)) {
        // A file that is there but does not open (cut short, damaged) is no missing one.
        const QString local = RETORNA_CAMINHO(QStringLiteral("TD")) + arquivo;
        // The first box throws, so the "not found" box is shown only when the file is absent or
        // the library failed.
        if (!falha.BibliotecaFalhou && QFileInfo::exists(QDir::fromNativeSeparators(local)))
            FalhaInicializacao(comDetalhe(QStringLiteral("Base de Dados do PCASP (") + arquivo
                                              + QStringLiteral(") existe na pasta TABDEF, mas não pôde ser aberta!!! "
                                                               "O Sistema será finalizado."),
                                          {QStringLiteral("Arquivo: ") + local,
                                           QStringLiteral("Motivo: ") + falha.Motivo}));
        FalhaInicializacao(QStringLiteral("Base de Dados do PCASP (") + arquivo
                           + QStringLiteral(") não encontrada na pasta TABDEF!!! O Sistema será finalizado."));
    }

    Sender.VendorLib = dll;
    Sender.Params.setValue(QStringLiteral("DataBase"), RETORNA_CAMINHO(QStringLiteral("TB")) + arquivo);
    // The character set is forced to WIN1252 on this connection only, and the login prompt is
    // turned off.
    Sender.Params.setValue(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
    Sender.LoginPrompt = false;
}

// Closes the data set, then rewrites its command text with the two parameters, reads the trimmed
// VALOR of the current row and closes again. Each call therefore runs a fresh query.
QString Tdm::RETORNA_PARAMETRO(const QString &modulo, const QString &parametro)
{
    CdsConfig_RERI.Close();
    CdsConfig_RERI.CommandText =
        QStringLiteral("SELECT A.* FROM CONFIG_RERI A WHERE A.modulo = :MODULO AND A.parametro = :PARAMETRO ");
    CdsConfig_RERI.Params.Clear();
    CdsConfig_RERI.Params.CreateParam(ftString, QStringLiteral("MODULO"))->setAsString(modulo);
    CdsConfig_RERI.Params.CreateParam(ftString, QStringLiteral("PARAMETRO"))->setAsString(parametro);
    CdsConfig_RERI.Open();
    const QString valor = CdsConfig_RERI.FieldByName(QStringLiteral("VALOR"))->AsString().trimmed();
    CdsConfig_RERI.Close();
    return valor;
}

TVerificacoesCadastro *Tdm::clVerificacoesCadastro()
{
    // Built once and reused; the DataBase paths are the ones the BeforeConnect handlers wrote.
    if (!cVCad) {
        const QString strConn = Conexao.Params.Values(QStringLiteral("DataBase"));
        const QString strConnPCASP = ConexaoPCASP.Params.Values(QStringLiteral("DataBase"));
        // Throws without caching anything, so a later call tries again.
        if (!dmPCASP || !dmPCASP->PCASP_OBJ)
            throw Exception(QStringLiteral("As regras do plano de contas (PCASP) não foram carregadas na "
                                           "inicialização do sistema."));
        const bool utilizaPlanoPadrao = dmPCASP->PCASP_OBJ->UtilizaPlanoPadrao();
        cVCad = std::make_unique<TVerificacoesCadastro>(this, EMPRESA_VERIFICACAO, strConn, strConnPCASP,
                                                        utilizaPlanoPadrao, -1);
    }
    return cVCad.get();
}

void Tdm::CaptionForm(QWidget *form)
{
    form->setWindowTitle(VERSAO_EXE());
}

// Removes every dot from a copy: "1.234.567" becomes "1234567", and the argument is left
// unchanged.
QString Tdm::tiraponto(const QString &texto)
{
    return QString(texto).remove(QLatin1Char('.'));
}

void Tdm::dspFichasBeforeUpdateRecord(TDataSetProvider &, TDataSet &, TClientDataSet &DeltaDS, TUpdateKind, bool &)
{
    // Marks FICHA as the key and as part of the WHERE clause, so each update finds its row by
    // FICHA.
    DeltaDS.FieldByName(QStringLiteral("FICHA"))->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
}

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>

// A null form is ignored.
void Tdm::FECHA_FORM(QWidget *form)
{
    if (!form)
        return;
    QWidget *principal = qobject_cast<QWidget *>(FApplication.MainForm);
    QMdiArea *area = principal ? principal->findChild<QMdiArea *>() : nullptr;
    auto *btnFechar = principal ? principal->findChild<QAbstractButton *>(QStringLiteral("btnFechar")) : nullptr;
    if (area && btnFechar) {
        QMdiSubWindow *ativo = area->currentSubWindow();
        // With no current subwindow, the most recently activated one in the activation history
        // stands in.
        if (!ativo) {
            const QList<QMdiSubWindow *> lista = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            if (!lista.isEmpty())
                ativo = lista.last();
        }
        // When the form is that visible subwindow, closing goes through the main window's
        // btnFechar button and its handling. Any other form, or a missing area or button, is
        // closed directly.
        if (ativo && ativo->widget() == form && ativo->isVisible() && form->isVisible()) {
            btnFechar->click();
            return;
        }
    }
    form->close();
}
