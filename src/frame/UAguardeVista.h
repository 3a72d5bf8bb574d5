#pragma once
// The wait window shown around long operations: it sets the wait cursor and
// paints itself before the work starts.

#include "analytics/Intercept.TForm.h"

class QLabel;
class QProgressBar;

class TfrmAguardeVista : public TForm
{
    Q_OBJECT

public:
    explicit TfrmAguardeVista(QWidget *owner = nullptr);
    ~TfrmAguardeVista() override;

    // 99: the progress bar shows when its maximum exceeds 1.
    int Tag = 0;

    QLabel *Img;
    QLabel *lblCaption;
    QLabel *Lmens1;
    QLabel *Image1;
    QProgressBar *Progress;

    // Showing returns once the window has painted.
    void setVisible(bool visible) override;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The one wait window, when it exists; cleared when it is destroyed.
extern TfrmAguardeVista *frmAguardeVista;
