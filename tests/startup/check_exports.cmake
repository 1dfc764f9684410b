# The program is one executable that exports none of its own code: nothing outside it binds to its functions,
# and the dynamic loader has no table of them to fill at start-up.
# Our own code is what the static libraries define as strong symbols. Weak and unique ones are copies of the
# templates and inline functions of the C++ library's and Qt's headers (shared_ptr's type information, an inline
# QByteArray member); the linker has to export those the shared libraries also use, so that both sides bind to
# one copy.
# Run: cmake -DPROGRAM=<vimbrel> "-DARCHIVES=<libvimbrel_gui.a>;<libvimbrel_core.a>" -DNM=<nm> -P check_exports.cmake
foreach(tool PROGRAM NM)
    if(NOT EXISTS "${${tool}}")
        message(FATAL_ERROR "${tool} not found: '${${tool}}'")
    endif()
endforeach()

# The names of the symbols the files define with one of the given nm type letters, one a line.
function(symbols_of output types)
    set(all "\n")
    foreach(file IN LISTS ARGN)
        execute_process(COMMAND "${NM}" ${NM_OPTIONS} --defined-only --without-symbol-versions "${file}"
                        OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
        foreach(line IN LISTS lines)
            if(line MATCHES "^[0-9a-fA-F]* *[${types}] (.+)$")
                string(APPEND all "${CMAKE_MATCH_1}\n")
            endif()
        endforeach()
    endforeach()
    set(${output} "${all}" PARENT_SCOPE)
endfunction()
set(NM_OPTIONS)
symbols_of(ours "TDBRGS" ${ARCHIVES})
set(NM_OPTIONS -D)
symbols_of(exported "A-Za-z" "${PROGRAM}")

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
