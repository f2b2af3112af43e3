#include "platform/JPEGImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/DecodeBudget.h"
#include "platform/Exceptions.h"
#include "platform/JpegScanFilter.h"
#include "platform/JpegStreamSource.h"

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return. We longjmp back
// to the function that called libjpeg. Those functions hold only plain C data (no object with
// a destructor lives in a frame the jump crosses) and destroy the libjpeg object on both paths.
struct TJpegError {
    jpeg_error_mgr Pub; // first, so that libjpeg's err pointer is also a pointer to this
    jpeg_progress_mgr Progress;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX + 64];
    bool Limit;          // the error is a passed limit, not a fault in the file
    std::int64_t Blocks; // the frame's coefficient blocks, once the header is read
    const TJpegScanFilter* Filter; // what leaves scans out of the decode, when something does
};

[[noreturn]] void FailWith(j_common_ptr Info, const char* Text, bool Limit = false)
{
    auto* Err = reinterpret_cast<TJpegError*>(Info->err);
    std::snprintf(Err->Message, sizeof Err->Message, "%s", Text);
    Err->Limit = Limit;
    std::longjmp(Err->Jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr Info)
{
    auto* Err = reinterpret_cast<TJpegError*>(Info->err);
    char Text[JMSG_LENGTH_MAX];
    const int Code = Info->err->msg_code;
    Err->Limit = Code == JERR_NO_BACKING_STORE || Code == JERR_OUT_OF_MEMORY;
    if (Err->Limit)
        std::snprintf(Text, sizeof Text, "the picture needs more than %ld MiB to decode",
                      static_cast<long>(TJPEGImage::MaxPictureBytes >> 20));
    else
        (*Info->err->format_message)(Info, Text);
    std::snprintf(Err->Message, sizeof Err->Message, "JPEG error: %s", Text);
    std::longjmp(Err->Jump, 1);
}

// Warnings (corrupt entropy data and the like) are neither shown nor fatal.
void OutputMessage(j_common_ptr) {}

// Called between scans and for every row of blocks while a multi-scan file is read in, and
// for every output row; stops files built to make the decoder run over the whole picture again
// and again.
void ProgressMonitor(j_common_ptr Info)
{
    if (!Info->is_decompressor)
        return;
    auto* D = reinterpret_cast<j_decompress_ptr>(Info);
    const auto* Err = reinterpret_cast<const TJpegError*>(Info->err);
    // The cap counts the scans in the file, the work the scans decoded.
    const int FileScans = Err->Filter ? std::max(Err->Filter->Scans(), D->input_scan_number) : D->input_scan_number;
    if (FileScans > TJPEGImage::MaxScans)
        FailWith(Info, "JPEG error: the file has more than 1000 scans", true);
    if (static_cast<std::int64_t>(D->input_scan_number) * Err->Blocks > TJPEGImage::MaxScanBlocks)
        FailWith(Info, "JPEG error: the file has too many scans for its size", true);
}

void InitError(TJpegError& Err)
{
    std::memset(&Err, 0, sizeof Err);
    jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = ErrorExit;
    Err.Pub.output_message = OutputMessage;
    Err.Progress.progress_monitor = ProgressMonitor;
}

bool SupportedColorSpace(J_COLOR_SPACE Space)
{
    return Space == JCS_GRAYSCALE || Space == JCS_YCbCr || Space == JCS_RGB || Space == JCS_CMYK ||
           Space == JCS_YCCK;
}

// Where the decoder reads from: the stream from its current position, through Buffer.
struct TInput {
    TStream* Stream;
    JOCTET* Buffer;
    std::size_t Capacity;
    TJpegStreamSource Source;
};

// What the frame header costs to decode, once jpeg_read_header has returned: its coefficient
// blocks (weighted by the cost of the entropy coding) and the coefficient buffer it needs.
void FrameCost(const jpeg_decompress_struct& Info, std::int64_t& Blocks, std::int64_t& CoefBytes)
{
    Blocks = 0;
    CoefBytes = 0;
    // A file whose first scan does not hold every component, or a progressive one, is read in
    // whole into a coefficient buffer (rows and columns rounded up to the sampling factors).
    const bool Buffered = Info.progressive_mode || Info.comps_in_scan < Info.num_components;
    // libjpeg's arithmetic decoder goes on decoding when the data runs out, where the Huffman
    // decoder skips the rest of the scan: such a block costs up to about 150 ns, against a few
    // for a Huffman-coded one.
    const std::int64_t Weight = Info.arith_code ? 16 : 1;
    for (int c = 0; c < Info.num_components; ++c) {
        const jpeg_component_info& C = Info.comp_info[c];
        const std::int64_t W = C.width_in_blocks, H = C.height_in_blocks;
        Blocks += W * H * Weight;
        if (Buffered) {
            const std::int64_t RW = (W + C.h_samp_factor - 1) / C.h_samp_factor * C.h_samp_factor;
            const std::int64_t RH = (H + C.v_samp_factor - 1) / C.v_samp_factor * C.v_samp_factor;
            CoefBytes += RW * RH * static_cast<std::int64_t>(sizeof(JBLOCK));
        }
    }
}

struct THeaderJob {
    TInput In;
    int Widths[4];
    int Heights[4];
    std::int64_t Blocks;
    std::int64_t CoefBytes;
    bool Arithmetic;
    std::int64_t FrameBlocks; // unweighted
    bool Progressive;
};

bool ReadHeader(THeaderJob& Job, TJpegError& Err)
{
    jpeg_decompress_struct Info;
    std::memset(&Info, 0, sizeof Info);
    Info.err = &Err.Pub;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    Info.mem->max_memory_to_use = static_cast<long>(TJPEGImage::MaxPictureBytes);
    UseStreamSource(&Info, Job.In.Source, *Job.In.Stream, Job.In.Buffer, Job.In.Capacity);
    jpeg_read_header(&Info, TRUE);
    if (!SupportedColorSpace(Info.jpeg_color_space))
        FailWith(reinterpret_cast<j_common_ptr>(&Info), "JPEG error: unsupported colour space");
    // Newer libjpeg builds accept 12-bit headers and fail only in the pixel data; refusing
    // them here keeps such a file a load failure, which skips it.
    if (Info.data_precision != 8)
        FailWith(reinterpret_cast<j_common_ptr>(&Info), "JPEG error: unsupported data precision");
    for (int i = 0; i < 4; ++i) {
        Info.scale_num = 1;
        Info.scale_denom = 1u << i;
        jpeg_calc_output_dimensions(&Info);
        Job.Widths[i] = static_cast<int>(Info.output_width);
        Job.Heights[i] = static_cast<int>(Info.output_height);
    }
    FrameCost(Info, Job.Blocks, Job.CoefBytes);
    Job.Arithmetic = Info.arith_code;
    Job.FrameBlocks = Info.arith_code ? Job.Blocks / 16 : Job.Blocks;
    Job.Progressive = Info.progressive_mode;
    jpeg_destroy_decompress(&Info);
    return true;
}

struct TDecodeJob {
    TInput In;
    bool DropUnusedScans; // leave out the scans whose coefficients the scale does not use
    bool Again;           // set when the decode with scans left out has to be done in full
    TJpegScanFilter Filter;
    long DecoderMemory; // what libjpeg may allocate
    unsigned Denom;
    Byte* Row0;
    std::ptrdiff_t RowStep;
    int Width;
    int Height;
};

// Adobe writes CMYK (and the CMYK that YCCK decodes to) inverted, 255 meaning no ink.
inline Byte Ink(unsigned Channel, unsigned Black, bool Inverted)
{
    if (!Inverted) {
        Channel = 255 - Channel;
        Black = 255 - Black;
    }
    return static_cast<Byte>((Channel * Black + 127) / 255);
}

bool Decode(TDecodeJob& Job, TJpegError& Err)
{
    jpeg_decompress_struct Info;
    std::memset(&Info, 0, sizeof Info);
    Info.err = &Err.Pub;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&Info);
        Job.Again = Err.Filter && Job.Filter.NeedsFullDecode();
        return false;
    }
    jpeg_create_decompress(&Info);
    // libjpeg refuses to realize buffers past this; what it needs besides them is a few rows.
    Info.mem->max_memory_to_use = Job.DecoderMemory;
    Info.progress = &Err.Progress;
    UseStreamSource(&Info, Job.In.Source, *Job.In.Stream, Job.In.Buffer, Job.In.Capacity);
    jpeg_read_header(&Info, TRUE);
    std::int64_t CoefBytes = 0;
    FrameCost(Info, Err.Blocks, CoefBytes);
    Info.scale_num = 1;
    Info.scale_denom = Job.Denom;
    // libjpeg converts YCCK to CMYK but not CMYK to RGB; that last step is ours.
    const bool Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
    Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (Job.DropUnusedScans) {
        jpeg_calc_output_dimensions(&Info);
        if (FilterScans(&Info, Job.Filter)) {
            Err.Filter = &Job.Filter;
            // See JpegScanFilter.h: the full decode would not smooth either, or it is redone.
            Info.do_block_smoothing = FALSE;
        }
    }
    // A multi-scan file is read in whole here.
    jpeg_start_decompress(&Info);
    if (Err.Filter && Job.Filter.NeedsFullDecode()) {
        jpeg_destroy_decompress(&Info);
        Job.Again = true;
        return false;
    }
    const j_common_ptr Common = reinterpret_cast<j_common_ptr>(&Info);
    if (static_cast<int>(Info.output_width) != Job.Width || static_cast<int>(Info.output_height) != Job.Height)
        FailWith(Common, "JPEG error: the picture size changed");
    const bool Inverted = Info.saw_Adobe_marker;
    JSAMPARRAY CmykRow = Cmyk ? (*Info.mem->alloc_sarray)(Common, JPOOL_IMAGE, Info.output_width * 4, 1) : nullptr;
    while (Info.output_scanline < Info.output_height) {
        Byte* Row = Job.Row0 + static_cast<std::ptrdiff_t>(Info.output_scanline) * Job.RowStep;
        if (!Cmyk) {
            JSAMPROW Rows[1] = {Row};
            if (jpeg_read_scanlines(&Info, Rows, 1) != 1)
                FailWith(Common, "JPEG error: decoding stopped");
            continue;
        }
        if (jpeg_read_scanlines(&Info, CmykRow, 1) != 1)
            FailWith(Common, "JPEG error: decoding stopped");
        const Byte* P = CmykRow[0];
        for (int x = 0; x < Job.Width; ++x, P += 4, Row += 3) {
            Row[0] = Ink(P[2], P[3], Inverted);
            Row[1] = Ink(P[1], P[3], Inverted);
            Row[2] = Ink(P[0], P[3], Inverted);
        }
    }
    // Whatever follows the last row (trailing scans or garbage) is not read.
    jpeg_destroy_decompress(&Info);
    return true;
}

