#include "ProvaFlussi.h"

#include "../shell/FinestreProva.h"
#include "detail/ServiziDett.h"
#include "documents/ServiziDocumenti.h"
#include "header/ServiziTestata.h"
#include "menu/ServerMenu.h"
#include "posting/Movimenti.h"
#include "posting/ServiziRipristino.h"
#include "postingui/ImpiegatoFinestre.h"
#include "print/ServiziStampa.h"
#include "shell/Chiusura.h"
#include "shell/CollegamentoMenu.h"
#include "shell/StatoShell.h"
#include "suite/core/Domande.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClientSocket.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cmath>
#include "support/RisposteCoda.h"

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {

void FlussoCore::SetUp()
{
    // The program's parts, as its entry point installs them.
    Testata::installa();
    Dettaglio::installa();
    Documenti::installa();
    Stampa::installa();
    Ripristino::installa();
    menu = std::make_unique<provamenu::MenuInFilo>(motore());
    const Esito<QString> aperta = db.ApriDb(menu->sorgenteDb());
    ASSERT_TRUE(aperta) << aperta.testo().toStdString();
    k = *aperta;

    Messaggi::azzeraMostrati();
    // From here each text shown goes into m_testi and the answers come from risposte, so a test
    // fills the queue before the action that asks.
    prova::rispondiDaCoda(m_testi, risposte);
    // Both calls hand back what was installed before; TearDown puts it back, so one test's hooks
    // do not reach the next.
    m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    m_impiegato = Sportello::imposta(&ImpiegatoFinestre());
    const QString nome = menu->nome();
    // The name is captured by value, so the factory holds no reference to the fixture or to the
    // menu object.
    scMenuComandiClie::fabbricaMenuClient() = [nome]() -> std::shared_ptr<MenuClient> {
        return MenuClientSocket::connetti(nome, 2000);
    };
    // The end of the program is observed, not the test's event loop quit.
    Chiusura::fineProgramma() = [] {};
    // A modal dialog runs its own event loop, and this timer still fires inside it. That is what
    // lets the guard close a window while the test's own call is blocked waiting for it.
    m_guardia.setInterval(500);
    QObject::connect(&m_guardia, &QTimer::timeout, [this] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (d->windowTitle() == u"Aiuto"_s) {
            // The clerk leaves a lookup with Esc, choosing nothing.
            ++ricercheChiuse;
            // windowHandle() is null until the dialog has a native window, hence the check. The
            // parent is read before Esc, while the lookup is still open.
            sopraCuiRicerca = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        // A window a test acts on itself (it watches every few milliseconds) is let be for one
        // tick: only a window still open at the next one was expected by nobody.
        if (m_modaleVista != d) {
            // With a tick every 500 ms, a dialog opened at 300 ms is noted at 500 and rejected at
            // 1000, so a test has between half a second and one second to deal with its own. The
            // QPointer turns null when the dialog is destroyed, so a later dialog at the same
            // address is not taken for the old one.
            m_modaleVista = d;
            return;
        }
        ADD_FAILURE() << "finestra modale inattesa: " << d->windowTitle().toStdString();
        // The failure is recorded without stopping the test; rejecting the dialog ends its loop,
        // so the blocked call returns.
        d->reject();
    });
    m_guardia.start();
}

void FlussoCore::TearDown()
{
    // The shell and its windows go first, while the hooks, the connection and the menu they may
    // use still exist. The connection is closed before the menu that supplied its source.
    rilasciaShell();
    provashell::chiudiFinestre();
    Messaggi::impostaRisponditore({});
    Domande::imposta(m_interlocutore);
    Sportello::imposta(m_impiegato);
    db.ChiudiDb(k);
    menu.reset();
}

frmFattTest *FlussoCore::avviaProgramma(const QString &voce)
{
    // The command line the menu gives the program of the entry.
    QString riga;
    // riga is filled by reference and read right after, which relies on nelFilo returning only
    // once the lambda has run. If two entries share the description, the last one wins.
    menu->nelFilo([&](Menu::ServerMenu &s) {
        for (const Menu::Voce &v : s.stato().voci)
            if (v.descrizione == voce)
                riga = u"/M%1 /P%2 %3"_s.arg(v.opzM, v.opzP, v.info.osParam);
    });
    EXPECT_FALSE(riga.isEmpty()) << voce.toStdString();
    if (!provashell::avviaEAttendi(riga, 30000)) {
        ADD_FAILURE() << "il programma non si è avviato: " << testi().join(u'|').toStdString();
        return nullptr;
    }
    // The window the start opened shows once the event loop has served its show.
    QWidget *finestra = nullptr;
    // One of three invoice windows may open, depending on the entry. The wait ends as soon as one
    // is visible, or after 5000 ms with finestra still null.
    prova::attendi([&] {
        for (QPointer<QWidget> p : {shell().gfrmFattAcc, shell().gfrmFattDett, shell().gfrmFattDir})
            if (p && p->isVisible())
                finestra = p.data();
        return finestra != nullptr;
    }, 5000);
    // The cast gives null both for no window and for a window of another type, so a single check
    // covers the two cases.
    auto *w = qobject_cast<frmFattTest *>(finestra);
    if (!w) {
        ADD_FAILURE() << "nessuna finestra della fattura aperta: " << testi().join(u'|').toStdString();

        return nullptr;
    }
    w->activateWindow();
    // The keys reach the window's boxes only once it is the active window.
    EXPECT_TRUE(prova::finestraAttiva(w));
    // Opening the window may itself start a command; the caller gets the window only when that has
    // ended.
    comandoFinito(*w);
    return w;
}

// ---- header ----

void attiva(QWidget &w)
{
    if (w.isActiveWindow())
        return;
    w.activateWindow();
    EXPECT_TRUE(prova::finestraAttiva(&w));
}

void FlussoCore::scrivi(frmFattTest &w, int indice, const QString &testo)
{
    attiva(w);
    QLineEdit *box = w.txt(indice);
    // Keys need a visible box, so the page holding it is brought to the front. A box that lies on
    // none of the seven pages leaves the current page as it is.
    for (int p = 0; p < 7; ++p)
        if (w.PicPagine[static_cast<size_t>(p)]->isAncestorOf(box))
            w.TasPagine->setCurrentIndex(p);
    prova::digita(box, testo);
}

void FlussoCore::premi(frmFattTest &w, const QString &chiave) { prova::premi(w.tolComPag, chiave); }

int FlussoCore::programmaDiStampa(int numRif)
{
    // Exactly one print request must be queued for the invoice: none means the command did
    // nothing, two would mean it queued twice.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM DocDaElab WHERE Anno = ? AND NumReg = ? AND Comando = 'S'"_s, {kAnno, numRif})
                  .toInt(),
              1);
    // Stays false both when Stafat was never launched and when it was launched with another
    // command, so the check below catches either.
    bool richiesta = false;
    menu->nelFilo([&](Menu::ServerMenu &s) {
        if (Menu::Lancio *l = s.stato().ultimoLancio(u"Stafat"_s)) {
            richiesta = l->comando == u"SelezioneDaFile"_s;
            l->partito = Menu::Lancio::Partito;
        }
    });
    EXPECT_TRUE(richiesta);
    // The request is consumed before the posting, so that a second print of the same invoice again
    // finds exactly one row.
    esegui(u"DELETE FROM DocDaElab WHERE Anno = ? AND NumReg = ?"_s, {kAnno, numRif});
    // Movements are numbered within the year: the highest number plus one, or 1 when the year has
    // none.
    const int numReg = valore(u"SELECT COALESCE(MAX(NumReg), 0) + 1 FROM MovMagTes WHERE Anno = ?"_s, {kAnno}).toInt();
    const QDate data(2025, 3, 14);
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, Moneta, Cambio, ImportoSpese, "
           "GruppoCliFor, MastroCliFor, ContoCliFor, DataDoc) SELECT Anno, ?, 'VEN', ?, '01', 'Euro', 1, 0, GruppoCli, "
           "MastroCli, ContoCli, ? FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
           {numReg, data, data, kAnno, numRif});
    // Only rows of type 'A' whose article has ArtMag 'S' become movement rows, so descriptive
    // lines are left out. ValLire is the euro total at the fixed rate: 10.00 becomes 19362.70.
    // RigLiv is carried over unchanged because the serials copied next refer to it.
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, UM, ValUnitario, ValTotale, "
           "ValLire, ValEuro, FlagStato) SELECT Anno, ?, RigLiv, RigDet, Articolo, Qta, Qta, UM, ValUnitario, ValTotale, "
           "ValTotale * 1936.27, ValTotale, '0' FROM FatDett WHERE Anno = ? AND NumRif = ? AND TipoRiga = 'A' "
           "AND Articolo IN (SELECT Articolo FROM Articoli WHERE ArtMag = 'S')"_s,
           {numReg, kAnno, numRif});
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT Anno, ?, RigLiv, Matricola, TipOpe "
           "FROM FatMatr WHERE Anno = ? AND NumRif = ?"_s,
           {numReg, kAnno, numRif});
    GestRec rec;
    QString tes, righe;
    int16_t modo = ::Movimenti::ModoErrore::Ferma;
    // The movement's header, rows and serials must already be stored, since AggMov is given only
    // the year and number to find them. It must return 0; the two record sets named in tes and
    // righe are then closed here.
    EXPECT_EQ(::Movimenti::AggMov(kAnno, numReg, rec, u"D"_s, true, tes, righe, false, u"0"_s, modo), 0);
    rec.ChiudiRec(righe);
    rec.ChiudiRec(tes);
    // The invoice is marked last, once the movement it points to exists and has been posted.
    esegui(u"UPDATE FatTest SET Stato = 'S', AnnoMovim = ?, NumMovim = ? WHERE Anno = ? AND NumRif = ?"_s,
           {kAnno, numReg, kAnno, numRif});
    return numReg;
}

