// Generation figures: builds a synthetic exercise database (revenue
// records, postings, expense records, commitments) and its next exercise,
// then times a full run of the sixth bimester and its revenue section.
//
// Printed: the floor (one plain SUM scan of the posting table and of the
// commitment table); the time the database spends in the revenue section's
// statements (executed again and fetched whole after the run); the
// section's own time (the loader and writer minus those statements:
// loading rows, accumulating, writing the file); the whole run; the peak
// memory. Targets: statements within 5 times the floor; own time under 10%
// and under 1 s at the largest size; peak memory under 300 MB.
//
//   bench_geracao_bench [--receitas N] [--lancamentos N] [--despesas N] [--empenhos N] [--grande]
//
// --grande: 5000 revenue records, 2,000,000 postings, 20,000 expense
// records and 200,000 commitments.

#include "fixtures/Installation.h"
#include "frame/System_log.h"
#include "frame/UTCE_verifica.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "siops/UdmGeraBimestral.h"
#include "siops/UdmSIOPS.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {

struct Tamanho
{
    int receitas = 200;
    int lancamentos = 20000;
    int despesas = 200;
    int empenhos = 2000;
};

// SIOPS codes the synthetic revenue records are related to.
constexpr int kCodigosSIOPS = 40;

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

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

// Peak resident memory of the process in MB.
double picoMemoriaMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

QString CodigoSIOPS(int i)
{
    return QStringLiteral("1%1").arg(1000000 + i * 137, 7, 10, QLatin1Char('0'));
}

QByteArray ListaReceita()
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                     "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                     "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                     "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>"
                     "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>"
                     "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>"
                     "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int i = 0; i < kCodigosSIOPS; ++i) {
        xml += QStringLiteral("<ROW CODIGO=\"%1\" DESCRICAO=\"Receita %2\" LINHA=\"#%2\" LINHA_NUMERO=\"%2\" TAG=\"#C1\"/>")
                   .arg(CodigoSIOPS(i))
                   .arg(i + 1)
                   .toUtf8();
    }
    return xml + "</ROWDATA></DATAPACKET>\n";
}

// Revenue records 1..R related to the SIOPS codes in turn; deduction
// records R+1..R+R/20 (FUNDEB "9510..." and others "9210...").
QString ScriptReceitas(int receitas, int anoFator)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; DECLARE CODRE VARCHAR(25); DECLARE SIOPS VARCHAR(25); "
               "BEGIN "
               "  WHILE (I <= %1) DO BEGIN "
               "    CODRE = '1' || LPAD(I, 9, '0'); "
               "    SIOPS = '1' || LPAD(1000000 + MOD(I - 1, %2) * 137, 7, '0'); "
               "    INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:CODRE, 'RECEITA ' || :I); "
               "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) "
               "      VALUES (:I, :CODRE, 'N', 1000 * %3 + MOD(:I, 97), :SIOPS); "
               "    I = I + 1; "
               "  END "
               "  I = 1; "
               "  WHILE (I <= %1 / 20 + 1) DO BEGIN "
               "    CODRE = IIF(MOD(I, 2) = 0, '95', '92') || LPAD(I, 8, '0'); "
               "    INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:CODRE, 'DEDUCAO ' || :I); "
               "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (%1 + :I, :CODRE, 'N', -10); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(receitas)
        .arg(kCodigosSIOPS)
        .arg(anoFator);
}

// Postings first..last: every 20th a deduction of a revenue record.
QString ScriptLancamentos(int receitas, int primeiro, int ultimo)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = %2; "
               "BEGIN "
               "  WHILE (I <= %3) DO BEGIN "
               "    IF (MOD(I, 20) = 0) THEN "
               "      INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES "
               "        (%1 + 1 + MOD(:I / 20, %1 / 20 + 1), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), "
               "         -1.25, 1 + MOD(:I * 7919, %1)); "
               "    ELSE "
               "      INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES "
               "        (1 + MOD(:I * 7919, %1), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), "
               "         10 + MOD(:I, 1000) / 100.0); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(receitas)
        .arg(primeiro)
        .arg(ultimo);
}

