#include "app/ViewerDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "app/ViewerScale.h"
#include "platform/Bitmap.h"
#include "platform/ExifOrientation.h"
#include "platform/FileSystem.h"

namespace {
bool Turned(int Orientation) { return Orientation >= 5 && Orientation <= 8; }

int AtLeastOne(double V) { return std::max(1, static_cast<int>(std::lround(V))); }

// B,G,R pixels as 32-bit ones in Dest, which keeps its memory when the size stays.
void ToRgb32(const TBitmap& Src, QImage& Dest)
{
    if (Dest.width() != Src.Width() || Dest.height() != Src.Height() || Dest.format() != QImage::Format_RGB32)
        Dest = QImage(Src.Width(), Src.Height(), QImage::Format_RGB32);
    if (Dest.isNull())
        throw std::bad_alloc();
    const int W = Src.Width();
    for (int Y = 0; Y < Src.Height(); ++Y) {
        const Byte* From = Src.ScanLine(Y);
        auto* To = reinterpret_cast<std::uint32_t*>(Dest.scanLine(Y));
        int X = 0;
        // Four pixels from three little-endian words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
        for (; X + 4 <= W; X += 4, From += 12) {
            std::uint32_t W0, W1, W2;
            std::memcpy(&W0, From, 4);
            std::memcpy(&W1, From + 4, 4);
            std::memcpy(&W2, From + 8, 4);
            To[X] = 0xFF000000u | (W0 & 0xFFFFFFu);
            To[X + 1] = 0xFF000000u | (W0 >> 24) | ((W1 & 0xFFFFu) << 8);
            To[X + 2] = 0xFF000000u | (W1 >> 16) | ((W2 & 0xFFu) << 16);
            To[X + 3] = 0xFF000000u | (W2 >> 8);
        }
        for (; X < W; ++X, From += 3)
            To[X] = 0xFF000000u | std::uint32_t(From[2]) << 16 | std::uint32_t(From[1]) << 8 | From[0];
    }
}
} // namespace

