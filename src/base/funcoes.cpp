/*
 * Locates the configuration file, turns short path codes into folders or Firebird database
 * locations, and test-opens databases. CAMINHO_INI picks the executable's folder or a per-user
 * copy of the file; leConfigCaminhos reads the path settings from the file in that folder, and
 * RETORNA_CAMINHO builds every answer from them. Answers take server form (host:path, with the
 * server's separator) when a server name is set, and local form otherwise. TESTA_CONEXAO resolves
 * its location through RETORNA_CAMINHO, loads the client library and opens and closes a
 * connection, filling a TFalhaConexao on failure. The multi-entity filter and the
 * revenue-structure question are handed to objects registered from above this layer.
 */
#include "base/funcoes.h"

#include "base/ParametrosConexao.h"
#include "base/System_log.h"
#include "base/TrataErroBanco.h"
#include "base/classe.cadcli.h"
#include "base/funcoes_texto.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "platform/os/SysUtils.h"
#include "platform/os/SystemServices.h"
#include "platform/os/SystemReasons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <ibase.h>

void (*g_InstalaTratadorExcecaoHook)() = nullptr;
QString VAR_FUNCOES_FD;

namespace {

// Installation constants: the suite's server program, which keeps its own
// exception handling, and the maker's own logon domain, whose machines keep
// one per-user copy per installation folder.
const QString kProgramaServidor = QStringLiteral("reri_servidor");
const QString kDominioFabricante = QStringLiteral("DORORVA");

// Separator of this computer's file system, used for folders this program opens itself.
// RETORNA_CAMINHO uses a separate separator for paths the database server resolves.
QString localSeparator()
{
    return os::pathSeparator();
}

// The lookup ignores case, so a file whose name differs only in case still counts as present.
bool fileExists(const QString &path)
{
    return QFileInfo(QDir::fromNativeSeparators(os::findFileIgnoringCase(path))).isFile();
}

// Builds the per-user folder from APPDATA, a fixed vendor folder and a fixed suite folder, each
// ending in a separator. It returns empty when APPDATA is unset, and CAMINHO_INI then stays in the
// executable's folder.
QString perUserFolder()
{
    const QString appData = LE_VARIAVEL_AMBIENTE(QStringLiteral("APPDATA")).trimmed();
    if (appData.isEmpty())
        return QString();
    // Follows whichever separator style the APPDATA value already uses.
    const QString sep = appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString folder = appData + sep + QStringLiteral("Dororova") + sep;
    if (LE_VARIAVEL_AMBIENTE(QStringLiteral("USERDOMAIN")).trimmed().toUpper() == kDominioFabricante) {
        // Spaces become underscores before the split. With a module folder "C:\Prog X\Bin\", the
        // trailing separator yields ["C:", "Prog_X", "Bin", ""], and the item at size-3 is
        // "Prog_X", the folder above the executable's. That item keeps one copy per installation
        // apart.
        const QStringList items = QString(PASTA_MODULO).replace(QLatin1Char(' '), QLatin1Char('_'))
                                      .trimmed()
                                      .split(localSeparator());
        if (items.size() > 2 && !items[items.size() - 3].trimmed().isEmpty())
            folder += items[items.size() - 3] + sep;
    }
    return folder + QStringLiteral("RERI_8") + sep;
}

}  // namespace

