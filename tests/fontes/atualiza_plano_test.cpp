// Whether the state chart of accounts needs updating: each sentinel probe
// with one chart that makes it answer True and one that makes it answer
// False.

#include "Registro.h"

#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Accounts written "COLUMN=value;COLUMN=value". N2 gets '99' unless given,
// since a null N2 is itself a sentinel of one state.
using Contas = std::vector<const char *>;

// One probe check: a state, a year and the standard-chart flag, with one chart that must make
// VERIFICA_SE_ATUALIZA_PLANO return true and one that must make it return false.
struct Caso
{
    const char *uf;
    int ano;
    // Passed to cria as its second argument; the cases with true exercise the standard chart's
    // sentinels.
    bool planoPadrao;
    Contas verdadeiro;   // the chart that needs updating
    Contas falso;        // the chart that does not
};

// Fixture on a registry created for year 2024 and state ES; each check then rewrites the year and
// the state in CADCLI.
class AtualizaPlanoTest : public ::testing::Test
{
protected:
    AtualizaPlanoTest()
        : r(2024, QStringLiteral("ES"))
    {
    }

    // Replaces CONPLA_TCE with the given accounts in one script, adding by default the base
    // account 999999; for example "BALCO='2311';TIPO='A'" becomes columns BALCO,TIPO,N2 with the
    // values '2311','A','99'.
    void plano(const Contas &contas, bool comBase = true)
    {
        // The chart is emptied first, so accounts of the previous chart cannot answer the probes.
        QString sql = QStringLiteral("DELETE FROM CONPLA_TCE;");
        Contas todas = contas;
        // An account no probe looks at keeps the chart from being empty.
        if (comBase)
            todas.push_back("BALCO='999999';TIPO='S';D_C='D';GRUPO='9'");
        for (const char *conta : todas) {
            QStringList colunas, valores;
            // Pairs are split at ';' and at the first '=', so a value may contain '=' but never
            // ';'.
            for (const QString &par : QString::fromUtf8(conta).split(QLatin1Char(';'))) {
                const qsizetype igual = par.indexOf(QLatin1Char('='));
                colunas << par.left(igual);
                valores << par.mid(igual + 1);
            }
            // To get a null N2, an account writes N2=NULL itself.
            if (!colunas.contains(QStringLiteral("N2"))) {
                colunas << QStringLiteral("N2");
                valores << QStringLiteral("'99'");
            }
            sql += QStringLiteral("INSERT INTO CONPLA_TCE (%1) VALUES (%2);")
                       .arg(colunas.join(QLatin1Char(',')), valores.join(QLatin1Char(',')));
        }
        // The deletion and every insert run as one script.
        r.inst.exec(sql);
    }

    // Writes the year and the state to CADCLI, then builds a fresh object and returns its answer,
    // so no result is carried over from an earlier call.
    bool responde(const char *uf, int ano, bool planoPadrao)
    {
        r.inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1, EST = '%2';").arg(ano).arg(QString::fromLatin1(uf)));
        return r.cria(-1, planoPadrao)->VERIFICA_SE_ATUALIZA_PLANO();
    }

    // For each case the true chart is checked first and then the false chart; a failure message
    // names the state, the year and the answer expected.
    void confere(const std::vector<Caso> &casos)
    {
        for (const Caso &c : casos) {
            plano(c.verdadeiro);
            EXPECT_TRUE(responde(c.uf, c.ano, c.planoPadrao)) << c.uf << " " << c.ano << " needs updating";
            plano(c.falso);
            EXPECT_FALSE(responde(c.uf, c.ano, c.planoPadrao)) << c.uf << " " << c.ano << " is up to date";
        }
    }

    testes::Registro r;
};

}  // namespace

TEST_F(AtualizaPlanoTest, AnEmptyChartAlwaysNeedsUpdating)
{
    for (auto [uf, ano] : {std::pair{"ES", 2024}, std::pair{"PR", 2015}, std::pair{"RS", 2017}}) {
        // With the base account left out the chart is empty, and that needs updating whatever the
        // state, year or flag.
        plano({}, false);
        EXPECT_TRUE(responde(uf, ano, true)) << uf << ano;
    }
    // With any account and no sentinel of the state and year: up to date.
    plano({});
    EXPECT_FALSE(responde("ES", 2024, false));
    EXPECT_FALSE(responde("ES", 2016, true));
    // Sentinels of other years and states say nothing.
    plano({"BALCO='2311';TIPO='A'", "BALCO='111';N2=NULL"});
    EXPECT_FALSE(responde("ES", 2020, false));
    EXPECT_FALSE(responde("MS", 2019, false));
    // The GO 2023 sentinel, checked in GO 2022.
    plano({"BALCO='499920001';TIPO='A'"});
    EXPECT_FALSE(responde("GO", 2022, false));
}

