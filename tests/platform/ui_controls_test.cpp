// Controls of the widget layer that need no data set: the page control,
// edit masks, the file dialog routine and the check-list box.

#include "platform/os/Application.h"
#include "platform/os/Exceptions.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PageControl.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reads the row as shown, so hidden tabs are absent and positions are tab positions, not page
// indices.
QStringList TabTexts(const TPageControl &pc)
{
    QStringList texts;
    for (int i = 0; i < pc.TabBar()->count(); ++i)
        texts << pc.TabBar()->tabText(i);
    return texts;
}

// Three pages "A", "B", "C"; every OnChanging and OnChange recorded with the
// page that was active when it ran.
class PageControlTest : public ::testing::Test
{
protected:
    PageControlTest()
    {
        a = new TTabSheet(&pc, QStringLiteral("TabA"), QStringLiteral("A"));
        b = new TTabSheet(&pc, QStringLiteral("TabB"), QStringLiteral("B"));
        c = new TTabSheet(&pc, QStringLiteral("TabC"), QStringLiteral("C"));
        // Logs the requested tab position and the page still active when the handler runs, then
        // answers with allowChange.
        pc.OnChanging = [this](int newIndex, bool &allow) {
            log << QStringLiteral("changing %1 from %2").arg(newIndex).arg(pc.ActivePage()->objectName());
            allow = allowChange;
        };
        pc.OnChange = [this] { log << QStringLiteral("change to ") + pc.ActivePage()->objectName(); };
        // The application's handler is swapped for one that collects messages; the destructor puts
        // the previous one back so later tests keep it.
        previous = Application.OnException;
        Application.OnException = [this](QObject *, const Exception &e) { errors << e.Message(); };
    }
    ~PageControlTest() override { Application.OnException = previous; }

    // What the user does: a click on the tab in position `tab` of the row.
    void clickTab(int tab) { pc.TabBar()->setCurrentIndex(tab); }

    TPageControl pc;
    TTabSheet *a, *b, *c;
    QStringList log;
    QStringList errors;
    // Tests set this to false to refuse the next change the user asks for.
    bool allowChange = true;
    TApplication::TExceptionEvent previous;
};

} // namespace

TEST_F(PageControlTest, TheUsersTabChangeAsksFirstWhileTheOldPageIsStillActive)
{
    EXPECT_EQ(pc.ActivePage(), a);
    EXPECT_EQ(TabTexts(pc), (QStringList{"A", "B", "C"}));

    // Clicking tab 2 logs the request while TabA is still active, and only then OnChange once TabC
    // is active.
    clickTab(2);
    EXPECT_EQ(log, (QStringList{"changing 2 from TabA", "change to TabC"}));
    EXPECT_EQ(pc.ActivePage(), c);

    log.clear();
    // Refused: no OnChange, and both the row and the stacked widget must show C again, not the
    // clicked B.
    allowChange = false;
    clickTab(1);
    EXPECT_EQ(log, (QStringList{"changing 1 from TabC"}));
    EXPECT_EQ(pc.ActivePage(), c);
    EXPECT_EQ(pc.TabBar()->currentIndex(), 2) << "the row goes back to the page that stays";
    EXPECT_EQ(pc.findChild<QStackedWidget *>()->currentWidget(), c);
}

TEST_F(PageControlTest, AFailingChangingHandlerKeepsThePageAndReportsTheError)
{
    // A throwing OnChanging counts as a refusal, and the exception reaches Application.OnException
    // instead of leaving the click.
    pc.OnChanging = [](int, bool &) { throw Exception(QStringLiteral("falhou")); };
    clickTab(1);
    EXPECT_EQ(pc.ActivePage(), a);
    EXPECT_EQ(pc.TabBar()->currentIndex(), 0);
    EXPECT_EQ(errors, QStringList{"falhou"});
}

TEST_F(PageControlTest, TheProgramsChangesDoNotAsk)
{
    // Changes made by the program skip OnChanging and raise only OnChange.
    pc.setActivePage(b);
    EXPECT_EQ(log, QStringList{"change to TabB"});
    EXPECT_EQ(pc.TabBar()->currentIndex(), 1);
    // Index 1 is already B, so nothing is logged a second time.
    pc.setActivePageIndex(1);
    EXPECT_EQ(log, QStringList{"change to TabB"}) << "the same page again changes nothing";
}

