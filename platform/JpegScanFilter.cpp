#include "platform/JpegScanFilter.h"

#include <algorithm>
#include <cstring>

namespace {

// The first AC coefficients libjpeg's block smoothing looks at (libjpeg-turbo 2.1 reads nine,
// older versions five): when all of them are complete for every component, it does not smooth.
constexpr int SmoothedCoefficients = 9;

bool DcOnly(const jpeg_component_info& C)
{
#if JPEG_LIB_VERSION >= 70
    return C.DCT_h_scaled_size == 1 && C.DCT_v_scaled_size == 1;
#else
    return C.DCT_scaled_size == 1;
#endif
}

} // namespace

bool TJpegScanFilter::Start(const jpeg_decompress_struct& Info)
{
    *this = TJpegScanFilter();
    if (!Info.progressive_mode || Info.arith_code || Info.num_components > MAX_COMPONENTS)
        return false;
    components_ = Info.num_components;
    bool Any = false;
    for (int c = 0; c < components_; ++c) {
        ids_[c] = Info.comp_info[c].component_id;
        dcOnly_[c] = DcOnly(Info.comp_info[c]);
        Any = Any || dcOnly_[c];
    }
    if (!Any)
        return false;
    std::memset(bits_, -1, sizeof bits_);
    // libjpeg has read the first scan's header already; its data comes next.
    scans_ = 1;
    if (Info.Ss <= Info.Se && Info.Se < DCTSIZE2)
        for (int i = 0; i < Info.comps_in_scan; ++i)
            for (int k = Info.Ss; k <= Info.Se; ++k)
                bits_[Info.cur_comp_info[i]->component_index][k] = static_cast<std::int8_t>(Info.Al);
    state_ = TState::Between;
    return true;
}

int TJpegScanFilter::ComponentIndex(int Id) const
{
    for (int c = 0; c < components_; ++c)
        if (ids_[c] == Id)
            return c;
    return -1;
}

void TJpegScanFilter::EmitHeld(JOCTET*& Out)
{
    std::memmove(Out, held_, heldCount_);
    Out += heldCount_;
    heldCount_ = 0;
}

// Held holds the FF that introduced Code.
void TJpegScanFilter::OnMarker(JOCTET*& Out, JOCTET Code)
{
    if (Code == 0xDA) {
        held_[heldCount_++] = Code;
        state_ = TState::ScanHeader;
        return;
    }
    EmitHeld(Out);
    Emit(Out, Code);
    if (Code == 0xD9) {
        AtEnd();
        state_ = TState::PassAll;
    } else if (Code == 0x00 || (Code >= 0xD0 && Code <= 0xD8) || Code < 0xC0) {
        // A stuffed byte, a restart marker, a second start of image or a marker libjpeg does
        // not know: none has a length.
        state_ = TState::Between;
    } else {
        state_ = TState::Length1;
    }
}

// Held holds a whole scan header of one to four components.
void TJpegScanFilter::OnScanHeader(JOCTET*& Out)
{
    ++scans_;
    const int Count = held_[4];
    const JOCTET* Spectral = held_ + 5 + 2 * Count;
    const int Ss = Spectral[0], Se = Spectral[1], Ah = Spectral[2] >> 4, Al = Spectral[2] & 15;
    int Index[4] = {};
    bool Known = true;
    for (int i = 0; i < Count; ++i) {
        Index[i] = ComponentIndex(held_[5 + 2 * i]);
        Known = Known && Index[i] >= 0;
    }
    // A scan libjpeg would refuse is passed on, for libjpeg to refuse.
    const bool Valid = Known && Ss <= Se && Se < DCTSIZE2 && Al <= 13 && (Ah == 0 || Al == Ah - 1);
    // Only a component whose DC coefficients came first: its quantization table is then
    // already fixed, and libjpeg would take nothing else from this scan.
    const bool Drop = Valid && Count == 1 && Ss > 0 && dcOnly_[Index[0]] && bits_[Index[0]][0] >= 0;
    if (Valid)
        for (int i = 0; i < Count; ++i)
            for (int k = Ss; k <= Se; ++k)
                bits_[Index[i]][k] = static_cast<std::int8_t>(Al);
    if (Drop) {
        ++dropped_;
        heldCount_ = 0;
        state_ = TState::Dropping;
    } else {
        EmitHeld(Out);
        state_ = TState::Between;
    }
}

