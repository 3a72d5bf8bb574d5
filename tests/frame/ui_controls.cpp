// The gauge and gradient controls: their property rules and what they draw.

#include "frame/EGauge.h"
#include "frame/EGrad.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

// A fixed face colour is set on the gauges, so pixel checks do not depend on the platform palette.
// kNavy is the default box colour.
const QColor kFace(212, 208, 200);
const QColor kNavy(0, 0, 128);

// The grab is converted to RGB32 so pixels compare as exact opaque RGB values.
QImage Render(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The screenshot goes under the build folder for people to look at; no test reads it back.
void SaveScreenshot(QWidget &widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    widget.grab().save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// Start x of each run of `colour` along row y.
QList<int> RunsOf(const QImage &image, int y, const QColor &colour)
{
    QList<int> starts;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool match = image.pixelColor(x, y) == colour;
        if (match && !inside)
            starts.append(x);
        inside = match;
    }
    return starts;
}

// This counts consecutive pixels equal to the colour at (x, y) and stops at the first other colour
// or at the image's right edge.
int RunWidth(const QImage &image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    int width = 0;
    while (x + width < image.width() && image.pixelColor(x + width, y) == colour)
        ++width;
    return width;
}

TEST(EvGauge, StartsWithItsDesignValues)
{
    TEvGauge gauge;
    EXPECT_TRUE(gauge.AutoSize());
    EXPECT_EQ(gauge.BevelStyle(), bvLowered);
    EXPECT_EQ(gauge.BorderStyle(), bsNone);
    EXPECT_EQ(gauge.BoxColor(), kNavy);
    EXPECT_EQ(gauge.BoxNumber(), 20);
    EXPECT_EQ(gauge.BoxSpace(), 1);
    EXPECT_EQ(gauge.GaugeStyle(), gsBoxes);
    EXPECT_TRUE(gauge.Image().isNull());
    EXPECT_EQ(gauge.Margin(), 1);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.Progress(), 20);
    EXPECT_FALSE(gauge.ShowPercent());
    EXPECT_EQ(gauge.Color(), gauge.palette().color(QPalette::Button));
    EXPECT_EQ(gauge.FontColor(), QColor(Qt::white));
    EXPECT_EQ(gauge.size(), QSize(200, 18));
}

TEST(EvGauge, SettersKeepValuesInRange)
{
    TEvGauge gauge;
    // Progress is clamped to MinValue..MaxValue: 150 becomes 100, and -3 becomes 0.
    gauge.setProgress(150);
    EXPECT_EQ(gauge.Progress(), 100);
    gauge.setProgress(-3);
    EXPECT_EQ(gauge.Progress(), 0);

    // Out-of-range values are ignored rather than clamped. BoxNumber keeps 20 after 1 and 101.
    // BoxSpace keeps 1 after 0 and 11 but accepts 10. Margin ignores 10 but accepts 0.
    gauge.setBoxNumber(1);
    gauge.setBoxNumber(101);
    EXPECT_EQ(gauge.BoxNumber(), 20);
    gauge.setBoxSpace(0);
    gauge.setBoxSpace(11);
    EXPECT_EQ(gauge.BoxSpace(), 1);
    gauge.setBoxSpace(10);
    EXPECT_EQ(gauge.BoxSpace(), 10);
    gauge.setMargin(10);
    EXPECT_EQ(gauge.Margin(), 1);
    gauge.setMargin(0);
    EXPECT_EQ(gauge.Margin(), 0);

    // A maximum at or below the minimum is refused, and so is a minimum at or above the maximum.
    // An accepted minimum of 40 raises the progress from 20 to 40.
    gauge.setMaxValue(0);   // equal to MinValue
    gauge.setMaxValue(-5);  // below MinValue
    EXPECT_EQ(gauge.MaxValue(), 100);
    gauge.setMinValue(100);
    EXPECT_EQ(gauge.MinValue(), 0);
    gauge.setMinValue(40);
    EXPECT_EQ(gauge.MinValue(), 40);
    EXPECT_EQ(gauge.Progress(), 40);
}

TEST(EvGauge, AddAndInitializeMoveTheProgressWithinTheRange)
{
    TEvGauge gauge;
    // Add moves the progress from its current value: 20 + 30 = 50, and then 50 + 80 is clamped to
    // 100. Initialize sets both limits and puts the progress at the new minimum.
    gauge.Add(30);
    EXPECT_EQ(gauge.Progress(), 50);
    gauge.Add(80);
    EXPECT_EQ(gauge.Progress(), 100);
    gauge.Initialize(10, 50);
    EXPECT_EQ(gauge.MinValue(), 10);
    EXPECT_EQ(gauge.MaxValue(), 50);
    EXPECT_EQ(gauge.Progress(), 10);
    gauge.Initialize(0, 7);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.MaxValue(), 7);
}

