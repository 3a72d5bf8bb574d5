#pragma once
// A registry object on a fresh entity database of a given exercise year and
// state, for the rule tests of this folder.

#include "fontes/VerificacoesCadastro.h"

#include "fixtures/Installation.h"

#include <QObject>
#include <memory>
#include <ostream>

// Readable texts in failure reports.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testes {

class Registro
{
public:
    Registro(int ano, const QString &uf)
        : inst(ano, uf)
    {
    }

    std::unique_ptr<TVerificacoesCadastro> cria(int db = -1, bool planoPadrao = false)
    {
        return std::make_unique<TVerificacoesCadastro>(&dono, QString(), inst.databasePath(), inst.referencePath(),
                                                       planoPadrao, db);
    }

    // A new object after the entity's year or state changed.
    std::unique_ptr<TVerificacoesCadastro> cria(const QString &mexer, const QString &uf)
    {
        inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1, EST = '%2';").arg(mexer, uf));
        return cria();
    }

    fixtures::Installation inst;
    QObject dono;
};

}  // namespace testes
