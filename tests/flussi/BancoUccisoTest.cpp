// The invoice's lock where a desk's program ends or loses it:
//  - a clerk's program killed outright (SIGKILL) with the invoice's detail open, inside the
//    header's save, or while the due dates' window opens, leaves its lock row; the clerk's next
//    run at the same terminal takes that lock over and goes on with the invoice (F10, the save,
//    the due dates), and leaves no lock row behind for the unlock utility;
//  - a desk whose lock row was taken away throws nothing away of the working copy the other desk
//    of the same user now edits under its own lock;
//  - a desk whose lock row was taken away writes no line of that copy, and its header, which
//    learnt the lock is gone, writes nothing either, however often the clerk tries;
//  - F10 on a header whose save moves the due dates opens the lines, and the due dates follow
//    their close; no working row outlives the lock.
#include "ProvaFlussi.h"

#include "common/Blocchi.h"
#include "common/SbloccoDocumenti.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/MenuClientFinto.h"
#include "support/AltroBanco.h"

#include <QProcess>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace bancouccisotest {
namespace {

// Where the clerk's program is killed, and the clerk's first command on the invoice in the next run.
struct CasoUcciso {
    const char *nome;
    const char *dove;     // as prova_banco takes it
    const char *comando;  // the next run's first command on the invoice
};
void PrintTo(const CasoUcciso &c, std::ostream *os) { *os << c.nome; }

// The fixture of these paths: the due dates' window the header opens after the lines closed as
// it is.
template <class P>
class SuBanco : public FlussoCon<P> {
protected:
    void chiudiScadenze(frmFattTest &w)
    {
        if (frmFattScadenze *s = FlussoCore::finestraScadenze(w)) {
            s->close();
            FlussoCore::comandoFinito(w);
        }
    }
};

class BancoUcciso : public SuBanco<std::tuple<Motore, CasoUcciso>> {
protected:
    const CasoUcciso &caso() const { return std::get<1>(GetParam()); }

    // The clerk's program on invoice `numRif`, signed in as the program of the test is, killed
    // once it stands `dove`.
    void uccisoSullaFattura(int numRif, const QString &dove)
    {
        QProcess p;
        p.start(QStringLiteral(FATTURE_PROVA_BANCO),
                {menu->sorgenteDb(), stato().menu->NomeUtente(), stato().menu->NomeTerminale(), QString::number(kAnno),
                 QString::number(numRif), dove});
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
        bool pronto = false;
        while (!pronto && p.waitForReadyRead(60000))
            while (p.canReadLine())
                pronto = pronto || p.readLine().trimmed() == "pronto";
        ASSERT_TRUE(pronto) << p.readAllStandardError().toStdString();
        p.kill();  // SIGKILL: no handler, no clean-up
        ASSERT_TRUE(p.waitForFinished(30000));
    }

    // The lines' first row (VIT-M6-30) from 10 to 20 boxes, saved, the window closed.
    void ventiScatole(frmFattTest &w)
    {
        frmFattDett *d = dettaglio(w);
        ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
        ASSERT_EQ(d->txt(20)->text(), u"VIT-M6-30"_s);
        scrivi(*d, 30, u"20"_s);
        esci(*d, 30);
        premi(*d, u"Salva"_s);
        azioniFinite(*d);
        premi(*d, u"Chiudi"_s);
        comandoFinito(w);
        chiudiScadenze(w);
    }
};

TEST_P(BancoUcciso, LaCorsaSeguenteAlloStessoTerminaleRiprendeLaFatturaELaSalva)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int fattura = fatturaAccompagnatoria(*w);
    chiudiScadenze(*w);
    ASSERT_EQ(blocchi(fattura), 0);
    const QStringList prima = righeFattura(fattura);
    testi();

    uccisoSullaFattura(fattura, QString::fromLatin1(caso().dove));
    ASSERT_EQ(blocchi(fattura), 1);

