# Cross-compiles Gemfall for the browser: clang 16 for wasm32-wasi with Debian's
# wasi-libc and its wasm32 build of libc++ (which has <coroutine> but no
# exceptions and no std::filesystem).
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian installs wasi-libc in multiarch folders of /usr; a sysroot of links to
# them keeps the host's own /usr/include out of the search path.
set(GF_WASI_SYSROOT ${CMAKE_BINARY_DIR}/wasi-sysroot)
if(NOT EXISTS ${GF_WASI_SYSROOT}/include)
  file(MAKE_DIRECTORY ${GF_WASI_SYSROOT}/lib)
  file(CREATE_LINK /usr/include/wasm32-wasi ${GF_WASI_SYSROOT}/include SYMBOLIC)
  file(CREATE_LINK /usr/lib/wasm32-wasi ${GF_WASI_SYSROOT}/lib/wasm32-wasi SYMBOLIC)
endif()
set(CMAKE_SYSROOT ${GF_WASI_SYSROOT})
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(GF_WASM_LIBCXX_INCLUDE /usr/lib/llvm-16/include/wasm32-wasi/c++/v1)
set(GF_WASM_LIBCXX_LIB /usr/lib/llvm-16/lib/wasm32-wasi)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${GF_WASM_LIBCXX_INCLUDE} -fno-exceptions")
# -nostdinc++ reaches the link line too, where it means nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${GF_WASM_LIBCXX_LIB} -mexec-model=reactor -Wno-unused-command-line-argument")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lc++ -lc++abi")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
