// Document locks between two programs (two connections, two users) on each engine: taking,
// checking, the in-use message, own locks, state updates and release by owner only, the refusal
// and error results, the batch retry and its log, and two takers racing for the same documents.
#include "common/Blocchi.h"
#include "ProvaComune.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Comune;
using prova_comune::Risposte;

namespace {

// The tests place lock managers of different programs or windows on the same LockGest table and
// compare three things: the result code, the key handed back and the row left in the table. A take
// fills the caller's key string, and the later checks, state updates and releases work through
// that key, so the take has to come first. Rows are read with plain SQL as well, so a manager's
// own view of its locks is not the sole evidence. Messages are inspected through a Risposte object
// created before the call that may show them. The parameterised tests run once per engine, while
// the two plain tests at the end need no open database.
class BlocchiTest : public prova_comune::DittaProva {
protected:
    // A take of invoice 2026/n with the usual arguments of the invoice windows.
    int prendi(GestoreBlocchi &g, int num, QString &chiave, int accettaMio = 0, bool msg = true,
               const QString &gestione = QStringLiteral("F"))
    {
        // Mode -1 asks for a new lock, while 0 updates the state of one already held. The variable
        // is set afresh on every call because BloccaDoc takes it by reference and can change it.
        // The other by-reference values are dropped on return, so tests that look at the holder or
        // the state call BloccaDoc directly.
        int modo = -1;
        QString utente, gest = gestione, varie = QStringLiteral("qualcosa");
        // The false after varie makes this a real take; true there would only check. The empty
        // string and two zeros mean that no parent document is recorded.
        return g.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, num, modo, msg, chiave,
                           QStringLiteral("La fattura"), utente, gest, varie, false, QString(), 0, 0, accettaMio);
    }
    // Counts only rows of type F and year 2026: 1 while the invoice is locked, 0 once it is
    // released. The race test uses type G and needs its own count.
    int righe(int num)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'F' AND Anno = 2026 AND NumReg = ?"), {num});
    }
};

// The take is given a parent document and a non-empty varie, so the row can show which arguments
// are stored and which are discarded.
TEST_P(BlocchiTest, UnBloccoPresoScriveLaRigaConUtenteTerminaleEProcesso)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString chiave;
    int modo = -1;
    QString utente, gestione = QStringLiteral("F"), varie = QStringLiteral("da ignorare"), stato;
    // D, 2025 and 7 describe the parent document and must come back from PadreTipo, PadreAnno and
    // PadreNumReg. The first argument, 1, becomes Stato.
    const int r = g.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, 15, modo, true, chiave, QStringLiteral("La fattura"),
                              utente, gestione, varie, false, QStringLiteral("D"), 2025, 7, 0, &stato);
    EXPECT_EQ(r, EsitoBlocco::Preso);
    EXPECT_FALSE(chiave.isEmpty());
    EXPECT_TRUE(g.detiene(chiave));
    // On a successful take varie is an output: the text passed in is cleared and, as the row check
    // below shows, never reaches the table.
    EXPECT_TRUE(varie.isEmpty());

    QSqlQuery q = a->db.EseguiParametri(a->chiave,
                                        QStringLiteral("SELECT Utente, Stato, Gestione, Varie, PadreTipo, PadreAnno, PadreNumReg, "
                                                       "Terminale, Processo, Ora FROM LockGest WHERE NumReg = 15"),
                                        {});
    // An assertion rather than an expectation, because reading values without a current row would
    // make the checks below meaningless.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ROSSI"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("F"));
    EXPECT_TRUE(q.value(3).toString().isEmpty());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("D"));
    EXPECT_EQ(q.value(5).toInt(), 2025);
    EXPECT_EQ(q.value(6).toInt(), 7);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("PC01"));
    // Both programs of these tests live in one process, so this column alone could not tell their
    // locks apart.
    EXPECT_EQ(q.value(8).toLongLong(), QCoreApplication::applicationPid());
    // The time cannot be predicted, so the test asks only that one was recorded.
    EXPECT_FALSE(q.value(9).isNull());
}

