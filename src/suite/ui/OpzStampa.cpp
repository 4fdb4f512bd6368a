#include "suite/ui/OpzStampa.h"

#include <QPrinter>

void OpzStampa::Inizializza(int &, bool) {}

QString OpzStampa::DescStampante(const QPrinter &stampante) const { return stampante.printerName(); }

QString OpzStampa::DescFormato(int) const { return {}; }

void OpzStampa::AggFormato() {}

bool OpzStampa::StaVidEsclusa(int) const { return false; }

void OpzStampa::LeggiValore(const QString &nome, int, QVariant &valore) const { valore = Valore(nome); }

void OpzStampa::ScriviValore(const QString &nome, int, const QVariant &valore) { m_valori.insert(nome.toLower(), valore); }
