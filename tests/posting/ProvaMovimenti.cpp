/*
 * Opens the demo company and puts a recorder in place of the program's line step, so that a
 * posting run leaves a list of the lines it handed over instead of moving stock. The step, the
 * message answers and the ambient state are global: avvia sets them up before a run and chiudi
 * clears them before the company closes. The other methods read tables and locks through the same
 * connection, or prepare working copies for a run.
 */
#include "ProvaMovimenti.h"

#include "common/Blocchi.h"
#include "support/DittaMotori.h"
#include "support/RisposteCoda.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace provamov {

void MovimentiCore::avvia()
{
    // A failed opening leaves avvia at the assertion below, so the line step and the message
    // answers are not installed.
    const Esito<QString> aperta = prova::apriDittaDemo(db, menu, motore(), oggi(), &sorgente);
    ASSERT_TRUE(aperta) << aperta.testo().toStdString();
    chiave = *aperta;
    menu.impostaUtente(u"Rossi"_s);
    prova::rispondiDaCoda(m_testi, risposte);
    ::Movimenti::passoRiga() = [this](const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes,
                                      const QString &chiaveRighe, const QString &tipo, bool, int16_t, double &,
                                      double &, bool, bool, double &totMov, QString &modoRip) {
        const bool dett = tipo.compare(u"D"_s, Qt::CaseInsensitive) == 0;
        const QString tab = dett ? u"MovMagDett"_s : u"MovMagLiv"_s;
        // The values are copied before the reset below: a line handed totMov -1 is recorded with
        // -1, and the line after it with 0.
        Chiamata c{oper,
                   archivio,
                   tipo,
                   rec.LeggiCampoRec(chiaveRighe, u"MovMagDett.Articolo"_s).toString(),
                   rec.LeggiCampoRec(chiaveRighe, tab + u".RigLiv"_s).toInt(),
                   db.LivelloTrans(chiave),
                   totMov,
                   modoRip,
                   Avanzamento::globale().messaggio()};
        Q_UNUSED(chiaveTes);
        // The line step turns "no sharing" into 0 for the lines after, as the real one does.
        if (totMov == -1) {
            totMov = 0;
            modoRip.clear();
        }
        // Recorded before guasto runs, so a line that guasto makes fail by throwing is still in
        // the list.
        chiamate.push_back(c);
        if (guasto)
            guasto(c);
        return 0;
    };
}

// The line step holds this fixture's pointer, so it must be removed before the fixture is
// destroyed.
void MovimentiCore::chiudi()
{
    ::Movimenti::passoRiga() = {};
    Avanzamento::globale().Chiudi();
    Messaggi::impostaRisponditore({});
    stato().gestDb = nullptr;
    stato().menu = nullptr;
    db.ChiudiDb(chiave);
}

QVariant MovimentiCore::valore(const QString &sql, const QVariantList &par) { return prova::valore(db, chiave, sql, par); }
void MovimentiCore::esegui(const QString &sql, const QVariantList &par) { prova::esegui(db, chiave, sql, par); }

QStringList MovimentiCore::stati(const QString &tabella, int numReg)
{
    QStringList out;
    QSqlQuery q = db.EseguiParametri(
        chiave, u"SELECT RigLiv, FlagStato FROM %1 WHERE Anno = ? AND NumReg = ? ORDER BY RigLiv"_s.arg(tabella),
        {kAnno, numReg});
    while (q.next())
        out << q.value(0).toString() + u":"_s + q.value(1).toString();
    return out;
}

qint64 MovimentiCore::conta(const QString &tabella, int numReg)
{
    return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(tabella), {kAnno, numReg})
        .toLongLong();
}

QString MovimentiCore::copiaInLavoro(int numReg, bool lockChiamante)
{
    QString lock;
    if (lockChiamante) {
        QString utente, gestione = u"M"_s, varie;
        int modo = -1;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value: the copy is tried even when the lock is refused.
        EXPECT_EQ(Comune::BloccaDoc(u"0"_s, u"M"_s, kAnno, numReg, modo, false, lock, u"Il movimento"_s, utente,
                                    gestione, varie),
                  0);
    }
    EXPECT_TRUE(::Movimenti::CopiaMovInApp(kAnno, numReg, u"MovMagDett"_s, u"MovMagDettApp"_s, u"MovMagLiv"_s,
                                           u"MovMagLivApp"_s, u"MovMagMatr"_s, u"MovMagMatrApp"_s,
                                           u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s, 0, lockChiamante, lock));
    return lock;
}

QString MovimentiCore::statoLock(int numReg)
{
    return valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, numReg})
        .toString();
}

QStringList MovimentiCore::messaggi()
{
    // Swapping with an empty list hands over the texts and empties m_testi at once, so a second
    // call returns only newer messages.
    QStringList t;
    t.swap(m_testi);
    return t;
}

}  // namespace provamov
