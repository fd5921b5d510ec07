# The Windows build (cross-built, see toolchain-mingw64.cmake): how its programs run
# here under wine, and the DLLs its packages carry. Included before src/.

if(QUILLVANE_SANITIZE OR QUILLVANE_FUZZ)
    message(FATAL_ERROR "The sanitizer and fuzz builds are Linux builds")
endif()

# The program's icon and version information are a resource script (windres).
enable_language(RC)

# The Qt prefix: the one the toolchain names, or the one Qt5Core's package lies in.
if(QUILLVANE_WINDOWS_QT)
    set(QUILLVANE_QT_PREFIX ${QUILLVANE_WINDOWS_QT})
else()
    get_filename_component(QUILLVANE_QT_PREFIX ${Qt5Core_DIR}/../../.. ABSOLUTE)
endif()

# The MinGW runtime DLLs every program of the build needs.
set(QUILLVANE_MINGW_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "MinGW runtime DLL not found: ${dll}")
    endif()
    list(APPEND QUILLVANE_MINGW_DLLS ${path})
endforeach()

# Under wine, the programs of this build find their DLLs through WINEPATH and Qt's
# plug-ins and the offscreen platform's fonts through a qt.conf beside them (Z: is the
# Unix root). Packages carry their DLLs beside the program instead.
set(QUILLVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_dirs ${QUILLVANE_QT_PREFIX}/bin)
foreach(dll ${QUILLVANE_MINGW_DLLS})
    get_filename_component(dir ${dll} DIRECTORY)
    list(APPEND wine_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES wine_dirs)
list(TRANSFORM wine_dirs PREPEND "Z:")
set(QUILLVANE_WINEPATH "${wine_dirs}") # ";"-separated, as WINEPATH wants
set(QUILLVANE_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${QUILLVANE_WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(QUILLVANE_QT_CONF ${QUILLVANE_RUNTIME_DIR}/qt.conf)
foreach(dir ${QUILLVANE_RUNTIME_DIR} ${CMAKE_BINARY_DIR}/tools)
    file(WRITE ${dir}/qt.conf "[Paths]\nPrefix=Z:${QUILLVANE_QT_PREFIX}\n")
endforeach()

# Build tools (the icon generator) run under wine too.
set(QUILLVANE_TOOL_RUNNER ${QUILLVANE_WINE_RUN})
