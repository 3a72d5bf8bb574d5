// Screen figures: on a synthetic exercise with many revenue accounts and a
// national-size category catalogue (of 2,000 categories, 1,800 used by no
// record) and its next exercise, times what a user does on the
// relationship screen, and the reports' check of categories without code
// and the registry's deletion of unused federal funding-source codes.
//
// For each operation: its time; the statements' part of it (the screen's
// own statements, from opening to closing their data sets during the
// operation, so that the rest, the program's own time, is never below
// zero); the process's CPU time; the floor it is compared with (one plain
// scan of the tables it must read: the accounts for the revenue tabs and
// what is done on their rows, the records, commitments and catalogue for
// the expense tabs and the check, the catalogue and every table that uses
// a code for the deletion) and the ratio. The whole is measured at half the
// accounts and again at the full number, and the growth printed. Targets:
// every operation under 1 s at 20,000 accounts and 2,000 categories, the
// growth from 10,000 to 20,000 accounts at most 2.3, peak memory under
// 300 MB.
//
//   bench_telas_bench [--contas N] [--categorias N] [--sem-uso N] [--fontes-sem-uso N]
//
// Defaults: 20,000 revenue accounts, 2,000 categories of which 1,800
// without use, 261 federal funding-source codes without use.

#include "app/Programa.h"
#include "Medidas.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "fixtures/Synthetic.h"
#include "fontes/VerificacoesCadastro.h"
#include "frame/BaseDados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PageControl.h"
#include "siops/InstrucoesCategorias.h"
#include "siops/RelacionamentoAutomatico.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {

struct TTamanho
{
    int contas = 20000;
    int categorias = 2000;
    int semUso = 1800;
    int fontesSemUso = 261;
};

// The time of the statements of the screen's data sets: each interval
// from opening a data set to closing it (the provider reads every row in
// between).
class TRelogioInstrucoes
{
public:
    void liga(TDataSet &ds)
    {
        ds.BeforeOpen = [this](TDataSet &) { m_inicio.start(); };
        ds.AfterClose = [this](TDataSet &) {
            if (m_inicio.isValid())
                m_total += m_inicio.nsecsElapsed() / 1e6;
            m_inicio.invalidate();
        };
    }
    double total() const { return m_total; }
    void zera() { m_total = 0; }

private:
    QElapsedTimer m_inicio;
    double m_total = 0;
};

struct TOperacao
{
    QString nome;
    double wall = 0;
    double cpu = 0;
    double instrucoes = 0;
    double piso = 0;
};

// One plain scan of each table, on the connection; the fastest of three.
double Piso(TSQLConnection &conexao, const QStringList &tabelas)
{
    double total = 0;
    for (const QString &t : tabelas) {
        double melhor = 0;
        for (int vez = 0; vez < 3; ++vez) {
            QElapsedTimer r;
            r.start();
            TSQLQuery q;
            q.setSQLConnection(&conexao);
            q.SQL.setText(QStringLiteral("SELECT COUNT(*) FROM ") + t);
            q.Open();
            q.Close();
            const double ms = r.nsecsElapsed() / 1e6;
            if (vez == 0 || ms < melhor)
                melhor = ms;
        }
        total += melhor;
    }
    return total;
}

const QStringList kContas{QStringLiteral("RECDIS"), QStringLiteral("RECTAB")};
const QStringList kDespesas{QStringLiteral("DESDIS"), QStringLiteral("DESPES"), QStringLiteral("TABCATEC")};
const QStringList kUsamFonteSTN{QStringLiteral("FONTE_STN"),      QStringLiteral("PPA_ACOES"), QStringLiteral("DESCON_DETALHE"),
                                QStringLiteral("DESDIS"),         QStringLiteral("DESORC"),    QStringLiteral("RECDIS"),
                                QStringLiteral("RECORC"),         QStringLiteral("EXTRA"),     QStringLiteral("CADCONV_DETALHE"),
                                QStringLiteral("DESPES")};

