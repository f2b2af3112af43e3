// A list of equally sized images with transparency masks, drawn onto a canvas at a point.
#pragma once

#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class TImageList : public TObject {
public:
    explicit TImageList(int Width = 16, int Height = 16);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds Image with its mask: a black mask pixel draws the image's pixel, any other leaves
    // the canvas as it is; without a mask every pixel is drawn. Both are cut or padded to the
    // list's size. Returns the new image's index.
    int Add(const TBitmap& Image, const TBitmap* Mask);
    // Draws image Index with its top-left at (X, Y) through its mask; pixels outside the
    // canvas or its clip are skipped. An index out of range draws nothing.
    void Draw(TCanvas& Canvas, int X, int Y, int Index) const;

private:
    int width_;
    int height_;
    std::vector<std::unique_ptr<TBitmap>> images_;
    std::vector<std::vector<bool>> opaque_; // per image, row by row
};
