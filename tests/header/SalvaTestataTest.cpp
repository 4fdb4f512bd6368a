#include "ProvaTestata.h"

#include "header/ServiziTestata.h"
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "suite/ui/Ganci.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace salvatestatatest {
namespace {

// Common tail of most of the questions. Messages are compared as whole strings, so the CRLF and
// the wording count.
const QString kAggiornoRighe = u"\r\nAggiorno righe di dettaglio corrispondenti"_s;

// Expense services that record each call, with the transaction depth it ran at; the customer
// expense writes a row, so a rollback shows.
struct SpeseFinte : Testata::SpeseTestata {
    // The log and the connection are references owned by the fixture: it must outlive each object
    // made by the factory.
    QStringList &registro;
    GestDb &db;
    QString chiave;
    SpeseFinte(QStringList &r, GestDb &d, const QString &k) : registro(r), db(d), chiave(k) {}
    bool passo(const QString &nome)
    {
        // Gives entries such as "Pag@1" inside the save's transaction and "Pag@0" outside it. The
        // step reports success, so a save that fails in these tests fails for another reason.
        registro << nome + u'@' + QString::number(db.LivelloTrans(chiave));
        return true;
    }
    bool VerAggCambioSpesePag(const Testata::FatturaSpeseTestata &) override { return passo(u"Pag"_s); }
    bool VerAggCambioSpesePerc(const Testata::FatturaSpeseTestata &) override { return passo(u"Perc"_s); }
    bool AggSpeseStandard(const Testata::FatturaSpeseTestata &) override { return passo(u"Standard"_s); }
    bool AggSpesaClie(const Testata::FatturaSpeseTestata &f) override
    {
        // Logs the old and the new expense code instead of the depth: a blank base and a customer
        // code SPE give "Clie >SPE".
        registro << u"Clie "_s + f.base.spesaClie + u'>' + f.ora.spesaClie;
        // Written on the caller's own connection, hence inside its transaction if one is open. Row
        // number 9 is fixed, and a test that finds no row after a failed save knows that it was
        // undone.
        db.EseguiParametri(chiave, u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (?, ?, 9, ?)"_s,
                           {2025, 4, f.ora.spesaClie}).finish();
        return true;
    }
};

// Invoice 2025/4 of the demo company: accompanying, not printed, VAT 8C, agent 1 by customer at
// 3 %, payment BB30 with one due date; three article lines, the third with level rows.
class SalvaTestata : public TestataDb {
protected:
    // Reads one column of a detail line as text. The column name is pasted into the SQL, while the
    // keys are bound. NULL comes back as an empty string, so a test that must tell NULL from empty
    // has to query by itself, as the commission test does.
    QString riga(const QString &colonna, int rigLiv, int numRif = 4)
    {
        return valore(u"SELECT "_s + colonna + u" FROM FatDett WHERE Anno = 2025 AND NumRif = ? AND RigLiv = ?"_s,
                      {numRif, rigLiv})
            .toString();
    }
    // Same reading for the header. As the column text goes into the SELECT as it is, an expression
    // works too: the new-invoice test uses it to join the three parts of the customer account with
    // dashes.
    QString testata(const QString &colonna, int numRif = 4)
    {
        return valore(u"SELECT "_s + colonna + u" FROM FatTest WHERE Anno = 2025 AND NumRif = ?"_s, {numRif}).toString();
    }
    // Every `operazione` ("UPDATE", "DELETE", "UPDATE OF col") on `tabella` fails from now on.
    void guasto(const QString &tabella, const QString &operazione)
    {
        // SQLite can raise the error inside the trigger body, while PostgreSQL needs a trigger
        // function. In both the trigger fires per row, so a statement that touches no row still
        // succeeds. The name holds only the table, which allows one fault at a time on each table.
        if (motore() == Motore::SQLite) {
            esegui(u"CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s.arg(tabella, operazione));
        } else {
            // OR REPLACE lets a later fault reuse the function, as ripara drops only the trigger.
            esegui(u"CREATE OR REPLACE FUNCTION guasto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$ LANGUAGE plpgsql"_s);
            esegui(u"CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_f()"_s.arg(tabella, operazione));
        }
    }
    void ripara(const QString &tabella)
    {
        // PostgreSQL names a trigger together with its table, so the DROP needs the ON clause
        // there; SQLite takes the trigger name alone.
        esegui(motore() == Motore::SQLite ? u"DROP TRIGGER guasto_%1"_s.arg(tabella)
                                          : u"DROP TRIGGER guasto_%1 ON %1"_s.arg(tabella));
    }
    QStringList registroSpese;
    void installaSpeseFinte()
    {
        // The factory builds a new recorder at each call, but all of them append to this fixture's
        // registroSpese, so the order of calls holds across objects. Install it before the window
        // is used, and clear the log between two saves that are checked separately.
        Testata::fabbricaSpese() = [this] { return std::make_unique<SpeseFinte>(registroSpese, db, chiave); };
    }

private:
};

// The flags the questions left, by name.
QStringList flagAccesi(const frmFattTest &w)
{
    // The result follows the order of the table below and not the order of the edits, so expected
    // lists must be written the same way, with the numeric flags last.
    QStringList f;
    const std::pair<const char *, bool> flag[] = {
        {"Iva", w.mbAggIva},           {"ScontoCli", w.mbAggScontoCli},   {"ScontoPag", w.mbAggScontoPag},
        {"Contratto", w.mbAggContratto}, {"DocOrig", w.mbAggDocOrig},     {"SpesePag", w.mbAggSpesePag},
        {"SpesePerc", w.mbAggSpesePerc}, {"Cliente", w.mbCambioCliente},  {"Bolli", w.mbCambioBolli},
        {"Abbuono", w.mbCambioAbbuono}, {"Acconto", w.mbCambioAcconto},  {"Peso", w.mbCambioPeso},
    };
    for (const auto &[nome, acceso] : flag)
        if (acceso)
            f << QString::fromLatin1(nome);
    // These flags hold a choice and not just on or off, so the value goes into the text: an answer
    // 2 on the first agent's commission gives "Provv1=2". Zero means nothing to do and is left
    // out.
    for (const auto &[nome, n] : {std::pair{"Provv1=", w.miAggProvv1}, {"Provv2=", w.miAggProvv2}, {"Scad=", w.miAggScad}})
        if (n != 0)
            f << QString::fromLatin1(nome) + QString::number(n);
    return f;
}

// One edit of the stored invoice with the answers to give, the messages it must raise and the
// flags it must leave. The edit gets the fixture and the window as arguments because the table is
// built by a static method.
struct CasoDomande {
    const char *nome;
    const char *prepara;  // on the stored invoice before it is shown (empty: nothing)
    std::function<void(SalvaTestata &, frmFattTest &)> modifica;
    // Button numbers: for the yes/no questions 1 sets the flag and 2 leaves it off; for the
    // commission 1 means all lines and 2 only those with the old percentage. Empty where no answer
    // is expected to be needed.
    std::deque<int> risposte;
    // The full list in order, so an extra question fails the case as much as a missing one.
    QStringList domande;
    QStringList flag;
};

// The commission has its own wording, without the common tail, because its two answers choose
// between sets of lines instead of accepting or refusing the update.
const QString kDomandaProvv =
    u"Modificato Provvigione\r\nAggiorno tutte le righe di dettaglio, o solo quelle con provvigione uguale"_s;

// A fixture of its own, so that the table of cases sits beside the one test that runs it.
class DomandeTestata : public SalvaTestata {
public:
    // The order matters: a case that deletes the due dates leaves them deleted for the cases after
    // it, so those that need due dates must come earlier. Header columns changed by a preparation
    // are put back by the test, and a new preparation on other columns must extend that reset.
    static std::vector<CasoDomande> casi()
    {
        // Builds an edit that writes the given texts into the numbered boxes, in the given order.
        // The list is captured by value because the returned function runs long after this call
        // has ended.
        const auto box = [](std::vector<std::pair<int, QString>> testi) {
            return [testi](SalvaTestata &t, frmFattTest &w) {
                for (const auto &[i, s] : testi)
                    t.scrivi(w, i, s);
            };
        };
        return {
            {"Iva cambiata risposta Si", "", box({{270, u"22"_s}}), {1}, {u"Modificato codice Iva"_s + kAggiornoRighe}, {u"Iva"_s}},
            {"Iva cambiata risposta No", "", box({{270, u"22"_s}}), {2}, {u"Modificato codice Iva"_s + kAggiornoRighe}, {}},
            {"Iva svuotata non chiede", "", box({{270, QString()}}), {}, {}, {}},
            {"Sconto cliente cambiato", "", box({{240, u"5"_s}}), {1}, {u"Modificato Sconto Cliente"_s + kAggiornoRighe}, {u"ScontoCli"_s}},
            {"Flag sconto pagamento spuntato", "", [](SalvaTestata &, frmFattTest &w) {
                 // The check box is clicked on its own tab, which is brought to the front first.
                 w.TasPagine->setCurrentIndex(0);
                 w.che(235)->click();
             }, {1}, {u"Modificato Sconto Cliente o Flag Sconto pagamento"_s + kAggiornoRighe}, {u"ScontoPag"_s}},
            {"Sconto pagamento senza flag non chiede", "", box({{230, u"2"_s}}), {}, {}, {}},
            {"Sconto pagamento col flag", "UPDATE FatTest SET ScoPagSuDett = 'S' WHERE Anno = 2025 AND NumRif = 4",
             box({{230, u"2"_s}}), {1}, {u"Modificato Sconto Cliente o Sconto pagamento"_s + kAggiornoRighe}, {u"ScontoPag"_s}},
            {"Contratto cambiato", "", box({{1400, u"K1"_s}}), {1}, {u"Modificato Contratto"_s + kAggiornoRighe}, {u"Contratto"_s}},
            {"Fattura di riferimento cambiata risposta No", "", box({{580, u"7"_s}}), {2},
             {u"Modificata fattura di riferimento"_s + kAggiornoRighe}, {}},
            {"Provvigione agente 1 solo uguali", "", box({{490, u"4"_s}}), {2}, {kDomandaProvv}, {u"Provv1=2"_s}},
            {"Due agenti per cliente una sola domanda",
             "UPDATE FatTest SET TipoProvv2 = 'C', PercProvv2 = 1 WHERE Anno = 2025 AND NumRif = 4",
             box({{490, u"4"_s}, {510, u"2"_s}}), {1}, {kDomandaProvv}, {u"Provv1=1"_s, u"Provv2=1"_s}},
            {"Agente 1 per articolo agente 2 per agente",
             "UPDATE FatTest SET TipoProvv = 'A', TipoProvv2 = 'G', PercProvv2 = 1 WHERE Anno = 2025 AND NumRif = 4",
             box({{490, u"4"_s}, {510, u"2"_s}}), {2}, {kDomandaProvv}, {u"Provv2=2"_s}},
            {"Pagamento tolto con scadenze", "", box({{220, QString()}}), {},
             {u"Tolta Condizione di pagamento\r\nVengono cancellare le scadenze create in precedenza"_s},
             {u"SpesePag"_s, u"SpesePerc"_s, u"Scad=1"_s}},
            {"Pagamento cambiato con scadenze", "", box({{220, u"RD"_s}}), {}, {}, {u"SpesePag"_s, u"SpesePerc"_s, u"Scad=2"_s}},
            {"Pagamento tolto senza scadenze", "DELETE FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4",
             box({{220, QString()}}), {}, {}, {u"SpesePag"_s, u"SpesePerc"_s}},
            {"Bolli cambiati", "", [](SalvaTestata &, frmFattTest &w) {
                 // Same as above, on the second tab. The change raises no question, yet it marks
                 // the percentage expenses for recalculation besides its own flag.
                 w.TasPagine->setCurrentIndex(1);
                 w.che(430)->click();
             }, {}, {}, {u"SpesePerc"_s, u"Bolli"_s}},
            {"Abbuono uguale a otto decimali non cambia", "UPDATE FatTest SET Abbuono = 10 WHERE Anno = 2025 AND NumRif = 4",
             [](SalvaTestata &, frmFattTest &w) { w.mdBaseAbbuono = 10.000000001; }, {}, {}, {}},
            {"Abbuono e peso cambiati", "", box({{425, u"3"_s}, {1210, u"12,5"_s}}), {}, {}, {u"Abbuono"_s, u"Peso"_s}},
        };
    }
};

// Runs the cases on the hooks alone, without the engine's write between them: PersPagPri asks and
// opens the transaction, PersPagDop closes it. The second call gets a refused result, so no case
// changes the invoice through the save itself.
TEST_P(DomandeTestata, OgniCambioChiedeLaSuaDomandaELaRispostaLasciaIlSuoFlag)
{
    for (const CasoDomande &c : casi()) {
        SCOPED_TRACE(c.nome);
        // Must come before the window is shown, because the window takes its base values from the
        // stored row.
        if (*c.prepara)
            esegui(QString::fromUtf8(c.prepara));
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        c.modifica(*this, *w);
        // Set after the edit, so the answers serve the questions raised by the save step.
        risposte = c.risposte;
        QVariant rit = QString();
        QVariantList arr{0, QVariant(), QVariant()};
        // Zero lets the save go on, even when the user answered No: a refusal concerns the detail
        // lines only, not the header.
        EXPECT_EQ(w->PersPagPri(OpComPagDomande, rit, arr), 0);
        EXPECT_EQ(messaggi(), c.domande);
        EXPECT_EQ(flagAccesi(*w), c.flag);
        // The write is the window's transaction's, open once every question is behind.
        EXPECT_EQ(db.LivelloTrans(chiave), 1);
        // While the window holds the transaction the engine must not open or close one itself; the
        // flag returns to true once the window has closed it.
        EXPECT_FALSE(w->ogComPag.TransAutonoma);
        // A non-empty result plays a write that was refused. PersPagDop must then bring the depth
        // back to 0, or the next case would start inside an open transaction.
        QVariant rifiutato = u"1"_s;
        w->PersPagDop(OpComPagSalva, rifiutato, arr);
        EXPECT_EQ(db.LivelloTrans(chiave), 0);
        EXPECT_TRUE(w->ogComPag.TransAutonoma);
        delete w;
        // The next case starts from the demo invoice again.
        esegui(u"UPDATE FatTest SET ScoPagSuDett = 'N', TipoProvv = 'C', TipoProvv2 = 'N', PercProvv2 = 0, Abbuono = NULL "
               "WHERE Anno = 2025 AND NumRif = 4"_s);
    }
}

TEST_P(SalvaTestata, UnaNuovaFatturaNonChiedeNullaENonApreTransazioni)
{
    // A new invoice has no stored detail lines to bring into line, so the same VAT edit that asks
    // on a stored invoice leaves no question, no flag and no window-held transaction.
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 270, u"22"_s);
    QVariant rit = QString();
    QVariantList arr{0, QVariant(), QVariant()};
    EXPECT_EQ(w->PersPagPri(OpComPagDomande, rit, arr), 0);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_TRUE(flagAccesi(*w).isEmpty());
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    EXPECT_TRUE(w->ogComPag.TransAutonoma);
}

TEST_P(SalvaTestata, UnCodiceIvaCambiatoVaNelleRigheSoloConSi)
{
    // Without due dates: the window a moved total opens on them is not this test's subject.
    esegui(u"DELETE FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s);
    struct Caso {
        int risposta;
        const char *ivaRighe;
    };
    // The header takes the new code with both answers; only the lines and the expenses depend on
    // the reply. The loop restores the header, lines and expense rows first, since the pass before
    // it has really saved.
    for (const Caso c : {Caso{1, "22"}, Caso{2, "8C"}}) {
        SCOPED_TRACE(c.risposta);
        esegui(u"UPDATE FatTest SET Iva = '8C' WHERE Anno = 2025 AND NumRif = 4"_s);
        esegui(u"UPDATE FatDett SET Iva = '8C' WHERE Anno = 2025 AND NumRif = 4"_s);
        esegui(u"UPDATE FatDett SET Iva = '4' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 2"_s);
        // Removes the row that the previous pass inserted, before the insert below puts it back
        // with the same key.
        esegui(u"DELETE FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 9"_s);
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, TipoRiga, Iva) VALUES (2025, 4, 9, 'D', '8C')"_s);
        esegui(u"DELETE FROM FatSpese WHERE Anno = 2025 AND NumRif = 4"_s);
        // BTR holds the old code here and follows the answer like the lines: 22 with Yes, 8C with
        // No. When the header had no old code the same expense is left out, as the next test
        // shows.
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva) VALUES (2025, 4, 1, 'BTR', '8C')"_s);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        scrivi(*w, 270, u"22"_s);
        risposte = {c.risposta};
        premi(*w, u"Salva"_s);
        EXPECT_EQ(messaggi(), QStringList{u"Modificato codice Iva"_s + kAggiornoRighe});
        EXPECT_EQ(testata(u"Iva"_s), u"22"_s);
        const QString nuova = QString::fromLatin1(c.ivaRighe);
        EXPECT_EQ(riga(u"Iva"_s, 1), nuova);
        EXPECT_EQ(riga(u"Iva"_s, 3), nuova);
        EXPECT_EQ(riga(u"Iva"_s, 2), u"4"_s);   // another code than the old one stays
        EXPECT_EQ(riga(u"Iva"_s, 9), u"8C"_s);  // a descriptive line is never touched
        EXPECT_EQ(valore(u"SELECT Iva FROM FatSpese WHERE Anno = 2025 AND NumRif = 4"_s).toString(), nuova);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        // After a save that went through the page has no pending changes, the base code is the one
        // just stored and the flag is off. A second save would therefore have nothing to ask.
        EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
        EXPECT_EQ(w->msBaseIva, u"22"_s);
        EXPECT_FALSE(w->mbAggIva);
        EXPECT_EQ(db.LivelloTrans(chiave), 0);
        delete w;
    }
}

