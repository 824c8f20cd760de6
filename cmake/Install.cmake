# What `cmake --install` puts where (GNU layout), and the Debian package `cpack -G DEB`
# makes of it: both programs, their manual pages, the desktop entry with its icon, MIME
# type and AppStream metainfo, and the example programs.
include(GNUInstallDirs)

set(BYTEBENCH_APP_ID org.bytebench.Bytebench)
# Named after the package, as Debian has it; GNUInstallDirs would take the project's name.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/bytebench)
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)

install(TARGETS bytebench-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages name the examples folder, which is known only when installing: the
# prefix of `cmake --install --prefix` or of the package may differ from the configured one.
set(man_pages bytebench-cli)
if(BYTEBENCH_WORKBENCH)
  list(APPEND man_pages bytebench)
endif()
foreach(page ${man_pages})
  install(CODE "
    set(BYTEBENCH_EXAMPLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${doc_dir}/examples\")
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)")
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${doc_dir}/examples
  FILES_MATCHING PATTERN "*.asm" PATTERN "*.toml" PATTERN "README.md")
# The licence of the bitmap fonts built into both programs (src/pictures/FontData.cpp).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/exercises.md ${PROJECT_SOURCE_DIR}/docs/fonts-licence.txt
  DESTINATION ${doc_dir})
# The README's links point into docs/: the pages and the picture it links to go there too, so
# the installed README reads as the one in the source tree. exercises.md stays where it has
# always been installed, with a link to it from docs/.
install(FILES ${PROJECT_SOURCE_DIR}/docs/workbench.png ${PROJECT_SOURCE_DIR}/docs/development.md
  ${PROJECT_SOURCE_DIR}/docs/robustness.md DESTINATION ${doc_dir}/docs)
install(CODE "file(CREATE_LINK ../exercises.md \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${doc_dir}/docs/exercises.md\" SYMBOLIC)")

if(BYTEBENCH_WORKBENCH)
  install(TARGETS bytebench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${desktop_dir}/${BYTEBENCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${desktop_dir}/${BYTEBENCH_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/${BYTEBENCH_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${BYTEBENCH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${desktop_dir}/${BYTEBENCH_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ${BYTEBENCH_APP_ID}.xml)
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${desktop_dir}/icons/${BYTEBENCH_APP_ID}.svg DESTINATION ${icon_dir}/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${desktop_dir}/icons/${size}x${size}/${BYTEBENCH_APP_ID}.png
      DESTINATION ${icon_dir}/${size}x${size}/apps)
  endforeach()
endif()

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the fonts are
# named by hand, as the windows ask for "Courier New" by name and the Liberation fonts
# are what fontconfig gives for it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bytebench)
set(CPACK_PACKAGE_VENDOR "Bytebench developers")
set(CPACK_PACKAGE_CONTACT "Bytebench developers <dev@bytebench.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching workbench for a small 8-bit microcontroller")
set(CPACK_PACKAGE_DESCRIPTION "Bytebench is a workbench for learning assembly language on a small 8-bit
microcontroller that exists only inside it: an editor, an assembler with a list file,
stepping and running while registers, memory and simulated devices are shown. The
package also holds bytebench-cli, which assembles and runs programs without a window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Both packages hold bytebench-cli: one of them at a time.
set(CPACK_DEBIAN_PACKAGE_PROVIDES bytebench-cli)
set(CPACK_DEBIAN_PACKAGE_CONFLICTS bytebench-cli)
set(CPACK_DEBIAN_PACKAGE_REPLACES bytebench-cli)
if(NOT BYTEBENCH_WORKBENCH)
  # A build without the workbench packages the runner alone, for grading servers and CI
  # images: no Qt, no fonts, its library dependencies again from the binary.
  set(CPACK_PACKAGE_NAME bytebench-cli)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "headless runner and exercise checker for a small 8-bit microcontroller")
  set(CPACK_PACKAGE_DESCRIPTION "bytebench-cli assembles and runs programs for the small 8-bit
microcontroller of the Bytebench teaching workbench without a window, in virtual time,
and marks submissions against exercise files for courses and CI (table, JSON, JUnit,
Gradescope and PrairieLearn results). The workbench itself is in the package bytebench.")
  unset(CPACK_DEBIAN_PACKAGE_DEPENDS)
  unset(CPACK_DEBIAN_PACKAGE_PROVIDES)
  unset(CPACK_DEBIAN_PACKAGE_REPLACES)
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS bytebench)
endif()
include(CPack)
