/*
 * Finds the quantity and table discounts of a line in ScoQua and Sconti, and combines them with
 * the article and customer discounts into the texts of the discount boxes. ImpostaSconti drives
 * the work: article and customer first, then quantity, then table, since a quantity discount can
 * replace the others. The two searches share PrepSqlSconti, which joins one select per key
 * combination and sorts them by priority, so the first row is the one to use. Results stay in
 * ScontiRiga, and a search runs only while the stored mode is "N"; a change of key therefore has
 * no effect on a result already held there.
 */
#include "calc/CalcoliRicercaSconti.h"

#include "calc/CalcoliInterno.h"
#include "calc/CalcoliSconti.h"
#include "suite/core/GestRec.h"

#include <stdexcept>

namespace Calcoli {

namespace {

using Funzioni::TipoDato::Testo;

// Discount rows hold these markers in the key parts they do not use, so searching for a marker is
// an equality test and not a wildcard.
const QString MarcatoreGm = QStringLiteral("~ç");  // unused group or ledger of a discount key
const QString MarcatoreTipo = QStringLiteral("~");  // unused party type

// Only the two discount tables can be searched: a table name never comes from elsewhere.
QString tabellaSconti(const QString &tabella)
{
    // The literal is returned instead of the caller's text because the name goes into the query
    // unquoted.
    if (Funzioni::UgualeTesto(tabella.trimmed(), QStringLiteral("ScoQua")))
        return QStringLiteral("ScoQua");
    if (Funzioni::UgualeTesto(tabella.trimmed(), QStringLiteral("Sconti")))
        return QStringLiteral("Sconti");
    // PrepSelSconti and PrepSqlSconti let this exception through; CercaScontoQta and
    // CercaScontoTab are the ones that catch and show errors.
    throw std::invalid_argument("Tabella di sconti sconosciuta: " + tabella.toStdString());
}

// Zero counts as a quantity, while a blank or negative one means a search without quantities;
// CercaScontoTab passes -1 for this purpose.
bool conQuantita(const QVariant &quantita)
{
    return !interno::vuoto(quantita) && Funzioni::ValDbl(quantita) >= 0;
}

double prezzoInMoneta(const GestRec &rec, const QString &k, const QString &moneta)
{
    const Impostazioni &imp = stato().calcoli;
    if (Funzioni::UgualeTesto(moneta, imp.gsCodLira))
        return rec.LeggiCampoRec(k, QStringLiteral("PrezzoLire"), Funzioni::TipoDato::Doppio).toDouble();
    if (Funzioni::UgualeTesto(moneta, imp.gsCodEuro))
        return rec.LeggiCampoRec(k, QStringLiteral("Prezzo"), Funzioni::TipoDato::Doppio).toDouble();
    // For any other currency there is no price column. ImpostaSconti takes over a price only when
    // it is above 0, so the line keeps its own.
    return 0;
}

bool uno(const QString &modo, std::initializer_list<const char *> valori)
{
    for (const char *v : valori)
        if (Funzioni::UgualeTesto(modo.trimmed(), QString::fromLatin1(v)))
            return true;
    return false;
}

// The article box from the price list.
void impostaScontoArt(FinestraPrezzo *finestra, TestiSconto &testi, ScontiRiga &stato)
{
    // The list mode and discount are copied from `stato` only after this call, so anything the
    // window's search writes there is taken into account. Without a window the mode stays "N" and
    // the article's own discount is used below.
    if (finestra && uno(stato.modoListino, {"N"}))
        finestra->CercaPrezzo();
    QString modo = stato.modoListino;
    QString sconto = stato.scontoListino;
    if (uno(modo, {"L"})) {
        modo = stato.modoListinoDoc;
        sconto = stato.scontoListinoDoc;
    }
    // With 10 on the article and 5 on the list, "0" and "N" give 10, "M" gives both in that order,
    // and "S" gives 5. Any other mode, blank included, leaves the box empty.
    QString testo;
    if (uno(modo, {"0", "N"}))
        testo = stato.scontoArticolo;
    else if (uno(modo, {"M"}))
        testo = UnisciSconti({stato.scontoArticolo, sconto});
    else if (uno(modo, {"S"}))
        testo = sconto;
    testi.articolo = testo;
}

// The table part of the application.
void impostaScontoTab(const Comune::DbDitta &ditta, TestiSconto &testi, const ChiaviSconto &chiavi,
                      const QString &moneta, ScontiRiga &stato, int decimali, const QString &tabPrecedente,
                      bool qtaApplicato)
{
    if (uno(stato.tab.modo, {"N"}))
        CercaScontoTab(ditta, chiavi, moneta, tabPrecedente, stato.tab);
    if (uno(stato.tab.modo, {"T"}))
        return;
    // Reached with any mode except "T", which leaves the texts and the price as they are.
    testi.tabella = stato.tab.sconto;
    // An applied quantity discount shuts out the table's price even when the quantity row has no
    // price of its own.
    if (stato.tab.prezzo > 0 && !qtaApplicato)
        testi.prezzo = interno::testoPrezzo(stato.tab.prezzo, decimali);
    // "A" replaces the customer's discount, "C" the article's, "S" both; with other modes the
    // table discount is added to them.
    if (uno(stato.tab.modo, {"S", "A"}))
        testi.cliente.clear();
    if (uno(stato.tab.modo, {"S", "C"}))
        testi.articolo.clear();
}

}  // namespace

// Appends one select to `sql` for a single key combination. Every key column gets a condition,
// with the marker where the combination leaves it out, so a row for one customer does not turn up
// in the select meant for all customers. The priority becomes the column Ord, which is what the
// joined selects are sorted by.
void PrepSelSconti(const Comune::DbDitta &ditta, const QString &tabella, QString &sql, int priorita, const QString &articolo,
                   const QString &conto, const QString &categoria, const QString &artGruppo,
                   const QString &artSottoGru, int filtroTipo, const QString &tipo, const QVariant &quantita)
{
    const QString t = tabellaSconti(tabella);
    interno::Conto c{MarcatoreGm, MarcatoreGm, MarcatoreVuoto};
    QString valoreTipo = MarcatoreTipo;
    // When the combination does not use the account, its three parts and the party type must all
    // be markers together; a real type would match none of the rows stored without a party.
    if (conto != MarcatoreVuoto) {
        c = interno::dividiConto(conto);
        valoreTipo = tipo;
    }
    sql += QStringLiteral("Select ") + interno::sql(ditta, priorita, Funzioni::TipoDato::Intero) + QStringLiteral(" as Ord, ")
           + t + QStringLiteral(".* from ") + t;
    sql += QStringLiteral(" Where Articolo = ") + interno::sql(ditta, articolo, Testo);
    sql += QStringLiteral(" and Gruppo = ") + interno::sql(ditta, c.gruppo, Testo);
    sql += QStringLiteral(" and Mastro = ") + interno::sql(ditta, c.mastro, Testo);
    sql += QStringLiteral(" and Conto = ") + interno::sql(ditta, c.conto, Testo);
    if (filtroTipo != 0)
        sql += QStringLiteral(" and Tipo = ") + interno::sql(ditta, valoreTipo, Testo);
    sql += QStringLiteral(" and ArtGruppo = ") + interno::sql(ditta, artGruppo, Testo);
    sql += QStringLiteral(" and ArtsottoGru = ") + interno::sql(ditta, artSottoGru, Testo);
    sql += QStringLiteral(" and Categoria = ") + interno::sql(ditta, categoria, Testo);
    // This admits every threshold reached: for a quantity of 20, rows from 1 and from 10 pass and
    // one from 50 does not. Choosing the highest is left to the sort in PrepSqlSconti.
    if (conQuantita(quantita))
        sql += QStringLiteral(" and DaQuantita <= ")
               + interno::sql(ditta, Funzioni::ValDbl(quantita), Funzioni::TipoDato::Doppio);
}

// Opens the set of matching rows, best one first, and returns its key; the caller must close it
// with ChiudiRec on the same `rec`.
QString PrepSqlSconti(const Comune::DbDitta &ditta, const QString &tabella, GestRec &rec, const ChiaviSconto &k,
                      int filtroTipo, const QVariant &quantita)
{
    const QString &M = MarcatoreVuoto;
    const bool parte = !interno::vuoto(k.conto);
    const bool qta = conQuantita(quantita);
    const bool schema1 = k.schema.trimmed() == u"1";

    // The selects from the most specific combination down, and their priority in each scheme.
    struct Select {
        bool presente;
        int priorita;
        QString articolo, conto, categoria, gruppo, sottogruppo;
    };
    // Selects using the account or category need a party; those on article data alone need a
    // quantity. With both, scheme "1" ranks article with category (1) and article alone (2) ahead
    // of account with group (3 and 4); other schemes put account with group first (1 and 2), then
    // those two (3 and 4). The remaining priorities shift down when there is no quantity or no
    // party, so that the numbers present never collide.
    const Select selects[] = {
        {parte, 0, k.articolo, k.conto, M, M, M},
        {parte, schema1 ? 1 : 3, k.articolo, M, k.categoria, M, M},
        {qta, parte ? (schema1 ? 2 : 4) : 0, k.articolo, M, M, M, M},
        {parte, schema1 ? (qta ? 3 : 2) : 1, M, k.conto, M, k.artGruppo, k.artSottoGru},
        {parte, schema1 ? (qta ? 4 : 3) : 2, M, k.conto, M, k.artGruppo, M},
        {parte, qta ? 5 : 4, M, M, k.categoria, k.artGruppo, k.artSottoGru},
        {parte, qta ? 6 : 5, M, M, k.categoria, k.artGruppo, M},
        {qta, parte ? 7 : 1, M, M, M, k.artGruppo, k.artSottoGru},
        {qta, parte ? 8 : 2, M, M, M, k.artGruppo, M},
    };
    QString sql;
    for (const Select &s : selects) {
        if (!s.presente)
            continue;
        if (!sql.isEmpty())
            sql += QStringLiteral(" union ");
        PrepSelSconti(ditta, tabella, sql, s.priorita, s.articolo, s.conto, s.categoria, s.gruppo, s.sottogruppo,
                      filtroTipo, k.tipo, quantita);
    }
    if (sql.isEmpty()) {
        // Neither a party nor a quantity: no combination applies, and the query says so.
        PrepSelSconti(ditta, tabella, sql, 0, M, M, M, M, M, filtroTipo, k.tipo, quantita);
        sql += QStringLiteral(" and 1 = 0");
    }
    // Specificity comes before quantity: for 20 pieces, a row for article and customer from 5
    // beats one for the article alone from 10. The threshold only decides between rows of equal
    // priority.
    sql += QStringLiteral(" order by ord");
    if (qta)
        sql += QStringLiteral(", DaQuantita desc");
    return rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Snapshot);
}

