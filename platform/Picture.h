// A picture object that holds at most one graphic, a 24-bit bitmap.
#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Persistent.h"

class TPicture : public TPersistent {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic, or nullptr while the picture holds none.
    TBitmap* Graphic() const { return graphic_.get(); }
    // 0 while there is no graphic.
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    // True without a graphic or with a graphic of no pixels.
    bool Empty() const { return !graphic_ || graphic_->Empty(); }

    // Copies Source's graphic (none gives none); the caller keeps Source.
    void Assign(const TPicture& Source);
    // Takes a copy of Bitmap as the graphic.
    void Assign(const TBitmap& Bitmap);
    void Clear();
    // Reads any image format Qt reads, by content (also ":/" resource paths). The name is
    // bytes and need not be valid UTF-8; only a regular file is opened. Raises EInvalidGraphic
    // "Cannot load picture: " and the file name when it cannot, leaving the picture as it was.
    void LoadFromFile(const std::string& FileName);

    // Raised after the graphic has changed (assigned, cleared or loaded).
    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TBitmap> graphic_;
};
