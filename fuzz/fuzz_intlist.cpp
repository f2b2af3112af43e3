// Loading an integer list from outside bytes: every input ends in a list or a clean error.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/lumIntegerList.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    TMemoryStream Stream;
    Stream.WriteBuffer(Data + 1, static_cast<long>(Size - 1));
    Stream.SetPosition(0);
    TIntList List;
    // The first byte picks the list's mode, so that sorted loading and duplicates are reached.
    List.SetSorted((Data[0] & 1) != 0);
    List.SetDuplicates(static_cast<TDuplicates>((Data[0] >> 1) % 3));
    try {
        List.LoadFromStream(&Stream);
    } catch (const EStreamError&) {
    } catch (const EStringListError&) {
    }
    // A sorted list is in order, and holds a value twice only when duplicates are accepted.
    const bool Strict = List.Duplicates() != dupAccept;
    for (int i = 1; i < List.Count(); ++i)
        if (List.Sorted() && (List.Get(i - 1) > List.Get(i) || (Strict && List.Get(i - 1) == List.Get(i))))
            __builtin_trap();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    std::string Three("\x03\x00\x00\x00", 4);
    for (int k = 0; k < 3; ++k)
        Three += std::string("\x07\x00\x00\x00\x00\x00\x00\x80", 8);
    return {std::string("\x01") + Three, std::string("\x04") + Three, std::string("\x00\x00\x00\x00\x00", 5)};
}
