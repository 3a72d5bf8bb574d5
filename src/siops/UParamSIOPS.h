#pragma once
// The module-parameter window: whether the reports and the generation leave
// out the funding sources of previous years' resources (CADCLI.SIOPS_FONTE).

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TFrmParamSIOPS : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmParamSIOPS(QWidget *parent = nullptr);

    // Runs FormShow, then the window modally; mrOk or mrCancel.
    int ShowModal();

    QLabel *lblCabecalho;
    QGroupBox *GroupBox1;
    QCheckBox *chSIOPS_FONTE;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow();
    void chSIOPS_FONTEClick();
    void BitBtn1Click();
    void BitBtn2Click();

    // Escape and the close box answer as "Cancela" does.
    void reject() override;
    void done(int r) override;

private:
    void FormClose();
};
