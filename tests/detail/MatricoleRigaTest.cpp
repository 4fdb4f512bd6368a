// Serial numbers on the lines of a working copy without a window: the line that receives a
// serial, the insertion that raises the line's quantity and amounts, only a duplicate counted as
// "already there", a serial another line holds with the same type refused; and the classification of a code read for serials, with the last row and the
// article question played by a stand-in of the detail window.
#include "ProvaDett.h"
#include "detail/MatricoleRiga.h"
#include "suite/core/Errori.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace Dettaglio {
// The outcome and the other line, in a failure's report.
void PrintTo(const EsitoMatrIns &e, std::ostream *os) { *os << "esito " << e.tipo << " riga " << e.riga; }
}  // namespace Dettaglio

namespace provadett {
namespace {

constexpr qint32 kNumRif = 900;  // an invoice of the test's own in the working tables

template <class P>
class MatricoleRigaCon : public DettDbCon<P> {
protected:
    using DettDbCon<P>::db;
    using DettDbCon<P>::chiave;
    using DettDbCon<P>::menu;
    using DettDbCon<P>::esegui;
    using DettDbCon<P>::valore;

    Comune::DbDitta ditta() { return {db, chiave, &menu}; }
    Dettaglio::DocMatricole doc() const { return {u"FatDettApp"_s, u"FatMatrApp"_s, DettCore::kAnno, kNumRif, u"FatMatr"_s}; }
    void riga(qint32 rigLiv, qint32 rigDet, const QString &articolo, double qta, double unitario, double totale,
              const QString &sconto, int matricole)
    {
        esegui(u"INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValUnitario, ValTotale, "
               "ScontoTot) VALUES (?, ?, ?, ?, 'A', ?, ?, ?, ?, ?)"_s,
               {DettCore::kAnno, kNumRif, rigLiv, rigDet, articolo, qta, unitario, totale, sconto});
        for (int i = 1; i <= matricole; ++i)
            esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, ?, 'S')"_s,
                   {DettCore::kAnno, kNumRif, rigLiv, u"M%1-%2"_s.arg(rigLiv).arg(i)});
    }
    QVariant col(qint32 rigLiv, const QString &c)
    {
        return valore(u"SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(c),
                      {DettCore::kAnno, kNumRif, rigLiv});
    }
    int matricole(qint32 rigLiv)
    {
        return valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                      {DettCore::kAnno, kNumRif, rigLiv})
            .toInt();
    }
    Dettaglio::EsitoMatrIns inserisci(qint32 rigLiv, const QString &matricola, const QString &liv1 = {},
                                      bool livelli = true)
    {
        Dettaglio::ValoriDoc v;
        v.livelliGestiti = livelli;
        v.cambio = u"1"_s;
        const auto r = Dettaglio::MatrRigLiv(ditta(), doc(), QString(), rigLiv);
        return Dettaglio::MatrIns(ditta(), doc(), rigLiv, matricola, u"S"_s, r, liv1, QString(), v);
    }
};
using MatricoleRiga = MatricoleRigaCon<Motore>;

