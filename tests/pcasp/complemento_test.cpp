// The funding-source complements a source admits, by year, kind of record,
// function, revenue code and entity type, delivered as codes into a list of
// texts, as captions into a grid column's pick list or a combo box.

#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "platform/db/SQLConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBGridPickList.h"
#include "InstalacaoPCASPTest.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

// Builds an expected code list. The codes are plain digits, so Latin-1 conversion keeps them
// exactly as written.
QStringList codigos(std::initializer_list<const char *> lista)
{
    QStringList resultado;
    for (const char *c : lista)
        resultado.append(QString::fromLatin1(c));
    return resultado;
}

// Builds expected captions. These carry accented letters and dashes, so the literals are decoded
// as UTF-8 to compare equal with the texts the destinations receive.
QStringList textos(std::initializer_list<const char *> lista)
{
    QStringList resultado;
    for (const char *c : lista)
        resultado.append(QString::fromUtf8(c));
    return resultado;
}

// Reads every combo box entry in index order into one list, so the whole contents of a combo box
// can be compared in a single expectation.
QStringList itens(const QComboBox &combo)
{
    QStringList resultado;
    for (int i = 0; i < combo.count(); ++i)
        resultado.append(combo.itemText(i));
    return resultado;
}

// These captions recur across several expectations. Each is a code, a hyphen and a description,
// and they are compared character for character.
const char *const naoSeAplica = "0000-Não se Aplica";
const char *const ensino = "1001-Identificação das despesas com manutenção e desenvolvimento do ensino";
const char *const saude = "1002-Identificação das despesas com ações e serviços públicos de saúde";
const char *const emendaIndividual = "3110-Transf.União Emenda Parlam. individual";
const char *const emendaBancada = "3120-Transf.União Emenda Parlam. bancada";

// Each test gets a fresh fixture, so the grid and its pick lists start empty in every test.
class ComplementoTest : public InstalacaoPCASPTest
{
protected:
    // Runs the base setup first, then gives the grid three columns and attaches pick lists. Tests
    // read column 1, desc_compfr_stn, for source complements and column 2, COMPFR_STN, for pension
    // complements.
    void SetUp() override
    {
        InstalacaoPCASPTest::SetUp();
        grade.setColumns({{QStringLiteral("FICHA"), QString(), 0},
                          {QStringLiteral("desc_compfr_stn"), QString(), 0},
                          {QStringLiteral("COMPFR_STN"), QString(), 0}});
        // Of attaches the pick lists the tests read back. A grid that never gets one keeps Find
        // returning null, as DestinationsLeftAlone checks.
        pickList = TDBGridPickList::Of(&grade);
    }

    // Makes a new PCASP for the given year on each call, so every case is answered by an instance
    // of its own year. The year stays a string so that a non-numeric year can be tried.
    std::shared_ptr<IPCASP> cria(const QString &ano) { return criaPCASP(QStringLiteral("ES"), ano, 0); }

    TDBGrid grade;
    TDBGridPickList *pickList = nullptr;
};

}  // namespace

