/*
 * Builds the data the footer tests run on and starts the calculation over it. One company per
 * engine is opened on first use and shared, while the menu and the calculation settings belong to
 * the single test. A test writes a document through documento(), which inserts header, lines,
 * levels and expenses under a fresh number, then passes that number to piede(). Since rows stay in
 * the shared database, tests are kept apart by the counter behind nuovoNumero() and nuovoCodice(),
 * not by cleaning up.
 */
#include "ProvaPiede.h"

#include "calc/CalcoliSconti.h"
#include "demo/DittaDemo.h"
#include "support/DittaMotori.h"
#include "suite/core/Connessione.h"
#include "support/AllaFine.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <map>
#include <memory>

namespace provapiede {

namespace {

// Expense codes of the tests, besides the demo's (same accounts as the demo's reimbursements).
void speseDiProva(GestDb &db, const QString &chiave)
{
    // The rows below fill these fields by position. Most neighbours are plain text pointers, so
    // reordering the fields would swap flags without a compile error. RIPS, for example, differs
    // from RIP only in its "S", which lands in soggSconto.
    struct S {
        const char *codice, *tipo, *iva, *rif, *importo, *addebitoIva, *soggSconto, *soggRitAcc, *cassaPrev;
        double perc;
        const char *conto;
    };
    const S elenco[] = {
        // Spread over the VAT codes, fixed; the same subject to the payment discount.
        {"RIP", "F", "22", "RIP", "10", "R", "N", "N", "N", 0, "0001"},
        {"RIPS", "F", "22", "RIP", "10", "R", "S", "N", "N", 0, "0001"},
        // A fixed expense subject to the payment discount.
        {"SCO", "F", "22", "SCO", "100", "N", "S", "N", "N", 0, "0001"},
        // A percentage expense without bounds.
        {"PERC", "P", "22", "PER", "0", "N", "N", "N", "N", 10, "0001"},
        // Pension-fund contributions: a percentage spread "R", and a fixed amount.
        {"CPR", "P", "22", "CAS", "0", "R", "N", "S", "S", 4, "0001"},
        {"CPI", "I", "22", "CAS", "50", "N", "N", "S", "S", 4, "0001"},
        // A fixed expense on an account of its own.
        {"TR9", "F", "22", "TR9", "0", "N", "N", "N", "N", 0, "0009"},
    };
    // The values follow the column list of the statement, not the field order of S: perc comes
    // before the flags here, and soggSconto after rif. Currency, Standard, Gruppo and Mastro are
    // literals in the SQL, so a row chooses only its Conto.
    for (const S &s : elenco)
        db.EseguiParametri(
            chiave,
            QStringLiteral("INSERT INTO Spese (Spesa, Descrizione, TipoAddebito, Moneta, Iva, Importo, Percentuale,"
                           " SoggRitAcc, CassaPrev, Standard, AddebitoIva, RifStampa, SoggScontoPagam, Gruppo,"
                           " Mastro, Conto) VALUES (?, ?, ?, 'Euro', ?, ?, ?, ?, ?, 'N', ?, ?, ?, '60', '05', ?)"),
            {QString::fromLatin1(s.codice), QStringLiteral("Spesa di prova ") + QString::fromLatin1(s.codice),
             QString::fromLatin1(s.tipo), QString::fromLatin1(s.iva), QString::fromLatin1(s.importo), s.perc,
             QString::fromLatin1(s.soggRitAcc), QString::fromLatin1(s.cassaPrev), QString::fromLatin1(s.addebitoIva),
             QString::fromLatin1(s.rif), QString::fromLatin1(s.soggSconto), QString::fromLatin1(s.conto)});
}

QString testoValuta(Valuta v) { return v.aTestoSql(); }

// A date, or a Null date.
QVariant data(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

}  // namespace

Ditta &dittaCondivisa(Motore motore)
{
    // Built on first use and kept for every test of the program; released after the last one.
    static std::map<Motore, std::unique_ptr<Ditta>> ditte;
    // The map is empty only before the first engine is added, so a second engine does not register
    // the release again.
    if (ditte.empty())
        prova::allaFine([] { ditte.clear(); });
    // Indexing adds a null pointer for an engine not seen yet, which the next test detects. The
    // reference stays good because a std::map does not move its elements.
    std::unique_ptr<Ditta> &d = ditte[motore];
    if (!d) {
        // Filled through a local pointer and moved into the map only when complete: if a step
        // throws, the slot stays null and the next call starts again instead of returning a
        // half-built company.
        auto nuova = std::make_unique<Ditta>();
        // The copy has to outlast the test that happens to create it, hence the program-long
        // duration.
        nuova->sorgente = prova::copiaDittaDemo(motore, dataLavoro(), prova::Durata::Programma);
        nuova->chiave = *nuova->db.ApriDb(nuova->sorgente);
        speseDiProva(nuova->db, nuova->chiave);
        d = std::move(nuova);
    }
    return *d;
}

void Prova::SetUp()
{
    stato().motore = motore();
    stato().gtDataLavoro = QDateTime(dataLavoro(), QTime(0, 0));
    // Not owned: the map in dittaCondivisa() keeps the company. ditta(), db() and chiave() go
    // through this pointer, so they can be used only after this line.
    m_ditta = &dittaCondivisa(motore());
    const auto variabili = DittaDemo::variabiliDitta(dataLavoro());
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
    // The same midnight as gtDataLavoro above; the two hold one working date and must change
    // together.
    menu.impostaDataLavoro(QDateTime(dataLavoro(), QTime(0, 0)));
    impostazioni = std::make_unique<provacalc::Impostazioni>();  // euro company, "L." lire, 0/2 decimals
}

void Prova::TearDown()
{
    // Destroying the object is what puts back the settings saved in SetUp. The company is left
    // open for the tests that follow.
    impostazioni.reset();
    prova::SuMotori::TearDown();
}

void Prova::esegui(const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = db().EseguiParametri(chiave(), sql, valori);
    q.finish();
}

// Returns the first column of the first row, or an invalid QVariant when there is no row, which
// toString() turns into an empty string. The value is taken before finish() gives up the result
// set.
QVariant Prova::valore(const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = db().EseguiParametri(chiave(), sql, valori);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// Names and placeholders grow in step, so Anno and NumRif give "(Anno, NumRif) VALUES (?, ?)".
// Table and column names go into the text itself because a placeholder can stand only for a value.
void Prova::inserisci(const QString &tabella, const std::vector<std::pair<QString, QVariant>> &campi)
{
    QStringList nomi, segni;
    QVariantList valori;
    for (const auto &[nome, v] : campi) {
        nomi << nome;
        segni << QStringLiteral("?");
        valori << v;
    }
    esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(u", "), segni.join(u", ")),
           valori);
}

int32_t Prova::nuovoNumero()
{
    // One counter for the whole program, shared by the engines too. The old value is returned: the
    // first call gives 9000, the next 9001.
    static QAtomicInt n(9000);
    return n.fetchAndAddOrdered(1);
}

// Takes its number from the same counter as the documents: if 9003 is next, prefix "C" gives
// "C9003" and the following document gets 9004.
QString Prova::nuovoCodice(const QString &prefisso) { return prefisso + QString::number(nuovoNumero()); }

int32_t Prova::documento(const Testata &t, const std::vector<Riga> &righe, const std::vector<Spesa> &spese,
                         const Tabelle &tab, const std::vector<size_t> &scrittura)
{
    const int32_t numRif = nuovoNumero();
    std::vector<std::pair<QString, QVariant>> testa = {
        {QStringLiteral("Anno"), t.anno},
        {QStringLiteral("NumRif"), numRif},
        {QStringLiteral("DataRif"), t.data},
        {QStringLiteral("FattDocumento"), t.documento},
        {QStringLiteral("GruppoCli"), t.gruppo},
        {QStringLiteral("MastroCli"), t.mastro},
        {QStringLiteral("ContoCli"), t.conto},
        {QStringLiteral("Pagamento"), t.pagamento},
        {QStringLiteral("Moneta"), t.moneta},
        {QStringLiteral("PrezziIvati"), t.prezziIvati},
        {QStringLiteral("ScontoPag"), t.scontoPag},
        {QStringLiteral("ScoPagSuDett"), t.scoPagSuDett},
        {QStringLiteral("PercRitAcc"), t.percRitAcc},
        {QStringLiteral("Peso"), t.peso},
        {QStringLiteral("Acconto"), testoValuta(t.acconto)},
    };
    // Only the invoice header receives these two columns; with another header table, abbuono and
    // bolli of the Testata are ignored.
    if (tab.testa.compare(QStringLiteral("FatTest"), Qt::CaseInsensitive) == 0) {
        testa.push_back({QStringLiteral("Abbuono"), testoValuta(t.abbuono)});
        testa.push_back({QStringLiteral("Bolli"), t.bolli});
    }
    inserisci(tab.testa, testa);

    int32_t rig = 0;
    // With three lines and scrittura {2, 0, 1}, the third line is stored first as RigLiv 1, RigDet
    // 30, then the first as RigLiv 2, RigDet 10, and the second as RigLiv 3, RigDet 20. When
    // given, scrittura needs a position for each line: at() throws if it is too short or points
    // past the end.
    for (size_t i = 0; i < righe.size(); ++i) {
        const size_t posizione = scrittura.empty() ? i : scrittura.at(i);
        const Riga &r = righe.at(posizione);
        ++rig;
        const double perc = Calcoli::CalcPercSconto(r.sconto, nullptr, 0, 6);
        // A total given by the test is stored as it is, even if it disagrees with price and
        // quantity. Otherwise 3 pieces at 10.00 without discount give 30.00.
        const Valuta totale = r.totale.value_or(Valuta::daDouble(
            Funzioni::Arrotonda(Calcoli::CalcTotRiga(r.unitario.aDouble(), r.qta, perc, false, 2), QStringLiteral("A"),
                                1, -2)));
        // Cut by position into 2, 2 and the remaining characters: "600100002" becomes "60", "01",
        // "00002". A blank account leaves all three columns blank.
        const QString conto = r.conto;
        inserisci(tab.dett, {{QStringLiteral("Anno"), t.anno},
                             {QStringLiteral("NumRif"), numRif},
                             {QStringLiteral("RigLiv"), rig},
                             {QStringLiteral("RigDet"), static_cast<int32_t>(posizione + 1) * 10},
                             {QStringLiteral("TipoRiga"), r.tipoRiga},
                             {QStringLiteral("Articolo"), r.articolo},
                             {QStringLiteral("Descrizione"), QStringLiteral("Riga %1").arg(rig)},
                             {QStringLiteral("Qta"), r.qta},
                             {QStringLiteral("ValUnitario"), testoValuta(r.unitario)},
                             {QStringLiteral("ValTotale"), testoValuta(totale)},
                             {QStringLiteral("FlScontoPag"), r.flScontoPag},
                             {QStringLiteral("ScontoTot"), r.sconto},
                             {QStringLiteral("Iva"), r.iva},
                             {QStringLiteral("GruppoVen"), conto.left(2)},
                             {QStringLiteral("MastroVen"), conto.mid(2, 2)},
                             {QStringLiteral("ContoVen"), conto.mid(4)},
                             {QStringLiteral("CentroDiCosto"), r.centroDiCosto},
                             {QStringLiteral("Omaggio"), r.omaggio},
                             {QStringLiteral("BeneUsato"), r.beneUsato},
                             {QStringLiteral("CompGiornMens"), r.compGiornMens},
                             {QStringLiteral("DataCompDa"), data(r.compDa)},
                             {QStringLiteral("DataCompA"), data(r.compA)},
                             {QStringLiteral("SoggRitAcc"), r.soggRitAcc}});
        // Levels are tied to their line by RigLiv, not RigDet. A level without its own total takes
        // the discount of the line, and nothing here checks that the levels add up to the line.
        for (const Livello &l : r.livelli) {
            const Valuta tl = l.totale.value_or(Valuta::daDouble(Funzioni::Arrotonda(
                Calcoli::CalcTotRiga(l.unitario.aDouble(), l.qta, perc, false, 2), QStringLiteral("A"), 1, -2)));
            inserisci(tab.liv, {{QStringLiteral("Anno"), t.anno},
                                {QStringLiteral("NumRif"), numRif},
                                {QStringLiteral("RigLiv"), rig},
                                {QStringLiteral("Livello1"), l.livello1},
                                {QStringLiteral("Livello2"), l.livello2},
                                {QStringLiteral("Qta"), l.qta},
                                {QStringLiteral("ValUnitario"), testoValuta(l.unitario)},
                                {QStringLiteral("ValTotale"), testoValuta(tl)}});
        }
    }

    int32_t riga = 0;
    for (const Spesa &s : spese) {
        ++riga;
        // The kind comes from the Spese table, so the code must exist there before the document is
        // written; an unknown one reads as an empty string and the row is inserted all the same.
        const QString tipo =
            valore(QStringLiteral("SELECT TipoAddebito FROM Spese WHERE Spesa = ?"), {s.spesa}).toString();
        // A blank flag means the master's value, so a test that wants to override it must give an
        // explicit "S" or "N".
        const QString soggRitAcc =
            !s.soggRitAcc.isEmpty()
                ? s.soggRitAcc
                : valore(QStringLiteral("SELECT SoggRitAcc FROM Spese WHERE Spesa = ?"), {s.spesa}).toString();
        const QString cassaPrev =
            !s.cassaPrev.isEmpty()
                ? s.cassaPrev
                : valore(QStringLiteral("SELECT CassaPrev FROM Spese WHERE Spesa = ?"), {s.spesa}).toString();
        // With soloImporti the kind, fund mark and account are stored as Null rather than blank,
        // while SoggRitAcc is still written.
        inserisci(tab.spese, {{QStringLiteral("Anno"), t.anno},
                              {QStringLiteral("NumRif"), numRif},
                              {QStringLiteral("Riga"), riga},
                              {QStringLiteral("Spesa"), s.spesa},
                              {QStringLiteral("Iva"), s.iva},
                              {QStringLiteral("Importo"), testoValuta(s.importo)},
                              {QStringLiteral("Percentuale"), s.percentuale},
                              {QStringLiteral("ImportoMin"), testoValuta(s.minimo)},
                              {QStringLiteral("ImportoMax"), testoValuta(s.massimo)},
                              {QStringLiteral("SoggRitAcc"), soggRitAcc},
                              {QStringLiteral("TipoAddebito"), s.soloImporti ? QVariant() : QVariant(tipo)},
                              {QStringLiteral("CassaPrev"), s.soloImporti ? QVariant() : QVariant(cassaPrev)},
                              {QStringLiteral("Gruppo"), s.soloImporti ? QVariant() : QVariant(s.gruppo)},
                              {QStringLiteral("Mastro"), s.soloImporti ? QVariant() : QVariant(s.mastro)},
                              {QStringLiteral("Conto"), s.soloImporti ? QVariant() : QVariant(s.conto)}});
    }
    return numRif;
}

// The table names must be set before CalcPiedeFat, which runs here. Changes to the menu, the
// settings or the document therefore count only if made before this call.
std::unique_ptr<scCalcPiedeFat> Prova::piede(int32_t numRif, int16_t anno, const Tabelle &tab, double percRitAcc)
{
    auto p = std::make_unique<scCalcPiedeFat>(ditta());
    p->osTabTesta = tab.testa;
    p->osTabDett = tab.dett;
    p->osTabLiv = tab.liv;
    p->osTabSpese = tab.spese;
    p->CalcPiedeFat(anno, numRif, false, percRitAcc);
    return p;
}

}  // namespace provapiede
