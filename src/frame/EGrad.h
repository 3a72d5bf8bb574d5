#pragma once
// TEvGradient: fills its area with a colour gradient through a palette of
// 255 colours; it holds child controls like a panel.

#include <QColor>
#include <QVector>
#include <QWidget>

enum TEvFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

class TEvGradient : public QWidget
{
    Q_OBJECT

public:
    explicit TEvGradient(QWidget *parent = nullptr);

    QColor BeginColor() const { return FBeginColor; }
    void setBeginColor(const QColor &value);
    QColor EndColor() const { return FEndColor; }
    void setEndColor(const QColor &value);
    TEvFillDirection Direction() const { return FDirection; }
    void setDirection(TEvFillDirection value);

    // Draws the gradient over an area of the given size; an area without
    // height (vertical directions) or width (horizontal ones) gets nothing.
    void Paint(QPainter &canvas, const QSize &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildPalette();

    QColor FBeginColor{0, 0, 255};
    QColor FEndColor{0, 0, 0};
    TEvFillDirection FDirection = fdTopToBottom;
    QVector<QColor> FPalette;
};
