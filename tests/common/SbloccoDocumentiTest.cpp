// The unlock utility's rules on each engine, with a real program killed while it held an
// invoice: its lock is listed as orphan and removed; the locks of running programs, of other
// terminals and those whose lines are only in the working copy stay, the last saying which
// recovery they need.
#include "common/SbloccoDocumenti.h"
#include "common/Blocchi.h"
#include "suite/core/GestDb.h"
#include "suite/core/Errori.h"
#include "ProvaComune.h"

#include <QCoreApplication>
#include <QProcess>

using namespace Comune;
using prova_comune::Risposte;

namespace {

class SbloccoDocumenti : public prova_comune::DittaProva {
protected:
    // Starts the program that takes the lock of invoice 2026/`numero` on terminal "PC01", and
    // kills it once it holds it: its pid.
    qint64 programmaUccisoConBlocco(int numero, const QString &utente = QStringLiteral("VERDI"))
    {
        QProcess p;
        p.start(QStringLiteral(FATTURE_PROVA_BLOCCO), {sorgente(), utente, QStringLiteral("PC01"), QString::number(numero)});
        if (!p.waitForStarted(10000) || !p.waitForReadyRead(30000)) {
            ADD_FAILURE() << "the program did not start: " << p.readAllStandardError().toStdString();
            return 0;
        }
        EXPECT_EQ(p.readLine().trimmed(), "preso") << p.readAllStandardError().toStdString();
        const qint64 pid = p.processId();
        p.kill();
        p.waitForFinished(10000);
        return pid;
    }
    void blocco(int numero, const QString &terminale, qint64 processo, const QString &stato, const QString &gestione = QStringLiteral("F"))
    {
        esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Terminale, Processo) "
                              "VALUES ('F', 2026, ?, 'BIANCHI', ?, ?, ?, ?)"),
               {numero, stato, gestione, terminale, processo});
    }
    // The "F" lock of invoice 2026/`numero` taken by `g` in state "7" into `chiave`.
    int prendi(GestoreBlocchi &g, int numero, QString &chiave)
    {
        QString utente, gestione = QStringLiteral("F"), varie;
        int modo = -1;
        return g.BloccaDoc(QStringLiteral("7"), QStringLiteral("F"), 2026, numero, modo, false, chiave,
                           QStringLiteral("La fattura"), utente, gestione, varie);
    }
    const BloccoDocumento *trova(const std::vector<BloccoDocumento> &e, int numero)
    {
        for (const BloccoDocumento &b : e)
            if (b.numReg == numero)
                return &b;
        return nullptr;
    }
    QList<int> rimasti()
    {
        QList<int> n;
        QSqlQuery q = a->db.EseguiParametri(a->chiave, QStringLiteral("SELECT NumReg FROM LockGest ORDER BY NumReg"), {});
        while (q.next())
            n << q.value(0).toInt();
        q.finish();
        return n;
    }
};

