#pragma once
// The bimonthly generation module: one run computes every section of the
// SIOPS form for a bimester in a data phase (working tables and queries)
// and writes the ".IMPT" files in a fixed order in a writing phase. It needs
// no window: an observer follows the run (the generation screen's status
// list, label and gauges).

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"

#include "engine/InstrucoesGeracao.h"
#include "engine/ObservadorGeracao.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TConjuntoArquivosIMPT;
class TNomesPublicacaoIMPT;
class TdmSIOPS;
struct TLayoutIMPT;

// The next exercise's database as the one test of a run found it.
struct TBaseSeguinte
{
    bool abriu = false;  // it opens: the sixth bimester's forecast comes from it
    QString falha;       // its file exists but does not open: a message naming it and why
};

// Everything a run takes from whoever starts it, handed over whole.
struct TEntradaGeracao
{
    QString BIMESTRE_REF;     // file-name prefix, e.g. "1º_Bimestre_"
    QString DATA_INICIAL;     // "01.01." + year
    QString DATA_FINAL;       // last day of the bimester, dd.mm.yyyy
    QString CAMINHO_ARQUIVO;  // output folder as typed
    TSQLConnection *conexao = nullptr;     // the exercise's database
    TSQLConnection *conexaoSeg = nullptr;  // the next exercise's, read only when baseSeguinte.abriu
    TBaseSeguinte baseSeguinte;
    // Asked while the run waits for another run's hold of the output
    // folder: true (the run was cancelled) stops the wait and the run.
    std::function<bool()> cancelada;
};

class TdmGeraBimestral : public QObject
{
    TEntradaGeracao FEntrada;  // the current (or last) run's inputs

public:
    // Makes its own TdmSIOPS, refreshing the module-wide exercise values
    // from the client row read on `conexao`. The next exercise's database is
    // not tested here: whoever starts a run tests it once (TestaBaseSeguinte)
    // and hands the answer in with the run's inputs.
    explicit TdmGeraBimestral(TSQLConnection &conexao, QObject *owner = nullptr);
    ~TdmGeraBimestral() override;

    // The whole run on the given inputs, followed by the observer (none:
    // nobody follows it). Returns when every file is written; any failure
    // stops the run and propagates, for the caller to report. Files are
    // written under temporary names and take their final names only when
    // complete, so a failed run leaves no truncated file. The run reads its
    // databases in one snapshot each, so its files agree with each other
    // whatever other sessions commit meanwhile.
    void CALCULA_ARQUIVO(const TEntradaGeracao &entrada, IObservadorGeracao *observador = nullptr);

    // The inputs of the current (or last) run, read-only.
    const QString &DATA_INICIAL{FEntrada.DATA_INICIAL};
    const QString &DATA_FINAL{FEntrada.DATA_FINAL};
    const QString &CAMINHO_ARQUIVO{FEntrada.CAMINHO_ARQUIVO};
    const QString &BIMESTRE_REF{FEntrada.BIMESTRE_REF};

    // The one test of the next exercise's database ("RERI" + year + ".FDB"
    // beside the exercise's) for a run; its answer also becomes the
    // module-wide EXISTE_BASE_SEGUINTE.
    static TBaseSeguinte TestaBaseSeguinte(int anoSeguinte);

    // The run's funding-source separator and cash-account filter, read from
    // the entity's parameters when a run starts.
    QString PARAMETRO_FONTE;
    QString FILTRO_FUNDO;

    // Code suffix ("C") or SIOPS line number (other campo) of row seq of
    // the per-type files.
    QString Retorna_codigo_Linha(const QString &campo, int seq) const;

    // The folder the files go to: CAMINHO_ARQUIVO, with the separator added
    // when it names an existing folder without one.
    QString PastaSaida() const;
    // Full name of a section's file.
    QString NomeArquivo(const QString &nome) const;
    // The names, after the prefix, of every file a run can write: a run
    // replaces the earlier run's files among them and keeps every other file.
    static QStringList NomesArquivos();
    // The file-name prefix of the bimester (1 to 6): "1º_Bimestre_".
    static QString PrefixoBimestre(int bimestre);
    // Every name a run of any bimester of the exercise publishes: what a
    // publishing a killed run left in a folder may name.
    static TNomesPublicacaoIMPT NomesPublicados();
    // Sixth bimester: the files carry the next exercise's forecast.
    bool SextoBimestre() const;

