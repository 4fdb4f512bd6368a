/*
 * Runs a window page that shows one table row at a time and lets the clerk search, browse, edit,
 * copy and delete it. The page is in one state at a time: 0 search, 1 a stored row, 2 a new row, 3
 * a copy not yet stored. Toolbar commands come in through ComandoBarra, and the window's hooks are
 * asked before an operation and told after it. Three records of the shown row must stay in step:
 * its key (m_chiaveMostrata), the column values as read (m_letti) and the control texts (m_base).
 * Edits are found by comparing texts with m_base, other users' changes by comparing the database
 * with m_letti. ImpTabella must come before ImpOggetti, which loads the schema and enters search.
 */
#include "suite/ui/ComPag.h"

#include "suite/core/Funzioni.h"
#include "suite/core/Domande.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A hook may refuse without giving a reason. Callers pass a default here so that the refusal does
// not come back as an empty text, which lasciaPagina and salvaInterno read as success.
QString testoRit(const QVariant &rit, const QString &predefinito)
{
    const QString t = rit.toString();
    return t.isEmpty() ? predefinito : t;
}

// An invalid value, a Null and a text of spaces all count as blank; a 0 does not, since its text
// is "0".
bool vuotoValore(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Whether a value taken from the page and one read back from the database are the same, compared
// as the column's declared kind says: the driver may hand a number or a date over as text
// (PostgreSQL's NUMERIC, SQLite's dates). A column the schema does not know is compared by what
// its values are.
bool stessoValore(const QVariant &pagina, const QVariant &db, GenereColonna genere)
{
    // Blank equals only blank. Settled before any conversion, so a Null in the database is never
    // taken for a 0 on the page.
    if (vuotoValore(pagina) || vuotoValore(db))
        return vuotoValore(pagina) && vuotoValore(db);
    const auto date = [&] { return Funzioni::ValData(pagina) == Funzioni::ValData(db); };
    const auto numeri = [&] {
        const double a = Funzioni::ValDbl(pagina), b = Funzioni::ValDbl(db);
        // The tolerance grows with the value: up to 1 it is 1e-9, at 1000000 it is 0.001, so
        // 1000000.00 and 1000000.01 still differ while the rounding noise of 0.1 + 0.2 against 0.3
        // is ignored.
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    };
    switch (genere) {
    case GenereColonna::Data:
    case GenereColonna::DataOra:
        return date();
    case GenereColonna::Intero:
    case GenereColonna::Decimale:
        return numeri();
    case GenereColonna::Testo:
        break;
    case GenereColonna::Altro:
        if (pagina.typeId() == QMetaType::QDate || db.typeId() == QMetaType::QDate || db.typeId() == QMetaType::QDateTime)
            return date();
        // Only the page's value decides here: a number on the page is compared as a number even if
        // the driver returned text.
        if (const int t = pagina.typeId(); t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int)
            return numeri();
        break;
    }
    // Outer spaces are dropped on both sides, so a value the database pads to the column width
    // still equals the one typed.
    return pagina.toString().trimmed() == db.toString().trimmed();
}

}  // namespace

ComPag::ComPag(QObject *parent) : MotoreBase(parent), m_rec(std::make_unique<GestRec>())
{
    // "S" makes lasciaPagina and annulla ask before edits are dropped; a window that sets "N" has
    // them dropped without a question.
    ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("S"));
    // Turns to "S" only while nuovoRecord keeps the typed key and runs its hooks, so a hook can
    // tell that case from an empty new row.
    ScriviVar(QStringLiteral("InMuovi"), QStringLiteral("N"));
}

ComPag::~ComPag() = default;

// ---- set-up ----

void ComPag::ImpTabella(const QString &tabella) { m_tabella = tabella; }

// Replaces the list of error numbers after which the insert of a new row may be tried again. Items
// that are not whole numbers are skipped: "5, x,,7" leaves 5 and 7.
void ComPag::ErroriRiprova(const QString &elenco)
{
    m_erroriRiprova.clear();
    for (const QString &s : elenco.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        if (ok)
            m_erroriRiprova << n;
    }
}

bool ComPag::errorePerRiprova(int numero) const { return m_erroriRiprova.contains(numero); }

// Binds a control to a column and returns the stored descriptor. The reference stays good while
// more fields are added, because a deque does not move its elements when it grows at the end;
// m_base relies on this too, as it is keyed by the descriptors' addresses.
DescrittoreCampo &ComPag::AggCampo(const QString &colonna, QWidget *controllo, const OpzioniCampo &opz)
{
    DescrittoreCampo d = Legame::descrittore(colonna, controllo);
    d.didascalia = opz.didascalia;
    if (d.didascalia.isEmpty() && opz.etichetta)
        d.didascalia = Legame::testo(opz.etichetta);
    // The value passed only says that the field is a key part; its order is the order of
    // registration. With parts 1 and 2 already bound, the next one gets 3 whatever number was
    // given.
    if (opz.chiave != 0) {
        int n = 0;
        for (const auto &c : m_campi)
            n = std::max(n, c.chiave);
        d.chiave = n + 1;
    }
    d.oiKeyFisso = opz.keyFisso;
    d.riferimento = opz.riferimento;
    d.osAzzCampo = opz.iniziale;
    d.dimensione = opz.dimensione;
    d.oiObblig = opz.obbligatorio;
    d.maschera = opz.maschera;
    d.operatore = opz.operatore.isEmpty() ? QStringLiteral("=") : opz.operatore;
    // Before ImpOggetti there is no schema and the kind comes out as Altro; ImpOggetti then works
    // it out again for the fields already bound.
    d.genere = genereDi(d.colonne.value(0));
    m_campi.push_back(d);
    Legame::preparaControllo(m_campi.back());
    // Qt emits textEdited for typing but not for setText, so texts written by the program do not
    // set the flag.
    if (auto *l = qobject_cast<QLineEdit *>(controllo))
        connect(l, &QLineEdit::textEdited, this, [this] { m_sporco = true; });
    return m_campi.back();
}

// Registers a column filled only when a row is inserted. The function is kept and called at every
// insert attempt, so a retry gets a fresh value. The stored value later serves to recognise the
// row, see stessaCreazione.
void ComPag::ColonnaDiCreazione(const QString &colonna, std::function<QVariant()> valore)
{
    m_creazione.emplace_back(colonna, std::move(valore));
}

// The registered creation columns that the table really has; before the schema is loaded the list
// is empty and the checks built on it let every row through.
QStringList ComPag::colonneCreazione() const
{
    QStringList out;
    for (const auto &[colonna, valore] : m_creazione)
        if (m_schema && m_schema->colonna(colonna))
            out << colonna;
    return out;
}

// Tells whether the row just read is the one the page stands on or another inserted later under
// the same key, by comparing the creation columns with m_letti. It reads the open record, so
// leggiRecord must have found a row first. A column with no remembered value does not count
// against the row.
bool ComPag::stessaCreazione() const
{
    for (const QString &c : colonneCreazione()) {
        const auto it = m_letti.find(c.toLower());
        if (it != m_letti.end() && !stessoValore(it->second, m_rec->LeggiCampoGrezzo(m_chiaveRec, c), genereDi(c)))
            return false;
    }
    return true;
}

// The same test as stessaCreazione, as SQL conditions to be added to an UPDATE or DELETE. The
// caller must append the values in the same order as the conditions.
void ComPag::condizioneCreazione(QStringList &condizioni, QVariantList &valori) const
{
    for (const QString &c : colonneCreazione()) {
        const auto it = m_letti.find(c.toLower());
        if (it == m_letti.end())
            continue;
        // In SQL "= NULL" matches no row, so a Null needs its own form and adds no value. With A
        // read as 5 and B as Null the result is "A = ?" and "B IS NULL" with the single value 5.
        if (!it->second.isValid() || it->second.isNull()) {
            condizioni << c + QStringLiteral(" IS NULL");
        } else {
            condizioni << c + QStringLiteral(" = ?");
            valori << it->second;
        }
    }
}

// Reads the shown row again into the open record, leaving the controls alone. False when no row is
// shown, when the row is gone, or when another one has taken its key. The order of the tests
// matters: stessaCreazione looks at the record leggiRecord has just opened.
bool ComPag::rileggiMostrato()
{
    return !m_chiaveMostrata.isEmpty() && leggiRecord(m_chiaveMostrata) && stessaCreazione();
}

