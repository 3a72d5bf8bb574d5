/*
 * Builds the report dialog in code: a bimester combo that starts with no choice, a revenue or
 * expense radio pair (ids 0 and 1), and print and close buttons, with its own SIOPS and report
 * data modules parented to it. Printing turns the chosen bimester into a cumulative period from
 * January 1 of the exercise to the last day of the bimester's second month. It then fills the
 * report module's public fields and calls its IMPRIMIR while a wait window is shown.
 */
#include "siops/URelatorio.h"

#include "frame/BaseDados.h"
#include "frame/UAguardeVista.h"
#include "base/Mensagens.h"
#include "platform/os/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlName.h"
#include "siops/UdmRelatorio.h"
#include "engine/UdmSIOPS.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

// The destructor clears this pointer only while it still points at the dialog being destroyed.
TfrmRelatorio *frmRelatorio = nullptr;

TfrmRelatorio::TfrmRelatorio(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    SetControlName(this, QStringLiteral("frmRelatorio"));
    setWindowTitle(QStringLiteral("Relatórios"));
    setModal(true);

    lblTitulo = new QLabel(QStringLiteral("..:: SIOPS ::.."), this);
    SetControlName(lblTitulo, QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #1f3f7f;"));

    GroupBox1 = new QGroupBox(QStringLiteral("Bimestre de Referência"), this);
    SetControlName(GroupBox1, QStringLiteral("GroupBox1"));
    cboReferencia = new TComboBox(GroupBox1);
    SetControlName(cboReferencia, QStringLiteral("cboReferencia"));
    cboReferencia->addItems({QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
                             QStringLiteral("2º Bimestre (Março - Abril)"), QStringLiteral("3º Bimestre (Maio - Junho)"),
                             QStringLiteral("4º Bimestre (Julho - Agosto)"),
                             QStringLiteral("5º Bimestre (Setembro - Outubro)"),
                             QStringLiteral("6º Bimestre (Novembro - Dezembro)")});
    // Index -1 leaves no bimester chosen, and BtnImprimirClick refuses to print until one is.
    cboReferencia->setCurrentIndex(-1);
    (new QVBoxLayout(GroupBox1))->addWidget(cboReferencia);

    GroupBox2 = new QGroupBox(QStringLiteral("Relatórios"), this);
    SetControlName(GroupBox2, QStringLiteral("GroupBox2"));
    rbReceita = new QRadioButton(QStringLiteral("Receita"), GroupBox2);
    SetControlName(rbReceita, QStringLiteral("rbReceita"));
    rbDespesa = new QRadioButton(QStringLiteral("Despesa"), GroupBox2);
    SetControlName(rbDespesa, QStringLiteral("rbDespesa"));
    TipoRelatorio = new QButtonGroup(this);
    TipoRelatorio->setObjectName(QStringLiteral("TipoRelatorio"));
    // These ids are what BtnImprimirClick compares with: only id 1 selects "Despesa", anything
    // else prints "Receita".
    TipoRelatorio->addButton(rbReceita, 0);
    TipoRelatorio->addButton(rbDespesa, 1);
    rbReceita->setChecked(true);
    auto *tipos = new QHBoxLayout(GroupBox2);
    tipos->addWidget(rbReceita);
    tipos->addWidget(rbDespesa);

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    SetControlName(BtnImprimir, QStringLiteral("BtnImprimir"));
    btncancel = new QPushButton(QStringLiteral("Fechar"), this);
    SetControlName(btncancel, QStringLiteral("btncancel"));
    // Keeps Fechar from becoming the button Enter presses while it has focus.
    btncancel->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(btncancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(botoes);
    resize(380, 230);

    // Both modules are children of the dialog and are freed with it.
    FDmSIOPS = new TdmSIOPS(this);
    FDmRelatorio = new TdmRelatorio(this);

    OnEvent(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    OnEvent(btncancel, &QPushButton::clicked, this, [this] { close(); });
}

TfrmRelatorio::~TfrmRelatorio()
{
    if (frmRelatorio == this)
        frmRelatorio = nullptr;
}

int TfrmRelatorio::ShowModal()
{
    return exec();
}

void TfrmRelatorio::BtnImprimirClick()
{
    if (cboReferencia->currentIndex() < 0) {
        MENSAGEM(QStringLiteral("Escolha o Bimestre de Referência."), mtInformation, {mbOK});
        cboReferencia->setFocus();
        return;
    }
    // The bimester number comes from the first character of the item text, so the items must keep
    // starting with a digit 1 to 6: "3º Bimestre (Maio - Junho)" gives n 3 and mes 6.
    const int n = cboReferencia->currentText().left(1).toInt();
    const int mes = 2 * n;
    const int ano = ANO_EXERCICIO;
    // For n 1, mes is 2 and fim is the last day of February of the exercise year, as
    // ULTIMO_DIA_MES gives it.
    const QDate fim(ano, mes, ULTIMO_DIA_MES(quint16(mes), quint16(ano)));

    // Held by unique_ptr, the wait window is destroyed when the method returns, after IMPRIMIR,
    // including when it throws.
    auto aguarde = std::make_unique<TfrmAguardeVista>();
    aguarde->show();
    TdmRelatorio &rel = *FDmRelatorio;
    rel.relatorio = TipoRelatorio->checkedId() == 1 ? QStringLiteral("Despesa") : QStringLiteral("Receita");
    rel.BIMESTRE = QString::number(n);
    rel.dataIni = QDateTime(QDate(ano, 1, 1), QTime(0, 0));
    rel.dataFim = QDateTime(fim, QTime(0, 0));
    rel.ANO = QString::number(ano);
    // DTF_R is set only for the revenue report; for expense it keeps whatever value it had before.
    if (rel.relatorio == QLatin1String("Receita"))
        rel.DTF_R = fim.toString(QStringLiteral("dd.MM.yyyy"));
    rel.IMPRIMIR();
}
