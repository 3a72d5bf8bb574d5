// Message dialogs and boxes: what the user sees (caption, icon, buttons,
// default answer, text) for each kind the program asks for, through the
// test recorder and through a real QMessageBox.

#include "base/Mensagens.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One row of the type table: a dialog type with the caption and icon the recorder must show for
// it. The caption is kept as UTF-8 bytes and converted with fromUtf8, so accented captions such as
// "Atenção" compare correctly.
struct DialogTypeCase
{
    TMsgDlgType type;
    const char *caption;
    TMsgIcon icon;
};

// Holds no state of its own; each test instance receives one DialogTypeCase from the Types
// instantiation below.
class MessageDlgType : public ::testing::TestWithParam<DialogTypeCase> {};

TEST_P(MessageDlgType, ShowsTheCaptionAndIconOfItsType)
{
    const DialogTypeCase c = GetParam();
    // While it lives, the recorder captures every dialog raised instead of opening a window, so
    // the test can inspect what would be shown without blocking.
    TDialogRecorder recorder;
    MENSAGEM_OK(QStringLiteral("Texto"), c.type);
    ASSERT_EQ(recorder.Shown.size(), 1);
    EXPECT_EQ(recorder.Shown[0].Caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(recorder.Shown[0].Icon, c.icon);
    // kind separates MessageDlg-style dialogs from Application.MessageBox ones; the
    // MessageBoxFlags tests expect MessageBox for the latter.
    EXPECT_EQ(recorder.Shown[0].kind, TShownDialog::MessageDialog);
}

// Each of the four types has its own Portuguese caption and icon; mtConfirmation maps to the
// Question icon.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageDlgType,
    ::testing::Values(DialogTypeCase{mtWarning, "Atenção", TMsgIcon::Warning},
                      DialogTypeCase{mtError, "Erro", TMsgIcon::Error},
                      DialogTypeCase{mtInformation, "Informação", TMsgIcon::Information},
                      DialogTypeCase{mtConfirmation, "Confirmação", TMsgIcon::Question}));

// mtCustom has no fixed caption and takes the application title at the moment the dialog is shown,
// with no icon.
TEST(Mensagem, CustomTypeIsCaptionedWithTheApplicationTitle)
{
    const QString before = Application.Title();
    Application.setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    TDialogRecorder recorder;
    MENSAGEM_OK(QStringLiteral("x"), mtCustom);
    // The title is restored before the assertions, so a failing ASSERT cannot leave the changed
    // title behind for later tests.
    Application.setTitle(before);
    ASSERT_EQ(recorder.Shown.size(), 1);
    EXPECT_EQ(recorder.Shown[0].Caption, QStringLiteral("Gerador de Arquivos - SIOPS"));
    EXPECT_EQ(recorder.Shown[0].Icon, TMsgIcon::None);
}

