// The viewer's pictures, decoded on a worker thread: the one shown and its neighbours ahead of
// the flip that will want them, each at the smallest decode that covers the screen.
#pragma once

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/JPEGImage.h"

// One picture as the viewer wants it: file FileName of catalogue record Key, either fitted
// into BoxW x BoxH (Zoom 0; never enlarged) or decoded for showing at Zoom times its size.
struct TViewerRequest {
    int Key = -1;
    std::string FileName;
    int BoxW = 0, BoxH = 0;
    double Zoom = 0;
    friend bool operator==(const TViewerRequest&, const TViewerRequest&) = default;
};

struct TViewerPicture {
    TViewerRequest Request;
    // Upright pixels: for a fitted request exactly the fitted size, for a zoom the decode
    // at the chosen scale (the painter scales it). Null when the picture could not be loaded.
    QImage Image;
    // The upright picture's size at 1/1, as its header gives it (0 when it could not be read).
    int FrameW = 0, FrameH = 0;
    TJPEGScale Scale = jsFullSize;
    // Why the picture could not be loaded; empty when it was.
    std::string Error;
    bool Failed() const { return !Error.empty(); }
};

// What one decoding thread keeps from picture to picture: the decoder, and the buffers of a
// fitted picture's decode, which are about the same size from one photo to the next and cost
// more to get fresh from the system each time than to decode into.
struct TViewerScratch {
    TJPEGImage Decoder;
    TBitmap Decoded;
    QImage Wide;
};

// Decodes R: header, Exif orientation, the scale ViewerDecodeScale picks, and for a fitted
// request a smooth reduction to the fitted size. Never throws: a file that cannot be opened
// or decoded, or that passes the decoder's limits, comes back with its Error.
TViewerPicture DecodeViewerPicture(TViewerScratch& Scratch, const TViewerRequest& R);

// The order the pictures around position Pos of Count are wanted in while flipping in
// Direction (+1 forward, -1 back, 0 just opened): Pos, then the next one the same way, then
// the one behind. Positions outside 0..Count-1 are left out; empty when Pos is outside.
std::vector<int> PrefetchOrder(int Pos, int Count, int Direction);

class TViewerDecoder {
public:
    using TDecodeFunction = std::function<TViewerPicture(TViewerScratch& Scratch, const TViewerRequest& R)>;
    // Ready runs on the worker thread after each picture is held (the viewer posts it on to
    // its own thread). Decode replaces DecodeViewerPicture (tests use it to hold a decode).
    explicit TViewerDecoder(std::function<void()> Ready, TDecodeFunction Decode = DecodeViewerPicture);
    // Waits for the picture being decoded, if any, and stops the worker.
    ~TViewerDecoder();
    TViewerDecoder(const TViewerDecoder&) = delete;
    TViewerDecoder& operator=(const TViewerDecoder&) = delete;

    // What is wanted now, most wanted first. Replaces every earlier wish: a picture passed over
    // while a flip key is held is never decoded, and the held pictures that are not wanted any
    // more are let go, so at most Wanted's size are held.
    void Want(std::vector<TViewerRequest> Wanted);
    // Wants nothing any more and lets go of every picture and of the worker's buffers.
    void Release();
    // The picture made for R, or null while it is not ready (or not wanted).
    std::shared_ptr<const TViewerPicture> Find(const TViewerRequest& R);

    // For tests and the benchmark: pictures held now, decodes run so far, and whether the
    // worker has nothing left to do.
    int HeldCount();
    std::int64_t DecodeCount();
    bool Idle();
    // Waits until the worker has nothing left to do.
    void WaitIdle();

private:
    void Work();
    // The first wanted request that is not held yet; -1 for none. Called under lock_.
    int NextJob() const;

    std::function<void()> ready_;
    TDecodeFunction decode_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // Guarded by lock_.
    std::vector<TViewerRequest> wanted_;
    std::vector<std::shared_ptr<const TViewerPicture>> held_;
    bool busy_ = false;
    bool releasing_ = false;
    bool stopping_ = false;
    std::int64_t decodes_ = 0;
    std::thread thread_;
};
