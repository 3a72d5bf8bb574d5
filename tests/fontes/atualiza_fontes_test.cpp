// The registry update on real entity databases: the federal catalogue per
// year branch with the shipped lists and with complete installed lists,
// the one-time probes, the cleanup statements, refused rows, the row
// writers and the failure handlers.

#include "fontes/VerificacoesCadastro.h"

#include "ListasDeTeste.h"
#include "fixtures/Installation.h"
#include "base/Intercept.Tclientdataset.h"
#include "base/System_log.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <memory>

// Gives the tests access to TVerificacoesCadastro's row writers, probes and block runner through
// one-line forwarders that pass their arguments unchanged and return the callee's result.
struct AtualizacaoFontesPeer
{
    using V = TVerificacoesCadastro;
    // Opens the working dataset CDSAUX on a query, with the index field names given; the row
    // writers below work on the set opened here.
    static void abre(V &v, const QString &comando, const QString &indice) { v.AbreAux(comando, indice); }
    // Returns the count a probe query selects; ProbesAnswerFromTheDatabase shows the column Q
    // being read.
    static int conta(V &v, const QString &comando) { return v.SondaContagem(comando); }
    // True when the query returns a row.
    static bool sonda(V &v, const QString &comando) { return v.SondaLinha(comando); }
    static bool fonGrupo(V &v, const QString &a, const QString &b, const QString &c) { return v.GravaFonGrupo(a, b, c); }
    static bool fonCodigo(V &v, const QString &a, const QString &b, const QString &c, const QString &d)
    {
        return v.GravaFonCodigo(a, b, c, d);
    }
    static bool fonIduso(V &v, const QString &a, const QString &b) { return v.GravaFonIduso(a, b); }
    static bool fonRo(V &v, const QString &a, const QString &b) { return v.GravaFonRo(a, b); }
    static bool vinCodigo(V &v, const QString &a, const QString &b, const QString &c) { return v.GravaVinCodigo(a, b, c); }
    static bool vinGrupo(V &v, const QString &a, const QString &b, const QString &c, const QString &d, const QString &e)
    {
        return v.GravaVinGrupo(a, b, c, d, e);
    }
    // Form A: the message, then the year, "! ", two CRs, "ERRO:" and the exception text go to
    // Erros and to one dialog; with the SICAP message and year 2023 this gives "...SICAP 2023! "
    // CR CR "ERRO:falhou".
    static void blocoA(V &v, const QString &mensagem, const std::function<void()> &f)
    {
        v.ExecutaBloco(V::TFormaErroBloco::A, mensagem, f);
    }
    // Form B: the message is used as given, and the exception text is appended directly;
    // "Problemas no bloco" CR "Erro: " with "de novo" gives "Problemas no bloco" CR "Erro: de
    // novo".
    static void blocoB(V &v, const QString &mensagem, const std::function<void()> &f)
    {
        v.ExecutaBloco(V::TFormaErroBloco::B, mensagem, f);
    }
};

namespace {

using P = AtualizacaoFontesPeer;
// A single carriage return, the separator the error texts use between their parts.
const QString CR(QChar(13));

// Fixture with a 2024 ES installation; it points the module path at the installation's program
// folder and restores the previous path in the destructor, so tests that run later see the
// original value.
class AtualizaFontesTest : public ::testing::Test
{
protected:
    AtualizaFontesTest()
        : inst(2024, QStringLiteral("ES"))
    {
        // The path is saved before it is changed, so the destructor can put it back.
        salvo = CAMINHO_MODULO;
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
    }
    ~AtualizaFontesTest() override { setModulePath(salvo); }