void FlussoCore::comandoFinito(frmFattTest &w)
{
    // timComPag is active while a command still has work to do. Typing or clicking before it stops
    // would reach the window in the middle of that work.
    EXPECT_TRUE(prova::attendi([&] { return !w.timComPag.isActive(); }, 5000));
}

void FlussoCore::nuovaFattura(frmFattTest &w)
{
    scrivi(w, 10, u"0"_s);
    premi(w, u"Ricerca"_s);
    // StatoPagina is 2 for a new invoice and 1 for a stored one, as mostraFattura expects; at 0
    // the page is ready for a search.
    EXPECT_EQ(w.ogComPag.StatoPagina(), 2) << testi().join(u'|').toStdString();
    comandoFinito(w);
}

frmFattTestLis *FlussoCore::listaCercata(frmFattTest &w)
{
    prova::premi(w.tolComPag, u"Lista"_s);
    frmFattTestLis *l = w.ofrmFattTestLis;
    if (!l || !l->isVisible()) {
        ADD_FAILURE() << "la lista non si vede: " << testi().join(u'|').toStdString();
        return nullptr;
    }
    EXPECT_TRUE(prova::finestraAttiva(l));
    l->tolComlin->pulsante(u"Ricerca"_s)->trigger();
    return l;
}

int FlussoCore::rigaDi(frmFattTestLis &l, int numRif)
{
    ModelloRighe *m = l.ogComlin.modello();
    // The count is completed first because the loop is bounded by rowCount(). The year is compared
    // too, since numbers restart each year and two invoices may share one.
    m->completaConteggio();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->valore(r, m->colonna(u"NumRif"_s)).toInt() == numRif && m->valore(r, m->colonna(u"Anno"_s)).toInt() == kAnno)
            return r;
    return -1;
}

