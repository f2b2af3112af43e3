#include "platform/JpegStreamSource.h"

#include <jerror.h>

#include <cstdio>

#include "platform/Exceptions.h"

namespace {

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr Info)
{
    auto* Src = reinterpret_cast<TJpegStreamSource*>(Info->src);
    // A filter writes its output at the buffer's start and reads a little further on.
    const std::size_t Room = Src->Filter ? TJpegScanFilter::MaxHeld : 0;
    for (;;) {
        long N = -1;
        try {
            N = Src->Stream->Read(Src->Buffer + Room, static_cast<long>(Src->Capacity - Room));
        } catch (const EReadError& E) {
            std::snprintf(Src->ReadFailure, sizeof Src->ReadFailure, "%s",
                          E.Reason().empty() ? "the read failed" : E.Reason().c_str());
            N = -1;
        } catch (...) {
            std::snprintf(Src->ReadFailure, sizeof Src->ReadFailure, "%s", "the read failed");
            N = -1;
        }
        // The error exits below leave by longjmp: nothing with a destructor is alive here.
        if (N < 0)
            ERREXIT(Info, JERR_FILE_READ);
        std::size_t Out = static_cast<std::size_t>(N);
        if (Src->Filter)
            Out = N > 0 ? Src->Filter->Filter(Src->Buffer, Src->Buffer + Room, Out) : Src->Filter->Finish(Src->Buffer);
        if (N == 0 && Out == 0) {
            if (Src->StartOfFile)
                ERREXIT(Info, JERR_INPUT_EMPTY);
            // A file cut short ends as if its end-of-image marker followed.
            WARNMS(Info, JWRN_JPEG_EOF);
            Src->Buffer[0] = 0xFF;
            Src->Buffer[1] = JPEG_EOI;
            Out = 2;
        }
        // A read whose bytes all belong to dropped scans gives the decoder nothing yet.
        if (Out == 0)
            continue;
        Src->StartOfFile = false;
        Src->Pub.next_input_byte = Src->Buffer;
        Src->Pub.bytes_in_buffer = Out;
        return TRUE;
    }
}

void SkipInput(j_decompress_ptr Info, long Count)
{
    if (Count <= 0)
        return;
    jpeg_source_mgr* Pub = Info->src;
    while (Count > static_cast<long>(Pub->bytes_in_buffer)) {
        Count -= static_cast<long>(Pub->bytes_in_buffer);
        (void)FillInput(Info);
    }
    Pub->next_input_byte += Count;
    Pub->bytes_in_buffer -= static_cast<std::size_t>(Count);
}

} // namespace

void UseStreamSource(j_decompress_ptr Info, TJpegStreamSource& Source, TStream& Stream, JOCTET* Buffer,
                     std::size_t Capacity)
{
    Source.Pub.init_source = InitSource;
    Source.Pub.fill_input_buffer = FillInput;
    Source.Pub.skip_input_data = SkipInput;
    Source.Pub.resync_to_restart = jpeg_resync_to_restart;
    Source.Pub.term_source = TermSource;
    Source.Pub.next_input_byte = nullptr;
    Source.Pub.bytes_in_buffer = 0;
    Source.Stream = &Stream;
    Source.Buffer = Buffer;
    Source.Capacity = Capacity;
    Source.StartOfFile = true;
    Source.ReadFailure[0] = '\0';
    Source.Filter = nullptr;
    Info->src = &Source.Pub;
}

bool FilterScans(j_decompress_ptr Info, TJpegScanFilter& Filter)
{
    auto* Src = reinterpret_cast<TJpegStreamSource*>(Info->src);
    if (!Filter.Start(*Info))
        return false;
    // What libjpeg has in hand but not read yet goes through the filter too, where it lies.
    auto* Rest = const_cast<JOCTET*>(Src->Pub.next_input_byte);
    Src->Pub.bytes_in_buffer = Rest ? Filter.Filter(Rest, Rest, Src->Pub.bytes_in_buffer) : 0;
    Src->Filter = &Filter;
    return true;
}