TEST_F(PageControlTest, HiddenTabsLeaveTheRowAndAHiddenActivePageGivesWayToItsNeighbour)
{
    struct Case
    {
        const char *name;
        QList<TTabSheet *> hide;  // in this order, starting from page `start` active
        TTabSheet *start;
        QStringList tabs;
        TTabSheet *active;
        bool barVisible;
    };
    // Hiding the active tab moves to the next visible tab, or to the one before when it was last;
    // with every tab hidden the active page stays and the row is hidden.
    const QList<Case> cases{
        {"hiding another page's tab", {b}, a, {"A", "C"}, a, true},
        {"hiding the active tab: the next one", {a}, a, {"B", "C"}, b, true},
        {"hiding the active last tab: the one before", {c}, c, {"A", "B"}, b, true},
        {"hiding the middle active tab", {b}, b, {"A", "C"}, c, true},
        {"all hidden: the page stays, without a row", {b, c, a}, a, {}, a, false},
    };
    // The row's isVisible can only be true once its window is shown, so barVisible needs the
    // control on screen.
    pc.show();
    for (const Case &k : cases) {
        // Each case starts from all tabs visible and its own start page with an empty log, so
        // cases do not depend on one another.
        for (TTabSheet *page : {a, b, c})
            page->setTabVisible(true);
        pc.setActivePage(k.start);
        log.clear();
        for (TTabSheet *page : k.hide)
            page->setTabVisible(false);
        EXPECT_EQ(TabTexts(pc), k.tabs) << k.name;
        EXPECT_EQ(pc.ActivePage(), k.active) << k.name;
        EXPECT_EQ(pc.TabBar()->isVisible(), k.barVisible) << k.name;
        // Moves caused by hiding never ask through OnChanging, but OnChange still reports a new
        // active page.
        EXPECT_FALSE(log.join(QLatin1Char(',')).contains(QStringLiteral("changing"))) << k.name;
        if (k.active != k.start) {
            EXPECT_EQ(log.last(), QStringLiteral("change to ") + k.active->objectName()) << k.name;
        }
    }
}

TEST_F(PageControlTest, APageWithoutTabCanBeShownAndTheTabsMapToTheirPages)
{
    // As a window shows one page of several with every tab hidden.
    for (TTabSheet *page : {a, b, c})
        page->setTabVisible(false);
    // A page whose tab is hidden can still be made active and is the one the stacked widget shows.
    pc.setActivePage(c);
    EXPECT_EQ(pc.ActivePage(), c);
    EXPECT_EQ(pc.findChild<QStackedWidget *>()->currentWidget(), c);

    // Showing c before a still gives the row A then C: the row keeps page order, not the order
    // tabs were shown.
    c->setTabVisible(true);
    a->setTabVisible(true);
    EXPECT_EQ(TabTexts(pc), (QStringList{"A", "C"}));
    EXPECT_EQ(pc.PageOfTab(1), c);
    EXPECT_EQ(pc.TabBar()->currentIndex(), 1);
    // The caption is both the tab text and the page's accessible name.
    c->setCaption(QStringLiteral("Exercício Seguinte"));
    EXPECT_EQ(TabTexts(pc), (QStringList{"A", "Exercício Seguinte"}));
    // PageIndex is the position among all pages, so c is 2 while its tab is at position 1.
    EXPECT_EQ(a->PageIndex(), 0);
    EXPECT_EQ(c->PageIndex(), 2);
    EXPECT_EQ(c->accessibleName(), QStringLiteral("Exercício Seguinte"));

    log.clear();
    clickTab(0);
    EXPECT_EQ(log, (QStringList{"changing 0 from TabC", "change to TabA"}));
}

