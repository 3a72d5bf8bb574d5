// The ".IMPT" format: amounts, value fields, family layouts, line codes,
// the Windows-1252 text and the writer of one file.
#include "engine/ArquivoIMPT.h"

#include "platform/os/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the whole file as raw bytes, with no text decoding, so tests can compare exact
// Windows-1252 output. On open failure it returns a marker rather than an empty array, so a
// missing file never matches an expected empty content.
QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

// Lists plain files in name order, which is QDir's default sort. Hidden and system entries are
// included so that dot-prefixed temporary files left behind by a writer would show up and fail the
// comparisons.
QStringList ConteudoPasta(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Amounts always use two decimals, a comma and no grouping. Halves round away from zero, and a
// value that rounds to zero carries no sign. For example, -0.004 gives "0,00" and not "-0,00". The
// half cases 0.125, 0.375 and 2.625 are exact in binary, so they test the rounding rule itself and
// not floating-point noise.
TEST(FormataValorIMPT, RoundsToTwoDecimalsWithDecimalComma)
{
    const struct { double valor; const char *texto; } casos[] = {
        {0.0, "0,00"},
        {-1234.5, "-1234,50"},
        {1234.5, "1234,50"},
        {0.004, "0,00"},
        {-0.004, "0,00"},        // rounds to zero: no sign
        {0.006, "0,01"},
        {0.125, "0,13"},         // exact half: away from zero
        {-0.125, "-0,13"},
        {0.375, "0,38"},
        {-2.625, "-2,63"},
        {7.0, "7,00"},
        {12345678901.23, "12345678901,23"},
        {1234567890123.45, "1234567890123,45"},
        {1e9, "1000000000,00"},  // no thousands grouping
    };
    // Streaming the input value names the failing case, since one test covers every row.
    for (const auto &c : casos)
        EXPECT_EQ(FormataValorIMPT(c.valor), QString::fromUtf8(c.texto)) << c.valor;
}

// The output must not depend on the process-wide default locale, whose decimal and group
// separators differ across these three locales.
TEST(FormataValorIMPT, IgnoresTheDefaultLocale)
{
    // A default-constructed QLocale is a copy of the current default, kept so it can be restored
    // afterwards.
    const QLocale anterior;
    for (const QLocale &l : {QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::Portuguese, QLocale::Brazil),
                             QLocale(QLocale::German, QLocale::Germany)}) {
        // setDefault changes the locale for the whole test process. EXPECT is used rather than
        // ASSERT so the loop always reaches the restore below and later tests don't run under the
        // German locale.
        QLocale::setDefault(l);
        EXPECT_EQ(FormataValorIMPT(1234567.891), QStringLiteral("1234567,89")) << l.name().toStdString();
    }
    QLocale::setDefault(anterior);
}

// A value field is "V<column>:[>R$<amount><]:-[<id>](<label>)". For a column without a value, such
// as column 2 of the cash layout, the amount is left out even when one is passed, which gives
// "[>R$<]".
TEST(CampoValorIMPT, WritesAmountOrNothingBetweenTheMarkers)
{
    const TLayoutIMPT receita = LayoutReceitaIMPT(false);
    EXPECT_EQ(CampoValorIMPT(receita.colunas[0], 1234.5),
              QStringLiteral("V0:[>R$1234,50<]:-[17](Previsão Inicial das Receitas Brutas (a))"));
    const TLayoutIMPT caixa = LayoutDisponibilidadeCaixaIMPT();
    EXPECT_EQ(CampoValorIMPT(caixa.colunas[2], 99.0),
              QStringLiteral("V2:[>R$<]:-[53](Total Até o Bimestre)"));
}

// Passing true adds one budgeted column to the revenue and expense layouts (7→8, 6→7). The cash
// layout shows 2 value-bearing columns out of its 4. The registered-commitments layout has nine
// years of processed, unprocessed and total columns (27) plus four overall columns, which makes
// 31. Only the two per-year amounts carry values: 9 × 2 = 18.
TEST(LayoutIMPT, ValueFieldCountsByFamilyAndBimester)
{
    EXPECT_EQ(LayoutReceitaIMPT(false).colunas.size(), 7);
    EXPECT_EQ(LayoutReceitaIMPT(true).colunas.size(), 8);
    EXPECT_EQ(LayoutDespesaIMPT(false).colunas.size(), 6);
    EXPECT_EQ(LayoutDespesaIMPT(true).colunas.size(), 7);
    EXPECT_EQ(LayoutDespesaCusteadaIMPT(QStringLiteral("52")).colunas.size(), 3);
    EXPECT_EQ(LayoutDisponibilidadeCaixaIMPT().ColunasComValor(), 2);
    EXPECT_EQ(LayoutConsorciosIMPT().colunas.size(), 3);
    const TLayoutIMPT restos = LayoutRestosPorExercicioIMPT(TRestosIMPT::Inscritos, 2023);
    EXPECT_EQ(restos.colunas.size(), 31);
    EXPECT_EQ(restos.ColunasComValor(), 18);
}

