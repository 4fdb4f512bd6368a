#include "detail/MatricoleRiga.h"

#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "calc/ServiziPiede.h"
#include "common/StoriaMatricole.h"
#include "common/TabelleCodici.h"
#include "detail/CodiceABarre.h"
#include "detail/LetturaFile.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>

#include <functional>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace Dettaglio {

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }
bool vuoto(const QString &s) { return s.trimmed().isEmpty(); }

// A line total of the document in lire and in euro.
Calcoli::EsitoConvValuta inLireEdEuro(const Comune::DbDitta &d, double totale, const ValoriDoc &valori)
{
    Calcoli::ArgConvValuta a;
    a.importo = totale;
    a.cambio = Funzioni::ValDbl(valori.cambio);
    a.operatore = valori.monOper;
    if (!vuoto(valori.moneta))
        a.moneta = valori.moneta;
    a.arrotLire = a.arrotEuro = true;
    return Calcoli::ConvValuta(a, &d);
}

}  // namespace

// ---- the line of a serial and its insertion ----

namespace {

// The lines that may receive a serial of `articolo` (with `rigLiv` other than -1, that line),
// last in display order first, each with its serial count: one statement. The lines of an
// article are read through the article's index, each serial of a file at the cost of its
// article's lines: the invoice's columns then go in as expressions, or a planner misled by the
// statistics of a working table taken when it was nearly empty walks every line of the invoice
// instead; and SQLite is given the article's index by name, as statistics claiming a handful of
// rows would have it read the working table whole. With `conti`, the lines' serial counts come
// from there, the serials of a line not in it counted on their own. `righe` is called with each
// line until it answers false.
void righeMatricola(const Comune::DbDitta &d, const DocMatricole &doc, const QString &articolo, qint32 rigLiv,
                    const std::function<bool(const RigaMatricola &)> &righe,
                    const std::unordered_map<qint32, int> *conti = nullptr)
{
    const QString sql = u"SELECT d.RigLiv, d.Qta, d.ValUnitario, d.ValTotale, d.ScontoTot, "_s +
                        (conti ? u"NULL"_s
                               : u"(SELECT COUNT(*) FROM "_s + doc.tabMatrApp +
                                     u" m WHERE m.Anno = d.Anno AND m.NumRif = d.NumRif AND m.RigLiv = d.RigLiv)"_s) +
                        u" AS TotMatr, d.RigLivRAEE, (SELECT a.ArtRAEE FROM Articoli a WHERE a.Articolo = d.Articolo), d.RigDet FROM "_s +
                        (rigLiv != -1 ? doc.tabDettApp + u" d"_s
                                      : Piani::PerIndice(d.db.Motore(d.chiave), doc.tabDettApp, doc.tabDettApp + u"_Articolo"_s, u"d"_s)) +
                        u" WHERE "_s +
                        (rigLiv != -1 ? u"d.Anno = ? AND d.NumRif = ? AND d.RigLiv = ?"_s
                                      : u"d.Anno + 0 = ? AND d.NumRif + 0 = ? AND d.Articolo = ?"_s) +
                        u" ORDER BY d.RigDet DESC"_s;
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql,
                                       {doc.anno, doc.numRif, rigLiv != -1 ? QVariant(rigLiv) : QVariant(articolo.trimmed())});
    while (q.next()) {
        RigaMatricola r;
        r.rigLiv = q.value(0).toInt();
        r.qta = Funzioni::ValDbl(q.value(1));
        r.valUnitario = Valuta::daVariant(q.value(2));
        r.valTotale = Valuta::daVariant(q.value(3));
        r.scontoTot = q.value(4).isNull() ? QString() : q.value(4).toString();
        r.totMatr = q.value(5).toInt();
        if (conti) {
            if (const auto c = conti->find(r.rigLiv); c != conti->end()) {
                r.totMatr = c->second;
            } else {
                QSqlQuery n = d.db.EseguiParametri(
                    d.chiave, u"SELECT COUNT(*) FROM "_s + doc.tabMatrApp + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                    {doc.anno, doc.numRif, r.rigLiv});
                r.totMatr = n.next() ? n.value(0).toInt() : 0;
            }
        }
        r.rigLivRaee = q.value(6).toInt();
        r.artRaee = q.value(7).toString().trimmed();
        r.rigDet = q.value(8).toInt();
        if (!righe(r))
            break;
    }
    q.finish();
}

