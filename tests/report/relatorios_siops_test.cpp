// The revenue and health expense reports by SIOPS code on real exercise
// databases: the rows each report prints (written out by hand from the
// fixtures), their totals in the PDF and the workbook, the sixth bimester's
// merges with and without the next exercise's database, the checks that
// stop a print, the report screen's period, and the relationship screen's
// print.

#include "ReportFiles.h"

#include "fixtures/Installation.h"
#include "frame/BaseDados.h"
#include "base/System_log.h"
#include "base/funcoes.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportText.h"
#include "platform/ui/PageControl.h"
#include "siops/URelacionar.h"
#include "siops/URelatorio.h"
#include "siops/UdmRelatorio.h"
#include "engine/UdmGeraBimestral.h"
#include "engine/UdmSIOPS.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <memory>

using namespace reportfiles;

namespace {

// Hands the given ROW elements to the fixture's code-list builder; the result is what
// writeTabdefFile stores as the code list a report reads, and a test that needs other descriptions
// builds its own list through this and writes it before inicia.
QByteArray Lista(const char *linhas)
{
    return fixtures::siopsCodeList(linhas);
}

// Three revenue codes, listed out of numeric order: the report still prints them ordered by code
// (11125001, 13210101, 17215001). 19999901, the SIOPS code of ficha 4, is left out on purpose, so
// that line prints its amounts with an empty dotted code and description.
const QByteArray kListaReceita = Lista(
    "<ROW CODIGO=\"17215001\" DESCRICAO=\"Cota-Parte do ICMS\" LINHA=\"#25\" LINHA_NUMERO=\"25\" TAG=\"#C2\"/>"
    "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"13210101\" DESCRICAO=\"Remunera&#231;&#227;o de Dep&#243;sitos\" LINHA=\"#12\" "
    "LINHA_NUMERO=\"12\" TAG=\"#C1\"/>");

// The two SIOPS expense codes that the categories 339030 and 319011 carry in CONTA_SIOPS_2016;
// both must be here for a category's line to get its dotted code and its description.
const QByteArray kListaDespesa = Lista(
    "<ROW CODIGO=\"3390300000\" DESCRICAO=\"Material de Consumo\" LINHA=\"#10\" LINHA_NUMERO=\"10\" TAG=\"#C2\"/>"
    "<ROW CODIGO=\"3190110000\" DESCRICAO=\"Vencimentos\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C2\"/>");

// Revenue of exercise 2024 (state PA, whose revenue filter leaves out the
// deduction accounts 91, 92, 93, 95 and 99):
//   ficha 1 IPTU, SIOPS 11125001, forecast 1000; collected 100 (15/01), 50 (10/03), 10 (20/11)
//   ficha 3 ICMS, SIOPS 17215001, forecast 2000, +250 on 10/03; collected 300 (20/01)
//   ficha 4 SIOPS 19999901 (not in the list), forecast 300; collected 70 (05/01)
//   ficha 5 FUNDEB deduction of ficha 3: -60 (20/01)
//   ficha 6 other deduction of ficha 1: -5 (05/02)
//   ficha 8 waived revenue of ficha 1: -7 (06/02), neither a deduction nor FUNDEB
//   ficha 9 SIOPS 13210101, no forecast, +40 on 10/01 and nothing collected (only an updated forecast)
//   ficha 7 extra-budgetary, SIOPS 11125001: never counted
const char *kReceita =
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721500100', 'ICMS');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990100', 'OUTRAS');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510172150', 'DEDUCAO FUNDEB ICMS');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9210111111', 'OUTRAS DEDUCOES IPTU');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9110111111', 'RENUNCIA IPTU');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1321010100', 'REMUNERACAO');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500900', 'EXTRA');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, '11125001');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (3, '1721500100', 'N', 2000, '17215001');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (4, '1999990100', 'N', 300, '19999901');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (5, '9510172150', 'N', -400);"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (6, '9210111111', 'N', 0);"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (8, '9110111111', 'N', 0);"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (9, '1321010100', 'N', 0, '13210101');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (7, '1112500900', 'S', 900, '11125001');"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-01-15', 100);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-03-10', 50);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-11-20', 10);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2024-01-20', 300);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2024-01-05', 70);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (5, '2024-01-20', -60, 3);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (6, '2024-02-05', -5, 1);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (8, '2024-02-06', -7, 1);"
    "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2024-01-10', 900);"
    "INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (3, '2024-03-10', 250);"
    "INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (9, '2024-01-10', 40);";

// Health expenses of exercise 2021 (2021 funding-source structure):
//   ficha 1 sub 301 319011 source 1.001.0000, appropriation 1000; commitment 400 (01/03), 300 liquidated
//   ficha 2 sub 302 339030 source 2.001.0000 (a previous year's resources), appropriation 500
//   ficha 3 sub 301 339030 source 1.100.0000 (no health group); commitment 80 (01/06), unliquidated
//   ficha 4 extra-budgetary, sub 302 339030 source 1.001.0000; commitment 50 (01/07), unliquidated
const char *kCategorias =
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'VENCIMENTOS', '3190110000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'MATERIAL', '3390300000');";
// Worked through the sixth bimester: ficha 1 leaves 400 - 300 = 100 unliquidated, ficha 3 leaves
// 80 and ficha 4 leaves 50, so the unpaid column sums to 230. Ficha 2's source counts only while
// CADCLI.SIOPS_FONTE is not 'S'.
const char *kDespesa2021 =
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (1, 'N', '10', '301', '319011', 1000, '1.001.0000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (2, 'N', '10', '302', '339030', 500, '2.001.0000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '301', '339030', 0, '1.100.0000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (4, 'S', '10', '302', '339030', 0, '1.001.0000');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (1, 1, '2021-03-01', 400, '319011');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (2, 3, '2021-06-01', 80, '339030');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (3, 4, '2021-07-01', 50, '339030');"
    "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2021-04-01', 300);";
// The 2022 budget (2022 structure):
//   ficha 1 sub 301 319011 source 1.500 (the 2021 source 1.001.0000), 1200
//   ficha 2 sub 302 339030 source 1.500, 300: the key of ficha 4's unpaid commitment above
//   ficha 3 sub 303 339030 source 1.600, 700: no line of 2021 has its sub-function
const char *kDespesa2022 =
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (1, 'N', '10', '301', '319011', 1200, '1.500');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (2, 'N', '10', '302', '339030', 300, '1.500');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '303', '339030', 700, '1.600');";

// A number field as printed in the checks: two decimals, "-" for NULL.
QString Valor(TField *f)
{
    // QString::number with 'f' and 2 always writes a dot and two decimals, whatever the locale, so
    // 1000 reads "1000.00"; "-" keeps a NULL apart from a real zero, as in the revenue rows where
    // an empty deduction prints "-" but an empty collection prints "0.00".
    return f->IsNull() ? QStringLiteral("-") : QString::number(f->AsFloat(), 'f', 2);
}

// The records of a report's pipeline, one "a|b|c" text per record in the
// printed order.
QStringList Linhas(TDataSet &ds, const QStringList &textos, const QStringList &valores)
{
    // Each record becomes one text: the text fields in the given order, then the number fields
    // through Valor, all joined by "|", e.g.
    // "11125001|1.1.1.2.50.0.1|IPTU|1000.00|1000.00|150.00|5.00|-".
    QStringList linhas;
    // Starts from the first record, so the rows read do not depend on where the report left the
    // cursor.
    ds.First();
    while (!ds.Eof()) {
        QStringList campos;
        for (const QString &t : textos)
            campos << ds.FieldByName(t)->AsString();
        for (const QString &v : valores)
            campos << Valor(ds.FieldByName(v));
        linhas << campos.join(QLatin1Char('|'));
        ds.Next();
    }
    // Puts the data set back on its first record after the walk ended on Eof, so the print that
    // follows BeforePrint finds it where this read found it.
    ds.First();
    return linhas;
}

// The column order matters: SomaLinhas skips these three texts by starting at column 3 of each
// revenue row.
const QStringList kTextosReceita = {QStringLiteral("CODRE"), QStringLiteral("CODRE_FORMATADO"),
                                    QStringLiteral("NOME_RECEITA")};
const QStringList kValoresReceita = {QStringLiteral("ORCADA_INICIAL"), QStringLiteral("ORCADA_ATUAL"),
                                     QStringLiteral("REALIZADO"), QStringLiteral("DEDUCOES"),
                                     QStringLiteral("FUNDEB")};
// Five texts per expense row, so the expense amounts start at column 5 for SomaLinhas.
const QStringList kTextosDespesa = {QStringLiteral("FONTE_RECURSO_STN"), QStringLiteral("SUBFUNCAO"),
                                    QStringLiteral("CATEC"), QStringLiteral("CATEC_FORMATADO"),
                                    QStringLiteral("NOME_DESPESA_SIOPS")};