TEST_P(MatricoleRiga, LaMatricolaInPiuAlzaLaQuantitaDellaRiga)
{
    // Qta 2, two serials, 10,00 less 10%: a third makes it 3 x 9,00 = 27,00.
    riga(1, 1, u"TRA-18V"_s, 2, 10, 18, u"10"_s, 2);
    // Qta 5, three serials: room for a fourth.
    riga(2, 2, u"TRA-18V"_s, 5, 10, 50, QString(), 3);
    // Qta 2,5, two serials: a third makes it 3, 3 x 4,00 = 12,00.
    riga(3, 3, u"TRA-18V"_s, 2.5, 4, 10, QString(), 2);
    // No unit price, a total of 30,00 over two: three give a unit price of 10,00, the total stays.
    riga(4, 4, u"TRA-18V"_s, 2, 0, 30, QString(), 2);
    // Level groups with levels managed: the quantity comes from the level rows.
    riga(5, 5, u"GIU-LAV"_s, 1, 10, 10, QString(), 1);
    riga(6, 6, u"GIU-LAV"_s, 1, 10, 10, QString(), 1);

    EXPECT_EQ(inserisci(1, u"NUOVA-1"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(1, u"Qta"_s).toDouble(), 3.0);
    EXPECT_EQ(Valuta::daVariant(col(1, u"ValTotale"_s)), Valuta::daDouble(27));
    EXPECT_EQ(Valuta::daVariant(col(1, u"ValEuro"_s)), Valuta::daDouble(27));

    EXPECT_EQ(inserisci(2, u"NUOVA-2"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(matricole(2), 4);
    EXPECT_EQ(col(2, u"Qta"_s).toDouble(), 5.0);

    EXPECT_EQ(inserisci(3, u"NUOVA-3"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(3, u"Qta"_s).toDouble(), 3.0);
    EXPECT_EQ(Valuta::daVariant(col(3, u"ValTotale"_s)), Valuta::daDouble(12));

    EXPECT_EQ(inserisci(4, u"NUOVA-4"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(4, u"Qta"_s).toDouble(), 3.0);
    EXPECT_EQ(Valuta::daVariant(col(4, u"ValUnitario"_s)), Valuta::daDouble(10));
    EXPECT_EQ(Valuta::daVariant(col(4, u"ValTotale"_s)), Valuta::daDouble(30));

    EXPECT_EQ(inserisci(5, u"NUOVA-5"_s, u"TAGLIE"_s, true), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(5, u"Qta"_s).toDouble(), 1.0);
    EXPECT_EQ(matricole(5), 2);
    EXPECT_EQ(inserisci(6, u"NUOVA-6"_s, u"TAGLIE"_s, false), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(6, u"Qta"_s).toDouble(), 2.0);
}

// The levy row of a line whose quantity a serial raises follows it; a row of another article
// under the same RigLiv is not the levy row.
TEST_P(MatricoleRiga, LaRigaRaeeSegueLaQuantitaAlzata)
{
    // Drill, Qta 1 with its serial, levy row RigLiv 2 (RAEE-R4 at 0,40).
    riga(1, 1, u"TRA-18V"_s, 1, 149, 149, QString(), 1);
    riga(2, 2, u"RAEE-R4"_s, 1, 0.4, 0.4, QString(), 0);
    // Grinder, Qta 1 with its serial, naming as levy row RigLiv 4, which holds another article.
    riga(3, 3, u"SMER-125"_s, 1, 64, 64, QString(), 1);
    riga(4, 4, u"VIT-M6-30"_s, 1, 4.8, 4.8, QString(), 0);
    esegui(u"UPDATE FatDettApp SET RigLivRAEE = RigLiv + 1 WHERE Anno = ? AND NumRif = ? AND RigLiv IN (1, 3)"_s,
           {DettCore::kAnno, kNumRif});

    // A second serial: the drill goes to 2 x 149,00 = 298,00 and its levy to 2 x 0,40 = 0,80.
    EXPECT_EQ(inserisci(1, u"NUOVA-1"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(1, u"Qta"_s).toDouble(), 2.0);
    EXPECT_EQ(col(2, u"Qta"_s).toDouble(), 2.0);
    EXPECT_EQ(Valuta::daVariant(col(2, u"ValUnitario"_s)), Valuta::daDouble(0.4));
    EXPECT_EQ(Valuta::daVariant(col(2, u"ValTotale"_s)), Valuta::daDouble(0.8));
    EXPECT_EQ(Valuta::daVariant(col(2, u"ValEuro"_s)), Valuta::daDouble(0.8));
    // A third: 3 x 0,40 = 1,20.
    EXPECT_EQ(inserisci(1, u"NUOVA-2"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(2, u"Qta"_s).toDouble(), 3.0);
    EXPECT_EQ(Valuta::daVariant(col(2, u"ValTotale"_s)), Valuta::daDouble(1.2));

    EXPECT_EQ(inserisci(3, u"NUOVA-3"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(col(3, u"Qta"_s).toDouble(), 2.0);
    EXPECT_EQ(col(4, u"Qta"_s).toDouble(), 1.0);
    EXPECT_EQ(Valuta::daVariant(col(4, u"ValTotale"_s)), Valuta::daDouble(4.8));
}

TEST_P(MatricoleRiga, SoloLaChiaveDoppiaEMatricolaGiaInserita)
{
    riga(1, 1, u"TRA-18V"_s, 2, 10, 20, QString(), 2);
    const Dettaglio::EsitoMatrIns gia = inserisci(1, u"m1-1"_s);
    EXPECT_EQ(gia, Dettaglio::EsitoMatrIns::GiaInserita);
    // Named as the clerk gave it.
    EXPECT_EQ(gia.testo(u"m1-1"_s), u"Matricola già inserita: m1-1"_s);
    EXPECT_EQ(matricole(1), 2);
    EXPECT_EQ(col(1, u"Qta"_s).toDouble(), 2.0);
    // The same serial with the same type on another line of the invoice would move one unit
    // twice: refused, naming that line as the clerk sees it; nothing written.
    riga(2, 5, u"TRA-18V"_s, 2, 10, 20, QString(), 0);
    const Dettaglio::EsitoMatrIns altra = inserisci(2, u"M1-1"_s);
    EXPECT_EQ(altra, Dettaglio::EsitoMatrIns::InAltraRiga);
    EXPECT_EQ(altra.riga, 1);
    EXPECT_EQ(altra.testo(u"M1-1"_s), u"Matricola già inserita nella riga 1"_s);
    EXPECT_EQ(matricole(2), 0);
    // With another type (a return on the line of the sale) it is another row.
    EXPECT_EQ(Dettaglio::MatrIns(ditta(), doc(), 2, u"M1-1"_s, u"R"_s, std::nullopt, {}, {}, {}),
              Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(matricole(2), 1);

    // Any other failure is no duplicate: it reaches the caller, which stops.
    Dettaglio::DocMatricole guasto = doc();
    guasto.tabMatrApp = u"FatMatrSparita"_s;
    try {
        Dettaglio::MatrIns(ditta(), guasto, 1, u"ALTRA"_s, u"S"_s, std::nullopt, {}, {}, {});
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_NE(e.numero(), NumErr::ChiaveDuplicata);
    }
    EXPECT_EQ(matricole(1), 2);
}

TEST_P(MatricoleRiga, LaRigaCheRiceveLaMatricola)
{
    riga(1, 1, u"TRA-18V"_s, 2, 10, 20, QString(), 1);  // room for one
    riga(2, 2, u"TRA-18V"_s, 1, 10, 10, QString(), 1);  // full, last in display order
    riga(3, 3, u"VIT-M6-30"_s, 1, 1, 1, QString(), 0);
    const auto per = [&](const QString &art, qint32 rigLiv) {
        const auto r = Dettaglio::MatrRigLiv(ditta(), doc(), art, rigLiv);
        return r ? r->rigLiv : -1;
    };
    EXPECT_EQ(per(u"TRA-18V"_s, -1), 1);
    EXPECT_EQ(per(u"VIT-M6-30"_s, -1), 3);
    EXPECT_EQ(per(u"SEGA"_s, -1), -1);
    EXPECT_EQ(per(QString(), 2), 2);
    EXPECT_EQ(per(QString(), 77), -1);
    // Both full: the last one, whose quantity the insertion raises.
    EXPECT_EQ(inserisci(1, u"PIENA"_s), Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(per(u"TRA-18V"_s, -1), 2);
    const auto r = Dettaglio::MatrRigLiv(ditta(), doc(), u"TRA-18V"_s, -1);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->totMatr, 1);
}

// A file's serials inserted together end as they would one at a time: the same outcome for
// each, the same rows, the lines raised as far and priced alike. Both are run on the same
// invoice from the same start and compared.
TEST_P(MatricoleRiga, LeMatricoleDiUnFileInsiemeComeUnaAllaVolta)
{
    const auto prepara = [&] {
        esegui(u"DELETE FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, kNumRif});
        esegui(u"DELETE FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, kNumRif});
        riga(1, 1, u"TRA-18V"_s, 3, 10, 27, u"10"_s, 1);   // room for two, then raised
        riga(2, 2, u"TRA-18V"_s, 1, 0, 0, QString(), 0);   // room for one
        riga(3, 3, u"VIT-M6-30"_s, 1, 0, 30, QString(), 1);  // no unit price: raised twice
        riga(4, 4, u"SEGA"_s, 1, 5, 5, QString(), 0);
        // Held by line 3 for a return: another type, no refusal.
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 3, 'RESO-1', 'R')"_s,
               {DettCore::kAnno, kNumRif});
    };
    const std::vector<Dettaglio::MatricolaLetta> lette{
        {u"A1"_s, u"TRA-18V"_s, {}, {}, -1},       // line 2 (the last with room)
        {u"A2"_s, u"tra-18v"_s, {}, {}, -1},       // line 1
        {u"A3"_s, u"TRA-18V"_s, {}, {}, -1},       // line 1, full now
        {u"a1"_s, u"TRA-18V"_s, {}, {}, -1},       // on line 2 already, line 2 is full: goes to 2
        {u"M1-1 "_s, u"TRA-18V"_s, {}, {}, -1},    // line 1 holds it (blanks aside): refused naming it
        {u"A4"_s, u"TRA-18V"_s, {}, {}, -1},       // raises line 2 to 2
        {u"M3-1"_s, u"SEGA"_s, {}, {}, -1},        // line 3 sells it: refused naming line 3
        {u"V1"_s, u"VIT-M6-30"_s, {}, {}, -1},     // raises line 3 to 3: unit price 10
        {u"V2"_s, u"VIT-M6-30"_s, {}, {}, -1},     // to 4: 40 from the unit price
        {u"RESO-1"_s, u"VIT-M6-30"_s, {}, {}, -1}, // line 3 holds it as a return: the key refuses it
        {u"S1"_s, QString(), {}, {}, 4},           // the line named
        {u"S2"_s, QString(), {}, {}, 77},          // a line that is not there
        {u"X1"_s, u"MANCA"_s, {}, {}, -1},         // an article without a line
        {u"A2"_s, u"SEGA"_s, {}, {}, -1},          // line 1 sells it: refused
    };
    Dettaglio::ValoriDoc v;
    v.cambio = u"1"_s;
    const auto stato = [&] {
        QStringList r;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT RigLiv, Matricola, TipOpe FROM FatMatrApp WHERE Anno = ? AND NumRif = ? ORDER BY RigLiv, Matricola"_s,
            {DettCore::kAnno, kNumRif});
        while (q.next())
            r << u"%1 %2 %3"_s.arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
        QSqlQuery l = db.EseguiParametri(
            chiave, u"SELECT RigLiv, Qta, ValUnitario, ValTotale FROM FatDettApp WHERE Anno = ? AND NumRif = ? ORDER BY RigLiv"_s,
            {DettCore::kAnno, kNumRif});
        while (l.next())
            r << u"riga %1: %2 x %3 = %4"_s.arg(l.value(0).toInt())
                     .arg(l.value(1).toDouble())
                     .arg(Valuta::daVariant(l.value(2)).aDouble())
                     .arg(Valuta::daVariant(l.value(3)).aDouble());
        return r;
    };
    const auto esiti = [](const std::vector<Dettaglio::EsitoMatrIns> &e) {
        QStringList r;
        for (const Dettaglio::EsitoMatrIns &x : e)
            r << u"%1/%2"_s.arg(static_cast<int>(x.tipo)).arg(x.riga);
        return r;
    };

    prepara();
    std::vector<Dettaglio::EsitoMatrIns> unaAllaVolta;
    for (const Dettaglio::MatricolaLetta &m : lette) {
        const auto r = Dettaglio::MatrRigLiv(ditta(), doc(), m.articolo, m.rigLiv);
        unaAllaVolta.push_back(r ? Dettaglio::MatrIns(ditta(), doc(), r->rigLiv, m.matricola, u"S"_s, r, {}, {}, v)
                                 : Dettaglio::EsitoMatrIns{Dettaglio::EsitoMatrIns::SenzaRiga});
    }
    const QStringList atteso = stato();

    prepara();
    const std::vector<Dettaglio::EsitoMatrIns> insieme = Dettaglio::InserisciMatricole(ditta(), doc(), lette, u"S"_s, v);
    EXPECT_EQ(esiti(insieme), esiti(unaAllaVolta));
    EXPECT_EQ(stato(), atteso);
    // In blocks, as a file's load inserts them, the lines' serial counts carried from one block to
    // the next: a count left behind would send a serial to a line already full.
    for (const size_t blocco : {size_t{1}, size_t{2}, size_t{5}}) {
        SCOPED_TRACE(blocco);
        prepara();
        Dettaglio::ContiMatricole conti;
        std::vector<Dettaglio::EsitoMatrIns> aBlocchi;
        for (size_t da = 0; da < lette.size(); da += blocco) {
            const std::vector<Dettaglio::MatricolaLetta> parte(lette.begin() + static_cast<std::ptrdiff_t>(da),
                                                               lette.begin() + static_cast<std::ptrdiff_t>(std::min(da + blocco, lette.size())));
            const std::vector<Dettaglio::EsitoMatrIns> e = Dettaglio::InserisciMatricole(ditta(), doc(), parte, u"S"_s, v, &conti);
            aBlocchi.insert(aBlocchi.end(), e.begin(), e.end());
        }
        EXPECT_EQ(esiti(aBlocchi), esiti(unaAllaVolta));
        EXPECT_EQ(stato(), atteso);
    }
    // What the list is there to show, read on the one-at-a-time run.
    EXPECT_EQ(esiti(unaAllaVolta),
              (QStringList{u"0/0"_s, u"0/0"_s, u"0/0"_s, u"1/0"_s, u"2/1"_s, u"0/0"_s, u"2/3"_s, u"0/0"_s, u"0/0"_s,
                           u"1/0"_s, u"0/0"_s, u"3/0"_s, u"3/0"_s, u"2/1"_s}));
    EXPECT_TRUE(atteso.contains(u"riga 3: 4 x 10 = 40"_s)) << atteso.join(u" | "_s).toStdString();
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

// A serial typed or read with a tab or a no-break space after it, or in other letters beyond
// ASCII, is the serial another line holds, on both engines: refused naming that line when typed
// (the check of the serials window and of one read serial) and when a file brings it, where it
// is also the serial the file brought a moment before; on the line holding it, it is there
// already.
TEST_P(MatricoleRiga, UnaMatricolaConAltriSpaziOAltreLettereELaStessa)
{
    struct Caso {
        const char *nome;
        QString tenuta, letta;         // held by line 1, then typed or read for line 2
        QString nelFile, ancoraNelFile;  // read twice by one file
    };
    const Caso casi[] = {{"TabulazioneFinale", u"SN-TAB"_s, u"SN-TAB\t"_s, u"SN-TAB2"_s, u"SN-TAB2\t"_s},
                         {"SpazioIndivisibile", u"SN-NBSP"_s, u"\u00a0SN-NBSP\u00a0"_s, u"SN-NBSP2"_s, u"SN-NBSP2\u00a0"_s},
                         {"LettereAccentateInMaiuscolo", u"sn-\u00e81"_s, u"SN-\u00c81"_s, u"sn-\u00e82"_s, u"SN-\u00c82"_s}};
    riga(1, 1, u"TRA-18V"_s, 5, 10, 50, QString(), 0);
    riga(2, 2, u"SEGA"_s, 5, 10, 50, QString(), 0);
    Dettaglio::ValoriDoc v;
    v.cambio = u"1"_s;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Written by another program, without its key.
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, ?, 'S')"_s,
               {DettCore::kAnno, kNumRif, c.tenuta});
        const Dettaglio::EsitoMatrIns battuta = inserisci(2, c.letta);
        EXPECT_EQ(battuta, Dettaglio::EsitoMatrIns::InAltraRiga);
        EXPECT_EQ(battuta.riga, 1);
        // On the line that holds it: already there, not a second row.
        EXPECT_EQ(inserisci(1, c.letta), Dettaglio::EsitoMatrIns::GiaInserita);
        EXPECT_EQ(matricole(1), 1);
        const std::vector<Dettaglio::EsitoMatrIns> file = Dettaglio::InserisciMatricole(
            ditta(), doc(), {{c.letta, u"SEGA"_s, {}, {}, -1}, {c.nelFile, u"SEGA"_s, {}, {}, -1},
                             {c.ancoraNelFile, u"SEGA"_s, {}, {}, -1}, {c.letta, u"TRA-18V"_s, {}, {}, -1}},
            u"S"_s, v);
        ASSERT_EQ(file.size(), 4u);
        EXPECT_EQ(file[0], Dettaglio::EsitoMatrIns::InAltraRiga);
        EXPECT_EQ(file[0].riga, 1);
        EXPECT_EQ(file[1], Dettaglio::EsitoMatrIns::Inserita);
        // Not a serial of its own: the one the file brought above.
        EXPECT_EQ(file[2], Dettaglio::EsitoMatrIns::GiaInserita);
        // Nor the one its own line held before the file.
        EXPECT_EQ(file[3], Dettaglio::EsitoMatrIns::GiaInserita);
        EXPECT_EQ(matricole(2), 1);
        EXPECT_EQ(matricole(1), 1);
        esegui(u"DELETE FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, kNumRif});
    }
}

// The working copies of other invoices (another desk's, or a killed session's left behind) hold
// the file's serials on lines of the same numbers: a load onto this invoice neither takes them as
// present here nor touches them, while a serial this invoice's own line holds is still refused
// naming it. Another invoice of the same number in another year is another invoice too, and a row
// of theirs written without its key stays theirs once the load has worked its key out.
TEST_P(MatricoleRiga, LeMatricoleNelleCopieDiAltreFattureNonSonoDiQuesta)
{
    riga(1, 1, u"TRA-18V"_s, 1, 10, 10, QString(), 1);  // holds M1-1
    riga(2, 2, u"SEGA"_s, 4, 5, 20, QString(), 0);
    const std::pair<int, qint32> altre[] = {{DettCore::kAnno, kNumRif + 1}, {DettCore::kAnno - 1, kNumRif}};
    for (const auto &[anno, numRif] : altre) {
        for (const qint32 rigLiv : {1, 2})
            esegui(u"INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta) "
                   "VALUES (?, ?, ?, ?, 'A', 'SEGA', 9)"_s,
                   {anno, numRif, rigLiv, rigLiv});
        for (const QString &m : {u"A1"_s, u"A2"_s, u"M1-1"_s})
            esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES (?, ?, 2, ?, 'S', ?)"_s,
                   {anno, numRif, m, m.toLower()});
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'A3', 'S')"_s,
               {anno, numRif});
    }
    const auto copieAltrui = [&] {
        return valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE NOT (Anno = ? AND NumRif = ?)"_s, {DettCore::kAnno, kNumRif})
            .toInt();
    };
    Dettaglio::ValoriDoc v;
    v.cambio = u"1"_s;
    const std::vector<Dettaglio::EsitoMatrIns> esiti = Dettaglio::InserisciMatricole(
        ditta(), doc(),
        {{u"A1"_s, u"SEGA"_s, {}, {}, -1}, {u"a2"_s, u"SEGA"_s, {}, {}, -1}, {u"A3"_s, u"SEGA"_s, {}, {}, -1},
         {u"M1-1"_s, u"SEGA"_s, {}, {}, -1}},
        u"S"_s, v);
    ASSERT_EQ(esiti.size(), 4u);
    EXPECT_EQ(esiti[0], Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(esiti[1], Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(esiti[2], Dettaglio::EsitoMatrIns::Inserita);
    EXPECT_EQ(esiti[3], Dettaglio::EsitoMatrIns::InAltraRiga);
    EXPECT_EQ(esiti[3].riga, 1);
    EXPECT_EQ(matricole(2), 3);
    EXPECT_EQ(matricole(1), 1);
    EXPECT_EQ(copieAltrui(), 8);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDettApp WHERE NOT (Anno = ? AND NumRif = ?) AND Qta = 9"_s,
                     {DettCore::kAnno, kNumRif})
                  .toInt(),
              4);
}

// ---- a serial whose line cannot follow it ----

// Which write of the line is made to fail: the line's raised quantity or its levy row, with or
// without a transaction of the caller's open around the insertion (the reader load's own writes).
struct CasoGuasto {
    const char *nome;
    qint32 rigLivGuasto;  // 1 the drill's line, 2 its levy row
    bool dentroTransazione;
};

void PrintTo(const CasoGuasto &c, std::ostream *os) { *os << c.nome; }

class MatricolaGuasto : public MatricoleRigaCon<std::tuple<Motore, CasoGuasto>> {
protected:
    const CasoGuasto &caso() const { return std::get<1>(GetParam()); }
    // Every UPDATE of line `rigLiv` of the working lines fails, as a full disk or a lost
    // connection would make it fail at that statement.
    void guastaRiga(qint32 rigLiv)
    {
        if (motore() == Motore::PostgreSQL) {
            esegui(u"CREATE FUNCTION guasto_riga() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disco pieno'; END $$ "
                   "LANGUAGE plpgsql"_s);
            esegui(u"CREATE TRIGGER guasto_riga BEFORE UPDATE ON FatDettApp FOR EACH ROW WHEN (NEW.NumRif = %1 AND "
                   "NEW.RigLiv = %2) EXECUTE FUNCTION guasto_riga()"_s.arg(kNumRif).arg(rigLiv));
        } else {
            esegui(u"CREATE TRIGGER guasto_riga BEFORE UPDATE ON FatDettApp WHEN NEW.NumRif = %1 AND NEW.RigLiv = %2 "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s.arg(kNumRif).arg(rigLiv));
        }
    }
    // The invoice's lines and serials as text.
    QStringList fotografia()
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT RigLiv, Qta, ValUnitario, ValTotale, ValEuro FROM FatDettApp WHERE "
                                         "Anno = ? AND NumRif = ? ORDER BY RigLiv"_s,
                                         {DettCore::kAnno, kNumRif});
        while (q.next())
            out << u"%1|%2|%3|%4|%5"_s.arg(q.value(0).toInt())
                       .arg(q.value(1).toDouble())
                       .arg(Valuta::daVariant(q.value(2)).aDouble())
                       .arg(Valuta::daVariant(q.value(3)).aDouble())
                       .arg(Valuta::daVariant(q.value(4)).aDouble());
        QSqlQuery m = db.EseguiParametri(
            chiave, u"SELECT RigLiv, Matricola FROM FatMatrApp WHERE Anno = ? AND NumRif = ? ORDER BY RigLiv, Matricola"_s,
            {DettCore::kAnno, kNumRif});
        while (m.next())
            out << m.value(0).toString() + u'/' + m.value(1).toString();
        return out;
    }
};

TEST_P(MatricolaGuasto, NessunaDelleTreScrittureResta)
{
    // Drill, Qta 1 with its serial, at 149,00; its levy row RigLiv 2 (RAEE-R4 at 0,40); a grinder
    // with room for a serial.
    riga(1, 1, u"TRA-18V"_s, 1, 149, 149, QString(), 1);
    riga(2, 2, u"RAEE-R4"_s, 1, 0.4, 0.4, QString(), 0);
    riga(3, 3, u"SMER-125"_s, 2, 64, 128, QString(), 0);
    esegui(u"UPDATE FatDettApp SET RigLivRAEE = 2 WHERE Anno = ? AND NumRif = ? AND RigLiv = 1"_s,
           {DettCore::kAnno, kNumRif});
    guastaRiga(caso().rigLivGuasto);
    std::optional<Transazione> esterna;
    if (caso().dentroTransazione) {
        esterna.emplace(db, chiave);
        // A serial the caller wrote before, on a line with room.
        EXPECT_EQ(inserisci(3, u"PRIMA"_s), Dettaglio::EsitoMatrIns::Inserita);
    }
    const QStringList prima = fotografia();

    // A second serial on the drill raises its quantity, and its levy row with it: one of the two
    // updates fails.
    try {
        inserisci(1, u"NUOVA-1"_s);
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_NE(e.numero(), NumErr::ChiaveDuplicata);
    }
    // Neither the serial nor a quantity or a levy stays; what the caller wrote before does.
    EXPECT_EQ(fotografia(), prima);
    if (esterna) {
        // The caller's transaction is still usable (PostgreSQL too) and keeps its own writes.
        EXPECT_EQ(inserisci(3, u"DOPO"_s), Dettaglio::EsitoMatrIns::Inserita);
        esterna->conferma();
        esterna.reset();
        EXPECT_EQ(matricole(3), 2);
    }
    EXPECT_EQ(matricole(1), 1);
    EXPECT_EQ(col(1, u"Qta"_s).toDouble(), 1.0);
    EXPECT_EQ(col(2, u"Qta"_s).toDouble(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, MatricolaGuasto,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoGuasto{"QuantitaDellaRigaRifiutata", 1, false},
                                         CasoGuasto{"RigaRaeeRifiutata", 2, false},
                                         CasoGuasto{"QuantitaRifiutataDentroLaTransazioneDelChiamante", 1, true},
                                         CasoGuasto{"RigaRaeeRifiutataDentroLaTransazioneDelChiamante", 2, true})),
    prova::nomeMotoreCaso);

// ---- the classification of a code ----

// The detail window as the classification sees it: its last row, and the questions it asks.
struct FinestraFinta : Dettaglio::FinestraMatricoleCodice {
    QString ultimo, ultLiv1;
    qint32 ultRigLiv = -1;
    QStringList domande;        // reason|proposed|state|open|later date|later type
    QString risposta;           // the article the clerk gives ("" cancels)
    QString ArtUltRiga(const QString &matricola, const QString &tipoRic, QString &l1, QString &l2, qint32 &rigLiv) override
    {
        rigLiv = -1;
        if (ultimo.isEmpty())
            return tipoRic.isEmpty() ? QString()
                                     : ChiediArt(matricola, tipoRic, {}, {}, true, false, QDate(), {}, l1, l2);
        rigLiv = ultRigLiv;
        l1 = ultLiv1;
        l2.clear();
        return ultimo;
    }
    QString ChiediArt(const QString &, const QString &tipoRic, const QString &articolo, const QString &stato,
                      bool enabArt, bool nonUlt, const QDate &ultData, const QString &ultTipOpe, QString &l1,
                      QString &l2) override
    {
        domande << QStringList{tipoRic, articolo, stato, enabArt ? u"aperto"_s : u"bloccato"_s,
                               nonUlt ? ultData.toString(u"dd/MM/yyyy"_s) : QString(), nonUlt ? ultTipOpe : QString()}
                       .join(u'|');
        if (!risposta.isEmpty()) {
            l1 = u"L-"_s + risposta;
            l2.clear();
        }
        return risposta;
    }
};

class CodiceLetto : public MatricoleRiga {
protected:
    void SetUp() override
    {
        MatricoleRiga::SetUp();
        for (const char16_t *a : {u"MAT-A", u"MAT-B"})
            esegui(u"INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, BarCode) VALUES (?, ?, ?, ?)"_s,
                   {QString::fromUtf16(a), QString::fromUtf16(a), u"G-"_s + QString::fromUtf16(a),
                    u"800"_s + QString::fromUtf16(a).right(1)});
        imp.tipOpe = u"S"_s;
        imp.matrSegnTipOpe = u"S"_s;
        imp.matrGuastoNoScar = u"S"_s;
        imp.matrUnica = u"C"_s;
        imp.dataDoc = QDate(2025, 3, 10);
    }
    void movimento(qint32 numReg, const QDate &data, const QString &articolo, const QString &tipo)
    {
        if (valore(u"SELECT COUNT(*) FROM MovMagTes WHERE Anno = 2025 AND NumReg = ?"_s, {numReg}).toInt() == 0)
            esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s, {numReg, data});
        const int rigLiv = valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = 2025 AND NumReg = ?"_s, {numReg}).toInt() + 1;
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, ?, ?, ?)"_s, {numReg, rigLiv, articolo});
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, ?, ?, 'LETTA-1', ?)"_s,
               {numReg, rigLiv, tipo});
    }
    Dettaglio::CodiceLetto classifica(const QString &codice)
    {
        const Comune::DbDitta d = ditta();
        Dettaglio::ClassificaCodice c(d, profilo, imp, finestra);
        return c.MatrTipoCod(codice);
    }
    Dettaglio::ProfiloMatricole profilo;
    Dettaglio::ImpostazioniMatricole imp;
    FinestraFinta finestra;
};

