// Key fields of the audit-court journal: every state's table as the tests'
// own data files hold it (tests/pcasp/chaves_<uf>.tsv, every reference
// written out), the closed world around the tables, the points where a
// builder reads the exercise year, the dispatch through the rules object,
// and the texts prepared on a database that has the journal table.

#include "pcasp/PCASP.CamposChaveTCE.h"
#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "platform/db/DataPacket.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The three forms of the MG funding-source expression.
const QString FONTE_GRUPO_CODIGO = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
// Pads each code with zeros and takes part of it: foncodigo 5 becomes 05 and gives 5, and vingrupo
// 12 becomes 012 and gives 12, so the result is 512. NULLIF turns an empty code into null, and a
// null part makes the whole concatenation null.
const QString FONTE_SUBSTRING = QStringLiteral(
    "SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
    "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
// Concatenates three columns with no padding; its surrounding blanks end up in the key texts,
// which NotableAnswers checks.
const QString FONTE_INDUSO = QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");

// A line of a table file.
struct Esperado
{
    QString uf;
    // Inclusive year band. A dash in the file means open and is stored as INT_MIN or INT_MAX, so
    // the band comparison needs no special case.
    int anoInicial;
    int anoFinal;
    int tipo;
    // Kind as written in the file, matched by exact comparison with the kinds asked.
    QString modo;
    QString forma;   // "names", "text" or "fonte" (a text around {FFiltroFonte})
    // The value without its surrounding double quotes.
    QString valor;
    // One-based line number in the file, counting comments and blank lines; used in messages and
    // to tell which lines were reached.
    int linha;
};

// Reads the state's table file into one entry per data line. Each data line has seven
// tab-separated columns: state, first year, last year, Tipo, kind, form, and a value in double
// quotes. A malformed line or an unreadable file is reported as a test failure; an unreadable file
// gives an empty list, which the caller rejects.
QList<Esperado> carregaTabela(const QString &uf)
{
    const QString caminho = QStringLiteral(SIOPS_SOURCE_DIR "/tests/pcasp/chaves_%1.tsv").arg(uf.toLower());
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << caminho.toStdString();
        return {};
    }
    QList<Esperado> linhas;
    int numero = 0;
    // The text is split on newline only, so a file saved with CRLF endings leaves a carriage
    // return after the closing quote, and every line would be reported as malformed. A final
    // newline leaves an empty last piece, which is skipped.
    const QStringList texto = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    for (const QString &l : texto) {
        ++numero;
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = l.split(QLatin1Char('\t'));
        // A value may not contain a tab, since a tab would add a column.
        if (c.size() != 7 || !c[6].startsWith(QLatin1Char('"')) || !c[6].endsWith(QLatin1Char('"'))) {
            ADD_FAILURE() << caminho.toStdString() << ":" << numero << ": malformed line";
            continue;
        }
        // A year column that is neither a number nor a dash reads as 0 through toInt.
        auto ano = [](const QString &s, int semLimite) { return s == QLatin1String("-") ? semLimite : s.toInt(); };
        // mid strips the quotes: "UG|BALCO" becomes UG|BALCO, and an empty pair of quotes becomes
        // empty text.
        linhas.append({c[0], ano(c[1], INT_MIN), ano(c[2], INT_MAX), c[3].toInt(), c[4], c[5],
                       c[6].mid(1, c[6].size() - 2), numero});
    }
    return linhas;
}

// Turns a table entry into the QVariant the function should return. The names form splits on |,
// keeping empty pieces, so UG|BALCO|FORN_TIPO|FORN_IDENT|| gives six names, the last two empty.
// The fonte form replaces every {FFiltroFonte} with the expression passed in, and the text form is
// returned as written.
QVariant valorEsperado(const Esperado &e, const QString &fonte)
{
    if (e.forma == QLatin1String("names"))
        return QVariant(e.valor.split(QLatin1Char('|')));
    QString texto = e.valor;
    if (e.forma == QLatin1String("fonte"))
        texto.replace(QStringLiteral("{FFiltroFonte}"), fonte);
    // Always gives a string QVariant, so an empty value is still an answer and differs from the
    // invalid QVariant that means no answer.
    return QVariant(texto.isNull() ? QLatin1String("") : texto);
}

// The three outcomes, told apart in a readable form.
std::string descreve(const QVariant &v)
{
    // The tests compare these descriptions, so a names list and a text with the same characters
    // never compare equal, and no result differs from the empty text.
    if (!v.isValid())
        return "<no result>";
    if (v.metaType() == QMetaType::fromType<QStringList>())
        return "names[" + v.toStringList().join(QStringLiteral("|")).toStdString() + "]";
    if (v.metaType() == QMetaType::fromType<QString>())
        return "text\"" + v.toString().toStdString() + "\"";
    return std::string("<unexpected type ") + v.typeName() + ">";
}

// Asks the table function directly with the state, the year text and the funding-source
// expression, with no rules object and no database.
QVariant pergunta(const QString &uf, const QString &exercicio, int tipo, const QString &modo,
                  const QString &fonte = QString())
{
    return CamposChave::CamposChaveTCE({uf, exercicio, fonte}, tipo, modo);
}

