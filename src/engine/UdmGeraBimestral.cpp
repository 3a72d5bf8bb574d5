/*
 * The data module of a bimonthly generation run. CALCULA_ARQUIVO checks the output folder and the
 * next year's database, opens the run's set of files, takes a read-only snapshot of each database,
 * builds the working tables (PREPARA_ESTRUTURAS), fills them (CARREGA_DADOS) and writes each
 * section through GravaTabela into that set, which is published only after every section succeeds.
 * The observer, the file set and the two lazily loaded caches (FApagar, FCusteada) are shared
 * state that exists only during a run. Any step that needs a database before CALCULA_ARQUIVO has
 * stored the run's entry raises instead.
 */
#include "engine/UdmGeraBimestral.h"

#include "base/TrataErroBanco.h"
#include "base/UTCE_verifica.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "engine/ArquivoIMPT.h"
#include "engine/UdmSIOPS.h"
#include "platform/db/Triplo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// Each sql/dsp/cds triple is linked under names built from its suffix: "Receita" gives sqlReceita,
// dspReceita and cdsReceita. Each provider also gets poAllowCommandText. DataModuleCreate runs
// last, after every table is named.
TdmGeraBimestral::TdmGeraBimestral(TSQLConnection &conexao, QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dmGeraBimestral"));
    const struct { TSQLDataSet *sql; TDataSetProvider *dsp; TClientDataSet *cds; const char *nome; } triplas[] = {
        {&sqlReceita, &dspReceita, &cdsReceita, "Receita"},
        {&sqlReceitaSEG, &dspReceitaSEG, &cdsReceitaSEG, "ReceitaSEG"},
    };
    for (const auto &t : triplas) {
        const QString nome = QLatin1String(t.nome);
        LigaTriplo(*t.sql, *t.dsp, *t.cds, nullptr, QStringLiteral("sql") + nome, QStringLiteral("dsp") + nome,
                   QStringLiteral("cds") + nome);
        t.dsp->Options = poAllowCommandText;
    }
    cdsXMLReceita.Name = QStringLiteral("cdsXMLReceita");
    cdsXMLDespesa.Name = QStringLiteral("cdsXMLDespesa");
    DataModuleCreate(conexao);
}

TdmGeraBimestral::~TdmGeraBimestral() = default;

void TdmGeraBimestral::DataModuleCreate(TSQLConnection &conexao)
{
    TFonteDmSIOPSConexao fonte(conexao);
    FDmSIOPS = new TdmSIOPS(this, fonte);
}

QString TdmGeraBimestral::Retorna_codigo_Linha(const QString &campo, int seq) const
{
    return ::Retorna_codigo_Linha(campo, seq);
}

// FEntrada is set only by CALCULA_ARQUIVO. Before a run, or with no connection in the entry, every
// database step raises this message instead of dereferencing null.
TSQLConnection &TdmGeraBimestral::Conexao() const
{
    if (!FEntrada.conexao)
        throw Exception(QStringLiteral("Conexão com a base de dados do exercício não disponível."));
    return *FEntrada.conexao;
}

// Used only in the sixth bimester, and only when BaseSeguinte() holds: that is when
// CALCULA_ARQUIVO opens the second snapshot on it.
TSQLConnection &TdmGeraBimestral::ConexaoSeg() const
{
    if (!FEntrada.conexaoSeg)
        throw Exception(QStringLiteral("Conexão com a base de dados do exercício seguinte não disponível."));
    return *FEntrada.conexaoSeg;
}

// Only the first character is tested: the prefix "6º_Bimestre_" made by PrefixoBimestre(6) counts
// as the sixth bimester.
bool TdmGeraBimestral::SextoBimestre() const
{
    return BIMESTRE_REF.startsWith(QLatin1Char('6'));
}

QString TdmGeraBimestral::PastaSaida() const
{
    // Blanks typed around the folder are not part of it, and a folder typed
    // without its final separator is still that folder: the names are never
    // glued to its last component.
    const QString pasta = CAMINHO_ARQUIVO.trimmed();
    // Example: "  /dados/saida  " becomes "/dados/saida/", ready for NomeArquivo to append names.
    // A blank entry stays empty, and CALCULA_ARQUIVO rejects it before anything is written.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QDir::separator()))
        return pasta + QDir::separator();
    return pasta;
}

