#pragma once
// Registry objects of one entity database under many states and years, for
// the tables of cases of the code validators: each (state, year, chart flag,
// CNPJ) gets its own object, created once.

#include "Registro.h"

#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace testes {

// 'V' valid, 'I' invalid, 'E' the conversion error.
struct Caso
{
    const char *uf;
    int ano;
    const char *codigo;
    char esperado;
};

class EntidadesPorEstado
{
public:
    EntidadesPorEstado()
        : r(2022, QStringLiteral("SP"))
    {
        r.configuraCamaraMG(QStringLiteral("99999999/0001-99"));
    }

    TVerificacoesCadastro &de(const QString &uf, int ano, bool planoPadrao = false, const QString &cgc = QString())
    {
        const QString chave = QStringLiteral("%1|%2|%3|%4").arg(uf).arg(ano).arg(planoPadrao).arg(cgc);
        auto it = objetos.find(chave);
        if (it == objetos.end()) {
            r.inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1, EST = '%2', CGC = '%3';").arg(ano).arg(uf, cgc));
            it = objetos.emplace(chave, r.cria(-1, planoPadrao)).first;
        }
        return *it->second;
    }

    Registro r;
    std::map<QString, std::unique_ptr<TVerificacoesCadastro>> objetos;
};

// A suite whose tests share one set of entities (built once per suite).
class SuiteEntidadesPorEstado : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { e = new EntidadesPorEstado; }
    static void TearDownTestSuite()
    {
        delete e;
        e = nullptr;
    }
    static inline EntidadesPorEstado *e = nullptr;
};

// The answer of `valida` as 'V', 'I' or 'E'.
template <typename F>
char resposta(F &&valida)
{
    try {
        return valida() ? 'V' : 'I';
    } catch (const EConvertError &) {
        return 'E';
    }
}

template <typename F>
void confere(EntidadesPorEstado &e, std::initializer_list<Caso> casos, F &&validador, bool planoPadrao = false,
             const QString &cgc = QString())
{
    for (const Caso &c : casos) {
        TVerificacoesCadastro &v = e.de(QString::fromLatin1(c.uf), c.ano, planoPadrao, cgc);
        const QString codigo = QString::fromLatin1(c.codigo);
        EXPECT_EQ(resposta([&] { return validador(v, codigo); }), c.esperado)
            << c.uf << " " << c.ano << " [" << c.codigo << "]";
    }
}

}  // namespace testes
