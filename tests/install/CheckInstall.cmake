# cmake -DBUILD_DIR=... -DSTAGE=... -DAPP_ID=... -DWORKBENCH=ON|OFF -P CheckInstall.cmake
#
# Runs `cmake --install` with prefix /usr into STAGE and checks what arrived: every file a
# package needs, the installed runner working on an installed example, and, when their
# tools are present, the desktop entry, the AppStream metainfo and the manual pages.
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(root ${STAGE}/usr)
set(docs share/doc/bytebench)
set(expected
  bin/bytebench-cli
  share/man/man1/bytebench-cli.1
  ${docs}/README.md
  ${docs}/exercises.md
  ${docs}/fonts-licence.txt
  ${docs}/examples/README.md
  ${docs}/examples/exercises/traffic_lights.toml
  ${docs}/examples/counted_loop.asm
  ${docs}/examples/keyboard_echo.asm)
if(WORKBENCH)
  list(APPEND expected
    bin/bytebench
    share/man/man1/bytebench.1
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/${APP_ID}.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  endforeach()
endif()
set(missing)
foreach(f ${expected})
  if(NOT EXISTS ${root}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Not installed under ${root}: ${missing}")
endif()

# Every relative link of the installed pages (README.md and the pages under docs/) leads to an
# installed file.
file(GLOB pages ${root}/${docs}/README.md ${root}/${docs}/docs/*.md)
foreach(page ${pages})
  file(READ ${page} text)
  # Brackets would end CMake's list splitting, so the links' "](" is swapped for a marker.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX MATCHALL "<link>[^)#: ]+" links "${text}")
  get_filename_component(page_dir ${page} DIRECTORY)
  foreach(link ${links})
    string(REPLACE "<link>" "" target "${link}")
    if(NOT EXISTS ${page_dir}/${target})
      message(FATAL_ERROR "${page} links to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()

# Every example of the source tree is installed, and nothing else ends up beside them.
file(GLOB want RELATIVE ${CMAKE_CURRENT_LIST_DIR}/../../examples ${CMAKE_CURRENT_LIST_DIR}/../../examples/*)
file(GLOB have RELATIVE ${root}/${docs}/examples ${root}/${docs}/examples/*)
list(SORT want)
list(SORT have)
if(NOT want STREQUAL have)
  message(FATAL_ERROR "Installed examples differ from examples/:\n  want ${want}\n  have ${have}")
endif()

function(check_tool name)
  # check_tool(NAME COMMAND...): runs COMMAND when NAME is on PATH, else says it skipped;
  # a failure stops the test, and the output is left in tool_output.
  set(tool_output "" PARENT_SCOPE)
  find_program(tool_${name} ${name})
  if(NOT tool_${name})
    message(STATUS "${name} not found: check skipped")
    return()
  endif()
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${name}: ok")
  set(tool_output "${out}" PARENT_SCOPE)
endfunction()

# The installed runner, on an installed example: it needs nothing from the build folder.
execute_process(COMMAND ${root}/bin/bytebench-cli --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR out STREQUAL "")
  message(FATAL_ERROR "installed bytebench-cli --version: exit ${rc}, output '${out}'")
endif()
execute_process(COMMAND ${root}/bin/bytebench-cli run ${root}/${docs}/examples/counted_loop.asm
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "stop: halt")
  message(FATAL_ERROR "installed bytebench-cli run counted_loop.asm: exit ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${root}/bin/bytebench-cli check ${root}/${docs}/examples/exercises/traffic_lights.toml
  ${root}/${docs}/examples/traffic_lights.asm RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "1 passed")
  message(FATAL_ERROR "installed bytebench-cli check traffic_lights: exit ${rc}\n${out}${err}")
endif()

# Every option --help names is in the manual page too (written there as \-\-name).
execute_process(COMMAND ${root}/bin/bytebench-cli --help OUTPUT_VARIABLE help)
file(READ ${root}/share/man/man1/bytebench-cli.1 manual)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option ${options})
  string(REPLACE "-" "\\-" escaped "${option}")
  string(FIND "${manual}" "${escaped}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bytebench-cli --help names ${option}, the manual page does not")
  endif()
endforeach()

foreach(page bytebench-cli bytebench)
  if(EXISTS ${root}/share/man/man1/${page}.1)
    check_tool(groff groff -man -ww -z ${root}/share/man/man1/${page}.1)
    if(NOT "${tool_output}" STREQUAL "")
      message(FATAL_ERROR "groff warns about ${page}.1:\n${tool_output}")
    endif()
  endif()
endforeach()
if(WORKBENCH)
  check_tool(desktop-file-validate desktop-file-validate ${root}/share/applications/${APP_ID}.desktop)
  if(NOT "${tool_output}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${tool_output}")
  endif()
  # validate-tree also matches the metainfo with the desktop entry and the icons.
  check_tool(appstreamcli appstreamcli validate-tree --no-net ${STAGE}/usr)
endif()
file(REMOVE_RECURSE ${STAGE})
