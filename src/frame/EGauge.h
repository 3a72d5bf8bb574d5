#pragma once
// TEvGauge: a progress gauge drawn as a row of boxes, a bar or a revealed
// picture, optionally with the percentage written over it (in the font
// colour over what is filled, in the palette's text colour beside it). Assistive
// technology reads it as a progress bar: its screen's name for it, the
// percentage as its value.

#include "platform/ui/Controls.h"

#include <QColor>
#include <QImage>
#include <QWidget>

enum TEvGaugeBevel { bvLowered, bvNone, bvRaised };
enum TEvGaugeStyle { gsBoxes, gsBar, gsImage };

class TEvGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TEvGauge(QWidget *parent = nullptr);

    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return FBevelStyle; }
    void setBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle value);
    QColor BoxColor() const { return FBoxColor; }
    void setBoxColor(const QColor &value);
    int BoxNumber() const { return FBoxNumber; }
    void setBoxNumber(int value);        // 2 to 100; others ignored
    int BoxSpace() const { return FBoxSpace; }
    void setBoxSpace(int value);         // 1 to 10; others ignored
    TEvGaugeStyle GaugeStyle() const { return FGaugeStyle; }
    void setGaugeStyle(TEvGaugeStyle value);
    const QImage &Image() const { return FImage; }
    void setImage(const QImage &value);  // copied in
    int Margin() const { return FMargin; }
    void setMargin(int value);           // 0 to 9; others ignored
    int MaxValue() const { return FMaxValue; }
    void setMaxValue(int value);         // only above MinValue
    int MinValue() const { return FMinValue; }
    void setMinValue(int value);         // only below MaxValue
    int Progress() const { return FProgress; }
    void setProgress(int value);         // clamped to MinValue..MaxValue
    bool ShowPercent() const { return FShowPercent; }
    // The percentage done, as written over the gauge ("25%").
    QString TextoPercentual() const;
    void setShowPercent(bool value);

    // The control's colour (behind the body) and its font colour.
    QColor Color() const { return FColor; }
    void setColor(const QColor &value);
    QColor FontColor() const { return FFontColor; }
    void setFontColor(const QColor &value);
    // Alignment in the parent; an auto-sized row of boxes keeps its width
    // only when aligned to the top, bottom or whole client area.
    TAlign Align() const { return FAlign; }
    void setAlign(TAlign value);

    // Progress + n, drawn at once.
    void Add(int n);
    // MinValue, then MaxValue, then Progress 0; drawn at once.
    void Initialize(int min, int max);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int Inset() const;
    int BoxWidth() const;
    double Fraction() const;
    // Tells assistive technology the progress changed.
    void AnunciaValor();
    void AdjustSize();
    void PaintBody(QPainter &canvas, int width, int height) const;

    bool FAutoSize = true;
    TEvGaugeBevel FBevelStyle = bvLowered;
    TBorderStyle FBorderStyle = bsNone;
    QColor FBoxColor{0, 0, 128};
    int FBoxNumber = 20;
    int FBoxSpace = 1;
    TEvGaugeStyle FGaugeStyle = gsBoxes;
    QImage FImage;
    int FMargin = 1;
    int FMaxValue = 100;
    int FMinValue = 0;
    int FProgress = 20;
    bool FShowPercent = false;
    QColor FColor;
    QColor FFontColor{Qt::white};
    TAlign FAlign = alNone;
    bool FAdjusting = false;
};