TEST_P(SalvaTestata, SenzaVecchioCodiceIvaOgniRigaEOgniSpesaNonDiBolloPrendonoIlNuovo)
{
    esegui(u"UPDATE FatTest SET Iva = NULL WHERE Anno = 2025 AND NumRif = 4"_s);
    esegui(u"UPDATE FatDett SET Iva = '4' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 2"_s);
    // Two expenses with the same code 10: INC goes to 22 and BTR keeps 10, so it is the kind of
    // expense, not its code, that decides here.
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva) VALUES (2025, 4, 1, 'INC', '10'), (2025, 4, 2, 'BTR', '10')"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 270, u"22"_s);
    risposte = {1};
    premi(*w, u"Salva"_s);
    EXPECT_EQ(riga(u"Iva"_s, 1), u"22"_s);
    EXPECT_EQ(riga(u"Iva"_s, 2), u"22"_s);
    EXPECT_EQ(valore(u"SELECT Iva FROM FatSpese WHERE Anno = 2025 AND NumRif = 4 AND Riga = 1"_s).toString(), u"22"_s);
    EXPECT_EQ(valore(u"SELECT Iva FROM FatSpese WHERE Anno = 2025 AND NumRif = 4 AND Riga = 2"_s).toString(), u"10"_s);
}

