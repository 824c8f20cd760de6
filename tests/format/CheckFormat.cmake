# cmake -DSOURCE_DIR=... -DCLANG_FORMAT=... -P CheckFormat.cmake
#
# Fails when a C++ file of the project differs from what clang-format makes of it with
# the checked-in .clang-format: run `clang-format -i` on the files it names.
file(GLOB_RECURSE files
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
  ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h)
set(unformatted "")
foreach(f ${files})
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${f}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${f})
    string(APPEND unformatted "  ${name}\n")
  endif()
endforeach()
if(NOT unformatted STREQUAL "")
  message(FATAL_ERROR "Not formatted as .clang-format says (clang-format -i FILE):\n${unformatted}")
endif()
