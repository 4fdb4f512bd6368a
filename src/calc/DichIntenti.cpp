/*
 * Adds up what a customer's documents have used of a declaration and writes the note that cites
 * the declarations. CalcTotDichInt answers from the cache passed to it or asks CalcTotDocDichInt
 * for invoices, delivery notes and orders in turn; that one runs the sum of SqlTotDichInt and, for
 * goods totals, recomputes through scCalcPiedeFat the documents listed by SqlDocScoPag.
 * PrepNotaDichInt reads the declarations from PdcDicIntenti, or falls back to the account's own
 * row, and notaTabella expands a template with them. In the template, sections are settled before
 * placeholders are filled. A failing kind leaves its message in the totals, a failing note in the
 * result.
 */
#include "calc/DichIntenti.h"

#include "calc/CalcPiedeFat.h"
#include "calc/CalcoliInterno.h"
#include "suite/core/Errori.h"
#include "suite/core/GestRec.h"
#include "suite/core/Piani.h"

namespace Calcoli {

namespace {

using Funzioni::TipoDato;
namespace Msg = Comune::Messaggi;

// The four tables of each kind, and what keeps a document among the used ones.
struct TabelleGenere {
    // condizione begins with " And ", so it can only follow a WHERE. Its Stato carries no table
    // name, which works because the kinds that filter on it join no second table.
    const char *testa, *dett, *liv, *spese, *condizione;
};
TabelleGenere tabelle(GenereDocDichInt genere)
{
    // Orders leave the switch for the return below it, so the function has a result on every path.
    switch (genere) {
    case GenereDocDichInt::Fatture: return {"FatTest", "FatDett", "FatLiv", "FatSpese", ""};
    // Delivery notes not yet invoiced.
    case GenereDocDichInt::Ddt: return {"DdtTest", "DdtDett", "DdtLiv", "DdtSpese", " And (Stato = 'S' Or Stato Is Null)"};
    // Orders not evaded in any part.
    case GenereDocDichInt::Ordini: break;
    }
    return {"OrdVenTest", "OrdVenDett", "OrdVenLiv", "OrdVenSpese", " And Stato Is Null"};
}

// Neither SqlTotDichInt nor SqlDocScoPag contains this filter. CalcTotDocDichInt appends it to the
// end of both, so the two queries must end inside their WHERE clause and must cover the same
// documents.
QString condizioneGenere(const Comune::DbDitta &ditta, GenereDocDichInt genere)
{
    // The state "S" goes through the engine's quoting like every value.
    if (genere == GenereDocDichInt::Ddt)
        return QStringLiteral(" And (Stato = ") + interno::sql(ditta, QStringLiteral("S"), TipoDato::Testo)
               + QStringLiteral(" Or Stato Is Null)");
    return QString::fromLatin1(tabelle(genere).condizione);
}

QString whereCliente(const Comune::DbDitta &ditta, const QString &t, const ChiaveDichInt &c)
{
    // The columns carry the table's name because the invoice query also joins FattDocumenti. The
    // text opens the WHERE, so whatever follows it must start with And.
    return QStringLiteral(" Where ") + t + QStringLiteral(".GruppoCli = ") + interno::sql(ditta, c.gruppo, TipoDato::Testo)
           + QStringLiteral(" And ") + t + QStringLiteral(".MastroCli = ") + interno::sql(ditta, c.mastro, TipoDato::Testo)
           + QStringLiteral(" And ") + t + QStringLiteral(".ContoCli = ") + interno::sql(ditta, c.conto, TipoDato::Testo)
           + QStringLiteral(" And ") + t + QStringLiteral(".PdcDicIntenti = ")
           + interno::sql(ditta, c.codice, TipoDato::Intero);
}

// The documents' table read through the index on the customer and the declaration, whatever the
// statistics claim: one customer's documents, never the whole table.
QString perCliente(const Comune::DbDitta &ditta, const QString &t)
{
    // The index name is the table name plus "_Cliente", for example FatTest_Cliente. Renaming an
    // index means changing this line too.
    return Piani::PerIndice(ditta.db.Motore(ditta.chiave), t, t + QStringLiteral("_Cliente"));
}

// Goes directly after a column name inside sum(), so each invoice takes its own sign before
// adding: 1000 and a "-" invoice of 200 give 800. The ELSE also catches the Null sign that the
// left join gives for an unknown type.
QString segnoFatture() { return QStringLiteral(" * CASE WHEN FattDocumenti.Segno = '-' THEN -1 ELSE 1 END"); }

QString joinDocumenti(const QString &t)
{
    // An invoice whose type is missing from FattDocumenti counts positive.
    return QStringLiteral(" Left Join FattDocumenti on ") + t + QStringLiteral(".FattDocumento = FattDocumenti.FattDocumento");
}

double arrotEuro(double valore) { return Funzioni::Arrotonda(valore, QStringLiteral("A"), 1, -stato().calcoli.giNumDecEuro); }

bool ugualeConto(const ChiaveDichInt &a, const ChiaveDichInt &b)
{
    // The code takes part in the comparison, so two declarations of the same account are different
    // keys.
    return Funzioni::UgualeTesto(a.gruppo, b.gruppo) && Funzioni::UgualeTesto(a.mastro, b.mastro)
           && Funzioni::UgualeTesto(a.conto, b.conto) && a.codice == b.codice;
}

}  // namespace

QualeTotDichInt LeggiQualeTot(const QString &valore)
{
    const QString v = valore.trimmed();
    if (Funzioni::UgualeTesto(v, u"E"))
        return QualeTotDichInt::Esente;
    if (Funzioni::UgualeTesto(v, u"M"))
        return QualeTotDichInt::Merce;
    // Blank and unknown values end here, and so does the "D" that CalcTotDichInt passes as
    // default.
    return QualeTotDichInt::Documento;
}

CacheDichInt &CacheDichInt::programma()
{
    // Built at the first call and shared by whoever asks for it. CalcTotDichInt takes its cache as
    // an argument, so a caller can also pass one of its own.
    static CacheDichInt cache;
    return cache;
}

// The cache holds a single key: asking for A, then B, then A computes three times. With forza the
// totals are computed again for the same key, which is needed once its documents have changed; the
// kind of total already read stays.
TotaliDichInt CalcTotDichInt(const Comune::DbDitta &ditta, CacheDichInt &cache, const ChiaveDichInt &chiave, bool forza)
{
    if (!forza && cache.chiave && ugualeConto(*cache.chiave, chiave))
        return cache.totali;
    cache.chiave = chiave;
    // Clearing the whole result also drops the messages of the previous key, to which the failures
    // below are appended.
    cache.totali = {};
    // Code 0 stands for no declaration. It gives zero totals without a query, so documents without
    // a declaration are never summed.
    if (chiave.codice == 0)
        return cache.totali;
    // The setting is read once per cache, not per key; a change to it shows only in a cache whose
    // quale is still empty.
    if (!cache.quale)
        cache.quale = LeggiQualeTot(
            LeggiParPers(interno::menu(ditta), QStringLiteral("Tutti"), QStringLiteral("DichIntentiQualeTot"),
                         QVariant(QStringLiteral("D")))
                .toString());
    // Each kind on its own: a failing one counts 0 and the others are still computed.
    const auto totale = [&](GenereDocDichInt genere) {
        try {
            return CalcTotDocDichInt(ditta, chiave, genere, *cache.quale);
        } catch (const std::exception &e) {
            cache.totali.errori.push_back(Msg::errore(e));
            return 0.0;
        }
    };
    // The kinds run one after the other, so the messages in errori come in this order.
    cache.totali.fatture = totale(GenereDocDichInt::Fatture);
    cache.totali.ddt = totale(GenereDocDichInt::Ddt);
    cache.totali.ordini = totale(GenereDocDichInt::Ordini);
    return cache.totali;
}

// All four sums are selected whatever the total wanted, and CalcTotDocDichInt picks among them by
// alias. Only the goods total changes the query, by leaving out documents.
QString SqlTotDichInt(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere,
                      QualeTotDichInt quale)
{
    const QString t = QString::fromLatin1(tabelle(genere).testa);
    const bool fatture = genere == GenereDocDichInt::Fatture;
    const QString segno = fatture ? segnoFatture() : QString();
    // For the invoice goods it gives "sum(FatTest.TotMerce * CASE ... END) as MerceTot". The sign
    // has to stand inside the parentheses, since it differs from row to row.
    const auto somma = [&](const char *colonna, const char *alias) {
        return QStringLiteral("sum(") + t + u'.' + QString::fromLatin1(colonna) + segno + QStringLiteral(") as ")
               + QString::fromLatin1(alias);
    };
    QString sql = QStringLiteral("Select ") + somma("TotDocum", "Totale") + QStringLiteral(", ") + somma("TotMerce", "MerceTot")
                  + QStringLiteral(", ") + somma("TotIva", "IvaTot") + QStringLiteral(", ") + somma("TotImpon", "ImponTot")
                  + QStringLiteral(" From ") + perCliente(ditta, t);
    if (fatture)
        sql += joinDocumenti(t);
    sql += whereCliente(ditta, t, chiave);
    // The goods of the documents with a payment discount come from their footers instead.
    if (quale == QualeTotDichInt::Merce)
        sql += QStringLiteral(" And (") + t + QStringLiteral(".ScontoPag Is Null Or ") + t
               + QStringLiteral(".ScontoPag = '0')");
    return sql;
}

// Lists the documents that SqlTotDichInt leaves out for goods. The two ScontoPag conditions are
// exact opposites (Null or '0' there, neither of them here), so a document falls in one query or
// the other. Changing one alone would count documents twice or lose them.
QString SqlDocScoPag(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere)
{
    const QString t = QString::fromLatin1(tabelle(genere).testa);
    const bool fatture = genere == GenereDocDichInt::Fatture;
    QString sql = QStringLiteral("Select ") + t + QStringLiteral(".Anno AS Anno, ") + t + QStringLiteral(".NumRif AS NumRif");
    // Only invoices have a sign, and only their query joins the table that holds it;
    // CalcTotDocDichInt reads Segno under the same condition.
    if (fatture)
        sql += QStringLiteral(", FattDocumenti.Segno AS Segno");
    sql += QStringLiteral(" From ") + perCliente(ditta, t);
    if (fatture)
        sql += joinDocumenti(t);
    return sql + whereCliente(ditta, t, chiave) + QStringLiteral(" And ") + t + QStringLiteral(".ScontoPag Is Not Null And ")
           + t + QStringLiteral(".ScontoPag <> '0'");
}

// One query is enough for the document and exempt totals. Goods need two passes: the stored sums
// of documents without a payment discount, then the recomputed footer of each document with one.
double CalcTotDocDichInt(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere,
                         QualeTotDichInt quale)
{
    const TabelleGenere tab = tabelle(genere);
    const QString condizione = condizioneGenere(ditta, genere);
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), SqlTotDichInt(ditta, chiave, genere, quale) + condizione,
                                  GestRec::Snapshot);
    const auto campo = [&](const char *nome) {
        return rec.LeggiCampoRec(k, QString::fromLatin1(nome), TipoDato::Doppio).toDouble();
    };
    double risultato = 0;
    switch (quale) {
    case QualeTotDichInt::Documento: risultato = arrotEuro(campo("Totale")); break;
    // What remains of the total after VAT and taxable amount: sums of 1500, 220 and 1000 leave
    // 280. The subtraction works on the sums and is rounded once, at the end.
    case QualeTotDichInt::Esente: risultato = arrotEuro(campo("Totale") - campo("IvaTot") - campo("ImponTot")); break;
    // Not rounded here, because the discounted documents are still to be added.
    case QualeTotDichInt::Merce: risultato = campo("MerceTot"); break;
    }
    rec.ChiudiRec(k);
    if (quale != QualeTotDichInt::Merce)
        return risultato;

    const QString kSco = rec.ApriRec(ditta.db, ditta.chiave, QString(), SqlDocScoPag(ditta, chiave, genere) + condizione,
                                     GestRec::Snapshot);
    // The recordset is closed on failure as well, and the exception goes on to CalcTotDichInt,
    // which counts this kind as 0.
    try {
        // One footer object serves all the documents, so its table names are set once, before the
        // loop, and must belong to the same kind as the query.
        scCalcPiedeFat piede(ditta);
        piede.osTabTesta = QString::fromLatin1(tab.testa);
        piede.osTabDett = QString::fromLatin1(tab.dett);
        piede.osTabLiv = QString::fromLatin1(tab.liv);
        piede.osTabSpese = QString::fromLatin1(tab.spese);
        for (; !rec.FineRec(kSco); rec.VaiSucc(kSco)) {
            piede.CalcPiedeFat(static_cast<int16_t>(rec.LeggiCampoRec(kSco, QStringLiteral("Anno"), TipoDato::Intero).toInt()),
                               rec.LeggiCampoRec(kSco, QStringLiteral("NumRif"), TipoDato::Lungo).toInt(), false, -1);
            // The footer reports its failures by count instead of throwing. Raising them here
            // drops the whole kind, so that a partial sum is not taken for its total.
            if (piede.oiNumErrori > 0)
                throw ErroreNumerato(NumErr::ErroreMotore, piede.osErrori);
            // Net goods are the goods total less the payment discount held by each VAT entry: 1000
            // with discounts of 20 and 10 gives 970. The amounts stay in Valuta until the document
            // is complete.
            Valuta merce = piede.odTotMerce;
            for (const scIva &iva : piede.ogIve.ocCollIva)
                merce = merce - iva.odScoPagam;
            // A missing type gives a blank sign and counts positive, as in the ELSE of
            // segnoFatture. Both passes must agree on this.
            const bool negativo = genere == GenereDocDichInt::Fatture
                                  && rec.LeggiCampoRec(kSco, QStringLiteral("Segno")).toString().trimmed() == u"-";
            risultato += negativo ? -merce.aDouble() : merce.aDouble();
        }
    } catch (...) {
        rec.ChiudiRec(kSco);
        throw;
    }
    rec.ChiudiRec(kSco);
    return risultato;
}