// The line has room for one more serial.
bool conPosto(const RigaMatricola &r) { return ::ConfrValArrot(r.qta, static_cast<double>(r.totMatr), -8) == 1; }

// Brings line `riga` to `conta` serials' quantity when that exceeds it: with a unit price the
// total is computed again, without one the unit price is derived from the total; the levy row
// follows. Unless the serial's article has level groups and levels are managed. The line as it
// then stands when raised.
std::optional<RigaMatricola> alzaRiga(const Comune::DbDitta &d, const DocMatricole &doc, const RigaMatricola &riga, int conta,
              const QString &livGruppo1, const QString &livGruppo2, const ValoriDoc &valori)
{
    // A line with levels takes its quantity from its level rows.
    if (valori.livelliGestiti && (!vuoto(livGruppo1) || !vuoto(livGruppo2)))
        return std::nullopt;
    if (::ConfrValArrot(static_cast<double>(conta), riga.qta, -8) != 1)
        return std::nullopt;
    RigaMatricola dopo = riga;
    dopo.qta = conta;
    const double perc = Calcoli::CalcPercSconto(riga.scontoTot, nullptr, 0, 6);
    QString set;
    QVariantList par{static_cast<double>(conta)};
    if (!riga.valUnitario.isZero()) {
        const double totale =
            Funzioni::Arrotonda(Calcoli::CalcTotRiga(riga.valUnitario.aDouble(), conta, perc, valori.arrUnitIntermedio,
                                                     valori.numDecMonGes),
                                u"A"_s, 1, -valori.numDecMon);
        const Calcoli::EsitoConvValuta e = inLireEdEuro(d, totale, valori);
        set = u", ValTotale = ?, ValLire = ?, ValEuro = ?"_s;
        par << totale << e.lire << e.euro;
        dopo.valTotale = Valuta::daDouble(totale);
    } else {
        const double unitario = Funzioni::Arrotonda(Calcoli::CalcUnitDaTot(riga.valTotale.aDouble(), conta, perc, false, 8),
                                                    u"A"_s, 1, -valori.numDecMonGes);
        set = u", ValUnitario = ?"_s;
        par << unitario;
        dopo.valUnitario = Valuta::daDouble(unitario);
    }
    par << doc.anno << doc.numRif << riga.rigLiv;
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE "_s + doc.tabDettApp + u" SET Qta = ?"_s + set +
                             u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                         par);
    // The levy row goes with its article's quantity; a levy row deleted meanwhile is no fault.
    if (riga.rigLivRaee > 0 && !vuoto(riga.artRaee))
        AggQtaRigaRAEE(d, doc, riga.rigLivRaee, riga.artRaee, static_cast<double>(conta), valori);
    return dopo;
}

}  // namespace

std::optional<RigaMatricola> MatrRigLiv(const Comune::DbDitta &d, const DocMatricole &doc, const QString &articolo,
                                        qint32 rigLiv)
{
    std::optional<RigaMatricola> primo, scelta;
    righeMatricola(d, doc, articolo, rigLiv, [&](const RigaMatricola &r) {
        if (!primo)
            primo = r;
        if (!conPosto(r))
            return true;
        scelta = r;
        return false;
    });
    return scelta ? scelta : primo;
}

EsitoMatrIns MatrIns(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLiv, const QString &matricola,
                     const QString &tipOpe, const std::optional<RigaMatricola> &riga, const QString &livGruppo1,
                     const QString &livGruppo2, const ValoriDoc &valori)
{
    // The serial, the line's raised quantity and its levy row stand or fall together: one
    // transaction level (a savepoint of the caller's when it has one open). Leaving it by a
    // duplicate or by any failure undoes whatever of the three was written.
    Transazione t(d.db, d.chiave);
    if (doc.verifica)
        doc.verifica();
    if (const std::optional<int> altra =
            Comune::RigaConMatricola(d, doc.tabMatrApp, doc.tabDettApp, doc.anno, doc.numRif, rigLiv, matricola, tipOpe))
        return {EsitoMatrIns::InAltraRiga, *altra};
    if (!doc.tabMatr.isEmpty())
        if (auto altra = Comune::AltraFatturaConMatricola(d, doc.tabMatr, doc.anno, doc.numRif, matricola, tipOpe))
            return {EsitoMatrIns::InAltraFattura, 0, std::move(altra)};
    // The line's key compares the serial as the engine does (SQLite folds ASCII letters only, and
    // neither trims a tab or a no-break space): the line is asked by the serial's key first.
    if (Comune::MatricolaNellaRiga(d, doc.tabMatrApp, doc.anno, doc.numRif, rigLiv, matricola))
        return {EsitoMatrIns::GiaInserita};
    try {
        d.db.EseguiParametri(d.chiave,
                             u"INSERT INTO "_s + doc.tabMatrApp +
                                 u" (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES (?, ?, ?, ?, ?, ?)"_s,
                             {doc.anno, doc.numRif, rigLiv, matricola.trimmed(), tipOpe, Comune::ChiaveMatricola(matricola)});
    } catch (const ErroreDb &e) {
        // Only the line's key says the serial is there already; a lost connection or any other
        // failure is no duplicate and stops whoever inserts.
        if (e.numero() == NumErr::ChiaveDuplicata)
            return {EsitoMatrIns::GiaInserita};
        throw;
    }
    if (riga)
        alzaRiga(d, doc, *riga, riga->totMatr + 1, livGruppo1, livGruppo2, valori);
    t.conferma();
    return {};
}

