/*
 * Turns each MessageDlg or MessageBox call into a TShownDialog and routes it through one function.
 * That function runs the before-dialog hook, then hands the dialog to the interceptor if one is
 * set, else to the presenter, else writes a line to standard error. The hook, interceptor and
 * presenter live in function-local statics that the Set functions replace. TDialogRecorder
 * installs itself as the interceptor and restores the previous one when destroyed, so recorders
 * can nest.
 */
#include "platform/os/Dialogs.h"

#include "platform/os/Application.h"

#include <QHash>
#include <QStringList>
#include <cstdio>

namespace {

// Each static is created on first call, whatever order static objects in other files are
// initialised in.
TDialogInterceptor &interceptor()
{
    static TDialogInterceptor current;
    return current;
}

TDialogPresenter &presenter()
{
    static TDialogPresenter current;
    return current;
}

std::function<void()> &beforeDialog()
{
    static std::function<void()> current;
    return current;
}

int show(TShownDialog dialog)
{
    // The default answer is placed in Result first, so an interceptor can simply return it and the
    // standard-error fallback answers with it.
    dialog.Result = ModalResultOf(dialog.DefaultButton);
    if (beforeDialog())
        beforeDialog()();
    // An interceptor takes precedence over the presenter: with both set, nothing is shown.
    if (interceptor())
        return interceptor()(dialog);
    if (presenter())
        return presenter()(dialog);
    // No window layer in this process: say it where an operator sees it and
    // take the default answer.
    std::fprintf(stderr, "%s: %s\n", qPrintable(dialog.Caption), qPrintable(DisplayText(dialog.Text)));
    return dialog.Result;
}

TMsgIcon iconOfType(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return TMsgIcon::Warning;
    case mtError: return TMsgIcon::Error;
    case mtInformation: return TMsgIcon::Information;
    case mtConfirmation: return TMsgIcon::Question;
    case mtCustom: break;
    }
    return TMsgIcon::None;
}

QString captionOfType(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Atenção");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    case mtCustom: break;
    }
    return Application.Title();
}

TMsgIcon iconOfFlags(unsigned flags)
{
    // The icon is the second hex digit: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF0 is
    // 0x20, which gives Question.
    switch (flags & 0xF0u) {
    case MB_ICONHAND: return TMsgIcon::Error;
    case MB_ICONQUESTION: return TMsgIcon::Question;
    case MB_ICONEXCLAMATION: return TMsgIcon::Warning;
    case MB_ICONASTERISK: return TMsgIcon::Information;
    default: break;
    }
    return TMsgIcon::None;
}

QList<TMsgDlgBtn> buttonsOfFlags(unsigned flags)
{
    // The low digit selects the button group; MB_OK and any unlisted value give OK alone.
    switch (flags & 0xFu) {
    case MB_OKCANCEL: return {mbOK, mbCancel};
    case MB_ABORTRETRYIGNORE: return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL: return {mbYes, mbNo, mbCancel};
    case MB_YESNO: return {mbYes, mbNo};
    case MB_RETRYCANCEL: return {mbRetry, mbCancel};
    default: break;
    }
    return {mbOK};
}

int showBox(const QString &text, const QString &caption, unsigned flags, bool owned)
{
    TShownDialog dialog;
    dialog.kind = TShownDialog::MessageBox;
    dialog.Caption = caption;
    dialog.Text = text;
    dialog.Icon = iconOfFlags(flags);
    dialog.Buttons = buttonsOfFlags(flags);
    // The third hex digit indexes the buttons: MB_YESNO | MB_DEFBUTTON2 is 0x104, so the index is
    // 1 and the default is mbNo. An index past the group, such as MB_DEFBUTTON3 with MB_OKCANCEL,
    // falls back to the first button.
    const int defaultIndex = int((flags & 0xF00u) >> 8);
    dialog.DefaultButton = dialog.Buttons.value(defaultIndex, dialog.Buttons.first());
    dialog.Owned = owned;
    return show(dialog);
}

} // namespace

