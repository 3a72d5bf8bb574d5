#pragma once
// The module's main window: a multiple-document frame whose editing and
// generation screens open inside it as maximised child windows, with the
// menu of the relationship, report and settings screens, the status bar of
// the exercise, entity and version, and the side button leading to the
// bimonthly generation.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QStatusBar;
class QFrame;
class TdmSIOPS;
class TApplication;

class TfrmPrincipalSIOPS2022 : public QMainWindow
{
    Q_OBJECT

public:
    // `application` is asked to end the program by the exit button.
    explicit TfrmPrincipalSIOPS2022(QWidget *parent = nullptr);
    TfrmPrincipalSIOPS2022(QWidget *parent, TApplication &application);
    ~TfrmPrincipalSIOPS2022() override;

    QFrame *Panel1;
    QLabel *Image1;
    QPushButton *btnFechar;
    QFrame *Panel2;
    QFrame *RzGroupBar1;
    QLabel *lblGrupoBimestral;  // the group "BIMESTRAL"
    QPushButton *spGeraBim;
    QFrame *PCenter;
    QMdiArea *mdiArea;
    QStatusBar *StatusBar1;
    QLabel *Panels[4];

    QMenu *RelacionamentodasTabelas1;
    QAction *Relacionamentoda1;
    QAction *RelacionamentodaReceitadeDeduoAdmDireta1;
    QAction *N1;
    QAction *RelacionamentodaDespesaAdmDireta1;
    QAction *RelacionamentodaFONTSTN1;
    QAction *Relatrios1;
    QMenu *parametros;
    QAction *ConfiguraesdosArquivos1;
    QAction *ParmetroFONTESTN1;

    // Opens a screen as the only, maximised child window. The visible
    // active child is closed first; when it refuses to close (unsaved
    // changes the user keeps) nothing opens and the answer is false.
    bool ABRE(const std::function<QWidget *()> &criar, QWidget **referencia = nullptr);
    template <typename TTela>
    bool ABRE(TTela *&referencia)
    {
        QWidget *criada = nullptr;
        const bool aberta = ABRE([] { return new TTela(); }, &criada);
        if (aberta)
            referencia = static_cast<TTela *>(criada);
        return aberta;
    }

    // True when PARAMSIOPS has no row or the first row's USA_FUNDO is empty.
    bool verificaEntidade();

    // The active child window when it is visible, else null.
    QMdiSubWindow *FilhoAtivoVisivel() const;
    // Closes and frees the visible active child; false when it refused.
    bool FechaFilhoAtivo();

    void btnFecharClick();
    void spGeraBimClick();
    // "Relatório": the funding-source check, then the report screen.
    void Relatrios1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void MontaMenu();
    void MontaJanela();
    // Number of health expense records without a funding source.
    int ContaFichasSemFonte();
    void AbreRelacionarFONTESTN();
    enum class TipoRelacionamento { Receita, Despesa, Deducao };
    // The SIOPS-code relationship screen on one of its type pages, modal.
    void AbreRelacionar(TipoRelacionamento tipo);
    // The menu and the side button take no input while a generation runs.
    void BloqueiaDuranteGeracao(bool bloqueia);
    QList<QPointer<QAction>> FAcoesBloqueadas;

    TdmSIOPS *FDmSIOPS = nullptr;
    TApplication &FApplication;
};

// The main window, created last at start-up.
extern TfrmPrincipalSIOPS2022 *frmPrincipalSIOPS2022;