    // Builds a fresh object on the installation's database and reference files, with dono as its
    // parent; every test here passes true and -1 as the last two arguments.
    std::unique_ptr<TVerificacoesCadastro> cria()
    {
        return std::make_unique<TVerificacoesCadastro>(&dono, QString(), inst.databasePath(), inst.referencePath(),
                                                       true, -1);
    }
    // Selects the year branch by writing the year into MEXER on every CADCLI row.
    void ano(int a) { inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1;").arg(a)); }
    // Starts a case at year a with an empty FONTE_STN, so the row counts count only what the run
    // writes or the test inserts.
    void comecaVazio(int a)
    {
        ano(a);
        inst.exec(QStringLiteral("DELETE FROM FONTE_STN;"));
    }
    // Folder for installed lists; it must match PastaListasOficiais, as
    // ListsFolderIsBesideTheTableDefinitions checks.
    QString pasta() const { return inst.tabdefDir() + QStringLiteral("FONTES_OFICIAIS/"); }
    // Writes the content as nome.tsv, creating the folder first; an ASSERT in a void helper only
    // returns from the helper, so the calling test goes on after a failed write.
    void instala(const QString &nome, const QByteArray &conteudo)
    {
        QDir().mkpath(pasta());
        QFile f(pasta() + nome + QStringLiteral(".tsv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
    }
    // Installs the complete federal list of one branch, named FEDERAL_<ramo>_FONTE_STN, the name
    // the run looks for.
    void instalaFederal(int ramo)
    {
        const QString nome = QStringLiteral("FEDERAL_%1_FONTE_STN").arg(ramo);
        instala(nome, listas_de_teste::listaCompleta(nome));
    }
    // All of FONTE_STN in a fixed order, so two snapshots compare equal only when no row was
    // added, removed or changed in these columns.
    QList<QVariantList> tabela() const
    {
        return inst.select(QStringLiteral("SELECT FONTE_STN, NOME, FUNCAO, PK_FONTE_STN, DB FROM FONTE_STN "
                                          "ORDER BY FONTE_STN, PK_FONTE_STN"));
    }
    int linhas() const { return inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")).toInt(); }
    // True when at least one row holds the code exactly.
    bool tem(const QString &codigo) const
    {
        return inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = '%1'").arg(codigo)).toInt()
            > 0;
    }
    // Dialog text expected for one incomplete unit; it ends with the lists folder and a period.
    QString incompleta(const QString &unidade) const
    {
        return QStringLiteral("Lista oficial incompleta, etapa não gravada: ") + unidade
            + QStringLiteral(". Instale a lista completa em ") + pasta() + QLatin1Char('.');
    }

    // Database of each test, created for year 2024 and state ES.
    fixtures::Installation inst;
    // Parent given to every object the fixture creates.
    QObject dono;
    // Module path found before the constructor changed it.
    QString salvo;
};

}  // namespace

// For each branch with no installed list, two runs in a row each show one error dialog naming the
// federal unit and leave FONTE_STN, Erros and CDSAUX as they were.
TEST_F(AtualizaFontesTest, ShippedListsWriteNothingAndNameWhatIsMissing)
{
    struct Caso
    {
        int ano;
        const char *unidade;
    };
    // 2030 has no branch of its own and names the 2024 unit, so years after 2024 fall on the 2024
    // list.
    const Caso casos[] = {
        {2019, "FONTE_STN 2019 (4 de 186 linhas)"}, {2020, "FONTE_STN 2020 (2 de 130 linhas)"},
        {2021, "FONTE_STN 2021 (2 de 142 linhas)"}, {2022, "FONTE_STN 2022 (3 de 237 linhas)"},
        {2023, "FONTE_STN 2023 (6 de 258 linhas)"}, {2024, "FONTE_STN 2024 (6 de 261 linhas)"},
        {2030, "FONTE_STN 2024 (6 de 261 linhas)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        comecaVazio(c.ano);
        // Rows the preparation would change or delete, were the list complete.
        inst.exec(QStringLiteral("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001', 'Curta');"
                                 "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.941.0000', 'Antiga');"));
        // The rows inserted just before serve as a snapshot; a refused run must leave them
        // untouched.
        const QList<QVariantList> antes = tabela();
        // A second refused run shows the first one left nothing behind that would change the next.
        for (int vez = 0; vez < 2; ++vez) {
            TDialogRecorder dialogos;
            auto v = cria();
            v->ATUALIZA_FONTES();
            EXPECT_EQ(dialogos.texts(), QStringList{incompleta(QString::fromUtf8(c.unidade))});
            EXPECT_EQ(dialogos.Shown.value(0).Icon, TMsgIcon::Error);
            EXPECT_EQ(tabela(), antes);
            EXPECT_EQ(v->Erros(), QString());
            // The working dataset is closed after the run even though nothing was written.
            EXPECT_FALSE(v->CDSAUX->Active());
        }
    }
}

TEST_F(AtualizaFontesTest, ListsFolderIsBesideTheTableDefinitions)
{
    auto v = cria();
    EXPECT_EQ(v->PastaListasOficiais(), inst.tabdefDir() + QStringLiteral("FONTES_OFICIAIS/"));
    // The setter overrides the derived folder, and the getter returns the new value exactly as
    // given.
    v->setPastaListasOficiais(QStringLiteral("/outra/"));
    EXPECT_EQ(v->PastaListasOficiais(), QStringLiteral("/outra/"));
}

// With the complete federal list of each branch installed, one run writes exactly the list's rows
// without a dialog, and a second run changes nothing.
TEST_F(AtualizaFontesTest, CompleteInstalledListsLoadEveryBranchOnce)
{
    struct Caso
    {
        int ano;
        // The branch whose list is installed; 2030 uses the 2024 list.
        int ramo;
        // Rows FONTE_STN must hold after the run.
        int linhas;
        // A code that must be present after the run.
        const char *sentinela;
        const char *primeira;   // the first code in code order, with its name
        const char *nome;
        const char *antes = ""; // rows of the table before the run
    };
    // 2019 runs only while the old code 1.941.0000 is present, and it still ends with the list's
    // 186 rows, so the run deletes that code.
    const Caso casos[] = {
        // 2019 runs while the old code 1.941.0000 is there, and deletes it.
        {2019, 2019, 186, "1.410.0391", "1.001.0000", "Recursos Ordinários - Recursos do Exercício Corrente",
         "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.941.0000', 'Antiga');"},
        {2020, 2020, 130, "1.214.2100", "1.001.0000", "Nome de teste 1.001.0000"},
        {2021, 2021, 142, "1.129.0040", "1.129.0040",
         "Transferências do FUNDEB – Complementação da União - VAAT - Destinação 30%"},
        {2022, 2022, 237, "9.715", "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)"},
        {2023, 2023, 258, "9.605", "9.899", "Outros Recursos Vinculados (Recursos Condicionados)"},
        {2024, 2024, 261, "9.720", "9.899", "Outros Recursos Vinculados (Recursos Condicionados)"},
        {2030, 2024, 261, "9.720", "2.501", "Outros Recursos não Vinculados (Exerc.Anterior)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        comecaVazio(c.ano);
        instalaFederal(c.ramo);
        // The setup script runs only for cases that give one.
        if (*c.antes)
            inst.exec(QString::fromLatin1(c.antes));
        {
            TDialogRecorder dialogos;
            auto v = cria();
            v->ATUALIZA_FONTES();
            EXPECT_EQ(dialogos.texts(), QStringList());
            EXPECT_EQ(v->Erros(), QString());
        }
        EXPECT_EQ(linhas(), c.linhas);
        EXPECT_TRUE(tem(QString::fromLatin1(c.sentinela)));
        EXPECT_EQ(inst.scalar(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '%1'")
                                  .arg(QString::fromLatin1(c.primeira)))
                      .toString(),
                  QString::fromUtf8(c.nome));
        // No row written by a run has a negative key.
        EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE PK_FONTE_STN < 0")).toInt(),
                  0);
        // Up to the 2021 branch FUNCAO stays null on every row.
        if (c.ramo <= 2021) {
            EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FUNCAO IS NOT NULL")).toInt(), 0);
        }

        // A second run only probes.
        const QList<QVariantList> depois = tabela();
        // A new recorder, so the check sees only the dialogs of the second run.
        TDialogRecorder dialogos;
        cria()->ATUALIZA_FONTES();
        EXPECT_EQ(dialogos.texts(), QStringList());
        EXPECT_EQ(tabela(), depois);
    }
}

// 2019 runs only when a short code or the old marker is present; once it runs, the short code is
// lengthened on its own row and the marker is deleted.
TEST_F(AtualizaFontesTest, ShortCodesAreCompletedAndTheOld2019MarkerDeleted)
{
    comecaVazio(2019);
    instalaFederal(2019);
    // Neither a short code nor the old code: 2019 writes nothing, although
    // the catalogue's rows (1.410.0391 among them) are missing.
    cria()->ATUALIZA_FONTES();
    // Nothing was written, so the 2019 branch did not run on an empty table.
    EXPECT_EQ(linhas(), 0);

    // Key 900 holds the short code 1.001 with a FUNCAO value, and key 901 holds the old marker.
    inst.exec(QStringLiteral(
        "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME, FUNCAO) VALUES (900, '1.001', 'Curta', 'Finalidade antiga');"
        "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (901, '1.941.0000', 'Marca antiga');"));

    cria()->ATUALIZA_FONTES();

    // 186 rows, the size of the list: 1.001 became 1.001.0000 instead of gaining a second row, and
    // the marker is gone.
    EXPECT_EQ(linhas(), 186);
    EXPECT_FALSE(tem(QStringLiteral("1.941.0000")));
    // The short code became the long one and the pass edited that row.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT PK_FONTE_STN, NOME, FUNCAO FROM FONTE_STN WHERE FONTE_STN = '1.001.0000'")),
              (QList<QVariantList>{{900, QStringLiteral("Recursos Ordinários - Recursos do Exercício Corrente"),
                                    QStringLiteral("Finalidade antiga")}}));
}

TEST_F(AtualizaFontesTest, SentinelAndShortCodesDecideTheTenCharacterYears)
{
    comecaVazio(2020);
    instalaFederal(2020);
    // The sentinel alone: nothing happens.
    inst.exec(QStringLiteral("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.214.2100', 'Antes');"));
    // The sentinel alone does not start the 2020 branch.
    cria()->ATUALIZA_FONTES();
    // Only the sentinel row inserted above is there.
    EXPECT_EQ(linhas(), 1);

    // A short code makes the year run again, sentinel or not.
    inst.exec(QStringLiteral("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.001', 'Curta');"));
    cria()->ATUALIZA_FONTES();
    // The list's 130 rows, the sentinel's row among them rather than added beside it.
    EXPECT_EQ(linhas(), 130);
    // Every code ends at ten characters, so 2.001 was lengthened and no short code remains.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE CHAR_LENGTH(FONTE_STN) <> 10")).toInt(), 0);
    // The sentinel's name is overwritten by the name in the list.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '1.214.2100'")).toString(),
              QStringLiteral("Nome de teste 1.214.2100"));
}

// From 2023 on, a code that no PPA_ACOES row points at is deleted, while a referenced code stays
// even when the list lacks it.
TEST_F(AtualizaFontesTest, UnreferencedOldCodesGoFrom2023On)
{
    comecaVazio(2023);
    instalaFederal(2023);
    inst.exec(QStringLiteral(
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001.0000', 'Usada');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.002.0000', 'Sem uso');"
        "INSERT INTO PPA_ACOES (PK_PPA_ACOES, ACAO, FONTE_STN) VALUES (1, '2001', '1.001.0000');"));

    cria()->ATUALIZA_FONTES();

    EXPECT_TRUE(tem(QStringLiteral("1.001.0000")));
    EXPECT_FALSE(tem(QStringLiteral("1.002.0000")));
    // 259 = the 258 rows of the list plus 1.001.0000, kept because PPA_ACOES points at it.
    EXPECT_EQ(linhas(), 259);
}

// A trigger refuses two codes: the run keeps only the last refusal in Erros, shows no dialog and
// holds back the sentinel 9.715; the next run, without the trigger, writes the three missing rows.
TEST_F(AtualizaFontesTest, RefusedRowIsRecordedAndTheNextRunCompletes)
{
    comecaVazio(2022);
    instalaFederal(2022);
    // SET TERM lets the trigger body contain semicolons inside one script; the trigger raises only
    // for 2.700 and 1.899.
    inst.exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste';"
                             "SET TERM ^ ;"
                             "CREATE TRIGGER T_TESTE_RECUSA FOR FONTE_STN BEFORE INSERT POSITION 10 AS "
                             "BEGIN IF (NEW.FONTE_STN IN ('2.700', '1.899')) THEN "
                             "EXCEPTION E_TESTE_RECUSA 'Fonte recusada pelo teste: ' || NEW.FONTE_STN; END ^"
                             "SET TERM ; ^"));
    {
        TDialogRecorder dialogos;
        auto v = cria();
        v->ATUALIZA_FONTES();
        // A refused row is recorded in the "Erro :" form of the row writers, not in the form of a
        // block handler.
        EXPECT_TRUE(v->Erros().startsWith(QStringLiteral("Erro :"))) << v->Erros().toStdString();
        // The last refusal is the one kept.
        EXPECT_TRUE(v->Erros().contains(QStringLiteral("Fonte recusada pelo teste: 2.700"))) << v->Erros().toStdString();
        EXPECT_FALSE(v->Erros().contains(QStringLiteral("1.899"))) << v->Erros().toStdString();
        EXPECT_EQ(dialogos.texts(), QStringList());
        EXPECT_FALSE(v->CDSAUX->Active());
    }
    // Every other row but the sentinel, which waits for a clean pass.
    EXPECT_EQ(linhas(), 234);
    EXPECT_FALSE(tem(QStringLiteral("1.899")));
    EXPECT_FALSE(tem(QStringLiteral("2.700")));
    EXPECT_FALSE(tem(QStringLiteral("9.715")));

