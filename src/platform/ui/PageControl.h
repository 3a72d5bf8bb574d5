#pragma once
// A page control: pages of controls of which one is shown, with a tab per
// page whose tab is visible. The user's change of tab first asks
// OnChanging, while the old page is still the active one (so its data can
// still be saved), and only then switches; a change made by the program
// (setActivePage, hiding the active page's tab) does not ask.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QTabBar;
class TPageControl;

class TTabSheet : public QWidget
{
    Q_OBJECT

public:
    // Appends the page to the page control.
    TTabSheet(TPageControl *pageControl, const QString &name, const QString &caption = QString());

    TPageControl *PageControl() const { return m_pageControl; }
    int PageIndex() const;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool TabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);

private:
    TPageControl *m_pageControl;
    QString m_caption;
    bool m_tabVisible = true;
};

class TPageControl : public QWidget
{
    Q_OBJECT

public:
    explicit TPageControl(QWidget *parent = nullptr);

    int PageCount() const { return int(m_pages.size()); }
    TTabSheet *Pages(int index) const { return m_pages.value(index); }

    // The page shown; null before the first page is added.
    TTabSheet *ActivePage() const { return m_active; }
    // Shows the page, whether or not its tab is visible; OnChange follows
    // when the page changes. OnChanging is not asked.
    void setActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void setActivePageIndex(int index);

    // The user is leaving the active page for the page of index newIndex
    // (its PageIndex); clearing allowChange keeps the active page.
    std::function<void(int newIndex, bool &allowChange)> OnChanging;
    // After the active page changed, by the user or by the program.
    std::function<void()> OnChange;

    // The tab row: one tab per page with a visible tab, in page order;
    // hidden while no tab is visible.
    QTabBar *TabBar() const { return m_bar; }
    // The page of a tab of the row; null for an index out of range.
    TTabSheet *PageOfTab(int tabIndex) const { return m_barPages.value(tabIndex); }

private:
    friend class TTabSheet;
    void AddPage(TTabSheet *page);
    void PageCaptionChanged(TTabSheet *page);
    void PageTabVisibilityChanged(TTabSheet *page);
    void RebuildTabs();
    void TabClicked(int tabIndex);
    void Activate(TTabSheet *page);

    QTabBar *m_bar;
    QStackedWidget *m_stack;
    QList<TTabSheet *> m_pages;
    QList<TTabSheet *> m_barPages;
    TTabSheet *m_active = nullptr;
    bool m_rebuilding = false;
};
