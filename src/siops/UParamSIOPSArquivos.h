#pragma once
// The file-settings window: whether the client has a separate health entity
// (PARAMSIOPS.USA_FUNDO) and which entity of TABEMPRESA it is
// (CODIGO_EMPRESA); the cash-availability file is restricted to it.

#include "frame/GravaAlteracoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TDBEdit;
class TDBRadioGroup;

class TFrmParamSIOPSArquivos : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmParamSIOPSArquivos(QWidget *parent = nullptr);
    ~TFrmParamSIOPSArquivos() override;

    // Runs FormShow, then the window modally; mrOk or mrCancel.
    int ShowModal();

    TSQLDataSet sqlParamSIOPS;
    TDataSetProvider dspParamSIOPS;
    TClientDataSet cdsParamSIOPS;

    QLabel *lblCabecalho;
    TDBRadioGroup *DBRadioGroup2;
    QFrame *PAINELEMPRESA;
    QLabel *Label1;
    TDBEdit *editempresa;
    QToolButton *SpeedButton4;
    QLabel *LABELEMPRESA;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow();
    void DBRadioGroup2Change();
    void editempresaExit();
    void SpeedButton4Click();
    void BitBtn1Click();
    void BitBtn2Click();

    // Escape and the close box answer as "Cancela" does.
    void reject() override;

    // The name of the entity whose number the text holds; empty when the
    // text is not a number or no entity has it.
    static QString NomeEmpresa(const QString &texto, bool *encontrada = nullptr);

private:
    bool EscolheuSim() const;
    // The entity shown in the edit, written into the row being edited.
    void MostraEmpresa(const QString &empresa);

    int FErros = 0;
    TGravacaoEmAndamento FGravacao;
};
