// Qt's own texts as the started program shows them: the file dialog's
// labels and buttons and an edit's context menu in Portuguese; the reasons
// the program gives stay Portuguese with Qt's translations in force.

#include "ProgramaFixture.h"

#include "platform/os/SystemReasons.h"
#include "platform/ui/FileDialog.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QXmlStreamReader>

namespace {

QString semAtalho(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

QStringList textos(const QList<QLabel *> &rotulos)
{
    QStringList lista;
    for (const QLabel *r : rotulos)
        lista << semAtalho(r->text());
    return lista;
}

} // namespace

TEST_F(ProgramaTest, QtFileDialogSpeaksPortugueseOnceTheProgramStarted)
{
    inicia();
    ASSERT_TRUE(programa->frmPrincipalSIOPS2022);

    for (const TFileDialogKind tipo : {TFileDialogKind::Save, TFileDialogKind::Open}) {
        const bool salvar = tipo == TFileDialogKind::Save;
        SCOPED_TRACE(salvar ? "Save" : "Open");
        QString aceitar, cancelar;
        QStringList rotulos;
        const bool viu = NaJanela<QFileDialog>(
            [&] {
                TFileDialogRequest pedido;
                pedido.Kind = tipo;
                pedido.Title = QStringLiteral("Exportar");
                pedido.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
                pedido.InitialDir = inst.root();
                ExecuteFileDialog(programa->frmPrincipalSIOPS2022.get(), pedido);
            },
            [&](QFileDialog *janela) {
                auto *botoes = janela->findChild<QDialogButtonBox *>();
                ASSERT_TRUE(botoes);
                for (QAbstractButton *b : botoes->buttons()) {
                    if (botoes->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        aceitar = semAtalho(b->text());
                    else if (botoes->buttonRole(b) == QDialogButtonBox::RejectRole)
                        cancelar = semAtalho(b->text());
                }
                rotulos = textos(janela->findChildren<QLabel *>());
            });
        ASSERT_TRUE(viu);
        EXPECT_EQ(aceitar, salvar ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
        EXPECT_EQ(cancelar, QStringLiteral("Cancelar"));
        for (const char *ingles : {"Look in:", "File name:", "Files of type:"})
            EXPECT_FALSE(rotulos.contains(QLatin1String(ingles))) << ingles;
        for (const QString &portugues : {QStringLiteral("Procurar em:"), QStringLiteral("Nome do arquivo:")})
            EXPECT_TRUE(rotulos.contains(portugues)) << rotulos.join(u'|').toStdString();
    }
}

TEST_F(ProgramaTest, EditContextMenuSpeaksPortugueseOnceTheProgramStarted)
{
    inicia();
    QLineEdit edit(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList acoes;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            acoes << semAtalho(a->text()).section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_TRUE(acoes.contains(QStringLiteral("Copiar"))) << acoes.join(u'|').toStdString();
    EXPECT_TRUE(acoes.contains(QStringLiteral("Colar"))) << acoes.join(u'|').toStdString();
    EXPECT_FALSE(acoes.contains(QStringLiteral("Copy"))) << acoes.join(u'|').toStdString();
}

TEST_F(ProgramaTest, ReasonsStayPortugueseWithQtsTranslationsInForce)
{
    inicia();
    QXmlStreamReader leitor(QByteArray("<DATAPACKET><METADATA>"));
    while (!leitor.atEnd())
        leitor.readNext();
    EXPECT_EQ(XmlErrorReason(leitor), QStringLiteral("fim prematuro do documento (arquivo incompleto)"));

    const QString pasta = inst.root() + QStringLiteral("pasta_lida");
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile arquivo(pasta);
    EXPECT_FALSE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileErrorReason(arquivo), QStringLiteral("é uma pasta"));
}