// The sixth bimester's expense report adds RESTOS and ORCADA_ANO_SEGUINTE after these five, giving
// twelve fields per row.
const QStringList kValoresDespesa = {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                                     QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"),
                                     QStringLiteral("PAGO")};

// Every test builds an installation for one exercise and state, creates the program's data modules
// with inicia, and prints through imprime. The process-wide values the modules change (module
// path, exercise, state, revenue filter, next-year flag, exception handler) are saved when the
// fixture is built and put back by its destructor.
class RelatoriosSIOPSTeste : public ::testing::Test
{
protected:
    // Defaults to exercise 2024 in PA, whose revenue filter leaves the deduction accounts out;
    // subclasses pass another year and state.
    explicit RelatoriosSIOPSTeste(int ano = 2024, const QString &uf = QStringLiteral("PA"))
        : inst(ano, uf), anoAnterior(ANO_EXERCICIO), ufAnterior(UF_ENTIDADE), filtroAnterior(FILTRO_RECEITA_UF),
          existeAnterior(EXISTE_BASE_SEGUINTE), eventoAnterior(Application.OnException)
    {
        caminhoAnterior = CAMINHO_MODULO;
        // The code lists are written under the names the reports look for; a test that wants
        // another list overwrites the file before inicia.
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceita);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
    }

    // The modules go in the reverse of the order inicia made them, and before the globals they may
    // touch are restored.
    ~RelatoriosSIOPSTeste() override
    {
        rel.reset();
        modulo.reset();
        modPCASP.reset();
        setModulePath(caminhoAnterior);
        ANO_EXERCICIO = anoAnterior;
        UF_ENTIDADE = ufAnterior;
        FILTRO_RECEITA_UF = filtroAnterior;
        EXISTE_BASE_SEGUINTE = existeAnterior;
        Application.OnException = eventoAnterior;
    }

    // The modules as the program makes them, once the fixture's rows are in.
    void inicia()
    {
        // The module path points into the installation's program directory, where the code lists
        // were written.
        setModulePath(inst.programDir() + QStringLiteral("gerador-siops"));
        // The program's own application object: the SIOPS data module finds
        // the main data module's connection there.
        Application.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
        // Made in this order: the PCASP module, the main data module on the application object,
        // then the report module.
        modPCASP = std::make_unique<TdmPCASP>();
        modulo = std::make_unique<Tdm>(nullptr, Application);
        rel = std::make_unique<TdmRelatorio>();
    }

    // Sends every report to a PDF file (or a workbook) and keeps the rows
    // each prints.
    void saidaEmArquivo(TReportDevice device = TReportDevice::PDF)
    {
        // Only these four reports are set up; a report outside this list would still print to
        // whatever device it was given.
        for (TReport *r : {&rel->RelReceita, &rel->RelDespesa, &rel->RelReceitaSexto, &rel->RelDespesaSexto}) {
            r->DeviceType = device;
            // The file is named by the report's Name in the temporary directory, e.g.
            // "RelReceita.pdf", which is how the tests find it again through TextFileName.
            r->TextFileName = dir.filePath(r->Name + (device == TReportDevice::PDF ? QStringLiteral(".pdf")
                                                                                   : QStringLiteral(".xlsx")));
            // The report's own BeforePrint runs first, so its data set is ready before the rows
            // are read. A second call of this method, as when a test switches to XLSX, wraps the
            // earlier wrapper: both read the same rows and the outer one writes last.
            auto antes = r->BeforePrint;
            r->BeforePrint = [this, antes](TReport &report) {
                antes(report);
                // impresso stays empty when a check stops the print, because this hook then never
                // runs.
                impresso = report.Name;
                // The kind of report comes from its Name: "RelReceita..." for revenue and a
                // "Sexto" ending for the sixth bimester.
                const bool receita = report.Name.startsWith(QLatin1String("RelReceita"));
                const bool sexto = report.Name.endsWith(QLatin1String("Sexto"));
                QStringList valores = receita ? kValoresReceita : kValoresDespesa;
                // Revenue rows of the sixth bimester get one extra value (9 fields), expense rows
                // two (12 fields).
                if (sexto && !receita)
                    valores << QStringLiteral("RESTOS");
                if (sexto)
                    valores << QStringLiteral("ORCADA_ANO_SEGUINTE");
                linhas = Linhas(*report.DataPipeline->DataSet(), receita ? kTextosReceita : kTextosDespesa, valores);
            };
        }
    }

    // Sets on the report module what the report screen sets, then prints. The period always starts
    // on 1 January; its end is the last day of the bimester: bimester 2 of 2024 gives 1 April,
    // plus one month, minus one day, so 30 April; bimester 1 of 2024 gives 29 February; bimester 6
    // gives 31 December.
    void imprime(const QString &tipo, int bimestre)
    {
        const int ano = inst.year();
        const QDate fim = QDate(ano, 2 * bimestre, 1).addMonths(1).addDays(-1);
        rel->relatorio = tipo;
        rel->BIMESTRE = QString::number(bimestre);
        rel->ANO = QString::number(ano);
        rel->dataIni = QDateTime(QDate(ano, 1, 1), QTime(0, 0));
        rel->dataFim = QDateTime(fim, QTime(0, 0));
        // DTF_R is spelled dd.MM.yyyy, e.g. "30.04.2024", the same spelling the report screen
        // gives ("31.08.2022" in the screen test).
        rel->DTF_R = fim.toString(QStringLiteral("dd.MM.yyyy"));
        // IMPRIMIR runs the checks first; when one fails, it records a dialog and prints nothing.
        rel->IMPRIMIR();
    }

    fixtures::Installation inst;
    QString caminhoAnterior;
    qint32 anoAnterior;
    QString ufAnterior, filtroAnterior;
    bool existeAnterior;
    TApplication::TExceptionEvent eventoAnterior;
    // Collects the texts of the message dialogs the code shows instead of showing them; tests read
    // them with texts() and empty them with clear().
    TDialogRecorder dialogs;
    QStringList erros;
    std::unique_ptr<TdmPCASP> modPCASP;
    std::unique_ptr<Tdm> modulo;
    std::unique_ptr<TdmRelatorio> rel;
    QTemporaryDir dir;
    QString impresso;     // name of the report last printed
    QStringList linhas;   // its rows
};

// The expense tests of 2021 in ES: the 2021 budget and commitments are in the exercise's database
// from construction on, and anoSeguinte adds the 2022 database when a test needs it.
class RelatorioDespesa2021 : public RelatoriosSIOPSTeste
{
protected:
    RelatorioDespesa2021() : RelatoriosSIOPSTeste(2021, QStringLiteral("ES"))
    {
        inst.exec(QLatin1String(kCategorias) + QLatin1String(kDespesa2021));
    }
    // Must run before inicia: the tests find EXISTE_BASE_SEGUINTE set after inicia only when the
    // database was added first.
    void anoSeguinte()
    {
        // The 2022 database has to exist before rows can be run into it by year.
        inst.addNextYearDatabase();
        inst.exec(2022, QLatin1String(kCategorias) + QLatin1String(kDespesa2022));
    }
};

}  // namespace

