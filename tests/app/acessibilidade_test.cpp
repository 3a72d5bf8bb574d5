// The screens as assistive technology reads them, walked in-process through
// QAccessible: every visible window, button and label is called by what it
// shows (its title, caption, text, also after the text changed), every edit
// and grid by the label that names it, a combo box by its chosen item or,
// with none chosen, by its label, no control by its system
// name, no button, gauge, list, grid, combo box, tab or box to tick by
// punctuation or nothing, and no branch of the tree leads back up. A grid row chosen through
// the accessibility interface is the record the screen then acts on.

#include "ProgramaFixture.h"

#include "frame/BaseDados.h"
#include "frame/EGauge.h"
#include "frame/LocalizaEmpresa.h"
#include "frame/ULista.h"
#include "frame/UAguardeVista.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "platform/db/ClientDataSet.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/PageControl.h"
#include "siops/UFonteSTN.h"
#include "siops/UGeraBimestral.h"
#include "siops/UParamSIOPS.h"
#include "siops/UParamSIOPSArquivos.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionar.h"
#include "siops/URelacionarFONTESTN.h"
#include "siops/URelatorio.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMap>
#include <QPageSize>
#include <QScreen>
#include <QGuiApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>
#include <functional>

namespace {

// Written as SIOPS_RECEITA_2021.XML by the fixture: a heading row and the IPTU and ITBI codes. The
// F2 test finds code 11125301 in it.
const QByteArray kListaReceita = fixtures::siopsCodeList(
    "<ROW CODIGO=\"11120000\" DESCRICAO=\"IMPOSTOS SOBRE O PATRIMONIO\" LINHA=\"N\" LINHA_NUMERO=\"1\"/>\n"
    "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C1\"/>\n"
    "<ROW CODIGO=\"11125301\" DESCRICAO=\"ITBI\" LINHA=\"#3\" LINHA_NUMERO=\"3\" TAG=\"#C1\"/>\n");

// Written as SIOPS_DESPESA_2018.XML: a single expense code.
const QByteArray kListaDespesa = fixtures::siopsCodeList(
    "<ROW CODIGO=\"3390300000\" DESCRICAO=\"Material de Consumo\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C2\"/>\n");

// Three revenue accounts, each with one record (fichas 1 to 3). This is why the revenue page
// reports 3 records. In the F2 test, row 2 of the grid is expected to read as IRRF.
const QString kContasReceita = QStringLiteral(
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112500100', 'IPTU', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112530100', 'ITBI', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1113031100', 'IRRF', 'A');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (1, '1112500100', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (2, '1112530100', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (3, '1113031100', 'N');");

// Health records without their funding-source code, an entity of each kind
// and the setting of a separate health entity (the fund, entity 2).
const QString kFichasEEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL');"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'FUNDO MUNICIPAL DE SAUDE DE SAO JOAO DO SUL');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC) VALUES (101, 2, 'N', '10', '301', 300);"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC) VALUES (102, 2, 'N', '10', '302', 100);"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos nao Vinculados de Impostos');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'Transferencias Fundo a Fundo do SUS');"
    "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO, CODIGO_EMPRESA) VALUES (1, 'S', 2);");

// A caption as read out: the mnemonic's ampersand is not said.
QString Falado(const QString &texto)
{
    QString falado;
    // A mnemonic ampersand drops out and the character after it is kept. "&Salvar" gives "Salvar",
    // and "A&&B" gives "A&B". A lone trailing "&" stays, because no character follows it.
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        falado += texto[i];
    }
    return falado;
}

