# What `cmake --install` puts in place (GNUInstallDirs): both programs, their man pages
# (English and Russian), their message catalogues (po/),
# the desktop entries with their icons, the default ё-form list, which is made here at
# build time by the freshly built lexpand from Debian's hunspell-ru dictionary and
# eyo-kernel's two word lists (scripts/fetch-eyo-kernel fetches them at set-up), and the
# copyright file with the notices of both. The build tree holds the list under the same
# path from the programs as an install does (share/yofind beside the programs' folder), so
# the programs find it there too.
include(GNUInstallDirs)

set(YO_HUNSPELL_DICTIONARY /usr/share/hunspell/ru_RU.dic CACHE FILEPATH
    "The hunspell dictionary (.dic, with its .aff beside it) the default ё-form list is made from")
set(YO_EYO_KERNEL_DIR ${PROJECT_SOURCE_DIR}/build/eyo-kernel/4.0.1 CACHE PATH
    "eyo-kernel's package (scripts/fetch-eyo-kernel): dictionary/safe.txt and not_safe.txt join the default ё-form list")
set(yo_default_list_dir ${PROJECT_BINARY_DIR}/share/yofind)
set(yo_default_list ${yo_default_list_dir}/kelmora_forms_e.txt)
string(REGEX REPLACE "\\.dic$" ".aff" yo_hunspell_affixes "${YO_HUNSPELL_DICTIONARY}")

# eyo-kernel's lists, read as sure (safe.txt) and unsure (not_safe.txt); without them the
# list is made from hunspell-ru alone, as before.
set(yo_eyo_lists ${YO_EYO_KERNEL_DIR}/dictionary/safe.txt ${YO_EYO_KERNEL_DIR}/dictionary/not_safe.txt)
set(YO_EYO_DICTIONARY_DIR "")
set(yo_eyo_options "")
set(yo_eyo_depends "")
if(EXISTS ${YO_EYO_KERNEL_DIR}/dictionary/safe.txt AND EXISTS ${YO_EYO_KERNEL_DIR}/dictionary/not_safe.txt
   AND EXISTS ${YO_EYO_KERNEL_DIR}/LICENSE)
  set(YO_EYO_DICTIONARY_DIR ${YO_EYO_KERNEL_DIR}/dictionary)
  set(yo_rare_list ${PROJECT_SOURCE_DIR}/dictionaries/rare.txt)
  set(yo_eyo_options --sure ${YO_EYO_DICTIONARY_DIR}/safe.txt --unsure ${YO_EYO_DICTIONARY_DIR}/not_safe.txt
                     --rare ${yo_rare_list})
  set(yo_eyo_depends ${yo_eyo_lists} ${yo_rare_list})
  set(yo_sources "${YO_HUNSPELL_DICTIONARY} and eyo-kernel's word lists")
  set(yo_sources_named "hunspell-ru and eyo-kernel's word lists")
else()
  message(WARNING "No eyo-kernel word lists in ${YO_EYO_KERNEL_DIR} (bash scripts/fetch-eyo-kernel fetches them): "
                  "the default ё-form list is made from hunspell-ru alone")
  set(yo_sources "${YO_HUNSPELL_DICTIONARY}")
  set(yo_sources_named "hunspell-ru")
endif()

if(EXISTS ${YO_HUNSPELL_DICTIONARY} AND EXISTS ${yo_hunspell_affixes})
  # lexpand leaves its work files in the folder it runs in: a folder of their own, removed after.
  set(work ${PROJECT_BINARY_DIR}/default-yo-list-work)
  # Beside the list, its keys image (checker/Hits.h, WriteYoListKeys): a check takes the
  # keys of the list's forms from it instead of making them at every start.
  add_custom_command(OUTPUT ${yo_default_list} ${yo_default_list}.keys
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${yo_default_list_dir}
    COMMAND ${CMAKE_COMMAND} -E chdir ${work} $<TARGET_FILE:lexpand> ${yo_eyo_options} ${YO_HUNSPELL_DICTIONARY}
            forms.txt ${yo_default_list}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND $<TARGET_FILE:yofind_list_keys> ${yo_default_list} ${yo_default_list}.keys
    DEPENDS lexpand yofind_list_keys ${YO_HUNSPELL_DICTIONARY} ${yo_hunspell_affixes} ${yo_eyo_depends}
    COMMENT "Making the default ё-form list from ${yo_sources}"
    VERBATIM)
  add_custom_target(default_yo_list ALL DEPENDS ${yo_default_list} ${yo_default_list}.keys)
  install(FILES ${yo_default_list} ${yo_default_list}.keys DESTINATION ${CMAKE_INSTALL_DATADIR}/yofind)
  set(YO_HAVE_DEFAULT_LIST ON)