// Worked totals for bimester 2: initial 1000 + 0 + 2000 + 300 = 3300; updated 1000 + 40 + 2250 +
// 300 = 3590; collected 150 + 0 + 300 + 70 = 520; deductions 5; FUNDEB 60. The extra-budgetary 900
// and the waived -7 add nothing.
TEST_F(RelatoriosSIOPSTeste, RevenueRowsTotalsAndWorkbookAgree)
{
    inst.exec(QLatin1String(kReceita));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 2);
    // No error and no dialog: a dialog here would mean a check stopped or interrupted the print.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(impresso, QStringLiteral("RelReceita"));
    // 01/01 to 30/04: the collection of 20/11 is outside; the waived revenue
    // is neither a deduction nor FUNDEB; the code with only an updated
    // forecast has its line, as in the revenue file.
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("11125001|1.1.1.2.50.0.1|IPTU|1000.00|1000.00|150.00|5.00|-"),
                          QStringLiteral("13210101|1.3.2.1.01.0.1|Remuneração de Depósitos|0.00|40.00|0.00|-|-"),
                          QStringLiteral("17215001|1.7.2.1.50.0.1|Cota-Parte do ICMS|2000.00|2250.00|300.00|-|60.00"),
                          QStringLiteral("19999901|||300.00|300.00|70.00|-|-"),
                      }));

    const QString pdf = rel->RelReceita.TextFileName;
    const QString texto = pdfText(pdf);
    const QStringList total = linesWith(texto, {QStringLiteral("TOTAL GERAL")});
    ASSERT_EQ(total.size(), 1) << texto.toStdString();
    // The five totals must all sit on the one TOTAL GERAL line, in Brazilian spelling with dot
    // thousands and comma decimals.
    for (const char *v : {"3.300,00", "3.590,00", "520,00", "5,00", "60,00"})
        EXPECT_TRUE(total.first().contains(QLatin1String(v))) << v << " in " << total.first().toStdString();
    EXPECT_EQ(linesWith(texto, {QStringLiteral("Receitas de 01/01/2024 a 30/04/2024")}).size(), 1) << texto.toStdString();
    EXPECT_EQ(linesWith(texto, {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")}).size(), 1);
    EXPECT_EQ(linesWith(texto, {QStringLiteral("1.7.2.1.50.0.1"), QStringLiteral("Cota-Parte do ICMS"),
                                QStringLiteral("2.250,00")}).size(), 1);
    // The page picture is kept in the build tree for a person to look at; only its loading is
    // checked.
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    const QImage pagina(pdfPageToPng(pdf, 1, 60, dir.filePath(QStringLiteral("receita"))));
    ASSERT_FALSE(pagina.isNull());
    pagina.save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/relatorio_receita_pagina1.png"));

    // The workbook holds the same totals as numbers.
    saidaEmArquivo(TReportDevice::XLSX);
    imprime(QStringLiteral("Receita"), 2);
    const QList<SheetRow> planilha = xlsxRows(rel->RelReceita.TextFileName);
    const SheetRow *linhaTotal = nullptr;
    for (const SheetRow &r : planilha)
        if (rowTexts(r).contains(QLatin1String("TOTAL GERAL")))
            linhaTotal = &r;
    ASSERT_NE(linhaTotal, nullptr);
    QList<double> numeros;
    for (const SheetCell &c : *linhaTotal)
        if (c.number)
            numeros << c.value;
    // Exact comparison: these totals are whole or two-decimal numbers that the workbook holds as
    // numbers, not as text.
    EXPECT_EQ(numeros, QList<double>({3300, 3590, 520, 5, 60}));
}

// A saved workbook says what it covers: it opens with the page header (the
// entity, its address and CNPJ, the exercise, the period) beside the logo,
// then a blank row, then the column headings and the lines.
TEST_F(RelatoriosSIOPSTeste, WorkbookOpensWithThePageHeaderAndTheLogo)
{
    inst.exec(QLatin1String(kReceita));
    // A small solid-colour picture, saved to PNG in memory, is the entity's logo; MOSTRA 'S' asks
    // for it to be shown.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(0x20, 0x60, 0xa0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    inst.insert(QStringLiteral("LOGO"), {{QStringLiteral("LOGO"), png}, {QStringLiteral("MOSTRA"), QStringLiteral("S")}});
    inicia();
    saidaEmArquivo(TReportDevice::XLSX);
    imprime(QStringLiteral("Receita"), 2);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    const QString xlsx = rel->RelReceita.TextFileName;

    // Columns of the lines: A code, B description, C to G the amounts; the
    // logo stands in A, the header's texts in the columns they print over.
    const QList<SheetRow> linhas = xlsxRows(xlsx);
    ASSERT_GE(linhas.size(), 6);
    // Formats a row as "ref=value" cells joined by "|"; a number cell goes through
    // QString::number, so 1000 reads "1000", not "1000.00".
    auto celulas = [](const SheetRow &linha) {
        QStringList c;
        for (const SheetCell &celula : linha)
            c << celula.ref + QLatin1Char('=') + (celula.number ? QString::number(celula.value) : celula.text);
        return c.join(QLatin1Char('|'));
    };
    // Row 5 of the sheet is blank and holds no cells, so the headings of row 6 come straight after
    // the four header rows in the list.
    EXPECT_EQ(celulas(linhas.at(0)), QStringLiteral("B1=PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(celulas(linhas.at(1)), QStringLiteral("B2=RUA PRINCIPAL, 1 - CENTRO|F2=Exercício:|G2=2024"));
    EXPECT_EQ(celulas(linhas.at(2)), QStringLiteral("B3=11.222.333/0001-44"));
    EXPECT_EQ(celulas(linhas.at(3)), QStringLiteral("B4=Receitas de 01/01/2024 a 30/04/2024"));
    EXPECT_EQ(celulas(linhas.at(4)),
              QStringLiteral("A6=Código Antigo|B6=Descrição|C6=Previsão Inicial das Receitas Brutas (a)|"
                             "D6=Previsão Atualizada das Receitas Brutas (b)|E6=Receitas Realizadas Brutas (c)|"
                             "F6=Deduções das Receitas (d)|G6=Dedução Para Formação do FUNDEB (f)"));
    // The first line starts in row 7, one row after the headings, with the amounts as numbers from
    // column C.
    EXPECT_TRUE(celulas(linhas.at(5)).startsWith(QStringLiteral("A7=1.1.1.2.50.0.1|B7=IPTU|C7=1000|")))
        << celulas(linhas.at(5)).toStdString();

    // The logo: one picture, anchored at the sheet's first cell.
    const QString desenho = xlsxMember(xlsx, QStringLiteral("xl/drawings/drawing1.xml"));
    // One picture only, starting at column 0: the logo is drawn once, at the sheet's top left.
    EXPECT_EQ(desenho.count(QStringLiteral("<xdr:pic>")), 1) << desenho.toStdString();
    EXPECT_TRUE(desenho.contains(QStringLiteral("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>")))
        << desenho.toStdString();
    EXPECT_FALSE(xlsxMember(xlsx, QStringLiteral("xl/media/image1.png")).isEmpty());
}

// A description the page wraps over two lines stays whole in one cell of
// its line's row, wrapped inside it; the next row is the next line, so the
// workbook sorts and filters by line.
TEST_F(RelatoriosSIOPSTeste, AWrappedDescriptionStaysWholeInOneWorkbookRow)
{
    // The same text as the description written into the list below, with the accent already
    // decoded.
    const QString longa =
        QStringLiteral("Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU - Principal e Acessórios");
    inst.writeTabdefFile(
        QStringLiteral("SIOPS_RECEITA_2021.XML"),
        Lista("<ROW CODIGO=\"17215001\" DESCRICAO=\"Cota-Parte do ICMS\" LINHA=\"#25\" LINHA_NUMERO=\"25\" "
              "TAG=\"#C2\"/>"
              "<ROW CODIGO=\"11125001\" DESCRICAO=\"Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU - "
              "Principal e Acess&#243;rios\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>"
              "<ROW CODIGO=\"13210101\" DESCRICAO=\"Remunera&#231;&#227;o de Dep&#243;sitos\" LINHA=\"#12\" "
              "LINHA_NUMERO=\"12\" TAG=\"#C1\"/>"));
    inst.exec(QLatin1String(kReceita));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 2);
    // The page prints the description over more than one line.
    const QString texto = pdfText(rel->RelReceita.TextFileName);
    // Exactly one PDF line holds the start of the description and none holds all of it, which is
    // only possible when the page wraps it.
    EXPECT_EQ(linesWith(texto, {QStringLiteral("Imposto sobre a Propriedade")}).size(), 1) << texto.toStdString();
    EXPECT_TRUE(linesWith(texto, {longa}).isEmpty()) << texto.toStdString();

    saidaEmArquivo(TReportDevice::XLSX);
    imprime(QStringLiteral("Receita"), 2);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // The header's four rows and the headings, then one row per line.
    const QList<SheetRow> planilha = xlsxRows(rel->RelReceita.TextFileName);
    // Four header rows, the headings, four revenue lines and the total: 10 rows, the wrapped
    // description adding none.
    ASSERT_EQ(planilha.size(), 10);
    const SheetRow &iptu = planilha.at(5);
    EXPECT_EQ(rowTexts(iptu), QStringLiteral("1.1.1.2.50.0.1|") + longa);
    // Six cells: code, description and four amounts; the FUNDEB amount of IPTU is NULL and gives
    // no cell.
    ASSERT_EQ(iptu.size(), 6);
    EXPECT_EQ(iptu.at(1).ref, QStringLiteral("B7"));
    // Only the description cell wraps; the code cell next to it does not.
    EXPECT_TRUE(iptu.at(1).wrap);
    EXPECT_FALSE(iptu.at(0).wrap);
    EXPECT_TRUE(iptu.at(2).number);
    EXPECT_DOUBLE_EQ(iptu.at(2).value, 1000);
    // The next line is in row 8, straight after the wrapped one.
    EXPECT_EQ(planilha.at(6).at(0).ref, QStringLiteral("A8"));
    EXPECT_EQ(rowTexts(planilha.at(6)), QStringLiteral("1.3.2.1.01.0.1|Remuneração de Depósitos"));
    EXPECT_FALSE(planilha.at(6).at(1).wrap);
    EXPECT_EQ(rowTexts(planilha.at(7)), QStringLiteral("1.7.2.1.50.0.1|Cota-Parte do ICMS"));
    // 19999901, which the list lacks, prints its amounts only.
    EXPECT_EQ(rowTexts(planilha.at(8)), QString());
    EXPECT_EQ(rowTexts(planilha.at(9)), QStringLiteral("TOTAL GERAL"));
}

TEST_F(RelatoriosSIOPSTeste, UnrelatedRevenueAccountStopsThePrint)
{
    // Ficha 20 has no SIOPS code at all, which is what the check looks for before the revenue
    // report prints.
    inst.exec(QLatin1String(kReceita)
              + QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1718000000', 'SEM CODIGO');"
                               "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (20, '1718000000', 'N', 10);"));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 3);
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Existem Contas de Receita do Ano 2024 sem Relacionamento! "
                                                           "Acesse o Menu Relacionamento das Tabelas!")}));
    EXPECT_TRUE(impresso.isEmpty());
    // Stopping before the print leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(rel->RelReceita.TextFileName));
}

