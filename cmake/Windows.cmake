# The Windows build (cross-compiled with cmake/mingw-w64.cmake): the updater and its tests,
# which run under wine in a prefix of this build tree.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# Shipped without symbols; the programs and the tests that start them share one folder.
add_link_options(-s)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# GoogleTest from Debian's sources, built for the target like everything else.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

find_program(WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
include(GoogleTest)
enable_testing()

add_subdirectory(updater)

# Static linking leaves only Windows' own DLLs to import.
find_program(MINGW_OBJDUMP ${MINGW_TRIPLE}-objdump REQUIRED)
add_test(NAME windows.updater_imports_only_system_dlls
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-imports.sh ${MINGW_OBJDUMP} $<TARGET_FILE:updater>)