else()
  message(WARNING "No ${YO_HUNSPELL_DICTIONARY} (Debian package hunspell-ru): the build has no default ё-form list")
  set(YO_HAVE_DEFAULT_LIST OFF)
endif()

# The copyright file (share/doc/yotools/copyright): the notices of the sources of the
# default ё-form list, which the list is derived from.
set(yo_copyright ${PROJECT_BINARY_DIR}/copyright)
string(CONCAT yo_copyright_text
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: yotools\n"
    "Comment: The default ё-form list, share/yofind/kelmora_forms_e.txt, is made at build\n"
    " time by lexpand from ${yo_sources_named}, whose words it lists\n"
    " as the forms written with ё, each with its homographs: a modified version of them.\n")
if(YO_EYO_DICTIONARY_DIR)
  file(READ ${YO_EYO_KERNEL_DIR}/LICENSE yo_eyo_license)
  string(REGEX MATCH "Copyright \\(c\\) [^\n]*" yo_eyo_holder "${yo_eyo_license}")
  string(REGEX REPLACE "^Copyright \\(c\\) " "" yo_eyo_holder "${yo_eyo_holder}")
  # The notice as a field's continuation lines: each line after one blank, an empty one as ".".
  string(REGEX REPLACE "[\n ]+$" "" yo_eyo_license "${yo_eyo_license}")
  string(REGEX REPLACE "\n\n" "\n.\n" yo_eyo_license "${yo_eyo_license}")
  string(REGEX REPLACE "\n" "\n " yo_eyo_license "${yo_eyo_license}")
  string(APPEND yo_copyright_text
      "\nFiles: share/yofind/kelmora_forms_e.txt\n"
      "Copyright: ${yo_eyo_holder} (eyo-kernel 4.0.1, https://github.com/e2yo/eyo-kernel:\n"
      " dictionary/safe.txt and dictionary/not_safe.txt)\n"
      "License: MIT\n"
      " ${yo_eyo_license}\n")
endif()
# hunspell-ru's own notice, as its package states it.
set(yo_hunspell_copyright /usr/share/doc/hunspell-ru/copyright)
if(EXISTS ${yo_hunspell_copyright})
  file(READ ${yo_hunspell_copyright} yo_hunspell_notices)
  string(REGEX MATCH "Files: dictionaries/ru_RU/\\*\n([^\n]+\n)+" yo_hunspell_notice "${yo_hunspell_notices}")
  if(yo_hunspell_notice)
    string(REGEX REPLACE "^Files: dictionaries/ru_RU/\\*" "Files: share/yofind/kelmora_forms_e.txt\nComment: From the Russian hunspell dictionary, Debian package hunspell-ru." yo_hunspell_notice "${yo_hunspell_notice}")
    string(APPEND yo_copyright_text "\n${yo_hunspell_notice}")
  endif()
endif()
file(WRITE ${yo_copyright} "${yo_copyright_text}")
install(FILES ${yo_copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(TARGETS lexpand yofind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET yofind_window)
  install(TARGETS lexpand_window yofind_window LIBRARY DESTINATION ${YO_MODULES_DIR})
endif()
install(FILES man/lexpand.1 man/yofind.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The Russian man pages; the message catalogues are installed by po/.
install(FILES man/ru/lexpand.1 man/ru/yofind.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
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
    "A list made from hunspell-ru and eyo-kernel's word lists is included, so\n"
    "yofind works at once. Both programs have a window and a command line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
