#pragma once
// A test installation for the registry update blocks of SP to MS: the state
// and year set per case, the federal lists installed complete so that the
// dialogs name only the state's lists, and complete test lists built around
// the rows the program ships.

#include "AtualizacaoEstado.h"

#include <QSet>

class AtualizacaoDemaisEstados : public AtualizacaoEstado
{
protected:
    AtualizacaoDemaisEstados()
        : AtualizacaoEstado(QStringLiteral("SP"))
    {
        for (int ramo = 2019; ramo <= 2024; ++ramo) {
            const QString nome = QStringLiteral("FEDERAL_%1_FONTE_STN").arg(ramo);
            instala(nome, listas_de_teste::listaCompleta(nome));
        }
    }

    void estado(const QString &uf, int a)
    {
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = %2;").arg(uf).arg(a));
    }
    void limpa()
    {
        inst.exec(QStringLiteral("DELETE FROM FONINDUSO; DELETE FROM FONGRUPO; DELETE FROM FONCODIGO; DELETE FROM FONRO; "
                                 "DELETE FROM VINGRUPO; DELETE FROM VINCODIGO;"));
    }
    QStringList dialogo(const QString &unidades) const
    {
        return unidades.isEmpty() ? QStringList() : QStringList{incompletas(unidades, unidades.contains(u';'))};
    }
    // Rows of FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO and VINCODIGO.
    QList<int> contagens() const
    {
        QList<int> c;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO"})
            c.append(conta(QString::fromLatin1(t)));
        return c;
    }
    bool tem(const QString &condicao) const
    {
        return inst.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + condicao).toInt() > 0;
    }
    QStringList coluna(const QString &comando) const
    {
        QStringList c;
        for (const QVariantList &r : inst.select(comando))
            c.append(r.value(0).toString());
        return c;
    }

    // The complete test list of `nome`: the shipped rows at their places
    // (those without one in the free places), test texts where a text is
    // missing, and, for the rows the program does not ship, new codes
    // within the bounds, none of `evitar`.
    QByteArray completa(const QString &nome, const QStringList &evitar = {},
                        const std::function<void(QList<CatalogoFontes::Linha> &)> &muda = {}) const
    {
        using namespace CatalogoFontes;
        const Lista base = embarcada(nome);
        const Manifesto m = manifesto(nome);
        QList<Linha> linhas(m.chamadas);
        QList<bool> ocupada(m.chamadas, false);
        QSet<QString> usados(evitar.cbegin(), evitar.cend());
        for (const Linha &l : base.linhas) {
            usados.insert(base.codigo(l).section(QLatin1Char('.'), 0, 0));
            if (l.seq > 0) {
                linhas[l.seq - 1] = l;
                ocupada[l.seq - 1] = true;
            }
        }
        int livre = 0;
        for (const Linha &l : base.linhas) {
            if (l.seq > 0)
                continue;
            while (ocupada[livre])
                ++livre;
            linhas[livre] = l;
            ocupada[livre] = true;
        }
        const int largura = m.menor.size() == m.maior.size() ? m.menor.size() : 0;
        qint64 n = m.menor.toLongLong();
        for (int i = 0; i < linhas.size(); ++i) {
            if (ocupada[i])
                continue;
            QString c;
            do
                c = QStringLiteral("%1").arg(n++, largura, 10, QLatin1Char('0'));
            while (usados.contains(c));
            usados.insert(c);
            if (base.tabela == QLatin1String("FONGRUPO"))
                linhas[i].valores = {c, QString(), QString()};
            else if (base.tabela == QLatin1String("FONCODIGO"))
                linhas[i].valores = {c, QStringLiteral("P"), QString(), QStringLiteral("N")};
            else if (base.tabela == QLatin1String("VINGRUPO"))
                linhas[i].valores = {c, QString(), QString(), QString(), QString()};
            else
                linhas[i].valores = {c, QString()};
        }
        const bool naTerceira = base.tabela == QLatin1String("FONGRUPO") || base.tabela == QLatin1String("FONCODIGO");
        const int descricao = naTerceira ? 2 : 1;
        for (int i = 0; i < linhas.size(); ++i) {
            Linha &l = linhas[i];
            l.seq = i + 1;
            if (l.valores[descricao].isEmpty())
                l.valores[descricao] = QStringLiteral("Texto de teste ") + l.valores[0];
            if (!l.origem.startsWith(QLatin1String("dado")))
                l.origem = QStringLiteral("oficial");
        }
        if (muda)
            muda(linhas);
        QString texto = QStringLiteral("seq\t") + colunas(base.tabela).join(QLatin1Char('\t')) + QStringLiteral("\torigem\n");
        for (const Linha &l : linhas)
            texto += QString::number(l.seq) + QLatin1Char('\t') + l.valores.join(QLatin1Char('\t')) + QLatin1Char('\t')
                + l.origem + QLatin1Char('\n');
        return texto.toUtf8();
    }
    void instalaCompleta(const QString &nome, const QStringList &evitar = {})
    {
        instala(nome, completa(nome, evitar));
    }
};
