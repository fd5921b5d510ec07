# Cross build for Windows x64 with Debian's MinGW-w64 (posix threads: Qt needs std::thread).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=packaging/windows/toolchain-mingw64.cmake \
#         -DQUILLVANE_WINDOWS_QT=<Qt prefix> -DQUILLVANE_WINDOWS_MODBUS=<libmodbus prefix>
#
# scripts/windows builds both prefixes into its cache and passes them here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLVANE_WINDOWS_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUILLVANE_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLVANE_WINDOWS_TRIPLET}-g++-posix)

set(QUILLVANE_WINDOWS_QT "" CACHE PATH "Qt 5 built for ${QUILLVANE_WINDOWS_TRIPLET}")
set(QUILLVANE_WINDOWS_MODBUS "" CACHE PATH "libmodbus (static) built for ${QUILLVANE_WINDOWS_TRIPLET}; tests only")
# try_compile projects read this file again: hand them the two prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLVANE_WINDOWS_QT QUILLVANE_WINDOWS_MODBUS)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLVANE_WINDOWS_TRIPLET} ${QUILLVANE_WINDOWS_QT} ${QUILLVANE_WINDOWS_MODBUS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${QUILLVANE_WINDOWS_QT})

# pkg-config looks only at the cross-built libraries.
if(QUILLVANE_WINDOWS_MODBUS)
    set(ENV{PKG_CONFIG_LIBDIR} ${QUILLVANE_WINDOWS_MODBUS}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# Binutils of the same target (CMake does not derive them from the -posix compiler names).
foreach(tool ar ranlib strip nm objdump objcopy windres)
    string(TOUPPER ${tool} var)
    find_program(CMAKE_${var} ${QUILLVANE_WINDOWS_TRIPLET}-${tool})
endforeach()
set(CMAKE_RC_COMPILER ${CMAKE_WINDRES})
