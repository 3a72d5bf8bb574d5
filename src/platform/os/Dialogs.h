#pragma once
// Modal message dialogs and message boxes, in the kinds the program's code
// asks for (dialog type, button set, box flags). The layers below the
// windows ask through here; the window layer installs the presenter that
// shows them (QMessageBox). Tests install an interceptor that answers every
// dialog and records what the user would have seen.

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
    mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of dialog buttons, written as the program writes it: {mbYes, mbNo}.
class TMsgDlgButtons
{
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons);
    bool contains(TMsgDlgBtn button) const { return m_bits & bit(button); }
    bool isEmpty() const { return m_bits == 0; }
    // In the platform's fixed order, whatever order they were given in.
    QList<TMsgDlgBtn> toList() const;

private:
    static unsigned bit(TMsgDlgBtn button) { return 1u << unsigned(button); }
    unsigned m_bits = 0;
};

inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Modal results; the message-box answers (IDOK, IDYES ...) use the same numbers.
enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};
enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Message-box flags: one button group, one icon, optionally the default button.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40,
    MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
    MB_ICONWARNING = MB_ICONEXCLAMATION, MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200
};

enum class TMsgIcon { None, Information, Warning, Error, Question };

// What one dialog showed and how it was answered.
struct TShownDialog
{
    enum Kind { MessageDialog, MessageBox };
    Kind kind = MessageDialog;
    QString Caption;
    QString Text;                  // exactly as the program passed it (carriage returns kept)
    TMsgIcon Icon = TMsgIcon::None;
    QList<TMsgDlgBtn> Buttons;     // in display order
    TMsgDlgBtn DefaultButton = mbOK;
    bool Owned = true;             // false: a box with no owner window
    int Result = mrNone;           // the answer the program received
};

// Result of pressing a button (mbYes -> mrYes ...).
int ModalResultOf(TMsgDlgBtn button);
// Portuguese caption of a button ("&Sim", "&Não", "OK", "Cancelar" ...).
QString ButtonCaption(TMsgDlgBtn button);
// The text as the dialog displays it: carriage returns become line breaks.
QString DisplayText(const QString &text);

// The platform's message dialog: caption from the type ("Atenção", "Erro",
// "Informação", "Confirmação"; the application title for mtCustom), the
// type's icon, the buttons given. The default button is OK when present,
// else Yes, else the first. Returns the modal result of the pressed button.
int MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons, int helpContext = 0);

// A message box with caption and MB_ flags, owned by the application's
// active window. Returns IDOK, IDYES ... of the pressed button.
int MessageBox(const QString &text, const QString &caption, unsigned flags);
// Same, as a box with no owner window.
int MessageBoxNoOwner(const QString &text, const QString &caption, unsigned flags);

// Test support: while an interceptor is set, no dialog is shown; the
// interceptor gets each dialog (with its default answer in Result) and
// returns the answer.
using TDialogInterceptor = std::function<int(const TShownDialog &)>;
TDialogInterceptor SetDialogInterceptor(TDialogInterceptor interceptor);  // returns the previous one

// Run before every dialog, shown or intercepted: the window layer puts its
// wait indicators away here, so no box opens under a wait window.
void SetBeforeDialog(std::function<void()> hook);

// The window layer's presenter. Without one (a process with no windows) a
// dialog is written to the standard error and answered with its default.
using TDialogPresenter = std::function<int(const TShownDialog &)>;
void SetDialogPresenter(TDialogPresenter presenter);

// Scoped interceptor for tests: records every dialog; answers from Answers
// in order, then with each dialog's default answer.
class TDialogRecorder
{
public:
    TDialogRecorder();
    ~TDialogRecorder();
    TDialogRecorder(const TDialogRecorder &) = delete;
    TDialogRecorder &operator=(const TDialogRecorder &) = delete;

    QList<int> Answers;
    QList<TShownDialog> Shown;

    // The texts of the dialogs shown so far, in order.
    QStringList texts() const;
    void clear() { Shown.clear(); }

private:
    TDialogInterceptor m_previous;
};