TEST_F(PageControlTest, TheTabRowIsReadAsItIsNowAfterItsTabsWent)
{
    pc.show();
    // Only children with the PageTab role are counted, since the row's accessible interface can
    // have other children.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(pc.TabBar());
    ASSERT_NE(row, nullptr);
    QStringList read;
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->role() == QAccessible::PageTab)
            read << row->child(i)->text(QAccessible::Name);
    EXPECT_EQ(read, (QStringList{"A", "B", "C"}));

    // As a window shows one page with every tab hidden.
    for (TTabSheet *page : {a, b, c})
        page->setTabVisible(false);
    // The interface is fetched again after the change; each child must still be valid, must not be
    // a stale tab or an application node, and must point back to the row.
    row = QAccessible::queryAccessibleInterface(pc.TabBar());
    for (int i = 0; i < row->childCount(); ++i) {
        QAccessibleInterface *child = row->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->isValid()) << i;
        EXPECT_NE(child->role(), QAccessible::PageTab) << i;
        EXPECT_NE(child->role(), QAccessible::Application) << i;
        EXPECT_EQ(child->parent(), row) << i;
    }
}

// ---- edit masks ------------------------------------------------------------

TEST(EditMaskTest, PlatformMasksBecomeQtMasks)
{
    // Each platform mask has up to three parts split by ; (pattern, a 0 or 1 flag, blank
    // character). The rows show 9 and 0 exchanged, L to A, A to n's upper form N, a to n, c to x,
    // <> to !, _ to a space, letters that Qt reads as mask characters escaped (D becomes \D), the
    // flag dropped, and an empty blank character becoming _. An empty mask stays empty.
    const QList<QPair<QString, QString>> cases{
        {"9.999;1;", "0.000;_"},
        {"9.999.9999;1;", "0.000.0000;_"},
        {"000.000.000-00;0;_", "999.999.999-99;_"},
        {">LL-0000;1;*", ">AA-9999;*"},
        {"(99) 9999-9999;1;_", "(00) 0000-0000;_"},
        {"\\A99;1;", "\\A00;_"},
        {"D9;1;", "\\D0;_"},
        {"_99", " 00;_"},
        {"<>cc#", "!xx#;_"},
        {"Aa", "Nn;_"},
        {"", ""},
    };
    for (const auto &[mask, qt] : cases)
        EXPECT_EQ(QtInputMask(mask), qt) << mask.toStdString();
}

TEST(EditMaskTest, LengthIsThatOfTheMasksFirstPart)
{
    // Only the first part counts: 9.999 has 5 characters, literals included.
    EXPECT_EQ(EditMaskLength(QStringLiteral("9.999;1;")), 5);
    EXPECT_EQ(EditMaskLength(QStringLiteral("9.999.9999;1;")), 10);
    EXPECT_EQ(EditMaskLength(QStringLiteral("99")), 2);
    EXPECT_EQ(EditMaskLength(QString()), 0);
}

