#pragma once
// The official funding-source lists that the registry update writes, kept
// as data: one tab-separated UTF-8 file per scope (a state or FEDERAL),
// year branch and table, named "<scope>_<year>_<table>.tsv". The first line
// names the columns: "seq", the writer's arguments in order, "origem". Each
// further line is one writer call, in writing order; a row whose place in
// the list is not known has "-" for its "seq" and follows the placed ones.
// "origem" says where the row comes from: "dado" (the official text as
// given), "derivado:<rule>" (built from other rows by the rule named),
// "oficial" (an installed list), or "parcial..." (the row is not known in
// full). A list is written only when all its rows are placed and complete.
// A manifest gives, per list, its number of calls, distinct codes, key
// bounds and sentinel code.
//
// The lists ship inside the program. An installation may supply a complete
// list as a file of the same name in its folder of official lists; it
// replaces the shipped one only when it passes the manifest.

#include <QList>
#include <QString>
#include <QStringList>

namespace CatalogoFontes {

// The writer's arguments for a table, in the lists' column order.
// Tables: FONTE_STN, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINCODIGO and
// VINGRUPO (the group writer). Empty for any other name.
QStringList colunas(const QString &tabela);

struct Manifesto
{
    QString lista;        // "FEDERAL_2023_FONTE_STN"
    int chamadas = 0;     // writer calls; 0 when the list is not in the manifest
    int codigos = 0;      // distinct codes
    QString menor;        // key bounds
    QString maior;
    QString sentinela;    // the code whose presence marks the catalogue as written
};

QList<Manifesto> manifestos();
Manifesto manifesto(const QString &lista);

struct Linha
{
    int seq = 0;          // 0: the row's place in the list is not known
    QStringList valores;  // the writer's arguments
    QString origem;
};

struct Lista
{
    QString nome;         // "FEDERAL_2023_FONTE_STN"
    QString escopo;       // "FEDERAL" or the state
    int ano = 0;          // year of the branch
    QString tabela;       // "FONTE_STN"
    QString arquivo;      // where it was read from
    bool instalada = false;
    QList<Linha> linhas;

    // The key of a row: the code; for VINCODIGO "group.code"; for the group
    // writer the group, with ".code" when the row names one.
    QString codigo(const Linha &linha) const;
    // Every argument the row needs is there and its origin is not partial.
    bool linhaCompleta(const Linha &linha) const;
    int completas() const;
    // Every call of the manifest is there and complete.
    bool completa() const;
};

// "<scope>_<year>_<table>" for a list name, false when it has not that form.
bool separaNome(const QString &nome, QString *escopo, int *ano, QString *tabela);
QString nomeArquivo(const QString &lista);

// The list as shipped with the program (all of its rows, partial ones too).
Lista embarcada(const QString &nome);

// Reads a list file of the format above. Raises Exception with the file and
// what is wrong with it when it cannot be read or does not have the format.
Lista le(const QString &arquivo, const QString &nome);

// Empty when an installed list may replace the shipped one; otherwise the
// check it failed, in Portuguese.
QString verificaInstalada(const Lista &instalada, const Lista &embarcada);

// The list to write from: the installed file in `pasta` when there is one
// and it passes the checks, else the shipped list. When an installed file is
// refused, `recusa` names the file and the check it failed.
Lista carrega(const QString &nome, const QString &pasta, QString *recusa);

}  // namespace CatalogoFontes
