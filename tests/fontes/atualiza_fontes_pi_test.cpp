// The PI block of the registry update on real entity databases: the
// rebuilds of 2014 and 2018 with their cleanups and renumbering, the lists
// of 2019 on, and the success dialogs.

#include "AtualizacaoEstado.h"

namespace {

class AtualizaFontesPI : public AtualizacaoEstado
{
protected:
    AtualizaFontesPI()
        : AtualizacaoEstado(QStringLiteral("PI"))
    {
    }
    QStringList dialogo(const QString &unidades) const
    {
        // Empty unidades means no dialog. Otherwise it is one incompletas() message, flagged when
        // several units are joined by ';'.
        return unidades.isEmpty() ? QStringList() : QStringList{incompletas(unidades, unidades.contains(u';'))};
    }
    // Installs the synthetic list that listas_de_teste builds for the given name.
    void sintetica(const QString &nome) { instala(nome, listas_de_teste::listaSintetica(nome)); }
    // FONGRUPO codes in text order, as the rebuild assertions compare them.
    QStringList grupos() const
    {
        QStringList g;
        for (const QVariantList &r : inst.select(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO ORDER BY 1")))
            g.append(r[0].toString());
        return g;
    }
};

const QString kComprometidos =
    QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos");
const QString kLivres = QStringLiteral("Recursos de Exercícios Anteriores Não Comprometidos (Livres)");

}  // namespace

// Runs PI from 2013 to 2022 with the shipped lists. No year may delete or renumber the rows
// inserted below, because neither rebuild runs with those lists.
TEST_F(AtualizaFontesPI, ShippedListsWriteTheirCompleteUnitsOnly)
{
    // Rows a rebuild would delete or renumber.
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '8', 'Sem uso');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '300', 'Sem uso');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) VALUES (1, '300', '000', 'x', 'S');"));
    struct Caso
    {
        int ano;
        QString unidades;
        QList<QVariantList> usos;
    };
    // The uses grow from none before 2019 to two, then three in 2022.
    const QList<Caso> casos = {
        {2013, QString(), {}},
        // A group's own application code is there: the 2014 rebuild does not run.
        {2014, QString(), {}},
        {2018, QStringLiteral("FONGRUPO PI 2018 (0 de 34 linhas); VINGRUPO PI 2018 (0 de 22 linhas)"), {}},
        // No success dialog: the lists were not written.
        {2019,
         QStringLiteral("FONGRUPO PI 2019 (0 de 44 linhas); VINGRUPO PI 2019 (0 de 28 linhas)"),
         {{1, kComprometidos}, {2, kLivres}}},
        {2020,
         QStringLiteral("FONTE_STN 2020 (2 de 130 linhas); FONGRUPO PI 2020 (0 de 51 linhas); VINGRUPO PI 2019 (0 de 28 "
                        "linhas); FONRO PI 2020 (1 de 12 linhas)"),
         {{1, kComprometidos}, {2, kLivres}}},
        {2021,
         QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); FONGRUPO PI 2021 (0 de 54 linhas); VINGRUPO PI 2021 (0 de 31 "
                        "linhas); FONRO PI 2021 (0 de 13 linhas)"),
         {{1, kComprometidos}, {2, kLivres}}},
        {2022,
         QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONGRUPO PI 2022 (0 de 81 linhas); VINGRUPO PI 2022 (1 de 9 "
                        "linhas); FONRO PI 2022 (0 de 9 linhas)"),
         {{1, kComprometidos}, {2, kLivres}, {9, QStringLiteral("Recursos Condicionados")}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // Only FONINDUSO is cleared between years, so the rows inserted above must still be
        // present after every year.
        inst.exec(QStringLiteral("DELETE FROM FONINDUSO;"));
        ano(c.ano);
        EXPECT_EQ(roda(), dialogo(c.unidades));
        EXPECT_EQ(foninduso(), c.usos);
        // Group "8", group 300 with its code, and an empty FONRO all show that no rebuild and no
        // detailed-source write took place.
        EXPECT_EQ(grupos(), QStringList{QStringLiteral("8")});
        EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 1);
        EXPECT_EQ(conta(QStringLiteral("VINCODIGO")), 1);
        EXPECT_EQ(conta(QStringLiteral("FONRO")), 0);
    }
}