    const QString comando = QString::fromLatin1(caso().comando);
    if (comando == u"Salva") {
        // The header's change saved under the lock the killed program left.
        scrivi(*w, 90, u"ORD-77"_s);
        premi(*w, u"Salva"_s);
        comandoFinito(*w);
        EXPECT_EQ(testi(), QStringList());
        EXPECT_EQ(valore(u"SELECT RifCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, fattura}),
                  QVariant(u"ORD-77"_s));
        EXPECT_EQ(blocchi(fattura), 0);
    } else if (comando == u"Scadenziario") {
        premi(*w, u"Scadenziario"_s);
        ASSERT_NE(finestraScadenze(*w), nullptr) << testi().join(u'|').toStdString();
        EXPECT_EQ(testi(), QStringList());
        chiudiScadenze(*w);
        EXPECT_EQ(blocchi(fattura), 0);
    }

    // F10: the lines open on the stored invoice (the killed edit's 99 boxes gone), and their
    // change is stored with the totals.
    premi(*w, u"Dettaglio"_s);
    EXPECT_EQ(testi(), QStringList());
    ASSERT_NE(dettaglio(*w), nullptr);
    EXPECT_EQ(valore(u"SELECT Qta FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Articolo = 'VIT-M6-30'"_s,
                     {kAnno, fattura})
                  .toDouble(),
              10.0);
    ventiScatole(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_NE(righeFattura(fattura), prima);
    EXPECT_EQ(righeFattura(fattura).value(0), u"A|VIT-M6-30|20.00|4.80|10+5|22|82.08"_s);
    EXPECT_EQ(centesimi(u"TotDocum"_s, fattura), 14063);

    // Then a change of the header, saved.
    scrivi(*w, 90, u"ORD-78"_s);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    chiudiScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(valore(u"SELECT RifCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, fattura}),
              QVariant(u"ORD-78"_s));

    // Nothing is left for the unlock utility, nor a working row.
    EXPECT_EQ(blocchi(fattura), 0);
    EXPECT_EQ(righeDiLavoro(fattura), 0);
    EXPECT_TRUE(Comune::ElencaBlocchi(db, k, stato().menu->NomeTerminale()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, BancoUcciso,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoUcciso{"con il dettaglio aperto", "dettaglio", "Dettaglio"},
                                         CasoUcciso{"dentro il salvataggio della testata", "salva", "Salva"},
                                         CasoUcciso{"mentre si apre lo scadenziario", "scadenze", "Scadenziario"})),
    prova::nomeMotoreCaso);

class DueBanchiStessoUtente : public SuBanco<Motore> {};

// Desk A's lock row deleted by hand; desk B (the same user, another program) takes the invoice
// and prepares its own working copy. A's close is refused, and so is its discard: neither writes,
// both say why in the same words; B's close stores its lines.
TEST_P(DueBanchiStessoUtente, IlBancoCheHaPersoIlBloccoNonScartaLaCopiaDellAltro)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int fattura = fatturaAccompagnatoria(*w);
    chiudiScadenze(*w);
    const QStringList prima = righeFattura(fattura);
    ASSERT_EQ(prima.size(), 3);
    premi(*w, u"Dettaglio"_s);
    frmFattDett *da = dettaglio(*w);
    ASSERT_NE(da, nullptr) << testi().join(u'|').toStdString();
    rigaDescrittiva(*da, u"Riga del banco A"_s);
    testi();
    esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, fattura});