GenereColonna ComPag::genereDi(const QString &colonna) const
{
    if (!m_schema)
        return GenereColonna::Altro;
    const ColonnaSchema *c = m_schema->colonna(colonna);
    return c ? c->genere : GenereColonna::Altro;
}

// Ties the engine to its window, hooks, database and list, which it keeps as plain pointers, so
// they must outlive their use here (a list that goes first says so through ListaChiusa). Throws
// when the table is not in the schema.
void ComPag::ImpOggetti(QWidget *finestra, GanciPagina *ganci, GestDb &db, const QString &chiaveDb, ListaPagina *lista)
{
    m_finestra = finestra;
    m_ganci = ganci;
    m_db = &db;
    m_chiaveDb = chiaveDb;
    m_lista = lista;
    m_schema = db.Tabella(chiaveDb, m_tabella);
    if (!m_schema)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella inesistente: %1").arg(m_tabella));
    for (auto &d : m_campi) {
        d.genere = genereDi(d.colonne.value(0));
        Legame::preparaControllo(d);
    }
    // Only the first call enters search; a later one leaves the page and its state as they are.
    if (m_stato < 0)
        entraRicerca();
}

void ComPag::ImpBarra(Barra *barra)
{
    impostaBarra(barra);
    if (!barra)
        return;
    // The first text of each pair is the command key. ComandoBarra receives it and comando
    // compares it in lower case, so a key renamed here must be renamed there and in aggiornaBarra
    // as well.
    barra->aggiungiTutti({
        {"Ricerca", "(R) Ricerca"},
        {"Salva", "(S) Salva"},
        {"Cancella", "(C) Cancella"},
        {"Annulla", "(A) Annulla"},
        {"Duplica", "(D) Duplica"},
        {"VarKey", "(V) Varia campi chiave"},
        {"Lista", "(L) Lista"},
        {"ListaInd", "(-) Precedente nella lista"},
        {"ListaAvanti", "(+) Successivo nella lista"},
        {"Inizio", "(I) Inizio Archivio"},
        {"Precedente", "(P) Precedente"},
        {"Successivo", "(U) Successivo"},
        {"Fine", "(F) Fine Archivio"},
        {"Chiudi", "(H) Chiudi"},
        {"Menu", "(M) Menu"},
    });
    aggiornaBarra();
}

// ---- hooks ----

int ComPag::gancioPrima(int op, QVariant &rit, QVariantList &arr)
{
    // No hooks, or a disabled event, means consent: 0 lets the operation go on, any other result
    // refuses it.
    if (!m_ganci || !EventoAbilitato(op))
        return 0;
    completaArray(arr);
    try {
        return m_ganci->PersPagPri(op, rit, arr);
    } catch (const std::exception &e) {
        // A failing hook refuses; its error is shown once the operation has closed its brackets.
        rit = testoErrore(e);
        // Kept aside for ComandoBarra, which shows it when the command has ended; the 1 returned
        // below makes the caller treat the error as a refusal.
        m_erroreHook = rit.toString();
        return 1;
    }
}

int ComPag::gancioDopo(int op, QVariant &rit, QVariantList &arr)
{
    if (!m_ganci || !EventoAbilitato(op))
        return 0;
    completaArray(arr);
    try {
        m_ganci->PersPagDop(op, rit, arr);
    } catch (const std::exception &e) {
        // What the hook follows has already happened, so its error cannot refuse anything; the
        // text waits for ComandoBarra and the operation goes on.
        m_erroreHook = testoErrore(e);
    }
    return 0;
}

// ---- fields ----

DescrittoreCampo &ComPag::Campo(const QString &colonna)
{
    // An unknown name throws instead of giving back a null pointer, so callers can use the
    // reference without a test.
    if (DescrittoreCampo *d = Legame::trova(m_campi, colonna))
        return *d;
    throw std::invalid_argument(QStringLiteral("Campo non registrato: %1").arg(colonna).toStdString());
}

DescrittoreCampo &ComPag::CampiChiave(const QString &colonna)
{
    DescrittoreCampo &d = Campo(colonna);
    if (d.chiave == 0)
        throw std::invalid_argument(QStringLiteral("Non è un campo chiave: %1").arg(colonna).toStdString());
    return d;
}

// Returns the name given at binding, which for a composite is the whole composite text and not one
// stored column. The first half of the test keeps a null argument from matching a field whose
// control has been destroyed.
QString ComPag::NomeCampoCtrl(const QWidget *controllo) const
{
    for (const auto &d : m_campi)
        if (d.controllo && d.controllo.data() == controllo)
            return d.colonna;
    throw std::invalid_argument(QStringLiteral("Controllo non associato a un campo: %1")
                                    .arg(controllo ? controllo->objectName() : QStringLiteral("-"))
                                    .toStdString());
}

void ComPag::MemValCampo(const QString &nome) { m_valoreEntrata[nome.toLower()] = Legame::testo(Campo(nome).controllo); }

// Checks one field, normally when the clerk leaves it: an error colours the box, is shown and
// gives false. A control that takes no typing passes unchecked, as the clerk could not mend it.
bool ComPag::VerValCampo(const QString &nome)
{
    DescrittoreCampo &d = Campo(nome);
    if (!Legame::digitabile(d.controllo))
        return true;
    QString normale;
    const QString errore = Legame::verifica(d, Legame::testo(d.controllo), &normale);
    if (!errore.isEmpty()) {
        Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondoEvid);
        segnala(errore);
        return false;
    }
    // In search the text stays as typed. Reformatting a field nobody touched could make it differ
    // from m_base, and ricerca would then take it for a search value.
    if (m_stato != 0)
        Legame::impostaTesto(d.controllo, normale);
    // Only the engine's own error colour is removed; a background the window chose stays.
    if (Funzioni::ColoreSfondo(d.controllo) == ColoreSfondoEvid)
        Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondo);
    return true;
}

// The names of the fields whose text differs from m_base. In search nothing counts as an edit, so
// the list is empty there and the page can be left freely.
QStringList ComPag::CampiVariati()
{
    if (m_stato <= 0)
        return {};
    QStringList variati;
    for (const auto &d : m_campi)
        if (Legame::cambiato(m_base, d))
            variati << d.colonna;
    return variati;
}

// Accepts a control's present text as the starting point, so it no longer counts as an edit and
// the next save leaves it out.
void ComPag::AllineaBase(const QWidget *controllo, Allineamento perche)
{
    for (const auto &d : m_campi)
        if (d.controllo == controllo) {
            m_base[&d] = Legame::testo(d.controllo);
            // When the window has itself stored the value, m_letti must follow. Otherwise the next
            // UPDATE, which requires the columns it writes to hold the values read, would take the
            // window's own write for another user's change.
            if (perche == Allineamento::Registrato && m_stato == 1 && !d.colonne.isEmpty()) {
                const QVariantList valori = Legame::valoriDaTesto(d, m_base[&d]);
                ricordaLetti([&](const QString &c) { return valori.value(d.colonne.indexOf(c)); }, d.colonne);
            }
        }
}

// Reloads from the database just the fields that use one of the given columns, after the window
// has written them itself; edits in other fields stay. Does nothing unless a stored row is shown
// and still there.
void ComPag::AllineaRegistrato(const QStringList &colonne)
{
    if (m_stato != 1 || !rileggiMostrato())
        return;
    for (const auto &d : m_campi) {
        // One listed part is enough to reload a whole composite: with MastroCli in the list, a
        // field bound to GruppoCli, MastroCli and ContoCli is read again in full, since its text
        // joins all the parts.
        const bool scritto = std::any_of(d.colonne.begin(), d.colonne.end(),
                                         [&](const QString &c) { return colonne.contains(c, Qt::CaseInsensitive); });
        if (!d.controllo || !scritto)
            continue;
        QVariantList valori;
        for (const QString &c : d.colonne)
            valori << m_rec->LeggiCampoGrezzo(m_chiaveRec, c);
        Legame::impostaTesto(d.controllo, Legame::testoDaValori(d, valori));
        // The page stands on the row's own values: a field's text may show one in another form
        // (a 0 shown blank).
        m_base[&d] = Legame::testo(d.controllo);
        ricordaLetti([&](const QString &c) { return valori.value(d.colonne.indexOf(c)); }, d.colonne);
    }
}

