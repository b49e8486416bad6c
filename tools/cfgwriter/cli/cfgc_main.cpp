// cfgc: compiles a configuration file from its text form to the binary form.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cfgc <input.cfg.txt> <output.cfg.bin>\n");
        return 2;
    }
    std::fprintf(stderr, "cfgc: not built yet\n");
    return 1;
}
