// The four star images: a five-pointed star filled or drawn as an outline, with a mask that
// lets the cell show around it.
#include "app/Stars.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "platform/Bitmap.h"

namespace {
QPolygonF StarShape()
{
    QPolygonF Star;
    const double Cx = 7.5, Cy = 8.2, Outer = 7.4, Inner = 3.1;
    for (int i = 0; i < 10; ++i) {
        const double R = i % 2 ? Inner : Outer;
        const double A = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        Star << QPointF(Cx + R * std::cos(A), Cy + R * std::sin(A));
    }
    return Star;
}

// Draws the star on Image and its shape in black on Mask; without antialiasing, so that every
// pixel of the mask is either in or out.
void DrawStar(QImage& Image, QImage& Mask, QColor Fill, QColor Line, bool Filled)
{
    const QPolygonF Star = StarShape();
    for (QImage* Target : { &Image, &Mask }) {
        Target->fill(Qt::white);
        QPainter P(Target);
        P.setRenderHint(QPainter::Antialiasing, false);
        const bool IsMask = Target == &Mask;
        P.setPen(QPen(IsMask ? Qt::black : Line, 1));
        if (Filled)
            P.setBrush(IsMask ? QColor(Qt::black) : Fill);
        else
            P.setBrush(Qt::NoBrush);
        P.drawPolygon(Star);
    }
}

void AddStar(TImageList& List, QColor Fill, QColor Line, bool Filled)
{
    QImage Image(16, 16, QImage::Format_RGB888);
    QImage Mask(16, 16, QImage::Format_RGB888);
    DrawStar(Image, Mask, Fill, Line, Filled);
    TBitmap Bmp, MaskBmp;
    Bmp.AssignQImage(Image);
    MaskBmp.AssignQImage(Mask);
    List.Add(Bmp, &MaskBmp);
}
} // namespace

void AddStarImages(TImageList& List)
{
    AddStar(List, QColor(0xD4, 0xD4, 0xD4), QColor(0x96, 0x96, 0x96), true);
    AddStar(List, QColor(0xFF, 0xC8, 0x1E), QColor(0xC8, 0x82, 0x00), true);
    AddStar(List, QColor(), QColor(0xA0, 0xA0, 0xA0), false);
    AddStar(List, QColor(), QColor(0xF0, 0x8C, 0x00), false);
}
