// The PB, TO, SE, BA and AL blocks of the registry update on real entity
// databases: per year branch with the lists shipped and with complete lists
// installed, and the handler of the blocks that have one.

#include "AtualizacaoEstado.h"

namespace {

// The state code is a template argument, so each state gets its own fixture type for TEST_F while
// the whole setup stays in AtualizacaoEstado.
template <const char *UF>
class Estado : public AtualizacaoEstado
{
protected:
    Estado()
        : AtualizacaoEstado(QString::fromLatin1(UF))
    {
    }
    // The dialog of a run whose lists in `unidades` are incomplete.
    QStringList dialogo(const QString &unidades) const
    {
        // One message from incompletas(). The flag is true when unidades joins several units with
        // ';'. For example, "FONTE_STN 2021 (...); FONCODIGO PB 2020 (...)" gives true, and a
        // single unit gives false.
        return unidades.isEmpty() ? QStringList()
                                  : QStringList{incompletas(unidades, unidades.contains(u';'))};
    }
    // Installs, under the given list name, the synthetic list that listas_de_teste builds for that
    // name.
    void sintetica(const QString &nome) { instala(nome, listas_de_teste::listaSintetica(nome)); }
};

// A pointer template argument must point to an object with static storage, so each code is a named
// constexpr array and not a string literal.
constexpr char kPB[] = "PB";
constexpr char kTO[] = "TO";
constexpr char kSE[] = "SE";
constexpr char kBA[] = "BA";
constexpr char kAL[] = "AL";
using AtualizaFontesPB = Estado<kPB>;
using AtualizaFontesTO = Estado<kTO>;
using AtualizaFontesSE = Estado<kSE>;
using AtualizaFontesBA = Estado<kBA>;
using AtualizaFontesAL = Estado<kAL>;

// Expected as the description of use 1 in BA and of detailed source 0 in PB.
const QString kComprometidos =
    QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos");
// Rows as foninduso() returns them: use code, then description.
const QList<QVariantList> kTresUsos{{1, QStringLiteral("Recursos do Exercício Corrente")},
                                    {2, QStringLiteral("Recursos de Exercícios Anteriores")},
                                    {9, QStringLiteral("Recursos Condicionados")}};

}  // namespace

