#pragma once
// The window layer's part of the message dialogs: shows each dialog with
// QMessageBox, owned by the active window, once the wait indicators are put
// away. The Qt application installs it.

void InstallQtDialogPresenter();
