// Generation figures: builds a synthetic exercise database (revenue
// records and postings; expense records over several funding sources and
// sub-functions with their commitments, liquidations, payments and
// annulments; unpaid commitments of earlier exercises; cash accounts with
// their movements; consortium statements) and its next exercise, then
// times a full run of the sixth bimester section by section.
//
// Printed: the floor (one plain SUM scan of the posting table and of the
// commitment table); a first run, which warms the engine; then, of a
// second run, for every section, the time the database spends in
// its statements (executed again alone and fetched whole after the run)
// and the section's own time (its loader and writer minus those
// statements: loading rows, accumulating, writing files); the whole run;
// the peak memory; each against its target. Targets (at --medio and
// --grande; at the default size fixed costs dominate): all statements
// within 20 times the floor; the whole run within 12 times the floor, also
// with three times the commitments; own time under 10% of the run and
// under 1 s; peak memory under 300 MB; the database of --grande built in
// under 3 minutes. With --grande (or --progresso) a line on the terminal
// follows the database generation and the run.
//
// --categorias N adds N categories without code that no record uses to the
// catalogue, and times the reports' check of categories without code and
// the relationship screen's expense tab against a plain scan of the
// commitments (target: within 3 scans). --expoente runs everything again
// with three times the commitments and prints how each section grows
// (target: time ~ n^e with e <= 1.1).
//
//   bench_geracao_bench [--receitas N] [--lancamentos N] [--despesas N] [--empenhos N | --empenhos Kx]
//                       [--restos N] [--contas N] [--movimentos N] [--consorcios N]
//                       [--medio | --grande] [--categorias N] [--expoente] [--progresso]
//                       [--guarda-base PASTA]
//
// --grande: 5000 revenue records, 2,000,000 postings, 20,000 expense
// records, 200,000 commitments, 50,000 commitments of earlier exercises,
// 500 cash accounts with 200,000 movements, 20,000 consortium rows.
// --medio: a tenth of that. --empenhos 3x: three times the commitments of
// the size chosen.

#include "Medidas.h"

#include "fixtures/Installation.h"
#include "fixtures/Synthetic.h"
#include "base/System_log.h"
#include "base/UTCE_verifica.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "engine/InstrucoesGeracao.h"
#include "engine/UdmGeraBimestral.h"
#include "engine/UdmSIOPS.h"
#include "siops/InstrucoesCategorias.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Tamanho = fixtures::SyntheticSize;

struct Tempo
{
    double wall = 0;
    double cpu = 0;
};

Tempo mede(const std::function<void()> &trabalho)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    trabalho();
    return {t.nsecsElapsed() / 1e6, cpuMs() - c0};
}

// A line on the terminal that shows where a long run is (rewritten in
// place), when asked for.
bool gProgresso = false;

void Progresso(const QString &texto)
{
    if (!gProgresso)
        return;
    static QElapsedTimer desde;
    if (!desde.isValid())
        desde.start();
    std::fprintf(stderr, "\r\033[K[%6.1f s] %s", desde.elapsed() / 1000.0, qPrintable(texto));
    std::fflush(stderr);
}

void FimProgresso()
{
    if (gProgresso)
        std::fprintf(stderr, "\n");
}

// The sections of a run, in loading order.
enum Secao {
    sReceita,
    sDespesa,
    sRAPCancelados,
    sLimiteNaoCumprido,
    sDispCaixa,
    sConsorcios,
    sRAPInscritos,
    sRAPPagos,
    sRAPCancelPres,
    kSecoes
};

const char *const kNomesSecao[kSecoes] = {
    "receita",
    "despesa (fontes e subfuncoes)",
    "custeada restos cancelados",
    "custeada limite nao cumprido",
    "disponibilidade de caixa",
    "consorcios",
    "restos inscritos",
    "restos pagos",
    "restos cancelados/prescritos",
};

// A step of the run, timed and shown on the progress line.
Tempo Etapa(const char *fase, int secao, const std::function<void()> &trabalho)
{
    Progresso(QStringLiteral("execucao: %1 %2").arg(QLatin1String(fase), QLatin1String(kNomesSecao[secao])));
    return mede(trabalho);
}