TEST_P(SbloccoDocumenti, IlBloccoDiUnProgrammaUccisoSiRimuoveGliAltriRestano)
{
    const qint64 morto = programmaUccisoConBlocco(1);
    ASSERT_GT(morto, 0);
    ASSERT_FALSE(ProcessoAttivo(morto));
    const qint64 vivo = QCoreApplication::applicationPid();
    blocco(2, QStringLiteral("PC01"), vivo, QStringLiteral("S"));     // this program holds it
    blocco(3, QStringLiteral("PC02"), morto, QStringLiteral("S"));    // another terminal's
    blocco(4, QStringLiteral("PC01"), morto, QStringLiteral("3"), QStringLiteral("M"));  // posting under way
    blocco(5, QStringLiteral("PC01"), morto, QStringLiteral("B"));    // deletion under way
    blocco(6, QStringLiteral("PC01"), 0, QStringLiteral("S"));        // no process recorded

    const std::vector<BloccoDocumento> e = ElencaBlocchi(a->db, a->chiave, QStringLiteral("pc01"));
    ASSERT_EQ(e.size(), 6u);
    const BloccoDocumento *ucciso = trova(e, 1);
    ASSERT_NE(ucciso, nullptr);
    EXPECT_EQ(ucciso->utente, QStringLiteral("VERDI"));
    EXPECT_EQ(ucciso->terminale, QStringLiteral("PC01"));
    EXPECT_EQ(ucciso->stato, QStringLiteral("S"));
    EXPECT_EQ(ucciso->processo, morto);
    EXPECT_TRUE(ucciso->ora.isValid());
    EXPECT_EQ(ucciso->situazione, SituazioneBlocco::Orfano);
    EXPECT_EQ(trova(e, 2)->situazione, SituazioneBlocco::InUso);
    EXPECT_EQ(trova(e, 3)->situazione, SituazioneBlocco::AltroTerminale);
    EXPECT_EQ(trova(e, 4)->situazione, SituazioneBlocco::DaRecuperare);
    EXPECT_TRUE(trova(e, 4)->nota.contains(QStringLiteral("Gestione Movimenti Interrotti"))) << trova(e, 4)->nota.toStdString();
    EXPECT_TRUE(trova(e, 4)->nota.startsWith(QStringLiteral("Contabilizzazione interrotta")));
    EXPECT_EQ(trova(e, 5)->situazione, SituazioneBlocco::DaRecuperare);
    EXPECT_TRUE(trova(e, 5)->nota.contains(QStringLiteral("Gestione Fatture Interrotte"))) << trova(e, 5)->nota.toStdString();
    EXPECT_EQ(trova(e, 6)->situazione, SituazioneBlocco::InUso);

    EXPECT_EQ(RimuoviBlocchiOrfani(a->db, a->chiave, e), 1);
    EXPECT_EQ(rimasti(), (QList<int>{2, 3, 4, 5, 6}));
    // Run again, nothing more goes.
    EXPECT_EQ(RimuoviBlocchiOrfani(a->db, a->chiave, ElencaBlocchi(a->db, a->chiave, QStringLiteral("PC01"))), 0);
}

TEST_P(SbloccoDocumenti, UnBloccoRipresoDopoLElencoNonSiRimuove)
{
    const qint64 morto = programmaUccisoConBlocco(7);
    ASSERT_GT(morto, 0);
    const std::vector<BloccoDocumento> e = ElencaBlocchi(a->db, a->chiave, QStringLiteral("PC01"));
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].situazione, SituazioneBlocco::Orfano);
    // Meanwhile the invoice's lock was freed and taken again by a running program.
    esegui(QStringLiteral("UPDATE LockGest SET Processo = ? WHERE NumReg = 7"), {QCoreApplication::applicationPid()});
    EXPECT_EQ(RimuoviBlocchiOrfani(a->db, a->chiave, e), 0);
    EXPECT_EQ(rimasti(), QList<int>{7});
}

