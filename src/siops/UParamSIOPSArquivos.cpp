#include "siops/UParamSIOPSArquivos.h"
#include "siops/BotoesOkCancela.h"

#include "frame/BaseDados.h"
#include "frame/GravaAlteracoes.h"
#include "frame/LocalizaEmpresa.h"
#include "base/Mensagens.h"
#include "platform/db/Field.h"
#include "platform/db/Triplo.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmParamSIOPSArquivos::TFrmParamSIOPSArquivos(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    SetControlName(this, QStringLiteral("FrmParamSIOPSArquivos"));
    setWindowTitle(QStringLiteral("Na Geração.."));
    setModal(true);

    LigaTriplo(sqlParamSIOPS, dspParamSIOPS, cdsParamSIOPS, &dm->Conexao, QStringLiteral("sqlParamSIOPS"),
               QStringLiteral("dspParamSIOPS"), QStringLiteral("cdsParamSIOPS"));
    dspParamSIOPS.Options = poAllowCommandText;
    dspParamSIOPS.UpdateMode = upWhereKeyOnly;

    lblCabecalho = new QLabel(QStringLiteral("Para os Arquivos ..."), this);
    SetControlName(lblCabecalho, QStringLiteral("lblCabecalho"));
    lblCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));

    DBRadioGroup2 = new TDBRadioGroup(this);
    SetControlName(DBRadioGroup2, QStringLiteral("DBRadioGroup2"));
    DBRadioGroup2->setTitle(QStringLiteral("Possui entidade de Saúde separada ?"));
    DBRadioGroup2->setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    DBRadioGroup2->setValues({QStringLiteral("S"), QStringLiteral("N")});

    PAINELEMPRESA = new QFrame(this);
    SetControlName(PAINELEMPRESA, QStringLiteral("PAINELEMPRESA"));
    Label1 = new QLabel(QStringLiteral("Entidade"), PAINELEMPRESA);
    SetControlName(Label1, QStringLiteral("Label1"));
    editempresa = new TDBEdit(PAINELEMPRESA);
    SetControlName(editempresa, QStringLiteral("editempresa"));
    Label1->setBuddy(editempresa);
    editempresa->setFixedWidth(70);
    SpeedButton4 = new QToolButton(PAINELEMPRESA);
    SetControlName(SpeedButton4, QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("..."));
    SetButtonHint(SpeedButton4, QStringLiteral("Consulta tabela de Entidades"));
    LABELEMPRESA = new QLabel(PAINELEMPRESA);
    SetControlName(LABELEMPRESA, QStringLiteral("LABELEMPRESA"));
    LABELEMPRESA->setMinimumWidth(260);
    // A long entity name goes on over a second line rather than being cut.
    LABELEMPRESA->setWordWrap(true);
    auto *empresa = new QHBoxLayout(PAINELEMPRESA);
    empresa->setContentsMargins(0, 0, 0, 0);
    empresa->addWidget(Label1);
    empresa->addWidget(editempresa);
    empresa->addWidget(SpeedButton4);
    empresa->addWidget(LABELEMPRESA, 1);
    PAINELEMPRESA->hide();

    QHBoxLayout *botoes = LinhaOkCancela(this, BitBtn1, BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCabecalho);
    layout->addWidget(DBRadioGroup2);
    layout->addWidget(PAINELEMPRESA);
    layout->addStretch();
    layout->addLayout(botoes);
    resize(460, 230);

    // The controls follow the data set from here on.
    DBRadioGroup2->setDataSet(&cdsParamSIOPS);
    DBRadioGroup2->setDataField(QStringLiteral("USA_FUNDO"));
    editempresa->setDataSet(&cdsParamSIOPS);
    editempresa->setDataField(QStringLiteral("CODIGO_EMPRESA"));

    DBRadioGroup2->OnChange = [this] { DBRadioGroup2Change(); };
    editempresa->OnExit = [this] { editempresaExit(); };
    OnEvent(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    OnEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    OnEvent(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

TFrmParamSIOPSArquivos::~TFrmParamSIOPSArquivos()
{
    // The controls let go of the data set before it goes.
    DBRadioGroup2->setDataSet(nullptr);
    editempresa->setDataSet(nullptr);
    cdsParamSIOPS.Close();
}

int TFrmParamSIOPSArquivos::ShowModal()
{
    Application.HandleEvent(this, [this] { FormShow(); });
    return exec();
}

bool TFrmParamSIOPSArquivos::EscolheuSim() const
{
    return DBRadioGroup2->ItemIndex() == 0;
}

QString TFrmParamSIOPSArquivos::NomeEmpresa(const QString &texto, bool *encontrada)
{
    if (encontrada)
        *encontrada = false;
    // The number goes in as a parameter: an empty or non-numeric text is no
    // entity at all, never a statement of its own.
    bool numero = false;
    const int empresa = texto.trimmed().toInt(&numero);
    if (!numero)
        return QString();
    TSQLQuery consulta;
    consulta.setSQLConnection(&dm->Conexao);
    consulta.SQL.setText(QStringLiteral("select nome from TABEMPRESA where empresa = :EMPRESA"));
    consulta.ParamByName(QStringLiteral("EMPRESA"))->setAsInteger(empresa);
    consulta.Open();
    const bool achou = !consulta.IsEmpty();
    const QString nome = achou ? consulta.FieldByName(QStringLiteral("nome"))->AsString() : QString();
    consulta.Close();
    if (encontrada)
        *encontrada = achou;
    return nome;
}

void TFrmParamSIOPSArquivos::FormShow()
{
    cdsParamSIOPS.Close();
    cdsParamSIOPS.CommandText = QStringLiteral("select * from PARAMSIOPS");
    cdsParamSIOPS.Open();
    // The database gives a new row its key; the window never fills CODIGO.
    if (TField *codigo = cdsParamSIOPS.FindField(QStringLiteral("CODIGO")))
        codigo->Required = false;

    if (!EscolheuSim()) {
        PAINELEMPRESA->hide();
    } else {
        LABELEMPRESA->setText(NomeEmpresa(cdsParamSIOPS.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString()));
        PAINELEMPRESA->show();
    }
}

void TFrmParamSIOPSArquivos::DBRadioGroup2Change()
{
    if (EscolheuSim()) {
        PAINELEMPRESA->show();
    } else {
        PAINELEMPRESA->hide();
        editempresa->Clear();
        LABELEMPRESA->clear();
    }
}

void TFrmParamSIOPSArquivos::editempresaExit()
{
    // The edit loses the focus as a save stills the input: the entity is
    // looked up on the connection the save is using, so not now.
    if (FGravacao.EmAndamento())
        return;
    if (editempresa->text().isEmpty()) {
        LABELEMPRESA->clear();
        return;
    }
    bool encontrada = false;
    const QString nome = NomeEmpresa(editempresa->text(), &encontrada);
    if (encontrada) {
        LABELEMPRESA->setText(nome);
    } else {
        LABELEMPRESA->clear();
        SpeedButton4Click();
    }
}

void TFrmParamSIOPSArquivos::MostraEmpresa(const QString &empresa)
{
    // What the search gives is the user's input as much as what is typed:
    // it goes into the row, which is put into edit state for it.
    if (cdsParamSIOPS.Active() && cdsParamSIOPS.State() != dsEdit && cdsParamSIOPS.State() != dsInsert)
        cdsParamSIOPS.Edit();
    editempresa->setText(empresa);
}

void TFrmParamSIOPSArquivos::SpeedButton4Click()
{
    TFrmPesquisaEmpresa pesquisa(this);
    if (pesquisa.ShowModal() == mrOk && !pesquisa.cdsLocEmpresa.IsEmpty()) {
        MostraEmpresa(pesquisa.cdsLocEmpresa.FieldByName(QStringLiteral("empresa"))->AsString());
        LABELEMPRESA->setText(pesquisa.cdsLocEmpresa.FieldByName(QStringLiteral("nome"))->AsString());
    } else {
        MostraEmpresa(QString());
        LABELEMPRESA->clear();
        editempresa->setFocus();
    }
}

void TFrmParamSIOPSArquivos::BitBtn1Click()
{
    if (EscolheuSim() && editempresa->text().isEmpty()) {
        MENSAGEM(QStringLiteral("Por favor, escolha uma entidade da saúde."), mtInformation, {mbOK});
        editempresa->setFocus();
        return;
    }
    TOpcoesGravacao opcoes;
    opcoes.MensagemSucesso = QStringLiteral("Salvo com sucesso!");
    // The window keeps answering while the save waits, so that "Cancela"
    // can abandon it; the input stays still meanwhile.
    opcoes.Andamento = &FGravacao;
    opcoes.Bloqueados = {DBRadioGroup2, PAINELEMPRESA, BitBtn1};
    // A failed save keeps the window and the input: the user reads why and
    // may correct it or cancel.
    const TResultadoGravacao resultado = GravaAlteracoes(cdsParamSIOPS, dm->Conexao, FErros, opcoes);
    if (resultado.Gravou)
        done(mrOk);
}

void TFrmParamSIOPSArquivos::BitBtn2Click()
{
    if (FGravacao.EmAndamento()) {
        FGravacao.PerguntaAbandono();
        return;
    }
    if (cdsParamSIOPS.State() == dsEdit || cdsParamSIOPS.State() == dsInsert)
        cdsParamSIOPS.Cancel();
    done(mrCancel);
}

void TFrmParamSIOPSArquivos::reject()
{
    Application.HandleEvent(this, [this] { BitBtn2Click(); });
}