TEST(EvGauge, AutoSizeFitsTheWidthToWholeBoxes)
{
    TEvGauge gauge;
    gauge.show();
    // inset 2; box width ceil((200 - 4 - 19) / 20) = 9; 9 * 20 + 4 + 19.
    EXPECT_EQ(gauge.width(), 203);
    gauge.setBoxNumber(10);
    // box width ceil((203 - 4 - 9) / 10) = 19; 19 * 10 + 4 + 9.
    EXPECT_EQ(gauge.width(), 203);
    gauge.setBoxSpace(3);
    // box width ceil((203 - 4 - 27) / 10) = 18 (17.2 up); 18 * 10 + 4 + 27.
    EXPECT_EQ(gauge.width(), 211);
}

TEST(EvGauge, WithoutAutoSizeTheBoxNumberIsWhatFitsTheWidth)
{
    TEvGauge gauge;
    // With AutoSize off, the width stays at what resize sets and the box number adapts instead.
    gauge.setAutoSize(false);
    gauge.resize(200, 18);
    gauge.setBoxNumber(50);
    // box width ceil((200 - 4 - 49) / 50) = 3; number ceil(196 / 4) = 49.
    EXPECT_EQ(gauge.BoxNumber(), 49);
    EXPECT_EQ(gauge.width(), 200);
}

TEST(EvGauge, TwentyBoxesAtHalfDrawTen)
{
    TEvGauge gauge;
    gauge.setColor(kFace);
    gauge.setProgress(50);
    gauge.show();
    const QImage image = Render(gauge);
    SaveScreenshot(gauge, QStringLiteral("gauge_boxes_50"));
    const QList<int> boxes = RunsOf(image, 9, kNavy);
    // Ten boxes at 50%. Each starts 10 pixels after the last, that is a 9-pixel box plus a 1-pixel
    // space, beginning at the inset x = 2. Row 9 is in the middle of the 18-pixel height.
    EXPECT_EQ(boxes, (QList<int>{2, 12, 22, 32, 42, 52, 62, 72, 82, 92}));
    for (int x : boxes)
        EXPECT_EQ(RunWidth(image, x, 9), 9) << x;
    // Boxes fill the whole height of the body, not the inset.
    EXPECT_EQ(image.pixelColor(2, 2), kNavy);
    EXPECT_EQ(image.pixelColor(2, 15), kNavy);
    // Row 1 is in the inset, so it stays the face colour.
    EXPECT_EQ(image.pixelColor(2, 1), kFace);
}

TEST(EvGauge, FullWhenProgressPassesTheMaximum)
{
    TEvGauge gauge;
    gauge.setColor(kFace);
    gauge.setProgress(150);
    gauge.show();
    // A progress of 150 is clamped to 100, so all twenty boxes are drawn.
    EXPECT_EQ(RunsOf(Render(gauge), 9, kNavy).size(), 20);
}

TEST(EvGauge, BarCoversItsFractionOfTheBody)
{
    TEvGauge gauge;
    gauge.setColor(kFace);
    gauge.show();
    // The style changes after show, so the next grab must reflect the new style.
    gauge.setGaugeStyle(gsBar);
    gauge.setProgress(25);
    // body 199 wide; nearest(199 * 0.25) = 50.
    const QImage image = Render(gauge);
    EXPECT_EQ(RunsOf(image, 9, kNavy), QList<int>{2});
    EXPECT_EQ(RunWidth(image, 2, 9), 50);
}

TEST(EvGauge, PercentTextIsCentredWhiteOnTheBarAndInTheTextColourBesideIt)
{
    TEvGauge gauge;
    gauge.setColor(kFace);
    gauge.setGaugeStyle(gsBar);
    // A 200 by 30 gauge with the 2-pixel inset on each side gives the 196 by 26 body used below.
    gauge.resize(200, 30);
    gauge.setProgress(0);
    gauge.setShowPercent(true);
    gauge.setProgress(50);
    gauge.show();
    const QImage image = Render(gauge);
    SaveScreenshot(gauge, QStringLiteral("gauge_bar_percent"));

    // The body as it must look: a bar over nearest(196 * 0.5) = 98 pixels
    // and "50%" centred in the 196 by 26 body, white on the bar and in the
    // palette's text colour beside it.
    const QString text = QStringLiteral("50%");
    // The expected body is drawn with the gauge's own font metrics, so the exact image comparison
    // does not depend on which fonts are installed.
    const QFontMetrics metrics(gauge.font());
    const int bodyWidth = 196, bodyHeight = 26;
    QImage expected(bodyWidth, bodyHeight, QImage::Format_RGB32);
    expected.fill(kFace);
    {
        QPainter p(&expected);
        p.fillRect(0, 0, 98, bodyHeight, kNavy);
        p.setFont(gauge.font());
        p.setClipRect(0, 0, 98, bodyHeight);
        p.setPen(Qt::white);
        p.drawText((bodyWidth - metrics.horizontalAdvance(text)) / 2,
                   (bodyHeight - metrics.height()) / 2 + metrics.ascent(), text);
        p.setClipRect(98, 0, bodyWidth - 98, bodyHeight);
        p.setPen(gauge.palette().color(QPalette::ButtonText));
        p.drawText((bodyWidth - metrics.horizontalAdvance(text)) / 2,
                   (bodyHeight - metrics.height()) / 2 + metrics.ascent(), text);
    }
    // The body starts inside the 2-pixel frame at (2, 2).
    EXPECT_EQ(image.copy(2, 2, bodyWidth, bodyHeight), expected);
}