// Walks a table of cases through ListaComplementoFonte with a text list as destination, and checks
// both the returned flag and the final contents of the list.
TEST_F(ComplementoTest, SourceComplementsByYearKindAndSource)
{
    struct Caso
    {
        const char *ano;
        const char *fonte;
        const char *natureza;
        const char *funcao;
        const char *receita;
        int tipoEmpresa;
        // Expected list contents after the call, in order. The seed text "antes" never appears
        // here, so the call replaces whatever the list held.
        QStringList codigos;
        // Expected return value. It does not mean codes came back: the 2024 row with function 08
        // yields only 0 and false, and the 2023 row for 1.661.0000 yields 0, 3210 and 3220 yet
        // still false.
        bool resultado;
    };
    // From 2022 the 0 code leads; in the 2021 rows it comes last (1111, 1121, 1123, 0), and the
    // 0.970.000 row leaves the list empty. Codes 3210 and 3220 appear for source 1.899.0000 in
    // 2023 but not in 2022.
    const Caso casos[] = {
        // Expenses from 2022.
        {"2024", "1.500.0000", "D", "12", "", 1, codigos({"0", "1001"}), true},
        {"2024", "1.500.0000", "D", "10", "", 1, codigos({"0", "1002"}), true},
        {"2024", "1.500.0000", "D", "08", "", 1, codigos({"0"}), false},
        {"2023", "1.706.0000", "D", "10", "", 1, codigos({"0", "3110", "3120"}), true},
        {"2023", "1.899.0000", "D", "10", "", 1, codigos({"0", "3110", "3120", "3210", "3220"}), true},
        {"2022", "1.899.0000", "D", "10", "", 1, codigos({"0", "3110", "3120"}), true},
        {"2022", "1.718.0000", "D", "12.361", "", 1, codigos({"0", "1001"}), true},
        {"2022", "1.543.0000", "D", "12", "", 1, codigos({"0", "1070"}), true},
        {"2022", "1.800.0000", "D", "09", "", 1, codigos({"0", "1111", "1121"}), true},
        {"2022", "1.501.0000", "D", "09", "", 8, codigos({"0", "1111", "1121", "2111", "2121"}), true},
        // Revenue from 2022.
        {"2022", "1.540.0000", "R", "", "1715.50.01", 1, codigos({"0", "1070"}), true},
        {"2022", "1.540.0000", "R", "", "1112.50.01", 1, codigos({"0"}), false},
        {"2022", "1.500.0000", "R", "", "1112.50.01", 1, codigos({"0", "1001", "1002"}), true},
        {"2022", "1.718.0000", "R", "", "1719.61.01", 1, codigos({"0", "1001"}), true},
        {"2022", "1.600.0000", "R", "", "1713.50.01", 1, codigos({"0", "3110", "3120"}), true},
        {"2022", "1.801.0000", "R", "", "1218.01.01", 1, codigos({"0", "2111", "2121"}), true},
        // The states' amendments do not change the answer.
        {"2023", "1.661.0000", "R", "", "1723.50.01", 1, codigos({"0", "3210", "3220"}), false},
        {"2023", "1.600.0000", "R", "", "1723.50.01", 1, codigos({"0"}), false},
        {"2023", "1.621.0000", "R", "", "2411.51.91", 1, codigos({"0", "3110", "3120", "3210", "3220"}), true},
        {"2022", "1.621.0000", "R", "", "2411.51.91", 1, codigos({"0"}), false},
        // Another kind of record.
        {"2023", "1.899.0000", "X", "10", "", 1, codigos({"0"}), false},
        // Before 2022.
        {"2021", "0.410.000", "D", "", "", 1, codigos({"1111", "1121", "1123", "0"}), true},
        {"2021", "0.420.000", "R", "", "", 1, codigos({"2111", "2121", "2123", "0"}), true},
        {"2021", "0.550.000", "D", "", "", 1, codigos({"3110"}), true},
        {"2021", "0.940.000", "D", "", "", 1, codigos({"0", "3110", "3120"}), true},
        {"2021", "0.970.000", "D", "", "", 1, codigos({}), false},
        {"2019", "1.211.0000", "D", "", "", 1, codigos({"0", "3110", "3120"}), true},
    };
    // EXPECT rather than ASSERT lets every row run and report, even after an earlier row fails.
    for (const Caso &c : casos) {
        // Labels each failure with year, source, kind and revenue code. Function and entity type
        // are left out, so the first three rows, which differ only by function, share a label.
        const std::string rotulo = std::string(c.ano) + " " + c.fonte + " " + c.natureza + " " + c.receita;
        // Seeded with a marker so the expectation below shows the call cleared the list before
        // filling it, including when it returns false.
        QStringList lista = {QStringLiteral("antes")};
        EXPECT_EQ(cria(QString::fromLatin1(c.ano))
                      ->ListaComplementoFonte(&lista, QString::fromLatin1(c.fonte), QString::fromLatin1(c.natureza),
                                              QString::fromLatin1(c.funcao), QString::fromLatin1(c.receita),
                                              c.tipoEmpresa),
                  c.resultado)
            << rotulo;
        EXPECT_EQ(lista, c.codigos) << rotulo;
    }
}

// On a grid, ListaComplementoFonte puts code-description captions into column 1's pick list and
// leaves column 2's empty. Each call replaces the previous captions.
TEST_F(ComplementoTest, GridColumnReceivesTheCaptions)
{
    EXPECT_TRUE(cria("2024")->ListaComplementoFonte(&grade, "1.899.0000", "D", "10", "", 1));
    EXPECT_EQ(pickList->PickList(1),
              textos({naoSeAplica, emendaIndividual, emendaBancada, "3210-Transf.Estados Emenda Parlam. individual",
                      "3220-Transf.Estados Emenda Parlam. bancada"}));
    EXPECT_EQ(pickList->PickList(2), QStringList());

    // A kind of record without complements still gives the column the first one.
    EXPECT_FALSE(cria("2023")->ListaComplementoFonte(&grade, "1.899.0000", "X", "10", "", 1));
    // Only the not-applicable caption remains, so the five earlier captions were dropped rather
    // than kept.
    EXPECT_EQ(pickList->PickList(1), textos({naoSeAplica}));

    // This revenue call with entity type 8 lists the 2111 and 2121 captions after the two source
    // complements.
    EXPECT_TRUE(cria("2022")->ListaComplementoFonte(&grade, "1.500.0000", "R", "", "1321.01.11", 8));
    EXPECT_EQ(pickList->PickList(1),
              textos({naoSeAplica, ensino, saude,
                      "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)",
                      "2121-Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano Financeiro)"}));

    // Before 2022 the captions use different wording, and the not-applicable caption comes last,
    // matching the code order checked in the table.
    EXPECT_TRUE(cria("2021")->ListaComplementoFonte(&grade, "0.410.000", "D", "", "", 1));
    EXPECT_EQ(pickList->PickList(1), textos({"1111-Plano Previdênciario - Poder Executivo",
                                             "1121-Plano Previdênciario - Poder Legislativo",
                                             "1123-Plano Previdênciario - Tribunal de Contas dos Municípios",
                                             naoSeAplica}));
    // Year 2020 with kind D on source 0.420.000 gives the same three codes as the 2021 revenue row
    // in the table.
    EXPECT_TRUE(cria("2020")->ListaComplementoFonte(&grade, "0.420.000", "D", "", "", 1));
    EXPECT_EQ(pickList->PickList(1), textos({"2111-Plano Financeiro - Poder Executivo",
                                             "2121-Plano Financeiro - Poder Legislativo",
                                             "2123-Plano Financeiro - Tribunal de Contas dos Municípios",
                                             naoSeAplica}));
}