void FlussoCore::mostraFattura(frmFattTest &w, int numRif)
{
    // "Ricerca" on a shown invoice starts a new search.
    if (w.ogComPag.StatoPagina() != 0) {
        premi(w, u"Ricerca"_s);
        comandoFinito(w);
    }
    scrivi(w, 10, QString::number(numRif));
    scrivi(w, 20, QString::number(kAnno));
    premi(w, u"Ricerca"_s);
    EXPECT_EQ(w.ogComPag.StatoPagina(), 1) << testi().join(u'|').toStdString();
    comandoFinito(w);
}

void FlussoCore::cliente(frmFattTest &w, const QString &codice)
{
    // The code is typed without dashes, 15-01-0008 as 15010008. The Tab then leaves the box, as a
    // clerk would, so that the code is taken up.
    scrivi(w, 80, QString(codice).remove(u'-'));
    QTest::keyClick(w.txt(80), Qt::Key_Tab);
}

frmFattDett *FlussoCore::dettaglio(frmFattTest &w)
{
    auto *d = qobject_cast<frmFattDett *>(w.ofrmFattDett);
    if (!d || !d->isVisible())
        return nullptr;
    // The keys reach the window's boxes once it is the active window and its opening has run.
    EXPECT_TRUE(prova::finestraAttiva(d));
    azioniFinite(*d);
    return d;
}

