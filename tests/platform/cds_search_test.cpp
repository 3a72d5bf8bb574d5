// Filters, indexes, FindKey, Locate and Lookup of the client data set,
// over one small fixture whose expected orders were worked out by hand.

#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// One fixture record: only id is a plain int, so any other column can hold an empty QVariant,
// which fill stores as NULL.
struct Row
{
    int id;
    QVariant codigo, nome, valor, qtd, dia, ativo;
};

// Natural order is the order of this table.
const Row kRows[] = {
    {1, "1.1", QString::fromUtf8("Água"), 10.5, 3, QDate(2024, 1, 10), true},
    {2, "1.10", "banana", QVariant(), 1, QVariant(), false},
    {3, "1.2", "Banana", 7.0, QVariant(), QDate(2024, 2, 1), true},
    {4, "2", QVariant(), 0.0, 2, QDate(2023, 12, 31), QVariant()},
    {5, "1.1", "abacaxi", 10.5, 5, QDate(2024, 1, 10), false},
    {6, "10_5", "50% off", -1.0, 0, QDate(2024, 3, 5), true},
};

// Defines the seven columns, appends every kRows entry in table order, then merges the change log
// so the appended rows become the base data rather than pending inserts. It ends on the first
// record. Every expected ID list below assumes that natural order is the order of kRows.
void fill(TClientDataSet &cds)
{
    cds.FieldDefs.Add("ID", ftInteger);
    cds.FieldDefs.Add("CODIGO", ftString, 10);
    cds.FieldDefs.Add("NOME", ftString, 30);
    cds.FieldDefs.Add("VALOR", ftFloat);
    cds.FieldDefs.Add("QTD", ftInteger);
    cds.FieldDefs.Add("DIA", ftDate);
    cds.FieldDefs.Add("ATIVO", ftBoolean);
    cds.CreateDataSet();
    for (const Row &r : kRows) {
        cds.Append();
        cds.FieldByName("ID")->setAsInteger(r.id);
        cds.FieldByName("CODIGO")->setValue(r.codigo);
        cds.FieldByName("NOME")->setValue(r.nome);
        cds.FieldByName("VALOR")->setValue(r.valor);
        cds.FieldByName("QTD")->setValue(r.qtd);
        cds.FieldByName("DIA")->setValue(r.dia);
        cds.FieldByName("ATIVO")->setValue(r.ativo);
        cds.Post();
    }
    cds.MergeChangeLog();
    cds.First();
}

// Walks from First to Eof under whatever filter and index are active, so the result is exactly the
// visible records in view order; it leaves the cursor at Eof.
std::vector<int> ids(TClientDataSet &cds)
{
    std::vector<int> out;
    for (cds.First(); !cds.Eof(); cds.Next())
        out.push_back(cds.FieldByName("ID")->AsInteger());
    return out;
}

}  // namespace

