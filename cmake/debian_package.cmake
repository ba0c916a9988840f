# SPDX-License-Identifier: MIT
# The `package` target (or `cpack -G DEB`) in a build folder makes
# quillmere_<version>_<arch>.deb; scripts/build-deb.sh makes it with the
# compiler and linker flags Debian's own packages are built with.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "the Quillmere authors")
set(CPACK_PACKAGE_CONTACT "the Quillmere authors <authors@quillmere.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quillmere.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Draws raffle tickets in front of an audience, one per prize,\nnever the same ticket twice, and logs each finished game with its\ntime and date.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Qt and the C++ runtime come from dpkg-shlibdeps; the font is only looked up
# by name at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)

# The packaged program loses what only a build tree needs; see the script.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_package_finish.cmake")
set(CPACK_QUILLMERE_STRIP "${CMAKE_STRIP}")

# A native package's changelog, in Debian's format, from CHANGELOG.md.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install_gzipped.cmake)
quillmere_write_debian_changelog("${PROJECT_BINARY_DIR}/debian/changelog" "${CPACK_PACKAGE_NAME}"
                                 "${CPACK_PACKAGE_CONTACT}")
quillmere_install_gzipped("${PROJECT_BINARY_DIR}/debian/changelog" "${CMAKE_INSTALL_DATADIR}/doc/quillmere")

include(CPack)