namespace {

// The serials of a load by their keys, each with the invoice's working rows that hold it: the
// keys go into a scratch table, which drives a look-up of each in the working table's index on
// the key, whatever the working table's statistics say, so that a block costs its own serials
// whatever the working table holds (this invoice's serials of the blocks before, other desks'
// copies, a killed session's leftovers). The invoice's columns go in as expressions, so that no
// index of theirs can stand for the key's. On SQLite CROSS JOIN keeps that order and the index
// named keeps the look-up; PostgreSQL, which expects a single working row from those expressions
// and would pass over the working table once to join it to the scratch table, looks each key up
// in a subquery of its own (LATERAL, kept whole by OFFSET 0), served by the key's index: with
// passes over the table forbidden for the statement, as statistics taken while the keys were all
// alike would make one pass per key look as cheap.
// Gives, per serial in order, its key and the (RigLiv, same type) of each working row holding it.
struct Presenza {
    qint32 rigLiv = 0;
    bool stessoTipo = false;
};
std::vector<std::pair<QString, std::vector<Presenza>>> presenze(const Comune::DbDitta &d, const DocMatricole &doc,
                                                                  const std::vector<MatricolaLetta> &matricole,
                                                                  const QString &tipOpe)
{
    std::vector<std::pair<QString, std::vector<Presenza>>> r(matricole.size());
    std::vector<QString> chiavi;
    chiavi.reserve(matricole.size());
    for (size_t j = 0; j < matricole.size(); ++j)
        chiavi.push_back(r[j].first = Comune::ChiaveMatricola(matricole[j].matricola));
    Comune::ScriviChiaviLette(d, chiavi);
    Comune::CompletaChiaviMatricole(d, doc.tabMatrApp);
    const ::Motore motore = d.db.Motore(d.chiave);
    const QString tenute = u" WHERE w.ChiaveMatr = l.Chiave AND w.Anno + 0 = ? AND w.NumRif + 0 = ?"_s;
    const QString da =
        motore == ::Motore::SQLite
            ? u"MatricoleLette l CROSS JOIN "_s +
                  Piani::PerIndice(motore, doc.tabMatrApp, doc.tabMatrApp + u"_ChiaveMatr"_s, u"w"_s) + tenute
            : u"MatricoleLette l CROSS JOIN LATERAL (SELECT w.RigLiv, w.TipOpe FROM "_s + doc.tabMatrApp + u" w"_s +
                  tenute + u" OFFSET 0) w"_s;
    const bool pg = motore == ::Motore::PostgreSQL;
    if (pg)
        d.db.Esegui(d.chiave, u"SET LOCAL enable_seqscan = off"_s);
    QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                       u"SELECT l.Ordine, w.RigLiv, CASE WHEN "_s +
                                           Comune::EspressioneChiaveTipo(u"w.TipOpe"_s) + u" = "_s +
                                           Comune::EspressioneChiaveTipo(u"?"_s) + u" THEN 1 ELSE 0 END FROM "_s + da,
                                       {tipOpe, doc.anno, doc.numRif});
    while (q.next())
        r[static_cast<size_t>(q.value(0).toLongLong())].second.push_back({q.value(1).toInt(), q.value(2).toInt() == 1});
    q.finish();
    // A failure before this point takes the setting with the transaction it undoes.
    if (pg)
        d.db.Esegui(d.chiave, u"SET LOCAL enable_seqscan = on"_s);
    return r;
}

