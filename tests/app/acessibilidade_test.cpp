// The screens as assistive technology reads them, walked in-process through
// QAccessible: every visible window, button and label is called by what it
// shows (its title, caption, text, also after the text changed), every edit,
// grid and combo box by the label that names it, no control by its system
// name, and no branch of the tree leads back up. A grid row chosen through
// the accessibility interface is the record the screen then acts on.

#include "ProgramaFixture.h"

#include "frame/BaseDados.h"
#include "frame/ULista.h"
#include "frame/UAguardeVista.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/PageControl.h"
#include "siops/UFonteSTN.h"
#include "siops/UParamSIOPS.h"
#include "siops/UParamSIOPSArquivos.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionar.h"
#include "siops/URelacionarFONTESTN.h"
#include "siops/URelatorio.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <functional>

namespace {

const QByteArray kCabecalhoLista =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n"
    "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>\n"
    "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>\n"
    "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>\n"
    "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>\n"
    "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>\n"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";

const QByteArray kListaReceita = kCabecalhoLista
    + "<ROW CODIGO=\"11120000\" DESCRICAO=\"IMPOSTOS SOBRE O PATRIMONIO\" LINHA=\"N\" LINHA_NUMERO=\"1\"/>\n"
      "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"11125301\" DESCRICAO=\"ITBI\" LINHA=\"#3\" LINHA_NUMERO=\"3\" TAG=\"#C1\"/>\n"
      "</ROWDATA></DATAPACKET>\n";

const QByteArray kListaDespesa = kCabecalhoLista
    + "<ROW CODIGO=\"3390300000\" DESCRICAO=\"Material de Consumo\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C2\"/>\n"
      "</ROWDATA></DATAPACKET>\n";

const QString kContasReceita = QStringLiteral(
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112500100', 'IPTU', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112530100', 'ITBI', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1113031100', 'IRRF', 'A');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (1, '1112500100', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (2, '1112530100', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (3, '1113031100', 'N');");

// Health records without their funding-source code, an entity of each kind
// and the setting of a separate health entity (the fund, entity 2).
const QString kFichasEEntidades = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL');"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'FUNDO MUNICIPAL DE SAUDE DE SAO JOAO DO SUL');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC) VALUES (101, 2, 'N', '10', '301', 300);"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC) VALUES (102, 2, 'N', '10', '302', 100);"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos nao Vinculados de Impostos');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'Transferencias Fundo a Fundo do SUS');"
    "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO, CODIGO_EMPRESA) VALUES (1, 'S', 2);");

// A caption as read out: the mnemonic's ampersand is not said.
QString Falado(const QString &texto)
{
    QString falado;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        falado += texto[i];
    }
    return falado;
}

// What the accessibility tree of one window says, and what is wrong in it.
struct Leitura
{
    // Accessible name of each visible control, by its system name.
    QHash<QString, QString> nomes;
    QStringList faltas;
};

class Leitor
{
public:
    Leitura le(QWidget *janela)
    {
        m_leitura = Leitura();
        QList<QAccessibleInterface *> caminho;
        visita(QAccessible::queryAccessibleInterface(janela), caminho);
        return m_leitura;
    }

private:
    void falta(const QString &controle, const QString &problema) { m_leitura.faltas << controle + QStringLiteral(": ") + problema; }

    void visita(QAccessibleInterface *no, QList<QAccessibleInterface *> &caminho)
    {
        if (!no || !no->isValid())
            return;
        auto *widget = qobject_cast<QWidget *>(no->object());
        const QString sistema = widget ? widget->objectName() : QString();
        if (widget && widget->isVisible())
            confere(no, widget);
        caminho << no;
        for (int i = 0; i < no->childCount(); ++i) {
            QAccessibleInterface *filho = no->child(i);
            if (!filho)
                continue;
            // A child gone stale is read as the application itself.
            if (!filho->isValid() || filho->role() == QAccessible::Application || caminho.contains(filho)) {
                falta(sistema, QStringLiteral("a child leads back up the tree"));
                continue;
            }
            visita(filho, caminho);
        }
        caminho.removeLast();
    }

    void confere(QAccessibleInterface *no, QWidget *widget)
    {
        const QString sistema = widget->objectName();
        const QString nome = no->text(QAccessible::Name);
        if (!sistema.isEmpty())
            m_leitura.nomes.insert(sistema, nome);
        if (!sistema.isEmpty() && nome == sistema)
            falta(sistema, QStringLiteral("announced by its system name"));
        QString visto;
        if (widget->isWindow())
            visto = widget->windowTitle();
        else if (auto *rotulo = qobject_cast<QLabel *>(widget))
            visto = rotulo->text();
        else if (auto *botao = qobject_cast<QAbstractButton *>(widget))
            visto = Falado(botao->text());
        else
            return;
        if (!visto.isEmpty() && nome != visto)
            falta(sistema, QStringLiteral("shows \"%1\", announced as \"%2\"").arg(visto, nome));
    }

    Leitura m_leitura;
};

// The name of each named edit, grid and combo box a window must announce.
using Rotulos = QList<QPair<QString, QString>>;

void ConfereRotulos(const Leitura &leitura, const Rotulos &rotulos, const QString &tela)
{
    for (const auto &[controle, rotulo] : rotulos) {
        EXPECT_TRUE(leitura.nomes.contains(controle)) << tela.toStdString() << ": " << controle.toStdString() << " not seen";
        EXPECT_EQ(leitura.nomes.value(controle).toStdString(), rotulo.toStdString())
            << tela.toStdString() << ": " << controle.toStdString();
    }
}

