// The rules the detail window applies to every row it writes or removes: numbering of new rows,
// the goods totals above the grid, what a printed invoice lets change, the refusals of a save,
// and the dependants (levels, serials, lots, e-invoice data) that go with a row.
//
// Invoice 1 of the demo year: six rows, RigLiv 1 to 6 in display order — four articles
// (82,08 + 27,36 + 201,90 + 283,10), the levy row of the fourth (0,80) and a descriptive row;
// goods 595,24, quantity 40. It is printed; the cases that edit goods rows open it as not printed.
#include "ProvaDett.h"

#include "calc/CalcPiedeFat.h"
#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"

#include <QSqlRecord>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace regolerighetest {
namespace {

constexpr qint32 kFattura = 1;

void nonStampata(Testata::ContestoDettaglio &c) { c.osStato.clear(); }

// The clerk clicks the row at grid position `riga`; with `aggiungi` Ctrl+click adds it to the
// selection.
void clicRiga(frmFattDett &w, int riga, bool aggiungi = false)
{
    QTableView *g = w.dbgRiga;
    int col = 0;
    while (col < g->model()->columnCount() && (g->isColumnHidden(col) || g->columnWidth(col) <= 0))
        ++col;
    const QModelIndex i = g->model()->index(riga, col);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, aggiungi ? Qt::ControlModifier : Qt::NoModifier,
                      g->visualRect(i).center());
}

// The goods total, the other-currency total and the quantity as the labels show them.
std::tuple<double, double, double> totali(frmFattDett &w)
{
    return {Funzioni::ValDbl(w.lab(288)->text()), Funzioni::ValDbl(w.lab(285)->text()),
            Funzioni::ValDbl(w.lab(289)->text())};
}

// The totals as the window's full count of the working table shows them (its refresh's count).
std::tuple<double, double, double> totaliRicontati(frmFattDett &w)
{
    w.CalcTotDocum();
    return totali(w);
}

// The goods total of the working copy as the invoice footer computes it.
double merceDelPiede()
{
    scCalcPiedeFat p(Comune::dittaCorrente());
    p.osTabTesta = u"FatTest"_s;
    p.osTabDett = u"FatDettApp"_s;
    p.CalcPiedeFat(DettCore::kAnno, kFattura, false, -1);
    EXPECT_EQ(p.oiNumErrori, 0) << p.osErrori.toStdString();
    return p.odTotMerce.aDouble();
}

void esegui(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &par)
{
    db.EseguiParametri(chiave, sql, par).finish();
}

// Every column of the invoice's working rows, one text per row.
QStringList righeDiLavoro(GestDb &db, const QString &chiave)
{
    QStringList out;
    QSqlQuery q = db.EseguiParametri(chiave, u"SELECT * FROM FatDettApp WHERE Anno = ? AND NumRif = ? ORDER BY RigLiv"_s,
                                     {DettCore::kAnno, kFattura});
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString();
        out << r.join(u'|');
    }
    return out;
}

// A level row, a serial, a lot row and e-invoice data for each working row of the invoice.
void aggiungiDipendenti(GestDb &db, const QString &chiave)
{
    for (int rigLiv = 1; rigLiv <= 6; ++rigLiv) {
        esegui(db, chiave, u"DELETE FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s, {DettCore::kAnno, kFattura, rigLiv});
        esegui(db, chiave, u"INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) VALUES (?, ?, ?, 'L1', 'L2', 1)"_s,
               {DettCore::kAnno, kFattura, rigLiv});
        esegui(db, chiave, u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola) VALUES (?, ?, ?, ?)"_s,
               {DettCore::kAnno, kFattura, rigLiv, u"M%1"_s.arg(rigLiv)});
        esegui(db, chiave, u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
               " Lotto, NrProgLotto, Qta) VALUES (?, ?, ?, 'X', '01', '01', '0001', 'LOTTO', 1, 1)"_s,
               {DettCore::kAnno, kFattura, rigLiv});
        esegui(db, chiave, u"INSERT INTO FatDetFeApp (Anno, NumRif, RigLiv) VALUES (?, ?, ?)"_s, {DettCore::kAnno, kFattura, rigLiv});
    }
}