std::vector<EsitoMatrIns> inserisciInsieme(const Comune::DbDitta &d, const DocMatricole &doc,
                                           const std::vector<MatricolaLetta> &matricole, const QString &tipOpe,
                                           const ValoriDoc &valori, ContiMatricole *conti)
{
    std::vector<EsitoMatrIns> esiti(matricole.size());
    Transazione t(d.db, d.chiave);
    if (doc.verifica)
        doc.verifica();

    // The lines, read once per article (or per line named): the serials before each one change
    // their counts in memory only.
    struct Linea {
        RigaMatricola riga;  // its quantity as the serials before raised it
        double qtaLetta = 0;
        // The serial counts of the first and the last serial that raised it.
        std::optional<int> primaAlzata, alzataA;
    };
    std::unordered_map<qint32, Linea> linee;
    // The line a serial names, or its article: what its candidate lines are found by here and
    // what the counts of a load's blocks know them by.
    const auto destinazione = [](const MatricolaLetta &m) {
        return m.rigLiv != -1 ? u"riga "_s + QString::number(m.rigLiv) : u"articolo "_s + m.articolo.trimmed().toUpper();
    };
    std::unordered_map<QString, std::vector<qint32>> perDestinazione;
    const auto candidate = [&](const MatricolaLetta &m) -> const std::vector<qint32> & {
        const QString chiave = destinazione(m);
        auto it = perDestinazione.find(chiave);
        if (it == perDestinazione.end()) {
            std::vector<qint32> righe;
            const bool contate = conti && conti->contate.contains(chiave);
            righeMatricola(
                d, doc, m.articolo, m.rigLiv,
                [&](const RigaMatricola &r) {
                    linee.try_emplace(r.rigLiv, Linea{r, r.qta, std::nullopt, std::nullopt});
                    righe.push_back(r.rigLiv);
                    return true;
                },
                contate ? &conti->perRiga : nullptr);
            it = perDestinazione.emplace(chiave, std::move(righe)).first;
        }
        return it->second;
    };
    // The line's number, for the lines of the working rows found: a row whose line is gone does
    // not count.
    std::unordered_map<qint32, std::optional<int>> numeri;
    const auto rigDet = [&](qint32 rigLiv) -> std::optional<int> {
        if (const auto l = linee.find(rigLiv); l != linee.end())
            return l->second.riga.rigDet;
        auto it = numeri.find(rigLiv);
        if (it == numeri.end()) {
            QSqlQuery q = d.db.EseguiParametri(
                d.chiave, u"SELECT RigDet FROM "_s + doc.tabDettApp + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                {doc.anno, doc.numRif, rigLiv});
            std::optional<int> n;
            if (q.next())
                n = q.value(0).toInt();
            q.finish();
            it = numeri.emplace(rigLiv, n).first;
        }
        return it->second;
    };

    const auto trovate = presenze(d, doc, matricole, tipOpe);
    const auto contese = doc.tabMatr.isEmpty() ? std::unordered_map<qint64, Comune::MatricolaContesa>()
                                               : Comune::AltreFattureConChiaviLette(d, doc.tabMatr, doc.anno, doc.numRif, tipOpe);
    // Per serial as the rule compares them, the lines holding it: with the same type (another
    // line refuses it) and with any type (the same line does).
    struct Tenuta {
        std::vector<qint32> stessoTipo, tutte;
    };
    std::unordered_map<QString, Tenuta> tenute;
    for (const auto &[chiave, righe] : trovate)
        if (auto [it, nuova] = tenute.try_emplace(chiave); nuova)
            for (const Presenza &p : righe)
                if (rigDet(p.rigLiv)) {
                    it->second.tutte.push_back(p.rigLiv);
                    if (p.stessoTipo)
                        it->second.stessoTipo.push_back(p.rigLiv);
                }

    struct Nuova {
        qint32 rigLiv;
        const QString *matricola, *chiave;
    };
    std::vector<Nuova> nuove;
    for (size_t i = 0; i < matricole.size(); ++i) {
        const MatricolaLetta &m = matricole[i];
        const std::vector<qint32> &righe = candidate(m);
        if (righe.empty()) {
            esiti[i] = {EsitoMatrIns::SenzaRiga};
            continue;
        }
        // The last line in display order with room, else the last line.
        qint32 scelta = righe.front();
        for (const qint32 r : righe)
            if (conPosto(linee.at(r).riga)) {
                scelta = r;
                break;
            }
        Tenuta &tenuta = tenute[trovate[i].first];
        // Another line holding it with the same type first, the first in display order.
        std::optional<std::pair<int, qint32>> altra;
        for (const qint32 r : tenuta.stessoTipo)
            if (r != scelta) {
                const std::pair<int, qint32> p{*rigDet(r), r};
                if (!altra || p < *altra)
                    altra = p;
            }
        if (altra) {
            esiti[i] = {EsitoMatrIns::InAltraRiga, altra->first};
            continue;
        }
        // Then another invoice not yet posted that holds it so.
        if (const auto c = contese.find(static_cast<qint64>(i)); c != contese.end()) {
            Comune::MatricolaContesa contesa = c->second;
            contesa.matricola = m.matricola;
            esiti[i] = {EsitoMatrIns::InAltraFattura, 0, contesa};
            continue;
        }
        if (std::find(tenuta.tutte.begin(), tenuta.tutte.end(), scelta) != tenuta.tutte.end()) {
            esiti[i] = {EsitoMatrIns::GiaInserita};
            continue;
        }
        tenuta.tutte.push_back(scelta);
        tenuta.stessoTipo.push_back(scelta);
        nuove.push_back({scelta, &m.matricola, &trovate[i].first});
        Linea &l = linee.at(scelta);
        const int conta = ++l.riga.totMatr;
        // A serial that raises the line: the quantity follows its count from now on.
        if (!(valori.livelliGestiti && (!vuoto(m.livGruppo1) || !vuoto(m.livGruppo2))) &&
            ::ConfrValArrot(static_cast<double>(conta), l.riga.qta, -8) == 1) {
            l.riga.qta = conta;
            if (!l.primaAlzata)
                l.primaAlzata = conta;
            l.alzataA = conta;
        }
    }

    Comune::InserisciABlocchi(d, u"INSERT INTO "_s + doc.tabMatrApp + u" (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES "_s,
                      u"(?, ?, ?, ?, ?, ?)"_s, nuove.size(), [&](size_t j, QVariantList &par) {
                          par << doc.anno << doc.numRif << nuove[j].rigLiv << nuove[j].matricola->trimmed() << tipOpe
                              << *nuove[j].chiave;
                      });
    // Each line raised to the count of the last serial that raised it. A line without a unit
    // price takes one from its total at its first raise, and its total follows it from then on.
    for (auto &[rigLiv, l] : linee) {
        if (!l.alzataA)
            continue;
        RigaMatricola r = l.riga;
        r.qta = l.qtaLetta;
        if (r.valUnitario.isZero() && *l.primaAlzata != *l.alzataA)
            r = *alzaRiga(d, doc, r, *l.primaAlzata, {}, {}, valori);
        alzaRiga(d, doc, r, *l.alzataA, {}, {}, valori);
    }
    t.conferma();
    if (conti) {
        for (const auto &[rigLiv, l] : linee)
            conti->perRiga[rigLiv] = l.riga.totMatr;
        for (const MatricolaLetta &m : matricole)
            conti->contate.insert(destinazione(m));
    }
    return esiti;
}

}  // namespace