// A name made of punctuation alone ("...", "|<") says nothing aloud.
bool NadaDiz(const QString &nome)
{
    // Gives true for an empty string, so an empty name counts as saying nothing.
    for (const QChar c : nome)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// The controls a user acts on or reads a state from: each must say what it is.
bool PrecisaDeNome(QAccessible::Role papel)
{
    // Labels, edits and windows are not in this set. Their names are checked by `confere` against
    // the text shown, or through `Rotulos`.
    switch (papel) {
    case QAccessible::Button:
    case QAccessible::ProgressBar:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    default:
        return false;
    }
}

// What the accessibility tree of one window says, and what is wrong in it.
struct Leitura
{
    // Accessible name of each visible control, by its system name.
    QHash<QString, QString> nomes;
    // Each entry reads "control: problem", joined one per line in the failure message.
    QStringList faltas;
};

// Walks one window's accessibility tree depth first, gathering the names and faults of one
// `Leitura`.
class Leitor
{
public:
    Leitura le(QWidget *janela)
    {
        // Reset on each call, so a reused Leitor does not carry faults from an earlier window.
        m_leitura = Leitura();
        QList<QAccessibleInterface *> caminho;
        visita(QAccessible::queryAccessibleInterface(janela), caminho);
        return m_leitura;
    }

private:
    void falta(const QString &controle, const QString &problema) { m_leitura.faltas << controle + QStringLiteral(": ") + problema; }

    // `caminho` holds exactly the ancestors of `no`, from the root down. It is used to catch
    // cycles and to name a control that has no system name.
    void visita(QAccessibleInterface *no, QList<QAccessibleInterface *> &caminho)
    {
        // Invalid interfaces are left out together with their whole subtree.
        if (!no || !no->isValid())
            return;
        auto *widget = qobject_cast<QWidget *>(no->object());
        const QString sistema = widget ? widget->objectName() : QString();
        // Only visible widgets are checked for name and fit. Nodes with no widget, such as item
        // cells, meet only the naming rule below.
        if (widget && widget->isVisible())
            confere(no, widget);
        // A node without a widget counts as visible unless its state is invisible. An unnamed
        // fault is filed under the parent's accessible name when the control has no system name.
        if ((widget ? widget->isVisible() : !no->state().invisible) && PrecisaDeNome(no->role())
            && NadaDiz(no->text(QAccessible::Name)))
            falta(sistema.isEmpty() && !caminho.isEmpty() ? caminho.last()->text(QAccessible::Name) : sistema,
                  QStringLiteral("a control of role %1 announced as \"%2\"")
                      .arg(int(no->role()))
                      .arg(no->text(QAccessible::Name)));
        // Pushed before the children are visited and popped after them, which keeps `caminho`
        // equal to the ancestors.
        caminho << no;
        for (int i = 0; i < no->childCount(); ++i) {
            QAccessibleInterface *filho = no->child(i);
            if (!filho)
                continue;
            // A child gone stale is read as the application itself.
            if (!filho->isValid() || filho->role() == QAccessible::Application || caminho.contains(filho)) {
                // Following such a child would loop or leave the window. It is reported and
                // skipped, and its siblings are still visited.
                falta(sistema, QStringLiteral("a child leads back up the tree"));
                continue;
            }
            visita(filho, caminho);
        }
        caminho.removeLast();
    }

    // Records the accessible name under the system name, checks that the text fits, and then
    // compares the name with the text shown. This last check covers windows, labels and buttons
    // only. Other widgets return before the comparison, and their names are checked through
    // `Rotulos`.
    void confere(QAccessibleInterface *no, QWidget *widget)
    {
        const QString sistema = widget->objectName();
        const QString nome = no->text(QAccessible::Name);
        if (!sistema.isEmpty())
            m_leitura.nomes.insert(sistema, nome);
        // An example is a button named "btnOK" that is announced as "btnOK".
        if (!sistema.isEmpty() && nome == sistema)
            falta(sistema, QStringLiteral("announced by its system name"));
        cabe(widget);
        QString visto;
        if (widget->isWindow())
            visto = widget->windowTitle();
        else if (auto *rotulo = qobject_cast<QLabel *>(widget))
            visto = rotulo->text();
        else if (auto *botao = qobject_cast<QAbstractButton *>(widget))
            // A caption of signs alone ("...", "|<") is said as the hint that explains it.
            visto = NadaDiz(Falado(botao->text())) ? botao->toolTip() : Falado(botao->text());
        else
            return;
        // Empty visible text is not compared, so an untitled window or a blank label may carry any
        // name.
        if (!visto.isEmpty() && nome != visto)
            falta(sistema, QStringLiteral("shows \"%1\", announced as \"%2\"").arg(visto, nome));
    }

    // A text shown whole: no line of a label or button wider than its room,
    // no grid heading narrower than its title.
    void cabe(QWidget *widget)
    {
        const QString sistema = widget->objectName();
        const QFontMetrics medida = widget->fontMetrics();
        // Rich text and empty labels are not measured.
        if (auto *rotulo = qobject_cast<QLabel *>(widget)) {
            if (rotulo->textFormat() == Qt::RichText || rotulo->text().isEmpty())
                return;
            // A wrapped label is cut when its height is less than the height it needs at its
            // current width.
            if (rotulo->wordWrap()) {
                if (rotulo->height() < rotulo->heightForWidth(rotulo->width()))
                    falta(sistema, QStringLiteral("\"%1\" is cut below").arg(rotulo->text()));
                return;
            }
            // For each line, the contents width less twice the margin is the room. With 100 px of
            // contents and a margin of 4, a line wider than 92 px is cut.
            for (const QString &linha : rotulo->text().split(QLatin1Char('\n')))
                if (medida.horizontalAdvance(linha) > rotulo->contentsRect().width() - 2 * rotulo->margin())
                    falta(sistema, QStringLiteral("\"%1\" is cut").arg(linha));
        } else if (auto *botao = qobject_cast<QPushButton *>(widget)) {
            // Button lines are measured without the mnemonic ampersand, against the whole button
            // width.
            for (const QString &linha : Falado(botao->text()).split(QLatin1Char('\n')))
                if (medida.horizontalAdvance(linha) > botao->width())
                    falta(sistema, QStringLiteral("\"%1\" is cut").arg(linha));
        } else if (auto *grade = qobject_cast<TDBGrid *>(widget)) {
            // A heading section narrower than its size hint would cut the title.
            QHeaderView *titulos = grade->horizontalHeader();
            for (int c = 0; c < titulos->count(); ++c)
                if (titulos->sectionSize(c) < titulos->sectionSizeHint(c))
                    falta(sistema, QStringLiteral("heading \"%1\" is cut")
                                       .arg(grade->model()->headerData(c, Qt::Horizontal).toString()));
        }
    }

    Leitura m_leitura;
};

// The name of each named edit, grid and combo box a window must announce.
using Rotulos = QList<QPair<QString, QString>>;

// Each listed control must have been seen visible with that system name and announced exactly as
// given. A control that was not seen fails both expectations, since `value` then gives an empty
// string.
void ConfereRotulos(const Leitura &leitura, const Rotulos &rotulos, const QString &tela)
{
    for (const auto &[controle, rotulo] : rotulos) {
        EXPECT_TRUE(leitura.nomes.contains(controle)) << tela.toStdString() << ": " << controle.toStdString() << " not seen";
        EXPECT_EQ(leitura.nomes.value(controle).toStdString(), rotulo.toStdString())
            << tela.toStdString() << ": " << controle.toStdString();
    }
}

// What the AT-SPI bridge carries of a combo box (it carries no value of
// one): its name, what labels it, and the rows its list has selected.
struct LeituraCaixa
{
    QString nome;
    QList<QObject *> rotulos;
    QList<int> selecionadas;
};

// Reads what the bridge carries: the name, the objects related as Label, and the selected rows of
// the list.
LeituraCaixa LeCaixa(QComboBox *caixa)
{
    LeituraCaixa lida;
    QAccessibleInterface *no = QAccessible::queryAccessibleInterface(caixa);
    lida.nome = no->text(QAccessible::Name);
    for (const auto &[outro, relacao] : no->relations(QAccessible::Label))
        lida.rotulos << outro->object();
    // The popup list is taken only when the box has exactly one child. Otherwise `selecionadas`
    // stays empty.
    QAccessibleInterface *lista = no->childCount() == 1 ? no->child(0) : nullptr;
    if (lista && lista->tableInterface())
        lida.selecionadas = lista->tableInterface()->selectedRows();
    return lida;
}

// The ways a user chooses a bimester.
void GiraARodaParaCima(QComboBox *caixa)
{
    // One wheel notch upward (angle delta +120) at a point inside the box. It moves the box one
    // entry up, for example from row 5 to row 4.
    const QPointF ponto(5, 5);
    QWheelEvent roda(ponto, caixa->mapToGlobal(ponto), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(caixa, &roda);
}

void TeclaParaCima(QComboBox *caixa)
{
    // Moves the box to the entry above, for example from row 4 to row 3.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(caixa, &tecla);
}

// Opens the list, goes to the row and confirms it with Enter.
void EscolheNaLista(QComboBox *caixa, int linha)
{
    // The popup is opened and events are processed, so the view is shown before its row is set.
    caixa->showPopup();
    QApplication::processEvents();
    QAbstractItemView *lista = caixa->view();
    // The index is built in the box's own model column and root, so it names the same row
    // `currentIndex` will report.
    lista->setCurrentIndex(lista->model()->index(linha, caixa->modelColumn(), caixa->rootModelIndex()));
    QKeyEvent enter(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(lista, &enter);
    // Lets the popup close and the box take the confirmed row before the caller reads it.
    QApplication::processEvents();
}

// The user's choice of a row with assistive technology.
void EscolhePelaAcessibilidade(QAbstractItemView *grade, int linha)
{
    // These ASSERTs return only from this helper. The caller carries on after a failure, and gtest
    // still marks the test failed.
    QAccessibleInterface *tabela = QAccessible::queryAccessibleInterface(grade);
    ASSERT_NE(tabela, nullptr);
    ASSERT_NE(tabela->tableInterface(), nullptr);
    // The row is selected through the table interface, as assistive technology selects it, not by
    // mouse or keyboard.
    ASSERT_TRUE(tabela->tableInterface()->selectRow(linha));
}

// Before each test, writes the two code lists and runs both SQL scripts into the installation.
// Each test then starts the program itself with `inicia`.
class AcessibilidadeTest : public ProgramaTest
{
protected:
    AcessibilidadeTest()
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceita);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
        inst.exec(kContasReceita);
        inst.exec(kFichasEEntidades);
    }

    // Valid only after `inicia`. Before that, `programa` is null.
    TfrmPrincipalSIOPS2022 *principal() const { return programa->frmPrincipalSIOPS2022.get(); }

    // Reads the window and checks it; returns what it read.
    Leitura confere(QWidget *janela, const QString &tela, const Rotulos &rotulos = {})
    {
        // Pending layout and show events are processed first, so that sizes and visibility are
        // final when the tree is read.
        QApplication::processEvents();
        const Leitura leitura = Leitor().le(janela);
        EXPECT_TRUE(leitura.faltas.isEmpty()) << tela.toStdString() << ":\n"
                                              << leitura.faltas.join(QLatin1Char('\n')).toStdString();
        ConfereRotulos(leitura, rotulos, tela);
        return leitura;
    }
};

} // namespace