QString CAMINHO_INI(const QString &arquivo, bool atualiza)
{
    // The module base name is lowercased and trimmed before it is compared with the server
    // program's name.
    if (BASE_MODULO.toLower().trimmed() != kProgramaServidor && g_InstalaTratadorExcecaoHook)
        g_InstalaTratadorExcecaoHook();

    const QString pastaExe = PASTA_MODULO;
    const QString pastaUsuario = perUserFolder();

    // The terminal-services switch is always read from the executable's own copy, never from a
    // per-user one. Only a trimmed "S" turns it on; the default is "N".
    const TIniFile iniExe(pastaExe + QStringLiteral("RERI.INI"));
    const bool porUsuario =
        iniExe.ReadString(QStringLiteral("RERI"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed()
        == QLatin1String("S");
    if (!porUsuario)
        return pastaExe;

    // When atualiza is true, the copy is refreshed even if a per-user file already exists.
    if (!fileExists(pastaUsuario + arquivo) || atualiza) {
        // Any failure along the way (no APPDATA, folder not created, copy failed) falls back to
        // the executable's folder and raises nothing.
        if (pastaUsuario.isEmpty() || !os::forceDirectories(pastaUsuario))
            return pastaExe;
        const QString origem = os::findFileIgnoringCase(pastaExe + arquivo);
        // The destination keeps the file name as found on disk, with its real case, and the final
        // check looks it up ignoring case.
        const QString destino = pastaUsuario + QFileInfo(QDir::fromNativeSeparators(origem)).fileName();
        if (!os::copyFile(origem, destino, true))
            return pastaExe;
    }
    return fileExists(pastaUsuario + arquivo) ? pastaUsuario : pastaExe;
}

namespace {

// "RERI_8" root of a folder: the text up to its first "RERI_8" (any case),
// then "RERI_8"; the whole text when it has none.
QString corteRaiz(const QString &pasta)
{
    const QString marca = QStringLiteral("RERI_8");
    const int pos = pasta.indexOf(marca, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return pasta;
    return pasta.left(pos) + marca;
}

QString comSeparador(const QString &texto, const QString &sep)
{
    return texto.endsWith(sep) ? texto : texto + sep;
}

QString garanteDiretorio(const QString &pasta)
{
    if (!os::forceDirectories(pasta))
        throw Exception(QStringLiteral("Não é possível criar o diretório: ") + pasta);
    return pasta;
}

QString extensaoMaiuscula(const QString &arquivo)
{
    // A dot only counts when it comes after the last separator of either kind. So "C:\a.b\file"
    // gives empty, and "x\FOTOS.fdb" gives ".FDB".
    const int dot = arquivo.lastIndexOf(QLatin1Char('.'));
    const int sep = std::max(arquivo.lastIndexOf(QLatin1Char('/')), arquivo.lastIndexOf(QLatin1Char('\\')));
    if (dot < 0 || dot < sep)
        return QString();
    return arquivo.mid(dot).trimmed().toUpper();
}

// The year offset of a prefix code: the rest after the prefix, 1 when empty.
int deslocamento(const QString &codigo, int tamanhoPrefixo)
{
    // "BA" gives 1 and "BA3" gives 3, so a bare prefix means one year.
    const QString resto = codigo.mid(tamanhoPrefixo);
    return resto.isEmpty() ? 1 : StrToInt(resto);
}

struct ConfigCaminhos
{
    QString ano, servidor, servidorFotos, servidorTabdef, soServidor;
    QString caminhoBaseDados, caminhoBaseFotos, diretorioServidor;
    QString caminhoBaseDadosTabdef, diretorioServidorTabdef, diretorioServidorFotos;
};

// Reads the settings again from the file on every call, so edits to the file are seen without a
// restart.
ConfigCaminhos leConfigCaminhos()
{
    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("RERI.INI"));
    const QString secao = QStringLiteral("RERI");
    auto le = [&](const char *chave, const QString &padrao = QString()) {
        return ini.ReadString(secao, QString::fromLatin1(chave), padrao);
    };
    ConfigCaminhos c;
    c.ano = le("Ano");
    c.servidor = le("Servidor");
    c.servidorFotos = le("ServidorFOTOS");
    c.servidorTabdef = le("ServidorTABDEF");
    // Each TABDEF and FOTOS setting falls back to its main counterpart. The base path instead
    // falls back to its root, as cut by corteRaiz.
    if (c.servidorTabdef.isEmpty())
        c.servidorTabdef = c.servidor;
    // Without the key the server is taken to run the same system as this program.
#ifdef Q_OS_WIN
    c.soServidor = le("SO_Servidor", QStringLiteral("WINDOWS"));
#else
    c.soServidor = le("SO_Servidor", QStringLiteral("LINUX"));
#endif
    c.caminhoBaseDados = le("Caminho_Base_Dados");
    c.caminhoBaseFotos = le("Caminho_Base_Fotos");
    c.diretorioServidor = le("Diretorio_Servidor");
    c.caminhoBaseDadosTabdef = le("Caminho_Base_Dados_TABDEF");
    if (c.caminhoBaseDadosTabdef.isEmpty())
        c.caminhoBaseDadosTabdef = corteRaiz(c.caminhoBaseDados);
    c.diretorioServidorTabdef = le("Diretorio_Servidor_TABDEF");
    if (c.diretorioServidorTabdef.trimmed().isEmpty())
        c.diretorioServidorTabdef = c.diretorioServidor;
    c.diretorioServidorFotos = le("Diretorio_Servidor_FOTOS");
    if (c.diretorioServidorFotos.trimmed().isEmpty())
        c.diretorioServidorFotos = c.diretorioServidor;
    // An empty server name forces RETORNA_CAMINHO into local mode.
    if (VAR_FUNCOES_FD == QLatin1String("FD"))
        c.servidor.clear();
    return c;
}

bool prefixoAno(const QString &codigo, const char *prefixo)
{
    return codigo.startsWith(QLatin1String(prefixo));
}

// Matches "B2A" up to "B<maiorRecuo>A" and reports the digit as the number of years back. "B3A"
// gives 3.
bool prefixoAnterior(const QString &codigo, int maiorRecuo, int *recuo)
{
    for (int n = 2; n <= maiorRecuo; ++n) {
        if (codigo.startsWith(QStringLiteral("B%1A").arg(n))) {
            *recuo = n;
            return true;
        }
    }
    return false;
}

}  // namespace

QString RETORNA_CAMINHO(const QString &codigo)
{
    const ConfigCaminhos c = leConfigCaminhos();
    // Codes are matched in upper case, so "bs2" works the same as "BS2".
    const QString cod = codigo.toUpper();
    const QString L = localSeparator();
    // Only an exact "LINUX" setting selects "/"; any other value gives "\".
    const QString S = c.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    const QString Y = c.ano;
    // With Ano=2024, "BA2" gives 2022 and "DS" gives 2025. An Ano that is not a number goes to
    // StrToInt as it is.
    auto anoMais = [&](int n) { return QString::number(StrToInt(Y) + n); };
    const QString ARQ = QStringLiteral("ARQ");
    int recuo = 0;

    if (!c.servidor.isEmpty()) {
        // With server "srv" and base path "/dados/", code "B" and Ano 2024 give
        // "srv:/dados/ARQ2024/". That is the host:path form the Firebird client accepts.
        const QString base = c.servidor + QLatin1Char(':') + c.caminhoBaseDados;
        const bool fotosFdb = extensaoMaiuscula(c.caminhoBaseFotos) == QLatin1String(".FDB");
        // A photo path that already names an .FDB file is used as it stands; otherwise it is a
        // folder, and the fixed photo database inside it is added.
        const QString fotos = fotosFdb ? c.caminhoBaseFotos
                                       : c.caminhoBaseFotos + QStringLiteral("FOTOS") + S + QStringLiteral("VORNFOTOS.FDB");
        if (cod == QLatin1String("D"))
            return c.diretorioServidor + ARQ + Y + L;
        if (cod == QLatin1String("DF"))
            return c.diretorioServidorFotos + QStringLiteral("FOTOS") + L;
        if (cod == QLatin1String("B"))
            return base + ARQ + Y + S;
        if (cod == QLatin1String("BF"))
            return c.servidorFotos + QLatin1Char(':') + fotos;
        if (prefixoAno(cod, "DA"))
            return c.diretorioServidor + ARQ + anoMais(-deslocamento(cod, 2)) + L;
        if (prefixoAno(cod, "DS"))
            return c.diretorioServidor + ARQ + anoMais(deslocamento(cod, 2)) + L;
        if (prefixoAno(cod, "BA"))
            return base + ARQ + anoMais(-deslocamento(cod, 2)) + S;
        if (prefixoAno(cod, "BS"))
            return base + ARQ + anoMais(deslocamento(cod, 2)) + S;
        // Checked after "BA", which a code like "B2A" does not match; here up to five years back
        // are allowed.
        if (prefixoAnterior(cod, 5, &recuo))
            return base + ARQ + anoMais(-recuo) + S;
        if (cod == QLatin1String("TD"))
            return garanteDiretorio(comSeparador(corteRaiz(c.diretorioServidorTabdef), L) + QStringLiteral("TABDEF") + L);
        // The separator is appended only when the path lacks it, so a configured base with or
        // without a trailing separator gives the same answer.
        if (cod == QLatin1String("TB"))
            return c.servidorTabdef + QLatin1Char(':') + comSeparador(c.caminhoBaseDadosTabdef, S) + QStringLiteral("TABDEF") + S;
        // The BK codes answer server paths without the host prefix, unlike "B".
        if (cod == QLatin1String("BK"))
            return c.caminhoBaseDados + ARQ + Y + S;
        if (cod == QLatin1String("BKF"))
            return fotos;
        if (cod == QLatin1String("BKA"))
            return c.caminhoBaseDados + ARQ + anoMais(-1) + S;
        if (cod == QLatin1String("BKT"))
            return c.caminhoBaseDados + ARQ + Y + S + QStringLiteral("TEMP") + S;
        if (cod == QLatin1String("BKAD"))
            return garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("BCK") + L);
        if (cod == QLatin1String("BKAB")) {
            // Creates the backup folder under the directory path, then answers the same subfolder
            // under the database path.
            garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("BCK") + L);
            return c.caminhoBaseDados + ARQ + Y + L + QStringLiteral("BCK") + L;
        }
        if (cod == QLatin1String("AP"))
            return c.diretorioServidor;
        if (cod == QLatin1String("TPD"))
            return garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("TEMP") + L);
        if (cod == QLatin1String("TPB")) {
            garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("TEMP") + L);
            return c.caminhoBaseDados + ARQ + Y + L + QStringLiteral("TEMP") + L;
        }
        if (cod == QLatin1String("DE"))
            return garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("EXPORTA") + L);
        if (cod == QLatin1String("DI"))
            return garanteDiretorio(c.diretorioServidor + ARQ + Y + L + QStringLiteral("IMPORTA") + L);
        if (cod == QLatin1String("RTM"))
            return garanteDiretorio(c.diretorioServidor + QStringLiteral("RTM") + L);
        if (cod == QLatin1String("EXE"))
            return comSeparador(corteRaiz(c.diretorioServidor), L);
        // In server mode, an unknown code answers empty.
        return QString();
    }

    // Local mode: this computer sees the data folder directly.
    const QString dados = c.caminhoBaseDados;
    const QString exercicio = dados + ARQ + Y + S;
    // In local mode the folder and the database of the current exercise are the same path.
    if (cod == QLatin1String("B") || cod == QLatin1String("D") || cod == QLatin1String("BK"))
        return exercicio;
    if (prefixoAno(cod, "BA") || prefixoAno(cod, "DA"))
        return dados + ARQ + anoMais(-deslocamento(cod, 2)) + S;
    const QString tabdef = comSeparador(corteRaiz(dados), S) + QStringLiteral("TABDEF") + S;
    // A later exercise's database is kept in the table-definition folder,
    // or, where that folder holds none, beside the current exercise.
    if (prefixoAno(cod, "BS") || prefixoAno(cod, "DS")) {
        const QString ano = anoMais(deslocamento(cod, 2));
        // The exercise database's file name is built from the resolved year, here 2025 for "BS"
        // with Ano 2024.
        if (QFileInfo::exists(tabdef + QStringLiteral("RERI") + ano + QStringLiteral(".FDB")))
            return tabdef;
        return dados + ARQ + ano + S;
    }
    // Local mode accepts up to four years back, one fewer than server mode.
    if (prefixoAnterior(cod, 4, &recuo))
        return dados + ARQ + anoMais(-recuo) + S;
    if (cod == QLatin1String("AP"))
        return dados;
    if (cod == QLatin1String("BKAD") || cod == QLatin1String("BKAB"))
        return garanteDiretorio(exercicio + QStringLiteral("BCK") + S);
    if (cod == QLatin1String("TPB") || cod == QLatin1String("TPD"))
        return garanteDiretorio(exercicio + QStringLiteral("TEMP") + S);
    if (cod == QLatin1String("DE"))
        return garanteDiretorio(exercicio + QStringLiteral("EXPORTA") + S);
    if (cod == QLatin1String("DI"))
        return garanteDiretorio(exercicio + QStringLiteral("IMPORTA") + S);
    if (cod == QLatin1String("RTM"))
        return garanteDiretorio(dados + QStringLiteral("RTM") + S);
    if (cod == QLatin1String("EXE"))
        return comSeparador(corteRaiz(dados), S);
    // In local mode, an unknown code, "TD" and "TB" all answer the table-definition folder.
    return tabdef;
}