std::vector<EsitoMatrIns> InserisciMatricole(const Comune::DbDitta &d, const DocMatricole &doc,
                                             const std::vector<MatricolaLetta> &matricole, const QString &tipOpe,
                                             const ValoriDoc &valori, ContiMatricole *conti)
{
    if (matricole.empty())
        return {};
    try {
        return inserisciInsieme(d, doc, matricole, tipOpe, valori, conti);
    } catch (const ErroreDb &) {
        // What was counted may be gone with the transaction, and the serials go in otherwise now.
        if (conti)
            conti->svuota();
        // Inside a transaction of the caller's there is nothing to go back to.
        if (d.db.LivelloTrans(d.chiave) > 0)
            throw;
    }
    // Nothing of them was written: one by one, each serial with its line as it stands, so that a
    // failure stops at the serial it concerns and those before it stay.
    std::vector<EsitoMatrIns> esiti;
    for (const MatricolaLetta &m : matricole) {
        const std::optional<RigaMatricola> riga = MatrRigLiv(d, doc, m.articolo, m.rigLiv);
        esiti.push_back(riga ? MatrIns(d, doc, riga->rigLiv, m.matricola, tipOpe, riga, m.livGruppo1, m.livGruppo2, valori)
                             : EsitoMatrIns{EsitoMatrIns::SenzaRiga});
    }
    return esiti;
}

