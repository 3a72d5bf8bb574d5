/*
 * Builds tab-separated list files for tests as UTF-8: a header of seq, the table's columns and
 * origem, then one line per row. listaCompleta keeps the shipped rows and fills only those the
 * catalogue finds incomplete. listaSintetica collects codes from the manifest, the shipped list
 * and the caller, adds consecutive numbers up to the manifest's code count and writes test texts
 * for all of them.
 */
#include "ListasDeTeste.h"

#include <set>

namespace listas_de_teste {

QByteArray listaCompleta(const QString &nome, const std::function<void(QList<CatalogoFontes::Linha> &)> &muda)
{
    const CatalogoFontes::Lista base = CatalogoFontes::embarcada(nome);
    QList<CatalogoFontes::Linha> linhas = base.linhas;
    // The description column of each table.
    const bool naTerceira = base.tabela == QLatin1String("FONGRUPO") || base.tabela == QLatin1String("FONCODIGO")
        || base.tabela == QLatin1String("VINCODIGO");
    const int descricao = naTerceira ? 2 : 1;
    for (CatalogoFontes::Linha &l : linhas)
        if (!base.linhaCompleta(l)) {
            l.valores[descricao] = QStringLiteral("Nome de teste ") + base.codigo(l);
            if (base.tabela == QLatin1String("FONTE_STN") && base.ano >= 2022)
                l.valores[2] = QStringLiteral("Finalidade de teste");
            l.origem = QStringLiteral("oficial");
        }
    // Runs after the filling, so a spoiled value is not overwritten before the text is built.
    if (muda)
        muda(linhas);
    QString texto = QStringLiteral("seq\t") + CatalogoFontes::colunas(base.tabela).join(QLatin1Char('\t'))
        + QStringLiteral("\torigem\n");
    for (const CatalogoFontes::Linha &l : linhas)
        texto += QString::number(l.seq) + QLatin1Char('\t') + l.valores.join(QLatin1Char('\t')) + QLatin1Char('\t')
            + l.origem + QLatin1Char('\n');
    return texto.toUtf8();
}

QByteArray listaSintetica(const QString &nome, const QStringList &incluir, const QStringList &repetidos)
{
    const CatalogoFontes::Manifesto m = CatalogoFontes::manifesto(nome);
    QString escopo, tabela;
    int ano = 0;
    CatalogoFontes::separaNome(nome, &escopo, &ano, &tabela);
    // Pairs of VINCODIGO are written "group.code".
    const bool par = m.menor.contains(QLatin1Char('.'));
    auto numero = [](const QString &c) { return QString(c).remove(QLatin1Char('.')).toLongLong(); };
    // Example: with menor "0010", code 7 is written "0007". A pair "123.456" is numbered 123456
    // and written back as six digits with the dot after the third.
    const int largura = par ? 6 : m.menor.size();
    auto texto = [largura, par](qint64 n) {
        QString t = QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
        if (par)
            t.insert(3, QLatin1Char('.'));
        return t;
    };

    std::set<qint64> codigos{numero(m.menor), numero(m.maior)};
    if (m.sentinela != QLatin1String("-"))
        codigos.insert(numero(m.sentinela));
    for (const QString &c : incluir)
        codigos.insert(numero(c));
    // The codes the program ships must be in an installed list.
    const CatalogoFontes::Lista embarcada = CatalogoFontes::embarcada(nome);
    for (const CatalogoFontes::Linha &l : embarcada.linhas)
        codigos.insert(numero(embarcada.codigo(l)));
    // Consecutive numbers from menor+1 are added until the set holds m.codigos entries; a number
    // already present leaves the size unchanged. Example: set {1, 100} with codigos 5 gains 2, 3
    // and 4. A set already at or above the count gains nothing.
    for (qint64 n = numero(m.menor) + 1; int(codigos.size()) < m.codigos; ++n)
        codigos.insert(n);

    auto linha = [&](int seq, const QString &c, const QString &nomeDoCodigo) {
        QStringList v;
        // VINCODIGO splits the pair back into two columns, so "123.456" writes 123 and 456.
        if (tabela == QLatin1String("FONGRUPO"))
            v = {c, QString(), nomeDoCodigo};
        else if (tabela == QLatin1String("FONCODIGO"))
            v = {c, QStringLiteral("P"), nomeDoCodigo, QStringLiteral("S")};
        else if (tabela == QLatin1String("VINGRUPO"))
            v = {c, nomeDoCodigo, QString(), QString(), QString()};
        else if (tabela == QLatin1String("VINCODIGO"))
            v = {c.left(3), c.mid(4), nomeDoCodigo};
        else
            v = {c, nomeDoCodigo};
        return QString::number(seq) + QLatin1Char('\t') + v.join(QLatin1Char('\t')) + QStringLiteral("\toficial\n");
    };
    QString saida = QStringLiteral("seq\t") + CatalogoFontes::colunas(tabela).join(QLatin1Char('\t'))
        + QStringLiteral("\torigem\n");
    int seq = 0;
    for (qint64 n : codigos) {
        const QString c = texto(n);
        saida += linha(++seq, c, QStringLiteral("Texto de teste ") + c);
        // A repeated code is matched on its formatted text and takes the next seq, so each
        // repetition shifts the seq of every later row by one.
        if (repetidos.contains(c))
            saida += linha(++seq, c, QStringLiteral("Segundo texto de teste ") + c);
    }
    return saida.toUtf8();
}

}  // namespace listas_de_teste
