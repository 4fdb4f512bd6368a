/*
 * Edits the serial numbers of one article line of an invoice, held in a working table that the
 * base grid reads and writes. The caller fills `dati` first; opening binds the table, `sqlRighe`
 * narrows it to the line's rows, and the header boxes show the invoice and article without letting
 * them be edited. A row being written is judged by `VerifUpdate`, and `CompletaRiga` fills its
 * hidden columns so that it belongs to this line. Serials can also be chosen in a child search
 * window that inserts into the same working table, after which the grid is read again.
 */
#include "documents/FattMatr.h"

#include "common/Ambiente.h"
#include "common/StoriaMatricole.h"
#include "common/ui/UtilitaUi.h"
#include "documents/CampiFissi.h"
#include "documents/CercaMatr.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Funzioni::TipoDato;

namespace {

const QString kColMatricola = u"Matricola"_s;

// Trims both sides and ignores case, so a setting held as " s " still matches "S"; the same
// comparison serves the command keys.
bool ugualeMatr(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

int avvisoMatr(const QString &testo) { return frmMsgCom::msgCom(testo, u"&Ok"_s); }

// A question whose default answer is No; true only for "&Sì".
bool confermaMatr(const QString &testo)
{
    // The answer 1 stands for the first button, so whatever else comes back counts as a refusal.
    return frmMsgCom::msgCom(testo, u"&Sì"_s, u"&No"_s, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2) == 1;
}

}  // namespace

frmFattMatr::frmFattMatr(QWidget *parent) : GrigliaDoc(u"Matricole per articolo"_s, parent)
{
    setObjectName(u"frmFattMatr"_s);
    m_helpContextId = 21620;
    creaTestata();
}

frmFattMatr::~frmFattMatr()
{
    // The search, when still open, goes uncalled.
    lasciaFiglia();
    // Destroyed after the child has been detached, because the callback given to `apriFiglia`
    // captures this window and reads `mFrmCerca`.
    mFrmCerca.reset();
}

// Builds the header above the grid. The numbers given to the boxes are the keys by which
// `preparaFinestra` fills them and `CompletaRiga` reads two of them back, so a number changed here
// must change there too.
void frmFattMatr::creaTestata()
{
    auto *v = qobject_cast<QVBoxLayout *>(layout());
    CampiFissi campi(*this, u"picFisso"_s);
    QWidget *pannello = campi.pannello();
    QGridLayout *g = campi.griglia();
    campi.box(120, 0, 0, u"Numero Riferimento:"_s);
    campi.box(130, 0, 2, u"Del:"_s);
    campi.box(140, 1, 0, u"Tipo Doc.:"_s);
    campi.descrizione(140, 1, 2, 4);
    campi.box(150, 2, 0, u"Docum.:"_s);
    g->addWidget(txt.imposta(160, new QLineEdit(pannello)), 2, 2);
    campi.box(170, 2, 3, u"Del:"_s);
    campi.box(180, 3, 0, u"Cliente/Fornit.:"_s);
    campi.descrizione(180, 3, 2, 2);
    campi.descrizione(185, 3, 4, 2);
    campi.box(220, 4, 0, u"Riferim. Cliente:"_s);
    campi.box(190, 4, 2, u"Listino:"_s);
    campi.box(200, 5, 0, u"Moneta:"_s);
    campi.box(210, 5, 2, u"Cambio:"_s);
    campi.box(20, 6, 0, u"Articolo:"_s);
    campi.descrizione(20, 6, 2, 4);
    campi.box(21, 7, 0, u"UM"_s);
    campi.descrizione(21, 7, 2, 2);
    g->addWidget(new QLabel(u"Cod.Iva"_s, pannello), 7, 4);
    campi.descrizione(22, 7, 5, 1);
    // Written into every row, not shown.
    QLineEdit *anno = txt.imposta(240, new QLineEdit(pannello));
    // Hidden but still in use: `CompletaRiga` takes the year of each written row from this box.
    anno->hide();
    QLineEdit *rigLiv = txt.imposta(10, new QLineEdit(pannello));
    rigLiv->hide();
    g->setColumnStretch(2, 1);
    g->setColumnStretch(5, 1);
    // Disabling the panel disables every box in it for the user, while `setText` from the code
    // still works.
    pannello->setEnabled(false);
    // Position 0 puts the header above whatever the base class has already placed in the layout.
    v->insertWidget(0, pannello);
    resize(860, 560);
}

// Needs `dati` already filled. The parameters are copied before the table is opened, and the
// access mode is applied once that has succeeded; on failure the window keeps its previous mode
// and the caller gets false.
bool frmFattMatr::apri()
{
    osParam = dati.osParam;
    osKeySec = dati.osKeySec;
    if (!TabellaStd(dati.osFileMatrApp, true))
        return false;
    ImpostaAbilRW(dati.oiAbilRW);
    return true;
}

void frmFattMatr::ImpostaAbilRW(int modo)
{
    ImpAbilRW(modo);
    // The search inserts rows, so its button appears in mode 1 alone; `preparaBarra` applies the
    // same test when it creates the button.
    tolComlin->mostra(u"CercaMatr"_s, modo == 1);
}

// ---- set-up ----

std::optional<std::pair<int, qint32>> frmFattMatr::fatturaDelleRighe() const
{
    return std::pair<int, qint32>{Funzioni::ValInt(dati.contesto.osAnno), static_cast<qint32>(Funzioni::ValLong(dati.contesto.osNumRif))};
}

QString frmFattMatr::chiaveBloccoDelleRighe() const { return dati.osChiaveBlocco; }

// Selects the rows by year, reference number and line together. With "2024", "15" and "3" in
// `dati` and a table T, the condition asks for T.Anno 2024, T.NumRif 15 and T.RigLiv 3. The texts
// are turned into numbers before they enter the statement, and no row order is asked for.
QString frmFattMatr::sqlRighe(const QString &f)
{
    // The serial's key goes with it, hidden: a serial written over another on its row takes its
    // own key with it, for every check that compares serials.
    return u"SELECT "_s + f + u".Anno, "_s + f + u".NumRif, "_s + f + u".RigLiv, "_s + f + u".Matricola, "_s + f +
           u".TipOpe, "_s + f + u".ChiaveMatr FROM "_s + f + u" WHERE "_s + f + u".Anno = "_s +
           Funzioni::ValSql(Funzioni::ValInt(dati.contesto.osAnno), TipoDato::Intero) + u" AND "_s + f + u".NumRif = "_s +
           Funzioni::ValSql(Funzioni::ValLong(dati.contesto.osNumRif), TipoDato::Lungo) + u" AND "_s + f + u".RigLiv = "_s +
           Funzioni::ValSql(Funzioni::ValLong(dati.osRigLiv), TipoDato::Lungo);
}

// Must run before a row is written, since `CompletaRiga` reads the year and the reference number
// back from boxes 240 and 120.
void frmFattMatr::preparaFinestra()
{
    const Dettaglio::DatiMatricole &d = dati;
    txt(120)->setText(d.contesto.osNumRif);
    txt(130)->setText(d.contesto.osDataRif);
    txt(140)->setText(d.contesto.osFattDocum);
    lab(140)->setText(d.contesto.osLabFattDocum);
    txt(150)->setText(d.contesto.osPreDoc);
    txt(160)->setText(d.contesto.osNumDoc);
    txt(170)->setText(d.contesto.osDataDoc);
    txt(180)->setText(d.contesto.osIntest);
    lab(180)->setText(d.contesto.osIntRagSoc);
    lab(185)->setText(d.contesto.osIntRagSoc2);
    txt(220)->setText(d.contesto.osRiferimClie);
    txt(190)->setText(d.contesto.osListino);
    txt(200)->setText(d.contesto.osMoneta);
    txt(210)->setText(d.contesto.osCambio);
    txt(20)->setText(d.osArticolo);
    lab(20)->setText(d.osDescArt);
    txt(21)->setText(d.osUm);
    lab(21)->setText(d.osDescUm);
    lab(22)->setText(d.osIva);
    txt(240)->setText(d.contesto.osAnno);
    txt(10)->setText(d.osRigLiv);
    // A flag left on would make `VerifUpdate` accept rows without checking them.
    mbInControllo = false;
}

void frmFattMatr::preparaBarra()
{
    tolComlin->mostra(u"Stampa"_s, false);
    tolComlin->aggiungi(u"MostraStato"_s, u"(O) Mostra stato Succ. e Prec"_s);
    tolComlin->aggiungi(u"CercaMatr"_s, u"(R) Ricerca Matricole"_s);
    tolComlin->mostra(u"CercaMatr"_s, oiAbilRW == 1);
}

void frmFattMatr::dopoCaricamento()
{
    if (ogComlin())
        ogComlin()->ImpColonnaCorrente(colonna(kColMatricola));
}

// ---- columns and checks ----

void frmFattMatr::PersColonne()
{
    Comlin *c = ogComlin();
    if (!c)
        return;
    c->ColFormato(kColMatricola, 2500);
    // Hidden columns stay in the model: `CompletaRiga` writes them by name, so they must remain in
    // the SELECT as well.
    for (const QString &k : {u"Anno"_s, u"NumRif"_s, u"RigLiv"_s, u"TipOpe"_s, u"ChiaveMatr"_s})
        c->ColNascondi(k);
}

QString frmFattMatr::ColToSourceField(int col)
{
    return ogComlin() ? ogComlin()->modello()->nomeColonna(col) : QString();
}

// `VerifUpdate` uses this text too, so a duplicate is told in the same words wherever it is found.
QString frmFattMatr::MsgChiaveDuplicata() { return Comune::TestoMatricolaGiaInserita(matricolaCorrente()); }

bool frmFattMatr::DatiValidi(int col, bool soloDecod, bool aggDati)
{
    // Every value is accepted as typed: the serial is checked with its row.
    Q_UNUSED(col);
    Q_UNUSED(soloDecod);
    Q_UNUSED(aggDati);
    return true;
}

void frmFattMatr::DecodHelp(int col, int tasto)
{
    // No lookup for a serial.
    Q_UNUSED(col);
    Q_UNUSED(tasto);
}

// Gives an empty string when there is no engine, when the value is null and when it is all blanks,
// so callers need one test for a missing serial. " AB12 " is checked, and later stored, as "AB12".
QString frmFattMatr::matricolaCorrente() const
{
    const QVariant v = ogComlin() ? ogComlin()->Valore(kColMatricola) : QVariant();
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The serial as it was read, before the current edit: a row read as "AB12" and retyped "ab12"
// still gives "AB12". No value means a new row or no model, while an existing row with a null
// serial gives an empty string; the two must stay distinct for the duplicate check.
std::optional<QString> frmFattMatr::rigaLetta() const
{
    const ModelloRighe *m = ogComlin() ? ogComlin()->modello() : nullptr;
    if (!m || m->nuovaInCorso())
        return std::nullopt;
    const QVariant v = m->valoriOriginali().value(colonna(kColMatricola));
    return v.isNull() ? QString() : v.toString();
}

// Returns false when the row must not be written. A serial used for another article is refused
// outright if `osMatrUnica` is "S" and otherwise put to the clerk; an incompatible movement type
// is always a question. With both checks on, the clerk may have to confirm twice, and a No to the
// first ends the matter. Exceptions are left to the caller.
bool frmFattMatr::ControllaStoria(const QString &matricola, bool altroArticolo, bool controlloTipi)
{
    // One reading of the serial's history serves both checks.
    const std::vector<Comune::MovMatricola> storia = Comune::StoriaMatricola(Comune::dittaCorrente(), matricola);
    if (altroArticolo) {
        if (const std::optional<QString> altro = Comune::CercaAltroArt(storia, dati.osArticolo)) {
            const QString testo = u"Matricola già usata per articolo "_s + *altro;
            if (ugualeMatr(dati.contesto.osMatrUnica, u"S"_s)) {
                avvisoMatr(testo);
                return false;
            }
            if (!confermaMatr(testo + u"\n"_s + u"Confermi suo inserimento"_s))
                return false;
        }
    }
    if (controlloTipi) {
        // The same date and year are passed in `MostraStato`, so the state the clerk can look up
        // is the one judged here.
        const Comune::StatiMatricola stati = Comune::CercaStati(storia, dati.osArticolo, {dati.otDataMov, 0, dati.oiAnnoMov});
        const QString testo = Comune::TestoIncompatibilita(dati.contesto.osTipOpe, dati.contesto.osMatrGuastoNoScar, stati);
        if (!testo.isEmpty())
            return confermaMatr(testo + u"\n\n"_s + u"Confermi inserimento matricola"_s);
    }
    return true;
}

// Runs the outright refusals first and the history, which may ask questions, last, so the clerk is
// not asked to confirm a serial that would be refused anyway. The first failure stops the checks
// that follow.
bool frmFattMatr::VerifUpdate()
{
    Comlin *c = ogComlin();
    // A call that arrives while a check is still running is let through, so the same messages are
    // not raised twice; without an engine the answer is false.
    if (!c || mbInControllo)
        return c != nullptr;
    const QString matricola = matricolaCorrente();
    if (matricola.isEmpty()) {
        avvisoMatr(u"Valore della matricola obbligatorio"_s);
        return false;
    }
    // `osMatrUnica` has three outcomes: "N" skips the search for other articles, "S" makes a find
    // a refusal, and any other value, empty included, makes it a question.
    const bool altroArticolo = !ugualeMatr(dati.contesto.osMatrUnica, u"N"_s);
    const bool controlloTipi = ugualeMatr(dati.contesto.osMatrSegnTipOpe, u"S"_s);
    // From here to the reset below, results go into `esito` rather than being returned at once: an
    // early return would leave the flag on and later rows unchecked.
    mbInControllo = true;
    bool esito = true;
    try {
        // Another line of the invoice holding it with the same type would move the same unit
        // twice: refused as a serial already on this line is.
        if (const std::optional<int> riga = Comune::RigaConMatricola(
                Comune::dittaCorrente(), dati.osFileMatrApp, stato().gsTabDettApp, Funzioni::ValInt(dati.contesto.osAnno),
                Funzioni::ValLong(dati.contesto.osNumRif), Funzioni::ValLong(dati.osRigLiv), matricola, dati.contesto.osTipOpe)) {
            avvisoMatr(Comune::TestoMatricolaInRiga(*riga));
            esito = false;
        }
        // Another invoice not yet posted holding it so would move the same unit: its save would
        // refuse this invoice's, so it is refused here.
        if (esito)
            if (const auto altra = Comune::AltraFatturaConMatricola(
                    Comune::dittaCorrente(), stato().gsTabMatr, Funzioni::ValInt(dati.contesto.osAnno),
                    Funzioni::ValLong(dati.contesto.osNumRif), matricola, dati.contesto.osTipOpe)) {
                avvisoMatr(Comune::TestoMatricolaInAltraFattura(*altra));
                esito = false;
            }
        // Another row of this line holding it, in other letters or with other white space, is the
        // serial already inserted: told in the words of the table's key, which on SQLite folds
        // ASCII letters only.
        if (esito && Comune::MatricolaNellaRiga(Comune::dittaCorrente(), dati.osFileMatrApp,
                                                Funzioni::ValInt(dati.contesto.osAnno),
                                                Funzioni::ValLong(dati.contesto.osNumRif), Funzioni::ValLong(dati.osRigLiv),
                                                matricola, rigaLetta())) {
            avvisoMatr(MsgChiaveDuplicata());
            esito = false;
        }
        // The history is read just when at least one of the two settings calls for it.
        if (esito && (altroArticolo || controlloTipi))
            esito = ControllaStoria(matricola, altroArticolo, controlloTipi);
    } catch (const std::exception &e) {
        // A check that could not be completed counts as failed, so the row is not written
        // unverified.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        esito = false;
    }
    mbInControllo = false;
    // Brings the clerk back to the serial, the one visible column, to correct it.
    if (!esito)
        c->ImpColonnaCorrente(colonna(kColMatricola));
    return esito;
}

bool frmFattMatr::CompletaRiga(bool nuova)
{
    Q_UNUSED(nuova);
    Comlin *c = ogComlin();
    if (!c)
        return false;
    // Every row written belongs to the invoice, the line and the document's movement type,
    // whatever the hidden columns held.
    c->IndColonna(u"Anno"_s, Funzioni::ValInt(txt(240)->text()));
    c->IndColonna(u"NumRif"_s, Funzioni::ValLong(txt(120)->text()));
    c->IndColonna(u"RigLiv"_s, Funzioni::ValLong(dati.osRigLiv));
    // An empty movement type is stored as null, not as an empty text.
    c->IndColonna(u"TipOpe"_s, Funzioni::Vuoto(dati.contesto.osTipOpe) ? QVariant() : QVariant(dati.contesto.osTipOpe));
    // Writes back the trimmed serial, the same value that `VerifUpdate` examined.
    c->IndColonna(kColMatricola, matricolaCorrente());
    // Worked out again at each write from the serial just stored, so the key follows when a serial
    // is typed over another.
    c->IndColonna(u"ChiaveMatr"_s, Comune::ChiaveMatricola(matricolaCorrente()));
    return true;
}

// ---- commands ----

bool frmFattMatr::comandoProprio(const QString &psKey)
{
    if (ugualeMatr(psKey, u"MostraStato"_s)) {
        MostraStato();
        return true;
    }
    if (ugualeMatr(psKey, u"CercaMatr"_s)) {
        // A disabled button makes the command do nothing, yet it is still reported as handled and
        // does not reach the base class.
        if (tolComlin->attivo(u"CercaMatr"_s))
            CercaMatr();
        return true;
    }
    if (ogComlin() && ugualeMatr(psKey, u"Nuovo"_s)) {
        // A new row starts on the serial column, as the other columns are hidden and filled in by
        // `CompletaRiga`.
        ogComlin()->EseguiComando(u"Nuovo"_s, colonna(kColMatricola), false);
        return true;
    }
    return GrigliaDoc::comandoProprio(psKey);
}

void frmFattMatr::MostraStato()
{
    const QString matricola = matricolaCorrente();
    if (matricola.isEmpty()) {
        avvisoMatr(u"Inserire la matricola da cercare"_s);
        return;
    }
    QString testo;
    try {
        const Comune::StatiMatricola stati = Comune::CercaStati(Comune::StoriaMatricola(Comune::dittaCorrente(), matricola),
                                                                dati.osArticolo, {dati.otDataMov, 0, dati.oiAnnoMov});
        testo = Comune::TestoStati(stati);
    } catch (const std::exception &) {
        // Only shown: a failure shows nothing.
        return;
    }
    avvisoMatr(testo);
}

void frmFattMatr::CercaMatr()
{
    Comlin *c = ogComlin();
    // One search at a time: `mFrmCerca` stays set while the child is open, and so must be emptied
    // on every path that ends or fails to open it.
    if (!c || mFrmCerca)
        return;
    // The child works on the same table and the grid is reread after it, so a row still being
    // edited has to be saved first.
    if (c->modello()->inModifica()) {
        avvisoMatr(u"Salvare i dati prima di andare nella gestione matricole"_s);
        return;
    }
    // The list of compatible serials is read and laid out before the window shows.
    const Comune::ClessidraAccesa clessidra;
    mFrmCerca = std::make_unique<frmCercaMatr>();
    frmCercaMatr &f = *mFrmCerca;
    // All these fields are set before `carica` runs inside the opener below.
    f.olNumRegIns = Funzioni::ValLong(dati.contesto.osNumRif);
    f.oiAnnoIns = Funzioni::ValInt(dati.contesto.osAnno);
    f.olNumReg = 0;
    f.oiAnnoMov = dati.oiAnnoMov;
    f.osRigLiv = dati.osRigLiv;
    f.osTipOpe = dati.contesto.osTipOpe;
    f.osMatrGuastoNoScar = dati.contesto.osMatrGuastoNoScar;
    f.osArticolo = dati.osArticolo;
    f.osDescArt = dati.osDescArt;
    f.otDataMov = dati.otDataMov;
    f.osNomeTabIns = dati.osFileMatrApp;
    f.osNomeRegRif = u"NumRif"_s;
    f.osNomeTabDett = stato().gsTabDettApp;
    f.osNomeTabMatr = stato().gsTabMatr;
    f.osKeySec = osKeySec;
    bool aperta = false;
    try {
        // The first function runs when the child is done and reports whether it inserted anything;
        // the second loads it and shows it only if loading succeeded, its false making the opening
        // fail.
        aperta = apriFiglia(&f, [this] { DopoCercaMatr(mFrmCerca && mFrmCerca->obInserite); }, [&f] {
            f.carica();
            if (f.oiLoadOk != 1)
                return false;
            f.show();
            f.raise();
            f.activateWindow();
            return true;
        });
    } catch (...) {
        // Without this, the pointer left behind by a failed opening would block every later
        // search.
        mFrmCerca.reset();
        throw;
    }
    if (!aperta)
        mFrmCerca.reset();
}

void frmFattMatr::DopoCercaMatr(bool pbAgg)
{
    // Taken out of the member at once, so that a new search can be opened from here on.
    std::unique_ptr<frmCercaMatr> finestra = std::move(mFrmCerca);
    setEnabled(true);
    show();
    raise();
    activateWindow();
    // Deletion waits for the event loop, because the child may still be running the code that led
    // to this call.
    if (finestra)
        finestra.release()->deleteLater();
    Comlin *c = ogComlin();
    if (!pbAgg || !c)
        return;
    if (!c->modello()->inModifica()) {
        // Rereads the table so that the serials inserted by the child appear in the grid.
        ButtonComando(u"Aggiorna"_s);
    } else {
        // The row being typed gives way to the serials chosen.
        c->modello()->annullaModifiche();
        dbgRiga->setFocus();
    }
}

bool frmFattMatr::tastoProprio(QKeyEvent *e)
{
    // The keypad flag is ignored, but F10 with Shift, Ctrl or Alt is not taken here and returns
    // false.
    if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The close writes the row being typed and gives the line back to the detail window.
        const Comune::ClessidraAccesa clessidra;
        ButtonComando(u"Chiudi"_s);
        return true;
    }
    return false;
}

