# `ninja format` rewrites every source file with the repository's .clang-format;
# `ninja format-check` only looks, and fails on the first file that differs.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
    add_custom_target(format
        COMMAND git ls-files -z -- '*.cpp' '*.h' | xargs -0 ${CLANG_FORMAT_EXECUTABLE} -i
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Formatting sources with clang-format")
    add_custom_target(format-check
        COMMAND git ls-files -z -- '*.cpp' '*.h' | xargs -0 ${CLANG_FORMAT_EXECUTABLE} --dry-run -Werror
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Checking that every source file is formatted with clang-format")
endif()
