/*
 * Builds the entity pick list in code. LigaTriplo joins a query, a provider and a client data set
 * on the given connection or the one looked up by name. A grid shows the client data set, and Ok
 * and Cancela end the dialog with mrOk or mrCancel. The list is opened only by ShowModal, through
 * FormShow, and closed in the destructor after the grid lets go of it.
 */
#include "frame/LocalizaEmpresa.h"

#include "platform/db/Triplo.h"

#include "platform/os/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/os/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget *owner, TSQLConnection *conexao)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(512, 297);

    LigaTriplo(sqlLocEmpresa, dspLocEmpresa, cdsLocEmpresa,
               conexao ? conexao : Application.FindConnection(QStringLiteral("dm"), QStringLiteral("Conexao")),
               QStringLiteral("sqlLocEmpresa"), QStringLiteral("dspLocEmpresa"), QStringLiteral("cdsLocEmpresa"));
    dspLocEmpresa.Options = poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText | poUseQuoteChar;
    dspLocEmpresa.UpdateMode = upWhereKeyOnly;
    cdsLocEmpresa.CommandText = QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\nfrom TABEMPRESA \r\norder by NOME");

    gridpesquisa = new TDBGrid(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setColumns({{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"), 80},
                              {QStringLiteral("NOME"), QStringLiteral("NOME"), 0}});
    gridpesquisa->setTitleColors(QColor(70, 90, 120), Qt::white);
    gridpesquisa->setDataSet(&cdsLocEmpresa);
    gridpesquisa->OnDrawColumnCell = [](const TGridRow &row, int, bool selected, TGridCellStyle &style) {
        style.Foreground = Qt::black;
        // Rows alternate between two light shades by the parity of RecNo; the selected row's
        // colour replaces either shade.
        style.Background = row.RecNo % 2 ? QColor(239, 239, 230) : QColor(247, 247, 239);
        if (selected)
            style.Background = QColor(247, 222, 156);
    };
    // A double-click acts through the Ok button's click, so it ends the dialog with mrOk just as
    // Ok does.
    gridpesquisa->OnDblClick = [this] { gridpesquisaDblClick(); };

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Ok is the default button; Cancela is kept from becoming the default when it has the focus.
    btnOk->setDefault(true);
    btnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancela, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa);
    layout->addLayout(buttons);
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    // The grid is a child widget, deleted by the QDialog destructor after the data set members are
    // already destroyed, so it must drop its data set here.
    gridpesquisa->setDataSet(nullptr);
    cdsLocEmpresa.Close();
}

void TFrmPesquisaEmpresa::FormShow()
{
    cdsLocEmpresa.Open();
}

int TFrmPesquisaEmpresa::ShowModal()
{
    // The data set is opened before exec, so the grid already has rows when the dialog first
    // appears.
    FormShow();
    return exec();
}

void TFrmPesquisaEmpresa::reject()
{
    done(mrCancel);
}

void TFrmPesquisaEmpresa::gridpesquisaDblClick()
{
    btnOk->click();
}
