# The Windows build compiles the window's icon and the version information into
# quillvane.exe (packaging/windows/quillvane.rc.in), so Explorer and the shortcuts show
# the program's own icon rather than the generic one.
if(NOT WIN32)
    return()
endif()

# The icon is drawn during the build (runtimefiles.cmake): the resource waits for it
# and is compiled again when it changes.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quillvane.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quillvane.rc @ONLY)
target_sources(quillvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quillvane.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/quillvane.rc PROPERTIES
    OBJECT_DEPENDS ${QUILLVANE_WINDOWS_ICON})
add_dependencies(quillvane quillvane_runtimefiles)
