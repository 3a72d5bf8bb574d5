#pragma once
// A generation run on a small installation, shared by the tests of the
// expense, cash, consortia and commitment files: the exercise database as
// the main data module's connection, the program folder pointed at the
// installation, the code lists in place, dialogs recorded and an empty
// output folder.

#include "engine/UdmGeraBimestral.h"

#include "geracao_ambiente.h"

#include "fixtures/Databases.h"
#include "fixtures/Installation.h"
#include "fixtures/PrivateServer.h"
#include "base/System_log.h"
#include "base/UTCE_verifica.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "engine/UdmSIOPS.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace secoes {

inline const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");

// A small expense code list: two codes with their SIOPS lines.
inline const QByteArray kListaDespesa = fixtures::siopsCodeList(
    "<ROW CODIGO=\"3390300000\" DESCRICAO=\"Material de Consumo\" LINHA=\"#10\" LINHA_NUMERO=\"10\" TAG=\"#C2\"/>"
    "<ROW CODIGO=\"3190110000\" DESCRICAO=\"Vencimentos\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C2\"/>");

// An empty revenue code list: the revenue file is not under test here.
inline const QByteArray kListaReceitaVazia = fixtures::siopsCodeList("");

inline QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

inline QStringList Arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

// The text of a file as Windows-1252 bytes; every character of the
// expected texts is in Latin-1, whose bytes Windows-1252 shares.
inline QByteArray W(const QString &texto)
{
    return texto.toLatin1();
}

// The record of a file whose first fields are `inicio` ("" when absent).
inline QByteArray Registro(const QByteArray &arquivo, const QByteArray &inicio)
{
    for (const QByteArray &linha : arquivo.split('\n')) {
        if (linha.startsWith(inicio))
            return linha + '\n';
    }
    return QByteArray();
}

// An installation whose exercise database a Firebird server of its own
// serves (server mode: SIOPS_TEST_FB_SERVER names a server started by
// scripts/firebird-server), so that stopping or pausing it disturbs no other
// test; once started, the run's surroundings read the database through it.
// The code lists in place and an empty output folder.
struct GeracaoServidorProprio
{
    GeracaoServidorProprio()
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaVazia);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
        inst.releaseDatabases();
        saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    }

    // False when the server did not start (servidor.error() says why).
    bool inicia()
    {
        if (!servidor.start())
            return false;
        ambiente = std::make_unique<GeracaoAmbiente>(
            inst.programDir(), fixtures::openDatabase(servidor.location(inst.databasePath())));
        return true;
    }

    fixtures::Installation inst{2024, QStringLiteral("ES")};
    fixtures::PrivateServer servidor;
    QTemporaryDir pastaSaida;
    QString saida;
    std::unique_ptr<GeracaoAmbiente> ambiente;
};

class SecoesTest : public ::testing::Test
{
protected:
    explicit SecoesTest(int ano_ = 2024, const QString &uf = QStringLiteral("ES"))
        : inst(ano_, uf), exercicio(ano_), ambiente(inst.programDir(), inst.connect()), erros(ambiente.erros)
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaVazia);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
        saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    }

    // The next exercise's database where the path resolver looks for it,
    // as the main data module's next-year connection, with the rows of `sql`.
    void exercicioSeguinte(const QString &sql)
    {
        const QString caminho = RETORNA_CAMINHO(QStringLiteral("BS")) + QStringLiteral("RERI")
            + QString::number(exercicio + 1) + QStringLiteral(".FDB");
        fixtures::createDatabase(caminho, fixtures::DatabaseKind::Exercise);
        fixtures::executeScript(caminho, sql);
        ambiente.defineConexaoSeg(fixtures::openDatabase(caminho));
    }

    static QString DataFinal(int ano, int bimestre)
    {
        const QDate fim = QDate(ano, 2 * bimestre, 1).addMonths(1).addDays(-1);
        return fim.toString(QStringLiteral("dd.MM.yyyy"));
    }

    QString prefixo(int bimestre) const
    {
        return QString::number(bimestre) + QStringLiteral("º_Bimestre_");
    }

    // A run of the bimester without a screen.
    void gera(int bimestre)
    {
        TdmGeraBimestral g(ambiente.conexaoAtual());
        GeraComoTela(g, ambiente.entrada(prefixo(bimestre), saida, QStringLiteral("01.01.") + QString::number(exercicio),
                                         DataFinal(exercicio, bimestre)));
    }

    QByteArray arquivo(int bimestre, const QString &nome) const
    {
        return LeArquivo(saida + prefixo(bimestre) + nome);
    }

    fixtures::Installation inst;
    int exercicio;
    GeracaoAmbiente ambiente;
    QStringList &erros;
    QTemporaryDir pastaSaida;
    QString saida;
    TDialogRecorder dialogs;
};

} // namespace secoes