TEST_P(CodiceLetto, CodiciDiArticolo)
{
    profilo.codArtInizIdent = u"ART"_s;
    profilo.matrLungMin = 5;
    // The prefix makes an article code without reading anything.
    const qint64 prima = GestDb::IstruzioniEseguite();
    Dettaglio::CodiceLetto r = classifica(u"ART123"_s);
    EXPECT_EQ(GestDb::IstruzioniEseguite(), prima);
    EXPECT_EQ(r.tipo, u'A');
    EXPECT_EQ(r.newArt, u"123"_s);
    // A short code: barcode first, then article code.
    EXPECT_EQ(classifica(u"800A"_s).tipo, u'B');
    profilo.matrLungMin = 6;
    EXPECT_EQ(classifica(u"MAT-A"_s).tipo, u'A');
    profilo.codArtSeqRic = u"B"_s;  // barcode only
    EXPECT_EQ(classifica(u"MAT-A"_s).tipo, u'M');
    EXPECT_TRUE(finestra.domande.join(u';').startsWith(u"N|"_s));
}

TEST_P(CodiceLetto, MatricolaMaiMovimentata)
{
    Dettaglio::CodiceLetto r = classifica(u"NUOVA-99"_s);
    EXPECT_EQ(r.tipo, u'M');
    EXPECT_EQ(r.newArt, QString());
    EXPECT_EQ(finestra.domande, QStringList{u"N|||aperto||"_s});
    // With the last row: its article, locked, because an unload needs a load before it.
    finestra.domande.clear();
    profilo.matrSuUltRiga = u"S"_s;
    finestra.ultimo = u"MAT-A"_s;
    finestra.risposta = u"MAT-A"_s;
    r = classifica(u"NUOVA-99"_s);
    EXPECT_EQ(finestra.domande, QStringList{u"C|MAT-A||bloccato||"_s});
    EXPECT_EQ(r.newArt, u"MAT-A"_s);
}