// ---- detail ----

void FlussoCore::scrivi(frmFattDett &w, int indice, const QString &testo)
{
    attiva(w);
    // The window's boxes are in two sets, txt and txtm; an index found in txt is taken from there,
    // any other from txtm. The cast gives both branches one type.
    prova::digita(w.txt.esiste(indice) ? static_cast<QWidget *>(w.txt(indice)) : w.txtm(indice), testo);
}

void FlussoCore::esci(frmFattDett &w, int indice)
{
    QWidget *box = w.txt.esiste(indice) ? static_cast<QWidget *>(w.txt(indice)) : w.txtm(indice);
    QTest::keyClick(box, Qt::Key_Tab);
    azioniFinite(w);
}

void FlussoCore::premi(frmFattDett &w, const QString &chiave) { prova::premi(w.tolLinPag, chiave); }

void FlussoCore::azioniFinite(frmFattDett &w)
{
    // Both conditions are needed: the timer may be idle while miStatoTim still holds actions, and
    // the last action may be off the list while the timer is still running.
    EXPECT_TRUE(prova::attendi([&] { return !w.timLinPag.isActive() && w.miStatoTim.empty(); }, 5000));
}

void FlussoCore::rigaArticolo(frmFattDett &w, const QString &articolo, const QString &qta, const QString &sconto)
{
    // Each box is left with Tab and its actions awaited before the next is typed, so what the
    // article brings in cannot overwrite the quantity or discount typed after it.
    premi(w, u"Nuovo"_s);
    azioniFinite(w);
    scrivi(w, 20, articolo);
    esci(w, 20);
    scrivi(w, 30, qta);
    esci(w, 30);

    if (!sconto.isEmpty()) {
        scrivi(w, 80, sconto);
        esci(w, 80);
    }
    premi(w, u"Salva"_s);
    azioniFinite(w);
}

void FlussoCore::rigaDescrittiva(frmFattDett &w, const QString &testo)
{
    premi(w, u"Nuovo"_s);
    azioniFinite(w);
    // The clerk turns the new goods row into a descriptive one and writes its text.
    QTest::mouseClick(w.ComTipoRiga[0], Qt::LeftButton);
    azioniFinite(w);
    scrivi(w, 23, testo);
    premi(w, u"Salva"_s);
    azioniFinite(w);
}

int FlussoCore::fatturaAccompagnatoria(frmFattTest &w)
{
    nuovaFattura(w);
    cliente(w, u"15-01-0008"_s);
    return righeAccompagnatoria(w);
}

