/*
 * Seeds stock movements in a demo company, posts and un-posts them through the movement engine,
 * and reads back what the tables hold. A test starts with the setup method, defines a causal and a
 * movement using it, runs the posting, and ends with the matching teardown, where the oracle
 * checks the stock once more. Separate clerk processes can work on the same data, held and
 * released by lines on their pipes, and a trigger can make a chosen table refuse writes. The
 * second group of methods builds on the first for a movement with sizes, serials and lots that is
 * posted and then locked; its lock, kept in a member, serves the copy to the work tables and is
 * released at teardown.
 */
#include "ProvaGiacenze.h"

#include "common/Blocchi.h"
#include "documents/UtilLotto.h"
#include "posting/PassoRigaMov.h"
#include "shell/MsgCom.h"
#include "suite/core/SondaIstruzioni.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace provamov {

// The line step is emptied so that one set earlier cannot leak into this test. The oracle is built
// last, on the open company with both articles already in place.
void GiacenzeCore::avviaGiacenze()
{
    avvia();
    ::Movimenti::passoRiga() = {};
    // Inserted only if absent, so a company that already has warehouse 02 causes no duplicate.
    esegui(u"INSERT INTO Magazzini (Magazzino, Descrizione) SELECT '02', 'Deposito' WHERE NOT EXISTS "
           "(SELECT 1 FROM Magazzini WHERE Magazzino = '02')"_s);
    esegui(u"INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, FlagLivLis) VALUES "
           "(?, 'Articolo delle giacenze', 'S', 'PZ', '22', 0)"_s,
           {kArt});
    esegui(u"INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, FlagLivLis, LivGruppo1, "
           "LivGruppo2) VALUES (?, 'Articolo a livelli delle giacenze', 'S', 'PZ', '22', 1, 'TAGLIE', 'COLORI')"_s,
           {kArtLiv});
    oracolo.emplace(db, chiave);
}

// The guard lets teardown run even when setup stopped before the oracle existed or the company is
// no longer open. The check is an EXPECT, so a mismatch is reported and the closing still goes on.
void GiacenzeCore::chiudiGiacenze()
{
    if (oracolo && db.Aperta(chiave)) {
        SondaIstruzioni::imposta({});
        EXPECT_TRUE(oracolo->coerente());
    }
    // The oracle was built on this connection and key, so it goes before they are closed.
    oracolo.reset();
    chiudi();
}

// Deleting first lets a test redefine the same code with other flags.
void GiacenzeCore::causale(const QString &codice, const FlagCausale &f)
{
    esegui(u"DELETE FROM MagCausali WHERE MagCausale = ?"_s, {codice});
    esegui(u"INSERT INTO MagCausali (MagCausale, Descrizione, QualeImporto, TipoMov, CarScar, Segno, Prov, Dest, "
           "RipartSpese, QualeProgrQta, AggMedioCar, AggMedioPon, AggCostoUlt, ValorizzScarico, AcqVen) VALUES "
           "(?, 'Prova delle giacenze', 'N', 'N', ?, ?, ?, ?, 'N', ?, 'N', 'N', 'S', ?, 'A')"_s,
           {codice, QString::fromUtf16(f.carScar), QString::fromUtf16(f.segno), QString::fromUtf16(f.prov),
            QString::fromUtf16(f.dest), QString::fromUtf16(f.qualeProgrQta), QString::fromUtf16(f.valorizzScarico)});
}

void GiacenzeCore::movimento(int numReg, const QString &codice, int righe, const QString &flagStato, bool livelli)
{
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, Moneta, Cambio, "
           "ImportoSpese, GruppoCliFor, MastroCliFor, ContoCliFor) VALUES (?, ?, ?, '2025-03-14', '01', '02', 'Euro', "
           "1, 0, '40', '01', '0001')"_s,
           {kAnno, numReg, codice});
    for (int n = 1; n <= righe; ++n) {
        const double valore = 2.5 * n;
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, UM, ValUnitario, "
               "ValTotale, ValLire, ValEuro, FlagStato) VALUES (?, ?, ?, ?, ?, ?, ?, 'PZ', 2.5, ?, ?, ?, ?)"_s,
               {kAnno, numReg, n, n, livelli ? kArtLiv : kArt, n, n, valore, valore * 1936.27, valore, flagStato});
        if (!livelli)
            continue;
        // The line's quantity and value shared by its two sizes: one unit in S, the rest in M.
        for (const auto &[taglia, parte] : {std::pair{u"S"_s, 1}, std::pair{u"M"_s, n - 1}}) {
            if (parte == 0)
                continue;
            esegui(u"INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, UM, "
                   "ValUnitario, ValTotale, ValLire, ValEuro, FlagStato) VALUES (?, ?, ?, ?, 'ROSSO', ?, ?, 'PZ', "
                   "2.5, ?, ?, ?, ?)"_s,
                   {kAnno, numReg, n, taglia, parte, parte, 2.5 * parte, 2.5 * parte * 1936.27, 2.5 * parte,
                    flagStato});
        }
    }
}

