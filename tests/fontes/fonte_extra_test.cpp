// The extra-budget funding source of SP entities: its parts, the setting
// that makes it mandatory (and its cache), and the messages of the checks
// of extra-budget and budget items.

#include "Registro.h"

#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// The validation messages join the rule text and the expected parts with a lone carriage return.
const QString CR = QStringLiteral("\r");

// Replaces every setting with the single CONTROLE_EXTRA row. The value is pasted into the SQL, so
// callers pass it quoted or as NULL.
void controleExtra(testes::Registro &r, const QString &valor)
{
    r.inst.exec(QStringLiteral("DELETE FROM CONFIG_RERI;"));
    r.inst.exec(QStringLiteral("INSERT INTO CONFIG_RERI (PK_CONFIG_RERI, MODULO, PARAMETRO, VALOR) "
                               "VALUES (1, 'RAVEZO', 'CONTROLE_EXTRA', %1);")
                    .arg(valor));
}

// These are the arguments that vary between cases: source group, application group, application
// code and operation type. The helpers below pass the other three parts as fixed values.
struct Partes
{
    const char *grupo;
    const char *vingrupo;
    const char *vincodigo;
    const char *tipo;
};

bool extra(TVerificacoesCadastro &v, const Partes &p, QString &msg)
{
    // msg is preset to leftover text, so a test expecting an empty message proves that the method
    // clears msg itself.
    msg = QStringLiteral("lixo de uma chamada anterior");
    return v.Valida_Fonte_Extra(QStringLiteral("1"), QString::fromUtf8(p.grupo), QStringLiteral("01"),
                                QStringLiteral("000001"), QString::fromUtf8(p.vingrupo),
                                QString::fromUtf8(p.vincodigo), QString::fromUtf8(p.tipo), msg);
}

bool orcam(TVerificacoesCadastro &v, const Partes &p, QString &msg)
{
    // This is preset for the same reason as in the extra helper, so the budget check must also
    // clear the message.
    msg = QStringLiteral("lixo de uma chamada anterior");
    return v.Valida_Fonte_Orcam(QStringLiteral("1"), QString::fromUtf8(p.grupo), QStringLiteral("01"),
                                QStringLiteral("000001"), QString::fromUtf8(p.vingrupo),
                                QString::fromUtf8(p.vincodigo), QString::fromUtf8(p.tipo), msg);
}

}  // namespace

TEST(FonteExtra, PartsExistForSpFrom2021Only)
{
    testes::Registro r(2021, QStringLiteral("SP"));
    struct Caso
    {
        const char *tipo;
        const char *parte;
    };
    // Upper-case part names return single parts, and the lower-case joined name returns group and
    // code together: "190" and "000" give "190000". Names without an extra part return an empty
    // string.
    const Caso casos[] = {
        {"FONGRUPO", "19"},      {"VINGRUPO", "190"},  {"VINCODIGO", "000"}, {"vingrupovincodigo", "190000"},
        {"FONINDUSO", ""},       {"FONCODIGO", ""},    {"FONRO", ""},        {"OUTRO", ""},
    };
    auto sp2021 = r.cria();
    EXPECT_TRUE(sp2021->Existe_Fonte_Extra());
    for (const Caso &c : casos)
        EXPECT_EQ(sp2021->Retorna_Fonte_Extra(QString::fromUtf8(c.tipo)), QString::fromUtf8(c.parte)) << c.tipo;

    // For SP before 2021 and for another state, no part exists. Both validations then accept even
    // the extra parts and leave the message empty.
    for (auto [mexer, uf] : {std::pair{"2020", "SP"}, std::pair{"2024", "RJ"}}) {
        auto v = r.cria(QString::fromUtf8(mexer), QString::fromUtf8(uf));
        EXPECT_FALSE(v->Existe_Fonte_Extra()) << mexer << uf;
        for (const Caso &c : casos)
            EXPECT_EQ(v->Retorna_Fonte_Extra(QString::fromUtf8(c.tipo)), QString()) << mexer << uf << c.tipo;
        QString msg;
        EXPECT_TRUE(extra(*v, {"01", "001", "001", "FICHA"}, msg));
        EXPECT_EQ(msg, QString());
        EXPECT_TRUE(orcam(*v, {"19", "190", "000", "FICHA"}, msg));
        EXPECT_EQ(msg, QString());
    }
}