// The RigLiv of the rows of `tabella` (lot rows by NumReg) that have dependants, in order.
QStringList conDipendenti(GestDb &db, const QString &chiave, const QString &tabella)
{
    const QString num = tabella == u"FattRintracciaApp"_s ? u"NumReg"_s : u"NumRif"_s;
    QStringList out;
    QSqlQuery q = db.EseguiParametri(
        chiave, u"SELECT DISTINCT RigLiv FROM %1 WHERE Anno = ? AND %2 = ? ORDER BY RigLiv"_s.arg(tabella, num),
        {DettCore::kAnno, kFattura});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A fixture of a table of cases, run on every engine.
template <class C>
class ConCaso : public DettDbCon<std::tuple<Motore, C>> {
protected:
    C caso() const { return std::get<1>(this->GetParam()); }
    // The invoice open as not printed, with a level row, a serial, a lot row and e-invoice data
    // for each of its rows.
    frmFattDett *apriConDipendenti()
    {
        frmFattDett *w = this->apri(kFattura, nonStampata);
        if (w)
            aggiungiDipendenti(this->db, this->chiave);
        return w;
    }
};

// A case reads as its name in gtest's messages.
template <class C>
    requires requires(const C &c) { c.nome; }
void PrintTo(const C &c, std::ostream *os)
{
    *os << prova::nomeLeggibile(QString::fromUtf16(c.nome));
}

class RegoleRighe : public DettDb {
protected:
    frmFattDett *apriFattura(const std::function<void(Testata::ContestoDettaglio &)> &adatta = nonStampata)
    {
        frmFattDett *w = apri(kFattura, adatta);
        EXPECT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        messaggi();
        return w;
    }

};

// ---- a new row ----

TEST_P(RegoleRighe, UnaNuovaRigaSalvataHaINumeriSeguentiEEntraNeiTotali)
{
    frmFattDett *w = apriFattura();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lab(288)->text(), u"595,24"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->lab(289)->text()), 40);
    const QString iva =
        valore(u"SELECT Iva FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = 1"_s, {kAnno, kFattura}).toString();
    const QString um =
        valore(u"SELECT UM FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = 1"_s, {kAnno, kFattura}).toString();

    for (const auto &[descrizione, qta, importo, rigDet, rigLiv, merce, quantita] :
         {std::tuple{u"Prima riga nuova"_s, u"3"_s, u"10,50"_s, 7, 7, 605.74, 43.0},
          std::tuple{u"Seconda riga nuova"_s, u"2"_s, u"4,26"_s, 8, 8, 610.0, 45.0}}) {
        premi(*w, u"Nuovo"_s);
        ASSERT_EQ(w->ogLinPag->Stato(), 2);
        digita(*w, 23, descrizione);
        digita(*w, 30, qta);
        digita(*w, 70, importo);
        digita(*w, 130, iva);
        digita(*w, 140, um);
        digita(*w, 150, u"1"_s);
        premi(*w, u"Salva"_s);
        attendiAzioni(*w);
        { const QStringList mm = messaggi(); EXPECT_TRUE(mm.isEmpty()) << mm.join(u" | "_s).toStdString(); }
        // Numbered at the end of the list, with the next id: two rows in a row get ids one apart.
        EXPECT_EQ(valore(u"SELECT RigDet FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Descrizione = ?"_s,
                         {kAnno, kFattura, descrizione}).toInt(), rigDet);
        EXPECT_EQ(valore(u"SELECT RigLiv FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Descrizione = ?"_s,
                         {kAnno, kFattura, descrizione}).toInt(), rigLiv);
        const auto [m, altra, q] = totali(*w);
        EXPECT_DOUBLE_EQ(m, merce);
        EXPECT_DOUBLE_EQ(q, quantita);
        // The running count agrees with a full count of the working table and with the footer.
        EXPECT_EQ(totaliRicontati(*w), std::make_tuple(m, altra, q));
        EXPECT_DOUBLE_EQ(merceDelPiede(), merce);
    }
}

