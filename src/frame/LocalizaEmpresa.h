#pragma once
// The entity search: a modal pick list of the entities in TABEMPRESA.

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QDialog>

class QPushButton;
class TDBGrid;
class TSQLConnection;

class TFrmPesquisaEmpresa : public QDialog
{
    Q_OBJECT

public:
    // conexao: the database to list; by default the main data module's
    // current-exercise connection.
    explicit TFrmPesquisaEmpresa(QWidget *owner = nullptr, TSQLConnection *conexao = nullptr);
    ~TFrmPesquisaEmpresa() override;

    // Opens the list, then shows the window modally; the caller reads
    // EMPRESA and NOME of the current row of cdsLocEmpresa on mrOk.
    int ShowModal();

    TSQLDataSet sqlLocEmpresa;
    TDataSetProvider dspLocEmpresa;
    TClientDataSet cdsLocEmpresa;

    TDBGrid *gridpesquisa;
    QPushButton *btnOk;
    QPushButton *btnCancela;

    void FormShow();

    // Escape and the window's close answer mrCancel, as "&Cancela" does.
    void reject() override;

private:
    void gridpesquisaDblClick();
};
