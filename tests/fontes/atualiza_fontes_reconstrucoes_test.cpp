// The registry update blocks of SP to MS where they meet what an entity
// already has: the groups SP keeps, the MG, MA and MT rebuilds with their
// cleanups and renumbering, the lists that follow an earlier year's, refused
// rows and the failure handlers.

#include "AtualizacaoDemaisEstados.h"

namespace {

using AtualizaFontesReconstrucoes = AtualizacaoDemaisEstados;
// Carriage return that joins the parts of the expected error messages below: RO and MA put two
// before "ERRO:", while MS, MT and the whole update's handler put one before "Erro: ".
const QString CR(QChar(13));

}  // namespace

TEST_F(AtualizaFontesReconstrucoes, SP2021AddsOnlyMissingGroupsAndKeepsPreviousNames)
{
    estado(QStringLiteral("SP"), 2021);
    instala(QStringLiteral("SP_2021_FONGRUPO"), completa(QStringLiteral("SP_2021_FONGRUPO")));
    // The VINGRUPO list is changed before it is installed: each row whose first value is 260 and
    // fourth is 701 gets a new third value.
    instala(QStringLiteral("SP_2021_VINGRUPO"),
            completa(QStringLiteral("SP_2021_VINGRUPO"), {}, [](QList<CatalogoFontes::Linha> &linhas) {
                for (CatalogoFontes::Linha &l : linhas)
                    if (l.valores[0] == QLatin1String("260") && l.valores[3] == QLatin1String("701"))
                        l.valores[2] = QStringLiteral("FUNDEB-Complementação da União-VAAF");
            }));
    // The entity already holds group 08 with its own kind and text, VINGRUPO 100 with its code 000
    // under old names, and VINGRUPO 600 whose NOME_ANT is already filled.
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONTIPO, FONGRUPODESC) VALUES (1, '08', '9', 'Descrição da entidade');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '100', 'Nome antigo');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (1, '100', '000', 'Código antigo');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME, NOME_ANT) VALUES (2, '600', 'Atual', 'Já guardado');"));
    // An empty list from roda() is the success outcome throughout these tests.
    EXPECT_EQ(roda(), QStringList());

    // Group 08 keeps the entity's kind and description, since SP only adds groups that are
    // missing; 01 and 19 come in from the list, and 19 arrives with a null FONTIPO.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONGRUPO, FONTIPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO IN ('08', "
                                         "'19', '01') ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("TESOURO")},
                                   {QStringLiteral("08"), QStringLiteral("9"), QStringLiteral("Descrição da entidade")},
                                   {QStringLiteral("19"), QVariant(), QStringLiteral("Texto de teste 19")}}));
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 17);
    // Existing groups take the list's name, and the name they had moves to NOME_ANT; group 600
    // already had a NOME_ANT, so "Já guardado" stays instead of being replaced by "Atual".
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPO, VINGRUPONOME, NOME_ANT FROM VINGRUPO WHERE VINGRUPO IN ('100', "
                                         "'600') ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("100"), QStringLiteral("Texto de teste 100"), QStringLiteral("Nome antigo")},
                                   {QStringLiteral("600"), QStringLiteral("Texto de teste 600"), QStringLiteral("Já guardado")}}));
    // Codes follow the same rule: the old name of 100.000 is saved in NOME_ANT.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT NOME_ANT FROM VINCODIGO WHERE VINGRUPO = '100' AND VINCODIGO = '000'")).toString(),
              QStringLiteral("Código antigo"));
    // Group 800's code ends up with fixed name and detail texts, not the test texts the completed
    // list gives the other rows.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINCODIGONOME, DETALHAMENTO FROM VINCODIGO WHERE VINGRUPO = '800'")),
              (QList<QVariantList>{{QStringLiteral("TRANSF.UNIÃO DECORRENTES EMENDA PARL.IND"),
                                    QStringLiteral("TRANSFERÊNCIAS DA UNIÃO DECORRENTES DE EMENDAS PARLAMENTARES INDIVIDUAIS "
                                                   "- Convênios/Entidades/Fundos")}}));
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 117);
    EXPECT_EQ(conta(QStringLiteral("VINCODIGO")), 133);

    // A second run must report nothing and leave every table exactly as the first run left it.
    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesReconstrucoes, SP2023RunsAgainUntilBothSentinelGroupsHaveCodes)
{
    estado(QStringLiteral("SP"), 2023);
    instala(QStringLiteral("SP_2023_FONGRUPO"), completa(QStringLiteral("SP_2023_FONGRUPO")));
    instala(QStringLiteral("SP_2023_VINGRUPO"), completa(QStringLiteral("SP_2023_VINGRUPO")));
    EXPECT_EQ(roda(), QStringList());
    // Counts run FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, so 2023 writes 17
    // groups, 113 VINGRUPO rows and 137 codes and nothing else.
    EXPECT_EQ(contagens(), (QList<int>{0, 17, 0, 0, 113, 137}));
    // The join checks that code 703 of group 260 sits under its group with the name the 2023 list
    // gives it.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPONOME, VINCODIGONOME FROM VINCODIGO C JOIN VINGRUPO G ON "
                                         "G.VINGRUPO = C.VINGRUPO WHERE C.VINGRUPO = '260' AND C.VINCODIGO = '703'")),
              (QList<QVariantList>{{QStringLiteral("EDUCAÇÃO-FUNDEB"), QStringLiteral("FUNDEB-Complementação da União-VAAR")}}));

    // Both in: a changed group stays. One missing: the whole load runs again.
    inst.exec(QStringLiteral("UPDATE FONGRUPO SET FONTIPO = NULL, FONGRUPODESC = 'Mudada' WHERE FONGRUPO = '01';"));
    // Both sentinel groups still have codes here, so this run skips the load and the edited group
    // 01 survives.
    roda();
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '01'")).toString(),
              QStringLiteral("Mudada"));
    // Emptying group 601 of its codes removes one sentinel, so the next run repeats the whole
    // load.
    inst.exec(QStringLiteral("DELETE FROM VINCODIGO WHERE VINGRUPO = '601';"));
    roda();
    // The full reload writes group 01 back with kind 1 and TESOURO, overwriting the edit.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONTIPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '01'")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("TESOURO")}}));
    // The counts match the first load, so the reload restores 601's codes without doubling any
    // other row.
    EXPECT_EQ(contagens(), (QList<int>{0, 17, 0, 0, 113, 137}));
}

