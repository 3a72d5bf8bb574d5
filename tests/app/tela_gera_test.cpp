// The generation screen opened from the main window as a user opens it:
// its controls and texts, the configuration file, the checks before a run
// and whole runs writing the files with the status list following them.

#include "ProgramaFixture.h"
#include "fixtures/FullDisk.h"
#include "fixtures/SpecialFiles.h"
#include "siops/ContadorConexoes.h"

#include "base/funcoes.h"
#include "frame/EGauge.h"
#include "frame/UAguardeVista.h"
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "siops/UErros.h"
#include "siops/UParamSIOPSArquivos.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "engine/PublicacaoIMPT.h"
#include "engine/UdmGeraBimestral.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

// Suffix of the revenue file; each run's name is the bimester prefix, such as "1º_Bimestre_",
// followed by this.
const QString kReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias.IMPT");
const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");
const QString kPastaInvalida = QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !");
// Shown before the success message when the sixth bimester runs without the next exercise's
// database.
const QString kSemPrevisao =
    QStringLiteral("Base de 2025 não encontrada. Arquivo será gerado sem a parte de previsão.");

// "<no file>" stands in for a missing file so the comparisons fail with a readable value.
QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

// An earlier run's revenue file of the first bimester in `pasta`.
bool GravaReceitaAnterior(const QString &pasta)
{
    QFile anterior(pasta + QStringLiteral("1º_Bimestre_") + kReceita);
    // Thirteen bytes: "1;anterior;" is eleven and the CR LF two more. A short write counts as a
    // failure.
    return anterior.open(QIODevice::WriteOnly) && anterior.write("1;anterior;\r\n") == 13;
}

// The installation's exercise with one revenue record (IPTU, forecast 1000,
// 100 collected in January), the health-entity setting made and the code
// lists in place; the main window is up and the generation screen open.
class TelaGeraTest : public ProgramaTest
{
protected:
    void SetUp() override
    {
        // Copies the code lists the run reads. Removing SIOPS_RECEITA_2021.XML later is how
        // several tests make a run fail.
        inst.copyIntoTabdef(QStringLiteral(SIOPS_SOURCE_DIR "/db/tabdef/SIOPS_RECEITA_2021.XML"));
        inst.copyIntoTabdef(QStringLiteral(SIOPS_SOURCE_DIR "/db/tabdef/SIOPS_DESPESA_2018.XML"));
        // Record 1 gives the forecast of 1000 and the 100 collected on 2024-01-15. The first
        // bimester's file shows these as R$1000,00 and R$100,00.
        inst.exec(QStringLiteral(
            "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, "
            "'11125001');"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-01-15', 100);"));
        // Absolute and ending in '/', so file names can be appended directly and compared with
        // what the screen stores.
        saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    }

    // Starts the program and opens the screen in one step. Tests that must act between the two
    // call inicia and abreTela themselves.
    void abre()
    {
        inicia();
        abreTela();
    }

    // The generation screen opened from the running program's side button.
    void abreTela()
    {
        programa->frmPrincipalSIOPS2022->spGeraBim->click();
        // A failed ASSERT returns from this helper only, leaving tela as it was.
        ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
        // tela copies the global at opening; tests that close the screen call abreTela again for a
        // new one.
        tela = frmGerarBimestral;
    }

    // A run of the bimester of the given item into the output folder.
    void gera(int item)
    {
        // item is the combo index, bimester minus one: gera(5) runs the sixth bimester.
        tela->cboReferencia->setCurrentIndex(item);
        tela->edCaminho->setText(saida);
        tela->btnGeraArq->click();
    }

    QString ini() const { return inst.exerciseDir(2024) + QStringLiteral("ZAZEREVED.INI"); }
    QString iniValor(const QString &chave) const
    {
        // Reads key `chave` of section SIOPS from the exercise's settings file, where the screen
        // keeps its choices.
        return TIniFile(ini()).ReadString(QStringLiteral("SIOPS"), chave);
    }
    QStringList arquivos(const QString &pasta) const
    {
        // Without QDir::Hidden, dot-named temporaries and journals are not counted; tests that
        // need them add that flag themselves.
        return QDir(pasta).entryList(QDir::Files, QDir::Name);
    }

    // Removed with its content when the fixture is destroyed.
    QTemporaryDir pastaSaida;
    QString saida;
    TfrmGerarBimestral *tela = nullptr;
};

} // namespace

TEST_F(TelaGeraTest, ShowsItsControlsWithTheirTexts)
{
    abre();
    EXPECT_EQ(tela->lblTitulo->text(), QStringLiteral("SIOPS - BIMESTRAL"));
    EXPECT_EQ(tela->grpReferencia->title(), QStringLiteral(" Selecione o Bimestre"));
    EXPECT_EQ(tela->cboReferencia->currentIndex(), -1);
    EXPECT_EQ(tela->cboReferencia->placeholderText(), QStringLiteral(" <Escolha o Mês>"));
    QStringList itens;
    for (int i = 0; i < tela->cboReferencia->count(); ++i)
        itens << tela->cboReferencia->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
                                  QStringLiteral("2º Bimestre (Março - Abril)"),
                                  QStringLiteral("3º Bimestre (Maio - Junho)"),
                                  QStringLiteral("4º Bimestre (Julho - Agosto)"),
                                  QStringLiteral("5º Bimestre (Setembro - Outubro)"),
                                  QStringLiteral("6º Bimestre (Novembro - Dezembro)")}));
    EXPECT_EQ(tela->grpCaminho->title(), QStringLiteral(" Salvo Arquivos em: "));
    EXPECT_TRUE(tela->edCaminho->isVisible());
    // The entity block and the report choices exist but are hidden; another test still exercises
    // their rules.
    EXPECT_FALSE(tela->grpEntidade->isVisible());
    EXPECT_EQ(tela->grpEntidade->title(), QStringLiteral(" Entidade Contábil: "));
    EXPECT_FALSE(tela->chReceitas->isVisible());
    EXPECT_FALSE(tela->chDespesas->isVisible());
    EXPECT_FALSE(tela->CheckRel->isVisible());
    EXPECT_EQ(tela->CheckRel->text(), QStringLiteral("Imprimir Relatórios"));
    EXPECT_EQ(tela->lblStatus->text(), QStringLiteral("..."));
    EXPECT_EQ(tela->lstStatus->headerItem()->text(0), QStringLiteral("Arquivo Gerado"));
    EXPECT_EQ(tela->lstStatus->headerItem()->text(1), QStringLiteral("Data"));
    // The name column takes what is left after the date column's fixed 80 pixels, so its width
    // depends on the window.
    EXPECT_GE(tela->lstStatus->columnWidth(0), 440);
    EXPECT_EQ(tela->lstStatus->columnWidth(1), 80);
    EXPECT_EQ(tela->btnGeraArq->text(), QStringLiteral("Gerar Arquivos"));
    EXPECT_FALSE(tela->btnVisualizar->isVisible());
    EXPECT_TRUE(tela->GParte->ShowPercent());
    EXPECT_TRUE(tela->GTodos->ShowPercent());
}

