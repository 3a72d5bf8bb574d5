#pragma once
// A registry object on a fresh entity database of a given exercise year and
// state, for the rule tests of this folder.

#include "fontes/VerificacoesCadastro.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"

#include <QObject>
#include <memory>
#include <optional>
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

    // Names, in the program's configuration, the MG chamber with rules of
    // its own (empty: none).
    void configuraCamaraMG(const QString &cnpj)
    {
        inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("CNPJ_Camara_MG"), cnpj);
        if (!programa)
            programa.emplace(inst);
    }

    fixtures::Installation inst;
    QObject dono;
    std::optional<fixtures::ProgramFolder> programa;
};

}  // namespace testes
