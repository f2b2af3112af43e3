// Name comparison as people read names: digit runs by their value ("img2" before "img10"),
// letter case ignored, on the text a name shows (a byte that is not valid UTF-8 shows, and
// compares, as U+FFFD, so the result never depends on the locale or on the raw byte).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A name's shown text as case-folded code points.
using TNaturalKey = std::u32string;
TNaturalKey NaturalKey(const std::string& Name);

// Negative when A comes first, 0 when they read the same ("IMG01" and "img1" do), positive
// when B does. Digits are the ASCII ones; a digit run compares by value, whatever its length.
int CompareNatural(const TNaturalKey& A, const TNaturalKey& B);
// The same order on two names, through TNaturalKeys.
int CompareNaturalNames(const std::string& A, const std::string& B);

// Many names encoded once for sorting, in one buffer: each name becomes bytes whose plain
// byte order (memcmp, shorter first) is the natural order. A digit run is its length, then its
// digits without leading zeros, placed among the other characters where digits sort; runs of
// more than 255 digits compare as if 255 long, then digit by digit.
class TNaturalKeys {
public:
    void Reserve(std::size_t Count, std::size_t Bytes);
    void Add(const std::string& Name);
    std::size_t Count() const { return Starts.size() - 1; }
    int Compare(std::size_t I, std::size_t J) const
    {
        const std::size_t LI = Starts[I + 1] - Starts[I], LJ = Starts[J + 1] - Starts[J];
        const int R = std::memcmp(Bytes.data() + Starts[I], Bytes.data() + Starts[J], LI < LJ ? LI : LJ);
        return R != 0 ? R : (LI == LJ ? 0 : (LI < LJ ? -1 : 1));
    }
    // The keys' indices in key order, ascending or descending; Group (one value per key, when
    // given) sorts before the key. Equal keys keep their index order both ways.
    std::vector<std::uint32_t> Sorted(bool Descending, const std::vector<std::uint32_t>* Group = nullptr) const;

private:
    std::string Bytes;
    std::vector<std::uint32_t> Starts{ 0 };
};
