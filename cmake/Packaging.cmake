# The portable program folder and its archive. `cmake --install` lays out the folder that a lab
# PC runs from: the program keeps its settings and result files there and loads the active
# driver library from there, so every file lies at the top of the install prefix, not under
# bin/ or lib/. scripts/package.sh packs it with CPack as kestrova-VERSION-linux-ARCH.tar.gz.

# The menus' icon, drawn as SVG; the PNG is rendered from it so the two never drift apart. Both
# lie next to the program in the build tree as well, so --register-app works from there too.
find_program(KESTROVA_RSVG_CONVERT rsvg-convert REQUIRED)
set(kestrova_icon_svg ${PROJECT_SOURCE_DIR}/packaging/kestrova.svg)
set(kestrova_icon_png_size 256)
add_custom_command(
    OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.svg ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kestrova_icon_svg} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.svg
    COMMAND ${KESTROVA_RSVG_CONVERT} --width ${kestrova_icon_png_size} --height ${kestrova_icon_png_size}
        --output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.png ${kestrova_icon_svg}
    DEPENDS ${kestrova_icon_svg}
    COMMENT "Rendering the menu icon")
add_custom_target(kestrova_icon ALL
    DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.svg ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.png)

# No install RPATH is set anywhere: Qt comes from the system and the driver is opened by its full
# path, so the installed binaries look nothing up in the build tree.
install(TARGETS kestrova RUNTIME DESTINATION .)
if(TARGET kestrova-plot)
    install(TARGETS kestrova-plot RUNTIME DESTINATION .)
endif()
install(TARGETS kestrova-log RUNTIME DESTINATION .)

# The stand-in is the active driver out of the box; each driver also keeps a copy under its own
# name, so switching is one copy into the folder.
install(TARGETS adsapi32 LIBRARY DESTINATION .)
install(TARGETS adsapi32 LIBRARY DESTINATION drivers/stand-in)
if(TARGET adsapi32_comedi)
    install(TARGETS adsapi32_comedi LIBRARY DESTINATION drivers/comedi)
endif()

# What the folder holds, built without the tests and benchmarks: scripts/run.sh builds this.
add_custom_target(kestrova_programs)
add_dependencies(kestrova_programs kestrova kestrova-log adsapi32 kestrova_icon kestrova_author_page)
foreach(optional kestrova-plot adsapi32_comedi)
    if(TARGET ${optional})
        add_dependencies(kestrova_programs ${optional})
    endif()
endforeach()

# The mended adv_pci1710 as a DKMS package, installed on the lab PC by card-driver/install.sh.
set(kestrova_card_driver ${PROJECT_SOURCE_DIR}/packaging/card-driver)
install(FILES ${kestrova_card_driver}/dkms.conf ${kestrova_card_driver}/Kbuild
    ${kestrova_card_driver}/pci1710-continuous-lists.patch DESTINATION card-driver)
install(PROGRAMS ${kestrova_card_driver}/install.sh ${kestrova_card_driver}/prepare-source.sh
    DESTINATION card-driver)

install(FILES
    ${PROJECT_SOURCE_DIR}/src/help_window/Kestrova.html
    ${kestrova_icon_svg}
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kestrova.png
    ${PROJECT_SOURCE_DIR}/packaging/README.txt
    ${PROJECT_SOURCE_DIR}/packaging/LICENSE
    DESTINATION .)

string(TOLOWER ${PROJECT_NAME} kestrova_package_name)
set(CPACK_GENERATOR TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME ${kestrova_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${kestrova_package_name}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
# The archive's single top folder is the program folder itself.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
