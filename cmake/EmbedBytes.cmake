# Writes a C++ source holding a file's bytes as an array:
#   cmake -DIN=<file> -DOUT=<source.cpp> -DNAME=<identifier> -P EmbedBytes.cmake
# The source defines `const unsigned char <NAME>[]` and `const size_t <NAME>Size`
# in namespace bcam::embedded.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${IN}: do not edit.\n#include <cstddef>\n\nnamespace bcam::embedded {\n"
     "extern const unsigned char ${NAME}[];\nextern const size_t ${NAME}Size;\n"
     "alignas(8) const unsigned char ${NAME}[] = {\n  ${bytes}\n};\nconst size_t ${NAME}Size = ${size};\n}\n")
