# The program is one executable that exports none of its own code: nothing outside it binds to its functions,
# and the dynamic loader has no table of them to fill at start-up.
# Run: cmake -DPROGRAM=<vimbrel> "-DARCHIVES=<libvimbrel_gui.a>;<libvimbrel_core.a>" -DNM=<nm> -P check_exports.cmake
foreach(tool PROGRAM NM)
    if(NOT EXISTS "${${tool}}")
        message(FATAL_ERROR "${tool} not found: '${${tool}}'")
    endif()
endforeach()

# Symbols the program's archives define strongly. Weak and unique ones (inline functions, template instances,
# type information) are left out: the executable may export those so that a Qt library shares one copy with it.
execute_process(COMMAND "${NM}" --defined-only --without-symbol-versions ${ARCHIVES}
                OUTPUT_VARIABLE listing ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(ours "\n")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]* [TDBRG] (.+)$")
        string(APPEND ours "${CMAKE_MATCH_1}\n")
    endif()
endforeach()

execute_process(COMMAND "${NM}" -D --defined-only --without-symbol-versions --format=just-symbols "${PROGRAM}"
                OUTPUT_VARIABLE exported COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" exported_names "${exported}")
set(leaked)
foreach(name IN LISTS exported_names)
    string(FIND "${ours}" "\n${name}\n" own)
    if(NOT own EQUAL -1)
        list(APPEND leaked "${name}")
    endif()
endforeach()
if(leaked)
    list(LENGTH leaked count)
    list(SUBLIST leaked 0 20 shown)
    list(JOIN shown "\n  " text)
    message(FATAL_ERROR "${PROGRAM} exports ${count} symbols of the program's own code, among them:\n  ${text}")
endif()
message(STATUS "${PROGRAM} exports none of the program's own symbols")