// Where the encoder writes: a malloc'd buffer that doubles when full. libjpeg's own memory
// destination frees its old buffer on growth but reports the new one only when the file is
// finished, so after an error half-way nobody could free the right block; this one always
// points at the live buffer, which the caller frees on every path.
struct TOutput {
    jpeg_destination_mgr Pub; // first, so that libjpeg's dest pointer is also a pointer to this
    unsigned char* Buffer;
    std::size_t Capacity;
};

// Gives the encoder room after the Used bytes already written, keeping them.
void GrowOutput(j_compress_ptr Info, std::size_t Used)
{
    auto* Out = reinterpret_cast<TOutput*>(Info->dest);
    const std::size_t Capacity = Out->Capacity ? Out->Capacity * 2 : 16384;
    auto* Bigger = static_cast<unsigned char*>(std::realloc(Out->Buffer, Capacity));
    if (!Bigger)
        FailWith(reinterpret_cast<j_common_ptr>(Info), "JPEG error: out of memory");
    Out->Buffer = Bigger;
    Out->Capacity = Capacity;
    Out->Pub.next_output_byte = Bigger + Used;
    Out->Pub.free_in_buffer = Capacity - Used;
}

void InitOutput(j_compress_ptr Info)
{
    GrowOutput(Info, 0);
}

