# The WebAssembly build (configured with emcmake): the core, the exercise library and
# bytebench-cli, run under node. No workbench, benchmarks or sanitizers there; the tests are
# the core and exercise suites, plus the comparison of the CLI with a native one.
set(BYTEBENCH_WORKBENCH OFF CACHE BOOL "" FORCE)
set(BYTEBENCH_BENCH OFF CACHE BOOL "" FORCE)
set(BYTEBENCH_SANITIZED_TESTS OFF CACHE BOOL "" FORCE)
set(BYTEBENCH_FUZZ OFF CACHE BOOL "" FORCE)

# A bad exercise file throws inside toml++ and must end in exit code 2, not in an abort:
# C++ exceptions on, in the compile and in the link of everything.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The programs run under node (bytebench-cli and the test suites), node 18 and later: a
# synchronous, node-only module. NODERAWFS gives the program the host's files as they
# are, so paths mean what they mean to the native CLI. The heap grows as a large source
# or a long recording needs. The JavaScript module for pages (src/web) links its own.
set(BYTEBENCH_NODE_PROGRAM_LINK_OPTIONS -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# toml++ header-only: Debian's package has the headers, its compiled part is native only.
# Only its own folder is put on the include path (not /usr/include, whose C headers would
# shadow the wasm ones).
find_path(BYTEBENCH_TOMLPP_INCLUDE toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_include ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
file(CREATE_LINK ${BYTEBENCH_TOMLPP_INCLUDE}/toml++ ${web_include}/toml++ SYMBOLIC)
add_library(tomlplusplus_header_only INTERFACE)
target_include_directories(tomlplusplus_header_only SYSTEM INTERFACE ${web_include})
target_compile_definitions(tomlplusplus_header_only INTERFACE TOML_HEADER_ONLY=1)
add_library(tomlplusplus::tomlplusplus ALIAS tomlplusplus_header_only)

# The native bytebench-cli that the wasm one is compared with.
set(BYTEBENCH_NATIVE_CLI "" CACHE FILEPATH "The native bytebench-cli the wasm CLI's output is compared with")