// TIPO, TAG and sort order are fixed per family. The paid-by-cost layout passes its argument
// straight through as TIPO. The three commitment-by-year layouts share TIPO family codes but
// differ in TAG between registered and the paid/cancelled files.
TEST(LayoutIMPT, FixedTipoTagAndOrderOfEachFamily)
{
    const struct { TLayoutIMPT layout; const char *tipo; const char *tag; TOrdemIMPT ordem; } casos[] = {
        {LayoutReceitaIMPT(false), "1", "", TOrdemIMPT::PorCodigo},
        {LayoutDespesaIMPT(true), "", "", TOrdemIMPT::PorCodigo},
        {LayoutDespesaCusteadaIMPT(QStringLiteral("52")), "52", "#C3", TOrdemIMPT::PorLinhaNumeroDecrescente},
        {LayoutDespesaCusteadaIMPT(QStringLiteral("53")), "53", "#C3", TOrdemIMPT::PorLinhaNumeroDecrescente},
        {LayoutDisponibilidadeCaixaIMPT(), "38", "#C4", TOrdemIMPT::PorCodigo},
        {LayoutConsorciosIMPT(), "40", "#C3", TOrdemIMPT::PorCodigo},
        {LayoutRestosPorExercicioIMPT(TRestosIMPT::Inscritos, 2023), "41", "#C28", TOrdemIMPT::PorCodigo},
        {LayoutRestosPorExercicioIMPT(TRestosIMPT::Pagos, 2023), "42", "#C25", TOrdemIMPT::PorCodigo},
        {LayoutRestosPorExercicioIMPT(TRestosIMPT::CanceladosPrescritos, 2023), "44", "#C25", TOrdemIMPT::PorCodigo},
    };
    // The TIPO is streamed as context because the layout itself can't be printed.
    for (const auto &c : casos) {
        EXPECT_EQ(c.layout.TIPO, QLatin1String(c.tipo));
        EXPECT_EQ(c.layout.TAG, QLatin1String(c.tag)) << c.tipo;
        EXPECT_EQ(c.layout.ordem, c.ordem) << c.tipo;
    }
}

// The field order is: the record's type, code and line number, then one value field per layout
// column, then LINHA and the tag. The eight amounts fill the eight columns of the sixth-bimester
// revenue layout in order.
TEST(CamposRegistroIMPT, RevenueRecordOfTheSixthBimester)
{
    TRegistroIMPT r{QStringLiteral("1"), QStringLiteral("1.1.1.8.01.1.1"), QStringLiteral("3"),
                    {100.0, 110.0, 95.5, 10.0, 0.0, 19.1, 0.0, 120.0},
                    QStringLiteral("L3"), QStringLiteral("#R")};
    const QStringList esperado = {
        "1", "1.1.1.8.01.1.1", "3",
        "V0:[>R$100,00<]:-[17](Previsão Inicial das Receitas Brutas (a))",
        "V1:[>R$110,00<]:-[15](Previsão Atualizada das Receitas Brutas (b))",
        "V2:[>R$95,50<]:-[18](Receitas Realizadas Brutas (c))",
        "V3:[>R$10,00<]:-[6](Deduções das Receitas (d))",
        "V4:[>R$0,00<]:-[20](Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d))",
        "V5:[>R$19,10<]:-[5](Dedução Para Formação do FUNDEB (f))",
        "V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f))",
        "V7:[>R$120,00<]:-[22](Receitas Orçadas)",
        "L3", "#R"};
    EXPECT_EQ(CamposRegistroIMPT(LayoutReceitaIMPT(true), r), esperado);
}

