/*
 * A modal preview dialog for a laid-out report. It has a toolbar of print, save and page buttons,
 * a search box, and a scroll area holding a TReportPagesView that draws the pages stacked through
 * DrawReportPage. The dialog holds the document through a shared pointer, while the view holds
 * only a reference, so setDocument builds a new view each time. Page navigation works from the
 * vertical scroll position: CurrentPage reads it, GoToPage sets it, and updateNavigation mirrors
 * it into the page spin box. On first show the window widens to fit a page, lowering the zoom if
 * the screen is too small. Saving and printing hand the document to the ReportOutput functions.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportOutput.h"
#include "platform/os/Application.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitIndicators.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QShowEvent>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

// The pages one below the other; only the pages in view are drawn, so a
// report of hundreds of pages opens at once.
class TReportPagesView : public QWidget
{
public:
    // The document is held by reference, so it must outlive the view. The size is fixed from the
    // start, which is what the scroll area scrolls.
    TReportPagesView(const TReportDocument &doc, int zoom, QWidget *parent)
        : QWidget(parent), m_doc(doc), m_zoom(zoom)
    {
        setObjectName(QStringLiteral("pnlPaginas"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(palette);
        updateSize();
    }

    // 96 dpi at 100% gives 3.78 dots per mm, so a 297 mm page is 1123 px high.
    double dotsPerMm() const { return logicalDpiX() / 25.4 * m_zoom / 100.0; }
    // Gaps are kGap pixels above the first page and between pages. With a height of 1123, page 2
    // starts at 12 + 2 × 1135 = 2282.
    int pageTop(int page) const { return kGap + page * (pageHeight() + kGap); }
    int pageHeight() const { return qRound(m_doc.pageSize.height() * dotsPerMm()); }
    int pageWidth() const { return qRound(m_doc.pageSize.width() * dotsPerMm()); }
    int pageAt(int y) const
    {
        if (m_doc.pages.isEmpty())
            return -1;
        // Shifting by half a gap splits each gap between the two pages around it. A y past either
        // end clamps to the first or last page, so -1 comes only from an empty document.
        return qBound(0, (y - kGap / 2) / (pageHeight() + kGap), int(m_doc.pages.size() - 1));
    }
    void setHighlight(const QString &text)
    {
        m_highlight = text;
        // The highlight is drawn in paintEvent, so a repaint is requested.
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const int left = (width() - pageWidth()) / 2;
        // Only pages meeting the exposed rectangle are painted. first is -1 for an empty document,
        // and the loop test stops that.
        const int first = pageAt(event->rect().top());
        const int last = pageAt(event->rect().bottom());
        for (int page = first; page >= 0 && page <= last; ++page) {
            const QRect paper(left, pageTop(page), pageWidth(), pageHeight());
            painter.fillRect(paper, Qt::white);
            if (!m_highlight.isEmpty()) {
                for (const TPageItem &item : m_doc.pages.at(page).items) {
                    // Matches ignore case, as in the search. The box is filled before
                    // DrawReportPage, so the text draws over it.
                    if (item.kind == TPageItem::Text && item.text.contains(m_highlight, Qt::CaseInsensitive)) {
                        const QRectF r = item.rect;
                        painter.fillRect(QRectF(paper.left() + r.left() * dotsPerMm(), paper.top() + r.top() * dotsPerMm(),
                                                r.width() * dotsPerMm(), r.height() * dotsPerMm()),
                                         QColor(0xff, 0xf0, 0x60));
                    }
                }
            }
            DrawReportPage(painter, m_doc, page, paper.topLeft(), dotsPerMm());
        }
    }

private:
    // Pixels, not scaled by the zoom.
    static constexpr int kGap = 12;

    void updateSize()
    {
        // Keeps room for one page even when the document has none.
        const int pages = std::max<int>(1, m_doc.pages.size());
        setFixedSize(pageWidth() + 2 * kGap, kGap + pages * (pageHeight() + kGap));
    }

    const TReportDocument &m_doc;
    int m_zoom;
    QString m_highlight;
};

namespace {

// The control's system name; what it is called aloud is what it shows.
template <typename W>
W *named(W *widget, const QString &name)
{
    // Returns the widget with the type it was given, so the call can be assigned straight to a
    // typed member.
    widget->setObjectName(name);
    return widget;
}

}  // namespace

TReportPreview::TReportPreview(TReport &report, std::shared_ptr<TReportDocument> document, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    named(this, QStringLiteral("ReportPreview"));
    setModal(true);
    resize(1000, 760);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Each control gets a fixed object name through named().
    btnImprimir = named(new QPushButton(QStringLiteral("Imprimir"), this), QStringLiteral("btnImprimir"));
    btnSalvarPDF = named(new QPushButton(QStringLiteral("Salvar PDF"), this), QStringLiteral("btnSalvarPDF"));
    btnSalvarPlanilha = named(new QPushButton(QStringLiteral("Salvar Planilha"), this), QStringLiteral("btnSalvarPlanilha"));
    btnPrimeira = named(new QPushButton(QStringLiteral("|<"), this), QStringLiteral("btnPrimeira"));
    btnAnterior = named(new QPushButton(QStringLiteral("<"), this), QStringLiteral("btnAnterior"));
    lblPagina = named(new QLabel(QStringLiteral("Página"), this), QStringLiteral("lblPagina"));
    edPagina = named(new QSpinBox(this), QStringLiteral("edPagina"));
    lblPagina->setBuddy(edPagina);
    lblPaginas = named(new QLabel(this), QStringLiteral("lblPaginas"));
    btnProxima = named(new QPushButton(QStringLiteral(">"), this), QStringLiteral("btnProxima"));
    btnUltima = named(new QPushButton(QStringLiteral(">|"), this), QStringLiteral("btnUltima"));
    edLocalizar = named(new QLineEdit(this), QStringLiteral("edLocalizar"));
    edLocalizar->setPlaceholderText(QStringLiteral("Localizar texto"));
    // The box has no label of its own: it is called by the text it shows.
    edLocalizar->setAccessibleName(edLocalizar->placeholderText());
    {
        // That text is shown whole however narrow the window: the box is
        // at least as wide as it, with the two pixels Qt keeps at each side.
        QStyleOptionFrame frame;
        frame.initFrom(edLocalizar);
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edLocalizar);
        const QMargins margins = edLocalizar->textMargins();
        const QSize text(edLocalizar->fontMetrics().horizontalAdvance(edLocalizar->placeholderText()) + 2 * 2
                             + margins.left() + margins.right(),
                         edLocalizar->sizeHint().height());
        edLocalizar->setMinimumWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edLocalizar).width());
    }
    btnLocalizar = named(new QPushButton(QStringLiteral("Localizar"), this), QStringLiteral("btnLocalizar"));
    btnFechar = named(new QPushButton(QStringLiteral("Fechar"), this), QStringLiteral("btnFechar"));
    // The arrows say where they go when pointed at or read out.
    SetButtonHint(btnPrimeira, QStringLiteral("Primeira página"));
    SetButtonHint(btnAnterior, QStringLiteral("Página anterior"));
    SetButtonHint(btnProxima, QStringLiteral("Próxima página"));
    SetButtonHint(btnUltima, QStringLiteral("Última página"));
    // Two signs need no button of a word's width: at 1024 pixels the bar
    // leaves the room to the search box.
    for (QPushButton *arrow : {btnPrimeira, btnAnterior, btnProxima, btnUltima})
        arrow->setMaximumWidth(arrow->fontMetrics().horizontalAdvance(QStringLiteral("MMM"))
                               + 2 * style()->pixelMetric(QStyle::PM_ButtonMargin));
    // Toolbar order: output buttons, then page navigation. The stretch keeps the search box and
    // Fechar at the right.
    for (QWidget *w : {static_cast<QWidget *>(btnImprimir), static_cast<QWidget *>(btnSalvarPDF),
                       static_cast<QWidget *>(btnSalvarPlanilha), static_cast<QWidget *>(btnPrimeira),
                       static_cast<QWidget *>(btnAnterior), static_cast<QWidget *>(lblPagina),
                       static_cast<QWidget *>(edPagina),
                       static_cast<QWidget *>(lblPaginas), static_cast<QWidget *>(btnProxima),
                       static_cast<QWidget *>(btnUltima)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(edLocalizar);
    bar->addWidget(btnLocalizar);
    bar->addWidget(btnFechar);
    layout->addLayout(bar);

    // Search is shown only when the report both enables it and makes it visible.
    const bool search = m_report.PreviewFormSettings.TextSearchEnabled && m_report.PreviewFormSettings.TextSearchVisible;
    edLocalizar->setVisible(search);
    btnLocalizar->setVisible(search);

    scrPaginas = named(new QScrollArea(this), QStringLiteral("scrPaginas"));
    scrPaginas->setAlignment(Qt::AlignHCenter);
    layout->addWidget(scrPaginas, 1);
    m_status = named(new QLabel(this), QStringLiteral("lblStatus"));
    layout->addWidget(m_status);


    // The relative moves start from CurrentPage, and GoToPage clamps, so "<" on the first page
    // stays there.
    OnEvent(btnPrimeira, &QPushButton::clicked, this, [this] { GoToPage(0); });
    OnEvent(btnAnterior, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    OnEvent(btnProxima, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    OnEvent(btnUltima, &QPushButton::clicked, this, [this] { GoToPage(int(m_doc->pages.size()) - 1); });
    // The spin box counts from 1 and pages from 0, hence the -1.
    OnEvent(edPagina, &QSpinBox::editingFinished, this, [this] { GoToPage(edPagina->value() - 1); });
    OnEvent(btnLocalizar, &QPushButton::clicked, this, [this] { Localizar(edLocalizar->text()); });
    OnEvent(edLocalizar, &QLineEdit::returnPressed, this, [this] { Localizar(edLocalizar->text()); });
    OnEvent(btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    OnEvent(btnSalvarPDF, &QPushButton::clicked, this, [this] {
        const QString file = askFile(QStringLiteral("Salvar PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"));
        if (!file.isEmpty())
            SalvarPDF(file);
    });
    OnEvent(btnSalvarPlanilha, &QPushButton::clicked, this, [this] {
        const QString file = askFile(QStringLiteral("Salvar Planilha"), QStringLiteral("Planilha (*.xlsx)"),
                                     QStringLiteral(".xlsx"));
        if (!file.isEmpty())
            SalvarPlanilha(file);
    });
    OnEvent(btnFechar, &QPushButton::clicked, this, [this] { reject(); });
    // Any scroll, by bar, wheel or GoToPage, refreshes the spin box.
    connect(scrPaginas->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateNavigation(); });
    // The house's default file type is offered first.
    if (m_report.DefaultFileDevice == TReportDevice::XLSX) {
        bar->removeWidget(btnSalvarPlanilha);
        // Index 1 puts it right after Imprimir, ahead of Salvar PDF.
        bar->insertWidget(1, btnSalvarPlanilha);
    }
    // Enter in the search box searches; it must not press a button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Without a document, an empty A4 one with the report's title is used, so m_doc is never null
    // after construction.
    if (!document) {
        document = std::make_shared<TReportDocument>();
        document->title = m_report.DocumentTitle();
        document->pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    }
    setDocument(std::move(document));
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::setDocument(std::shared_ptr<TReportDocument> document)
{
    m_doc = std::move(document);
    setWindowTitle(m_doc->title.isEmpty() ? QStringLiteral("Visualização") : m_doc->title);
    // The view draws from the document it was made for: a new document gets a new view.
    ShowPagesAt(std::max(10, m_report.PreviewFormSettings.ZoomPercentage));
    // An empty document gives the range 0 to 1, so the spin box can still show a value.
    edPagina->setRange(m_doc->pages.isEmpty() ? 0 : 1, std::max<int>(1, m_doc->pages.size()));
    lblPaginas->setText(QStringLiteral("de %1").arg(m_doc->pages.size()));
    // Forgets the last search, so the next search on the new document starts at the current page.
    m_lastHit = -1;
    m_lastSearch.clear();
    updateNavigation();
}

void TReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PutAwayWaitIndicators();
    // Fitted only once, and only for a show the application made rather than one the window system
    // sent.
    if (!m_fitted && !event->spontaneous()) {
        m_fitted = true;
        FitToScreen();
    }
}

void TReportPreview::ShowPagesAt(int zoom)
{
    m_zoom = zoom;
    // The new view is made before the old one is taken out and deleted, and m_view then points at
    // the new one.
    m_view = new TReportPagesView(*m_doc, m_zoom, scrPaginas);
    delete scrPaginas->takeWidget();
    scrPaginas->setWidget(m_view);
}

int TReportPreview::PageRoom()
{
    // Applies pending layout, so the scroll area's width is current right after a resize. The
    // vertical scroll bar's width is always set aside.
    layout()->activate();
    return scrPaginas->width() - 2 * scrPaginas->frameWidth() - scrPaginas->verticalScrollBar()->sizeHint().width();
}

void TReportPreview::FitToScreen()
{
    // The page (a landscape one too) is shown whole across, its page number
    // at the right edge in view: the window widens for it as far as the
    // screen's free area allows, and the pages are shown smaller if that is
    // not enough. The window itself stays on the free area.
    int w = width() + std::max(0, m_view->width() - PageRoom());
    int h = height();
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        w = std::min(w, area.width() - frame.width());
        h = std::min(h, area.height() - frame.height());
        resize(w, h);
        QRect placed = frameGeometry();
        placed.moveCenter(area.center());
        // Centred on the free area, but never above or left of it when the window is larger.
        move(std::max(area.left(), placed.left()), std::max(area.top(), placed.top()));
    } else {
        resize(w, h);
    }
    const int room = PageRoom();
    // Nothing more to do when the page fits or the layout leaves no room.
    if (m_view->width() <= room || room <= 0)
        return;
    // Taken before the view is replaced, since the new view is built without the old scroll
    // position.
    const int page = CurrentPage();
    // The gaps around the page keep their width at every zoom; a pixel is
    // kept for the rounding of the page's width.
    const int gaps = m_view->width() - m_view->pageWidth();
    // With zoom 100, room 700, gaps 24 and page width 794, the new zoom is 100 × 675 / 794 = 85.
    // The page is then 675 wide, 699 with gaps, which fits.
    ShowPagesAt(std::max(10, m_zoom * (room - gaps - 1) / m_view->pageWidth()));
    GoToPage(page);
}

int TReportPreview::CurrentPage() const
{
    // The page at the point a third of a page height below the visible top. max keeps 0 for an
    // empty document.
    return std::max(0, m_view->pageAt(scrPaginas->verticalScrollBar()->value() + m_view->pageHeight() / 3));
}

void TReportPreview::GoToPage(int page)
{
    if (m_doc->pages.isEmpty())
        return;
    page = qBound(0, page, int(m_doc->pages.size() - 1));
    // 6 pixels above the page top, so half the gap above it stays in view.
    scrPaginas->verticalScrollBar()->setValue(m_view->pageTop(page) - 6);
    // Called directly, because setValue emits nothing when the scroll value does not change.
    updateNavigation();
}

void TReportPreview::updateNavigation()
{
    const int page = CurrentPage();
    // Setting the value in code emits none of the spin box's signals.
    const QSignalBlocker blocker(edPagina);
    edPagina->setValue(page + 1);
}

int TReportPreview::Localizar(const QString &text)
{
    if (text.isEmpty())
        return -1;
    // Searching the same text again (ignoring case) continues after the last hit. A new text, or a
    // search after a miss, starts at the current page. An empty text returns -1 and leaves the
    // search state unchanged.
    const int from = (text.compare(m_lastSearch, Qt::CaseInsensitive) == 0 && m_lastHit >= 0) ? m_lastHit + 1
                                                                                                : CurrentPage();
    const int page = m_doc->FindText(text, from);
    m_lastSearch = text;
    m_lastHit = page;
    // A miss sets m_lastHit to -1, so the next press starts over from the current page.
    if (page < 0) {
        m_view->setHighlight(QString());
        m_status->setText(QStringLiteral("Texto \"%1\" não encontrado.").arg(text));
        return -1;
    }
    m_view->setHighlight(text);
    GoToPage(page);
    m_status->setText(QStringLiteral("Texto encontrado na página %1.").arg(page + 1));
    return page;
}

QString TReportPreview::askFile(const QString &caption, const QString &filter, const QString &suffix)
{
    // A title such as "Receitas de 01/01/2024 a 30/04/2024" holds characters
    // a file name cannot.
    QString base = m_doc->title.isEmpty() ? QStringLiteral("Relatorio") : m_doc->title;
    // Each character a file name cannot hold becomes "-", so "A/B" becomes "A-B".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    base += suffix;
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Title = caption;
    request.Filter = filter;
    request.FileName = base;
    request.ConfirmOverwrite = true;
    request.Suffix = suffix;
    QString file = ExecuteFileDialog(this, request);
    // The suffix is added when the chosen name lacks it. The check ignores case, so "X.PDF" is
    // kept as it is.
    if (!file.isEmpty() && !file.endsWith(suffix, Qt::CaseInsensitive))
        file += suffix;
    return file;
}

void TReportPreview::SalvarPDF(const QString &fileName)
{
    // An export failure throws out of here, so the status line is set only after a successful
    // save.
    ExportReportPdf(*m_doc, fileName, m_report.PDFSettings);
    m_status->setText(QStringLiteral("PDF gravado em %1.").arg(fileName));
}

void TReportPreview::SalvarPlanilha(const QString &fileName)
{
    ExportReportXlsx(*m_doc, fileName, m_report.XLSSettings);
    m_status->setText(QStringLiteral("Planilha gravada em %1.").arg(fileName));
    // Opened with the desktop's default handler for the file, only after the save succeeded.
    if (m_report.XLSSettings.OpenFile)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void TReportPreview::Imprimir()
{
    // The document name set here is kept by PrintReportDocument, which fills it only when empty.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_doc->title);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() == QDialog::Accepted)
        PrintReportDocument(*m_doc, printer);
}
