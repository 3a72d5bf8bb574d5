#pragma once
// What a generation run tells whoever follows it (the generation screen's
// status list, label and gauges; a test's recorder). The engine knows no
// window: it reports here and ends by returning or by throwing.

#include <QString>

// The two progress bars of a run: the whole run and the current section.
enum class TBarraProgresso { Todos, Parte };

class IObservadorGeracao
{
public:
    virtual ~IObservadorGeracao() = default;

    // A file starts being filled (its title goes to the status list and label).
    virtual void ArquivoIniciado(const QString &titulo) = 0;
    // That file is written, complete, under its final name.
    virtual void ArquivoGravado(const QString &titulo) = 0;
    // That file's data are wrong.
    virtual void DadosIncorretos(const QString &titulo) = 0;
    // The data phase is over; the files follow.
    virtual void DadosCarregados() = 0;
    // passo: progress + 1 and nothing else; otherwise a valor other than -99
    // becomes the progress and a maximo other than -99 the maximum.
    virtual void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) = 0;
};

// Follows nothing: a run nobody watches.
class TObservadorGeracaoNulo : public IObservadorGeracao
{
public:
    void ArquivoIniciado(const QString &) override {}
    void ArquivoGravado(const QString &) override {}
    void DadosIncorretos(const QString &) override {}
    void DadosCarregados() override {}
    void Progresso(TBarraProgresso, int, bool, int) override {}
};