TEST_F(RelatoriosSIOPSTeste, MissingCodeListSaysSoAndPrintsNothing)
{
    inst.exec(QLatin1String(kReceita));
    // The revenue list is removed before the modules are made, so both their creation and the
    // print meet its absence.
    QFile::remove(inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML"));
    // The data module is made all the same, without an error.
    inicia();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 1);
    // One dialog, naming the missing file and the TABDEF directory it was looked for in.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(QLatin1String("SIOPS_RECEITA_2021.XML")));
    EXPECT_TRUE(dialogs.texts().first().contains(QLatin1String("TABDEF")));
    EXPECT_TRUE(impresso.isEmpty());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RelatorioDespesa2021, CurrentYearSourcesOnlyWhenTheClientSaysSo)
{
    // With SIOPS_FONTE 'S', ficha 2 (source 2.001.0000) drops out; ficha 3 and the extra-budgetary
    // ficha 4 are missing in both cases.
    inst.exec(QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = 'S'"));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 2);
    ASSERT_EQ(impresso, QStringLiteral("RelDespesa"));
    EXPECT_EQ(linhas, QStringList({QStringLiteral(
                          "1.001.0000|301|3190110000|3.1.90.11.00.00|Vencimentos|1000.00|1000.00|400.00|300.00|0.00")}));
}

TEST_F(RelatorioDespesa2021, PreviousYearSourcesCountOtherwise)
{
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 2);
    ASSERT_EQ(impresso, QStringLiteral("RelDespesa"));
    // Totals: appropriation 1000 + 500 = 1500, committed 400, liquidated 300, paid 0.
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("1.001.0000|301|3190110000|3.1.90.11.00.00|Vencimentos|1000.00|1000.00|400.00|300.00|0.00"),
                          QStringLiteral("2.001.0000|302|3390300000|3.3.90.30.00.00|Material de Consumo|500.00|500.00|0.00|0.00|0.00"),
                      }));
    const QString texto = pdfText(rel->RelDespesa.TextFileName);
    const QStringList total = linesWith(texto, {QStringLiteral("TOTAL GERAL")});
    ASSERT_EQ(total.size(), 1) << texto.toStdString();
    for (const char *v : {"1.500,00", "400,00", "300,00"})
        EXPECT_TRUE(total.first().contains(QLatin1String(v))) << v << " in " << total.first().toStdString();
    EXPECT_EQ(linesWith(texto, {QStringLiteral("Despesas de 01/01/2021 a 30/04/2021")}).size(), 1) << texto.toStdString();
}

TEST_F(RelatorioDespesa2021, SixthBimesterMergesUnpaidCommitmentsAndNextYearBudget)
{
    // Both databases before the modules are made, so EXISTE_BASE_SEGUINTE is true.
    anoSeguinte();
    inicia();
    ASSERT_TRUE(EXISTE_BASE_SEGUINTE);
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 6);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(impresso, QStringLiteral("RelDespesaSexto"));
    // The commitment of the extra-budgetary record and the 2022 budget of
    // source 1.500 meet on one line; the unpaid commitment of a source
    // outside the health groups and the 2022 budget of a sub-function 2021
    // lacks get lines of their own.
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("1.001.0000|301|3190110000|3.1.90.11.00.00|Vencimentos|1000.00|1000.00|400.00|300.00|0.00|100.00|1200.00"),
                          QStringLiteral("1.001.0000|302|3390300000|3.3.90.30.00.00|Material de Consumo|0.00|0.00|0.00|0.00|0.00|50.00|300.00"),
                          QStringLiteral("1.100.0000|301|3390300000|3.3.90.30.00.00|Material de Consumo|0.00|0.00|0.00|0.00|0.00|80.00|0.00"),
                          QStringLiteral("1.600|303|3390300000|3.3.90.30.00.00|Material de Consumo|0.00|0.00|0.00|0.00|0.00|0.00|700.00"),
                          QStringLiteral("2.001.0000|302|3390300000|3.3.90.30.00.00|Material de Consumo|500.00|500.00|0.00|0.00|0.00|0.00|0.00"),
                      }));
    const QString pdf = rel->RelDespesaSexto.TextFileName;
    EXPECT_TRUE(pdfInfo(pdf).value(QStringLiteral("Page size")).contains(QLatin1String("842")));
    const QStringList total = linesWith(pdfText(pdf), {QStringLiteral("TOTAL GERAL")});
    ASSERT_EQ(total.size(), 1);
    for (const char *v : {"1.500,00", "400,00", "300,00", "230,00", "2.200,00"})
        EXPECT_TRUE(total.first().contains(QLatin1String(v))) << v << " in " << total.first().toStdString();
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    const QImage pagina(pdfPageToPng(pdf, 1, 60, dir.filePath(QStringLiteral("despesa"))));
    ASSERT_FALSE(pagina.isNull());
    pagina.save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/relatorio_despesa_sexto_pagina1.png"));
}

TEST_F(RelatorioDespesa2021, SixthBimesterWithoutNextYearDatabase)
{
    inicia();
    ASSERT_FALSE(EXISTE_BASE_SEGUINTE);
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 6);
    // Without the next database the print goes on after this one warning, its forecast column all
    // zero and no line for 2022's sub-function 303.
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral(
                                   "Base de 2022 não encontrada. As informações de previsão ficarão sem preencher.")}));
    ASSERT_EQ(impresso, QStringLiteral("RelDespesaSexto"));
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("1.001.0000|301|3190110000|3.1.90.11.00.00|Vencimentos|1000.00|1000.00|400.00|300.00|0.00|100.00|0.00"),
                          QStringLiteral("1.001.0000|302|3390300000|3.3.90.30.00.00|Material de Consumo|0.00|0.00|0.00|0.00|0.00|50.00|0.00"),
                          QStringLiteral("1.100.0000|301|3390300000|3.3.90.30.00.00|Material de Consumo|0.00|0.00|0.00|0.00|0.00|80.00|0.00"),
                          QStringLiteral("2.001.0000|302|3390300000|3.3.90.30.00.00|Material de Consumo|500.00|500.00|0.00|0.00|0.00|0.00|0.00"),
                      }));
}

// A next exercise's database that is there but does not open, damaged or
// locked by another program, is named with the reason and stops the print:
// it is no missing database, whose forecast would be printed empty.
class RelatorioBaseSeguinte : public RelatorioDespesa2021
{
protected:
    // Where the next exercise's database is looked for: the 2022 file under the directory
    // RETORNA_CAMINHO gives for "DS".
    QString caminho() const { return RETORNA_CAMINHO(QStringLiteral("DS")) + QStringLiteral("RERI2022.FDB"); }

    // Prints bimester 6 of revenue and then of expense and expects each to stop with one dialog.
    // The dialogs are cleared before each print so that the revenue's message is not counted again
    // with the expense's. The message is built as a start, the engine's reason and an end,
    // separated by carriage returns.
    void confereParada(const char *porque)
    {
        saidaEmArquivo();
        for (const char *tipo : {"Receita", "Despesa"}) {
            dialogs.clear();
            imprime(QLatin1String(tipo), 6);
            ASSERT_EQ(dialogs.texts().size(), 1) << porque << tipo;
            const QString texto = dialogs.texts()[0];
            const QString inicio = QStringLiteral("A base de dados de 2022 (") + caminho()
                + QStringLiteral(") existe, mas não pôde ser aberta:\r");
            const QString fim = QStringLiteral("\rCorrija-a, ou remova-a para imprimir o relatório sem a parte de "
                                               "previsão.");
            EXPECT_TRUE(texto.startsWith(inicio)) << porque << tipo << texto.toStdString();
            EXPECT_TRUE(texto.endsWith(fim)) << porque << tipo << texto.toStdString();
            // The engine's reason stands between the two.
            EXPECT_GT(texto.size(), inicio.size() + fim.size()) << porque << tipo;
            EXPECT_TRUE(impresso.isEmpty()) << porque << tipo << impresso.toStdString();
            EXPECT_TRUE(erros.isEmpty()) << porque << tipo << erros.join(QLatin1Char('\n')).toStdString();
        }
    }
};