// Only two amounts are given for seven columns. Every column past the end of the list is written
// as "0,00" rather than left empty or rejected.
TEST(CamposRegistroIMPT, MissingAmountsAreWrittenAsZero)
{
    TRegistroIMPT r{QStringLiteral("3_11"), QStringLiteral("3.3.90.30.00.00"), QStringLiteral("40"),
                    {1.0, 2.0}, QStringLiteral("L40"), QStringLiteral("#D")};
    const QStringList esperado = {
        "3_11", "3.3.90.30.00.00", "40",
        "V0:[>R$1,00<]:-[13](Dotação Inicial)",
        "V1:[>R$2,00<]:-[12](Dotação Atualizada)",
        "V2:[>R$0,00<]:-[9](Despesas Empenhadas)",
        "V3:[>R$0,00<]:-[10](Despesas Liquidadas)",
        "V4:[>R$0,00<]:-[11](Despesas Pagas)",
        "V5:[>R$0,00<]:-[14](Inscritas em restos a pagar não processados)",
        "V6:[>R$0,00<]:-[8](Despesas Orçadas)",
        "L40", "#D"};
    EXPECT_EQ(CamposRegistroIMPT(LayoutDespesaIMPT(true), r), esperado);
}

// Amounts are consumed only by value-bearing columns, counting over those columns and not by
// column number. So V3 gets valores[2] = 3, and the 18th value lands in V25. Total columns stay
// empty. The years run from 2022, one before the exercise passed, back to 2014. Labels are
// compared in full, parentheses included.
TEST(CamposRegistroIMPT, PaidCommitmentsByYearOfExercise2023)
{
    QList<double> valores;
    for (int i = 1; i <= 18; ++i)
        valores << i;
    // The first amount is set apart from the 1..18 run so that V0 visibly takes element 0.
    valores[0] = 12.0;
    TRegistroIMPT r{QStringLiteral("42"), QStringLiteral("5555555501"), QStringLiteral("1"), valores,
                    QStringLiteral("L0"), QStringLiteral("#C25")};
    const QStringList esperado = {
        "42", "5555555501", "1",
        "V0:[>R$12,00<]:-[290](Restos a Pagar Pagos Processados - 2022)",
        "V1:[>R$2,00<]:-[291](Restos a Pagar Pagos não Processados - 2022)",
        "V2:[>R$<]:-[292](Restos a Pagar Pagos Total - 2022)",
        "V3:[>R$3,00<]:-[267]((Restos a Pagar Pagos Processados - 2021)",
        "V4:[>R$4,00<]:-[268](Restos a Pagar Pagos não Processados - 2021)",
        "V5:[>R$<]:-[269](Restos a Pagar Pagos Total - 2021)",
        "V6:[>R$5,00<]:-[150](Restos a Pagar Pagos Processados - 2020)",
        "V7:[>R$6,00<]:-[151]((Restos a Pagar Pagos não Processados - 2020)",
        "V8:[>R$<]:-[152](Restos a Pagar Pagos Total - 2020)",
        "V9:[>R$7,00<]:-[138](Restos a Pagar Pagos Processados - 2019)",
        "V10:[>R$8,00<]:-[139](Restos a Pagar Pagos não Processados - 2019)",
        "V11:[>R$<]:-[140](Restos a Pagar Pagos Total - 2019))",
        "V12:[>R$9,00<]:-[86](Restos a Pagar Pagos Processados - 2018)",
        "V13:[>R$10,00<]:-[87](Restos a Pagar Pagos não Processados - 2018)",
        "V14:[>R$<]:-[88](Restos a Pagar Pagos Total - 2018)",
        "V15:[>R$11,00<]:-[89](Restos a Pagar Pagos Processados - 2017)",
        "V16:[>R$12,00<]:-[90](Restos a Pagar Pagos não Processados - 2017)",
        "V17:[>R$<]:-[91](Restos a Pagar Pagos Total - 2017)",
        "V18:[>R$13,00<]:-[92](Restos a Pagar Pagos Processados - 2016)",
        "V19:[>R$14,00<]:-[93](Restos a Pagar Pagos não Processados - 2016)",
        "V20:[>R$<]:-[94](Restos a Pagar Pagos Total - 2016)",
        "V21:[>R$15,00<]:-[95](Restos a Pagar Pagos Processados - 2015)",
        "V22:[>R$16,00<]:-[96](Restos a Pagar Pagos não Processados - 2015)",
        "V23:[>R$<]:-[97](Restos a Pagar Pagos Total - 2015)",
        "V24:[>R$17,00<]:-[98](Restos a Pagar Pagos Processados - 2014)",
        "V25:[>R$18,00<]:-[99](Restos a Pagar Pagos não Processados - 2014)",
        "V26:[>R$<]:-[100](Restos a Pagar Pagos Total - 2014)",
        "V27:[>R$<]:-[81](Total Exercícios Anteriores)",
        "V28:[>R$<]:-[104](Restos a Pagar Pagos Processados)",
        "V29:[>R$<]:-[105](Restos a Pagar Pagos não Processados)",
        "V30:[>R$<]:-[106](Restos a Pagar Pagos Total)",
        "L0", "#C25"};
    EXPECT_EQ(CamposRegistroIMPT(LayoutRestosPorExercicioIMPT(TRestosIMPT::Pagos, 2023), r), esperado);
}

