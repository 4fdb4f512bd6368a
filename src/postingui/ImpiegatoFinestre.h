#pragma once
// The clerk of the posting runs on screen: their questions and notices in the program's message
// box (frmMsgCom, so a test's scripted answerer sees them as any other box), the failures outside
// the lines in the system's warning box, the posting-error window frmErrAggMov, and the program's
// progress display. The program installs it at start (Sportello::imposta).
#include "posting/Sportello.h"

Sportello::Impiegato &ImpiegatoFinestre();