// The MG expression that the rules object builds for an ordinary entity.
QString fonteDoAno(int ano)
{
    // 2022 and earlier use the substring form, and 2023 onward the three-column form;
    // DispatchThroughTheRulesObject checks this against the rules object for 2022 and 2023.
    return ano <= 2022 ? FONTE_SUBSTRING : FONTE_INDUSO;
}

// Besides the kinds the tables use, a lowercase a and a null string, which must both give no
// result unless a table lists them.
const QStringList MODOS = {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("G"), QStringLiteral("TCES"),
                           QStringLiteral("TCEG"), QStringLiteral("a"), QString()};

// The states that have a table file here; the generic key set is tested separately.
const QStringList ESTADOS = {QStringLiteral("AC"), QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("MG"),
                             QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                             QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RO"), QStringLiteral("RR"),
                             QStringLiteral("SE"), QStringLiteral("SP")};

}  // namespace

// Years 2012 to 2025, Tipo from -1 to one past the last row and every kind:
// what the table file lists is answered exactly, everything else gives no
// result; and every line of the file is reached.
TEST(CamposChaveTCE, EveryStateAnswersItsTableAndNothingElse)
{
    for (const QString &uf : ESTADOS) {
        const QList<Esperado> tabela = carregaTabela(uf);
        SCOPED_TRACE(uf.toStdString());
        // An ASSERT here ends the whole test, so a missing or empty file stops the test before any
        // other state is checked.
        ASSERT_FALSE(tabela.isEmpty()) << uf.toStdString();
        int ultimo = 0;
        for (const Esperado &e : tabela) {
            EXPECT_EQ(e.uf, uf) << "line " << e.linha;
            // The highest Tipo in the file. The loop below also asks one past it, and -1, where no
            // answer is expected unless a line lists them.
            ultimo = std::max(ultimo, e.tipo);
        }
        QSet<int> alcancadas;
        int diferencas = 0;
        for (int ano = 2012; ano <= 2025; ++ano) {
            for (int tipo = -1; tipo <= ultimo + 1; ++tipo) {
                for (const QString &modo : MODOS) {
                    const Esperado *linha = nullptr;
                    // At most one line may match a given year, Tipo and kind. The message reads
                    // the earlier match only when the assertion fails, which is exactly when that
                    // match is not null.
                    for (const Esperado &e : tabela)
                        if (e.tipo == tipo && e.modo == modo && ano >= e.anoInicial && ano <= e.anoFinal) {
                            ASSERT_EQ(linha, nullptr) << uf.toStdString() << ": lines " << linha->linha << " and "
                                                      << e.linha << " overlap";
                            linha = &e;
                        }
                    // Every state gets MG's expression for the year, but only lines of the fonte
                    // form use it.
                    const QString fonte = fonteDoAno(ano);
                    const QVariant esperado = linha ? valorEsperado(*linha, fonte) : QVariant();
                    if (linha)
                        alcancadas.insert(linha->linha);
                    const QVariant obtido = pergunta(uf, QString::number(ano), tipo, modo, fonte);
                    // Every difference is counted, but only the first ten per state are printed;
                    // the increment runs only when the answers differ.
                    if (descreve(obtido) != descreve(esperado) && ++diferencas <= 10)
                        ADD_FAILURE() << uf.toStdString() << " " << ano << " Tipo " << tipo << " Modo \""
                                      << modo.toStdString() << "\"\n  expected " << descreve(esperado)
                                      << "\n  got      " << descreve(obtido);
                }
            }
        }
        EXPECT_EQ(diferencas, 0) << uf.toStdString();
        for (const Esperado &e : tabela)
            EXPECT_TRUE(alcancadas.contains(e.linha)) << uf.toStdString() << " line " << e.linha << " never applies";
    }
}