bool CNPJ_CONFIGURADO(const QString &chave, const QString &cgc)
{
    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("RERI.INI"));
    // Both sides are reduced to digits, so formatted and bare CNPJs match. An empty or missing key
    // always answers false.
    const QString configurado = SOMENTE_NUMEROS(ini.ReadString(QStringLiteral("RERI"), chave));
    return !configurado.isEmpty() && SOMENTE_NUMEROS(cgc) == configurado;
}

QString LE_VARIAVEL_AMBIENTE(const QString &nome)
{
    return os::environmentVariable(nome);
}

QString WithTrailingBackslash(const QString &texto)
{
    const QString sep = localSeparator();
    // Empty text stays empty. The separator appended is this system's, which is "/" outside
    // Windows.
    if (texto.isEmpty() || texto.endsWith(sep))
        return texto;
    return texto + sep;
}

bool FolderExists(const QString &caminho)
{
    return !caminho.isEmpty() && QFileInfo(QDir::fromNativeSeparators(caminho)).isDir();
}

bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo)
{
    return TESTA_CONEXAO(arquivo, codigo, nullptr);
}

QString MOTIVO_FALHA_CONEXAO(const QString &arquivo, const QString &codigo)
{
    TFalhaConexao falha;
    if (TESTA_CONEXAO(arquivo, codigo, &falha))
        return QString();
    // A failed test always yields non-empty text, so an empty answer means the database opened.
    return falha.Motivo.isEmpty() ? QStringLiteral("falha sem descrição") : falha.Motivo;
}

