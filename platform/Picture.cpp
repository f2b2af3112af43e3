/*
 * Holds one bitmap and fills it by copy, by taking ownership, or by decoding a file. ReadPicture
 * looks at the first two bytes: a JPEG goes to TJPEGImage and is turned upright, anything else
 * goes to Qt's image reader through a device laid over the stream. Read and decoder errors caught
 * on the way become EInvalidGraphic, carrying the caller's failure text. Each change of the
 * graphic ends in Changed, after the new one is in place.
 */
#include "platform/Picture.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/ExifOrientation.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::Assign(const TPicture& Source)
{
    // Assigning a picture to itself does nothing, and OnChange is not raised.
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
    // The copy is complete before the old graphic goes, so Bitmap may be this picture's own
    // graphic, and an exception while copying leaves the picture as it was.
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(Bitmap);
    graphic_ = std::move(Copy);
    Changed();
}

void TPicture::Assign(std::unique_ptr<TBitmap> Bitmap)
{
    graphic_ = std::move(Bitmap);
    Changed();
}

void TPicture::Clear()
{
    graphic_.reset();
    Changed();
}

namespace {

// A read-only device over a stream, from the stream's position: the toolkit's image readers
// take only what they ask for. A refused read is kept, so that the failure can say why.
class TStreamDevice : public QIODevice {
public:
    // Positions the reader sees count from start_: over a 1000-byte stream standing at 100, size()
    // is 900 and seek(50) moves the stream to 150. size_ is computed from start_, so start_ must
    // stay declared before it.
    explicit TStreamDevice(TStream& Stream) : stream_(Stream), start_(Stream.Position()), size_(Stream.Size() - start_)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 Pos) override
    {
        if (Pos < 0 || stream_.Seek(start_ + Pos, soBeginning) != start_ + Pos)
            return false;
        // The base class keeps its own position and buffer, which must follow the stream's.
        return QIODevice::seek(Pos);
    }
    const std::string& ReadFailure() const { return readFailure_; }

protected:
    qint64 readData(char* Data, qint64 Max) override
    {
        try {
            // Hands over at most 1 MiB a call; a reader that wants more asks again.
            return stream_.Read(Data, static_cast<long>(std::min<qint64>(Max, 1 << 20)));
        } catch (const EReadError& E) {
            readFailure_ = E.Reason().empty() ? "the read failed" : E.Reason();
            // Qt's readers expect -1 for an error, not an exception; ReadPicture looks at the
            // stored text once the reader is done.
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TStream& stream_;
    const std::int64_t start_;
    const std::int64_t size_;
    std::string readFailure_;
};

std::string WithReason(const std::string& Failure, const std::string& Reason)
{
    return Reason.empty() ? Failure : Failure + "\n" + Reason;
}

} // namespace

void ReadPicture(TStream& Stream, TBitmap& Dest, const std::string& Failure)
{
    const std::int64_t Start = Stream.Position();
    int Orientation = 1;
    Byte Soi[2] = {};
    try {
        // A stream with fewer than two bytes left is not taken for a JPEG and goes on to Qt's
        // reader.
        const bool Jpeg = Stream.Read(Soi, 2) == 2 && Soi[0] == 0xFF && Soi[1] == 0xD8;
        Stream.SetPosition(Start);
        if (Jpeg) {
            // A camera photo shows upright, the way its Exif block says it was taken.
            Orientation = ReadExifOrientation(Stream);
            // Looking for the orientation has moved the stream, and the decoder must start at the
            // picture's first byte.
            Stream.SetPosition(Start);
            TJPEGImage Decoder;
            Decoder.LoadFromStream(Stream);
            Decoder.SetScale(jsFullSize);
            Dest.SetPixelFormat(pf24bit);
            Decoder.DecodeTo(Dest);
            ApplyExifOrientation(Dest, Orientation);
            return;
        }
    } catch (const EReadError& E) {
        throw EInvalidGraphic(
            WithReason(Failure, ReadFailureText(E.Reason().empty() ? "the read failed" : E.Reason())));
    } catch (const EJPEGRead& E) {
        throw EInvalidGraphic(WithReason(Failure, E.Message()));
    } catch (const EJPEGMemory& E) {
        throw EInvalidGraphic(WithReason(Failure, E.Message()));
    } catch (const EJPEG&) {
        // Any other decoder error gives the plain failure text, with no second line.
        throw EInvalidGraphic(Failure);
    }
    TStreamDevice Device(Stream);
    // The reader picks the format from the contents, which is what the extension promises.
    QImageReader Reader(&Device);
    Reader.setAutoTransform(false);
    const QImage Image = Reader.read();
    // Tested before the image itself, so that a refused read is reported with its reason, whether
    // or not the reader still returned an image.
    if (!Device.ReadFailure().empty())
        throw EInvalidGraphic(WithReason(Failure, ReadFailureText(Device.ReadFailure())));
    if (Image.isNull())
        throw EInvalidGraphic(Failure);
    Dest.SetPixelFormat(pf24bit);
    Dest.AssignQImage(Image);
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    // Everything is loaded into a separate bitmap, and graphic_ is replaced only at the end, so a
    // failure on the way leaves the old graphic and raises no OnChange.
    auto Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf24bit);
    const std::string Failure = "Cannot load picture: " + FileName;
    if (FileName.starts_with(":/")) {
        QImage Image;
        Image.load(QString::fromStdString(FileName));
        if (Image.isNull())
            throw EInvalidGraphic(Failure);
        Bmp->AssignQImage(Image);
    } else {
        // The file stream opens only a regular file, so a named pipe cannot hang the program.
        std::unique_ptr<TFileStream> File;
        try {
            File = OpenFileForReading(FileName);
        } catch (const EStreamError&) {
            // A file that cannot be opened gives the same message as one that is no picture.
            throw EInvalidGraphic(Failure);
        }
        ReadPicture(*File, *Bmp, Failure);
    }
    graphic_ = std::move(Bmp);
    Changed();
}