// The file names take the width the date leaves, whatever the window's
// size: no name is cut beside empty space.
TEST_F(TelaGeraTest, TheFileNamesTakeTheListsWidth)
{
    abre();
    QWidget *janela = tela->window();
    for (const int largura : {1024, 1400}) {
        SCOPED_TRACE(largura);
        // showNormal undoes any maximized state so resize takes effect. processEvents lets the
        // layout and columns follow before they are measured.
        janela->showNormal();
        janela->resize(largura, 700);
        QApplication::processEvents();
        QTreeWidget *lista = tela->lstStatus;
        // The two columns together fill the visible area exactly: the first stretches, the second
        // keeps 80.
        EXPECT_EQ(lista->columnWidth(0) + lista->columnWidth(1), lista->viewport()->width());
        EXPECT_EQ(lista->columnWidth(1), 80);
    }
}

// A file's name too long for the list at 1024 pixels is whole in its tooltip.
TEST_F(TelaGeraTest, ANameCutInTheListIsWholeInItsTooltip)
{
    abre();
    QWidget *janela = tela->window();
    janela->showNormal();
    janela->resize(1024, 700);
    QApplication::processEvents();
    const QString nome = QStringLiteral("Despesas com Ações e Serviços Públicos de Saúde por Subfunção e Grupo de "
                                        "Fontes de Recursos - Restos a Pagar Cancelados - 6º Bimestre (Novembro - "
                                        "Dezembro) - 6BIMDESPSAUDE.IMPT");
    tela->ATUALIZA_ESTATUS(nome, TEstadoStatus::Gerando);
    QTreeWidget *lista = tela->lstStatus;
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    // Confirms the name is wider than its column at 1024 pixels, so the tooltip check covers a
    // name that is actually cut.
    EXPECT_GT(lista->fontMetrics().horizontalAdvance(nome), lista->columnWidth(0));
    EXPECT_EQ(lista->topLevelItem(0)->toolTip(0), nome);
}

TEST_F(TelaGeraTest, TheFolderAndEntityBlocksHoldTheirEditAndButton)
{
    abre();
    // Object names are looked up under each group. That proves the edit and the button are
    // children of that group, not only of the screen.
    const struct { const char *grupo, *edit, *botao, *titulo; } casos[] = {
        {"grpCaminho", "edCaminho", "btnAbrir", " Salvo Arquivos em: "},
        {"grpEntidade", "edEmpresa", "btnEntidade", " Entidade Contábil: "},
    };
    for (const auto &c : casos) {
        auto *grupo = tela->findChild<QGroupBox *>(QLatin1String(c.grupo));
        ASSERT_NE(grupo, nullptr) << c.grupo;
        EXPECT_EQ(grupo->title(), QString::fromUtf8(c.titulo));
        EXPECT_NE(grupo->findChild<QLineEdit *>(QLatin1String(c.edit)), nullptr) << c.edit;
        auto *botao = grupo->findChild<QPushButton *>(QLatin1String(c.botao));
        ASSERT_NE(botao, nullptr) << c.botao;
        EXPECT_EQ(botao->text(), QStringLiteral("..."));
    }
    // lblNome sits in the entity block too, beside its edit.
    EXPECT_EQ(tela->lblNome->parentWidget(), tela->grpEntidade);
}

TEST_F(TelaGeraTest, TypingInTheBimesterBoxChangesNothing)
{
    abre();
    for (int tecla : {int(Qt::Key_Down), int(Qt::Key_PageDown), int(Qt::Key_2), int(Qt::Key_End)}) {
        // Only Key_2 carries text, as a typed character would; the others are navigation keys with
        // no text.
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, tecla == Qt::Key_2 ? QStringLiteral("2") : QString());
        QApplication::sendEvent(tela->cboReferencia, &e);
    }
    // Still -1: neither navigation nor typing picks a bimester.
    EXPECT_EQ(tela->cboReferencia->currentIndex(), -1);
}

