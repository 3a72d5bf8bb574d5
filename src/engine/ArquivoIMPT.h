#pragma once
// The ".IMPT" import files: value-field syntax, the record layout of each
// file family, the line codes of the per-type files and the writer of one
// file.
//
// A file is one record per line; every field is its text followed by ";",
// and every record ends with carriage return and line feed. Text is written
// in Windows-1252 with its accented letters.

#include "engine/PublicacaoIMPT.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Amount of a value field: rounded to two decimals (ARREDONDA), at least one
// integer digit, exactly two decimals, no grouping, a leading "-" when
// negative, and always the decimal comma whatever the machine's locale.
QString FormataValorIMPT(double valor);

// One value column of a record family. The text between the amount and the
// field's end (item number and label, "<]:-[13](Dotação Inicial)") is held
// as one literal, as the labels of some columns carry unbalanced parentheses.
struct TColunaValorIMPT
{
    int coluna = 0;       // written as "V" + coluna
    QString sufixo;       // from "<]:-[" to the closing parenthesis
    bool comValor = true; // false: an empty value field, nothing after "R$"
};

// "V" + coluna + ":[>R$" + amount + sufixo; the amount is left out for an
// empty value field.
QString CampoValorIMPT(const TColunaValorIMPT &coluna, double valor);

enum class TOrdemIMPT {
    PorCodigo,                 // ascending text order of CODIGO
    PorLinhaNumeroDecrescente  // descending numeric order of LINHA_NUMERO
};

// Layout of a record family: its value columns in record order, the order
// of its records and, where the family fixes them, its TIPO and TAG (empty
// when each record brings its own).
struct TLayoutIMPT
{
    QList<TColunaValorIMPT> colunas;
    TOrdemIMPT ordem = TOrdemIMPT::PorCodigo;
    QString TIPO;
    QString TAG;

    // Columns that carry an amount (the empty value fields take none).
    int ColunasComValor() const;
};

// Revenue: V0 to V6, and V7 (next exercise's forecast) in the sixth bimester.
TLayoutIMPT LayoutReceitaIMPT(bool sextoBimestre);
// Health expenses: V0 to V5, and V6 (next exercise's budget) in the sixth bimester.
TLayoutIMPT LayoutDespesaIMPT(bool sextoBimestre);
// Spending from cancelled commitments (TIPO "52") or towards the unmet minimum ("53").
TLayoutIMPT LayoutDespesaCusteadaIMPT(const QString &tipo);
// Cash availability (TIPO "38").
TLayoutIMPT LayoutDisponibilidadeCaixaIMPT();
// Spending executed in consortia (TIPO "40").
TLayoutIMPT LayoutConsorciosIMPT();

enum class TRestosIMPT { Inscritos, Pagos, CanceladosPrescritos };
// Unpaid commitments by year of registration (TIPO "41", "42" or "44"):
// nine year triples labelled with the years before anoExercicio, then the
// four closing empty value fields.
TLayoutIMPT LayoutRestosPorExercicioIMPT(TRestosIMPT tipo, int anoExercicio);

// One record as a section fills it. valores holds the amounts of the
// columns that take one, in column order; a missing amount is written as
// 0,00, as a NULL column would be.
struct TRegistroIMPT
{
    QString TIPO;
    QString CODIGO;
    QString LINHA_NUMERO;
    QList<double> valores;
    QString LINHA;
    QString TAG;
};

// The field texts of a record in file order: TIPO, CODIGO, LINHA_NUMERO,
// the value fields, LINHA, TAG.
QStringList CamposRegistroIMPT(const TLayoutIMPT &layout, const TRegistroIMPT &registro);

// Orders records as the family requires; records that compare equal keep
// their order.
void OrdenaRegistrosIMPT(const TLayoutIMPT &layout, QList<TRegistroIMPT> &registros);

// Code suffix (campo "C") or SIOPS line number (any other campo) of the
// 0-based row seq of the cash-availability, consortia and by-year files.
QString Retorna_codigo_Linha(const QString &campo, int seq);

// Windows-1252 bytes of a text; a character the code page lacks becomes "?".
QByteArray TextoWin1252(const QString &texto);

class TConjuntoArquivosIMPT;

