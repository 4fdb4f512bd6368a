#pragma once
// The utility object `Funzioni`: free functions in one namespace, called as
// `Funzioni::ValSql(v, Funzioni::TipoDato::Testo)`. This header brings in every part that needs no
// window; the helpers on windows' controls are in suite/ui/FunzioniUi.h.
#include "suite/core/StatoProgramma.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"

#if __has_include("suite/core/FunzioniDate.h")
#include "suite/core/FunzioniDate.h"
#endif
#if __has_include("suite/core/FunzioniIni.h")
#include "suite/core/FunzioniIni.h"
#endif
#if __has_include("suite/core/FunzioniTrans.h")
#include "suite/core/FunzioniTrans.h"
#endif