TEST_F(TelaGeraTest, ReadsTheModuleConfigurationOnShow)
{
    {
        // The writer lives in its own block and is gone before the program starts and the screen
        // opens.
        TIniFile f(ini());
        f.WriteString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA"), QStringLiteral("3"));
        f.WriteString(QStringLiteral("SIOPS"), QStringLiteral("NOME"), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
        f.WriteString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO"), QStringLiteral("/tmp/siops/"));
    }
    abre();
    EXPECT_EQ(tela->edEmpresa->text(), QStringLiteral("3"));
    EXPECT_EQ(tela->lblNome->text(), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
    EXPECT_EQ(tela->edCaminho->text(), QStringLiteral("/tmp/siops/"));
}

// The settings file that is there but cannot be read (a FIFO, a link to a
// device without end, a file far too large) is said once when the screen
// opens; a run still writes its files, and its message says that the
// choices could not be remembered and why. The file stays as it was.
TEST_F(TelaGeraTest, ASettingsFileThatCannotBeReadIsSaidOnceAndTheRunStillWritesItsFiles)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        const char *motivo;
    };
    std::unique_ptr<fixtures::Fifo> fifo;
    // 200 × 1024 × 1024 = 209,715,200 bytes.
    const qint64 grande = 200LL * 1024 * 1024;
    const Caso casos[] = {
        {"a FIFO",
         [&] {
             // A FIFO at the settings path: opening it for reading would wait for a writer, so
             // fifo->waited() shows whether the screen tried.
             fifo = std::make_unique<fixtures::Fifo>(ini());
             ASSERT_TRUE(fifo->created());
         },
         "não é um arquivo comum"},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini())); },
         "não é um arquivo comum"},
        {"a file of 200 MB",
         [&] {
             QFile f(ini());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A valid start is written before the size grows, so the file is well formed and only
             // too large.
             f.write("[SIOPS]\r\nCAMINHO=/antes/\r\n");
             // Sparse: the size without the disk.
             ASSERT_TRUE(f.resize(grande));
         },
         "arquivo grande demais"},
    };
    // The program starts once; each case opens a new screen that reads the file again.
    inicia();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // Taken after the case's file exists. At the end it shows whether opening the screen or
        // the run changed the file.
        const QFileInfo antes(ini());
        dialogs.clear();
        abreTela();
        // The same reading message appears when the screen opens and again, appended, in the run's
        // success message.
        const QString leitura =
            QStringLiteral("Não foi possível ler o arquivo \"") + ini() + QStringLiteral("\": ") + QString::fromUtf8(c.motivo);
        EXPECT_EQ(dialogos(), QStringList{leitura + QStringLiteral("\r\rA entidade e a pasta da última geração não "
                                                                   "foram lidas.")})
            << dialogos().join(QLatin1Char('|')).toStdString();
        // The folder field stays empty because no choice could be read.
        EXPECT_TRUE(tela->edCaminho->text().isEmpty());

        dialogs.clear();
        // gera fills the folder itself, so the run does not depend on the unread settings.
        gera(0);
        EXPECT_EQ(dialogos(), QStringList{kSucesso + QStringLiteral("\r\rA entidade e a pasta escolhidas não puderam "
                                                                    "ser guardadas para a próxima geração:\r")
                                          + leitura})
            << dialogos().join(QLatin1Char('|')).toStdString();
        // Guard so .last() is not called on an empty list when the expectation above already
        // failed.
        if (!dialogs.Shown.isEmpty()) {
            EXPECT_EQ(dialogs.Shown.last().Icon, TMsgIcon::Warning);
        }
        // The first two bytes "1;" show the revenue file was written.
        EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_") + kReceita).left(2), QByteArray("1;"));

        const QFileInfo depois(ini());
        EXPECT_EQ(depois.isSymLink(), antes.isSymLink());
        EXPECT_EQ(depois.isFile(), antes.isFile());
        EXPECT_EQ(depois.size(), antes.size());
        EXPECT_EQ(depois.lastModified(), antes.lastModified());
        if (fifo) {
            EXPECT_FALSE(fifo->waited());
        }

        // Closing and processing deferred deletes frees the screen so the next case opens a new
        // one.
        programa->frmPrincipalSIOPS2022->btnFechar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(frmGerarBimestral, nullptr);
        fifo.reset();
        // The next case makes its own file at this path, and QFile::link does not replace an
        // existing one.
        ASSERT_TRUE(QFile::remove(ini()));
        // Emptied so the next case's check of the revenue file sees only its own run.
        for (const QString &nome : arquivos(saida))
            QFile::remove(saida + nome);
    }
}

// A settings file that cannot be saved (a full disk) does not stop the
// run; its message says whether the files were written and that the
// choices could not be remembered, with the reason (the full disk is the
// one the file lies on, here through a link), and the file keeps the
// earlier choices.
TEST_F(TelaGeraTest, ASettingsFileThatCannotBeSavedLetsTheRunGoOnAndItsMessageSaysSo)
{
    // Skipped, with the fixture's reason, when no full disk can be mounted here.
    fixtures::FullDisk disco;
    if (!disco.mounted())
        GTEST_SKIP() << disco.why().toStdString();
    const QString noDisco = disco.path() + QStringLiteral("/ZAZEREVED.INI");
    const QByteArray anterior("[SIOPS]\r\nCAMINHO=/antes/\r\n");
    {
        QFile f(noDisco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anterior);
    }
    // The settings path is a link to the file on the full disk, so writes fail there. The message
    // still names the settings path and the disk's folder.
    ASSERT_TRUE(QFile::link(noDisco, ini()));
    // Filled after the earlier settings are written, so the file keeps "/antes/" for the screen to
    // read when it opens.
    disco.fill();
    const QString gravacao = QStringLiteral("Não foi possível gravar o arquivo \"") + ini()
        + QStringLiteral("\": espaço em disco insuficiente na pasta ") + disco.path();
    const QString naoGuardadas =
        QStringLiteral("A entidade e a pasta escolhidas não puderam ser guardadas para a próxima geração:\r") + gravacao;
    struct Caso
    {
        const char *nome;
        bool semLista;  // the revenue code list removed: the run fails
        QString mensagem;
        // -1 means check the revenue file's content instead of counting files.
        int arquivos;
    };
    // Both cases end with the same note that the choices were not kept; the failing run first says
    // no file was written.
    const Caso casos[] = {
        {"the run writes its files", false, kSucesso + QStringLiteral("\r\r") + naoGuardadas, -1},
        {"the run fails too", true,
         QStringLiteral("Ocorreram Problemas...\rArquivo SIOPS_RECEITA_2021.XML não encontrado na pasta ")
             + inst.tabdefDir() + QStringLiteral(".\r\rNenhum arquivo foi gravado. ") + naoGuardadas,
         0},
    };
    abre();
    EXPECT_EQ(tela->edCaminho->text(), QStringLiteral("/antes/"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.semLista) {
            // The list stays removed; this is the last case.
            ASSERT_TRUE(QFile::remove(inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML")));
        }
        dialogs.clear();
        gera(0);
        EXPECT_EQ(dialogos(), QStringList{c.mensagem}) << dialogos().join(QLatin1Char('|')).toStdString();
        if (c.arquivos < 0) {
            EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_") + kReceita).left(2), QByteArray("1;"));
        } else {
            EXPECT_EQ(arquivos(saida).size(), c.arquivos) << arquivos(saida).join(QLatin1Char('|')).toStdString();
        }
        // The full disk's file keeps the earlier content after every case.
        EXPECT_EQ(LeArquivo(noDisco), anterior);
        for (const QString &nome : arquivos(saida))
            QFile::remove(saida + nome);
    }
    QFile::remove(ini());
}

TEST_F(TelaGeraTest, FolderChooserAddsTheSeparator)
{
    abre();
    // SeletorPasta is a replaceable static hook; the earlier one is put back at the end so later
    // tests get the real chooser.
    const auto anterior = TfrmGerarBimestral::SeletorPasta;
    QString titulo;
    TfrmGerarBimestral::SeletorPasta = [&](QWidget *, const QString &t) {
        titulo = t;
        return QStringLiteral("/dados/siops");
    };
    tela->btnAbrir->click();
    EXPECT_EQ(titulo, QStringLiteral("Selecione o Diretório"));
    // The separator is added to the chosen folder: "/dados/siops" becomes "/dados/siops/".
    EXPECT_EQ(tela->edCaminho->text(), QStringLiteral("/dados/siops/"));

    // Cancelled: the text stays.
    TfrmGerarBimestral::SeletorPasta = [](QWidget *, const QString &) { return QString(); };
    // An empty result, as from a cancelled chooser, leaves the field unchanged.
    tela->btnAbrir->click();
    EXPECT_EQ(tela->edCaminho->text(), QStringLiteral("/dados/siops/"));
    TfrmGerarBimestral::SeletorPasta = anterior;
}

TEST_F(TelaGeraTest, WithoutABimesterNothingIsWrittenNotEvenTheConfiguration)
{
    abre();
    tela->edCaminho->setText(saida);
    tela->btnGeraArq->click();

    // The bimester is checked before anything else, so the settings file is never created.
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0].Text, QStringLiteral("Escolha o Bimestre de Referência !"));
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_TRUE(arquivos(saida).isEmpty());
}