// Follows one invoice through refusal, two attempts to act on a lock held by someone else, release
// by the holder and a new take by the second user.
TEST_P(BlocchiTest, UnSecondoUtenteTrovaIlDocumentoInUsoENonPuoSbloccarlo)
{
    GestoreBlocchi g1(a->db, a->chiave, &a->menu);
    // This manager has its own connection and user, so it can learn of the first lock only through
    // the database.
    GestoreBlocchi g2(secondo().db, secondo().chiave, &secondo().menu);
    QString k1, k2;
    ASSERT_EQ(prendi(g1, 20, k1), EsitoBlocco::Preso);

    Risposte r;
    int modo = -1;
    QString utente, gestione = QStringLiteral("F"), varie, stato;
    EXPECT_EQ(g2.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, 20, modo, true, k2, QStringLiteral("La fattura"), utente,
                           gestione, varie, false, QString(), 0, 0, 0, &stato),
              EsitoBlocco::InUso);
    // On a refusal utente and stato describe the existing row, not the caller.
    EXPECT_EQ(utente, QStringLiteral("ROSSI"));
    EXPECT_EQ(stato, QStringLiteral("1"));
    ASSERT_EQ(r.mostrati.size(), 1);
    // The text combines the description, year and number passed by the caller with the holder read
    // from the row. Its last line ends with the utility name that UtilitySblocco gives for
    // management code F.
    EXPECT_EQ(r.mostrati[0], QStringLiteral("La fattura (anno: 2026 - Num.: 20) è in uso da:\r\nROSSI\r\n"
                                            "Impossibile effettuare variazioni\r\n"
                                            "Se nessuno lo sta usando sbloccare con l'utility: \r\n"
                                            "Gestione Fatture Interrotte"));
    EXPECT_EQ(r.bottoni[0], QStringList{QStringLiteral("&Ok")});
    EXPECT_FALSE(g2.detiene(k2));

    // The second user's handle stands on ROSSI's row: releasing through it changes nothing, and
    // neither does an update of the state.
    g2.SbloccaDoc(&k2, false);
    // The key filled by a refused take is not proof of ownership: the row must survive a release
    // made through it.
    EXPECT_EQ(righe(20), 1);
    // Switches from taking to updating the state. The new state would be 9, so finding 1
    // afterwards proves that nothing was written.
    modo = 0;
    EXPECT_EQ(g2.BloccaDoc(QStringLiteral("9"), QStringLiteral("F"), 2026, 20, modo, false, k2, QStringLiteral("La fattura"),
                           utente, gestione, varie),
              EsitoBlocco::Errore);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 20")).toString(), QStringLiteral("1"));

    // The holder releases it; now the second user takes it.
    g1.SbloccaDoc(&k1, true);
    // Releasing with true also empties the caller's key.
    EXPECT_TRUE(k1.isEmpty());
    EXPECT_EQ(righe(20), 0);
    EXPECT_EQ(prendi(g2, 20, k2), EsitoBlocco::Preso);
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest WHERE NumReg = 20")).toString(), QStringLiteral("BIANCHI"));
}

// Two windows of one program share user and connection, so the accettaMio argument alone decides
// whether the second may work under the lock of the first.
TEST_P(BlocchiTest, UnBloccoDelloStessoUtenteValeSoloQuandoLoAccetta)
{
    GestoreBlocchi finestra1(a->db, a->chiave, &a->menu);
    GestoreBlocchi finestra2(a->db, a->chiave, &a->menu);
    QString k1;
    ASSERT_EQ(prendi(finestra1, 30, k1), EsitoBlocco::Preso);

    struct Caso {
        int accettaMio;
        int atteso;
        int messaggi;
    };
    // The value -1 is included to show that acceptance is not a test for non-zero: it is refused
    // with a message just like 0, and only 1 gives GiaMio, in silence.
    for (const Caso c : {Caso{0, EsitoBlocco::InUso, 1}, Caso{-1, EsitoBlocco::InUso, 1}, Caso{1, EsitoBlocco::GiaMio, 0}}) {
        Risposte r;
        QString k2;
        EXPECT_EQ(prendi(finestra2, 30, k2, c.accettaMio), c.atteso) << c.accettaMio;
        EXPECT_EQ(r.mostrati.size(), c.messaggi) << c.accettaMio;
        if (c.messaggi) {
            EXPECT_TRUE(r.mostrati[0].contains(QStringLiteral("\r\nROSSI\r\n")));
        }
        // After GiaMio the second window counts as a holder too, although it inserted nothing.
        EXPECT_EQ(finestra2.detiene(k2), c.atteso == EsitoBlocco::GiaMio);
    }
    // Three further takes have left the single original row: accepting one's own lock reuses it.
    EXPECT_EQ(righe(30), 1);
}

