# Run as a script: writes OUTPUT, a source defining the bytes of INPUT as
# `engine::NAME` (const unsigned char[]) and their count as `engine::NAME_SIZE`.
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=SYMBOL -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line (CMake's expressions have no counted repeats).
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f], " 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
string(REGEX REPLACE " +\n" "\n" bytes "${bytes}")
string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Made from ${input_name} at build time.
#include <cstddef>

namespace engine {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_SIZE;

const unsigned char ${NAME}[] = {
    ${bytes}
};
const std::size_t ${NAME}_SIZE = sizeof ${NAME};

} // namespace engine
")
