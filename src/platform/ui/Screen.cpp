#include "platform/ui/Screen.h"

#include <QCursor>
#include <QGuiApplication>

TScreen Screen;

namespace {

Qt::CursorShape shapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crArrow:
    case crDefault: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void TScreen::setCursor(TCursor cursor)
{
    if (cursor == m_cursor)
        return;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Exactly one override of ours is on Qt's stack while the cursor is
        // not the default one.
        if (m_cursor != crDefault)
            QGuiApplication::restoreOverrideCursor();
        if (cursor != crDefault)
            QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
    }
    m_cursor = cursor;
}