TEST_F(RelatorioBaseSeguinte, ADamagedNextYearDatabaseStopsTheSixthBimester)
{
    // The modules are made before the file is there, so only the print itself can notice the file.
    inicia();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho()).absolutePath()));
    QFile f(caminho());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not a database the engine can open; the content has no meaning beyond that.
    f.write(QByteArray(8192, '\x5a'));
    f.close();
    confereParada("damaged");
}

TEST_F(RelatorioBaseSeguinte, ALockedNextYearDatabaseStopsTheSixthBimester)
{
    anoSeguinte();
    inicia();
    ASSERT_TRUE(EXISTE_BASE_SEGUINTE);
    // The installation lets go of its own connections first, so the only hold on the file is the
    // lock below.
    inst.releaseDatabases();
    // Another program holds the file, as an engine holds a database it serves.
    const int trava = ::open(QFile::encodeName(caminho()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(trava, 0);
    // LOCK_NB makes the test fail at once rather than wait if the file cannot be locked.
    ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
    confereParada("locked");
    ::close(trava);
}

TEST_F(RelatorioDespesa2021, UnrelatedExpenseCategoryStopsThePrint)
{
    // Category 449052 has no CONTA_SIOPS_2016, so the ficha that uses it has no SIOPS code.
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('449052', 'EQUIPAMENTOS', '4', '4', '90', '52', '0000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
        "DOTAC, FONTE_STN) VALUES (10, 'N', '10', '301', '449052', '4', '4', '90', '52', '0000', 10, '1.001.0000');"));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 1);
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Existem Contas de Despesa do Ano 2021 sem Relacionamento! "
                                                           "Acesse o Menu Relacionamento das Tabelas!")}));
    EXPECT_TRUE(impresso.isEmpty());
}

class TelaRelatorio2022 : public RelatoriosSIOPSTeste
{
protected:
    // The screen test runs on 2022, a year whose August ends on the 31st and whose revenue list is
    // the same SIOPS_RECEITA_2021.XML.
    TelaRelatorio2022() : RelatoriosSIOPSTeste(2022, QStringLiteral("PA")) {}
};

TEST_F(TelaRelatorio2022, FourthBimesterEndsOnTheLastDayOfAugust)
{
    // Collected on the last day of the bimester and on the day after.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, '11125001');"
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2022-08-31', 100);"
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2022-09-01', 50);"));
    inicia();
    TfrmRelatorio tela;
    // No bimester chosen yet.
    tela.BtnImprimir->click();
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Escolha o Bimestre de Referência.")}));

    // The screen has a report module of its own, apart from the fixture's rel, so its report is
    // set to PDF here.
    TdmRelatorio &dmTela = *tela.DmRelatorio();
    dmTela.RelReceita.DeviceType = TReportDevice::PDF;
    dmTela.RelReceita.TextFileName = dir.filePath(QStringLiteral("receita.pdf"));
    ASSERT_TRUE(tela.rbReceita->isChecked());
    // The fourth entry of the list is the fourth bimester, which the screen turns into BIMESTRE
    // "4" and the period up to 31 August.
    tela.cboReferencia->setCurrentIndex(3);
    tela.BtnImprimir->click();
    EXPECT_EQ(dmTela.dataIni.date(), QDate(2022, 1, 1));
    EXPECT_EQ(dmTela.dataFim.date(), QDate(2022, 8, 31));
    EXPECT_EQ(dmTela.DTF_R, QStringLiteral("31.08.2022"));
    EXPECT_EQ(dmTela.BIMESTRE, QStringLiteral("4"));
    EXPECT_EQ(dmTela.relatorio, QStringLiteral("Receita"));
    const QString texto = pdfText(dmTela.RelReceita.TextFileName);
    EXPECT_EQ(linesWith(texto, {QStringLiteral("Receitas de 01/01/2022 a 31/08/2022")}).size(), 1) << texto.toStdString();
    const QStringList linha = linesWith(texto, {QStringLiteral("1.1.1.2.50.0.1"), QStringLiteral("IPTU")});
    ASSERT_EQ(linha.size(), 1) << texto.toStdString();
    // The 100 of 31 August counts and the 50 of 1 September does not; 150 would mean the day after
    // had come in.
    EXPECT_TRUE(linha.first().contains(QLatin1String("100,00"))) << linha.first().toStdString();
    EXPECT_FALSE(linha.first().contains(QLatin1String("150,00"))) << linha.first().toStdString();
}

