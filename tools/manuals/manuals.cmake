# Writes the device manual sheets: one plain-text file per device-type text, named
# exactly as the text, into the folder OUT.
#
#   cmake -DOUT=<folder> [-DCRLF=ON] -P manuals.cmake
#
# Lines end in LF; with CRLF set (the Windows build) in CR LF, since Notepad before
# Windows 10 1809 shows a file of LF lines as one line.
# Each sheet: designation, transport, channel mix and the Modbus reads and writes the
# test window uses (addresses from 0 unless stated).

if(NOT OUT)
    message(FATAL_ERROR "manuals.cmake: OUT is not set")
endif()
file(MAKE_DIRECTORY "${OUT}")

set(FC01 "01 read coils")
set(FC02 "02 read discrete inputs")
set(FC03 "03 read holding registers")
set(FC04 "04 read input registers")
set(FC05 "05 write single coil (FF 00 on, 00 00 off), coil n = output n")
set(FC06 "06 write single register, holding register n = output n, 0-27648")
set(NTCNOTE "temperature: signed, tenths of a degree Celsius (253 = 25.3 C), state: 0 normal, 1 open circuit, 2 short circuit")
set(ADINOTE "current: 0-27648 stands for 0-20 mA")

# module(<designation> <transports> <channel mix> <line>...)
#   transports: E, S or ES. Every further argument is one line of the Modbus section.
function(module designation transports mix)
    set(body "Channels:  ${mix}\n\nModbus (function, first address, count):\n")
    foreach(line ${ARGN})
        string(APPEND body "  ${line}\n")
    endforeach()
    foreach(suffix E S)
        string(FIND "${transports}" "${suffix}" found)
        if(found EQUAL -1)
            continue()
        endif()
        if(suffix STREQUAL "E")
            set(transport "Ethernet: private UDP protocol (port 5000) for settings, Modbus TCP for the test window")
        else()
            set(transport "RS-485: private serial protocol for settings, Modbus RTU for the test window")
        endif()
        set(name "${designation}_${suffix}")
        set(text "${name}\nModule:    ${designation}\nTransport: ${transport}\n${body}")
        if(CRLF)
            string(REPLACE "\n" "\r\n" text "${text}")
        endif()
        file(WRITE "${OUT}/${name}" "${text}")
    endforeach()
endfunction()

# Digital modules
module(16DI ES "16 digital inputs DIN0-DIN15"
    "${FC02}, 0, 16")
module(32DI ES "32 digital inputs DIN0-DIN31"
    "${FC02}, 0, 32")
module(16DO ES "16 digital outputs DOUT0-DOUT15"
    "${FC01}, 0, 16" "${FC05}")
module(32DO ES "32 digital outputs DOUT0-DOUT31"
    "${FC01}, 0, 32" "${FC05}")
module(16DI16DO ES "16 digital inputs, 16 digital outputs"
    "${FC01}, 0, 16" "${FC02}, 0, 16" "${FC05}")
module(16DI8DO ES "16 digital inputs, 8 digital outputs"
    "${FC01}, 0, 8" "${FC02}, 0, 16" "${FC05}")
module(8DI8DO ES "8 digital inputs, 8 digital outputs"
    "${FC01}, 0, 8" "${FC02}, 0, 8" "${FC05}")

# Analog input and temperature modules
module(16ADI ES "16 current inputs ADI0-ADI15 (0-20 mA)"
    "${FC04}, 0, 16: ADI0-ADI15" "${ADINOTE}")
module(32ADI ES "32 current inputs ADI0-ADI31 (0-20 mA)"
    "${FC04}, 0, 32: ADI0-ADI31" "${ADINOTE}")
module(8ADI ES "8 current inputs ADI0-ADI7 (0-20 mA)"
    "${FC04}, 0, 8: ADI0-ADI7" "${ADINOTE}")
module(8ADVI ES "8 analog inputs, tested with the 8ADI window"
    "${FC04}, 0, 8: inputs 0-7" "${ADINOTE}")
module(12NTC4ADI ES "12 NTC thermistor inputs, 4 current inputs"
    "${FC04}, 0, 29: 0-11 NTC0-NTC11, 12-15 ADI0-ADI3, 16 reserved, 17-28 state of NTC0-NTC11"
    "${NTCNOTE}" "${ADINOTE}")