// Called when the buffer is full, whatever free_in_buffer says.
boolean EmptyOutput(j_compress_ptr Info)
{
    GrowOutput(Info, reinterpret_cast<TOutput*>(Info->dest)->Capacity);
    return TRUE;
}

void TermOutput(j_compress_ptr) {}

struct TEncodeJob {
    const Byte* Row0;
    std::ptrdiff_t RowStep;
    int Width;
    int Height;
    int Quality;
    TOutput Out; // its buffer belongs to the caller, also when encoding fails
};

bool Encode(TEncodeJob& Job, TJpegError& Err)
{
    jpeg_compress_struct Info;
    std::memset(&Info, 0, sizeof Info);
    Info.err = &Err.Pub;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    Job.Out.Pub.init_destination = InitOutput;
    Job.Out.Pub.empty_output_buffer = EmptyOutput;
    Job.Out.Pub.term_destination = TermOutput;
    Info.dest = &Job.Out.Pub;
    Info.image_width = static_cast<JDIMENSION>(Job.Width);
    Info.image_height = static_cast<JDIMENSION>(Job.Height);
    Info.input_components = 3;
    Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Job.Quality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Rows[1] = {const_cast<Byte*>(Job.Row0 + static_cast<std::ptrdiff_t>(Info.next_scanline) * Job.RowStep)};
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return true;
}