// The relationship screen's print: the accounts of the visible tab with
// their SIOPS codes through the code masks, and the title of the type.
TEST_F(RelatoriosSIOPSTeste, RelationshipScreenPrintsTheVisibleTab)
{
    inst.exec(QLatin1String(kReceita)
              + QStringLiteral(
                  "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
                  "VALUES ('339030', 'MATERIAL DE CONSUMO', '3', '3', '90', '30', '0000', '3390300000');"
                  "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                  "DESDOBRO, DOTAC, FONTE_STN) VALUES (1, 'N', '10', '301', '339030', '3', '3', '90', '30', '0000', 10, "
                  "'1.500.1002');"));
    inicia();
    TFRelacionar tela;
    tela.Relatorio.DeviceType = TReportDevice::PDF;
    // Only the wanted tab is made active; FormShow runs again so the screen reads the tab it now
    // shows before printing.
    auto imprime = [&](TTabSheet *pagina, const QString &nome) {
        for (TTabSheet *p : {tela.TabSheetReceita, tela.TabSheetDespesa, tela.TabSheetDeduz})
            p->setTabVisible(false);
        tela.RzPageControlTipo->setActivePage(pagina);
        tela.FormShow();
        tela.Relatorio.TextFileName = dir.filePath(nome);
        tela.BntImprimir->click();
        return tela.Relatorio.TextFileName;
    };

    const QString receita = pdfText(imprime(tela.TabSheetReceita, QStringLiteral("receita.pdf")));
    EXPECT_EQ(linesWith(receita, {QStringLiteral("Relacionamento das Tabelas [Receita]")}).size(), 1) << receita.toStdString();
    EXPECT_TRUE(linesWith(receita, {QStringLiteral("[Despesa]")}).isEmpty());
    EXPECT_EQ(linesWith(receita, {QStringLiteral("Código Siops"), QStringLiteral("Ficha"),
                                  QStringLiteral("Código da Receita"), QStringLiteral("Descrição da Receita")})
                  .size(),
              1);
    // The relationship print spells the revenue code with another mask than the report:
    // "1721.50.0.1" here, "1.7.2.1.50.0.1" in the revenue report.
    EXPECT_EQ(linesWith(receita, {QStringLiteral("1721.50.0.1"), QStringLiteral("1721500100"), QStringLiteral("ICMS")})
                  .size(),
              1)
        << receita.toStdString();
    EXPECT_EQ(linesWith(receita, {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")}).size(), 1);

    const QString despesa = pdfText(imprime(tela.TabSheetDespesa, QStringLiteral("despesa.pdf")));
    EXPECT_EQ(linesWith(despesa, {QStringLiteral("Relacionamento das Tabelas [Despesa]")}).size(), 1) << despesa.toStdString();
    EXPECT_EQ(linesWith(despesa, {QStringLiteral("Código da Despesa"), QStringLiteral("Descrição da Despesa")}).size(), 1);
    EXPECT_EQ(linesWith(despesa, {QStringLiteral("3.3.90.30.00.00"), QStringLiteral("339030"),
                                  QStringLiteral("MATERIAL DE CONSUMO")})
                  .size(),
              1)
        << despesa.toStdString();
    EXPECT_TRUE(linesWith(despesa, {QStringLiteral("ICMS")}).isEmpty());

    // The deduction page has nothing to print.
    EXPECT_FALSE(QFile::exists(imprime(tela.TabSheetDeduz, QStringLiteral("deducao.pdf"))));
}

namespace {

// The amounts V<n> of every record of the files whose names contain
// `parte`, summed per n.
QMap<int, double> SomaArquivos(const QString &pasta, const QString &parte)
{
    // Matches an amount written as V<n>:[>R$<amount><] and captures n and the amount in Brazilian
    // spelling.
    static const QRegularExpression valor(QStringLiteral("V(\\d+):\\[>R\\$([-0-9.,]+)<\\]"));
    QMap<int, double> soma;
    const QStringList nomes = QDir(pasta).entryList(QDir::Files, QDir::Name);
    for (const QString &nome : nomes) {
        // Only the files whose names contain the given part are summed; the others written in the
        // same folder are skipped.
        if (!nome.contains(parte))
            continue;
        QFile f(QDir(pasta).filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The files are read as Latin-1; the amounts are plain ASCII either way.
        const QString texto = QString::fromLatin1(f.readAll());
        for (auto it = valor.globalMatch(texto); it.hasNext();) {
            const auto m = it.next();
            QString numero = m.captured(2);
            // "1.234,56" loses its thousands dots and takes a decimal dot: "1234.56".
            numero.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            soma[m.captured(1).toInt()] += numero.toDouble();
        }
    }
    return soma;
}

// The amount columns of the rows a report printed, summed in order.
QList<double> SomaLinhas(const QStringList &linhas, int primeiraColuna)
{
    // One sum per amount column from primeiraColuna on, the list growing as wider rows appear; "-"
    // counts as 0, so a NULL deduction adds nothing.
    QList<double> soma;
    for (const QString &l : linhas) {
        const QStringList campos = l.split(QLatin1Char('|'));
        for (int i = primeiraColuna; i < campos.size(); ++i) {
            if (soma.size() <= i - primeiraColuna)
                soma << 0;
            soma[i - primeiraColuna] += campos[i] == QLatin1String("-") ? 0 : campos[i].toDouble();
        }
    }
    return soma;
}

}  // namespace

// On codes that are all in the lists and sub-functions the expense files
// take, the reports and the generated files tell the same story.
TEST_F(RelatoriosSIOPSTeste, ReportsAndGeneratedFilesAgree)
{
    // Ficha 4, whose code the revenue list lacks, is removed so that both sides cover the same
    // codes. Worked expense sums to 30/06: appropriation 1000 + 400 + 300 = 1700; updated 1700 +
    // 500 = 2200; committed 800 + 200 = 1000; liquidated 600 + 200 = 800; paid 500.
    inst.exec(QLatin1String(kReceita)
              + QStringLiteral(
                  "DELETE FROM RECEIT WHERE FICHA = 4;"
                  "DELETE FROM RECDIS WHERE FICHA = 4;"
                  "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'VENCIMENTOS', '3190110000');"
                  "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'MATERIAL', '3390300000');"
                  "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 'N', '10', '301', '319011', 1000, '1.500.1002', 1002);"
                  "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (2, 'N', '10', '302', '339030', 400, '1.500.1002', 1002);"
                  "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '301', '339030', 300, '1.600.0000');"
                  "INSERT INTO DESALD (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 1, '2024-03-10', 500);"
                  "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (1, 1, '2024-01-10', 800, '319011');"
                  "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (2, 3, '2024-02-01', 200, '339030');"
                  "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2024-02-15', 600);"
                  "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 2, '2024-02-01', 200);"
                  "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (1, 1, '2024-02-20', 500);"));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 3);
    ASSERT_EQ(impresso, QStringLiteral("RelReceita"));
    const QList<double> receita = SomaLinhas(linhas, 3);
    imprime(QStringLiteral("Despesa"), 3);
    ASSERT_EQ(impresso, QStringLiteral("RelDespesa"));
    const QList<double> despesa = SomaLinhas(linhas, 5);
    // By hand: forecast 3000, updated 3290, collected 450, deductions 5, FUNDEB 60;
    // appropriation 1700, updated 2200, committed 1000, liquidated 800, paid 500.
    EXPECT_EQ(receita, QList<double>({3000, 3290, 450, 5, 60}));
    EXPECT_EQ(despesa, QList<double>({1700, 2200, 1000, 800, 500}));

    QTemporaryDir pasta;
    // The generation runs on the same connection and period as the reports, bimester 3 of 2024,
    // and writes its files into a folder of its own.
    TdmGeraBimestral g(dm->Conexao);
    TEntradaGeracao entrada;
    entrada.BIMESTRE_REF = QStringLiteral("3º_Bimestre_");
    entrada.CAMINHO_ARQUIVO = pasta.path() + QLatin1Char('/');
    // Both dates are spelled dd.MM.yyyy, as the reports' DTF_R.
    entrada.DATA_INICIAL = QStringLiteral("01.01.2024");
    entrada.DATA_FINAL = QStringLiteral("30.06.2024");
    entrada.conexao = &dm->Conexao;
    g.CALCULA_ARQUIVO(entrada);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    // The revenue file: V0 forecast, V1 updated, V2 collected, V3 deductions, V5 FUNDEB.
    const QMap<int, double> arquivoReceita = SomaArquivos(pasta.path(), QStringLiteral("Receitas Orçamentárias"));
    // V4 of the revenue file is left out: the report has no column for it.
    EXPECT_EQ(QList<double>({arquivoReceita.value(0), arquivoReceita.value(1), arquivoReceita.value(2),
                             arquivoReceita.value(3), arquivoReceita.value(5)}),
              receita);
    // The expense files: V0 to V4 in the report's column order.
    const QMap<int, double> arquivoDespesa = SomaArquivos(pasta.path(), QStringLiteral("Despesas Orçamentárias"));
    EXPECT_EQ(QList<double>({arquivoDespesa.value(0), arquivoDespesa.value(1), arquivoDespesa.value(2),
                             arquivoDespesa.value(3), arquivoDespesa.value(4)}),
              despesa);
}

// The sixth bimester's revenue: the next exercise's forecast beside the
// codes of the exercise, ordered by the dotted code; a code only the next
// exercise has is left out.
TEST_F(RelatoriosSIOPSTeste, SixthBimesterRevenueTakesTheNextYearForecast)
{
    // Worked for the whole year: IPTU collected 100 + 50 + 10 = 160; collected total 160 + 300 +
    // 70 = 530; next year's forecast 1100, IPTU's only. Ficha 2 of 2025 (17180000) exists only in
    // 2025 and gives no line.
    inst.exec(QLatin1String(kReceita));
    inst.addNextYearDatabase();
    inst.exec(2025, QStringLiteral(
                        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
                        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1718000000', 'NOVA');"
                        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1100, '11125001');"
                        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (2, '1718000000', 'N', 500, '17180000');"));
    inicia();
    ASSERT_TRUE(EXISTE_BASE_SEGUINTE);
    saidaEmArquivo();
    imprime(QStringLiteral("Receita"), 6);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(impresso, QStringLiteral("RelReceitaSexto"));
    // 19999901 comes first: with no dotted code it sorts before every code that has one.
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("19999901|||300.00|300.00|70.00|-|-|-"),
                          QStringLiteral("11125001|1.1.1.2.50.0.1|IPTU|1000.00|1000.00|160.00|5.00|-|1100.00"),
                          QStringLiteral("13210101|1.3.2.1.01.0.1|Remuneração de Depósitos|0.00|40.00|0.00|-|-|-"),
                          QStringLiteral("17215001|1.7.2.1.50.0.1|Cota-Parte do ICMS|2000.00|2250.00|300.00|-|60.00|-"),
                      }));
    const QString pdf = rel->RelReceitaSexto.TextFileName;
    const QStringList total = linesWith(pdfText(pdf), {QStringLiteral("TOTAL GERAL")});
    ASSERT_EQ(total.size(), 1);
    for (const char *v : {"3.300,00", "3.590,00", "530,00", "1.100,00"})
        EXPECT_TRUE(total.first().contains(QLatin1String(v))) << v << " in " << total.first().toStdString();
    // The column of the next exercise's forecast is headed once.
    EXPECT_TRUE(linesWith(pdfText(pdf), {QStringLiteral("Receitas Orçadas")}).size() == 1);
}

// Printed as the user prints it: the preview of the expense report, from
// where it is saved as PDF, carries the period in its header.
TEST_F(RelatorioDespesa2021, PreviewShowsThePeriodAndSavesThePdf)
{
    inicia();
    const QString pdf = dir.filePath(QStringLiteral("previa.pdf"));
    int paginas = 0;
    QObject contexto;
    // Fires once the print's modal preview is running; the QObject context cancels the call if the
    // test ends before that.
    QTimer::singleShot(0, &contexto, [&] {
        if (auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget())) {
            paginas = preview->Document().pages.size();
            preview->SalvarPDF(pdf);
            preview->btnFechar->click();
        }
    });
    // Bimester 5: from 1 January to 31 October 2021.
    imprime(QStringLiteral("Despesa"), 5);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(paginas, 1);
    const QString texto = pdfText(pdf);
    EXPECT_EQ(linesWith(texto, {QStringLiteral("Despesas de 01/01/2021 a 31/10/2021")}).size(), 1) << texto.toStdString();
    EXPECT_EQ(linesWith(texto, {QStringLiteral("TOTAL GERAL"), QStringLiteral("1.500,00")}).size(), 1) << texto.toStdString();
}