// ---- the note ----

namespace {

const QString kRigIni = QStringLiteral("§RigIni§");
const QString kRigFin = QStringLiteral("§RigFin§");
const QString kCrLf = QStringLiteral("\r\n");

// A stored value that a note cannot be built from (a misplaced mark, a lone "§" or "£").
[[noreturn]] void argomentoNonValido()
{
    throw ErroreNumerato(5, QStringLiteral("Chiamata di routine o argomento non validi"));
}

// Zero counts as not entered and prints as blank, so a note shows no "0" for a missing number.
QString numero(qint64 n) { return n == 0 ? QString() : QString::number(n); }
QString data(const QVariant &v)
{
    // A value that gives no valid date prints as blank.
    const QDate d = Funzioni::ValData(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString anno(const QVariant &v)
{
    const QDate d = Funzioni::ValData(v);
    return d.isValid() ? numero(d.year()) : QString();
}

// One declaration as its placeholders read it.
struct Dichiarazione {
    int codice = 0;
    QString descrizione, protRicezione;
    // Dates stay as read from the record; data() and anno() turn them into text only when a
    // placeholder needs them.
    QVariant dataRicAE, dataRicCom, dataDich, dataDa, dataA;
    qint64 nrPrg = 0, nrDich = 0;
    double importo = 0;
    // Values 1 to 3 keep the template section Rif1, Rif2 or Rif3; any other value drops all three.
    int rif = 0;
};

QString sostituisciDichiarazione(QString t, const Dichiarazione &d)
{
    // The order matters, as each replacement works on the result of the previous ones. A
    // description containing "§NrRic§" gets that number filled in, while "§Codice§" inside it
    // stays, its turn being over.
    const std::pair<const char *, QString> tag[] = {
        {"§Codice§", numero(d.codice)},
        {"§Descr§", d.descrizione},
        {"§ProtRicez§", d.protRicezione},
        {"§AnnoRicAgEn§", anno(d.dataRicAE)},
        {"§DtRicAgEn§", data(d.dataRicAE)},
        {"§NrRic§", numero(d.nrPrg)},
        {"§DtRic§", data(d.dataRicCom)},
        {"§NrDich§", numero(d.nrDich)},
        {"§DtDich§", data(d.dataDich)},
        {"§Importo§", Funzioni::CreaMaschera(d.importo, stato().calcoli.giNumDecEuro, QString(), false,
                                             QStringLiteral("#,##0"), QStringLiteral("^"))},
        {"§DataDa§", data(d.dataDa)},
        {"§DataA§", data(d.dataA)},
    };
    // The names hold "§", which takes two bytes in UTF-8; read as Latin-1 they would match nothing
    // in the template.
    for (const auto &[nome, valore] : tag)
        t = Funzioni::Sostituisci(t, QString::fromUtf8(nome), valore);
    return t;
}

// The fragment once per declaration, joined; with `primo` the declared amounts are summed.
QString CompilaNotaDich(const QString &frammento, const std::vector<Dichiarazione> &dich, bool primo, double &importo)
{
    // Later blocks of a template go through the same declarations again, so only the first one
    // sums. With declarations of 1000 and 500 and two blocks the amount is 1500, not 3000.
    if (primo)
        importo = 0;
    const auto n = static_cast<qsizetype>(dich.size());
    QString risultato;
    for (qsizetype i = 1; i <= n; ++i) {
        const Dichiarazione &d = dich[static_cast<size_t>(i - 1)];
        QString t = frammento;
        // Of three declarations, M1 stays for the first, MUL for the last, M2 for the second and
        // third, M-UL for the first and second. A single declaration drops all four. M-UL
        // therefore suits separators, since nothing follows the last entry.
        t = CercaTagNota(t, QStringLiteral("M1"), i == 1 && n != 1);
        t = CercaTagNota(t, QStringLiteral("MUL"), i == n && n != 1);
        t = CercaTagNota(t, QStringLiteral("M2"), i > 1 && n != 1);
        t = CercaTagNota(t, QStringLiteral("M-UL"), i < n && n != 1);
        for (int r = 1; r <= 3; ++r)
            t = CercaTagNota(t, QStringLiteral("Rif%1").arg(r), d.rif == r);
        // Placeholders are filled after the sections are settled, so section marks inside a stored
        // description are not processed.
        risultato += sostituisciDichiarazione(t, d);
        if (primo)
            importo += d.importo;
    }
    return risultato;
}

// Whether the text is enclosed in `marca`; a text of that single character is no valid note.
bool racchiuso(const QString &testo, QChar marca)
{
    // An empty text fails this test and counts as not enclosed. A lone mark passes it, being first
    // and last character at once, and is caught by the size check.
    if (!testo.startsWith(marca) || !testo.endsWith(marca))
        return false;
    // Within PrepNotaDichInt the exception ends as the error of the note, with an empty text.
    if (testo.size() < 2)
        argomentoNonValido();
    return true;
}

QString notaTabella(const Comune::DbDitta &ditta, const std::vector<Dichiarazione> &dich, const QString &testoCliente,
                    const QString &chiaveModello, const QString &modelloDefault, double &importo)
{
    // The template is the customer's text if enclosed in "§", else the personal setting, else the
    // caller's default, else the wording built in below. dich must not be empty, because its first
    // entry is read.
    QString modello;
    if (racchiuso(testoCliente, u'§')) {
        modello = testoCliente.mid(1, testoCliente.size() - 2);
    } else {
        modello = LeggiParPers(interno::menu(ditta), QStringLiteral("Fatture"), chiaveModello, QVariant(QString())).toString();
        if (interno::vuoto(modello))
            modello = modelloDefault;
        if (interno::vuoto(modello)) {
            // The built-in wording looks at the first declaration only to choose between protocol
            // and numbers. It has no "£" section, so a customer's "£" text finds no place in it.
            modello = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.") + kCrLf;
            if (!interno::vuoto(dich.front().protRicezione))
                modello += QStringLiteral("Protocollo ricezione agenzia delle entrate: §ProtRicez§");
            else
                modello += QStringLiteral("§RigIni§Vostra dich. nr.§NrDich§ del  §DtDich§ - Nostra Reg. §NrRic§ del "
                                          "§DtRic§§M-UL§")
                           + kCrLf + QStringLiteral("§/M-UL§§RigFin§");
        }
        // The customer's own words in place of the template's "£" section.
        const QString pezzo = racchiuso(testoCliente, u'£') ? testoCliente.mid(1, testoCliente.size() - 2) : QString();
        // With the template "A £standard£ B", a customer text "£mio£" gives "A mio B" and no such
        // text gives "A standard B". Only the first pair of marks is replaced; a single "£" is no
        // section and stays.
        const qsizetype p1 = modello.indexOf(u'£');
        const qsizetype p2 = p1 < 0 ? -1 : modello.indexOf(u'£', p1 + 1);
        if (p2 >= 0) {
            // An empty "££" counts as no words of the customer's own. All "£" marks go, beyond the
            // first pair too, and the text between them stays.
            if (pezzo.isEmpty())
                modello.remove(u'£');
            else
                modello = modello.left(p1) + pezzo + modello.mid(p2 + 1);
        }
    }

    const bool una = dich.size() == 1;
    // M0 and Mn depend on the number of declarations alone, so they are settled on the whole
    // template before it is cut into blocks. They can therefore enclose entire blocks.
    modello = CercaTagNota(modello, QStringLiteral("M0"), una);
    modello = CercaTagNota(modello, QStringLiteral("Mn"), dich.size() > 1);

    // Without block marks the whole template is the fragment and is repeated for each declaration,
    // fixed words included.
    if (!modello.contains(kRigIni, Qt::CaseInsensitive))
        return CompilaNotaDich(modello, dich, true, importo);
    QString risultato;
    QString resto = modello;
    bool primo = true;
    for (;;) {
        // Text between blocks is copied once and its placeholders are not filled; only the text
        // inside a block goes through CompilaNotaDich.
        const qsizetype ini = resto.indexOf(kRigIni, 0, Qt::CaseInsensitive);
        if (ini < 0) {
            risultato += resto;
            break;
        }
        const qsizetype fin = resto.indexOf(kRigFin, ini + kRigIni.size(), Qt::CaseInsensitive);
        risultato += resto.left(ini);
        if (fin < 0) {
            // A block left open runs to the end, its mark with it.
            risultato += CompilaNotaDich(resto.mid(ini), dich, primo, importo);
            break;
        }
        risultato += CompilaNotaDich(resto.mid(ini + kRigIni.size(), fin - ini - kRigIni.size()), dich, primo, importo);
        primo = false;
        // The search resumes after the closing mark, so each round shortens the rest and the loop
        // ends.
        resto = resto.mid(fin + kRigFin.size());
    }
    return risultato;
}

// Builds the note from the account's own row. "NO" is the answer when the account is missing or
// holds neither a free text nor a positive number; importo is set only in the numbered case and
// otherwise keeps the caller's value.
QString notaConto(const Comune::DbDitta &ditta, const QString &where, double &importo)
{
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                  QStringLiteral("Select PianoConti.DicIntenti, PianoConti.NrPrgIntenti, "
                                                 "PianoConti.DataRicComIntenti, PianoConti.NrDichIntenti, "
                                                 "PianoConti.DataDichIntenti, PianoConti.ImportoDichIntenti from PianoConti")
                                      + where,
                                  GestRec::Snapshot);
    QString nota = QStringLiteral("NO");
    if (!rec.SenzaRec(k)) {
        const QString libero = rec.LeggiCampoRec(k, QStringLiteral("DicIntenti")).toString();
        const qint64 nrPrg = rec.LeggiCampoRec(k, QStringLiteral("NrPrgIntenti"), TipoDato::Lungo).toLongLong();
        MenuClient &menu = interno::menu(ditta);
        // A free text wins over the numbers, and goes between a fixed introduction and a
        // configured ending.
        if (!interno::vuoto(libero)) {
            nota = menu.LeggiVar(QStringLiteral("Fat.MessDichIntenti"), QString()).toString() + u' ' + libero + u' '
                   + LeggiParPers(menu, QStringLiteral("Fatture"), QStringLiteral("DichIntentiDopo"), QVariant(QString()))
                         .toString();
        } else if (nrPrg > 0) {
            // This template knows just the four placeholders replaced below; sections and row
            // blocks are not processed here.
            nota = LeggiParPers(menu, QStringLiteral("Fatture"), QStringLiteral("DichIntentiTesto"), QVariant(QString()))
                       .toString();
            nota = Funzioni::Sostituisci(nota, QStringLiteral("§NrRic§"), numero(nrPrg));
            nota = Funzioni::Sostituisci(nota, QStringLiteral("§DtRic§"),
                                         data(rec.LeggiCampoGrezzo(k, QStringLiteral("DataRicComIntenti"))));
            nota = Funzioni::Sostituisci(
                nota, QStringLiteral("§NrDich§"),
                numero(rec.LeggiCampoRec(k, QStringLiteral("NrDichIntenti"), TipoDato::Lungo).toLongLong()));
            nota = Funzioni::Sostituisci(nota, QStringLiteral("§DtDich§"),
                                         data(rec.LeggiCampoGrezzo(k, QStringLiteral("DataDichIntenti"))));
            importo = rec.LeggiCampoRec(k, QStringLiteral("ImportoDichIntenti"), TipoDato::Doppio).toDouble();
        }
    }
    rec.ChiudiRec(k);
    return nota;
}

}  // namespace

// Removes the marks of every section called nome, keeping the content with tieni and dropping it
// otherwise: "a§M1§b§/M1§c" becomes "abc" or "ac". Upper and lower case are the same in the marks.
QString CercaTagNota(const QString &testo, const QString &nome, bool tieni)
{
    const QString apre = u'§' + nome + u'§';
    const QString chiude = QStringLiteral("§/") + nome + u'§';
    QString t = testo;
    for (;;) {
        const qsizetype a = t.indexOf(apre, 0, Qt::CaseInsensitive);
        const qsizetype c = t.indexOf(chiude, 0, Qt::CaseInsensitive);
        // An opening or closing mark without its partner stays in the text as it is.
        if (a < 0 || c < 0)
            return t;
        // A closing mark ahead of its opening one is an error; going on would give a negative
        // length below.
        if (c < a + apre.size())
            argomentoNonValido();
        // Each round removes one pair of marks, so the loop ends even when the content is kept and
        // searched again.
        t = t.left(a) + (tieni ? t.mid(a + apre.size(), c - a - apre.size()) : QString()) + t.mid(c + chiude.size());
    }
}

// With codice 0 the note cites all the active declarations of the account; with a code it cites
// that one, active or not. Standard exceptions do not leave the function but come back in errore.
NotaDichInt PrepNotaDichInt(const Comune::DbDitta &ditta, const QString &gruppo, const QString &mastro,
                            const QString &conto, const QString &testoCliente, const QString &chiaveModello,
                            const QString &modelloDefault, int16_t codice)
{
    NotaDichInt r;
    try {
        const QString where = QStringLiteral(" Where Gruppo = ") + interno::sql(ditta, gruppo, TipoDato::Testo)
                              + QStringLiteral(" And Mastro = ") + interno::sql(ditta, mastro, TipoDato::Testo)
                              + QStringLiteral(" And Conto = ") + interno::sql(ditta, conto, TipoDato::Testo);
        QString selezione = where;
        if (codice != 0)
            selezione += QStringLiteral(" And PdcDicIntenti = ") + interno::sql(ditta, codice, TipoDato::Intero);

        GestRec rec;
        bool inTabella = false;
        // The table is looked for first, because a query on a missing one would fail and the note
        // would end in an error instead of falling back to the account.
        if (ditta.db.EsisteTabella(ditta.chiave, QStringLiteral("PdcDicIntenti"))) {
            const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                          QStringLiteral("Select Count(*) AS Quante from PdcDicIntenti") + selezione,
                                          GestRec::Snapshot);
            // The count ignores Attivo on purpose of the choice below: inactive rows are enough to
            // keep the account's own row from being used.
            inTabella = rec.LeggiCampoRec(k, QStringLiteral("Quante"), TipoDato::Lungo).toLongLong() > 0;
            rec.ChiudiRec(k);
        }
        if (!inTabella) {
            // Takes where and not selezione, as the row in PianoConti is found by the account
            // alone.
            r.testo = notaConto(ditta, where, r.importo);
            return r;
        }

        // A customer whose declarations are all inactive has none to cite.
        if (codice == 0)
            selezione += QStringLiteral(" And Attivo = ") + interno::sql(ditta, QStringLiteral("S"), TipoDato::Testo);
        // The order by code decides which declaration is first, and so which sections it gets in
        // CompilaNotaDich and which one the built-in wording looks at.
        const QString k = rec.ApriRec(
            ditta.db, ditta.chiave, QString(),
            QStringLiteral("Select PdcDicIntenti, Descrizione, ProtRicezione, DataRicAE, NrPrgIntenti, DataRicComIntenti, "
                           "NrDichIntenti, DataDichIntenti, ImportoDichIntenti, DataDAIntenti, DataAIntenti, "
                           "RifComunicIntenti from PdcDicIntenti")
                + selezione + QStringLiteral(" order by PdcDicIntenti"),
            GestRec::Snapshot);
        std::vector<Dichiarazione> dich;
        for (; !rec.FineRec(k); rec.VaiSucc(k)) {
            Dichiarazione d;
            d.codice = rec.LeggiCampoRec(k, QStringLiteral("PdcDicIntenti"), TipoDato::Intero).toInt();
            d.descrizione = rec.LeggiCampoRec(k, QStringLiteral("Descrizione")).toString();
            d.protRicezione = rec.LeggiCampoRec(k, QStringLiteral("ProtRicezione")).toString();
            d.dataRicAE = rec.LeggiCampoGrezzo(k, QStringLiteral("DataRicAE"));
            d.nrPrg = rec.LeggiCampoRec(k, QStringLiteral("NrPrgIntenti"), TipoDato::Lungo).toLongLong();
            d.dataRicCom = rec.LeggiCampoGrezzo(k, QStringLiteral("DataRicComIntenti"));
            d.nrDich = rec.LeggiCampoRec(k, QStringLiteral("NrDichIntenti"), TipoDato::Lungo).toLongLong();
            d.dataDich = rec.LeggiCampoGrezzo(k, QStringLiteral("DataDichIntenti"));
            d.importo = rec.LeggiCampoRec(k, QStringLiteral("ImportoDichIntenti"), TipoDato::Doppio).toDouble();
            d.dataDa = rec.LeggiCampoGrezzo(k, QStringLiteral("DataDAIntenti"));
            d.dataA = rec.LeggiCampoGrezzo(k, QStringLiteral("DataAIntenti"));
            d.rif = rec.LeggiCampoRec(k, QStringLiteral("RifComunicIntenti"), TipoDato::Intero).toInt();
            dich.push_back(std::move(d));
        }
        rec.ChiudiRec(k);
        if (dich.empty()) {
            // The same "NO" that notaConto gives, so callers meet one answer for no declaration to
            // cite.
            r.testo = QStringLiteral("NO");
            return r;
        }
        r.testo = notaTabella(ditta, dich, testoCliente, chiaveModello, modelloDefault, r.importo);
    } catch (const std::exception &e) {
        // A failure leaves the text empty, which sets it apart from the "NO" of a customer without
        // declarations.
        r.testo.clear();
        r.errore = Msg::errore(e);
    }
    return r;
}

}  // namespace Calcoli