// A step that fails after the header was written takes the header write and the earlier steps
// with it; the user is told once everything is undone; the page keeps the edits and the base
// values, so the next save asks again and goes through.
TEST_P(SalvaTestata, UnPassoCheFallisceAnnullaTuttoIlSalvataggioELaPaginaResta)
{
    // Without due dates: the window a moved total opens on them is not this test's subject.
    esegui(u"DELETE FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s);
    // Fires only for updates that set ScontoTot. The VAT step updates another column and succeeds
    // first, which gives the rollback an earlier step to undo.
    guasto(u"FatDett"_s, u"UPDATE OF ScontoTot"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    QList<int> livelli;
    // Setting an empty responder is the way to get hold of the current one. The wrapper then notes
    // the transaction depth at each message and passes the message on, so the prepared answers
    // still work.
    const Messaggi::Risponditore prima = Messaggi::impostaRisponditore({});
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &m) {
        livelli << db.LivelloTrans(chiave);
        return prima(m);
    });
    scrivi(*w, 270, u"22"_s);
    scrivi(*w, 240, u"5"_s);
    // A header field that raises no question. It is there to show that the header write itself is
    // undone.
    scrivi(*w, 90, u"ORD-9"_s);
    // Two answers for three messages: VAT and discount are questions, the third is the error.
    risposte = {1, 1};
    const QString esito = w->ButtonComando(u"Salva"_s);
    const QStringList visti = messaggi();
    // Stops here if the count is wrong, since the third element is read just below; the messages
    // are printed to show what came instead.
    ASSERT_EQ(visti.size(), 3) << visti.join(u'|').toStdString();
    EXPECT_TRUE(visti[2].startsWith(u"Errore("_s)) << visti[2].toStdString();
    // The save answers the failed step's error, not a bare refusal.
    EXPECT_EQ(esito, visti[2]);
    // No message may wait on the user while the transaction is open: the two questions come before
    // it is opened, the error after the rollback.
    EXPECT_EQ(livelli, (QList<int>{0, 0, 0}));
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    // Nothing of the save is stored: neither the header nor the VAT step before the failing one.
    EXPECT_EQ(testata(u"Iva"_s), u"8C"_s);
    EXPECT_EQ(testata(u"RifCli"_s), QString());
    EXPECT_EQ(riga(u"Iva"_s, 1), u"8C"_s);
    // The page stays in variation with what the user typed.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(270)->text(), u"22"_s);
    EXPECT_EQ(w->txt(90)->text(), u"ORD-9"_s);
    EXPECT_FALSE(w->ogComPag.CampiVariati().isEmpty());
    // The base must stay at the stored 8C. Had it moved to 22, the box would look unchanged and
    // the next save would skip the VAT question and leave the lines at 8C.
    EXPECT_EQ(w->msBaseIva, u"8C"_s);
    // The failed step's flags are cleared, the others kept until the next questions.
    EXPECT_FALSE(w->mbAggScontoCli);
    EXPECT_TRUE(w->mbAggIva);

    ripara(u"FatDett"_s);
    // The same window saves again without new typing. Both questions return, because the base
    // values did not move, and an empty result means that the save succeeded.
    risposte = {1, 1};
    EXPECT_EQ(w->ButtonComando(u"Salva"_s), QString());
    EXPECT_EQ(messaggi(), (QStringList{u"Modificato codice Iva"_s + kAggiornoRighe, u"Modificato Sconto Cliente"_s + kAggiornoRighe}));
    EXPECT_EQ(testata(u"Iva"_s), u"22"_s);
    EXPECT_EQ(testata(u"RifCli"_s), u"ORD-9"_s);
    EXPECT_EQ(riga(u"Iva"_s, 1), u"22"_s);
    EXPECT_EQ(riga(u"ScontoCli"_s, 1), u"5"_s);
}