TEST_F(AtualizaFontesReconstrucoes, MG2022RebuildKeepsWhatRecordsUseAndRenumbersThem)
{
    estado(QStringLiteral("MG"), 2022);
    // MG 2022 reads the 2019 group list together with the 2022 VINGRUPO list.
    instala(QStringLiteral("MG_2019_FONGRUPO"), completa(QStringLiteral("MG_2019_FONGRUPO")));
    instala(QStringLiteral("MG_2022_VINGRUPO"), completa(QStringLiteral("MG_2022_VINGRUPO")));
    // Builds the same starting state twice, for runs without and with codes in group 088: unused
    // use 8, group 7 used by record 1, unused group 99, VINGRUPO 700 used by that record, unused
    // 701 with a PADRAO code 000, and unused 702 with a code 005 that has no PADRAO.
    auto prepara = [&] {
        limpa();
        inst.exec(QStringLiteral(
            "DELETE FROM DESDIS;"
            "INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO) VALUES (1, 8, 'Sem uso');"
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'Usado numa ficha');"
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '99', 'Sem uso');"
            "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '700', 'Usado só numa ficha');"
            "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) VALUES (1, '700', '001', 'x', 'S');"
            "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (2, '701', 'Sem uso');"
            "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) VALUES (2, '701', '000', 'x', 'S');"
            "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (3, '702', 'Sem uso, código avulso');"
            "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (3, '702', '005', 'x');"
            "INSERT INTO DESDIS (FICHA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO) "
            "VALUES (1, 0, '7', '01', 0, '700', '001');"));
    };
    prepara();
    EXPECT_EQ(roda(), QStringList());
    // The unused use and group went; the group in use got two digits, and
    // so did the record that uses it.
    EXPECT_EQ(coluna(QStringLiteral("SELECT FONINDUSO FROM FONINDUSO ORDER BY 1")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_TRUE(tem(QStringLiteral("FONGRUPO WHERE FONGRUPO = '07' AND FONGRUPODESC = 'Usado numa ficha'")));
    EXPECT_FALSE(tem(QStringLiteral("FONGRUPO WHERE FONGRUPO IN ('7', '99')")));
    // 16 listed groups plus the kept 07; 99 is gone.
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 16 + 1);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM DESDIS WHERE FICHA = 1")).toString(), QStringLiteral("07"));
    // Group 088 has no codes: only the unused groups' own codes go, and
    // the group a record uses stays with its code.
    EXPECT_EQ(coluna(QStringLiteral("SELECT VINGRUPO || '.' || VINCODIGO FROM VINCODIGO WHERE VINGRUPO >= '700' ORDER BY 1")),
              (QStringList{QStringLiteral("700.001"), QStringLiteral("702.005")}));
    EXPECT_EQ(coluna(QStringLiteral("SELECT VINGRUPO FROM VINGRUPO WHERE VINGRUPO >= '700' ORDER BY 1")),
              (QStringList{QStringLiteral("700"), QStringLiteral("702")}));
    // 75 listed groups plus 700 and 702.
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 75 + 2);
    // The second run must not renumber 07 again or touch anything else.
    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);

    // With codes in group 088 every code no record uses goes.
    prepara();
    // A code in group 088 switches the cleanup to remove every code that no record uses.
    inst.exec(QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (4, '088', "
                             "'001', 'x');"));
    roda();
    // The filter catches every code other than 000 and every group from 700 up; only 700.001 is
    // left, so 702.005 and 088.001 were both removed.
    EXPECT_EQ(coluna(QStringLiteral("SELECT VINGRUPO || '.' || VINCODIGO FROM VINCODIGO WHERE VINGRUPO >= '700' OR "
                                    "VINCODIGO <> '000' ORDER BY 1")),
              QStringList{QStringLiteral("700.001")});
    // 702 goes along with its code, leaving the 75 listed groups plus 700.
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 75 + 1);
}