using Gravador = void (TdmGeraBimestral::*)();

// The writers of the sections after the expenses.
const Gravador kGravadoresFinais[kSecoes] = {
    nullptr,
    nullptr,
    &TdmGeraBimestral::GERA_RAP_CANCELADOS,
    &TdmGeraBimestral::GERA_LIMITE_NAO_CUMPRIDO,
    &TdmGeraBimestral::GERA_DISPONIBILIDADE_CAIXA,
    &TdmGeraBimestral::GERA_CONSORCIOS,
    &TdmGeraBimestral::GERA_RAP_INSCRITOS,
    &TdmGeraBimestral::GERA_RAP_PAGOS,
    &TdmGeraBimestral::GERA_RAP_CANCELADOS_PRESCRITOS,
};

// A run that times the loader and the writer of every section.
class TGeracaoMedida : public TdmGeraBimestral
{
public:
    using TdmGeraBimestral::TdmGeraBimestral;
    Tempo carga[kSecoes];
    Tempo gravacao[kSecoes];
    mutable bool todasGravadas = true;  // every final section's writer was found

protected:
    void CARREGA_RECEITA() override { carga[sReceita] = Etapa("carregando", sReceita, [this] { TdmGeraBimestral::CARREGA_RECEITA(); }); }
    void CARREGA_DESPESA() override { carga[sDespesa] = Etapa("carregando", sDespesa, [this] { TdmGeraBimestral::CARREGA_DESPESA(); }); }
    void CARREGA_RAP_CANCELADOS() override
    {
        carga[sRAPCancelados] = Etapa("carregando", sRAPCancelados, [this] { TdmGeraBimestral::CARREGA_RAP_CANCELADOS(); });
    }
    void CARREGA_LIMITE_NAO_CUMPRIDO() override
    {
        carga[sLimiteNaoCumprido] = Etapa("carregando", sLimiteNaoCumprido, [this] { TdmGeraBimestral::CARREGA_LIMITE_NAO_CUMPRIDO(); });
    }
    void CARREGA_DISPONIBILIDADE_CAIXA() override
    {
        carga[sDispCaixa] = Etapa("carregando", sDispCaixa, [this] { TdmGeraBimestral::CARREGA_DISPONIBILIDADE_CAIXA(); });
    }
    void CARREGA_CONSORCIOS() override
    {
        carga[sConsorcios] = Etapa("carregando", sConsorcios, [this] { TdmGeraBimestral::CARREGA_CONSORCIOS(); });
    }
    void CARREGA_RAP_INSCRITOS() override
    {
        carga[sRAPInscritos] = Etapa("carregando", sRAPInscritos, [this] { TdmGeraBimestral::CARREGA_RAP_INSCRITOS(); });
    }
    void CARREGA_RAP_PAGOS() override { carga[sRAPPagos] = Etapa("carregando", sRAPPagos, [this] { TdmGeraBimestral::CARREGA_RAP_PAGOS(); }); }
    void CARREGA_RAP_CANCELADOS_PRESCRITOS() override
    {
        carga[sRAPCancelPres] = Etapa("carregando", sRAPCancelPres, [this] { TdmGeraBimestral::CARREGA_RAP_CANCELADOS_PRESCRITOS(); });
    }

    void GERA_ARQUIVO_RECEITA() override
    {
        gravacao[sReceita] = Etapa("gravando", sReceita, [this] { TdmGeraBimestral::GERA_ARQUIVO_RECEITA(); });
    }
    void GERA_DESPESAS() override { gravacao[sDespesa] = Etapa("gravando", sDespesa, [this] { TdmGeraBimestral::GERA_DESPESAS(); }); }

    // The same sections, each writer replaced by a timed call of itself.
    QList<TSecaoArquivo> SecoesFinais() const override
    {
        QList<TSecaoArquivo> secoes = TdmGeraBimestral::SecoesFinais();
        for (TSecaoArquivo &secao : secoes) {
            bool achado = false;
            for (int s = 0; s < kSecoes && !achado; ++s) {
                if (secao.gera && secao.gera == kGravadoresFinais[s]) {
                    secao.gera = Cronometrados()[s];
                    achado = true;
                }
            }
            if (!achado)
                todasGravadas = false;
        }
        return secoes;
    }

private:
    template <int S>
    void Grava()
    {
        gravacao[S] = Etapa("gravando", S, [this] { (this->*kGravadoresFinais[S])(); });
    }

