/*
 * Paints a check box onto a canvas's bitmap, using the widget style when a QApplication exists and
 * simple canvas calls otherwise. An absent or empty target, or an empty rectangle, draws nothing.
 */
#include "platform/Themes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/Bitmap.h"

void DrawThemedCheckBox(TCanvas& Canvas, const TRect& R, bool Checked)
{
    TDeviceContext* DC = Canvas.Handle();
    if (!DC || DC->Target()->Empty() || R.Width() <= 0 || R.Height() <= 0)
        return;
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!App) {
        // No style without the application: a plain box with a cross for the checked state.
        const TBrush Old = Canvas.Brush;
        Canvas.Brush.Color = clWindow;
        Canvas.FillRect(R);
        Canvas.Brush.Color = clWindowText;
        Canvas.FrameRect(R);
        // The cross keeps 3 pixels off each edge: in a 13 by 13 box i runs from 3 to 9 and the
        // diagonals meet at 6.
        if (Checked)
            for (int i = 3; i < std::min(R.Width(), R.Height()) - 3; ++i) {
                Canvas.SetPixel(R.Left + i, R.Top + i, clWindowText);
                Canvas.SetPixel(R.Right - 1 - i, R.Top + i, clWindowText);
            }
        Canvas.Brush = Old;
        return;
    }
    QImage Image = DC->Target()->AsQImage();
    QPainter P(&Image);
    const TRect C = DC->ClipDevice();
    // The canvas clip is in device pixels, so it is set before the translation; the box is in
    // canvas coordinates and is intersected after it.
    P.setClipRect(QRect(C.Left, C.Top, C.Width(), C.Height()));
    P.translate(DC->ViewportOrg().X, DC->ViewportOrg().Y);
    const QRect Box(R.Left, R.Top, R.Width(), R.Height());
    P.setClipRect(Box, Qt::IntersectClip);
    QStyleOptionButton Opt;
    Opt.rect = Box;
    Opt.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
    Opt.palette = QApplication::palette();
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Opt, &P, nullptr);
}
