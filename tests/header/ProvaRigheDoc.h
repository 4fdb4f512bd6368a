#pragma once
// Fixture of the invoice-row services: the whole schema on each engine, program "a" (ROSSI) with
// its lock manager, a stored invoice with rows in every table that belongs to it, a neighbour
// invoice that must never be touched, snapshots of an invoice's rows to compare before and after,
// and failures injected by a trigger on one table.
#include "common/Blocchi.h"
#include "common/ProvaComune.h"
#include "common/StoriaMatricole.h"

#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace prova_righe {

using prova_comune::Risposte;

class RigheDocProva : public prova_comune::DittaProva {
protected:
    void SetUp() override
    {
        prova_comune::DittaProva::SetUp();
        blocchi = std::make_unique<Comune::GestoreBlocchi>(a->db, a->chiave, &a->menu);
    }
    void TearDown() override
    {
        blocchi.reset();
        prova_comune::DittaProva::TearDown();
    }

    Comune::DbDitta ditta() { return a->ditta(); }

    // Invoice (anno, num) with its header, two lines, their level rows, serials, lot rows and
    // e-invoice data, its e-invoice header, expenses, due dates and links to a delivery note;
    // `tag` marks the texts so that two invoices' rows tell apart. With `suffisso` "App" only the
    // five tables of lines, in their working copies.
    void fattura(int anno, int num, const QString &tag = QStringLiteral("A"), const QString &suffisso = QString())
    {
        const QString t = suffisso;
        if (t.isEmpty())
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (?, ?, ?, ?, ?)"),
                   {anno, num, QStringLiteral(""), num, QDate(anno, 3, 31)});
        for (int riga = 1; riga <= 2; ++riga) {
            esegui(QStringLiteral("INSERT INTO FatDett%1 (Anno, NumRif, RigLiv, RigDet, Articolo, Qta, StatoRiga) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(t),
                   {anno, num, riga, riga * 10, tag + QString::number(riga), riga * 1.5, QStringLiteral("X")});
            esegui(QStringLiteral("INSERT INTO FatLiv%1 (Anno, NumRif, RigLiv, Livello1, Livello2, Qta, FlagStato) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(t),
                   {anno, num, riga, QStringLiteral("M"), QStringLiteral("~ç~"), riga, QStringLiteral("F")});
            // A serial stored as the program stores it: with its key.
            const QString matricola = tag + QStringLiteral("-S%1").arg(riga);
            esegui(QStringLiteral("INSERT INTO FatMatr%1 (Anno, NumRif, RigLiv, Matricola, ChiaveMatr) VALUES (?, ?, ?, ?, ?)").arg(t),
                   {anno, num, riga, matricola, Comune::ChiaveMatricola(matricola)});
            esegui(QStringLiteral("INSERT INTO FattRintraccia%1 (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
                                  "ContoCliFor, Lotto, NrProgLotto, Qta) VALUES (?, ?, ?, ?, '01', '02', '3', ?, 1, ?)").arg(t),
                   {anno, num, riga, tag + QString::number(riga), tag + QStringLiteral("-L%1").arg(riga), riga});
            esegui(QStringLiteral("INSERT INTO FatDetFe%1 (Anno, NumRif, RigLiv, FERifAmmin) VALUES (?, ?, ?, ?)").arg(t),
                   {anno, num, riga, tag + QStringLiteral("-FE%1").arg(riga)});
        }
        if (!t.isEmpty())
            return;
        esegui(QStringLiteral("INSERT INTO FatTestFe (Anno, NumRif, FERifAmmin) VALUES (?, ?, ?)"), {anno, num, tag});
        esegui(QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 1, ?, 2.5)"),
               {anno, num, tag + QStringLiteral("-SP")});
        esegui(QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo) VALUES (?, ?, ?, 10)"),
               {anno, num, QDate(anno, 4, 30)});
        esegui(QStringLiteral("INSERT INTO FatAccum (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet) "
                              "VALUES (?, ?, 10, ?, 5, 1)"),
               {anno, num, anno});
    }

    // Every row of the invoice in `tabella` (number column `colNum`), one text per row (its own
    // row number left out, and a serial's key, which the program works out from the serial for
    // rows written without it, as the tests' own changes to the working copy write them), sorted.
    QStringList righe(const QString &tabella, int anno, int num, const QString &colAnno = QStringLiteral("Anno"),
                      const QString &colNum = QStringLiteral("NumRif"))
    {
        QSqlQuery q = a->db.EseguiParametri(
            a->chiave, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ?").arg(tabella, colAnno, colNum), {anno, num});
        QStringList out;
        while (q.next()) {
            QStringList valori;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString nome = q.record().fieldName(i).toLower();
                if (nome == u"idriga" || nome == u"chiavematr")
                    continue;
                valori << nome + u'=' + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            }
            out << valori.join(u';');
        }
        q.finish();
        out.sort();
        return out;
    }

    // The rows of the invoice in each of the five tables of lines (archive or working copy).
    QStringList righeDoc(int anno, int num, bool lavoro)
    {
        const QString s = lavoro ? QStringLiteral("App") : QString();
        QStringList out;
        for (const QString &t : {QStringLiteral("FatDett"), QStringLiteral("FatLiv"), QStringLiteral("FatMatr"),
                                 QStringLiteral("FatDetFe")})
            out << t + u':' + righe(t + s, anno, num).join(u'|');
        out << QStringLiteral("FattRintraccia:") +
                   righe(QStringLiteral("FattRintraccia") + s, anno, num, QStringLiteral("Anno"), QStringLiteral("NumReg"))
                       .join(u'|');
        return out;
    }
    int righeDi(const QString &tabella, int anno, int num, const QString &colNum = QStringLiteral("NumRif"))
    {
        return righe(tabella, anno, num, QStringLiteral("Anno"), colNum).size();
    }

    // The state of the invoice's lock row, or "<nessuno>".
    QString statoBlocco(int anno, int num)
    {
        const QVariant v = valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"),
                                  {anno, num});
        return v.isValid() ? v.toString() : QStringLiteral("<nessuno>");
    }

    // Every INSERT (or DELETE) on `tabella` fails from now on, as a broken disk or a constraint
    // would make it.
    void guasto(const QString &tabella, const QString &operazione)
    {
        if (motore() == Motore::SQLite) {
            esegui(QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END")
                       .arg(tabella, operazione));
        } else {
            esegui(QStringLiteral("CREATE OR REPLACE FUNCTION guasto_f() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'guasto'; END $$ LANGUAGE plpgsql"));
            esegui(QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_f()")
                       .arg(tabella, operazione));
        }
        a->db.DimenticaSchema(a->chiave);
    }

    // A lock of invoice (anno, num) taken by the second program (BIANCHI).
    QString bloccoDelSecondo(int anno, int num)
    {
        Comune::GestoreBlocchi g(secondo().db, secondo().chiave, &secondo().menu);
        int modo = -1;
        QString chiave, utente, gestione = QStringLiteral("F"), varie;
        EXPECT_EQ(g.BloccaDoc(QStringLiteral("7"), QStringLiteral("F"), anno, num, modo, false, chiave,
                              QStringLiteral("la Fattura"), utente, gestione, varie),
                  Comune::EsitoBlocco::Preso);
        return chiave;
    }

    std::unique_ptr<Comune::GestoreBlocchi> blocchi;
};

// Answers every question with `risposta`, after running `azione` (which may look at the
// database as it is while the question is on screen).
struct RispostaConAzione : Domande::Interlocutore {
    RispostaConAzione() : prima(Domande::imposta(this)) {}
    ~RispostaConAzione() override { Domande::imposta(prima); }
    int chiedi(const QString &testo, const QStringList &pulsanti, int) override
    {
        domande << testo;
        bottoni << pulsanti;
        if (azione)
            azione();
        return risposta;
    }
    std::function<void()> azione;
    int risposta = 0;
    QStringList domande;
    QList<QStringList> bottoni;
    Domande::Interlocutore *prima;
};

}  // namespace prova_righe
