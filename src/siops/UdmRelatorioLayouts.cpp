// The four layouts of the report data module: revenue and health expense by
// SIOPS code, portrait for bimesters 1 to 5, landscape for the sixth with
// the next exercise's budget (and, for expenses, the unpaid commitments).

#include "siops/UdmRelatorio.h"

#include "frame/BaseDados.h"
#include "platform/db/ClientDataSet.h"

namespace {

// Two decimals with digit grouping, and a leading minus for negatives. For example, -1234.5 shows
// as -1,234.50.
const QString kFormato = QStringLiteral("#,0.00;-#,0.00");

// One report column: its heading, the dataset field it shows, and how that field is laid out and
// totalled.
struct Coluna
{
    QStringList titulo;   // stacked heading lines
    QString campo;
    double largura;       // millimetres
    bool valor;           // an amount: right-aligned, formatted, summed
};

// Printable width in millimetres of an A4 page, 210 wide in portrait and 297 in landscape, minus
// the left and right margins. For example, 10 mm margins give 190 in portrait.
double LarguraUtil(const TReport &rel)
{
    const double pagina = rel.Orientation == QPageLayout::Portrait ? 210 : 297;
    return pagina - rel.Margins.left() - rel.Margins.right();
}

// Column headings, lines, group sums and totals for a list of columns.
void MontaColunas(TReport &rel, TDBPipeline &pipeline, const QList<Coluna> &colunas,
                  const QList<TReportGroup *> &grupos, double alturaTitulo)
{
    // Columns are placed left to right in list order, with x accumulating their widths. The
    // callers size the description column so that the widths add up to this width.
    const double largura = LarguraUtil(rel);
    rel.ColumnHeader.Height = alturaTitulo + 1;
    double x = 0;
    for (const Coluna &c : colunas) {
        // The heading lines share the heading height evenly. A height of 10 with three lines gives
        // about 3.33 mm each; a height of 8 with two lines gives 4 mm each.
        const double linha = alturaTitulo / c.titulo.size();
        for (int i = 0; i < c.titulo.size(); ++i) {
            TReportElement &t = rel.ColumnHeader.AddLabel(
                c.titulo[i], QRectF(x, i * linha, c.largura, linha),
                (c.valor ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            // Three stacked lines fit their column only in a smaller type.
            t.Font.Size = c.titulo.size() > 2 ? 6 : 7;
            t.Font.Bold = true;
        }
        TReportElement &d = rel.Detail.AddDBText(&pipeline, c.campo, QRectF(x, 0, c.largura, 4),
                                                 (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Detail elements are named db plus the field, such as dbREALIZADO, and the summary totals
        // are named total plus the field.
        d.Name = QStringLiteral("db") + c.campo;
        d.Font.Size = 7;
        // A long description goes on over further lines of its column
        // instead of being cut off or running into the amounts.
        d.Stretch = !c.valor;
        if (c.valor) {
            d.DisplayFormat = kFormato;
            // Each amount gets a sum in every group's header, printed above that group's lines.
            // The revenue layouts pass no groups, so they have only the grand totals.
            for (TReportGroup *g : grupos) {
                TReportElement &s = g->Header.AddDBCalc(&pipeline, c.campo, QRectF(x, 0, c.largura, 4), g);
                s.DisplayFormat = kFormato;
                s.Alignment = Qt::AlignRight | Qt::AlignVCenter;
                s.Font.Size = 7;
                s.Font.Bold = true;
            }
            TReportElement &t = rel.Summary.AddDBCalc(&pipeline, c.campo, QRectF(x, 1, c.largura, 4));
            t.Name = QStringLiteral("total") + c.campo;
            t.DisplayFormat = kFormato;
            t.Alignment = Qt::AlignRight | Qt::AlignVCenter;
            t.Font.Size = 7;
            t.Font.Bold = true;
        }
        x += c.largura;
    }
    // The rule sits just under the headings, inside the extra 1 mm added to the band's height.
    rel.ColumnHeader.AddLine(QRectF(0, alturaTitulo + 0.5, largura, 0));
    rel.Detail.Height = 4;
    rel.Summary.Height = 6;
    rel.Summary.AddLine(QRectF(0, 0.5, largura, 0));
    TReportElement &geral = rel.Summary.AddLabel(QStringLiteral("TOTAL GERAL"), QRectF(0, 1, 40, 4));
    geral.Font.Size = 7;
    geral.Font.Bold = true;
}

}  // namespace

// Builds the page header shared by all four layouts, 28 mm high. It holds the logo, the client's
// name, address, CGC and exercise from the client pipeline, page N of M at the right, and a period
// label. The label is created empty under the name lblPeriodo, and RelDespesaPreviewFormCreate
// finds it by that name to fill it.
void TdmRelatorio::MontaCabecalho(TReport &rel, double largura)
{
    TReportBand &cab = rel.PageHeader;
    cab.Height = 28;
    cab.AddDBImage(&dm->ppLogo, QStringLiteral("LOGO"), QRectF(0, 0, 22, 20)).Name = QStringLiteral("ppLogo");
    TReportElement &cliente = cab.AddDBText(&dm->ppCliente, QStringLiteral("CLNT1"), QRectF(25, 0, largura - 70, 6));
    cliente.Name = QStringLiteral("dbCLNT1");
    cliente.Font.Size = 11;
    cliente.Font.Bold = true;
    cab.AddSystemVariable(TSystemVariable::PageNofM, QRectF(largura - 45, 0, 45, 5)).Name =
        QStringLiteral("ppPagina");
    cab.AddDBText(&dm->ppCliente, QStringLiteral("ENDERE"), QRectF(25, 6, largura - 70, 5)).Name =
        QStringLiteral("dbENDERE");
    cab.AddDBText(&dm->ppCliente, QStringLiteral("CGC"), QRectF(25, 11, 60, 5)).Name = QStringLiteral("dbCGC");
    cab.AddLabel(QStringLiteral("Exercício:"), QRectF(largura - 45, 6, 20, 5), Qt::AlignRight | Qt::AlignVCenter);
    cab.AddDBText(&dm->ppCliente, QStringLiteral("MEXER"), QRectF(largura - 24, 6, 24, 5)).Name =
        QStringLiteral("dbMEXER");
    TReportElement &periodo = cab.AddLabel(QString(), QRectF(25, 17, largura - 25, 6));
    periodo.Name = QStringLiteral("lblPeriodo");
    periodo.Font.Size = 10;
    periodo.Font.Bold = true;
    cab.AddLine(QRectF(0, 25, largura, 0));
}

// The sixth bimester uses landscape with six amount columns of 30 mm; the others use portrait with
// five of 24 mm. The description takes the rest of the width. For example, a width of 190 in
// portrait gives 190 - 24 - 5*24 = 46 mm.
void TdmRelatorio::MontaRelatorioReceita(TReport &rel, TDBPipeline &pipeline, bool sexto)
{
    rel.Orientation = sexto ? QPageLayout::Landscape : QPageLayout::Portrait;
    rel.DataPipeline = &pipeline;
    const double largura = LarguraUtil(rel);
    MontaCabecalho(rel, largura);
    // The amount columns share what the code and description leave.
    const double codigo = 24;
    const int valores = sexto ? 6 : 5;
    const double valor = sexto ? 30 : 24;
    const double descricao = largura - codigo - valores * valor;
    QList<Coluna> colunas = {
        {{QStringLiteral("Código Antigo")}, QStringLiteral("CODRE_FORMATADO"), codigo, false},
        {{QStringLiteral("Descrição")}, QStringLiteral("NOME_RECEITA"), descricao, false},
        {{QStringLiteral("Previsão Inicial"), QStringLiteral("das Receitas"), QStringLiteral("Brutas (a)")},
         QStringLiteral("ORCADA_INICIAL"), valor, true},
        {{QStringLiteral("Previsão Atualizada"), QStringLiteral("das Receitas"), QStringLiteral("Brutas (b)")},
         QStringLiteral("ORCADA_ATUAL"), valor, true},
        {{QStringLiteral("Receitas"), QStringLiteral("Realizadas"), QStringLiteral("Brutas (c)")},
         QStringLiteral("REALIZADO"), valor, true},
        {{QStringLiteral("Deduções das"), QStringLiteral("Receitas (d)")}, QStringLiteral("DEDUCOES"), valor, true},
        {{QStringLiteral("Dedução Para"), QStringLiteral("Formação do"), QStringLiteral("FUNDEB (f)")},
         QStringLiteral("FUNDEB"), valor, true},
    };
    if (sexto)
        colunas.append({{QStringLiteral("Receitas Orçadas")}, QStringLiteral("ORCADA_ANO_SEGUINTE"), valor, true});
    // With no groups, the revenue lines print flat with only grand totals. A heading height of 10
    // fits the three-line titles.
    MontaColunas(rel, pipeline, colunas, {}, 10);
}

// Expense lines are grouped by source and then by sub-function, matching the sort the print
// methods set on the datasets. The sixth bimester adds the unpaid-commitment and next-budget
// columns: seven amounts of 27 mm in landscape.
void TdmRelatorio::MontaRelatorioDespesa(TReport &rel, TDBPipeline &pipeline, bool sexto)
{
    rel.Orientation = sexto ? QPageLayout::Landscape : QPageLayout::Portrait;
    rel.DataPipeline = &pipeline;
    const double largura = LarguraUtil(rel);
    MontaCabecalho(rel, largura);
    const double codigo = 24;
    const int valores = sexto ? 7 : 5;
    const double valor = sexto ? 27 : 24;
    const double descricao = largura - codigo - valores * valor;

    // Source, then sub-function: each header names its code and sums its lines.
    TReportGroup &fonte = rel.AddGroup(QStringLiteral("FONTE_RECURSO_STN"));
    TReportGroup &subfuncao = rel.AddGroup(QStringLiteral("SUBFUNCAO"));
    fonte.Header.Height = 5;
    TReportElement &codFonte =
        fonte.Header.AddDBText(&pipeline, QStringLiteral("FONTE_RECURSO_STN"), QRectF(0, 0, codigo, 4));
    codFonte.Font.Bold = true;
    codFonte.Font.Size = 7;
    TReportElement &nomeFonte =
        fonte.Header.AddDBText(&pipeline, QStringLiteral("NOME_FONTE_STN"), QRectF(codigo, 0, descricao, 4));
    nomeFonte.Font.Bold = true;
    nomeFonte.Font.Size = 7;
    // A 1 mm footer separates one source's block from the next. The sub-function footer takes no
    // room.
    fonte.Footer.Height = 1;
    subfuncao.Header.Height = 5;
    TReportElement &codSub =
        subfuncao.Header.AddDBText(&pipeline, QStringLiteral("SUBFUNCAO"), QRectF(4, 0, codigo - 4, 4));
    codSub.Font.Bold = true;
    codSub.Font.Size = 7;
    TReportElement &nomeSub =
        subfuncao.Header.AddDBText(&pipeline, QStringLiteral("NOME_SUBFUNCAO"), QRectF(codigo, 0, descricao, 4));
    nomeSub.Font.Bold = true;
    nomeSub.Font.Size = 7;
    subfuncao.Footer.Height = 0;

    QList<Coluna> colunas = {
        {{QStringLiteral("Código - Catec")}, QStringLiteral("CATEC_FORMATADO"), codigo, false},
        {{QStringLiteral("Descrição")}, QStringLiteral("NOME_DESPESA_SIOPS"), descricao, false},
        {{QStringLiteral("Dotação"), QStringLiteral("Inicial")}, QStringLiteral("PREV_INICIAL"), valor, true},
        {{QStringLiteral("Dotação"), QStringLiteral("Atualizada")}, QStringLiteral("PREV_ATUAL"), valor, true},
        {{QStringLiteral("Despesas"), QStringLiteral("Empenhadas")}, QStringLiteral("EMPENHADO"), valor, true},
        {{QStringLiteral("Despesas"), QStringLiteral("Liquidadas")}, QStringLiteral("LIQUIDADO"), valor, true},
        {{QStringLiteral("Despesas"), QStringLiteral("Pagas")}, QStringLiteral("PAGO"), valor, true},
    };
    if (sexto) {
        colunas.append({{QStringLiteral("Despesas"), QStringLiteral("Inscritas em Restos a"),
                         QStringLiteral("Pagar Não Processados")},
                        QStringLiteral("RESTOS"), valor, true});
        colunas.append({{QStringLiteral("Despesas"), QStringLiteral("Orçadas")}, QStringLiteral("ORCADA_ANO_SEGUINTE"),
                        valor, true});
    }
    // Sums go in both group headers. The heading height is 10 in the sixth bimester to fit the
    // three-line unpaid heading, and 8 otherwise, where every heading has two lines.
    MontaColunas(rel, pipeline, colunas, {&fonte, &subfuncao}, sexto ? 10 : 8);
}

// Builds the four layouts once. The two sixth-bimester layouts read ppAux, which holds a dataset
// only while PrintRevenueReport or PrintExpenseReport is printing.
void TdmRelatorio::MontaRelatorios()
{
    RelReceita.Name = QStringLiteral("RelReceita");
    RelDespesa.Name = QStringLiteral("RelDespesa");
    RelReceitaSexto.Name = QStringLiteral("RelReceitaSexto");
    RelDespesaSexto.Name = QStringLiteral("RelDespesaSexto");
    MontaRelatorioReceita(RelReceita, ppReceita, false);
    MontaRelatorioReceita(RelReceitaSexto, ppAux, true);
    MontaRelatorioDespesa(RelDespesa, ppDespesa, false);
    MontaRelatorioDespesa(RelDespesaSexto, ppAux, true);
    for (TReport *rel : {&RelReceita, &RelDespesa, &RelReceitaSexto, &RelDespesaSexto}) {
        // The lambdas capture this, so the module must outlive its reports.
        rel->OnPreviewFormCreate = [this](TReport &r, QWidget &) { RelDespesaPreviewFormCreate(r); };
        // The header's entity row and logo, and the period also on a file
        // printed without the preview.
        rel->BeforePrint = [this](TReport &r) {
            if (!dm->cdsCliente.Active())
                dm->cdsCliente.Open();
            if (!dm->cdsLogo.Active())
                dm->cdsLogo.Open();
            // The same routine fills the period title before every print, with or without the
            // preview.
            RelDespesaPreviewFormCreate(r);
        };
    }
}

// Used by all four reports, not only the expense ones. The title starts with "Receitas de " or
// "Despesas de ", chosen by relatorio, followed by dataIni and dataFim as day/month/year. If the
// header has no lblPeriodo, it returns without changing anything.
void TdmRelatorio::RelDespesaPreviewFormCreate(TReport &report)
{
    TReportElement *periodo = report.PageHeader.FindElement(QStringLiteral("lblPeriodo"));
    if (!periodo)
        return;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    periodo->Text = (relatorio == QLatin1String("Receita") ? QStringLiteral("Receitas de ")
                                                           : QStringLiteral("Despesas de "))
                    + dataIni.date().toString(formato) + QStringLiteral(" a ") + dataFim.date().toString(formato);
    // The preview, the PDF and the workbook go by the printed title.
    report.DocumentName = periodo->Text;
}