// Writer of one file. The records are written, whole, under a temporary
// name in the file's folder when Conclui is called: every write is checked,
// flushed and synced, and a full disk is named as such. Without a set the
// temporary file then takes the final name at once (replacing an earlier
// file of that name); with a set it waits for the set's Publica. A writer
// destroyed before Conclui (a failure anywhere in between) leaves nothing:
// no partial file, and an earlier file of that name as it was. Every
// failure raises an Exception with a Portuguese message.
class TArquivoIMPT
{
public:
    explicit TArquivoIMPT(const QString &nomeCompleto, TConjuntoArquivosIMPT *conjunto = nullptr);
    ~TArquivoIMPT();
    TArquivoIMPT(const TArquivoIMPT &) = delete;
    TArquivoIMPT &operator=(const TArquivoIMPT &) = delete;

    void GravaCampos(const QStringList &campos);
    void GravaRegistro(const TLayoutIMPT &layout, const TRegistroIMPT &registro);
    void Conclui();

    const QString &NomeCompleto() const { return FNome; }

private:
    QString FNome;
    TConjuntoArquivosIMPT *FConjunto;
    QByteArray FConteudo;
    bool FConcluido = false;
};

// The files of one run in one folder, which appear together or not at all:
// each file is completed under a temporary name; Publica gives every one its
// final name and removes the files of an earlier run of the bimester that
// this one did not write (the prefix followed by one of the names a run
// writes, exactly), so that the folder never mixes two runs; other files,
// the user's own among them, stay. Publishing holds the folder against
// other runs and is all or none, even if the program is killed (see
// PublicacaoIMPT.h). A set destroyed before Publica removes its temporary
// files and leaves the folder as it was.
class TConjuntoArquivosIMPT
{
public:
    // Raises when `pasta` is not an existing folder. Settles first what a
    // killed run left in it (a publishing half done, temporary files).
    // `nomes`: the names, after the prefix, of every file a run writes; an
    // empty prefix removes no earlier file. `aceitos`: the names other runs
    // into the folder publish, which a journal they left may hold besides
    // this set's own. `desiste`, asked while the set waits for another
    // run's hold of the folder (here and in Publica), gives the wait up
    // when it answers true.
    TConjuntoArquivosIMPT(const QString &pasta, const QString &prefixo, const QStringList &nomes = {},
                          const TNomesPublicacaoIMPT &aceitos = {}, std::function<bool()> desiste = {});
    ~TConjuntoArquivosIMPT();
    TConjuntoArquivosIMPT(const TConjuntoArquivosIMPT &) = delete;
    TConjuntoArquivosIMPT &operator=(const TConjuntoArquivosIMPT &) = delete;

    void Publica();

    // Called by the writers: a new temporary file for `nomeCompleto`, open
    // for writing (its descriptor, which stays the set's; the name in
    // `temporario`).
    int NovoTemporario(const QString &nomeCompleto, QString &temporario);
    // The temporary file of `nomeCompleto`, written whole: the set syncs it
    // in the background, and Publica waits for that and names a failure.
    void Registra(int fd, const QString &temporario, const QString &nomeCompleto);

private:
    void Sincroniza();
    void GuardaFalha(int erro, const QString &nome);
    void EncerraSincronizacao();

    QString FPasta;
    QString FPrefixo;
    QStringList FNomes;
    TNomesPublicacaoIMPT FAceitos;
    std::function<bool()> FDesiste;
    struct TTemporario
    {
        QString nome;
        int fd;
    };
    QList<TTemporario> FTemporarios;               // created, not yet published
    QList<QPair<QString, QString>> FConcluidos;  // temporary, final name
    // A publishing that could not be put back leaves the temporaries to the
    // next run, which settles it.
    bool FManterTemporarios = false;

    // Files written, waiting for the disk: a thread syncs them while the run
    // goes on, so that the run does not wait for the disk once per file.
    struct TPendente
    {
        int fd;
        QString nome;
    };
    std::thread FSincronizador;
    std::mutex FTrava;
    std::condition_variable FAviso;
    std::deque<TPendente> FPendentes;
    bool FEncerrar = false;
    int FFalhaErro = 0;            // the first failure to sync, and its file
    QString FFalhaNome;
};

// Checks that a file of that full name can be created here: its name and
// path within the system's limits. Raises with a Portuguese message.
void ConfereNomeArquivoIMPT(const QString &nomeCompleto);

// A whole file: orders the records as the family requires and writes them;
// no records give an empty file.
void GravaArquivoIMPT(const QString &nomeCompleto, const TLayoutIMPT &layout,
                      QList<TRegistroIMPT> registros, TConjuntoArquivosIMPT *conjunto = nullptr);