    inst.exec(QStringLiteral("DROP TRIGGER T_TESTE_RECUSA;"));
    auto v = cria();
    v->ATUALIZA_FONTES();
    EXPECT_EQ(v->Erros(), QString());
    // The full 237 rows: the run without the trigger adds the three missing codes to the rows
    // already written.
    EXPECT_EQ(linhas(), 237);
    EXPECT_TRUE(tem(QStringLiteral("2.700")));
    EXPECT_TRUE(tem(QStringLiteral("1.899")));
    EXPECT_TRUE(tem(QStringLiteral("9.715")));
}

// Erros left by an earlier failed write is emptied when ATUALIZA_FONTES starts.
TEST_F(AtualizaFontesTest, ErrorsAreClearedWhenAnUpdateStarts)
{
    comecaVazio(2018);
    auto v = cria();
    // FONRO is opened so that fonRo fails on a code that is not an integer and fills Erros.
    P::abre(*v, QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO"));
    EXPECT_FALSE(P::fonRo(*v, QStringLiteral("abc"), QStringLiteral("x")));
    EXPECT_EQ(v->Erros(), QStringLiteral("Erro :'abc' is not a valid integer value"));
    // In 2018 the update runs no federal step, yet Erros is cleared.
    v->ATUALIZA_FONTES();
    EXPECT_EQ(v->Erros(), QString());
}

// A complete list with one line removed is refused: one dialog gives the refusal and the
// incomplete-unit text joined by CR, and nothing is written.
TEST_F(AtualizaFontesTest, MalformedInstalledListIsRefusedWithItsMessage)
{
    comecaVazio(2022);
    // Dropping one line leaves 236 lines, which fails the comparison with the 237 of the official
    // list.
    instala(QStringLiteral("FEDERAL_2022_FONTE_STN"),
            listas_de_teste::listaCompleta(QStringLiteral("FEDERAL_2022_FONTE_STN"),
                                           [](QList<CatalogoFontes::Linha> &l) { l.removeAt(5); }));
    TDialogRecorder dialogos;
    cria()->ATUALIZA_FONTES();
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("Lista oficial recusada: ") + pasta()
                          + QStringLiteral("FEDERAL_2022_FONTE_STN.tsv (tem 236 linhas e a lista oficial tem 237).")
                          + CR + incompleta(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas)"))});
    EXPECT_EQ(linhas(), 0);
}

// In 2018 no statement reaches FONTE_STN: with the table dropped both calls finish without a
// dialog or an error.
TEST_F(AtualizaFontesTest, YearsBeforeTheFederalCatalogueRunNoStatement)
{
    comecaVazio(2018);
    inst.exec(QStringLiteral("DROP TABLE FONTE_STN;"));
    TDialogRecorder dialogos;
    auto v = cria();
    v->ATUALIZA_FONTES();
    v->ATUALIZA_FONTE_STN();
    EXPECT_EQ(dialogos.texts(), QStringList());
    EXPECT_EQ(v->Erros(), QString());
}

// In 2023 a dropped FONTE_STN makes a probe fail; ATUALIZA_FONTES catches the failure, stores the
// text in Erros and shows it once, while ATUALIZA_FONTE_STN called alone throws it.
TEST_F(AtualizaFontesTest, AFailingProbeEndsTheRunThroughTheOuterHandler)
{
    ano(2023);
    inst.exec(QStringLiteral("DROP TABLE FONTE_STN;"));
    auto v = cria();
    {
        TDialogRecorder dialogos;
        v->ATUALIZA_FONTES();
        ASSERT_EQ(dialogos.Shown.size(), 1);
        EXPECT_EQ(dialogos.Shown[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(dialogos.Shown[0].Text, v->Erros());
        // The outer handler puts its own prefix, a CR and "Erro: " before the database's message.
        EXPECT_TRUE(v->Erros().startsWith(QStringLiteral("Atualizando Fontes ") + CR + QStringLiteral("Erro: ")));
        EXPECT_TRUE(v->Erros().contains(QStringLiteral("FONTE_STN"), Qt::CaseInsensitive)) << v->Erros().toStdString();
        // The dataset is closed even though the run failed.
        EXPECT_FALSE(v->CDSAUX->Active());
    }
    // On its own the federal step lets the failure reach its caller.
    TDialogRecorder dialogos;
    EXPECT_THROW(v->ATUALIZA_FONTE_STN(), Exception);
    EXPECT_FALSE(v->CDSAUX->Active());
    EXPECT_EQ(dialogos.texts(), QStringList());
}

TEST_F(AtualizaFontesTest, BlockHandlersReportInTheirForm)
{
    ano(2023);
    auto v = cria();
    TDialogRecorder dialogos;
    // Set by the third block, to show that a block which does not throw runs to its end and adds
    // no dialog.
    bool depois = false;
    P::blocoA(*v, QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SICAP "),
              [] { throw Exception(QStringLiteral("falhou")); });
    EXPECT_EQ(v->Erros(), QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com "
                                         "o SICAP 2023! ")
                              + CR + CR + QStringLiteral("ERRO:falhou"));
    P::blocoB(*v, QStringLiteral("Problemas no bloco") + CR + QStringLiteral("Erro: "),
              [] { throw Exception(QStringLiteral("de novo")); });
    EXPECT_EQ(v->Erros(), QStringLiteral("Problemas no bloco") + CR + QStringLiteral("Erro: de novo"));
    P::blocoA(*v, QStringLiteral("x "), [&] { depois = true; });
    EXPECT_TRUE(depois);
    EXPECT_EQ(dialogos.texts(), (QStringList{QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE "
                                                            "RECURSO de acordo com o SICAP 2023! ")
                                                 + CR + CR + QStringLiteral("ERRO:falhou"),
                                             QStringLiteral("Problemas no bloco") + CR + QStringLiteral("Erro: de novo")}));
}

// Each writer works on the set opened by abre: it edits the row whose code matches and otherwise
// inserts a row, and the new group here gets key 2 after the existing key 1.
TEST_F(AtualizaFontesTest, RowWritersEditFoundRowsAndAddMissingOnes)
{
    inst.exec(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONTIPO, FONGRUPODESC, FONGRUPOTCE) VALUES (1, '500', '9', 'Velho', 'T');"
        "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, FONCODIGODESC, VINCULADO) VALUES (1, '0040', 'S', 'Velho', 'N');"));
    auto v = cria();

    P::abre(*v, QStringLiteral("SELECT * FROM FONGRUPO "), QStringLiteral("FONGRUPO"));
    // A blank type is stored as NULL on the edited row, and FONGRUPOTCE keeps 'T' because the
    // writer does not set it; the new row 605 gets NULL there.
    EXPECT_TRUE(P::fonGrupo(*v, QStringLiteral("500"), QStringLiteral("  "), QStringLiteral("Recursos livres")));
    EXPECT_TRUE(P::fonGrupo(*v, QStringLiteral("605"), QStringLiteral("1"), QStringLiteral("Enfermagem")));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT PK_FONGRUPO, FONGRUPO, FONTIPO, FONGRUPODESC, FONGRUPOTCE FROM FONGRUPO "
                                         "ORDER BY FONGRUPO")),
              (QList<QVariantList>{{1, QStringLiteral("500"), QVariant(), QStringLiteral("Recursos livres"), QStringLiteral("T")},
                                   {2, QStringLiteral("605"), QStringLiteral("1"), QStringLiteral("Enfermagem"), QVariant()}}));

    // Codes compare exactly: "040" is not "0040". The same code twice: the
    // second call edits the row the first one added.
    P::abre(*v, QStringLiteral("SELECT * FROM FONCODIGO "), QStringLiteral("FONCODIGO"));
    EXPECT_TRUE(P::fonCodigo(*v, QStringLiteral("040"), QStringLiteral("P"), QStringLiteral("Primeira"), QStringLiteral("S")));
    EXPECT_TRUE(P::fonCodigo(*v, QStringLiteral("040"), QStringLiteral("P"), QStringLiteral("Segunda"), QStringLiteral("S")));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONCODIGO, TIPO, FONCODIGODESC, VINCULADO FROM FONCODIGO ORDER BY FONCODIGO")),
              (QList<QVariantList>{{QStringLiteral("0040"), QStringLiteral("S"), QStringLiteral("Velho"), QStringLiteral("N")},
                                   {QStringLiteral("040"), QStringLiteral("P"), QStringLiteral("Segunda"), QStringLiteral("S")}}));

    P::abre(*v, QStringLiteral("SELECT * FROM FONRO "), QStringLiteral("FONRO"));
    // 2190000000 is larger than a 32-bit int can hold; the row keeps the full value, and the
    // second call edits that same row.
    EXPECT_TRUE(P::fonRo(*v, QStringLiteral("2190000000"), QStringLiteral("Acima de 32 bits")));
    EXPECT_TRUE(P::fonRo(*v, QStringLiteral("2190000000"), QStringLiteral("Editada")));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONRO, DESCRICAO FROM FONRO")),
              (QList<QVariantList>{{qlonglong(2190000000LL), QStringLiteral("Editada")}}));

    // The forwarder is named fonIduso, but it writes FONINDUSO through GravaFonIduso.
    P::abre(*v, QStringLiteral("SELECT * FROM FONINDUSO "), QStringLiteral("FONINDUSO"));
    EXPECT_TRUE(P::fonIduso(*v, QStringLiteral("9"), QStringLiteral("Recursos Condicionados")));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONINDUSO, DESCRICAO FROM FONINDUSO")),
              (QList<QVariantList>{{9, QStringLiteral("Recursos Condicionados")}}));

    // Indexed on VINGRUPO;VINCODIGO, so the pair 116/001 finds the row that the second call edits.
    P::abre(*v, QStringLiteral("SELECT * FROM VINCODIGO "), QStringLiteral("VINGRUPO;VINCODIGO"));
    EXPECT_TRUE(P::vinCodigo(*v, QStringLiteral("116"), QStringLiteral("001"), QStringLiteral("Saúde")));
    EXPECT_TRUE(P::vinCodigo(*v, QStringLiteral("116"), QStringLiteral("001"), QStringLiteral("Saúde - ASPS")));
    // vinCodigo does not set PADRAO, so it stays NULL.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO FROM VINCODIGO")),
              (QList<QVariantList>{{QStringLiteral("116"), QStringLiteral("001"), QStringLiteral("Saúde - ASPS"), QVariant()}}));
    EXPECT_EQ(v->Erros(), QString());
}

