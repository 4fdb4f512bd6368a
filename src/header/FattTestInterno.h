#pragma once
// Small helpers the header window's source files share; not for use outside the header window.
#include "shell/Impostazioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/ZedOvoro.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <Qt>
#include <QVariant>

namespace FattTestInterno {

// Two codes are the same code whatever their case and surrounding blanks.
inline bool uguale(const QString &a, const QString &b)
{
    return Funzioni::UgualeTesto(a.trimmed(), b.trimmed());
}

// The value, or the fallback when it is empty.
inline QString oppure(const QString &valore, const QString &predefinito) { return valore.isEmpty() ? predefinito : valore; }

// The kind and the name of the document the window's locks are taken on ("F", "la Fattura").
inline QString tipoDocFattura() { return oppure(stato().gsTipoDoc, QStringLiteral("F")); }
inline QString descDocFattura() { return oppure(stato().gsDescDoc, QStringLiteral("la Fattura")); }

// An outcome slot that says nothing: the operation succeeded.
inline bool ritVuoto(const QVariant &r) { return !r.isValid() || r.isNull() || r.toString().isEmpty(); }

// Keys that open the search of a coded box: F2 to F5 without Shift, F11 and F12 with any.
inline bool tastoRicerca(int tasto, int shift)
{
    if (tasto == Qt::Key_F11 || tasto == Qt::Key_F12)
        return true;
    return tasto >= Qt::Key_F2 && tasto <= Qt::Key_F5 && !(shift & Qt::ShiftModifier);
}

// Whether the decoding wrote in `descrizione` that its code names nothing.
inline bool inesistenteIn(const QWidget *descrizione)
{
    return Legame::testo(descrizione).trimmed().compare(TestoInesistente, Qt::CaseInsensitive) == 0;
}

// A company variable of the menu (from the variables in force, if any hold it); empty without
// a menu.
inline QString variabileMenu(const QString &nome)
{
    return stato().menu ? Impostazioni::LeggiVarMenu(nome).toString() : QString();
}

// An amount of money as the header shows it: the euro's decimals, thousands grouped ("50.000,00").
inline QString importoEuro(double importo)
{
    using namespace Qt::Literals::StringLiterals;
    return Funzioni::CreaMaschera(importo, stato().calcoli.giNumDecEuro, u"0"_s, false, u"#,###"_s, u"^"_s);
}

// A label's text painted in a colour.
inline void coloreTesto(QWidget *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The document types a window of that invoice kind accepts: the retail window its own ("D"),
// the others the invoice types ("F") of their kind.
inline Filtro filtroTipiFattura(const QString &fattAcc)
{
    using namespace Qt::Literals::StringLiterals;
    if (uguale(fattAcc, u"D"_s))
        return Filtro(u"Tipo"_s, u"="_s, u"D"_s);
    return Filtro(u"Tipo"_s, u"="_s, u"F"_s).e(u"FattAccomp"_s, u"="_s, fattAcc);
}

}  // namespace FattTestInterno