TEST(CdsSearch, FilterExpressions)
{
    // Options of 0 compare case-sensitively and treat a trailing '*' as a prefix match. So "CODIGO
    // = '1.*'" finds 1, 2, 3 and 5, while foNoPartialCompare finds none because no code is
    // literally "1.*". "NOME = ''" finds record 4, whose name is NULL.
    struct Case { const char *filter; TFilterOptions options; std::vector<int> expected; };
    const Case cases[] = {
        {"CODIGO = '1.1'", 0, {1, 5}},
        {"CODIGO <> '1.1'", 0, {2, 3, 4, 6}},
        {"VALOR > 7", 0, {1, 5}},
        {"VALOR >= 7", 0, {1, 3, 5}},
        {"VALOR < 0", 0, {6}},
        {"VALOR <= 0", 0, {4, 6}},
        {"NOME LIKE 'B%'", 0, {3}},
        {"NOME LIKE 'b%'", 0, {2}},
        {"nome like '_anana'", 0, {2, 3}},
        {"NOME LIKE '50%'", 0, {6}},
        {"CODIGO LIKE '1._'", 0, {1, 3, 5}},
        {"CODIGO LIKE '10_5'", 0, {6}},
        {" CODIGO LIKE  '1.1%'", 0, {1, 2, 5}},
        {"NOME IS NULL", 0, {4}},
        {"NOME IS NOT NULL", 0, {1, 2, 3, 5, 6}},
        {"VALOR IS NULL OR QTD IS NULL", 0, {2, 3}},
        {"NOT (CODIGO = '1.1') AND ATIVO = TRUE", 0, {3, 6}},
        {"ATIVO = FALSE", 0, {2, 5}},
        {"(CODIGO='1.1')OR(QTD=2)", 0, {1, 4, 5}},
        {"((QTD>1)and(QTD<5))", 0, {1, 4}},
        {"Upper(NOME) LIKE '%BANANA%'", 0, {2, 3}},
        {"NOT NOME LIKE '%a%'", 0, {6}},
        {"DIA = '10/01/2024'", 0, {1, 5}},
        {"DIA < '2024-01-01'", 0, {4}},
        {"QTD IN (1, 2, 3)", 0, {1, 2, 4}},
        {"QTD + 1 = 4", 0, {1}},
        {"CODIGO = '1.*'", 0, {1, 2, 3, 5}},
        {"CODIGO = '1.*'", foNoPartialCompare, {}},
        {"NOME = 'BANANA'", 0, {}},
        {"NOME = 'BANANA'", foCaseInsensitive, {2, 3}},
        {"NOME LIKE 'ba%'", foCaseInsensitive, {2, 3}},
        {"NOME = ''", 0, {4}},
        {"", 0, {1, 2, 3, 4, 5, 6}},
    };
    TClientDataSet cds;
    fill(cds);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // Filtering is switched off before the options and text change, so each case filters the
        // full fixture instead of the previous case's result.
        cds.setFiltered(false);
        cds.setFilterOptions(c.options);
        cds.setFilter(QString::fromUtf8(c.filter));
        cds.setFiltered(true);
        EXPECT_EQ(ids(cds), c.expected);
        // RecordCount counts only the records that pass the filter, matching the walk.
        EXPECT_EQ(cds.RecordCount(), int(c.expected.size()));
    }
}

TEST(CdsSearch, BadFilterIsRefusedAndThePreviousOneStays)
{
    TClientDataSet cds;
    cds.Name = "cdsAux";
    fill(cds);
    // A valid filter is made active first, so each refused expression can be shown to leave both
    // the filter text and the visible records untouched.
    cds.setFilter("ATIVO = TRUE");
    cds.setFiltered(true);
    struct Case { const char *filter; const char *message; };
    const Case cases[] = {
        {"XYZ = 1", "cdsAux: Field 'XYZ' not found"},
        {"CODIGO = ", "Expressão de filtro inválida: expressão incompleta em \"CODIGO =\""},
        {"NOME LIKE 'a", "Expressão de filtro inválida: texto entre aspas sem fechamento em \"NOME LIKE 'a\""},
        {"(QTD = 1", "Expressão de filtro inválida: esperado \")\" em \"(QTD = 1\""},
        {"QTD = 1 QTD", "Expressão de filtro inválida: texto inesperado \"QTD\" em \"QTD = 1 QTD\""},
        {"Soma(QTD) > 1", "Expressão de filtro inválida: função desconhecida \"Soma\" em \"Soma(QTD) > 1\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            // The expression is checked on assignment while Filtered is already true, so the error
            // comes from setFilter itself and not from a later walk.
            cds.setFilter(c.filter);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(cds.Filter(), "ATIVO = TRUE");
        EXPECT_EQ(ids(cds), (std::vector<int>{1, 3, 6}));
    }
}

TEST(CdsSearch, IndexOrders)
{
    // In "VALOR;QTD", NULL (2) comes first, then -1 (6), 0 (4) and 7 (3). The 10.5 tie between 1
    // and 5 is broken by QTD, 3 before 5. In "CODIGO;NOME", the "1.1" tie puts 5 ("abacaxi")
    // before 1 ("Água"). An empty field list restores natural order.
    struct Case { const char *indexFields; std::vector<int> expected; };
    // Text in code-unit order ('.' < '0' < 'B' < 'a' < 'Á'), NULLs first, ties in natural order.
    const Case cases[] = {
        {"CODIGO", {1, 5, 2, 3, 6, 4}},
        {"NOME", {4, 6, 3, 5, 2, 1}},
        {"VALOR;QTD", {2, 6, 4, 3, 1, 5}},
        {"DIA", {2, 4, 1, 5, 3, 6}},
        {"ATIVO", {4, 2, 5, 1, 3, 6}},
        {"CODIGO;NOME", {5, 1, 2, 3, 6, 4}},
        {"", {1, 2, 3, 4, 5, 6}},
    };
    TClientDataSet cds;
    fill(cds);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.indexFields);
        cds.setIndexFieldNames(c.indexFields);
        EXPECT_EQ(ids(cds), c.expected);
    }
}