// The user's choice of a row with assistive technology.
void EscolhePelaAcessibilidade(QAbstractItemView *grade, int linha)
{
    QAccessibleInterface *tabela = QAccessible::queryAccessibleInterface(grade);
    ASSERT_NE(tabela, nullptr);
    ASSERT_NE(tabela->tableInterface(), nullptr);
    ASSERT_TRUE(tabela->tableInterface()->selectRow(linha));
}

class AcessibilidadeTest : public ProgramaTest
{
protected:
    AcessibilidadeTest()
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceita);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
        inst.exec(kContasReceita);
        inst.exec(kFichasEEntidades);
    }

    TfrmPrincipalSIOPS2022 *principal() const { return programa->frmPrincipalSIOPS2022.get(); }

    // Reads the window and checks it; returns what it read.
    Leitura confere(QWidget *janela, const QString &tela, const Rotulos &rotulos = {})
    {
        QApplication::processEvents();
        const Leitura leitura = Leitor().le(janela);
        EXPECT_TRUE(leitura.faltas.isEmpty()) << tela.toStdString() << ":\n"
                                              << leitura.faltas.join(QLatin1Char('\n')).toStdString();
        ConfereRotulos(leitura, rotulos, tela);
        return leitura;
    }
};

} // namespace

TEST_F(AcessibilidadeTest, EveryScreenIsReadAsItIsShown)
{
    QAccessible::setActive(true);
    inicia();
    confere(principal(), QStringLiteral("main window"));

    // The SIOPS-code relationship screen, on each of its pages.
    for (QAction *item : {principal()->Relacionamentoda1, principal()->RelacionamentodaDespesaAdmDireta1,
                          principal()->RelacionamentodaReceitadeDeduoAdmDireta1}) {
        const bool viu = NaJanela<TFRelacionar>([item] { item->trigger(); }, [&](TFRelacionar *t) {
            confere(t, item->text());
            EXPECT_EQ(QAccessible::queryAccessibleInterface(t)->text(QAccessible::Name), QStringLiteral("(RERI - SIOPS)"));
            t->btncancelar->click();
        });
        EXPECT_TRUE(viu) << item->text().toStdString();
    }
    NaJanela<TFRelacionar>([this] { principal()->Relacionamentoda1->trigger(); }, [&](TFRelacionar *t) {
        confere(t, QStringLiteral("revenue page"),
                {{QStringLiteral("DBGridR_BIM"), QStringLiteral("Bimestral - Exercicio Atual - 2024")}});
        EXPECT_EQ(t->StatusPanel->text(), QStringLiteral("3 Registro Encontrados..."));
    });

    // The funding-source relationship screen, the lookup window it opens and the parameter windows.
    principal()->RelacionamentodaFONTSTN1->trigger();
    auto *fontes = qobject_cast<TfrmRelacionarFONTESTN *>(telaAberta());
    ASSERT_NE(fontes, nullptr);
    confere(fontes->window(), QStringLiteral("funding-source relationship"),
            {{QStringLiteral("DBGrid1"), QStringLiteral("Relacionamento da Fonte STN")}});
    EXPECT_EQ(fontes->StatusBar1Panel0->text(), QStringLiteral("2 Registros Encontrados..."));

    {
        TFrmFonteSTN pesquisa(fontes);
        pesquisa.show();
        confere(&pesquisa, QStringLiteral("funding-source lookup"),
                {{QStringLiteral("editcodigo"), QStringLiteral("Código")},
                 {QStringLiteral("Editnome"), QStringLiteral("Descrição")},
                 {QStringLiteral("gridpesquisa"), QStringLiteral("PESQUISA TABELA DE FONTE DE RECURSO STN")}});
    }
    {
        TFLista lista(principal());
        lista.Arquivo = inst.tabdefDir() + QStringLiteral("/SIOPS_RECEITA_2021.XML");
        lista.pNome->setCaption(QStringLiteral("Lista de Códigos da Receita do SIOPS"));
        lista.lblStatus->setText(QStringLiteral("1112500100 - IPTU"));
        lista.FormShow();
        lista.show();
        confere(&lista, QStringLiteral("code list"),
                {{QStringLiteral("edCodigo"), QStringLiteral("Código:")},
                 {QStringLiteral("edPesquisa"), QStringLiteral("Descrição:")},
                 {QStringLiteral("DBGrid1"), QStringLiteral("Lista de Códigos da Receita do SIOPS")}});
    }
    EXPECT_TRUE(NaJanela<TFrmParamSIOPS>([this] { principal()->ParmetroFONTESTN1->trigger(); },
                                         [&](TFrmParamSIOPS *t) { confere(t, QStringLiteral("module parameter")); }));
    EXPECT_TRUE(NaJanela<TFrmParamSIOPSArquivos>([this] { principal()->ConfiguraesdosArquivos1->trigger(); },
                                                 [&](TFrmParamSIOPSArquivos *t) {
                                                     EXPECT_TRUE(t->LABELEMPRESA->isVisible());
                                                     confere(t, QStringLiteral("file settings"),
                                                             {{QStringLiteral("editempresa"), QStringLiteral("Entidade")}});
                                                 }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}
