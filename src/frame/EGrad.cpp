#include "frame/EGrad.h"

#include <QPainter>
#include <cmath>

namespace {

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
    if (value == m_beginColor)
        return;
    m_beginColor = value;
    m_palette.clear();
    update();
}

void TEvGradient::setEndColor(const QColor &value)
{
    if (value == m_endColor)
        return;
    m_endColor = value;
    m_palette.clear();
    update();
}

void TEvGradient::setDirection(TEvFillDirection value)
{
    if (value == m_direction)
        return;
    m_direction = value;
    update();
}

void TEvGradient::BuildPalette()
{
    const QColor begin = m_beginColor.toRgb();
    const QColor end = m_endColor.toRgb();
    auto component = [](int from, int to, int i) { return Nearest(from + i * double(to - from) / 255.0); };
    m_palette.resize(255);
    for (int i = 0; i < 255; ++i)
        m_palette[i] = QColor(component(begin.red(), end.red(), i), component(begin.green(), end.green(), i),
                              component(begin.blue(), end.blue(), i));
}

void TEvGradient::Paint(QPainter &canvas, const QSize &area)
{
    if (m_palette.isEmpty())
        BuildPalette();
    const bool vertical = m_direction == fdTopToBottom || m_direction == fdBottomToTop;
    const int extent = vertical ? area.height() : area.width();
    if (extent <= 0)
        return;
    for (int a = 0; a <= extent; ++a) {
        canvas.setPen(m_palette[qBound(0, Nearest(253.0 / extent * a + 1), 254)]);
        switch (m_direction) {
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