QString ScriptDespesas(int despesas, int empenhos)
{
    return QStringLiteral(
               "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
               "  VALUES ('3390300000', 'MATERIAL DE CONSUMO', '3', '3', '90', '30', '0000', '3390300000');"
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; "
               "BEGIN "
               "  WHILE (I <= %1) DO BEGIN "
               "    INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) "
               "      VALUES (:I, 'N', '10', '301', '3390300000', 100000, '1.500.0000'); "
               "    I = I + 1; "
               "  END "
               "  I = 1; "
               "  WHILE (I <= %2) DO BEGIN "
               "    INSERT INTO DESPES (FICHA, DATAE, VADEM, CATEC) "
               "      VALUES (1 + MOD(:I * 7919, %1), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), 100, "
               "              '3390300000'); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(despesas)
        .arg(empenhos);
}

// A run that times its revenue section (loader and writer).
class TGeracaoMedida : public TdmGeraBimestral
{
public:
    Tempo secaoReceita;
    Tempo gravacaoReceita;

protected:
    void CARREGA_RECEITA() override { soma(mede([this] { TdmGeraBimestral::CARREGA_RECEITA(); })); }
    void GERA_ARQUIVO_RECEITA() override
    {
        gravacaoReceita = mede([this] { TdmGeraBimestral::GERA_ARQUIVO_RECEITA(); });
        soma(gravacaoReceita);
    }

private:
    void soma(const Tempo &t)
    {
        secaoReceita.wall += t.wall;
        secaoReceita.cpu += t.cpu;
    }
};

// Every row of a statement, each as the texts of its columns.
QStringList Linhas(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
            campos << (q.Fields[i]->IsNull() ? QStringLiteral("NULL") : q.Fields[i]->AsString());
        linhas << campos.join(QLatin1Char(';'));
    }
    return linhas;
}

// The revenue statement of the run computed in one pass over the postings:
// the deductions of each SIOPS code summed beside the procedure's rows
// instead of in two sub-selects run again for every record.
QString ReceitaPassagemUnica(const QString &ano, const QString &inicio, const QString &fim, const QString &filtroUF)
{
    return QStringLiteral(
               "SELECT X.CODRE, SUM(X.ORCADA_INICIAL) AS \"ORCADA_INICIAL\", SUM(X.ORCADA_ATUAL) AS \"ORCADA_ATUAL\", "
               "SUM(X.REALIZADO) AS \"REALIZADO\", SUM(X.DEDUCOES) * -1 AS \"DEDUCOES\", SUM(X.FUNDEB) * -1 AS \"FUNDEB\" "
               "FROM (SELECT R.conta_siops_2016 AS CODRE, A.ORCADA_INICIAL, A.ORCADA_ATUAL, A.ATUAL AS REALIZADO, "
               "A.MES, CAST(NULL AS NUMERIC(18,2)) AS DEDUCOES, CAST(NULL AS NUMERIC(18,2)) AS FUNDEB "
               "FROM RECEITA_NIVEL('%2','%3') A INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
               "WHERE (R.EXTRA = 'N') AND %4 "
               "UNION ALL "
               "SELECT B.conta_siops_2016, NULL, NULL, NULL, NULL, "
               "IIF((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'), RECEIT.VAREC, NULL), "
               "IIF((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'), RECEIT.VAREC, NULL) "
               "FROM RECEIT INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA "
               "INNER JOIN RECDIS B ON B.FICHA = RECEIT.FICHADEDUZ "
               "WHERE (A.EXTRA = 'N') AND RECEIT.DTLAN >= '01.01.%1' AND RECEIT.DTLAN <= '%3' "
               "AND B.conta_siops_2016 IS NOT NULL) X "
               "GROUP BY X.CODRE "
               "HAVING (SUM(X.ORCADA_INICIAL) <> 0 or SUM(X.ORCADA_ATUAL) <> 0 or (SUM(X.MES) <> 0)) ORDER BY 1")
        .arg(ano, inicio, fim, filtroUF);
}

