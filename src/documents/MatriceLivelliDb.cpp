#include "documents/MatriceLivelliDb.h"

using namespace Qt::StringLiterals;

namespace Documenti {

namespace {

// The inserts of the save's rows, at most `massimo` rows (a power of two) to a statement: the
// batches halve down to one row, so whatever the number of rows the statements have one of a
// few texts, each parsed once per connection. Each batch's values are written straight into
// its own list.
void inserimenti(std::vector<Istruzione> &out, const Salvataggio &s, int massimo)
{
    const QString segnaposti = u"("_s + QStringList(NumColonneRiga, u"?"_s).join(u", "_s) + u")"_s;
    for (size_t i = 0; i < s.righe;) {
        int lotto = massimo;
        while (static_cast<size_t>(lotto) > s.righe - i)
            lotto /= 2;
        QVariantList par;
        par.reserve(lotto * NumColonneRiga);
        for (int j = 0; j < lotto; ++j)
            s.valori(i + static_cast<size_t>(j), par);
        out.push_back({u"INSERT INTO %1 (%2) VALUES %3"_s.arg(s.tabella, ColonneRiga, QStringList(lotto, segnaposti).join(u", "_s)),
                       std::move(par)});
        i += static_cast<size_t>(lotto);
    }
}

}  // namespace

// The values of text column `i` and number column `i` of the row `q` stands on, through the
// column's repeated values: the text (empty for Null) and the number (0 for Null, with no value).
const QString *testoColonna(const LetturaRighe &q, ColonnaRipetuta *colonne, int i)
{
    if (q.nullo(i))
        return nullptr;
    ColonnaRipetuta::Valore &v = colonne[i].valore(q, i);
    if (!v.testo)
        v.testo = q.testo(i);
    return &*v.testo;
}

ColonnaRipetuta::Valore *numeroColonna(const LetturaRighe &q, ColonnaRipetuta *colonne, int i, double &n)
{
    if (q.nullo(i)) {
        n = 0;
        return nullptr;
    }
    ColonnaRipetuta::Valore &v = colonne[i].valore(q, i);
    if (!v.numero)
        v.numero = q.numero(i);
    n = *v.numero;
    return &v;
}

// Runs a save inside the caller's transaction and reads the totals' row into `leggi`. On
// PostgreSQL the statements go to the server together (one round trip instead of one each); on
// SQLite straight to the engine, through the statements the connection keeps prepared (an insert
// of 32 rows is parsed once per connection, not at every save); otherwise through the Qt driver,
// the inserts as kept prepared statements too.
void eseguiSalvataggio(const Comune::DbDitta &d, Salvataggio &s, const std::function<void(const LetturaRighe &)> &leggi)
{
    const QSqlDatabase db = d.db.Database(d.chiave);
    const ::Motore motore = d.db.Motore(d.chiave);
    if (motore == ::Motore::PostgreSQL && LettorePg::disponibile(db)) {
        std::vector<Istruzione> tutte = std::move(s.cancellazioni);
        inserimenti(tutte, s, RighePerInsert);
        tutte.push_back(s.totali);
        LottoPg lotto(db, tutte);
        const int ultima = lotto.quante() - 1;
        for (int i = 0; i < ultima; ++i)
            lotto.prendi(i);
        if (std::optional<LettorePg> r = lotto.prendi(ultima)) {
            LetturaRighe l(std::move(*r));
            if (l.prossima())
                leggi(l);
        }
        return;
    }
    const bool diretto = motore == ::Motore::SQLite && LettoreSqlite::disponibile(db);
    for (const Istruzione &c : s.cancellazioni)
        d.db.EseguiPreparata(d.chiave, c.sql, c.valori)->finish();
    std::vector<Istruzione> inserisci;
    // Through the driver a batch stays small: it finds each bound value by its place among all of
    // them, so the cost of a batch grows with the square of its values.
    inserimenti(inserisci, s, diretto ? RighePerInsert : RighePerInsertQt);
    for (const Istruzione &i : inserisci) {
        if (diretto) {
            LettoreSqlite l(db, d.db.Preparata(d.chiave, i.sql, i.valori), i.valori);
            l.prossima();
        } else {
            d.db.EseguiPreparata(d.chiave, i.sql, i.valori)->finish();
        }
    }
    LetturaRighe l(d, s.totali.sql, s.totali.valori);
    if (l.prossima())
        leggi(l);
}

}  // namespace Documenti
