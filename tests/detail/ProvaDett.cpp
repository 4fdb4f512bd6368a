/*
 * Opens the demo company, prepares an invoice's working copy and puts a real detail window on it,
 * so that tests can type and click as a clerk would and then read the results back from the
 * database. SetUp must come first, because the other helpers run on the company key it stores. The
 * overloads of apri create a window and pass it to ricarica, which calls prepara for the locked
 * copy and the context and then opens the window as a child of testata. Windows, lock handle and
 * recorded messages stay in the fixture until TearDown.
 */
#include "ProvaDett.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "support/Attesa.h"
#include "support/DittaMotori.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "support/RisposteCoda.h"

using namespace Qt::Literals::StringLiterals;

namespace provadett {

void DettCore::SetUp()
{
    const Esito<QString> aperta = prova::apriDittaDemo(db, menu, motore(), oggi());
    ASSERT_TRUE(aperta) << aperta.testo().toStdString();
    chiave = *aperta;
    // The tables the program works on, as its start-up names them.
    Impostazioni::ImpTabelle();
    // Codes are decoded on the test's company (a test may put a scripted service in its place).
    zed.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
    // The global state holds a bare pointer to this fixture's member, so TearDown sets it to null
    // before the fixture is destroyed.
    stato().zedOvoro = &zed;
    // The engine's questions and the common services' notices go through the message box too.
    m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    prova::rispondiDaCoda(m_testi, risposte);
}

// The order matters: the windows are destroyed while the company is still open, and the company is
// closed last, after the lock is given back.
void DettCore::TearDown()
{
    m_finestre.clear();
    Messaggi::impostaRisponditore({});
    Domande::imposta(m_interlocutore);
    // The handle is empty when the test never prepared an invoice, and then there is no lock to
    // release.
    if (!chiaveLock.isEmpty())
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    stato().gestDb = nullptr;
    stato().menu = nullptr;
    stato().zedOvoro = nullptr;
    db.ChiudiDb(chiave);
}

// The inner join leaves out invoices without rows, and a tie goes to the lowest number: if
// invoices 4 and 9 both have six rows, the result is 4.
qint32 DettCore::fatturaConRighe()
{
    // A printed invoice takes only descriptive rows: the tests work on one still open to changes.
    return valore(u"SELECT d.NumRif FROM FatDett d JOIN FatTest t ON t.Anno = d.Anno AND t.NumRif = d.NumRif "
                  "WHERE d.Anno = ? AND COALESCE(t.Stato, '') = '' GROUP BY d.NumRif ORDER BY COUNT(*) DESC, d.NumRif LIMIT 1"_s,
                  {kAnno})
        .toInt();
}

bool DettCore::prepara(qint32 numRif, Testata::ContestoDettaglio &c)
{
    if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), u"F"_s, u"la Fattura"_s, kAnno, numRif, u"F"_s, chiaveLock))
        return false;
    QSqlQuery q = db.EseguiParametri(
        chiave,
        u"SELECT DataRif, FattDocumento, PreDoc, NumDoc, DataDoc, GruppoCli, MastroCli, ContoCli, RifCli, Listino, "
        "Moneta, Cambio, Stato, Riepilogativa FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
        {kAnno, numRif});
    if (!q.next())
        return false;
    // The index is the column's position in the SELECT above, so a change to that list must be
    // matched in the assignments below. A null date gives an empty string.
    const auto data = [&](int i) { return q.value(i).toDate().toString(u"dd/MM/yyyy"_s); };
    c.ofrmTest = &testata;
    c.osAnno = QString::number(kAnno);
    c.osNumRif = QString::number(numRif);
    c.osDataRif = data(0);
    c.osFattDocum = q.value(1).toString();
    c.osPreDoc = q.value(2).toString();
    c.osNumDoc = q.value(3).toString();
    c.osDataDoc = data(4);
    // The three parts are joined without a separator: "1", "02" and "003" give "102003".
    c.osIntest = q.value(5).toString() + q.value(6).toString() + q.value(7).toString();
    c.osRiferimClie = q.value(8).toString();
    c.osListino = q.value(9).toString();
    c.osMoneta = q.value(10).toString();
    c.osCambio = q.value(11).toString();
    c.osStato = q.value(12).toString();
    c.osRiepilogativa = q.value(13).toString();
    return true;
}

frmFattDett *DettCore::apri(qint32 numRif) { return apri(numRif, {}); }

