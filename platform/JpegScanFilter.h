// Leaves out of a progressive JPEG file the scans whose data the chosen decode scale never
// uses, before libjpeg sees them.
//
// At a scale where libjpeg gives a component a 1 x 1 scaled block, each output sample of that
// component comes from its block's DC coefficient alone; a progressive file keeps the AC
// coefficients in scans of their own (one component each, Ss > 0), and those scans are most of
// the file. The filter drops such a scan, header and entropy-coded data, and passes everything
// else on byte for byte: scans of several components, DC scans, every scan of a component that
// needs its AC coefficients, and all tables and other markers between them.
//
// It still reads the whole file: every scan counts towards the scan cap, a later scan that
// names a missing component must still fail, and whether libjpeg would have smoothed the
// blocks of the full file depends on all of its scans. Block smoothing is turned off while
// filtering; that is what the full decode does too when every component's first AC
// coefficients are complete, and when they are not (or something odd turns up in a dropped
// scan) the filter says the picture must be decoded again without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

class TJpegScanFilter {
public:
    // How many bytes the filter may hold back from one call to the next (a scan header that
    // straddles two reads); the caller reads new data this far past where the output goes.
    static constexpr std::size_t MaxHeld = 32;

    // Readies the filter for Info, once jpeg_read_header has read the header and the first scan
    // header and jpeg_calc_output_dimensions has set the scaled block sizes. True when there is
    // something to drop: a Huffman-coded progressive file with a component of 1 x 1 blocks.
    bool Start(const jpeg_decompress_struct& Info);

    // Filters Count bytes read from In into Out and returns how many it wrote. Out may lie
    // before In in the same buffer as long as Out + MaxHeld <= In: nothing overtakes its input.
    std::size_t Filter(JOCTET* Out, const JOCTET* In, std::size_t Count);
    // At the end of the stream: writes what was held back and returns how many bytes that was
    // (0 once nothing is left).
    std::size_t Finish(JOCTET* Out);

    // Scans met in the file so far, the first one and the dropped ones included.
    int Scans() const { return scans_; }
    int Dropped() const { return dropped_; }
    // The filtered decode may differ from the full one: decode again without the filter.
    bool NeedsFullDecode() const { return fullDecode_; }

private:
    enum class TState { Between, Marker, Length1, Length2, Segment, ScanHeader, Dropping, DroppingMarker, PassAll };

    void Emit(JOCTET*& Out, JOCTET Byte) { *Out++ = Byte; }
    void EmitHeld(JOCTET*& Out);
    void OnMarker(JOCTET*& Out, JOCTET Code);
    void OnScanHeader(JOCTET*& Out);
    void AtEnd();
    int ComponentIndex(int Id) const;

    TState state_ = TState::PassAll;
    JOCTET held_[MaxHeld] = {};
    std::size_t heldCount_ = 0;
    std::size_t headerLength_ = 0; // bytes of the scan header being read, from its FF on
    long segmentLeft_ = 0;
    int length_ = 0;
    bool ended_ = false;

    int components_ = 0;
    int ids_[MAX_COMPONENTS] = {};
    bool dcOnly_[MAX_COMPONENTS] = {}; // the component's scaled block is 1 x 1
    // The precision each coefficient of each component was last sent at, as libjpeg keeps it
    // for the full file (-1 for never): the dropped scans are counted here too.
    std::int8_t bits_[MAX_COMPONENTS][DCTSIZE2] = {};
    int scans_ = 0;
    int dropped_ = 0;
    bool fullDecode_ = false;
};
