/*
 * Reads and saves one module flag, CADCLI.SIOPS_FONTE, held as "S" or "N", through a single check
 * box. ShowModal runs FormShow before the modal loop, so the box already holds the stored value
 * and its matching caption and colour when the window appears. "OK" writes the flag with a direct
 * UPDATE and logs it; "Cancela", Escape and the close box end the dialog without writing. Every
 * way out goes through done, which closes the client query of dm before the dialog ends.
 */
#include "siops/UParamSIOPS.h"
#include "siops/BotoesOkCancela.h"

#include "frame/BaseDados.h"
#include "frame/Dados_Log.h"
#include "platform/db/Field.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ControlName.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The two values the column takes: a ticked box gives "S", any other state "N".
QString Marca(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

TFrmParamSIOPS::TFrmParamSIOPS(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    SetControlName(this, QStringLiteral("FrmParamSIOPS"));
    setWindowTitle(QStringLiteral("Na Geração.."));
    setModal(true);

    lblCabecalho = new QLabel(QStringLiteral("Nos Relatórios ..."), this);
    SetControlName(lblCabecalho, QStringLiteral("lblCabecalho"));
    lblCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));

    GroupBox1 = new QGroupBox(QStringLiteral("Desconsiderar a FONTE_STN  de Recursos de anos anteriores?"), this);
    SetControlName(GroupBox1, QStringLiteral("GroupBox1"));
    chSIOPS_FONTE = new QCheckBox(GroupBox1);
    SetControlName(chSIOPS_FONTE, QStringLiteral("chSIOPS_FONTE"));
    auto *grupo = new QVBoxLayout(GroupBox1);
    grupo->addWidget(chSIOPS_FONTE);

    QHBoxLayout *botoes = LinhaOkCancela(this, BitBtn1, BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCabecalho);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    layout->addLayout(botoes);
    resize(420, 170);

    OnEvent(chSIOPS_FONTE, &QCheckBox::clicked, this, [this] { chSIOPS_FONTEClick(); });
    OnEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    OnEvent(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

int TFrmParamSIOPS::ShowModal()
{
    // FormShow has to run before exec starts the modal loop, or the box would first appear
    // unticked whatever is stored.
    Application.HandleEvent(this, [this] { FormShow(); });
    return exec();
}

void TFrmParamSIOPS::FormShow()
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&dm->Conexao);
    // With no where clause, the box follows the first row the query returns.
    consulta.SQL.setText(QStringLiteral(" select SIOPS_FONTE from cadcli"));
    consulta.Open();
    // Any stored value other than "S", null included, leaves the box unticked.
    chSIOPS_FONTE->setChecked(consulta.FieldByName(QStringLiteral("SIOPS_FONTE"))->AsString() == QLatin1String("S"));
    consulta.Close();
    // setChecked does not emit clicked, so the handler is called here to bring the caption and
    // colour in line with the loaded value.
    chSIOPS_FONTEClick();
}

void TFrmParamSIOPS::chSIOPS_FONTEClick()
{
    const bool marcado = chSIOPS_FONTE->isChecked();
    // Ticked reads "Sim" in blue; unticked reads "Não" in red.
    chSIOPS_FONTE->setText(marcado ? QStringLiteral("Sim") : QStringLiteral("Não"));
    QPalette cores = chSIOPS_FONTE->palette();
    cores.setColor(QPalette::WindowText, marcado ? QColor(0, 0, 255) : QColor(255, 0, 0));
    chSIOPS_FONTE->setPalette(cores);
}

void TFrmParamSIOPS::BitBtn1Click()
{
    const QString valor = Marca(chSIOPS_FONTE->isChecked());
    // The UPDATE has no where clause, so every CADCLI row takes the value, which Marca limits to
    // "S" or "N".
    dm->Conexao.ExecuteDirect(QStringLiteral("UPDATE CADCLI set SIOPS_FONTE = '") + valor + QStringLiteral("'"));
    GRAVA_LOG(dm->qrAtu, QStringLiteral("A"), QStringLiteral("CADCLI"), QStringLiteral("SIOPS_FONTE = ") + valor);
    done(mrOk);
}

void TFrmParamSIOPS::BitBtn2Click()
{
    // Only a client query left in edit state is cancelled; a null dm is allowed here.
    if (dm && dm->qrCliente.State() == dsEdit)
        dm->qrCliente.Cancel();
    done(mrCancel);
}

void TFrmParamSIOPS::reject()
{
    // reject goes through "Cancela" instead of QDialog::reject, and that handler's done(mrCancel)
    // is what ends the dialog.
    Application.HandleEvent(this, [this] { BitBtn2Click(); });
}

void TFrmParamSIOPS::done(int r)
{
    // FormClose runs before the base class hides the window, and it runs for OK, "Cancela", Escape
    // and the close box alike.
    Application.HandleEvent(this, [this] { FormClose(); });
    QDialog::done(r);
}

void TFrmParamSIOPS::FormClose()
{
    if (dm)
        dm->qrCliente.Close();
}