TEST(CdsSearch, NamedIndexesWithDescendingAndCaseInsensitiveFields)
{
    TClientDataSet cds;
    fill(cds);
    // For the descending VALOR order, 10.5 (1 and 5, in natural order) comes first, then 7, 0 and
    // -1. NULL (2) moves to the end, since NULLs, which sort first ascending, sort last
    // descending.
    cds.IndexDefs.Add("IX_VALOR", "VALOR", ixDescending);
    // Only QTD is descending here, so within CODIGO "1.1", QTD 5 (record 5) comes before QTD 3
    // (record 1).
    cds.IndexDefs.Add("IX_COD_QTD", "CODIGO;QTD").DescFields = "QTD";
    // Ignoring case makes "banana" (2) and "Banana" (3) equal, so they keep natural order, while
    // "Água" still sorts after every unaccented name.
    cds.IndexDefs.Add("IX_NOME", "NOME", ixCaseInsensitive);
    cds.setIndexName("IX_VALOR");
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 5, 3, 4, 6, 2}));
    cds.setIndexName("IX_COD_QTD");
    EXPECT_EQ(ids(cds), (std::vector<int>{5, 1, 2, 3, 6, 4}));
    cds.setIndexName("IX_NOME");
    EXPECT_EQ(ids(cds), (std::vector<int>{4, 6, 5, 2, 3, 1}));
    // A refused index name or field list leaves the previous index active, as the checks on
    // IndexName and the walk show.
    EXPECT_THROW(cds.setIndexName("NAO_EXISTE"), EDatabaseError);
    EXPECT_EQ(cds.IndexName(), "IX_NOME");
    EXPECT_THROW(cds.setIndexFieldNames("CODIGO;XYZ"), EDatabaseError);
    EXPECT_EQ(ids(cds), (std::vector<int>{4, 6, 5, 2, 3, 1}));
}

TEST(CdsSearch, IndexKeepsTheCurrentRecordAndFollowsAPost)
{
    TClientDataSet cds;
    fill(cds);
    cds.setIndexFieldNames("CODIGO");
    cds.setFilter("ATIVO = TRUE");
    cds.setFiltered(true);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 3, 6}));
    ASSERT_TRUE(cds.Locate("ID", 3));
    cds.setIndexFieldNames("VALOR");
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 3);   // still current
    // RecNo is the position inside the filtered and indexed view, not in natural order.
    EXPECT_EQ(cds.RecNo(), 2);                            // -1 (6), 7 (3), 10.5 (1)

    // An edit moves the record to its new place and the cursor with it.
    cds.Edit();
    // With -5 as its value, record 3 becomes the smallest VALOR in the view, ahead of -1 (6) and
    // 10.5 (1).
    cds.FieldByName("VALOR")->setAsFloat(-5);
    cds.Post();
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(cds.RecNo(), 1);
    // A record that leaves the filter leaves the view.
    cds.Edit();
    cds.FieldByName("ATIVO")->setAsBoolean(false);
    cds.Post();
    EXPECT_EQ(ids(cds), (std::vector<int>{6, 1}));
    // A new record takes its place in the index.
    cds.Append();
    // Though added with Append, the record is placed by its VALOR of 1, between -1 and 10.5, so it
    // ends up second rather than last.
    cds.FieldByName("ID")->setAsInteger(7);
    cds.FieldByName("VALOR")->setAsFloat(1);
    cds.FieldByName("ATIVO")->setAsBoolean(true);
    cds.Post();
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 7);
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(ids(cds), (std::vector<int>{6, 7, 1}));
}