// Leaving the blank article of a new row makes it goods without article ("M"): the clerk changed
// nothing, so the row still counts as unchanged; a switch to a descriptive row is a change.
TEST_P(RegoleRighe, IlTipoDellaRigaCheSegueLArticoloNonEUnaModifica)
{
    frmFattDett *w = apriFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Nuovo"_s);
    attendiAzioni(*w);
    ASSERT_EQ(w->ogLinPag->Stato(), 2);
    w->txt(20)->setFocus();
    QTest::keyClick(w->txt(20), Qt::Key_Tab);
    EXPECT_EQ(w->txt(18)->text(), u"M"_s);
    EXPECT_FALSE(w->ogLinPag->CampiVariatiPresenti());
    w->ComTipoRiga[0]->click();
    EXPECT_EQ(w->txt(18)->text(), u"D"_s);
    EXPECT_TRUE(w->ogLinPag->CampiVariatiPresenti());
    EXPECT_TRUE(messaggi().isEmpty());
}

// ---- the levy row of an article ----

TEST_P(RegoleRighe, LaRigaDiContributoSegueLaQuantitaDellArticolo)
{
    frmFattDett *w = apri(kFattura, nonStampata);
    ASSERT_NE(w, nullptr);
    messaggi();
    // The fourth row's article carries a levy of 0,40 a piece in the fifth row.
    clicRiga(*w, 3);
    digita(*w, 30, u"5"_s);
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"Qta"_s, kFattura).value(4).toDouble(), 5);
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"ValTotale"_s, kFattura).value(4).toDouble(), 2);
    // The totals count the levy row's change too.
    EXPECT_DOUBLE_EQ(std::get<0>(totali(*w)), merceDelPiede());
    EXPECT_DOUBLE_EQ(std::get<2>(totali(*w)), 46);
}

TEST_P(RegoleRighe, UnaNotaDiVariazioneConfermataSenzaDocumentoInPrimaNotaSiSalva)
{
    frmFattDett *w = apri(kFattura, [](Testata::ContestoDettaglio &c) {
        nonStampata(c);
        c.obNotaVar = true;
        c.osNotaVarVerEsiste = u"S"_s;
        c.osPreDocOrig = u"FT"_s;
    });
    ASSERT_NE(w, nullptr);
    messaggi();
    clicRiga(*w, 0);
    digita(*w, 30, u"9"_s);
    risposte.push_back(1);  // "&Ok"
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Il documento di origine non è stato trovato in prima nota. Si conferma l'inserimento?"_s});
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"Qta"_s, kFattura).value(0).toDouble(), 9);
}

// ---- how a new row starts ----

struct CasoNuova {
    const char16_t *nome;
    bool stampata;
    const char16_t *doveStampoDesLung;
    const char16_t *tipoRiga, *notaSopraStamp, *doveStampo;
};

class InizioRigaNuova : public ConCaso<CasoNuova> {};

TEST_P(InizioRigaNuova, ParteComeLaFatturaPermette)
{
    const CasoNuova c = caso();
    frmFattDett *w = apri(kFattura, [&](Testata::ContestoDettaglio &ctx) {
        if (!c.stampata)
            nonStampata(ctx);
        ctx.osDoveStampoDesLung = QString::fromUtf16(c.doveStampoDesLung);
    });
    ASSERT_NE(w, nullptr);
    premi(*w, u"Nuovo"_s);
    ASSERT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_EQ(w->txt(18)->text(), QString::fromUtf16(c.tipoRiga));
    EXPECT_EQ(w->txt(410)->text(), QString::fromUtf16(c.notaSopraStamp));
    EXPECT_EQ(w->txt(400)->text(), QString::fromUtf16(c.doveStampo));
    // Nothing of the row shown before stays on the page.
    EXPECT_TRUE(w->txt(26)->text().isEmpty());
    EXPECT_TRUE(w->lab(130)->text().isEmpty());
}