QString EsitoMatrIns::testo(const QString &matricola) const
{
    switch (tipo) {
    case Inserita: break;
    case GiaInserita: return Comune::TestoMatricolaGiaInserita(matricola);
    case InAltraRiga: return Comune::TestoMatricolaInRiga(riga);
    case SenzaRiga: break;
    case InAltraFattura: return Comune::TestoMatricolaInAltraFattura(*altraFattura);
    }
    return {};
}

bool AggQtaRigaRAEE(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLivRaee, const QString &artRaee,
                    double qta, const ValoriDoc &valori, int opzioni)
{
    const QVariantList chiave{doc.anno, doc.numRif, rigLivRaee, artRaee};
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        u"SELECT ValUnitario FROM "_s + doc.tabDettApp + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND Articolo = ?"_s,
        chiave);
    if (!q.next())
        return false;
    const Valuta totale =
        Funzioni::ArrotondaImporto(Valuta::daDouble(qta * Funzioni::ValDbl(q.value(0))), valori.numDecMon);
    q.finish();
    const Calcoli::EsitoConvValuta e = inLireEdEuro(d, totale.aDouble(), valori);
    QVariantList par{qta, totale.aDouble(), e.lire, e.euro};
    par << chiave;
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE "_s + doc.tabDettApp +
                             u" SET Qta = ?, ValTotale = ?, ValLire = ?, ValEuro = ? WHERE Anno = ? AND NumRif = ? AND "
                             u"RigLiv = ? AND Articolo = ?"_s,
                         par, opzioni);
    return true;
}

// ---- the classification of a code read for serials ----

ClassificaCodice::ClassificaCodice(const Comune::DbDitta &d, const ProfiloMatricole &profilo,
                                   const ImpostazioniMatricole &imp, FinestraMatricoleCodice &finestra)
    : m_d(d), m_profilo(profilo), m_imp(imp), m_finestra(finestra)
{
}

bool ClassificaCodice::controlloAttivo() const { return uguale(m_imp.matrSegnTipOpe, u"S"_s); }

bool ClassificaCodice::articoloDaCodice(const QString &codice, bool perBarcode)
{
    const QString cercato = perBarcode ? codice : m_profilo.addArtPrima + codice + m_profilo.addArtDopo;
    const bool trovato = DecArtDaCodBar(m_d, cercato, perBarcode);
    if (trovato || !perBarcode || vuoto(codice))
        return trovato;
    // A scanned code that carries an article and its levels is an article barcode too.
    return DecodCodBarre(m_d.db, m_d.chiave, m_profilo.codBarLunArt, codice).has_value();
}

CodiceLetto ClassificaCodice::MatrTipoCod(const QString &codice)
{
    CodiceLetto r;
    // 1. An article code by its prefix.
    const QString prefisso = m_profilo.codArtInizIdent;
    if (!vuoto(prefisso) && codice.startsWith(prefisso, Qt::CaseInsensitive)) {
        r.tipo = u'A';
        r.newArt = m_profilo.addArtPrima + codice.mid(prefisso.size()) + m_profilo.addArtDopo;
        return r;
    }
    // 2. A short code is tried as an article first.
    if (codice.size() < m_profilo.matrLungMin) {
        for (const Ricerca passo : SequenzaRicerca(m_profilo.codArtSeqRic)) {
            const bool perBarcode = passo == Ricerca::Barcode;
            if (articoloDaCodice(codice, perBarcode)) {
                r.tipo = perBarcode ? u'B' : u'A';
                return r;
            }
        }
    }
    // 3. A serial.
    r.tipo = u'M';
    if (uguale(m_profilo.matrSuUltRiga, u"U"_s)) {
        r.newArt = m_finestra.ArtUltRiga(codice, u"U"_s, r.livGruppo1, r.livGruppo2, r.rigLiv);
        return r;
    }
    std::vector<Comune::MovMatricola> storia = this->storia(codice);
    std::erase_if(storia, [](const Comune::MovMatricola &m) { return !m.completo(); });
    if (storia.empty()) {
        // 4. Never moved.
        if (uguale(m_profilo.matrSuUltRiga, u"S"_s)) {
            r.newArt = m_finestra.ArtUltRiga(codice, u"N"_s, r.livGruppo1, r.livGruppo2, r.rigLiv);
            if (controlloAttivo() &&
                Comune::VerTipoMovMatr(m_imp.tipOpe, QString(), QString(), m_imp.matrGuastoNoScar, false) == 1)
                r.newArt = m_finestra.ChiediArt(codice, u"C"_s, r.newArt, QString(), false, false, QDate(), QString(),
                                                r.livGruppo1, r.livGruppo2);
        } else {
            r.newArt = m_finestra.ChiediArt(codice, u"N"_s, QString(), QString(), true, false, QDate(), QString(),
                                            r.livGruppo1, r.livGruppo2);
        }
        return r;
    }
    if (uguale(m_imp.matrUnica, u"S"_s))
        unArticolo(storia, codice, r);
    else
        piuArticoli(storia, codice, r);
    return r;
}