// The after-save step tells the engine that the save failed when it rolled the write back.
TEST_P(SalvaTestata, IlPassoFallitoLoDiceAlMotoreNelRisultato)
{
    // Any update of a detail line fails, so the contract step cannot pass. The test calls the two
    // hooks itself in order to read the result that the second one hands back.
    guasto(u"FatDett"_s, u"UPDATE"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 1400, u"K1"_s);
    risposte = {1};
    QVariant rit = QString();
    QVariantList arr{0, QVariant(), QVariant()};
    ASSERT_EQ(w->PersPagPri(OpComPagDomande, rit, arr), 0);
    ASSERT_TRUE(w->mbAggContratto);
    arr[0] = true;  // the write went through
    // Starts empty, as after a write without errors; the text found afterwards can only come from
    // the step that failed.
    QVariant esito = QString();
    w->PersPagDop(OpComPagSalva, esito, arr);
    EXPECT_TRUE(esito.toString().startsWith(u"Errore("_s)) << esito.toString().toStdString();
    // The user and the engine get the same text. The transaction is closed and the flag cleared,
    // so the failed step leaves nothing pending.
    EXPECT_EQ(messaggi().last(), esito.toString());
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    EXPECT_TRUE(w->ogComPag.TransAutonoma);
    EXPECT_FALSE(w->mbAggContratto);
}