// Two desks signed in as ROSSI on the same terminal: desk A's lock on invoice 40 is removed by the
// lock utility while A is still open, desk B takes it. A's release leaves B's lock in place, A's
// next take finds the invoice in use (also when it accepts its own locks) and A cannot write the
// state of B's row; B's own release removes it.
TEST_P(BlocchiTest, DueScrivanieDelloStessoUtenteNonSiSbloccanoAVicenda)
{
    // A separate connection with the same user and terminal. The instance name given to desk B's
    // manager below is what makes the two desks distinguishable.
    const auto altra = apriProgramma(QStringLiteral("ROSSI"), QStringLiteral("PC01"));
    GestoreBlocchi scrivaniaA(a->db, a->chiave, &a->menu);
    GestoreBlocchi scrivaniaB(altra->db, altra->chiave, &altra->menu, QStringLiteral("scrivania-B"));
    QString kA, kB;
    ASSERT_EQ(prendi(scrivaniaA, 40, kA), EsitoBlocco::Preso);
    // Removes the row without telling desk A, whose manager still has a key for a lock that no
    // longer exists.
    esegui(QStringLiteral("DELETE FROM LockGest WHERE Tipo = 'F' AND Anno = 2026 AND NumReg = 40"));
    ASSERT_EQ(prendi(scrivaniaB, 40, kB), EsitoBlocco::Preso);

    scrivaniaA.SbloccaDoc(&kA, false);
    EXPECT_EQ(righe(40), 1);
    // User and terminal are equal on both desks, so Istanza is the column that proves the
    // surviving row is B's.
    EXPECT_EQ(valore(QStringLiteral("SELECT Istanza FROM LockGest WHERE NumReg = 40")).toString(), QStringLiteral("scrivania-B"));

    // With 1 desk A accepts its own locks, yet the result must stay InUso: the same user name is
    // not enough when the row carries another instance.
    for (const int accettaMio : {0, 1}) {
        Risposte r;
        EXPECT_EQ(prendi(scrivaniaA, 40, kA, accettaMio), EsitoBlocco::InUso) << accettaMio;
        ASSERT_EQ(r.mostrati.size(), 1) << accettaMio;
        EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("La fattura (anno: 2026 - Num.: 40) è in uso da:\r\nROSSI\r\n")));
        EXPECT_FALSE(scrivaniaA.detiene(kA));
    }
    int modo = 0;
    QString utente, gestione, varie;
    EXPECT_EQ(scrivaniaA.BloccaDoc(QStringLiteral("9"), QStringLiteral("F"), 2026, 40, modo, false, kA,
                                   QStringLiteral("La fattura"), utente, gestione, varie),
              EsitoBlocco::Errore);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 40")).toString(), QStringLiteral("1"));
    // Releasing with true after the refusals must not remove B's row either.
    scrivaniaA.SbloccaDoc(&kA, true);
    EXPECT_EQ(righe(40), 1);

    EXPECT_TRUE(scrivaniaB.detiene(kB));
    scrivaniaB.SbloccaDoc(&kB, true);
    EXPECT_EQ(righe(40), 0);
}

