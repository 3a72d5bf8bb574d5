#include "ListasDeTeste.h"

namespace listas_de_teste {

QByteArray listaCompleta(const QString &nome, const std::function<void(QList<CatalogoFontes::Linha> &)> &muda)
{
    const CatalogoFontes::Lista base = CatalogoFontes::embarcada(nome);
    QList<CatalogoFontes::Linha> linhas = base.linhas;
    for (CatalogoFontes::Linha &l : linhas)
        if (!base.linhaCompleta(l)) {
            l.valores[1] = QStringLiteral("Nome de teste ") + l.valores[0];
            if (base.ano >= 2022)
                l.valores[2] = QStringLiteral("Finalidade de teste");
            l.origem = QStringLiteral("oficial");
        }
    if (muda)
        muda(linhas);
    QString texto = QStringLiteral("seq\t") + CatalogoFontes::colunas(base.tabela).join(QLatin1Char('\t'))
        + QStringLiteral("\torigem\n");
    for (const CatalogoFontes::Linha &l : linhas)
        texto += QString::number(l.seq) + QLatin1Char('\t') + l.valores.join(QLatin1Char('\t')) + QLatin1Char('\t')
            + l.origem + QLatin1Char('\n');
    return texto.toUtf8();
}

}  // namespace listas_de_teste
