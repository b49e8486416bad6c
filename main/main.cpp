// Process entry. For now it proves the engine links and runs; start-up grows here.
#include <cstdio>

#include "engine/foundation/hash.h"

int main() {
    std::printf("quorvel2: engine foundation ready (hash check %08X)\n", varo::CalcNameHash("123456789"));
    return 0;
}
