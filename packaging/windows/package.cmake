# Windows packages (cpack in build-windows/): quillvane-<version>-win64.zip, a portable
# folder, and quillvane-<version>-win64.exe, an NSIS installer of the same folder:
#   quillvane.exe                   a window program (no console beside it)
#   img/, image/, doc/              icons with the icon font file, manuals
#   Qt5{Core,Gui,Widgets,Network,SerialPort}.dll, the MinGW runtime DLLs
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll, imageformats/qico.dll
#   licenses/                       licence texts of what the packages carry, NOTICE.txt
# Qt finds its plug-ins in the program's folder; nothing is read from a path set outside.

set_target_properties(quillvane PROPERTIES WIN32_EXECUTABLE ON)

install(TARGETS quillvane RUNTIME DESTINATION .)
install(DIRECTORY ${QUILLVANE_RUNTIME_DIR}/img ${QUILLVANE_RUNTIME_DIR}/image ${QUILLVANE_RUNTIME_DIR}/doc
        DESTINATION .)

# CPack strips only what install(TARGETS) installs: the DLLs go in as stripped copies
# made here (libstdc++-6.dll alone is 24 MB unstripped).
set(stripped_dir ${CMAKE_BINARY_DIR}/windows-runtime)
set(stripped_files)
macro(quillvane_packaged_dll source destination)
    get_filename_component(name ${source} NAME)
    set(out ${stripped_dir}/${destination}/${name})
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stripped_dir}/${destination}
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${out} ${source}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND stripped_files ${out})
    install(FILES ${out} DESTINATION ${destination})
endmacro()

foreach(module Core Gui Widgets Network SerialPort)
    get_target_property(dll Qt5::${module} IMPORTED_LOCATION_RELEASE)
    quillvane_packaged_dll(${dll} .)
endforeach()
foreach(dll ${QUILLVANE_MINGW_DLLS})
    quillvane_packaged_dll(${dll} .)
endforeach()
foreach(plugin platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll)
    get_filename_component(destination ${plugin} DIRECTORY)
    quillvane_packaged_dll(${QUILLVANE_QT_PREFIX}/plugins/${plugin} ${destination})
endforeach()
add_custom_target(quillvane_windows_runtime ALL DEPENDS ${stripped_files})

include(${CMAKE_CURRENT_LIST_DIR}/licenses.cmake)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME quillvane)
set(CPACK_PACKAGE_VENDOR Quillvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quillvane-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Commissioning tool for remote I/O modules and gateways")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quillvane)
# The same for every version, so an installer finds the entry of any earlier install.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quillvane)
set(CPACK_STRIP_FILES ON)
# The Start-menu entry.
set(CPACK_PACKAGE_EXECUTABLES quillvane Quillvane)
# A 64-bit installer: installs under the 64-bit Program Files and registers its
# uninstaller in the 64-bit view of the registry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "Quillvane ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME Quillvane)
set(CPACK_NSIS_INSTALLED_ICON_NAME quillvane.exe)
# No contact: the uninstall entry shows none rather than an address that reaches no one.
# The installer and uninstaller wear the program's icon (the one compiled into it);
# the Start-menu entry and the uninstall entry take it from quillvane.exe.
set(CPACK_NSIS_MUI_ICON ${QUILLVANE_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${QUILLVANE_WINDOWS_ICON})
# The licence page shows what the packages carry and under which licences.
set(CPACK_RESOURCE_FILE_LICENSE ${QUILLVANE_LICENSE_NOTICE})
# CPack's uninstaller removes the installation's key, Software\Quillvane\Quillvane,
# but leaves the vendor key above it, empty. Its extra uninstall commands run before
# that removal, so the vendor key goes once the uninstall has succeeded.
string(APPEND CPACK_NSIS_DEFINES "
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
FunctionEnd")
# An earlier install, in whatever folder, is removed first (earlierinstall.nsh.in).
# CPack's own option for it leaves the earlier uninstaller and its folder behind, and
# an entry whose folder was deleted by hand stops every later install.
set(QUILLVANE_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/earlierinstall.nsh.in ${CMAKE_CURRENT_BINARY_DIR}/earlierinstall.nsh @ONLY)
string(APPEND CPACK_NSIS_DEFINES "
!include \"${CMAKE_CURRENT_BINARY_DIR}/earlierinstall.nsh\"")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call RemoveEarlierInstall")
# cpack reads every value above as written (quotes, backslashes and $ included).
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
