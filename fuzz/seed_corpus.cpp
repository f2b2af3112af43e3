// Writes the picture fuzz targets' seeds into a folder, one file each.
//   jpeg_seed_corpus FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/JpegSeeds.h"
#include "tests/support/JpegFixtures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const auto& [Name, Bytes] : JpegSeeds())
        WriteFile(std::string(argv[1]) + "/" + Name, TBytes(Bytes.begin(), Bytes.end()));
    return 0;
}