TEST_F(AtualizaPlanoTest, SentinelsOfEveryStateAndOfEachState)
{
    // An empty true chart means the base account alone needs updating; RN 2022 shares the SP
    // sentinel 352450001, and RN, with only the base account, is up to date.
    confere({
        {"ES", 2021, false, {"BALCO='2311';TIPO='A'"}, {"BALCO='2311';TIPO='A';USUARIO='ADMIN'"}},
        {"MG", 2030, false, {"BALCO='2311';TIPO='A'"}, {"BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'"}},
        {"GO", 2023, false, {"BALCO='499920001';TIPO='A'"}, {"BALCO='499920001';TIPO='S'"}},
        {"AL", 2022, false, {"BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"},
         {"BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'"}},
        {"PA", 2022, false, {"BALCO='218810102001';TIPO='A'"}, {"BALCO='218810102001';TIPO='S'"}},
        {"SP", 2022, false, {"BALCO='352450001';TIPO='A'"}, {"BALCO='352450001';TIPO='S'"}},
        {"RN", 2022, false, {"BALCO='352450001';TIPO='A'"}, {}},
        {"SP", 2023, false, {"BALCO='1135108010';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'"},
         {"BALCO='1135108010';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"}},
        {"AP", 2023, false, {}, {"BALCO='1135108010';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"}},
        {"RJ", 2023, false, {"BALCO='1135108010';TIPO='S';IDENTIFICADOR_SUP_FINAN='F'"},
         {"BALCO='1135108010';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"}},
        {"TO", 2022, false, {"BALCO='72110'"}, {"BALCO='72110';FILTRO_TCE='1'"}},
        {"RO", 2021, false, {"BALCO='113110199000000';ESPECIFIC='6'"}, {"BALCO='113110199000000';ESPECIFIC='5'"}},
        {"RO", 2020, false, {"BALCO='23711010';D_C='D';TIPO='A'"}, {"BALCO='23711010';D_C='C';TIPO='A'"}},
        {"RO", 2019, false, {"BALCO='23711010';D_C='X';TIPO='S'"}, {"BALCO='23711010';D_C='X';TIPO='A'"}},
        {"RO", 2024, false, {}, {"BALCO='23711010';D_C='X';TIPO='A';USUARIO='ADMIN'"}},
        {"RO", 2022, false, {}, {"BALCO='23711010';D_C='X';TIPO='A';USUARIO='ADMIN'"}},
        {"RO", 2016, false, {"BALCO='452230100000000';D_C='D'"}, {"BALCO='452230100000000';D_C='C'"}},
        {"RO", 2018, false, {}, {"BALCO='452230100000000';D_C='C'"}},
    });
}

TEST_F(AtualizaPlanoTest, SentinelsOfTheStandardChart)
{
    // The two 2019 accounts: ES and SC are up to date only when both are present, and either one
    // alone answers true.
    const char *abertura2019 = "BALCO='8123111010';DETALHA_ABERTURA='S'";
    const char *conta2019 = "BALCO='12375010';TIPO='A'";
    const char *detalha2018 = "BALCO='8123110100';TIPO='A';DETALHA_14='S'";
    // The same rule in 2017 for conta2017 and sintetica2017.
    const char *conta2017 = "BALCO='4319197000'";
    const char *sintetica2017 = "BALCO='2111105000';TIPO='S'";
    // Each case with true uses the standard chart; the last case, with false, shows that the
    // standard chart's 2021 account answers nothing without it.
    confere({
        {"ES", 2021, true, {"BALCO='41121990';D_C='D'"}, {"BALCO='41121990';D_C='C'"}},
        {"ES", 2020, true, {"BALCO='1141116030';IDENTIFICADOR_SUP_FINAN='P'"},
         {"BALCO='1141116030';IDENTIFICADOR_SUP_FINAN='F'"}},
        {"ES", 2019, true, {conta2019}, {abertura2019, conta2019}},
        {"SC", 2019, true, {abertura2019}, {abertura2019, conta2019}},
        {"ES", 2018, true, {"BALCO='8123110100';TIPO='A';DETALHA_14='N'"}, {detalha2018}},
        {"ES", 2018, true, {detalha2018, "BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"},
         {detalha2018, "BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='X'"}},
        {"ES", 2017, true, {sintetica2017}, {conta2017, sintetica2017}},
        {"ES", 2017, true, {conta2017}, {conta2017, sintetica2017}},
        // Without the standard chart its 2021 account is nobody's concern.
        {"ES", 2021, false, {"BALCO='2311';TIPO='A'"}, {"BALCO='41121990';D_C='D'"}},
    });
}

