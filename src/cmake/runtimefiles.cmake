# Files the program reads beside its executable, laid out in QUILLVANE_RUNTIME_DIR
# (where the program and every test binary land):
#   img/fontawesome-webfont.ttf  the icon font, from Debian's fonts-font-awesome
#   img/, image/                 icons drawn from that font by tools/iconmaker
#   doc/                         one manual sheet per device-type text (tools/manuals)
# and, outside that folder, the application icon for the desktop entry in
# QUILLVANE_DESKTOP_ICON_DIR (hicolor layout, installed only) and the Windows program
# icon QUILLVANE_WINDOWS_ICON (every size Windows shows, compiled into quillvane.exe and
# the installer by the Windows build).

set(QUILLVANE_ICON_FONT_SOURCE /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
    CACHE FILEPATH "Icon font copied beside the executable (Debian package fonts-font-awesome)")
if(NOT EXISTS ${QUILLVANE_ICON_FONT_SOURCE})
    message(FATAL_ERROR "Icon font not found: ${QUILLVANE_ICON_FONT_SOURCE} (install fonts-font-awesome)")
endif()

set(QUILLVANE_ICON_FONT ${QUILLVANE_RUNTIME_DIR}/img/fontawesome-webfont.ttf)
add_custom_command(
    OUTPUT ${QUILLVANE_ICON_FONT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLVANE_RUNTIME_DIR}/img
    COMMAND ${CMAKE_COMMAND} -E copy ${QUILLVANE_ICON_FONT_SOURCE} ${QUILLVANE_ICON_FONT}
    DEPENDS ${QUILLVANE_ICON_FONT_SOURCE}
    COMMENT "Copying the icon font")

# The icon generator is a build tool: it stays out of the runtime folder.
add_executable(quillvane_iconmaker ${PROJECT_SOURCE_DIR}/tools/iconmaker/iconmaker.cpp)
target_link_libraries(quillvane_iconmaker PRIVATE Qt5::Gui)
set_target_properties(quillvane_iconmaker PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(QUILLVANE_ICONS_STAMP ${CMAKE_BINARY_DIR}/tools/icons.stamp)
add_custom_command(
    OUTPUT ${QUILLVANE_ICONS_STAMP}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${QUILLVANE_TOOL_RUNNER} $<TARGET_FILE:quillvane_iconmaker> ${QUILLVANE_ICON_FONT} ${QUILLVANE_RUNTIME_DIR}
            v${PROJECT_VERSION} ${QUILLVANE_DESKTOP_ICON_DIR} ${QUILLVANE_WINDOWS_ICON}
    COMMAND ${CMAKE_COMMAND} -E touch ${QUILLVANE_ICONS_STAMP}
    DEPENDS quillvane_iconmaker ${QUILLVANE_ICON_FONT}
    COMMENT "Drawing the icons")

# The Windows build's manuals end their lines in CR LF, for Notepad.
set(QUILLVANE_MANUALS_STAMP ${CMAKE_BINARY_DIR}/tools/manuals.stamp)
add_custom_command(
    OUTPUT ${QUILLVANE_MANUALS_STAMP}
    COMMAND ${CMAKE_COMMAND} -DOUT=${QUILLVANE_RUNTIME_DIR}/doc -DCRLF=${WIN32}
            -P ${PROJECT_SOURCE_DIR}/tools/manuals/manuals.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${QUILLVANE_MANUALS_STAMP}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/manuals/manuals.cmake
    COMMENT "Writing the device manuals")

add_custom_target(quillvane_runtimefiles ALL
    DEPENDS ${QUILLVANE_ICON_FONT} ${QUILLVANE_ICONS_STAMP} ${QUILLVANE_MANUALS_STAMP})
# Everything that links the core (the program, every test) finds the files in place.
add_dependencies(quillvane_core quillvane_runtimefiles)
