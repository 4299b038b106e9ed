# Build type "Sanitize": AddressSanitizer and UndefinedBehaviorSanitizer on every target, the
# stand-in driver library included, so a fault on either side of dlopen is caught.
#
# Plain variables, not cache entries: project() has already put empty cache entries for a
# build type it does not know, and a cache default would never replace them.
# GCC's "undefined" leaves out float-cast-overflow: a double too large for the int it is cast to.
set(KESTROVA_SANITIZER_FLAGS "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 -g -fno-omit-frame-pointer ${KESTROVA_SANITIZER_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_SANITIZE "${KESTROVA_SANITIZER_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_SANITIZE "${KESTROVA_SANITIZER_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_SANITIZE "${KESTROVA_SANITIZER_FLAGS}")
