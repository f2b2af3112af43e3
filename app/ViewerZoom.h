// The viewer's zoom and pan: where a picture of a given size lies in a view of a given size.
// Pure arithmetic, no window; the viewer control keeps one of these per shown picture.
#pragma once

struct TViewerRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

class TViewerZoom {
public:
    // The zoom ladder of the + and - keys and the wheel, as factors of the picture's pixels.
    static constexpr double Steps[] = { 0.05,     0.0625, 0.083333, 0.1, 0.125, 0.166667, 0.25, 0.333333, 0.5,
                                        0.666667, 1.0,    1.5,      2.0, 3.0,   4.0,      6.0,  8.0 };
    static constexpr double MaxScale = 8.0;

    // A picture of PictureW x PictureH (as shown, upright) in a view of ViewW x ViewH; fitted.
    void SetPicture(int PictureW, int PictureH);
    // The view's new size; a fitted picture stays fitted, a zoomed one keeps its centre.
    void SetView(int ViewW, int ViewH);

    // The whole picture in the view, never enlarged above 100 %; 1 for an empty picture or view.
    double FitScale() const;
    // Whether the zoom follows the view (the state after SetPicture and Fit).
    bool Fitted() const { return fitted_; }
    double Scale() const { return scale_; }
    // Whether the picture is larger than the view in some direction, so that dragging pans it.
    bool CanPan() const;

    void Fit();
    // Shows the picture at Scale (clamped to FitScale's lower bound and MaxScale) keeping the
    // picture point under the view point (X, Y) where it is.
    void ZoomAt(double Scale, double X, double Y);
    // One step up or down the ladder about (X, Y); fit counts as a rung of its own, so zooming
    // out ends at fit and never below it.
    void StepAt(int Steps, double X, double Y);
    // The step about the view's centre.
    void Step(int Steps) { StepAt(Steps, viewW_ / 2.0, viewH_ / 2.0); }
    // Moves the picture by (DX, DY) view pixels within its bounds: a side larger than the view
    // never shows a gap at its edge, a side that fits stays centred.
    void PanBy(double DX, double DY);

    // The lowest zoom there is: fit, or 100 % for a picture smaller than the view.
    double MinScale() const { return FitScale(); }
    // Where the picture lies in view coordinates at the current zoom and pan.
    TViewerRect Placement() const;

private:
    void Clamp();

    int pictureW_ = 0, pictureH_ = 0;
    int viewW_ = 0, viewH_ = 0;
    bool fitted_ = true;
    double scale_ = 1;
    // The view point of the picture's top-left corner.
    double left_ = 0, top_ = 0;
};