void ClassificaCodice::LeggiAvanti(CodiciSeguenti seguenti)
{
    m_seguenti = std::move(seguenti);
    m_avanti = 0;
    m_storie.clear();
}

std::vector<MatricolaLetta> ClassificaCodice::MatricoleDaElenco(const std::vector<QString> &codici)
{
    size_t letti = 0;
    LeggiAvanti([&](size_t k) {
        const auto da = codici.begin() + static_cast<std::ptrdiff_t>(letti);
        return std::vector<QString>(da, da + static_cast<std::ptrdiff_t>(std::min(k, codici.size() - letti)));
    });
    std::vector<MatricolaLetta> lette;
    lette.reserve(codici.size());
    for (const QString &codice : codici) {
        ++letti;
        const CodiceLetto c = MatrTipoCod(codice);
        lette.push_back({codice, c.newArt, c.livGruppo1, c.livGruppo2, c.rigLiv});
    }
    LeggiAvanti({});
    return lette;
}

std::vector<Comune::MovMatricola> ClassificaCodice::storia(const QString &codice)
{
    const QString cercato = codice.trimmed();
    if (const auto it = m_storie.find(cercato); it != m_storie.end())
        return it->second;
    if (!m_seguenti)
        return Comune::StoriaMatricola(m_d, cercato);
    // A first read ahead of a few codes, each next one twice as many, up to a bound.
    constexpr size_t Primi = 64, Massimo = 1024;
    m_avanti = m_avanti == 0 ? Primi : std::min(2 * m_avanti, Massimo);
    std::vector<QString> codici{cercato};
    for (const QString &c : m_seguenti(m_avanti - 1))
        if (const QString t = c.trimmed(); !t.isEmpty())
            codici.push_back(t);
    std::vector<std::vector<Comune::MovMatricola>> storie = Comune::StorieMatricole(m_d, codici);
    m_storie.clear();
    for (size_t i = 0; i < codici.size(); ++i)
        m_storie.try_emplace(codici[i], std::move(storie[i]));
    return m_storie.at(cercato);
}

void ClassificaCodice::unArticolo(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r)
{
    // 5. One article per serial: the newest movement's, checked against the movements around
    // the document date.
    r.newArt = storia.front().articolo;
    r.livGruppo1 = storia.front().livGruppo1;
    r.livGruppo2 = storia.front().livGruppo2;
    bool successivo = false;
    QDate dataSucc;
    QString tipoSucc, tipoPrec;
    for (const Comune::MovMatricola &m : storia) {
        if (*m.dataReg <= m_imp.dataDoc) {
            tipoPrec = m.tipOpe;
            break;
        }
        successivo = true;
        dataSucc = *m.dataReg;
        tipoSucc = m.tipOpe;
    }
    const int esito = Comune::VerTipoMovMatr(m_imp.tipOpe, tipoPrec, tipoSucc, m_imp.matrGuastoNoScar,
                                             m_profilo.segnalNonUlt && successivo);
    if (controlloAttivo() && (esito == 1 || esito == 2))
        r.newArt = m_finestra.ChiediArt(codice, esito == 1 ? u"C"_s : u"S"_s, r.newArt, tipoPrec, false, successivo,
                                        dataSucc, tipoSucc, r.livGruppo1, r.livGruppo2);
}