// A blank prefix, number, date or contract of the old reference matches the lines that hold nothing there, NULL or empty.
TEST_P(SalvaTestata, UnRiferimentoOContrattoVuotoCorrispondeANullEATestoVuoto)
{
    esegui(u"UPDATE FatTest SET PreDocOrig = NULL, NumDocOrig = '5', DataDocOrig = ?, Contratto = NULL "
           "WHERE Anno = 2025 AND NumRif = 4"_s,
           {QDate(2025, 1, 10)});
    esegui(u"UPDATE FatDett SET PreDocOrig = NULL, NumDocOrig = '5', DataDocOrig = ?, Contratto = NULL "
           "WHERE Anno = 2025 AND NumRif = 4"_s,
           {QDate(2025, 1, 10)});
    esegui(u"UPDATE FatDett SET PreDocOrig = '', Contratto = '' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 2"_s);
    esegui(u"UPDATE FatDett SET NumDocOrig = '7', Contratto = 'ALTRO' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 3"_s);
    // The header names a contract of the firm's table: a code naming none is never saved.
    esegui(u"INSERT INTO Contratti (Contratto, Descrizione) VALUES ('K1', 'Fornitura K1')"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 580, u"6"_s);
    scrivi(*w, 1400, u"K1"_s);
    risposte = {1, 1};
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), (QStringList{u"Modificato Contratto"_s + kAggiornoRighe, u"Modificata fattura di riferimento"_s + kAggiornoRighe}));
    for (int r : {1, 2}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(riga(u"NumDocOrig"_s, r), u"6"_s);
        EXPECT_EQ(riga(u"Contratto"_s, r), u"K1"_s);
    }
    EXPECT_EQ(riga(u"NumDocOrig"_s, 3), u"7"_s);
    EXPECT_EQ(riga(u"Contratto"_s, 3), u"ALTRO"_s);
}

