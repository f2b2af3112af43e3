#include "platform/Picture.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <climits>

#include "platform/Exceptions.h"
#include "platform/ExifOrientation.h"
#include "platform/Streams.h"

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::Assign(const TPicture& Source)
{
    if (&Source == this)
        return;
    if (!Source.graphic_) {
        Clear();
        return;
    }
    Assign(*Source.graphic_);
}

void TPicture::Assign(const TBitmap& Bitmap)
{
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(Bitmap);
    graphic_ = std::move(Copy);
    Changed();
}

void TPicture::Clear()
{
    graphic_.reset();
    Changed();
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    QImage Image;
    int Orientation = 1;
    if (FileName.starts_with(":/")) {
        Image.load(QString::fromStdString(FileName));
    } else {
        // The file stream opens only a regular file, so a named pipe cannot hang the program.
        TMemoryStream Data;
        try {
            Data.LoadFromFile(FileName);
        } catch (const EStreamError&) {
            throw EInvalidGraphic("Cannot load picture: " + FileName);
        }
        const std::size_t Size = static_cast<std::size_t>(Data.Size());
        Image.loadFromData(Data.Memory(), static_cast<int>(std::min<std::size_t>(Size, INT_MAX)));
        // A camera photo shows upright, the way its Exif block says it was taken.
        Orientation = ExifOrientationOfJpeg(Data.Memory(), Size);
    }
    if (Image.isNull())
        throw EInvalidGraphic("Cannot load picture: " + FileName);
    auto Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf24bit);
    Bmp->AssignQImage(Image);
    ApplyExifOrientation(*Bmp, Orientation);
    graphic_ = std::move(Bmp);
    Changed();
}