TMsgDlgButtons::TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
{
    for (TMsgDlgBtn button : buttons)
        m_bits |= bit(button);
}

QList<TMsgDlgBtn> TMsgDlgButtons::toList() const
{
    QList<TMsgDlgBtn> list;
    // Walks the enum order from mbYes to mbClose, so {mbNo, mbYes} lists Yes before No.
    for (int b = mbYes; b <= mbClose; ++b)
        if (contains(TMsgDlgBtn(b)))
            list.append(TMsgDlgBtn(b));
    return list;
}

int ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help has no modal result of its own.
    case mbHelp: return mrNone;
    case mbClose: return mrClose;
    }
    return mrNone;
}

QString ButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QStringLiteral("&Sim");
    case mbNo: return QStringLiteral("&Não");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancelar");
    case mbAbort: return QStringLiteral("&Abortar");
    case mbRetry: return QStringLiteral("&Repetir");
    case mbIgnore: return QStringLiteral("&Ignorar");
    case mbAll: return QStringLiteral("&Todos");
    case mbNoToAll: return QStringLiteral("N&ão para Todos");
    case mbYesToAll: return QStringLiteral("Sim para &Todos");
    case mbHelp: return QStringLiteral("A&juda");
    case mbClose: return QStringLiteral("&Fechar");
    }
    return QString();
}

QString DisplayText(const QString &text)
{
    QString shown = text;
    // CR LF pairs are replaced first, so "a\r\nb" gets one line break, not two; a lone CR then
    // also becomes a break.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons, int /*helpContext*/)
{
    TShownDialog dialog;
    dialog.kind = TShownDialog::MessageDialog;
    dialog.Caption = captionOfType(type);
    dialog.Text = text;
    dialog.Icon = iconOfType(type);
    // An empty set shows OK alone rather than a dialog with no buttons.
    dialog.Buttons = buttons.isEmpty() ? QList<TMsgDlgBtn>{mbOK} : buttons.toList();
    // Example: mbYesNoCancel defaults to Yes, and mbAbortRetryIgnore, which has neither OK nor
    // Yes, defaults to Abort.
    if (dialog.Buttons.contains(mbOK))
        dialog.DefaultButton = mbOK;
    else if (dialog.Buttons.contains(mbYes))
        dialog.DefaultButton = mbYes;
    else
        dialog.DefaultButton = dialog.Buttons.first();
    return show(dialog);
}

int MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    return showBox(text, caption, flags, true);
}

int MessageBoxNoOwner(const QString &text, const QString &caption, unsigned flags)
{
    return showBox(text, caption, flags, false);
}

void SetDialogPresenter(TDialogPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

void SetBeforeDialog(std::function<void()> hook)
{
    beforeDialog() = std::move(hook);
}

TDialogInterceptor SetDialogInterceptor(TDialogInterceptor newInterceptor)
{
    // The previous interceptor is moved out before the new one is stored, and it is returned so
    // that the caller can reinstate it.
    TDialogInterceptor previous = std::move(interceptor());
    interceptor() = std::move(newInterceptor);
    return previous;
}

TDialogRecorder::TDialogRecorder()
{
    // The interceptor captures this, which stays valid because copying is deleted and the
    // destructor reinstates the previous interceptor.
    m_previous = SetDialogInterceptor([this](const TShownDialog &dialog) {
        TShownDialog answered = dialog;
        // One answer is consumed per dialog; once Answers is empty, the default already in Result
        // stands, and the recorded copy carries the answer given.
        if (!Answers.isEmpty())
            answered.Result = Answers.takeFirst();
        Shown.append(answered);
        return answered.Result;
    });
}

TDialogRecorder::~TDialogRecorder()
{
    SetDialogInterceptor(std::move(m_previous));
}

QStringList TDialogRecorder::texts() const
{
    QStringList list;
    for (const TShownDialog &dialog : Shown)
        list.append(dialog.Text);
    return list;
}
