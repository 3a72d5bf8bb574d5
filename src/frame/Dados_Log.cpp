/*
 * Sets up the log data module and the audit-log helpers around it. The module's own connection
 * opens the exercise database named in the ini file. It prepares the LOG_DB insert in one of two
 * forms, chosen by whether the current entity uses a multi-entity structure, and it works out the
 * active user's name and CPF from SENHA through sqlAux. It keeps them in vUsuarioAtivo and
 * vUsuarioCPF, which setUsuarioCPF and getUsuarioCPF share. GRAVA_LOG writes a LOG row through the
 * caller's own query, stamped with the server's date and time. The entity object is fetched again
 * on each call, and when there is none the single-entity forms and empty filters are used.
 */
#include "frame/Dados_Log.h"

#include "base/ParametrosConexao.h"
#include "platform/db/Triplo.h"

#include "base/BaseDados.Rotinas.h"
#include "base/System_log.h"
#include "base/classe.cadcli.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "platform/os/SysUtils.h"
#include "platform/os/Dialogs.h"

#include <QDate>
#include <QTime>

TdmLog *dmLog = nullptr;

namespace {

// Shared select over the Firebird system tables: one row per column of a constraint, with its
// table, its position in the index, its type code, its type name and its length. The left join
// leaves TIPO_NOME null when RDB$TYPES has no name for the code. The text ends in a space so that
// callers can append their WHERE and ORDER BY.
const QString kColunasEstrutura = QStringLiteral(
    "SELECT TRIM(RC.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CAMPO, "
    "S.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO, TRIM(T.RDB$TYPE_NAME) AS TIPO_NOME, "
    "F.RDB$FIELD_LENGTH AS TAMANHO "
    "FROM RDB$RELATION_CONSTRAINTS RC "
    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
    "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
    "AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE ");

// CPF digits as the look-ups compare them.
QString digitos(const QString &cpf)
{
    // Removes dots and hyphens, then trims: " 123.456.789-09 " becomes "12345678909". A CPF made
    // only of punctuation gives an empty result, which the callers treat as no CPF.
    return QString(cpf).remove(QLatin1Char('.')).remove(QLatin1Char('-')).trimmed();
}

// True for empty and for whitespace-only text.
bool vazio(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

// The main data module's entity object, registered by the module.
TCadCli *cadcli()
{
    // May be null when no entity is registered; each caller here checks for that.
    return currentCadCli();
}

}  // namespace

TdmLog::TdmLog(QObject *AOwner, TApplication &application)
    : QObject(AOwner)
    , FApplication(application)
{
    setObjectName(QStringLiteral("dmLog"));
    dmLog = this;

    BDLog.Name = QStringLiteral("BDLog");
    BDLog.ConnectionName = QStringLiteral("FBCONNECTION");
    ParametrosConexaoPadrao(BDLog);
    // Set after the default parameters so that it overrides theirs.
    BDLog.Params.setValue(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    // BeforeConnect chooses the database file and can abort the connect; AfterConnect gives the
    // opened connection to the entity.
    BDLog.BeforeConnect = [this](TSQLConnection &c) { BDLogBeforeConnect(c); };
    BDLog.AfterConnect = [this](TSQLConnection &c) { BDLogAfterConnect(c); };

    sqlLog.Name = QStringLiteral("sqlLog");
    sqlLog.setSQLConnection(&BDLog);
    sqlAux.Name = QStringLiteral("sqlAux");
    sqlAux.setSQLConnection(&BDLog);

    // Chains sqlPesq, dspPesq and cdsPesq on BDLog. The read-only provider means cdsPesq's edits
    // cannot be applied back.
    LigaTriplo(sqlPesq, dspPesq, cdsPesq, &BDLog, QStringLiteral("sqlPesq"), QStringLiteral("dspPesq"),
               QStringLiteral("cdsPesq"));
    sqlPesq.BeforeOpen = [this](TDataSet &d) { sqlPesqBeforeOpen(d); };
    dspPesq.Options = poReadOnly;

    qrPK.Name = QStringLiteral("qrPK");
    qrPK.setSQLConnection(&BDLog);
    // Primary-key columns of the table bound to :TABELA, in key order.
    qrPK.setCommandText(kColunasEstrutura
                        + QStringLiteral("WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RC.RDB$RELATION_NAME = :TABELA "
                                         "ORDER BY S.RDB$FIELD_POSITION"));
    qrUnqIXU.Name = QStringLiteral("qrUnqIXU");
    qrUnqIXU.setSQLConnection(&BDLog);
    // Ordered by index name first, so the columns of each unique constraint come out together and
    // in position order.
    qrUnqIXU.setCommandText(kColunasEstrutura
                            + QStringLiteral("WHERE RC.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND RC.RDB$RELATION_NAME = :TABELA "
                                             "AND RC.RDB$INDEX_NAME LIKE 'IXU_%' "
                                             "ORDER BY RC.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));

    // Runs only after every member above is wired, so logEstruturaDB finds sqlLog on its
    // connection.
    FApplication.HandleEvent(this, [this] { DataModuleCreate(); });
}

TdmLog::~TdmLog()
{
    DataModuleDestroy();
    // Cleared only if it still points here, so a module that replaced this one is left registered.
    if (dmLog == this)
        dmLog = nullptr;
}

void TdmLog::DataModuleCreate()
{
    logEstruturaDB();
}

void TdmLog::DataModuleDestroy()
{
    BDLog.setConnected(false);
}

void TdmLog::logEstruturaDB()
{
    // Closed first so that the command text can be replaced.
    sqlLog.Close();
    // Folder, module name and version are written into the SQL as quoted literals, not as
    // parameters.
    const QString P = QuotedStr(PASTA_MODULO.trimmed());
    const QString N = QuotedStr(NOME_MODULO.trimmed());
    const QString V = QuotedStr(VERSAO_ARQUIVO(QString()));

    TCadCli *entidade = cadcli();
    // The multi-entity form also fills PK_LOG_DB with -1 and DB with the entity's database number;
    // the other form leaves both columns out. In both forms USUARIO is cut to 255 characters and
    // CPF to 18, inside the SQL, after trimming.
    if (entidade && entidade->EstruturaDB()) {
        sqlLog.setCommandText(
            QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, "
                           "VERSAOARQ) VALUES (:PK_LOG_DB, :DB, TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                           "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,")
            + P + QStringLiteral(", ") + N + QStringLiteral(", ") + V + QStringLiteral(")"));
        sqlLog.ParamByName(QStringLiteral("PK_LOG_DB"))->setAsInteger(-1);
        sqlLog.ParamByName(QStringLiteral("DB"))->setAsInteger(entidade->DB());
    } else {
        sqlLog.setCommandText(
            QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) "
                           "VALUES (TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                           "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,")
            + P + QStringLiteral(", ") + N + QStringLiteral(", ") + V + QStringLiteral(")"));
    }
    // Parameter types are fixed here, before any value is assigned; LOG and SQL are memos because
    // their text can be long.
    for (const char *nome : {"USUARIO", "CPF", "ACAO", "TABELA"})
        sqlLog.ParamByName(QString::fromLatin1(nome))->DataType = ftString;
    for (const char *nome : {"LOG", "SQL"})
        sqlLog.ParamByName(QString::fromLatin1(nome))->DataType = ftMemo;
}

void TdmLog::BDLogBeforeConnect(TSQLConnection &Sender)
{
    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("Reri.ini"));
    // ReadString's default applies only when the key is missing, so an empty DLL entry is replaced
    // by hand on the next line. The year gives the file name "RERI" + ano + ".FDB".
    const QString ano = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("ano"), QStringLiteral("2015"));
    QString dll = ini.ReadString(QStringLiteral("RERI"), QStringLiteral("DLL"), QStringLiteral("FBCLIENT.DLL"));
    if (dll.isEmpty())
        dll = QStringLiteral("FBCLIENT.DLL");

    const QString arquivo = QStringLiteral("RERI") + ano + QStringLiteral(".FDB");
    // On success the file is looked for in the folder from RETORNA_CAMINHO("B"), with the WIN1252
    // character set and no login prompt.
    if (TESTA_CONEXAO(arquivo, QStringLiteral("D"))) {
        Sender.VendorLib = dll;
        Sender.Params.setValue(QStringLiteral("DataBase"), RETORNA_CAMINHO(QStringLiteral("B")) + arquivo);
        Sender.Params.setValue(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
        Sender.LoginPrompt = false;
        return;
    }
    // The message is skipped when running as the backup executable (trimmed, case-insensitive).
    // EAbort is thrown either way, which cancels the connect.
    if (NOME_MODULO.trimmed().toLower() != QLatin1String("backup_reri8.exe"))
        FApplication.MessageBox(QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo
                                    + QStringLiteral("!!! Verifique..."),
                                QStringLiteral("Erro na Base de Dados"), MB_OK | MB_ICONERROR);
    throw EAbort();
}

void TdmLog::BDLogAfterConnect(TSQLConnection &Sender)
{
    if (TCadCli *entidade = cadcli())
        entidade->setContextoDB(&Sender);
}

void TdmLog::sqlPesqBeforeOpen(TDataSet &)
{
    // Applies only when no query was set: LOG_DB rows with ID = 0, narrowed by the entity filter.
    if (sqlPesq.CommandText().trimmed().isEmpty())
        sqlPesq.setCommandText(QStringLiteral("SELECT * FROM LOG_DB WHERE ID = 0 ") + FiltraDB(QString(), QStringLiteral("AND")));
}

QString TdmLog::filtroSenha()
{
    TCadCli *entidade = cadcli();
    if (entidade && entidade->EstruturaDB())
        return FiltraDB(QString(), QStringLiteral("AND")) + QLatin1Char(' ');
    return QString();
}

bool TdmLog::consultaSenha(const QString &sql)
{
    sqlAux.Close();
    sqlAux.setCommandText(sql);
    sqlAux.Open();
    // On success sqlAux stays open so the caller can read the row; each caller closes it.
    const bool achou = !sqlAux.IsEmpty();
    return achou;
}

void TdmLog::setUsuarioCPF(const QString &vRERI_Login, const QString &vRERI_Usuario, const QString &vRERI_UsuarioCPF)
{
    const QString login = vRERI_Login.trimmed();
    const QString usuario = vRERI_Usuario.trimmed();
    const QString cpf = vRERI_UsuarioCPF.trimmed();
    const bool conectado = BDLog.Connected();

    // Cases are tried in order and the first that applies wins. A name with a CPF that has digits
    // is taken as is, with no query. All the other cases need an open connection, and when none
    // applies both fields stay as they were.
    if (!vazio(usuario) && !vazio(cpf) && !digitos(cpf).isEmpty()) {
        vUsuarioAtivo = usuario;
        vUsuarioCPF = cpf;
        return;
    }
    // Login with CPF: the name comes from SENHA and the given CPF is kept. ORDER BY CPF DESC with
    // FIRST 1 picks the highest CPF when several rows match.
    if (!vazio(login) && !vazio(cpf) && conectado && !digitos(cpf).isEmpty()
        && consultaSenha(QStringLiteral("SELECT FIRST 1 NOME FROM SENHA WHERE (TRIM(LOGIN) LIKE  ") + QuotedStr(login)
                         + QStringLiteral(") ") + filtroSenha() + QStringLiteral("ORDER BY CPF DESC"))) {
        vUsuarioAtivo = sqlAux.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
        vUsuarioCPF = cpf;
        sqlAux.Close();
        return;
    }
    // Login with name: the CPF is taken from the row matching both, but only if it has digits.
    if (!vazio(login) && !vazio(usuario) && conectado
        && consultaSenha(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  ") + QuotedStr(login)
                         + QStringLiteral(") ") + QStringLiteral("AND (TRIM(UPPER(NOME)) LIKE ")
                         + QuotedStr(usuario.toUpper()) + QStringLiteral(") ") + filtroSenha()
                         + QStringLiteral("ORDER BY CPF DESC"))
        && !digitos(sqlAux.FieldByName(QStringLiteral("CPF"))->AsString()).isEmpty()) {
        vUsuarioAtivo = usuario;
        vUsuarioCPF = sqlAux.FieldByName(QStringLiteral("CPF"))->AsString().trimmed();
        sqlAux.Close();
        return;
    }
    // Login alone: both name and CPF come from SENHA.
    if (!vazio(login) && vazio(cpf) && conectado
        && consultaSenha(QStringLiteral("SELECT FIRST 1 NOME, CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  ")
                         + QuotedStr(login) + QStringLiteral(") ") + filtroSenha() + QStringLiteral("ORDER BY CPF DESC"))
        && !digitos(sqlAux.FieldByName(QStringLiteral("CPF"))->AsString()).isEmpty()) {
        vUsuarioAtivo = sqlAux.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
        vUsuarioCPF = sqlAux.FieldByName(QStringLiteral("CPF"))->AsString().trimmed();
        sqlAux.Close();
        return;
    }
    // Name alone: the CPF is looked up by the upper-cased name.
    if (!vazio(usuario) && vazio(cpf) && conectado
        && consultaSenha(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE ")
                         + QuotedStr(usuario.toUpper()) + QStringLiteral(") ") + filtroSenha()
                         + QStringLiteral("ORDER BY CPF DESC"))
        && !digitos(sqlAux.FieldByName(QStringLiteral("CPF"))->AsString()).isEmpty()) {
        vUsuarioAtivo = usuario;
        vUsuarioCPF = sqlAux.FieldByName(QStringLiteral("CPF"))->AsString().trimmed();
    }
    // Closes whatever an earlier case left open, for example a row found whose CPF had no digits.
    sqlAux.Close();
}

QVariant TdmLog::getUsuarioCPF(const QString &Usuario, const QString &CPF)
{
    QVariant resultado;
    // A CPF with digits replaces the cache with both values and is returned without a query.
    if (!vazio(CPF) && !digitos(CPF).isEmpty()) {
        vUsuarioAtivo = Usuario.trimmed();
        vUsuarioCPF = CPF.trimmed();
        return vUsuarioCPF;
    }
    // For a different user (trimmed, case-insensitive) the CPF is looked up again. Without a
    // connection the cache is kept and null is returned. With a connection the cache switches to
    // the new name with an empty CPF before the look-up.
    if (Usuario.trimmed().toUpper() != vUsuarioAtivo.trimmed().toUpper()) {
        if (BDLog.Connected()) {
            vUsuarioAtivo = Usuario.trimmed();
            vUsuarioCPF.clear();
            if (consultaSenha(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE ")
                              + QuotedStr(Usuario.trimmed().toUpper()) + QStringLiteral(") ") + filtroSenha()
                              + QStringLiteral("ORDER BY CPF DESC"))
                && !digitos(sqlAux.FieldByName(QStringLiteral("CPF"))->AsString()).isEmpty()) {
                vUsuarioCPF = sqlAux.FieldByName(QStringLiteral("CPF"))->AsString().trimmed();
                resultado = vUsuarioCPF;
            }
            sqlAux.Close();
        }
        return resultado;
    }
    // Same user: the cached CPF, or null when it is empty. A cache of "ANA"/"123" asked for
    // ("ana", "") returns "123" with no query.
    if (!vazio(vUsuarioCPF))
        resultado = vUsuarioCPF;
    return resultado;
}

QString TdmLog::camIniUsr()
{
    const QString pastaExe = PASTA_MODULO;
    // The per-user look-up applies only when the executable's folder path contains "RERI", in any
    // case.
    if (!pastaExe.toUpper().contains(QLatin1String("RERI")))
        return pastaExe;
    // The per-user rule is the configuration file's, without installing the
    // exception handler that locating the configuration file installs.
    void (*instalador)() = g_InstalaTratadorExcecaoHook;
    g_InstalaTratadorExcecaoHook = nullptr;
    QString pasta;
    try {
        pasta = CAMINHO_INI(QStringLiteral("system.ini"), false);
    } catch (...) {
        pasta = pastaExe;
    }
    // Restored after the try, so the hook comes back on both the normal and the failing path.
    g_InstalaTratadorExcecaoHook = instalador;
    return pasta;
}

QString TdmLog::FiltraDB(const QString &alias, const QString &palavra)
{
    TCadCli *entidade = cadcli();
    // Delegates to the entity; empty when there is none.
    return entidade ? entidade->FiltraDB(alias, palavra) : QString();
}

QString TdmLog::GetEnvVarValue(const QString &nome)
{
    return LE_VARIAVEL_AMBIENTE(nome);
}

QString VERSAO_ARQUIVO(const QString &caption)
{
    const QString versao = VERSAO_EXE();
    // A whitespace-only caption counts as none. Caption "Cadastro" with version "1.2.3" gives
    // "Cadastro (1.2.3)".
    if (caption.trimmed().isEmpty())
        return versao;
    return caption + QStringLiteral(" (") + versao + QStringLiteral(")");
}

void DefineConexaoEstrutura(TSQLConnection *conexao)
{
    // Does nothing before the log module exists.
    if (!dmLog)
        return;
    dmLog->qrPK.setSQLConnection(conexao);
    dmLog->qrUnqIXU.setSQLConnection(conexao);
}

void GRAVA_LOG(TSQLQuery &query, const QString &acao, const QString &tipo, const QString &codigo)
{
    // A temporary query on the caller's connection reads the server's current date and time, so
    // the row carries the database's clock.
    TSQLQuery agora;
    agora.setSQLConnection(query.SQLConnection());
    agora.SQL.setText(QStringLiteral("SELECT CURRENT_TIME HORA,CURRENT_DATE DIA FROM RDB$DATABASE"));
    agora.Open();
    const QDate dia = agora.FieldByName(QStringLiteral("DIA"))->AsDate();
    const QVariant hora = agora.FieldByName(QStringLiteral("HORA"))->Value();
    agora.Close();

    const TIniFile ini(CAMINHO_INI(QStringLiteral("RERI.INI"), false) + QStringLiteral("RERI.INI"));
    // The user comes from the LOGIN section of RERI.INI, "ADMIN" when absent, and is cut to 40
    // characters below.
    const QString usuario = ini.ReadString(QStringLiteral("LOGIN"), QStringLiteral("Usuario"), QStringLiteral("ADMIN"));

    // An action code not in this list leaves the word empty.
    QString palavra;
    if (acao == QLatin1String("I"))
        palavra = QStringLiteral("INCLUIU ");
    else if (acao == QLatin1String("A"))
        palavra = QStringLiteral("ALTEROU ");
    else if (acao == QLatin1String("E"))
        palavra = QStringLiteral("EXCLUIU ");
    else if (acao == QLatin1String("X"))
        palavra = QStringLiteral("ESTORNOU");
    else if (acao == QLatin1String("P"))
        palavra = QStringLiteral("PAGOU");
    else if (acao == QLatin1String("AN"))
        palavra = QStringLiteral("ANULOU");

    // The caller's query is closed and left holding this insert afterwards.
    query.Close();
    const QString filtro = FILTRO_DB(QString(), QStringLiteral("AND")).trimmed();
    if (!filtro.isEmpty()) {
        query.SQL.setText(QStringLiteral("INSERT INTO LOG (PK_LOG,DB,USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) VALUES "
                                         "(-1,:DB,:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
        // A non-empty filter marks a multi-entity database. DB takes up to ten characters after
        // its first '=', trimmed: a filter such as "AND DB = 3" gives "3".
        const int igual = filtro.indexOf(QLatin1Char('='));
        query.ParamByName(QStringLiteral("DB"))->setAsString(filtro.mid(igual + 1, 10).trimmed());
    } else {
        query.SQL.setText(QStringLiteral("INSERT INTO LOG (USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) VALUES "
                                         "(:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
    }
    query.ParamByName(QStringLiteral("USUARIO"))->setAsString(usuario.left(40));
    query.ParamByName(QStringLiteral("DATA"))->setAsDate(dia);
    query.ParamByName(QStringLiteral("HORA"))->setAsTime(hora.toTime());
    query.ParamByName(QStringLiteral("ACAO"))->setAsString(palavra);
    // TIPO is cut to 50 characters and CODIGO to 40.
    query.ParamByName(QStringLiteral("TIPO"))->setAsString(tipo.left(50));
    query.ParamByName(QStringLiteral("CODIGO"))->setAsString(codigo.left(40));
    query.ExecSQL();
}
