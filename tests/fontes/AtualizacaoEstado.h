/*
 * Base fixture for the registry update of one state. The constructor builds an installation of
 * year 2024 for the given state and points the module path into its program folder, and the
 * destructor puts the saved path back. Tests write list files into pasta() with instala and set
 * the year with ano. They then call roda and check its dialog texts against incompletas and the
 * tables against the dump helpers.
 */
#pragma once
// A test installation of one state for the registry update: runs on a new
// registry object, the lists an installation supplies, table dumps.

#include "fontes/VerificacoesCadastro.h"

#include "ListasDeTeste.h"
#include "fixtures/Installation.h"
#include "base/Intercept.Tclientdataset.h"
#include "base/System_log.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>

class AtualizacaoEstado : public ::testing::Test
{
protected:
    explicit AtualizacaoEstado(const QString &uf)
        : inst(2024, uf)
    {
        // Kept so the destructor can restore it; otherwise later tests in the same process would
        // still resolve the module path into this installation.
        salvo = CAMINHO_MODULO;
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
    }
    ~AtualizacaoEstado() override { setModulePath(salvo); }

    // One run on a new registry object; the texts of its dialogs.
    QStringList roda()
    {
        // Live for the whole update, so every dialog the run raises is among the returned texts.
        TDialogRecorder dialogos;
        TVerificacoesCadastro v(&dono, QString(), inst.databasePath(), inst.referencePath(), true, -1);
        v.ATUALIZA_FONTES();
        EXPECT_EQ(v.Erros(), QString());
        EXPECT_FALSE(v.CDSAUX->Active());
        return dialogos.texts();
    }
    void ano(int a) { inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1;").arg(a)); }
    QString pasta() const { return inst.tabdefDir() + QStringLiteral("FONTES_OFICIAIS/"); }
    void instala(const QString &nome, const QByteArray &conteudo)
    {
        QDir().mkpath(pasta());
        QFile f(pasta() + nome + QStringLiteral(".tsv"));
        // A failing ASSERT here only leaves this void helper; the calling test goes on unless it
        // checks for fatal failures.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
    }
    QString incompletas(const QString &unidades, bool varias = true) const
    {
        return QStringLiteral("Lista oficial incompleta, etapa não gravada: ") + unidades
            + (varias ? QStringLiteral(". Instale as listas completas em ") : QStringLiteral(". Instale a lista completa em "))
            + pasta() + QLatin1Char('.');
    }
    QList<QVariantList> fonro() const
    {
        return inst.select(QStringLiteral("SELECT FONRO, DESCRICAO FROM FONRO ORDER BY FONRO DESC"));
    }
    QList<QVariantList> foninduso() const
    {
        return inst.select(QStringLiteral("SELECT FONINDUSO, DESCRICAO FROM FONINDUSO ORDER BY FONINDUSO"));
    }
    int conta(const QString &tabela) const
    {
        return inst.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
    // Every registry table, keys included, to compare two runs.
    QList<QList<QVariantList>> tudo() const
    {
        QList<QList<QVariantList>> t;
        // Ordering each table by its first column lets two dumps compare equal without depending
        // on the order the rows were stored in.
        for (const char *tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO", "FONTE_STN"})
            t.append(inst.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(tabela))));
        return t;
    }

    fixtures::Installation inst;
    QObject dono;
    QString salvo;
};
