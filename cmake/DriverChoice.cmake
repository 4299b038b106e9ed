# The driver library over comedi is built wherever comedilib is installed (libcomedi-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(Comedilib IMPORTED_TARGET comedilib)
if(Comedilib_FOUND)
    add_subdirectory(comedi)
endif()

# Both driver libraries are libadsapi32.so. The chosen one lies next to the program, which
# loads it from its own folder; the other waits in bin/<name>-driver, ready to be copied there.
set(KESTROVA_DRIVER sim CACHE STRING "Driver library next to the program: sim (the stand-in) or comedi")
set_property(CACHE KESTROVA_DRIVER PROPERTY STRINGS sim comedi)
if(KESTROVA_DRIVER STREQUAL "comedi")
    if(NOT TARGET adsapi32_comedi)
        message(FATAL_ERROR "KESTROVA_DRIVER=comedi needs comedilib: install libcomedi-dev")
    endif()
    set_target_properties(adsapi32 PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/sim-driver)
    add_dependencies(kestrova adsapi32_comedi)
elseif(KESTROVA_DRIVER STREQUAL "sim")
    if(TARGET adsapi32_comedi)
        set_target_properties(adsapi32_comedi PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/comedi-driver)
    endif()
else()
    message(FATAL_ERROR "KESTROVA_DRIVER must be sim or comedi, not '${KESTROVA_DRIVER}'")
endif()
