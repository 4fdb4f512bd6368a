# The layers of src, checked on every test run (and by hand: cmake -DSORGENTI=src
# [-DCMAKELISTS=CMakeLists.txt] -P tests/strati.cmake). It fails listing every offending line.
#
# 1. Every folder of src holding sources has a layer; a file includes only folders of a lower
#    layer, or of its own layer where that layer's folders work side by side (the windows around
#    the invoice, and the layer of print and posting):
#       0 suite/core
#       1 suite/ui, common
#       2 common/ui, calc
#       3 shell
#       4 header, header/api, detail,       (side by side; header/api: the header's interfaces
#         documents                         for the parts without windows)
#       5 print, posting, postingui          (side by side: postingui implements posting's
#                                             interface to the clerk)
#       6 demo
#       7 menu
#       8 app
# 2. The header and detail window classes (header/FattTest.h, detail/FattDett.h) are included
#    only inside their own folder: other windows reach them through their interfaces.
# 3. The layers without windows (suite/core, common outside common/ui, calc, header/api, demo,
#    posting) name no widget and include no window folder either. Posting reaches the clerk only
#    through its own interface (posting/Sportello.h).
# 4. With CMAKELISTS (the top CMakeLists.txt, which makes one library of each folder through
#    fatture_library): each library and program links only libraries of folders its files
#    include, and reaches, through its links, every folder they include; a library of a layer
#    without windows is built without Qt Widgets (kind DB).

cmake_minimum_required(VERSION 3.20)

set(livelli
    "suite/core|0" "suite/ui|1" "common|1" "common/ui|2" "calc|2" "shell|3" "header|4" "header/api|4" "detail|4"
    "documents|4" "print|5" "posting|5" "postingui|5" "demo|6" "menu|7" "app|8")
# Layers whose folders may include one another.
set(affiancati 4 5)
# Layers without windows.
set(senza_finestre suite/core common calc header/api demo posting)
# Of those, the ones that include no window folder at all.
set(solo_sotto suite/core common calc header/api demo posting)
set(widget "QtWidgets|QtGui|QWidget|QLineEdit|QLabel|QMessageBox|QDialog|QApplication[^a-zA-Z]|QGuiApplication|QScreen|QComboBox|QAbstractButton|QColor|QFont|QPixmap|QIcon|QPalette")
# What a folder's own files must not contain besides.
set(vietati_posting "#include \"shell/(MsgCom|Avanzamento|FinestreStato)\\.h|frmMsgCom")
# Window folders, included by no folder of `solo_sotto`.
set(finestre suite/ui common/ui shell header detail documents print postingui menu app)

if(NOT SORGENTI)
  message(FATAL_ERROR "cmake -DSORGENTI=<src> [-DCMAKELISTS=<CMakeLists.txt>] -P strati.cmake")
endif()
get_filename_component(SORGENTI "${SORGENTI}" ABSOLUTE)

set(note "")
set(cartelle_note "")
foreach(voce IN LISTS livelli)
  string(REPLACE "|" ";" coppia "${voce}")
  list(GET coppia 0 c)
  list(GET coppia 1 l)
  set("livello_${c}" ${l})
  list(APPEND cartelle_note "${c}")
endforeach()