int FlussoCore::righeAccompagnatoria(frmFattTest &w)
{
    // Each line takes its article's VAT code: the header's code is cleared.
    scrivi(w, 270, QString());
    QTest::keyClick(w.txt(270), Qt::Key_Tab);
    // The saved header goes on to its lines by itself.
    premi(w, u"Salva"_s);
    comandoFinito(w);
    frmFattDett *d = dettaglio(w);
    if (!d) {
        ADD_FAILURE() << "il dettaglio non si è aperto: " << testi().join(u'|').toStdString();
        return 0;
    }
    rigaArticolo(*d, u"VIT-M6-30"_s, u"10"_s, u"10+5"_s);
    rigaArticolo(*d, u"MAN-FAI"_s, u"2"_s);
    rigaDescrittiva(*d, u"Consegna a mezzo corriere"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(w);
    // The number is read after saving: the box held 0 when the invoice was begun. A caller gets 0
    // when the lines window did not open.
    return w.txt(10)->text().toInt();
}

void FlussoCore::vaiARiga(frmFattDett &w, const QString &articolo)
{
    attiva(w);
    QAbstractItemModel *m = w.dbgRiga->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == articolo) {
                const QModelIndex i = m->index(r, c);
                // The row must be scrolled into view first, because visualRect of a row out of
                // sight gives a point outside the viewport and the click would miss. Item views
                // take mouse events on the viewport, not on the widget itself.
                w.dbgRiga->scrollTo(i);
                QTest::mouseClick(w.dbgRiga->viewport(), Qt::LeftButton, {}, w.dbgRiga->visualRect(i).center());
                azioniFinite(w);
                return;
            }
    ADD_FAILURE() << "nessuna riga di " << articolo.toStdString();
}

frmFattDett *FlussoCore::nuovaConDettaglio(frmFattTest &w, const QString &codice)
{
    nuovaFattura(w);
    cliente(w, codice);
    scrivi(w, 270, QString());
    QTest::keyClick(w.txt(270), Qt::Key_Tab);
    premi(w, u"Salva"_s);
    comandoFinito(w);
    frmFattDett *d = dettaglio(w);
    if (!d)
        ADD_FAILURE() << "il dettaglio non si è aperto: " << testi().join(u'|').toStdString();
    return d;
}

int FlussoCore::nuovaAllAltroBanco(const QString &codice)
{
    // While this object lives, the program started below works on its own state and the first
    // desk's shell stays untouched. rilasciaShell must therefore run before it goes out of scope,
    // on the failure path too.
    prova::StatoProprio secondo;
    int numero = 0;
    if (frmFattTest *b = avviaProgramma(u"Fatture accompagnatorie"_s)) {
        if (frmFattDett *d = nuovaConDettaglio(*b, codice)) {
            numero = b->txt(10)->text().toInt();
            rigaArticolo(*d, u"MAN-FAI"_s, u"1"_s);
            premi(*d, u"Chiudi"_s);
            comandoFinito(*b);
        }
    } else {
        ADD_FAILURE() << "il secondo programma non si è avviato";
    }
    rilasciaShell();
    return numero;
}

// ---- due dates ----

void FlussoCore::cella(frmSpeseDoc &s, const QString &campo, const QString &testo)
{
    // The cell is found through the grid's current row, so the caller must already be on the row
    // to change.
    Comlin &c = *s.ogComlin();
    const QModelIndex i = c.modello()->index(c.RigaCorrente(), s.colonna(campo));
    QTest::mouseClick(s.dbgRiga->viewport(), Qt::LeftButton, {}, s.dbgRiga->visualRect(i).center());
    QTest::keyClick(s.dbgRiga, Qt::Key_Space);
    // The Space key has opened the cell's editor, which now has the focus. If it did not open, the
    // assertion leaves this function only; the calling test goes on unless it checks.
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr) << campo.toStdString();
    e->selectAll();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
}

frmFattScadenze *FlussoCore::finestraScadenze(frmFattTest &w)
{
    auto *s = qobject_cast<frmFattScadenze *>(w.ofrmScadenze);
    if (!s || !s->isVisible())
        return nullptr;
    EXPECT_TRUE(prova::finestraAttiva(s));
    return s;
}