// Runs PB from 2017 to 2023 with only the shipped lists. Each year must write just its complete
// parts, and a second run must change nothing.
TEST_F(AtualizaFontesPB, ShippedListsWriteTheirCompleteUnitsOnly)
{
    // The first description keeps its trailing blank.
    const QList<QVariantList> grupos{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente ")},
                                     {QStringLiteral("2"), QStringLiteral("91"), QStringLiteral("Recursos de Exercícios Anteriores")}};
    struct Caso
    {
        int ano;
        QString unidades;
        bool grupos;   // the two groups of 2018 to 2021
        bool usos;     // the three uses and the detailed source of 2022 on
    };
    // 2017 expects nothing. From 2021 on, the national list FONTE_STN is also reported as
    // incomplete.
    const QList<Caso> casos = {
        {2017, QString(), false, false},
        {2018, QStringLiteral("FONCODIGO PB 2018 (0 de 37 linhas)"), true, false},
        {2021, QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); FONCODIGO PB 2020 (0 de 58 linhas)"), true, false},
        {2022,
         QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONGRUPO PB 2022 (0 de 83 linhas); FONCODIGO PB 2022 (0 de 26 "
                        "linhas); VINGRUPO PB 2022 (0 de 42 linhas)"),
         false, true},
        {2023,
         QStringLiteral("FONTE_STN 2023 (6 de 258 linhas); FONGRUPO PB 2023 (0 de 86 linhas); FONCODIGO PB 2023 (0 de 28 "
                        "linhas); VINGRUPO PB 2022 (0 de 42 linhas)"),
         false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // Only FONGRUPO, FONINDUSO and FONRO are emptied, so the checks below on those three
        // tables see only what this year's run writes.
        inst.exec(QStringLiteral("DELETE FROM FONGRUPO; DELETE FROM FONINDUSO; DELETE FROM FONRO;"));
        ano(c.ano);
        EXPECT_EQ(roda(), dialogo(c.unidades));
        // The two groups are compared column by column, including the trailing blank in the first
        // description.
        EXPECT_EQ(inst.select(QStringLiteral("SELECT FONGRUPO, FONTIPO, FONGRUPODESC FROM FONGRUPO ORDER BY 1")),
                  c.grupos ? grupos : QList<QVariantList>{});
        EXPECT_EQ(foninduso(), c.usos ? kTresUsos : QList<QVariantList>{});
        // From 2022 on, FONRO must hold exactly one row, source 0 with the committed-resources
        // description.
        const QList<QVariantList> fontes{{qlonglong(0), kComprometidos}};
        EXPECT_EQ(fonro(), c.usos ? fontes : QList<QVariantList>{});
        const auto antes = tudo();
        // The lists are still incomplete, so the same dialog comes back, yet the second run must
        // write nothing.
        EXPECT_EQ(roda(), dialogo(c.unidades));
        EXPECT_EQ(tudo(), antes);
    }
}

TEST_F(AtualizaFontesPB, CompleteListsFrom2023AreWrittenOnce)
{
    ano(2023);
    sintetica(QStringLiteral("PB_2023_FONGRUPO"));
    sintetica(QStringLiteral("PB_2023_FONCODIGO"));
    sintetica(QStringLiteral("PB_2022_VINGRUPO"));
    // Once the three PB lists are complete, only FONTE_STN is still reported.
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2023 (6 de 258 linhas)")));
    EXPECT_EQ(foninduso(), kTresUsos);
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 86);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '605'")).toInt(), 1);
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 28);
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 1);
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 42);

    // An edited use description must survive the next run. The snapshot is taken after the edit,
    // so any rewrite of FONINDUSO would show as a difference.
    inst.exec(QStringLiteral("UPDATE FONINDUSO SET DESCRICAO = 'Alterada' WHERE FONINDUSO = 1;"));
    const auto antes = tudo();
    roda();
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesTO, UsesGroupsCodesAndTheEmptyDetailedSource)
{
    ano(2021);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2021 (2 de 142 linhas)")));
    // In 2021, no detailed source is written.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 0);

    ano(2022);
    const QStringList esperado = dialogo(QStringLiteral(
        "FONTE_STN 2022 (3 de 237 linhas); FONGRUPO TO 2022 (0 de 73 linhas); FONCODIGO TO 2022 (0 de 37 linhas)"));
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(foninduso(), kTresUsos);
    // COALESCE turns a NULL description into an empty string, so this accepts the single source 0
    // with either a NULL or an empty description.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONRO, COALESCE(DESCRICAO, '') FROM FONRO")),
              (QList<QVariantList>{{qlonglong(0), QString()}}));

    // An existing detailed source 0 and the uses stay as they are.
    inst.exec(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'Minha'; UPDATE FONINDUSO SET DESCRICAO = 'Meu' WHERE FONINDUSO = 1;"));
    const auto antes = tudo();
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(tudo(), antes);

    // With the group and code lists complete, both tables are loaded in full and only FONTE_STN
    // stays in the dialog.
    sintetica(QStringLiteral("TO_2022_FONGRUPO"));
    sintetica(QStringLiteral("TO_2022_FONCODIGO"));
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas)")));
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 73);
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 37);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '9020'")).toInt(), 1);
}

TEST_F(AtualizaFontesTO, AFailureInTheBlockIsReportedAndTheRunGoesOn)
{
    ano(2022);
    // Removing FONCODIGO makes the TO block fail after the uses have been written.
    inst.exec(QStringLiteral("DROP TABLE FONCODIGO;"));
    TDialogRecorder dialogos;
    // The checker is built directly, so its error text, its dialogs and CDSAUX can be inspected
    // after ATUALIZA_FONTES().
    TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
    v.ATUALIZA_FONTES();
    // The expected start of the error: the message, two carriage returns, then "ERRO:" followed by
    // the database error, which is not checked.
    const QString inicio = QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
                                          "SICAP 2022! ")
        + QChar(13) + QChar(13) + QStringLiteral("ERRO:");
    EXPECT_TRUE(v.Erros().startsWith(inicio)) << v.Erros().toStdString();
    // Two dialogs are shown. Only the first, the error with its Error icon, is checked.
    ASSERT_EQ(dialogos.Shown.size(), 2);
    EXPECT_EQ(dialogos.Shown[0].Text, v.Erros());
    EXPECT_EQ(dialogos.Shown[0].Icon, TMsgIcon::Error);
    // The steps before the failure stay; the detailed source after it is not written.
    EXPECT_EQ(foninduso(), kTresUsos);
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 0);
    // CDSAUX must be closed after the failure.
    EXPECT_FALSE(v.CDSAUX->Active());
}

