# What a package installs, and the packages themselves (scripts/package.sh makes them in dist/):
#   Linux: the VST3, LV2 and Standalone and wexla-host, system-wide in the Debian package (whose
#          prefix is /usr: /usr/lib/vst3, /usr/lib/lv2, /usr/bin), in the same layout in the tarball;
#   Windows: the VST3 bundle and a read-me, zipped.
set(wexla_artefacts "${CMAKE_BINARY_DIR}/Wexla_artefacts/$<CONFIG>")

if(WIN32)
    install(DIRECTORY "${wexla_artefacts}/VST3/Wexla.vst3" DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT wexla)
    install(FILES "${CMAKE_SOURCE_DIR}/docs/windows/README.txt" DESTINATION . COMPONENT wexla)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    install(DIRECTORY "${wexla_artefacts}/VST3/Wexla.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS COMPONENT wexla)
    install(DIRECTORY "${wexla_artefacts}/LV2/Wexla.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS COMPONENT wexla)
    install(PROGRAMS "${wexla_artefacts}/Standalone/Wexla" DESTINATION bin COMPONENT wexla)
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_SYSTEM_NAME linux-x86_64)
endif()
if(TARGET wexla-host)
    install(TARGETS wexla-host RUNTIME DESTINATION bin COMPONENT wexla)
endif()

set(CPACK_PACKAGE_NAME wexla)
set(CPACK_PACKAGE_VENDOR "Wexla")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wexla, a percussion scraper played with the modulation wheel")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://wexla.org")
set(CPACK_PACKAGE_CONTACT "Wexla <team@wexla.org>")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_FILE_NAME "Wexla-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_SOURCE_DIR}/dist")
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# The libraries it runs against, as dpkg-shlibdeps reads them from the programs and plug-ins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's long description, under the summary above.
set(CPACK_PACKAGE_DESCRIPTION "A hollow body with 36 ridges that you play by dragging a stick across them with the
modulation wheel: a VST3 and LV2 instrument, a standalone program and a command-line host (wexla-host).")

include(CPack)
