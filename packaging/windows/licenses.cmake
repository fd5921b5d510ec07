# licenses/ beside the program in both Windows packages: the licence texts of the
# libraries and the font the packages carry, and NOTICE.txt naming each with its
# version and where its source is. The texts come from this machine's Debian packages
# and the serial port module's sources; the versions are read here, at configure time,
# from the packages the build used. Everything is written with CR LF line ends, as
# Notepad and the installer's licence page show text.

set(QUILLVANE_WINDOWS_SERIALPORT_SOURCE
    ${PROJECT_SOURCE_DIR}/../shared/third-party/qtserialport-${Qt5SerialPort_VERSION}-src-min.tar.xz
    CACHE FILEPATH "Source tarball of the Qt Serial Port module the Qt prefix was built from (licence texts)")

set(QUILLVANE_LICENSES_DIR ${CMAKE_BINARY_DIR}/windows-licenses)
file(REMOVE_RECURSE ${QUILLVANE_LICENSES_DIR})
file(MAKE_DIRECTORY ${QUILLVANE_LICENSES_DIR})

# "<source package> <source version>" of an installed package; Built-Using too if asked.
function(quillvane_debian_source var package)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}\t\${Built-Using}" ${package}
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0 OR out STREQUAL "")
        message(FATAL_ERROR "Debian package ${package} not installed (its licence goes into the Windows packages)")
    endif()
    string(REPLACE "\t" ";" out "${out}")
    list(GET out 0 source)
    set(${var} "${source}" PARENT_SCOPE)
    list(LENGTH out n)
    if(n GREATER 1)
        list(GET out 1 built_using)
        # "gcc-12 (= 12.2.0-14+deb12u1)" reads "gcc-12 12.2.0-14+deb12u1".
        string(REGEX REPLACE " \\(= ([^)]*)\\)" " \\1" built_using "${built_using}")
        set(${var}_BUILT_USING "${built_using}" PARENT_SCOPE)
    endif()
endfunction()

# A licence text copied under <name>, with CR LF line ends.
function(quillvane_license_text source name)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Licence text not found: ${source}")
    endif()
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${QUILLVANE_LICENSES_DIR}/${name} "${text}")
endfunction()

quillvane_debian_source(QUILLVANE_QT_SOURCE libqt5core5a)
quillvane_debian_source(QUILLVANE_GCC_SOURCE gcc-mingw-w64-x86-64-posix-runtime)
quillvane_debian_source(QUILLVANE_MINGW_SOURCE mingw-w64-x86-64-dev)
quillvane_debian_source(QUILLVANE_FONT_SOURCE fonts-font-awesome)
set(QUILLVANE_QT_VERSION ${Qt5Core_VERSION})
set(QUILLVANE_SERIALPORT_VERSION ${Qt5SerialPort_VERSION})
if(NOT QUILLVANE_GCC_SOURCE_BUILT_USING)
    message(FATAL_ERROR "gcc-mingw-w64-x86-64-posix-runtime names no GCC source it was built from")
endif()
set(QUILLVANE_GCC_BUILT_USING "${QUILLVANE_GCC_SOURCE_BUILT_USING}")

quillvane_license_text(/usr/share/common-licenses/LGPL-3 LGPL-3.txt)
quillvane_license_text(/usr/share/common-licenses/GPL-3 GPL-3.txt)
quillvane_license_text(/usr/share/doc/libqt5core5a/copyright qtbase-copyright.txt)
quillvane_license_text(/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-mingw-w64-copyright.txt)
quillvane_license_text(/usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-copyright.txt)
quillvane_license_text(/usr/share/doc/fonts-font-awesome/copyright fonts-font-awesome-copyright.txt)

if(NOT EXISTS ${QUILLVANE_WINDOWS_SERIALPORT_SOURCE})
    message(FATAL_ERROR "Qt Serial Port sources not found: ${QUILLVANE_WINDOWS_SERIALPORT_SOURCE} "
                        "(set QUILLVANE_WINDOWS_SERIALPORT_SOURCE)")
endif()
get_filename_component(QUILLVANE_SERIALPORT_TARBALL ${QUILLVANE_WINDOWS_SERIALPORT_SOURCE} NAME)
set(unpacked ${CMAKE_BINARY_DIR}/windows-licenses-serialport)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${QUILLVANE_WINDOWS_SERIALPORT_SOURCE} DESTINATION ${unpacked} PATTERNS "*/LICENSE.LGPL3")
file(GLOB serialport_license ${unpacked}/*/LICENSE.LGPL3)
quillvane_license_text("${serialport_license}" qtserialport-LICENSE.LGPL3.txt)
file(REMOVE_RECURSE ${unpacked})

configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICE.txt.in ${QUILLVANE_LICENSES_DIR}/NOTICE.txt @ONLY NEWLINE_STYLE CRLF)
set(QUILLVANE_LICENSE_NOTICE ${QUILLVANE_LICENSES_DIR}/NOTICE.txt)

install(DIRECTORY ${QUILLVANE_LICENSES_DIR}/ DESTINATION licenses)