    // Desk B: the same user and terminal, another program (its own instance).
    MenuClientFinto menuB;
    menuB.impostaUtente(stato().menu->NomeUtente());
    menuB.impostaTerminale(stato().menu->NomeTerminale());
    Comune::GestoreBlocchi banco(db, k, &menuB, u"banco-B"_s);
    QString chiaveB;
    ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(banco, u"F"_s, u"la Fattura"_s, kAnno, fattura, u"F"_s, chiaveB));
    const int copiaB = righeDiLavoro(fattura);
    ASSERT_GT(copiaB, 0);

    // A's close: refused, nothing written.
    premi(*da, u"Chiudi"_s);
    azioniFinite(*da);
    const QStringList chiusura = testi();
    ASSERT_EQ(chiusura.size(), 1);
    EXPECT_TRUE(chiusura[0].contains(u"La riga di blocco non esiste più"_s)) << chiusura[0].toStdString();
    EXPECT_EQ(righeDiLavoro(fattura), copiaB);
    // A's discard: confirmed, then refused in the close's words; B's copy stays whole.
    premi(*da, u"EsciNoSalva"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), (QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s, chiusura[0]}));
    EXPECT_EQ(righeDiLavoro(fattura), copiaB);
    EXPECT_EQ(dettaglio(*w), nullptr);
    chiudiScadenze(*w);
    EXPECT_EQ(blocchi(fattura), 1);

    // B's close stores its lines.
    ASSERT_TRUE(UtilDocFattGest::SalvaDocDaApp(banco, kAnno, fattura, chiaveB, true));
    banco.SbloccaDoc(&chiaveB, true);
    EXPECT_EQ(righeFattura(fattura), prima);
    EXPECT_EQ(righeDiLavoro(fattura), 0);
    EXPECT_EQ(blocchi(fattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, DueBanchiStessoUtente, prova::motori(), prova::nomeMotore);

// Desk A's lines open on the invoice, A's lock row deleted by hand, and desk B (the same user,
// another program) holding the invoice with its own working copy prepared: what A does next.
template <class P>
class BancoSenzaBlocco : public SuBanco<P> {
protected:
    frmFattTest *w = nullptr;
    frmFattDett *da = nullptr;
    int fattura = 0;
    QStringList prima;  // the stored lines
    QStringList copiaB; // B's working copy
    QString chiaveB;
    MenuClientFinto menuB;
    std::unique_ptr<Comune::GestoreBlocchi> bancoB;

    // Desk A's invoice made and stored (its three lines in `prima`).
    void fatturaDiA()
    {
        w = this->avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(w, nullptr);
        fattura = this->fatturaAccompagnatoria(*w);
        this->chiudiScadenze(*w);
        prima = this->righeFattura(fattura);
        ASSERT_EQ(prima.size(), 3);
    }

    // A's lock row deleted by hand; B takes the invoice, with its own working copy when `copia`.
    void presaDaB(bool copia)
    {
        this->esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, fattura});
        menuB.impostaUtente(stato().menu->NomeUtente());
        menuB.impostaTerminale(stato().menu->NomeTerminale());
        bancoB = std::make_unique<Comune::GestoreBlocchi>(this->db, this->k, &menuB, u"banco-B"_s);
        if (copia) {
            ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(*bancoB, u"F"_s, u"la Fattura"_s, kAnno, fattura, u"F"_s, chiaveB));
            copiaB = this->righeFattura(fattura, u"FatDettApp"_s);
            ASSERT_EQ(copiaB, prima);
            return;
        }
        QString utente, gestione = u"F"_s, varie;
        int modo = -1;
        ASSERT_EQ(bancoB->BloccaDoc(u"S"_s, u"F"_s, kAnno, fattura, modo, false, chiaveB, u"la Fattura"_s, utente,
                                    gestione, varie),
                  Comune::EsitoBlocco::Preso);
    }

    void bloccoTolto()
    {
        ASSERT_NO_FATAL_FAILURE(fatturaDiA());
        this->premi(*w, u"Dettaglio"_s);
        da = this->dettaglio(*w);
        ASSERT_NE(da, nullptr) << this->testi().join(u'|').toStdString();
        this->testi();
        ASSERT_NO_FATAL_FAILURE(presaDaB(true));
    }

    // B closes its lines: they are stored as B left them, and nothing of the invoice stays held.
    void chiusuraDiB()
    {
        ASSERT_TRUE(UtilDocFattGest::SalvaDocDaApp(*bancoB, kAnno, fattura, chiaveB, true));
        bancoB->SbloccaDoc(&chiaveB, true);
        EXPECT_EQ(this->righeFattura(fattura), copiaB);
        EXPECT_EQ(this->righeDiLavoro(fattura), 0);
    }
};

// A write of one line on desk A's lines, as the clerk makes it.
enum class ScritturaRiga { Nuova, Cambiata, Cancellata };
struct CasoScrittura {
    const char *nome;
    ScritturaRiga scrittura;
};
void PrintTo(const CasoScrittura &c, std::ostream *os) { *os << c.nome; }

class RigaSenzaBlocco : public BancoSenzaBlocco<std::tuple<Motore, CasoScrittura>> {};

// Each write of a line checks the lock row inside its own transaction: refused in the words the
// close uses, B's copy stays exactly as B has it, and B's close stores it.
TEST_P(RigaSenzaBlocco, LaRigaDelBancoCheHaPersoIlBloccoNonToccaLaCopiaDellAltro)
{
    ASSERT_NO_FATAL_FAILURE(bloccoTolto());
    switch (std::get<1>(GetParam()).scrittura) {
    case ScritturaRiga::Nuova:
        rigaDescrittiva(*da, u"Riga del banco A"_s);
        break;
    case ScritturaRiga::Cambiata:
        vaiARiga(*da, u"VIT-M6-30"_s);
        scrivi(*da, 30, u"20"_s);
        esci(*da, 30);
        premi(*da, u"Salva"_s);
        azioniFinite(*da);
        break;
    case ScritturaRiga::Cancellata:
        vaiARiga(*da, u"MAN-FAI"_s);
        premi(*da, u"Cancella"_s);
        azioniFinite(*da);
        break;
    }
    const QStringList detti = testi();
    EXPECT_TRUE(std::any_of(detti.begin(), detti.end(),
                            [](const QString &t) { return t.contains(u"La riga di blocco non esiste più"_s); }))
        << detti.join(u'|').toStdString();
    EXPECT_EQ(righeFattura(fattura, u"FatDettApp"_s), copiaB);
    EXPECT_EQ(blocchi(fattura), 1);
    ASSERT_NO_FATAL_FAILURE(chiusuraDiB());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, RigaSenzaBlocco,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoScrittura{"una riga nuova", ScritturaRiga::Nuova},
                                         CasoScrittura{"una quantita cambiata", ScritturaRiga::Cambiata},
                                         CasoScrittura{"una riga cancellata", ScritturaRiga::Cancellata})),
    prova::nomeMotoreCaso);