    // Why the next exercise's database, whose file exists, does not open
    // (a message naming it and the engine's reason); empty when its file is
    // absent (the files go without the forecast) or when it opens.
    static QString FalhaBaseSeguinte(int anoSeguinte);

    // Revenue.
    TSQLDataSet sqlReceita;
    TDataSetProvider dspReceita;
    TClientDataSet cdsReceita;
    TSQLDataSet sqlReceitaSEG;
    TDataSetProvider dspReceitaSEG;
    TClientDataSet cdsReceitaSEG;

    // SIOPS code lists.
    TClientDataSet cdsXMLReceita;
    TClientDataSet cdsXMLDespesa;

    // Working tables, one per file family.
    TClientDataSet cdsGeraArquivoRECEITA;
    TClientDataSet cdsGeraArquivoDESPESA;
    TClientDataSet cdsGeraArquivoRAPCancelados;
    TClientDataSet cdsGeraArquivoRAPNaoCumprido;
    TClientDataSet cdsGeraArquivoDispCaixa;
    TClientDataSet cdsGeraArquivoFonteCons;
    TClientDataSet cdsGeraArquivoRAPInscritos;
    TClientDataSet cdsGeraArquivoRAPPagos;
    TClientDataSet cdsGeraArquivoRAPCancelPres;

    // In-memory source tables filled by the loaders.
    TClientDataSet cdsRAPCancelados;
    TClientDataSet cdsRAPNaoCumprido;
    TClientDataSet cdsFonteCons;
    TClientDataSet cdsRAPInscritos;
    TClientDataSet cdsRAPPagos;
    TClientDataSet cdsRAPCancelPres;

    // Appends a record of the families numbered by row (cash availability,
    // consortia, by-year commitments): TIPO and TAG of the layout, line
    // "L<seq>", code and line number of row seq. The caller fills the
    // values and posts it.
    static void NovaLinhaNumerada(TClientDataSet &tabela, const TLayoutIMPT &layout, int seq);

    // ---- Health expenses, cash availability, consortia and the
    // commitment files (UdmGeraBimestralDespesa.cpp, UdmGeraBimestralCaixa.cpp,
    // UdmGeraBimestralRAP.cpp).
    TSQLDataSet sqlDespesa;
    TDataSetProvider dspDespesa;
    TClientDataSet cdsDespesa;
    TSQLDataSet sqlDespesaSEG;
    TDataSetProvider dspDespesaSEG;
    TClientDataSet cdsDespesaSEG;
    TSQLDataSet sqlRestos;
    TDataSetProvider dspRestos;
    TClientDataSet cdsRestos;
    TSQLDataSet sqlDispCaixa;
    TDataSetProvider dspDispCaixa;
    TClientDataSet cdsDispCaixa;

    // Condition selecting the funding sources of a type (1 to 13) on the
    // table of the alias; empty for any other type.
    QString FILTRO_FONTE(int tipo, const QString &alias) const;
    QString SQL_CONSORCIOS(int tipo) const;
    QString SQL_RAP_INSCRITOS(int tipo) const;
    QString SQL_RAP_PAGOS(int tipo) const;
    QString SQL_RAP_CANCELADOS_PRESCRITOS(int tipo) const;
    QString SQL_RAP_CANCELADOS(const QString &exercicio) const;
    QString SQL_LIMITE_NAO_CUMPRIDO(const QString &exercicio) const;

    // The files of one funding-source group, one per sub-function with rows.
    void GERA_DESPESA_SUBFUNCAO(const QString &filtro, const QString &titulo);
    void GERA_ARQUIVO_DESPESA(const QString &titulo, const QString &sufixo);

