# Writes the stored records (4-byte little-endian length, then the bytes)
# of the files in ASSETS, in that order, as a C++ source at OUTPUT.
# Run as: cmake -DOUTPUT=... -DASSETS=a;b;c -P EmbedAssets.cmake

# Where the authoring machine kept the files; loading drops this path.
set(AUTHOR_FOLDER "D:\\\\Projekty\\\\Quelmar2\\\\Lokalizace\\\\Cestina\\\\Final_1_0\\\\")

set(Body "")
set(Table "")
set(Index 0)
foreach(Asset ${ASSETS})
  get_filename_component(Name "${Asset}" NAME)
  file(SIZE "${Asset}" Size)
  file(READ "${Asset}" Hex HEX)
  math(EXPR B0 "${Size} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR B1 "(${Size} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR B2 "(${Size} >> 16) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR B3 "(${Size} >> 24) & 255" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Bytes "${Hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" Bytes "${Bytes}")
  math(EXPR RecordSize "${Size} + 4")
  string(APPEND Body "const std::uint8_t Record${Index}[] = {${B0},${B1},${B2},${B3},\n${Bytes}};\n")
  string(APPEND Table "    {\"${Name}\", \"${AUTHOR_FOLDER}${Name}\", Record${Index}, ${RecordSize}},\n")
  math(EXPR Index "${Index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Made by tools/EmbedAssets.cmake from assets/; do not edit.
#include \"store/StoredFiles.h\"

namespace {
${Body}
const TStoredRecord Records[] = {
${Table}};
} // namespace

std::span<const TStoredRecord> StoredRecords() { return Records; }
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