frmFattDett *DettCore::apri(qint32 numRif, const std::function<void(Testata::ContestoDettaglio &)> &adatta)
{
    // The window is stored before it is loaded, so one that fails to load also lives until
    // TearDown. Holding it by unique_ptr keeps the returned pointer valid when the vector grows.
    m_finestre.push_back(std::make_unique<frmFattDett>());
    frmFattDett *w = m_finestre.back().get();
    return ricarica(*w, numRif, adatta) ? w : nullptr;
}

bool DettCore::ricarica(frmFattDett &w, qint32 numRif, const std::function<void(Testata::ContestoDettaglio &)> &adatta)
{
    if (numRif == 0)
        numRif = fatturaConRighe();
    Testata::ContestoDettaglio c;
    if (!prepara(numRif, c))
        return false;
    // The test's changes come after the header row has filled the context, so they win, and before
    // the window receives its copy.
    if (adatta)
        adatta(c);
    w.contesto = c;
    w.osRecLock = chiaveLock;
    // The first callback reads obAgg and obOk at the moment it is called, not now. Both hold a
    // reference to the window, which must outlive them.
    const bool aperta = testata.apriFiglia(
        &w, [this, &w] { testata.ritorni.push_back({w.obAgg, w.obOk}); },
        [&w] {
            if (!w.Carica())
                return false;
            w.Mostra();
            return true;
        });
    if (!aperta)
        return false;
    // The keys reach the window's controls only once it is the active window.
    EXPECT_TRUE(prova::finestraAttiva(&w));
    attendiAzioni(w);
    return true;
}

QStringList DettCore::messaggi()
{
    // The swap empties the record, so a second call with no new message in between returns an
    // empty list.
    QStringList t;
    t.swap(m_testi);
    return t;
}

QVariant DettCore::valore(const QString &sql, const QVariantList &par) { return prova::valore(db, chiave, sql, par); }

void DettCore::esegui(const QString &sql, const QVariantList &par) { prova::esegui(db, chiave, sql, par); }

QStringList DettCore::colonna(const QString &tabella, const QString &col, qint32 numRif)
{
    QStringList out;
    // Table and column names cannot be bound as parameters, so they are spliced into the text. A
    // null value becomes an empty string, which keeps one entry per row.
    QSqlQuery q = db.EseguiParametri(
        chiave, u"SELECT %1 FROM %2 WHERE Anno = ? AND NumRif = ? ORDER BY RigDet, RigLiv"_s.arg(col, tabella), {kAnno, numRif});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int DettCore::righe(const QString &tabella, qint32 numRif)
{
    return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tabella), {kAnno, numRif}).toInt();
}

void DettCore::digita(FinestraBase &w, int indice, const QString &testo)
{
    // A box missing from txt is taken from txtm without a further check, so the index must exist
    // in one of the two.
    prova::digita(w.txt.esiste(indice) ? static_cast<QWidget *>(w.txt(indice)) : w.txtm(indice), testo);
}

void DettCore::premi(frmFattDett &w, const QString &chiaveComando)
{
    prova::premi(w.tolLinPag, chiaveComando);
}

void DettCore::attendiAzioni(frmFattDett &w)
{
    // Both conditions are needed, since either a running timer or a state still queued means work
    // is pending. A timeout fails the test but does not stop it.
    EXPECT_TRUE(prova::attendi([&] { return !w.timLinPag.isActive() && w.miStatoTim.empty(); }, 3000));
}

bool DettCore::nuovaRigaMerce(frmFattDett &w, qint32 numRif, const QString &descrizione, const QString &qta)
{
    // The VAT code comes from the working copy, so the invoice must already have been prepared.
    const QString iva = valore(QStringLiteral("SELECT Iva FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Iva IS NOT NULL "
                                              "AND Iva <> '' LIMIT 1"),
                               {kAnno, numRif})
                            .toString();
    premi(w, QStringLiteral("Nuovo"));
    attendiAzioni(w);
    if (w.ogLinPag->Stato() != 2)
        return false;
    digita(w, 23, descrizione);
    digita(w, 130, iva);
    digita(w, 60, QStringLiteral("10"));
    // The quantity is typed last and the row is not saved, so the caller decides what follows.
    // With the price at 10, a quantity of 3.6 should give an amount of 36.
    digita(w, 30, qta);
    return true;
}

}  // namespace provadett
