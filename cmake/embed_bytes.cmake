# cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -DHEADER=include [-DNAMESPACE=ns] -P embed_bytes.cmake
# Writes a C++ file whose FUNCTION (in NAMESPACE, default velmar::backend) returns the bytes of
# INPUT as a new std::string.
if(NOT NAMESPACE)
  set(NAMESPACE velmar::backend)
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {

constexpr unsigned char ${FUNCTION}_bytes[${size}] = {
${bytes}
};

}  // namespace

std::string ${FUNCTION}() { return std::string(reinterpret_cast<const char*>(${FUNCTION}_bytes), sizeof ${FUNCTION}_bytes); }

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