// Contrast ratio of two colours by their relative luminance, as the web's
// accessibility guidelines define it (4.5 is the least for normal text).
double Contraste(const QColor &a, const QColor &b)
{
    // Each sRGB channel is first linearised and then weighted. Example: white against black gives
    // luminances 1 and 0, and (1 + 0.05) / (0 + 0.05) = 21, the largest possible ratio.
    auto luminancia = [](const QColor &c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// With its own colours, as the generation screen shows it, the percentage
// reads against what is behind it: the light body at 0%, the bar at 100%.
TEST(EvGauge, PercentTextStandsOutFromWhatIsBehindIt)
{
    for (const int progresso : {0, 100}) {
        SCOPED_TRACE(progresso);
        // No setColor is called here, so the gauge's own default colours are the ones measured.
        TEvGauge gauge;
        gauge.setGaugeStyle(gsBar);
        gauge.resize(200, 22);
        gauge.setShowPercent(true);
        gauge.setProgress(progresso);
        gauge.show();
        const QImage image = Render(gauge);
        const QColor fundo = progresso == 0 ? gauge.Color() : gauge.BoxColor();
        // Point (4, 10) lies in the body near its left edge: at 0% it shows the body colour, and
        // at 100% the bar. The ASSERT makes sure the contrast is measured against the real
        // background.
        ASSERT_EQ(image.pixelColor(4, 10), fundo);
        // The text's own colour is the one that stands out most.
        double maior = 1;
        // The text is centred in the 80 by 16 area scanned here. The highest ratio found there
        // belongs to the text colour, and the search starts at 1, which is what a pixel equal to
        // the background gives.
        for (int y = 3; y < 19; ++y)
            for (int x = 60; x < 140; ++x)
                maior = std::max(maior, Contraste(image.pixelColor(x, y), fundo));
        EXPECT_GE(maior, 4.5);
    }
}

// NoRole in a field means the pixel must show the face colour kFace.
struct BevelCase
{
    TEvGaugeBevel bevel;
    TBorderStyle border;
    QPalette::ColorRole corner;       // colour of (0, 0)
    QPalette::ColorRole insideCorner; // colour of (1, 1)
    QPalette::ColorRole farCorner;    // colour of the bottom-right pixel
};

TEST(EvGauge, FrameAndEdgeFollowBevelAndBorder)
{
    // A lowered bevel is dark at the top-left and light at the bottom-right, and a raised one is
    // the reverse. A single border draws WindowText on the outer edge and the bevel one pixel
    // inside it. With neither, the corners show the face colour.
    const BevelCase cases[] = {
        {bvLowered, bsNone, QPalette::Dark, QPalette::NoRole, QPalette::Light},
        {bvRaised, bsNone, QPalette::Light, QPalette::NoRole, QPalette::Dark},
        {bvLowered, bsSingle, QPalette::WindowText, QPalette::Dark, QPalette::WindowText},
        {bvNone, bsNone, QPalette::NoRole, QPalette::NoRole, QPalette::NoRole},
    };
    for (const BevelCase &c : cases) {
        TEvGauge gauge;
        gauge.setColor(kFace);
        gauge.setProgress(0);
        gauge.setBevelStyle(c.bevel);
        gauge.setBorderStyle(c.border);
        gauge.show();
        const QImage image = Render(gauge);
        auto colourOf = [&](QPalette::ColorRole role) {
            return role == QPalette::NoRole ? kFace.rgb() : gauge.palette().color(role).rgb();
        };
        EXPECT_EQ(image.pixel(0, 0), colourOf(c.corner)) << c.bevel << c.border;
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), colourOf(c.farCorner)) << c.bevel << c.border;
        if (c.border == bsSingle) {
            EXPECT_EQ(image.pixel(1, 1), colourOf(c.insideCorner));
        }
    }
}