TEST(FonteExtra, MandatoryExtraSourceOnExtraBudgetItems)
{
    testes::Registro r(2021, QStringLiteral("SP"));
    // The value has blanks around the S and still makes the source mandatory.
    controleExtra(r, QStringLiteral("' S '"));
    auto v = r.cria();
    ASSERT_TRUE(v->Obriga_fonte_extra_tce());

    struct Caso
    {
        Partes partes;
        bool valido;
        QString mensagem;
    };
    // Group and application are checked in that order, and a failing case reports only the first
    // part that fails. The type is matched without regard to case, while the parts are compared as
    // given: " 19" fails. An unknown type fails with no message.
    const Caso casos[] = {
        {{"19", "190", "000", "FICHA"}, true, QString()},
        // The application parts are compared joined.
        {{"19", "19", "0000", "FICHA"}, true, QString()},
        {{"01", "190", "000", "ficha"},
         false,
         QStringLiteral("Conforme parametrizado, nas fichas extras deve ser informado o Grupo da Fonte de Recurso Extra!")
             + CR + QStringLiteral("F.R.Grupo Extra: 19")},
        {{"01", "190", "000", "Receita"},
         false,
         QStringLiteral("Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária com o "
                        "Grupo da Fonte de Recurso Extra!")
             + CR + QStringLiteral("F.R.Grupo Extra: 19")},
        {{" 19", "190", "000", "PAGAMENTO"},
         false,
         QStringLiteral("Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária com o "
                        "Grupo da Fonte de Recurso Extra!")
             + CR + QStringLiteral("F.R.Grupo Extra: 19")},
        {{"19", "190", "001", "FICHA"},
         false,
         QStringLiteral("Conforme parametrizado, nas fichas extras deve ser informado o Código de Aplicação Extra!") + CR
             + QStringLiteral("C.A.Grupo Extra: 190 e C.A.Código Extra: 000")},
        {{"19", "110", "000", "RECEITA"},
         false,
         QStringLiteral("Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária com o "
                        "Código de Aplicação Extra!")
             + CR + QStringLiteral("C.A.Grupo Extra: 190 e C.A.Código Extra: 000")},
        {{"19", "", "", "pagamento"},
         false,
         QStringLiteral("Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária com o "
                        "Código de Aplicação Extra!")
             + CR + QStringLiteral("C.A.Grupo Extra: 190 e C.A.Código Extra: 000")},
        {{"01", "190", "000", "OUTRO"}, false, QString()},
        {{"19", "001", "001", "OUTRO"}, false, QString()},
    };
    for (const Caso &c : casos) {
        QString msg;
        EXPECT_EQ(extra(*v, c.partes, msg), c.valido) << c.partes.grupo << " " << c.partes.tipo;
        EXPECT_EQ(msg, c.mensagem) << c.partes.grupo << " " << c.partes.tipo;
    }
    // Fonte_Extra_Valida compares the value to the extra part exactly. FONRO has an empty extra
    // part, so only an empty value passes for it.
    EXPECT_TRUE(v->Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), QStringLiteral("19")));
    EXPECT_FALSE(v->Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), QStringLiteral("19 ")));
    EXPECT_FALSE(v->Fonte_Extra_Valida(QStringLiteral("FONRO"), QStringLiteral("000001")));
    EXPECT_TRUE(v->Fonte_Extra_Valida(QStringLiteral("FONRO"), QString()));
}

TEST(FonteExtra, OnlyAnUpperCaseSMakesTheSourceMandatory)
{
    testes::Registro r(2022, QStringLiteral("SP"));
    // A lower-case s, an N and NULL all leave the source optional. The extra check then accepts
    // ordinary parts.
    for (const QString &valor : {QStringLiteral("'s'"), QStringLiteral("'N'"), QStringLiteral("NULL")}) {
        controleExtra(r, valor);
        auto v = r.cria();
        EXPECT_FALSE(v->Obriga_fonte_extra_tce()) << valor.toStdString();
        QString msg;
        EXPECT_TRUE(extra(*v, {"01", "001", "001", "FICHA"}, msg)) << valor.toStdString();
        EXPECT_EQ(msg, QString());
        // Budget items are refused the extra parts whatever the setting.
        EXPECT_FALSE(orcam(*v, {"19", "001", "001", "FICHA"}, msg));
        EXPECT_FALSE(orcam(*v, {"01", "190", "001", "FICHA"}, msg));
        // While the source is optional, a group other than 19 still passes Fonte_Extra_Valida.
        EXPECT_TRUE(v->Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), QStringLiteral("01")));
    }
    // With no setting row at all, the source is not mandatory either.
    r.inst.exec(QStringLiteral("DELETE FROM CONFIG_RERI;"));
    EXPECT_FALSE(r.cria()->Obriga_fonte_extra_tce());
}

