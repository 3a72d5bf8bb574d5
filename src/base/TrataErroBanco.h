#pragma once
// The database error translator: turns the text of a database error into
// Portuguese message boxes by the constraint names, engine phrases and the
// database-lock condition it recognises.

#include <QList>
#include <QString>

// Shows the boxes the message calls for (at least one) and answers true.
bool TRATA_ERRO_BANCO(const QString &mensagem);

// A line feed, then the message's characters from `posicao` (1-based) up to
// and including the next double quote (up to the end when there is none).
QString EXTRAI_RESTRICAO(int posicao, const QString &mensagem);

// What the engine's codes of a failure (EFirebirdError::ErrorCodes) say in
// terms a user can act on; the engine's own text comes in English.
// The link to the server was lost: the server stopped or the network fell.
bool ConexaoPerdida(const QList<int> &codigos);
// The database file is damaged or cut short: its pages cannot be read, or
// it is no database at all.
bool BaseDanificada(const QList<int> &codigos);
// What a damaged file is, and what to do, said to the user beside the engine's text.
QString TextoBaseDanificada(const QString &caminho);