const CasoNuova kCasiNuova[] = {
    {u"FatturaDaStamparePerUnArticolo", false, u"1", u"A", u"N", u"1"},
    {u"FatturaStampataSoloDescrittivaConNotaAncheSullEvasione", true, u"1", u"D", u"S", u"1"},
    {u"DescrizioneLungaInPosizione3", false, u"3", u"A", u"N", u"0"},
    {u"DescrizioneLungaInPosizione4", true, u"4", u"D", u"S", u"0"},
};

// ---- a printed invoice ----

struct CasoStampata {
    const char16_t *nome;
    int riga;       // grid position
    int campo;      // txt index
    const char16_t *testo;
    bool ammessa;
};

class FatturaStampata : public ConCaso<CasoStampata> {};

TEST_P(FatturaStampata, TieneSoloDescrizioniNoteERigheDescrittive)
{
    const CasoStampata c = caso();
    frmFattDett *w = apri(kFattura);
    ASSERT_NE(w, nullptr);
    messaggi();
    const QVariant opzionePrima = w->ogLinPag->LeggiVar(u"MsgAnn"_s);
    clicRiga(*w, c.riga);
    const QString rigLiv = QString::number(c.riga + 1);
    ASSERT_EQ(w->lab(15)->text(), rigLiv);
    // A descriptive row's note is typed in its own box, which stands for the row's note column.
    const QString colonna = w->msNomeCampo.at(c.campo == 425 ? 420 : c.campo);
    const auto memorizzato = [&] {
        return valore(u"SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(colonna),
                      {kAnno, kFattura, rigLiv}).toString();
    };
    const QString prima = memorizzato();
    const QString testo = QString::fromUtf16(c.testo);
    // The clerk opens the page that holds the field first: only the page shown takes input.
    for (int p = 1; p <= 4; ++p)
        if (w->PicDati[static_cast<size_t>(p)]->isAncestorOf(w->BoxCampo(c.campo)))
            QTest::mouseClick(w->TasPagine, Qt::LeftButton, Qt::NoModifier, w->TasPagine->tabRect(p - 1).center());
    digita(*w, c.campo, testo);
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    const QStringList m = messaggi();
    const bool rifiutata = std::any_of(m.cbegin(), m.cend(), [](const QString &t) {
        return t.startsWith(u"Fattura già stampata\r\nSi possono modificare soltanto righe descrittive"_s);
    });
    if (c.ammessa) {
        EXPECT_FALSE(rifiutata) << m.join(u'|').toStdString();
        if (c.riga != 5) {
            EXPECT_EQ(memorizzato(), testo);
        } else {
            // A descriptive row: the rule lets any change through (the row's own field checks
            // are another matter): what was typed is not thrown away.
            EXPECT_TRUE(memorizzato() == testo || w->ogLinPag->CampiVariatiPresenti());
        }
    } else {
        EXPECT_TRUE(rifiutata);
        EXPECT_EQ(m.size(), 1);
        EXPECT_EQ(memorizzato(), prima);
        // The change was thrown away on the page too, and the engine's option is as it was.
        EXPECT_EQ(Funzioni::ValDbl(w->txt(c.campo)->text()), Funzioni::ValDbl(prima));
        EXPECT_EQ(w->ogLinPag->LeggiVar(u"MsgAnn"_s), opzionePrima);
        EXPECT_FALSE(w->ogLinPag->CampiVariatiPresenti());
    }
}

const CasoStampata kCasiStampata[] = {
    {u"LaQuantitaDiUnaRigaArticoloNo", 0, 30, u"7", false},
    {u"IlValoreDiUnaRigaArticoloNo", 2, 70, u"1,00", false},
    {u"LaDescrizioneDiUnaRigaArticoloSi", 0, 23, u"Viti speciali", true},
    {u"LaNotaSopraDiUnaRigaArticoloSi", 1, 420, u"Consegna al piano", true},
    {u"LaNotaDiUnaRigaDescrittivaSi", 5, 425, u"Nota cambiata", true},
};

