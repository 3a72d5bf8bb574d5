#pragma once
// Official lists for tests: a shipped list with every partial row filled
// with test texts, as an installation would supply the complete list.

#include "fontes/CatalogoFontes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <ostream>

// Readable texts in the failure messages of these tests.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace listas_de_teste {

// The file text of the complete test list `nome`; `muda` may spoil rows
// before they are written out.
QByteArray listaCompleta(const QString &nome,
                         const std::function<void(QList<CatalogoFontes::Linha> &)> &muda = {});

// The file text of a complete test list for a list the program ships no rows
// in full: codes from the manifest's lowest to its highest, with its
// sentinel, the codes the program ships and those of `incluir`, in
// ascending order; each code of `repetidos` is
// written a second time, with another name, right after its first row (the
// manifest counts those calls). Texts are test texts.
QByteArray listaSintetica(const QString &nome, const QStringList &incluir = {}, const QStringList &repetidos = {});

}  // namespace listas_de_teste