// A lock row written by a program that records no instance is still its user's own: accepted and
// released as before.
TEST_P(BlocchiTest, UnBloccoSenzaIstanzaRestaDellUtente)
{
    // Istanza is left out of the insert, so the manager has only the user name to compare when
    // deciding whose lock this is.
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES ('F', 2026, 41, 'ROSSI', '1')"));
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString k;
    EXPECT_EQ(prendi(g, 41, k, 1), EsitoBlocco::GiaMio);
    g.SbloccaDoc(&k, true);
    EXPECT_EQ(righe(41), 0);
}

// Covers the check-only call, first on a free invoice and then on one held by the other user. Here
// Preso means that a lock exists, not that the caller obtained it.
TEST_P(BlocchiTest, LaVerificaNonScriveMaiERiportaChiTieneIlBlocco)
{
    GestoreBlocchi g1(a->db, a->chiave, &a->menu);
    GestoreBlocchi g2(secondo().db, secondo().chiave, &secondo().menu);
    Risposte r;
    QString k2, utente, gestione = QStringLiteral("M"), varie, stato;
    int modo = 0;
    EXPECT_EQ(g2.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, 40, modo, true, k2, QStringLiteral("La fattura"), utente,
                           gestione, varie, true, QString(), 0, 0, 0, &stato),
              EsitoBlocco::Assente);
    // The mode went in as 0 and comes back as -1, telling the caller that there is no row to
    // update.
    EXPECT_EQ(modo, -1);
    EXPECT_EQ(righe(40), 0);

    QString k1;
    // The lowercase code is deliberate: the check below passes F and must get back m, exactly as
    // the holder stored it.
    ASSERT_EQ(prendi(g1, 40, k1, 0, true, QStringLiteral("m")), EsitoBlocco::Preso);
    modo = 0;
    gestione = QStringLiteral("F");
    // Although the lock belongs to another user, a check reports it as Preso and shows nothing,
    // even with messages enabled.
    EXPECT_EQ(g2.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, 40, modo, true, k2, QStringLiteral("La fattura"), utente,
                           gestione, varie, true, QString(), 0, 0, 1, &stato),
              EsitoBlocco::Preso);
    EXPECT_EQ(utente, QStringLiteral("ROSSI"));
    EXPECT_EQ(gestione, QStringLiteral("m"));
    EXPECT_EQ(stato, QStringLiteral("1"));
    EXPECT_TRUE(r.mostrati.isEmpty());
    // Reporting a lock does not make the checker its holder, so later updates or releases cannot
    // rely on this key.
    EXPECT_FALSE(g2.detiene(k2));
    EXPECT_EQ(righe(40), 1);
}

// A state update needs a row that still exists, and it joins whatever transaction the caller has
// open.
TEST_P(BlocchiTest, LoStatoSiAggiornaSoloSulBloccoTenuto)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString k;
    ASSERT_EQ(prendi(g, 50, k), EsitoBlocco::Preso);
    int modo = 0;
    QString u, ge, va;
    // Type, year and number are empty or zero here: in update mode the key alone finds the row.
    EXPECT_EQ(g.BloccaDoc(QStringLiteral("B"), QString(), 0, 0, modo, false, k, QStringLiteral("La fattura"), u, ge, va),
              EsitoBlocco::Preso);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 50")).toString(), QStringLiteral("B"));

    // Inside the caller's transaction the state goes with its work: rolled back together.
    a->db.IniziaTrans(a->chiave);
    // The update reports success, but state 8 lasts only until the rollback below, which brings
    // back B. A caller must not treat the result as final before its own commit.
    EXPECT_EQ(g.BloccaDoc(QStringLiteral("8"), QString(), 0, 0, modo, false, k, QStringLiteral("La fattura"), u, ge, va),
              EsitoBlocco::Preso);
    a->db.AnnullaTrans(a->chiave);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 50")).toString(), QStringLiteral("B"));

    // A lock removed meanwhile (the unlock utility) cannot be updated.
    esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = 50"));
    // The last argument receives the error details, which let the caller recognise a vanished lock
    // by its number.
    ErroreBlocco err;
    EXPECT_EQ(g.BloccaDoc(QStringLiteral("7"), QString(), 0, 0, modo, false, k, QStringLiteral("La fattura"), u, ge, va, false,
                          QString(), 0, 0, 0, nullptr, &err),
              EsitoBlocco::Errore);
    EXPECT_EQ(err.numero, NumErr::NessunRecordCorrente);
}