TEST(EvGauge, ImageStyleRevealsTheLeftPartOfThePicture)
{
    // The picture's left 20 columns are red and its right 20 are blue, so at half progress the cut
    // falls exactly on the colour change.
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 20, 10, Qt::red);
    }
    TEvGauge gauge;
    gauge.setColor(kFace);
    gauge.setGaugeStyle(gsImage);
    gauge.setImage(picture);
    // With AutoSize on, setImage sizes the gauge to the picture plus 2 pixels on each side: 40 + 4
    // by 10 + 4.
    EXPECT_EQ(gauge.size(), QSize(44, 14));
    gauge.setProgress(50);
    gauge.show();
    QImage image = Render(gauge);
    // At 50%, picture columns 0..19 appear at x 2..21 and x 22 is still face. At 100%, the whole
    // picture shows, through its last column at x 41.
    EXPECT_EQ(image.pixelColor(2, 7), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(21, 7), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(22, 7), kFace);
    gauge.setProgress(100);
    image = Render(gauge);
    EXPECT_EQ(image.pixelColor(21, 7), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(22, 7), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(41, 7), QColor(Qt::blue));
}

struct GradientCase
{
    // The case shows the gradient's direction and size, one pixel in it, and the colour that pixel
    // must have.
    TEvFillDirection direction;
    QSize size;
    QPoint point;
    QColor colour;
};

// Blue to black: palette entry i has blue 255 - i; the line at distance a
// from the start uses entry nearest(253 / extent * a + 1).
TEST(EvGradient, DrawsThePaletteAlongItsDirection)
{
    // For top-to-bottom and left-to-right, a is the coordinate itself. For the reversed
    // directions, a is the extent minus the coordinate: y 99 of 100 gives a 1. Even the far end
    // reaches only entry 254, which is blue 1, never the end colour itself.
    const GradientCase cases[] = {
        {fdTopToBottom, {50, 100}, {10, 0}, QColor(0, 0, 254)},    // a 0, entry 1
        {fdTopToBottom, {50, 100}, {10, 25}, QColor(0, 0, 191)},   // 64.25 -> 64
        {fdTopToBottom, {50, 100}, {49, 99}, QColor(0, 0, 4)},     // 251.47 -> 251
        {fdBottomToTop, {50, 100}, {10, 99}, QColor(0, 0, 251)},   // a 1: 3.53 -> 4
        {fdBottomToTop, {50, 100}, {10, 75}, QColor(0, 0, 191)},   // a 25
        {fdBottomToTop, {50, 100}, {10, 0}, QColor(0, 0, 1)},      // a 100: entry 254
        {fdLeftToRight, {200, 30}, {0, 5}, QColor(0, 0, 254)},
        {fdLeftToRight, {200, 30}, {40, 5}, QColor(0, 0, 203)},    // 51.6 -> 52
        {fdLeftToRight, {200, 30}, {199, 29}, QColor(0, 0, 2)},    // 252.735 -> 253
        {fdRightToLeft, {200, 30}, {199, 5}, QColor(0, 0, 253)},   // a 1: 2.265 -> 2
        {fdRightToLeft, {200, 30}, {160, 5}, QColor(0, 0, 203)},   // a 40
        {fdRightToLeft, {200, 30}, {0, 5}, QColor(0, 0, 1)},       // a 200
    };
    for (const GradientCase &c : cases) {
        TEvGradient gradient;
        EXPECT_EQ(gradient.BeginColor(), QColor(0, 0, 255));
        EXPECT_EQ(gradient.EndColor(), QColor(0, 0, 0));
        gradient.setDirection(c.direction);
        gradient.resize(c.size);
        EXPECT_EQ(Render(gradient).pixelColor(c.point), c.colour) << c.direction << " " << c.point.x() << "," << c.point.y();
    }
}

TEST(EvGradient, MixesEachColourComponent)
{
    // A new gradient runs top to bottom at 100 by 100.
    TEvGradient gradient;
    EXPECT_EQ(gradient.Direction(), fdTopToBottom);
    EXPECT_EQ(gradient.size(), QSize(100, 100));
    gradient.setBeginColor(QColor(200, 100, 0));
    gradient.setEndColor(QColor(100, 200, 50));
    const QImage image = Render(gradient);
    SaveScreenshot(gradient, QStringLiteral("gradient"));
    // entry 1: 199.61 -> 200, 100.39 -> 100, 0.20 -> 0
    EXPECT_EQ(image.pixelColor(50, 0), QColor(200, 100, 0));
    // entry 251: 101.57 -> 102, 198.43 -> 198, 49.22 -> 49
    EXPECT_EQ(image.pixelColor(50, 99), QColor(102, 198, 49));
}

TEST(EvGradient, AreaWithoutExtentDrawsNothing)
{
    TEvGradient gradient;
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A zero height with top-to-bottom, and then a zero width with right-to-left, both leave the
    // white image untouched.
    gradient.Paint(painter, QSize(20, 0));
    gradient.setDirection(fdRightToLeft);
    gradient.Paint(painter, QSize(0, 20));
    painter.end();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white));
}

} // namespace
