// Two clerks, on two connections, put the same serial on two invoices: the first save stores
// it, the second is refused with the reason and stores nothing, the clerk keeping the working
// copy; once the first invoice is posted to stock, its serial no longer holds the second. Two
// lines of one invoice are held the same way, unless they move the serial in two ways.
#include "header/ProvaRigheDoc.h"
#include "header/UtilDocFattGest.h"

using namespace Qt::Literals::StringLiterals;
using namespace UtilDocFattGest;

namespace {

class MatricoleContese : public prova_righe::RigheDocProva {
protected:
    QStringList matricole(GestDb &g, const QString &k, const QString &tabella, int num)
    {
        QSqlQuery q = g.EseguiParametri(k, u"SELECT Matricola FROM %1 WHERE Anno = 2026 AND NumRif = ? ORDER BY Matricola"_s.arg(tabella), {num});
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST_P(MatricoleContese, LaSecondaFatturaNonSalvaLaStessaMatricola)
{
    fattura(2026, 1);
    fattura(2026, 2, u"B"_s);
    prova_comune::Programma &b = secondo();
    Comune::GestoreBlocchi blocchiB(b.db, b.chiave, &b.menu);
    QString chiaveA, chiaveB;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, 1, u"F"_s, chiaveA));
    ASSERT_TRUE(CopiaDocInApp(blocchiB, u"F"_s, u"la Fattura"_s, 2026, 2, u"F"_s, chiaveB));
    // Each clerk sells the same drill on a line of his invoice.
    a->db.EseguiParametri(a->chiave, u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 1, 1, 'SN-UNICA', 'S')"_s, {});
    b.db.EseguiParametri(b.chiave, u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 2, 2, 'sn-unica', 'S')"_s, {});
    const QStringList archivioB = matricole(b.db, b.chiave, u"FatMatr"_s, 2);

    prova_righe::Risposte r;
    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiaveA));
    EXPECT_FALSE(SalvaDocDaApp(blocchiB, 2026, 2, chiaveB));
    EXPECT_EQ(r.mostrati, QStringList{u"La matricola sn-unica è già nella fattura n. 1/2026 non ancora scaricata dal "
                                      "magazzino: salvataggio annullato"_s});
    // Nothing of the second is stored; its working copy is as the clerk left it.
    EXPECT_EQ(matricole(b.db, b.chiave, u"FatMatr"_s, 2), archivioB);
    EXPECT_TRUE(matricole(b.db, b.chiave, u"FatMatrApp"_s, 2).contains(u"sn-unica"_s));
    EXPECT_TRUE(matricole(a->db, a->chiave, u"FatMatr"_s, 1).contains(u"SN-UNICA"_s));

    // The first invoice's stock movement is made: the serial's history takes over.
    esegui(u"UPDATE FatTest SET NumMovim = 7, AnnoMovim = 2026 WHERE Anno = 2026 AND NumRif = 1"_s);
    EXPECT_TRUE(SalvaDocDaApp(blocchiB, 2026, 2, chiaveB));
    EXPECT_TRUE(matricole(b.db, b.chiave, u"FatMatr"_s, 2).contains(u"sn-unica"_s));
}

TEST_P(MatricoleContese, UnAltroTipoDiMovimentoNonEConteso)
{
    fattura(2026, 1);
    fattura(2026, 2, u"B"_s);
    QString chiave;
    esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 1, 1, 'SN-R', 'S')"_s);
    ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, 2, u"F"_s, chiave));
    // A customer's return of the serial sold on invoice 1.
    esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 2, 1, 'SN-R', 'R')"_s);
    prova_righe::Risposte r;
    EXPECT_TRUE(SalvaDocDaApp(*blocchi, 2026, 2, chiave));
    EXPECT_TRUE(r.mostrati.isEmpty());
}

// Serials stored as they stand were checked by the save that stored them: a save that writes no
// serial does not look at them again (two invoices of a company that held one serial before the
// check existed still save their other changes). A save that writes any serial checks them all.
TEST_P(MatricoleContese, SoloUnSalvataggioCheScriveMatricoleLeControlla)
{
    fattura(2026, 1);
    fattura(2026, 2, u"B"_s);
    for (int num : {1, 2})
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 1, 'SN-VECCHIA', 'S')"_s, {num});
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, 2, u"F"_s, chiave));
    esegui(u"UPDATE FatDettApp SET Descrizione = 'Trapano rivisto' WHERE Anno = 2026 AND NumRif = 2 AND RigLiv = 1"_s);
    prova_righe::Risposte r;
    EXPECT_TRUE(SalvaDocDaApp(*blocchi, 2026, 2, chiave));
    EXPECT_TRUE(r.mostrati.isEmpty()) << r.mostrati.join(u'|').toStdString();
    EXPECT_EQ(valore(u"SELECT Descrizione FROM FatDett WHERE Anno = 2026 AND NumRif = 2 AND RigLiv = 1"_s),
              QVariant(u"Trapano rivisto"_s));

    // A new serial on the other invoice: its save checks every serial it stores, the old one too.
    QString chiave1;
    const QStringList archivio1 = matricole(a->db, a->chiave, u"FatMatr"_s, 1);
    ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, 1, u"F"_s, chiave1));
    esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 1, 1, 'SN-NUOVA', 'S')"_s);
    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, chiave1));
    EXPECT_EQ(r.mostrati, QStringList{u"La matricola SN-VECCHIA è già nella fattura n. 2/2026 non ancora scaricata dal "
                                      "magazzino: salvataggio annullato"_s});
    EXPECT_EQ(matricole(a->db, a->chiave, u"FatMatr"_s, 1), archivio1);
}