TEST_F(AtualizaPlanoTest, FurtherStateSentinels)
{
    // Reused for MT: it is the 2017 sentinel and the base of the 2017 and 2020 charts.
    const char *mt2017 = "BALCO='211110104010'";
    const char *ms = "BALCO='1135108010';TIPO='A'";
    // RR 2016 compares the whole ESPECIFIC text, so extra words or spaces answer true; AM 2015 and
    // 2016 decide on the length of the account code.
    confere({
        {"RR", 2017, false, {"BALCO='8211201000';TIPO='S'"}, {"BALCO='8211201000';TIPO='A'"}},
        {"RR", 2018, false, {}, {"BALCO='8211201000';TIPO='A'"}},
        {"RR", 2016, false, {"BALCO='6221301000';ESPECIFIC='x(9) Emissão de empenho e   (7) y'"},
         {"BALCO='6221301000';ESPECIFIC='(9) Emissão de empenho e (7)'"}},
        {"RR", 2015, false, {"BALCO='1156110'"}, {"BALCO='1156210'"}},
        {"AM", 2015, false, {"BALCO='6229201010'"}, {"BALCO='622920101'"}},
        {"AM", 2016, false, {"BALCO='638000000'"}, {"BALCO='6380000001'"}},
        {"MT", 2016, false, {}, {"BALCO='2111101520'"}},
        {"MT", 2018, false, {"BALCO='211110152'"}, {mt2017}},
        {"MT", 2017, false, {mt2017}, {mt2017, "BALCO='2371';TIPO='A'"}},
        {"MT", 2020, false, {mt2017, "BALCO='732110';TIPO='A';ESPECIFIC='(57)'"},
         {mt2017, "BALCO='732110';TIPO='A';ESPECIFIC='x (58) y'"}},
        {"MG", 2019, false, {"BALCO='3121102000'"}, {"BALCO='3121103000'"}},
        {"MG", 2018, false, {}, {"BALCO='21891980'"}},
        {"MG", 2017, false, {"BALCO='21122060';TIPO='S'"}, {"BALCO='21122060';TIPO='A'"}},
        {"MS", 2020, false, {}, {ms}},
        {"MS", 2021, false, {ms, "BALCO='111';N2=NULL"}, {ms}},
        {"TO", 2023, false, {"BALCO='72113040001000000';TIPO='A'"}, {"BALCO='72113040001000000';TIPO='S'"}},
        {"PI", 2015, false, {"BALCO='52110';TIPO='A';ENCERRA=12"}, {"BALCO='52110';TIPO='A';ENCERRA=13"}},
        {"PI", 2016, false, {"BALCO='71231090'"}, {"BALCO='112110100'", "BALCO='71231090'"}},
        {"PI", 2016, false, {"BALCO='112110100'"}, {"BALCO='112110100'", "BALCO='71231090'"}},
        {"PI", 2019, false, {"BALCO='1136201010';IDENTIFICADOR_SUP_FINAN='F'"},
         {"BALCO='1136201010';IDENTIFICADOR_SUP_FINAN='X'"}},
        {"PI", 2020, false, {"BALCO='2311';TIPO='A'"}, {"BALCO='2311';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'"}},
        {"PE", 2022, false, {"BALCO='237';TIPO='A';USUARIO='ADMIN'"},
         {"BALCO='237';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'", "BALCO='2371';TIPO='A';USUARIO='ADMIN'"}},
        {"PE", 2019, false, {"BALCO='237';TIPO='A';IDENTIFICADOR_SUP_FINAN=' '"}, {}},
        {"PE", 2016, false, {"BALCO='12115030001';TIPO='A'"}, {"BALCO='12115030001';TIPO='S'"}},
    });
}