// Each destination starts with a marker, so any change made by a rejected or unsupported call
// shows up.
TEST_F(ComplementoTest, DestinationsLeftAlone)
{
    pickList->AddPickItem(1, QStringLiteral("antes"));
    QStringList lista = {QStringLiteral("antes")};
    QComboBox combo;
    combo.addItem(QStringLiteral("antes"));

    // An empty source (blanks and control characters only) answers false at once.
    EXPECT_FALSE(cria("2024")->ListaComplementoFonte(&grade, " .\t. ", "D", "10", "", 1));
    EXPECT_FALSE(cria("2024")->ListaComplementoFonte(&lista, QString(), "D", "10", "", 1));
    // A year that is not a number: false, nothing touched.
    EXPECT_FALSE(cria("20A2")->ListaComplementoFonte(&grade, "1.500.0000", "D", "10", "", 1));
    EXPECT_FALSE(cria("20A2")->ListaComplementoFonte(&lista, "1.500.0000", "D", "10", "", 1));
    EXPECT_FALSE(cria("20A2")->ListaComplementoPrevidencia(&combo, "1.500.0000", 1));
    // None of the five rejected calls touched the grid column, the list or the combo box.
    EXPECT_EQ(pickList->PickList(1), QStringList{QStringLiteral("antes")});
    EXPECT_EQ(lista, QStringList{QStringLiteral("antes")});
    EXPECT_EQ(itens(combo), QStringList{QStringLiteral("antes")});

    // Other kinds of destination: the answer all the same, nothing filled.
    EXPECT_TRUE(cria("2024")->ListaComplementoFonte(&combo, "1.500.0000", "D", "10", "", 1));
    // A null destination still gets the answer computed from the other arguments.
    EXPECT_TRUE(cria("2024")->ListaComplementoFonte(nullptr, "1.500.0000", "D", "10", "", 1));
    // ListaComplementoPrevidencia does not fill a text list, though it answers true.
    EXPECT_TRUE(cria("2024")->ListaComplementoPrevidencia(&lista, "1.500.0000", 1));
    EXPECT_EQ(itens(combo), QStringList{QStringLiteral("antes")});
    EXPECT_EQ(lista, QStringList{QStringLiteral("antes")});

    // A grid without a complement column, or without pick lists, is unchanged.
    TDBGrid semColuna;
    // A pick list is attached and seeded on column 0, so this grid has pick lists but no
    // complement column.
    semColuna.setColumns({{QStringLiteral("FICHA"), QString(), 0}});
    TDBGridPickList::Of(&semColuna)->AddPickItem(0, QStringLiteral("antes"));
    EXPECT_TRUE(cria("2024")->ListaComplementoFonte(&semColuna, "1.500.0000", "D", "10", "", 1));
    EXPECT_EQ(TDBGridPickList::Find(&semColuna)->PickList(0), QStringList{QStringLiteral("antes")});
    TDBGrid semPickList;
    // This grid has a COMPFR_STN column but Of is never called on it. Find still returns null
    // after the call, so the call does not create pick lists.
    semPickList.setColumns({{QStringLiteral("COMPFR_STN"), QString(), 0}});
    EXPECT_TRUE(cria("2024")->ListaComplementoFonte(&semPickList, "1.500.0000", "D", "10", "", 1));
    EXPECT_EQ(TDBGridPickList::Find(&semPickList), nullptr);
}

