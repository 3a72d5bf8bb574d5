/*
 * Fills the widget with a colour gradient. It draws one line per pixel row or column, each
 * coloured from a 255-entry palette that Paint builds on first use from the begin and end colours.
 * The colour setters empty the palette so the next paint rebuilds it; the direction setter only
 * repaints.
 */
#include "frame/EGrad.h"

#include <QPainter>
#include <cmath>

namespace {

// Rounds by the current floating-point rounding mode, which by default sends ties to the even
// integer.
int Nearest(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TEvGradient::TEvGradient(QWidget *parent)
    : QWidget(parent)
{
    resize(100, 100);
}

void TEvGradient::setBeginColor(const QColor &value)
{
    if (value == FBeginColor)
        return;
    FBeginColor = value;
    FPalette.clear();
    update();
}

void TEvGradient::setEndColor(const QColor &value)
{
    if (value == FEndColor)
        return;
    FEndColor = value;
    FPalette.clear();
    update();
}

void TEvGradient::setDirection(TEvFillDirection value)
{
    if (value == FDirection)
        return;
    FDirection = value;
    update();
}

void TEvGradient::BuildPalette()
{
    const QColor begin = FBeginColor.toRgb();
    const QColor end = FEndColor.toRgb();
    // Entry i is from + i*(to-from)/255, rounded, so blue going from 255 to 0 gives 255 at entry 0
    // and 1 at entry 254.
    auto component = [](int from, int to, int i) { return Nearest(from + i * double(to - from) / 255.0); };
    FPalette.resize(255);
    for (int i = 0; i < 255; ++i)
        FPalette[i] = QColor(component(begin.red(), end.red(), i), component(begin.green(), end.green(), i),
                              component(begin.blue(), end.blue(), i));
}

void TEvGradient::Paint(QPainter &canvas, const QSize &area)
{
    if (FPalette.isEmpty())
        BuildPalette();
    const bool vertical = FDirection == fdTopToBottom || FDirection == fdBottomToTop;
    const int extent = vertical ? area.height() : area.width();
    if (extent <= 0)
        return;
    for (int a = 0; a <= extent; ++a) {
        // Line a takes entry round(253*a/extent + 1): a=0 gives 1 and a=extent gives 254. For
        // extent 100, a=50 gives 127.5, which rounds to 128.
        canvas.setPen(FPalette[qBound(0, Nearest(253.0 / extent * a + 1), 254)]);
        switch (FDirection) {
        case fdTopToBottom: canvas.drawLine(0, a, area.width(), a); break;
        case fdBottomToTop: canvas.drawLine(0, area.height() - a, area.width(), area.height() - a); break;
        case fdLeftToRight: canvas.drawLine(a, 0, a, area.height()); break;
        case fdRightToLeft: canvas.drawLine(area.width() - a, 0, area.width() - a, area.height()); break;
        }
    }
}

void TEvGradient::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    Paint(canvas, size());
}
