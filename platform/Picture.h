// A picture object that holds at most one graphic, a 24-bit bitmap.
#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Persistent.h"

class TStream;

// Reads the picture at Stream's position into Dest (24-bit), upright as its Exif block says.
// A JPEG goes through the JPEG image object, which reads the stream a chunk at a time and stops
// after the picture's last row, so what follows the picture is never read and the file's size
// does not decide the memory; any other format the toolkit reads goes through a device that
// reads the stream as the toolkit asks. Raises EInvalidGraphic(Failure) when it is no picture
// or passes the decoder's limits, with the reason on a second line when a read was refused or
// the file changed while it was read; Dest is then undefined.
void ReadPicture(TStream& Stream, TBitmap& Dest, const std::string& Failure);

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
    // Takes Bitmap itself as the graphic, without a copy (nullptr gives none).
    void Assign(std::unique_ptr<TBitmap> Bitmap);
    void Clear();
    // Reads any image format Qt reads, by content (also ":/" resource paths), through
    // ReadPicture. The name is bytes and need not be valid UTF-8; only a regular file is
    // opened, relative to its folder when its path is too long. Raises EInvalidGraphic
    // "Cannot load picture: " and the file name when it cannot, leaving the picture as it was.
    void LoadFromFile(const std::string& FileName);

    // Raised after the graphic has changed (assigned, cleared or loaded).
    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TBitmap> graphic_;
};