// "&Tutte" reaches every line of the invoice, descriptive ones too; "&Uguali" only the lines with
// the old percentage; a blank new percentage is stored as nothing.
TEST_P(SalvaTestata, LaProvvigioneVaInTutteLeRigheOSoloInQuelleColVecchioValore)
{
    struct Caso {
        const char *nome;
        const char *nuova;
        int risposta;
        QStringList righe;  // PercProvv1 of lines 1, 2, 3 and of the descriptive line 9
    };
    const Caso casi[] = {
        {"Uguali", "4", 2, {u"4"_s, u"2.5"_s, u"4"_s, u"4"_s}},
        {"Tutte", "4", 1, {u"4"_s, u"4"_s, u"4"_s, u"4"_s}},
        {"Tutte con percentuale vuota", "", 1, {u"NULL"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Puts the old percentage back on the header too: the previous pass saved a new one, and
        // without a difference no question would come up.
        esegui(u"UPDATE FatTest SET PercProvv1 = 3 WHERE Anno = 2025 AND NumRif = 4"_s);
        esegui(u"UPDATE FatDett SET PercProvv1 = 3 WHERE Anno = 2025 AND NumRif = 4"_s);
        esegui(u"UPDATE FatDett SET PercProvv1 = 2.5 WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 2"_s);
        esegui(u"DELETE FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 9"_s);
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, TipoRiga, PercProvv1) VALUES (2025, 4, 9, 'D', 3)"_s);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        scrivi(*w, 490, QString::fromLatin1(c.nuova));
        risposte = {c.risposta};
        premi(*w, u"Salva"_s);
        EXPECT_EQ(messaggi(), QStringList{kDomandaProvv});
        QStringList righe;
        for (int r : {1, 2, 3, 9}) {
            const QVariant v =
                valore(u"SELECT PercProvv1 FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = ?"_s, {r});
            righe << (v.isNull() ? u"NULL"_s : QString::number(v.toDouble()));
        }
        EXPECT_EQ(righe, c.righe);
        delete w;
    }
}

TEST_P(SalvaTestata, UnoScontoClienteNuovoRicalcolaScontoEValoriDelleRighe)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    // The lines hold the old customer discount, so they take the new one, and their total discount
    // and their amounts in the currency, in euro and in lire are worked out again.
    scrivi(*w, 240, u"10"_s);
    risposte = {1};
    premi(*w, u"Salva"_s);
    EXPECT_EQ(riga(u"ScontoCli"_s, 1), u"10"_s);
    EXPECT_EQ(riga(u"ScontoTot"_s, 1), u"10"_s);
    // 24 x 3,95 less 10 %.
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValTotale FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 1"_s).toDouble(), 85.32);
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValEuro FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 1"_s).toDouble(), 85.32);
    // 85,32 euro x 1936,27 = 165202,56, which goes to 165203 because lire have no decimals.
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValLire FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 1"_s).toDouble(), 165203);
    // The line with level rows: each level takes the discount, the line their sum.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatLiv WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 3 AND ScontoTot <> '10'"_s).toInt(), 0);
    const double livelli =
        valore(u"SELECT SUM(ValTotale) FROM FatLiv WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 3"_s).toDouble();
    // The levels total 101 before the discount, hence about 90,90 after it. The tolerance covers
    // the rounding of each level; the line must then equal their sum, not a discount computed on
    // its own.
    EXPECT_NEAR(livelli, 101 * 0.9, 0.011);
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValTotale FROM FatDett WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 3"_s).toDouble(), livelli);
}