TEST_F(TelaGeraTest, AnInvalidFolderIsRefusedAfterTheConfigurationIsStored)
{
    abre();
    // An empty path, a relative name and a missing nested folder. Each is stored as typed before
    // it is refused.
    const QStringList casos{QString(), QStringLiteral("saida"), saida + QStringLiteral("nao_existe/sub/")};
    for (const QString &caminho : casos) {
        dialogs.clear();
        tela->cboReferencia->setCurrentIndex(0);
        tela->edCaminho->setText(caminho);
        tela->btnGeraArq->click();

        ASSERT_EQ(dialogs.Shown.size(), 1) << caminho.toStdString();
        EXPECT_EQ(dialogs.Shown[0].Text, kPastaInvalida);
        EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
        EXPECT_EQ(iniValor(QStringLiteral("CAMINHO")), caminho);
        // The refusal leaves the button usable for another try.
        EXPECT_TRUE(tela->btnGeraArq->isEnabled());
    }
    EXPECT_TRUE(arquivos(saida).isEmpty());
    // The refused folder is not created.
    EXPECT_FALSE(QDir(saida + QStringLiteral("nao_existe")).exists());
}

TEST_F(TelaGeraTest, FirstBimesterRunWritesTheFilesAndReportsSuccess)
{
    abre();
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    tela->btnGeraArq->click();

    EXPECT_EQ(dialogos(), QStringList{kSucesso});
    // 2024 is a leap year, so the first bimester ends on 29 February.
    EXPECT_EQ(tela->_dmGera->DATA_INICIAL, QStringLiteral("01.01.2024"));
    EXPECT_EQ(tela->_dmGera->DATA_FINAL, QStringLiteral("29.02.2024"));
    // The prefix the run puts before each file name.
    EXPECT_EQ(tela->_dmGera->BIMESTRE_REF, QStringLiteral("1º_Bimestre_"));
    EXPECT_EQ(iniValor(QStringLiteral("CAMINHO")), saida);

    // Built as text and turned into Latin-1 bytes, the encoding the file is compared in. The
    // figures 1000 and 100 come from the record inserted in SetUp.
    const QByteArray esperado =
        QStringLiteral(
            "1;1.1.1.2.50.0.1;4;V0:[>R$1000,00<]:-[17](Previsão Inicial das Receitas Brutas (a));"
            "V1:[>R$1000,00<]:-[15](Previsão Atualizada das Receitas Brutas (b));"
            "V2:[>R$100,00<]:-[18](Receitas Realizadas Brutas (c));V3:[>R$0,00<]:-[6](Deduções das Receitas (d));"
            "V4:[>R$0,00<]:-[20](Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d));"
            "V5:[>R$0,00<]:-[5](Dedução Para Formação do FUNDEB (f));"
            "V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f));#4;#C1;\r\n")
            .toLatin1();
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_") + kReceita), esperado);

    // Every file of the run is listed as written today.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_GE(tela->lstStatus->topLevelItemCount(), 1);
    // The first list entry is the revenue file, named with a trailing space.
    EXPECT_EQ(tela->lstStatus->topLevelItem(0)->text(0),
              QStringLiteral("Previsão e Execução das Receitas Orçamentárias "));
    for (int i = 0; i < tela->lstStatus->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tela->lstStatus->topLevelItem(i);
        EXPECT_EQ(item->text(1), hoje) << item->text(0).toStdString();
        // 1 is the written state, as the state test shows for Gravado.
        EXPECT_EQ(item->data(0, PapelIndiceEstado).toInt(), 1) << item->text(0).toStdString();
    }
    // One list entry per file written to the folder.
    EXPECT_EQ(tela->lstStatus->topLevelItemCount(), arquivos(saida).size());
    // The overall gauge is full after a whole run.
    EXPECT_EQ(tela->GTodos->Progress(), tela->GTodos->MaxValue());
    EXPECT_TRUE(tela->btnGeraArq->isEnabled());
    // The waiting window opened for the run is gone once it ends.
    EXPECT_EQ(frmAguardeVista, nullptr);

    fotografa(programa->frmPrincipalSIOPS2022.get(), QStringLiteral("geracao"));
}

TEST_F(TelaGeraTest, AFolderWithoutItsFinalSeparatorIsAccepted)
{
    abre();
    ASSERT_TRUE(QDir(saida).mkdir(QStringLiteral("destino")));
    // Index 2 is the third bimester, which ends on 30 June; the folder is typed without its
    // separator.
    tela->cboReferencia->setCurrentIndex(2);
    tela->edCaminho->setText(saida + QStringLiteral("destino"));
    tela->btnGeraArq->click();

    EXPECT_EQ(dialogos(), QStringList{kSucesso});
    EXPECT_EQ(tela->_dmGera->DATA_FINAL, QStringLiteral("30.06.2024"));
    // The file lands inside "destino", so the separator was added before the name.
    EXPECT_TRUE(QFile::exists(saida + QStringLiteral("destino/3º_Bimestre_") + kReceita));
}

TEST_F(TelaGeraTest, SixthBimesterWithoutTheNextYearDatabaseWarnsAndRuns)
{
    abre();
    gera(5);

    // The warning is informational, and the run goes on to success.
    EXPECT_EQ(dialogos(), (QStringList{kSemPrevisao, kSucesso}));
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
    EXPECT_EQ(tela->_dmGera->DATA_FINAL, QStringLiteral("31.12.2024"));
    EXPECT_EQ(tela->_dmGera->BIMESTRE_REF, QStringLiteral("6º_Bimestre_"));
    EXPECT_TRUE(QFile::exists(saida + QStringLiteral("6º_Bimestre_") + kReceita));
}

