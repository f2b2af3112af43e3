#include "app/NaturalOrder.h"

#include <QChar>
#include <QList>
#include <QString>

#include "platform/FileSystem.h"

namespace {
bool IsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }

void FoldInto(std::u32string& Key, const std::string& Name)
{
    // Most names are ASCII: folded here without a trip through the text classes.
    bool Ascii = true;
    for (const char C : Name)
        Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
    if (Ascii) {
        for (const char C : Name)
            Key.push_back(C >= 'A' && C <= 'Z' ? static_cast<char32_t>(C + 32) : static_cast<char32_t>(C));
        return;
    }
    const QString Shown = QString::fromStdString(DisplayText(Name));
    for (char32_t C : Shown.toUcs4())
        Key.push_back(QChar::toCaseFolded(C));
}

// Characters after the digits move up by 256, so that the values between are free for the
// lengths of digit runs. An element below 0xFF00 takes two bytes, a larger one 0xFF and three
// more, which keeps the byte order the element order.
constexpr std::uint32_t AfterDigits = 256;
constexpr std::uint32_t LongestRun = 255;
} // namespace

TNaturalKey NaturalKey(const std::string& Name)
{
    TNaturalKey Key;
    FoldInto(Key, Name);
    return Key;
}

int CompareNatural(const TNaturalKey& A, const TNaturalKey& B)
{
    const std::size_t ALength = A.size(), BLength = B.size();
    std::size_t I = 0, J = 0;
    while (I < ALength && J < BLength) {
        if (IsDigit(A[I]) && IsDigit(B[J])) {
            // Leading zeros carry no value; then the longer run is the larger number, and runs
            // of one length compare digit by digit, so no run overflows an integer.
            while (I < ALength && A[I] == U'0')
                ++I;
            while (J < BLength && B[J] == U'0')
                ++J;
            std::size_t EndA = I, EndB = J;
            while (EndA < ALength && IsDigit(A[EndA]))
                ++EndA;
            while (EndB < BLength && IsDigit(B[EndB]))
                ++EndB;
            if (EndA - I != EndB - J)
                return EndA - I < EndB - J ? -1 : 1;
            for (; I < EndA; ++I, ++J)
                if (A[I] != B[J])
                    return A[I] < B[J] ? -1 : 1;
            continue;
        }
        if (A[I] != B[J])
            return A[I] < B[J] ? -1 : 1;
        ++I, ++J;
    }
    const std::size_t RestA = ALength - I, RestB = BLength - J;
    return RestA == RestB ? 0 : (RestA < RestB ? -1 : 1);
}

int CompareNaturalNames(const std::string& A, const std::string& B)
{
    TNaturalKeys Keys;
    Keys.Add(A);
    Keys.Add(B);
    return Keys.Compare(0, 1);
}

void TNaturalKeys::Reserve(std::size_t Count, std::size_t ByteCount)
{
    Starts.reserve(Count + 1);
    Bytes.reserve(ByteCount);
}

void TNaturalKeys::Add(const std::string& Name)
{
    thread_local std::u32string Key;
    Key.clear();
    FoldInto(Key, Name);
    // Two bytes an element in most names: room for all of them once, trimmed at the end.
    const std::size_t Start = Bytes.size();
    Bytes.resize(Start + Key.size() * 4 + 4);
    char* Out = Bytes.data() + Start;
    const auto Put = [&Out](std::uint32_t Element) {
        if (Element < 0xFF00) {
            *Out++ = static_cast<char>(Element >> 8);
            *Out++ = static_cast<char>(Element & 0xFF);
        } else {
            *Out++ = '\xFF';
            *Out++ = static_cast<char>(Element >> 16);
            *Out++ = static_cast<char>((Element >> 8) & 0xFF);
            *Out++ = static_cast<char>(Element & 0xFF);
        }
    };
    for (std::size_t I = 0; I < Key.size();) {
        if (!IsDigit(Key[I])) {
            Put(Key[I] > U'9' ? Key[I] + AfterDigits : Key[I]);
            ++I;
            continue;
        }
        while (I < Key.size() && Key[I] == U'0')
            ++I;
        std::size_t End = I;
        while (End < Key.size() && IsDigit(Key[End]))
            ++End;
        // The length sorts the run among the others and before any character after the digits.
        Put(static_cast<std::uint32_t>(U'0' + std::min<std::size_t>(End - I, LongestRun)));
        for (; I < End; ++I)
            Put(Key[I]);
    }
    Bytes.resize(static_cast<std::size_t>(Out - Bytes.data()));
    Starts.push_back(static_cast<std::uint32_t>(Bytes.size()));
}

std::vector<std::uint32_t> TNaturalKeys::Sorted(bool Descending, const std::vector<std::uint32_t>* Group) const
{
    // Names of one folder share their beginnings ("IMG_"): past the part all keys share, the
    // next sixteen bytes as two numbers settle most comparisons without touching the buffer.
    const std::size_t N = Count();
    std::size_t Common = N == 0 ? 0 : Starts[1] - Starts[0];
    for (std::size_t I = 1; I < N && Common > 0; ++I) {
        const std::size_t Length = std::min<std::size_t>(Common, Starts[I + 1] - Starts[I]);
        std::size_t K = 0;
        while (K < Length && Bytes[Starts[0] + K] == Bytes[Starts[I] + K])
            ++K;
        Common = K;
    }
    struct TEntry {
        std::uint32_t Group;
        std::uint64_t Head, Next;
        std::uint32_t Index;
    };
    std::vector<TEntry> Entries(N);
    for (std::size_t I = 0; I < N; ++I) {
        const std::size_t From = Starts[I] + Common, To = Starts[I + 1];
        std::uint64_t Head = 0, Next = 0;
        for (std::size_t K = 0; K < 8; ++K)
            Head = (Head << 8) | (From + K < To ? static_cast<unsigned char>(Bytes[From + K]) : 0u);
        for (std::size_t K = 8; K < 16; ++K)
            Next = (Next << 8) | (From + K < To ? static_cast<unsigned char>(Bytes[From + K]) : 0u);
        Entries[I] = { Group ? (*Group)[I] : 0u, Head, Next, static_cast<std::uint32_t>(I) };
    }
    const auto Order = [&](const TEntry& A, const TEntry& B) {
        if (A.Group != B.Group)
            return A.Group < B.Group ? -1 : 1;
        if (A.Head != B.Head)
            return A.Head < B.Head ? -1 : 1;
        if (A.Next != B.Next)
            return A.Next < B.Next ? -1 : 1;
        // Equal heads: a key that ended inside them padded with zeros, so the full compare decides.
        return Compare(A.Index, B.Index);
    };
    std::sort(Entries.begin(), Entries.end(), [&](const TEntry& A, const TEntry& B) {
        const int R = Order(A, B);
        return R != 0 ? (Descending ? R > 0 : R < 0) : A.Index < B.Index;
    });
    std::vector<std::uint32_t> Result(N);
    for (std::size_t I = 0; I < N; ++I)
        Result[I] = Entries[I].Index;
    return Result;
}