// The recorded buttons come back in a fixed order whatever order they were passed in: {mbNo,
// mbYes} becomes {mbYes, mbNo}, and {mbCancel, mbOK} becomes {mbOK, mbCancel}. The default is OK
// when present, otherwise Yes, otherwise the first button, as the Abort/Ignore case shows.
TEST(Mensagem, KeepsTheTextAndButtonsAndDefaultsToOkThenYes)
{
    TDialogRecorder recorder;
    MENSAGEM(QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"), mtConfirmation,
             {mbNo, mbYes});
    // The recorded text keeps its carriage return; turning it into a line break is checked
    // separately through DisplayText.
    MENSAGEM(QStringLiteral("a\rb"), mtWarning, {mbCancel, mbOK});
    MENSAGEM(QStringLiteral("c"), mtWarning, {mbAbort, mbIgnore});
    MENSAGEM_OK(QStringLiteral("A Conta Relacionada Não Pode Ser Título."), mtInformation);
    ASSERT_EQ(recorder.Shown.size(), 4);

    EXPECT_EQ(recorder.Shown[0].Text, QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"));
    EXPECT_EQ(recorder.Shown[0].Buttons, (QList<TMsgDlgBtn>{mbYes, mbNo}));
    EXPECT_EQ(recorder.Shown[0].DefaultButton, mbYes);
    // No Answers are queued, so the recorder answers with the result of the default button, mrYes.
    EXPECT_EQ(recorder.Shown[0].Result, mrYes);

    EXPECT_EQ(recorder.Shown[1].Text, QStringLiteral("a\rb"));
    EXPECT_EQ(recorder.Shown[1].Buttons, (QList<TMsgDlgBtn>{mbOK, mbCancel}));
    EXPECT_EQ(recorder.Shown[1].DefaultButton, mbOK);

    // With neither OK nor Yes among the buttons, the default falls to mbAbort.
    EXPECT_EQ(recorder.Shown[2].DefaultButton, mbAbort);

    EXPECT_EQ(recorder.Shown[3].Buttons, QList<TMsgDlgBtn>{mbOK});
    // texts() returns the texts in the order the dialogs were raised.
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                                             QStringLiteral("a\rb"), QStringLiteral("c"),
                                             QStringLiteral("A Conta Relacionada Não Pode Ser Título.")}));
}

// Queued answers are used front to back, one per dialog. Once the queue is empty, the default
// button's result answers, so the third call returns mrYes.
TEST(MessageDialogRecorder, AnswersInOrderThenWithTheDefault)
{
    TDialogRecorder recorder;
    recorder.Answers = {mrNo, mrCancel};
    EXPECT_EQ(MessageDlg(QStringLiteral("1"), mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(MessageDlg(QStringLiteral("2"), mtConfirmation, mbYesNoCancel), mrCancel);
    EXPECT_EQ(MessageDlg(QStringLiteral("3"), mtConfirmation, mbYesNo), mrYes);
    ASSERT_EQ(recorder.Shown.size(), 3);
    EXPECT_EQ(recorder.Shown[0].Result, mrNo);
    EXPECT_EQ(recorder.Shown[2].Result, mrYes);
}

// Recorders nest. The inner one takes the dialogs while it lives; once it is destroyed, the outer
// one receives them again and never sees "dentro".
TEST(MessageDialogRecorder, NestedRecordersRestoreTheOuterOne)
{
    TDialogRecorder outer;
    {
        TDialogRecorder inner;
        MENSAGEM_OK(QStringLiteral("dentro"), mtWarning);
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("dentro")});
    }
    MENSAGEM_OK(QStringLiteral("fora"), mtWarning);
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("fora")});
}

// One row of the MessageBox flag table: the flags passed in, and the icon, button order, default
// button and returned ID they must produce.
struct BoxCase
{
    unsigned flags;
    TMsgIcon icon;
    QList<TMsgDlgBtn> buttons;
    TMsgDlgBtn defaultButton;
    int answer;
};