    void GERA_RAP_CANCELADOS();
    void GERA_LIMITE_NAO_CUMPRIDO();
    void GERA_DISPONIBILIDADE_CAIXA();
    void GERA_CONSORCIOS();
    void GERA_RAP_INSCRITOS();
    void GERA_RAP_PAGOS();
    void GERA_RAP_CANCELADOS_PRESCRITOS();
    // ---- end of the block

protected:
    // The steps of a run. The section loaders and writers are virtual so
    // that the sections still to come plug in the same places.
    void CARREGA_FILTRO_EMPRESA();
    void PROCESSA_DADOS();
    void PREPARA_ESTRUTURAS();
    void CARREGA_DADOS();
    void GRAVA_ARQUIVOS();

    void CRIA_ESTRUTURA_RECEITA();
    void CRIA_ESTRUTURA_DESPESA();
    void CRIA_ESTRUTURA_RAP_CANCELADOS();
    void CRIA_ESTRUTURA_LIMITE_NAO_CUMPRIDO();
    void CRIA_ESTRUTURA_DISPONIBILIDADE_CAIXA();
    void CRIA_ESTRUTURA_CONSORCIOS();
    void CRIA_ESTRUTURA_RAP_INSCRITOS();
    void CRIA_ESTRUTURA_RAP_PAGOS();
    void CRIA_ESTRUTURA_RAP_CANCELADOS_PRESCRITOS();

    virtual void CARREGA_RECEITA();
    virtual void CARREGA_DESPESA();
    virtual void CARREGA_RAP_CANCELADOS();
    virtual void CARREGA_LIMITE_NAO_CUMPRIDO();
    virtual void CARREGA_DISPONIBILIDADE_CAIXA();
    virtual void CARREGA_CONSORCIOS();
    virtual void CARREGA_RAP_INSCRITOS();
    virtual void CARREGA_RAP_PAGOS();
    virtual void CARREGA_RAP_CANCELADOS_PRESCRITOS();

    virtual void GERA_ARQUIVO_RECEITA();

    // One file of the writing phase: a title for the status list and its
    // writer. A section whose writer is not there yet is left out of the
    // run (no status item, no file).
    struct TSecaoArquivo
    {
        QString titulo;         // status "2" text
        QString tituloFinal;    // status "1" text
        void (TdmGeraBimestral::*gera)() = nullptr;
    };
    // The sections after the health expenses, in writing order.
    virtual QList<TSecaoArquivo> SecoesFinais() const;
    // The health-expense files (a group of files with their own status items).
    virtual void GERA_DESPESAS();

    // The run's current-year and next-year connections.
    TSQLConnection &Conexao() const;
    TSQLConnection &ConexaoSeg() const;
    // The sixth bimester reads the next exercise's database.
    bool BaseSeguinte() const { return FEntrada.baseSeguinte.abriu; }

    // Writes the records of a working table to a file of the family,
    // ordered as the family requires.
    void GravaTabela(TClientDataSet &tabela, const TLayoutIMPT &layout, const QString &nome);

    // Reports progress to the run's observer.
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo);

    // State of a run.
    IObservadorGeracao *FObservador = nullptr;
    std::unique_ptr<TConjuntoArquivosIMPT> FConjunto;  // the run's files
    int TIPO = 0;               // funding-source group of the expense file
    int TIPO_COMPLEMENTO = 0;   // sub-function of the expense file

private:
    void DataModuleCreate(TSQLConnection &conexao);
    // The commitments unpaid at the end of the exercise, read at the first
    // section that needs them and kept until the data phase ends.
    const TApagarExercicio &ApagarExercicio();
    std::optional<TApagarExercicio> FApagar;
    // The make-up spending of both sets, read by the first of their two
    // sections and kept until the data phase ends.
    const TDespesaCusteada &DespesaCusteada();
    std::optional<TDespesaCusteada> FCusteada;
    void SecaoArquivo(const QString &titulo, const QString &tituloFinal, void (TdmGeraBimestral::*gera)());

    TdmSIOPS *FDmSIOPS = nullptr;
};
