#pragma once
// The error list of an export: a fixed-pitch memo that can be printed with
// the entity's header.

#include "platform/report/Report.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmErros : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmErros(QWidget *parent = nullptr);

    QLabel *lblCabecalho;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;  // "Imprimir"
    QPushButton *BitBtn2;  // "Sair"

    // Report labels, filled from the entity row when printing.
    QString lblExercicio;
    QString lblCliente;
    QString lblEndereco;
    QString lblCNPJ;

    // The printed list: A4, the entity's header with the title and the page
    // number on every page, the memo's text flowing below it.
    TReport Relatorio;

    void BitBtn1Click();
    void BitBtn2Click();
    void RelatorioBeforePrint();

    // Fills the labels from the main data module's client row.
    void PreparaRelatorio();

private:
    void MontaRelatorio();
};
