/*
 * Decodes a JPEG file with plain libjpeg into B,G,R rows and, for a thumbnail, encodes part of
 * those rows again in memory. Both public functions go through DecodeRows; BareThumbnail then
 * passes the rows to EncodeRows and keeps only the size of the result. A libjpeg error jumps back
 * to the setjmp of the function that was calling the library and comes out as a returned 0. The
 * caller owns the file and pixel buffers, so a loop over many files can reuse their memory.
 */
#include "bench/BareFloor.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "app/Thumbnail.h"

namespace {

// Pub must stay the first member: libjpeg only knows a pointer to it, and BareErrorExit casts that
// pointer back to the whole struct to reach Jump.
struct TBareError {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};

void BareErrorExit(j_common_ptr Info)
{
    // libjpeg does not expect error_exit to return, so control leaves here for the setjmp, which
    // then yields 1.
    std::longjmp(reinterpret_cast<TBareError*>(Info->err)->Jump, 1);
}

// A quality-80 encode of W x H pixels from B,G,R rows Stride bytes apart; the encoded size.
std::size_t EncodeRows(const unsigned char* Pixels, std::size_t Stride, int W, int H)
{
    TBareError Err;
    jpeg_compress_struct C;
    std::memset(&C, 0, sizeof C);
    C.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = BareErrorExit;
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_compress(&C);
        std::free(Out);
        return 0;
    }
    jpeg_create_compress(&C);
    jpeg_mem_dest(&C, &Out, &OutSize);
    C.image_width = static_cast<JDIMENSION>(W);
    C.image_height = static_cast<JDIMENSION>(H);
    C.input_components = 3;
    C.in_color_space = JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that is set first; they also set a quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&C);
    jpeg_set_quality(&C, 80, TRUE);
    jpeg_start_compress(&C, TRUE);
    while (C.next_scanline < C.image_height) {
        // Stride is that of the decoded row, not of W: with rows 500 pixels wide, Stride is 1500
        // and a W of 255 takes the first 765 bytes of each.
        JSAMPROW Row = const_cast<unsigned char*>(Pixels) + C.next_scanline * Stride;
        jpeg_write_scanlines(&C, &Row, 1);
    }
    // Finishing writes out the last bytes and sets OutSize, so it must come before the destroy.
    jpeg_finish_compress(&C);
    jpeg_destroy_compress(&C);
    std::free(Out);
    return OutSize;
}

} // namespace

namespace {
// Reads file Name whole and decodes it into Pixels as B,G,R rows at 1/Denom, or, for Denom 0, at
// the scale the import chooses for a 255 x 255 box; Finish also runs libjpeg's end of
// decompression. False when it does not decode.
bool DecodeRows(const std::string& Name, int Denom, bool Finish, std::vector<unsigned char>& File,
                std::vector<unsigned char>& Pixels, int& OutW, int& OutH)
{
    {
        std::ifstream In(Name, std::ios::binary);
        File.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    if (File.empty())
        return false;
    TBareError Err;
    jpeg_decompress_struct D;
    std::memset(&D, 0, sizeof D);
    D.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = BareErrorExit;
    // Warnings about damaged data would otherwise go to stderr while the decode carries on.
    Err.Pub.output_message = [](j_common_ptr) {};
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&D);
        return false;
    }
    jpeg_create_decompress(&D);
    // libjpeg reads straight from File, which must not change until the decompressor is destroyed.
    jpeg_mem_src(&D, File.data(), static_cast<unsigned long>(File.size()));
    jpeg_read_header(&D, TRUE);
    D.scale_num = 1;
    // DecodeScaleFor gives a power of two: a result of 3 means a denominator of 8, and 4000 x 3000
    // comes out as 500 x 375.
    D.scale_denom = Denom > 0 ? static_cast<unsigned>(Denom)
                              : 1u << static_cast<int>(DecodeScaleFor(static_cast<int>(D.image_width),
                                                                      static_cast<int>(D.image_height), 255, 255));
    D.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&D);
    const std::size_t Stride = D.output_width * 3;
    Pixels.resize(Stride * D.output_height);
    while (D.output_scanline < D.output_height) {
        JSAMPROW Row = Pixels.data() + D.output_scanline * Stride;
        jpeg_read_scanlines(&D, &Row, 1);
    }
    OutW = static_cast<int>(D.output_width);
    OutH = static_cast<int>(D.output_height);
    // Destroying alone is enough to release a decompressor whose end was not run.
    if (Finish)
        jpeg_finish_decompress(&D);
    jpeg_destroy_decompress(&D);
    return true;
}
} // namespace

std::size_t BareThumbnail(const std::string& Name, int Denom, int ThumbW, int ThumbH,
                          std::vector<unsigned char>& File, std::vector<unsigned char>& Pixels)
{
    int OutW = 0, OutH = 0;
    if (!DecodeRows(Name, Denom, false, File, Pixels, OutW, OutH))
        return 0;
    const TBoxSize Fit = FitSize(OutW, OutH, 255, 255);
    // With a Denom given, the cut is held within the decoded rows; otherwise a side that fits to 0
    // becomes 1, as libjpeg refuses an empty picture.
    const int W = Denom > 0 ? std::min(ThumbW, OutW) : std::max(Fit.Width, 1);
    const int H = Denom > 0 ? std::min(ThumbH, OutH) : std::max(Fit.Height, 1);
    return EncodeRows(Pixels.data(), static_cast<std::size_t>(OutW) * 3, W, H);
}

std::size_t BareDecode(const std::string& Name, int Denom, std::vector<unsigned char>& File,
                       std::vector<unsigned char>& Pixels)
{
    int OutW = 0, OutH = 0;
    if (!DecodeRows(Name, Denom, true, File, Pixels, OutW, OutH))
        return 0;
    return static_cast<std::size_t>(OutW) * 3 * static_cast<std::size_t>(OutH);
}