    template <int... S>
    static std::array<Gravador, kSecoes> Tabela(std::integer_sequence<int, S...>)
    {
        return {static_cast<Gravador>(&TGeracaoMedida::Grava<S>)...};
    }

    static const std::array<Gravador, kSecoes> &Cronometrados()
    {
        static const std::array<Gravador, kSecoes> tabela = Tabela(std::make_integer_sequence<int, kSecoes>());
        return tabela;
    }
};

// Runs a statement and fetches every row.
void Executa(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.setParamCheck(false);
    q.SQL.setText(sql);
    q.Open();
    q.Close();
}

struct TInstrucao
{
    TSQLConnection *conexao;
    QString sql;
};

// The statements each section of a finished run executed, rebuilt from
// the run's own state: the texts of its data sets and, for the per-type
// and per-exercise sections, the statement of every row they loaded.
std::array<QList<TInstrucao>, kSecoes> InstrucoesDaExecucao(TGeracaoMedida &g, TSQLConnection &conexao,
                                                            TSQLConnection &conexaoSeg)
{
    std::array<QList<TInstrucao>, kSecoes> instrucoes;
    auto junta = [&](Secao s, TSQLConnection &c, const QString &sql) {
        if (!sql.isEmpty())
            instrucoes[s].append({&c, sql});
    };
    junta(sReceita, conexao, g.cdsReceita.CommandText);
    junta(sReceita, conexaoSeg, g.cdsReceitaSEG.CommandText);
    junta(sDespesa, conexao, g.cdsDespesa.CommandText);
    junta(sDespesa, conexao, g.cdsRestos.CommandText);
    // The unpaid commitments at the year's end, read once per run by the
    // first section that needs them.
    junta(g.SextoBimestre() ? sDespesa : sRAPInscritos, conexao, InstrucaoApagarExercicio(g));
    junta(sDespesa, conexaoSeg, g.cdsDespesaSEG.CommandText);
    // The make-up spending of both sets, read once by the first of their
    // sections.
    junta(sRAPCancelados, conexao, InstrucaoDespesaCusteada(g.DATA_FINAL));
    junta(sDispCaixa, conexao, g.cdsDispCaixa.CommandText);
    auto porTipo = [&](Secao s, TClientDataSet &carregada, QString (TdmGeraBimestral::*sql)(int) const) {
        for (carregada.First(); !carregada.Eof(); carregada.Next())
            junta(s, conexao, (g.*sql)(carregada.FieldByName(QStringLiteral("CODIGO"))->AsInteger()));
    };
    porTipo(sConsorcios, g.cdsFonteCons, &TdmGeraBimestral::SQL_CONSORCIOS);
    junta(sRAPInscritos, conexao, InstrucaoRestosInscritos(g));
    junta(sRAPPagos, conexao, InstrucaoRestosPagos(g));
    junta(sRAPCancelPres, conexao, InstrucaoRestosCanceladosPrescritos(g));
    return instrucoes;
}

double Razao(double a, double b)
{
    return a / std::max(b, 0.001);
}

// What one size gives: the floor, the whole run, and each section's time
// (its loader and writer) and its statements' time.
struct TMedida
{
    double piso = 0;
    double execucao = 0;
    double secao[kSecoes] = {};
    double banco[kSecoes] = {};
};

// Builds the exercise of size `t` (with `categorias` categories without
// code that no record uses), runs the sixth bimester and prints the
// figures. Nothing when the run failed.
// --guarda-base: folder the generated exercise databases are copied to.
QString gGuardaBase;

