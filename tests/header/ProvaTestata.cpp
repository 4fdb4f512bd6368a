/*
 * Opens the demo company for each test, drives header windows through keystrokes and toolbar
 * clicks, and takes everything down again. SetUp has to come first, because it opens the database
 * and puts the decoding service into the program state. Windows are created and recorded by apri;
 * mostra and nuova build on it, run a "Ricerca" and wait for the command timer to stop. Message
 * texts gather in one list until a test takes them.
 */
#include "ProvaTestata.h"

#include "shell/Impostazioni.h"
#include "shell/StatoShell.h"
#include "support/Attesa.h"
#include "support/DittaMotori.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include "support/RisposteCoda.h"

using namespace Qt::Literals::StringLiterals;

namespace provatestata {

int ZedOvoroProva::ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *attiva,
                             const QVariantList &selettore, int &scelto, const QVariant &valore, const QString &campi,
                             const Filtro &filtro)
{
    // Recorded before the branches, so searches in the real window are listed too.
    ricerche.push_back({tipo, selettore, valore});
    if (finestraVera)
        return ZedOvoroDb::ApriAiuto(tipo, codice, descrizione, tasto, attiva, selettore, scelto, valore, campi, filtro);
    // With no scripted code the boxes and scelto stay as the caller passed them; the return value
    // is 0 either way, so a pick shows only in those.
    if (scelta.first.isEmpty())
        return 0;
    ZedOvoroControlli::scrivi(codice, scelta.first);
    ZedOvoroControlli::scrivi(descrizione, scelta.second);
    scelto = -1;
    return 0;
}

void TestataCore::SetUp()
{
    const Esito<QString> aperta = prova::apriDittaDemo(db, menu, motore(), oggi());
    // A failure leaves here, before the result is dereferenced for the key.
    ASSERT_TRUE(aperta) << aperta.testo().toStdString();
    chiave = *aperta;
    menu.impostaVar(u"Ditta.InstFattDett"_s, u"S"_s);
    decodifica.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
    stato().zedOvoro = &decodifica;
    // The tables the program works on, as its start-up names them.
    Impostazioni::ImpTabelle();
    prova::rispondiDaCoda(m_testi, risposte);
}

void TestataCore::TearDown()
{
    // A window already destroyed has a null QPointer, and deleting null does nothing. Windows go
    // before the database is closed.
    for (const QPointer<frmFattTest> &w : m_finestre)
        delete w.data();
    m_finestre.clear();
    Messaggi::impostaRisponditore({});
    // The windows the program keeps for the whole run (the progress window of a long save among
    // them) belong to this test's state: they go with it.
    rilasciaShell();
    db.ChiudiDb(chiave);
}

frmFattTest *TestataCore::apri(const QString &tipo, bool attendiAttiva)
{
    auto *w = new frmFattTest;
    m_finestre << w;
    w->osFattAcc = tipo;
    w->carica();
    // The failed window is already in m_finestre, so TearDown still deletes it.
    if (w->oiLoadOk != 1)
        return nullptr;
    w->show();
    w->activateWindow();
    // The keys reach the window's controls only once it is the active window.
    if (attendiAttiva) {
        EXPECT_TRUE(prova::finestraAttiva(w));
    }
    return w;
}

QStringList TestataCore::messaggi()
{
    QStringList t;
    t.swap(m_testi);
    return t;
}

QVariant TestataCore::valore(const QString &sql, const QVariantList &par) { return prova::valore(db, chiave, sql, par); }

void TestataCore::esegui(const QString &sql, const QVariantList &par) { prova::esegui(db, chiave, sql, par); }

void TestataCore::digita(FinestraBase &w, int indice, const QString &testo)
{
    prova::digita(w.txt(indice), testo);
}

frmFattTest *TestataCore::mostra(const QString &tipo, int numRif)
{
    frmFattTest *w = apri(tipo);
    if (!w)
        return nullptr;
    digita(*w, 10, QString::number(numRif));
    digita(*w, 20, QString::number(oggi().year()));
    premi(*w, QStringLiteral("Ricerca"));
    // The message list is read here only on failure; the call below empties it on success.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    messaggi();
    comandoFinito(*w);
    return w;
}

frmFattTest *TestataCore::nuova(const QString &tipo)
{
    frmFattTest *w = apri(tipo);
    if (!w)
        return nullptr;
    digita(*w, 10, QStringLiteral("0"));
    premi(*w, QStringLiteral("Ricerca"));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
    comandoFinito(*w);
    return w;
}

void TestataCore::scrivi(frmFattTest &w, int indice, const QString &testo)
{
    // Page and tab share the same index, 0 to 6.
    for (int p = 0; p < 7; ++p)
        if (w.PicPagine[p]->isAncestorOf(w.txt(indice)))
            w.TasPagine->setCurrentIndex(p);
    digita(w, indice, testo);
}

void TestataCore::premi(frmFattTest &w, const QString &chiaveComando)
{
    prova::premi(w.tolComPag, chiaveComando);
}

void TestataCore::comandoFinito(frmFattTest &w)
{
    // Waits at most 3000 ms; a timeout fails the test but does not stop it.
    EXPECT_TRUE(prova::attendi([&] { return !w.timComPag.isActive(); }, 3000));
}

}  // namespace provatestata
