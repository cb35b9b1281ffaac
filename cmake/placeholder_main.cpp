// Stand-in entry point used until the program's own entry exists.
#include <cstdio>
int main() { std::puts("kzr: engine not built yet"); return 0; }
