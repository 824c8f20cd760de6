# cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCXX=... -DCPACK=... -P CheckCliPackage.cmake
#
# Builds the runner alone (-DBYTEBENCH_WORKBENCH=OFF) in its own folder WORK, makes its
# Debian package with cpack and checks it as a grading server would get it: named
# bytebench-cli, depending on no Qt library, holding the runner, its manual page, every
# example and exercise and docs/exercises.md and not the workbench, and the runner from
# the package marking an exercise. WORK is kept, so a second run only checks that the
# build is current; a fresh one compiles the runner's sources once (ccache shares the
# objects with any other build folder of the same flags).
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "dpkg-deb not found: check skipped")
  return()
endif()

function(run what)
  # run(WHAT COMMAND...): stops the test with the output when COMMAND fails.
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("configuring the runner alone" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBYTEBENCH_WORKBENCH=OFF
  -DBYTEBENCH_TESTS=OFF -DBYTEBENCH_BENCH=OFF -DBYTEBENCH_SANITIZED_TESTS=OFF)
# ccache sees paths inside the checkout relative to WORK and leaves the folder out of its
# hash, so a fresh WORK, also in another clone at the same place in its build folder (as
# CI makes one), takes the objects an earlier run compiled.
run("building the runner alone" ${CMAKE_COMMAND} -E env CCACHE_NOHASHDIR=1 CCACHE_BASEDIR=${SOURCE_DIR}
  ${CMAKE_COMMAND} --build ${WORK} -j 2)
file(GLOB old ${WORK}/*.deb)
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND ${CPACK} -G DEB WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${out}")
endif()
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}")
endif()

run("dpkg-deb -f" ${DPKG_DEB} -f ${debs} Package Depends)
message(STATUS "${run_output}")
if(NOT run_output MATCHES "Package: bytebench-cli\n")
  message(FATAL_ERROR "the package is not named bytebench-cli:\n${run_output}")
endif()
string(REGEX MATCH "Depends: [^\n]*" depends "${run_output}")
if(NOT depends MATCHES "libstdc\\+\\+")
  message(FATAL_ERROR "the package's dependencies were not taken from the runner: '${depends}'")
endif()
string(TOLOWER "${depends}" lower)
if(lower MATCHES "qt")
  message(FATAL_ERROR "the runner's package depends on Qt: ${depends}")
endif()

run("dpkg-deb -c" ${DPKG_DEB} -c ${debs})
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" listed "${run_output}")
string(REPLACE "\n" "" listed "${listed}")
set(docs ./usr/share/doc/bytebench)
set(expected ./usr/bin/bytebench-cli ./usr/share/man/man1/bytebench-cli.1 ${docs}/exercises.md
  ${docs}/fonts-licence.txt ${docs}/examples/README.md)
file(GLOB examples RELATIVE ${SOURCE_DIR}/examples ${SOURCE_DIR}/examples/*.asm ${SOURCE_DIR}/examples/exercises/*.toml)
foreach(example ${examples})
  list(APPEND expected ${docs}/examples/${example})
endforeach()
foreach(path ${expected})
  list(FIND listed ${path} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}; it holds:\n${run_output}")
  endif()
endforeach()
foreach(path ${listed})
  if(path MATCHES "/bin/bytebench$|/applications/|/icons/")
    message(FATAL_ERROR "the runner's package holds the workbench's ${path}")
  endif()
endforeach()

# The runner as the package has it (stripped), marking an exercise from the package.
set(stage ${WORK}/unpacked)
file(REMOVE_RECURSE ${stage})
run("dpkg-deb -x" ${DPKG_DEB} -x ${debs} ${stage})
set(shared ${stage}/usr/share/doc/bytebench/examples)
execute_process(COMMAND ${stage}/usr/bin/bytebench-cli check ${shared}/exercises/traffic_lights.toml
  ${shared}/traffic_lights.asm RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "1 passed")
  message(FATAL_ERROR "the packaged bytebench-cli check traffic_lights: exit ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${stage})