// The word STANDARD is not a key but a request to use the one kept inside the manager. The
// caller's string therefore stays unchanged and the real key is read through keyLockStd.
TEST_P(BlocchiTest, LaChiaveStandardVivePerIlProgramma)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString parola = QStringLiteral("STANDARD");
    ASSERT_EQ(prendi(g, 60, parola), EsitoBlocco::Preso);
    EXPECT_EQ(parola, QStringLiteral("STANDARD"));
    EXPECT_FALSE(g.keyLockStd().isEmpty());
    // The different capitals show that the reserved word is matched without regard to case.
    EXPECT_TRUE(g.detiene(QStringLiteral("Standard")));

    // Release without closing: the row goes, the key stays for the next lock.
    const QString chiave = g.keyLockStd();
    // With false the row is deleted but the key survives, so the take of invoice 61 below must
    // reuse the same value.
    g.SbloccaDocStd(false);
    EXPECT_EQ(righe(60), 0);
    EXPECT_EQ(g.keyLockStd(), chiave);
    ASSERT_EQ(prendi(g, 61, parola), EsitoBlocco::Preso);
    EXPECT_EQ(g.keyLockStd(), chiave);
    g.SbloccaDocStd(true);
    // Releasing with true ends the key's life as well as the lock's.
    EXPECT_TRUE(g.keyLockStd().isEmpty());
    EXPECT_EQ(righe(61), 0);
}

// Separates two failures: a program that is not running gives Errore with an error message, while
// a missing lock table gives Rifiutato with the generic in-use text.
TEST_P(BlocchiTest, UnGuastoDelDatabaseDaDueEUnAltroErroreDaTre)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    {
        Risposte r;
        a->menu.impostaInEsecuzione(false);
        QString k;
        ErroreBlocco err;
        int modo = -1;
        QString u, ge, va;
        EXPECT_EQ(g.BloccaDoc(QStringLiteral("1"), QStringLiteral("F"), 2026, 70, modo, true, k, QStringLiteral("La fattura"), u,
                              ge, va, false, QString(), 0, 0, 0, nullptr, &err),
                  EsitoBlocco::Errore);
        ASSERT_EQ(r.mostrati.size(), 1);
        EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore(")));
        // Switched back on so that the second block fails because of the missing table and not for
        // the reason tested here.
        a->menu.impostaInEsecuzione(true);
    }
    {
        Risposte r;
        esegui(QStringLiteral("DROP TABLE LockGest"));
        a->db.DimenticaSchema(a->chiave);
        QString k;
        EXPECT_EQ(prendi(g, 70, k), EsitoBlocco::Rifiutato);
        ASSERT_EQ(r.mostrati.size(), 1);
        // No holder can be read without the table, so the message names neither a user nor the
        // year and number.
        EXPECT_EQ(r.mostrati[0], QStringLiteral("La fattura è in uso\r\nImpossibile effettuare variazioni"));
        Risposte muto;
        // The same failure with messages turned off: the result does not change, only the text is
        // suppressed.
        EXPECT_EQ(prendi(g, 70, k, 0, false), EsitoBlocco::Rifiutato);
        EXPECT_TRUE(muto.mostrati.isEmpty());
    }
}

