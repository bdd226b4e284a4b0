# Writes a C++ source that holds a file's bytes as an array:
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DNAME=<qualified function> -P EmbedFile.cmake
# The source defines `std::span<const std::uint8_t> NAME()`.
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" matched "${NAME}")
set(space "${CMAKE_MATCH_1}")
set(function "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstdint>\n#include <span>\n\nnamespace ${space} {\nnamespace {\nconst std::uint8_t bytes[] = {\n${bytes}};\n}\nstd::span<const std::uint8_t> ${function}() {\n    return bytes;\n}\n}  // namespace ${space}\n")
