# The driver library over comedi is built wherever comedilib is installed (libcomedi-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(Comedilib IMPORTED_TARGET comedilib)
if(Comedilib_FOUND)
    add_subdirectory(comedi)
endif()

# Both driver libraries are libadsapi32.so. The chosen one lies next to the program, which
# loads it from its own folder; the other waits in bin/<name>-driver, ready to be copied there.
# The linker writes a new file rather than into the old one, so a program running from bin/
# keeps the driver it loaded when a reconfigure switches them.
set(KESTROVA_DRIVER sim CACHE STRING "Driver library next to the program: sim (the stand-in) or comedi")
set_property(CACHE KESTROVA_DRIVER PROPERTY STRINGS sim comedi)
if(KESTROVA_DRIVER STREQUAL "comedi")
    if(NOT TARGET adsapi32_comedi)
        message(FATAL_ERROR "KESTROVA_DRIVER=comedi needs comedilib: install libcomedi-dev")
    endif()
    set_target_properties(adsapi32 PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/sim-driver)
    add_dependencies(kestrova adsapi32_comedi)
    set(kestrova_waiting_driver sim)
elseif(KESTROVA_DRIVER STREQUAL "sim")
    if(TARGET adsapi32_comedi)
        set_target_properties(adsapi32_comedi PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/comedi-driver)
        set(kestrova_waiting_driver comedi)
    endif()
else()
    message(FATAL_ERROR "KESTROVA_DRIVER must be sim or comedi, not '${KESTROVA_DRIVER}'")
endif()

# A folder that an earlier choice filled (or a comedilib since removed) would hold a stale copy,
# which the program's --help offers as another driver: only the driver waiting keeps its folder.
foreach(name sim comedi)
    set(folder ${CMAKE_BINARY_DIR}/bin/${name}-driver)
    if(NOT name STREQUAL "${kestrova_waiting_driver}" AND EXISTS ${folder}/libadsapi32.so)
        file(REMOVE ${folder}/libadsapi32.so)
        file(GLOB rest ${folder}/*)
        if(NOT rest)
            file(REMOVE_RECURSE ${folder})
        endif()
    endif()
endforeach()