// The preview, the PDF and the file name offered go by the report's printed
// title, not by its system name.
TEST_F(RelatorioDespesa2021, PreviewAndPdfAreTitledAsPrinted)
{
    inicia();
    const QString pdf = dir.filePath(QStringLiteral("previa.pdf"));
    QString titulo, oferecido;
    QObject contexto;
    // The outer call runs inside the preview; it schedules the inner one before clicking Save PDF,
    // whose file dialog blocks until the inner call reads the offered name and cancels. Only then
    // does the preview save the PDF directly and close.
    QTimer::singleShot(0, &contexto, [&] {
        auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        titulo = preview->windowTitle();
        QTimer::singleShot(0, &contexto, [&] {
            if (auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                oferecido = QFileInfo(dialogo->selectedFiles().value(0)).fileName();
                dialogo->reject();
            }
        });
        preview->btnSalvarPDF->click();
        preview->SalvarPDF(pdf);
        preview->btnFechar->click();
    });
    imprime(QStringLiteral("Despesa"), 5);
    EXPECT_EQ(titulo, QStringLiteral("Despesas de 01/01/2021 a 31/10/2021"));
    // The offered file name is the printed title with its slashes turned into hyphens.
    EXPECT_EQ(oferecido, QStringLiteral("Despesas de 01-01-2021 a 31-10-2021.pdf"));
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Title")), QStringLiteral("Despesas de 01/01/2021 a 31/10/2021"));

    // Printed straight to a file, without the preview.
    saidaEmArquivo();
    // Bimester 1 of 2021 ends on 28 February: 2021 is not a leap year.
    imprime(QStringLiteral("Receita"), 1);
    EXPECT_EQ(pdfInfo(rel->RelReceita.TextFileName).value(QStringLiteral("Title")),
              QStringLiteral("Receitas de 01/01/2021 a 28/02/2021"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RelatoriosSIOPSTeste, RelationshipPrintIsTitledByTheVisibleTab)
{
    inicia();
    TFRelacionar tela;
    tela.Relatorio.DeviceType = TReportDevice::PDF;
    // The title follows the active tab, "[Receita]" or "[Despesa]", on the same screen printed
    // twice.
    for (TTabSheet *pagina : {tela.TabSheetReceita, tela.TabSheetDespesa}) {
        for (TTabSheet *p : {tela.TabSheetReceita, tela.TabSheetDespesa, tela.TabSheetDeduz})
            p->setTabVisible(false);
        tela.RzPageControlTipo->setActivePage(pagina);
        tela.FormShow();
        tela.Relatorio.TextFileName = dir.filePath(pagina->objectName() + QStringLiteral(".pdf"));
        tela.BntImprimir->click();
        EXPECT_EQ(pdfInfo(tela.Relatorio.TextFileName).value(QStringLiteral("Title")),
                  pagina == tela.TabSheetReceita ? QStringLiteral("Relacionamento das Tabelas [Receita]")
                                                 : QStringLiteral("Relacionamento das Tabelas [Despesa]"));
    }
}

// The period reaches the statements as day.month.year whatever the
// machine's language and date settings.
TEST_F(RelatoriosSIOPSTeste, PeriodDoesNotDependOnTheMachinesDateSettings)
{
    inst.exec(QLatin1String(kReceita));
    inicia();
    saidaEmArquivo();
    // The locale in force before the test, put back right after the print.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Bimester 1 of 2024 ends on 29 February: the collection and the forecast change of 10/03 are
    // out, so ICMS keeps 2000 updated and IPTU collects only 100.
    imprime(QStringLiteral("Receita"), 1);
    QLocale::setDefault(anterior);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(impresso, QStringLiteral("RelReceita"));
    // 01/01 to 29/02/2024: the collection of 10/03 and the change of 10/03 are outside.
    EXPECT_EQ(linhas, QStringList({
                          QStringLiteral("11125001|1.1.1.2.50.0.1|IPTU|1000.00|1000.00|100.00|5.00|-"),
                          QStringLiteral("13210101|1.3.2.1.01.0.1|Remuneração de Depósitos|0.00|40.00|0.00|-|-"),
                          QStringLiteral("17215001|1.7.2.1.50.0.1|Cota-Parte do ICMS|2000.00|2000.00|300.00|-|60.00"),
                          QStringLiteral("19999901|||300.00|300.00|70.00|-|-"),
                      }));
}

namespace {

// The unpaid commitments and the next exercise's budget of the sixth
// bimester's expense report as given, each read on its own: the reference
// of the statements the report runs instead.
QString RestosDados()
{
    // Unliquidated amounts of the health function at 31 December of the year CADCLI gives, summed
    // per source, source name, sub-function name, SIOPS code and sub-function.
    return QStringLiteral(
        "SELECT C.fonte_stn as FONTE_RECURSO_STN, ft.nome as NOME_FONTE_STN, tbs.nome as NOME_SUBFUNCAO, "
        "D.CONTA_SIOPS_2016 AS CATEC ,C.SUBFUNCAO , CAST(COALESCE(SUM(A.NPROCESSADO),0) AS DOUBLE PRECISION) AS "
        "\"NPROCESSADO\" FROM CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A INNER JOIN DESPES B ON "
        "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = A.FICHA INNER JOIN TABCATEC AS D ON D.CATEC = "
        "A.catec LEFT JOIN tabsubfuncao as tbs on tbs.subfuncao = C.subfuncao left join fonte_stn ft on "
        "C.fonte_stn = ft.fonte_stn WHERE  C.funcao = '10' group by 1,2,3,4,5 order by 1");
}

// Budget of the next year's database for the health function, without extra-budgetary fichas, per
// company, code, names, source and sub-function. Z is that year, used in both dates of
// DESPESA_NIVEL; X is the source part left out: with X "212" the pattern '_.212%' drops
// "1.212.0000" but keeps "1.622.0000".
QString DespesaSeguinteDada(const QString &Z, const QString &X)
{
    return QStringLiteral("SELECT D.EMPRESA, C.CONTA_SIOPS_2016 AS CATEC, ft.nome as NOME_FONTE_STN, tbs.nome as "
                          "NOME_SUBFUNCAO, D.FONTE_STN as FONTE_RECURSO_STN, D.SUBFUNCAO,SUM(A.DOTAC) AS PREV_INICIAL "
                          "FROM DESPESA_NIVEL('01.01.")
        + Z + QStringLiteral("', '31.01.") + Z
        + QStringLiteral("') AS A INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = "
                         "A.CATEC LEFT JOIN tabsubfuncao as tbs on tbs.subfuncao = D.subfuncao left join fonte_stn "
                         "ft on D.fonte_stn = ft.fonte_stn WHERE (D.EXTRA = 'N')  AND (D.FUNCAO like '10%')  AND "
                         "(D.FONTE_STN not like '_.")
        + X + QStringLiteral("%') GROUP BY 1, 2, 3, 4, 5, 6 ");
}

// The field names and types, then every row as exact text, sorted: the
// report merges the rows whatever their order.
QStringList LinhasExatas(TSQLConnection &conexao, const QString &sql)
{
    // Reads a statement into comparable texts. The header lists name:type per field, joined by
    // ";"; each row gives its fields as text with NULL spelled "NULL", so a NULL and an empty text
    // differ. The rows are sorted and only then is the header put in front, so it always stays
    // first.
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    QStringList cabecalho;
    for (int i = 0; i < q.FieldCount(); ++i)
        cabecalho << q.Fields[i]->FieldName + QLatin1Char(':') + QString::number(q.Fields[i]->DataType);
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
            campos << (q.Fields[i]->IsNull() ? QStringLiteral("NULL") : q.Fields[i]->AsString());
        linhas << campos.join(QLatin1Char('|'));
    }
    q.Close();
    linhas.sort();
    linhas.prepend(cabecalho.join(QLatin1Char(';')));
    return linhas;
}

// Prints the sixth bimester's expense report and compares the rows of the
// statements it ran with those of the given ones; answers how many rows
// each gave, so that a case shows it reached rows at all.
QPair<int, int> ConfereRestosESeguinte(TdmRelatorio &rel, const QString &X)
{
    // The statements the report ran are taken from its data sets' CommandText and run again, each
    // on the connection of its year, beside the given ones.
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    const QStringList restos = LinhasExatas(dm->Conexao, RestosDados());
    EXPECT_EQ(LinhasExatas(dm->Conexao, rel.cdsRestos.CommandText), restos);
    const QStringList seguinte =
        LinhasExatas(dm->ConexaoSeg, DespesaSeguinteDada(QString::number(rel.ANO.toInt() + 1), X));
    EXPECT_EQ(LinhasExatas(dm->ConexaoSeg, rel.cdsDespesaSEG.CommandText), seguinte);
    // Each list carries its header, so one is subtracted to give rows; a count of zero would make
    // the comparison pass without proving anything.
    return {int(restos.size()) - 1, int(seguinte.size()) - 1};
}

// Commitments and budget lines that meet on the report's key (source,
// sub-function, SIOPS code) from records that the generation tells apart
// (funding-source complement, MSC type), records of another function,
// a source left out of the next year's budget, and names to join.
const char *kNomes =
    "INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'Atenção Básica');"
    "INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('302', 'Assistência Hospitalar');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (1, '1.500', 'Recursos Livres');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (2, '1.600', 'SUS Federal');";
// Fichas 1 and 2 share source 1.500, sub-function 301 and SIOPS code but differ in funding
// complement and MSC type; their unliquidated 400 - 100 = 300 and 150.25 fall into one row. Ficha
// 3 gives a second row with 70.10; ficha 4, of function 04, none.
const char *kDespesa2024 =
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 'N', '10', '301', '319011', 1000, '1.500', 1002);"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, TIPO_MSC) VALUES (2, 'N', '10', '301', '319011', 500, '1.500', 'SD');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '302', '339030', 300, '1.600');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (4, 'N', '04', '302', '339030', 100, '1.600');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (1, 1, '2024-03-01', 400, '319011');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (2, 2, '2024-03-02', 150.25, '319011');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (3, 3, '2024-05-01', 70.10, '339030');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (4, 4, '2024-05-01', 30, '339030');"
    "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2024-04-01', 100);";
// Fichas 1 and 2 give one row of 1200 + 800.55 = 2000.55 and ficha 4 a second one of 250; ficha
// 3's source 1.622 is left out by "622", ficha 5 is of function 04 and ficha 6 is extra-budgetary.
const char *kDespesa2025 =
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 'N', '10', '301', '319011', 1200, '1.500', 1002);"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (2, 'N', '10', '301', '319011', 800.55, '1.500');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '302', '339030', 700, '1.622');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (4, 'N', '10', '302', '339030', 250, '1.600');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (5, 'N', '04', '302', '339030', 999, '1.600');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (6, 'S', '10', '302', '339030', 55, '1.600');";

}  // namespace