// For 2025 the file is RERI2025.FDB. The outcome is also stored in EXISTE_BASE_SEGUINTE. A failure
// text is produced only when the file exists but does not open. A missing file leaves falha empty,
// so the run goes on without the forecast part.
TBaseSeguinte TdmGeraBimestral::TestaBaseSeguinte(int anoSeguinte)
{
    const QString arquivo = QStringLiteral("RERI") + QString::number(anoSeguinte) + QStringLiteral(".FDB");
    TBaseSeguinte base;
    TFalhaConexao falha;
    base.abriu = TESTA_CONEXAO(arquivo, QStringLiteral("DS"), &falha);
    EXISTE_BASE_SEGUINTE = base.abriu;
    const QString caminho = RETORNA_CAMINHO(QStringLiteral("DS")) + arquivo;
    if (!base.abriu && QFileInfo(caminho).isFile()) {
        base.falha = TextoFalhaBaseExercicio(anoSeguinte, caminho, falha)
            + QStringLiteral("\rCorrija-a, ou remova-a para gerar os arquivos sem a parte de previsão.");
    }
    return base;
}

// Runs the whole test again, so EXISTE_BASE_SEGUINTE is updated here too.
QString TdmGeraBimestral::FalhaBaseSeguinte(int anoSeguinte)
{
    return TestaBaseSeguinte(anoSeguinte).falha;
}

// Folder, then the bimester prefix, then the section's name, e.g. "/dados/saida/" + "2º_Bimestre_"
// + name.
QString TdmGeraBimestral::NomeArquivo(const QString &nome) const
{
    return PastaSaida() + BIMESTRE_REF + nome;
}

// PrefixoBimestre(3) gives "3º_Bimestre_".
QString TdmGeraBimestral::PrefixoBimestre(int bimestre)
{
    return QString::number(bimestre) + QStringLiteral("º_Bimestre_");
}

// Every one of the six prefixes is paired with every name. A journal left in the same folder by a
// run of any bimester is therefore settled rather than refused as damaged.
TNomesPublicacaoIMPT TdmGeraBimestral::NomesPublicados()
{
    QStringList prefixos;
    for (int bimestre = 1; bimestre <= 6; ++bimestre)
        prefixos << PrefixoBimestre(bimestre);
    return TNomesPublicacaoIMPT(prefixos, NomesArquivos());
}

// ---------------------------------------------------------------------------
// Progress reporting

void TdmGeraBimestral::Progresso(TBarraProgresso barra, int valor, bool passo, int maximo)
{
    // Valid only while CALCULA_ARQUIVO runs: it sets FObservador at its start and clears it on
    // every exit.
    FObservador->Progresso(barra, valor, passo, maximo);
}

// Appends a record and fills its code columns. For seq 4, LINHA is "L4" and CODIGO is "55555555"
// followed by Retorna_codigo_Linha("C", 4). The values and the posting are left to the caller.
void TdmGeraBimestral::NovaLinhaNumerada(TClientDataSet &tabela, const TLayoutIMPT &layout, int seq)
{
    tabela.Append();
    tabela.FieldByName(QStringLiteral("TIPO"))->setAsString(layout.TIPO);
    tabela.FieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("L") + QString::number(seq));
    tabela.FieldByName(QStringLiteral("CODIGO"))
        ->setAsString(QStringLiteral("55555555") + ::Retorna_codigo_Linha(QStringLiteral("C"), seq));
    tabela.FieldByName(QStringLiteral("LINHA_NUMERO"))->setAsString(::Retorna_codigo_Linha(QStringLiteral("L"), seq));
    tabela.FieldByName(QStringLiteral("TAG"))->setAsString(layout.TAG);
}

// ---------------------------------------------------------------------------
// The run

