#pragma once
// The calculation module: amounts, prices and discounts, as free functions in the namespace
// `Calcoli`. This header brings in every part of it.
#include "calc/CalcoliImpostazioni.h"
#include "calc/CalcoliIva.h"
#include "calc/CalcoliLivelli.h"
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliPrezzi.h"
#include "calc/CalcoliProvvigioni.h"
#include "calc/CalcoliRicercaSconti.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliTitolo.h"
#include "calc/CalcoliValute.h"
