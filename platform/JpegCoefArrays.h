// The whole-picture coefficient arrays of a progressive or multi-scan decode, in memory of
// their own in place of libjpeg's. libjpeg takes them from malloc, which maps fresh pages for
// every picture and touches each one twice (the kernel zeroes it when it is first written,
// then libjpeg clears it); a 50-megapixel photo's arrays are several hundred megabytes, and
// at 1/8 those page faults are a good part of the decode. Here the arrays lie in one anonymous
// mapping, already zero, backed by large pages where the system offers them. The arrays hold
// the same values as libjpeg's own would: the pixels do not change.
#pragma once

#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

class TJpegCoefArrays {
public:
    TJpegCoefArrays() = default;
    ~TJpegCoefArrays() { Release(); }
    TJpegCoefArrays(const TJpegCoefArrays&) = delete;
    TJpegCoefArrays& operator=(const TJpegCoefArrays&) = delete;

    // Makes Info, just created, take its coefficient arrays from this object (through its
    // client_data). The arrays are refused, like libjpeg's, when they would pass the memory
    // cap Info has when they are made.
    void Use(j_decompress_ptr Info);
    // Frees the arrays; only once libjpeg is done with them (after jpeg_destroy_decompress).
    void Release();

    // Most arrays a decode asks for: one per component.
    static constexpr int MaxArrays = MAX_COMPONENTS;

private:
    struct TArray {
        JDIMENSION Columns = 0; // blocks per row
        JDIMENSION Rows = 0;
        JBLOCKARRAY RowStart = nullptr;
    };
    static jvirt_barray_ptr Request(j_common_ptr Info, int Pool, boolean PreZero, JDIMENSION Columns, JDIMENSION Rows,
                                    JDIMENSION MaxAccess);
    static void Realize(j_common_ptr Info);
    static JBLOCKARRAY Access(j_common_ptr Info, jvirt_barray_ptr Array, JDIMENSION StartRow, JDIMENSION Rows,
                              boolean Writable);

    void (*libjpegRealize_)(j_common_ptr) = nullptr; // still makes the arrays of samples
    TArray arrays_[MaxArrays];
    int count_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
};