// Which lines follow a discount change: the customer discount reaches the lines that had the old
// one (a blank one: none), the payment discount the lines that take it; the cascade is rebuilt.
TEST_P(SalvaTestata, GliScontiCambiatiRaggiungonoSoloLeRigheCheLiPortano)
{
    // Without due dates: the window a moved total opens on them is not this test's subject.
    esegui(u"DELETE FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s);
    struct Caso {
        const char *nome;
        const char *flagTestata;  // ScoPagSuDett stored
        std::function<void(SalvaTestata &, frmFattTest &)> modifica;
        QString domanda;
        // The total is the cascade of the discounts a line takes, joined by a plus: customer 7 and
        // payment 3 give "7|7+3". A blank part is NULL or empty in the table.
        QStringList righe;  // ScontoCli|ScontoTot of lines 1 to 3
    };
    const auto box = [](std::vector<std::pair<int, QString>> testi) {
        return [testi](SalvaTestata &t, frmFattTest &w) {
            for (const auto &[i, s] : testi)
                t.scrivi(w, i, s);
        };
    };
    const Caso casi[] = {
        {"Solo sconto cliente", "N", box({{240, u"10"_s}}), u"Modificato Sconto Cliente"_s, {u"10|10"_s, u"10|10"_s, u"7|"_s}},
        {"Solo sconto pagamento", "S", box({{230, u"3"_s}}), u"Modificato Sconto Cliente o Sconto pagamento"_s,
         {u"|3"_s, u"|"_s, u"7|7+3"_s}},
        {"Entrambi", "S", box({{240, u"10"_s}, {230, u"3"_s}}), u"Modificato Sconto Cliente o Sconto pagamento"_s,
         {u"10|10+3"_s, u"10|10"_s, u"7|7+3"_s}},
        {"Flag tolto", "S", [](SalvaTestata &, frmFattTest &w) {
             w.TasPagine->setCurrentIndex(0);
             w.che(235)->click();
         }, u"Modificato Sconto Cliente o Flag Sconto pagamento"_s, {u"|"_s, u"|"_s, u"7|7"_s}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(u"UPDATE FatTest SET ScoPagSuDett = ?, ScontoCli = NULL, ScontoPag = NULL WHERE Anno = 2025 AND NumRif = 4"_s,
               {QString::fromLatin1(c.flagTestata)});
        esegui(u"UPDATE FatDett SET ScontoCli = NULL, ScontoTot = NULL, FlScontoPag = 'S' WHERE Anno = 2025 AND NumRif = 4"_s);
        esegui(u"UPDATE FatDett SET FlScontoPag = 'N' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 2"_s);
        esegui(u"UPDATE FatDett SET ScontoCli = '7' WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 3"_s);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        c.modifica(*this, *w);
        // One answer is enough even when both discounts change, since they share a single
        // question.
        risposte = {1};
        premi(*w, u"Salva"_s);
        EXPECT_EQ(messaggi(), QStringList{c.domanda + kAggiornoRighe});
        QStringList righe;
        for (int r = 1; r <= 3; ++r)
            righe << riga(u"ScontoCli"_s, r) + u'|' + riga(u"ScontoTot"_s, r);
        EXPECT_EQ(righe, c.righe);
        delete w;
    }
}

TEST_P(SalvaTestata, UnCambioNuovoRicalcolaLireEdEuroDelleRigheSenzaDomande)
{
    esegui(u"UPDATE FatTest SET Stato = NULL, NumDoc = NULL, DataDoc = NULL WHERE Anno = 2025 AND NumRif = 5"_s);
    // A descriptive line with an amount and a euro value of 0: it must still be 0 after the save,
    // which shows that the line type is checked.
    esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, TipoRiga, ValTotale, ValEuro) VALUES (2025, 5, 9, 'D', 50, 0)"_s);
    esegui(u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, ValTotale, ValEuro) VALUES (2025, 5, 1, 'X', 'Y', 100, 0)"_s);
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    scrivi(*w, 410, u"1,25"_s);
    premi(*w, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValTotale FROM FatDett WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 1"_s).toDouble(), 760);
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValEuro FROM FatDett WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 1"_s).toDouble(), 608);
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValLire FROM FatDett WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 1"_s).toDouble(), 1177252);
    // Only article and goods lines; every level row, levels being managed.
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValEuro FROM FatDett WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 9"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValEuro FROM FatLiv WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 1"_s).toDouble(), 80);
}

// The progress display as the clerk sees it close: its caption, the rows done and the rows in all.
class ProgressoVisto : public QObject {
public:
    // Installed on the application, so it sees the progress window without holding a pointer to
    // it. It watches from its construction to its destruction: declare it just before the action
    // to observe.
    ProgressoVisto() { qApp->installEventFilter(this); }
    ~ProgressoVisto() override { qApp->removeEventFilter(this); }
    QStringList fasi;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Read on hiding, when the captions and the global counters still belong to the phase that
        // is ending; once the save is over they could not be told apart by phase.
        if (e->type() == QEvent::Hide)
            if (auto *w = qobject_cast<frmInElab *>(o)) {
                const Avanzamento &a = Avanzamento::globale();
                // The two texts are replaced in one call, so a percent sign in them cannot be
                // taken for a later placeholder; the counters come after.
                fasi << u"%1|%2|%3/%4"_s.arg(w->windowTitle(), w->LabMsgElab->text()).arg(a.fatti()).arg(a.totale());
            }
        // Only watches: false lets the event reach its window.
        return false;
    }
};

TEST_P(SalvaTestata, UnCambioNuovoMostraIlProgressoDelleRigheEDeiLivelli)
{
    esegui(u"UPDATE FatTest SET Stato = NULL, NumDoc = NULL, DataDoc = NULL WHERE Anno = 2025 AND NumRif = 5"_s);
    esegui(u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, ValTotale, ValEuro) VALUES (2025, 5, 1, 'X', 'Y', 100, 0)"_s);
    // Counted with the same line types that the recalculation takes, instead of a fixed number, so
    // the demo data may gain lines without touching the expected text.
    const int righe =
        valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = 2025 AND NumRif = 5 AND TipoRiga IN ('A', 'M')"_s).toInt();
    const int livelli = valore(u"SELECT COUNT(*) FROM FatLiv WHERE Anno = 2025 AND NumRif = 5"_s).toInt();
    // Without lines the expected phase would read 0/0 and prove nothing.
    ASSERT_GT(righe, 0);
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    ProgressoVisto visto;
    scrivi(*w, 410, u"1,25"_s);
    premi(*w, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    // Lines first, levels second, each phase closed once and with all its rows done: with two
    // lines the first entry would end in "2/2".
    EXPECT_EQ(visto.fasi, (QStringList{u"Calcolo cambio dettagli|Calcolo cambio dettagli|%1/%1"_s.arg(righe),
                                       u"Calcolo cambio dettagli-livelli|Calcolo cambio dettagli-livelli|%1/%1"_s.arg(livelli)}));
    EXPECT_FALSE(Avanzamento::globale().aperto());
    EXPECT_DOUBLE_EQ(valore(u"SELECT ValEuro FROM FatLiv WHERE Anno = 2025 AND NumRif = 5 AND RigLiv = 1"_s).toDouble(), 80);
}

TEST_P(SalvaTestata, IlPagamentoCambiatoRiapreLeScadenzeQuelloToltoLeCancella)
{
    struct Caso {
        const char *pagamento;
        QStringList messaggi;
        int scadenze;
    };
    // The order matters: the first case changes the payment but keeps the due date, and the second
    // needs that due date to get the message about its removal. The invoice is not restored
    // between the two.
    const Caso casi[] = {
        {"RD", {u"La gestione dello scadenziario non è disponibile"_s}, 1},
        {"", {u"Tolta Condizione di pagamento\r\nVengono cancellare le scadenze create in precedenza"_s}, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.pagamento);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        scrivi(*w, 220, QString::fromLatin1(c.pagamento));
        premi(*w, u"Salva"_s);
        EXPECT_EQ(messaggi(), c.messaggi);
        EXPECT_EQ(testata(u"Pagamento"_s), QString::fromLatin1(c.pagamento));
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s).toInt(), c.scadenze);
        delete w;
    }
}