// ---- gifts and the totals ----

struct CasoOmaggio {
    const char16_t *nome;
    QVariant omaggio;
    bool conta;
};

class TotaliOmaggi : public ConCaso<CasoOmaggio> {};

TEST_P(TotaliOmaggi, SoloLeRigheCheNonSonoOmaggiContanoComeNelPiede)
{
    const CasoOmaggio c = caso();
    // The third row (201,90, quantity 6) with the gift flag of the case.
    esegui(u"UPDATE FatDett SET Omaggio = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = 3"_s, {c.omaggio, kAnno, kFattura});
    frmFattDett *w = apri(kFattura, nonStampata);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->lab(288)->text()), c.conta ? 595.24 : 393.34);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->lab(289)->text()), c.conta ? 40 : 34);

    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->lab(288)->text()), merceDelPiede());
}

const CasoOmaggio kCasiOmaggio[] = {
    {u"NoContaN", u"N"_s, true},     {u"VuotoConta", u""_s, true},      {u"NullConta", QVariant(QMetaType(QMetaType::QString)), true},
    {u"AltroValoreConta", u"X"_s, true}, {u"OmaggioSNonConta", u"S"_s, false}, {u"OmaggioMinuscoloNonConta", u"s"_s, false},
    {u"OmaggioIvaNonConta", u"I"_s, false},
};

// ---- a row changed into a gift and back ----

struct CasoCambioOmaggio {
    const char16_t *nome;
    const char16_t *prima, *dopo;
    double merce, quantita;
};

class CambioOmaggio : public ConCaso<CasoCambioOmaggio> {};

TEST_P(CambioOmaggio, ITotaliToglionoSempreIlValorePrecedenteEAggiungonoQuelloNuovoSeConta)
{
    const CasoCambioOmaggio c = caso();
    esegui(u"UPDATE FatDett SET Omaggio = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = 3"_s,
           {QString::fromUtf16(c.prima), kAnno, kFattura});
    frmFattDett *w = apri(kFattura, nonStampata);
    ASSERT_NE(w, nullptr);
    clicRiga(*w, 2);
    ASSERT_EQ(w->lab(15)->text(), u"3"_s);
    // The gift combo writes its code into the hidden box of the same index.
    w->txt(170)->setText(QString::fromUtf16(c.dopo));
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(valore(u"SELECT Omaggio FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = 3"_s, {kAnno, kFattura})
                  .toString(),
              QString::fromUtf16(c.dopo));
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->lab(288)->text()), c.merce);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->lab(289)->text()), c.quantita);
    // The running count agrees with a full count and with the footer.
    const auto corsa = totali(*w);
    EXPECT_EQ(totaliRicontati(*w), corsa);
    EXPECT_DOUBLE_EQ(std::get<0>(corsa), merceDelPiede());
}

const CasoCambioOmaggio kCasiCambioOmaggio[] = {
    {u"DaMerceAOmaggio", u"N", u"S", 393.34, 34},
    {u"DaOmaggioAMerce", u"S", u"N", 595.24, 40},
    {u"DaOmaggioAOmaggioIva", u"S", u"I", 393.34, 34},
    {u"DaVuotoAOmaggioIva", u"", u"I", 393.34, 34},
};


// ---- deleting rows ----

struct CasoCancella {
    const char16_t *nome;
    std::vector<int> righe;     // grid positions clicked, the last one stays current
    const char16_t *restano;    // RigLiv of the rows left, by display order
    double merce, quantita;
};

class CancellaRighe : public ConCaso<CasoCancella> {};