// The lock of a killed program of this user at this terminal, met by the user's next run: a
// taker that goes on from the row's state (accepting its own locks) gets it as its own, with the
// state; any other gets it as a lock taken anew, its handle knowing the step reached; either way
// the row is this program's now and goes with its release. A row whose lines are only in the
// working copy is left exactly as it was to a taker that would not go on from it.
TEST_P(SbloccoDocumenti, IlBloccoDelProgrammaUccisoSiRiprendeESiUsaOSiLasciaComEra)
{
    struct Caso {
        const char *stato;
        int accettaMio;
        int esito;
    };
    const Caso casi[] = {{"S", 0, EsitoBlocco::Preso}, {"7", 1, EsitoBlocco::GiaMio}, {"3", 0, EsitoBlocco::InUso}};
    int numero = 30;
    for (const Caso &c : casi) {
        ++numero;
        SCOPED_TRACE(c.stato);
        const qint64 morto = programmaUccisoConBlocco(numero, QStringLiteral("ROSSI"));
        ASSERT_GT(morto, 0);
        esegui(QStringLiteral("UPDATE LockGest SET Stato = ? WHERE NumReg = ?"), {QString::fromLatin1(c.stato), numero});
        const auto riga = [&] {
            QSqlQuery q = a->db.EseguiParametri(
                a->chiave, QStringLiteral("SELECT Processo, Istanza, Stato FROM LockGest WHERE NumReg = ?"), {numero});
            const QString r = q.next() ? QStringLiteral("%1|%2|%3").arg(q.value(0).toLongLong()).arg(
                                             q.value(1).toString(), q.value(2).toString())
                                       : QString();
            q.finish();
            return r;
        };
        const QString prima = riga();

        GestoreBlocchi g(a->db, a->chiave, &a->menu);
        QString chiave, utente, gestione = QStringLiteral("F"), varie, statoLock;
        int modo = -1;
        Risposte risposte;
        EXPECT_EQ(g.BloccaDoc(QStringLiteral("0"), QStringLiteral("F"), 2026, numero, modo, true, chiave,
                              QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0,
                              c.accettaMio, &statoLock),
                  c.esito);
        EXPECT_EQ(statoLock, QString::fromLatin1(c.stato));
        if (c.esito == EsitoBlocco::InUso) {
            EXPECT_FALSE(g.detiene(chiave));
            EXPECT_EQ(risposte.mostrati.size(), 1);
            EXPECT_EQ(riga(), prima);
            const std::vector<BloccoDocumento> e = ElencaBlocchi(a->db, a->chiave, QStringLiteral("PC01"));
            ASSERT_NE(trova(e, numero), nullptr);
            EXPECT_EQ(trova(e, numero)->situazione, SituazioneBlocco::DaRecuperare);
            esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = ?"), {numero});
            continue;
        }
        EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(u'|').toStdString();
        EXPECT_TRUE(g.detiene(chiave));
        EXPECT_EQ(riga(), QStringLiteral("%1|%2|%3").arg(QCoreApplication::applicationPid()).arg(g.istanza(),
                                                                                                  QString::fromLatin1(c.stato)));
        if (c.esito == EsitoBlocco::Preso) {
            ASSERT_NE(g.maniglia(chiave), nullptr);
            EXPECT_EQ(g.maniglia(chiave)->statoRipreso, QString::fromLatin1(c.stato));
        }
        // Nothing is left that names this program once it lets the lock go.
        g.SbloccaDoc(&chiave, true);
        EXPECT_EQ(riga(), QString());
    }
}

// A write under a lock checks, inside its transaction, that the row is still this program's.
TEST_P(SbloccoDocumenti, LaVerificaDelBloccoTenutoTrovaLaRigaOppureRifiuta)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString chiave, utente, gestione = QStringLiteral("F"), varie;
    int modo = -1;
    ASSERT_EQ(g.BloccaDoc(QStringLiteral("7"), QStringLiteral("F"), 2026, 40, modo, false, chiave,
                          QStringLiteral("La fattura"), utente, gestione, varie),
              EsitoBlocco::Preso);
    {
        Transazione t(a->db, a->chiave);
        EXPECT_NO_THROW(g.VerificaTenuto(chiave));
        t.conferma();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE NumReg = 40 AND Stato = '7'")), 1);
    // Taken away by hand, then taken by another program of the same user.
    esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = 40"));
    GestoreBlocchi altro(a->db, a->chiave, &a->menu, QStringLiteral("altro-banco"));
    QString chiaveAltro;
    modo = -1;
    ASSERT_EQ(altro.BloccaDoc(QStringLiteral("7"), QStringLiteral("F"), 2026, 40, modo, false, chiaveAltro,
                              QStringLiteral("La fattura"), utente, gestione, varie),
              EsitoBlocco::Preso);
    Transazione t(a->db, a->chiave);
    try {
        g.VerificaTenuto(chiave);
        ADD_FAILURE() << "the lock is another program's now";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.testo(), QStringLiteral("La riga di blocco non esiste più"));
    }
    EXPECT_NO_THROW(altro.VerificaTenuto(chiaveAltro));
}