TEST(CdsSearch, LocateVariants)
{
    // An expected value of 0 means Locate must report no match.
    struct Case { const char *fields; QVariant values; TLocateOptions options; int expected; };
    const Case cases[] = {
        {"CODIGO", "1.2", 0, 3},
        {"codigo", "1.10", 0, 2},
        {"NOME", "banana", 0, 2},
        {"NOME", "BANANA", 0, 0},
        {"NOME", "BANANA", loCaseInsensitive, 2},
        {"NOME", "Ban", loPartialKey, 3},
        {"NOME", "ban", loPartialKey, 2},
        {"NOME", "BAN", loPartialKey | loCaseInsensitive, 2},
        {"NOME", "Ban", 0, 0},
        {"CODIGO;QTD", QVariantList{"1.1", 5}, 0, 5},
        {"CODIGO;NOME", QVariantList{"1.", "ab"}, loPartialKey, 5},
        {"QTD", "2", 0, 4},           // text converted to the field's type
        {"QTD", QVariant(), 0, 3},    // NULL finds a NULL
        {"VALOR", 7, 0, 3},
        {"VALOR", "10,5", 0, 1},
        {"DIA", QDate(2024, 2, 1), 0, 3},
        {"DIA", "01/02/2024", 0, 3},
        {"ATIVO", false, 0, 2},
        {"QTD", 99, 0, 0},
    };
    TClientDataSet cds;
    fill(cds);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        // Each search starts with the cursor on the last record (ID 6), so a miss is visible as
        // the cursor staying on 6. A hit such as "banana" finding 2 shows that the search starts
        // from the beginning, not from the cursor.
        cds.Last();
        const bool found = cds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expected != 0);
        // Not found: the cursor stays where it was.
        EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), c.expected != 0 ? c.expected : 6);
    }
}

TEST(CdsSearch, LocateFollowsTheIndexAndRefusesBadValues)
{
    TClientDataSet cds;
    fill(cds);
    cds.setIndexFieldNames("QTD");   // NULL(3) 0(6) 1(2) 2(4) 3(1) 5(5)
    // VALOR 10.5 occurs in records 1 and 5. Under the QTD index, record 1 (QTD 3) comes before
    // record 5 (QTD 5), so it is found first, at view position 5.
    ASSERT_TRUE(cds.Locate("VALOR", 10.5));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(cds.RecNo(), 5);
    try {
        // A value that cannot be converted to the field's type is raised as EConvertError, not
        // EDatabaseError.
        cds.Locate("QTD", "abc");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    // Two field names with a single value is refused as a database error.
    EXPECT_THROW(cds.Locate("CODIGO;QTD", "1.1"), EDatabaseError);

    // Codes beyond the 32-bit range in a 64-bit column.
    TClientDataSet big;
    big.FieldDefs.Add("FONRO", ftLargeint);
    big.CreateDataSet();
    for (qint64 v : {1LL, 2190000000LL, 2990000003LL}) {
        big.Append();
        big.FieldByName("FONRO")->setAsLargeInt(v);
        big.Post();
    }
    // Both the 64-bit integer and the text form are compared as 64-bit values.
    EXPECT_TRUE(big.Locate("FONRO", qlonglong(2990000003LL)));
    EXPECT_EQ(big.RecNo(), 3);
    EXPECT_TRUE(big.Locate("FONRO", "2190000000"));
    EXPECT_EQ(big.RecNo(), 2);
}

TEST(CdsSearch, LookupAndFindKey)
{
    TClientDataSet cds;
    fill(cds);
    cds.Last();
    EXPECT_EQ(cds.Lookup("CODIGO", "1.2", "NOME").toString(), "Banana");
    // With two result fields, Lookup returns a list taken from the first match in natural order,
    // which is record 1.
    EXPECT_EQ(cds.Lookup("CODIGO", "1.1", "NOME;QTD").toList(),
              (QVariantList{QString::fromUtf8("Água"), 3}));
    // A miss returns an invalid QVariant rather than a NULL value.
    EXPECT_FALSE(cds.Lookup("CODIGO", "9", "NOME").isValid());
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 6);   // Lookup does not move

    // FindKey needs an active index; without one it throws.
    EXPECT_THROW(cds.FindKey({"1.1"}), EDatabaseError);   // no index
    cds.setIndexFieldNames("CODIGO;QTD");
    // Fewer values than index fields match on the leading field only: the first "1.1" under
    // CODIGO;QTD is record 1 (QTD 3).
    EXPECT_TRUE(cds.FindKey({"1.1"}));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(cds.FindKey({"1.1", 5}));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 5);
    EXPECT_TRUE(cds.FindKey({"2"}));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 4);
    EXPECT_FALSE(cds.FindKey({"1.3"}));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 4);
    cds.IndexDefs.Add("IX", "QTD", ixDescending);
    cds.setIndexName("IX");
    // A descending index still finds an exact key value.
    EXPECT_TRUE(cds.FindKey({2}));
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 4);
}

