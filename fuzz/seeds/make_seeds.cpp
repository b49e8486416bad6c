// fuzz_seeds <corpus dir>: writes the seed corpus of every harness (<corpus dir>/<harness>/)
// with our own writers: the sample data's configuration texts in both forms, and small valid
// files of each other kind. Seeds are small on purpose: the fuzzer grows them.
#include <cstdio>

#include "fuzz/seeds/seed_writers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus dir>\n");
        return 2;
    }
    varo::fuzz::SeedSink sink(argv[1]);
    for (const varo::fuzz::SeedMaker* maker = varo::fuzz::FirstSeedMaker(); maker != nullptr; maker = maker->next)
        maker->make(sink);
    std::printf("fuzz_seeds: %u files in %s\n", sink.Written(), argv[1]);
    return sink.Failed() ? 1 : 0;
}