void FlussoCore::rigeneraScadenze(frmFattTest &w, const QString &data)
{
    frmFattScadenze *s = finestraScadenze(w);
    if (!s) {
        premi(w, u"Scadenziario"_s);
        s = finestraScadenze(w);
    }
    if (!s) {
        ADD_FAILURE() << "lo scadenziario non si è aperto: " << testi().join(u'|').toStdString();
        return;
    }
    // A date already present is kept, and the data argument is then ignored.
    if (s->txt(10)->text().isEmpty()) {
        attiva(*s);
        prova::digita(s->txt(10), data);
        QTest::keyClick(s->txt(10), Qt::Key_Tab);
    }
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    QWidget *fuoco = QApplication::focusWidget();
    // F10 goes to the focused box as real keys do, or to the window itself when the focus is
    // elsewhere. The window must be closed by the time the key has been handled.
    QTest::keyClick(fuoco && fuoco->window() == s ? fuoco : static_cast<QWidget *>(s), Qt::Key_F10);
    EXPECT_FALSE(s->isVisible());
    comandoFinito(w);
}

// ---- database ----

QVariant FlussoCore::valore(const QString &sql, const QVariantList &par) { return prova::valore(db, k, sql, par); }

void FlussoCore::esegui(const QString &sql, const QVariantList &par) { prova::esegui(db, k, sql, par); }

int FlussoCore::righe(const QString &tabella, int numRif)
{
    // SQL parameters cannot stand for a table name, so it is put into the text; callers must pass
    // a plain table name.
    return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tabella), {kAnno, numRif}).toInt();
}

qint64 FlussoCore::centesimi(const QString &colonna, int numRif)
{
    const QVariant v = valore(u"SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s.arg(colonna), {kAnno, numRif});
    // Rounding is needed because the product may fall just short: 1.15 * 100.0 is
    // 114.99999999999999 as a double and would be cut to 114, while llround gives 115.
    return std::llround(v.toDouble() * 100.0);
}

QStringList FlussoCore::righeFattura(int numRif, const QString &tabella)
{
    QStringList out;
    QSqlQuery q = db.EseguiParametri(
        k,
        u"SELECT TipoRiga, Articolo, Descrizione, Qta, ValUnitario, ScontoTot, Iva, ValTotale FROM %1 "
        "WHERE Anno = ? AND NumRif = ? ORDER BY RigDet, RigLiv"_s.arg(tabella),
        {kAnno, numRif});
    // Null becomes an empty field and zero becomes 0.00, so a comparison tells a missing amount
    // from a zero one.
    const auto numero = [](const QVariant &v) {
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
    };
    while (q.next()) {
        // A row of type D has its description in the second field instead of the article. Two
        // pieces of MAN-FAI begin "A|MAN-FAI|2.00|".
        const bool descrittiva = q.value(0).toString() == u"D"_s;
        out << QStringList{q.value(0).toString(), descrittiva ? q.value(2).toString() : q.value(1).toString(),
                           numero(q.value(3)), numero(q.value(4)), q.value(5).toString(), q.value(6).toString(),
                           numero(q.value(7))}
                   .join(u'|');
    }
    return out;
}

QStringList FlussoCore::impronta(int numRif)
{
    // For an invoice that does not exist the result is three "0" entries, not an empty list.
    QStringList p = righeFattura(numRif);
    for (const QString &c : {u"TotImpon"_s, u"TotIva"_s, u"TotDocum"_s})
        p << QString::number(centesimi(c, numRif));
    return p;
}

QStringList FlussoCore::speseFattura(int numRif)
{
    QStringList out;
    QSqlQuery q = db.EseguiParametri(
        k, u"SELECT Spesa, Iva, Importo FROM FatSpese WHERE Anno = ? AND NumRif = ? ORDER BY Riga"_s, {kAnno, numRif});
    while (q.next())
        out << u"%1|%2|%3"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                 QString::number(q.value(2).toDouble(), 'f', 2));
    return out;
}