std::ptrdiff_t RowStep(const TBitmap& B)
{
    return B.Height() > 1 ? B.ScanLine(1) - B.ScanLine(0) : 0;
}

std::string TooLarge(int W, int H)
{
    return "JPEG error: the picture is too large (" + std::to_string(W) + " x " + std::to_string(H) + " pixels)";
}

std::string NeedsTooMuch()
{
    return "JPEG error: the picture needs more than " + std::to_string(TJPEGImage::MaxPictureBytes >> 20) +
           " MiB to decode";
}

// The stream back where the file starts; false when it cannot get there.
bool Rewind(TStream& Stream, std::int64_t Start)
{
    try {
        return Stream.Seek(Start, soBeginning) == Start;
    } catch (const EStreamError&) {
        return false;
    }
}

// The exception for a decode that failed with Err: a refused read or a file that emptied under
// the reader is the file's fault, not the picture's.
[[noreturn]] void ThrowDecodeFailure(const TJpegError& Err, const TJpegStreamSource& Source, bool PixelPass)
{
    if (Source.ReadFailure[0])
        throw EJPEGRead(ReadFailureText(Source.ReadFailure));
    // The header pass found data, so a pixel pass that finds none read a file cut meanwhile.
    if (PixelPass && Err.Pub.msg_code == JERR_INPUT_EMPTY)
        throw EJPEGRead(ChangedWhileReadText);
    if (Err.Limit)
        throw EJPEGLimit(Err.Message);
    throw EJPEG(Err.Message);
}

} // namespace

std::string ReadFailureText(const std::string& SystemReason) { return "The file cannot be read: " + SystemReason; }

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Release()
{
    source_ = nullptr;
    file_.reset();
    data_.clear();
    data_.shrink_to_fit();
    bitmap_.reset();
    blocks_ = coefBytes_ = 0;
    end_ = 0;
    describable_ = -1;
    frameBlocks_ = 0;
}

void TJPEGImage::LoadFromFile(const std::string& FileName)
{
    Release();
    try {
        file_ = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EStreamError& E) {
        throw EJPEG(E.Message());
    }
    source_ = file_.get();
    start_ = 0;
    try {
        ParseHeader();
    } catch (...) {
        Release();
        throw;
    }
}