// The same serial on two lines of one invoice with the same movement type would sell one unit
// twice: the save refuses it naming both lines (as the clerk sees them), stores nothing and
// leaves the working copy as it was. A return and the resale of the serial on the same invoice
// move it twice, rightly: saved.
TEST_P(MatricoleContese, DueRigheDellaStessaFatturaNonSalvanoLaStessaMatricola)
{
    fattura(2026, 1);
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, 1, u"F"_s, chiave));
    const QStringList archivio = matricole(a->db, a->chiave, u"FatMatr"_s, 1);
    // As a reader-file load would leave it: one serial on both lines, in other letters.
    esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 1, 1, 'SN-DOPPIA', 'S')"_s);
    esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, 1, 2, 'sn-doppia', 'S')"_s);
    prova_righe::Risposte r;
    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_EQ(r.mostrati, QStringList{u"La matricola SN-DOPPIA è già inserita nella riga 10 e nella riga 20: "
                                      "salvataggio annullato"_s});
    EXPECT_EQ(matricole(a->db, a->chiave, u"FatMatr"_s, 1), archivio);
    EXPECT_EQ(matricole(a->db, a->chiave, u"FatMatrApp"_s, 1).size(), 4);

    // The first line takes it back from a customer instead: a return and the resale, saved.
    esegui(u"UPDATE FatMatrApp SET TipOpe = 'R' WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1 AND Matricola = 'SN-DOPPIA'"_s);
    r.mostrati.clear();
    EXPECT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_TRUE(r.mostrati.isEmpty());
    EXPECT_EQ(matricole(a->db, a->chiave, u"FatMatr"_s, 1).filter(u"sn-doppia"_s, Qt::CaseInsensitive).size(), 2);
}

// The serial the clerk sees is the same whatever its letters and blanks, and so is the movement
// type: one serial written straight into the working copy on two lines, the second time with the
// type in lower case or the first time with a blank after it, is refused by the save as the same
// unit moved twice, named as the clerk reads it.
TEST_P(MatricoleContese, DueRigheConLaStessaMatricolaScrittaAltrimentiNonSalvano)
{
    struct Caso {
        const char *nome;
        QString primaMatricola, primoTipo, secondaMatricola, secondoTipo;
    };
    const Caso casi[] = {{"TipoInMinuscolo", u"SN-TIPO"_s, u"S"_s, u"SN-TIPO"_s, u"s"_s},
                         {"MatricolaConSpazioFinale", u"SN-SPAZIO "_s, u"S"_s, u"SN-SPAZIO"_s, u"S"_s}};
    int numero = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        fattura(2026, ++numero);
        QString chiave;
        ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, numero, u"F"_s, chiave));
        const QStringList archivio = matricole(a->db, a->chiave, u"FatMatr"_s, numero);
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 1, ?, ?)"_s,
               {numero, c.primaMatricola, c.primoTipo});
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 2, ?, ?)"_s,
               {numero, c.secondaMatricola, c.secondoTipo});
        prova_righe::Risposte r;
        EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, numero, chiave));
        EXPECT_EQ(r.mostrati, QStringList{u"La matricola %1 è già inserita nella riga 10 e nella riga 20: "
                                          "salvataggio annullato"_s.arg(c.primaMatricola.trimmed())});
        EXPECT_EQ(matricole(a->db, a->chiave, u"FatMatr"_s, numero), archivio);
        blocchi->SbloccaDoc(&chiave, true);
    }
}

// One serial read twice, once with a tab or a no-break space after it or in other letters beyond
// ASCII: the same unit on both engines. The save refuses it on two lines of the invoice, and
// when another invoice not yet posted holds it.
TEST_P(MatricoleContese, LaStessaMatricolaConAltriSpaziOAltreLettereNonSalvaSuNessunMotore)
{
    struct Caso {
        const char *nome;
        QString prima, seconda;
    };
    const Caso casi[] = {{"TabulazioneFinale", u"SN-TAB"_s, u"SN-TAB\t"_s},
                         {"SpazioIndivisibileFinale", u"SN-NBSP"_s, u"SN-NBSP\u00a0"_s},
                         {"LettereAccentateInMaiuscolo", u"sn-\u00e81"_s, u"SN-\u00c81"_s}};
    int numero = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Two lines of one invoice.
        fattura(2026, ++numero);
        QString chiave;
        ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, numero, u"F"_s, chiave));
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 1, ?, 'S')"_s,
               {numero, c.prima});
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 2, ?, 'S')"_s,
               {numero, c.seconda});
        prova_righe::Risposte r;
        EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, numero, chiave));
        EXPECT_EQ(r.mostrati, QStringList{u"La matricola %1 è già inserita nella riga 10 e nella riga 20: "
                                          "salvataggio annullato"_s.arg(c.prima)});
        blocchi->SbloccaDoc(&chiave, true);

        // Another invoice, not yet posted, stores the first form; this one sells the second.
        const int altra = numero;
        fattura(2026, ++numero);
        ASSERT_TRUE(CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, 2026, numero, u"F"_s, chiave));
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 1, ?, 'S')"_s,
               {altra, c.prima});
        esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2026, ?, 1, ?, 'S')"_s,
               {numero, c.seconda});
        r.mostrati.clear();
        EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, numero, chiave));
        EXPECT_EQ(r.mostrati, QStringList{u"La matricola %1 è già nella fattura n. %2/2026 non ancora scaricata dal "
                                          "magazzino: salvataggio annullato"_s.arg(c.seconda).arg(altra)});
        blocchi->SbloccaDoc(&chiave, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, MatricoleContese, prova::motori(), prova::nomeMotore);

}  // namespace