// Records what the database holds, which later writes are checked against. With a list only those
// columns are replaced; without one the whole memory is rebuilt from the bound and creation
// columns. Names are kept in lower case, so every lookup must lower them too.
void ComPag::ricordaLetti(const std::function<QVariant(const QString &)> &valore, const std::optional<QStringList> &colonne)
{
    if (colonne) {
        for (const QString &c : *colonne)
            m_letti[c.toLower()] = valore(c);
        return;
    }
    m_letti.clear();
    for (const auto &d : m_campi)
        for (const QString &c : d.colonne)
            m_letti.try_emplace(c.toLower(), valore(c));
    // Read, never written: what tells this row from another created under its key since.
    for (const QString &c : colonneCreazione())
        m_letti.try_emplace(c.toLower(), valore(c));
}

// The key fields sorted by part number. Position i here is position i in m_chiaveMostrata,
// chiaveDigitata and colonneChiave, and much code below pairs them by index. The pointers lead
// into m_campi.
std::vector<const DescrittoreCampo *> ComPag::partiChiave() const
{
    std::vector<const DescrittoreCampo *> out;
    for (const auto &d : m_campi)
        if (d.chiave > 0)
            out.push_back(&d);
    std::sort(out.begin(), out.end(), [](auto *a, auto *b) { return a->chiave < b->chiave; });
    return out;
}

// The key as the controls now show it, fixed parts included, one value per part in key order. A
// blank part gives Null, which naviga uses to see where the typed key stops.
QVariantList ComPag::chiaveDigitata() const
{
    QVariantList out;
    for (const DescrittoreCampo *d : partiChiave())
        out << Legame::valoriDaTesto(*d, Legame::testo(d->controllo)).value(0);
    return out;
}


// The kind under which a key value is written into SQL text; a column of unknown kind is written
// as text.
Funzioni::TipoDato ComPag::tipoSql(const DescrittoreCampo &d, int i) const
{
    const GenereColonna g = i == 0 ? d.genere : genereDi(d.colonne.value(i));
    switch (g) {
    case GenereColonna::Intero:
        return Funzioni::TipoDato::Lungo;
    case GenereColonna::Decimale:
        return Funzioni::TipoDato::Doppio;
    case GenereColonna::Data:
    case GenereColonna::DataOra:
        return Funzioni::TipoDato::Data;
    default:
        return Funzioni::TipoDato::Testo;
    }
}

// ---- the page ----

void ComPag::focalizza(const QString &nomeCampo) { Legame::focalizza(m_campi, nomeCampo); }

// Fills the controls from the open record, so leggiRecord must have found a row. The background is
// reset because an error colour belongs to the row shown before.
void ComPag::mostraValori()
{
    Legame::mostraValori(m_campi, [this](const QString &c) { return m_rec->LeggiCampoGrezzo(m_chiaveRec, c); });
    for (auto &d : m_campi)
        if (d.controllo && Legame::digitabile(d.controllo))
            Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondo);
}

// Compares the stored row with the page without changing the page. Edits not yet saved play no
// part, since the comparison uses the texts in m_base. If 10 was read and another user has stored
// 15, neither test holds and the answer is Cambiato.
ComPag::Registrato ComPag::ConfrontaRegistrato()
{
    if (m_stato != 1 || m_chiaveMostrata.isEmpty())
        return Registrato::Uguale;
    if (!rileggiMostrato())
        return Registrato::Cancellato;
    // A field counts when the row holds neither what the page stands on (what it read, and what
    // this program wrote since) nor what the page shows.
    for (const auto &d : m_campi) {
        const auto base = m_base.find(&d);
        bool letto = true, mostrato = base != m_base.end();
        const QVariantList pagina = mostrato ? Legame::valoriDaTesto(d, base->second) : QVariantList();
        for (qsizetype i = 0; i < d.colonne.size(); ++i) {
            const QVariant ora = m_rec->LeggiCampoGrezzo(m_chiaveRec, d.colonne.at(i));
            const auto it = m_letti.find(d.colonne.at(i).toLower());
            const GenereColonna genere = genereDi(d.colonne.at(i));
            // A composite passes only if one of the two tests holds for all its parts; some parts
            // as read and others as shown still count as changed.
            letto = letto && it != m_letti.end() && stessoValore(it->second, ora, genere);
            mostrato = mostrato && stessoValore(pagina.value(i), ora, genere);
        }
        if (!letto && !mostrato)
            return Registrato::Cambiato;
    }
    return Registrato::Uguale;
}

void ComPag::recordSparito(const QVariantList &chiave)
{
    // The text is made before entraRicerca, because the key passed in may be m_chiaveMostrata
    // itself, which entraRicerca clears.
    const QString testo = m_ganci ? m_ganci->MsgRecordCancellato(chiave)
                                  : QStringLiteral("Il record è stato cancellato da un altro utente");
    segnala(testo);
    entraRicerca();
}

void ComPag::fotografa()
{
    m_base = Legame::fotografa(m_campi);
    m_sporco = false;
}

// Sets which controls can be typed into. In search everything except a fixed key part is open,
// even without write permission. In every other state key parts open only after VarKey, so the key
// of a new row comes from the search or from the window's code. Labels are left alone.
void ComPag::applicaModo()
{
    const bool rw = oiAbilRW() != 0;
    for (auto &d : m_campi) {
        if (!d.controllo || qobject_cast<QLabel *>(d.controllo))
            continue;
        bool editabile = false;
        if (m_stato == 0)
            editabile = !(d.chiave > 0 && d.oiKeyFisso == 2);
        else if (d.chiave > 0)
            editabile = m_varKey && d.oiKeyFisso != 2 && rw;
        else if (m_stato == 1)
            editabile = rw && m_abilVariazione;
        else
            editabile = rw;
        Legame::impostaModificabile(d.controllo, editabile, ColoreTesto, ColoreTestoDisab);
        if (d.chiave > 0 && m_varKey && editabile)
            Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondoEvid);
    }
    if (PicTestata)
        PicTestata->setEnabled(m_stato == 0 || m_varKey);
    if (PicDettaglio)
        PicDettaglio->setEnabled(true);
    if (EtichettaMsg)
        EtichettaMsg->setText(m_stato == 0 ? MsgRicerca : QString());
    aggiornaBarra();
}

// Turning variation off blocks saving and deleting a stored row but not saving a new one or a
// copy, which need only write permission. The commands test the same conditions again, so a key
// that bypasses the toolbar gains nothing.
void ComPag::aggiornaBarra()
{
    Barra *b = barra();
    if (!b)
        return;
    const bool rw = oiAbilRW() != 0;
    const bool var = m_stato == 1 && rw && m_abilVariazione;
    b->abilita(QStringLiteral("Salva"), var || ((m_stato == 2 || m_stato == 3) && rw));
    b->abilita(QStringLiteral("Cancella"), var);
    b->abilita(QStringLiteral("Annulla"), true);
    b->abilita(QStringLiteral("Duplica"), (m_stato == 1 || m_stato == 3) && rw);
    b->abilita(QStringLiteral("VarKey"), var && !m_varKey);
    for (const char *k : {"Ricerca", "Lista", "ListaInd", "ListaAvanti", "Inizio", "Precedente", "Successivo", "Fine",
                          "Chiudi", "Menu"})
        b->abilita(QString::fromLatin1(k), true);
}