TEST_F(TelaGeraTest, SixthBimesterWithTheNextYearDatabaseGoesOnWithoutWarning)
{
    inst.addNextYearDatabase();
    abre();
    gera(5);
    EXPECT_EQ(dialogos(), QStringList{kSucesso});
}

TEST_F(TelaGeraTest, OpeningTheScreenAndRunningTheSixthBimesterTestsTheNextExerciseDatabaseOnce)
{
    inicia();
    // From here every database location names a server that counts the
    // attempts to reach it (the exercise's connection is already open).
    ContadorConexoes contador;
    // The counter must be listening before the server setting points at it.
    ASSERT_TRUE(contador.ouvindo());
    // From here every connection attempt goes to the counter, which is no database. Each test of a
    // database then fails and is counted.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Servidor"), contador.servidor());
    // What one test of the database costs.
    ASSERT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI2025.FDB"), QStringLiteral("BS")));
    // Counts what one failed test costs, since a single test may make more than one attempt.
    const int umTeste = contador.conexoes();
    ASSERT_GE(umTeste, 1);

    abreTela();
    gera(5);

    EXPECT_EQ(dialogos(), (QStringList{kSemPrevisao, kSucesso}));
    // One umTeste is the measurement above. Opening the screen and the sixth bimester's run
    // therefore test the next exercise's database exactly once between them.
    EXPECT_EQ(contador.conexoes(), 2 * umTeste);
}

TEST_F(TelaGeraTest, ClosingTheScreenFreesItAndItsModules)
{
    abre();
    // QPointer becomes null when the screen is deleted, which a raw pointer would not show.
    QPointer<TfrmGerarBimestral> aberta = tela;
    programa->frmPrincipalSIOPS2022->btnFechar->click();
    // Closing uses deferred deletion; processing it here makes the deletion happen before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
    EXPECT_EQ(frmGerarBimestral, nullptr);
}

