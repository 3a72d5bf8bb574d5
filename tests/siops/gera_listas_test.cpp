// The SIOPS code lists shipped for the demonstration: data packets the
// program's client data sets load with the fields the generation, the
// relationship screen and the deduction page look up.
#include "platform/db/ClientDataSet.h"
#include "engine/UdmSIOPS.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString ListaDemo(const char *nome)
{
    return QStringLiteral(SIOPS_SOURCE_DIR) + QStringLiteral("/db/tabdef/") + QLatin1String(nome);
}

} // namespace

TEST(ListasCodigos, LoadWithTheFieldsTheProgramReads)
{
    const struct { const char *arquivo; bool chave; int linhas; } listas[] = {
        {"SIOPS_RECEITA_2021.XML", false, 25},
        {"SIOPS_DESPESA_2018.XML", false, 20},
        {"SIOPS_RECEITA_2016.XML", true, 5},
    };
    for (const auto &l : listas) {
        TClientDataSet cds;
        cds.LoadFromFile(ListaDemo(l.arquivo));
        const struct { const char *nome; TFieldType tipo; int tamanho; } campos[] = {
            {"CODIGO", ftString, 30}, {"DESCRICAO", ftString, 255}, {"LINHA", ftString, 5},
            {"LINHA_NUMERO", ftInteger, 0}, {"TAG", ftString, 3},
        };
        for (const auto &c : campos) {
            const TField *f = cds.FindField(QLatin1String(c.nome));
            ASSERT_NE(f, nullptr) << l.arquivo << " " << c.nome;
            EXPECT_EQ(f->DataType, c.tipo) << l.arquivo << " " << c.nome;
            if (c.tamanho) {
                EXPECT_EQ(f->Size, c.tamanho) << l.arquivo << " " << c.nome;
            }
        }
        EXPECT_EQ(cds.FindField(QStringLiteral("CHAVE")) != nullptr, l.chave) << l.arquivo;
        EXPECT_EQ(cds.RecordCount(), l.linhas) << l.arquivo;

        // Codes are unique, every row has its line and number, a title row
        // (line "N") has no tag and every other row has one, and the number
        // is what the line names.
        QSet<QString> codigos;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            const QString codigo = cds.FieldByName(QStringLiteral("CODIGO"))->AsString();
            EXPECT_FALSE(codigos.contains(codigo)) << l.arquivo << " " << codigo.toStdString();
            codigos.insert(codigo);
            const QString linha = cds.FieldByName(QStringLiteral("LINHA"))->AsString();
            EXPECT_EQ(cds.FieldByName(QStringLiteral("TAG"))->AsString().isEmpty(), linha == QLatin1String("N"))
                << codigo.toStdString();
            if (linha.startsWith(QLatin1Char('#'))) {
                EXPECT_EQ(linha.mid(1).toInt(), cds.FieldByName(QStringLiteral("LINHA_NUMERO"))->AsInteger())
                    << codigo.toStdString();
            }
        }
    }
}

TEST(ListasCodigos, DeductionListIsSearchedByCodeAndKey)
{
    TClientDataSet cds;
    cds.LoadFromFile(ListaDemo("SIOPS_RECEITA_2016.XML"));
    EXPECT_TRUE(cds.Locate(QStringLiteral("CODIGO;CHAVE"), QVariantList{QStringLiteral("17215001"), QStringLiteral("#3")}));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("Dedução de Receita para Formação do FUNDEB - ICMS"));
    EXPECT_FALSE(cds.Locate(QStringLiteral("CODIGO;CHAVE"), QVariantList{QStringLiteral("17215001"), QStringLiteral("#4")}));
}

TEST(ListasCodigos, RevenueCodesFormatToEightDigitGroups)
{
    // The generation writes each listed code in its dotted form: the
    // eight-digit codes of the list keep every digit.
    TClientDataSet cds;
    cds.LoadFromFile(ListaDemo("SIOPS_RECEITA_2021.XML"));
    cds.setIndexFieldNames(QStringLiteral("CODIGO"));
    ASSERT_TRUE(cds.FindKey({QStringLiteral("17135001")}));
    EXPECT_EQ(TdmSIOPS::RETORNA_RECEITA(cds.FieldByName(QStringLiteral("CODIGO"))->AsString()),
              QStringLiteral("1.7.1.3.50.0.1"));
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const QString codigo = cds.FieldByName(QStringLiteral("CODIGO"))->AsString();
        EXPECT_EQ(codigo.size(), 8) << codigo.toStdString();
        EXPECT_EQ(TdmSIOPS::RETORNA_RECEITA(codigo).remove(QLatin1Char('.')), codigo);
    }
}
