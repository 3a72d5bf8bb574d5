/*
 * Joins a page's texts into one block and finds the next page, from a start page and wrapping
 * round, whose texts hold a search string.
 */
#include "platform/report/ReportDocument.h"

QString TReportPage::text() const
{
    QStringList texts;
    for (const TPageItem &item : items) {
        if (item.kind == TPageItem::Text && !item.text.isEmpty())
            texts << item.text;
    }
    return texts.join(QLatin1Char('\n'));
}

int TReportDocument::FindText(const QString &text, int from) const
{
    if (text.isEmpty() || pages.isEmpty())
        return -1;
    const int count = pages.size();
    // Brings any start into range: with 3 pages, -1 gives page 2 and 4 gives page 1.
    from = ((from % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        const int page = (from + i) % count;
        for (const TPageItem &item : pages.at(page).items) {
            if (item.kind == TPageItem::Text && item.text.contains(text, Qt::CaseInsensitive))
                return page;
        }
    }
    return -1;
}