void TJPEGImage::LoadFromFile(std::unique_ptr<TFileStream> File)
{
    TStream& Stream = *File;
    LoadFromStream(Stream);
    file_ = std::move(File);
}

void TJPEGImage::LoadFromStream(TStream& Stream)
{
    Release();
    source_ = &Stream;
    try {
        start_ = Stream.Position();
        ParseHeader();
    } catch (const EReadError& E) {
        Release();
        throw EJPEGRead(ReadFailureText(E.Reason().empty() ? "the read failed" : E.Reason()));
    } catch (const EStreamError&) {
        Release();
        throw EJPEG("JPEG error: the file cannot be read");
    } catch (...) {
        Release();
        throw;
    }
}

void TJPEGImage::ParseHeader()
{
    // A folder opened as a stream reports an absurd size; an empty file has nothing to parse.
    const std::int64_t End = source_->Size();
    if (start_ < 0 || End < start_ || !Rewind(*source_, start_))
        throw EJPEG("JPEG error: the file cannot be read");
    if (End == start_)
        throw EJPEG("JPEG error: the file is empty");
    end_ = End;
    std::vector<JOCTET> Buffer(InputChunk);
    TJpegError Err;
    InitError(Err);
    THeaderJob Job{ { source_, Buffer.data(), Buffer.size(), {} }, {}, {}, 0, 0, false, 0, false };
    if (!ReadHeader(Job, Err))
        ThrowDecodeFailure(Err, Job.In.Source, false);
    std::memcpy(widths_, Job.Widths, sizeof widths_);
    std::memcpy(heights_, Job.Heights, sizeof heights_);
    blocks_ = Job.Blocks;
    progressive_ = Job.Progressive;
    coefBytes_ = Job.CoefBytes;
    // What cannot be decoded at any scale is refused now; DecodeTo checks the scale it is given.
    if (blocks_ > MaxScanBlocks)
        throw EJPEGLimit(TooLarge(widths_[0], heights_[0]));
    describable_ = Job.Arithmetic ? -1 : (End - start_) * MaxBlocksPerByte;
    frameBlocks_ = Job.FrameBlocks;
    if (BitmapBytes(widths_[3], heights_[3]) + coefBytes_ + static_cast<std::int64_t>(InputChunk) > MaxPictureBytes)
        throw EJPEGLimit(NeedsTooMuch());
}

int TJPEGImage::Width() const
{
    if (bitmap_)
        return bitmap_->Width();
    return source_ ? widths_[ScaleIndex()] : 0;
}

int TJPEGImage::Height() const
{
    if (bitmap_)
        return bitmap_->Height();
    return source_ ? heights_[ScaleIndex()] : 0;
}

