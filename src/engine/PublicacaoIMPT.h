#pragma once
// Publishing the files of a run into their folder all or none.
//
// The step holds the folder's lock, checks every target, writes its intent
// to a hidden journal in the folder (synced), moves the earlier files aside
// under hidden names, gives the new files their names and only then removes
// the earlier ones and the journal. A failure on the way puts everything
// back; a run killed on the way leaves the journal, from which the next one
// finishes the step (every new file was in place) or undoes it. The folder
// thus holds the earlier files or the complete new set, never a mix.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// One name of a publishing, within the folder: the new file (its temporary
// name), or none when an earlier file of that name goes without a new one.
struct TItemPublicacaoIMPT
{
    QString final;
    QString temporario;
};

// The folder held by this process for publishing, against other runs (of
// this machine or of others sharing the folder). A second run waits up to
// the given time, then raises with a Portuguese message; `desiste`, asked
// at short intervals meanwhile, gives the wait up (raising EAbort) when it
// answers true. Where the file system has no locks, nothing is held.
class TTravaPastaIMPT
{
public:
    TTravaPastaIMPT(const QString &pasta, std::chrono::milliseconds espera, const std::function<bool()> &desiste = {});
    ~TTravaPastaIMPT();
    TTravaPastaIMPT(const TTravaPastaIMPT &) = delete;
    TTravaPastaIMPT &operator=(const TTravaPastaIMPT &) = delete;

private:
    QString FCaminho;
    int FFd = -1;
};

// The final names a journal may hold: those of the runs that may have
// published into the folder (each prefix followed by each of the names).
// A journal naming any other file was not written by such a run and is
// refused as damaged, nothing done after it. Whoever settles a folder
// hands the names of the runs it answers for.
class TNomesPublicacaoIMPT
{
public:
    TNomesPublicacaoIMPT() = default;
    TNomesPublicacaoIMPT(const QStringList &prefixos, const QStringList &nomes);

    void Inclui(const QString &prefixo, const QStringList &nomes);
    bool Contem(const QString &nome) const { return FNomes.contains(nome); }

private:
    QSet<QString> FNomes;
};

// With the folder held: finishes or undoes a publishing a killed run left
// in it. Raises when that cannot be done (the journal then stays): so does
// a journal that is not one a run wrote whole (a link, a FIFO, a device,
// a name not in `aceitos`, a folder under one of its names).
void AcertaDiarioIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos);

// With the folder held and its journal settled: removes the hidden files
// runs of this program left behind (temporaries no live run holds, earlier
// files moved aside), and nothing else. Best effort: what cannot go now
// goes with a later run.
void LimpaSobrasIMPT(const QString &pasta);

// With the folder held and its journal settled: publishes `itens`. Raises
// with a Portuguese message naming what failed, the folder as it was;
// `pendente` then tells that even putting it back failed and the journal
// stays for the next run (the temporaries must stay too). A failure only
// to remove the earlier files, once every new file is in place, is no
// failure: they are left as hidden leftovers for a later run.
void PublicaItensIMPT(const QString &pasta, const QList<TItemPublicacaoIMPT> &itens, bool &pendente);

// The start of a run into `pasta`: waits for its lock (see TTravaPastaIMPT),
// settles its journal (see AcertaDiarioIMPT) and cleans its leftovers.
// Raises with a Portuguese message.
void PreparaPastaIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos,
                      const std::function<bool()> &desiste = {});

// The same where nothing may wait or fail (a screen opening): a folder held
// by another run, or a step that fails, is left for the next run.
void TentaAcertarPastaIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos) noexcept;

// A new hidden temporary file in `pasta` (its descriptor, the name in
// `nome`), held against the leftover cleaning of other runs as long as it
// is open. Raises naming `nomeCompleto`, the file it will become.
int NovoTemporarioIMPT(const QString &pasta, const QString &nomeCompleto, QString &nome);

// The steps of a publishing, as a test sees them.
enum class TPassoPublicacaoIMPT {
    GravaDiario,  // the journal (name: the journal)
    Afasta,       // an earlier file moved aside (its name)
    Renomeia,     // a new file takes its name
    Confirma,     // the folder synced with every new file in place
    ApagaAntigo,  // an earlier file, moved aside, removed
    ApagaDiario,  // the journal removed
    Desfaz,       // putting back: a new file back to its temporary name
    Restaura      // putting back: an earlier file back to its name
};

// Test seam of the publishing.
struct TEnsaioPublicacaoIMPT
{
    // Called before each change in the folder; an answer other than 0 is
    // taken as that change's failure (an errno value).
    std::function<int(TPassoPublicacaoIMPT passo, const QString &nome)> antes;
    // How long a run waits for another's hold of the folder.
    std::chrono::milliseconds espera{30000};
};
TEnsaioPublicacaoIMPT &EnsaioPublicacaoIMPT();