TEST_F(AtualizaFontesReconstrucoes, MA2018RebuildLeavesAccountsWithoutDetailsAsTheyAre)
{
    estado(QStringLiteral("MA"), 2018);
    // MA 2018 installs only code and detailed-source lists; the groups checked below carry fixed
    // texts.
    instala(QStringLiteral("MA_2018_FONCODIGO"), completa(QStringLiteral("MA_2018_FONCODIGO")));
    instala(QStringLiteral("MA_2018_FONRO"), completa(QStringLiteral("MA_2018_FONRO")));
    // Account 10 has no detail, while account 20 has one detail whose group 07, code 41 and source
    // 10 differ from the account's own 9, 40 and 9; group 5, code 88 and source 77 are used
    // nowhere, and group 4 only by expense record 1.
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '07', 'Usado num detalhe');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '5', 'Sem uso');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '4', 'Usado só numa ficha');"
        "INSERT INTO DESDIS (FICHA, FONGRUPO, FONCODIGO, FONRO) VALUES (1, '4', '00', 8);"
        "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '41', 'P', 'Usado num detalhe');"
        "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (2, '88', 'P', 'Sem uso');"
        "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 77, 'Sem uso');"
        "INSERT INTO DESCON (PK_DESCON, CONTA, FONGRUPO, FONCODIGO, FONRO) VALUES (1, 10, '6', '00', 8);"
        "INSERT INTO DESCON (PK_DESCON, CONTA, FONGRUPO, FONCODIGO, FONRO) VALUES (2, 20, '9', '40', 9);"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONGRUPO, FONCODIGO, FONRO) "
        "VALUES (1, 2, 20, 1, '07', '41', 10);"));
    EXPECT_EQ(roda(), QStringList());
    // Account 10 keeps its values, while account 20 takes its detail's group, code and source,
    // with the group written as 7 rather than 07.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT CONTA, FONGRUPO, FONCODIGO, FONRO FROM DESCON ORDER BY CONTA")),
              (QList<QVariantList>{{10, QStringLiteral("6"), QStringLiteral("00"), qlonglong(8)},
                                   {20, QStringLiteral("7"), QStringLiteral("41"), qlonglong(10)}}));
    // The detail's own group loses its leading zero as well.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM DESCON_DETALHE")).toString(), QStringLiteral("7"));
    // "07" lost its leading zero and, without a kind, got kind "1"; the
    // group only an expense record uses stays.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONGRUPO, FONTIPO, FONGRUPODESC FROM FONGRUPO ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Recursos do tesouro exercício corrente")},
                                   {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Recursos de outras fontes exercício corrente")},
                                   {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("Recursos do tesouro exercícios anteriores")},
                                   {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("Usado só numa ficha")},
                                   {QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("Recursos de outras fontes exercícios anteriores")},
                                   {QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("Usado num detalhe")},
                                   {QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("Recursos condicionados")}}));
    EXPECT_TRUE(tem(QStringLiteral("FONCODIGO WHERE FONCODIGO = '41'")));
    EXPECT_FALSE(tem(QStringLiteral("FONCODIGO WHERE FONCODIGO = '88'")));
    // The 25 listed codes plus 41, which a detail uses; the unused 88 is dropped.
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 25 + 1);
    EXPECT_FALSE(tem(QStringLiteral("FONRO WHERE FONRO = 77")));
    // 27 detailed sources remain, none of them the unused 77.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 27);
    EXPECT_TRUE(tem(QStringLiteral("FONCODIGO WHERE FONCODIGO = '90' AND FONCODIGODESC = 'Operações de Créditos Internas'")));

    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesReconstrucoes, ADatabaseHoldingTheEarlierListCountsAsLoadedForTheLaterYear)
{
    // MA 2023 after 2022: group 717, the 2023 probe, is in both lists, so the
    // groups 2023 adds are not written.
    estado(QStringLiteral("MA"), 2022);
    // Both years' lists are installed before either run.
    instala(QStringLiteral("MA_2022_FONGRUPO"), completa(QStringLiteral("MA_2022_FONGRUPO")));
    instala(QStringLiteral("MA_2023_FONGRUPO"), completa(QStringLiteral("MA_2023_FONGRUPO")));
    // The first run, as 2022, loads the 2022 groups.
    roda();
    estado(QStringLiteral("MA"), 2023);
    EXPECT_EQ(roda(), QStringList());
    // 79 groups, all of them from the 2022 load.
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 79);
    EXPECT_FALSE(tem(QStringLiteral("FONGRUPO WHERE FONGRUPO IN ('662', '711', '712', '713', '714')")));

    // MT 2020 after 2019: the 2019 list writes the 2020 probe's code 37 with
    // its text, so the 2020 additions are not written.
    limpa();
    estado(QStringLiteral("MT"), 2019);
    for (const char *nome : {"MT_2019_FONINDUSO", "MT_2019_FONCODIGO", "MT_2019_FONRO", "MT_2020_FONCODIGO", "MT_2020_FONRO"})
        instalaCompleta(QString::fromLatin1(nome));
    roda();
    EXPECT_TRUE(tem(QStringLiteral("FONCODIGO WHERE FONCODIGO = '37'")));
    estado(QStringLiteral("MT"), 2020);
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 42);
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 43);
    // Sources 71000 and 112000, among the 2020 additions, are absent.
    EXPECT_FALSE(tem(QStringLiteral("FONRO WHERE FONRO IN (71000, 112000)")));
}