TEST_P(CodiceLetto, UnArticoloPerMatricolaConMovimentoSuccessivo)
{
    imp.matrUnica = u"S"_s;
    movimento(901, QDate(2025, 3, 1), u"MAT-A"_s, u"C"_s);
    movimento(902, QDate(2025, 3, 20), u"MAT-A"_s, u"S"_s);
    profilo.segnalNonUlt = false;
    Dettaglio::CodiceLetto r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(r.newArt, u"MAT-A"_s);
    EXPECT_EQ(r.livGruppo1, u"G-MAT-A"_s);
    EXPECT_TRUE(finestra.domande.isEmpty());
    profilo.segnalNonUlt = true;
    r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(finestra.domande, QStringList{u"S|MAT-A|C|bloccato|20/03/2025|S"_s});
    EXPECT_EQ(r.newArt, QString());  // cancelled
}

TEST_P(CodiceLetto, DueArticoliCompatibiliLiDecideLUltimaRiga)
{
    // Check off: both articles, moved before the document date, are compatible.
    imp.matrSegnTipOpe = u"N"_s;
    movimento(903, QDate(2025, 2, 1), u"MAT-A"_s, u"C"_s);
    movimento(904, QDate(2025, 2, 2), u"MAT-B"_s, u"C"_s);
    profilo.matrSuUltRiga = u"S"_s;
    finestra.ultimo = u"MAT-A"_s;
    finestra.ultRigLiv = 7;
    Dettaglio::CodiceLetto r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(r.newArt, u"MAT-A"_s);
    EXPECT_EQ(r.livGruppo1, u"G-MAT-A"_s);
    // The invoice's last row receives it, not a line numbered as the stock movement's line.
    EXPECT_EQ(r.rigLiv, 7);
    EXPECT_TRUE(finestra.domande.isEmpty());
    // Without the last row the clerk is asked, the first compatible article proposed.
    profilo.matrSuUltRiga.clear();
    finestra.risposta = u"MAT-A"_s;
    r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(finestra.domande, QStringList{u"M|MAT-B||aperto||"_s});
    EXPECT_EQ(r.rigLiv, -1);
}

TEST_P(CodiceLetto, PiuArticoliSoloUnoCompatibile)
{
    // MAT-B loaded and sold before the date (an unload may not follow), MAT-A only loaded.
    movimento(905, QDate(2025, 2, 1), u"MAT-A"_s, u"C"_s);
    movimento(906, QDate(2025, 2, 5), u"MAT-B"_s, u"C"_s);
    movimento(907, QDate(2025, 2, 6), u"MAT-B"_s, u"S"_s);
    Dettaglio::CodiceLetto r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(r.newArt, u"MAT-A"_s);
    EXPECT_EQ(r.livGruppo1, u"G-MAT-A"_s);
    EXPECT_TRUE(finestra.domande.isEmpty());
    // Nothing compatible: two articles, the first candidate's state is shown.
    movimento(908, QDate(2025, 2, 7), u"MAT-A"_s, u"S"_s);
    r = classifica(u"LETTA-1"_s);
    EXPECT_EQ(finestra.domande, QStringList{u"O|MAT-A|S|aperto||"_s});
}

INSTANTIATE_TEST_SUITE_P(Motori, MatricoleRiga, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, CodiceLetto, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provadett
