// reel_strips: writes the outcome engine's three reel strips as the strips file that the reel
// pictures are drawn from, one line per reel, the symbol names of strip positions 0 to 23.
//   reel_strips OUT.txt

#include "resultsGenerator/KelvoroTables.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reel_strips OUT.txt\n");
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "# The outcome engine's reel strips, left to right (written by the build).\n";
    for (const auto& strip : kelvoro::REELBANDS) {
        for (std::size_t p = 0; p < strip.size(); ++p)
            out << (p ? " " : "") << kelvoro::SYMBOL_TO_NAME_TABLE[strip[p] - 1];
        out << '\n';
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "reel_strips: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
