#pragma once
// The report screen: a bimester and a report type (revenue or health
// expense by SIOPS code), printed through the report data module.

#include "platform/ui/ComboBox.h"
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TdmRelatorio;
class TdmSIOPS;

class TfrmRelatorio : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRelatorio(QWidget *parent = nullptr);
    ~TfrmRelatorio() override;

    int ShowModal();

    QLabel *lblTitulo;
    QGroupBox *GroupBox1;        // "Bimestre de Referência"
    TComboBox *cboReferencia;
    QGroupBox *GroupBox2;        // "Relatórios"
    QRadioButton *rbReceita;     // the radio group TipoRelatorio: 0 "Receita", 1 "Despesa"
    QRadioButton *rbDespesa;
    QButtonGroup *TipoRelatorio;
    QPushButton *BtnImprimir;
    QPushButton *btncancel;

    void BtnImprimirClick();

    // The screen's own report data module.
    TdmRelatorio *DmRelatorio() const { return FDmRelatorio; }

private:
    TdmSIOPS *FDmSIOPS = nullptr;
    TdmRelatorio *FDmRelatorio = nullptr;
};

extern TfrmRelatorio *frmRelatorio;