// vinGrupo writes a VINGRUPO row and a VINCODIGO row marked PADRAO 'S', padding codes to three
// digits: "1" becomes group 001 with code 000, named and detailed with the group name, and "116"
// with "2" becomes code 002.
TEST_F(AtualizaFontesTest, GroupWriterWritesTheGroupAndItsOwnCode)
{
    auto v = cria();
    EXPECT_TRUE(P::vinGrupo(*v, QStringLiteral("1"), QStringLiteral("Recursos Ordinários"), QString(), QString(), QString()));
    EXPECT_TRUE(P::vinGrupo(*v, QStringLiteral("116"), QStringLiteral("Saúde"), QStringLiteral("Atenção básica"),
                            QStringLiteral("2"), QStringLiteral("Detalhe")));
    // Written again: the group's name is the last one given.
    EXPECT_TRUE(P::vinGrupo(*v, QStringLiteral("001"), QStringLiteral("Ordinários"), QString(), QString(), QString()));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPO, VINGRUPONOME FROM VINGRUPO ORDER BY VINGRUPO")),
              (QList<QVariantList>{{QStringLiteral("001"), QStringLiteral("Ordinários")},
                                   {QStringLiteral("116"), QStringLiteral("Saúde")}}));
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME, DETALHAMENTO, PADRAO FROM VINCODIGO "
                                         "ORDER BY VINGRUPO, VINCODIGO")),
              (QList<QVariantList>{
                  {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("Ordinários"), QStringLiteral("Ordinários"),
                   QStringLiteral("S")},
                  {QStringLiteral("116"), QStringLiteral("002"), QStringLiteral("Atenção básica"), QStringLiteral("Detalhe"),
                   QStringLiteral("S")}}));
    EXPECT_TRUE(v->CDSAUX->Active());   // left open on its last query

    // A group that is not an integer fails the conversion; the writer returns false and Erros
    // holds "Erro :" followed by the message.
    EXPECT_FALSE(P::vinGrupo(*v, QStringLiteral("x1"), QStringLiteral("Nome"), QString(), QString(), QString()));
    EXPECT_EQ(v->Erros(), QStringLiteral("Erro :'x1' is not a valid integer value"));
}

