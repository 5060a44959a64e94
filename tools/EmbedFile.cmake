# Writes the bytes of the file INPUT as a C++ source at OUTPUT that defines
# std::span<const std::uint8_t> FUNCTION() in HEADER's declaration.
# Run as: cmake -DINPUT=... -DOUTPUT=... -DFUNCTION=... -DHEADER=... -P EmbedFile.cmake

file(READ "${INPUT}" Hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Bytes "${Hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" Bytes "${Bytes}")
get_filename_component(Name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp" "// Made by tools/EmbedFile.cmake from ${Name}; do not edit.
#include \"${HEADER}\"

namespace {
const std::uint8_t Bytes[] = {
${Bytes}};
} // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return Bytes; }
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
