// zyr250-cli: the program's core from the command line.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::puts("usage: zyr250-cli COMMAND [ARGS]");
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "zyr250-cli: unknown command '%s'\n", argv[1]);
    return 2;
}
