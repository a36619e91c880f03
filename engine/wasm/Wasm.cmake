# engine.wasm: every engine source plus the C ABI in wasm/, compiled by clang for
# wasm32-wasi as a reactor (JavaScript calls _initialize, then the exports).
find_program(WASM_CXX NAMES clang++-14 clang++ REQUIRED)

file(GLOB ENGINE_ABI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wasm/*.cpp)
set(wasm_sources ${ENGINE_SIGNAL_SOURCES} ${ENGINE_MIXER_SOURCES})
list(TRANSFORM wasm_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
list(APPEND wasm_sources ${ENGINE_ABI_SOURCES})

set(wasm_flags --target=wasm32-wasi -std=c++20 -O2 -DNDEBUG
  -fno-exceptions -Wall -Wextra -Wpedantic -I${CMAKE_CURRENT_SOURCE_DIR}/include)
set(wasm_dir ${CMAKE_CURRENT_BINARY_DIR}/wasm)

set(wasm_objects)
foreach(source IN LISTS wasm_sources)
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${source})
  set(object ${wasm_dir}/${name}.o)
  get_filename_component(object_dir ${object} DIRECTORY)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
    COMMAND ${WASM_CXX} ${wasm_flags} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Compiling ${name} for WebAssembly"
    VERBATIM)
  list(APPEND wasm_objects ${object})
endforeach()

# Only the ABI's export_name functions and the memory leave the module.
set(ENGINE_WASM ${CMAKE_CURRENT_BINARY_DIR}/engine.wasm)
add_custom_command(
  OUTPUT ${ENGINE_WASM}
  COMMAND ${WASM_CXX} --target=wasm32-wasi -mexec-model=reactor ${wasm_objects}
          -Wl,--strip-all -Wl,-z,stack-size=1048576 -o ${ENGINE_WASM}
  DEPENDS ${wasm_objects}
  COMMENT "Linking engine.wasm"
  VERBATIM)
add_custom_target(engine_wasm ALL DEPENDS ${ENGINE_WASM})
velarin_bundle_file("workers/engine.wasm" ${ENGINE_WASM} engine_wasm)
