#include "platform/Picture.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/ExifOrientation.h"

namespace {

// Whole-file contents of a regular file named by raw bytes, or false. Non-blocking open, so
// that a named pipe that took the file's place cannot hang the program.
bool ReadRegularFile(const std::string& FileName, QByteArray& Data)
{
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd < 0)
        return false;
    struct stat St {};
    bool Ok = ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode);
    if (Ok) {
        Data.clear();
        Data.reserve(static_cast<qsizetype>(St.st_size));
        char Buf[65536];
        for (;;) {
            const ssize_t N = ::read(Fd, Buf, sizeof Buf);
            if (N < 0 && errno == EINTR)
                continue;
            if (N < 0)
                Ok = false;
            if (N <= 0)
                break;
            Data.append(Buf, static_cast<qsizetype>(N));
        }
    }
    ::close(Fd);
    return Ok;
}

} // namespace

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
        QByteArray Data;
        if (ReadRegularFile(FileName, Data)) {
            Image.loadFromData(Data);
            // A camera photo shows upright, the way its Exif block says it was taken.
            Orientation = ExifOrientationOfJpeg(reinterpret_cast<const Byte*>(Data.constData()),
                                                static_cast<std::size_t>(Data.size()));
        }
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
