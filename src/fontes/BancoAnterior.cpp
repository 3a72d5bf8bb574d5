#include "fontes/BancoAnterior.h"

#include <algorithm>

namespace {

// Length of the server part of a Firebird connection string (0 when local).
qsizetype tamanhoServidor(const QString &conexao)
{
    const qsizetype protocolo = conexao.indexOf(QLatin1String("://"));
    if (protocolo > 0) {
        const qsizetype barra = conexao.indexOf(QLatin1Char('/'), protocolo + 3);
        return barra < 0 ? conexao.size() : barra + 1;
    }
    const qsizetype doisPontos = conexao.indexOf(QLatin1Char(':'));
    // "C:\..." is a drive letter, not a server.
    if (doisPontos > 1) {
        const QString antes = conexao.left(doisPontos);
        if (!antes.contains(QLatin1Char('\\')) && !antes.startsWith(QLatin1Char('/')))
            return doisPontos + 1;
    }
    return 0;
}

}  // namespace

QString CaminhoBancoAnterior(const QString &conexao, const QString &ano, const QString &anterior)
{
    if (ano.isEmpty())
        return conexao;
    const qsizetype servidor = tamanhoServidor(conexao);
    const QString caminho = conexao.mid(servidor);
    // The exercise folder and the file: the last two components.
    qsizetype corte = -1;
    const qsizetype ultima = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    if (ultima > 0) {
        const qsizetype penultima = std::max(caminho.lastIndexOf(QLatin1Char('/'), ultima - 1),
                                             caminho.lastIndexOf(QLatin1Char('\\'), ultima - 1));
        corte = penultima;
    }
    QString final = caminho.mid(corte + 1);
    final.replace(ano, anterior);
    return conexao.left(servidor) + caminho.left(corte + 1) + final;
}