// Writes "position / rows" in the row counter: with 10 rows and 4 before the shown one, "5 / 10";
// in search only " / 10". The fixed key parts limit both counts. A database error leaves a bare "
// / " and does not stop the command.
void ComPag::aggiornaContatore()
{
    if (!TxtRiga || !m_db)
        return;
    QString testo = QStringLiteral(" / ");
    try {
        QStringList cond;
        QVariantList par;
        for (const DescrittoreCampo *d : partiChiave())
            if (d->oiKeyFisso == 2) {
                cond << d->colonne.value(0) + QStringLiteral(" = ?");
                par << Legame::valoriDaTesto(*d, Legame::testo(d->controllo)).value(0);
            }
        const QString dove = cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "));
        QSqlQuery q = m_db->EseguiParametri(m_chiaveDb, QStringLiteral("SELECT COUNT(*) FROM ") + m_tabella + dove, par);
        const qlonglong tot = q.next() ? q.value(0).toLongLong() : 0;
        qlonglong pos = 0;
        if (m_stato == 1 && !m_chiaveMostrata.isEmpty()) {
            // Position: the rows that come before this one in key order, plus one.
            QStringList prima;
            // Values must follow the order of the placeholders: the fixed parts first, then for
            // each term its equalities and its "less than". For a key A, B, C with A fixed, at (1,
            // 2, 3), the terms are (B < 2) OR (B = 2 AND C < 3) and the values 1, 2, 2, 3.
            QVariantList par2 = par;
            const auto parti = partiChiave();
            QStringList uguali;
            QVariantList valUguali;
            for (size_t i = 0; i < parti.size(); ++i) {
                if (parti[i]->oiKeyFisso == 2)
                    continue;
                QStringList termine = uguali;
                termine << parti[i]->colonne.value(0) + QStringLiteral(" < ?");
                prima << QStringLiteral("(") + termine.join(QStringLiteral(" AND ")) + QStringLiteral(")");
                par2 << valUguali << m_chiaveMostrata.value(static_cast<int>(i));
                uguali << parti[i]->colonne.value(0) + QStringLiteral(" = ?");
                valUguali << m_chiaveMostrata.value(static_cast<int>(i));
            }
            QStringList c2 = cond;
            if (!prima.isEmpty())
                c2 << QStringLiteral("(") + prima.join(QStringLiteral(" OR ")) + QStringLiteral(")");
            QSqlQuery q2 = m_db->EseguiParametri(
                m_chiaveDb,
                QStringLiteral("SELECT COUNT(*) FROM ") + m_tabella + QStringLiteral(" WHERE ") + c2.join(QStringLiteral(" AND ")),
                par2);
            pos = (q2.next() ? q2.value(0).toLongLong() : 0) + 1;
        }
        testo = (pos > 0 ? QString::number(pos) : QString()) + QStringLiteral(" / ") + QString::number(tot);
    } catch (const std::exception &) {
    }
    Legame::impostaTesto(TxtRiga, testo);
}

// Moves the page to a state, or to another row within the same one. The controls are set before
// the hook runs, so the window can still adjust them. A call with neither a new state nor another
// row only refreshes controls, toolbar and counter.
void ComPag::cambiaStato(int stato, bool altroRecord)
{
    const bool cambiato = stato != m_stato;
    m_stato = stato;
    // Dropped before applicaModo, which would otherwise leave the key open for typing in the new
    // state.
    if (stato != 1)
        m_varKey = false;
    applicaModo();
    if (cambiato || altroRecord) {
        // The hook receives the new state, or 7 when only the row has changed.
        dopo(OpComPagStato, {cambiato ? stato : 7});
        if (cambiato)
            emit statoCambiato(stato);
    }
    aggiornaContatore();
}

// Before ImpOggetti the state is negative and the choice is only remembered; entering the first
// state applies it.
void ComPag::impostaAbilVariazione(bool abil)
{
    m_abilVariazione = abil;
    if (m_stato >= 0)
        applicaModo();
}

void ComPag::impostaAbilRW(int abil)
{
    MotoreBase::impostaAbilRW(abil);
    if (m_stato >= 0)
        applicaModo();
}

// Empties the page for a search and forgets the row shown. Also used when a row has vanished or
// been deleted, so it asks nothing: edits still on the page are lost, and callers that must
// protect them call lasciaPagina first.
void ComPag::entraRicerca()
{
    // The counter grows whenever the page receives other contents. salvaInterno compares it to
    // notice that a hook has replaced the page in the middle of a save.
    ++m_generazione;
    m_rec->ChiudiRec(m_chiaveRec);
    m_chiaveRec.clear();
    m_chiaveMostrata.clear();
    m_letti.clear();
    m_varKey = false;
    for (auto &d : m_campi) {
        Legame::impostaTesto(d.controllo, d.osAzzCampo);
        if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
            Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondo);
    }
    ScriviVar(QStringLiteral("InMuovi"), QStringLiteral("N"));
    cambiaStato(0);
    dopo(OpComPagNuovo, {QVariant(), false});
    // Taken after the hook, so the values the hook or the defaults put in are part of the base and
    // ricerca does not use them as search values.
    fotografa();
    if (CampoIniziale)
        Funzioni::DaiFuoco(CampoIniziale);
}

// Prepares an empty row. With tieniChiave the key typed in the search stays, apart from fixed
// parts, which go back to their initial value like the other fields.
void ComPag::nuovoRecord(bool tieniChiave)
{
    ++m_generazione;
    m_rec->ChiudiRec(m_chiaveRec);
    m_chiaveRec.clear();
    m_chiaveMostrata.clear();
    m_letti.clear();
    for (auto &d : m_campi) {
        if (!(tieniChiave && d.chiave > 0 && d.oiKeyFisso != 2))
            Legame::impostaTesto(d.controllo, d.osAzzCampo);
        if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
            Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondo);
    }
    ScriviVar(QStringLiteral("InMuovi"), tieniChiave ? QStringLiteral("S") : QStringLiteral("N"));
    cambiaStato(2);
    dopo(OpComPagNuovo, {QVariant(), true});
    ScriviVar(QStringLiteral("InMuovi"), QStringLiteral("N"));
    // A new row counts as unchanged until the user types.
    fotografa();
}

// Opens the row with the given key and says whether it exists. The open record is replaced even
// when nothing is found, so after a false result it no longer holds the old row. At least one key
// field must be bound, since the WHERE clause is built from the key parts alone.
bool ComPag::leggiRecord(const QVariantList &chiave)
{
    const auto parti = partiChiave();
    QStringList cond;
    const Motore m = m_db->Motore(m_chiaveDb);
    for (size_t i = 0; i < parti.size(); ++i) {
        const QVariant v = chiave.value(static_cast<int>(i));
        // A key value missing from a short list is treated like a Null.
        if (!v.isValid() || v.isNull())
            cond << parti[i]->colonne.value(0) + QStringLiteral(" IS NULL");
        else
            cond << parti[i]->colonne.value(0) + QStringLiteral(" = ") + Funzioni::ValSql(v, tipoSql(*parti[i], 0), m);
    }
    const QString sql = QStringLiteral("SELECT * FROM ") + m_tabella + QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "));
    m_chiaveRec = m_rec->ApriRec(*m_db, m_chiaveDb, m_chiaveRec, sql, GestRec::Dynaset);
    return !m_rec->SenzaRec(m_chiaveRec);
}

// Reads a row and puts it on the page in state 1; false leaves the controls as they were. With
// stessaRiga the row must also be the one already shown, not another inserted under its key. Edits
// are overwritten without a question.
bool ComPag::mostraRecord(const QVariantList &chiave, bool stessaRiga)
{
    if (!leggiRecord(chiave) || (stessaRiga && !stessaCreazione()))
        return false;
    ++m_generazione;
    m_varKey = false;
    QVariantList tutta;
    const std::vector<const DescrittoreCampo *> parti = partiChiave();
    for (const DescrittoreCampo *d : parti)
        tutta << m_rec->LeggiCampoGrezzo(m_chiaveRec, d->colonne.value(0));
    // Another row in variation is reported to the state hook as 7, so the window sets its
    // buttons for that row.
    bool altro = m_stato == 1 && tutta.size() == m_chiaveMostrata.size() ? false : m_stato == 1;
    // Compared by column kind, so a key held as the text "1" and as the number 1 is the same row.
    for (qsizetype i = 0; m_stato == 1 && !altro && i < tutta.size(); ++i)
        altro = !stessoValore(tutta.at(i), m_chiaveMostrata.at(i), genereDi(parti[static_cast<size_t>(i)]->colonne.value(0)));
    // The key is taken from the row just read, in the form the database keeps. The argument may be
    // m_chiaveMostrata itself and must not be used from here on.
    m_chiaveMostrata = tutta;
    // Must come after the stessaCreazione test above, which needs the values of the previous read.
    ricordaLetti([this](const QString &c) { return m_rec->LeggiCampoGrezzo(m_chiaveRec, c); });
    mostraValori();
    cambiaStato(1, altro);
    dopo(OpComPagMostra);
    // Last, so that texts changed by the hooks belong to the base and do not count as the clerk's
    // edits.
    fotografa();
    return true;
}

// True when the page may be given up: nothing edited, questions turned off, edits saved, or the
// clerk chose to drop them. After "No" the edits stay on the page until the caller replaces it.
bool ComPag::lasciaPagina()
{
    if (m_stato <= 0)
        return true;
    if (CampiVariati().isEmpty())
        return true;
    if (testoVar(QStringLiteral("MsgAnn")).compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0)
        return true;
    const int r = Domande::chiedi(QStringLiteral("Dati modificati: salvare le modifiche?"),
                                  {QStringLiteral("&Si"), QStringLiteral("&No"), QStringLiteral("&Annulla")}, 3);
    if (r == 1) {
        // A page that may not be changed has nothing it can store: the clerk is told, and stays.
        if (oiAbilRW() == 0 || (m_stato == 1 && !m_abilVariazione)) {
            segnala(QStringLiteral("Dati non modificabili: le modifiche non possono essere salvate"));
            return false;
        }
        // Leaving needs both an empty outcome and no edits left on the page, since hooks may
        // change texts during the save.
        return salva().isEmpty() && CampiVariati().isEmpty();
    }
    return r == 2;
}