// The invoice stays locked throughout, so the scripted answers alone decide how many times the
// retry loop asks.
TEST_P(BlocchiTest, RiprovaChiedeFinoAEsciEUnaRispostaMancanteEsce)
{
    GestoreBlocchi g1(a->db, a->chiave, &a->menu);
    GestoreBlocchi g2(secondo().db, secondo().chiave, &secondo().menu);
    QString k1;
    ASSERT_EQ(prendi(g1, 80, k1), EsitoBlocco::Preso);

    struct Caso {
        std::deque<int> risposte;
        int domande;
    };
    // Answer 1 is Riprova and asks again; anything else tried here leaves. So {1, 2} gives two
    // questions, an empty queue gives one, and {1, 1, 0} gives three, the final 0 ending the loop.
    for (const Caso &c : {Caso{{1, 2}, 2}, Caso{{}, 1}, Caso{{1, 1, 0}, 3}}) {
        Risposte r;
        r.coda = c.risposte;
        bool esci = false;
        // The error count starts at -1 so that the 0 expected below proves the call resets it and
        // does not count a busy document as an error.
        int modo = -1, nErr = -1;
        QString k2, utente, gestione = QStringLiteral("F"), varie, log;
        // Messages are off for the take itself, yet the retry question still appears because the
        // loop asks it on its own.
        EXPECT_EQ(g2.BloccaDocRiprova(esci, QStringLiteral("1"), QStringLiteral("F"), 2026, 80, modo, false, k2,
                                      QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0, nErr, log),
                  EsitoBlocco::InUso);
        EXPECT_TRUE(esci);
        EXPECT_EQ(r.mostrati.size(), c.domande);
        EXPECT_EQ(r.mostrati.value(0), QStringLiteral("La fattura in uso da ROSSI"));
        EXPECT_EQ(r.bottoni.value(0), (QStringList{QStringLiteral("Riprova"), QStringLiteral("Esci")}));
        EXPECT_EQ(nErr, 0);
    }

    // Leaving already set: one attempt only; a free document is taken at once.
    bool esci = true;
    int modo = -1, nErr = 0;
    QString k2, utente, gestione, varie, log;
    Risposte r;
    EXPECT_EQ(g2.BloccaDocRiprova(esci, QStringLiteral("1"), QStringLiteral("F"), 2026, 81, modo, false, k2,
                                  QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0, nErr, log),
              EsitoBlocco::Preso);
    EXPECT_TRUE(g2.detiene(k2));
}

// An error must end the loop at once, and the caller has to see Errore, never a result that looks
// like a held lock.
TEST_P(BlocchiTest, RiprovaDopoUnErroreLoRegistraEdEsceSenzaFingereIlBlocco)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    a->menu.impostaInEsecuzione(false);
    bool esci = false;
    int modo = -1, nErr = 0;
    QString k, utente, gestione, varie, log;
    const int r = g.BloccaDocRiprova(esci, QStringLiteral("1"), QStringLiteral("F"), 2026, 90, modo, false, k,
                                     QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0, nErr, log);
    a->menu.impostaInEsecuzione(true);
    EXPECT_EQ(r, EsitoBlocco::Errore);
    EXPECT_TRUE(esci);
    // One failed attempt gives one counted error, which shows that the loop did not try again.
    EXPECT_EQ(nErr, 1);
    EXPECT_TRUE(log.startsWith(QStringLiteral("Errore n°")));
    // The log entry carries the reference number and year, so a batch over many documents can tell
    // which one failed.
    EXPECT_TRUE(log.contains(QStringLiteral("La fattura n.rif 90 anno 2026 errore nel loccaggio: ")));
    EXPECT_EQ(righe(90), 0);
}

