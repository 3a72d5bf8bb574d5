#pragma once
// The funding-source relationship screen: the health expense records of the
// exercise (function 10, not extra-budget) with their federal (STN)
// funding-source code; F2 gives a record without a code the one chosen in
// the lookup window, and "Salvar" writes the codes. Opened by the generation
// button's check it lists only the records without a code and does not
// close until every one has its code.

#include "frame/GravaAlteracoes.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;
class TDBGrid;
class TdmRelatorio;
class TdmSIOPS;
struct TDBGridColumn;
struct TGridCellStyle;
class TGridRow;

class TfrmRelacionarFONTESTN : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmRelacionarFONTESTN(QWidget *parent = nullptr);
    ~TfrmRelacionarFONTESTN() override;

    QLabel *lblTitulo;
    QLabel *lblDica;
    TDBGrid *DBGrid1;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    QStatusBar *StatusBar1;
    QLabel *StatusBar1Panel0;

    TdmRelatorio *FDmRelatorio = nullptr;

    void btnOKClick();
    void btncancelarClick();
    // True when the key was handled.
    bool DBGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void DBGrid1TitleClick(const TDBGridColumn &column);
    void DBGrid1DrawColumnCell(const TGridRow &row, int column, int state, TGridCellStyle &style);

signals:
    // A save works on the program's connection: nothing else may use it meanwhile.
    void GravacaoEmAndamento(bool emAndamento);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void PickFonteStn();
    // Saves the pending codes; true when they were committed.
    bool Grava();
    bool PendenteGravar() const;

    TdmSIOPS *FDmSIOPS = nullptr;
    bool RegPendenteSalvar = false;
    bool FMostrada = false;
    // The close was decided by the screen's own close button.
    bool FFechamentoDecidido = false;
    int FErros = 0;
    TGravacaoEmAndamento FGravacao;
};

// The screen while it is open.
extern TfrmRelacionarFONTESTN *frmRelacionarFONTESTN;