void TdmGeraBimestral::CARREGA_FILTRO_EMPRESA()
{
    // Nothing is read from this first query; opening it only makes the run raise if the statement
    // cannot execute.
    TSQLQuery consulta;
    consulta.setSQLConnection(&Conexao());
    consulta.SQL.setText(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI"));
    consulta.Open();
    consulta.Close();

    // Both filters are reset on each call, so a filter from an earlier run never carries over.
    // Before 2020 FILTRO_FUNDO stays empty.
    PARAMETRO_FONTE = QStringLiteral("_");
    FILTRO_FUNDO.clear();
    if (ANO_EXERCICIO >= 2020) {
        consulta.SQL.setText(QStringLiteral("select codigo_empresa from paramsiops"));
        consulta.Open();
        // TCE_SP() takes precedence over the company code. Without a row, or with a null code,
        // there is no filter. Company 3 gives "AND Y.EMPRESA = 3". Both texts start with AND and
        // name the aliases Z or Y, so they fit only statements that use those aliases.
        if (TCE_SP())
            FILTRO_FUNDO = QStringLiteral("AND Z.VINGRUPO LIKE '3%' ");
        else if (!consulta.IsEmpty() && !consulta.Fields[0]->IsNull())
            FILTRO_FUNDO = QStringLiteral("AND Y.EMPRESA = ") + consulta.Fields[0]->AsString();
        consulta.Close();
    }
}

// Structures come before data: the CARREGA_* steps append to the tables that PREPARA_ESTRUTURAS
// has just recreated.
void TdmGeraBimestral::PROCESSA_DADOS()
{
    PREPARA_ESTRUTURAS();
    CARREGA_DADOS();
}

// Each CRIA_* step rebuilds its tables' definitions through RedefineTabela, which also empties
// them. A second run therefore starts with none of the first run's records.
void TdmGeraBimestral::PREPARA_ESTRUTURAS()
{
    CRIA_ESTRUTURA_RECEITA();
    CRIA_ESTRUTURA_DESPESA();
    CRIA_ESTRUTURA_RAP_CANCELADOS();
    CRIA_ESTRUTURA_LIMITE_NAO_CUMPRIDO();
    CRIA_ESTRUTURA_DISPONIBILIDADE_CAIXA();
    CRIA_ESTRUTURA_CONSORCIOS();
    CRIA_ESTRUTURA_RAP_INSCRITOS();
    CRIA_ESTRUTURA_RAP_PAGOS();
    CRIA_ESTRUTURA_RAP_CANCELADOS_PRESCRITOS();
}

namespace {

// The run's own read-only snapshot on a connection, ended with the run.
class TInstantaneo
{
public:
    // The snapshot opens with the object. The destructor rolls it back, since nothing is written
    // in it. Copying is deleted so that one transaction is never ended twice.
    explicit TInstantaneo(TSQLConnection &conexao) : FConexao(conexao), FTransacao(conexao.BeginReadOnlySnapshot()) {}
    ~TInstantaneo()
    {
        try {
            FConexao.RollbackIncompleteFreeAndNil(FTransacao);
        } catch (...) {
            // Nothing was written in it; a lost connection already ended it.
        }
    }
    TInstantaneo(const TInstantaneo &) = delete;
    TInstantaneo &operator=(const TInstantaneo &) = delete;

private:
    TSQLConnection &FConexao;
    TDBXTransaction *FTransacao;
};

// dd.mm.yyyy of a real date: the period goes into the statements as text.
void ConfereData(const QString &data)
{
    static const QRegularExpression formato(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    // The pattern rejects "1.2.2024". QDate then rejects a well-shaped impossible date such as
    // "31.02.2024". Only text of this exact form reaches the statements.
    if (!formato.match(data).hasMatch() || !QDate::fromString(data, QStringLiteral("dd.MM.yyyy")).isValid())
        throw Exception(QStringLiteral("Período de geração inválido: \"") + data + QStringLiteral("\"."));
}

} // namespace

// Both caches are cleared before loading, so this run reads them inside its own snapshot. They are
// cleared again after loading, so they never outlive CARREGA_DADOS.
void TdmGeraBimestral::CARREGA_DADOS()
{
    ConfereData(DATA_INICIAL);
    ConfereData(DATA_FINAL);
    FApagar.reset();
    FCusteada.reset();
    CARREGA_RECEITA();
    CARREGA_DESPESA();
    CARREGA_RAP_CANCELADOS();
    CARREGA_LIMITE_NAO_CUMPRIDO();
    CARREGA_DISPONIBILIDADE_CAIXA();
    CARREGA_CONSORCIOS();
    CARREGA_RAP_INSCRITOS();
    CARREGA_RAP_PAGOS();
    CARREGA_RAP_CANCELADOS_PRESCRITOS();
    FApagar.reset();
    FCusteada.reset();
}

// Loaded on the first call from any loading step and shared by the rest, using DATA_FINAL as it
// stood then. The reference stays valid only until CARREGA_DADOS resets the cache.
const TDespesaCusteada &TdmGeraBimestral::DespesaCusteada()
{
    if (!FCusteada)
        FCusteada = CarregaDespesaCusteada(Conexao(), DATA_FINAL);
    return *FCusteada;
}

// Same lazy pattern as DespesaCusteada, loaded with this module and the current connection.
const TApagarExercicio &TdmGeraBimestral::ApagarExercicio()
{
    if (!FApagar)
        FApagar = CarregaApagarExercicio(Conexao(), *this);
    return *FApagar;
}

// The title is reported, the section bar is set to 0 of 1, the file is generated, both bars step,
// and only then is the final title reported. If gera throws, neither the steps nor ArquivoGravado
// happen.
void TdmGeraBimestral::SecaoArquivo(const QString &titulo, const QString &tituloFinal,
                                    void (TdmGeraBimestral::*gera)())
{
    FObservador->ArquivoIniciado(titulo);
    Progresso(TBarraProgresso::Parte, 0, false, 1);
    (this->*gera)();
    Progresso(TBarraProgresso::Parte, -99, true, -99);
    Progresso(TBarraProgresso::Todos, -99, true, -99);
    FObservador->ArquivoGravado(tituloFinal);
}

// The list order is the order in which the files are written. Several titles differ from their
// final titles only by a trailing blank. An entry without gera is skipped by GRAVA_ARQUIVOS.
QList<TdmGeraBimestral::TSecaoArquivo> TdmGeraBimestral::SecoesFinais() const
{
    return {
        {QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "),
         QStringLiteral("Despesa Custeada Restos a Pagar Cancelados"), &TdmGeraBimestral::GERA_RAP_CANCELADOS},
        {QStringLiteral("Despesa Custeada Limite Não Cumprido"), QStringLiteral("Despesa Custeada Limite Não Cumprido"),
         &TdmGeraBimestral::GERA_LIMITE_NAO_CUMPRIDO},
        {QStringLiteral("Disponibilidade de Caixa "), QStringLiteral("Disponibilidade de Caixa"), &TdmGeraBimestral::GERA_DISPONIBILIDADE_CAIXA},
        {QStringLiteral("Despesa por fonte - Executadas em consórcio"),
         QStringLiteral("Despesa por fonte - Executadas em consórcio"), &TdmGeraBimestral::GERA_CONSORCIOS},
        {QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição"),
         QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição"),
         &TdmGeraBimestral::GERA_RAP_INSCRITOS},
        {QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição"),
         QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição"), &TdmGeraBimestral::GERA_RAP_PAGOS},
        {QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"),
         QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"), &TdmGeraBimestral::GERA_RAP_CANCELADOS_PRESCRITOS},
    };
}

void TdmGeraBimestral::GRAVA_ARQUIVOS()
{
    const QString receita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias ");
    SecaoArquivo(receita, receita, &TdmGeraBimestral::GERA_ARQUIVO_RECEITA);

    // TIPO is set to 3 before GERA_DESPESAS. An ANO_EXERCICIO of 0 is replaced by the column
    // "mexer" of the first row of cadcli.
    TIPO = 3;
    if (ANO_EXERCICIO == 0) {
        TSQLQuery qrCliente;
        qrCliente.setSQLConnection(&Conexao());
        qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
        qrCliente.Open();
        ANO_EXERCICIO = qrCliente.FieldByName(QStringLiteral("mexer"))->AsInteger();
    }
    // The expense part sets its own bar to a maximum of 8 and steps it once when GERA_DESPESAS
    // returns.
    Progresso(TBarraProgresso::Parte, 0, false, 8);
    GERA_DESPESAS();
    Progresso(TBarraProgresso::Parte, -99, true, -99);

    for (const TSecaoArquivo &secao : SecoesFinais()) {
        if (secao.gera)
            SecaoArquivo(secao.titulo, secao.tituloFinal, secao.gera);
    }
}

void TdmGeraBimestral::CALCULA_ARQUIVO(const TEntradaGeracao &entrada, IObservadorGeracao *observador)
{
    FEntrada = entrada;
    TObservadorGeracaoNulo nulo;
    // nulo lives on this call's stack. The Limpa guard below clears FObservador on every exit, so
    // no pointer to it survives the run.
    FObservador = observador ? observador : &nulo;
    // The observer and the run's files live only as long as this run; files
    // not published by its end are removed.
    struct Limpa
    {
        TdmGeraBimestral &g;
        ~Limpa()
        {
            g.FObservador = nullptr;
            g.FConjunto.reset();
        }
    } limpa{*this};

    const QString pasta = PastaSaida();
    // Checked before the file set or any snapshot exists, so a bad folder touches nothing.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        throw Exception(QStringLiteral("A pasta de saída \"") + CAMINHO_ARQUIVO.trimmed()
                        + QStringLiteral("\" não existe ou não é uma pasta."));
    // A next-year database that exists but does not open stops a sixth-bimester run with its
    // explanation. A missing one, with an empty falha, lets the run continue without it.
    if (SextoBimestre() && !BaseSeguinte() && !FEntrada.baseSeguinte.falha.isEmpty())
        throw Exception(FEntrada.baseSeguinte.falha);
    // Created only after the checks. The accepted names cover all six bimesters (see
    // NomesPublicados).
    FConjunto = std::make_unique<TConjuntoArquivosIMPT>(pasta, BIMESTRE_REF, NomesArquivos(), NomesPublicados(),
                                                        FEntrada.cancelada);

    // Both bars go to 0 with their maximum unchanged; then the whole-run bar gets a maximum of 3.
    Progresso(TBarraProgresso::Todos, 0, false, -99);
    Progresso(TBarraProgresso::Parte, 0, false, -99);
    Progresso(TBarraProgresso::Todos, -99, false, 3);

    // Every statement of the run reads one moment of each database: a
    // commit by another session meanwhile reaches none of the files or all.
    std::optional<TInstantaneo> atual, seguinte;
    try {
        // Opened before any statement, including CARREGA_FILTRO_EMPRESA, so the filter query reads
        // the same moment as the data.
        atual.emplace(Conexao());
        if (SextoBimestre() && BaseSeguinte())
            seguinte.emplace(ConexaoSeg());

        CARREGA_FILTRO_EMPRESA();
        PROCESSA_DADOS();
        Progresso(TBarraProgresso::Todos, -99, true, -99);

        FObservador->DadosCarregados();
        GRAVA_ARQUIVOS();
    } catch (const EFirebirdError &e) {
        // The engine says so in English only; nothing was published yet.
        if (!ConexaoPerdida(e.ErrorCodes()))
            throw;
        // Only a lost connection is rewrapped: Portuguese text first, the original message after,
        // with the same error codes and SQL code. Every other database error propagates unchanged.
        throw EFirebirdError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida. Nenhum arquivo foi "
                                            "gravado. Verifique a rede e o servidor e gere novamente.\r\r")
                                 + e.Message(),
                             e.ErrorCodes(), e.SQLCode());
    }
    // Every file is complete: they all take their final names together.
    FConjunto->Publica();
}

// ---------------------------------------------------------------------------
// Working tables

namespace {

// The index, fields and definitions are all cleared before the new ones are defined. CreateDataSet
// then builds only the new columns, and no index can name a field that is gone.
void RedefineTabela(TClientDataSet &tabela, const QString &nome,
                    const std::function<void(TFieldDefs &)> &define)
{
    tabela.Close();
    tabela.setIndexFieldNames(QString());
    tabela.Fields.Clear();
    tabela.FieldDefs.Clear();
    tabela.Name = nome;
    define(tabela.FieldDefs);
    tabela.CreateDataSet();
}

// TIPO, CODIGO, LINHA_NUMERO, LINHA, TAG as the per-code families hold them.
void CamposCodigo(TFieldDefs &defs, bool linhaNumeroInteiro)
{
    // The receipt and expense tables pass true, making LINHA_NUMERO an integer. Every other family
    // keeps it as a string.
    defs.Add(QStringLiteral("TIPO"), ftString, 30);
    defs.Add(QStringLiteral("CODIGO"), ftString, 30);
    defs.Add(QStringLiteral("LINHA_NUMERO"), linhaNumeroInteiro ? ftInteger : ftString, 30);
    defs.Add(QStringLiteral("LINHA"), ftString, 30);
    defs.Add(QStringLiteral("TAG"), ftString, 30);
}

void CamposValor(TFieldDefs &defs, const QList<int> &colunas)
{
    // Columns are named "V" plus their number: {0, 1} gives V0 and V1. GravaTabela looks values up
    // by these names.
    for (int c : colunas)
        defs.Add(QStringLiteral("V") + QString::number(c), ftFloat);
}

// Value columns of the by-year commitment tables: the processed and
// unprocessed column of each of the nine triples.
QList<int> ColunasRestos(bool comFechamento)
{
    // k from 0 to 8 gives 0, 1, 3, 4, …, 24, 25: 18 columns, leaving out 2, 5, …, 26. With
    // comFechamento, 27 and 28 are added, giving 20.
    QList<int> colunas;
    for (int k = 0; k < 9; ++k)
        colunas << 3 * k << 3 * k + 1;
    if (comFechamento)
        colunas << 27 << 28;
    return colunas;
}

} // namespace

void TdmGeraBimestral::CRIA_ESTRUTURA_RECEITA()
{
    RedefineTabela(cdsGeraArquivoRECEITA, QStringLiteral("cdsGeraArquivoRECEITA"), [&](TFieldDefs &d) {
        CamposCodigo(d, true);
        // The sixth bimester adds V7 to the receipt table.
        CamposValor(d, SextoBimestre() ? QList<int>{0, 1, 2, 3, 4, 5, 6, 7} : QList<int>{0, 1, 2, 3, 4, 5, 6});
    });
}

void TdmGeraBimestral::CRIA_ESTRUTURA_DESPESA()
{
    RedefineTabela(cdsGeraArquivoDESPESA, QStringLiteral("cdsGeraArquivoDESPESA"), [&](TFieldDefs &d) {
        CamposCodigo(d, true);
        CamposValor(d, {0, 1, 2, 3, 4, 5});
        // The sixth bimester adds the two text columns and V6.
        if (SextoBimestre()) {
            d.Add(QStringLiteral("SUBFUNCAO"), ftString, 30);
            d.Add(QStringLiteral("FONTE_RECURSO_STN"), ftString, 30);
            CamposValor(d, {6});
        }
    });
}

namespace {

// The source table holds LINHA_NUMERO and three amounts. The work table has no CODIGO column, so
// GravaTabela writes a single blank code for these families.
void EstruturaDespesaCusteada(TClientDataSet &origem, const QString &nomeOrigem, TClientDataSet &trabalho,
                              const QString &nomeTrabalho)
{
    RedefineTabela(origem, nomeOrigem, [](TFieldDefs &d) {
        d.Add(QStringLiteral("LINHA_NUMERO"), ftInteger);
        d.Add(QStringLiteral("EMPENHADO"), ftFloat);
        d.Add(QStringLiteral("LIQUIDADO"), ftFloat);
        d.Add(QStringLiteral("PAGO"), ftFloat);
    });
    RedefineTabela(trabalho, nomeTrabalho, [](TFieldDefs &d) {
        d.Add(QStringLiteral("TIPO"), ftString, 30);
        d.Add(QStringLiteral("LINHA_NUMERO"), ftInteger);
        d.Add(QStringLiteral("LINHA"), ftString, 30);
        d.Add(QStringLiteral("TAG"), ftString, 30);
        CamposValor(d, {0, 1, 2});
    });
}

// The source table is keyed by an integer CODIGO. The work table takes the string-coded columns
// and the same value columns.
void EstruturaRestos(TClientDataSet &origem, const QString &nomeOrigem, TClientDataSet &trabalho,
                     const QString &nomeTrabalho, bool comFechamento)
{
    RedefineTabela(origem, nomeOrigem, [&](TFieldDefs &d) {
        d.Add(QStringLiteral("CODIGO"), ftInteger);
        CamposValor(d, ColunasRestos(comFechamento));
    });
    RedefineTabela(trabalho, nomeTrabalho, [&](TFieldDefs &d) {
        CamposCodigo(d, false);
        CamposValor(d, ColunasRestos(comFechamento));
    });
}

} // namespace

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_CANCELADOS()
{
    EstruturaDespesaCusteada(cdsRAPCancelados, QStringLiteral("cdsRAPCancelados"), cdsGeraArquivoRAPCancelados,
                             QStringLiteral("cdsGeraArquivoRAPCancelados"));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_LIMITE_NAO_CUMPRIDO()
{
    EstruturaDespesaCusteada(cdsRAPNaoCumprido, QStringLiteral("cdsRAPNaoCumprido"), cdsGeraArquivoRAPNaoCumprido,
                             QStringLiteral("cdsGeraArquivoRAPNaoCumprido"));
}

void TdmGeraBimestral::CRIA_ESTRUTURA_DISPONIBILIDADE_CAIXA()
{
    RedefineTabela(cdsGeraArquivoDispCaixa, QStringLiteral("cdsGeraArquivoDispCaixa"), [](TFieldDefs &d) {
        CamposCodigo(d, false);
        CamposValor(d, {0, 1});
    });
}

void TdmGeraBimestral::CRIA_ESTRUTURA_CONSORCIOS()
{
    RedefineTabela(cdsFonteCons, QStringLiteral("cdsFonteCons"), [](TFieldDefs &d) {
        d.Add(QStringLiteral("CODIGO"), ftInteger);
        CamposValor(d, {0, 1, 2});
    });
    RedefineTabela(cdsGeraArquivoFonteCons, QStringLiteral("cdsGeraArquivoFonteCons"), [](TFieldDefs &d) {
        CamposCodigo(d, false);
        CamposValor(d, {0, 1, 2});
    });
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_INSCRITOS()
{
    // Only the registered commitments carry the closing columns 27 and 28; paid and cancelled ones
    // do not.
    EstruturaRestos(cdsRAPInscritos, QStringLiteral("cdsRAPInscritos"), cdsGeraArquivoRAPInscritos,
                    QStringLiteral("cdsGeraArquivoRAPInscritos"), true);
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_PAGOS()
{
    EstruturaRestos(cdsRAPPagos, QStringLiteral("cdsRAPPagos"), cdsGeraArquivoRAPPagos,
                    QStringLiteral("cdsGeraArquivoRAPPagos"), false);
}

void TdmGeraBimestral::CRIA_ESTRUTURA_RAP_CANCELADOS_PRESCRITOS()
{
    EstruturaRestos(cdsRAPCancelPres, QStringLiteral("cdsRAPCancelPres"), cdsGeraArquivoRAPCancelPres,
                    QStringLiteral("cdsGeraArquivoRAPCancelPres"), false);
}


void TdmGeraBimestral::GravaTabela(TClientDataSet &tabela, const TLayoutIMPT &layout, const QString &nome)
{
    QList<TRegistroIMPT> registros;
    registros.reserve(tabela.RecordCount());
    auto texto = [&](const char *campo) {
        const TField *f = tabela.FindField(QLatin1String(campo));
        return f ? f->AsString() : QString();
    };
    QList<TField *> valores;
    // Values follow the layout's column order and include only columns marked comValor. A V column
    // missing from the table is written as 0.0 instead of failing.
    for (const TColunaValorIMPT &coluna : layout.colunas) {
        if (coluna.comValor)
            valores << tabela.FindField(QStringLiteral("V") + QString::number(coluna.coluna));
    }
    const bool semCodigo = !tabela.FindField(QStringLiteral("CODIGO"));
    // Walks from First to Eof, so the table's cursor is left past its last record.
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        TRegistroIMPT r;
        r.TIPO = texto("TIPO");
        // The families without a code write a single blank in its place.
        r.CODIGO = semCodigo ? QStringLiteral(" ") : texto("CODIGO");
        r.LINHA_NUMERO = texto("LINHA_NUMERO");
        for (const TField *f : valores)
            r.valores << (f ? f->AsFloat() : 0.0);
        r.LINHA = texto("LINHA");
        r.TAG = texto("TAG");
        registros << r;
    }
    // FConjunto is set only by CALCULA_ARQUIVO and reset when it ends, so this is called only
    // within a run.
    GravaArquivoIMPT(NomeArquivo(nome), layout, registros, FConjunto.get());
}