// Returns true when a row was found, or when there was none but the previous text was not blank
// and is now out of date. With the feature switched off or after an error it returns false.
bool CercaScontoQta(const Comune::DbDitta &ditta, const ChiaviSconto &chiavi, const QVariant &quantita, const QString &moneta,
                    const QString &testoPrecedente, ScontoTrovato &esito)
{
    // Cleared before anything else, so the early exits and errors cannot leave the previous line's
    // discount in place.
    esito = ScontoTrovato();
    try {
        if (Funzioni::UgualeTesto(interno::menu(ditta).LeggiVar(QStringLiteral("Fat.ScontoQta"), QString()).toString().trimmed(),
                   QStringLiteral("N")))
            return false;
        // Stricter than conQuantita: a quantity of 0 would be valid in the query, but gets no
        // quantity discount.
        if (!(Funzioni::ValDbl(quantita) > 0))
            return !interno::vuoto(testoPrecedente);
        GestRec rec;
        const QString k = PrepSqlSconti(ditta, QStringLiteral("ScoQua"), rec, chiavi, 0, quantita);
        bool risultato = true;
        if (rec.SenzaRec(k)) {
            risultato = !interno::vuoto(testoPrecedente);
        } else {
            esito.prezzo = prezzoInMoneta(rec, k, moneta);
            esito.sconto = rec.LeggiCampoRec(k, QStringLiteral("Sconto")).toString();
            // The mode adds 2 when the table discount is replaced and 1 when the customer's is,
            // giving "0" to "3"; with both flags it is "3". ImpostaSconti and CalcRidProvv depend
            // on this coding.
            int modo = 0;
            if (Funzioni::UgualeTesto(rec.LeggiCampoRec(k, QStringLiteral("ScoTabSost")).toString().trimmed(), QStringLiteral("S")))
                modo = 2;
            if (Funzioni::UgualeTesto(rec.LeggiCampoRec(k, QStringLiteral("ScoCliSost")).toString().trimmed(), QStringLiteral("S")))
                ++modo;
            esito.modo = QString::number(modo);
            // The column may be missing from ScoQua, and reading it then has to be avoided. The -1
            // stands for no reduction available, which CalcRidProvv treats differently from 0.
            esito.ridProvv = ditta.db.EsisteCampo(ditta.chiave, QStringLiteral("ScoQua"), QStringLiteral("PercRidProvv"))
                                 ? rec.LeggiCampoRec(k, QStringLiteral("PercRidProvv"), Funzioni::TipoDato::Doppio).toDouble()
                                 : -1;
        }
        rec.ChiudiRec(k);
        return risultato;
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
        return false;
    }
}