// Each column's own index must equal its position in the list. The comValor flags must mark only
// the per-year processed and unprocessed amounts, never a total.
TEST(LayoutRestosPorExercicioIMPT, LabelsOfRegisteredAndCancelledFiles)
{
    const TLayoutIMPT inscritos = LayoutRestosPorExercicioIMPT(TRestosIMPT::Inscritos, 2023);
    const struct { int coluna; const char *sufixo; } casosInscritos[] = {
        {0, "<]:-[261](Inscritos Processados - 2022)"},
        {3, "<]:-[147](Inscritos Processados - 2021)"},   // no extra parenthesis here
        {7, "<]:-[136](Inscritos não Processados - 2020)"},
        {11, "<]:-[65](Inscritos Total - 2019)"},
        {24, "<]:-[144](Inscritos Processados - 2014)"},
        {26, "<]:-[146](Inscritos Total - 2014)"},
        {27, "<]:-[81](Total Exercícios Anteriores)"},
        {28, "<]:-[82](Restos a Pagar Inscritos Processados)"},
        {29, "<]:-[83](Restos a Pagar Inscritos não Processados)"},
        {30, "<]:-[84](Restos a Pagar Inscritos Total)"},
    };
    // The suffix is everything after the amount. Comparing it checks the column id and the label
    // text together.
    for (const auto &c : casosInscritos) {
        EXPECT_EQ(inscritos.colunas[c.coluna].coluna, c.coluna);
        EXPECT_EQ(inscritos.colunas[c.coluna].sufixo, QString::fromUtf8(c.sufixo));
    }

    const TLayoutIMPT cancelados = LayoutRestosPorExercicioIMPT(TRestosIMPT::CanceladosPrescritos, 2023);
    const struct { int coluna; const char *sufixo; bool comValor; } casosCancelados[] = {
        {0, "<]:-[293](Restos a Pagar Cancelados Processados - 2022)", true},
        {3, "<]:-[264]((Restos a Pagar Cancelados Processados - 2021)", true},
        {7, "<]:-[154]((Restos a Pagar Cancelados não Processados - 2020)", true},
        {11, "<]:-[143](Restos a Pagar Cancelados Total - 2019))", false},
        {25, "<]:-[122](Restos a Pagar Cancelados não Processados - 2014)", true},
        {28, "<]:-[127](Restos a Pagar Cancelados Processados)", false},
        {30, "<]:-[129](Restos a Pagar Cancelados Total)", false},
    };
    for (const auto &c : casosCancelados) {
        EXPECT_EQ(cancelados.colunas[c.coluna].sufixo, QString::fromUtf8(c.sufixo));
        EXPECT_EQ(cancelados.colunas[c.coluna].comValor, c.comValor) << c.coluna;
    }
}

TEST(Retorna_codigo_Linha, CodeSuffixAndLineNumberOfEachRow)
{
    const struct { int seq; const char *codigo; const char *linha; } casos[] = {
        {0, "01", "1"},   {1, "02", "2"},   {4, "05", "5"},
        {5, "12", "1625"}, {6, "13", "1626"}, {7, "14", "1627"}, {8, "15", "1628"},
        {9, "06", "6"},   {10, "07", "7"},
        {11, "16", "2131"},
        {12, "08", "8"},  {13, "09", "9"},  {14, "10", "10"}, {15, "11", "11"},
        {16, "17", "17"}, {20, "21", "21"}, {98, "99", "99"},
    };
    // The same sequence is asked once for its code and once for its line number, so the two tables
    // stay aligned.
    for (const auto &c : casos) {
        EXPECT_EQ(Retorna_codigo_Linha(QStringLiteral("C"), c.seq), QLatin1String(c.codigo)) << c.seq;
        EXPECT_EQ(Retorna_codigo_Linha(QStringLiteral("L"), c.seq), QLatin1String(c.linha)) << c.seq;
    }
    // Any campo other than "C" asks for the line number.
    EXPECT_EQ(Retorna_codigo_Linha(QStringLiteral("c"), 11), QStringLiteral("2131"));
    EXPECT_EQ(Retorna_codigo_Linha(QString(), 5), QStringLiteral("1625"));
}