// Two threads request documents 1 to 25 in the same order and release none, so whichever comes
// second on a number must be refused.
TEST_P(BlocchiTest, DueProgrammiInGaraSulloStessoDocumentoNeBloccaUnoSolo)
{
    constexpr int Documenti = 25;
    // Both threads increment these counters, hence the atomics. The comparisons wait until the
    // threads have finished.
    std::atomic<int> presi{0}, respinti{0}, altro{0};
    const QString src = sorgente();
    const Motore m = motore();
    const auto corri = [&](const QString &utente) {
        stato().motore = m;
        GestDb db;
        // The connection is opened and closed inside the worker, since Qt allows an SQL connection
        // to be used only from the thread that created it.
        const QString k = *db.ApriDb(src);
        MenuClientFinto menu;
        menu.impostaUtente(utente);
        GestoreBlocchi g(db, k, &menu);
        for (int n = 1; n <= Documenti; ++n) {
            QString chiave;
            int modo = -1;
            QString u, ge, va;
            // The loser can meet the lock in two ways, as a row already there or as a failed
            // attempt to write its own, so InUso and Rifiutato both count as refusals below.
            const int r = g.BloccaDoc(QStringLiteral("1"), QStringLiteral("G"), 2026, n, modo, false, chiave,
                                      QStringLiteral("Il documento"), u, ge, va);
            if (r == EsitoBlocco::Preso)
                ++presi;
            else if (r == EsitoBlocco::InUso || r == EsitoBlocco::Rifiutato)
                ++respinti;
            else
                ++altro;
        }
        db.ChiudiDb(k);
    };
    std::thread t1(corri, QStringLiteral("UNO")), t2(corri, QStringLiteral("DUE"));
    t1.join();
    t2.join();
    // The 50 attempts must split into 25 takes and 25 refusals. A document locked twice would
    // raise the first figure, and one lost by both would lower it.
    EXPECT_EQ(presi.load(), Documenti);
    EXPECT_EQ(respinti.load(), Documenti);
    EXPECT_EQ(altro.load(), 0);
    // Compares the results with the table: as many rows as reported takes.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'G'")), Documenti);
}

TEST(Blocchi, IlMessaggioNominaLUtilityDellaGestione)
{
    // M and m share a name, as do E and 0. The last two pairs fix the result for an unknown or
    // empty code: an empty string, not a default name.
    const std::pair<const char *, const char *> casi[] = {
        {"M", "Movimenti Interrotti"}, {"m", "Movimenti Interrotti"}, {"D", "DDT Interrotti"},
        {"F", "Fatture Interrotte"}, {"O", "Ordini Vendita Interrotti"}, {"A", "Ordini Acquisto Interrotti"},
        {"P", "Preventivi Interrotti"}, {"E", "Evasione Ddt in fattura: Interrotta"},
        {"0", "Evasione Ddt in fattura: Interrotta"}, {"1", "Ripristino Ddt da stampa: Interrotto"},
        {"C", "Prima Nota Interrotti"}, {"x", ""}, {"", ""}};
    for (const auto &[g, testo] : casi)
        EXPECT_EQ(UtilitySblocco(QString::fromUtf8(g)), QString::fromUtf8(testo)) << g;
}

TEST(Blocchi, IlRegistroTieneTrentaVociPoiIPuntiPoiSoloIlConto)
{
    GestDb db;
    // An empty key and no menu are enough because the error log lives in the manager and these
    // calls never touch the database.
    GestoreBlocchi g(db, QString(), nullptr);
    for (int i = 1; i <= 30; ++i)
        g.AggLogErrori(3146, QStringLiteral("e%1;").arg(i));
    const QString trenta = g.logErrLock();
    // The manager adds the number and separator but nothing after the text, so the semicolons come
    // from the caller.
    EXPECT_TRUE(trenta.startsWith(QStringLiteral("Errore n°3146 : e1;Errore n°3146 : e2;")));
    EXPECT_TRUE(trenta.endsWith(QStringLiteral("Errore n°3146 : e30;")));
    g.AggLogErrori(5, QStringLiteral("e31"));
    // The thirty-first error appends the dots in place of its text; the two after it leave the log
    // as it is.
    EXPECT_EQ(g.logErrLock(), trenta + QStringLiteral(".............."));
    g.AggLogErrori(5, QStringLiteral("e32"));
    g.AggLogErrori(5, QStringLiteral("e33"));
    EXPECT_EQ(g.logErrLock(), trenta + QStringLiteral(".............."));
    // Counting goes on after the text stops growing: 30 logged entries plus 3 more.
    EXPECT_EQ(g.numErrLock(), 33);
}

// Repeats the parameterised tests for every engine returned by prova::motori(), with nomeMotore
// supplying the name suffix.
INSTANTIATE_TEST_SUITE_P(Motori, BlocchiTest, prova::motori(), prova::nomeMotore);

}  // namespace
