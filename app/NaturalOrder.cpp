#include "app/NaturalOrder.h"

#include <QChar>
#include <QList>
#include <QString>

#include "platform/FileSystem.h"

namespace {
bool IsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }

void AppendKey(std::u32string& Key, const std::string& Name)
{
    const QString Shown = QString::fromStdString(DisplayText(Name));
    for (char32_t C : Shown.toUcs4())
        Key.push_back(QChar::toCaseFolded(C));
}
} // namespace

TNaturalKey NaturalKey(const std::string& Name)
{
    TNaturalKey Key;
    AppendKey(Key, Name);
    return Key;
}

int CompareNatural(const char32_t* A, std::size_t ALength, const char32_t* B, std::size_t BLength)
{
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

int CompareNaturalNames(const std::string& A, const std::string& B) { return CompareNatural(NaturalKey(A), NaturalKey(B)); }

void TNaturalKeys::Reserve(std::size_t Count, std::size_t Characters)
{
    Starts.reserve(Count + 1);
    Text.reserve(Characters);
}

void TNaturalKeys::Add(const std::string& Name)
{
    AppendKey(Text, Name);
    Starts.push_back(static_cast<std::uint32_t>(Text.size()));
}
