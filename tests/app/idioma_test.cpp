// Qt's own texts as the started program shows them: the file dialog's
// labels, buttons and list of files and an edit's context menu in Portuguese; the reasons
// the program gives stay Portuguese with Qt's translations in force.

#include "ProgramaFixture.h"

#include "platform/os/SystemReasons.h"
#include "platform/ui/FileDialog.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QXmlStreamReader>
#include <utime.h>

namespace {

QString semAtalho(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

QStringList textos(const QList<QLabel *> &rotulos)
{
    QStringList lista;
    for (const QLabel *r : rotulos)
        lista << semAtalho(r->text());
    return lista;
}

} // namespace

TEST_F(ProgramaTest, QtFileDialogSpeaksPortugueseOnceTheProgramStarted)
{
    inicia();
    ASSERT_TRUE(programa->frmPrincipalSIOPS2022);

    for (const TFileDialogKind tipo : {TFileDialogKind::Save, TFileDialogKind::Open}) {
        const bool salvar = tipo == TFileDialogKind::Save;
        SCOPED_TRACE(salvar ? "Save" : "Open");
        QString aceitar, cancelar;
        QStringList rotulos;
        const bool viu = NaJanela<QFileDialog>(
            [&] {
                TFileDialogRequest pedido;
                pedido.Kind = tipo;
                pedido.Title = QStringLiteral("Exportar");
                pedido.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
                pedido.InitialDir = inst.root();
                ExecuteFileDialog(programa->frmPrincipalSIOPS2022.get(), pedido);
            },
            [&](QFileDialog *janela) {
                auto *botoes = janela->findChild<QDialogButtonBox *>();
                ASSERT_TRUE(botoes);
                for (QAbstractButton *b : botoes->buttons()) {
                    if (botoes->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        aceitar = semAtalho(b->text());
                    else if (botoes->buttonRole(b) == QDialogButtonBox::RejectRole)
                        cancelar = semAtalho(b->text());
                }
                rotulos = textos(janela->findChildren<QLabel *>());
            });
        ASSERT_TRUE(viu);
        EXPECT_EQ(aceitar, salvar ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
        EXPECT_EQ(cancelar, QStringLiteral("Cancelar"));
        for (const char *ingles : {"Look in:", "File name:", "Files of type:"})
            EXPECT_FALSE(rotulos.contains(QLatin1String(ingles))) << ingles;
        for (const QString &portugues : {QStringLiteral("Procurar em:"), QStringLiteral("Nome do arquivo:")})
            EXPECT_TRUE(rotulos.contains(portugues)) << rotulos.join(u'|').toStdString();
    }
}

// The dialog's list of a folder holding one folder, as the user reads it,
// once its entries arrived; and whether every column is in view.
struct ListaDoDialogo
{
    QString tipo, data;
    bool colunasVisiveis = false;
    QStringList lugaresCortados;  // places beside the list not shown whole
};

// Qt's dialog opens as it was last left: its columns as wide as their
// headings, and the places beside its list (Qt keeps their width) left
// narrower than their names, as a user may leave them.
void EstreitaLugares(QWidget *pai)
{
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    // Qt takes a width of the places only beside the rest of a dialog's
    // state, which one opening leaves.
    NaJanela<QFileDialog>(
        [&] {
            TFileDialogRequest pedido;
            pedido.Kind = TFileDialogKind::Open;
            ExecuteFileDialog(pai, pedido);
        },
        [](QFileDialog *) {});
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    qt.remove(QStringLiteral("FileDialog/treeViewHeader"));
    qt.setValue(QStringLiteral("FileDialog/sidebarWidth"), 40);
}

ListaDoDialogo LeLista(QFileDialog *janela, const QString &pasta)
{
    ListaDoDialogo lida;
    auto *lista = janela->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!lista)
        return lida;
    QModelIndex linha;
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex raiz = lista->rootIndex();
        for (int r = 0; r < lista->model()->rowCount(raiz); ++r)
            if (lista->model()->index(r, 0, raiz).data().toString() == pasta)
                linha = lista->model()->index(r, 0, raiz);
        if (linha.isValid() && !linha.siblingAtColumn(3).data().toString().isEmpty())
            break;
    }
    // What arrived is then laid out.
    espera.restart();
    while (espera.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    lida.tipo = linha.siblingAtColumn(2).data().toString();
    lida.data = linha.siblingAtColumn(3).data().toString();
    // Each column as wide as its heading, the type's and date's as their
    // texts too, and all of them side by side in the list's width.
    QHeaderView *titulos = lista->header();
    const int margem = 2 * lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1;
    int largura = 0;
    bool inteiras = true;
    for (int c = 0; c < titulos->count(); ++c) {
        if (lista->isColumnHidden(c))
            continue;
        largura += titulos->sectionSize(c);
        inteiras = inteiras && titulos->sectionSize(c) >= titulos->sectionSizeHint(c);
    }
    inteiras = inteiras && titulos->sectionSize(2) >= lista->fontMetrics().horizontalAdvance(lida.tipo) + margem;
    inteiras = inteiras && titulos->sectionSize(3) >= lista->fontMetrics().horizontalAdvance(lida.data) + margem;
    lida.colunasVisiveis = lista->isVisible() && inteiras && largura <= lista->viewport()->width();
    if (auto *lugares = janela->findChild<QListView *>(QStringLiteral("sidebar"))) {
        for (int r = 0; r < lugares->model()->rowCount(); ++r) {
            const QModelIndex lugar = lugares->model()->index(r, 0);
            if (lugares->visualRect(lugar).left() + lugares->sizeHintForIndex(lugar).width()
                > lugares->viewport()->width())
                lida.lugaresCortados << lugar.data().toString();
        }
    } else {
        lida.lugaresCortados << QStringLiteral("(sem lista de lugares)");
    }
    return lida;
}

// The machine's language is left aside (the test program runs under LANG=C):
// a folder's type and date are the program's Portuguese, and the dialog
// opens wide enough for its columns, for a file and for a folder.
TEST_F(ProgramaTest, QtFileDialogListsFoldersInPortugueseWhateverTheMachinesLanguage)
{
    inicia();
    const QString pasta = inst.root() + QStringLiteral("listada");
    ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/Exportados")));
    const time_t quando = QDateTime(QDate(2026, 12, 12), QTime(14, 30)).toSecsSinceEpoch();
    const utimbuf horas{quando, quando};
    ASSERT_EQ(utime(QFile::encodeName(pasta + QStringLiteral("/Exportados")).constData(), &horas), 0);
    for (const TFileDialogKind tipo : {TFileDialogKind::Open, TFileDialogKind::Folder}) {
        SCOPED_TRACE(tipo == TFileDialogKind::Open ? "Open" : "Folder");
        EstreitaLugares(programa->frmPrincipalSIOPS2022.get());
        ListaDoDialogo lida;
        const bool viu = NaJanela<QFileDialog>(
            [&] {
                TFileDialogRequest pedido;
                pedido.Kind = tipo;
                pedido.Title = QStringLiteral("Selecione o Diretório");
                pedido.InitialDir = pasta;
                ExecuteFileDialog(programa->frmPrincipalSIOPS2022.get(), pedido);
            },
            [&](QFileDialog *janela) { lida = LeLista(janela, QStringLiteral("Exportados")); });
        ASSERT_TRUE(viu);
        EXPECT_EQ(lida.tipo, QStringLiteral("Pasta"));
        EXPECT_EQ(lida.data, QStringLiteral("12/12/2026 14:30"));
        EXPECT_TRUE(lida.colunasVisiveis);
        EXPECT_EQ(lida.lugaresCortados, QStringList()) << lida.lugaresCortados.join(u'|').toStdString();
    }
}

// A file's type, longer than the dialog's heading for it ("Documento PDF"
// as the report's PDF is offered), is shown whole beside the other columns.
TEST_F(ProgramaTest, QtFileDialogShowsAFilesTypeWhole)
{
    inicia();
    const QString pasta = inst.root() + QStringLiteral("salvos");
    ASSERT_TRUE(QDir().mkpath(pasta));
    {
        QFile pdf(pasta + QStringLiteral("/relatorio.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        ASSERT_EQ(pdf.write("%PDF-1.4\n"), 9);
    }
    EstreitaLugares(programa->frmPrincipalSIOPS2022.get());
    ListaDoDialogo lida;
    const bool viu = NaJanela<QFileDialog>(
        [&] {
            TFileDialogRequest pedido;
            pedido.Kind = TFileDialogKind::Save;
            pedido.Title = QStringLiteral("Salvar PDF");
            pedido.Filter = QStringLiteral("PDF|*.pdf");
            pedido.InitialDir = pasta;
            ExecuteFileDialog(programa->frmPrincipalSIOPS2022.get(), pedido);
        },
        [&](QFileDialog *janela) { lida = LeLista(janela, QStringLiteral("relatorio.pdf")); });
    ASSERT_TRUE(viu);
    EXPECT_GT(lida.tipo.size(), QStringLiteral("Tipo").size()) << lida.tipo.toStdString();
    EXPECT_TRUE(lida.colunasVisiveis) << lida.tipo.toStdString();
    EXPECT_EQ(lida.lugaresCortados, QStringList()) << lida.lugaresCortados.join(u'|').toStdString();
}

TEST_F(ProgramaTest, EditContextMenuSpeaksPortugueseOnceTheProgramStarted)
{
    inicia();
    QLineEdit edit(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList acoes;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            acoes << semAtalho(a->text()).section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_TRUE(acoes.contains(QStringLiteral("Copiar"))) << acoes.join(u'|').toStdString();
    EXPECT_TRUE(acoes.contains(QStringLiteral("Colar"))) << acoes.join(u'|').toStdString();
    EXPECT_FALSE(acoes.contains(QStringLiteral("Copy"))) << acoes.join(u'|').toStdString();
}

TEST_F(ProgramaTest, ReasonsStayPortugueseWithQtsTranslationsInForce)
{
    inicia();
    QXmlStreamReader leitor(QByteArray("<DATAPACKET><METADATA>"));
    while (!leitor.atEnd())
        leitor.readNext();
    EXPECT_EQ(XmlErrorReason(leitor), QStringLiteral("fim prematuro do documento (arquivo incompleto)"));

    const QString pasta = inst.root() + QStringLiteral("pasta_lida");
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile arquivo(pasta);
    EXPECT_FALSE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileErrorReason(arquivo), QStringLiteral("é uma pasta"));
}

