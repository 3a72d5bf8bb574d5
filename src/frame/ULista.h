#pragma once
// The code-list window: a modal searchable list over a SIOPS code list
// stored as an XML data packet.

#include "frame/EGrad.h"
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

// The title band: a gradient with a caption over it.
class TPainelTitulo : public TEvGradient
{
    Q_OBJECT

public:
    explicit TPainelTitulo(QWidget *parent = nullptr);
    QString Caption() const;
    void setCaption(const QString &caption);
    // The control the caption names (for assistive technology).
    void setBuddy(QWidget *control);

private:
    QLabel *FCaption;
};

class TFLista : public QDialog
{
    Q_OBJECT

public:
    explicit TFLista(QWidget *owner = nullptr);
    ~TFLista() override;

    // Path of the XML list to show.
    QString Arquivo;

    // Loads the list, then shows the window modally; the caller reads CODIGO
    // and TAG of the current row of cdsDados on mrOk. A list file that
    // cannot be read raises before the window shows.
    int ShowModal();
    // The window's show step: (re)loads the list from Arquivo, ordered by
    // CODIGO, on its first row, with the typed search applied.
    void FormShow();
    // The search of the typed code and description over the loaded list.
    void Pesquisa();

    TClientDataSet cdsDados;

    TPainelTitulo *pNome;
    QLineEdit *edCodigo;
    QLineEdit *edPesquisa;
    QPushButton *BitPesquisar;
    TDBGrid *DBGrid1;
    QLabel *lblStatus;
    QPushButton *btnOK;
    QPushButton *btnVoltar;

    // Data-set handlers of the list that nothing is wired to.
    void cdsDadosAfterInsert(TDataSet &dataSet);
    void cdsDadosBeforeDelete(TDataSet &dataSet);

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DBGrid1DblClick();
    bool FCarregado = false;
};