// A check that finds the row gone tells the handle: it holds nothing since, every write through it
// (a check, a state) is refused in the same words, its release touches nobody's row, and only the
// lock taken anew holds again.
TEST_P(SbloccoDocumenti, UnaManigliaCheTrovaLaRigaSparitaNonDetienePiuIlBlocco)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString chiave, utente, gestione = QStringLiteral("F"), varie;
    int modo = -1;
    ASSERT_EQ(prendi(g, 41, chiave), EsitoBlocco::Preso);
    esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = 41"));
    const auto rifiutata = [&] {
        try {
            Transazione t(a->db, a->chiave);
            g.VerificaTenuto(chiave);
            t.conferma();
        } catch (const ErroreDb &e) {
            return e.testo();
        }
        return QString();
    };
    EXPECT_EQ(rifiutata(), QStringLiteral("La riga di blocco non esiste più"));
    EXPECT_FALSE(g.detiene(chiave));
    EXPECT_FALSE(g.detieneDoc(QStringLiteral("F"), 2026, 41));
    ASSERT_NE(g.maniglia(chiave), nullptr);
    EXPECT_TRUE(g.maniglia(chiave)->perso);

    // Another program of the same user takes the invoice meanwhile.
    GestoreBlocchi altro(a->db, a->chiave, &a->menu, QStringLiteral("altro-banco"));
    QString chiaveAltro;
    ASSERT_EQ(prendi(altro, 41, chiaveAltro), EsitoBlocco::Preso);
    // The second check, and a state written through the handle: the same words, nothing written.
    EXPECT_EQ(rifiutata(), QStringLiteral("La riga di blocco non esiste più"));
    ErroreBlocco errore;
    modo = 0;
    EXPECT_NE(g.BloccaDoc(QStringLiteral("B"), QStringLiteral("F"), 2026, 41, modo, false, chiave,
                          QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0, 0, nullptr,
                          &errore),
              EsitoBlocco::Preso);
    EXPECT_EQ(errore.testo, QStringLiteral("La riga di blocco non esiste più"));
    g.SbloccaDoc(&chiave, false);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE NumReg = 41 AND Stato = '7'")), 1);

    // Once the other lets it go, the lock taken anew through the handle holds again.
    altro.SbloccaDoc(&chiaveAltro, true);
    ASSERT_EQ(prendi(g, 41, chiave), EsitoBlocco::Preso);
    EXPECT_TRUE(g.detiene(chiave));
    EXPECT_FALSE(g.maniglia(chiave)->perso);
    EXPECT_EQ(rifiutata(), QString());
    g.SbloccaDoc(&chiave, true);
}

// A write into a working copy whose lock row was deleted goes on under the lock taken again only
// while no program holds the document: the row comes back inside the write's transaction (and
// goes with it when the write is undone); held by another program, the write is refused.
TEST_P(SbloccoDocumenti, UnaCopiaSenzaBloccoSiRiprendeSoloSeNessunoTieneIlDocumento)
{
    GestoreBlocchi g(a->db, a->chiave, &a->menu);
    QString chiave;
    ASSERT_EQ(prendi(g, 42, chiave), EsitoBlocco::Preso);
    const QString mia = QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE NumReg = 42 AND Istanza = '%1'").arg(g.istanza());
    esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = 42"));
    {
        // Undone: the row taken again goes with the write.
        Transazione t(a->db, a->chiave);
        EXPECT_NO_THROW(g.VerificaORiprendi(chiave, QStringLiteral("7")));
        EXPECT_EQ(conta(mia), 1);
    }
    EXPECT_EQ(conta(mia), 0);
    {
        Transazione t(a->db, a->chiave);
        EXPECT_NO_THROW(g.VerificaORiprendi(chiave, QStringLiteral("7")));
        t.conferma();
    }
    EXPECT_EQ(conta(mia), 1);
    EXPECT_TRUE(g.detiene(chiave));

    // Deleted again, and taken by another program meanwhile.
    esegui(QStringLiteral("DELETE FROM LockGest WHERE NumReg = 42"));
    GestoreBlocchi altro(a->db, a->chiave, &a->menu, QStringLiteral("altro-banco"));
    QString chiaveAltro;
    ASSERT_EQ(prendi(altro, 42, chiaveAltro), EsitoBlocco::Preso);
    for (int prova = 1; prova <= 2; ++prova) {
        Transazione t(a->db, a->chiave);
        try {
            g.VerificaORiprendi(chiave, QStringLiteral("7"));
            ADD_FAILURE() << "another program holds the document";
        } catch (const ErroreDb &e) {
            EXPECT_EQ(e.testo(), QStringLiteral("La riga di blocco non esiste più"));
        }
    }
    EXPECT_FALSE(g.detiene(chiave));
    EXPECT_TRUE(g.maniglia(chiave)->perso);
    EXPECT_EQ(conta(mia), 0);
    altro.SbloccaDoc(&chiaveAltro, true);
}

