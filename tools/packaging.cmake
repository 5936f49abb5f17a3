# The Debian package: build, then `cpack -G DEB` in the build folder. A
# Debian package installs under /usr whatever prefix the build was configured
# with; the manual pages are written at install time, so the paths in them
# name /usr too.
set(CPACK_PACKAGE_NAME tintaray)
set(CPACK_PACKAGE_VENDOR "Tintaray")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour text viewer for terminals, and its customizer")
set(CPACK_PACKAGE_CONTACT "Tintaray developers <tintaray@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripping would cut the viewer's settings off its program file.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tintary shows a text file a page at a time in colour, finds text, follows\n\
tables of contents and keeps its settings in its own program file; tintkit\n\
makes new viewers from a customization file and the skeleton TINTARY.SKL.")
find_program(TINTARAY_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TINTARAY_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