// The header's command on the invoice once A's lines closed without their lock.
struct CasoTestata {
    const char *nome;
    const char *comando;
};
void PrintTo(const CasoTestata &c, std::ostream *os) { *os << c.nome; }

class TestataSenzaBlocco : public BancoSenzaBlocco<std::tuple<Motore, CasoTestata>> {};

// A's close and discard are refused (the lock row is gone); the header then knows it holds no
// lock: its command is refused in the same words, at the first attempt and at the second, and
// writes nothing; B's close then stores B's lines.
TEST_P(TestataSenzaBlocco, LaTestataCheHaPersoIlBloccoNonScriveNeAllaSecondaProva)
{
    ASSERT_NO_FATAL_FAILURE(bloccoTolto());
    premi(*da, u"Chiudi"_s);
    azioniFinite(*da);
    const QStringList chiusura = testi();
    ASSERT_EQ(chiusura.size(), 1);
    ASSERT_TRUE(chiusura[0].contains(u"La riga di blocco non esiste più"_s)) << chiusura[0].toStdString();
    premi(*da, u"EsciNoSalva"_s);
    comandoFinito(*w);
    ASSERT_EQ(dettaglio(*w), nullptr);
    chiudiScadenze(*w);
    testi();
    const QVariant rifPrima = valore(u"SELECT RifCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, fattura});

    const QString comando = QString::fromLatin1(std::get<1>(GetParam()).comando);
    for (int prova = 1; prova <= 2; ++prova) {
        SCOPED_TRACE(prova);
        if (comando == u"Salva")
            scrivi(*w, 90, u"ORD-91"_s);
        premi(*w, comando);
        comandoFinito(*w);
        EXPECT_EQ(testi(), QStringList{chiusura[0]});
        EXPECT_EQ(valore(u"SELECT RifCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, fattura}), rifPrima);
        EXPECT_EQ(righeFattura(fattura), prima);
        EXPECT_EQ(righeFattura(fattura, u"FatDettApp"_s), copiaB);
        EXPECT_EQ(blocchi(fattura), 1);
    }
    ASSERT_NO_FATAL_FAILURE(chiusuraDiB());
}

INSTANTIATE_TEST_SUITE_P(Motori, TestataSenzaBlocco,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoTestata{"il salvataggio", "Salva"},
                                                              CasoTestata{"la cancellazione", "Cancella"})),
                         prova::nomeMotoreCaso);

class SpeseSenzaBlocco : public BancoSenzaBlocco<Motore> {};

// Desk A's expenses window open on the invoice under the header's lock, that lock row deleted by
// hand and the invoice taken by desk B (the same user, another program): A's new expense is
// refused in the words of the lock's check inside the write's transaction, and nothing is stored.
TEST_P(SpeseSenzaBlocco, LaSpesaDelBancoCheHaPersoIlBloccoNonSiScrive)
{
    ASSERT_NO_FATAL_FAILURE(fatturaDiA());
    const QStringList spese = speseFattura(fattura);
    const qint64 totale = centesimi(u"TotDocum"_s, fattura);
    premi(*w, u"Spese"_s);
    QPointer<frmSpeseDoc> s = qobject_cast<frmSpeseDoc *>(w->ofrmSpeseDoc);
    ASSERT_TRUE(s && s->isVisible()) << testi().join(u'|').toStdString();
    testi();
    ASSERT_NO_FATAL_FAILURE(presaDaB(false));

    attiva(*s);
    s->dbgRiga->setFocus();
    prova::premi(s->tolComlin, u"Nuovo"_s);
    cella(*s, u"Spesa"_s, u"TR"_s);
    prova::premi(s->tolComlin, u"Salva"_s);
    const QStringList detti = testi();
    EXPECT_TRUE(std::any_of(detti.begin(), detti.end(),
                            [](const QString &t) { return t.contains(u"La riga di blocco non esiste più"_s); }))
        << detti.join(u'|').toStdString();
    EXPECT_EQ(speseFattura(fattura), spese);
    EXPECT_EQ(centesimi(u"TotDocum"_s, fattura), totale);
    EXPECT_EQ(blocchi(fattura), 1);
    bancoB->SbloccaDoc(&chiaveB, true);
}

INSTANTIATE_TEST_SUITE_P(Motori, SpeseSenzaBlocco, prova::motori(), prova::nomeMotore);

class CopiaSuperata : public BancoSenzaBlocco<Motore> {};

// Desk A's lock row deleted by hand; desk B (the same user, another program) takes the invoice,
// changes a line, stores it and lets the invoice go: nobody holds it now, but A's working copy
// no longer starts from what is stored. A's next write does not take the lock again: refused in
// the close's words, as are its close and its discard; B's stored invoice stays as B left it.
TEST_P(CopiaSuperata, IlBancoCheHaPersoIlBloccoNonLoRiprendeSeUnAltroHaSalvatoLaFattura)
{
    ASSERT_NO_FATAL_FAILURE(bloccoTolto());
    esegui(u"UPDATE FatDettApp SET Qta = 20 WHERE Anno = ? AND NumRif = ? AND Articolo = 'VIT-M6-30'"_s,
           {kAnno, fattura});
    copiaB = righeFattura(fattura, u"FatDettApp"_s);
    ASSERT_NE(copiaB, prima);
    ASSERT_NO_FATAL_FAILURE(chiusuraDiB());
    ASSERT_EQ(blocchi(fattura), 0);

    rigaDescrittiva(*da, u"Riga del banco A"_s);
    const QStringList detti = testi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(righeDiLavoro(fattura), 0);
    EXPECT_EQ(blocchi(fattura), 0);

    premi(*da, u"Chiudi"_s);
    azioniFinite(*da);
    const QStringList chiusura = testi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(chiusura)) << chiusura.join(u'|').toStdString();
    EXPECT_EQ(righeFattura(fattura), copiaB);
    // Leaving, the clerk drops the refused line ("No" to saving it) and confirms.
    risposte = {2, 1};
    premi(*da, u"EsciNoSalva"_s);
    comandoFinito(*w);
    chiudiScadenze(*w);
    const QStringList uscita = testi();
    EXPECT_EQ(dettaglio(*w), nullptr) << uscita.join(u'|').toStdString();
    EXPECT_EQ(righeFattura(fattura), copiaB);
    EXPECT_EQ(blocchi(fattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, CopiaSuperata, prova::motori(), prova::nomeMotore);

class F10DopoIlPagamento : public SuBanco<Motore> {};

// A payment change, then F10: the header is saved, the lines open; their close leads to the due
// dates; once the lock is released no working row stays.
TEST_P(F10DopoIlPagamento, ApreIlDettaglioELeScadenzeSeguonoLaChiusura)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int fattura = fatturaAccompagnatoria(*w);
    rigeneraScadenze(*w);
    ASSERT_GT(righe(u"FatScadenze"_s, fattura), 0);
    testi();

    scrivi(*w, 220, u"BB30"_s);
    premi(*w, u"Dettaglio"_s);
    EXPECT_EQ(valore(u"SELECT Pagamento FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, fattura}),
              QVariant(u"BB30"_s));
    EXPECT_EQ(finestraScadenze(*w), nullptr);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    EXPECT_EQ(blocchi(fattura), 1);
    testi();

    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    ASSERT_NE(finestraScadenze(*w), nullptr);
    chiudiScadenze(*w);
    EXPECT_EQ(blocchi(fattura), 0);
    EXPECT_EQ(righeDiLavoro(fattura), 0);
    // The header is the clerk's again: a second F10 opens the lines once more.
    premi(*w, u"Dettaglio"_s);
    ASSERT_NE(dettaglio(*w), nullptr) << testi().join(u'|').toStdString();
    premi(*dettaglio(*w), u"Chiudi"_s);
    comandoFinito(*w);
    chiudiScadenze(*w);
    EXPECT_EQ(blocchi(fattura), 0);
    EXPECT_EQ(righeDiLavoro(fattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, F10DopoIlPagamento, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace bancouccisotest
}  // namespace provaflussi