TEST_F(AtualizaFontesReconstrucoes, MTOldCatalogueWritesThreeDigitGroupsOnly)
{
    estado(QStringLiteral("MT"), 2016);
    // The 2016 branch reads the 2015 list of detailed sources.
    for (const char *nome : {"MT_2016_FONINDUSO", "MT_2016_FONCODIGO", "MT_2015_FONRO"})
        instalaCompleta(QString::fromLatin1(nome));
    // The entity has one-digit group 1 used by an account, three-digit 001 used by a PPA action,
    // and unused one-digit 4.
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '1', 'Tesouro antigo');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONTIPO, FONGRUPODESC) VALUES (2, '001', '1', 'Tesouro novo');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '4', 'Sem uso');"
        "INSERT INTO DESCON (PK_DESCON, CONTA, FONINDUSO, FONGRUPO, FONCODIGO) VALUES (1, 10, 0, '1', '00');"
        "INSERT INTO PPA_ACOES (PK_PPA_ACOES, ACAO, FONINDUSO, FONGRUPO, FONCODIGO) VALUES (1, '2001', 0, '001', '00');"));
    EXPECT_EQ(roda(), QStringList());
    // Only the three-digit groups 001, 003 and 009 are left, with fixed descriptions: 001 no
    // longer reads "Tesouro novo", group 1 is merged into it, and 4 is gone.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONGRUPO, FONTIPO, FONGRUPODESC FROM FONGRUPO ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("Recursos do Tesouro - Exercício Corrente")},
                                   {QStringLiteral("003"), QStringLiteral("91"), QStringLiteral("Recursos do Tesouro - Exercícios Anteriores")},
                                   {QStringLiteral("009"), QStringLiteral("3"), QStringLiteral("Recursos Condicionados")}}));
    // The account that pointed at group 1 now points at 001.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM DESCON")).toString(), QStringLiteral("001"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM PPA_ACOES")).toString(), QStringLiteral("001"));
    // 8 uses, 3 groups, 33 codes and 43 detailed sources, with VINGRUPO and VINCODIGO left empty.
    EXPECT_EQ(contagens(), (QList<int>{8, 3, 33, 43, 0, 0}));

    // Any detailed source blocks the old catalogue; no band runs in 2016.
    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesReconstrucoes, PA2018ReportsSuccessOnlyWhenEveryRowWentIn)
{
    estado(QStringLiteral("PA"), 2018);
    instalaCompleta(QStringLiteral("PA_2018_FONRO"));
    // The trigger makes the database refuse any FONRO insert of source 1990, with an exception
    // that carries that number.
    inst.exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste';"
                             "SET TERM ^ ;"
                             "CREATE TRIGGER T_TESTE_RECUSA FOR FONRO BEFORE INSERT POSITION 10 AS "
                             "BEGIN IF (NEW.FONRO = 1990) THEN "
                             "EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste: ' || NEW.FONRO; END ^"
                             "SET TERM ; ^"));
    // Records each dialog shown while it lives, so the test can see that a refused row shows none.
    TDialogRecorder dialogos;
    // Built directly instead of through roda() so that Erros() and the dialogs can be read after
    // ATUALIZA_FONTES().
    TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
    v.ATUALIZA_FONTES();
    // A refused row is reported only through Erros(), with no dialog.
    EXPECT_EQ(dialogos.texts(), QStringList());
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains(QStringLiteral("Fonte recusada pelo teste: 1990"))) << v.Erros().toStdString();
    // The refusal of 1990 leaves 85 rows in FONRO rather than an empty table.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 85);
}

