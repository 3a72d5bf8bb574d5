/*
 * Pages register themselves with their page control when they are constructed. The control keeps
 * every page in m_pages and the pages with a visible tab in m_barPages, and shows the active one
 * in a stacked widget. The tab row is rebuilt from m_pages whenever pages or tab visibility
 * change. A user's tab change reaches TabClicked through Application.HandleEvent and asks
 * OnChanging before Activate; a signal blocker and m_rebuilding keep the program's own moves of
 * the current tab out of that path.
 */
#include "platform/ui/PageControl.h"

#include "platform/os/Application.h"
#include "platform/ui/ControlName.h"

#include <QAccessible>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

// The page gets no parent here, because adding it to the stacked widget in AddPage makes the stack
// its parent.
TTabSheet::TTabSheet(TPageControl *pageControl, const QString &name, const QString &caption)
    : QWidget(nullptr), m_pageControl(pageControl), m_caption(caption)
{
    SetControlName(this, name);
    // The page is called by the caption of its tab.
    setAccessibleName(caption);
    pageControl->AddPage(this);
}

int TTabSheet::PageIndex() const
{
    // -1 when the page is not in the control's list.
    return int(m_pageControl->m_pages.indexOf(const_cast<TTabSheet *>(this)));
}

void TTabSheet::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    m_pageControl->PageCaptionChanged(this);
}

void TTabSheet::setTabVisible(bool visible)
{
    if (m_tabVisible == visible)
        return;
    m_tabVisible = visible;
    m_pageControl->PageTabVisibilityChanged(this);
}

TPageControl::TPageControl(QWidget *parent)
    : QWidget(parent), m_bar(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    m_bar->setObjectName(QStringLiteral("tabBar"));
    m_bar->setExpanding(false);
    m_bar->setDrawBase(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    m_bar->hide();
    connect(m_bar, &QTabBar::currentChanged, this, [this](int tabIndex) {
        if (!m_rebuilding)
            Application.HandleEvent(this, [&] { TabClicked(tabIndex); });
    });
}

int TPageControl::ActivePageIndex() const
{
    return m_active ? m_active->PageIndex() : -1;
}

void TPageControl::setActivePageIndex(int index)
{
    setActivePage(Pages(index));
}

void TPageControl::setActivePage(TTabSheet *page)
{
    // Activating the page that is already shown does nothing, so OnChange does not fire.
    if (!page || page->PageControl() != this || page == m_active)
        return;
    Activate(page);
}

void TPageControl::AddPage(TTabSheet *page)
{
    m_pages.append(page);
    m_stack->addWidget(page);
    RebuildTabs();
    // Only the first page added becomes active by itself.
    if (!m_active)
        Activate(page);
}

void TPageControl::PageCaptionChanged(TTabSheet *page)
{
    const int tab = int(m_barPages.indexOf(page));
    if (tab >= 0)
        m_bar->setTabText(tab, page->Caption());
}

void TPageControl::PageTabVisibilityChanged(TTabSheet *page)
{
    RebuildTabs();
    // When no tab remains visible, the hidden page stays active and shown.
    if (page != m_active || page->TabVisible() || m_barPages.isEmpty())
        return;
    // The active page lost its tab: the page whose tab takes its place in
    // the row (the next visible one, else the last) becomes active.
    TTabSheet *next = nullptr;
    // With tabs A, B and C and B active, hiding B's tab activates C; if C's tab were hidden too, A
    // would be activated as the last tab in the row.
    for (int i = page->PageIndex() + 1; i < m_pages.size() && !next; ++i)
        if (m_pages[i]->TabVisible())
            next = m_pages[i];
    Activate(next ? next : m_barPages.last());
}

void TPageControl::RebuildTabs()
{
    m_rebuilding = true;
    {
        const QSignalBlocker block(m_bar);
        while (m_bar->count() > 0)
            m_bar->removeTab(0);
        m_barPages.clear();
        for (TTabSheet *page : m_pages) {
            if (!page->TabVisible())
                continue;
            m_bar->addTab(page->Caption());
            m_barPages.append(page);
        }
        // When the active page has no tab, the row's current tab is left where Qt put it.
        const int current = int(m_barPages.indexOf(m_active));
        if (current >= 0)
            m_bar->setCurrentIndex(current);
    }
    m_bar->setVisible(!m_barPages.isEmpty());
    m_rebuilding = false;
    // Qt's reading of a tab row keeps the tabs it has seen, also once they
    // are gone: they would be read back as the application itself. The row
    // is read afresh instead.
    if (QAccessibleInterface *row = QAccessible::queryAccessibleInterface(m_bar))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(row));
}

void TPageControl::TabClicked(int tabIndex)
{
    TTabSheet *page = PageOfTab(tabIndex);
    if (!page || page == m_active)
        return;
    bool allow = true;
    // An exception from OnChanging puts the row back on the active page's tab before the exception
    // is passed on.
    try {
        if (OnChanging)
            OnChanging(page->PageIndex(), allow);
    } catch (...) {
        allow = false;
        RebuildTabs();
        throw;
    }
    if (allow)
        Activate(page);
    else
        RebuildTabs();  // the row goes back to the active page's tab
}

void TPageControl::Activate(TTabSheet *page)
{
    m_active = page;
    m_stack->setCurrentWidget(page);
    // m_rebuilding and the blocker keep this move of the current tab from coming back as a click.
    m_rebuilding = true;
    {
        const QSignalBlocker block(m_bar);
        const int current = int(m_barPages.indexOf(page));
        if (current >= 0)
            m_bar->setCurrentIndex(current);
    }
    m_rebuilding = false;
    if (OnChange)
        OnChange();
}