TEST_F(TelaGeraTest, AFailedRunIsReportedAndLeavesNoFileAndTheButtonEnabled)
{
    // Without the revenue code list the run cannot compute its first section.
    QFile::remove(inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML"));
    abre();
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    tela->btnGeraArq->click();

    ASSERT_FALSE(dialogs.Shown.isEmpty());
    EXPECT_FALSE(dialogos().contains(kSucesso)) << dialogos().join(QLatin1Char('|')).toStdString();
    // The last message is an error, and the success text never appears.
    EXPECT_EQ(dialogs.Shown.last().Icon, TMsgIcon::Error);
    // The run leaves no partial files when its first section fails.
    EXPECT_TRUE(arquivos(saida).isEmpty()) << arquivos(saida).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela->btnGeraArq->isEnabled());
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST_F(TelaGeraTest, AFolderNameThatIsNotAFolderIsRefusedAndBlanksAroundOneAreDropped)
{
    abre();
    // An empty ordinary file, with a name that could be a folder's.
    QFile umArquivo(saida + QStringLiteral("umarquivo"));
    ASSERT_TRUE(umArquivo.open(QIODevice::WriteOnly));
    umArquivo.close();
    // Typed without the final separator: a missing folder and a file are no
    // folder, whatever their parent is.
    for (const QString &caminho : {saida + QStringLiteral("naoexiste"), saida + QStringLiteral("umarquivo")}) {
        dialogs.clear();
        tela->cboReferencia->setCurrentIndex(0);
        tela->edCaminho->setText(caminho);
        tela->btnGeraArq->click();
        EXPECT_EQ(dialogos(), QStringList{kPastaInvalida}) << caminho.toStdString();
        // The folder still holds only the test's own file: nothing was written beside it.
        EXPECT_EQ(arquivos(saida), QStringList{QStringLiteral("umarquivo")}) << caminho.toStdString();
    }

    dialogs.clear();
    QString semSeparador = saida;
    // Drops the trailing '/', then two blanks go on each side. The run trims them and accepts the
    // folder.
    semSeparador.chop(1);
    tela->edCaminho->setText(QStringLiteral("  ") + semSeparador + QStringLiteral("  "));
    tela->btnGeraArq->click();
    EXPECT_EQ(dialogos(), QStringList{kSucesso});
    EXPECT_TRUE(arquivos(saida).contains(QStringLiteral("1º_Bimestre_") + kReceita));
}

TEST_F(TelaGeraTest, ClosingTheScreenDuringARunAsksAndACancelLeavesNoFile)
{
    abre();
    QPointer<TfrmGerarBimestral> aberta = tela;
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    // "Sair" pressed while the run is under way (the run lets events through).
    QTimer::singleShot(0, programa->frmPrincipalSIOPS2022.get(), [this] { programa->frmPrincipalSIOPS2022->btnFechar->click(); });
    // The recorded dialog answers Yes to whether to cancel.
    dialogs.Answers = {mrYes};
    tela->btnGeraArq->click();

    EXPECT_EQ(dialogos(), (QStringList{QStringLiteral("Há uma geração de arquivos em andamento. Deseja cancelá-la?"),
                                       QStringLiteral("Geração cancelada. Nenhum arquivo foi gravado.")}));
    // Hidden files are listed too, so no temporary of the run remains.
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The screen closes once the run has stopped; the program goes on.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
    EXPECT_EQ(frmGerarBimestral, nullptr);
    // Closing the screen this way does not end the program.
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(programa->frmPrincipalSIOPS2022->isVisible());
}

TEST_F(TelaGeraTest, ACancelWhileAnotherRunHoldsTheFolderEndsTheRunAtOnceAndLeavesTheFolderAsItWas)
{
    abre();
    QPointer<TfrmGerarBimestral> aberta = tela;
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    ASSERT_TRUE(GravaReceitaAnterior(saida));
    // Another run publishing into the folder: this one waits for it (30 s at most).
    const TTravaPastaIMPT outraGeracao(saida, std::chrono::milliseconds(0));
    // Snapshot of every file and its bytes, including the earlier revenue file, to compare after
    // the cancel.
    const QMap<QString, QByteArray> antes = fixtures::FolderSnapshot(saida);

    // While the run waits the screen keeps answering: a timer ticks, and
    // "Sair" is answered a second later.
    int batidas = 0;
    QTimer relogio;
    // Ticks every 50 ms, but only while the event loop runs during the wait.
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(50);
    int batidasAoSair = -1;
    // After about one second, records the ticks so far and presses "Sair".
    QTimer::singleShot(1000, w, [&] {
        batidasAoSair = batidas;
        w->btnFechar->click();
    });
    dialogs.Answers = {mrYes};
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    QElapsedTimer decorrido;
    decorrido.start();
    tela->btnGeraArq->click();
    const qint64 ms = decorrido.elapsed();

    EXPECT_EQ(dialogos(), (QStringList{QStringLiteral("Há uma geração de arquivos em andamento. Deseja cancelá-la?"),
                                       QStringLiteral("Geração cancelada. Nenhum arquivo foi gravado.")}));
    // Up to about 20 ticks fit in the second before "Sair". Five or more show the wait let events
    // through.
    EXPECT_GE(batidasAoSair, 5);  // a blocked screen thread gives one tick at most
    // Within moments of the answer, not when the wait runs out.
    EXPECT_LT(ms, 5000);
    // The earlier revenue file and everything else are as they were.
    EXPECT_EQ(fixtures::FolderSnapshot(saida), antes);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
}

TEST_F(TelaGeraTest, ACancelWhileThePublishingWaitsForAnotherRunsHoldEndsTheRunAtOnceAndLeavesTheFolderAsItWas)
{
    abre();
    QPointer<TfrmGerarBimestral> aberta = tela;
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    ASSERT_TRUE(GravaReceitaAnterior(saida));
    const QMap<QString, QByteArray> antes = fixtures::FolderSnapshot(saida);

    // Another run takes the folder once this one, past its start, writes
    // its first file (the run waits for the list to show it); "Sair" comes
    // after the last file is written, while this run waits to publish.
    std::unique_ptr<TTravaPastaIMPT> outraGeracao;
    QElapsedTimer desdeSair;
    bool publicando = false;
    // The list's model signals when entries are added and when their state changes.
    QAbstractItemModel *lista = tela->lstStatus->model();
    QObject contexto;  // the connections end with the test
    // The first entry added means the run has started writing. Only then does the other hold on
    // the folder begin, so the run's start was not blocked.
    QObject::connect(lista, &QAbstractItemModel::rowsInserted, &contexto, [&] {
        // Only the first added entry takes the hold; later ones return at once.
        if (outraGeracao)
            return;
        // Nothing may leave this slot by a throw: Qt would end the program.
        try {
            outraGeracao = std::make_unique<TTravaPastaIMPT>(saida, std::chrono::milliseconds(0));
        } catch (const Exception &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    });
    // Waits for the last entry to reach the written state 1 with the name of the run's last file.
    // Half a second later it presses "Sair", while the run waits to publish.
    QObject::connect(lista, &QAbstractItemModel::dataChanged, &contexto, [&] {
        const int n = tela->lstStatus->topLevelItemCount();
        const QTreeWidgetItem *ultimo = n > 0 ? tela->lstStatus->topLevelItem(n - 1) : nullptr;
        // publicando makes the timer start once, however many later changes arrive.
        if (publicando || !ultimo || ultimo->data(0, PapelIndiceEstado).toInt() != 1
            || !ultimo->text(0).startsWith(QStringLiteral("Restos a Pagar Cancelados/Preescritos")))
            return;
        publicando = true;
        QTimer::singleShot(500, &contexto, [&] {
            desdeSair.start();
            w->btnFechar->click();
        });
    });
    dialogs.Answers = {mrYes};
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    tela->btnGeraArq->click();
    // -1 when "Sair" was never pressed; the expectation below catches that.
    const qint64 ms = desdeSair.isValid() ? desdeSair.elapsed() : -1;

    EXPECT_NE(outraGeracao, nullptr);
    EXPECT_TRUE(publicando);
    EXPECT_EQ(dialogos(), (QStringList{QStringLiteral("Há uma geração de arquivos em andamento. Deseja cancelá-la?"),
                                       QStringLiteral("Geração cancelada. Nenhum arquivo foi gravado.")}));
    // Within moments of the answer, not when the wait runs out.
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 5000);
    // The other hold ends before the folder is compared.
    outraGeracao.reset();
    EXPECT_EQ(fixtures::FolderSnapshot(saida), antes);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
}

TEST_F(TelaGeraTest, DecliningTheCancelLetsTheRunFinishAndKeepsTheScreen)
{
    abre();
    tela->cboReferencia->setCurrentIndex(0);
    tela->edCaminho->setText(saida);
    // "Sair" pressed during the run would close the screen.
    QTimer::singleShot(0, programa->frmPrincipalSIOPS2022.get(), [this] { programa->frmPrincipalSIOPS2022->btnFechar->click(); });
    // No keeps the run going.
    dialogs.Answers = {mrNo};
    tela->btnGeraArq->click();

    EXPECT_EQ(dialogos(), (QStringList{QStringLiteral("Há uma geração de arquivos em andamento. Deseja cancelá-la?"),
                                       kSucesso}));
    EXPECT_TRUE(arquivos(saida).contains(QStringLiteral("1º_Bimestre_") + kReceita));
    // The screen was not closed: the global still holds it.
    EXPECT_EQ(frmGerarBimestral, tela);
    EXPECT_TRUE(tela->btnGeraArq->isEnabled());
}

TEST_F(TelaGeraTest, NeitherTheMainWindowNorTheScreenTakesInputDuringARunAndBothTakeItBackWhateverTheOutcome)
{
    abre();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    // The code list is moved away and back, not deleted, so the later cases get it again.
    const QString lista = inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML");
    const QString guardada = saida + QStringLiteral("lista.xml");
    // The screen's own input: the run keeps the bimester and folder it started with.
    auto entrada = [this] {
        // Bimester, folder edit, folder button and run button, in that order.
        return QList<bool>{tela->cboReferencia->isEnabled(), tela->edCaminho->isEnabled(), tela->btnAbrir->isEnabled(),
                           tela->btnGeraArq->isEnabled()};
    };
    const QList<bool> nenhuma{false, false, false, false}, toda{true, true, true, true};
    // Cancelled last: the screen closes after it.
    const struct { bool falha, cancela; } casos[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &c : casos) {
        // Without the revenue code list the run fails.
        if (c.falha) {
            ASSERT_TRUE(QFile::rename(lista, guardada));
        }
        dialogs.clear();
        if (c.cancela)
            dialogs.Answers = {mrYes};
        // Each flag starts at the opposite of what is expected, so a timer that never fired cannot
        // pass; visto catches that case too.
        bool visto = false, menu = true, botao = true, sair = false, abriu = true;
        QList<bool> durante;
        // Fires inside the run, while the run processes events.
        QTimer::singleShot(0, w, [&] {
            visto = true;
            // True if either menu item is enabled.
            menu = w->ConfiguraesdosArquivos1->isEnabled() || w->Relatrios1->isEnabled();
            botao = w->spGeraBim->isEnabled();
            sair = w->btnFechar->isEnabled();
            durante = entrada();
            // NaJanela reports whether the settings window showed; during the run it must not.
            abriu = NaJanela<TFrmParamSIOPSArquivos>([w] { w->ConfiguraesdosArquivos1->trigger(); },
                                                     [](TFrmParamSIOPSArquivos *) {});
            // In the cancel case "Sair" is pressed, and the recorded Yes cancels the run.
            if (c.cancela)
                w->btnFechar->click();
        });
        gera(0);
        ASSERT_TRUE(visto) << c.falha;
        EXPECT_FALSE(menu) << c.falha;
        EXPECT_FALSE(botao) << c.falha;
        // "Sair" stays enabled during the run so that the run can be cancelled.
        EXPECT_TRUE(sair) << c.falha;
        EXPECT_FALSE(abriu) << c.falha;
        EXPECT_EQ(durante, nenhuma) << c.falha << c.cancela;
        // All four inputs come back after success, failure and cancel alike.
        EXPECT_EQ(entrada(), toda) << c.falha << c.cancela;
        EXPECT_EQ(dialogos().contains(kSucesso), !c.falha && !c.cancela)
            << dialogos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogos().contains(QStringLiteral("Geração cancelada. Nenhum arquivo foi gravado.")), c.cancela)
            << dialogos().join(QLatin1Char('|')).toStdString();

        // After the run the menu and the button work again.
        EXPECT_TRUE(w->spGeraBim->isEnabled()) << c.falha;
        // The settings window opens again once the run is over.
        EXPECT_TRUE(NaJanela<TFrmParamSIOPSArquivos>([w] { w->ConfiguraesdosArquivos1->trigger(); },
                                                     [](TFrmParamSIOPSArquivos *) {}))
            << c.falha;
        if (c.falha) {
            // The list is put back for the next case.
            ASSERT_TRUE(QFile::rename(guardada, lista));
        }
    }
}