// A re-posting's copy of movement 2026/`numero` into the working tables, stopped after its
// lines: the archive holds a line with its serial and lot row, the working tables the line and
// the serial only, and the lock row stands at "9" on terminal PC01 for process `processo`.
class SbloccoCopiaMovimento : public SbloccoDocumenti {
protected:
    void copiaAMeta(int numero, qint64 processo)
    {
        for (const QString &t : {QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp")})
            esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, Qta) VALUES (2026, ?, 1, 'ART', 4)").arg(t),
                   {numero});
        for (const QString &t : {QStringLiteral("MovMagMatr"), QStringLiteral("MovMagMatrApp")})
            esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Matricola) VALUES (2026, ?, 1, 'M-1')").arg(t),
                   {numero});
        esegui(QStringLiteral("INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
                              "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (2026, ?, 1, 'ART', '40', '01', "
                              "'0001', 'K3', 1, 4, 'S')"),
               {numero});
        esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Terminale, Processo) "
                              "VALUES ('M', 2026, ?, 'BIANCHI', '9', 'M', 'PC01', ?)"),
               {numero, processo});
    }
    // "archive/working" row counts of the movement over lines, serials and lot rows.
    QString righe(int numero)
    {
        int archivio = 0, lavoro = 0;
        for (const char *t : {"MovMagDett", "MovMagMatr", "MovMagRintraccia", "MovMagLiv"}) {
            const QString nome = QString::fromLatin1(t);
            archivio += conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = 2026 AND NumReg = ?").arg(nome), {numero});
            lavoro += conta(QStringLiteral("SELECT COUNT(*) FROM %1App WHERE Anno = 2026 AND NumReg = ?").arg(nome), {numero});
        }
        return QStringLiteral("%1/%2").arg(archivio).arg(lavoro);
    }
};

TEST_P(SbloccoCopiaMovimento, IlBloccoDiUnaCopiaLasciataAMetaSiRimuoveConLaCopiaEDLArchivioRestaIntero)
{
    const qint64 morto = programmaUccisoConBlocco(1);
    ASSERT_GT(morto, 0);
    copiaAMeta(20, morto);
    copiaAMeta(21, QCoreApplication::applicationPid());  // a copy still being made here

    const std::vector<BloccoDocumento> e = ElencaBlocchi(a->db, a->chiave, QStringLiteral("PC01"));
    const auto movimento = [&](int numero) -> const BloccoDocumento * {
        for (const BloccoDocumento &b : e)
            if (b.tipo == u"M" && b.numReg == numero)
                return &b;
        return nullptr;
    };
    ASSERT_NE(movimento(20), nullptr);
    ASSERT_NE(movimento(21), nullptr);
    EXPECT_EQ(movimento(20)->situazione, SituazioneBlocco::Orfano);
    EXPECT_TRUE(movimento(20)->nota.contains(QStringLiteral("copia di lavoro incompleta"))) << movimento(20)->nota.toStdString();
    EXPECT_EQ(movimento(21)->situazione, SituazioneBlocco::InUso);
    ASSERT_EQ(righe(20), QStringLiteral("3/2"));

    EXPECT_EQ(RimuoviBlocchiOrfani(a->db, a->chiave, e), 2);  // the invoice's and movement 20's
    // Movement 20 is as before its copy began: the archive whole, nothing in the working tables.
    EXPECT_EQ(righe(20), QStringLiteral("3/0"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'M' AND NumReg = 20")), 0);
    // The copy of the running program keeps its rows and its lock.
    EXPECT_EQ(righe(21), QStringLiteral("3/2"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'M' AND NumReg = 21 AND Stato = '9'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, SbloccoCopiaMovimento, prova::motori(), prova::nomeMotore);

INSTANTIATE_TEST_SUITE_P(Motori, SbloccoDocumenti, prova::motori(), prova::nomeMotore);

}  // namespace