// False while other windows depend on the row shown; the hook supplies the message and an empty
// one means the row is free. In search there is no row to hold.
bool ComPag::rigaLibera()
{
    if (m_stato <= 0 || !m_ganci)
        return true;
    const QString aperte = m_ganci->MsgFinestreAperte();
    if (aperte.isEmpty())
        return true;
    segnala(aperte);
    return false;
}

bool ComPag::PuoChiudere() { return lasciaPagina(); }

// ---- commands ----

QString ComPag::ComandoBarra(const QString &chiave)
{
    // Entry point for toolbar and window commands. An exception becomes the outcome text and is
    // shown, so it does not escape into the caller.
    QString esito;
    try {
        esito = comando(chiave);
    } catch (const std::exception &e) {
        esito = testoErrore(e);
        m_erroreHook = esito;
    }
    if (!m_erroreHook.isEmpty()) {
        const QString t = m_erroreHook;
        // Cleared before it is shown, so it is told once even if showing it leads to another
        // command.
        m_erroreHook.clear();
        segnala(t);
    }
    return esito;
}

QString ComPag::comando(const QString &chiave)
{
    const QString k = chiave.trimmed().toLower();
    // Before ImpOggetti there is nothing to work on and every command is ignored.
    if (!m_db)
        return {};
    if (k == u"ricerca")
        return ricerca();
    // A copy is saved by the second phase of duplica, inside its own hooks.
    if (k == u"salva")
        return m_stato == 3 ? duplica() : salva();
    if (k == u"cancella")
        return cancella();
    if (k == u"annulla")
        return annulla(true);
    if (k == u"duplica")
        return duplica();
    if (k == u"varkey")
        return varKey();
    if (k == u"lista") {
        if (m_lista)
            m_lista->mostraLista();
        return {};
    }
    if (k == u"listaind")
        return listaVicina(-1);
    if (k == u"listaavanti")
        return listaVicina(1);
    if (k == u"inizio" || k == u"precedente" || k == u"successivo" || k == u"fine")
        return naviga(k);
    if (k == u"aggiorna")
        return aggiorna();
    // A command that is not the engine's, such as "Chiudi" or "Menu", is passed on for the window.
    comandoFinestra(k, m_finestra);
    return {};
}

