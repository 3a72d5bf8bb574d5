#pragma once
// What a generation run reads of the program's start-up state, set for one
// test and put back afterwards.

#include "base/Mensagens.h"
#include "base/System_log.h"
#include "base/TrataErroBanco.h"
#include "base/UTCE_verifica.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "engine/ObservadorGeracao.h"
#include "engine/UdmGeraBimestral.h"
#include "engine/UdmSIOPS.h"

#include <QStringList>
#include <memory>

// The SIOPS data module's module-wide values, the program folder and the
// exception event, kept while a test changes them and put back at its end;
// messages that reach the exception event meanwhile are collected.
class EstadoModuloSIOPS
{
public:
    EstadoModuloSIOPS()
        : ano(ANO_EXERCICIO), uf(UF_ENTIDADE), filtro(FILTRO_RECEITA_UF), fundeb(SQL_FUNDEB_INICIAL),
          renuncia(SQL_RENUNCIA_INICIAL), outras(SQL_OUTRAS_DEDUCOES_INICIAL), modulo(CAMINHO_MODULO),
          existe(EXISTE_BASE_SEGUINTE), evento(Application.OnException)
    {
        Application.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
    }

    ~EstadoModuloSIOPS()
    {
        ANO_EXERCICIO = ano;
        UF_ENTIDADE = uf;
        FILTRO_RECEITA_UF = filtro;
        SQL_FUNDEB_INICIAL = fundeb;
        SQL_RENUNCIA_INICIAL = renuncia;
        SQL_OUTRAS_DEDUCOES_INICIAL = outras;
        EXISTE_BASE_SEGUINTE = existe;
        setModulePath(modulo);
        Application.OnException = evento;
    }

    EstadoModuloSIOPS(const EstadoModuloSIOPS &) = delete;
    EstadoModuloSIOPS &operator=(const EstadoModuloSIOPS &) = delete;

    QStringList erros;  // messages that reached the exception event

private:
    qint32 ano;
    QString uf, filtro, fundeb, renuncia, outras, modulo;
    bool existe;
    TApplication::TExceptionEvent evento;
};

// A generation's surroundings: the module state above, the program folder,
// the client query of the audit-court tests and the main data module's
// connections, registered by name as the program's other modules find them.
class GeracaoAmbiente
{
public:
    GeracaoAmbiente(const QString &pastaPrograma, std::unique_ptr<TSQLConnection> conexaoAtual)
        : erros(estado.erros), conexao(std::move(conexaoAtual))
    {
        setModulePath(pastaPrograma + QStringLiteral("SIOPS.EXE"));
        registro = std::make_unique<TComponentRegistration>(QStringLiteral("dm"), QStringLiteral("Conexao"),
                                                            conexao.get());
        qrCliente.setSQLConnection(conexao.get());
        qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
        qrCliente.Open();
        consultaAnterior = clientQuery();
        setClientQuery(&qrCliente);
    }

    ~GeracaoAmbiente()
    {
        setClientQuery(consultaAnterior);
        qrCliente.Close();
        registroSeg.reset();
        conexaoSeg.reset();
        registro.reset();
        conexao.reset();
    }

    GeracaoAmbiente(const GeracaoAmbiente &) = delete;
    GeracaoAmbiente &operator=(const GeracaoAmbiente &) = delete;

    // The next exercise's connection, as the main data module's ConexaoSeg.
    void defineConexaoSeg(std::unique_ptr<TSQLConnection> seguinte)
    {
        registroSeg.reset();
        conexaoSeg = std::move(seguinte);
        registroSeg = std::make_unique<TComponentRegistration>(QStringLiteral("dm"), QStringLiteral("ConexaoSeg"),
                                                               conexaoSeg.get());
    }

    // The exercise's connection, as the main data module's Conexao.
    TSQLConnection &conexaoAtual() { return *conexao; }

    // A run's inputs as the screen hands them over: these connections and,
    // for the sixth bimester, the run's one test of the next exercise's
    // database.
    TEntradaGeracao entrada(const QString &bimestreRef, const QString &pasta, const QString &dataInicial,
                            const QString &dataFinal)
    {
        TEntradaGeracao e;
        e.BIMESTRE_REF = bimestreRef;
        e.CAMINHO_ARQUIVO = pasta;
        e.DATA_INICIAL = dataInicial;
        e.DATA_FINAL = dataFinal;
        e.conexao = conexao.get();
        e.conexaoSeg = conexaoSeg.get();
        if (bimestreRef.startsWith(QLatin1Char('6')))
            e.baseSeguinte = TdmGeraBimestral::TestaBaseSeguinte(ANO_EXERCICIO + 1);
        return e;
    }

    // Withdraws the connections' names: nothing is found by name any more.
    void retiraNomes()
    {
        registroSeg.reset();
        registro.reset();
    }

    // Reads the client row again after a test changed it.
    void reabreCliente()
    {
        qrCliente.Close();
        qrCliente.Open();
    }

private:
    EstadoModuloSIOPS estado;

public:
    QStringList &erros;  // messages that reached the exception event

private:
    std::unique_ptr<TSQLConnection> conexao;
    std::unique_ptr<TComponentRegistration> registro;
    std::unique_ptr<TSQLConnection> conexaoSeg;
    std::unique_ptr<TComponentRegistration> registroSeg;
    TSQLQuery qrCliente;
    TDataSet *consultaAnterior = nullptr;
};

// Every event of a run, in order: "dados" when the data phase ends,
// "iniciado:<title>", "gravado:<title>", "incorreto:<title>" for the files,
// and the bars' progress apart.
class ObservadorGravador : public IObservadorGeracao
{
public:
    QStringList arquivos;
    struct Barra
    {
        int progresso = 0;
        int maximo = 100;
    } todos, parte;

    void ArquivoIniciado(const QString &titulo) override { arquivos << QStringLiteral("iniciado:") + titulo; }
    void ArquivoGravado(const QString &titulo) override { arquivos << QStringLiteral("gravado:") + titulo; }
    void DadosIncorretos(const QString &titulo) override { arquivos << QStringLiteral("incorreto:") + titulo; }
    void DadosCarregados() override { arquivos << QStringLiteral("dados"); }
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
    {
        Barra &b = barra == TBarraProgresso::Todos ? todos : parte;
        if (passo) {
            ++b.progresso;
            return;
        }
        if (valor != -99)
            b.progresso = valor;
        if (maximo != -99)
            b.maximo = maximo;
    }
};

// A run reported at its end as the generation screen reports it (the
// success message, or the failure through the database error translator),
// so that the tests read the outcome from the recorded dialogs.
inline void GeraComoTela(TdmGeraBimestral &g, const TEntradaGeracao &entrada,
                         IObservadorGeracao *observador = nullptr)
{
    try {
        g.CALCULA_ARQUIVO(entrada, observador);
    } catch (const Exception &e) {
        TRATA_ERRO_BANCO(e.Message());
        return;
    }
    MENSAGEM(QStringLiteral("Arquivos Gerados Com Sucesso!"), mtInformation, {mbOK});
}