TEST_F(AtualizaPlanoTest, StatesWhoseSentinelGivesTheAnswer)
{
    // PB uses this account with GRUPO '1'; the same account with GRUPO null answers true in 2020.
    const char *tipoA = "BALCO='1';TIPO='A';GRUPO='1'";
    confere({
        {"RS", 2015, false, {"BALCO='111111912000000';TIPO='A'"}, {"BALCO='111111912000000';TIPO='S'"}},
        {"RS", 2012, false, {}, {"BALCO='111111912000000';TIPO='S'"}},
        {"RS", 2016, false, {}, {"BALCO='111110200000000';TIPO='S'"}},
        {"RS", 2019, false, {}, {"BALCO='464010100000000'"}},
        {"RS", 2020, false, {}, {"BALCO='832310101090000'"}},
        {"RS", 2022, false, {"BALCO='62110';D_C='D'"}, {"BALCO='62110';D_C='X'"}},
        {"BA", 2015, false, {"BALCO='4511202000';TIPO='A'"}, {"BALCO='4511202000';TIPO='S'"}},
        {"BA", 2018, false, {"BALCO='8211402000000';TITCO='OUTRA'"},
         {"BALCO='8211402000000';TITCO='DDR- DISP. DEST. RECURSO UTILIZADA NO EXERCICIO'"}},
        {"BA", 2022, false, {"BALCO='6221100000000';TIPO='A'"}, {"BALCO='6221100000000';TIPO='S'"}},
        {"BA", 2023, false, {"BALCO='6221100000000';TIPO='S'"}, {"BALCO='6221100000000';TIPO='A'"}},
        {"BA", 2026, false, {}, {"BALCO='6221100000000';TIPO='A'"}},
        {"PB", 2020, false, {"BALCO='1';TIPO='A';GRUPO=NULL"}, {tipoA}},
        {"PB", 2024, false, {}, {tipoA}},
        {"PB", 2015, false, {tipoA}, {tipoA, "BALCO='121210601';ESPECIFIC='(5)'"}},
        {"PA", 2018, false, {}, {"BALCO='82112010';TIPO='A'"}},
        {"PA", 2019, false, {"BALCO='2188101010';TIPO='A'"}, {"BALCO='2188101010';TIPO='S'"}},
        {"PA", 2020, false, {"BALCO='2371';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"},
         {"BALCO='2371';TIPO='A';IDENTIFICADOR_SUP_FINAN='P'"}},
    });
    // PA in a year without a sentinel stays up to date.
    plano({"BALCO='2371';TIPO='A';IDENTIFICADOR_SUP_FINAN='F'"});
    // With PA's 2020 sentinel present, 2021 still answers false.
    EXPECT_FALSE(responde("PA", 2021, false));
}

TEST_F(AtualizaPlanoTest, RsYearsWithoutASentinelAreUpToDate)
{
    // Not the leftover of an earlier probe: those years have nothing to check.
    for (int ano : {2017, 2018, 2024, 2026}) {
        // Only the base account, which no probe looks at.
        plano({});
        EXPECT_FALSE(responde("RS", ano, false)) << ano;
    }
    // The standard chart's last 2018 probe finds nothing here; it does not decide for RS.
    plano({"BALCO='8123110100';TIPO='A';DETALHA_14='S'"});
    // The same chart with the standard flag is up to date for RS 2018.
    EXPECT_FALSE(responde("RS", 2018, true));
}

// PR cases: in 2016 with the standard chart the 332310 account of type 'S' answers true and the
// base account alone false; in 2013 to 2015 the answer turns on the accounts 853150,
// 2188101010101000000 and 235810.
TEST_F(AtualizaPlanoTest, ParanaChecksLast)
{
    const char *conta85315 = "BALCO='853150'";
    confere({
        {"PR", 2018, false, {"BALCO='332310';TIPO='S'"}, {"BALCO='332310';TIPO='A'"}},
        {"PR", 2016, true, {"BALCO='332310';TIPO='S'"}, {}},
        {"PR", 2014, false, {}, {conta85315}},
        {"PR", 2014, false, {conta85315, "BALCO='2188101010101000000';TIPO='A'"},
         {conta85315, "BALCO='2188101010101000000';TIPO='A';ESPECIFIC='1'"}},
        {"PR", 2013, false, {conta85315, "BALCO='1111102000000000000';TIPO='A';ESPECIFIC=''"},
         {conta85315, "BALCO='1111102000000000000';TIPO='S'"}},
        // In 2015 the last word is that of the 23581 accounts.
        {"PR", 2015, false, {conta85315}, {conta85315, "BALCO='235810'"}},
        {"PR", 2015, false, {"BALCO='2188101010101000000';TIPO='A'", "BALCO='235810'"}, {"BALCO='235810'"}},
    });
}

// Failures are not caught inside: a missing column and an empty CADCLI each raise an exception
// that reaches the caller.
TEST_F(AtualizaPlanoTest, FailuresReachTheCaller)
{
    plano({"BALCO='1135108010';TIPO='A'"});
    // The MS 2021 check reads N2, so dropping the column makes its query fail.
    r.inst.exec(QStringLiteral("ALTER TABLE CONPLA_TCE DROP N2;"));
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = 2021, EST = 'MS';"));
    EXPECT_THROW(r.cria()->VERIFICA_SE_ATUALIZA_PLANO(), Exception);
    // With no CADCLI row there is no year to convert, and the call throws EConvertError.
    r.inst.exec(QStringLiteral("DELETE FROM CADCLI;"));
    EXPECT_THROW(r.cria()->VERIFICA_SE_ATUALIZA_PLANO(), EConvertError);
}