// Has two uses. From a shown, new or copied row it returns to search, after the usual checks. In
// search it looks for a row: first the hook may ask for a new record, then a complete key is
// looked up exactly, and failing that the first row matching what was typed is shown.
QString ComPag::ricerca()
{
    if (m_stato != 0) {
        if (!rigaLibera() || !lasciaPagina())
            return rifiuto();
        entraRicerca();
        return {};
    }
    Parentesi b(*this);
    QVariant rit;
    // The hook sets this to 1 to turn the typed key into a new row. It is reset before the hook
    // and after use, so an old request cannot act on a later search.
    RichiestaIns = 0;
    if (!b.apri(OpComPagChiave, rit)) {
        focalizza(rit.toString());
        return testoRit(rit, rifiuto());
    }
    b.chiudi(QString());
    if (RichiestaIns == 1) {
        RichiestaIns = 0;
        nuovoRecord(true);
        return {};
    }

    // The key typed whole: that row.
    const auto parti = partiChiave();
    bool chiavePiena = !parti.empty();
    for (const DescrittoreCampo *d : parti)
        if (Funzioni::Vuoto(Legame::testo(d->controllo)))
            chiavePiena = false;
    if (chiavePiena) {
        if (MuoviRecord())
            return {};
        segnala(QStringLiteral("Nessun dato trovato"));
        return QStringLiteral("Nessun dato trovato");
    }

    // Otherwise the first row that matches what was typed.
    QStringList cond;
    QVariantList par;
    for (const auto &d : m_campi) {
        const QString t = Legame::testo(d.controllo);
        const auto it = m_base.find(&d);
        // A key part always counts. Another field counts only if its text differs from the one
        // taken on entering search, so initial values do not narrow the search.
        const bool digitato = d.chiave > 0 || it == m_base.end() || it->second != t;
        // A field read from a joined table is left out because the SELECT below names only the
        // page's own table.
        if (!digitato || Funzioni::Vuoto(t) || d.sorgente == 2)
            continue;
        const QString errore = Legame::verifica(d, t);
        if (!errore.isEmpty()) {
            segnala(errore);
            focalizza(d.colonna);
            return errore;
        }
        // Matches the start of the column: "RO" becomes the pattern "RO%". A composite does not
        // take this path and is compared column by column.
        if (d.operatore.compare(QStringLiteral("like*"), Qt::CaseInsensitive) == 0 && !d.composito()) {
            cond << d.colonne.value(0) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            par << Funzioni::EscapeLike(t.trimmed()) + QStringLiteral("%");
            continue;
        }
        Legame::condizioniValori(d, t, cond, par);
    }
    QStringList ordine, campi;
    for (const DescrittoreCampo *d : parti) {
        campi << d->colonne.value(0);
        ordine << d->colonne.value(0);
    }
    // Only the key is selected; mostraRecord then reads the whole row. The order by key makes
    // "first match" the lowest key.
    const QString sql = QStringLiteral("SELECT ") + campi.join(u',') + QStringLiteral(" FROM ") + m_tabella +
                        (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "))) +
                        QStringLiteral(" ORDER BY ") + ordine.join(u',') + QStringLiteral(" LIMIT 1");
    QSqlQuery q = m_db->EseguiParametri(m_chiaveDb, sql, par);
    if (!q.next()) {
        segnala(QStringLiteral("Nessun dato trovato"));
        return QStringLiteral("Nessun dato trovato");
    }
    QVariantList chiave;
    for (int i = 0; i < static_cast<int>(parti.size()); ++i)
        chiave << q.value(i);
    mostraRecord(chiave, false);
    return {};
}

bool ComPag::MuoviRecord()
{
    // No message when there is no such row: the window also asks for the key "0" it is about to
    // turn into a new record with "Ricerca".
    return m_db && mostraRecord(chiaveDigitata(), false);
}

// Conditions that keep a list within the window's fixed key values. The columns carry the table
// name so that they stay unambiguous in a SELECT with joins. A blank fixed part adds no condition.
void ComPag::CondizioniFisse(QStringList &cond, QVariantList &valori) const
{
    for (const DescrittoreCampo *d : partiChiave()) {
        if (d->oiKeyFisso != 2)
            continue;
        const QVariant v = Legame::valoriDaTesto(*d, Legame::testo(d->controllo)).value(0);
        if (!v.isValid() || v.isNull())
            continue;
        cond << m_tabella + u'.' + d->colonne.value(0) + QStringLiteral(" = ?");
        valori << v;
    }
}

// Shows the row chosen in the list, after the same checks as any move. The caller gives only the
// key parts that are not fixed, in key order.
bool ComPag::MostraChiave(const QVariantList &chiave)
{
    if (!m_db)
        return false;
    // The list gives the key parts that are not fixed; the fixed ones keep the window's value.
    QVariantList tutta;
    // Advances on moving parts only. For a key A, B, C with A fixed, the list values (7, 15)
    // become (box of A, 7, 15).
    int j = 0;
    const std::vector<const DescrittoreCampo *> parti = partiChiave();
    for (const DescrittoreCampo *d : parti) {
        if (d->oiKeyFisso == 2)
            tutta << Legame::valoriDaTesto(*d, Legame::testo(d->controllo)).value(0);
        else
            tutta << chiave.value(j++);
    }
    // The row shown, read again, is no move off it.
    bool stessa = m_stato == 1 && tutta.size() == m_chiaveMostrata.size();
    for (qsizetype i = 0; stessa && i < tutta.size(); ++i)
        stessa = stessoValore(tutta.at(i), m_chiaveMostrata.at(i), genereDi(parti[static_cast<size_t>(i)]->colonne.value(0)));
    // Reading the same row again is allowed while dependent windows are open, but the edits must
    // still be settled because the reading overwrites them.
    if ((!stessa && !rigaLibera()) || !lasciaPagina())
        return false;
    try {
        if (mostraRecord(tutta, false))
            return true;
    } catch (const std::exception &e) {
        segnala(testoErrore(e));
        return false;
    }
    // The list read the row; it has gone since.
    recordSparito(tutta);
    return false;
}

// The list must call this before it is destroyed; from then on the list commands do nothing.
void ComPag::ListaChiusa() { m_lista = nullptr; }

QString ComPag::listaVicina(int passo)
{
    if (!m_lista)
        return {};
    if (!rigaLibera() || !lasciaPagina())
        return rifiuto();
    QVariantList chiave;
    if (!m_lista->chiaveVicina(passo, chiave))
        return {};
    return MostraChiave(chiave) ? QString() : QStringLiteral("Nessun dato trovato");
}

// Moves to the first, previous, next or last row in key order, within the fixed key parts. It
// looks up only the key of the target and leaves the reading to mostraRecord.
QString ComPag::naviga(const QString &dove)
{
    if (!rigaLibera() || !lasciaPagina())
        return rifiuto();
    const auto parti = partiChiave();
    // "inizio" shares the ascending order with "successivo", "fine" the descending one with
    // "precedente"; the two extremes differ only in having no comparison with the current row.
    const bool avanti = dove == u"successivo" || dove == u"inizio";
    const bool estremo = dove == u"inizio" || dove == u"fine";
    QStringList cond, ordine, campi;
    QVariantList par;
    // Fixed parts keep the value of their box.
    for (const DescrittoreCampo *d : parti) {
        campi << d->colonne.value(0);
        if (d->oiKeyFisso == 2) {
            const QVariant v = Legame::valoriDaTesto(*d, Legame::testo(d->controllo)).value(0);
            if (v.isValid() && !v.isNull()) {
                cond << d->colonne.value(0) + QStringLiteral(" = ?");
                par << v;
            }
        } else {
            ordine << d->colonne.value(0) + (avanti ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        }
    }
    if (!estremo) {
        // Beyond the current row (the stored one, or the key typed in search; a blank part
        // leaves the rest of the key open: from that row on, itself included). One comparison of
        // the moving parts as a row, which both engines read as a range of the key's index (the
        // same test written as a chain of ORs scans the table from its start).
        const QVariantList att = m_stato == 1 && !m_chiaveMostrata.isEmpty() ? m_chiaveMostrata : chiaveDigitata();
        QStringList colonne, segnaposti;
        bool troncata = false;
        for (size_t i = 0; i < parti.size(); ++i) {
            if (parti[i]->oiKeyFisso == 2)
                continue;
            const QVariant v = att.value(static_cast<int>(i));
            if (!v.isValid() || v.isNull()) {
                troncata = true;
                break;
            }
            colonne << parti[i]->colonne.value(0);
            segnaposti << QStringLiteral("?");
            par << v;
        }
        // With no key part to start from, no comparison is added, so "successivo" gives the first
        // row and "precedente" the last.
        if (!colonne.isEmpty()) {
            // From a row with moving parts (5, 30), "successivo" asks for (B, C) > (5, 30) and
            // finds (5, 31) or, failing that, (6, 1). With only 5 typed in search it asks for (B)
            // >= (5), the first row of 5, and "precedente" for (B) <= (5), the last row of 5.
            const QString confronto = avanti ? (troncata ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                                             : (troncata ? QStringLiteral(" <= ") : QStringLiteral(" < "));
            cond << QStringLiteral("(") + colonne.join(QStringLiteral(", ")) + QStringLiteral(")") + confronto +
                        QStringLiteral("(") + segnaposti.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
    }
    const QString sql = QStringLiteral("SELECT ") + campi.join(u',') + QStringLiteral(" FROM ") + m_tabella +
                        (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "))) +
                        (ordine.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordine.join(u',')) +
                        QStringLiteral(" LIMIT 1");
    QSqlQuery q = m_db->EseguiParametri(m_chiaveDb, sql, par);
    // At the end of the table the shown row simply stays, with an empty outcome; from search the
    // caller is told that nothing was found.
    if (!q.next())
        return m_stato == 1 ? QString() : QStringLiteral("Nessun dato trovato");
    QVariantList chiave;
    for (int i = 0; i < static_cast<int>(parti.size()); ++i)
        chiave << q.value(i);
    // Deleted by another user between the two reads.
    if (!mostraRecord(chiave, false))
        recordSparito(chiave);
    return {};
}

// Reads the shown row again. The second argument makes a row inserted later under the same key
// count as deleted.
QString ComPag::aggiorna()
{
    if (m_stato != 1)
        return {};
    if (!lasciaPagina())
        return rifiuto();
    if (!mostraRecord(m_chiaveMostrata, true))
        recordSparito(m_chiaveMostrata);
    return {};
}

// Opens the key of the shown row for editing. Nothing is written yet: the next save includes the
// key columns and still finds the row by its old key in m_chiaveMostrata.
QString ComPag::varKey()
{
    if (m_stato != 1 || oiAbilRW() == 0 || !m_abilVariazione)
        return {};
    m_varKey = true;
    applicaModo();
    for (const DescrittoreCampo *d : partiChiave())
        if (d->oiKeyFisso != 2 && d->controllo) {
            Funzioni::DaiFuoco(d->controllo);
            break;
        }
    return {};
}

// Drops the edits. A new row returns to search; a stored row is read again. For a copy
// m_chiaveMostrata is still the key of the row it was made from, so cancelling the copy shows that
// row.
QString ComPag::annulla(bool chiedi)
{
    if (m_stato == 0) {
        entraRicerca();
        return {};
    }
    if (chiedi && !CampiVariati().isEmpty() &&
        testoVar(QStringLiteral("MsgAnn")).compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0) {
        if (Domande::chiedi(QStringLiteral("Annullare le modifiche?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 2) != 1)
            return rifiuto();
    }
    Parentesi b(*this);
    QVariant rit;
    if (!b.apri(OpComPagAnnulla, rit))
        return testoRit(rit, rifiuto());
    if (m_stato == 2) {
        entraRicerca();
    } else if (!m_chiaveMostrata.isEmpty() && mostraRecord(m_chiaveMostrata, true)) {
    } else if (!m_chiaveMostrata.isEmpty()) {
        recordSparito(m_chiaveMostrata);
    } else {
        entraRicerca();
    }
    b.chiudi(QString());
    return {};
}

// Deletes the shown row. The hook is called directly, not through Parentesi, so that the
// after-hook runs after a refusal and after an error too.
QString ComPag::cancella()
{
    if (m_stato != 1 || oiAbilRW() == 0 || !m_abilVariazione)
        return {};
    if (!rigaLibera())
        return rifiuto();
    // The row as it is now in the database, for the hook.
    if (!rileggiMostrato()) {
        recordSparito(m_chiaveMostrata);
        return QStringLiteral("Nessun dato trovato");
    }
    QVariantList arr = arrayVuoto();
    QVariant rit = QString();
    const int r = gancioPrima(OpComPagCancella, rit, arr);
    QVariant esito = QString();
    if (r != 0) {
        esito = vuotoRit(rit) ? QVariant(rifiuto()) : rit;
    } else {
        try {
            std::unique_ptr<Transazione> t;
            // With TransAutonoma the engine opens and commits its own transaction; without it the
            // window is in charge of both.
            if (TransAutonoma)
                t = std::make_unique<Transazione>(*m_db, m_chiaveDb);
            cancellaRiga();
            if (t)
                t->conferma();
        } catch (const std::exception &e) {
            esito = testoErrore(e);
        }
    }
    // Always: the window releases here what its before-hook took.
    QVariant ritDop = esito;
    gancioDopo(OpComPagCancella, ritDop, arr);
    if (!vuotoRit(esito)) {
        // Only an error of the delete is shown here; a hook's refusal is just returned.
        if (r == 0)
            segnala(esito.toString());
        return esito.toString();
    }
    entraRicerca();
    return {};
}

// Works in two calls. From a stored row it turns the page into a copy (state 3); from a copy it
// writes it as a new row. The second item of the hook array tells the phase: 1 when the copy
// starts, 2 when it is written.
QString ComPag::duplica()
{
    if (m_stato == 1) {
        if (oiAbilRW() == 0 || !rigaLibera() || !lasciaPagina())
            return rifiuto();
        Parentesi b(*this);
        b.arr[1] = 1;
        QVariant rit;
        if (!b.apri(OpComPagDuplica, rit))
            return testoRit(rit, rifiuto());
        // The contents stay but the page now stands for another row, so a save in progress must
        // see that it changed.
        ++m_generazione;
        // The copy keeps every text on the page; it becomes a new row.
        cambiaStato(3);
        dopo(OpComPagNuovo, {QVariant(), false});
        fotografa();
        m_base.clear();  // everything of a copy is to be written
        b.chiudi(QString());
        return {};
    }
    if (m_stato == 3) {
        Parentesi b(*this);
        b.arr[1] = 2;
        QVariant rit;
        if (!b.apri(OpComPagDuplica, rit))
            return testoRit(rit, rifiuto());
        const QString esito = salvaInterno();
        b.chiudi(esito);
        return esito;
    }
    return {};
}

QString ComPag::salva()
{
    if (m_stato == 3)
        return duplica();
    return salvaInterno();
}

// Saves the page in fixed steps: check the fields, read the stored row again, ask the
// before-hooks, write, run the after-hooks in reverse order, then read the row back and compare it
// with the page. An empty outcome means saved or nothing to save. Until the last step the texts
// and m_base stay as they were, so after most failures the clerk can simply try again.
QString ComPag::salvaInterno()
{
    if (m_stato <= 0)
        return {};
    if (oiAbilRW() == 0 || (m_stato == 1 && !m_abilVariazione))
        return rifiuto();
    // An unedited stored row is not written and its hooks are not called; a new row or a copy goes
    // on even if nothing was typed.
    if (m_stato == 1 && CampiVariati().isEmpty())
        return {};

    // The engine's own checks: required fields, size and kind of what was typed.
    for (auto &d : m_campi) {
        // Fields that are never written need no check, except key parts, which identify the row in
        // any case.
        if (!d.scrivibile() && d.chiave == 0)
            continue;
        const QString testo = Legame::testo(d.controllo);
        QString errore = Legame::controlloSalvataggio(d, testo, Legame::digitabile(d.controllo));
        // A text is never cut to its column nor stored beyond it, whatever the engine lets in.
        if (errore.isEmpty())
            errore = Legame::controlloLarghezza(d, testo, [this](const QString &colonna) {
                const ColonnaSchema *c = m_schema ? m_schema->colonna(colonna) : nullptr;
                return c ? c->massimoCaratteri() : 0;
            });
        if (!errore.isEmpty()) {
            // A blank the window's own code left (a type naming nothing that proposes nothing) is
            // told as that code, the field the clerk must mend.
            QVariant codice;
            QVariantList arr;
            if (Funzioni::Vuoto(QVariant(testo)) && gancioPrima(OpComPagCodici, codice, arr) != 0) {
                focalizza(codice.toString());
                return testoRit(codice, rifiuto());
            }
            if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
                Funzioni::ImpColoreSfondo(d.controllo, ColoreSfondoEvid);
            segnala(errore);
            focalizza(d.colonna);
            return errore;
        }
    }

    // The hooks below may run commands that replace the page. These copies show whether that
    // happened, and the key and values read are needed to go back if the write is undone.
    const int generazione = m_generazione;
    const int stato = m_stato;
    const QVariantList chiavePrima = m_chiaveMostrata;
    const std::map<QString, QVariant> lettiPrima = m_letti;
    // The stored row, fresh, for the hooks (and the write).
    // Deleted by another user meanwhile (or another row created under its key since): nothing to
    // save it into, the page goes back to search.
    if (stato == 1 && !rileggiMostrato()) {
        recordSparito(m_chiaveMostrata);
        return QStringLiteral("Il record è stato cancellato da un altro utente");
    }

    Parentesi b(*this);
    QVariant rit;
    b.arr[0] = 0;
    // The order is fixed: each hook can rely on those before it having agreed. The ones that
    // agreed stay open and are answered after the write, the last opened first.
    for (int op : {int(OpComPagCampi), int(OpComPagNumDoc), int(OpComPagSalva), int(OpComPagDomande), int(OpComPagScrivi)}) {
        if (!b.apri(op, rit) || m_generazione != generazione || m_stato != stato) {
            // A refusal, or the hook gave the page another row ("Annulla"): the save ends.
            if (m_generazione != generazione || m_stato != stato)
                rit = vuotoRit(rit) ? QVariant(rifiuto()) : rit;
            // A hook may refuse by naming a field; the focus then goes there.
            focalizza(rit.toString());
            b.chiudi(rit);
            return testoRit(rit, rifiuto());
        }
    }
    // Every check passed: the after-hooks learn that the save went as far as the write, so the
    // window runs what follows a save (pvRit then says whether the write succeeded).
    b.arr[0] = true;
    // The write, retried while the after-hook of OpComPagScrivi asks for it.
    b.aperti.pop_back();  // OpComPagScrivi is answered after every attempt
    QString esito;
    int numero = 0;
    // Becomes true if the window calls ChiudiSalvataggio from an after-hook; the row is then not
    // read a second time below.
    m_salvataggioChiuso = false;
    // The after-hook asks for another attempt by answering 4, normally once it has put a new key
    // on the page, since scrivi takes its values from the controls again. The limit allows 1001
    // attempts at most.
    for (int tentativo = 0;; ++tentativo) {
        esito = scrivi(numero);
        QVariant r25 = esito;
        QVariantList a25 = b.arr;
        // Only an error the window listed for a retry is handed over as such.
        a25[2] = !esito.isEmpty() && errorePerRiprova(numero) ? numero : 0;
        if (EventoAbilitato(OpComPagScrivi))
            gancioDopo(OpComPagScrivi, r25, a25);
        if (esito.isEmpty())
            break;
        // A new row (inserted or duplicated) may be written again under another key.
        if ((stato == 2 || stato == 3) && errorePerRiprova(numero) && r25.toInt() == 4 && tentativo < 1000)
            continue;
        break;
    }
    // The after-hooks first (the window closes its transaction there), then the message. An
    // after-hook that undid a written row says why in its outcome: that is the save's result.
    QVariant ritDopo;
    while (!b.aperti.empty()) {
        // Each hook gets its own copy of the outcome, so a reason given by one is not handed to
        // the next; of several reasons the first is kept.
        QVariant rit = esito;
        b.chiudiUltimo(rit);
        if (esito.isEmpty() && !vuotoRit(rit) && vuotoRit(ritDopo))
            ritDopo = rit;
    }
    if (!esito.isEmpty()) {
        // Another user changed what this save would have overwritten: the page shows the row
        // as now stored, the clerk's edits dropped, so the next save starts from it. A row
        // deleted meanwhile, or another one created under its key, is told as deleted.
        const bool ricarica =
            numero == NumErr::ModificatoDaAltri && stato == 1 && m_generazione == generazione && m_stato == 1;
        if (ricarica && !rileggiMostrato()) {
            recordSparito(chiavePrima);
            return QStringLiteral("Il record è stato cancellato da un altro utente");
        }
        segnala(esito);
        // If the row disappears after the test above, the page falls back to search.
        if (ricarica && !mostraRecord(chiavePrima, true))
            entraRicerca();
        return esito;
    }
    if (m_generazione != generazione) {
        // A nested command (a second save from the after-hook) has already put the stored row
        // on the page.
        return {};
    }
    // 0 or a negative error number. If the window has already closed the save, the record it
    // opened then is the one judged.
    int chiusura = 0;
    if (!m_salvataggioChiuso)
        chiusura = ChiudiSalvataggio();
    else
        chiusura = m_chiaveRec.isEmpty() || m_rec->SenzaRec(m_chiaveRec) ? -NumErr::NessunRecordCorrente : 0;
    // The window may have rolled its transaction back after the write (a later step of its own
    // failed): then the database does not hold what the page shows, and the page keeps its
    // changes for another try.
    if (chiusura < 0 || !paginaRegistrata(stato)) {
        // scrivi has already moved the key and the values read to the written row. If a key
        // changed from 10 to 12 is rolled back, the row is still under 10, and the next attempt
        // must look for it there.
        m_chiaveMostrata = chiavePrima;
        m_letti = lettiPrima;
        if (stato == 1 && !chiavePrima.isEmpty())
            leggiRecord(chiavePrima);
        if (chiusura < 0)
            return EsitoErrore(chiusura);
        return vuotoRit(ritDopo) ? rifiuto() : ritDopo.toString();
    }
    // The row as stored becomes the page's row.
    mostraRecord(m_chiaveMostrata, false);
    return {};
}

// Tells whether the record just read back holds what the page shows in its written fields. If the
// page shows 12 and the record still has 10, the write was undone and the answer is false.
bool ComPag::paginaRegistrata(int stato) const
{
    if (m_chiaveRec.isEmpty() || m_rec->SenzaRec(m_chiaveRec))
        return false;
    for (const auto &d : m_campi) {
        if (!d.scrivibile())
            continue;
        const QString txt = Legame::testo(d.controllo);
        // In a stored row the fields left unedited were not written, so another user's change to
        // one of them does not make the save look failed.
        if (stato == 1) {
            const auto it = m_base.find(&d);
            if (it != m_base.end() && it->second == txt)
                continue;
        }
        const QVariantList pagina = Legame::valoriDaTesto(d, txt);
        for (qsizetype i = 0; i < d.colonne.size(); ++i)
            if (!stessoValore(pagina.value(i), m_rec->LeggiCampoGrezzo(m_chiaveRec, d.colonne.at(i)), genereDi(d.colonne.at(i))))
                return false;
    }
    return true;
}

// Makes one attempt at writing and returns "" or the error text, with its number in numero. The
// number lets salvaInterno decide on a retry or on reloading the row. The controls and m_base are
// not changed here, so an attempt can be repeated.
QString ComPag::scrivi(int &numero)
{
    numero = 0;
    try {
        std::unique_ptr<Transazione> t;
        if (TransAutonoma)
            t = std::make_unique<Transazione>(*m_db, m_chiaveDb);
        QVariantList valori;
        QStringList scritte;
        QVariantList valoriScritti;
        if (m_stato == 1) {
            // Only what changed; the key too when VarKey freed it. The row is found by the key
            // it was read with, and only while every column written still holds what the page
            // read: another user's change to one of them is never overwritten.
            const auto salta = [this](const DescrittoreCampo &d) { return d.chiave > 0 && !m_varKey; };
            QString sql = Legame::sqlAggiornamento(
                m_tabella, m_campi, m_base, salta, colonneChiave(), m_chiaveMostrata, valori,
                [this](const QString &colonna) -> std::optional<QVariant> {
                    // A column without a remembered value gives nullopt and is written without the
                    // check on its old value.
                    const auto it = m_letti.find(colonna.toLower());
                    if (it == m_letti.end())
                        return std::nullopt;
                    return it->second;
                });
            if (!sql.isEmpty()) {
                // And only while it is the row read, not another created under its key since.
                QStringList stessa;
                QVariantList valoriStessa;
                condizioneCreazione(stessa, valoriStessa);
                for (const QString &c : stessa)
                    sql += QStringLiteral(" AND ") + c;
                // These placeholders stand at the end of the statement, so their values must come
                // after those of the UPDATE itself.
                valori << valoriStessa;
                m_db->EseguiParametri(m_chiaveDb, sql, valori, GestDb::Savepoint);
                // The key and the values read are all in the WHERE clause, so no row touched means
                // that the row is gone or has changed. The count below leaves out the column
                // values and so tells the two cases apart. The exception is thrown before the
                // commit.
                if (m_db->RigheToccate(m_chiaveDb) != 1) {
                    QSqlQuery q = m_db->EseguiParametri(
                        m_chiaveDb,
                        QStringLiteral("SELECT COUNT(*) FROM ") + m_tabella + QStringLiteral(" WHERE ") +
                            (QStringList{Legame::condizione(colonneChiave())} + stessa).join(QStringLiteral(" AND ")),
                        m_chiaveMostrata + valoriStessa);
                    const bool presente = q.next() && q.value(0).toLongLong() > 0;
                    throw ErroreDb(NumErr::ModificatoDaAltri,
                                   presente ? QStringLiteral("I dati sono stati modificati da un altro utente dopo la "
                                                             "lettura: le modifiche non sono state salvate, si "
                                                             "mostrano i dati registrati")
                                            : QStringLiteral("Il record è stato modificato o cancellato da un altro utente"));
                }
                // What the columns written hold now, read back before the commit so that no other
                // user's change comes between.
                scritte = Legame::colonneScritte(m_campi, m_base, salta);
                // Looked up by the key on the page, because after VarKey the UPDATE has just
                // changed it and the old key no longer finds the row.
                QSqlQuery q = m_db->EseguiParametri(m_chiaveDb,
                                                    QStringLiteral("SELECT ") + scritte.join(QStringLiteral(", ")) +
                                                        QStringLiteral(" FROM ") + m_tabella + QStringLiteral(" WHERE ") +
                                                        Legame::condizione(colonneChiave()),
                                                    chiaveDigitata());
                if (q.next())
                    for (qsizetype i = 0; i < scritte.size(); ++i)
                        valoriScritti << q.value(static_cast<int>(i));
            }
        } else {
            // The creation functions are called at each attempt, and columns missing from the
            // table are left out so that the INSERT does not fail on them.
            std::vector<std::pair<QString, QVariant>> creazione;
            for (const auto &[colonna, valore] : m_creazione)
                if (m_schema && m_schema->colonna(colonna))
                    creazione.emplace_back(colonna, valore());
            // On PostgreSQL a failed statement makes the rest of its transaction unusable unless
            // it ran under a savepoint; a retry inside a transaction the window keeps open depends
            // on this.
            m_db->EseguiParametri(m_chiaveDb, Legame::sqlInserimento(m_tabella, m_campi, valori, creazione), valori,
                                  GestDb::Savepoint);
        }
        if (t)
            t->conferma();
        // Moved only after the write, and after the commit when the transaction is the engine's
        // own, so a failed attempt leaves the page tied to the row it was read from.
        m_chiaveMostrata = chiaveDigitata();
        // This page's own write is what it stands on now: a second write of the same save (the
        // totals after the footer) starts from it.
        if (valoriScritti.size() == scritte.size())
            ricordaLetti([&](const QString &c) { return valoriScritti.value(scritte.indexOf(c)); }, scritte);
        else
            for (const QString &c : scritte)
                m_letti.erase(c.toLower());  // not read back: written unchecked until the row is shown again
        return {};
    } catch (const ErroreDb &e) {
        numero = e.numero();
        return QStringLiteral("Errore(%1): %2").arg(e.numero()).arg(e.testo());
    } catch (const std::exception &e) {
        numero = Funzioni::NumErrore(e);
        return testoErrore(e);
    }
}

QStringList ComPag::colonneChiave() const
{
    QStringList out;
    for (const DescrittoreCampo *d : partiChiave())
        out << d->colonne.value(0);
    return out;
}

// Deletes by the key read, not by the one now in the controls, which VarKey may have let the clerk
// change. The key values go first, as their placeholders do.
void ComPag::cancellaRiga()
{
    const QStringList chiave = colonneChiave();
    QStringList condizioni{Legame::condizione(chiave)};
    QVariantList valori;
    for (int i = 0; i < chiave.size(); ++i)
        valori << m_chiaveMostrata.value(i);
    // The row shown only: never another created under its key since.
    condizioneCreazione(condizioni, valori);
    m_db->EseguiParametri(m_chiaveDb,
                          QStringLiteral("DELETE FROM ") + m_tabella + QStringLiteral(" WHERE ") +
                              condizioni.join(QStringLiteral(" AND ")),
                          valori, GestDb::Savepoint);
}

// Reads the saved row back under its new key. The window may call it from an after-hook; otherwise
// salvaInterno does. It gives 0 or the error number made negative instead of throwing, and
// EsitoErrore turns that into a text.
int ComPag::ChiudiSalvataggio()
{
    m_salvataggioChiuso = true;
    try {
        if (m_chiaveMostrata.isEmpty() || !leggiRecord(m_chiaveMostrata))
            return -NumErr::NessunRecordCorrente;
        return 0;
    } catch (const ErroreDb &e) {
        return -e.numero();
    } catch (const std::exception &e) {
        return -Funzioni::NumErrore(e);
    }
}

// Takes a result of ChiudiSalvataggio: zero or more is no error and gives an empty text, while a
// negative one is reported with its sign removed.
QString ComPag::EsitoErrore(int esito) const
{
    if (esito >= 0)
        return {};
    const int n = -esito;
    if (n == NumErr::NessunRecordCorrente)
        return QStringLiteral("Errore(%1): il record salvato non è più presente").arg(n);
    return QStringLiteral("Errore(%1): salvataggio non riuscito").arg(n);
}