TEST_F(AtualizaFontesSE, DetailedSourcesByYear)
{
    ano(2019);
    // SE 2019 has nothing to report.
    EXPECT_EQ(roda(), QStringList());
    ano(2021);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); FONRO SE 2020 (0 de 194 linhas)")));
    ano(2022);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONRO SE 2022 (0 de 297 linhas)")));
    // Incomplete FONRO lists in 2021 and 2022 write no detailed source at all.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 0);

    ano(2023);
    sintetica(QStringLiteral("SE_2023_FONRO"));
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2023 (6 de 258 linhas)")));
    // The synthetic SE_2023_FONRO holds 333 rows, and all of them are written.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 333);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = 16593220")).toInt(), 1);
    // An edited detailed source must survive the second run.
    inst.exec(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'Alterada' WHERE FONRO = 15000000;"));
    const auto antes = tudo();
    roda();
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesBA, TheCode55AndTheListsOf2023)
{
    ano(2021);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2021 (2 de 142 linhas)")));
    // In 2021, BA gets the single code 55 with its fixed type, description and VINCULADO flag.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONCODIGO, TIPO, FONCODIGODESC, VINCULADO FROM FONCODIGO")),
              (QList<QVariantList>{{QStringLiteral("55"), QStringLiteral("P"),
                                    QStringLiteral("TRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS"), QStringLiteral("N")}}));

    ano(2023);
    const QStringList esperado = dialogo(QStringLiteral(
        "FONTE_STN 2023 (6 de 258 linhas); FONGRUPO BA 2023 (0 de 85 linhas); FONRO BA 2023 (0 de 28 linhas)"));
    EXPECT_EQ(roda(), esperado);
    // Unlike kTresUsos, use 2 of BA carries the "Não Comprometidos (Livres)" description.
    EXPECT_EQ(foninduso(), (QList<QVariantList>{{1, kComprometidos},
                                                {2, QStringLiteral("Recursos de Exercícios Anteriores Não Comprometidos (Livres)")},
                                                {9, QStringLiteral("Recursos Condicionados")}}));
    // The 2023 run leaves FONCODIGO at its one row.
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 1);
    const auto antes = tudo();
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(tudo(), antes);

    sintetica(QStringLiteral("BA_2023_FONGRUPO"));
    sintetica(QStringLiteral("BA_2023_FONRO"));
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2023 (6 de 258 linhas)")));
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 85);
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 28);
    // The detailed sources do not hold their probe's 7000: written at every run.
    inst.exec(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'Alterada' WHERE FONRO = 0;"));
    roda();
    // The edited description is put back to the synthetic list's text, which shows the detailed
    // sources are rewritten at every run.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0")).toString(),
              QStringLiteral("Texto de teste 0"));
}

TEST_F(AtualizaFontesAL, DetailedSourcesFrom2022AtEveryRun)
{
    ano(2021);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2021 (2 de 142 linhas)")));
    ano(2022);
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONRO AL 2022 (0 de 200 linhas)")));
    // An incomplete AL 2022 list writes no detailed source.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 0);

    sintetica(QStringLiteral("AL_2022_FONRO"));
    EXPECT_EQ(roda(), dialogo(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas)")));
    // The complete list loads all 200 sources, and a second run leaves them exactly as they are.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 200);
    const auto antes = tudo();
    roda();
    EXPECT_EQ(tudo(), antes);
}
