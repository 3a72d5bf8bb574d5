#pragma once
// The generation screen: the user picks the bimester and the output folder,
// presses "Gerar Arquivos" and follows the run in the status list, the
// label of the file being filled and the two gauges.

#include "platform/ui/ComboBox.h"
#include "platform/os/Exceptions.h"
#include "engine/ObservadorGeracao.h"
#include "engine/UdmGeraBimestralExecucao.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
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
class TfrmAguardeVista;

// A status item's state; its number is the index of the item's picture.
enum class TEstadoStatus { Gravado = 1, Gerando = 2, DadosIncorretos = 3 };

// Item data role of the status list that holds an item's state image index.
inline constexpr int PapelIndiceEstado = Qt::UserRole + 1;

// The screen follows the generation run it starts: the run's events become
// status items, the label's text and the gauges' progress, and the event
// loop is kept alive between them.
class TfrmGerarBimestral : public QWidget, private IObservadorGeracao
{
    Q_OBJECT

public:
    explicit TfrmGerarBimestral(QWidget *parent = nullptr);
    ~TfrmGerarBimestral() override;

    TEvGradient *pTitulo;
    QLabel *lblTitulo;
    QGroupBox *grpReferencia;
    TComboBox *cboReferencia;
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
    void ESCREVE_ESTATUS(const QString &texto, TEstadoStatus status, int Erros, int QuantasLin);

    // The run's progress on the screen. Gerando: a new status item being
    // filled, its text on the label; DadosIncorretos: the item has wrong
    // data; Gravado: the item was written (date column and state).
    void ATUALIZA_ESTATUS(const QString &texto, TEstadoStatus status);
    // passo: progress + 1 and nothing else; otherwise a valor other than
    // -99 becomes the progress and a maximo other than -99 the maximum.
    static void AVANCA_GAUGE(TEvGauge *gauge, int valor, bool passo, int maximo);
    // "TEXTO": the label's text; "MOSTRAR": its visibility.
    static void ALTERA_LABEL(const QString &tipo, QLabel *label, const QVariant &valor);

    // The folder chooser; returns the chosen folder, empty when cancelled.
    // Tests replace it.
    using TSeletorPasta = std::function<QString(QWidget *parent, const QString &titulo)>;
    static TSeletorPasta SeletorPasta;

    // ZAZEREVED.INI in the exercise's data folder.
    static QString ArquivoConfiguracao();

signals:
    // A run starts (true) or has ended, whatever its outcome (false): the
    // rest of the program takes no input meanwhile.
    void GeracaoEmAndamento(bool emAndamento);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ArquivoIniciado(const QString &titulo) override;
    void ArquivoGravado(const QString &titulo) override;
    void DadosIncorretos(const QString &titulo) override;
    void DadosCarregados() override;
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override;

    // The item's state and, when the list has one, its picture.
    void IndiceEstado(QTreeWidgetItem *item, TEstadoStatus estado);
    // A new status item being filled, its text on the label.
    void NovoItemStatus(const QString &texto);
    void FormCreate();
    void FormShow();
    // The last entity and folder from the settings file.
    void LeEscolhas();
    void MontaTela();
    bool FErro = false;
    // The last entity and folder are read at the first showing only: the
    // screen is shown more than once as it opens.
    bool FEscolhasLidas = false;
    // The wait window of the run's data phase.
    std::unique_ptr<TfrmAguardeVista> FAguarde;
    bool FGerando = false;   // a run is under way
    bool FCancelar = false;  // the user asked to cancel it
    TExecucaoGeracao *FExecucao = nullptr;  // the run under way
};

// The open generation screen, when there is one.
extern TfrmGerarBimestral *frmGerarBimestral;