QStringList FlussoCore::scadenzeFattura(int numRif)
{
    QStringList out;
    // IdRiga settles the order of instalments due on the same day, so the list comes out the same
    // at each reading.
    QSqlQuery q = db.EseguiParametri(
        k, u"SELECT DataScad, Importo FROM FatScadenze WHERE Anno = ? AND NumRif = ? ORDER BY DataScad, IdRiga"_s,
        {kAnno, numRif});
    while (q.next())
        out << u"%1|%2"_s.arg(q.value(0).toDate().toString(u"dd/MM/yyyy"_s),
                              QString::number(q.value(1).toDouble(), 'f', 2));
    return out;
}

int FlussoCore::blocchi(int numRif)
{
    return valore(u"SELECT COUNT(*) FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, numRif}).toInt();
}

int FlussoCore::righeDiLavoro(int numRif)
{
    int n = 0;
    for (const QString &t : {u"FatDettApp"_s, u"FatLivApp"_s, u"FatMatrApp"_s, u"FatDetFeApp"_s})
        n += righe(t, numRif);
    // This table names the invoice number NumReg instead of NumRif, so righe() cannot count it.
    n += valore(u"SELECT COUNT(*) FROM FattRintracciaApp WHERE Anno = ? AND NumReg = ?"_s, {kAnno, numRif}).toInt();
    return n;
}

int FlussoCore::righeOvunque(int numRif)
{
    // A result of 0 means that none of the tables counted here holds a row for the invoice, which
    // is how a test can check a complete deletion.
    int n = righeDiLavoro(numRif) + blocchi(numRif);
    for (const QString &t : {u"FatTest"_s, u"FatDett"_s, u"FatLiv"_s, u"FatMatr"_s, u"FatSpese"_s, u"FatScadenze"_s,
                             u"FatTestFe"_s, u"FatDetFe"_s})
        n += righe(t, numRif);
    n += valore(u"SELECT COUNT(*) FROM FattRintraccia WHERE Anno = ? AND NumReg = ?"_s, {kAnno, numRif}).toInt();
    n += valore(u"SELECT COUNT(*) FROM FatAccum WHERE FatAnno = ? AND FatNumRif = ?"_s, {kAnno, numRif}).toInt();
    return n;
}

int FlussoCore::prossimoNumero()
{
    // An empty year gives 0 + 1 = 1. Nothing is reserved, so the number holds only until another
    // invoice is saved.
    return valore(u"SELECT COALESCE(MAX(NumRif), 0) + 1 FROM FatTest WHERE Anno = ?"_s, {kAnno}).toInt();
}

void FlussoCore::guasto(const QString &tabella, const QString &operazione)
{
    // The trigger fires for each row, so a statement that touches no rows still succeeds. Its name
    // depends on the table alone: a table can have one fault at a time, and riparaGuasto must lift
    // it before another is set.
    if (motore() == Motore::SQLite) {
        esegui(u"CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s.arg(tabella, operazione));
    } else {
        // PostgreSQL triggers need a function to call. One serves all tables, and OR REPLACE lets
        // a second fault reuse it.
        esegui(u"CREATE OR REPLACE FUNCTION guasto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$ "
               "LANGUAGE plpgsql"_s);
        esegui(u"CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_f()"_s.arg(tabella, operazione));
    }
}

void FlussoCore::riparaGuasto(const QString &tabella)
{
    // PostgreSQL names triggers within their table, so there the DROP must also say which table.
    esegui(motore() == Motore::SQLite ? u"DROP TRIGGER guasto_%1"_s.arg(tabella) : u"DROP TRIGGER guasto_%1 ON %1"_s.arg(tabella));
}

QStringList FlussoCore::testi()
{
    QStringList t;
    // Swapping with an empty list returns the texts and clears the record in one step, so a
    // failure message that calls this also uses them up.
    t.swap(m_testi);
    return t;
}

}  // namespace provaflussi