void ClassificaCodice::piuArticoli(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r)
{
    // 6. Several articles per serial: each article met is a candidate, examined on its movement
    // up to the document date against its first later one.
    struct Voce {
        Candidato c;
        QDate data;
        QString tipo;
    };
    std::vector<Voce> voci;
    r.newArt.clear();
    bool noCompat = true;
    QString artUnico = storia.front().articolo;
    const QString tipoUltimo = storia.front().tipOpe;
    const QDate &dataDoc = m_imp.dataDoc;

    for (const Comune::MovMatricola &m : storia) {
        if (!uguale(m.articolo, artUnico))
            artUnico.clear();
        const QDate d = *m.dataReg;
        bool successivo = d > dataDoc;
        auto it = std::find_if(voci.begin(), voci.end(), [&](const Voce &v) { return uguale(v.c.articolo, m.articolo); });
        bool esamina = false;
        if (it == voci.end()) {
            voci.push_back({{m.articolo, m.livGruppo1, m.livGruppo2}, d, m.tipOpe});
            it = voci.end() - 1;
            esamina = !successivo;
        } else if (successivo) {
            it->data = d;
            it->tipo = m.tipOpe;
        } else if (it->data > dataDoc) {
            // The article had only later movements so far.
            successivo = true;
            esamina = true;
        }
        if (!esamina)
            continue;
        if (VerificaMulti(storia, noCompat, it->c, r, m.tipOpe, it->tipo, successivo, artUnico, codice, it->data)) {
            break;
        }
        it->data = d;
        it->tipo = m.tipOpe;
    }
    // Articles moved only after the document date.
    for (const Voce &v : voci) {
        if (v.data > dataDoc &&
            VerificaMulti(storia, noCompat, v.c, r, QString(), v.tipo, true, artUnico, codice, v.data))
            break;
    }
    if (!noCompat)
        return;
    if (!vuoto(artUnico)) {
        r.newArt = m_finestra.ChiediArt(codice, u"C"_s, artUnico, tipoUltimo, true, false, QDate(), QString(),
                                        r.livGruppo1, r.livGruppo2);
    } else {
        const Voce &primo = voci.front();
        r.newArt = m_finestra.ChiediArt(codice, u"O"_s, primo.c.articolo, primo.tipo, true, primo.data > dataDoc,
                                        primo.data, QString(), r.livGruppo1, r.livGruppo2);
    }
}

bool ClassificaCodice::VerificaMulti(const std::vector<Comune::MovMatricola> &storia, bool &noCompat,
                                     const Candidato &c, CodiceLetto &esito, const QString &tipoPrec,
                                     const QString &tipoSucc, bool verSucc, QString &artUnico,
                                     const QString &matricola, const QDate &ultData)
{
    const bool compatibile =
        !controlloAttivo() ||
        Comune::VerTipoMovMatr(m_imp.tipOpe, tipoPrec, tipoSucc, m_imp.matrGuastoNoScar, verSucc) == 0;
    if (!compatibile)
        return false;
    noCompat = false;
    if (vuoto(esito.newArt)) {
        // Adopted, with its own level groups.
        esito.newArt = c.articolo;
        esito.livGruppo1 = c.livGruppo1;
        esito.livGruppo2 = c.livGruppo2;
        return false;
    }
    if (uguale(esito.newArt, c.articolo))
        return false;
    // A second compatible article: the last row's, when the serial was moved with it, settles it.
    artUnico.clear();
    if (uguale(m_profilo.matrSuUltRiga, u"S"_s)) {
        QString liv1, liv2;
        qint32 rigLivUlt = -1;
        const QString ultimo = m_finestra.ArtUltRiga(c.articolo, QString(), liv1, liv2, rigLivUlt);
        esito.rigLiv = -1;
        for (const Comune::MovMatricola &m : storia) {
            if (!vuoto(ultimo) && uguale(m.articolo, ultimo)) {
                esito.newArt = ultimo;
                artUnico = ultimo;
                esito.livGruppo1 = m.livGruppo1;
                esito.livGruppo2 = m.livGruppo2;
                // The serial goes on the invoice's last row itself, not on a line that merely
                // bears the number of a stock movement's line.
                esito.rigLiv = rigLivUlt;
                break;
            }
        }
    }
    if (vuoto(artUnico))
        esito.newArt = m_finestra.ChiediArt(matricola, u"M"_s, esito.newArt, QString(), true, verSucc, ultData, tipoSucc,
                                            esito.livGruppo1, esito.livGruppo2);
    return true;
}

}  // namespace Dettaglio