void GiacenzeCore::fotografa() { oracolo->fotografa(); }

int GiacenzeCore::posta(int numReg) { return corsa(numReg, true); }

int GiacenzeCore::disposta(int numReg) { return corsa(numReg, false); }

// Runs the level rows first and the detail lines second, each with its own result sets and error
// mode. A failure in the first pass does not stop the second; the code returned is the first
// non-zero one.
int GiacenzeCore::corsa(int numReg, bool posting)
{
    int esito = 0;
    for (const QString &tipo : {u"L"_s, u"D"_s}) {
        GestRec rec;
        QString tes, righe;
        int16_t modo = ::Movimenti::ModoErrore::Mostra;
        const int e = posting ? ::Movimenti::AggMov(kAnno, numReg, rec, tipo, true, tes, righe, false, u"0"_s, modo)
                              : ::Movimenti::DisAggMov(kAnno, numReg, rec, righe, tipo, true, tes, false, u"2"_s, modo);
        rec.ChiudiRec(righe);
        if (e && !esito)
            esito = e;
    }
    return esito;
}

int GiacenzeCore::riposta(int numReg, QString &lock)
{
    return ::Movimenti::RiaggMov(kAnno, numReg, true, true, lock, false);
}

QStringList GiacenzeCore::righeArchivio(int numReg)
{
    QStringList out = stati(u"MovMagDett"_s, numReg);
    QSqlQuery q = db.EseguiParametri(chiave,
                                     u"SELECT RigLiv, Livello1, FlagStato FROM MovMagLiv WHERE Anno = ? AND NumReg = ? "
                                     "ORDER BY RigLiv, Livello1"_s,
                                     {kAnno, numReg});
    while (q.next())
        out << q.value(0).toString() + u"/"_s + q.value(1).toString() + u":"_s + q.value(2).toString();
    return out;
}

std::unique_ptr<QProcess> GiacenzeCore::impiegato(const QString &utente, int numReg, const QString &modo)
{
    auto p = avviaImpiegato(utente, numReg, modo);
    pronto(*p);
    return p;
}

// Returns without waiting, so several clerks can be started together; pronto() must then be called
// on each before via(). An empty mode is left out of the arguments rather than passed as an empty
// one.
std::unique_ptr<QProcess> GiacenzeCore::avviaImpiegato(const QString &utente, int numReg, const QString &modo)
{
    auto p = std::make_unique<QProcess>();
    QStringList argomenti{sorgente, utente, QString::number(kAnno), QString::number(numReg)};
    if (!modo.isEmpty())
        argomenti << modo;
    p->start(QStringLiteral(FATTURE_PROVA_POSTA), argomenti);
    return p;
}

void GiacenzeCore::pronto(QProcess &p)
{
    EXPECT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    // Output may arrive in pieces, so the wait repeats until a whole line is there. On a timeout
    // or an ended process the loop stops and the comparison below fails.
    while (!p.canReadLine() && p.waitForReadyRead(60000)) {
    }
    EXPECT_EQ(p.readLine().trimmed(), "pronto");
}

// Lines before the wanted one are read and dropped. The 60 seconds apply to each wait for new
// output, not to the whole search.
bool GiacenzeCore::finoAllaRiga(QProcess &p, const QByteArray &riga)
{
    for (;;) {
        // Buffered lines are used up before waiting, because the wait reports only newly arrived
        // data.
        while (p.canReadLine())
            if (p.readLine().trimmed() == riga)
                return true;
        if (!p.waitForReadyRead(60000))
            return false;
    }
}

void GiacenzeCore::via(QProcess &p)
{
    p.write("via\n");
    // Without a running event loop the written line would stay in the buffer; this wait pushes it
    // out.
    EXPECT_TRUE(p.waitForBytesWritten(30000));
}

qint64 GiacenzeCore::righeLavoro(int numReg) { return conta(u"MovMagDettApp"_s, numReg) + conta(u"MovMagLivApp"_s, numReg); }


// Trigger and function have fixed names, so only one fault can exist at a time: call togliGuasto()
// before setting another.
void GiacenzeCore::guasto(const QString &tabella, const QString &evento, const QString &quando)
{
    const QString condizione = quando.isEmpty() ? QString() : u" WHEN ("_s + quando + u')';
    if (motore() == Motore::PostgreSQL) {
        esegui(u"CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
               "'guasto'; END $$"_s);
        esegui(u"CREATE TRIGGER guasto_prova BEFORE %1 ON %2 FOR EACH ROW%3 EXECUTE FUNCTION guasto_prova()"_s
                   .arg(evento, tabella, condizione));
    } else {
        esegui(u"CREATE TRIGGER guasto_prova BEFORE %1 ON %2 FOR EACH ROW%3 BEGIN SELECT RAISE(ABORT, 'guasto'); "
               "END"_s.arg(evento, tabella, condizione));
    }
    db.DimenticaSchema(chiave);
    // Kept because PostgreSQL needs the table's name to drop a trigger.
    m_tabellaGuasta = tabella;
}

