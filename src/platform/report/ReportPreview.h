#pragma once
// The preview window of a report: the pages one below the other at the
// report's zoom, page navigation, text search, and buttons to print, save
// as PDF and save as a spreadsheet.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TReportPagesView;

class TReportPreview : public QDialog
{
    Q_OBJECT

public:
    // Without a document the window shows no page until setDocument.
    TReportPreview(TReport &report, std::shared_ptr<TReportDocument> document, QWidget *parent = nullptr);
    ~TReportPreview() override;

    void setDocument(std::shared_ptr<TReportDocument> document);

    const TReportDocument &Document() const { return *m_doc; }

    QPushButton *btnPrimeira;
    QPushButton *btnAnterior;
    QLabel *lblPagina;
    QSpinBox *edPagina;
    QLabel *lblPaginas;
    QPushButton *btnProxima;
    QPushButton *btnUltima;
    QLineEdit *edLocalizar;
    QPushButton *btnLocalizar;
    QPushButton *btnImprimir;
    QPushButton *btnSalvarPDF;
    QPushButton *btnSalvarPlanilha;
    QPushButton *btnFechar;
    QScrollArea *scrPaginas;

    // Page shown at the top of the view, 0-based.
    int CurrentPage() const;
    void GoToPage(int page);

    // Looks for the text from the page after the last hit (from the current
    // page at first), wrapping round; shows the page found and marks the
    // text on it. Returns the page, or -1 with a note in the status label.
    int Localizar(const QString &text);

    // The outputs of the preview's buttons, once a file has been chosen.
    void SalvarPDF(const QString &fileName);
    void SalvarPlanilha(const QString &fileName);
    void Imprimir();

    // The zoom the pages are shown at: the report's, or less where the page
    // would not fit across the window.
    int Zoom() const { return m_zoom; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FitToScreen();
    // Shows the document's pages at the zoom (a percentage).
    void ShowPagesAt(int zoom);
    // The width the view has for a page beside its scroll bar.
    int PageRoom();
    void updateNavigation();
    QString askFile(const QString &caption, const QString &filter, const QString &suffix);

    TReport &m_report;
    std::shared_ptr<TReportDocument> m_doc;
    TReportPagesView *m_view;
    QLabel *m_status;
    int m_zoom = 100;
    bool m_fitted = false;
    int m_lastHit = -1;
    QString m_lastSearch;
};
