/*
 * A progress gauge that draws how far Progress lies between MinValue and MaxValue: as separate
 * boxes, as a solid bar, or as the left part of an image, with an optional centred percentage.
 * Setters ignore values out of range, keep Progress clamped, call AdjustSize (which resizes only
 * with AutoSize on) and repaint. Changes to the value are also announced to assistive technology.
 * paintEvent draws the frame and the bevel itself and hands the inner rectangle to PaintBody,
 * which paints it off-screen. An accessibility factory, installed once, presents each gauge as a
 * progress bar.
 */
#include "frame/EGauge.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <cmath>

namespace {

// Nearest integer, halves to even.
int Nearest(double value)
{
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4, so a fraction of 0.125 shows
    // as "12%".
    return int(std::nearbyint(value));
}

// The gauge as assistive technology reads it: a progress bar whose value is
// the percentage it shows, called by the name its screen gives it.
class TGaugeAcessivel : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TGaugeAcessivel(TEvGauge *gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    TEvGauge *gauge() const { return static_cast<TEvGauge *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The value text is the same percentage the gauge paints, for example "50%".
        if (t == QAccessible::Value)
            return gauge()->TextoPercentual();
        return QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Exposing the value interface lets assistive readers get the numeric current, minimum and
        // maximum values.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return gauge()->Progress(); }
    // Only the run moves it.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return gauge()->MaxValue(); }
    QVariant minimumValue() const override { return gauge()->MinValue(); }
    // Progress moves in whole units.
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *FabricaGaugeAcessivel(const QString &classe, QObject *objeto)
{
    // Returns null for any other object, so that other factories or the default interface take
    // over.
    if (classe == QLatin1String("TEvGauge"))
        if (auto *gauge = qobject_cast<TEvGauge *>(objeto))
            return new TGaugeAcessivel(gauge);
    return nullptr;
}

} // namespace

TEvGauge::TEvGauge(QWidget *parent)
    : QWidget(parent)
{
    // A function-local static runs its initialiser only once, so the factory is installed by the
    // first gauge built and never again. The body colour starts as the palette's button colour,
    // and the starting size is 200 by 18.
    static const bool acessivel = (QAccessible::installFactory(&FabricaGaugeAcessivel), true);
    Q_UNUSED(acessivel);
    FColor = palette().color(QPalette::Button);
    resize(200, 18);
}

void TEvGauge::setAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (value == FBevelStyle)
        return;
    FBevelStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setBoxColor(const QColor &value)
{
    if (value == FBoxColor)
        return;
    FBoxColor = value;
    update();
}

void TEvGauge::setBoxNumber(int value)
{
    // Box counts outside 2 to 100 are ignored.
    if (value == FBoxNumber || value < 2 || value > 100)
        return;
    FBoxNumber = value;
    if (FAutoSize) {
        AdjustSize();
    } else {
        // Without auto-size the width stays, and the number is what fits in it.
        const int w = BoxWidth();
        // Width 200, inset 2, space 2, 10 boxes: BoxWidth is ceil((196 − 18) / 10) = 18, so the
        // count is ceil(196 / 20) = 10.
        FBoxNumber = int(std::ceil(double(width() - 2 * Inset()) / double(w + FBoxSpace)));
    }
    update();
}

void TEvGauge::setBoxSpace(int value)
{
    // Zero and values above 10 are ignored.
    if (value == FBoxSpace || value == 0 || value > 10)
        return;
    FBoxSpace = value;
    AdjustSize();
    update();
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (value == FGaugeStyle)
        return;
    FGaugeStyle = value;
    AdjustSize();
    update();
}

void TEvGauge::setImage(const QImage &value)
{
    // A deep copy, so later changes to the caller's image do not reach the gauge.
    FImage = value.copy();
    AdjustSize();
    update();
}

void TEvGauge::setMargin(int value)
{
    // Margins outside 0 to 9 are ignored.
    if (value == FMargin || value < 0 || value > 9)
        return;
    FMargin = value;
    AdjustSize();
    update();
}

void TEvGauge::setMaxValue(int value)
{
    // The maximum must stay above the minimum. Progress is pulled into the new range, and that
    // change is announced.
    if (value == FMaxValue || value <= FMinValue)
        return;
    FMaxValue = value;
    FProgress = qBound(FMinValue, FProgress, FMaxValue);
    AnunciaValor();
    update();
}

void TEvGauge::setMinValue(int value)
{
    // The minimum must stay below the maximum.
    if (value == FMinValue || value >= FMaxValue)
        return;
    FMinValue = value;
    FProgress = qBound(FMinValue, FProgress, FMaxValue);
    AnunciaValor();
    update();
}

void TEvGauge::setProgress(int value)
{
    // With range 0 to 100, setProgress(150) stores 100. repaint draws at once, so the gauge
    // updates even inside a loop that never returns to the event loop.
    value = qBound(FMinValue, value, FMaxValue);
    if (value == FProgress)
        return;
    FProgress = value;
    AnunciaValor();
    repaint();
}

void TEvGauge::setShowPercent(bool value)
{
    if (value == FShowPercent)
        return;
    FShowPercent = value;
    update();
}

void TEvGauge::setColor(const QColor &value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TEvGauge::setFontColor(const QColor &value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    update();
}

void TEvGauge::setAlign(TAlign value)
{
    if (value == FAlign)
        return;
    FAlign = value;
    AdjustSize();
}

void TEvGauge::Add(int n)
{
    // Passes through setProgress, so the sum is clamped to the range.
    setProgress(FProgress + n);
    repaint();
}

void TEvGauge::Initialize(int min, int max)
{
    // Each bound is checked against the other's current value, so a new minimum not below the old
    // maximum is ignored. setProgress(0) is then clamped: with a range of 10 to 20 it stores 10.
    setMinValue(min);
    setMaxValue(max);
    setProgress(0);
    repaint();
}

QSize TEvGauge::sizeHint() const
{
    // The hint is the current size, so layouts keep whatever size was set.
    return size();
}

void TEvGauge::AnunciaValor()
{
    // Nothing is built when no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent evento(this, FProgress);
    QAccessible::updateAccessibility(&evento);
}

int TEvGauge::Inset() const
{
    // One pixel for a bevel, one for a single border, plus the margin: all three with margin 2
    // gives 4.
    return (FBevelStyle != bvNone ? 1 : 0) + (FBorderStyle == bsSingle ? 1 : 0) + FMargin;
}

int TEvGauge::BoxWidth() const
{
    const double free = width() - 2 * Inset() - FBoxSpace * (FBoxNumber - 1);
    // Width 200, inset 4, space 2, 10 boxes: ceil((192 − 18) / 10) = 18, rounded up so that the
    // boxes fill the width.
    return int(std::ceil(free / FBoxNumber));
}

QString TEvGauge::TextoPercentual() const
{
    return QString::number(Nearest(Fraction() * 100)) + QLatin1Char('%');
}

double TEvGauge::Fraction() const
{
    // The setters never let MaxValue reach MinValue, so the divisor stays above zero.
    return double(FProgress - FMinValue) / double(FMaxValue - FMinValue);
}

void TEvGauge::AdjustSize()
{
    if (!FAutoSize || FAdjusting)
        return;
    // resize below fires resizeEvent, which calls AdjustSize again; the flag stops that re-entry.
    FAdjusting = true;
    const int inset = Inset();
    // For boxes the width becomes an exact run of boxes: the 18-pixel example gives 18·10 + 8 + 18
    // = 206, wider than 200 because BoxWidth rounds up. For an image the widget takes the image's
    // size plus the inset on each side. The bar style keeps its size.
    if (FGaugeStyle == gsBoxes && (FAlign == alNone || FAlign == alLeft || FAlign == alRight))
        resize(BoxWidth() * FBoxNumber + 2 * inset + FBoxSpace * (FBoxNumber - 1), height());
    else if (FGaugeStyle == gsImage && !FImage.isNull())
        resize(FImage.width() + 2 * inset, FImage.height() + 2 * inset);
    FAdjusting = false;
}

void TEvGauge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AdjustSize();
}

void TEvGauge::PaintBody(QPainter &canvas, int width, int height) const
{
    canvas.fillRect(0, 0, width, height, FColor);
    const double fraction = Fraction();
    QRegion filled;
    switch (FGaugeStyle) {
    case gsBoxes: {
        const int boxWidth = BoxWidth();
        // Boxes are counted with Nearest: a fraction of 0.45 with 10 boxes gives 4.5, which rounds
        // to 4.
        const int boxes = Nearest(fraction * FBoxNumber);
        for (int i = 0, x = 0; i < boxes; ++i, x += boxWidth + FBoxSpace) {
            canvas.fillRect(x, 0, boxWidth, height, FBoxColor);
            // filled collects the painted area so the percentage can switch colour over it.
            filled += QRect(x, 0, boxWidth, height);
        }
        break;
    }
    case gsBar:
        canvas.fillRect(0, 0, Nearest(width * fraction), height, FBoxColor);
        filled = QRect(0, 0, Nearest(width * fraction), height);
        break;
    case gsImage:
        if (!FImage.isNull()) {
            // The left part of the image, in proportion to the fraction, is stretched onto the
            // same share of the body.
            canvas.drawImage(QRect(0, 0, Nearest(width * fraction), height), FImage,
                             QRect(0, 0, Nearest(FImage.width() * fraction), FImage.height()));
            filled = QRect(0, 0, Nearest(width * fraction), height);
        }
        break;
    }
    if (FShowPercent) {
        const QString text = TextoPercentual();
        canvas.setFont(font());
        const QFontMetrics metrics(font());
        // Centres the text in the body.
        const int left = (width - metrics.horizontalAdvance(text)) / 2;
        const int top = (height - metrics.height()) / 2;
        // The font colour reads on the bar, not on the light body beside it.
        const QRegion body(0, 0, width, height);
        for (const auto &[part, colour] : {std::pair{filled, FFontColor},
                                           std::pair{body - filled, palette().color(QPalette::ButtonText)}}) {
            canvas.setClipRegion(part);
            canvas.setPen(colour);
            canvas.drawText(left, top + metrics.ascent(), text);
        }
        // Clipping is turned off after the text is drawn.
        canvas.setClipping(false);
    }
}

void TEvGauge::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), FColor);

    // Frame, then a one-pixel 3-D edge, each shrinking the rectangle.
    QRect r = rect();
    if (FBorderStyle == bsSingle) {
        canvas.setPen(palette().color(QPalette::WindowText));
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    // Lowered puts the dark colour on the top and left edges and the light colour on the bottom
    // and right; raised swaps them.
    if (FBevelStyle != bvNone) {
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor highlight = palette().color(QPalette::Light);
        const QColor topLeft = FBevelStyle == bvLowered ? shadow : highlight;
        const QColor bottomRight = FBevelStyle == bvLowered ? highlight : shadow;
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
    // Nothing is drawn inside when the insets take up the whole widget.
    if (bodyWidth <= 0 || bodyHeight <= 0)
        return;
    // The body is painted off-screen at its own origin, so PaintBody cannot draw over the frame.
    // Its painter's scope ends before the image is copied in at the inset.
    QImage body(bodyWidth, bodyHeight, QImage::Format_RGB32);
    {
        QPainter bodyCanvas(&body);
        PaintBody(bodyCanvas, bodyWidth, bodyHeight);
    }
    canvas.drawImage(inset, inset, body);
}
