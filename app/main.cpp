#include <cstdio>

int main() {
    std::fprintf(stderr, "peckish: the program is being assembled; run ./test\n");
    return 2;
}