// ListaComplementoPrevidencia fills either a combo box, replacing its items on each call, or the
// COMPFR_STN pick list of a grid.
TEST_F(ComplementoTest, PensionComplementsByYearAndSource)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("antes"));

    // Before 2022 the list is empty, and the combo box is emptied.
    EXPECT_FALSE(cria("2021")->ListaComplementoPrevidencia(&combo, "1.800.0000", 1));
    // Returning false here still clears the combo box, unlike the invalid-year call in
    // DestinationsLeftAlone, which left it untouched.
    EXPECT_EQ(combo.count(), 0);

    // Compared character for character: the 1111 to 1141 captions have an en dash before Fundo
    // while 1151 has a hyphen, and the reparticao group uses hyphens throughout.
    const QStringList capitalizacao = textos({
        "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano Previdenciário)",
        "1121-Benefícios previdenciários - Poder Legislativo – Fundo em Capitalização (Plano Previdenciário)",
        "1122-Benefícios previdenciários - Tribunal de Contas – Fundo em Capitalização (Plano Previdenciário)",
        "1123-Benefícios previdenciários - Tribunal de Contas dos Municípios – Fundo em Capitalização (Plano "
        "Previdenciário)",
        "1124-Benefícios previdenciários - Ministério Público de Contas – Fundo em Capitalização (Plano Previdenciário)",
        "1125-Benefícios previdenciários - Ministério Público de Contas dos Municípios – Fundo em Capitalização (Plano "
        "Previdenciário)",
        "1131-Benefícios previdenciários - Tribunal de Justiça – Fundo em Capitalização (Plano Previdenciário)",
        "1132-Benefícios previdenciários - Tribunal de Justiça Militar – Fundo em Capitalização (Plano Previdenciário)",
        "1141-Benefícios previdenciários - Ministério Público – Fundo em Capitalização (Plano Previdenciário)",
        "1151-Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização (Plano Previdenciário)",
    });
    const QStringList reparticao = textos({
        "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)",
        "2121-Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano Financeiro)",
        "2122-Benefícios previdenciários - Tribunal de Contas - Fundo em Repartição (Plano Financeiro)",
        "2123-Benefícios previdenciários - Tribunal de Contas dos Municípios - Fundo em Repartição (Plano Financeiro)",
        "2124-Benefícios previdenciários - Ministério Público de Contas - Fundo em Repartição (Plano Financeiro)",
        "2125-Benefícios previdenciários - Ministério Público de Contas dos Municípios - Fundo em Repartição (Plano "
        "Financeiro)",
        "2131-Benefícios previdenciários - Tribunal de Justiça - Fundo em Repartição (Plano Financeiro)",
        "2132-Benefícios previdenciários - Tribunal de Justiça Militar - Fundo em Repartição (Plano Financeiro)",
        "2141-Benefícios previdenciários - Ministério Público - Fundo em Repartição (Plano Financeiro)",
        "2151-Benefícios previdenciários - Defensoria Pública - Fundo em Repartição (Plano Financeiro)",
    });

    // The same combo box is reused across calls. Each expectation lists only the latest call's
    // items, so every call clears it first.
    EXPECT_TRUE(cria("2022")->ListaComplementoPrevidencia(&combo, "1.800.0000", 1));
    EXPECT_EQ(itens(combo), textos({naoSeAplica}) + capitalizacao);

    // With entity type 8 and source 1.501.0000, both groups follow the not-applicable entry,
    // capitalizacao first.
    EXPECT_TRUE(cria("2023")->ListaComplementoPrevidencia(&combo, "1.501.0000", 8));
    EXPECT_EQ(itens(combo), textos({naoSeAplica}) + capitalizacao + reparticao);

    // Source 1.500.0000 gives the source complements rather than pension ones, so this method
    // returns those as well.
    EXPECT_TRUE(cria("2024")->ListaComplementoPrevidencia(&combo, "1.500.0000", 1));
    EXPECT_EQ(itens(combo), textos({naoSeAplica, ensino, saude}));

    EXPECT_TRUE(cria("2023")->ListaComplementoPrevidencia(&combo, "1.899.0000", 1));
    EXPECT_EQ(itens(combo), textos({naoSeAplica, emendaIndividual, emendaBancada,
                                    "3210-Transf.Estados Emenda Parlam. individual",
                                    "3220-Transf.Estados Emenda Parlam. bancada"}));

    // A grid: only the COMPFR_STN column takes the pension list.
    EXPECT_TRUE(cria("2022")->ListaComplementoPrevidencia(&grade, "1.541.0000", 1));
    // Column 1 stays empty because the pension list goes only to COMPFR_STN, at index 2 in the
    // fixture.
    EXPECT_EQ(pickList->PickList(1), QStringList());
    EXPECT_EQ(pickList->PickList(2),
              textos({naoSeAplica,
                      "1070-Identificação do percentual aplicado no pagamento da remuneração dos profissionais da "
                      "educação básica em efetivo exercício"}));
}
