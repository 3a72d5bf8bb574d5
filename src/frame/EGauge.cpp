#include "frame/EGauge.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {

// Nearest integer, halves to even.
int Nearest(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TEvGauge::TEvGauge(QWidget *parent)
    : QWidget(parent)
{
    m_color = palette().color(QPalette::Button);
    resize(200, 18);
}

void TEvGauge::setAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    AdjustSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (value == m_bevelStyle)
        return;
    m_bevelStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setBoxColor(const QColor &value)
{
    if (value == m_boxColor)
        return;
    m_boxColor = value;
    update();
}

void TEvGauge::setBoxNumber(int value)
{
    if (value == m_boxNumber || value < 2 || value > 100)
        return;
    m_boxNumber = value;
    if (m_autoSize) {
        AdjustSize();
    } else {
        // Without auto-size the width stays, and the number is what fits in it.
        const int w = BoxWidth();
        m_boxNumber = int(std::ceil(double(width() - 2 * Inset()) / double(w + m_boxSpace)));
    }
    update();
}

void TEvGauge::setBoxSpace(int value)
{
    if (value == m_boxSpace || value == 0 || value > 10)
        return;
    m_boxSpace = value;
    AdjustSize();
    update();
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (value == m_gaugeStyle)
        return;
    m_gaugeStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setImage(const QImage &value)
{
    m_image = value.copy();
    AdjustSize();
    update();
}

void TEvGauge::setMargin(int value)
{
    if (value == m_margin || value < 0 || value > 9)
        return;
    m_margin = value;
    AdjustSize();
    update();
}

void TEvGauge::setMaxValue(int value)
{
    if (value == m_maxValue || value <= m_minValue)
        return;
    m_maxValue = value;
    m_progress = qBound(m_minValue, m_progress, m_maxValue);
    update();
}

void TEvGauge::setMinValue(int value)
{
    if (value == m_minValue || value >= m_maxValue)
        return;
    m_minValue = value;
    m_progress = qBound(m_minValue, m_progress, m_maxValue);
    update();
}

void TEvGauge::setProgress(int value)
{
    value = qBound(m_minValue, value, m_maxValue);
    if (value == m_progress)
        return;
    m_progress = value;
    repaint();
}

void TEvGauge::setShowPercent(bool value)
{
    if (value == m_showPercent)
        return;
    m_showPercent = value;
    update();
}

void TEvGauge::setColor(const QColor &value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TEvGauge::setFontColor(const QColor &value)
{
    if (value == m_fontColor)
        return;
    m_fontColor = value;
    update();
}

void TEvGauge::setAlign(TAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    AdjustSize();
}

void TEvGauge::Add(int n)
{
    setProgress(m_progress + n);
    repaint();
}

void TEvGauge::Initialize(int min, int max)
{
    setMinValue(min);
    setMaxValue(max);
    setProgress(0);
    repaint();
}

QSize TEvGauge::sizeHint() const
{
    return size();
}

int TEvGauge::Inset() const
{
    return (m_bevelStyle != bvNone ? 1 : 0) + (m_borderStyle == bsSingle ? 1 : 0) + m_margin;
}

int TEvGauge::BoxWidth() const
{
    const double free = width() - 2 * Inset() - m_boxSpace * (m_boxNumber - 1);
    return int(std::ceil(free / m_boxNumber));
}

double TEvGauge::Fraction() const
{
    return double(m_progress - m_minValue) / double(m_maxValue - m_minValue);
}

void TEvGauge::AdjustSize()
{
    if (!m_autoSize || m_adjusting)
        return;
    m_adjusting = true;
    const int inset = Inset();
    if (m_gaugeStyle == gsBoxes && (m_align == alNone || m_align == alLeft || m_align == alRight))
        resize(BoxWidth() * m_boxNumber + 2 * inset + m_boxSpace * (m_boxNumber - 1), height());
    else if (m_gaugeStyle == gsImage && !m_image.isNull())
        resize(m_image.width() + 2 * inset, m_image.height() + 2 * inset);
    m_adjusting = false;
}

void TEvGauge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AdjustSize();
}

void TEvGauge::PaintBody(QPainter &canvas, int width, int height) const
{
    canvas.fillRect(0, 0, width, height, m_color);
    const double fraction = Fraction();
    switch (m_gaugeStyle) {
    case gsBoxes: {
        const int boxWidth = BoxWidth();
        const int boxes = Nearest(fraction * m_boxNumber);
        for (int i = 0, x = 0; i < boxes; ++i, x += boxWidth + m_boxSpace)
            canvas.fillRect(x, 0, boxWidth, height, m_boxColor);
        break;
    }
    case gsBar:
        canvas.fillRect(0, 0, Nearest(width * fraction), height, m_boxColor);
        break;
    case gsImage:
        if (!m_image.isNull())
            canvas.drawImage(QRect(0, 0, Nearest(width * fraction), height), m_image,
                             QRect(0, 0, Nearest(m_image.width() * fraction), m_image.height()));
        break;
    }
    if (m_showPercent) {
        const QString text = QString::number(Nearest(fraction * 100)) + QLatin1Char('%');
        canvas.setFont(font());
        canvas.setPen(m_fontColor);
        const QFontMetrics metrics(font());
        const int left = (width - metrics.horizontalAdvance(text)) / 2;
        const int top = (height - metrics.height()) / 2;
        canvas.drawText(left, top + metrics.ascent(), text);
    }
}

void TEvGauge::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), m_color);

    // Frame, then a one-pixel 3-D edge, each shrinking the rectangle.
    QRect r = rect();
    if (m_borderStyle == bsSingle) {
        canvas.setPen(palette().color(QPalette::WindowText));
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (m_bevelStyle != bvNone) {
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor highlight = palette().color(QPalette::Light);
        const QColor topLeft = m_bevelStyle == bvLowered ? shadow : highlight;
        const QColor bottomRight = m_bevelStyle == bvLowered ? highlight : shadow;
        canvas.setPen(topLeft);
        canvas.drawLine(r.left(), r.top(), r.right(), r.top());
        canvas.drawLine(r.left(), r.top(), r.left(), r.bottom());
        canvas.setPen(bottomRight);
        canvas.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        canvas.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }

    const int inset = Inset();
    const int bodyWidth = width() - 2 * inset;
    const int bodyHeight = height() - 2 * inset;
    if (bodyWidth <= 0 || bodyHeight <= 0)
        return;
    QImage body(bodyWidth, bodyHeight, QImage::Format_RGB32);
    {
        QPainter bodyCanvas(&body);
        PaintBody(bodyCanvas, bodyWidth, bodyHeight);
    }
    canvas.drawImage(inset, inset, body);
}