QString FalhaBaseExercicio(int ano)
{
    const QString arquivo = QStringLiteral("RERI") + QString::number(ano) + QStringLiteral(".FDB");
    // Existence is checked at the folder location of "DS". TESTA_CONEXAO turns "DS" into "BS", so
    // in server mode the open itself goes through host:path.
    const QString caminho = RETORNA_CAMINHO(QStringLiteral("DS")) + arquivo;
    if (!QFileInfo::exists(caminho))
        return QString();
    TFalhaConexao falha;
    if (TESTA_CONEXAO(arquivo, QStringLiteral("DS"), &falha))
        return QString();
    return TextoFalhaBaseExercicio(ano, caminho, falha);
}

QString TextoFalhaBaseExercicio(int ano, const QString &caminho, const TFalhaConexao &falha)
{
    QString texto = QStringLiteral("A base de dados de ") + QString::number(ano) + QStringLiteral(" (") + caminho
        + QStringLiteral(") existe, mas não pôde ser aberta:\r");
    if (BaseDanificada(falha.Codigos))
        texto += TextoBaseDanificada(caminho) + QLatin1Char('\r');
    return texto + (falha.Motivo.isEmpty() ? QStringLiteral("falha sem descrição") : falha.Motivo);
}

bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo, TFalhaConexao *falha)
{
    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("RERI.INI"));
    QString dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"));
    if (dll.isEmpty())
        dll = QStringLiteral("fbclient.dll");

    // The test opens the database file itself, so a folder code becomes
    // the matching database code.
    QString codigoBase = codigo;
    // Only the first "D" changes: "DS" becomes "BS", "TD" becomes "TB", and "BKAD" becomes "BKAB".
    const int d = codigoBase.indexOf(QLatin1Char('D'));
    if (d >= 0)
        codigoBase[d] = QLatin1Char('B');
    const QString local = RETORNA_CAMINHO(codigoBase) + arquivo;

    TFalhaConexao detalhe;
    detalhe.Local = local;
    detalhe.BibliotecaCliente = dll;
    // A client library that will not load ends the test before a connection object is built, and
    // only BibliotecaFalhou and Motivo describe the failure.
    try {
        FirebirdClient::Load(dll);
    } catch (const Exception &e) {
        detalhe.BibliotecaFalhou = true;
        detalhe.Motivo = e.Message();
        if (falha)
            *falha = detalhe;
        return false;
    }

    TSQLConnection conexao;
    conexao.ConnectionName = QStringLiteral("FBConnection");
    conexao.GetDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
    ParametrosConexaoPadrao(conexao);
    // Set after the shared defaults so these values override them.
    conexao.Params.setValue(QStringLiteral("ErrorResourceFile"), QString());
    conexao.Params.setValue(QStringLiteral("UseUnicode"), QStringLiteral("False"));
    conexao.LibraryName = PASTA_MODULO + QStringLiteral("dbxfb.dll");
    conexao.VendorLib = dll;
    conexao.Params.setValue(QStringLiteral("DataBase"), local);
    QElapsedTimer relogio;
    relogio.start();
    try {
        conexao.Open();
        // A successful test leaves nothing open; the connection exists only to prove the file
        // opens.
        conexao.Close();
        return true;
    } catch (const EFirebirdError &e) {
        // The engine quotes the system's reason in English.
        detalhe.Motivo = SystemTextsInPortuguese(e.Message());
        detalhe.Codigos = e.ErrorCodes();
        // The client reports a server that never answered as a refused
        // connection; the time spent tells the two apart.
        detalhe.SemResposta = e.ErrorCodes().contains(int(isc_connect_reject))
            && relogio.elapsed() >= qint64(TSQLConnection::kDefaultConnectTimeout) * 1000 - 500;
    } catch (const Exception &e) {
        detalhe.Motivo = e.Message();
    } catch (const std::exception &e) {
        detalhe.Motivo = QString::fromLocal8Bit(e.what());
    }
    // The connection is closed again on every failure path before the reason is reported.
    conexao.Close();
    if (falha)
        *falha = detalhe;
    return false;
}

QString FILTRO_DB(const QString &alias, const QString &palavra)
{
    TCadCli *cadcli = currentCadCli();
    // Before the main data module registers its entity object, every query gets no filter.
    return cadcli ? cadcli->FiltraDB(alias, palavra) : QString();
}

bool (*g_NovaEstruturaReceitaHook)() = nullptr;

bool NOVA_ESTRUTURA_RECEITA()
{
    // A missing hook raises rather than guessing either structure.
    if (!g_NovaEstruturaReceitaHook)
        throw Exception(QStringLiteral("Regras do plano de contas (PCASP) não disponíveis."));
    return g_NovaEstruturaReceitaHook();
}