# The path, from src, of what an include line names, in every form the compiler reads:
# "x" first beside the including file (so "../detail/x.h" and "api/x.h" count), then from src;
# <x> from src. "" when the line includes nothing or nothing inside src.
function(incluso_di riga cartella_propria uscita)
  set(${uscita} "" PARENT_SCOPE)
  if(riga MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
    set(p "${CMAKE_MATCH_1}")
    if(p MATCHES "^\\.\\.?/" OR EXISTS "${SORGENTI}/${cartella_propria}/${p}")
      set(p "${cartella_propria}/${p}")
    endif()
  elseif(riga MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
    set(p "${CMAKE_MATCH_1}")
  else()
    return()
  endif()
  get_filename_component(assoluto "${SORGENTI}/${p}" ABSOLUTE)
  file(RELATIVE_PATH relativo "${SORGENTI}" "${assoluto}")
  if(NOT relativo MATCHES "^\\.\\./")
    set(${uscita} "${relativo}" PARENT_SCOPE)
  endif()
endfunction()

# The folder of an included path: the longest folder of the layers it starts with ("" none).
function(cartella_di percorso uscita)
  set(migliore "")
  foreach(c IN LISTS cartelle_note)
    string(LENGTH "${c}" n)
    string(LENGTH "${migliore}" m)
    if(percorso MATCHES "^${c}/" AND n GREATER m)
      set(migliore "${c}")
    endif()
  endforeach()
  set(${uscita} "${migliore}" PARENT_SCOPE)
endfunction()

# ---- every folder with sources has a layer ----
file(GLOB_RECURSE tutti LIST_DIRECTORIES false RELATIVE "${SORGENTI}" "${SORGENTI}/*.h" "${SORGENTI}/*.cpp")
set(cartelle "")
foreach(f IN LISTS tutti)
  get_filename_component(c "${f}" DIRECTORY)
  list(APPEND cartelle "${c}")
endforeach()
list(REMOVE_DUPLICATES cartelle)
list(SORT cartelle)
foreach(c IN LISTS cartelle)
  if(NOT DEFINED "livello_${c}")
    string(APPEND note "${SORGENTI}/${c}: a folder with no layer\n")
  endif()
endforeach()

# ---- includes, class headers, widgets ----
set(inclusi_da "")  # "<folder>|<included folder>" pairs, for the links
foreach(c IN LISTS cartelle)
  if(NOT DEFINED "livello_${c}")
    continue()
  endif()
  set(mio ${livello_${c}})
  list(FIND affiancati ${mio} _aff)
  list(FIND senza_finestre "${c}" _senza)
  list(FIND solo_sotto "${c}" _sotto)
  file(GLOB file_cartella "${SORGENTI}/${c}/*.h" "${SORGENTI}/${c}/*.cpp")
  foreach(f IN LISTS file_cartella)
    file(STRINGS "${f}" righe REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(r IN LISTS righe)
      incluso_di("${r}" "${c}" percorso)
      if(percorso STREQUAL "")
        continue()
      endif()
      cartella_di("${percorso}" altra)
      if(altra STREQUAL "" OR altra STREQUAL c)
        continue()
      endif()
      list(APPEND inclusi_da "${c}|${altra}")
      set(suo ${livello_${altra}})
      if(suo GREATER mio OR (suo EQUAL mio AND _aff EQUAL -1))
        string(APPEND note "${f}: ${r}   (${c}, layer ${mio}, includes ${altra}, layer ${suo})\n")
      elseif(_sotto GREATER -1 AND altra IN_LIST finestre)
        string(APPEND note "${f}: ${r}   (${c} has no windows, ${altra} is a window folder)\n")
      endif()
      if(percorso MATCHES "^(header/FattTest|detail/FattDett)\\.h$")
        string(APPEND note "${f}: ${r}   (a window class outside its own folder)\n")
      endif()
    endforeach()
    set(vietato "")
    if(_senza GREATER -1)
      set(vietato "${widget}")
    endif()
    if(c STREQUAL "posting")
      set(vietato "${vietato}|${vietati_posting}")
    endif()
    if(vietato)
      file(STRINGS "${f}" righe REGEX "${vietato}")
      foreach(r IN LISTS righe)
        string(APPEND note "${f}: ${r}   (${c} has no windows)\n")
      endforeach()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES inclusi_da)

# ---- the libraries' links ----
if(CMAKELISTS)
  file(READ "${CMAKELISTS}" testo)
  # Comments out, so a call quoted in one is not read.
  string(REGEX REPLACE "#[^\n]*" "" testo "${testo}")
  set(librerie "")
  # fatture_library(<name> <folder> <DB|UI> <deps...>)
  string(REGEX MATCHALL "fatture_library\\([^)]*\\)" chiamate "${testo}")
  foreach(ch IN LISTS chiamate)
    string(REGEX REPLACE "^fatture_library\\(|\\)$" "" ch "${ch}")
    string(REGEX REPLACE "[ \t\n]+" ";" parti "${ch}")
    list(GET parti 0 nome)
    list(GET parti 1 dir)
    list(GET parti 2 tipo)
    set(dip "")
    list(LENGTH parti n)
    if(n GREATER 3)
      list(SUBLIST parti 3 -1 dip)
    endif()
    string(REGEX REPLACE "^src/" "" dir "${dir}")
    list(APPEND librerie ${nome})
    set("cartella_lib_${nome}" "${dir}")
    set("lib_cartella_${dir}" "${nome}")
    set("tipo_${nome}" "${tipo}")
    set("link_${nome}" ${dip})
  endforeach()
  # add_executable(<name> src/app/<file>.cpp): a program is its one file.
  set(programmi "")
  string(REGEX MATCHALL "add_executable\\([^)]*\\)" chiamate "${testo}")
  foreach(ch IN LISTS chiamate)
    if(ch MATCHES "^add_executable\\(([A-Za-z0-9_]+)[ \t\n]+src/([^ \t\n)]+)\\)$")
      list(APPEND programmi ${CMAKE_MATCH_1})
      set("file_prog_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      set("link_${CMAKE_MATCH_1}" "")
    endif()
  endforeach()
  # target_link_libraries(<name> [PUBLIC|PRIVATE|INTERFACE] <deps...>)
  string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" chiamate "${testo}")
  foreach(ch IN LISTS chiamate)
    string(REGEX REPLACE "^target_link_libraries\\(|\\)$" "" ch "${ch}")
    string(REGEX REPLACE "[ \t\n]+" ";" parti "${ch}")
    list(GET parti 0 nome)
    list(SUBLIST parti 1 -1 dip)
    list(REMOVE_ITEM dip PUBLIC PRIVATE INTERFACE)
    if(nome IN_LIST librerie OR nome IN_LIST programmi)
      list(APPEND "link_${nome}" ${dip})
    endif()
  endforeach()

  # The folders a file includes (other than its own).
  function(inclusioni_file f cartella_propria uscita)
    set(out "")
    get_filename_component(cartella_file "${f}" DIRECTORY)
    file(RELATIVE_PATH cartella_file "${SORGENTI}" "${cartella_file}")
    file(STRINGS "${f}" righe REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(r IN LISTS righe)
      incluso_di("${r}" "${cartella_file}" percorso)
      if(NOT percorso STREQUAL "")
        cartella_di("${percorso}" altra)
        if(NOT altra STREQUAL "" AND NOT altra STREQUAL cartella_propria)
          list(APPEND out "${altra}")
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES out)
    set(${uscita} "${out}" PARENT_SCOPE)
  endfunction()

  # The folders a target reaches through its links, itself included.
  function(raggiunte nome uscita)
    set(da_vedere ${nome})
    set(viste "")
    while(da_vedere)
      list(POP_FRONT da_vedere n)
      if(n IN_LIST viste)
        continue()
      endif()
      list(APPEND viste ${n})
      foreach(d IN LISTS link_${n})
        if(d IN_LIST librerie)
          list(APPEND da_vedere ${d})
        endif()
      endforeach()
    endwhile()
    set(out "")
    foreach(n IN LISTS viste)
      if(DEFINED "cartella_lib_${n}")
        list(APPEND out "${cartella_lib_${n}}")
      endif()
    endforeach()
    set(${uscita} "${out}" PARENT_SCOPE)
  endfunction()

  foreach(nome IN LISTS librerie programmi)
    if(DEFINED "file_prog_${nome}")
      set(cosa "program ${nome} (src/${file_prog_${nome}})")
      inclusioni_file("${SORGENTI}/${file_prog_${nome}}" "" incluse)
    else()
      set(c "${cartella_lib_${nome}}")
      set(cosa "library ${nome} (src/${c})")
      set(incluse "")
      foreach(coppia IN LISTS inclusi_da)
        if(coppia MATCHES "^${c}\\|(.*)$")
          list(APPEND incluse "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
    raggiunte(${nome} arrivo)
    foreach(d IN LISTS link_${nome})
      if(d IN_LIST librerie AND NOT cartella_lib_${d} IN_LIST incluse)
        string(APPEND note "${CMAKELISTS}: ${cosa} links ${d} (src/${cartella_lib_${d}}), which none of its files includes\n")
      endif()
    endforeach()
    foreach(i IN LISTS incluse)
      if(DEFINED "lib_cartella_${i}" AND NOT i IN_LIST arrivo)
        string(APPEND note "${CMAKELISTS}: ${cosa} includes src/${i} and does not link its library ${lib_cartella_${i}}\n")
      endif()
    endforeach()
    if(DEFINED "cartella_lib_${nome}" AND cartella_lib_${nome} IN_LIST solo_sotto AND NOT tipo_${nome} STREQUAL "DB")
      string(APPEND note "${CMAKELISTS}: ${cosa} has no windows and is built with Qt Widgets (${tipo_${nome}})\n")
    endif()
  endforeach()
endif()

if(note)
  # One offence a line, as written (an error message would reflow them).
  message(NOTICE "${note}")
  message(FATAL_ERROR "A layer reaches above itself, a window class leaves its folder, a layer without windows names a widget, or a library links what it does not include (the lines above).")
endif()
message(STATUS "Layers in order")