// Does nothing when no fault is set, so teardown can call it regardless.
void GiacenzeCore::togliGuasto()
{
    if (m_tabellaGuasta.isEmpty())
        return;
    if (motore() == Motore::PostgreSQL) {
        // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still uses.
        esegui(u"DROP TRIGGER IF EXISTS guasto_prova ON %1"_s.arg(m_tabellaGuasta));
        esegui(u"DROP FUNCTION IF EXISTS guasto_prova()"_s);
    } else {
        esegui(u"DROP TRIGGER IF EXISTS guasto_prova"_s);
    }
    db.DimenticaSchema(chiave);
    m_tabellaGuasta.clear();
}

// Gives one text to compare before and after: four lot balances, such as "K3@02=3", then one
// "giacenza@02=load/unload" entry per warehouse that has progressives.
QString GiacenzeCore::saldiLotti()
{
    QStringList s;
    const Comune::DbDitta ditta{db, chiave, &menu};
    for (const QString &lotto : {u"K3"_s, u"K4"_s})
        for (const QString &mag : {u"01"_s, u"02"_s})
            s << lotto + u'@' + mag + u'=' +
                     QString::number(
                         UtilLotto::CalcSaldoLotto(ditta, mag, {kArtLiv, u"40"_s, u"01"_s, u"0001"_s, lotto, 1}, {})
                             .saldo());
    // Sums over all years and levels of the article, so a shift between sizes does not show here.
    QSqlQuery q = db.EseguiParametri(chiave,
                                     u"SELECT Magazzino, SUM(QtaCarico), SUM(QtaScarico) FROM ArticoliProg WHERE "
                                     "Articolo = ? GROUP BY Magazzino ORDER BY Magazzino"_s,
                                     {kArtLiv});
    while (q.next())
        s << u"giacenza@"_s + q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble()) + u'/' +
                 QString::number(q.value(2).toDouble());
    q.finish();
    return s.join(u' ');
}

QString GiacenzeCore::contaRighe(std::initializer_list<QString> tabelle, int numReg)
{
    QStringList n;
    for (const QString &t : tabelle)
        n << QString::number(conta(t, numReg));
    return n.join(u'/');
}

// ---- the re-posting of a movement with serials and lots ----

void RipostaCore::avviaRiposta()
{
    avviaGiacenze();
    m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
}

// The probe and the fault are removed first, so that neither disturbs the unlocking and the final
// stock check.
void RipostaCore::chiudiRiposta()
{
    SondaIstruzioni::imposta({});
    togliGuasto();
    Domande::imposta(m_interlocutore);
    Comune::SbloccaDoc(&m_lock, true);
    chiudiGiacenze();
}

// Leaves the movement posted, photographed and locked, in that order, so the photograph includes
// its stock. A failed ASSERT leaves only this method; the caller has to check for it.
void RipostaCore::movimentoBloccato(int numReg)
{
    causale(u"ORC"_s, {});  // a purchase into warehouse 02
    movimento(numReg, u"ORC"_s, kRighe, u"2"_s, true);
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'M-1', 'C')"_s,
           {kAnno, numReg});
    // Each lot row carries its line's full quantity; the last line alone goes to K4. With three
    // lines, K3 would get 1 + 2 = 3 and K4 would get 3.
    for (int n = 1; n <= kRighe; ++n)
        esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
               "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, ?, ?, ?, '40', '01', '0001', ?, 1, ?, "
               "'C')"_s,
               {kAnno, numReg, n, kArtLiv, n < kRighe ? u"K3"_s : u"K4"_s, n});
    ASSERT_EQ(posta(numReg), 0);
    fotografa();
    QString utente, gestione = u"M"_s, varie;
    int modo = -1;
    ASSERT_EQ(Comune::BloccaDoc(u"0"_s, u"M"_s, kAnno, numReg, modo, false, m_lock, u"Il movimento"_s, utente,
                                gestione, varie),
              0);
}

// Passes the lock taken by movimentoBloccato(), which therefore has to run first.
bool RipostaCore::copia(int numReg)
{
    return ::Movimenti::CopiaMovInApp(kAnno, numReg, u"MovMagDett"_s, u"MovMagDettApp"_s, u"MovMagLiv"_s,
                                      u"MovMagLivApp"_s, u"MovMagMatr"_s, u"MovMagMatrApp"_s, u"MovMagRintraccia"_s,
                                      u"MovMagRintracciaApp"_s, 0, true, m_lock);
}

QString RipostaCore::lavoro(int numReg)
{
    return contaRighe({u"MovMagDettApp"_s, u"MovMagLivApp"_s, u"MovMagMatrApp"_s, u"MovMagRintracciaApp"_s}, numReg);
}

QString RipostaCore::archivio(int numReg)
{
    return contaRighe({u"MovMagDett"_s, u"MovMagLiv"_s, u"MovMagMatr"_s, u"MovMagRintraccia"_s}, numReg);
}

}  // namespace provamov