TEST_F(AtualizaFontesReconstrucoes, FailuresOutsideARowReachTheBlockOrTheWholeUpdate)
{
    // With FONCODIGO dropped, every block below fails on a statement rather than on a single row;
    // the table stays dropped for all cases.
    inst.exec(QStringLiteral("DROP TABLE FONCODIGO;"));
    struct Caso
    {
        const char *uf;
        int ano;
        // Expected start of Erros(): either the block's own message and its CR separator, or the
        // whole update's.
        QString inicio;
    };
    const QList<Caso> casos = {
        {"RO", 2023,
         QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de acordo com "
                        "o SIGAP! ")
             + CR + CR + QStringLiteral("ERRO:")},
        {"MA", 2018,
         QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do TCE-MA em "
                        "conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!")
             + CR + CR + QStringLiteral("ERRO:")},
        {"MS", 2019,
         QStringLiteral("Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo com a tabela "
                        "disponibilizada pelo SICOM.")
             + CR + QStringLiteral("Erro: ")},
        {"MT", 2023,
         QStringLiteral("Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS conforme a tabela do "
                        "APLIC.")
             + CR + QStringLiteral("Erro: ")},
        // No handler of its own: the whole update's.
        {"RS", 2023, QStringLiteral("Atualizando Fontes ") + CR + QStringLiteral("Erro: ")},
        {"GO", 2022, QStringLiteral("Atualizando Fontes ") + CR + QStringLiteral("Erro: ")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        estado(QString::fromLatin1(c.uf), c.ano);
        // A fresh recorder for each case, so only that case's dialogs are counted.
        TDialogRecorder dialogos;
        TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
        v.ATUALIZA_FONTES();
        // Whichever handler runs, the error names the missing table FONCODIGO in some letter case.
        EXPECT_TRUE(v.Erros().startsWith(c.inicio)) << v.Erros().toStdString();
        EXPECT_TRUE(v.Erros().contains(QStringLiteral("FONCODIGO"), Qt::CaseInsensitive)) << v.Erros().toStdString();
        // Exactly one dialog is shown, holding the same text as Erros(), with the error icon.
        EXPECT_EQ(dialogos.texts(), QStringList{v.Erros()});
        EXPECT_EQ(dialogos.Shown.value(0).Icon, TMsgIcon::Error);
        // CDSAUX is left inactive after the failure.
        EXPECT_FALSE(v.CDSAUX->Active());
    }
}