std::optional<TMedida> Mede(const Tamanho &t, int categorias)
{
    std::printf("receitas %d, lancamentos %d, despesas %d, empenhos %d, restos %d, contas %d, movimentos %d, "
                "consorcios %d, categorias sem uso %d\n",
                t.receitas, t.lancamentos, t.despesas, t.empenhos, t.restos, t.contas, t.movimentos, t.consorcios,
                categorias);
        fixtures::Installation inst(2024, QStringLiteral("ES"));
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
        const Tempo carga = mede([&] {
            fixtures::buildSyntheticExercise(inst, t, [](const QString &texto) {
                Progresso(QStringLiteral("gerando base: ") + texto);
            });
        });
        if (categorias > 0) {
            Progresso(QStringLiteral("gerando base: categorias sem codigo"));
            fixtures::addExpenseCategories(inst, 2024, 0, categorias);
        }
        Progresso(QStringLiteral("base gerada"));
        FimProgresso();
        if (!gGuardaBase.isEmpty()) {
            // A copy of the exercise databases, to try statements on by hand.
            QDir().mkpath(gGuardaBase);
            for (int ano : {2024, 2025}) {
                const QString destino = gGuardaBase + QStringLiteral("/RERI%1.FDB").arg(ano);
                QFile::remove(destino);
                if (!QFile::copy(inst.databasePath(ano), destino))
                    std::fprintf(stderr, "copia da base %d nao gravada em %s\n", ano, qPrintable(destino));
            }
        }
        std::printf("base gerada em %.1f s [alvo em --grande < 180 s]\n", carga.wall / 1000.0);

        auto conexao = inst.connect();
        auto conexaoSeg = inst.connect(2025);
        TComponentRegistration registro(QStringLiteral("dm"), QStringLiteral("Conexao"), conexao.get());
        TComponentRegistration registroSeg(QStringLiteral("dm"), QStringLiteral("ConexaoSeg"), conexaoSeg.get());
        TSQLQuery qrCliente;
        qrCliente.setSQLConnection(conexao.get());
        qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
        qrCliente.Open();
        setClientQuery(&qrCliente);
        QStringList erros;
        Application.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
        TDialogRecorder dialogos;

        // Floor: one plain scan of each large table, warm; the fastest of
        // three, as the statements below, so that a moment's load on the
        // machine does not make the ratios look better than they are.
        const QString sumLanc = QStringLiteral("SELECT SUM(VAREC) FROM RECEIT");
        const QString sumEmp = QStringLiteral("SELECT SUM(VADEM) FROM DESPES");
        Executa(*conexao, sumLanc);
        Executa(*conexao, sumEmp);
        auto maisRapida = [&](const QString &sql) {
            Tempo melhor;
            for (int vez = 0; vez < 3; ++vez) {
                const Tempo t = mede([&] { Executa(*conexao, sql); });
                if (vez == 0 || t.wall < melhor.wall)
                    melhor = t;
            }
            return melhor;
        };
        const Tempo pisoLanc = maisRapida(sumLanc);
        const Tempo pisoEmp = maisRapida(sumEmp);
        const double piso = pisoLanc.wall + pisoEmp.wall;

        // A run of the sixth bimester into its own folder.
        QString falha;
        auto executa = [&](TGeracaoMedida &g, const QTemporaryDir &pasta) {
            TEntradaGeracao entrada;
            entrada.BIMESTRE_REF = QStringLiteral("6º_Bimestre_");
            entrada.CAMINHO_ARQUIVO = pasta.path() + QLatin1Char('/');
            entrada.DATA_INICIAL = QStringLiteral("01.01.2024");
            entrada.DATA_FINAL = QStringLiteral("31.12.2024");
            entrada.conexao = conexao.get();
            entrada.conexaoSeg = conexaoSeg.get();
            entrada.baseSeguinte = TdmGeraBimestral::TestaBaseSeguinte(2025);
            return mede([&] {
                try {
                    g.CALCULA_ARQUIVO(entrada);
                } catch (const Exception &e) {
                    falha = e.Message();
                }
            });
        };
        // A first run warms the engine as the statements measured again
        // below find it (procedures compiled, statements' pages read), so
        // that the sections' own time holds the program's work only; it is
        // printed too, as a user's first run of the day.
        QTemporaryDir saidaAquecimento;
        TGeracaoMedida aquecimento(*conexao);
        const Tempo primeira = executa(aquecimento, saidaAquecimento);
        QTemporaryDir saida;
        TGeracaoMedida g(*conexao);
        const Tempo execucao = falha.isEmpty() ? executa(g, saida) : Tempo{};
        Progresso(QStringLiteral("execucao terminada"));
        FimProgresso();
        if (!falha.isEmpty() || !dialogos.texts().isEmpty() || !erros.isEmpty()) {
            std::fprintf(stderr, "falha na geração: %s\n", qPrintable(falha));
            std::fprintf(stderr, "falha na geração: %s %s\n", qPrintable(dialogos.texts().join(QLatin1Char('|'))),
                         qPrintable(erros.join(QLatin1Char('|'))));
            return std::nullopt;
        }
        if (!g.todasGravadas)
            std::fprintf(stderr, "aviso: secao final sem medida de gravacao\n");

        // The statements of every section, executed again alone; the
        // cheap ones a few times, keeping the fastest, so that a moment's
        // load on the machine does not count as the database's time.
        const std::array<QList<TInstrucao>, kSecoes> instrucoes = InstrucoesDaExecucao(g, *conexao, *conexaoSeg);
        std::array<Tempo, kSecoes> banco{};
        for (int s = 0; s < kSecoes; ++s) {
            Progresso(QStringLiteral("medindo as instrucoes: %1").arg(QLatin1String(kNomesSecao[s])));
            double gasto = 0;
            for (int vez = 0; vez < 3 && gasto < 1000; ++vez) {
                const Tempo tempo = mede([&] {
                    for (const TInstrucao &i : instrucoes[s])
                        Executa(*i.conexao, i.sql);
                });
                if (vez == 0 || tempo.wall < banco[s].wall)
                    banco[s] = tempo;
                gasto += tempo.wall;
            }
        }

        // Each amount procedure alone, and how often the statements call it.
        struct TProcedimento
        {
            const char *nome;
            QString sql;
            Tempo tempo;
            int chamadas = 0;
        };
        TProcedimento procedimentos[] = {
            {"RECEITA_NIVEL", QStringLiteral("SELECT COUNT(*), SUM(ATUAL) FROM RECEITA_NIVEL('%1', '%2')")
                                  .arg(g.DATA_INICIAL, g.DATA_FINAL), {}},
            {"DESPESA_NIVEL", QStringLiteral("SELECT COUNT(*), SUM(EMPATUAL) FROM DESPESA_NIVEL('%1', '%2')")
                                  .arg(g.DATA_INICIAL, g.DATA_FINAL), {}},
            {"CALCULA_APAGAR", QStringLiteral("SELECT COUNT(*), SUM(APAGAR) FROM CALCULA_APAGAR('%1')")
                                   .arg(g.DATA_FINAL), {}},
        };
        for (TProcedimento &p : procedimentos) {
            Progresso(QStringLiteral("medindo %1").arg(QLatin1String(p.nome)));
            Executa(*conexao, p.sql);
            p.tempo = mede([&] { Executa(*conexao, p.sql); });
            for (const QList<TInstrucao> &lista : instrucoes) {
                for (const TInstrucao &i : lista)
                    p.chamadas += i.sql.count(QLatin1String(p.nome), Qt::CaseInsensitive);
            }
        }

        const double memoria = picoMemoriaMB();
        Progresso(QStringLiteral("medicao terminada"));
        FimProgresso();

        int arquivos = 0;
        qint64 bytes = 0;
        for (const QFileInfo &f : QDir(saida.path()).entryInfoList(QDir::Files)) {
            ++arquivos;
            bytes += f.size();
        }

        std::printf("piso (SUM lancamentos %.1f ms + SUM empenhos %.1f ms): %.1f ms\n", pisoLanc.wall, pisoEmp.wall,
                    piso);
        std::printf("%-31s %6s %11s %8s %11s %10s %11s %11s\n", "secao", "instr.", "banco (ms)", "x piso",
                    "carga (ms)", "grav. (ms)", "propr. (ms)", "propr. cpu");
        Tempo somaBanco;
        Tempo proprioTotal;
        double somaSecoes = 0;
        double somaSecoesCpu = 0;
        for (int s = 0; s < kSecoes; ++s) {
            const Tempo secao{g.carga[s].wall + g.gravacao[s].wall, g.carga[s].cpu + g.gravacao[s].cpu};
            const Tempo proprio{secao.wall - banco[s].wall, secao.cpu - banco[s].cpu};
            somaBanco.wall += banco[s].wall;
            somaBanco.cpu += banco[s].cpu;
            somaSecoes += secao.wall;
            somaSecoesCpu += secao.cpu;
            // A statement may take longer when run again than the whole
            // section did: that is noise, not negative time of the program.
            proprioTotal.wall += std::max(0.0, proprio.wall);
            proprioTotal.cpu += std::max(0.0, proprio.cpu);
            std::printf("%-31s %6lld %11.1f %8.2f %11.1f %10.1f %11.1f %11.1f\n", kNomesSecao[s],
                        static_cast<long long>(instrucoes[s].size()), banco[s].wall, Razao(banco[s].wall, piso),
                        g.carga[s].wall, g.gravacao[s].wall, proprio.wall, proprio.cpu);
        }
        const Tempo fora{execucao.wall - somaSecoes, execucao.cpu - somaSecoesCpu};
        proprioTotal.wall += fora.wall;
        proprioTotal.cpu += fora.cpu;
        std::printf("instrucoes das secoes: %.1f ms (cpu do processo %.1f ms) = %.2f x piso [alvo <= 20]\n",
                    somaBanco.wall, somaBanco.cpu, Razao(somaBanco.wall, piso));
        for (const TProcedimento &p : procedimentos) {
            std::printf("  (%s sozinho: %.1f ms; chamado %d vez(es) pelas instrucoes)\n", p.nome, p.tempo.wall,
                        p.chamadas);
        }
        std::printf("execucao completa 6o bimestre: %.1f ms (cpu %.1f ms) = %.2f x piso [alvo <= 12], "
                    "%d arquivo(s), %lld bytes\n",
                    execucao.wall, execucao.cpu, Razao(execucao.wall, piso), arquivos, static_cast<long long>(bytes));
        std::printf("  (fora das secoes: estruturas, filtro, janelas: %.1f ms, cpu %.1f ms)\n", fora.wall, fora.cpu);
        std::printf("  (primeira execucao, com o motor frio: %.1f ms = %.2f x piso)\n", primeira.wall,
                    Razao(primeira.wall, piso));
        std::printf("tempo proprio (secoes menos suas instrucoes, negativos como zero, mais o de fora delas): "
                    "%.1f ms (cpu %.1f ms) = %.1f%% da execucao [alvo < 10%%, < 1000 ms]\n",
                    proprioTotal.wall, proprioTotal.cpu, 100.0 * Razao(proprioTotal.wall, execucao.wall));
        std::printf("pico de memoria: %.1f MB [alvo < 300]\n", memoria);

        // The categories of the health records, as the reports' check and the
        // relationship screen's expense tab read them, against a plain scan of
        // the commitments (the table they must read).
        if (categorias > 0) {
            const Tempo verificacao = maisRapida(InstrucaoCategoriasSemRelacionamento());
            const Tempo aba = maisRapida(InstrucaoCategoriasDespesa());
            std::printf("verificacao de categorias sem codigo (%d sem uso no catalogo): %.1f ms = %.2f varreduras de "
                        "DESPES (%.1f ms) [alvo <= 3]\n",
                        categorias, verificacao.wall, Razao(verificacao.wall, pisoEmp.wall), pisoEmp.wall);
            std::printf("aba de despesa do relacionamento: %.1f ms = %.2f varreduras de DESPES [alvo <= 3]\n", aba.wall,
                        Razao(aba.wall, pisoEmp.wall));
        }
        setClientQuery(nullptr);

        TMedida medida;
        medida.piso = piso;
        medida.execucao = execucao.wall;
        for (int s = 0; s < kSecoes; ++s) {
            medida.secao[s] = g.carga[s].wall + g.gravacao[s].wall;
            medida.banco[s] = banco[s].wall;
        }
        return medida;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);

    Tamanho t;
    double fatorEmpenhos = 1;
    int categorias = 0;
    bool expoente = false;
    for (int i = 1; i < argc; ++i) {
        auto valor = [&](int &campo) {
            if (i + 1 < argc)
                campo = std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--receitas"))
            valor(t.receitas);
        else if (!std::strcmp(argv[i], "--lancamentos"))
            valor(t.lancamentos);
        else if (!std::strcmp(argv[i], "--despesas"))
            valor(t.despesas);
        else if (!std::strcmp(argv[i], "--empenhos")) {
            // "3x": three times the commitments of the size chosen.
            if (i + 1 < argc && QByteArray(argv[i + 1]).endsWith('x'))
                fatorEmpenhos = QByteArray(argv[++i]).chopped(1).toDouble();
            else
                valor(t.empenhos);
        } else if (!std::strcmp(argv[i], "--categorias"))
            valor(categorias);
        else if (!std::strcmp(argv[i], "--expoente"))
            expoente = true;
        else if (!std::strcmp(argv[i], "--restos"))
            valor(t.restos);
        else if (!std::strcmp(argv[i], "--contas"))
            valor(t.contas);
        else if (!std::strcmp(argv[i], "--movimentos"))
            valor(t.movimentos);
        else if (!std::strcmp(argv[i], "--consorcios"))
            valor(t.consorcios);
        else if (!std::strcmp(argv[i], "--medio"))
            t = {500, 200000, 2000, 20000, 5000, 50, 20000, 2000};
        else if (!std::strcmp(argv[i], "--grande")) {
            t = {5000, 2000000, 20000, 200000, 50000, 500, 200000, 20000};
            gProgresso = true;
        } else if (!std::strcmp(argv[i], "--guarda-base") && i + 1 < argc)
            gGuardaBase = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--progresso"))
            gProgresso = true;
        else {
            std::fprintf(stderr, "opção desconhecida: %s\n", argv[i]);
            return 2;
        }
    }
    t.empenhos = int(t.empenhos * fatorEmpenhos);
    if (fatorEmpenhos <= 0 || categorias < 0 || t.receitas < 20 || t.lancamentos < 1 || t.despesas < 1 || t.empenhos < 1 || t.restos < 1 || t.contas < 1
        || t.movimentos < 1 || t.consorcios < 1) {
        std::fprintf(stderr, "tamanhos inválidos\n");
        return 2;
    }
    try {
        const std::optional<TMedida> base = Mede(t, categorias);
        if (!base)
            return 1;
        if (expoente) {
            // The same exercise with three times the commitments: how each
            // section grows with them.
            Tamanho maior = t;
            maior.empenhos *= 3;
            std::printf("\n");
            const std::optional<TMedida> triplo = Mede(maior, categorias);
            if (!triplo)
                return 1;
            auto expoenteDe = [](double antes, double depois) {
                return std::log(std::max(depois, 0.001) / std::max(antes, 0.001)) / std::log(3.0);
            };
            std::printf("\ncrescimento de %d para %d empenhos: expoente (tempo ~ n^e) [alvo <= 1.1]\n", t.empenhos,
                        maior.empenhos);
            std::printf("%-31s %11s %11s %9s %11s %11s %9s\n", "secao", "secao (ms)", "x3 (ms)", "expoente",
                        "banco (ms)", "x3 (ms)", "expoente");
            for (int s = 0; s < kSecoes; ++s) {
                std::printf("%-31s %11.1f %11.1f %9.2f %11.1f %11.1f %9.2f\n", kNomesSecao[s], base->secao[s],
                            triplo->secao[s], expoenteDe(base->secao[s], triplo->secao[s]), base->banco[s],
                            triplo->banco[s], expoenteDe(base->banco[s], triplo->banco[s]));
            }
            std::printf("execucao completa: %.2f x piso e %.2f x piso com o triplo dos empenhos [alvo <= 12]\n",
                        Razao(base->execucao, base->piso), Razao(triplo->execucao, triplo->piso));
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