TEST(CdsSearch, CalculatedFieldsTakePartInFilters)
{
    TClientDataSet cds;
    cds.AddField("ID", ftInteger);
    cds.AddField("CODIGO", ftString, 10);
    cds.AddField("QTD", ftInteger);
    cds.AddField("DOBRO", ftInteger, 0, fkCalculated);
    cds.AddField("VALIDO", ftBoolean, 0, fkInternalCalc);
    int calls = 0;
    // The handler runs for each record. DOBRO is left unset when QTD is NULL, so record 3 has no
    // DOBRO.
    cds.OnCalcFields = [&calls](TDataSet &ds) {
        ++calls;
        if (!ds.FieldByName("QTD")->IsNull())
            ds.FieldByName("DOBRO")->setAsInteger(ds.FieldByName("QTD")->AsInteger() * 2);
        ds.FieldByName("VALIDO")->setAsBoolean(ds.FieldByName("CODIGO")->AsString().startsWith("1"));
    };
    cds.CreateDataSet();
    for (const Row &r : kRows) {
        cds.Append();
        cds.FieldByName("ID")->setAsInteger(r.id);
        cds.FieldByName("CODIGO")->setValue(r.codigo);
        cds.FieldByName("QTD")->setValue(r.qtd);
        cds.Post();
    }
    EXPECT_GT(calls, 0);
    cds.First();
    EXPECT_EQ(cds.FieldByName("DOBRO")->AsInteger(), 6);
    // VALIDO holds for codes starting with "1", which are records 1, 2, 3 and 5. Their DOBRO
    // values are 6, 2, NULL and 10, so only 1 and 5 pass.
    cds.setFilter("VALIDO = TRUE AND DOBRO > 4");
    cds.setFiltered(true);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 5}));
    // A change recomputes them, in the edit buffer and in the stored record.
    cds.First();
    cds.Edit();
    cds.FieldByName("QTD")->setAsInteger(1);
    // The calculated value is refreshed in the edit buffer before Post.
    EXPECT_EQ(cds.FieldByName("DOBRO")->AsInteger(), 2);
    cds.Post();
    // After Post, record 1 has DOBRO 2, which fails the filter and drops out of the view.
    EXPECT_EQ(ids(cds), (std::vector<int>{5}));
    cds.setFiltered(false);
    // Lookup reads the recomputed value stored with the record. The fields kept in the data packet
    // are the three plain columns: ID, CODIGO and QTD.
    EXPECT_EQ(cds.Lookup("ID", 1, "DOBRO").toInt(), 2);
    // Calculated fields are not part of the packet.
    EXPECT_EQ(cds.Data().Fields.size(), 3);
}