TEST(TextoWin1252, KeepsAccentedLettersAndReplacesTheRest)
{
    // Each Portuguese accented letter becomes a single byte. Anything the code page lacks becomes
    // one "?" per character, and a character outside the BMP, stored as two UTF-16 units, still
    // gives only one "?". Literals are split, as in "\xed" "cios", because a hex escape would
    // otherwise absorb the following hex-digit letter.
    const struct { const char *utf8; QByteArray bytes; } casos[] = {
        {"Dotação Inicial", QByteArray("Dota\xe7\xe3o Inicial")},
        {"Exercícios até Orçadas", QByteArray("Exerc\xed" "cios at\xe9 Or\xe7" "adas")},
        {"ÁÉÍÓÚ ÂÊÔ ÃÕ Çº", QByteArray("\xc1\xc9\xcd\xd3\xda \xc2\xca\xd4 \xc3\xd5 \xc7\xba")},
        {"€ – “x” Ÿ", QByteArray("\x80 \x96 \x93x\x94 \x9f")},
        {"中", QByteArray("?")},
        {"a😀b", QByteArray("a?b")},   // one character outside the code page, one "?"
        {"\u0081", QByteArray("?")},   // a control code the code page leaves undefined
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoWin1252(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
}

TEST(OrdenaRegistrosIMPT, OrdersByCodeOrByDescendingLineNumber)
{
    // Only code, line number and LINHA are filled. LINHA serves as a tag to read the resulting
    // order back.
    auto registro = [](const char *codigo, const char *linhaNumero, const char *linha) {
        return TRegistroIMPT{QString(), QLatin1String(codigo), QLatin1String(linhaNumero), {},
                             QLatin1String(linha), QString()};
    };
    QList<TRegistroIMPT> porCodigo = {registro("1.7.2.1.01.0.1", "", "a"), registro("1.1.1.8.01.1.1", "", "b"),
                                      registro("1.7.2.1.01.0.1", "", "c"), registro("1.1.1.2.50.0.1", "", "d")};
    OrdenaRegistrosIMPT(LayoutReceitaIMPT(false), porCodigo);
    QStringList ordem;
    for (const auto &r : porCodigo)
        ordem << r.LINHA;
    EXPECT_EQ(ordem, QStringList({"d", "b", "a", "c"}));

    QList<TRegistroIMPT> porLinha = {registro(" ", "9", "a"), registro(" ", "10", "b"), registro(" ", "2", "c"),
                                     registro(" ", "10", "d")};
    // Paid-by-cost records sort by line number read as a number, descending. Equal numbers keep
    // input order, so b stays before d.
    OrdenaRegistrosIMPT(LayoutDespesaCusteadaIMPT(QStringLiteral("52")), porLinha);
    ordem.clear();
    for (const auto &r : porLinha)
        ordem << r.LINHA;
    // Numeric order: 10 before 9.
    EXPECT_EQ(ordem, QStringList({"b", "d", "a", "c"}));
}

// Each test gets a fresh temporary folder, removed with its contents when the fixture is
// destroyed, so folder listings start empty.
class ArquivoIMPTTest : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    QString Nome(const QString &arquivo) const { return pasta.path() + QLatin1Char('/') + arquivo; }
};

TEST_F(ArquivoIMPTTest, RevenueFileByteForByte)
{
    ASSERT_TRUE(pasta.isValid());
    // A name with "º" and accented letters checks that non-ASCII file names survive writing and
    // the final rename.
    const QString nome = Nome(QStringLiteral("1º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT"));
    QList<TRegistroIMPT> registros = {
        {QStringLiteral("1"), QStringLiteral("1.1.1.8.01.1.1"), QStringLiteral("3"),
         {1000.0, 1200.5, -3.456, 0.004, 0.0, 250.125, 0.0}, QStringLiteral("L3"), QStringLiteral("#R")},
        {QStringLiteral("1"), QStringLiteral("1.1.1.2.50.0.1"), QStringLiteral("2"),
         {1.0, 2.0, 3.0, 4.0, 0.0, 5.0, 0.0}, QStringLiteral("L2"), QStringLiteral("#R")},
    };
    // The records are given out of code order. The writer sorts them, so "1.1.1.2.50.0.1" comes
    // first in the file.
    GravaArquivoIMPT(nome, LayoutReceitaIMPT(false), registros);

    // Each record is one line of ';'-terminated fields, trailing ';' included, ended by CRLF, with
    // the text in Windows-1252. Rounding is visible here: -3.456 → "-3,46", 250.125 → "250,13",
    // 0.004 → "0,00".
    const QByteArray esperado =
        "1;1.1.1.2.50.0.1;2;"
        "V0:[>R$1,00<]:-[17](Previs\xe3o Inicial das Receitas Brutas (a));"
        "V1:[>R$2,00<]:-[15](Previs\xe3o Atualizada das Receitas Brutas (b));"
        "V2:[>R$3,00<]:-[18](Receitas Realizadas Brutas (c));"
        "V3:[>R$4,00<]:-[6](Dedu\xe7\xf5" "es das Receitas (d));"
        "V4:[>R$0,00<]:-[20](Receitas Realizadas da base para c\xe1lculo do percentual de aplicacao em ASPS (e) = (c-d));"
        "V5:[>R$5,00<]:-[5](Dedu\xe7\xe3o Para Forma\xe7\xe3o do FUNDEB (f));"
        "V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f));"
        "L2;#R;\r\n"
        "1;1.1.1.8.01.1.1;3;"
        "V0:[>R$1000,00<]:-[17](Previs\xe3o Inicial das Receitas Brutas (a));"
        "V1:[>R$1200,50<]:-[15](Previs\xe3o Atualizada das Receitas Brutas (b));"
        "V2:[>R$-3,46<]:-[18](Receitas Realizadas Brutas (c));"
        "V3:[>R$0,00<]:-[6](Dedu\xe7\xf5" "es das Receitas (d));"
        "V4:[>R$0,00<]:-[20](Receitas Realizadas da base para c\xe1lculo do percentual de aplicacao em ASPS (e) = (c-d));"
        "V5:[>R$250,13<]:-[5](Dedu\xe7\xe3o Para Forma\xe7\xe3o do FUNDEB (f));"
        "V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f));"
        "L3;#R;\r\n";
    EXPECT_EQ(LeArquivo(nome), esperado);
    // Only the final file is left in the folder.
    EXPECT_EQ(ConteudoPasta(pasta.path()),
              QStringList({QStringLiteral("1º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT")}));
}

TEST_F(ArquivoIMPTTest, CancelledCommitmentFileStartsWithBlankCodeAndDescendingLines)
{
    ASSERT_TRUE(pasta.isValid());
    const QString nome = Nome(QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT"));
    // The same layout supplies TIPO and TAG to the records, as a caller would.
    const TLayoutIMPT layout = LayoutDespesaCusteadaIMPT(QStringLiteral("52"));
    QList<TRegistroIMPT> registros = {
        {layout.TIPO, QStringLiteral(" "), QStringLiteral("300"), {10.0, 5.0, 2.5}, QStringLiteral("L1"), layout.TAG},
        {layout.TIPO, QStringLiteral(" "), QStringLiteral("1002"), {0.0, 0.0, -1.0}, QStringLiteral("L2"), layout.TAG},
    };
    GravaArquivoIMPT(nome, layout, registros);
    const QByteArray esperado =
        "52; ;1002;V0:[>R$0,00<]:-[9](Despesas Empenhadas);V1:[>R$0,00<]:-[10](Despesas Liquidadas);"
        "V2:[>R$-1,00<]:-[11](Despesas Pagas);L2;#C3;\r\n"
        "52; ;300;V0:[>R$10,00<]:-[9](Despesas Empenhadas);V1:[>R$5,00<]:-[10](Despesas Liquidadas);"
        "V2:[>R$2,50<]:-[11](Despesas Pagas);L1;#C3;\r\n";
    EXPECT_EQ(LeArquivo(nome), esperado);
}

TEST_F(ArquivoIMPTTest, CashAvailabilityRecordWithEmptyValueFields)
{
    ASSERT_TRUE(pasta.isValid());
    const QString nome = Nome(QStringLiteral("Disponibilidade de Caixa.IMPT"));
    const TLayoutIMPT layout = LayoutDisponibilidadeCaixaIMPT();
    // The code is a base plus the two-digit code for sequence 5 ("12"), giving "5555555512", and
    // the line is "1625". Only two amounts are given: the 0.0 one still prints "0,00", while the
    // two columns without values print empty.
    GravaArquivoIMPT(nome, layout,
                     {{layout.TIPO, QStringLiteral("55555555") + Retorna_codigo_Linha(QStringLiteral("C"), 5),
                       Retorna_codigo_Linha(QStringLiteral("L"), 5), {1500.75, 0.0}, QStringLiteral("L5"), layout.TAG}});
    const QByteArray esperado =
        "38;5555555512;1625;V0:[>R$1500,75<]:-[51](At\xe9 o Bimestre (Fundo de Sa\xfa" "de));"
        "V1:[>R$0,00<]:-[52](At\xe9 o Bimestre (Cons\xf3rcios P\xfa" "blicos em Sa\xfa" "de));"
        "V2:[>R$<]:-[53](Total At\xe9 o Bimestre);V3:[>R$<]:-[54](Total disponibilidade at\xe9 o bimestre);"
        "L5;#C4;\r\n";
    EXPECT_EQ(LeArquivo(nome), esperado);
}

TEST_F(ArquivoIMPTTest, NoRecordsGiveAnEmptyFile)
{
    ASSERT_TRUE(pasta.isValid());
    const QString nome = Nome(QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT"));
    // Even with no records, the file must exist and be empty, with no lines and no CRLF.
    GravaArquivoIMPT(nome, LayoutConsorciosIMPT(), {});
    ASSERT_TRUE(QFile::exists(nome));
    // The size is checked directly because LeArquivo's marker is meant only for a failed open.
    EXPECT_EQ(QFileInfo(nome).size(), 0);
}

TEST_F(ArquivoIMPTTest, SecondRunReplacesTheFile)
{
    ASSERT_TRUE(pasta.isValid());
    const QString nome = Nome(QStringLiteral("x.IMPT"));
    // The old content is longer than the new, so any leftover tail from an untruncated in-place
    // write would show up in the comparison.
    QFile antigo(nome);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("conteudo antigo, mais longo que o novo\r\n");
    antigo.close();

    // Used directly, TArquivoIMPT writes a line per GravaCampos call. Conclui completes the file
    // under its final name, replacing the existing one.
    TArquivoIMPT arquivo(nome);
    arquivo.GravaCampos({QStringLiteral("a"), QStringLiteral("b")});
    arquivo.Conclui();
    EXPECT_EQ(LeArquivo(nome), QByteArray("a;b;\r\n"));
    // Only the final name remains, with no temporary or backup beside it.
    EXPECT_EQ(ConteudoPasta(pasta.path()), QStringList({QStringLiteral("x.IMPT")}));
}

TEST_F(ArquivoIMPTTest, FailureInTheMiddleLeavesNoFile)
{
    ASSERT_TRUE(pasta.isValid());
    const QString completo = Nome(QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"));
    // A file completed before the failure must survive it.
    GravaArquivoIMPT(completo, LayoutDisponibilidadeCaixaIMPT(), {});

    const QString nome = Nome(QStringLiteral("1º_Bimestre_Despesa por fonte.IMPT"));
    // A file of the same name from an earlier run.
    QFile antigo(nome);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("1;antigo;\r\n");
    antigo.close();

    const TLayoutIMPT layout = LayoutConsorciosIMPT();
    // The TArquivoIMPT is destroyed during stack unwinding without Conclui having been called.
    // That must discard its temporary output and leave the old file of that name alone.
    auto gravaEFalha = [&] {
        TArquivoIMPT arquivo(nome);
        arquivo.GravaRegistro(layout, {layout.TIPO, QStringLiteral("5555555501"), QStringLiteral("1"),
                                       {1.0, 2.0, 3.0}, QStringLiteral("L0"), layout.TAG});
        throw Exception(QStringLiteral("falha no meio da gravação"));
    };
    EXPECT_THROW(gravaEFalha(), Exception);

    // No partial file: the earlier file of that name stays as it was, the
    // file completed before the failure stays, no temporary file is left.
    EXPECT_EQ(ConteudoPasta(pasta.path()),
              QStringList({QStringLiteral("1º_Bimestre_Despesa por fonte.IMPT"),
                           QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")}));
    EXPECT_EQ(LeArquivo(nome), QByteArray("1;antigo;\r\n"));
}

TEST_F(ArquivoIMPTTest, MissingFolderRaisesPortugueseError)
{
    ASSERT_TRUE(pasta.isValid());
    // The subfolder doesn't exist, so the constructor itself must throw rather than fail later on
    // write.
    const QString nome = Nome(QStringLiteral("nao-existe/arquivo.IMPT"));
    try {
        TArquivoIMPT arquivo(nome);
        // Reached only if the constructor returned. FAIL records the failure and leaves the test.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível criar o arquivo ") + nome))
            << e.Message().toStdString();
    }
    // A failed construction must leave nothing in the folder, temporary files included.
    EXPECT_TRUE(ConteudoPasta(pasta.path()).isEmpty());
}

TEST_F(ArquivoIMPTTest, ASetShowsItsFilesOnlyWhenPublishedAndAnUnpublishedSetLeavesNothing)
{
    ASSERT_TRUE(pasta.isValid());
    const int kArquivos = 40;
    // Numbers are zero-padded to two digits ("07") so name order matches creation order, and the
    // list built in the loop equals the sorted listing. Unpadded, "10" would sort before "2".
    auto nomeDe = [&](int i) { return Nome(QStringLiteral("6º_Bimestre_Arquivo %1.IMPT").arg(i, 2, 10, QLatin1Char('0'))); };
    // The text goes out in Windows-1252: "ç" is one byte.
    auto conteudoDe = [](int i) { return QByteArray::number(i) + ";\xE7;\r\n"; };
    QStringList esperados;
    {
        TConjuntoArquivosIMPT conjunto(pasta.path(), QStringLiteral("6º_Bimestre_"));
        for (int i = 0; i < kArquivos; ++i) {
            // Given a set, a completed file stays under a dot-prefixed temporary name. It is
            // hidden until the set publishes, even after this object is destroyed at the end of
            // the iteration.
            TArquivoIMPT arquivo(nomeDe(i), &conjunto);
            arquivo.GravaCampos({QString::number(i), QStringLiteral("ç")});
            arquivo.Conclui();
            esperados << QFileInfo(nomeDe(i)).fileName();
        }
        // Written, and still hidden under temporary names.
        const QStringList antes = ConteudoPasta(pasta.path());
        // All 40 files exist, but only as temporaries, so a reader of the folder sees no partial
        // set.
        EXPECT_EQ(antes.size(), kArquivos);
        for (const QString &nome : antes)
            EXPECT_TRUE(nome.startsWith(QLatin1Char('.'))) << nome.toStdString();
        // Publishing inside the scope matters: the set's destructor runs at the closing brace and,
        // per the second block below, leaves no trace of an unpublished set.
        conjunto.Publica();
    }
    // After publishing, exactly the final names remain, with no temporaries left over.
    EXPECT_EQ(ConteudoPasta(pasta.path()), esperados);
    for (int i = 0; i < kArquivos; ++i) {
        EXPECT_EQ(LeArquivo(nomeDe(i)), conteudoDe(i));
        // Readable by the other users' tools, writable by its owner only.
        const QFileDevice::Permissions p = QFileInfo(nomeDe(i)).permissions();
        // Files must be readable by group and others, writable by the owner, and not writable by
        // others.
        EXPECT_TRUE(p.testFlag(QFileDevice::ReadOther) && p.testFlag(QFileDevice::ReadGroup)
                    && p.testFlag(QFileDevice::WriteOwner) && !p.testFlag(QFileDevice::WriteOther))
            << nomeDe(i).toStdString();
    }

    // A set given up after its files were written (and handed to be
    // synced) leaves the folder as the published set left it.
    {
        // A second set over the same names is completed file by file but never published.
        TConjuntoArquivosIMPT conjunto(pasta.path(), QStringLiteral("6º_Bimestre_"));
        for (int i = 0; i < kArquivos; ++i) {
            TArquivoIMPT arquivo(nomeDe(i), &conjunto);
            arquivo.GravaCampos({QStringLiteral("outro")});
            arquivo.Conclui();
        }
    }
    // Destroying the unpublished set removes its temporaries and leaves the published files
    // unchanged.
    EXPECT_EQ(ConteudoPasta(pasta.path()), esperados);
    // One file is read back to confirm the first set's content survived byte for byte.
    EXPECT_EQ(LeArquivo(nomeDe(7)), conteudoDe(7));
}