namespace {

// One key press per character, carrying only the text with key code 0, delivered at once through
// sendEvent.
void Type(QWidget *target, const QString &text)
{
    for (const QChar ch : text) {
        // With a mask the line edit accepts the text and skips literal positions, so typing 1234
        // into 9.999 fills 1.234.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

TEST(EditMaskTest, TheTextKeepsBlankPositionsAsBlanks)
{
    struct Case
    {
        QString mask;
        QString typed;
        QString text;
    };
    // Unfilled positions read as spaces rather than Qt's _ placeholder, with literals kept when
    // the flag is 1 (12 in 9.999 gives 1.2 and two spaces) and dropped when it is 0 (1 in 99/99
    // gives 1 and three spaces). The > in >LL-99 upper-cases ab.
    const QList<Case> cases{
        {"9.999;1;", "", " .   "},
        {"9.999;1;", "1", "1.   "},
        {"9.999;1;", "12", "1.2  "},
        {"9.999;1;", "1234", "1.234"},
        {"9.999.9999;1;", "", " .   .    "},
        {"9.999.9999;1;", "1970", "1.970.    "},
        {"99/99;0;", "1231", "1231"},
        {"99/99;0;", "1", "1   "},
        {">LL-99;1;", "ab1", "AB-1 "},
    };
    for (const Case &k : cases) {
        QLineEdit edit;
        SetEditMask(&edit, k.mask);
        EXPECT_EQ(EditMask(&edit), k.mask);
        // Typing must start at the first position; the edit is new for every case.
        edit.setCursorPosition(0);
        Type(&edit, k.typed);
        EXPECT_EQ(EditMaskText(&edit), k.text) << k.mask.toStdString() << " / " << k.typed.toStdString();
    }
    // The empty masks of a search box read as the literals alone once trimmed.
    QLineEdit edit;
    // Trimming removes the leading and trailing blanks, leaving the literals with the blanks
    // between them.
    SetEditMask(&edit, QStringLiteral("9.999.9999;1;"));
    EXPECT_EQ(EditMaskText(&edit).trimmed(), QStringLiteral(".   ."));
    // Clearing the mask must also lift the length the mask imposed, or free text would be cut
    // short.
    SetEditMask(&edit, QString());
    edit.setText(QStringLiteral("livre"));
    EXPECT_EQ(EditMaskText(&edit), QStringLiteral("livre"));
    EXPECT_GT(edit.maxLength(), 100);
}

// ---- file dialog -------------------------------------------------------------

TEST(FileDialogTest, FiltersInThePlatformsFormBecomeQtFilters)
{
    // Each description|patterns pair becomes description (patterns), patterns separated by ;
    // become space-separated, and pairs are joined by ;;.
    EXPECT_EQ(QtFileFilter(QStringLiteral("Arquivos de Exportação|*.xml")), QStringLiteral("Arquivos de Exportação (*.xml)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("Texto|*.txt;*.csv|Todos|*.*")), QStringLiteral("Texto (*.txt *.csv);;Todos (*.*)"));
    EXPECT_EQ(QtFileFilter(QString()), QString());
}

TEST(FileDialogTest, AnInstalledAnswerReceivesTheRequestInsteadOfADialog)
{
    QList<TFileDialogRequest> asked;
    // The answer replaces the dialog for every call until it is removed; the previous answer is
    // returned so it can be restored at the end.
    const auto previous = SetFileDialogAnswer([&](const TFileDialogRequest &r) {
        asked << r;
        // The first call answers with a path, the second with an empty string, which
        // ExecuteFileDialog passes back as a cancel.
        return asked.size() == 1 ? QStringLiteral("/tmp/rel.xml") : QString();
    });
    TFileDialogRequest save;
    save.Kind = TFileDialogKind::Save;
    save.Title = QStringLiteral("Exportar Arquivos de Relacionamento");
    save.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
    EXPECT_EQ(ExecuteFileDialog(nullptr, save), QStringLiteral("/tmp/rel.xml"));
    EXPECT_EQ(ExecuteFileDialog(nullptr, save), QString());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].Title, QStringLiteral("Exportar Arquivos de Relacionamento"));
    EXPECT_EQ(asked[0].Filter, QStringLiteral("Arquivos de Exportação|*.xml"));
    EXPECT_EQ(asked[0].Kind, TFileDialogKind::Save);
    // Putting the previous answer back lets later tests reach Qt's own dialog.
    SetFileDialogAnswer(previous);
}

TEST(FileDialogTest, WithoutAnAnswerQtsOwnDialogAsksAndCanBeCancelled)
{
    // The file is created first so the one the dialog selects exists.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rel.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Seen
    {
        QString title;
        QStringList filters;
        bool qtOwn = false;
        bool opens = false;
    } seen;
    // Chosen before each answer() call: accept selects the file and accepts, otherwise the dialog
    // is rejected.
    bool accept = true;
    auto answer = [&] {
        // A zero-delay timer fires only once ExecuteFileDialog is inside the modal loop, when the
        // dialog is the active modal widget; a widget that is no QFileDialog is left alone.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // DontUseNativeDialog must be set, or no QFileDialog would be found; acceptMode shows
            // that a request without Kind opens.
            seen = {dialog->windowTitle(), dialog->nameFilters(),
                    dialog->testOption(QFileDialog::DontUseNativeDialog),
                    dialog->acceptMode() == QFileDialog::AcceptOpen};
            if (accept) {
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
    };
    TFileDialogRequest open;
    open.Title = QStringLiteral("Importar Arquivos de Relacionamento");
    open.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
    open.InitialDir = dir.path();
    // answer() arms a single timer, so it is called again before each dialog.
    answer();
    EXPECT_EQ(ExecuteFileDialog(nullptr, open), file);
    EXPECT_EQ(seen.title, QStringLiteral("Importar Arquivos de Relacionamento"));
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("Arquivos de Exportação (*.xml)")});
    EXPECT_TRUE(seen.qtOwn);
    EXPECT_TRUE(seen.opens);

    accept = false;
    answer();
    EXPECT_EQ(ExecuteFileDialog(nullptr, open), QString());
}

// ---- combo box -------------------------------------------------------------------

// A box whose label stands elsewhere on the window (not beside it): called by
// the label until an item is chosen, by the chosen item (or the typed text)
// then, and labelled by the label throughout.
TEST(ComboBoxTest, CalledByItsChoiceAndLabelledByItsLabelWhereverItStands)
{
    QWidget janela;
    // The label stands in another parent than the box, and its & is not part of the expected name.
    auto *rotulo = new QLabel(QStringLiteral("&Exercício:"), &janela);
    auto *painel = new QWidget(&janela);
    auto *caixa = new TComboBox(painel);
    rotulo->setBuddy(caixa);
    caixa->addItems({QStringLiteral("2024"), QStringLiteral("2025")});
    // Index -1 means no item is chosen, so the name comes from the label.
    caixa->setCurrentIndex(-1);
    QAccessibleInterface *no = QAccessible::queryAccessibleInterface(caixa);
    auto rotulos = [no] {
        QList<QObject *> quem;
        for (const auto &[outro, relacao] : no->relations(QAccessible::Label))
            quem << outro->object();
        return quem;
    };
    // Name and label relation both come from the buddy, though the label is not next to the box.
    EXPECT_EQ(no->text(QAccessible::Name), QStringLiteral("Exercício:"));
    EXPECT_EQ(rotulos(), QList<QObject *>{rotulo});

    caixa->setCurrentIndex(1);
    EXPECT_EQ(no->text(QAccessible::Name), QStringLiteral("2025"));
    EXPECT_EQ(rotulos(), QList<QObject *>{rotulo});

    // Once editable, typed text names the box; clearing it goes back to the label's text.
    caixa->setEditable(true);
    caixa->setEditText(QStringLiteral("2026"));
    EXPECT_EQ(no->text(QAccessible::Name), QStringLiteral("2026"));
    caixa->setEditText(QString());
    EXPECT_EQ(no->text(QAccessible::Name), QStringLiteral("Exercício:"));
}

// ---- check-list box ------------------------------------------------------------

TEST(CheckListBoxTest, ItemsCarryTheirOwnTicks)
{
    TCheckListBox box;
    // SetControlName sets the object name only; the accessible name must not repeat it.
    SetControlName(&box, QStringLiteral("chkGrupos"));
    EXPECT_EQ(box.objectName(), QStringLiteral("chkGrupos"));
    EXPECT_NE(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name), QStringLiteral("chkGrupos"));
    QList<int> clicked;
    // Records each index the view reports as ticked by the user.
    box.OnClickCheck = [&](int index) { clicked << index; };

    // AddItem returns the new item's index, counting from 0.
    EXPECT_EQ(box.AddItem(QStringLiteral("Saúde")), 0);
    EXPECT_EQ(box.AddItem(QStringLiteral("Educação")), 1);
    EXPECT_EQ(box.AddItem(QStringLiteral("Assistência")), 2);
    EXPECT_EQ(box.Items(), (QStringList{"Saúde", "Educação", "Assistência"}));
    EXPECT_FALSE(box.Checked(0));

    box.setChecked(1, true);
    box.setChecked(7, true);  // out of range: ignored
    EXPECT_EQ((QList<bool>{box.Checked(0), box.Checked(1), box.Checked(2), box.Checked(7)}),
              (QList<bool>{false, true, false, false}));
    // setChecked does not raise OnClickCheck; only a change of the item's own check state does, as
    // below.
    EXPECT_TRUE(clicked.isEmpty()) << "the program's ticks are not the user's";

    // The user's tick, as the view sets it.
    box.item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(clicked, QList<int>{2});
    EXPECT_TRUE(box.Checked(2));

    box.Clear();
    EXPECT_EQ(box.Count(), 0);
    EXPECT_FALSE(box.Checked(1));
}
