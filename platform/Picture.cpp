#include "platform/Picture.h"

#include <QImage>
#include <QString>

#include "platform/Exceptions.h"

void TPicture::Assign(const TPicture& Source)
{
    if (&Source == this)
        return;
    if (!Source.graphic_) {
        graphic_.reset();
        return;
    }
    Assign(*Source.graphic_);
}

void TPicture::Assign(const TBitmap& Bitmap)
{
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(Bitmap);
    graphic_ = std::move(Copy);
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    const QImage Image(QString::fromStdString(FileName));
    if (Image.isNull())
        throw EInvalidGraphic("Cannot load picture: " + FileName);
    auto Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf24bit);
    Bmp->AssignQImage(Image);
    graphic_ = std::move(Bmp);
}
