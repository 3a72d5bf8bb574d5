/*
 * Marks wait windows with a dynamic property so they can be found among the visible top-level
 * windows and hidden; putting the indicators away also clears the cursor.
 */
#include "platform/ui/WaitIndicators.h"

#include "platform/ui/Screen.h"

#include <QApplication>
#include <QWidget>

namespace {

const char kWaitWindow[] = "siopsWaitWindow";

} // namespace

void MarkWaitWindow(QWidget *window)
{
    window->setProperty(kWaitWindow, true);
}

void PutAwayWaitIndicators()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->property(kWaitWindow).toBool())
            window->hide();
    // Screen first drops its own override, and then any other override cursor left on Qt's stack
    // is removed too.
    Screen.setCursor(crDefault);
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
