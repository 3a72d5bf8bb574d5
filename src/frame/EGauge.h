#pragma once
// TEvGauge: a progress gauge drawn as a row of boxes, a bar or a revealed
// picture, optionally with the percentage written over it.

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

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return m_bevelStyle; }
    void setBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle value);
    QColor BoxColor() const { return m_boxColor; }
    void setBoxColor(const QColor &value);
    int BoxNumber() const { return m_boxNumber; }
    void setBoxNumber(int value);        // 2 to 100; others ignored
    int BoxSpace() const { return m_boxSpace; }
    void setBoxSpace(int value);         // 1 to 10; others ignored
    TEvGaugeStyle GaugeStyle() const { return m_gaugeStyle; }
    void setGaugeStyle(TEvGaugeStyle value);
    const QImage &Image() const { return m_image; }
    void setImage(const QImage &value);  // copied in
    int Margin() const { return m_margin; }
    void setMargin(int value);           // 0 to 9; others ignored
    int MaxValue() const { return m_maxValue; }
    void setMaxValue(int value);         // only above MinValue
    int MinValue() const { return m_minValue; }
    void setMinValue(int value);         // only below MaxValue
    int Progress() const { return m_progress; }
    void setProgress(int value);         // clamped to MinValue..MaxValue
    bool ShowPercent() const { return m_showPercent; }
    void setShowPercent(bool value);

    // The control's colour (behind the body) and its font colour.
    QColor Color() const { return m_color; }
    void setColor(const QColor &value);
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &value);
    // Alignment in the parent; an auto-sized row of boxes keeps its width
    // only when aligned to the top, bottom or whole client area.
    TAlign Align() const { return m_align; }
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
    void AdjustSize();
    void PaintBody(QPainter &canvas, int width, int height) const;

    bool m_autoSize = true;
    TEvGaugeBevel m_bevelStyle = bvLowered;
    TBorderStyle m_borderStyle = bsNone;
    QColor m_boxColor{0, 0, 128};
    int m_boxNumber = 20;
    int m_boxSpace = 1;
    TEvGaugeStyle m_gaugeStyle = gsBoxes;
    QImage m_image;
    int m_margin = 1;
    int m_maxValue = 100;
    int m_minValue = 0;
    int m_progress = 20;
    bool m_showPercent = false;
    QColor m_color;
    QColor m_fontColor{Qt::white};
    TAlign m_align = alNone;
    bool m_adjusting = false;
};
