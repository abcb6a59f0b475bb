# What `cmake --install` puts in place (GNUInstallDirs): both programs, their man pages,
# the desktop entries with their icons, and the default ё-form list, which is made here
# at build time by the freshly built lexpand from Debian's hunspell-ru dictionary. The
# build tree holds the list under the same path from the programs as an install does
# (share/yofind beside the programs' folder), so the programs find it there too.
include(GNUInstallDirs)

set(YO_HUNSPELL_DICTIONARY /usr/share/hunspell/ru_RU.dic CACHE FILEPATH
    "The hunspell dictionary (.dic, with its .aff beside it) the default ё-form list is made from")
set(yo_default_list_dir ${PROJECT_BINARY_DIR}/share/yofind)
set(yo_default_list ${yo_default_list_dir}/kelmora_forms_e.txt)
string(REGEX REPLACE "\\.dic$" ".aff" yo_hunspell_affixes "${YO_HUNSPELL_DICTIONARY}")
if(EXISTS ${YO_HUNSPELL_DICTIONARY} AND EXISTS ${yo_hunspell_affixes})
  # lexpand leaves its work files in the folder it runs in: a folder of their own, removed after.
  set(work ${PROJECT_BINARY_DIR}/default-yo-list-work)
  add_custom_command(OUTPUT ${yo_default_list}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${yo_default_list_dir}
    COMMAND ${CMAKE_COMMAND} -E chdir ${work} $<TARGET_FILE:lexpand> ${YO_HUNSPELL_DICTIONARY} forms.txt ${yo_default_list}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    DEPENDS lexpand ${YO_HUNSPELL_DICTIONARY} ${yo_hunspell_affixes}
    COMMENT "Making the default ё-form list from ${YO_HUNSPELL_DICTIONARY}"
    VERBATIM)
  add_custom_target(default_yo_list ALL DEPENDS ${yo_default_list})
  install(FILES ${yo_default_list} DESTINATION ${CMAKE_INSTALL_DATADIR}/yofind)
  set(YO_HAVE_DEFAULT_LIST ON)
else()
  message(WARNING "No ${YO_HUNSPELL_DICTIONARY} (Debian package hunspell-ru): the build has no default ё-form list")
  set(YO_HAVE_DEFAULT_LIST OFF)
endif()

install(TARGETS lexpand yofind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/lexpand.1 man/yofind.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The language server, for editors (lsp/).
install(TARGETS yofind-lsp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/yofind-lsp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES desktop/lexpand.desktop desktop/yofind.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(program lexpand yofind)
  install(FILES icons/${program}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES icons/${program}-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
          RENAME ${program}.png)
endforeach()

# A Debian package of the same tree: `bash scripts/package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yotools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "yotools developers")
set(CPACK_PACKAGE_CONTACT "yotools developers <yotools@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds Russian words written with е that should have ё")
# The long description, under the summary line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "yofind reads a Russian text and lists every word it writes with е where a\n"
    "dictionary has the word with ё, each with its homographs, in a hits file\n"
    "beside the text. lexpand makes the ё-form list it uses from a dictionary of\n"
    "lemmas and forms, or directly from a hunspell dictionary (.dic and .aff).\n"
    "A list made from hunspell-ru is included, so yofind works at once. Both\n"
    "programs have a window and a command line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