bool CercaScontoTab(const Comune::DbDitta &ditta, const ChiaviSconto &chiavi, const QString &moneta,
                    const QString &testoPrecedente, ScontoTrovato &esito)
{
    esito = ScontoTrovato();
    try {
        if (interno::vuoto(chiavi.conto))
            return true;
        GestRec rec;
        // Unlike the quantity search, this one filters on the party type; with -1 as quantity,
        // only the selects that need a party remain.
        const QString k = PrepSqlSconti(ditta, QStringLiteral("Sconti"), rec, chiavi, 1, -1);
        bool risultato = true;
        if (rec.SenzaRec(k)) {
            risultato = !interno::vuoto(testoPrecedente);
        } else {
            esito.prezzo = prezzoInMoneta(rec, k, moneta);
            esito.sconto = rec.LeggiCampoRec(k, QStringLiteral("Sconto")).toString();
            esito.modo = rec.LeggiCampoRec(k, QStringLiteral("SommaSost")).toString();
            esito.ridProvv = rec.LeggiCampoRec(k, QStringLiteral("PercRidProvv"), Funzioni::TipoDato::Doppio).toDouble();
        }
        rec.ChiudiRec(k);
        return risultato;
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
        return false;
    }
}

// Without `azzera`, article, customer and table texts already filled in are not recalculated,
// though a discount that replaces them can still clear them. The quantity text is rebuilt at every
// call.
void ImpostaSconti(const Comune::DbDitta &ditta, FinestraPrezzo *finestra, TestiSconto &testi,
                   const ChiaviSconto &chiavi, const QVariant &quantita, const QString &moneta, ScontiRiga &stato,
                   int decimali, bool azzera, bool scontoArticolo)
{
    if (scontoArticolo && (interno::vuoto(testi.articolo) || azzera))
        impostaScontoArt(finestra, testi, stato);

    // The old texts are kept before clearing, because the searches need them to tell whether a box
    // loses its content.
    const QString qtaPrecedente = testi.quantita;
    testi.quantita.clear();
    const QString tabPrecedente = testi.tabella;
    if (azzera)
        testi.tabella.clear();

    if (uno(stato.modoListino, {"Q", "P"})) {
        // A promotion price takes no quantity or table discount.
        if (interno::vuoto(testi.cliente) || azzera)
            testi.cliente = uno(stato.modoListino, {"Q"}) ? stato.scontoCliente : QString();
        // A reduction not looked up becomes 0, since no search will follow for a promotion. With
        // both at 0, CalcRidProvv turns to ScontiProvv, whereas -1 would leave the commission
        // whole.
        if (stato.tab.ridProvv == -2)
            stato.tab.ridProvv = 0;
        if (stato.qta.ridProvv == -2)
            stato.qta.ridProvv = 0;
        return;
    }
    if (interno::vuoto(testi.cliente) || azzera)
        testi.cliente = stato.scontoCliente;

    if (uno(stato.qta.modo, {"N"}))
        CercaScontoQta(ditta, chiavi, quantita, moneta, qtaPrecedente, stato.qta);
    const bool qtaApplicato = !uno(stato.qta.modo, {"T"});
    if (qtaApplicato) {
        testi.quantita = stato.qta.sconto;
        if (stato.qta.prezzo > 0)
            testi.prezzo = interno::testoPrezzo(stato.qta.prezzo, decimali);
        // The article discount gives way to an applied quantity discount in every mode, "0"
        // included.
        testi.articolo.clear();
        if (uno(stato.qta.modo, {"1", "3"}))
            testi.cliente.clear();
        // The table search is skipped here, so its stored reduction may still be the value for not
        // looked up; CalcRidProvv ignores it in modes "2" and "3".
        if (uno(stato.qta.modo, {"2", "3"})) {
            testi.tabella.clear();
            return;
        }
    }
    // A table text kept from before skips the whole step, including the table's price and its
    // clearing of the other boxes.
    if (interno::vuoto(testi.tabella) || azzera)
        impostaScontoTab(ditta, testi, chiavi, moneta, stato, decimali, tabPrecedente, qtaApplicato);
}

}  // namespace Calcoli
