#include "platform/JpegCoefArrays.h"

#include <sys/mman.h>

#include <cstdint>

#include <jerror.h>

namespace {

constexpr std::size_t LargePage = 2u << 20;

TJpegCoefArrays* ArraysOf(j_common_ptr Info) { return static_cast<TJpegCoefArrays*>(Info->client_data); }

} // namespace

void TJpegCoefArrays::Use(j_decompress_ptr Info)
{
    Release();
    Info->client_data = this;
    libjpegRealize_ = Info->mem->realize_virt_arrays;
    Info->mem->request_virt_barray = Request;
    Info->mem->realize_virt_arrays = Realize;
    Info->mem->access_virt_barray = Access;
}

void TJpegCoefArrays::Release()
{
    if (mapping_)
        munmap(mapping_, mappingSize_);
    mapping_ = nullptr;
    mappingSize_ = 0;
    count_ = 0;
}

jvirt_barray_ptr TJpegCoefArrays::Request(j_common_ptr Info, int Pool, boolean, JDIMENSION Columns, JDIMENSION Rows,
                                          JDIMENSION)
{
    // The error exits leave by longjmp: nothing with a destructor is alive here.
    if (Pool != JPOOL_IMAGE)
        ERREXIT1(Info, JERR_BAD_POOL_ID, Pool);
    TJpegCoefArrays* Self = ArraysOf(Info);
    if (Self->count_ == MaxArrays || Self->mapping_)
        ERREXIT(Info, JERR_VIRTUAL_BUG);
    TArray& A = Self->arrays_[Self->count_++];
    A = TArray{Columns, Rows, nullptr};
    return reinterpret_cast<jvirt_barray_ptr>(&A);
}

void TJpegCoefArrays::Realize(j_common_ptr Info)
{
    TJpegCoefArrays* Self = ArraysOf(Info);
    Self->libjpegRealize_(Info);
    if (Self->count_ == 0 || Self->mapping_)
        return;
    std::uint64_t Bytes = 0;
    for (int i = 0; i < Self->count_; ++i)
        Bytes += std::uint64_t(Self->arrays_[i].Columns) * Self->arrays_[i].Rows * sizeof(JBLOCK);
    // libjpeg would have to keep arrays past its cap on disk, which it cannot here.
    if (Bytes > static_cast<std::uint64_t>(Info->mem->max_memory_to_use))
        ERREXIT(Info, JERR_NO_BACKING_STORE);
    const std::size_t Size = static_cast<std::size_t>(Bytes) + LargePage;
    void* Mapping = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapping == MAP_FAILED)
        ERREXIT1(Info, JERR_OUT_OF_MEMORY, 4);
    Self->mapping_ = Mapping;
    Self->mappingSize_ = Size;
    // Large pages need an aligned start.
    auto* Start = reinterpret_cast<JBLOCK*>((reinterpret_cast<std::uintptr_t>(Mapping) + LargePage - 1) & ~(LargePage - 1));
    if (Bytes >= LargePage)
        madvise(Start, static_cast<std::size_t>(Bytes), MADV_HUGEPAGE);
    for (int i = 0; i < Self->count_; ++i) {
        TArray& A = Self->arrays_[i];
        A.RowStart = static_cast<JBLOCKARRAY>(
            (*Info->mem->alloc_large)(Info, JPOOL_IMAGE, std::size_t(A.Rows) * sizeof(JBLOCKROW)));
        for (JDIMENSION Row = 0; Row < A.Rows; ++Row, Start += A.Columns)
            A.RowStart[Row] = Start;
    }
}

JBLOCKARRAY TJpegCoefArrays::Access(j_common_ptr Info, jvirt_barray_ptr Array, JDIMENSION StartRow, JDIMENSION Rows,
                                    boolean)
{
    auto* A = reinterpret_cast<TArray*>(Array);
    if (!A->RowStart || StartRow + Rows > A->Rows)
        ERREXIT(Info, JERR_BAD_VIRTUAL_ACCESS);
    return A->RowStart + StartRow;
}
