// Build step: turns the book's table files into C++ source (see BookTableReader.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/booktables/BookTableReader.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const int code = booktables::runTool(args, error);
    if (code != 0) {
        std::fprintf(stderr, "booktables: %s\n", error.c_str());
    }
    return code;
}