// RETORNA_FONTE_STN maps the short form 1.001 to the stored 1.001.0000 even when CDSAUX was left
// on FONRO, and it leaves CDSAUX on a set that has a FONTE_STN field.
TEST_F(AtualizaFontesTest, StoredFormLookupReopensAWorkingSetLeftOnAnotherTable)
{
    ano(2019);
    inst.exec(QStringLiteral("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001.0000', 'Recursos Ordinários');"
                             "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 1001, 'Outra tabela');"));
    auto v = cria();
    P::abre(*v, QStringLiteral("SELECT * FROM FONRO "), QStringLiteral("FONRO"));
    EXPECT_EQ(v->RETORNA_FONTE_STN(QStringLiteral("1.001")), QStringLiteral("1.001.0000"));
    EXPECT_NE(v->CDSAUX->FindField(QStringLiteral("FONTE_STN")), nullptr);
}

// The count probe returns the number its query selects and leaves Qrx closed; the row probe
// returns whether its query finds a row.
TEST_F(AtualizaFontesTest, ProbesAnswerFromTheDatabase)
{
    inst.exec(QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 29400002, 'Sentinela');"));
    auto v = cria();
    EXPECT_EQ(P::conta(*v, QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 29400002")), 1);
    EXPECT_EQ(P::conta(*v, QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 29400003")), 0);
    EXPECT_FALSE(v->Qrx->Active());
    EXPECT_TRUE(P::sonda(*v, QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '29400002' ")));
    // Only 29400002 exists, so the probe for 1990000003 is false.
    EXPECT_FALSE(P::sonda(*v, QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1990000003 ")));
}
