#pragma once
// The generation screen: the user picks the bimester and the output folder,
// presses "Gerar Arquivos" and follows the run in the status list, the
// label of the file being filled and the two gauges.

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEvGauge;
class TEvGradient;
class TdmGeraBimestral;
class TdmSIOPS;

class TfrmGerarBimestral : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmGerarBimestral(QWidget *parent = nullptr);
    ~TfrmGerarBimestral() override;

    TEvGradient *pTitulo;
    QLabel *lblTitulo;
    QGroupBox *grpReferencia;
    QComboBox *cboReferencia;
    QGroupBox *grpCaminho;
    QLineEdit *edCaminho;
    QPushButton *btnAbrir;
    QGroupBox *grpEntidade;
    QLineEdit *edEmpresa;
    QPushButton *btnEntidade;
    QLabel *lblNome;
    QCheckBox *chReceitas;
    QCheckBox *chDespesas;
    QCheckBox *CheckRel;
    QLabel *lblObs;
    QLabel *lblStatus;
    QTreeWidget *lstStatus;
    QFrame *pnlLegenda;
    QPlainTextEdit *Memo1;
    QListWidget *lstContador;
    TEvGauge *GParte;
    TEvGauge *GTodos;
    QPushButton *btnGeraArq;
    QPushButton *btnVisualizar;

    // State images of the status list: 1 written, 2 being filled, 3 wrong data.
    QList<QIcon> imgStatus;

    TdmSIOPS *FDmSIOPS = nullptr;
    TdmGeraBimestral *_dmGera = nullptr;
    QTreeWidgetItem *ilst = nullptr;
    std::unique_ptr<QStringList> idxErro;
    std::unique_ptr<QStringList> msgErro;

    void btnGeraArqClick();
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void CheckRelClick();
    void btnVisualizarClick();

    // Appends a problem ("P") or its solution ("S") to the error memo.
    void ESCREVE_ERRO(const QString &mensagem, const QString &tipo);
    // Status of a file on the screen's own list.
    void ESCREVE_ESTATUS(const QString &texto, const QString &status, int Erros, int QuantasLin);

    // The folder chooser; returns the chosen folder, empty when cancelled.
    // Tests replace it.
    using TSeletorPasta = std::function<QString(QWidget *parent, const QString &titulo)>;
    static TSeletorPasta SeletorPasta;

    // ZAZEREVED.INI in the exercise's data folder.
    static QString ArquivoConfiguracao();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void MontaTela();
    bool FErro = false;
};

// The open generation screen, when there is one.
extern TfrmGerarBimestral *frmGerarBimestral;
