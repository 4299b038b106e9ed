# Packs the program folder of a build with CPack, as scripts/package.sh does, and unpacks the
# archive with tar into a new, empty FOLDER, as a user would.
#   cmake -DCPACK_CONFIG=<build>/CPackConfig.cmake -DWORK=<scratch folder> -DFOLDER=<folder> -P make_archive.cmake
foreach(variable CPACK_CONFIG WORK FOLDER)
    if(NOT ${variable})
        message(FATAL_ERROR "make_archive.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}" "${FOLDER}")
file(MAKE_DIRECTORY "${WORK}" "${FOLDER}")
# CPack installs what the build made and builds nothing itself.
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CPACK_CONFIG}" -B "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()

file(GLOB archives "${WORK}/*.tar.gz")
list(LENGTH archives count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} archives, not one: ${archives}")
endif()
execute_process(COMMAND tar -xzf "${archives}" -C "${FOLDER}" RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tar could not unpack ${archives}: ${output}")
endif()
file(SIZE "${archives}" bytes)
message(STATUS "${archives}: ${bytes} bytes, unpacked into ${FOLDER}")