TEST_F(AtualizaFontesPI, Rebuild2018KeepsEveryCodeInUseAndRenumbersItsRecords)
{
    ano(2018);
    sintetica(QStringLiteral("PI_2018_FONGRUPO"));
    sintetica(QStringLiteral("PI_2018_VINGRUPO"));
    // Group 7 is used by a DESDIS record and group 45 by a RECDIS record. Group 8 has no use.
    // Application group 600 has a code used in DESDIS, and group 610 has none.
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'Usado numa ficha');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '8', 'Sem uso');"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '45', 'Usado numa receita');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '600', 'Usado');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (2, '610', 'Sem uso');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) VALUES (1, '600', '001', 'Usado', 'S');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) VALUES (2, '610', '000', 'Sem uso', 'S');"
        "INSERT INTO DESDIS (FICHA, FONGRUPO, VINGRUPO, VINCODIGO) VALUES (1, '7', '600', '001');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1.1.1', 'Receita');"
        "INSERT INTO RECDIS (FICHA, CODRE, FONGRUPO) VALUES (1, '1.1.1.1', '45');"));
    {
        TDialogRecorder dialogos;
        TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
        v.ATUALIZA_FONTES();
        EXPECT_EQ(v.Erros(), QString());
        // A successful rebuild shows exactly one dialog, the information message below.
        ASSERT_EQ(dialogos.Shown.size(), 1);
        EXPECT_EQ(dialogos.Shown[0].Text,
                  QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO "
                                 "SAGRES 2018!"));
        EXPECT_EQ(dialogos.Shown[0].Icon, TMsgIcon::Information);
    }
    // The unused group went; the used ones got three digits, and so did
    // the records that use them. The list's 34 groups include 007 and 045.
    EXPECT_FALSE(grupos().contains(QStringLiteral("8")));
    EXPECT_FALSE(grupos().contains(QStringLiteral("7")));
    // The 34 groups of the list plus one more row. Groups 8 and 7 are both gone.
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 34 + 1);
    // The records that used 7 and 45 now hold the three-digit codes.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM DESDIS WHERE FICHA = 1")).toString(), QStringLiteral("007"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPO FROM RECDIS WHERE FICHA = 1")).toString(), QStringLiteral("045"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '045'")).toInt(), 1);
    // The application code in use stays with its group; the unused one and its group go.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '600' AND VINCODIGO = '001'")).toInt(), 1);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO IN ('600', '610')")).toInt(), 1);
    // The 22 groups of the list plus group 600, kept for its code in use.
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 22 + 1);

    // Group 960 is in: nothing runs again and no dialog is shown.
    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList());
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesPI, Rebuild2014WithACodeThatIsNotANumberStopsAtTheHandler)
{
    ano(2014);
    sintetica(QStringLiteral("PI_2014_FONGRUPO"));
    sintetica(QStringLiteral("PI_2014_VINGRUPO"));
    // A group code that is not a number, used by a PPA action, makes the 2014 rebuild fail when it
    // converts the code.
    inst.exec(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, 'X1', 'Usado');"
                             "INSERT INTO PPA_ACOES (PK_PPA_ACOES, ACAO, FONGRUPO) VALUES (1, '2001', 'X1');"));
    TDialogRecorder dialogos;
    TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
    v.ATUALIZA_FONTES();
    // The whole error text is fixed, ending with the conversion message for 'X1'.
    EXPECT_EQ(v.Erros(), QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o "
                                        "SAGRES 2014! ")
                             + QChar(13) + QChar(13) + QStringLiteral("ERRO:'X1' is not a valid integer value"));
    // The error is the only dialog shown.
    EXPECT_EQ(dialogos.texts(), QStringList{v.Erros()});
    // Only X1 remains in FONGRUPO: the rebuild stopped without writing any group of the list.
    EXPECT_EQ(grupos(), QStringList{QStringLiteral("X1")});
    EXPECT_FALSE(v.CDSAUX->Active());
}

TEST_F(AtualizaFontesPI, CompleteLists2019ShowTheirDialogAtEveryRun)
{
    ano(2019);
    sintetica(QStringLiteral("PI_2019_FONGRUPO"));
    sintetica(QStringLiteral("PI_2019_VINGRUPO"));
    const QStringList esperado{
        QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO SAGRES 2019!")};
    // Two fresh runs: the Warning dialog appears both times, and the counts stay at 2 uses, 44
    // groups and 28 application groups.
    for (int vez = 0; vez < 2; ++vez) {
        TDialogRecorder dialogos;
        TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
        v.ATUALIZA_FONTES();
        EXPECT_EQ(dialogos.texts(), esperado);
        EXPECT_EQ(dialogos.Shown.value(0).Icon, TMsgIcon::Warning);
        EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 2);
        EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 44);
        EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 28);
    }
}

TEST_F(AtualizaFontesPI, Groups2021AreSkippedOnlyWhenBothVaatGroupsExist)
{
    ano(2021);
    instala(QStringLiteral("PI_2021_FONGRUPO"),
            listas_de_teste::listaSintetica(QStringLiteral("PI_2021_FONGRUPO"), {QStringLiteral("118")}));
    // Only group 118 carries the VAAT description, so the 2021 group list is still written in
    // full, giving 54 rows.
    inst.exec(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '118', 'FUNDEB VAAT');"));
    roda();
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 54);

    // Only 118 and 129 are left, both with the VAAT description. The run must now skip the list
    // and leave those 2 rows.
    inst.exec(QStringLiteral("DELETE FROM FONGRUPO WHERE FONGRUPO NOT IN ('118', '129');"
                             "UPDATE FONGRUPO SET FONGRUPODESC = 'FUNDEB VAAT';"));
    roda();
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 2);
}