// Runs a statement and fetches every row.
void Executa(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    q.Close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Tamanho t;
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
        else if (!std::strcmp(argv[i], "--empenhos"))
            valor(t.empenhos);
        else if (!std::strcmp(argv[i], "--grande"))
            t = {5000, 2000000, 20000, 200000};
    }
    if (t.receitas < 20 || t.lancamentos < 1 || t.despesas < 1 || t.empenhos < 1) {
        std::fprintf(stderr, "tamanhos inválidos\n");
        return 2;
    }
    std::printf("receitas %d, lancamentos %d, despesas %d, empenhos %d\n", t.receitas, t.lancamentos, t.despesas,
                t.empenhos);

    try {
        fixtures::Installation inst(2024, QStringLiteral("ES"));
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), ListaReceita());
        inst.copyIntoTabdef(QStringLiteral(SIOPS_DB_DIR) + QStringLiteral("/tabdef/SIOPS_DESPESA_2018.XML"));

        const Tempo carga = mede([&] {
            inst.exec(ScriptReceitas(t.receitas, 1));
            const int bloco = 250000;
            for (int p = 1; p <= t.lancamentos; p += bloco)
                inst.exec(ScriptLancamentos(t.receitas, p, std::min(t.lancamentos, p + bloco - 1)));
            inst.exec(QStringLiteral("INSERT INTO RECALP (FICHA, DTLAN, VALOR) "
                                     "SELECT FICHA, DATE '2024-06-30', 100 FROM RECDIS WHERE MOD(FICHA, 10) = 0 "
                                     "AND CONTA_SIOPS_2016 IS NOT NULL;"));
            inst.exec(ScriptDespesas(t.despesas, t.empenhos));
            inst.addNextYearDatabase();
            inst.exec(2025, ScriptReceitas(t.receitas, 2));
            inst.exec(QStringLiteral("SET STATISTICS INDEX IDX_RECEIT_DTLAN;"));
        });
        std::printf("base gerada em %.1f s\n", carga.wall / 1000.0);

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

        // Floor: one plain scan of each large table, warm.
        const QString sumLanc = QStringLiteral("SELECT SUM(VAREC) FROM RECEIT");
        const QString sumEmp = QStringLiteral("SELECT SUM(VADEM) FROM DESPES");
        Executa(*conexao, sumLanc);
        Executa(*conexao, sumEmp);
        const Tempo pisoLanc = mede([&] { Executa(*conexao, sumLanc); });
        const Tempo pisoEmp = mede([&] { Executa(*conexao, sumEmp); });
        const double piso = pisoLanc.wall + pisoEmp.wall;

        QTemporaryDir saida;
        auto roda = [&](TGeracaoMedida &g) {
            g.BIMESTRE_REF = QStringLiteral("6º_Bimestre_");
            g.CAMINHO_ARQUIVO = saida.path() + QLatin1Char('/');
            g.DATA_INICIAL = QStringLiteral("01.01.2024");
            g.DATA_FINAL = QStringLiteral("31.12.2024");
            g.CALCULA_ARQUIVO();
        };
        // The floor's scans have warmed the caches.
        TGeracaoMedida g;
        const Tempo execucao = mede([&] { roda(g); });
        if (dialogos.texts() != QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")} || !erros.isEmpty()) {
            std::fprintf(stderr, "falha na geração: %s %s\n", qPrintable(dialogos.texts().join(QLatin1Char('|'))),
                         qPrintable(erros.join(QLatin1Char('|'))));
            return 1;
        }

        // The statements of the run, executed again and fetched whole.
        const Tempo instrucoes = mede([&] {
            Executa(*conexao, g.cdsReceita.CommandText);
            Executa(*conexaoSeg, g.cdsReceitaSEG.CommandText);
        });
        // The same revenue statement without its two correlated
        // deduction columns: what the single pass over the postings costs.
        const QString sqlReceita = g.cdsReceita.CommandText;
        const int de = sqlReceita.indexOf(QStringLiteral("(select sum(receit.varec)"));
        const int ate = sqlReceita.indexOf(QStringLiteral(" FROM RECEITA_NIVEL"));
        const Tempo semDeducoes = mede([&] {
            Executa(*conexao, sqlReceita.left(de) + QStringLiteral("0 AS X ") + sqlReceita.mid(ate));
        });
        const QString unica = ReceitaPassagemUnica(QStringLiteral("2024"), g.DATA_INICIAL, g.DATA_FINAL,
                                                   FILTRO_RECEITA_UF);
        QStringList linhasUnica;
        const Tempo passagemUnica = mede([&] { linhasUnica = Linhas(*conexao, unica); });
        const bool iguais = linhasUnica == Linhas(*conexao, sqlReceita);
        const double proprio = std::max(0.0, g.secaoReceita.wall - instrucoes.wall);
        const double proprioCpu = std::max(0.0, g.secaoReceita.cpu - instrucoes.cpu);
        const double memoria = picoMemoriaMB();

        int arquivos = 0;
        qint64 bytes = 0;
        for (const QFileInfo &f : QDir(saida.path()).entryInfoList(QDir::Files)) {
            ++arquivos;
            bytes += f.size();
        }
        std::printf("piso (SUM lancamentos %.1f ms + SUM empenhos %.1f ms): %.1f ms\n", pisoLanc.wall, pisoEmp.wall,
                    piso);
        std::printf("instrucoes das secoes: %.1f ms (cpu %.1f ms) = %.2f x piso [alvo <= 5]\n", instrucoes.wall,
                    instrucoes.cpu, instrucoes.wall / std::max(piso, 0.001));
        std::printf("  (instrucao da receita sem as duas colunas de deducoes: %.1f ms)\n", semDeducoes.wall);
        std::printf("  (a mesma instrucao em uma passagem pelos lancamentos: %.1f ms = %.2f x piso; resultado %s)\n",
                    passagemUnica.wall, passagemUnica.wall / std::max(piso, 0.001),
                    iguais ? "identico" : "DIFERENTE");
        std::printf("execucao completa 6o bimestre: %.1f ms (cpu %.1f ms), %d arquivo(s), %lld bytes\n",
                    execucao.wall, execucao.cpu, arquivos, static_cast<long long>(bytes));
        std::printf("secao da receita: %.1f ms; tempo proprio (carga, acumulacao, arquivo): %.1f ms (cpu %.1f ms) = "
                    "%.1f%% da secao [alvo < 10%%, < 1000 ms]\n",
                    g.secaoReceita.wall, proprio, proprioCpu, 100.0 * proprio / std::max(g.secaoReceita.wall, 0.001));
        std::printf("  (dos quais acumulacao e gravacao do arquivo: %.1f ms)\n", g.gravacaoReceita.wall);
        std::printf("pico de memoria: %.1f MB [alvo < 300]\n", memoria);
        setClientQuery(nullptr);
    } catch (const Exception &e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
