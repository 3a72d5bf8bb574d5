#include "engine/UdmGeraBimestralExecucao.h"

#include "platform/db/SQLConnection.h"

#include <exception>
#include <functional>

// The run's side of the observer: each event is handed to the calling
// thread and waited for. A failure raised there (an observer may stop the
// run) and a cancel asked meanwhile stop the run on its own thread.
class TExecucaoGeracao::TObservadorRepassado : public IObservadorGeracao
{
public:
    explicit TObservadorRepassado(TExecucaoGeracao &execucao) : FExecucao(execucao) {}

    void ArquivoIniciado(const QString &titulo) override
    {
        Repassa([&](IObservadorGeracao &o) { o.ArquivoIniciado(titulo); });
    }
    void ArquivoGravado(const QString &titulo) override
    {
        Repassa([&](IObservadorGeracao &o) { o.ArquivoGravado(titulo); });
    }
    void DadosIncorretos(const QString &titulo) override
    {
        Repassa([&](IObservadorGeracao &o) { o.DadosIncorretos(titulo); });
    }
    void DadosCarregados() override
    {
        Repassa([&](IObservadorGeracao &o) { o.DadosCarregados(); });
    }
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
    {
        Repassa([&](IObservadorGeracao &o) { o.Progresso(barra, valor, passo, maximo); });
    }

private:
    void Repassa(const std::function<void(IObservadorGeracao &)> &evento)
    {
        std::exception_ptr falha;
        if (FExecucao.FObservador) {
            QMetaObject::invokeMethod(
                &FExecucao,
                [&] {
                    try {
                        evento(*FExecucao.FObservador);
                    } catch (...) {
                        falha = std::current_exception();
                    }
                },
                Qt::BlockingQueuedConnection);
        }
        if (falha)
            std::rethrow_exception(falha);
        if (FExecucao.FTrabalho.Cancelled())
            throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
    }

    TExecucaoGeracao &FExecucao;
};

TExecucaoGeracao::TExecucaoGeracao(TdmGeraBimestral &g, const TEntradaGeracao &entrada,
                                   IObservadorGeracao *observador)
    : FGeracao(g), FEntrada(entrada), FObservador(observador), FTrabalho([this] {
          return QList<TSQLConnection *>{FEntrada.conexao, FEntrada.baseSeguinte.abriu ? FEntrada.conexaoSeg : nullptr};
      })
{
    // A wait for another run's folder is no statement: it asks for the cancel itself.
    FEntrada.cancelada = [this] { return FTrabalho.Cancelled(); };
}

TExecucaoGeracao::~TExecucaoGeracao() = default;

void TExecucaoGeracao::Executa()
{
    if (FTrabalho.Cancelled())
        throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
    TObservadorRepassado repassado(*this);
    try {
        FTrabalho.Run([&] { FGeracao.CALCULA_ARQUIVO(FEntrada, &repassado); });
    } catch (...) {
        if (FTrabalho.Cancelled())
            throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
        throw;
    }
    // A run that ended before the cancel reached it stands.
}

void TExecucaoGeracao::Cancela()
{
    FTrabalho.Cancel();
}
