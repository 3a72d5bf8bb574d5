#pragma once
// The lookup window of the federal (STN) funding-source codes of the
// FONTE_STN table: searched by code (through the code's edit mask) and by
// words of the description, listing by default only the codes the federal
// rules accept in the exercise. The caller reads the chosen row from
// CDSFonteSTN after the window closes with OK.

#include "analytics/Intercept.TForm.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QColor>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TVerificacoesCadastro;
struct TGridCellStyle;
class TGridRow;

class TFrmFonteSTN : public TForm
{
    Q_OBJECT

public:
    explicit TFrmFonteSTN(QWidget *parent = nullptr);
    ~TFrmFonteSTN() override;

    // The window modally; mrOk or mrCancel.
    int ShowModal();

    TSQLDataSet SQLFonteSTN;
    TDataSetProvider DSPFonteSTN;
    TClientDataSet CDSFonteSTN;

    QLabel *lblTitulo;
    QLabel *Label1;
    QLineEdit *editcodigo;
    QLabel *Label2;
    QLineEdit *Editnome;
    QPushButton *Btnlocaliza;
    QCheckBox *ckValido;
    TDBGrid *gridpesquisa;
    QPlainTextEdit *MemoFonteSTN;
    QFrame *pnlegenda;
    QPushButton *BtnConfirmar;
    QPushButton *BtnCancelar;

    void BtnlocalizaClick();
    void ckValidoClick();
    void gridpesquisaDblClick();
    void gridpesquisaDrawColumnCell(const TGridRow &row, int column, int state, TGridCellStyle &style);
    void CDSFonteSTNBeforeOpen();
    void CDSFonteSTNCalcFields();

    // The client-side validity filter for a year and the box's state.
    static QString FiltroValidade(int ano, bool apenasValidas);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void MontaTela();
    // The exercise year of the current entity.
    int Ano() const;
    // The registry object, asked for once per window: when it cannot be
    // created the user is told once and the federal rules answer directly.
    void PreparaRegistro();
    bool FonteValida(const QString &fonte) const;
    void MostraFuncao();

    TVerificacoesCadastro *FRegistro = nullptr;
    bool FRegistroPreparado = false;
    int FOuvinte = 0;
};
