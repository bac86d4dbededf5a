# cmake -DREADME=... -DSKETCH=... -P compare-readme.cmake: fails unless the
# README's C++ block is exactly the sketch's text between its two
# "// [readme]" lines.
file(READ "${README}" readme)
file(READ "${SKETCH}" sketch)
string(FIND "${readme}" "```cpp\n" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no C++ block")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 readme)
string(FIND "${readme}" "```\n" end)
string(SUBSTRING "${readme}" 0 ${end} shown)

set(marker "// [readme]\n")
string(FIND "${sketch}" "${marker}" first)
string(LENGTH "${marker}" length)
math(EXPR first "${first} + ${length}")
string(SUBSTRING "${sketch}" ${first} -1 sketch)
string(FIND "${sketch}" "${marker}" last)
string(SUBSTRING "${sketch}" 0 ${last} compiled)

if(NOT shown STREQUAL compiled)
    message(FATAL_ERROR "README.md's code sketch differs from ${SKETCH}:\n--- README\n${shown}\n--- compiled\n${compiled}")
endif()
