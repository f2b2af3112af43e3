// Name comparison as people read names: digit runs by their value ("img2" before "img10"),
// letter case ignored, on the text a name shows (a byte that is not valid UTF-8 shows, and
// compares, as U+FFFD, so the result never depends on the locale or on the raw byte).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A name prepared once for many comparisons: its shown text as case-folded code points.
using TNaturalKey = std::u32string;
TNaturalKey NaturalKey(const std::string& Name);

// Negative when A comes first, 0 when they read the same ("IMG01" and "img1" do), positive
// when B does. Digits are the ASCII ones; a digit run compares by value, whatever its length.
int CompareNatural(const char32_t* A, std::size_t ALength, const char32_t* B, std::size_t BLength);
inline int CompareNatural(const TNaturalKey& A, const TNaturalKey& B)
{
    return CompareNatural(A.data(), A.size(), B.data(), B.size());
}
int CompareNaturalNames(const std::string& A, const std::string& B);

// Many keys in one buffer, so that sorting a large catalogue makes one allocation, not one a name.
class TNaturalKeys {
public:
    void Reserve(std::size_t Count, std::size_t Characters);
    void Add(const std::string& Name);
    std::size_t Count() const { return Starts.size() - 1; }
    int Compare(std::size_t I, std::size_t J) const
    {
        return CompareNatural(Text.data() + Starts[I], Starts[I + 1] - Starts[I], Text.data() + Starts[J],
                              Starts[J + 1] - Starts[J]);
    }

private:
    std::u32string Text;
    std::vector<std::uint32_t> Starts{0};
};
