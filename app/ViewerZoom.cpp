/*
 * Keeps one scale and the view position of the picture's top-left corner. Fitting, zooming,
 * panning and resizing the view all end in Clamp, which settles each axis by itself, so positions
 * may run out of bounds until then. StepAt only picks a scale; ZoomAt applies it, or hands over to
 * Fit when it equals the fitted one.
 */
#include "app/ViewerZoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

void TViewerZoom::SetPicture(int PictureW, int PictureH)
{
    pictureW_ = std::max(0, PictureW);
    pictureH_ = std::max(0, PictureH);
    Fit();
}

void TViewerZoom::SetView(int ViewW, int ViewH)
{
    // The picture point at the view's centre has to be worked out before the old view size and
    // scale are overwritten.
    const double CentreX = (viewW_ / 2.0 - left_) / scale_;
    const double CentreY = (viewH_ / 2.0 - top_) / scale_;
    viewW_ = std::max(0, ViewW);
    viewH_ = std::max(0, ViewH);
    if (fitted_) {
        Fit();
        return;
    }
    scale_ = std::clamp(scale_, MinScale(), MaxScale);
    left_ = viewW_ / 2.0 - CentreX * scale_;
    top_ = viewH_ / 2.0 - CentreY * scale_;
    Clamp();
}

double TViewerZoom::FitScale() const
{
    if (pictureW_ <= 0 || pictureH_ <= 0 || viewW_ <= 0 || viewH_ <= 0)
        return 1;
    return std::min({ 1.0, double(viewW_) / pictureW_, double(viewH_) / pictureH_ });
}

bool TViewerZoom::CanPan() const
{
    const TViewerRect R = Placement();
    return R.Width > viewW_ + 0.5 || R.Height > viewH_ + 0.5;
}

void TViewerZoom::Fit()
{
    fitted_ = true;
    scale_ = FitScale();
    left_ = top_ = 0;
    Clamp();
}

void TViewerZoom::ZoomAt(double Scale, double X, double Y)
{
    const double NewScale = std::clamp(Scale, MinScale(), MaxScale);
    // Reaching the fitted scale by zooming turns fitted_ back on, so the picture follows later
    // view changes again.
    if (std::abs(NewScale - FitScale()) < 1e-9) {
        Fit();
        return;
    }
    // The picture point under (X, Y) before the change stays under it after.
    const double PX = (X - left_) / scale_;
    const double PY = (Y - top_) / scale_;
    fitted_ = false;
    scale_ = NewScale;
    left_ = X - PX * scale_;
    top_ = Y - PY * scale_;
    Clamp();
}

void TViewerZoom::StepAt(int Count, double X, double Y)
{
    std::vector<double> Rungs(std::begin(Steps), std::end(Steps));
    // With a fit of 0.3, a step up from it goes to 0.333333; a step down finds 0.25, which ZoomAt
    // raises to 0.3 again.
    Rungs.push_back(FitScale());
    std::sort(Rungs.begin(), Rungs.end());
    double S = scale_;
    // A rung within a small relative distance of the current zoom counts as the current one.
    const double Near = 1e-6;
    for (; Count > 0; --Count) {
        auto Up = std::find_if(Rungs.begin(), Rungs.end(), [&](double R) { return R > S * (1 + Near); });
        if (Up == Rungs.end())
            break;
        S = *Up;
    }
    for (; Count < 0; ++Count) {
        auto Down = std::find_if(Rungs.rbegin(), Rungs.rend(), [&](double R) { return R < S * (1 - Near); });
        if (Down == Rungs.rend())
            break;
        S = *Down;
    }
    ZoomAt(S, X, Y);
}

void TViewerZoom::PanBy(double DX, double DY)
{
    left_ += DX;
    top_ += DY;
    Clamp();
}

TViewerRect TViewerZoom::Placement() const { return { left_, top_, pictureW_ * scale_, pictureH_ * scale_ }; }

void TViewerZoom::Clamp()
{
    const double W = pictureW_ * scale_;
    const double H = pictureH_ * scale_;
    // A picture 1000 wide in a view of 400 may have left_ from -600 to 0; one 300 wide is put at
    // 50.
    if (W <= viewW_)
        left_ = (viewW_ - W) / 2;
    else
        left_ = std::clamp(left_, viewW_ - W, 0.0);
    if (H <= viewH_)
        top_ = (viewH_ - H) / 2;
    else
        top_ = std::clamp(top_, viewH_ - H, 0.0);
}