class MessageBoxFlags : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxFlags, GiveIconButtonsAndDefaultAnswer)
{
    const BoxCase c = GetParam();
    TDialogRecorder recorder;
    // The return value is an ID constant such as IDOK or IDYES, not a modal result such as mrYes.
    EXPECT_EQ(Application.MessageBox(QStringLiteral("Texto"), QStringLiteral("Atenção"), c.flags), c.answer);
    ASSERT_EQ(recorder.Shown.size(), 1);
    const TShownDialog &shown = recorder.Shown[0];
    EXPECT_EQ(shown.kind, TShownDialog::MessageBox);
    EXPECT_EQ(shown.Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(shown.Icon, c.icon);
    EXPECT_EQ(shown.Buttons, c.buttons);
    EXPECT_EQ(shown.DefaultButton, c.defaultButton);
    // Application.MessageBox is recorded as owned, whereas MessageBoxNoOwner, tested below, is
    // recorded as not owned.
    EXPECT_TRUE(shown.Owned);
}

// MB_DEFBUTTON2 on Yes/No makes No the default and the returned answer (IDNO). MB_DEFBUTTON3 on
// Yes/No/Cancel makes it Cancel (IDCANCEL). Flags without an icon bit give TMsgIcon::None.
INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxFlags,
    ::testing::Values(BoxCase{MB_OK | MB_ICONINFORMATION, TMsgIcon::Information, {mbOK}, mbOK, IDOK},
                      BoxCase{MB_OK | MB_ICONWARNING, TMsgIcon::Warning, {mbOK}, mbOK, IDOK},
                      BoxCase{MB_OK | MB_ICONERROR, TMsgIcon::Error, {mbOK}, mbOK, IDOK},
                      BoxCase{MB_YESNO | MB_ICONQUESTION, TMsgIcon::Question, {mbYes, mbNo}, mbYes, IDYES},
                      BoxCase{MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, TMsgIcon::Question, {mbYes, mbNo}, mbNo, IDNO},
                      BoxCase{MB_OKCANCEL, TMsgIcon::None, {mbOK, mbCancel}, mbOK, IDOK},
                      BoxCase{MB_YESNOCANCEL | MB_DEFBUTTON3, TMsgIcon::None, {mbYes, mbNo, mbCancel}, mbCancel, IDCANCEL}));

TEST(MessageBoxOwner, BoxWithoutOwnerIsRecordedAsSuch)
{
    TDialogRecorder recorder;
    MessageBoxNoOwner(QStringLiteral("x"), QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
    ASSERT_EQ(recorder.Shown.size(), 1);
    EXPECT_FALSE(recorder.Shown[0].Owned);
}

TEST(DialogText, CarriageReturnsBecomeLineBreaks)
{
    // Each "\r\n" pair becomes a single "\n", and each lone "\r" becomes "\n", so "d\r\re" turns
    // into "d\n\ne".
    EXPECT_EQ(DisplayText(QStringLiteral("a\rb\r\nc\nd\r\re")), QStringLiteral("a\nb\nc\nd\n\ne"));
}

// The real dialog, without the recorder: Portuguese buttons, the text with
// line breaks, the pressed button's answer.
TEST(RealMessageDialog, ShowsPortugueseButtonsAndLineBreaks)
{
    QString shownText;
    QStringList buttonTexts;
    QString title;
    // A zero-delay timer only fires once an event loop runs. That happens inside the modal dialog
    // MessageDlg opens below, so the lambda finds the box already open.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            buttonTexts.append(button->text());
        // mkpath creates the screenshots folder under the build directory, or leaves it as it is
        // if it already exists, before the grab is saved into it.
        QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
        box->grab().save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/mensagem_confirmacao.png"));
        // Clicking the button labelled "&Não" closes the box with the No answer, which MessageDlg
        // then returns as mrNo.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("&Não"))
                button->click();
    });
    // The "\r" in this text must reach the real box as "\n", the same conversion DisplayText
    // performs.
    const int answer = MessageDlg(QStringLiteral("Linha um\rLinha dois"), mtConfirmation, mbYesNoCancel);
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(shownText, QStringLiteral("Linha um\nLinha dois"));
    EXPECT_EQ(title, QStringLiteral("Confirmação"));
    // Sorting makes the comparison independent of the order in which QMessageBox lays out its
    // buttons.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim"), QStringLiteral("Cancelar")}));
}

TEST(RealMessageDialog, EscapeAnswersCancelOrNo)
{
    // Closing the active modal box acts as Escape. The lambda is queued with the timer and runs
    // inside the event loop of the next dialog.
    auto pressEscapeSoon = [] {
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
    };
    pressEscapeSoon();
    // When a Cancel button is present, closing answers mrCancel; with only Yes and No, closing
    // answers mrNo.
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), mtConfirmation, mbYesNoCancel), mrCancel);
    pressEscapeSoon();
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), mtConfirmation, mbYesNo), mrNo);
}

} // namespace