TEST_F(AtualizaFontesReconstrucoes, PresentSentinelWritesNothing)
{
    struct Caso
    {
        const char *uf;
        int ano;
        QStringList listas;
        // SQL that inserts the probe row the branch looks for.
        QString sentinela;
        QList<int> linhas;   // FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO afterwards
    };
    const QList<Caso> casos = {
        // Any detailed source at all.
        {"PA", 2018, {QStringLiteral("PA_2018_FONRO")},
         QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 5, 'Da entidade');"), {0, 0, 0, 1, 0, 0}},
        {"PE", 2021, {QStringLiteral("PE_2021_FONRO")},
         QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 5, 'Da entidade');"), {0, 0, 0, 1, 0, 0}},
        // Only group 060, which stands before the probe.
        {"MG", 2019, {QStringLiteral("MG_2019_FONGRUPO"), QStringLiteral("MG_2019_VINGRUPO")},
         QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '23', 'SEEMG');"), {0, 1, 0, 0, 1, 1}},
        {"RO", 2023, {QStringLiteral("RO_2022_FONINDUSO"), QStringLiteral("RO_2023_FONCODIGO"), QStringLiteral("RO_2023_FONRO")},
         QStringLiteral("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '605', 'P', 'x');"),
         {0, 0, 1, 0, 0, 0}},
        {"RS", 2024, {QStringLiteral("RS_2024_FONCODIGO"), QStringLiteral("RS_2023_FONRO")},
         QStringLiteral("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '0720', 'P', 'x');"),
         {0, 0, 1, 0, 0, 0}},
        {"GO", 2022, {QStringLiteral("GO_2022_FONCODIGO"), QStringLiteral("GO_2022_VINGRUPO")},
         QStringLiteral("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '95', 'P', 'x');"),
         {0, 0, 1, 0, 0, 0}},
        // The probes that read the description upper-cased.
        {"MA", 2019, {QStringLiteral("MA_2019_FONCODIGO"), QStringLiteral("MA_2019_FONRO")},
         QStringLiteral("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '35', 'P', 'Cessão "
                        "Onerosa do Bônus de Assinatura do Pré-Sal');"),
         {0, 0, 1, 0, 0, 0}},
        {"MA", 2021, {QStringLiteral("MA_2020_FONCODIGO"), QStringLiteral("MA_2021_FONRO")},
         QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 1118, 'Transferências do FUNDEB 70% – "
                        "Complementação da União - VAAT');"),
         {0, 0, 0, 1, 0, 0}},
        {"MT", 2019, {QStringLiteral("MT_2019_FONINDUSO"), QStringLiteral("MT_2019_FONCODIGO"), QStringLiteral("MT_2019_FONRO")},
         QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 21000, 'Atenção Especializada');"),
         {0, 0, 0, 1, 0, 0}},
        {"MS", 2023, {QStringLiteral("MS_2023_FONGRUPO"), QStringLiteral("MS_2023_FONCODIGO")},
         QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '605', 'x');"), {0, 1, 0, 0, 0, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.uf)).arg(c.ano).toStdString());
        // Installs this case's lists before limpa() and the sentinel insert.
        for (const QString &nome : c.listas)
            instalaCompleta(nome);
        limpa();
        // The sentinel is the only row the run starts with.
        inst.exec(c.sentinela);
        estado(QString::fromLatin1(c.uf), c.ano);
        EXPECT_EQ(roda(), QStringList());
        // Each expected count is the sentinel's own row, plus, for MG 2019, the VINGRUPO 060 and
        // its one code.
        EXPECT_EQ(contagens(), c.linhas);
    }
}