TEST(FonteExtra, TheSettingIsReadOnceFoundAndAgainWhileEmpty)
{
    testes::Registro r(2021, QStringLiteral("SP"));
    r.inst.exec(QStringLiteral("DELETE FROM CONFIG_RERI;"));
    auto v = r.cria();
    EXPECT_FALSE(v->Obriga_fonte_extra_tce());

    // Not found yet: the next call reads again and sees the new row.
    controleExtra(r, QStringLiteral("'S'"));
    // A false result was not kept, so the same object reads the table again and sees the new row.
    EXPECT_TRUE(v->Obriga_fonte_extra_tce());

    // Found: later changes are not seen by this object.
    controleExtra(r, QStringLiteral("'N'"));
    // A true result is kept, so this object ignores the change to N. A new object reads the N.
    EXPECT_TRUE(v->Obriga_fonte_extra_tce());
    EXPECT_FALSE(r.cria()->Obriga_fonte_extra_tce());

    // Other states never read it.
    r.inst.exec(QStringLiteral("DROP TABLE CONFIG_RERI;"));
    // After the table is dropped, MG still answers false because it never reads the setting. A new
    // SP object reads it and the failed query surfaces as an Exception.
    EXPECT_FALSE(r.cria(QStringLiteral("2021"), QStringLiteral("MG"))->Obriga_fonte_extra_tce());
    EXPECT_THROW(r.cria(QStringLiteral("2021"), QStringLiteral("SP"))->Obriga_fonte_extra_tce(), Exception);
}

TEST(FonteExtra, BudgetItemsMustNotCarryTheExtraParts)
{
    testes::Registro r(2023, QStringLiteral("SP"));
    auto v = r.cria();
    struct Caso
    {
        Partes partes;
        bool valido;
        QString mensagem;
    };
    // A budget item fails on source group 19 or application group 190, checked in that order.
    // Values are compared untrimmed, so " 19" and "190 " pass. The type is matched without regard
    // to case, and an unknown type fails with no message.
    const Caso casos[] = {
        {{"01", "110", "000", "FICHA"}, true, QString()},
        // The given value is not trimmed; the application code is not compared.
        {{" 19", "110", "000", "FICHA"}, true, QString()},
        {{"01", "190 ", "000", "FICHA"}, true, QString()},
        {{"19", "190", "000", "RECEITA"},
         false,
         QStringLiteral("Não é permitido lançar receita orçamentária em conta bancária com Grupo da Fonte de Recurso "
                        "Extra! ")
             + CR + QStringLiteral("F.R.Grupo Extra: 19")},
        {{"19", "110", "000", "ficha"},
         false,
         QStringLiteral("Não é permitido cadastrar ficha orçamentária com Grupo da Fonte de Recurso Extra! ") + CR
             + QStringLiteral("F.R.Grupo Extra: 19")},
        {{"19", "110", "000", "PAGAMENTO"},
         false,
         QStringLiteral("Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária com "
                        "Grupo da Fonte de Recurso Extra! ")
             + CR + QStringLiteral("F.R.Grupo Extra: 19")},
        {{"01", "190", "000", "FICHA"},
         false,
         QStringLiteral("Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação Extra! ") + CR
             + QStringLiteral("C.A.Grupo Extra: 190")},
        {{"01", "190", "000", "RECEITA"},
         false,
         QStringLiteral("Não é permitido lançar receita orçamentária em conta bancária com Grupo do Código de Aplicação "
                        "Extra! ")
             + CR + QStringLiteral("C.A.Grupo Extra: 190")},
        {{"01", "190", "000", "Pagamento"},
         false,
         QStringLiteral("Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária com "
                        "Grupo do Código de Aplicação Extra! ")
             + CR + QStringLiteral("C.A.Grupo Extra: 190")},
        {{"19", "190", "000", "OUTRO"}, false, QString()},
    };
    for (const Caso &c : casos) {
        QString msg;
        EXPECT_EQ(orcam(*v, c.partes, msg), c.valido) << c.partes.grupo << " " << c.partes.tipo;
        EXPECT_EQ(msg, c.mensagem) << c.partes.grupo << " " << c.partes.tipo;
    }
}
