#pragma once
// The database error translator: turns the text of a database error into
// Portuguese message boxes by the constraint names, engine phrases and the
// database-lock condition it recognises.

#include <QString>

// Shows the boxes the message calls for (at least one) and answers true.
bool TRATA_ERRO_BANCO(const QString &mensagem);

// A line feed, then the message's characters from `posicao` (1-based) up to
// and including the next double quote (up to the end when there is none).
QString EXTRAI_RESTRICAO(int posicao, const QString &mensagem);
