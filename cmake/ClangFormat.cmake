# `ninja format` rewrites every source file with the repository's .clang-format.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
    add_custom_target(format
        COMMAND git ls-files -z -- '*.cpp' '*.h' | xargs -0 ${CLANG_FORMAT_EXECUTABLE} -i
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Formatting sources with clang-format")
endif()
