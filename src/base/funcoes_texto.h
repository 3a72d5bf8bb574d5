#pragma once
// Text routines shared by every screen and module.

#include <QString>
#include <QVariant>
#include <type_traits>

QVariant IIF(bool cond, const QVariant &verdadeiro, const QVariant &falso);
QString IIF(bool cond, const QString &verdadeiro, const QString &falso);
QString IIF(bool cond, const char *verdadeiro, const char *falso);
template <typename T>
    requires std::is_arithmetic_v<T>
T IIF(bool cond, T verdadeiro, T falso)
{
    return cond ? verdadeiro : falso;
}

// The digits "0" to "9" of the text, in order.
QString SOMENTE_NUMEROS(const QString &texto);

// The line break used inside message texts: one carriage return.
QString QUEBRA_LINHA();

// The character repeated `quantidade` times; empty for 0 or less.
QString REPLICA(int quantidade, QChar caractere);

// The last n characters of the text (the whole text when not longer).
QString DIREITA(const QString &texto, quint8 n);

// The decimal text of `valor` left-padded with "0" to `tamanho` characters
// and cut to its last `tamanho` characters.
QString STRZERO(int valor, int tamanho);

// The text with every blank replaced by "_".
QString TROCA_ESPACO(const QString &texto);

// SQL condition matching every ";"-separated word against the upper-cased field.
QString FILTRO_PALAVRAS(const QString &campo, const QString &palavras);

// Upper case of the letters a to z only, so that positions found in the
// upper-cased text are positions in the original text too.
QString AsciiUpper(const QString &text);
