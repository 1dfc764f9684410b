# The program starts without Qt Network and Qt Print Support: its executable does not name them, and the module
# that holds the network and printing code finds everything else it needs in the executable (a symbol the
# executable lacks would only show as a failure to load the module the first time the user asks for it).
# Run: cmake -DPROGRAM=<vimbrel> -DMODULE=<vimbrel_netprint.so> "-DARCHIVES=<libvimbrel_gui.a>;<libvimbrel_core.a>"
#            -DNM=<nm> -DREADELF=<readelf> -P check_libraries.cmake
foreach(tool PROGRAM MODULE NM READELF)
    if(NOT EXISTS "${${tool}}")
        message(FATAL_ERROR "${tool} not found: '${${tool}}'")
    endif()
endforeach()

execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\\[lib[^]]*\\]" needed "${dynamic}")
foreach(library IN LISTS needed)
    if(library MATCHES "Qt6Network|Qt6PrintSupport")
        message(FATAL_ERROR "${PROGRAM} loads ${library} at start-up")
    endif()
endforeach()

# What the module leaves undefined of the program's own code (the static libraries) must be exported by the
# executable.
function(symbols_of output)
    set(all "\n")
    foreach(file IN LISTS ARGN)
        execute_process(COMMAND "${NM}" ${NM_OPTIONS} --defined-only --without-symbol-versions --format=just-symbols
                                "${file}" OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND all "${symbols}")
    endforeach()
    set(${output} "${all}" PARENT_SCOPE)
endfunction()
set(NM_OPTIONS)
symbols_of(ours ${ARCHIVES})
set(NM_OPTIONS -D)
symbols_of(exported "${PROGRAM}")

execute_process(COMMAND "${NM}" -D --undefined-only "${MODULE}" OUTPUT_VARIABLE wanted COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" wanted_lines "${wanted}")
set(missing)
foreach(line IN LISTS wanted_lines)
    if(line MATCHES "^ *[wv] ") # weak: may stay unresolved
        continue()
    endif()
    string(REGEX REPLACE "^.* " "" name "${line}")
    string(REGEX REPLACE "@.*" "" name "${name}")
    string(FIND "${ours}" "\n${name}\n" own)
    string(FIND "${exported}" "\n${name}\n" at)
    if(NOT own EQUAL -1 AND at EQUAL -1)
        list(APPEND missing "${name}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "${MODULE} needs symbols of the program that ${PROGRAM} does not export:\n  ${text}")
endif()
message(STATUS "${PROGRAM} names neither Qt Network nor Qt Print Support; the module finds its symbols in it")