TEST_F(AtualizaFontesReconstrucoes, GO2021PutsItsRowsBackAtEveryRun)
{
    estado(QStringLiteral("GO"), 2021);
    instalaCompleta(QStringLiteral("GO_2021_FONCODIGO"));
    instalaCompleta(QStringLiteral("GO_2021_VINGRUPO"));
    EXPECT_EQ(roda(), QStringList());
    const auto antes = tudo();
    // Edits group 1 and VINGRUPO 000 after a first load.
    inst.exec(QStringLiteral("UPDATE FONGRUPO SET FONTIPO = '5', FONGRUPODESC = 'Mudada' WHERE FONGRUPO = '1';"
                             "UPDATE VINGRUPO SET VINGRUPONOME = 'Mudado' WHERE VINGRUPO = '000';"));
    // GO 2021 has no probe, so the rerun writes its rows again and the edits vanish, leaving the
    // tables as the first run left them.
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONTIPO, FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '1'")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("Recursos do Tesouro - Exercício Corrente")}}));
}

TEST_F(AtualizaFontesReconstrucoes, RO2022KeepsDetailedSourcesAnyRecordUses)
{
    estado(QStringLiteral("RO"), 2022);
    for (const char *nome : {"RO_2022_FONINDUSO", "RO_2022_FONCODIGO", "RO_2022_FONRO"})
        instalaCompleta(QString::fromLatin1(nome));
    // Detailed source 4321 is used by expense record 1, while 4322 and code 950 are used by
    // nothing.
    inst.exec(QStringLiteral(
        "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 4321, 'Usada só numa ficha');"
        "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (2, 4322, 'Sem uso');"
        "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC) VALUES (1, '950', 'P', 'Sem uso');"
        "INSERT INTO DESDIS (FICHA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) VALUES (1, 0, '1', '500', 4321);"));
    EXPECT_EQ(roda(), QStringList());
    // 4321 stays with the entity's description because a record uses it.
    EXPECT_TRUE(tem(QStringLiteral("FONRO WHERE FONRO = 4321 AND DESCRICAO = 'Usada só numa ficha'")));
    EXPECT_FALSE(tem(QStringLiteral("FONRO WHERE FONRO = 4322")));
    // The unused code 950 is removed as well.
    EXPECT_FALSE(tem(QStringLiteral("FONCODIGO WHERE FONCODIGO = '950'")));
    // 7 uses, 3 groups, 79 codes, and 26 listed sources plus 4321.
    EXPECT_EQ(contagens(), (QList<int>{7, 3, 79, 26 + 1, 0, 0}));
}

TEST_F(AtualizaFontesReconstrucoes, SentinelGoesInLastSoAnInterruptedLoadRunsAgain)
{
    estado(QStringLiteral("PA"), 2021);
    instalaCompleta(QStringLiteral("PA_2021_FONRO"));
    // The trigger refuses source 10010000, so the 2021 load stops short.
    inst.exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste';"
                             "SET TERM ^ ;"
                             "CREATE TRIGGER T_TESTE_RECUSA FOR FONRO BEFORE INSERT POSITION 10 AS "
                             "BEGIN IF (NEW.FONRO = 10010000) THEN "
                             "EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste: ' || NEW.FONRO; END ^"
                             "SET TERM ; ^"));
    {
        // Scoped so that the recorder and v are gone before roda() runs again.
        TDialogRecorder dialogos;
        TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
        v.ATUALIZA_FONTES();
        EXPECT_TRUE(v.Erros().contains(QStringLiteral("Fonte recusada pelo teste: 10010000"))) << v.Erros().toStdString();
    }
    // 183 rows went in, but the sentinel 29400002, written last, is not among them, so the next
    // run loads again.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 183);
    EXPECT_FALSE(tem(QStringLiteral("FONRO WHERE FONRO = 29400002")));

    // With the trigger gone, the repeated load can write the refused row.
    inst.exec(QStringLiteral("DROP TRIGGER T_TESTE_RECUSA;"));
    EXPECT_EQ(roda(), QStringList());
    // Two more rows: 10010000 and the sentinel.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 185);
    // The once-refused source now holds its listed description.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 10010000")).toString(),
              QStringLiteral("Recursos Ordinários"));
}