void TJPEGImage::DecodeTo(TBitmap& Dest)
{
    Dest.SetPixelFormat(pf24bit);
    if (bitmap_) {
        Dest.Assign(*bitmap_);
        return;
    }
    if (!source_)
        throw EJPEG("JPEG error: no picture to decode");
    const int W = Width(), H = Height();
    const std::int64_t Bitmap = BitmapBytes(W, H);
    const std::int64_t Decoder = MaxPictureBytes - Bitmap - static_cast<std::int64_t>(InputChunk);
    if (Bitmap > MaxPictureBytes)
        throw EJPEGLimit(TooLarge(W, H));
    if (coefBytes_ > Decoder)
        throw EJPEGLimit(NeedsTooMuch());
    // Ordinary photos go ahead at once; a large decode waits while others on other threads
    // hold the shared budget, and one that could never fit in it is refused.
    const std::int64_t Need = Bitmap + coefBytes_ + static_cast<std::int64_t>(InputChunk);
    TDecodeBudget& Budget = TDecodeBudget::Shared();
    const std::int64_t Reserved = Need < Budget.SmallDecode(SmallDecodeBytes) ? 0 : Need;
    // Huffman coding spends at least one bit on every block (its DC code), so a file holds at
    // most 8 blocks per byte of its own: a few hundred bytes that claim a frame of millions of
    // blocks decode to grey, and must not hold the memory of that frame. A real photo spends
    // tens of bits on a block and passes by far, also when cut to a small part of itself.
    // Arithmetic coding has no such floor; its blocks are bounded by the weighted limit.
    if (Reserved > 0 && describable_ >= 0 && frameBlocks_ > describable_)
        throw EJPEGLimit("JPEG error: the file is too short for the picture it claims (" + std::to_string(widths_[0]) +
                         " x " + std::to_string(heights_[0]) + " pixels)");
    const TDecodeReservation Reservation(Budget, Reserved);
    if (!Reservation.Held())
        throw EJPEGMemory(std::string(NotEnoughMemoryText) + " (" + std::to_string((Need >> 20) + 1) + " MiB)");
    if (source_->Size() != end_)
        throw EJPEGRead(ChangedWhileReadText);
    if (!Rewind(*source_, start_))
        throw EJPEG("JPEG error: the file cannot be read");
    std::vector<JOCTET> Buffer(InputChunk);
    Dest.SetSize(W, H);
    TJpegError Err;
    InitError(Err);
    // libjpeg reads a memory cap of 0 as none at all, so what is left is at least one byte.
    TDecodeJob Job{{source_, Buffer.data(), Buffer.size(), {}}, dropUnusedScans_, false, {},
                   static_cast<long>(std::max<std::int64_t>(Decoder, 1)), 1u << ScaleIndex(),
                   Dest.ScanLine(0), RowStep(Dest), W, H};
    bool Done = Decode(Job, Err);
    if (!Done && Job.Again && !Job.In.Source.ReadFailure[0]) {
        if (!Rewind(*source_, start_))
            throw EJPEG("JPEG error: the file cannot be read");
        InitError(Err);
        Job.DropUnusedScans = Job.Again = false;
        Done = Decode(Job, Err);
    }
    if (!Done)
        ThrowDecodeFailure(Err, Job.In.Source, true);
    // Cut while the pixels were read, the rest came out grey as if the file ended there.
    if (source_->Size() != end_)
        throw EJPEGRead(ChangedWhileReadText);
}

void TJPEGImage::Draw(TCanvas& Canvas, int X, int Y)
{
    TBitmap Picture;
    DecodeTo(Picture);
    Canvas.Draw(X, Y, Picture);
}

void TJPEGImage::Assign(const TBitmap& Source)
{
    Release();
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(Source);
    bitmap_->SetPixelFormat(pf24bit);
}

void TJPEGImage::Compress()
{
    if (!bitmap_)
        return;
    if (bitmap_->Empty())
        throw EJPEG("JPEG error: cannot compress an empty picture");
    TJpegError Err;
    InitError(Err);
    TEncodeJob Job{bitmap_->ScanLine(0), RowStep(*bitmap_), bitmap_->Width(), bitmap_->Height(), quality_, {}};
    const bool Done = Encode(Job, Err);
    const std::unique_ptr<unsigned char, decltype(&std::free)> Buffer(Job.Out.Buffer, &std::free);
    if (!Done)
        throw EJPEG(Err.Message);
    data_.assign(Buffer.get(), Buffer.get() + (Job.Out.Capacity - Job.Out.Pub.free_in_buffer));
}

void TJPEGImage::SaveToStream(TStream& Stream)
{
    if (source_) {
        // The loaded file, copied a chunk at a time.
        if (!Rewind(*source_, start_))
            throw EJPEG("JPEG error: the file cannot be read");
        std::vector<std::uint8_t> Buffer(InputChunk);
        for (long N; (N = source_->Read(Buffer.data(), static_cast<long>(Buffer.size()))) > 0;)
            Stream.WriteBuffer(Buffer.data(), N);
        return;
    }
    if (data_.empty())
        Compress();
    if (!data_.empty())
        Stream.WriteBuffer(data_.data(), static_cast<long>(data_.size()));
}
