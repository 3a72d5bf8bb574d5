/*
 * Thin wrappers over MessageDlg that pass 0 as its last argument.
 */
#include "base/Mensagens.h"

void MENSAGEM(const QString &mensagem, TMsgDlgType tipo, const TMsgDlgButtons &botoes)
{
    MessageDlg(mensagem, tipo, botoes, 0);
}

void MENSAGEM_OK(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
}