// The customer's expense code is taken as base only once the save is committed: a save rolled
// back by a later step replaces the customer expense again on the next try.
TEST_P(SalvaTestata, IlCodiceSpesaClienteDiventaBaseSoloDopoLaConferma)
{
    installaSpeseFinte();
    // The due dates are deleted after the expenses are written, so this fault strikes when the
    // customer expense row is already in the transaction.
    guasto(u"FatScadenze"_s, u"DELETE"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    // The customer's expense code set meanwhile and decoded again: the invoice shown after the
    // save reads it from the customer as well.
    esegui(u"UPDATE PianoConti SET Spesa = 'SPE' WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"_s,
           {valore(u"SELECT GruppoCli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s),
            valore(u"SELECT MastroCli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s),
            valore(u"SELECT ContoCli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s)});
    // The window's copy is set by hand, because it was shown before the customer's row changed. It
    // now differs from the blank base, and this difference makes the save replace the customer
    // expense.
    w->msCliSpesa = u"SPE"_s;
    ASSERT_TRUE(w->msBaseSpesaClie.isEmpty());
    // Taking the payment away marks the payment expenses and the deletion of the due dates, which
    // is the step that will fail.
    scrivi(*w, 220, QString());
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi().size(), 2);  // the due dates go; then the failure
    EXPECT_TRUE(w->msBaseSpesaClie.isEmpty());
    // The log below proves that the row was written; its absence here proves that the rollback
    // took it away.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatSpese WHERE Anno = 2025 AND NumRif = 4"_s).toInt(), 0);
    EXPECT_EQ(registroSpese, (QStringList{u"Pag@1"_s, u"Perc@1"_s, u"Clie >SPE"_s}));

    ripara(u"FatScadenze"_s);
    registroSpese.clear();
    premi(*w, u"Salva"_s);
    // The same three calls as in the first try. Had the base been moved to SPE before the commit,
    // the last one would be missing and the invoice would be left without its customer expense.
    EXPECT_EQ(registroSpese, (QStringList{u"Pag@1"_s, u"Perc@1"_s, u"Clie >SPE"_s}));
    EXPECT_EQ(w->msBaseSpesaClie, u"SPE"_s);
    EXPECT_EQ(valore(u"SELECT Spesa FROM FatSpese WHERE Anno = 2025 AND NumRif = 4"_s).toString(), u"SPE"_s);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s).toInt(), 0);
}

TEST_P(SalvaTestata, UnaNuovaFatturaPrendeLeSpeseAutomaticheFuoriTransazioneEAttendeIlPiede)
{
    installaSpeseFinte();
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    digita(*w, 40, u"FA"_s);
    // Takes the customer of invoice 4, in the form group-account-subaccount, so the test does not
    // depend on fixed demo codes.
    digita(*w, 80, testata(u"GruppoCli || '-' || MastroCli || '-' || ContoCli"_s));
    w->TasPagine->setCurrentIndex(1);
    digita(*w, 410, u"1"_s);
    digita(*w, 290, u"01"_s);
    premi(*w, u"Salva"_s);
    // The page goes from insertion to variation once the invoice is stored. On failure the
    // messages shown during the save are printed, as they tell which check refused it.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    // Depth 0 throughout: the expenses of a new invoice run after its row has been committed. The
    // standard expenses join the other two here, while the saves of a stored invoice above never
    // call them.
    EXPECT_EQ(registroSpese, (QStringList{u"Pag@0"_s, u"Perc@0"_s, u"Standard@0"_s}));
    // The footer is still to be updated after the save, whereas the two expense flags have done
    // their work and must not trigger a second run.
    EXPECT_TRUE(w->mbAggPiede);
    EXPECT_FALSE(w->mbAggSpesePag);
    EXPECT_FALSE(w->mbAggSpesePerc);
}

// Parameterised tests run only for suites instantiated here, and the derived fixture counts as a
// suite of its own, so each needs its line. The engine's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Motori, SalvaTestata, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, DomandeTestata, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace salvatestatatest
}  // namespace provatestata
