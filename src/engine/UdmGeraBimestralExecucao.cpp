#include "engine/UdmGeraBimestralExecucao.h"

#include "platform/db/SQLConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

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
        if (FExecucao.FCancelar)
            throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
    }

    TExecucaoGeracao &FExecucao;
};

TExecucaoGeracao::TExecucaoGeracao(TdmGeraBimestral &g, const TEntradaGeracao &entrada,
                                   IObservadorGeracao *observador)
    : FGeracao(g), FEntrada(entrada), FObservador(observador)
{
}

TExecucaoGeracao::~TExecucaoGeracao() = default;

void TExecucaoGeracao::ContraTodas(const std::function<void(TSQLConnection &)> &acao)
{
    for (TSQLConnection *conexao : {FEntrada.conexao, FEntrada.baseSeguinte.abriu ? FEntrada.conexaoSeg : nullptr}) {
        if (conexao && conexao->Connected())
            acao(*conexao);
    }
}

void TExecucaoGeracao::Executa()
{
    if (FCancelar)
        throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
    TObservadorRepassado repassado(*this);
    std::exception_ptr falha;
    FEmAndamento = true;
    std::unique_ptr<QThread> fio(QThread::create([&] {
        try {
            FGeracao.CALCULA_ARQUIVO(FEntrada, &repassado);
        } catch (...) {
            falha = std::current_exception();
        }
        FEmAndamento = false;
        // Wakes the waiting loop below.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }));
    fio->start();
    // Events are processed until the run ends, even when the program is
    // asked to quit meanwhile: the run may be waiting for one of them.
    while (FEmAndamento)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    fio->wait();

    if (FCancelar) {
        // A link that was cut is given up, to be opened afresh on its next
        // use; otherwise a cancel that found no statement must not reach a
        // later one.
        const bool cortada = FCortada;
        ContraTodas([cortada](TSQLConnection &c) {
            if (!cortada) {
                c.ClearCancel();
                return;
            }
            try {
                c.Close();
            } catch (const Exception &) {
                // Its link is gone already; the next use opens it again.
            }
        });
    }
    // A run that ended before the cancel reached it stands.
    if (!falha)
        return;
    if (FCancelar)
        throw EGeracaoCancelada(QStringLiteral("Geração cancelada."));
    std::rethrow_exception(falha);
}

void TExecucaoGeracao::Cancela()
{
    if (FCancelar.exchange(true) || !FEmAndamento)
        return;
    ContraTodas([](TSQLConnection &c) { c.CancelOperation(); });
    QTimer::singleShot(PrazoCorteMs, this, [this] {
        if (!FEmAndamento)
            return;
        FCortada = true;
        ContraTodas([](TSQLConnection &c) { c.AbortOperation(); });
    });
}