TEST_F(RelatorioDespesa2021, SixthBimesterStatementsGiveTheRowsOfTheGivenOnes)
{
    anoSeguinte();
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 6);
    ASSERT_EQ(impresso, QStringLiteral("RelDespesaSexto"));
    // For 2021 the left-out part is "212". Unliquidated rows: fichas 1, 3 and 4, the last included
    // because the unpaid statement has no EXTRA filter; next year: the three 2022 fichas.
    const QPair<int, int> linhas = ConfereRestosESeguinte(*rel, QStringLiteral("212"));
    EXPECT_EQ(linhas, qMakePair(3, 3));
}

TEST_F(RelatoriosSIOPSTeste, SixthBimesterExpenseStatementsGiveTheRowsOfTheGivenOnes)
{
    inst.exec(QLatin1String(kCategorias) + QLatin1String(kNomes) + QLatin1String(kDespesa2024));
    inst.addNextYearDatabase();
    inst.exec(2025, QLatin1String(kCategorias) + QLatin1String(kNomes) + QLatin1String(kDespesa2025));
    inicia();
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 6);
    ASSERT_EQ(impresso, QStringLiteral("RelDespesaSexto"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // Unpaid: (1.500, 301, 3190110000) from two records, (1.600, 302,
    // 3390300000); next year: (1.500, 301) from two records, (1.600, 302).
    const QPair<int, int> linhas = ConfereRestosESeguinte(*rel, QStringLiteral("622"));
    // Two rows on each side, as worked out for the 2024 and 2025 rows above.
    EXPECT_EQ(linhas, qMakePair(2, 2));
}

// A revenue description longer than its column in the portrait report goes
// on over further lines of the column, whole words on each, none running
// into the amounts.
TEST_F(RelatoriosSIOPSTeste, ALongRevenueDescriptionWrapsInsideItsColumn)
{
    const QString longa = QStringLiteral("Imposto sobre a Propriedade Predial e Territorial Urbana - Principal - "
                                         "Receita de Exercícios Anteriores");
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"),
                         Lista("<ROW CODIGO=\"17215001\" DESCRICAO=\"Cota-Parte do ICMS\" LINHA=\"#25\" "
                               "LINHA_NUMERO=\"25\" TAG=\"#C2\"/>"
                               "<ROW CODIGO=\"11125001\" DESCRICAO=\"Imposto sobre a Propriedade Predial e "
                               "Territorial Urbana - Principal - Receita de Exerc&#237;cios Anteriores\" "
                               "LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>"
                               "<ROW CODIGO=\"13210101\" DESCRICAO=\"Remunera&#231;&#227;o de Dep&#243;sitos\" "
                               "LINHA=\"#12\" LINHA_NUMERO=\"12\" TAG=\"#C1\"/>"));
    inst.exec(QLatin1String(kReceita));
    inicia();
    std::shared_ptr<TReportDocument> documento;
    QObject contexto;
    // The preview's document is copied while the preview is open, then the preview is closed so
    // that the print returns.
    QTimer::singleShot(0, &contexto, [&] {
        if (auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget())) {
            documento = std::make_shared<TReportDocument>(preview->Document());
            preview->btnFechar->click();
        }
    });
    imprime(QStringLiteral("Receita"), 2);
    ASSERT_NE(documento, nullptr);
    ASSERT_EQ(documento->orientation, QPageLayout::Portrait);
    const TReportElement *coluna = rel->RelReceita.Detail.FindElement(QStringLiteral("dbNOME_RECEITA"));
    ASSERT_NE(coluna, nullptr);
    // The description column's left edge on the page, in millimetres: the report's left margin
    // plus the element's left.
    const double esquerda = rel->RelReceita.Margins.left() + coluna->Rect.left();
    QStringList linhas;
    for (const TPageItem &item : documento->pages.first().items) {
        // Only text items that start on that edge, within 0.01 mm, are pieces of a description.
        if (item.kind != TPageItem::Text || qAbs(item.rect.left() - esquerda) > 0.01 || item.text.isEmpty())
            continue;
        // Only pieces of the long description are kept; other descriptions in the same column are
        // not part of it.
        if (!longa.contains(item.text) || item.text == QStringLiteral("IPTU"))
            continue;
        linhas << item.text;
        // No line is wider than its column.
        EXPECT_LE(TextWidthMm(item.font, item.text), coluna->Rect.width() + 0.01) << item.text.toStdString();
    }
    EXPECT_GT(linhas.size(), 1);
    // The pieces, joined by single spaces, give back the whole description: no word was cut, lost
    // or moved.
    EXPECT_EQ(linhas.join(QLatin1Char(' ')), longa);
}

// The next exercise's budget in the sixth bimester's expense report leaves
// out one source, chosen by the exercise: 212 up to 2021, 622 from 2022.
namespace {

// One exercise and the two next-year sources: the one its band leaves out and the one it keeps.
struct TCasoLimite
{
    int ano;
    const char *fora;     // the next year's source the report leaves out
    const char *dentro;   // the one it keeps
};

class LimiteAnoSeguinte : public RelatoriosSIOPSTeste, public ::testing::WithParamInterface<TCasoLimite>
{
protected:
    // GetParam is read in the constructor so the installation is built for the case's exercise.
    LimiteAnoSeguinte() : RelatoriosSIOPSTeste(GetParam().ano, QStringLiteral("ES")) {}
};

// The same two sources in both cases, with their roles swapped between 2021 and 2022.
const TCasoLimite kCasosLimite[] = {{2021, "1.212.0000", "1.622.0000"}, {2022, "1.622.0000", "1.212.0000"}};

}  // namespace

TEST_P(LimiteAnoSeguinte, NextYearBudgetLeavesOutTheSourceOfItsBand)
{
    const int ano = GetParam().ano;
    // The current year needs only one line for the report to print at all; the next year holds the
    // two sources under test.
    inst.exec(QLatin1String(kCategorias)
              + QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES "
                               "(1, 'N', '10', '301', '319011', 1000, '1.500.0000');"));
    inst.addNextYearDatabase();
    inst.exec(ano + 1, QLatin1String(kCategorias)
                           + QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) "
                                            "VALUES (1, 'N', '10', '302', '339030', 200, '1.212.0000');"
                                            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) "
                                            "VALUES (2, 'N', '10', '303', '339030', 300, '1.622.0000');"));
    inicia();
    ASSERT_TRUE(EXISTE_BASE_SEGUINTE);
    saidaEmArquivo();
    imprime(QStringLiteral("Despesa"), 6);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(impresso, QStringLiteral("RelDespesaSexto"));
    // A row counts for a source only when it starts with the source followed by "|", the whole
    // first field.
    auto tem = [&](const char *fonte) {
        return std::any_of(linhas.cbegin(), linhas.cend(),
                           [&](const QString &l) { return l.startsWith(QLatin1String(fonte) + QLatin1Char('|')); });
    };
    EXPECT_FALSE(tem(GetParam().fora)) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tem(GetParam().dentro)) << linhas.join(QLatin1Char('\n')).toStdString();
}

// Each case is named by its year, e.g. "2021", in the test names.
INSTANTIATE_TEST_SUITE_P(Faixas, LimiteAnoSeguinte, ::testing::ValuesIn(kCasosLimite),
                         [](const ::testing::TestParamInfo<TCasoLimite> &i) { return std::to_string(i.param.ano); });
