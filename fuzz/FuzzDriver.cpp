// Runs a fuzz target without libFuzzer: every file named on the command line once, or else a
// fixed number of mutations of the target's own seeds (bit flips, cuts, inserted and repeated
// bytes), from a fixed random seed so that a failure repeats.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);
std::vector<std::string> FuzzSeeds();

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) != "--runs") {
        for (int i = 1; i < argc; ++i) {
            std::ifstream In(argv[i], std::ios::binary);
            const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
        }
        return 0;
    }
    const long Runs = argc > 2 ? std::atol(argv[2]) : 2000;
    const std::vector<std::string> Seeds = FuzzSeeds();
    std::mt19937 Rng(12345);
    for (long Run = 0; Run < Runs; ++Run) {
        std::string S = Seeds[Rng() % Seeds.size()];
        const int Edits = 1 + static_cast<int>(Rng() % 8);
        for (int e = 0; e < Edits && !S.empty(); ++e) {
            const std::size_t At = Rng() % S.size();
            switch (Rng() % 5) {
            case 0: S[At] = static_cast<char>(S[At] ^ (1 << (Rng() % 8))); break;
            case 1: S[At] = static_cast<char>(Rng()); break;
            case 2: S.resize(At); break;
            case 3: S.insert(At, 1 + Rng() % 16, static_cast<char>(Rng())); break;
            case 4: S.insert(At, S.substr(At, 1 + Rng() % 64)); break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
    }
    std::cout << Runs << " inputs ran\n";
    return 0;
}
