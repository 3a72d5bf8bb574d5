// The relationship screen's print: the accounts of the visible revenue or
// expense tab with their SIOPS codes, under the entity's header.

#include "siops/URelacionar.h"

#include "frame/BaseDados.h"
#include "platform/ui/PageControl.h"

namespace {

const double kLargura = 210 - 2 * 6.35;

// Sets bold and the size (8 unless given) on the element and returns that same element, so a call
// can wrap an Add... call and still end in .Name.
TReportElement &Negrito(TReportElement &e, double tamanho = 8)
{
    e.Font.Bold = true;
    e.Font.Size = tamanho;
    return e;
}

}  // namespace

// Builds one report holding both layouts at once: the revenue and expense titles share the same
// spot at y 18, and both column sets share the heading line at y 28 and the detail band;
// MostraLayout hides the layout not being printed.
void TFRelacionar::MontaRelatorio()
{
    Relatorio.Name = QStringLiteral("Relatorio");
    Relatorio.Orientation = QPageLayout::Portrait;

    TReportBand &cab = Relatorio.PageHeader;
    cab.Height = 36;
    cab.AddDBImage(&dm->ppLogo, QStringLiteral("LOGO"), QRectF(0, 0, 22, 20)).Name = QStringLiteral("ppLogo");
    // The client name runs from x 25 to 70 short of the right edge, which leaves room for the page
    // number block starting at kLargura - 45.
    Negrito(cab.AddDBText(&dm->ppCliente, QStringLiteral("CLNT1"), QRectF(25, 0, kLargura - 70, 6)), 11).Name =
        QStringLiteral("dbCLNT1");
    cab.AddSystemVariable(TSystemVariable::PageNofM, QRectF(kLargura - 45, 0, 45, 5)).Name = QStringLiteral("ppPagina");
    cab.AddDBText(&dm->ppCliente, QStringLiteral("ENDERE"), QRectF(25, 6, kLargura - 70, 5));
    cab.AddDBText(&dm->ppCliente, QStringLiteral("CGC"), QRectF(25, 11, 60, 5));
    cab.AddLabel(QStringLiteral("Exercício:"), QRectF(kLargura - 45, 6, 20, 5), Qt::AlignRight | Qt::AlignVCenter);
    cab.AddDBText(&dm->ppCliente, QStringLiteral("MEXER"), QRectF(kLargura - 24, 6, 24, 5));
    // Both titles are named because MostraLayout picks them by name prefix and takes the document
    // name from the visible one.
    Negrito(cab.AddLabel(QStringLiteral("Relacionamento das Tabelas [Receita]"), QRectF(25, 18, kLargura - 25, 6)), 11)
        .Name = QStringLiteral("lblTituloReceita");
    Negrito(cab.AddLabel(QStringLiteral("Relacionamento das Tabelas [Despesa]"), QRectF(25, 18, kLargura - 25, 6)), 11)
        .Name = QStringLiteral("lblTituloDespesa");
    cab.AddLine(QRectF(0, 26, kLargura, 0));
    // Column headings of each layout, on the header's last line.
    struct Coluna
    {
        const char *nome;
        QString titulo;
        const char *campo;
        double x, largura;
        QString mascara;
    };
    // The last column's width is kLargura less its x, so it ends exactly at the right edge: 78 +
    // (197.3 - 78) = 197.3.
    const Coluna receita[] = {
        {"Receita1", QStringLiteral("Código Siops"), "CONTA_SIOPS_2016", 0, 28, MascaraCodigoSIOPS(true)},
        {"Receita2", QStringLiteral("Ficha"), "FICHA", 30, 14, QString()},
        {"Receita3", QStringLiteral("Código da Receita"), "CODRE", 46, 30, QString()},
        {"Receita4", QStringLiteral("Descrição da Receita"), "NOMRE", 78, kLargura - 78, QString()},
    };
    const Coluna despesa[] = {
        {"Despesa1", QStringLiteral("Código Siops"), "CONTA_SIOPS_2016", 0, 32, MascaraCodigoSIOPS(false)},
        {"Despesa2", QStringLiteral("Código da Despesa"), "CATEC", 34, 30, QString()},
        {"Despesa3", QStringLiteral("Descrição da Despesa"), "NOME", 66, kLargura - 66, QString()},
    };
    Relatorio.Detail.Height = 4.5;
    // Each column gets a bold heading named "lbl" + nome and a detail field named "db" + nome;
    // MostraLayout switches layouts by these prefixes ("lblReceita", "dbReceita"), so renaming a
    // column entry breaks the switch.
    auto monta = [&](const Coluna &c, TDBPipeline *pipeline) {
        Negrito(cab.AddLabel(c.titulo, QRectF(c.x, 28, c.largura, 6))).Name = QStringLiteral("lbl") + QLatin1String(c.nome);
        TReportElement &d = Relatorio.Detail.AddDBText(pipeline, QLatin1String(c.campo), QRectF(c.x, 0, c.largura, 4.5));
        d.Name = QStringLiteral("db") + QLatin1String(c.nome);
        d.Mask = c.mascara;
    };
    for (const Coluna &c : receita)
        monta(c, &ppReceita);
    for (const Coluna &c : despesa)
        monta(c, &ppDespesa);
    cab.AddLine(QRectF(0, 35, kLargura, 0));

    // Opens the client and logo data that feed the header only when they are closed, so an already
    // open set is not reopened.
    Relatorio.BeforePrint = [](TReport &) {
        if (!dm->cdsCliente.Active())
            dm->cdsCliente.Open();
        if (!dm->cdsLogo.Active())
            dm->cdsLogo.Open();
    };
}

// Header elements with neither prefix, such as the logo, client fields and lines, stay as they
// are.
void TFRelacionar::MostraLayout(bool receita)
{
    for (TReportElement &e : Relatorio.PageHeader.Elements) {
        if (e.Name.startsWith(QLatin1String("lblTituloReceita")) || e.Name.startsWith(QLatin1String("lblReceita")))
            e.Visible = receita;
        else if (e.Name.startsWith(QLatin1String("lblTituloDespesa")) || e.Name.startsWith(QLatin1String("lblDespesa")))
            e.Visible = !receita;
    }
    // The equality shows the revenue fields only for revenue and every other field only for
    // expense: dbDespesa1 with receita false gives false == false, so it is shown.
    for (TReportElement &e : Relatorio.Detail.Elements)
        e.Visible = e.Name.startsWith(QLatin1String("dbReceita")) == receita;
    // The preview and the saved files go by the printed title.
    if (const TReportElement *titulo = Relatorio.PageHeader.FindElement(receita ? QStringLiteral("lblTituloReceita")
                                                                                 : QStringLiteral("lblTituloDespesa")))
        Relatorio.DocumentName = titulo->Text;
}

void TFRelacionar::BntImprimirClick()
{
    TTabSheet *tipo = RzPageControlTipo->ActivePage();
    // The deduction page has no printed layout.
    if (tipo != TabSheetReceita && tipo != TabSheetDespesa)
        return;
    const bool receita = tipo == TabSheetReceita;
    TClientDataSet *dados = DadosVisiveis();
    // The pipeline of the layout not printed gets no dataset, so only the printed layout's
    // pipeline carries the visible tab's data.
    ppReceita.setDataSet(receita ? dados : nullptr);
    ppDespesa.setDataSet(receita ? nullptr : dados);
    Relatorio.DataPipeline = receita ? &ppReceita : &ppDespesa;
    MostraLayout(receita);
    Relatorio.Print(this);
}