// Builds the exercise and its next one, starts the program on them and
// times the operations. Empty when something failed.
QList<TOperacao> Mede(const TTamanho &t)
{
    std::printf("contas de receita %d, categorias %d (sem uso %d), fontes STN sem uso %d\n", t.contas, t.categorias,
                t.semUso, t.fontesSemUso);
    QList<TOperacao> operacoes;
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    fixtures::SyntheticSize tamanho;
    tamanho.receitas = t.contas;
    tamanho.lancamentos = 200000;
    tamanho.despesas = 2000;
    tamanho.empenhos = 20000;
    tamanho.restos = 5000;
    fixtures::buildSyntheticExercise(inst, tamanho);
    // The synthetic records use nine categories; the rest of those in use
    // get a record each.
    const int usadas = std::max(0, t.categorias - t.semUso - 9);
    for (int ano : {2024, 2025})
        fixtures::addExpenseCategories(inst, ano, usadas, t.semUso);
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), fixtures::syntheticRevenueList());
    inst.exec(QStringLiteral(
                  "SET TERM ^ ;"
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 1; "
                  "BEGIN "
                  "  INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) "
                  "    SELECT 1000000 + MIN(FICHA), FONTE_STN, 'EM USO' FROM DESDIS "
                  "    WHERE FONTE_STN IS NOT NULL GROUP BY FONTE_STN; "
                  "  WHILE (I <= %1) DO BEGIN "
                  "    INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) "
                  "      VALUES (:I, '8.' || LPAD(:I, 3, '0') || '.0000', 'SEM USO'); "
                  "    I = I + 1; "
                  "  END "
                  "END^"
                  "SET TERM ; ^")
                  .arg(t.fontesSemUso));
    // The reference database's revenue correlations: three states; in the
    // program's one, three accounts in four have a correlation of their own
    // (every third of them two), the fourth finds one by a shorter prefix.
    inst.execReference(QStringLiteral(
                           "SET TERM ^ ;"
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE CODRE VARCHAR(25); "
                           "DECLARE SIOPS VARCHAR(25); "
                           "BEGIN "
                           "  WHILE (I <= %1) DO BEGIN "
                           "    CODRE = '1' || LPAD(I, 9, '0'); "
                           "    SIOPS = '1' || LPAD(1000000 + MOD(I - 1, 40) * 137, 7, '0'); "
                           "    IF (MOD(I, 4) <> 0) THEN BEGIN "
                           "      INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES (:CODRE, :SIOPS, 'ES'); "
                           "      INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES (:CODRE, :SIOPS, 'SP'); "
                           "      INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES (:CODRE, :SIOPS, 'MG'); "
                           "      IF (MOD(I, 3) = 0) THEN "
                           "        INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) "
                           "          VALUES (:CODRE, '1' || LPAD(1000000 + MOD(:I, 40) * 137, 7, '0'), 'ES'); "
                           "    END "
                           "    I = I + 1; "
                           "  END "
                           "END^"
                           "SET TERM ; ^")
                           .arg(t.contas));

    fixtures::ProgramFolder pasta(inst);
    TDialogRecorder dialogos;
    QStringList erros;
    Application.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
    QTemporaryDir saida;
    const QString arquivo = saida.filePath(QStringLiteral("relacionamento.xml"));
    const TFileDialogAnswer anterior =
        SetFileDialogAnswer([&](const TFileDialogRequest &) { return arquivo; });

    {
        TPrograma programa;
        auto conexao = inst.connect();
        auto conexaoSeg = inst.connect(2025);
        const double pisoContas = Piso(*conexao, kContas);
        const double pisoContasSeg = Piso(*conexaoSeg, kContas);
        const double pisoDespesas = Piso(*conexao, kDespesas);
        const double pisoDespesasSeg = Piso(*conexaoSeg, kDespesas);
        const double pisoFontes = Piso(*conexao, kUsamFonteSTN);

        TRelogioInstrucoes relogio;
        auto mede = [&](const QString &nome, double piso, const std::function<void()> &trabalho) {
            relogio.zera();
            QElapsedTimer r;
            const double c0 = cpuMs();
            r.start();
            trabalho();
            QApplication::processEvents();
            operacoes.append({nome, r.nsecsElapsed() / 1e6, cpuMs() - c0, relogio.total(), piso});
        };
        // A statement that is the whole operation.
        auto instrucao = [&](const QString &nome, double piso, TSQLConnection &c, const QString &sql, bool executa) {
            mede(nome, piso, [&] {
                TSQLQuery q;
                q.setSQLConnection(&c);
                q.SQL.setText(sql);
                if (executa) {
                    q.ExecSQL();
                    return;
                }
                q.Open();
                for (q.First(); !q.Eof(); q.Next()) {
                }
                q.Close();
            });
            operacoes.last().instrucoes = operacoes.last().wall;
        };
        auto tela = [&](TTabSheet *TFRelacionar::*pagina) {
            auto t = std::make_unique<TFRelacionar>(programa.frmPrincipalSIOPS2022.get());
            for (TSQLDataSet *ds : {&t->sqlRECEITA, &t->sqlRECEITA_S, &t->sqlDESPESA, &t->sqlDESPESA_S,
                                    &t->sqlDEDUZ, &t->sqlDEDUZ_S})
                relogio.liga(*ds);
            t->RzPageControlTipo->setActivePage(t.get()->*pagina);
            return t;
        };

        // The accounts come related: the file exported holds every one; the
        // automatic relationship runs after "Limpar Todos", as a user redoing
        // them would, and the file brings the codes back.
        {
            auto receita = tela(&TFRelacionar::TabSheetReceita);
            mede(QStringLiteral("abrir receita (exercicio atual)"), pisoContas, [&] { receita->FormShow(); });
            mede(QStringLiteral("exportar arquivo completo"), pisoContas, [&] { receita->BntExportarClick(); });
            mede(QStringLiteral("Limpar Todos"), pisoContas, [&] { receita->LimparTodosSIOPS1Click(); });
            mede(QStringLiteral("relacionamento automatico (atual)"), pisoContas, [&] { receita->BitRelacionarClick(); });
            mede(QStringLiteral("importar arquivo completo"), pisoContas, [&] { receita->BntImportarClick(); });
        }
        {
            auto receita = tela(&TFRelacionar::TabSheetReceita);
            receita->FormShow();
            mede(QStringLiteral("abrir receita (exercicio seguinte)"), pisoContasSeg,
                 [&] { receita->RzPageControlR->TabBar()->setCurrentIndex(1); });
            receita->LimparTodosSIOPS1Click();
            mede(QStringLiteral("relacionamento automatico (seguinte)"), pisoContasSeg,
                 [&] { receita->BitRelacionarClick(); });
            // Its reading of the reference database on its own: the rest of
            // it is the work on the accounts' rows.
            {
                auto referencia = inst.connectReference();
                const double pisoCorrelacoes = Piso(*referencia, {QStringLiteral("CORRELACAO_RECEITA")});
                mede(QStringLiteral("  correlacoes da receita (leitura)"), pisoCorrelacoes, [&] {
                    const TBuscaCorrelacao busca = CarregaCorrelacoesReceita(*referencia, QStringLiteral("ES"));
                    if (!busca(QStringLiteral("1")))
                        erros << QStringLiteral("correlacoes da receita nao lidas");
                });
                operacoes.last().instrucoes = operacoes.last().wall;
            }
            int semCodigo = 0;
            TField *codigo = receita->cdsRECEITA_S.FieldByName(QStringLiteral("CONTA_SIOPS_2016"));
            TField *codre = receita->cdsRECEITA_S.FieldByName(QStringLiteral("CODRE"));
            // The grid follows no move of the check.
            receita->cdsRECEITA_S.DisableControls();
            for (receita->cdsRECEITA_S.First(); !receita->cdsRECEITA_S.Eof(); receita->cdsRECEITA_S.Next())
                semCodigo += codre->AsString().startsWith(QLatin1Char('1')) && codigo->AsString().isEmpty();
            receita->cdsRECEITA_S.EnableControls();
            if (semCodigo > 0)
                erros << QStringLiteral("%1 contas do exercicio seguinte sem codigo apos o relacionamento").arg(semCodigo);
        }
        {
            auto despesa = tela(&TFRelacionar::TabSheetDespesa);
            mede(QStringLiteral("abrir despesa (exercicio atual)"), pisoDespesas, [&] { despesa->FormShow(); });
            mede(QStringLiteral("abrir despesa (exercicio seguinte)"), pisoDespesasSeg,
                 [&] { despesa->RzPageControlD->TabBar()->setCurrentIndex(1); });
        }
        instrucao(QStringLiteral("relatorio: categorias sem codigo"), pisoDespesas, *conexao,
                  InstrucaoCategoriasSemRelacionamento(), false);
        instrucao(QStringLiteral("cadastro: fontes STN sem uso"), pisoFontes, *conexao, InstrucaoFontesSTNSemUso(),
                  true);
        const QList<QVariantList> restantes =
            inst.select(QStringLiteral("SELECT NOME, COUNT(*) FROM FONTE_STN GROUP BY NOME"));
        if (restantes.size() != 1 || restantes[0][0].toString() != QLatin1String("EM USO"))
            erros << QStringLiteral("a limpeza do cadastro deixou outras fontes que as em uso");
        if (!QFile::exists(arquivo))
            erros << QStringLiteral("arquivo de relacionamento nao gravado");
    }
    SetFileDialogAnswer(anterior);
    if (!erros.isEmpty()) {
        std::fprintf(stderr, "falha: %s\n", qPrintable(erros.join(QLatin1Char('|'))));
        return {};
    }

    std::printf("%-40s %10s %10s %10s %10s %10s %8s\n", "operacao", "tempo (ms)", "instr.", "propr.", "cpu (ms)",
                "piso (ms)", "x piso");
    for (const TOperacao &o : operacoes) {
        std::printf("%-40s %10.1f %10.1f %10.1f %10.1f %10.1f %8.1f%s\n", qPrintable(o.nome), o.wall, o.instrucoes,
                    o.wall - o.instrucoes, o.cpu, o.piso, o.wall / std::max(o.piso, 0.001),
                    o.wall < 1000 ? "" : "  [acima de 1 s]");
    }
    std::printf("pico de memoria: %.1f MB [alvo < 300]\n", picoMemoriaMB());
    return operacoes;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TTamanho t;
    for (int i = 1; i < argc; ++i) {
        auto valor = [&](int &campo) {
            if (i + 1 < argc)
                campo = std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--contas"))
            valor(t.contas);
        else if (!std::strcmp(argv[i], "--categorias"))
            valor(t.categorias);
        else if (!std::strcmp(argv[i], "--sem-uso"))
            valor(t.semUso);
        else if (!std::strcmp(argv[i], "--fontes-sem-uso"))
            valor(t.fontesSemUso);
        else {
            std::fprintf(stderr, "opção desconhecida: %s\n", argv[i]);
            return 2;
        }
    }
    if (t.contas < 40 || t.semUso < 0 || t.categorias < t.semUso || t.fontesSemUso < 0 || t.fontesSemUso > 999) {
        std::fprintf(stderr, "tamanhos inválidos\n");
        return 2;
    }
    try {
        TTamanho metade = t;
        metade.contas = t.contas / 2;
        const QList<TOperacao> antes = Mede(metade);
        std::printf("\n");
        const QList<TOperacao> depois = Mede(t);
        if (antes.isEmpty() || depois.isEmpty() || antes.size() != depois.size())
            return 1;
        std::printf("\ncrescimento de %d para %d contas de receita [alvo <= 2.3]\n", metade.contas, t.contas);
        for (int i = 0; i < depois.size(); ++i) {
            const double razao = depois[i].wall / std::max(antes[i].wall, 0.001);
            std::printf("%-40s %10.1f -> %10.1f ms  %6.2f%s\n", qPrintable(depois[i].nome), antes[i].wall,
                        depois[i].wall, razao, razao <= 2.3 ? "" : "  [acima do alvo]");
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