TEST_P(CancellaRighe, LeRigheVannoConILoroDipendentiEIRestantiSiRinumerano)
{
    const CasoCancella c = caso();
    frmFattDett *w = apriConDipendenti();
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < c.righe.size(); ++i)
        clicRiga(*w, c.righe[i], i > 0);
    premi(*w, u"Cancella"_s);
    attendiAzioni(*w);

    const QString restano = QString::fromUtf16(c.restano);
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"RigLiv"_s, kFattura).join(u','), restano);
    QStringList densi;
    for (int i = 1; i <= static_cast<int>(restano.split(u',').size()); ++i)
        densi << QString::number(i);
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"RigDet"_s, kFattura), densi);
    // Only the removed rows' levels, serials, lots and e-invoice data went.
    for (const QString &t : {u"FatLivApp"_s, u"FatMatrApp"_s, u"FattRintracciaApp"_s, u"FatDetFeApp"_s})
        EXPECT_EQ(conDipendenti(db, chiave, t).join(u','), restano) << t.toStdString();
    // The totals lost the counted rows removed, whatever row the page showed.
    const auto corsa = totali(*w);
    EXPECT_DOUBLE_EQ(std::get<0>(corsa), c.merce);
    EXPECT_DOUBLE_EQ(std::get<2>(corsa), c.quantita);
    EXPECT_EQ(totaliRicontati(*w), corsa);
    EXPECT_DOUBLE_EQ(std::get<0>(corsa), merceDelPiede());
}

const CasoCancella kCasiCancella[] = {
    {u"UnaRigaInMezzo", {2}, u"1,2,4,5,6", 393.34, 34},
    {u"UnaRigaArticoloEUnaDescrittivaMostrata", {1, 5}, u"1,3,4,5", 567.88, 30},
    {u"TreRigheConLUltimaMostrata", {0, 2, 5}, u"2,4,5", 311.26, 14},
    {u"UnArticoloConLaSuaRigaDiContributo", {3}, u"1,2,3,6", 311.34, 36},
};

// ---- another article on a stored row ----

struct CasoArticolo {
    const char16_t *nome;
    int campo;
    const char16_t *testo;
    const char16_t *livelli, *matricole, *lotti, *datiFe;  // RigLiv left with each kind of dependant
    bool lottoSullaRiga = true;  // the changed row has a lot row of its own
};

class CambioArticolo : public ConCaso<CasoArticolo> {};

TEST_P(CambioArticolo, UnAltroArticoloPortaViaLivelliMatricoleEDatiDellaRiga)
{
    const CasoArticolo c = caso();
    frmFattDett *w = apriConDipendenti();
    ASSERT_NE(w, nullptr);
    // The article of a row with a lot cannot change at all (its exit check refuses it).
    if (!c.lottoSullaRiga)
        db.EseguiParametri(chiave, u"DELETE FROM FattRintracciaApp WHERE Anno = ? AND NumReg = ? AND RigLiv = 1"_s,
                           {kAnno, kFattura}).finish();
    clicRiga(*w, 0);
    digita(*w, c.campo, QString::fromUtf16(c.testo));
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(valore(u"SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = 1"_s.arg(w->msNomeCampo.at(c.campo)),
                     {kAnno, kFattura}).toString(),
              QString::fromUtf16(c.testo));
    EXPECT_EQ(conDipendenti(db, chiave, u"FatLivApp"_s).join(u','), QString::fromUtf16(c.livelli));
    EXPECT_EQ(conDipendenti(db, chiave, u"FatMatrApp"_s).join(u','), QString::fromUtf16(c.matricole));
    EXPECT_EQ(conDipendenti(db, chiave, u"FattRintracciaApp"_s).join(u','), QString::fromUtf16(c.lotti));
    EXPECT_EQ(conDipendenti(db, chiave, u"FatDetFeApp"_s).join(u','), QString::fromUtf16(c.datiFe));
}

const CasoArticolo kCasiArticolo[] = {
    {u"ArticoloCambiato", 20, u"TAS-8", u"2,3,4,5,6", u"2,3,4,5,6", u"2,3,4,5,6", u"2,3,4,5,6", false},
    {u"SoloLaQuantita", 30, u"9", u"1,2,3,4,5,6", u"1,2,3,4,5,6", u"1,2,3,4,5,6", u"1,2,3,4,5,6"},
};

