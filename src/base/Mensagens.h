#pragma once
// The program's message-dialog routines.

#include "platform/os/Dialogs.h"

#include <QString>

// Modal message dialog of that type with those buttons; the answer is not returned.
void MENSAGEM(const QString &mensagem, TMsgDlgType tipo, const TMsgDlgButtons &botoes);
// The same dialog with the OK button only.
void MENSAGEM_OK(const QString &mensagem, TMsgDlgType tipo);