void TJpegScanFilter::AtEnd()
{
    if (ended_)
        return;
    ended_ = true;
    for (int c = 0; c < components_; ++c)
        for (int k = 1; k <= SmoothedCoefficients; ++k)
            if (bits_[c][k] != 0)
                fullDecode_ = true;
}

std::size_t TJpegScanFilter::Filter(JOCTET* Out, const JOCTET* In, std::size_t Count)
{
    JOCTET* const First = Out;
    const JOCTET* const End = In + Count;
    while (In < End) {
        switch (state_) {
        case TState::PassAll: {
            const auto N = static_cast<std::size_t>(End - In);
            std::memmove(Out, In, N);
            Out += N;
            In = End;
            break;
        }
        case TState::Between: {
            // A kept scan's data or bytes between markers, passed on up to the next FF.
            const auto* Ff = static_cast<const JOCTET*>(std::memchr(In, 0xFF, static_cast<std::size_t>(End - In)));
            const JOCTET* Stop = Ff ? Ff : End;
            std::memmove(Out, In, static_cast<std::size_t>(Stop - In));
            Out += Stop - In;
            In = Stop;
            if (Ff) {
                held_[0] = 0xFF;
                heldCount_ = 1;
                ++In;
                state_ = TState::Marker;
            }
            break;
        }
        case TState::Marker: {
            const JOCTET Code = *In++;
            if (Code == 0xFF)
                Emit(Out, 0xFF); // a fill byte; the last FF stays held
            else
                OnMarker(Out, Code);
            break;
        }
        case TState::Length1:
            length_ = *In << 8;
            Emit(Out, *In++);
            state_ = TState::Length2;
            break;
        case TState::Length2:
            length_ |= *In;
            Emit(Out, *In++);
            // libjpeg reads a segment by its length; one too short for its own length bytes is
            // read as empty.
            segmentLeft_ = std::max(length_ - 2, 0);
            state_ = segmentLeft_ > 0 ? TState::Segment : TState::Between;
            break;
        case TState::Segment: {
            const auto N = std::min(static_cast<std::size_t>(segmentLeft_), static_cast<std::size_t>(End - In));
            std::memmove(Out, In, N);
            Out += N;
            In += N;
            segmentLeft_ -= static_cast<long>(N);
            if (segmentLeft_ == 0)
                state_ = TState::Between;
            break;
        }
        case TState::ScanHeader:
            held_[heldCount_++] = *In++;
            if (heldCount_ == 5) {
                const int Length = held_[2] << 8 | held_[3], Components = held_[4];
                headerLength_ = static_cast<std::size_t>(2 + Length);
                if (Components < 1 || Components > 4 || Length != 2 * Components + 6) {
                    // Not a header libjpeg accepts: passed on as it is.
                    EmitHeld(Out);
                    segmentLeft_ = std::max(Length - 3, 0);
                    state_ = segmentLeft_ > 0 ? TState::Segment : TState::Between;
                }
            } else if (heldCount_ > 5 && heldCount_ == headerLength_) {
                OnScanHeader(Out);
            }
            break;
        case TState::Dropping: {
            const auto* Ff = static_cast<const JOCTET*>(std::memchr(In, 0xFF, static_cast<std::size_t>(End - In)));
            In = Ff ? Ff + 1 : End;
            if (Ff)
                state_ = TState::DroppingMarker;
            break;
        }
        case TState::DroppingMarker: {
            const JOCTET Code = *In++;
            if (Code == 0xFF)
                break; // a fill byte
            if (Code == 0x00 || (Code >= 0xD0 && Code <= 0xD7)) {
                state_ = TState::Dropping; // a stuffed byte or a restart marker: still the scan's data
            } else if (Code < 0xC0) {
                // libjpeg may resynchronise past such a marker and go on with the scan; what it
                // would make of it is not worth predicting.
                fullDecode_ = true;
                Emit(Out, 0xFF);
                Emit(Out, Code);
                state_ = TState::PassAll;
            } else {
                held_[0] = 0xFF;
                heldCount_ = 1;
                OnMarker(Out, Code);
            }
            break;
        }
        }
    }
    return static_cast<std::size_t>(Out - First);
}

std::size_t TJpegScanFilter::Finish(JOCTET* Out)
{
    if (state_ == TState::ScanHeader)
        fullDecode_ = true; // the file ends inside a scan header
    JOCTET* const First = Out;
    EmitHeld(Out);
    AtEnd();
    state_ = TState::PassAll;
    return static_cast<std::size_t>(Out - First);
}
