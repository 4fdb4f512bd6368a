#pragma once
// The windows of a detail line as the clerk opens them on an invoice started from the menu, one
// row each: the menu's entry and customer of the invoice, the two lines it opens on, the clerk's
// command for it, where the detail holds it, and how the clerk fills and leaves it when it opens
// on a new line.
#include "ProvaFlussi.h"

#include "documents/FattDeLiv.h"
#include "documents/GestLivelli.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <ostream>
#include <vector>

namespace provaflussi {

struct CasoFinestra {
    const char *nome;
    QString voce;      // the menu's entry
    QString cliente;
    QString articoli[2];  // the two lines
    QString qta;          // typed on each line (none for articles whose levels give it)
    // A program parameter the window needs: section, key, value (none when the section is empty).
    QString parametro[3];
    // The clerk's command for the window on the current line.
    std::function<void(frmFattDett &)> apri;
    // The window of the line open (nullptr when none).
    std::function<FinestraBase *(frmFattDett &)> finestra;
    // What the clerk types in it when it opens on a new line, and how it is closed then (its
    // title bar's close when none).
    std::function<void(FinestraBase &)> riempi = {};
};

inline void PrintTo(const CasoFinestra &c, std::ostream *os) { *os << c.nome; }

template <class F>
std::function<FinestraBase *(frmFattDett &)> tenutaIn(std::unique_ptr<F> frmFattDett::*membro)
{
    return [membro](frmFattDett &d) -> FinestraBase * { return (d.*membro) ? (d.*membro)->finestra() : nullptr; };
}

inline std::function<void(frmFattDett &)> comando(const QString &chiave)
{
    return [chiave](frmFattDett &d) { prova::premi(d.tolLinPag, chiave); };
}

// The windows of a line: levels (the matrix and the level rows), serials, lots, e-invoice data,
// language note, accrual dates.
inline std::vector<CasoFinestra> finestreDiRiga()
{
    using namespace Qt::Literals::StringLiterals;
    return {
        CasoFinestra{"Matrice", u"Fatture dirette e riepilogative"_s, u"15-01-0007"_s,
                     {u"POL-LAV"_s, u"GIU-LAV"_s}, QString(), {}, comando(u"LivelliCrea"_s),
                     tenutaIn(&frmFattDett::mFrmLivelli),
                     // A matrix with no quantity cannot be left: one piece in its first cell, F10.
                     [](FinestraBase &f) {
                         auto &m = dynamic_cast<Documenti::frmGestLivelli &>(f);
                         m.ogGriglia->ImpCellaCorrente(1, 1, true);
                         QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                         QCoreApplication::sendPostedEvents();
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
                     }},
        CasoFinestra{"RigheDiLivello", u"Fatture dirette e riepilogative"_s, u"15-01-0007"_s,
                     {u"GIU-LAV"_s, u"GIU-LAV"_s}, QString(), {}, comando(u"Livelli"_s),
                     tenutaIn(&frmFattDett::mFrmLivelli),
                     // Rows with no quantity cannot be left: two jackets 46/BLU, then "Chiudi".
                     [](FinestraBase &f) {
                         auto &r = dynamic_cast<Documenti::frmFattDeLiv &>(f);
                         if (r.ogLinPag->Stato() != 2)
                             prova::premi(r.tolLinPag, u"Nuovo"_s);
                         for (const auto &[campo, testo] : {std::pair{30, u"46"_s}, {40, u"BLU"_s}, {50, u"2"_s}}) {
                             prova::digita(r.txt(campo), testo);
                             QTest::keyClick(r.txt(campo), Qt::Key_Tab);
                         }
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
                         QCoreApplication::sendPostedEvents();
                         if (r.ogLinPag->Stato() == 2)
                             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                         QCoreApplication::sendPostedEvents();
                         prova::premi(r.tolLinPag, u"Chiudi"_s);
                     }},
        CasoFinestra{"Matricole", u"Fatture accompagnatorie"_s, u"15-01-0008"_s,
                     {u"TRA-18V"_s, u"TRA-18V"_s}, u"1"_s, {}, comando(u"MatrGest"_s),
                     tenutaIn(&frmFattDett::mFrmMatricole)},
        CasoFinestra{"Lotti", u"Fatture accompagnatorie"_s, u"15-01-0008"_s,
                     {u"LUB-SPR"_s, u"LUB-SPR"_s}, u"1"_s, {}, comando(u"Tracc"_s),
                     tenutaIn(&frmFattDett::mFrmTracc)},
        CasoFinestra{"DatiFatturaElettronica", u"Fatture accompagnatorie"_s, u"15-01-0008"_s,
                     {u"VIT-M6-30"_s, u"MAN-FAI"_s}, u"2"_s, {}, comando(u"FeAltro"_s),
                     tenutaIn(&frmFattDett::mFrmFeAltro)},
        CasoFinestra{"NotaInLingua", u"Fatture accompagnatorie"_s, u"15-01-0008"_s,
                     {u"VIT-M6-30"_s, u"SMER-125"_s}, u"2"_s, {u"Vendite"_s, u"NotaLinguaDove"_s, u"A"_s},
                     [](frmFattDett &d) {
                         QWidget *fuoco = QApplication::focusWidget();
                         QTest::keyClick(fuoco && fuoco->window() == &d ? fuoco : static_cast<QWidget *>(&d),
                                         Qt::Key_F11);
                     },
                     tenutaIn(&frmFattDett::mFrmNotaLingua)},
        CasoFinestra{"DateDiCompetenza", u"Fatture accompagnatorie"_s, u"15-01-0008"_s,
                     {u"VIT-M6-30"_s, u"MAN-FAI"_s}, u"2"_s, {},
                     [](frmFattDett &d) { QTest::mouseClick(d.com.at(117), Qt::LeftButton); },
                     tenutaIn(&frmFattDett::mFrmCompetenza)},
    };
}

}  // namespace provaflussi