TEST_F(AcessibilidadeTest, EveryScreenIsReadAsItIsShown)
{
    // Accessibility is switched on before the program starts.
    QAccessible::setActive(true);
    inicia();
    confere(principal(), QStringLiteral("main window"));

    // The SIOPS-code relationship screen, on each of its pages.
    for (QAction *item : {principal()->Relacionamentoda1, principal()->RelacionamentodaDespesaAdmDireta1,
                          principal()->RelacionamentodaReceitadeDeduoAdmDireta1}) {
        // Each menu item opens a modal TFRelacionar. The check runs while it is shown, and the
        // cancel button closes it, so NaJanela has nothing left to reject.
        const bool viu = NaJanela<TFRelacionar>([item] { item->trigger(); }, [&](TFRelacionar *t) {
            confere(t, item->text());
            EXPECT_EQ(QAccessible::queryAccessibleInterface(t)->text(QAccessible::Name), QStringLiteral("(RERI - SIOPS)"));
            t->btncancelar->click();
        });
        EXPECT_TRUE(viu) << item->text().toStdString();
    }
    // The revenue page again, now with its grid label. The year comes from the fixture's default
    // of 2024, and the count from `kContasReceita`.
    NaJanela<TFRelacionar>([this] { principal()->Relacionamentoda1->trigger(); }, [&](TFRelacionar *t) {
        confere(t, QStringLiteral("revenue page"),
                {{QStringLiteral("DBGridR_BIM"), QStringLiteral("Bimestral - Exercicio Atual - 2024")}});
        EXPECT_EQ(t->StatusPanel->text(), QStringLiteral("3 Registro Encontrados..."));
    });

    // The funding-source relationship screen, the lookup window it opens and the parameter windows.
    principal()->RelacionamentodaFONTSTN1->trigger();
    // This screen opens as a child of the main window rather than as a modal window, so it is
    // found through `telaAberta`.
    auto *fontes = qobject_cast<TfrmRelacionarFONTESTN *>(telaAberta());
    ASSERT_NE(fontes, nullptr);
    // `window()` reads the whole top-level window that holds the child screen, so its tree is
    // walked from the top.
    confere(fontes->window(), QStringLiteral("funding-source relationship"),
            {{QStringLiteral("DBGrid1"), QStringLiteral("Relacionamento da Fonte STN")}});
    // The two records are DESDIS fichas 101 and 102 from `kFichasEEntidades`.
    EXPECT_EQ(fontes->StatusBar1Panel0->text(), QStringLiteral("2 Registros Encontrados..."));

    {
        // Scoped, so the lookup window is destroyed before the next window is read.
        TFrmFonteSTN pesquisa(fontes);
        pesquisa.show();
        confere(&pesquisa, QStringLiteral("funding-source lookup"),
                {{QStringLiteral("editcodigo"), QStringLiteral("Código")},
                 {QStringLiteral("Editnome"), QStringLiteral("Descrição")},
                 {QStringLiteral("gridpesquisa"), QStringLiteral("PESQUISA TABELA DE FONTE DE RECURSO STN")},
                 {QStringLiteral("pnlegenda"), QStringLiteral("Legenda")}});
        // Each colour of the legend is said, not only shown.
        QStringList cores;
        // The legend's colours are checked through each label's Description, not its Name.
        for (const char *item : {"lblCorrente", "lblAnteriores", "lblCondicionados"})
            cores << QAccessible::queryAccessibleInterface(pesquisa.findChild<QLabel *>(QLatin1String(item)))
                         ->text(QAccessible::Description);
        EXPECT_EQ(cores, (QStringList{QStringLiteral("Linhas em verde-claro"), QStringLiteral("Linhas em azul-claro"),
                                      QStringLiteral("Linhas em laranja-claro")}));
    }
    {
        TFLista lista(principal());
        // The list is set up by hand (file, caption, status), and FormShow runs before the window
        // is shown.
        lista.Arquivo = inst.tabdefDir() + QStringLiteral("/SIOPS_RECEITA_2021.XML");
        lista.pNome->setCaption(QStringLiteral("Lista de Códigos da Receita do SIOPS"));
        lista.lblStatus->setText(QStringLiteral("1112500100 - IPTU"));
        lista.FormShow();
        lista.show();
        confere(&lista, QStringLiteral("code list"),
                {{QStringLiteral("edCodigo"), QStringLiteral("Código:")},
                 {QStringLiteral("edPesquisa"), QStringLiteral("Descrição:")},
                 {QStringLiteral("DBGrid1"), QStringLiteral("Lista de Códigos da Receita do SIOPS")}});
    }
    EXPECT_TRUE(NaJanela<TFrmParamSIOPS>([this] { principal()->ParmetroFONTESTN1->trigger(); },
                                         [&](TFrmParamSIOPS *t) { confere(t, QStringLiteral("module parameter")); }));
    EXPECT_TRUE(NaJanela<TFrmParamSIOPSArquivos>([this] { principal()->ConfiguraesdosArquivos1->trigger(); },
                                                 [&](TFrmParamSIOPSArquivos *t) {
                                                     // The entity label is expected visible with the
                                                     // fixture's PARAMSIOPS row, which sets USA_FUNDO to
                                                     // 'S'.
                                                     EXPECT_TRUE(t->LABELEMPRESA->isVisible());
                                                     confere(t, QStringLiteral("file settings"),
                                                             {{QStringLiteral("editempresa"), QStringLiteral("Entidade")},
                                                              {QStringLiteral("SpeedButton4"),
                                                               QStringLiteral("Consulta tabela de Entidades")}});
                                                     // This is nested: the entity search opens modally
                                                     // from inside the settings window, and the inner
                                                     // NaJanela's timer finds it as the active modal
                                                     // widget.
                                                     EXPECT_TRUE(NaJanela<TFrmPesquisaEmpresa>(
                                                         [t] { t->SpeedButton4->click(); },
                                                         [&](TFrmPesquisaEmpresa *e) {
                                                             confere(e, QStringLiteral("entity search"),
                                                                     {{QStringLiteral("gridpesquisa"),
                                                                       QStringLiteral("Pesquisa de Empresas")}});
                                                         }));
                                                 }));
    // `erros` gathers the exceptions that reach the application handler. Any one of them fails the
    // test.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(AcessibilidadeTest, TheGenerationAndReportScreensAndThePreviewAreReadAsShown)
{
    inst.exec(QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.500';"));
    inicia();
    // The generation screen, as it already was.
    principal()->spGeraBim->click();
    // If the generation screen did not open, the dialogs shown so far explain why.
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
    confere(principal(), QStringLiteral("generation"),
            {{QStringLiteral("cboReferencia"), QStringLiteral("Selecione o Bimestre")},
             {QStringLiteral("btnAbrir"), QStringLiteral("Selecione o Diretório")},
             {QStringLiteral("lstStatus"), QStringLiteral("Arquivo Gerado")},
             {QStringLiteral("GParte"), QStringLiteral("Progresso do arquivo")},
             {QStringLiteral("GTodos"), QStringLiteral("Progresso geral")}});
    // The gauges are read as progress bars with their values.
    frmGerarBimestral->GTodos->Initialize(0, 8);
    // 2 of a range from 0 to 8 is read as the value 2 and as the text "25%".
    frmGerarBimestral->GTodos->Add(2);
    QAccessibleInterface *geral = QAccessible::queryAccessibleInterface(frmGerarBimestral->GTodos);
    EXPECT_EQ(geral->role(), QAccessible::ProgressBar);
    ASSERT_NE(geral->valueInterface(), nullptr);
    EXPECT_EQ(geral->valueInterface()->currentValue().toInt(), 2);
    EXPECT_EQ(geral->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(geral->valueInterface()->maximumValue().toInt(), 8);
    EXPECT_EQ(geral->text(QAccessible::Value), QStringLiteral("25%"));
    frmGerarBimestral->close();
    EXPECT_TRUE(NaJanela<TfrmRelatorio>([this] { principal()->Relatrios1->trigger(); }, [&](TfrmRelatorio *t) {
        confere(t, QStringLiteral("reports"), {{QStringLiteral("cboReferencia"), QStringLiteral("Bimestre de Referência")}});
        // Once a bimester is chosen, the box is called by it.
        t->cboReferencia->setCurrentIndex(2);
        confere(t, QStringLiteral("reports with a bimester chosen"),
                {{QStringLiteral("cboReferencia"), QStringLiteral("3º Bimestre (Maio - Junho)")}});
    }));

    // A landscape report of three pages, its page number at the right edge.
    TReport relatorio;
    auto documento = std::make_shared<TReportDocument>();
    documento->orientation = QPageLayout::Landscape;
    // A4 portrait is 210 × 297 mm. Transposed, it is 297 × 210 mm for the landscape page.
    documento->pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).transposed();
    documento->title = QStringLiteral("Demonstrativo da Receita");
    for (int p = 1; p <= 3; ++p) {
        TReportPage pagina;
        TPageItem numero;
        // The number sits from 260 to 290 mm, near the right edge of the 297 mm width.
        numero.rect = QRectF(260, 5, 30, 5);
        numero.text = QStringLiteral("Página %1 de 3").arg(p);
        pagina.items << numero;
        TPageItem linha;
        linha.rect = QRectF(10, 20, 200, 5);
        // Only page 2 carries the phrase, so a search for it points at page 2 alone.
        linha.text = p == 2 ? QStringLiteral("Impostos sobre o Patrimônio") : QStringLiteral("Taxas");
        pagina.items << linha;
        documento->pages << pagina;
    }
    // Shown while the wait window of the print is still up, as the report screen shows it.
    TfrmAguardeVista aguarde;
    aguarde.show();
    // The preview is built while the wait window is still visible. After events are processed,
    // that window must be hidden and no busy cursor may remain.
    TReportPreview preview(relatorio, documento, principal());
    preview.show();
    QApplication::processEvents();
    EXPECT_FALSE(aguarde.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    confere(&preview, QStringLiteral("preview"),
            {{QStringLiteral("edPagina"), QStringLiteral("Página")},
             {QStringLiteral("edLocalizar"), QStringLiteral("Localizar texto")},
             {QStringLiteral("btnPrimeira"), QStringLiteral("Primeira página")},
             {QStringLiteral("btnAnterior"), QStringLiteral("Página anterior")},
             {QStringLiteral("btnProxima"), QStringLiteral("Próxima página")},
             {QStringLiteral("btnUltima"), QStringLiteral("Última página")}});
    // "de 3" follows from the three pages built above.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(preview.lblPaginas)->text(QAccessible::Name), QStringLiteral("de 3"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(preview.btnUltima)->text(QAccessible::Description),
              QStringLiteral("Última página"));
    // The search's outcome is read as it is shown.
    ASSERT_EQ(preview.Localizar(QStringLiteral("patrimônio")), 1);
    const Leitura achou = confere(&preview, QStringLiteral("preview after a search"));
    EXPECT_EQ(achou.nomes.value(QStringLiteral("lblStatus")), QStringLiteral("Texto encontrado na página 2."));

    // The landscape page fits across the window: its page number is in view.
    QWidget *paginas = preview.scrPaginas->widget();
    EXPECT_LE(paginas->width(), preview.scrPaginas->viewport()->width());
    // A zoom below 100 is what lets the 297 mm wide page fit the viewport.
    EXPECT_LT(preview.Zoom(), 100);
    // The window starts on the screen's free area, its title bar in reach.
    const QRect livre = preview.screen()->availableGeometry();
    // The top-left corner, and with it the title bar, must lie inside the available area.
    EXPECT_TRUE(livre.contains(preview.frameGeometry().topLeft()));
    EXPECT_LE(preview.frameGeometry().height(), livre.height());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A bimester box is labelled by the box it sits in, called by it until a
// bimester is chosen and by the chosen bimester then, its list's selection
// on that bimester, however it was chosen.
TEST_F(AcessibilidadeTest, ABimesterBoxIsCalledByTheChosenBimesterAndLabelledByItsBox)
{
    inst.exec(QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.500';"));
    inicia();
    // Before any choice, the box is called by its group's label, labelled by that group, and has
    // no selection. The choices then run in order, each starting from the last one: row 5 from the
    // list, one wheel notch up to row 4, one key up to row 3.
    auto confereCaixa = [](QComboBox *caixa, QWidget *grupo, const QString &rotulo, bool teclado) {
        const LeituraCaixa antes = LeCaixa(caixa);
        EXPECT_EQ(antes.nome.toStdString(), rotulo.toStdString());
        EXPECT_EQ(antes.rotulos, QList<QObject *>{grupo});
        EXPECT_TRUE(antes.selecionadas.isEmpty());

        const struct
        {
            const char *como;
            std::function<void()> escolhe;
            QString bimestre;
            int linha;
        } escolhas[] = {
            {"from the list", [caixa] { EscolheNaLista(caixa, 5); }, QStringLiteral("6º Bimestre (Novembro - Dezembro)"), 5},
            {"with the wheel", [caixa] { GiraARodaParaCima(caixa); }, QStringLiteral("5º Bimestre (Setembro - Outubro)"), 4},
            {"with the keyboard", [caixa] { TeclaParaCima(caixa); }, QStringLiteral("4º Bimestre (Julho - Agosto)"), 3},
        };
        for (const auto &e : escolhas) {
            // The keyboard step is skipped when `teclado` is false, as on the generation screen.
            if (!teclado && QByteArray(e.como) == "with the keyboard")
                continue;
            SCOPED_TRACE(e.como);
            e.escolhe();
            // This ASSERT returns only from the lambda. The remaining choices of the call are then
            // skipped.
            ASSERT_EQ(caixa->currentIndex(), e.linha);
            const LeituraCaixa depois = LeCaixa(caixa);
            EXPECT_EQ(depois.nome.toStdString(), e.bimestre.toStdString());
            EXPECT_EQ(depois.rotulos, QList<QObject *>{grupo});
            EXPECT_EQ(depois.selecionadas, QList<int>{e.linha});
        }
    };

    // The generation screen's box is chosen with the mouse only.
    principal()->spGeraBim->click();
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
    QApplication::processEvents();
    {
        SCOPED_TRACE("generation");
        confereCaixa(frmGerarBimestral->cboReferencia, frmGerarBimestral->grpReferencia,
                     QStringLiteral("Selecione o Bimestre"), false);
    }
    frmGerarBimestral->close();
    EXPECT_TRUE(NaJanela<TfrmRelatorio>([this] { principal()->Relatrios1->trigger(); }, [&](TfrmRelatorio *t) {
        SCOPED_TRACE("reports");
        confereCaixa(t->cboReferencia, t->GroupBox1, QStringLiteral("Bimestre de Referência"), true);
    }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(AcessibilidadeTest, ARowChosenThroughAccessibilityIsTheOneF2Relates)
{
    inicia();
    TFRelacionar tela(principal());
    // All three tabs are hidden, and then the revenue page is made active.
    for (TTabSheet *p : {tela.TabSheetReceita, tela.TabSheetDespesa, tela.TabSheetDeduz})
        p->setTabVisible(false);
    tela.RzPageControlTipo->setActivePage(tela.TabSheetReceita);
    tela.FormShow();
    tela.show();
    TClientDataSet &cds = tela.cdsRECEITA;
    // The dataset starts on the first account. The F2 step must act on the row chosen below, not
    // on this one.
    ASSERT_EQ(cds.FieldByName(QStringLiteral("CODRE"))->AsString(), QStringLiteral("1112500100"));

    // Row 2 is chosen through the accessibility interface alone.
    EscolhePelaAcessibilidade(tela.DBGridR_BIM, 2);
    QString status;
    NaJanela<TFLista>(
        [&] {
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(tela.DBGridR_BIM, &f2);
        },
        [&](TFLista *lista) {
            status = lista->lblStatus->text();
            // The code field is cleared before the list row is located, so the row found by Locate
            // is the one confirmed.
            lista->edCodigo->clear();
            ASSERT_TRUE(lista->cdsDados.Locate(QStringLiteral("CODIGO"), QStringLiteral("11125301")));
            lista->btnOK->click();
        });
    // The list's status naming IRRF shows that F2 opened for ficha 3, the row chosen through
    // accessibility.
    EXPECT_EQ(status, QStringLiteral("1113031100 - IRRF"));
    QMap<QString, QString> codigos;
    cds.DisableControls();
    // The walk moves the current record. Controls are disabled around it and enabled again
    // afterwards.
    for (cds.First(); !cds.Eof(); cds.Next())
        codigos.insert(cds.FieldByName(QStringLiteral("FICHA"))->AsString(),
                       cds.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->AsString());
    cds.EnableControls();
    // Only ficha 3 received the confirmed code. Fichas 1 and 2 keep an empty code.
    EXPECT_EQ(codigos, (QMap<QString, QString>{{QStringLiteral("1"), QString()},
                                               {QStringLiteral("2"), QString()},
                                               {QStringLiteral("3"), QStringLiteral("11125301")}}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(AcessibilidadeTest, TheMainWindowFillsTheScreensFreeArea)
{
    inicia();
    QApplication::processEvents();
    // Once shown, the frame must cover exactly the screen's free area.
    EXPECT_EQ(principal()->frameGeometry(), principal()->screen()->availableGeometry());
    // Before any system maximises it, the window already asks for the whole area.
    TfrmPrincipalSIOPS2022 outra;
    // A second main window that is never shown already has the free area as its geometry.
    EXPECT_EQ(outra.geometry(), outra.screen()->availableGeometry());
}

TEST_F(AcessibilidadeTest, NoBoxOpensUnderTheWaitWindow)
{
    inicia();
    // A save refused by the database, while the wait window is up.
    inst.exec(QStringLiteral("ALTER TABLE DESDIS ADD CONSTRAINT SEM_FONTE CHECK (FONTE_STN IS NULL);"));
    principal()->RelacionamentodaFONTSTN1->trigger();
    auto *fontes = qobject_cast<TfrmRelacionarFONTESTN *>(telaAberta());
    ASSERT_NE(fontes, nullptr);
    TClientDataSet &cds = *static_cast<TClientDataSet *>(fontes->DBGrid1->DataSet());
    cds.Edit();
    cds.FieldByName(QStringLiteral("FONTE_STN"))->setAsString(QStringLiteral("1.500"));
    // The post stays in the dataset. The database refuses the change only when OK saves it.
    cds.Post();

    QStringList visto;
    int caixas = 0;
    // Each dialog is checked for a visible wait window or a busy cursor when it appears. Its
    // result is returned unchanged.
    const TDialogInterceptor anterior = SetDialogInterceptor([&](const TShownDialog &d) {
        bool aguarde = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            aguarde = aguarde || (qobject_cast<TfrmAguardeVista *>(w) && w->isVisible());
        if (aguarde)
            visto << QStringLiteral("under the wait window: ") + d.Text;
        if (QGuiApplication::overrideCursor())
            visto << QStringLiteral("under the busy cursor: ") + d.Text;
        ++caixas;
        return d.Result;
    });
    fontes->btnOK->click();
    // The earlier interceptor is restored as soon as the save returns.
    SetDialogInterceptor(anterior);
    // Exactly one dialog is expected: the one that reports the refused save.
    EXPECT_EQ(caixas, 1);
    EXPECT_TRUE(visto.isEmpty()) << visto.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(AcessibilidadeTest, TheLookupsButtonsKeepTheirSizeWithOrWithoutTheLegend)
{
    inicia();
    TFrmFonteSTN pesquisa;
    pesquisa.show();
    QApplication::processEvents();
    ASSERT_TRUE(pesquisa.pnlegenda->isVisible());
    // With the legend shown, both buttons already have their size hints as their sizes.
    const QSize confirmar = pesquisa.BtnConfirmar->size(), cancelar = pesquisa.BtnCancelar->size();
    EXPECT_EQ(confirmar, pesquisa.BtnConfirmar->sizeHint());
    EXPECT_EQ(cancelar, pesquisa.BtnCancelar->sizeHint());

    // Before 2022 the legend is not shown.
    pesquisa.pnlegenda->hide();
    QApplication::processEvents();
    EXPECT_EQ(pesquisa.BtnConfirmar->size(), confirmar);
    EXPECT_EQ(pesquisa.BtnCancelar->size(), cancelar);
    // Still at the right edge, side by side.
    EXPECT_EQ(pesquisa.BtnCancelar->geometry().right(), pesquisa.gridpesquisa->geometry().right());
    EXPECT_LT(pesquisa.BtnConfirmar->geometry().right(), pesquisa.BtnCancelar->geometry().left());
}
