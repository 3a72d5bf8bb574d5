#pragma once
// The SIOPS-code relationship screen: each revenue account (RECDIS) and
// each health expense category (TABCATEC) is given its SIOPS code
// (CONTA_SIOPS_2016) in the current exercise's database and, on a second
// tab, in the next exercise's; a third page does the same for the revenue
// deductions (RECORC_DEDUCOES.CONTA_SIOPS). Codes are picked from the SIOPS
// code lists with F2, cleared from the grid's menu, proposed by the
// automatic relationship or read from an exchange file; nothing reaches a
// database before "Salvar".

#include "frame/GravaAlteracoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"
#include "siops/RelacionamentoAutomatico.h"

#include "platform/report/Report.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class TDBGrid;
class TPageControl;
class TSQLConnection;
class TTabSheet;
class TdmSIOPS;
struct TResultadoImportacao;

// File names of the code lists, set when the screen is shown.
extern QString ARQUIVO_XML_RECEITA;
extern QString ARQUIVO_XML_DESPESA;

class TFRelacionar : public QDialog
{
    Q_OBJECT

public:
    explicit TFRelacionar(QWidget *parent = nullptr);
    ~TFRelacionar() override;

    // Runs FormShow, then the window modally.
    int ShowModal();

    QLabel *lblTitulo;
    QLabel *lblDica;
    QPushButton *BitRelacionar;
    TPageControl *RzPageControlTipo;
    TTabSheet *TabSheetReceita;
    TTabSheet *TabSheetDespesa;
    TTabSheet *TabSheetDeduz;
    TPageControl *RzPageControlR;
    TPageControl *RzPageControlD;
    TPageControl *RzPageControlA;
    TTabSheet *TabSheetR_BIM;
    TTabSheet *TabSheetR_ANU;
    TTabSheet *TabSheetD_BIM;
    TTabSheet *TabSheetD_ANU;
    TTabSheet *TabSheetA_BIM;
    TTabSheet *TabSheetA_ANU;
    TDBGrid *DBGridR_BIM;
    TDBGrid *DBGrid1;
    TDBGrid *DBGridD_BIM;
    TDBGrid *DBGridD_ANU;
    TDBGrid *DBGridDEDUZ;
    TDBGrid *DBGridDEDUZ_ANU;
    QMenu *PopLimpar;
    QAction *LimparaCampo1;
    QAction *LimparTodosSIOPS1;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    QPushButton *BntImprimir;
    QPushButton *BntExportar;
    QPushButton *BntImportar;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel;

    TSQLDataSet sqlRECEITA, sqlRECEITA_S, sqlDESPESA, sqlDESPESA_S, sqlDEDUZ, sqlDEDUZ_S;
    TDataSetProvider dspRECEITA, dspRECEITA_S, dspDESPESA, dspDESPESA_S, dspDEDUZ, dspDEDUZ_S;
    TClientDataSet cdsRECEITA, cdsRECEITA_S, cdsDESPESA, cdsDESPESA_S, cdsDEDUZ, cdsDEDUZ_S;
    // The code list the grids are checked against.
    TClientDataSet cdsXML;

    void FormShow();
    void LimparaCampo1Click();
    void LimparTodosSIOPS1Click();
    void btnOKClick();
    void btncancelarClick();
    void BitRelacionarClick();
    void BntExportarClick();
    void BntImportarClick();
    // Prints the relationships of the visible revenue or expense tab.
    void BntImprimirClick();

    // The printed relationship: one layout per type, the other hidden.
    TDBPipeline ppReceita{QStringLiteral("Receita")};
    TDBPipeline ppDespesa{QStringLiteral("Despesa")};
    TReport Relatorio;
    // The expense code as SIOPS writes it (CONTA_SIOPS_FORMATADO), for both exercises.
    static void cdsDESPESACalcFields(TDataSet &DataSet);
    // The mask in which grids and print show a SIOPS code, whose dots are
    // not stored: revenue (and deduction) codes 0000.00.0.0, expense codes
    // 0.0.00.00.00.00.
    static QString MascaraCodigoSIOPS(bool receita);

    // The grid, data set and connection of the visible type page and tab.
    TDBGrid *GradeVisivel() const;
    TClientDataSet *DadosVisiveis() const;
    // The list in cdsXML as the grids search it.
    const TListaSIOPS &ListaCarregada() const { return FLista; }

    // Escape and the close box ask about unsaved changes as "Fechar" does.
    void reject() override;

private:
    struct TGrade;
    const TGrade *GradeVisivelInfo() const;

    void MontaJanela();
    void LigaDados();
    void MontaRelatorio();
    // Shows the layout of one type and hides the other's.
    void MostraLayout(bool receita);
    void FormCreate();

    // Opens a tab's data set with its statement and shows its count.
    void AbreDados(const TGrade &g);
    // Loads a code list of the table-definition folder into cdsXML;
    // false (after the message) when the file is missing or no regular file.
    bool CarregaLista(const QString &arquivo, const QString &campoChave);
    static bool ListaExiste(const QString &arquivo);
    static void MostraListaAusente(const QString &arquivo);
    // What the import's closing message adds about the accounts whose new
    // code the exercise's code list lacks or has on a line without "#".
    static QString AvisoForaDaLista(const TResultadoImportacao &resultado);

    // Whether the tab's data set has changes not saved.
    static bool TemPendencias(const TClientDataSet &cds);
    // The tabs of the type page, when it is the one shown, that hold
    // changes not saved.
    QList<const TGrade *> Pendentes(const TTabSheet *tipo) const;
    // Asks about the pending changes; Yes saves them. False when a save
    // failed, so its changes are still there.
    bool PerguntaPendentes(const QList<const TGrade *> &pendentes);
    void PaginaChanging(TPageControl *controle, TTabSheet *tipo, int novoIndice);
    bool Salva(const TGrade &g);

    void GradeDrawCell(const TGrade &g, int linha, int coluna, int estado, QColor &fundo, bool &negrito) const;
    bool GradeKeyDown(const TGrade &g, int tecla);
    void EscolheCodigo(const TGrade &g);

    TGrade *FGrades = nullptr;  // six, in the order of the tabs
    TdmSIOPS *FDmSIOPS = nullptr;
    TListaSIOPS FLista;
    QString FAno;
    int FErros = 0;
    TGravacaoEmAndamento FGravacao;

public:
    bool RegPendenteSalvar = false;
};
