# The layers of src: a folder includes only folders above it, and the layers below the windows
# name no widget. Run as a test: cmake -DSORGENTI=<src> -P strati.cmake; fails listing every
# offending line.
set(widget "QtWidgets|QtGui|QWidget|QLineEdit|QLabel|QMessageBox|QDialog|QApplication[^a-zA-Z]|QGuiApplication|QScreen|QComboBox|QAbstractButton|QColor|QFont|QPixmap|QIcon|QPalette")

# "<folder>|<regex of what its files must not contain>" (the folder's own files, not its subfolders)
set(regole
    "suite/core|#include \"(suite/ui|common|calc|shell|menu)/|${widget}"
    "suite/ui|#include \"(common|calc|shell|menu)/"
    "common|#include \"(suite/ui|common/ui|demo|calc|shell|menu)/|${widget}"
    "demo|#include \"(suite/ui|common/ui|calc|shell|menu|header|detail|documents|print|posting)/|${widget}"
    "common/ui|#include \"(calc|shell|menu)/"
    "calc|#include \"(suite/ui|common/ui|shell|menu|header|detail|documents|print|posting)/|${widget}"
    "posting|#include \"(menu|print|postingui)/|#include \"shell/(MsgCom|Avanzamento|FinestreStato)\\.h|frmMsgCom|${widget}"
    "postingui|#include \"(menu|print)/"
    "menu|#include \"(shell|calc)/")

set(errori "")
foreach(regola IN LISTS regole)
  string(REPLACE "" "" regola "${regola}")
  string(FIND "${regola}" "|" primo)
  string(SUBSTRING "${regola}" 0 ${primo} cartella)
  math(EXPR dopo "${primo} + 1")
  string(SUBSTRING "${regola}" ${dopo} -1 vietato)
  file(GLOB file_cartella "${SORGENTI}/${cartella}/*.h" "${SORGENTI}/${cartella}/*.cpp")
  foreach(f IN LISTS file_cartella)
    file(STRINGS "${f}" righe REGEX "${vietato}")
    foreach(r IN LISTS righe)
      string(APPEND errori "${f}: ${r}\n")
    endforeach()
  endforeach()
endforeach()

if(errori)
  message(FATAL_ERROR "A layer reaches above itself or names a widget:\n${errori}")
endif()
message(STATUS "Layers in order")
