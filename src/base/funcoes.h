#pragma once
// Configuration file locator, path resolver, database test and the other
// shared path and environment routines.

#include <QList>
#include <QString>

// Installs the global exception handler; CAMINHO_INI calls it on every
// call. Empty (nothing installed) until the program start hands down the
// exception handler's installer (the handler's window lives above this layer).
extern void (*g_InstalaTratadorExcecaoHook)();

// When "FD", the server name of the configuration file counts as empty.
extern QString VAR_FUNCOES_FD;

// Folder, ending in the path separator, that holds the configuration file:
// the executable's folder or, in terminal-services mode, the per-user copy.
QString CAMINHO_INI(const QString &arquivo = QStringLiteral("RERI.INI"), bool atualiza = false);

// Folder or Firebird database location for a path code ("D", "B", "BS",
// "TD", "TB", ...). May create a folder; raises Exception
// "Não é possível criar o diretório: <folder>" when it cannot.
QString RETORNA_CAMINHO(const QString &codigo);

// True when key `chave` of section [RERI] of the configuration file names a
// CNPJ and `cgc` is that CNPJ (compared by their digits); false without the key.
bool CNPJ_CONFIGURADO(const QString &chave, const QString &cgc);

// True when the database file `arquivo` in the location of `codigo` opens.
bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo);
// The same test, answering why the database did not open (the engine's
// or the client library's words); empty when it opens.
QString MOTIVO_FALHA_CONEXAO(const QString &arquivo, const QString &codigo);

// For an exercise's database (RERI<ano>.FDB in the location of "DS") that
// is there but does not open: "A base de dados de <ano> (<caminho>) existe,
// mas não pôde ser aberta:" + CR + the reason (a damaged file said so in
// Portuguese first, the engine's words after). Empty when it opens, and
// when nothing of that name is there (the one case of a missing database).
QString FalhaBaseExercicio(int ano);
struct TFalhaConexao;
// The message of that case, from a test already made.
QString TextoFalhaBaseExercicio(int ano, const QString &caminho, const TFalhaConexao &falha);

// Why a database test failed, for messages that must say more than "not found".
struct TFalhaConexao
{
    QString Local;            // the location tried ("host:path" or a file)
    QString BibliotecaCliente; // the client library named by the configuration
    bool BibliotecaFalhou = false;  // that library could not be loaded
    QString Motivo;           // the engine's (or the loader's) own text
    QList<int> Codigos;       // the engine's error codes, the main one first
    bool SemResposta = false; // a server took the connection and never answered in time
};
// Same test; on failure fills `falha` (when given).
bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo, TFalhaConexao *falha);

// Value of an environment variable; empty when unset.
QString LE_VARIAVEL_AMBIENTE(const QString &nome);

// Multi-entity filter of the current entity object; empty when there is none.
QString FILTRO_DB(const QString &alias, const QString &palavra);

// The text with "\" appended when not empty and not already ending in it.
QString WithTrailingBackslash(const QString &texto);

bool FolderExists(const QString &caminho);

// Whether the revenue codes follow the structure in force from 2018: the
// answer of the main data module's rules object. That object lives above
// this layer, so the main data module installs the question when it
// creates it (and removes it when it goes); without it this raises.
bool NOVA_ESTRUTURA_RECEITA();
extern bool (*g_NovaEstruturaReceitaHook)();