// A few answers written out here as well, where a slip would hide in a long table.
TEST(CamposChaveTCE, NotableAnswers)
{
    // The empty text is an answer, not the absence of one.
    EXPECT_EQ(descreve(pergunta("AC", "2024", 0, "S")), "text\"\"");
    EXPECT_EQ(descreve(pergunta("AC", "2024", 0, "G")), "text\"\"");
    EXPECT_EQ(descreve(pergunta("AC", "2024", 0, "A")), "names[UG|BALCO]");
    EXPECT_EQ(descreve(pergunta("AC", "2024", 10, "A")), "<no result>");
    EXPECT_EQ(descreve(pergunta("AC", "2024", 7, "S")), descreve(pergunta("AC", "2024", 4, "S")));
    EXPECT_EQ(descreve(pergunta("AM", "2024", 0, "G")), "<no result>");
    EXPECT_EQ(descreve(pergunta("AM", "2024", 5, "A")), "names[CODRE]");
    EXPECT_EQ(descreve(pergunta("AM", "2024", 34, "A")), "<no result>");
    // For AM Tipo 19, the select and grouping texts differ by one blank after CDSUBFUNCAO.
    EXPECT_TRUE(pergunta("AM", "2024", 19, "S").toString().contains(QStringLiteral("CDSUBFUNCAO,  SUBSTRING")));
    EXPECT_TRUE(pergunta("AM", "2024", 19, "G").toString().contains(QStringLiteral("CDSUBFUNCAO, SUBSTRING")));

    // MG: the expression goes in as it is, its blanks included.
    EXPECT_EQ(pergunta("MG", "2023", 12, "TCES", QStringLiteral("<F>")).toString(),
              QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, "
                             "CONDIA_TCE.FONCODIGO, COALESCE(CONDIA_TCE.FONRO,0) AS FONRO,  <F> AS FONTERECURSO "));
    // An expression with its own leading and trailing blanks adds to the blanks of the text around
    // it, giving three blanks before it and two before AS.
    EXPECT_EQ(pergunta("MG", "2021", 31, "TCES", FONTE_INDUSO).toString(),
              QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, CONDIA_TCE.NUMCONTRATO, "
                             "CONDIA_TCE.ano_contrato, CONDIA_TCE.contrato,   CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||"
                             "CONDIA_TCE.foncodigo  AS FONTERECURSO, CONDIA_TCE.COMPFR_STN "));
    EXPECT_EQ(pergunta("MG", "2020", 18, "TCEG", QStringLiteral("X")).toString(),
              QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO, X"));
    EXPECT_EQ(pergunta("MG", "2022", 11, "A").toStringList().size(), 12);
    EXPECT_EQ(pergunta("MG", "2023", 11, "A").toStringList().size(), 15);
    EXPECT_EQ(descreve(pergunta("MG", "2022", 32, "A")), "<no result>");
    EXPECT_EQ(descreve(pergunta("MG", "2020", 29, "S")), "<no result>");
    EXPECT_EQ(descreve(pergunta("MG", "2021", 0, "TCES")), "<no result>");
    EXPECT_EQ(descreve(pergunta("MG", "2023", 10, "A")), "<no result>");
    EXPECT_EQ(descreve(pergunta("MG", "2020", 16, "s")), "<no result>");
    EXPECT_EQ(pergunta("MG", "2020", 24, "S").toString(), QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO "));
    EXPECT_EQ(pergunta("MG", "2020", 24, "TCEG").toString(), QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO"));

    // PB Tipo 0 groups by a constant text, so every row falls into one group.
    EXPECT_EQ(pergunta("PB", "2024", 0, "G").toString(), QStringLiteral("'Sem conta corrente'"));
    // PB's Tipo 3 key changes between 2021 and 2022, from VINCODIGO's TCE code to the row's own
    // FONCODIGO, and the Tipo 4 names list follows the same boundary.
    EXPECT_EQ(pergunta("PB", "2021", 3, "G").toString(), QStringLiteral("COALESCE(VINCODIGO.VINCODIGO_TCE, '00')"));
    EXPECT_EQ(pergunta("PB", "2022", 3, "G").toString(), QStringLiteral("CONDIA_TCE.FONCODIGO"));
    EXPECT_EQ(pergunta("PB", "2016", 4, "G").toString(), QStringLiteral("REPLACE(CONDIA_TCE.CODRE,'.','') "));
    EXPECT_EQ(pergunta("PB", "2021", 4, "A").toStringList().last(), QStringLiteral("VINCODIGO_TCE"));
    EXPECT_EQ(pergunta("PB", "2022", 4, "A").toStringList().last(), QStringLiteral("FONCODIGO"));

    EXPECT_EQ(pergunta("PE", "2014", 7, "G").toString(), QStringLiteral("VINCODIGO.VINCODIGO_TCE "));
    // PE's Tipo 3 key has one band from 2015 to 2017 and another from 2018 to 2020.
    EXPECT_EQ(pergunta("PE", "2015", 3, "G"), pergunta("PE", "2017", 3, "G"));
    EXPECT_EQ(pergunta("PE", "2020", 3, "G"), pergunta("PE", "2018", 3, "G"));
    EXPECT_NE(pergunta("PE", "2017", 3, "G"), pergunta("PE", "2018", 3, "G"));
    EXPECT_EQ(pergunta("PE", "2020", 2, "A").toStringList().size(), 7);
    EXPECT_EQ(pergunta("PE", "2021", 2, "A").toStringList().size(), 6);
    EXPECT_EQ(descreve(pergunta("PE", "2024", 0, "g")), "<no result>");

    EXPECT_EQ(pergunta("BA", "2013", 8, "A").toStringList().size(), 14);
    EXPECT_EQ(pergunta("BA", "2014", 8, "A").toStringList().size(), 16);
    EXPECT_EQ(descreve(pergunta("BA", "2016", 8, "A")), "names[UG|BALCO|CODLO|UO|UE|NDOC|ANO_DOC]");
    EXPECT_EQ(descreve(pergunta("BA", "2016", 0, "A")), "<no result>");
    // From 2016, BA answers under Tipo 1 what 2015 answered under Tipo 0, and it has no Tipo 0 at
    // all.
    EXPECT_EQ(pergunta("BA", "2016", 1, "S"), pergunta("BA", "2015", 0, "S"));
    EXPECT_EQ(descreve(pergunta("BA", "2015", 99, "A")), "names[UG|BALCO|FICHA_DES]");
    EXPECT_EQ(descreve(pergunta("BA", "2024", 99, "A")), "names[UG|BALCO|FICHA_DES]");
    // The last two names are empty, as the two trailing bars in the description show.
    EXPECT_EQ(descreve(pergunta("PA", "2024", 7, "A")), "names[UG|BALCO|FORN_TIPO|FORN_IDENT||]");
    EXPECT_EQ(pergunta("PA", "2024", 7, "A").toStringList().size(), 6);
    EXPECT_EQ(descreve(pergunta("PA", "2024", 16, "A")), "<no result>");
    EXPECT_EQ(pergunta("PR", "2024", 9, "A").toStringList().size(), 22);
    EXPECT_EQ(descreve(pergunta("PR", "2024", 2, "G")), "<no result>");
    EXPECT_EQ(descreve(pergunta("PR", "2024", 1, "A")), "<no result>");
    EXPECT_EQ(pergunta("PI", "2022", 2, "A"), pergunta("PI", "2023", 2, "A"));
    EXPECT_EQ(pergunta("PI", "2021", 20, "A").toStringList().size(), 6);
    EXPECT_EQ(pergunta("PI", "2022", 20, "A").toStringList().size(), 8);
    EXPECT_EQ(descreve(pergunta("RO", "2016", 1, "A")), "names[UG|BALCO|FONGRUPO|FONCODIGO|FONRO|VINGRUPO|VINCODIGO|ISF]");
    // In 2016, RO's Tipo 1 lists the funding columns that 2017 moved to Tipo 3.
    EXPECT_EQ(descreve(pergunta("RO", "2017", 1, "A")), "names[UG|BALCO|ISF]");
    EXPECT_EQ(pergunta("RO", "2017", 3, "A"), pergunta("RO", "2016", 1, "A"));
    EXPECT_EQ(descreve(pergunta("RO", "2020", 5, "A")), "<no result>");
    EXPECT_EQ(pergunta("RO", "2021", 0, "S").toString(),
              QStringLiteral(" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "));
    EXPECT_EQ(pergunta("RR", "2024", 13, "A").toStringList().last(), QStringLiteral("CONDIA_TCE.NDOC_TIPO"));
    // ANO_DOC appears twice, and the list is returned as it stands.
    EXPECT_EQ(descreve(pergunta("RR", "2024", 10, "A")), "names[UG|BALCO|CODLO|UO|DATA_XML|ANO_DOC|NDOC|ANO_DOC]");
    EXPECT_EQ(pergunta("RR", "2018", 6, "S"), pergunta("RR", "2018", 5, "S"));
    EXPECT_NE(pergunta("RR", "2018", 6, "S"), pergunta("RR", "2019", 6, "S"));
    EXPECT_EQ(pergunta("SP", "2020", 22, "A").toStringList().size(), 7);
    EXPECT_EQ(pergunta("SP", "2021", 24, "A").toStringList().size(), 11);
    EXPECT_EQ(descreve(pergunta("SP", "2024", 39, "A")), "<no result>");
    EXPECT_EQ(descreve(pergunta("SP", "2024", 0, "G")), "<no result>");
    // GO has no table file here, yet it answers this Tipo as SP does.
    EXPECT_EQ(descreve(pergunta("GO", "2019", 30, "S")), descreve(pergunta("SP", "2019", 30, "S")));
}

// Two key texts carried an alias inside them (PE Tipo 0, PI Tipo 2 from
// 2023); as a GROUP BY Firebird refuses it, so it is left out.
TEST(CamposChaveTCE, KeyTextsCarryNoAlias)
{
    // PI Tipo 2 from 2023: the CASE keeps no "AS CONTA_TIPO"; up to 2022 it never had one.
    EXPECT_EQ(pergunta("PI", "2023", 2, "G").toString().count(QStringLiteral(" AS ")), 1);   // only the CAST
    // The S text keeps the alias, since a select list accepts one.
    EXPECT_FALSE(pergunta("PI", "2023", 2, "G").toString().contains(QStringLiteral("AS CONTA_TIPO")));
    EXPECT_TRUE(pergunta("PI", "2023", 2, "S").toString().contains(QStringLiteral("END AS CONTA_TIPO,")));

    // The whole PE Tipo 0 key, written out, with nothing after END but blanks.
    EXPECT_EQ(pergunta("PE", "2024", 0, "G").toString(),
              QStringLiteral("CONDIA_TCE.UG||CONDIA_TCE.BALCO||CASE   WHEN coalesce(CONDIA_TCE.ISF, "
                             "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, "
                             "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END  "));
}

// States without a table of their own, in any spelling but the exact one.
TEST(CamposChaveTCE, GenericKeySet)
{
    // Lowercase spellings, the empty state, an unknown code and states without a table all take
    // the generic key set. The year abc shows that the generic set never reads the year.
    const char *estados[] = {"MA", "RS", "", "ac", "sp", "XX", "TO", "SC"};
    for (const char *uf : estados) {
        for (int tipo : {-5, 0, 99}) {
            EXPECT_EQ(descreve(pergunta(uf, "abc", tipo, "A")), "names[UG|BALCO|ISF]") << uf;
            EXPECT_EQ(descreve(pergunta(uf, "abc", tipo, "S")),
                      "text\"CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                      "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF \"")
                << uf;
            EXPECT_EQ(descreve(pergunta(uf, "abc", tipo, "G")),
                      "text\"CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, "
                      "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)\"")
                << uf;
            // Only A, S and G are answered; any other kind, TCES included, gives nothing.
            for (const char *modo : {"X", "a", "", "TCES"})
                EXPECT_EQ(descreve(pergunta(uf, "abc", tipo, modo)), "<no result>") << uf << " " << modo;
        }
    }
}

// Which calls read the exercise year, and so fail on a year that is not an integer.
TEST(CamposChaveTCE, YearThatIsNotANumber)
{
    // One call, and whether it must raise EConvertError when the year is not an integer.
    struct Caso
    {
        const char *uf;
        int tipo;
        const char *modo;
        bool falha;
    };
    const Caso casos[] = {
        // MG reads the year before anything else.
        {"MG", 0, "A", true}, {"MG", 10, "X", true}, {"MG", -1, "", true},
        // AC and AM have no year bands.
        {"AC", 0, "A", false}, {"AC", 3, "G", false}, {"AM", 19, "S", false}, {"AM", 40, "A", false},
        // PB reads it only for the kinds that have bands.
        {"PB", 0, "S", false}, {"PB", 3, "S", false}, {"PB", 3, "G", true}, {"PB", 4, "A", true},
        {"PB", 4, "S", true}, {"PB", 4, "X", false}, {"PB", 5, "S", false}, {"PB", 5, "G", true},
        {"PB", 6, "G", true}, {"PB", 7, "G", false}, {"PB", 11, "A", false},
        // PE: Tipo 2 to 5 and 7 for every kind they answer; 0, 1 and 6 never.
        {"PE", 0, "G", false}, {"PE", 1, "A", false}, {"PE", 6, "G", false}, {"PE", 2, "A", true},
        {"PE", 3, "S", true}, {"PE", 4, "G", true}, {"PE", 5, "A", true}, {"PE", 7, "G", true},
        {"PE", 2, "X", false}, {"PE", 8, "A", false},
        // BA and RO read it before anything else; MT compares it as text.
        {"BA", 99, "A", true}, {"BA", 200, "X", true}, {"RO", 0, "S", true}, {"RO", -1, "", true},
        {"MT", 0, "A", false}, {"MT", 28, "S", false},
        // PA, PR and SE have no year bands.
        {"PA", 7, "A", false}, {"PR", 3, "G", false}, {"SE", 2, "G", false},
        // PI and SP: the rows with bands read it for every kind, even one they do not answer.
        {"PI", 2, "A", true}, {"PI", 2, "X", true}, {"PI", 15, "S", true}, {"PI", 16, "G", true}, {"PI", 20, "a", true},
        {"PI", 1, "S", false}, {"PI", 14, "G", false},
        {"SP", 2, "A", true}, {"SP", 8, "X", true}, {"SP", 9, "S", true}, {"SP", 22, "A", true}, {"SP", 23, "S", true},
        {"SP", 24, "", true}, {"SP", 27, "A", true}, {"SP", 30, "S", true}, {"SP", 0, "S", false}, {"SP", 10, "A", false},
        {"GO", 23, "G", true}, {"GO", 11, "S", false},
        // RR: the rows that changed in 2019, for "A", "S" and "G" only.
        {"RR", 1, "A", true}, {"RR", 4, "S", true}, {"RR", 5, "G", true}, {"RR", 6, "A", true}, {"RR", 7, "S", true},
        {"RR", 8, "G", true}, {"RR", 12, "A", true}, {"RR", 1, "X", false}, {"RR", 6, "TCES", false},
        {"RR", 2, "A", false}, {"RR", 13, "G", false},
        // The generic key set never reads it.
        {"RS", 0, "S", false},
    };
    // An empty year and a year with a blank inside fail just as plain text does, so the conversion
    // accepts neither.
    for (const char *ano : {"abc", "", "20 24"}) {
        for (const Caso &c : casos) {
            const std::string rotulo = std::string(c.uf) + " Tipo " + std::to_string(c.tipo) + " \"" + c.modo
                                       + "\" year \"" + ano + "\"";
            if (c.falha)
                EXPECT_THROW(pergunta(c.uf, ano, c.tipo, c.modo), EConvertError) << rotulo;
            else
                EXPECT_NO_THROW(pergunta(c.uf, ano, c.tipo, c.modo)) << rotulo;
        }
    }
    // Without the year the unbanded answers are the usual ones.
    EXPECT_EQ(pergunta("PB", "abc", 0, "S").toString(), QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO "));
    // SE has no year bands, so a non-numeric year gives the same Tipo 5 key as 2024.
    EXPECT_EQ(pergunta("SE", "abc", 5, "G"), pergunta("SE", "2024", 5, "G"));
}

// MT compares the exercise with the text "2015": any other text, a year
// with blanks around it included, takes the main table.
TEST(CamposChaveTCE, MatoGrossoComparesTheYearAsText)
{
    // For every Tipo from -1 to 84 and every kind, each of these texts answers exactly as 2016
    // does.
    for (const char *ano : {" 2015", "2015 ", "", "abc", "02015"})
        for (int tipo = -1; tipo <= 84; ++tipo)
            for (const QString &modo : MODOS)
                EXPECT_EQ(descreve(pergunta("MT", ano, tipo, modo)), descreve(pergunta("MT", "2016", tipo, modo)))
                    << "\"" << ano << "\" Tipo " << tipo << " " << modo.toStdString();
    EXPECT_EQ(pergunta("MT", "2015", 3, "S").toString(), QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT"));
    // The same year with a leading blank already takes the main table, whose Tipo 3 adds
    // FORN_TIPO.
    EXPECT_EQ(pergunta("MT", " 2015", 3, "S").toString(),
              QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT"));
    // Tipo 28 exists in the main table but not in the 2015 table.
    EXPECT_EQ(descreve(pergunta("MT", "2015", 28, "A")), "<no result>");
    EXPECT_EQ(descreve(pergunta("MT", "2014", 28, "A")), "names[UG|BALCO|CODDIVIDA_FUNDADA|PROCESSO]");
}

namespace {

// Answers the rules object's construction queries from a table of state
// flags, and records every statement.
class DadosFalsos : public IPCASPDataAccess
{
public:
    // The CNPJ the fake returns for the entity; changed later to match the one named in the
    // configuration file.
    QString cgc = QStringLiteral("01.234.567/0001-89");
    QMap<QString, QString> planoPadrao;   // UF -> UTILIZA_PLANO_PADRAO
    // Every statement received through either method, in order.
    QStringList comandos;

    // Takes the state as the first text between single quotes in the statement, so a statement
    // with WHERE UF = 'AM' reads AM's flag, and a state not in planoPadrao reads N. The revenue
    // and expense flags are always N.
    void RetornaDadosPCASP(const QVariant &SQL, QVariant &Data) override
    {
        comandos << SQL.toString();
        const QString uf = SQL.toString().section(QLatin1Char('\''), 1, 1);
        Data = QVariant::fromValue(pacote({QStringLiteral("UTILIZA_RECEITA_PADRAO"), QStringLiteral("UTILIZA_DESPESA_PADRAO"),
                                           QStringLiteral("UTILIZA_PLANO_PADRAO")},
                                          {QStringLiteral("N"), QStringLiteral("N"), planoPadrao.value(uf, QStringLiteral("N"))}));
    }

    // Answers by a case-sensitive prefix match: a statement starting with select count gets 1, one
    // starting with select pcasp gets S, and any other gets a single CGC row holding cgc.
    void RetornaDados(const QVariant &SQL, QVariant &Data) override
    {
        const QString sql = SQL.toString();
        comandos << sql;
        if (sql.startsWith(QLatin1String("select count")))
            Data = QVariant::fromValue(pacote({QStringLiteral("COUNT")}, {1}));
        else if (sql.startsWith(QLatin1String("select pcasp")))
            Data = QVariant::fromValue(pacote({QStringLiteral("PCASP")}, {QStringLiteral("S")}));
        else
            Data = QVariant::fromValue(pacote({QStringLiteral("CGC")}, {cgc}));
    }

private:
    // Builds a one-row packet whose fields are all declared as strings of size 20, whatever values
    // are put in them.
    static TDataPacket pacote(const QStringList &campos, const QVariantList &valores)
    {
        TDataPacket p;
        for (const QString &c : campos) {
            TPacketField f;
            f.Name = c;
            f.DataType = ftString;
            f.Size = 20;
            p.Fields << f;
        }
        TPacketRow linha;
        for (const QVariant &v : valores)
            linha.Values << v;
        p.Rows << linha;
        return p;
    }
};

}  // namespace

// The rules object answers from the table of its chart state (not of its
// own state), with its own funding-source expression, and runs no statement.
TEST(CamposChaveTCE, DispatchThroughTheRulesObject)
{
    auto dados = std::make_shared<DadosFalsos>();
    dados->planoPadrao.insert(QStringLiteral("AM"), QStringLiteral("S"));
    dados->planoPadrao.insert(QStringLiteral("GO"), QStringLiteral("N"));
    // Every rules object shares the same fake, so they all see its recorded statements and its
    // cgc; -1 is passed as the last argument.
    auto regras = [&](const char *uf, const char *ano) {
        return std::make_shared<TPCASP>(QString::fromLatin1(uf), QString::fromLatin1(ano), dados, -1);
    };
    struct Caso
    {
        const char *uf;
        const char *ano;
        const char *plano;   // the table expected to answer
        QString fonte;
    };
    // AM, marked S in planoPadrao, answers from SP's table. PB, PE and RR fall to SP in their
    // earlier years and answer from their own tables later.
    const Caso casos[] = {
        {"AC", "2024", "AC", QString()},
        {"AM", "2024", "SP", QString()},   // on the standard chart
        {"MG", "2022", "MG", FONTE_SUBSTRING},
        {"MG", "2023", "MG", FONTE_INDUSO},
        {"PB", "2014", "PB", QString()},
        {"PB", "2013", "SP", QString()},
        {"PE", "2014", "PE", QString()},
        {"PE", "2013", "SP", QString()},
        {"MA", "2020", "MA", QString()},
        {"RS", "2024", "RS", QString()},
        {"GO", "2021", "GO", QString()},
        {"RR", "2013", "SP", QString()},
        {"RR", "2019", "RR", QString()},
        {"PI", "2023", "PI", QString()},
        {"MT", "2015", "MT", QString()},
    };
    for (const Caso &c : casos) {
        const auto r = regras(c.uf, c.ano);
        // The chart state is checked first, so a mismatch stops the test before the long
        // comparison.
        ASSERT_EQ(r->UFPlano(), QString::fromLatin1(c.plano)) << c.uf << " " << c.ano;
        // Construction queries are cleared here, so the check after the loop covers only the
        // key-field calls.
        dados->comandos.clear();
        // Tipo -1 to 100 with every kind, each compared with the table function asked for the
        // chart state and the expected expression.
        for (int tipo = -1; tipo <= 100; ++tipo)
            for (const QString &modo : MODOS)
                EXPECT_EQ(descreve(r->CamposChaveTCE(tipo, modo)),
                          descreve(pergunta(c.plano, c.ano, tipo, modo, c.fonte)))
                    << c.uf << " " << c.ano << " Tipo " << tipo << " " << modo.toStdString();
        EXPECT_TRUE(dados->comandos.isEmpty()) << c.uf;
    }

    // The particular MG entity the configuration names keeps its
    // group-and-code expression up to 2017; unnamed, it is like the others.
    dados->cgc = QStringLiteral("11.222.333/0001-81");
    // A temporary folder is handed to the program folder fixture, and RERI.INI is written into it
    // below.
    QTemporaryDir pasta;
    const fixtures::ProgramFolder programa(pasta.path() + QLatin1Char('/'));
    // Before RERI.INI exists, MG 2017 uses the substring form, even though cgc already holds the
    // CNPJ written below.
    EXPECT_EQ(regras("MG", "2017")->FiltroFonte(), FONTE_SUBSTRING);
    QFile ini(pasta.path() + QStringLiteral("/RERI.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section and key name the entity by the same CNPJ that the fake now returns; the file
    // uses CRLF line ends.
    ini.write("[RERI]\r\nCNPJ_Fonte_Grupo_Codigo_MG=11.222.333/0001-81\r\n");
    ini.close();
    // A rules object built after the file exists puts the group-and-code expression into the Tipo
    // 18 key.
    EXPECT_EQ(regras("MG", "2017")->CamposChaveTCE(18, QStringLiteral("TCEG")).toString(),
              QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO,  CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo "));
}

namespace {

// Every table the texts name, joined under the names the texts use.
const char *const ORIGEM =
    " FROM CONDIA_TCE"
    " LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO"
    " LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN TESTE_CONTRATADO DF_CONTR ON DF_CONTR.AUDESP_NUMERO = CONDIA_TCE.FORN_IDENT"
    " LEFT JOIN DESFOR DF_CONC ON DF_CONC.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN RECTAB ON RECTAB.CODRE = CONDIA_TCE.CODRE"
    " LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO = CONDIA_TCE.VINGRUPO AND VINCODIGO.VINCODIGO = CONDIA_TCE.VINCODIGO"
    " LEFT JOIN DESCON ON DESCON.NUMERO = CONDIA_TCE.CONTA"
    " LEFT JOIN DESCON_DETALHE ON DESCON_DETALHE.FK_DESCON = DESCON.PK_DESCON"
    " LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO"
    " LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = CONDIA_TCE.FONGRUPO";

// One MG installation with the journal tables, shared by all tests in the suite; each text the
// table function gives is prepared against it.
class PreparoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        inst = new fixtures::Installation(2024, QStringLiteral("MG"));
        // The schema comes from the test sources; without it nothing could be prepared, so a
        // missing file fails the suite setup.
        QFile esquema(QStringLiteral(SIOPS_SOURCE_DIR "/tests/pcasp/condia_tce.sql"));
        ASSERT_TRUE(esquema.open(QIODevice::ReadOnly));
        inst->exec(QString::fromUtf8(esquema.readAll()));
        // The connection is released from its owning pointer and kept as a static;
        // TearDownTestSuite closes and deletes it before the installation.
        conexao = inst->connect().release();
    }

    static void TearDownTestSuite()
    {
        conexao->Close();
        delete conexao;
        delete inst;
    }

    // The engine's complaint, or empty when the statement prepares.
    static QString prepara(const QString &sql)
    {
        TSQLDataSet ds;
        ds.setSQLConnection(conexao);
        ds.setParamCheck(false);
        ds.setCommandText(sql);
        try {
            ds.setPrepared(true);
        } catch (const Exception &e) {
            // An exception with an empty message still counts as a failure.
            return e.Message().isEmpty() ? QStringLiteral("error") : e.Message();
        }
        return QString();
    }

    // Each distinct select text on its own; a key text that is a column list
    // as the GROUP BY of a statement selecting the matching select text; a
    // key text that is one expression as a selected column and as a GROUP BY.
    static void preparaEstado(const QString &uf, bool chaveEhExpressao, const QString &modoS, const QString &modoG,
                              const QStringList &fontes)
    {
        // Texts repeat across years, Tipos and expressions, so each distinct statement is prepared
        // only once; preparados counts those statements.
        QSet<QString> feitos;
        int preparados = 0;
        for (const QString &fonte : fontes) {
            for (int ano = 2012; ano <= 2025; ++ano) {
                for (int tipo = 0; tipo <= 99; ++tipo) {
                    // toString of no result is empty, so a Tipo without a select text adds no
                    // statement.
                    const QString s = pergunta(uf, QString::number(ano), tipo, modoS, fonte).toString();
                    const QVariant g = pergunta(uf, QString::number(ano), tipo, modoG, fonte);
                    QStringList comandos;
                    if (!s.isEmpty())
                        comandos << QStringLiteral("SELECT ") + s + QLatin1String(ORIGEM);
                    // An empty key text, such as Tipo 0 in AC, is not used as a GROUP BY, since
                    // the clause cannot be empty.
                    if (g.isValid() && !g.toString().isEmpty()) {
                        const QString grupo = QLatin1String(ORIGEM) + QStringLiteral(" GROUP BY ") + g.toString();
                        // A key that is one expression cannot be grouped beside the separate
                        // columns of the select text, so it is prepared as a selected column and
                        // as the only grouping. A column-list key is prepared as the GROUP BY of
                        // the matching select text, which also checks that every selected column
                        // is grouped.
                        if (chaveEhExpressao)
                            comandos << QStringLiteral("SELECT ") + g.toString() + QStringLiteral(" AS CHAVE")
                                            + QLatin1String(ORIGEM)
                                     << QStringLiteral("SELECT COUNT(*)") + grupo;
                        else
                            comandos << QStringLiteral("SELECT ") + s + QStringLiteral(", COUNT(*)") + grupo;
                    }
                    for (const QString &sql : comandos) {
                        if (feitos.contains(sql))
                            continue;
                        feitos.insert(sql);
                        ++preparados;
                        const QString erro = prepara(sql);
                        EXPECT_TRUE(erro.isEmpty()) << uf.toStdString() << " " << ano << " Tipo " << tipo << " "
                                                    << modoS.toStdString() << "/" << modoG.toStdString() << ": "
                                                    << erro.toStdString() << "\n  " << sql.toStdString();
                    }
                }
            }
        }
        // Each state must prepare at least one statement, so a state whose texts are all empty
        // cannot pass unchecked.
        EXPECT_GT(preparados, 0) << uf.toStdString();
    }

    static fixtures::Installation *inst;
    static TSQLConnection *conexao;
};

fixtures::Installation *PreparoTest::inst = nullptr;
TSQLConnection *PreparoTest::conexao = nullptr;

}  // namespace

TEST_F(PreparoTest, TheHarnessRefusesABrokenText)
{
    // A statement the schema accepts prepares, and an unknown column is refused, so prepara does
    // tell the two apart.
    EXPECT_TRUE(prepara(QStringLiteral("SELECT CONDIA_TCE.UG") + QLatin1String(ORIGEM)).isEmpty());
    EXPECT_FALSE(prepara(QStringLiteral("SELECT CONDIA_TCE.NAO_EXISTE") + QLatin1String(ORIGEM)).isEmpty());
    // The PE key text as the table had it, with its alias.
    EXPECT_FALSE(prepara(QStringLiteral("SELECT COUNT(*)") + QLatin1String(ORIGEM)
                         + QStringLiteral(" GROUP BY CONDIA_TCE.UG||CONDIA_TCE.BALCO||CASE   WHEN coalesce(CONDIA_TCE.ISF, "
                                          "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' ELSE '99' END  AS ISF "))
                     .isEmpty());
    // The PI key text of 2023 with the alias it carried after its CASE.
    QString pi = pergunta("PI", "2023", 2, "G").toString();
    // The PI key has exactly one END followed by a comma, so the replace puts the alias in only
    // one place.
    ASSERT_EQ(pi.count(QStringLiteral("END,")), 1);
    pi.replace(QStringLiteral("END,"), QStringLiteral("END AS CONTA_TIPO,"));
    EXPECT_FALSE(prepara(QStringLiteral("SELECT ") + pergunta("PI", "2023", 2, "S").toString() + QStringLiteral(", COUNT(*)")
                         + QLatin1String(ORIGEM) + QStringLiteral(" GROUP BY ") + pi)
                     .isEmpty());
}

TEST_F(PreparoTest, SelectAndKeyTextsPrepare)
{
    preparaEstado(QStringLiteral("AC"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("AM"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("MG"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("PB"), true, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("PE"), true, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("BA"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("PA"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("MT"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("PR"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("PI"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("RO"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("RR"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("SE"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    preparaEstado(QStringLiteral("SP"), false, QStringLiteral("S"), QStringLiteral("G"), {QString()});
    // generic is not a state with a table, so it goes to the generic key set, whose G text is a
    // single expression.
    preparaEstado(QStringLiteral("generic"), true, QStringLiteral("S"), QStringLiteral("G"), {QString()});
}

TEST_F(PreparoTest, MinasGeraisTextsWithEachFundingSourceExpression)
{
    // Each of the three MG expressions is put into the TCES and TCEG texts, since the texts carry
    // the expression unchanged.
    preparaEstado(QStringLiteral("MG"), false, QStringLiteral("TCES"), QStringLiteral("TCEG"),
                  {FONTE_GRUPO_CODIGO, FONTE_SUBSTRING, FONTE_INDUSO});
}
