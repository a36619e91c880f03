# The Windows build (cross-compiled with cmake/mingw-w64.cmake): the launcher, the updater
# and their tests, which run under wine in a prefix of this build tree. The launcher embeds
# the bundle and icon of the native build named by VELARIN_NATIVE_BUILD.
set(VELARIN_NATIVE_BUILD "" CACHE PATH "The native build tree whose bundle and icon the launcher embeds")
foreach(made IN ITEMS launcher/Velarin-bundle.zip tools/icons/app.ico)
  if(NOT EXISTS ${VELARIN_NATIVE_BUILD}/${made})
    message(FATAL_ERROR "No ${made} in the native build '${VELARIN_NATIVE_BUILD}': build it first (make build)")
  endif()
endforeach()

# windows.h without its min and max macros and its rarely used parts, everywhere alike.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# Shipped without symbols; the programs and the tests that start them share one folder.
add_link_options(-s)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# GoogleTest from Debian's sources, built for the target like everything else.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

# Debian ships Boost's header-only libraries for the host only; they are the same for every
# target, so the build sees them through a folder of their own, never the host's /usr/include.
set(BOOST_HEADERS ${CMAKE_BINARY_DIR}/boost-headers)
file(MAKE_DIRECTORY ${BOOST_HEADERS})
file(CREATE_LINK /usr/include/boost ${BOOST_HEADERS}/boost SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED)
target_include_directories(Boost::headers SYSTEM INTERFACE ${BOOST_HEADERS})
set(ZLIB_USE_STATIC_LIBS ON)

find_program(WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
include(GoogleTest)
enable_testing()

add_subdirectory(updater)
# Only the ZIP writer, which the launcher's tests use.
add_subdirectory(tools/bundle EXCLUDE_FROM_ALL)
add_subdirectory(launcher)

# Static linking leaves only Windows' own DLLs to import.
find_program(MINGW_OBJDUMP ${MINGW_TRIPLE}-objdump REQUIRED)
foreach(program IN ITEMS updater Velarin)
  add_test(NAME windows.${program}_imports_only_system_dlls
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-imports.sh ${MINGW_OBJDUMP} $<TARGET_FILE:${program}>)
endforeach()

# The launcher and the updater as a user meets them, under wine in a prefix of their own.
find_program(NODE node REQUIRED)
add_test(NAME windows.launcher_under_wine
         COMMAND ${NODE} --test --test-concurrency=1 ${PROJECT_SOURCE_DIR}/launcher/tests/wine/launcher.wine.mjs
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
# What Explorer shows of the two programs, read from the files: subsystem, icon, version, size.
add_test(NAME windows.executables
         COMMAND ${NODE} --test ${PROJECT_SOURCE_DIR}/launcher/tests/wine/executables.check.mjs
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(windows.launcher_under_wine windows.executables PROPERTIES
                     ENVIRONMENT "VELARIN_WINDOWS_BUILD=${CMAKE_BINARY_DIR};VELARIN_BUILD=${VELARIN_NATIVE_BUILD}"
                     TIMEOUT 600)