TViewerPicture DecodeViewerPicture(TViewerScratch& Scratch, const TViewerRequest& R)
{
    TJPEGImage& Decoder = Scratch.Decoder;
    TViewerPicture P;
    P.Request = R;
    try {
        // One open for the Exif block and the decoder, so that what they read is one file; a
        // refused read of either is the picture's error.
        std::unique_ptr<TFileStream> File = OpenFileForReading(R.FileName);
        const int Orientation = ReadExifOrientation(*File);
        File->SetPosition(0);
        Decoder.LoadFromFile(std::move(File));
        const int StoredW = Decoder.FrameWidth(), StoredH = Decoder.FrameHeight();
        P.FrameW = Turned(Orientation) ? StoredH : StoredW;
        P.FrameH = Turned(Orientation) ? StoredW : StoredH;
        // The upright size the picture is shown at, then the same in the file's own orientation.
        int ShownW = 0, ShownH = 0;
        if (R.Zoom > 0) {
            ShownW = static_cast<int>(std::ceil(P.FrameW * std::min(R.Zoom, 1.0) - 1e-6));
            ShownH = static_cast<int>(std::ceil(P.FrameH * std::min(R.Zoom, 1.0) - 1e-6));
        } else {
            const double Fit = std::min({ 1.0, double(R.BoxW) / P.FrameW, double(R.BoxH) / P.FrameH });
            ShownW = AtLeastOne(P.FrameW * Fit);
            ShownH = AtLeastOne(P.FrameH * Fit);
        }
        P.Scale = Turned(Orientation) ? ViewerDecodeScale(StoredW, StoredH, ShownH, ShownW)
                                      : ViewerDecodeScale(StoredW, StoredH, ShownW, ShownH);
        Decoder.SetScale(P.Scale);
        // The kept buffers take a fitted picture's decode, which a covering scale leaves under
        // four times the shown pixels. A zoom's decode, or a frame that is far larger than the
        // screen even at 1/8, gets buffers of its own that go with it.
        const bool Keep = R.Zoom <= 0 && std::int64_t(Decoder.Width()) * Decoder.Height() <=
                                             4 * std::int64_t(ShownW + 1) * (ShownH + 1);
        TBitmap OwnDecoded;
        QImage OwnWide;
        TBitmap& Decoded = Keep ? Scratch.Decoded : OwnDecoded;
        QImage& Wide = Keep ? Scratch.Wide : OwnWide;
        Decoder.DecodeTo(Decoded);
        ApplyExifOrientation(Decoded, Orientation);
        // 32-bit pixels paint fastest, and Qt reduces them several times faster than 24-bit ones.
        ToRgb32(Decoded, Wide);
        // The painter only copies a fitted picture: it is reduced here, off the screen's thread.
        if (R.Zoom <= 0 && (Wide.width() != ShownW || Wide.height() != ShownH))
            P.Image = Wide.scaled(ShownW, ShownH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else
            P.Image = Keep ? Wide.copy() : std::move(Wide);
        if (P.Image.isNull())
            throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        P.Image = QImage();
        P.Error = "Out of memory";
    } catch (const std::exception& E) {
        P.Image = QImage();
        P.Error = E.what();
    }
    // The file is closed again, also after a failure: the decoder would keep it open until
    // the next picture.
    Decoder.Assign(TBitmap());
    return P;
}

std::vector<int> PrefetchOrder(int Pos, int Count, int Direction)
{
    std::vector<int> Order;
    if (Pos < 0 || Pos >= Count)
        return Order;
    const int Ahead = Direction < 0 ? -1 : 1;
    Order.push_back(Pos);
    for (int P : { Pos + Ahead, Pos - Ahead })
        if (P >= 0 && P < Count)
            Order.push_back(P);
    return Order;
}

TViewerDecoder::TViewerDecoder(std::function<void()> Ready, TDecodeFunction Decode)
    : ready_(std::move(Ready)), decode_(std::move(Decode))
{
    thread_ = std::thread([this] { Work(); });
}

TViewerDecoder::~TViewerDecoder()
{
    {
        std::lock_guard<std::mutex> Guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TViewerDecoder::Want(std::vector<TViewerRequest> Wanted)
{
    std::vector<std::shared_ptr<const TViewerPicture>> LetGo;
    {
        std::lock_guard<std::mutex> Guard(lock_);
        wanted_ = std::move(Wanted);
        auto Unwanted = [&](const std::shared_ptr<const TViewerPicture>& P) {
            return std::find(wanted_.begin(), wanted_.end(), P->Request) == wanted_.end();
        };
        for (auto& P : held_)
            if (Unwanted(P))
                LetGo.push_back(std::move(P));
        std::erase(held_, nullptr);
    }
    wake_.notify_all();
    // Pictures are freed once the worker is on its way: giving their memory back takes the
    // system a few milliseconds, which a flip to a picture not decoded yet should not wait for.
    LetGo.clear();
}

void TViewerDecoder::Release()
{
    Want({});
    {
        std::lock_guard<std::mutex> Guard(lock_);
        releasing_ = true;
    }
    wake_.notify_all();
}

std::shared_ptr<const TViewerPicture> TViewerDecoder::Find(const TViewerRequest& R)
{
    std::lock_guard<std::mutex> Guard(lock_);
    for (const auto& P : held_)
        if (P->Request == R)
            return P;
    return nullptr;
}

int TViewerDecoder::HeldCount()
{
    std::lock_guard<std::mutex> Guard(lock_);
    return static_cast<int>(held_.size());
}

std::int64_t TViewerDecoder::DecodeCount()
{
    std::lock_guard<std::mutex> Guard(lock_);
    return decodes_;
}

bool TViewerDecoder::Idle()
{
    std::lock_guard<std::mutex> Guard(lock_);
    return !busy_ && NextJob() < 0;
}

void TViewerDecoder::WaitIdle()
{
    std::unique_lock<std::mutex> Guard(lock_);
    idle_.wait(Guard, [&] { return stopping_ || (!busy_ && NextJob() < 0); });
}

int TViewerDecoder::NextJob() const
{
    for (std::size_t I = 0; I < wanted_.size(); ++I) {
        const bool Held = std::any_of(held_.begin(), held_.end(), [&](const std::shared_ptr<const TViewerPicture>& P) {
            return P->Request == wanted_[I];
        });
        if (!Held)
            return static_cast<int>(I);
    }
    return -1;
}

void TViewerDecoder::Work()
{
    // The decoder and its buffers are reused from picture to picture until Release.
    auto Scratch = std::make_unique<TViewerScratch>();
    std::unique_lock<std::mutex> Guard(lock_);
    for (;;) {
        wake_.wait(Guard, [&] { return stopping_ || releasing_ || NextJob() >= 0; });
        if (stopping_)
            break;
        if (releasing_) {
            releasing_ = false;
            Guard.unlock();
            Scratch = std::make_unique<TViewerScratch>();
            Guard.lock();
            continue;
        }
        const TViewerRequest Job = wanted_[static_cast<std::size_t>(NextJob())];
        busy_ = true;
        Guard.unlock();
        auto Picture = std::make_shared<const TViewerPicture>(decode_(*Scratch, Job));
        Guard.lock();
        busy_ = false;
        ++decodes_;
        // A picture that stopped being wanted while it was decoded is dropped at once.
        const bool StillWanted = std::find(wanted_.begin(), wanted_.end(), Job) != wanted_.end();
        if (StillWanted)
            held_.push_back(std::move(Picture));
        Guard.unlock();
        Picture.reset();
        if (StillWanted && ready_)
            ready_();
        idle_.notify_all();
        Guard.lock();
    }
    Guard.unlock();
    idle_.notify_all();
}
