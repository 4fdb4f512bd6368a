// The decoders of the header's single codes.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraPagamento(bool) {}
void frmFattTest::MostraBanca(bool) {}
void frmFattTest::MostraFeBanca(bool) {}
void frmFattTest::MostraIva(bool) {}
void frmFattTest::MostraLingua(bool) {}
void frmFattTest::MostraModPag(bool) {}
void frmFattTest::MostraContratto(bool) {}
void frmFattTest::MostraMagazzino(int, bool) {}
void frmFattTest::MostraAgente(int, int, int, bool) {}
void frmFattTest::MostraIndAmmin(bool, bool) {}
void frmFattTest::MostraDestinazione(bool, bool) {}
void frmFattTest::MostraVettore(bool, bool) {}
void frmFattTest::MostraCauTrasp(bool, bool) {}
void frmFattTest::MostraAspetto(bool, bool) {}
void frmFattTest::MostraResa(bool, bool) {}
void frmFattTest::MostraTrasporto(bool, bool) {}
void frmFattTest::SommaScontiPagColli() {}