module(12NTC6ADI ES "12 NTC thermistor inputs, 6 current inputs"
    "${FC04}, 0, 31: 0-11 NTC0-NTC11, 12-17 ADI0-ADI5, 18 reserved, 19-30 state of NTC0-NTC11"
    "${NTCNOTE}" "${ADINOTE}")
module(8NTC ES "8 NTC thermistor inputs"
    "${FC04}, 0, 17: 0-7 temperature, 8 reserved, 9-16 state"
    "${NTCNOTE}")
module(8PT100 ES "8 PT100 RTD inputs"
    "${FC04}, 0, 17: 0-7 temperature, 8 reserved, 9-16 state"
    "${NTCNOTE}")
module(8NTC8ADI ES "8 NTC thermistor inputs, 8 current inputs"
    "${FC04}, 0, 25: 0-7 temperature, 8-15 ADI0-ADI7, 16 reserved, 17-24 state"
    "${NTCNOTE}" "${ADINOTE}")

# Analog output modules
module(4AQ ES "4 analog outputs AQ0-AQ3 (0-27648)"
    "${FC03}, 0, 4" "${FC06}")
module(8AQ ES "8 analog outputs AQ0-AQ7 (0-27648)"
    "${FC03}, 0, 8" "${FC06}")
module(4ADI2AQ ES "4 current inputs, 2 analog outputs"
    "${FC04}, 0, 4: ADI0-ADI3" "${FC03}, 0, 2: AQ0-AQ1" "${FC06}" "${ADINOTE}")
module(8ADI4AQ ES "8 current inputs, 4 analog outputs"
    "${FC04}, 0, 8: ADI0-ADI7" "${FC03}, 0, 4: AQ0-AQ3" "${FC06}" "${ADINOTE}")
module(4NTC2AQ ES "4 NTC thermistor inputs, 2 analog outputs"
    "${FC04}, 0, 9: 0-3 temperature, 4 reserved, 5-8 state" "${FC03}, 0, 2: AQ0-AQ1" "${FC06}"
    "${NTCNOTE}")
module(8NTC4AQ ES "8 NTC thermistor inputs, 4 analog outputs"
    "${FC04}, 0, 17: 0-7 temperature, 8 reserved, 9-16 state" "${FC03}, 0, 4: AQ0-AQ3" "${FC06}"
    "${NTCNOTE}")

# Mixed modules
module(8DI8DO8ADI4AQ ES "8 digital inputs, 8 digital outputs, 8 current inputs, 4 analog outputs"
    "${FC01}, 0, 8" "${FC02}, 0, 8" "${FC04}, 0, 8: ADI0-ADI7" "${FC03}, 0, 4: AQ0-AQ3"
    "${FC05}" "${FC06}" "${ADINOTE}")
module(8DI8DO8NTC4AQ ES "8 digital inputs, 8 digital outputs, 8 NTC inputs, 4 analog outputs"
    "${FC01}, 0, 8" "${FC02}, 0, 8" "${FC04}, 0, 17: 0-7 temperature, 8 reserved, 9-16 state"
    "${FC03}, 0, 4: AQ0-AQ3" "${FC05}" "${FC06}" "${NTCNOTE}")
module(8DI8DO8NTC4ADI ES "8 digital inputs, 8 digital outputs, 8 NTC inputs, 4 current inputs"
    "${FC01}, 0, 8" "${FC02}, 0, 8"
    "${FC04}, 0, 21: 0-7 temperature, 8-11 ADI0-ADI3, 12 reserved, 13-20 state"
    "${FC05}" "${NTCNOTE}" "${ADINOTE}")

# Weighing module (serial only)
module(4AW S "4 load-cell weighing channels"
    "${FC04}, 0, 40: weight and internal code of each channel"
    "${FC03}, 16, 45: control word (16), filter grade, calibration values, reference weight, tare and range of each channel"
    "06 write single register and 16 write multiple registers (a 32-bit value in two registers):"
    "  zero and span calibration, tare, zero tracking, filter grade, reference weight, range")

# Gateway with plug-in sub-modules (tested over the serial line)
module(TRELM_GW ES "up to 16 plug-in sub-modules, each named by a four-character code (DE08, DT16, AQ04, AM12 ...)"
    "${FC04}, 0x0100, 35: the codes of the 16 sub-module slots"
    "each sub-module page then reads and writes the addresses of its own slot"
    "the test window runs over Modbus RTU only")
