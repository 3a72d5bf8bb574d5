#pragma once
// Official lists for tests: a shipped list with every partial row filled
// with test texts, as an installation would supply the complete list.

#include "fontes/CatalogoFontes.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace listas_de_teste {

// The file text of the complete test list `nome`; `muda` may spoil rows
// before they are written out.
QByteArray listaCompleta(const QString &nome,
                         const std::function<void(QList<CatalogoFontes::Linha> &)> &muda = {});

}  // namespace listas_de_teste