// ---- refusals of a save ----

struct CasoRifiuto {
    const char16_t *nome;
    std::function<void(Testata::ContestoDettaglio &)> contesto;
    bool nuova;            // a new row rather than the first stored one
    const char16_t *messaggio;
    const char16_t *rigDet = u"7";  // a new row: its number after the refusal
    const char16_t *prima = nullptr;  // a change of the working rows before the clerk starts
    int risposta = 1;                 // the clerk's answer to the message
};

class RifiutoSalva : public ConCaso<CasoRifiuto> {};

TEST_P(RifiutoSalva, UnRifiutoLasciaLeRigheDiLavoroComeErano)
{
    const CasoRifiuto c = caso();
    frmFattDett *w = apri(kFattura, [&](Testata::ContestoDettaglio &ctx) {
        nonStampata(ctx);
        c.contesto(ctx);
    });
    ASSERT_NE(w, nullptr);
    messaggi();
    if (c.prima)
        esegui(QString::fromUtf16(c.prima), {kAnno, kFattura});
    const QStringList prima = righeDiLavoro(db, chiave);
    risposte.push_back(c.risposta);
    if (c.nuova) {
        premi(*w, u"Nuovo"_s);
        digita(*w, 30, u"1"_s);
    } else {
        clicRiga(*w, 0);
        digita(*w, 30, u"9"_s);
    }
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    EXPECT_EQ(righeDiLavoro(db, chiave), prima);
    // The row stays on the page with what was typed, for the clerk to complete.
    EXPECT_EQ(w->txt(30)->text(), c.nuova ? u"1"_s : u"9"_s);
    if (c.nuova) {
        EXPECT_EQ(w->txt(10)->text(), QString::fromUtf16(c.rigDet));  // numbered once, kept for the next attempt
    }
}

const CasoRifiuto kCasiRifiuto[] = {
    {u"RigaSenzaArticoloNeDescrizione", [](Testata::ContestoDettaglio &) {}, true,
     u"Manca l'articolo o descrizione non compilata"},
    {u"BeneUsatoMancanteNelRegimeDelMargine",
     [](Testata::ContestoDettaglio &c) { c.osRegimeMargine = u"S"_s; }, false, u"Campo Bene Usato obbligatorio"},
    {u"NotaDiVariazioneSenzaDocumentoDiRiferimento",
     [](Testata::ContestoDettaglio &c) {
         c.obNotaVar = true;
         c.osNotaVarDataObblig = u"S"_s;
         c.osPreDocOrig = u"FT"_s;
     },
     false, u"Fattura di riferimento obbligatoria nelle note di variazione (maschera 'Altri dati')"},
    {u"RigaOltreLUltimoNumeroPossibile", [](Testata::ContestoDettaglio &) {}, true,
     u"Il documento ha già il numero massimo di righe (9999)", u"",
     u"UPDATE FatDettApp SET RigDet = 9999 WHERE Anno = ? AND NumRif = ? AND RigLiv = 6"},
    {u"DocumentoDiOrigineNonInPrimaNotaENonConfermato",
     [](Testata::ContestoDettaglio &c) {
         c.obNotaVar = true;
         c.osNotaVarVerEsiste = u"S"_s;
         c.osPreDocOrig = u"FT"_s;
     },
     false, u"Il documento di origine non è stato trovato in prima nota. Si conferma l'inserimento?", u"7", nullptr, 2},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Motori, RegoleRighe, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Casi, FatturaStampata, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiStampata)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, TotaliOmaggi, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiOmaggio)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, CancellaRighe, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiCancella)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, CambioArticolo, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiArticolo)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, InizioRigaNuova, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiNuova)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, RifiutoSalva, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiRifiuto)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, CambioOmaggio, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiCambioOmaggio)),
                         prova::nomeMotoreCaso);

}  // namespace regolerighetest
}  // namespace provadett
