/*
 * Small text helpers: picking a value by a condition, keeping only digits, padding and cutting
 * text, and building an SQL LIKE filter from ";"-separated words.
 */
#include "base/funcoes_texto.h"

#include "platform/os/SysUtils.h"

#include <QStringList>

QVariant IIF(bool cond, const QVariant &verdadeiro, const QVariant &falso)
{
    return cond ? verdadeiro : falso;
}

QString IIF(bool cond, const QString &verdadeiro, const QString &falso)
{
    return cond ? verdadeiro : falso;
}

QString IIF(bool cond, const char *verdadeiro, const char *falso)
{
    return QString::fromUtf8(cond ? verdadeiro : falso);
}

QString SOMENTE_NUMEROS(const QString &texto)
{
    QString result;
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result += c;
    }
    return result;
}

QString QUEBRA_LINHA()
{
    return QString(QChar(13));
}

QString REPLICA(int quantidade, QChar caractere)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString DIREITA(const QString &texto, quint8 n)
{
    return texto.size() <= n ? texto : texto.right(n);
}

QString STRZERO(int valor, int tamanho)
{
    // tamanho is taken modulo 256. STRZERO(7, 3) pads "7" with REPLICA(2) to "007". STRZERO(1234,
    // 2) gets no padding, since REPLICA of -2 is empty, and DIREITA cuts "1234" to "34".
    const quint8 largura = quint8(tamanho);
    const QString t = QString::number(valor);
    return DIREITA(REPLICA(largura - int(t.size()), QLatin1Char('0')) + t, largura);
}

QString TROCA_ESPACO(const QString &texto)
{
    QString result = texto;
    return result.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString FILTRO_PALAVRAS(const QString &campo, const QString &palavras)
{
    QStringList partes = palavras.split(QLatin1Char(';'));
    // The loop stops before the last part, so blanks after the last word stay in its pattern.
    for (int i = 0; i + 1 < partes.size(); ++i)
        partes[i] = partes[i].trimmed();
    QString result;
    for (int i = 0; i < partes.size(); ++i) {
        const QString parte = partes[i].toUpper();
        // The first word must start the field and the others may appear anywhere: "ab; cd" gives
        // the patterns AB% and %CD%, joined by AND.
        const QString padrao = i == 0 ? parte + QLatin1Char('%') : QLatin1Char('%') + parte + QLatin1Char('%');
        if (i > 0)
            result += QStringLiteral(" AND ");
        // The words are the user's: quoted, so a quote in them stays a character.
        result += QStringLiteral(" (Upper(") + campo + QStringLiteral(") like ") + QuotedStr(padrao) + QLatin1Char(')');
    }
    return result;
}

QString AsciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return upper;
}