TEST_F(TelaGeraTest, HiddenEntityControlsKeepTheirRules)
{
    abre();
    // Checking CheckRel checks both report kinds and locks them; unchecking unlocks them and
    // leaves them checked.
    tela->CheckRel->setChecked(true);
    EXPECT_TRUE(tela->chReceitas->isChecked());
    EXPECT_TRUE(tela->chDespesas->isChecked());
    EXPECT_FALSE(tela->chReceitas->isEnabled());
    EXPECT_FALSE(tela->chDespesas->isEnabled());
    tela->CheckRel->setChecked(false);
    EXPECT_TRUE(tela->chReceitas->isEnabled());
    EXPECT_TRUE(tela->chDespesas->isEnabled());

    tela->lblNome->setText(QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
    // A blank entity code clears the entity name when the edit is left.
    tela->edEmpresa->setText(QStringLiteral("   "));
    tela->edEmpresaExit();
    EXPECT_EQ(tela->lblNome->text(), QString());
    tela->lblNome->setText(QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
    tela->edEmpresa->setText(QStringLiteral("3"));
    tela->edEmpresaExit();
    // A non-blank code leaves the name as it was.
    EXPECT_EQ(tela->lblNome->text(), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
}

TEST_F(TelaGeraTest, ErrorAndStatusWritersOfTheScreen)
{
    abre();
    // Kind "P" writes the problem header and text. "S" writes the solution header, text and
    // closing rule. Any other kind, like "X", writes nothing.
    tela->ESCREVE_ERRO(QStringLiteral("Ficha 12 sem fonte"), QStringLiteral("P"));
    tela->ESCREVE_ERRO(QStringLiteral("Relacione a fonte"), QStringLiteral("S"));
    tela->ESCREVE_ERRO(QStringLiteral("ignorado"), QStringLiteral("X"));
    EXPECT_EQ(tela->Memo1->toPlainText(),
              QStringLiteral("====================== PROBLEMA ===================================\n"
                             "Ficha 12 sem fonte\n"
                             "SOLUCAO: ----------------------------------------------------------\n"
                             "Relacione a fonte\n"
                             "-------------------------------------------------------------------\n"));

    // Gerando adds an entry in state 2 and shows its name in the label.
    tela->ESCREVE_ESTATUS(QStringLiteral("Receitas"), TEstadoStatus::Gerando, 0, 0);
    ASSERT_EQ(tela->lstStatus->topLevelItemCount(), 1);
    QTreeWidgetItem *item = tela->lstStatus->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Receitas"));
    EXPECT_EQ(item->data(0, PapelIndiceEstado).toInt(), 2);
    EXPECT_EQ(tela->lblStatus->text(), QStringLiteral("Receitas"));
    tela->ESCREVE_ESTATUS(QStringLiteral("Receitas"), TEstadoStatus::DadosIncorretos, 0, 0);
    EXPECT_EQ(item->data(0, PapelIndiceEstado).toInt(), 3);
    // With Gravado, column 1 shows the fourth argument (17), column 3 the third (4) and column 2
    // today's date. The state becomes 1.
    tela->ESCREVE_ESTATUS(QStringLiteral("Receitas"), TEstadoStatus::Gravado, 4, 17);
    EXPECT_EQ(item->text(1), QStringLiteral("17"));
    EXPECT_EQ(item->text(2), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(item->text(3), QStringLiteral("4"));
    EXPECT_EQ(item->data(0, PapelIndiceEstado).toInt(), 1);
}

TEST(GeraProgresso, GaugeAndLabelHelpers)
{
    // Starts at 0 with a maximum of 10.
    TEvGauge gauge;
    gauge.Initialize(0, 10);
    // The -99 entries leave that part unchanged, as the expected columns show. In the third case a
    // step takes progress from 4 to 5 and ignores both 7 and 50, so the maximum stays 20.
    const struct { int valor; bool passo; int maximo; int progresso; int maximoFinal; } casos[] = {
        {4, false, -99, 4, 10},     // value only
        {-99, false, 20, 4, 20},    // maximum only
        {7, true, 50, 5, 20},       // a step ignores value and maximum
        {-99, false, -99, 5, 20},   // nothing changes
        {30, false, -99, 20, 20},   // clamped to the maximum
        {0, false, 3, 0, 3},
    };
    for (const auto &c : casos) {
        TfrmGerarBimestral::AVANCA_GAUGE(&gauge, c.valor, c.passo, c.maximo);
        EXPECT_EQ(gauge.Progress(), c.progresso) << c.valor << " " << c.maximo;
        EXPECT_EQ(gauge.MaxValue(), c.maximoFinal) << c.valor << " " << c.maximo;
    }
    // A null gauge is accepted without effect.
    TfrmGerarBimestral::AVANCA_GAUGE(nullptr, 1, true, 1);

    QLabel rotulo(QStringLiteral("..."));
    // Shown so isVisible reflects the "MOSTRAR" calls.
    rotulo.show();
    // The key picks the action: "TEXTO" sets the text and "MOSTRAR" the visibility. Any other key,
    // like "OUTRO", changes nothing.
    TfrmGerarBimestral::ALTERA_LABEL(QStringLiteral("TEXTO"), &rotulo, QStringLiteral("Gerando"));
    EXPECT_EQ(rotulo.text(), QStringLiteral("Gerando"));
    TfrmGerarBimestral::ALTERA_LABEL(QStringLiteral("MOSTRAR"), &rotulo, false);
    EXPECT_FALSE(rotulo.isVisible());
    TfrmGerarBimestral::ALTERA_LABEL(QStringLiteral("MOSTRAR"), &rotulo, true);
    EXPECT_TRUE(rotulo.isVisible());
    TfrmGerarBimestral::ALTERA_LABEL(QStringLiteral("OUTRO"), &rotulo, QStringLiteral("x"));
    EXPECT_EQ(rotulo.text(), QStringLiteral("Gerando"));
}

TEST_F(TelaGeraTest, StatusListItemStates)
{
    abre();
    QTreeWidget &lista = *tela->lstStatus;
    auto estado = [&](int i) { return lista.topLevelItem(i)->data(0, PapelIndiceEstado).toInt(); };
    auto icone = [&](int i) { return lista.topLevelItem(i)->icon(0).cacheKey(); };
    // The states index the icons: 2 while generating, 3 for wrong data, 1 once written.
    ASSERT_GE(tela->imgStatus.size(), 4);

    // Being filled: a new item, shown in the label; no date yet.
    tela->ATUALIZA_ESTATUS(QStringLiteral("Arquivo A"), TEstadoStatus::Gerando);
    ASSERT_EQ(lista.topLevelItemCount(), 1);
    EXPECT_EQ(lista.topLevelItem(0)->text(0), QStringLiteral("Arquivo A"));
    EXPECT_EQ(lista.topLevelItem(0)->text(1), QString());
    EXPECT_EQ(estado(0), 2);
    EXPECT_EQ(icone(0), tela->imgStatus[2].cacheKey());
    EXPECT_EQ(tela->lblStatus->text(), QStringLiteral("Arquivo A"));

    // Wrong data: the same item marked; written: with the date.
    tela->ATUALIZA_ESTATUS(QStringLiteral("ignorado"), TEstadoStatus::DadosIncorretos);
    // The name passed with a later state is ignored; only Gerando adds entries and takes a name.
    EXPECT_EQ(estado(0), 3);
    EXPECT_EQ(icone(0), tela->imgStatus[3].cacheKey());
    tela->ATUALIZA_ESTATUS(QStringLiteral("ignorado"), TEstadoStatus::Gravado);
    EXPECT_EQ(estado(0), 1);
    EXPECT_EQ(icone(0), tela->imgStatus[1].cacheKey());
    EXPECT_EQ(lista.topLevelItem(0)->text(1), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(lista.topLevelItem(0)->text(0), QStringLiteral("Arquivo A"));

    // The next file adds a second item and the later states go to it.
    tela->ATUALIZA_ESTATUS(QStringLiteral("Arquivo B"), TEstadoStatus::Gerando);
    // An empty name is enough for a later state, which goes to the current entry.
    tela->ATUALIZA_ESTATUS(QString(), TEstadoStatus::Gravado);
    ASSERT_EQ(lista.topLevelItemCount(), 2);
    // ilst is the current entry, the last one added.
    EXPECT_EQ(tela->ilst, lista.topLevelItem(1));
    EXPECT_EQ(estado(0), 1);
    EXPECT_EQ(estado(1), 1);
    // The label keeps the name given with Gerando.
    EXPECT_EQ(tela->lblStatus->text(), QStringLiteral("Arquivo B"));
}

TEST_F(TelaGeraTest, ErrorListShowsTheMemoAndTheEntityHeader)
{
    abre();
    tela->ESCREVE_ERRO(QStringLiteral("Ficha 12 sem fonte"), QStringLiteral("P"));
    QString visto;
    QString titulo;
    // Catches the error window btnVisualizarClick shows modally, reads it, and closes it with
    // BitBtn2 so the call returns.
    QTimer::singleShot(0, [&] {
        if (auto *erros = qobject_cast<TFrmErros *>(QApplication::activeModalWidget())) {
            visto = erros->Memo1->toPlainText();
            titulo = erros->windowTitle();
            erros->BitBtn2->click();
        }
    });
    tela->btnVisualizarClick();
    EXPECT_EQ(titulo, QStringLiteral("Relatório de Inconsistência"));
    // The memo holds the problem header and text without a final line break.
    EXPECT_EQ(visto, QStringLiteral("====================== PROBLEMA ===================================\n"
                                    "Ficha 12 sem fonte"));

    TFrmErros erros;
    EXPECT_EQ(erros.lblCabecalho->text(), QStringLiteral("Relação de Erros da Exportação"));
    EXPECT_EQ(erros.BitBtn1->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(erros.BitBtn2->text(), QStringLiteral("Sair"));
    // Fills the header from the installation's data: the exercise and the fixture's client,
    // address and CNPJ.
    erros.PreparaRelatorio();
    EXPECT_EQ(erros.lblExercicio, QStringLiteral("Exercício: 2024"));
    EXPECT_EQ(erros.lblCliente, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(erros.lblEndereco, QStringLiteral("RUA PRINCIPAL, 1 - CENTRO"));
    EXPECT_EQ(erros.lblCNPJ, QStringLiteral("11.222.333/0001-44"));
}

TEST_F(TelaGeraTest, EscapeInsideTheScreenLeavesTheProgramOpen)
{
    abre();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    // The main window is made active and the edit focused first, so the Escape reaches the edit as
    // a typed key would.
    w->activateWindow();
    QApplication::processEvents();
    tela->edCaminho->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tela->edCaminho);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(tela->edCaminho, &esc);
    // Escape inside the screen does not close the main window, and the screen stays the one open.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(telaAberta(), tela);
}
