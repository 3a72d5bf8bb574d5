/*
 * Shows the program's message dialogs with QMessageBox. present maps a TShownDialog's icon and
 * buttons onto a box, runs it modally and turns the button pressed into a modal result.
 * InstallQtDialogPresenter registers present and a hook that puts away wait indicators before a
 * dialog.
 */
#include "platform/ui/DialogsQt.h"

#include "platform/os/Dialogs.h"
#include "platform/ui/WaitIndicators.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon qtIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: case mbYesToAll: case mbAll: return QMessageBox::YesRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbOK: return QMessageBox::AcceptRole;
    case mbCancel: case mbClose: return QMessageBox::RejectRole;
    case mbHelp: return QMessageBox::HelpRole;
    case mbAbort: case mbRetry: case mbIgnore: break;
    }
    // Abort, Retry and Ignore get ActionRole.
    return QMessageBox::ActionRole;
}

// The button that Escape or closing the window presses, as the platform
// chooses it: Cancel, else No, else OK, else none.
TMsgDlgBtn escapeButton(const QList<TMsgDlgBtn> &buttons, bool *found)
{
    for (TMsgDlgBtn candidate : {mbCancel, mbNo, mbOK})
        if (buttons.contains(candidate)) {
            *found = true;
            return candidate;
        }
    *found = false;
    return mbOK;
}

QWidget *ownerWindow()
{
    // A visible modal widget comes first as owner, then the visible active window, else the box
    // has no parent.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // A wait window put away just now is no owner.
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

int present(const TShownDialog &dialog)
{

    QMessageBox box(qtIcon(dialog.Icon), dialog.Caption, DisplayText(dialog.Text), QMessageBox::NoButton,
                    dialog.Owned ? ownerWindow() : nullptr);
    // Plain text, so any markup in the message is shown literally.
    box.setTextFormat(Qt::PlainText);
    // Maps each Qt button back to the dialog button it was made for, to find the result and the
    // escape button.
    QHash<QAbstractButton *, TMsgDlgBtn> pressed;
    for (TMsgDlgBtn button : dialog.Buttons) {
        QPushButton *pushButton = box.addButton(ButtonCaption(button), roleOf(button));
        pressed.insert(pushButton, button);
        if (button == dialog.DefaultButton)
            box.setDefaultButton(pushButton);
    }
    bool hasEscape = false;
    const TMsgDlgBtn escape = escapeButton(dialog.Buttons, &hasEscape);
    if (hasEscape)
        box.setEscapeButton(pressed.key(escape));
    box.exec();
    if (QAbstractButton *clicked = box.clickedButton(); clicked && pressed.contains(clicked))
        return ModalResultOf(pressed.value(clicked));
    // When no mapped button was clicked (the window was closed), the escape button's result
    // counts. For buttons {Yes, No}, closing gives No's result, and without Cancel, No or OK it
    // gives mrCancel.
    return hasEscape ? ModalResultOf(escape) : int(mrCancel);
}

} // namespace

void InstallQtDialogPresenter()
{
    SetDialogPresenter(&present);
    SetBeforeDialog(&PutAwayWaitIndicators);
}
