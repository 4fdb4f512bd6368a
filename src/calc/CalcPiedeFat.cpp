#include "calc/CalcPiedeFat.h"

#include "calc/CalcoliImpostazioni.h"
#include "calc/CalcoliIva.h"
#include "calc/CalcoliSconti.h"
#include "calc/ScadUtil.h"
#include "calc/ServiziPiede.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/MenuClient.h"
#include "suite/core/NumeroTesto.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// The pseudo VAT code of the expenses still to be spread over the document's codes.
const QString CodiceDaRipartire = QStringLiteral("~§~Ç");
const QString DaRipartire = QStringLiteral("Da ripartire");
const QString Vuoto;  // blank cost centre and accrual

// Codes and flags compare without regard to case (and to outer blanks).
bool uguale(const QString &a, const char16_t *b)
{
    return QStringView(a).trimmed().compare(QStringView(b), Qt::CaseInsensitive) == 0;
}
// Texts of different lengths never match without regard to case (the comparison folds code unit
// by code unit), and most that match are the same text: both are told before folding.
bool stesso(const QString &a, const QString &b)
{
    return a.size() == b.size() && (QStringView(a) == QStringView(b) || a.compare(b, Qt::CaseInsensitive) == 0);
}

// Two texts as the schema's case-insensitive columns order them (ASCII letters folded).
int confrontoSenzaMaiuscole(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// VAT types 2 to 5 put no VAT on their amounts.
bool tipoEsente(const QString &tipoIva)
{
    const QStringView t = QStringView(tipoIva).trimmed();
    return t == u"2" || t == u"3" || t == u"4" || t == u"5";
}

// A blank text (nothing but blanks, as Funzioni::Vuoto finds it), told without a copy.
bool vuoto(const QString &t) { return QStringView(t).trimmed().isEmpty(); }

// The undiscounted value of a line (CalcTotRiga at 0 %). Its rounding to 8 decimals leaves an
// amount of 4 decimals as it is while the amount times 10^8 stays below 10^15, where every step of
// that rounding is exact: there the plain product is the same number, without a rounding per line.
double totalePieno(Valuta unitario, double qta, int16_t numDec)
{
    constexpr int64_t limite = 100'000'000'000;  // 10^7 in ten-thousandths
    if (unitario.grezzo() > -limite && unitario.grezzo() < limite)
        return unitario.aDouble() * qta;
    return Calcoli::CalcTotRiga(unitario.aDouble(), qta, 0, false, numDec);
}

// The text of a statement built from the caller's table names, built once per thread for each
// `chiave` (the kind of statement, its tables and options): every footer runs the same few texts,
// and building one costs more than the engine takes to answer a short one.
template <class Costruisci>
const QString &testoSql(const QString &chiave, Costruisci &&costruisci)
{
    thread_local QHash<QString, QString> testi;
    auto it = testi.constFind(chiave);
    if (it == testi.constEnd())
        it = testi.insert(chiave, costruisci());
    return *it;
}

}  // namespace

namespace Calcoli {

// Statements of one run whose values are known before the first answer: on PostgreSQL sent
// together (one round trip instead of one each) and then taken, each by the step that reads it,
// as that step's own reading would have given it (a failure included).
class LettureInsieme {
public:
    LettureInsieme(const QSqlDatabase &connessione, std::vector<LottoPg::Istruzione> istruzioni)
        : m_istruzioni(std::move(istruzioni)), m_lotto(connessione, m_istruzioni),
          m_prese(m_istruzioni.size(), false)
    {
    }
    // The answer of the statement `sql` with `valori`, when it was sent and not taken yet.
    std::optional<LettorePg> prendi(const QString &sql, const QVariantList &valori)
    {
        for (size_t i = 0; i < m_istruzioni.size(); ++i)
            if (!m_prese[i] && m_istruzioni[i].sql == sql && m_istruzioni[i].valori == valori) {
                m_prese[i] = true;
                return m_lotto.prendi(static_cast<int>(i));
            }
        return std::nullopt;
    }

private:
    std::vector<LottoPg::Istruzione> m_istruzioni;
    LottoPg m_lotto;
    std::vector<bool> m_prese;
};

// One reading of a statement the connection keeps prepared, with its values. Columns are found
// by name once (without regard to case: PostgreSQL gives unquoted aliases in lower case) and then
// read by position. The values are read by the direct readers where they can take the
// connection: on PostgreSQL LettorePg, straight from the bytes the server sent; on SQLite
// LettoreSqlite, only the columns asked for (the Qt driver's conversion of every value to a
// QVariant costs more than the engine's answer). Otherwise through the Qt driver. Values come as the engines give them: texts, numbers (PostgreSQL NUMERIC as exact
// C-form text), dates (SQLite as "yyyy-mm-dd" text).
class LetturaPiede {
public:
    // The answer comes from `insieme` when that sent the statement.
    LetturaPiede(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori = {},
                 LettureInsieme *insieme = nullptr)
    {
        if (insieme)
            if (std::optional<LettorePg> pronta = insieme->prendi(sql, valori)) {
                m_pg.emplace(std::move(*pronta));
                return;
            }
        const Motore motore = db.Motore(chiave);
        const QSqlDatabase connessione = db.Database(chiave);
        if (motore == Motore::PostgreSQL && LettorePg::disponibile(connessione)) {
            m_pg.emplace(connessione, sql, valori);
            return;
        }
        if (motore == Motore::SQLite && LettoreSqlite::disponibile(connessione)) {
            m_sq.emplace(connessione, sql, valori);
            return;
        }
        m_istruzione = db.Preparata(chiave, sql);
        m_q = m_istruzione.get();
        // What a footer reads is bounded by one document: PostgreSQL hands it over in one answer,
        // which costs less than a row at a time (each of those a result of its own).
        m_q->setForwardOnly(motore != Motore::PostgreSQL);
        for (int i = 0; i < valori.size(); ++i)
            m_q->bindValue(i, valori.at(i));
        if (!m_q->exec()) {
            const ErroreDb e = erroreDaSql(m_q->lastError(), motore);
            m_q->finish();
            throw e;
        }
        m_record = m_q->record();
    }
    ~LetturaPiede()
    {
        if (m_q)
            m_q->finish();
    }
    LetturaPiede(const LetturaPiede &) = delete;
    LetturaPiede &operator=(const LetturaPiede &) = delete;

    bool prossima() { return m_pg ? m_pg->prossima() : m_sq ? m_sq->prossima() : m_q->next(); }
    // The number of rows when the engine tells it before they are read (-1 otherwise).
    int righe() const { return m_pg ? m_pg->righe() : m_sq ? -1 : m_q->size(); }
    int colonna(const QString &nome) const
    {
        const int i = m_pg ? m_pg->colonna(nome) : m_sq ? m_sq->colonna(nome) : m_record.indexOf(nome);
        if (i < 0)
            throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Colonna non trovata: %1").arg(nome));
        return i;
    }
    int colonna(const char *nome) const { return colonna(QString::fromLatin1(nome)); }
    bool nullo(int i) const { return m_pg ? m_pg->nullo(i) : m_sq ? m_sq->nullo(i) : m_q->isNull(i); }
    // An integer column; Null gives 0.
    int intero(int i) const
    {
        if (m_pg)
            return static_cast<int>(m_pg->intero(i).value_or(0));
        return valore(i).toInt();
    }
    QString testo(int i) const
    {
        if (m_pg)
            return m_pg->testo(i);
        if (m_sq)
            return m_sq->testo(i);
        const QVariant v = m_q->value(i);
        return v.isNull() ? QString() : v.toString();
    }
    // A one-letter flag as the schema's columns compare it (without regard to case, blanks
    // included): the letter in upper case, or 0 when the value is Null or no single letter.
    char16_t lettera(int i) const
    {
        if (m_pg || (m_sq && m_sq->eTesto(i))) {
            if (m_pg && m_pg->nullo(i))
                return 0;
            const QByteArrayView b = m_pg ? m_pg->grezzo(i) : m_sq->grezzo(i);
            if (b.size() == 1)
                return QChar(static_cast<char16_t>(static_cast<unsigned char>(b[0]))).toUpper().unicode();
            // A letter outside ASCII is folded as the Qt path folds it.
            return b.size() <= 4 ? letteraDi(QString::fromUtf8(b)) : 0;
        }
        const QVariant v = valore(i);
        if (v.typeId() != QMetaType::QString)
            return v.isNull() ? 0 : letteraDi(v.toString());
        return letteraDi(*static_cast<const QString *>(v.constData()));
    }
    // A DOPPIO column (or any number): a text from the engine is read in C form ("1.234" is
    // one and a quarter, not a thousand); Null gives 0.
    double numero(int i) const
    {
        if (m_pg)
            return m_pg->numero(i);
        if (m_sq)
            return m_sq->numero(i);
        const QVariant v = m_q->value(i);
        if (v.isNull() || !v.isValid())
            return 0;
        if (v.typeId() == QMetaType::QString)
            return NumeroTesto::leggiC(v.toString()).value_or(0);
        return v.toDouble();
    }
    // A VALUTA column, exactly; Null gives 0. PostgreSQL hands NUMERIC over as C-form text.
    Valuta importo(int i) const
    {
        if (m_pg)
            return m_pg->importo(i);
        if (m_sq)
            return m_sq->importo(i);
        const QVariant v = m_q->value(i);
        if (v.typeId() == QMetaType::QString)
            if (const auto c = Valuta::daTestoC(*static_cast<const QString *>(v.constData())))
                return *c;
        return Valuta::daVariant(v);
    }
    QDate data(int i) const { return m_pg ? m_pg->data(i) : Funzioni::ValData(valore(i)); }

    QString testo(const char *nome) const { return testo(colonna(nome)); }
    double numero(const char *nome) const { return numero(colonna(nome)); }
    Valuta importo(const char *nome) const { return importo(colonna(nome)); }

private:
    static char16_t letteraDi(const QString &t) { return t.size() == 1 ? t.at(0).toUpper().unicode() : 0; }

    // The value as the Qt driver hands it over (the direct SQLite reader builds the same).
    QVariant valore(int i) const { return m_sq ? m_sq->valore(i) : m_q->value(i); }

    std::optional<LettorePg> m_pg;
    std::optional<LettoreSqlite> m_sq;
    std::shared_ptr<QSqlQuery> m_istruzione;
    QSqlQuery *m_q = nullptr;
    QSqlRecord m_record;
};

}  // namespace Calcoli

namespace {

using Lettura = Calcoli::LetturaPiede;

// The data of a VAT code from a row: each column is `prefisso` + its name, the long description
// is the column `descrizione`.
template <class D>
D datiIvaDa(const Lettura &r, const QString &prefisso, const QString &descrizione, bool daRipartire = false)
{
    const auto testo = [&](const char *nome) { return r.testo(r.colonna(prefisso + QString::fromLatin1(nome))); };
    D d;
    d.descrizioneBreve = testo("DescrizioneBreve");
    d.descrizione = r.testo(r.colonna(descrizione));
    d.descrMemo = testo("DescrMemo");
    d.tipoIva = testo("TipoIva");
    d.applBolloEse = testo("ApplBolloEse");
    d.aliquota = r.importo(r.colonna(prefisso + QStringLiteral("Aliquota")));
    d.daRipartire = daRipartire;
    return d;
}

// What every expense row names: its account, its VAT code (the pseudo code when its VAT is
// spread over the document's codes), its print reference and its bounds, rounded to the currency.
struct RigaSpesa {
    QString conto;
    bool daRipartire = false;
    QString rifStampa;
    QString codIva;
    Valuta massimo, minimo;
};

template <class Arrotonda>
RigaSpesa rigaSpesa(const Lettura &r, Arrotonda arrotonda)
{
    RigaSpesa s;
    s.conto = r.testo("SpeseGruppo") + r.testo("SpeseMastro") + r.testo("SpeseConto");
    s.daRipartire = uguale(r.testo("AddebitoIva"), u"R");
    s.rifStampa = r.testo("RifStampa");
    s.codIva = s.daRipartire ? CodiceDaRipartire : r.testo("Iva");
    s.massimo = arrotonda(r.importo("ImportoMax"));
    s.minimo = arrotonda(r.importo("ImportoMin"));
    return s;
}

// A charge computed from a base, held within its bounds (a bound of 0 has no effect).
Valuta entroLimiti(Valuta importo, const RigaSpesa &s)
{
    if (s.massimo > Valuta() && importo > s.massimo)
        importo = s.massimo;
    if (s.minimo > Valuta() && importo < s.minimo)
        importo = s.minimo;
    return importo;
}

// Whether a fixed charge applies to the goods base `g`, by the bounds the row sets.
bool fissoApplicabile(const Valuta &g, const RigaSpesa &s)
{
    const bool conMin = ConfrValArrot(s.minimo, Valuta()) == 1;
    const bool conMax = ConfrValArrot(s.massimo, Valuta()) == 1;
    if (conMin && conMax)
        return ConfrValArrot(g, s.minimo) >= 0 && ConfrValArrot(g, s.massimo) <= 0;
    if (conMin)
        return ConfrValArrot(g, s.minimo) <= 0;
    if (conMax)
        return ConfrValArrot(g, s.massimo) >= 0;
    return true;
}

// Adds a charge to the expense total of its print reference and to the document's.
void sommaSpesa(VettImporti &spese, Valuta &totale, const QString &rifStampa, Valuta importo)
{
    if (!spese.Esiste(rifStampa))
        spese.Valore(rifStampa, true, Valuta());
    spese.Valore(rifStampa, true, spese.Valore(rifStampa, true) + importo);
    totale += importo;
}

// Expense amounts live on the code, its accounts and their blank cost-centre nodes.
template <class F>
void perNodiSpese(scIva &iva, F &&f)
{
    f(iva);
    for (scControP &conto : iva.ocCollControPte) {
        f(conto);
        if (conto.obCdcCompEsiste(Vuoto, Vuoto))
            f(conto.ogCdcComp(Vuoto, Vuoto));
    }
}

}  // namespace

// What the header step reads, kept for the later steps.
struct scCalcPiedeFat::Testa {
    QString bolli;       // "S": stamp duty asked for
    QString segno;       // "-" for credit notes
    QString addBolli;    // the payment type charges stamp duty per due date
    int numScad = 0;
    QDate dataRif;
    QString pagamento, gruppoCli, mastroCli, contoCli;
    double percRitAcc = 0;
    double peso = 0;
};

// The data of a VAT code that a new node of the tree copies.
struct scCalcPiedeFat::DatiIva {
    QString descrizioneBreve, descrizione, descrMemo, tipoIva, applBolloEse;
    Valuta aliquota;
    bool daRipartire = false;  // the pseudo code of the expenses to spread
};

// The stamp-duty data of a run: from the stamp-duty table, or from a collection charge per due
// date among the expenses.
struct scCalcPiedeFat::Bolli {
    bool presenti = false;      // stamp data present
    bool spesaScad = false;     // a collection charge per due date replaced the table's data
    QString iva;                // VAT code the stamp duty is booked on
    QString conto;              // its account, joined
    Valuta percTratte;          // per thousand, bills of exchange (or the charge's percentage)
    Valuta maxNoBollo;          // threshold of the stamp on exempt amounts
    Valuta bolloEsente;         // stamp on exempt amounts
    Valuta arrotond;            // rounding unit
    std::array<Valuta, 5> limite{};  // bank-receipt brackets
    std::array<Valuta, 5> bollo{};
    QString tipoArrot;          // rounding mode of the charge
    double minimo = 0, massimo = 0;
    // The VAT code of the stamp-duty table's row, with its data.
    bool tabellaLetta = false;
    QString ivaTabella;
    DatiIva datiTabella;
};

// Ends a run whose errors are already recorded.
class scCalcPiedeFat::FineCalcolo {};

scCalcPiedeFat::scCalcPiedeFat() : m_dittaCorrente(true) {}

scCalcPiedeFat::scCalcPiedeFat(const Comune::DbDitta &ditta)
    : m_db(&ditta.db), m_chiave(ditta.chiave), m_menu(ditta.menu)
{
}

scCalcPiedeFat::~scCalcPiedeFat() = default;

// ---------------------------------------------------------------------------------------------
// Helpers

GestDb &scCalcPiedeFat::db() const
{
    if (!m_db)
        throw std::logic_error("Calcolo del piede senza connessione al database");
    return *m_db;
}

MenuClient *scCalcPiedeFat::menu() const { return m_menu; }

bool scCalcPiedeFat::ivato() const { return uguale(m_prezziIvati, u"S"); }

double scCalcPiedeFat::arrotonda(double valore) const
{
    return Funzioni::Arrotonda(valore, QStringLiteral("A"), 1, -m_numDec);
}

Valuta scCalcPiedeFat::arrotondaV(double valore) const { return Valuta::daDouble(arrotonda(valore)); }

Valuta scCalcPiedeFat::arrotondaV(Valuta importo) const { return Funzioni::ArrotondaImporto(importo, m_numDec); }

void scCalcPiedeFat::verificaTabella(const QString &tabella, bool facoltativa) const
{
    if (facoltativa && vuoto(tabella))
        return;
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabella.trimmed()).hasMatch() || !db().EsisteTabella(m_chiave, tabella.trimmed()))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella non trovata: \"%1\"").arg(tabella));
}

// The VAT node of the code, created with the code's data when missing.
const QString &scCalcPiedeFat::sqlLivelli() const
{
    return testoSql(u'L' + osTabLiv, [this] { return SqlLivelli(); });
}

const QString &scCalcPiedeFat::sqlTabIva()
{
    static const QString s = QStringLiteral(
        "SELECT Iva, Aliquota, TipoIva, DescrizioneBreve, Descrizione, DescrMemo, ApplBolloEse FROM TabIva");
    return s;
}

const QString &scCalcPiedeFat::sqlDettagli() const
{
    return testoSql((m_gestVuoti ? u'V' : u'D') + osTabDett, [this] { return SqlDettagli(m_gestVuoti); });
}

const QString &scCalcPiedeFat::sqlSpese() const
{
    return testoSql(u'S' + osTabSpese, [this] { return SqlSpese(); });
}

scIva &scCalcPiedeFat::nodoIva(const QString &codice, const DatiIva &dati)
{
    if (scIva *n = ogIve.ocCollIva.trova(codice))
        return *n;
    ogIve.AddIva(codice);
    scIva &n = ogIve.ogIva(codice);
    if (dati.daRipartire) {
        n.osDescrizione = n.osDescrLunga = DaRipartire;
        n.odAliquota = Valuta();
        n.obIvaEsente = false;
    } else {
        n.osDescrizione = dati.descrizioneBreve;
        n.osDescrLunga = dati.descrizione;
        n.osDescrMemo = dati.descrMemo;
        n.osTipoIva = dati.tipoIva;
        n.odAliquota = dati.aliquota;
        n.obIvaEsente = tipoEsente(dati.tipoIva);
    }
    n.osApplBolloEse = dati.applBolloEse;
    return n;
}

// The account node and its cost-centre node, created when missing.
void scCalcPiedeFat::nodoConto(scIva &iva, const QString &conto, const QString &cdc, const QString &comp)
{
    if (iva.obCPEsiste(conto)) {
        if (!iva.obCdcCompEsiste(conto, cdc, comp))
            iva.AddCdcComp(conto, cdc, comp);
    } else {
        iva.AddControP(conto, cdc, comp);
    }
}

// Adds the amount at the three levels: code, account, cost-centre node.
void scCalcPiedeFat::aggiungi(scIva &iva, CampoImporto campo, const QString &conto, const QString &cdc,
                              const QString &comp, Valuta importo)
{
    iva.*campo += importo;
    iva.odCP(campo, conto, true, Vuoto, Vuoto) += importo;
    iva.odCP(campo, conto, false, cdc, comp) += importo;
}

void scCalcPiedeFat::AggErrPiede(int numero, const QString &messaggio)
{
    if (oiNumErrori == 30)
        osErrori += QStringLiteral("..............");
    else if (oiNumErrori < 30)
        osErrori += QStringLiteral("Errore n°") + QString::number(Funzioni::NumErrore(numero)) + QStringLiteral(" : ")
                    + messaggio + QStringLiteral(" in ") + QStringLiteral(" CalcPiedeFat (") + m_etichetta
                    + QStringLiteral(") ") + QStringLiteral("\r\n");
    if (oiNumErrori < INT16_MAX)
        ++oiNumErrori;
}

// ---------------------------------------------------------------------------------------------
// The run

void scCalcPiedeFat::AzzeraVarPiede()
{
    ogIve.Clear();
    odTotMerce = odTotEsente = odTotEsenteAppBol = odTotSpese = odTotFattura = odTotIva = odTotBolli = Valuta();
    odAbbuono = odAcconto = odTotOmaggi = odTotOmaggiNoIva = odTotPagare = odTotImponibile = Valuta();
    odTotImpOmaggi = odTotImpRitAcc = odTotImpRitAccEff = odRitAcc = odScontoPag = Valuta();
    oiNumSconti = 0;
    osErrori.clear();
    osGruppoBol.clear();
    osMastroBol.clear();
    osContoBol.clear();
    osScontoPag.clear();
    oiNumErrori = 0;
    obFattEsente = obApplScontoPag = obOmaSIvaPres = obOmaTotPres = false;
    m_merceSco.assign(1, 0.0);
    ogSpese.Clear();
    ogSpesePerc.Clear();
}

void scCalcPiedeFat::CalcPiedeFat(int16_t piAnno, int32_t plNumRif, bool pbCalcRitAcc, double pdPercRitAcc,
                                  const std::optional<QString> &pvAddBolli)
{
    AzzeraVarPiede();
    m_anno = piAnno;
    m_numRif = plNumRif;
    m_testa = std::make_unique<Testa>();
    m_bolli = std::make_unique<Bolli>();
    m_totMerceNetto = Valuta();
    try {
        if (letturaTestata()) {
            if (letturaDettagli(pbCalcRitAcc)) {
                letturaSpese(pbCalcRitAcc);
                ripartizioneIvaSpese();
                if (!pbCalcRitAcc)
                    calcolaRitenuta(pdPercRitAcc);
                calcoloTotali();
                if (!pbCalcRitAcc && m_bolli->presenti)
                    calcoloBolli(pvAddBolli);
                parteFinale();
            }
        }
    } catch (const FineCalcolo &) {
        // The errors of the withholding-base run are recorded already.
    } catch (const std::exception &e) {
        AggErrPiede(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
    }
    m_insieme.reset();
    m_etichetta.clear();
}

// ---- "Lettura testata"

QString scCalcPiedeFat::SqlTestata(bool conScoPagSuDett) const
{
    const QString t = osTabTesta.trimmed();
    const auto c = [&t](const char *colonna) {
        return QStringLiteral(", %1.%2 AS %2").arg(t, QString::fromLatin1(colonna));
    };
    QString s = QStringLiteral("SELECT %1.Acconto AS Acconto").arg(t);
    if (conScoPagSuDett)
        s += c("ScoPagSuDett");
    if (uguale(t, u"FatTest"))
        s += c("Abbuono") + c("Bolli");
    s += c("DataRif");
    if (uguale(t, u"OrdAcqTes"))
        s += c("GruppoFor") + c("MastroFor") + c("ContoFor");
    else
        s += c("GruppoCli") + c("MastroCli") + c("ContoCli") + c("PercRitAcc");
    if (uguale(t, u"FatTest") || uguale(t, u"DdtTest"))
        s += c("Peso");
    s += c("Moneta") + c("Pagamento") + c("PrezziIvati") + c("ScontoPag");
    s += QStringLiteral(", FattDocumenti.RegimeMargine AS RegimeMargine, FattDocumenti.Segno AS Segno"
                        ", Monete.NumDec AS NumDec, PagTipi.TipoEffetto AS TipoEffetto, PagTipi.AddBolli AS AddBolli"
                        ", Pagamenti.NumScad AS NumScad");
    // The stamp-duty table (its first row, with its VAT code) comes in the same answer: one round
    // trip less to the engine for every footer. `BolliTabella` tells a missing row.
    s += QStringLiteral(", TaBolli.*, TabIva.DescrizioneBreve AS IvaDescrizioneBreve"
                        ", TabIva.Descrizione AS IvaDescrizione, TabIva.DescrMemo AS IvaDescrMemo"
                        ", TabIva.Aliquota AS IvaAliquota, TabIva.TipoIva AS IvaTipoIva"
                        ", TabIva.ApplBolloEse AS IvaApplBolloEse");
    s += QStringLiteral(" FROM %1 LEFT JOIN Monete ON %1.Moneta = Monete.Moneta"
                        " LEFT JOIN FattDocumenti ON %1.FattDocumento = FattDocumenti.FattDocumento"
                        " LEFT JOIN Pagamenti ON %1.Pagamento = Pagamenti.Pagamento"
                        " LEFT JOIN PagTipi ON Pagamenti.PagTipo = PagTipi.PagTipo"
                        " LEFT JOIN (SELECT 1 AS BolliTabella, TaBolli.* FROM TaBolli LIMIT 1) TaBolli ON 1 = 1"
                        " LEFT JOIN TabIva ON TaBolli.CodEseBollo = TabIva.Iva")
             .arg(t);
    s += QStringLiteral(" WHERE %1.NumRif = ? AND %1.Anno = ?").arg(t);
    return s;
}

bool scCalcPiedeFat::letturaTestata()
{
    m_etichetta = QStringLiteral("Lettura testata");
    if (m_dittaCorrente) {
        const Comune::DbDitta d = Comune::dittaCorrente();
        m_db = &d.db;
        m_chiave = d.chiave;
        m_menu = d.menu;
    }

    // Settings.
    MenuClient *m = menu();
    const auto var = [m](const char *nome) {
        return m ? m->LeggiVar(QString::fromLatin1(nome), QString()).toString() : QString();
    };
    const auto par = [m](const char *sezione, const char *chiave) {
        return m ? LeggiParPers(*m, QString::fromLatin1(sezione), QString::fromLatin1(chiave), QVariant(QString()))
                       .toString()
                 : QString();
    };
    m_gesTaglie = uguale(var("Mag.GesTaglie"), u"S");
    m_contoVenDef = var("CauCon.GruppoVen") + var("CauCon.MastroVen") + var("CauCon.ContoVen");
    m_gestVuoti = uguale(par("Fatture", "GestVuotiCauz"), u"S");
    obCassaPrevNoImpon = uguale(par("Tutti", "CassaPrevNoImpon"), u"S");

    // Table names come from the caller: only tables of the schema reach the SQL text.
    verificaTabella(osTabTesta, false);
    verificaTabella(osTabDett, false);
    verificaTabella(osTabLiv, true);
    verificaTabella(osTabSpese, true);

    const bool conScoPagSuDett = db().EsisteCampo(m_chiave, osTabTesta.trimmed(), QStringLiteral("ScoPagSuDett"));
    const QString sqlTestata = testoSql(QStringLiteral("T%1 %2").arg(int(conScoPagSuDett)).arg(osTabTesta),
                                        [&] { return SqlTestata(conScoPagSuDett); });
    // On PostgreSQL the header, the lines and what they need go to the server together: their
    // values are all known now, and a round trip costs more than reading a short answer.
    m_insieme.reset();
    if (db().Motore(m_chiave) == Motore::PostgreSQL) {
        const QSqlDatabase connessione = db().Database(m_chiave);
        if (LettorePg::disponibile(connessione)) {
            std::vector<LottoPg::Istruzione> istruzioni;
            istruzioni.push_back({sqlTestata, {m_numRif, m_anno}});
            if (m_gesTaglie && !vuoto(osTabLiv))
                istruzioni.push_back({sqlLivelli(), {m_numRif, m_anno}});
            istruzioni.push_back({sqlTabIva(), {}});
            istruzioni.push_back({sqlDettagli(), {m_numRif, m_anno}});
            if (!vuoto(osTabSpese))
                istruzioni.push_back({sqlSpese(), {m_anno, m_numRif}});
            m_insieme = std::make_unique<Calcoli::LettureInsieme>(connessione, std::move(istruzioni));
        }
    }
    Lettura r(db(), m_chiave, sqlTestata, {m_numRif, m_anno}, m_insieme.get());
    if (!r.prossima()) {
        AggErrPiede(0, QStringLiteral("Non è stata trovata la testata del doc. ") + QString::number(m_numRif)
                           + QStringLiteral(" ") + QString::number(m_anno));
        return false;
    }
    // A column the query does not select (by the kind of header table) reads blank or 0.
    const auto indice = [&r](const char *nome) {
        try {
            return r.colonna(nome);
        } catch (const ErroreDb &) {
            return -1;
        }
    };
    const auto testo = [&](const char *nome) {
        const int i = indice(nome);
        return i < 0 ? QString() : r.testo(i);
    };
    const auto numero = [&](const char *nome) {
        const int i = indice(nome);
        return i < 0 ? 0.0 : r.numero(i);
    };
    const auto importo = [&](const char *nome) {
        const int i = indice(nome);
        return i < 0 ? Valuta() : r.importo(i);
    };
    m_scoPagSuDett = uguale(testo("ScoPagSuDett"), u"S");
    m_regimeMargine = testo("RegimeMargine");
    const QString prezzi = testo("PrezziIvati");
    m_prezziIvati = uguale(prezzi, u"S") ? prezzi : QStringLiteral("N");
    m_numDec = static_cast<int16_t>(numero("NumDec"));
    m_moneta = testo("Moneta");
    m_tipoEffetto = testo("TipoEffetto");
    odAbbuono = importo("Abbuono");
    odAcconto = importo("Acconto");
    osScontoPag = testo("ScontoPag").trimmed();
    odScontoPag = osScontoPag.isEmpty() ? Valuta()
                                        : Valuta::daDouble(Calcoli::CalcPercSconto(osScontoPag, nullptr, 0, 6));
    Testa &t = *m_testa;
    t.bolli = testo("Bolli");
    t.segno = testo("Segno");
    t.addBolli = testo("AddBolli");
    t.numScad = static_cast<int>(numero("NumScad"));
    const int iData = indice("DataRif");
    t.dataRif = iData < 0 ? QDate() : r.data(iData);
    t.pagamento = testo("Pagamento");
    t.gruppoCli = testo("GruppoCli");
    t.mastroCli = testo("MastroCli");
    t.contoCli = testo("ContoCli");
    t.percRitAcc = numero("PercRitAcc");
    t.peso = numero("Peso");
    letturaBolli(r);
    return true;
}

// ---- "Lettura bolli"

// The stamp-duty columns of the header's row.
void scCalcPiedeFat::letturaBolli(const Lettura &r)
{
    m_etichetta = QStringLiteral("Lettura bolli");
    const Calcoli::Impostazioni &imp = stato().calcoli;
    const bool lire = Funzioni::UgualeTesto(m_moneta, imp.codLira);
    if (!lire && !Funzioni::UgualeTesto(m_moneta, imp.codEuro))
        return;
    if (r.nullo(r.colonna("BolliTabella")))
        return;
    const QString suff = lire ? QStringLiteral("Lire") : QString();
    const auto importo = [&r](const QString &campo) { return r.importo(r.colonna(campo)); };
    Bolli &b = *m_bolli;
    b.presenti = true;
    b.iva = r.testo("CodEseBollo");
    osGruppoBol = r.testo("GruppoBol");
    osMastroBol = r.testo("MastroBol");
    osContoBol = r.testo("ContoBol");
    b.conto = osGruppoBol + osMastroBol + osContoBol;
    b.percTratte = importo(QStringLiteral("PercBolloTratte"));
    b.maxNoBollo = importo(QStringLiteral("MaxNoBollo") + suff);
    b.bolloEsente = importo(QStringLiteral("BolloEsente") + suff);
    b.arrotond = importo(QStringLiteral("Arrotond") + suff);
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        // An empty limit counts as 0; no limit is above 99 999 999 999 999.
        const Valuta limite = importo(QStringLiteral("Sca") + n + QStringLiteral("BolRB") + suff);
        b.limite[static_cast<size_t>(i)] =
            Valuta::daVariant(Funzioni::Minimo({limite.aDouble(), QVariant(99999999999999.0)}));
        b.bollo[static_cast<size_t>(i)] = importo(QStringLiteral("Bollo") + n + QStringLiteral("RB") + suff);
    }
    b.tabellaLetta = true;
    b.ivaTabella = b.iva;
    b.datiTabella = datiIvaDa<DatiIva>(r, QStringLiteral("Iva"), QStringLiteral("IvaDescrizione"));
}

// ---- "Lettura Dettagli Normali"

QString scCalcPiedeFat::SqlDettagli(bool gestVuoti) const
{
    // The plain columns, in the line order only: the flags are compared and the lines put in
    // the tree's order in memory, where a case-insensitive comparison costs nothing next to the
    // engine's. The account comes joined (a blank part as empty), one value instead of three.
    const QString d = osTabDett.trimmed();
    QString s = QStringLiteral(
                    "SELECT %1.RigLiv, %1.TipoRiga, %1.SoggRitAcc, %1.Omaggio"
                    ", COALESCE(%1.GruppoVen, '') || COALESCE(%1.MastroVen, '') || COALESCE(%1.ContoVen, '')"
                    " AS ContoVenUnito, %1.CentroDiCosto, %1.CompGiornMens, %1.DataCompDa, %1.DataCompA, %1.Iva"
                    ", %1.BeneUsato, %1.ValTotale, %1.FlScontoPag, %1.ValUnitario, %1.ScontoTot, %1.Qta")
                    .arg(d);
    s += gestVuoti ? QStringLiteral(", Articoli.Cauzione AS ArtCauzione") : QStringLiteral(", NULL AS ArtCauzione");
    s += QStringLiteral(" FROM %1").arg(d);
    if (gestVuoti)
        s += QStringLiteral(" LEFT JOIN Articoli ON %1.Articolo = Articoli.Articolo").arg(d);
    s += QStringLiteral(" WHERE %1.NumRif = ? AND %1.Anno = ? ORDER BY %1.RigDet").arg(d);
    return s;
}

QString scCalcPiedeFat::SqlLivelli() const
{
    const QString l = osTabLiv.trimmed();
    return QStringLiteral("SELECT %1.RigLiv AS RigLiv, %1.Livello1 AS Livello1, %1.ValTotale AS ValTotale"
                          ", %1.ValUnitario AS ValUnitario, %1.Qta AS Qta FROM %1"
                          " WHERE %1.NumRif = ? AND %1.Anno = ? ORDER BY %1.RigLiv, %1.Livello1, %1.Livello2")
        .arg(l);
}

bool scCalcPiedeFat::letturaDettagli(bool calcRitAcc)
{
    m_etichetta = QStringLiteral("Lettura Dettagli Normali");
    const bool conLivelli = m_gesTaglie && !vuoto(osTabLiv);

    // Level rows by line: each one is a record of its own; a line without them is one record.
    struct Livello {
        QString livello1;
        Valuta valTotale, valUnitario;
        double qta = 0;
    };
    QHash<int, std::vector<Livello>> livelli;
    if (conLivelli) {
        Lettura r(db(), m_chiave, sqlLivelli(), {m_numRif, m_anno}, m_insieme.get());
        const int cRigLiv = r.colonna("RigLiv"), cLiv = r.colonna("Livello1"), cTot = r.colonna("ValTotale"),
                  cUnit = r.colonna("ValUnitario"), cQta = r.colonna("Qta");
        while (r.prossima())
            livelli[r.intero(cRigLiv)].push_back(
                {r.testo(cLiv), r.importo(cTot), r.importo(cUnit), r.numero(cQta)});
    }

    // The data of the VAT codes (a short table: read whole, in one go).
    QHash<QString, DatiIva> datiIva;
    {
        Lettura r(db(), m_chiave, sqlTabIva(), {}, m_insieme.get());
        const int cIva = r.colonna("Iva"), cAliq = r.colonna("Aliquota"), cTipo = r.colonna("TipoIva"),
                  cBreve = r.colonna("DescrizioneBreve"), cDescr = r.colonna("Descrizione"),
                  cMemo = r.colonna("DescrMemo"), cAppl = r.colonna("ApplBolloEse");
        while (r.prossima()) {
            DatiIva x;
            x.aliquota = r.importo(cAliq);
            x.tipoIva = r.testo(cTipo);
            x.descrizioneBreve = r.testo(cBreve);
            x.descrizione = r.testo(cDescr);
            x.descrMemo = r.testo(cMemo);
            x.applBolloEse = r.testo(cAppl);
            datiIva.insert(r.testo(cIva).toCaseFolded(), x);
        }
    }

    const int16_t numDec = m_numDec;
    const bool margine = uguale(m_regimeMargine, u"S");
    const bool arrUnit = stato().calcoli.arrUnitIntermedio;
    const bool soggettoPossibile = !odScontoPag.isZero() && !m_scoPagSuDett;
    // The percentages after each step of a cascade text, worked out once per text.
    QHash<QString, std::vector<double>> percentuali;
    const auto gradini = [&percentuali](const QString &sconto) -> const std::vector<double> & {
        auto it = percentuali.find(sconto);
        if (it == percentuali.end()) {
            std::vector<double> p;
            QString s;
            const QStringList parti = Funzioni::Dividi(sconto, QStringLiteral("+"));
            for (const QString &parte : parti) {
                s += parte;
                p.push_back(Calcoli::CalcPercSconto(s, nullptr, 0, 6));
                s += QStringLiteral("+");
            }
            it = percentuali.insert(sconto, p);
        }
        return *it;
    };

    // The lines, read in their own order.
    enum Omaggio { NoOmaggio = 0, OmaggioI = 1, OmaggioS = 2, AltroOmaggio = 3 };
    struct Riga {
        int rigLiv = 0;
        int omaggio = AltroOmaggio;
        bool ivaNulla = false;
        bool flScontoPag = false;
        bool cauzione = false;
        QString conto, cdc, competenza, codIva, bene, sconto;
        Valuta valTotale, valUnitario;
        double qta = 0;
        int rangoIva = 0;  // the code's place among the document's codes
    };
    std::vector<Riga> righe;  // pointers to its lines are taken once all are read
    bool trovate = false;
    {
        Lettura r(db(), m_chiave, sqlDettagli(), {m_numRif, m_anno}, m_insieme.get());
        if (r.righe() > 0)
            righe.reserve(static_cast<size_t>(r.righe()));
        const int cRigLiv = r.colonna("RigLiv"), cTipo = r.colonna("TipoRiga"), cSogg = r.colonna("SoggRitAcc"),
                  cOmaggio = r.colonna("Omaggio"), cConto = r.colonna("ContoVenUnito"), cCdc = r.colonna("CentroDiCosto"),
                  cComp = r.colonna("CompGiornMens"), cDa = r.colonna("DataCompDa"), cA = r.colonna("DataCompA"),
                  cIva = r.colonna("Iva"), cBene = r.colonna("BeneUsato"), cTot = r.colonna("ValTotale"),
                  cFlSco = r.colonna("FlScontoPag"), cUnit = r.colonna("ValUnitario"),
                  cSconto = r.colonna("ScontoTot"), cQta = r.colonna("Qta"), cCauz = r.colonna("ArtCauzione");
        while (r.prossima()) {
            // With level rows only goods lines take part, so a document of descriptions only has
            // no lines.
            const char16_t tipo = r.lettera(cTipo);
            const bool merce = tipo == u'A' || tipo == u'M';
            if (conLivelli && !merce)
                continue;
            trovate = true;
            // 1. Only goods lines, and in the withholding-base run only those subject to it.
            if (!merce || (calcRitAcc && r.lettera(cSogg) != u'S'))
                continue;
            // Each value is read once, and only where it is used: every read costs the driver
            // a conversion.
            Riga &x = righe.emplace_back();
            if (conLivelli)
                x.rigLiv = r.intero(cRigLiv);
            // 2. Gift kind.
            const char16_t omaggio = r.lettera(cOmaggio);
            x.omaggio = omaggio == u'N'   ? NoOmaggio
                        : omaggio == u'I' ? OmaggioI
                        : omaggio == u'S' ? OmaggioS
                                                 : AltroOmaggio;
            // 3. Account (joined as it is stored: a blank one takes the default later) and cost
            // centre.
            x.conto = r.testo(cConto);
            x.cdc = r.testo(cCdc);
            // 4. Accrual.
            const QString compGiornMens = r.testo(cComp);
            if (!vuoto(compGiornMens)) {
                const QDate da = r.data(cDa);
                const QDate a = r.data(cA);
                if (da.isValid())
                    x.competenza = compGiornMens + da.toString(QStringLiteral("dd/MM/yyyy"))
                                   + (a.isValid() ? a.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            }
            x.ivaNulla = r.nullo(cIva);
            if (!x.ivaNulla)
                x.codIva = r.testo(cIva);
            if (margine)
                x.bene = r.testo(cBene);
            x.flScontoPag = soggettoPossibile && r.lettera(cFlSco) == u'S';
            x.cauzione = m_gestVuoti && r.lettera(cCauz) == u'S';
            x.sconto = r.testo(cSconto);
            x.valTotale = r.importo(cTot);
            x.valUnitario = r.importo(cUnit);
            x.qta = r.numero(cQta);
        }
    }
    // The order the tree's nodes are created in: VAT code (Null first, then without regard to
    // case, as the column compares), account (as stored), line (kept by the stable sort).
    // A document has a handful of codes and many lines: the codes are ranked once, and the lines
    // sort on the ranks (codes equal without regard to case share one).
    {
        QHash<QString, int> rango;
        const QString *precedente = nullptr;  // lines of one code mostly come together
        for (const Riga &x : righe)
            if (!x.ivaNulla && !(precedente && *precedente == x.codIva)) {
                rango.insert(x.codIva, 0);
                precedente = &x.codIva;
            }
        std::vector<QString> codici(rango.keyBegin(), rango.keyEnd());
        std::sort(codici.begin(), codici.end(),
                  [](const QString &a, const QString &b) { return confrontoSenzaMaiuscole(a, b) < 0; });
        int posto = 0;
        for (size_t i = 0; i < codici.size(); ++i) {
            if (i > 0 && confrontoSenzaMaiuscole(codici[i - 1], codici[i]) != 0)
                ++posto;
            rango[codici[i]] = posto;
        }
        precedente = nullptr;
        int rangoPrecedente = 0;
        for (Riga &x : righe)
            if (!x.ivaNulla) {
                if (!(precedente && *precedente == x.codIva)) {
                    rangoPrecedente = rango.value(x.codIva);
                    precedente = &x.codIva;
                }
                x.rangoIva = rangoPrecedente;
            }
    }
    std::vector<const Riga *> ordine;
    ordine.reserve(righe.size());
    for (const Riga &x : righe)
        ordine.push_back(&x);
    std::stable_sort(ordine.begin(), ordine.end(), [](const Riga *a, const Riga *b) {
        if (a->ivaNulla != b->ivaNulla)
            return a->ivaNulla;
        if (a->rangoIva != b->rangoIva)
            return a->rangoIva < b->rangoIva;
        return QStringView(a->conto).compare(QStringView(b->conto)) < 0;
    });

    // The nodes of the previous record: the records come grouped by code and account.
    scIva *iva = nullptr;
    QString chiaveIva;
    scControP *nodoContoCorrente = nullptr;
    scControPCDCComp *nodoCdc = nullptr;
    const std::vector<Livello> nessunLivello(1);

    oiNumSconti = 0;
    for (const Riga *riga : ordine) {
        const Riga &x = *riga;
        const int omaggio = x.omaggio;
        if (omaggio == OmaggioI)
            obOmaSIvaPres = true;
        else if (omaggio == OmaggioS)
            obOmaTotPres = true;
        const QString &conto = x.conto.isEmpty() ? m_contoVenDef : x.conto;
        const QString &cdc = x.cdc;
        const QString &competenza = x.competenza;
        // 5. VAT key: used goods of a margin-scheme document have a node of their own.
        const QString &codIva = x.codIva;
        QString chiave = codIva;
        if (margine && !vuoto(x.bene))
            chiave = codIva + QStringLiteral("~§") + x.bene;
        // 8. Nodes (the same as the previous record's, most of the time).
        if (!iva || !stesso(chiave, chiaveIva)) {
            iva = &nodoIva(chiave, datiIva.value(codIva.toCaseFolded()));
            chiaveIva = chiave;
            nodoContoCorrente = nullptr;
        }
        if (!nodoContoCorrente || !stesso(nodoContoCorrente->osConto, conto)) {
            nodoConto(*iva, conto, cdc, competenza);
            nodoContoCorrente = &iva->ogControp(conto);
            nodoCdc = nullptr;
        }
        if (!nodoCdc || !stesso(nodoCdc->osCentroDiCosto, cdc) || !stesso(nodoCdc->osCompetenza, competenza)) {
            if (!nodoContoCorrente->obCdcCompEsiste(cdc, competenza))
                nodoContoCorrente->AddCdcComp(cdc, competenza);
            nodoCdc = &nodoContoCorrente->ogCdcComp(cdc, competenza);
        }
        // 9, 10. Subject to the footer payment discount, and the amount the value goes to.
        const bool soggetto = soggettoPossibile && x.flScontoPag;
        CampoImporto campo;
        if (omaggio == OmaggioI)
            campo = soggetto ? &ImportiIva::odSValOmaggioPerSco : &ImportiIva::odSValOmaggio;
        else if (omaggio == OmaggioS)
            campo = &ImportiIva::odSValOmaggioT;
        else
            campo = soggetto ? &ImportiIva::odSValPerSco : &ImportiIva::odSVal;
        // Goods: every line that is no gift ("N", blank or any other kind), unless it is a returnable
        // deposit under the deposit setting.
        const bool beni = omaggio != OmaggioI && omaggio != OmaggioS && !x.cauzione;
        const QString &sconto = x.sconto;
        const bool conSconto = !vuoto(sconto) && QStringView(sconto).trimmed() != u"0";
        const Valuta valTotale = x.valTotale;
        const Valuta valUnitario = x.valUnitario;
        const double qta = x.qta;

        // One record per level row, or the line alone.
        const auto it = conLivelli ? livelli.constFind(x.rigLiv) : livelli.constEnd();
        const std::vector<Livello> &record = it != livelli.constEnd() ? *it : nessunLivello;
        for (const Livello &liv : record) {
            // 7. The level row's value when the record is a level row; rounded to the currency.
            const bool rigaLivello = conLivelli && !liv.livello1.isEmpty();
            const Valuta valore = arrotondaV(rigaLivello ? liv.valTotale : valTotale);
            const auto aiNodi = [&](CampoImporto c) {
                iva->*c += valore;
                nodoContoCorrente->*c += valore;
                nodoCdc->*c += valore;
            };
            aiNodi(campo);
            if (!beni)
                continue;
            aiNodi(&ImportiIva::odMerce);

            // Per-discount goods: each level of the line's cascade discount. A level row counts with
            // its own quantity (the line's would count the line once per level row).
            const Valuta unitario = rigaLivello ? liv.valUnitario : valUnitario;
            const double u = unitario.aDouble();
            const double q = rigaLivello ? liv.qta : qta;
            const double pieno = totalePieno(unitario, q, numDec);
            if (conSconto) {
                const std::vector<double> &perc = gradini(sconto);
                const auto livelliRiga = static_cast<int16_t>(perc.size() + 1);
                iva->PrepMerceSco(livelliRiga);
                for (int16_t i = 2; i <= iva->oiNumSconti; ++i) {
                    // Level i: the line after its first i - 1 steps (all of them beyond its own).
                    double v = Calcoli::CalcTotRiga(u, q, perc[static_cast<size_t>(std::min<int>(i, livelliRiga) - 2)],
                                                    arrUnit, numDec);
                    if (!arrUnit)
                        v = arrotonda(v);
                    iva->odMerceSco(i, iva->odMerceSco(i) + v);
                }
            } else {
                if (iva->oiNumSconti == 0)
                    iva->PrepMerceSco(1);
                if (iva->oiNumSconti >= 2) {
                    const double v = arrotonda(pieno);
                    for (int16_t i = 2; i <= iva->oiNumSconti; ++i)
                        iva->odMerceSco(i, iva->odMerceSco(i) + v);
                }
            }
            iva->odMerceSco(1, iva->odMerceSco(1) + pieno);
        }
    }
    if (!trovate) {
        if (obErrNoDett)
            AggErrPiede(0, QStringLiteral("Documento senza dettagli: ") + QString::number(m_numRif)
                               + QStringLiteral(" ") + QString::number(m_anno));
        return false;
    }

    // Goods base: each code's goods, net of VAT code by code in a VAT-inclusive document.
    m_totMerceNetto = Valuta();
    for (const scIva &n : ogIve.ocCollIva)
        m_totMerceNetto += ivato() ? Valuta::daDouble(Calcoli::ScorporaIva(n.odMerce.aDouble(), n.odAliquota.aDouble(),
                                                                          numDec))
                                   : n.odMerce;
    return true;
}

// ---- "Lettura Spese"

// A row that does not carry its own fund mark or account (the expense rows the program writes carry
// only their amounts) takes those of its expense code, so a fund contribution is always booked as one.
QString scCalcPiedeFat::SqlSpese() const
{
    const QString t = osTabSpese.trimmed();
    return QStringLiteral(
               "SELECT %1.SoggRitAcc AS SoggRitAcc"
               ", COALESCE(%1.CassaPrev, Spese.CassaPrev) AS CassaPrev"
               ", %1.TipoAddebito AS RigaTipoAddebito"
               ", %1.Iva AS Iva, %1.Percentuale AS Percentuale, %1.ImportoMax AS ImportoMax"
               ", %1.ImportoMin AS ImportoMin, %1.Importo AS Importo, %1.Riga AS Riga"
               ", COALESCE(%1.Gruppo, Spese.Gruppo) AS RigaGruppo, COALESCE(%1.Mastro, Spese.Mastro) AS RigaMastro"
               ", COALESCE(%1.Conto, Spese.Conto) AS RigaConto"
               ", Spese.Gruppo AS SpeseGruppo, Spese.Mastro AS SpeseMastro, Spese.Conto AS SpeseConto"
               ", Spese.AddebitoIva AS AddebitoIva, Spese.RifStampa AS RifStampa"
               ", Spese.TipoAddebito AS TipoAddebito, Spese.SoggScontoPagam AS SoggScontoPagam"
               ", Spese.ImportoLire AS SpeseImportoLire, Spese.ImportoMin AS SpeseImportoMin"
               ", Spese.ImportoMax AS SpeseImportoMax, Spese.Percentuale AS SpesePercentuale"
               ", TabIva.Aliquota AS Aliquota, TabIva.DescrizioneBreve AS DescrizioneBreve"
               ", TabIva.Descrizione AS DescrizioneIva, TabIva.DescrMemo AS DescrMemo, TabIva.TipoIva AS TipoIva"
               ", TabIva.ApplBolloEse AS ApplBolloEse"
               " FROM %1 LEFT JOIN TabIva ON %1.Iva = TabIva.Iva LEFT JOIN Spese ON %1.Spesa = Spese.Spesa"
               " WHERE %1.Anno = ? AND %1.NumRif = ?"
               " ORDER BY %1.Iva NULLS FIRST"
               ", COALESCE(Spese.Gruppo, '') || COALESCE(Spese.Mastro, '') || COALESCE(Spese.Conto, ''), %1.Riga")
        .arg(t);
}

void scCalcPiedeFat::letturaSpese(bool calcRitAcc)
{
    m_cassaPrevPresente = false;
    m_etichetta = QStringLiteral("Lettura Spese");
    m_bolli->spesaScad = false;
    if (!vuoto(osTabSpese)) {
        Lettura r(db(), m_chiave, sqlSpese(), {m_anno, m_numRif}, m_insieme.get());
        while (r.prossima()) {
            // Rows of the run: not the pension-fund contributions; in the withholding-base run
            // only the rows subject to withholding.
            if (calcRitAcc && !uguale(r.testo("SoggRitAcc"), u"S"))
                continue;
            if (uguale(r.testo("CassaPrev"), u"S")) {
                m_cassaPrevPresente = true;  // booked by the withholding step
                continue;
            }

            // A collection charge per due date is charged by the stamp-duty step on each due date
            // of a bill of exchange; here it only hands over its data.
            if (uguale(r.testo("RigaTipoAddebito"), u"T")) {
                if (QStringView(m_tipoEffetto).trimmed() == u"3") {
                    Bolli &b = *m_bolli;
                    b.presenti = true;
                    b.spesaScad = true;
                    b.iva = r.testo("Iva");
                    osGruppoBol = r.testo("SpeseGruppo");
                    osMastroBol = r.testo("SpeseMastro");
                    osContoBol = r.testo("SpeseConto");
                    b.conto = osGruppoBol + osMastroBol + osContoBol;
                    b.percTratte = Valuta::daDouble(r.numero("Percentuale"));
                    b.arrotond = r.importo("SpeseImportoLire");
                    b.tipoArrot = r.testo("SoggScontoPagam");
                    if (uguale(b.tipoArrot, u"N"))
                        b.tipoArrot = QStringLiteral("5");
                    b.minimo = r.numero("SpeseImportoMin");
                    b.massimo = r.numero("SpeseImportoMax");
                }
                continue;
            }

            const RigaSpesa s = rigaSpesa(r, [this](Valuta v) { return arrotondaV(v); });

            // The amount by the kind of charge.
            const QString tipo = r.testo("TipoAddebito");
            Valuta importo;
            if (uguale(tipo, u"P") || uguale(tipo, u"S")) {
                if (uguale(tipo, u"P"))
                    importo = arrotondaV(r.numero("Percentuale") * m_totMerceNetto.aDouble() / 100);
                else
                    importo = arrotondaV(m_testa->peso * r.importo("Importo").aDouble());
                importo = entroLimiti(importo, s);
                ogSpesePerc.Valore(QString::number(static_cast<qint64>(r.numero("Riga"))), true, importo);
            } else if (fissoApplicabile(m_totMerceNetto, s)) {
                // A fixed charge applies only within its range of the goods base.
                importo = arrotondaV(r.importo("Importo"));
            }

            // Nodes.
            scIva &iva = nodoIva(s.codIva, datiIvaDa<DatiIva>(r, QString(), QStringLiteral("DescrizioneIva"),
                                                               s.daRipartire));
            nodoConto(iva, s.conto, Vuoto, Vuoto);

            // The payment discount: already in the amount when it goes in the lines, left to the
            // footer otherwise.
            const bool soggetta = !odScontoPag.isZero() && uguale(r.testo("SoggScontoPagam"), u"S");
            if (soggetta && m_scoPagSuDett)
                importo = Valuta::daDouble(
                    Calcoli::ApplicaSconto(importo.aDouble(), odScontoPag.aDouble(), m_numDec, true));
            aggiungi(iva, soggetta && !m_scoPagSuDett ? &ImportiIva::odSValSpesePerSco : &ImportiIva::odSValSpese,
                     s.conto, Vuoto, Vuoto, importo);
            sommaSpesa(ogSpese, odTotSpese, s.rifStampa, importo);
        }
    }
    if (ivato())
        CalcIvSpese(m_numDec);
    if (!ogIve.obEsiste(CodiceDaRipartire))
        CalcScontoPag(m_prezziIvati, m_numDec);
    CalcIvaPiede(m_prezziIvati, m_numDec);
}

void scCalcPiedeFat::CalcIvSpese(int16_t piNumDec)
{
    for (scIva &iva : ogIve.ocCollIva) {
        const auto lordo = [&](Valuta netto) {
            if (iva.obIvaEsente)
                return netto;
            return netto + Valuta::daDouble(Calcoli::CalcImposta(netto.aDouble(), iva.odAliquota.aDouble(), piNumDec));
        };
        perNodiSpese(iva, [&](ImportiIva &n) {
            n.odSValIvSpese = lordo(n.odSValSpese);
            n.odSValIvSpesePerSco = lordo(n.odSValSpesePerSco);
        });
    }
}

// ---- Payment discount

void scCalcPiedeFat::CalcScontoPag(const QString &psPrezziIvati, int16_t piNumDec)
{
    obApplScontoPag = false;
    if (odScontoPag.isZero() || m_scoPagSuDett)
        return;
    m_etichetta = QStringLiteral("Calcolo sconto pagamento");
    const double perc = odScontoPag.aDouble();
    // The rounding falls on the discounted amount; the discount is the rest.
    const auto sconto = [&](Valuta base) {
        return base - Valuta::daDouble(Calcoli::ApplicaSconto(base.aDouble(), perc, piNumDec, true));
    };
    // The expense discount is taken on the expenses with their VAT in a VAT-inclusive document,
    // and decided on that same base.
    const CampoImporto baseSpese =
        uguale(psPrezziIvati, u"S") ? &ImportiIva::odSValIvSpesePerSco : &ImportiIva::odSValSpesePerSco;
    for (scIva &iva : ogIve.ocCollIva) {
        if (iva.odSValPerSco > Valuta()) {
            obApplScontoPag = true;
            const auto merce = [&](ImportiIva &n) {
                n.odScoPagam = sconto(n.odSValPerSco);
                n.odScoPagamOmaggio = sconto(n.odSValOmaggioPerSco);
            };
            merce(iva);
            for (scControP &conto : iva.ocCollControPte) {
                merce(conto);
                for (scControPCDCComp &cdc : conto.ocCdcCompetenza)
                    merce(cdc);
            }
        }
        if (iva.*baseSpese > Valuta()) {
            obApplScontoPag = true;
            perNodiSpese(iva, [&](ImportiIva &n) { n.odScoPagamSpese = sconto(n.*baseSpese); });
        }
    }
}

// ---- VAT

void scCalcPiedeFat::CalcIvaPiede(const QString &psPrezziIvati, int16_t piNumDec)
{
    m_etichetta = QStringLiteral("Calcolo IVA");
    odTotIva = Valuta();
    const bool lordi = uguale(psPrezziIvati, u"S");
    const auto netto = [](const ImportiIva &n) {
        return n.odSVal + n.odSValSpese + (n.odSValPerSco - n.odScoPagam) + n.odSValOmaggio
               + (n.odSValOmaggioPerSco - n.odScoPagamOmaggio) + (n.odSValSpesePerSco - n.odScoPagamSpese)
               + n.odSValOmaggioT;
    };
    const auto lordo = [](const ImportiIva &n) {
        return n.odSVal + n.odSValIvSpese + (n.odSValPerSco - n.odScoPagam) + n.odSValOmaggio
               + (n.odSValOmaggioPerSco - n.odScoPagamOmaggio) + (n.odSValIvSpesePerSco - n.odScoPagamSpese)
               + n.odSValOmaggioT;
    };
    const auto imposta = [piNumDec](Valuta imponibile, const scIva &iva) {
        return Valuta::daDouble(Calcoli::CalcImposta(imponibile.aDouble(), iva.odAliquota.aDouble(), piNumDec));
    };
    const auto scorpora = [piNumDec](Valuta lordo, const scIva &iva) {
        return Valuta::daDouble(Calcoli::ScorporaIva(lordo.aDouble(), iva.odAliquota.aDouble(), piNumDec));
    };
    // The five outputs of one node, with the rate and exemption of its VAT code.
    const auto calcola = [&](ImportiIva &n, const scIva &iva) {
        if (iva.obIvaEsente) {
            n.odImpon = netto(n);
            n.odImpos = Valuta();
            n.odTotImpoImpos = n.odImpon;
            n.odImpOmaggioT = n.odSValOmaggioT;
            n.odIvaOmaggioT = Valuta();
        } else if (!lordi) {
            n.odImpon = netto(n);
            n.odImpos = imposta(n.odImpon, iva);
            n.odTotImpoImpos = n.odImpon + n.odImpos;
            n.odIvaOmaggioT = imposta(n.odSValOmaggioT, iva);
            n.odImpOmaggioT = n.odSValOmaggioT;
        } else {
            n.odTotImpoImpos = lordo(n);
            n.odImpon = scorpora(n.odTotImpoImpos, iva);
            n.odImpos = n.odTotImpoImpos - n.odImpon;
            n.odImpOmaggioT = scorpora(n.odSValOmaggioT, iva);
            n.odIvaOmaggioT = n.odSValOmaggioT - n.odImpOmaggioT;
        }
    };
    const auto somma = [piNumDec](Valuta a, Valuta b) {
        return Valuta::daDouble(Funzioni::Arrotonda((a + b).aDouble(), QStringLiteral("A"), 1, -piNumDec));
    };

    for (scIva &iva : ogIve.ocCollIva) {
        iva.obForzato = false;
        calcola(iva, iva);
        if (lordi && !iva.obIvaEsente)
            iva.obForzato = ConfrValArrot(imposta(iva.odImpon, iva), iva.odImpos) != 0;
        if (!iva.obIvaEsente)
            odTotIva += iva.odImpos;
        iva.odBaseScoPagam = iva.odSValPerSco + iva.odSValOmaggioPerSco
                             + (lordi ? iva.odSValIvSpesePerSco : iva.odSValSpesePerSco);
        iva.odTotScoPagam = iva.odScoPagam + iva.odScoPagamOmaggio + iva.odScoPagamSpese;

        // Accounts: the sums of their cost-centre nodes, each computed on its own.
        Valuta totImpon, totImpos, totImponPrima, totImposPrima;
        scControP *ultimo = nullptr;
        for (scControP &conto : iva.ocCollControPte) {
            Valuta impon, impos, totImpoImpos, ivaOmaggioT, impOmaggioT;
            for (scControPCDCComp &cdc : conto.ocCdcCompetenza) {
                calcola(cdc, iva);
                impon = somma(impon, cdc.odImpon);
                impos = somma(impos, cdc.odImpos);
                totImpoImpos = somma(totImpoImpos, cdc.odTotImpoImpos);
                ivaOmaggioT = somma(ivaOmaggioT, cdc.odIvaOmaggioT);
                impOmaggioT = somma(impOmaggioT, cdc.odImpOmaggioT);
            }
            conto.odImpon = impon;
            conto.odImpos = impos;
            conto.odTotImpoImpos = totImpoImpos;
            conto.odIvaOmaggioT = ivaOmaggioT;
            conto.odImpOmaggioT = impOmaggioT;
            totImponPrima = totImpon;
            totImposPrima = totImpos;
            totImpon += conto.odImpon;
            totImpos += conto.odImpos;
            ultimo = &conto;
        }
        if (!ultimo)
            continue;

        // The accounts must add up to the code: the last one takes the difference, and one of
        // its cost-centre nodes with it.
        Valuta d, e;
        if (totImpon != iva.odImpon) {
            d = totImpon - iva.odImpon;
            ultimo->odImpon = iva.odImpon - totImponPrima;
        }
        if (totImpos != iva.odImpos) {
            e = totImpos - iva.odImpos;
            ultimo->odImpos = iva.odImpos - totImposPrima;
        }
        if (!d.isZero() || !e.isZero()) {
            scControPCDCComp *scelto = nullptr;
            for (scControPCDCComp &cdc : ultimo->ocCdcCompetenza)
                if (ConfrValArrot(cdc.odImpon - d, Valuta()) != -1 && ConfrValArrot(cdc.odImpos - e, Valuta()) != -1) {
                    scelto = &cdc;
                    break;
                }
            if (!scelto && !ultimo->ocCdcCompetenza.vuota())
                scelto = &*ultimo->ocCdcCompetenza.begin();
            if (scelto) {
                scelto->odImpon -= d;
                scelto->odImpos -= e;
            }
        }
    }
}

// ---- "Ripartizione IVA spese"

void scCalcPiedeFat::ripartizioneIvaSpese()
{
    m_etichetta = QStringLiteral("Ripartizione IVA spese");
    const auto pseudo = [](const scIva &iva) { return Funzioni::UgualeTesto(iva.osIva, CodiceDaRipartire); };
    obFattEsente = true;
    scIva *primo = nullptr;
    Valuta totale;  // the base of the incidences; a negative taxable amount takes no part in it
    for (scIva &iva : ogIve.ocCollIva) {
        if (pseudo(iva))
            continue;
        if (!iva.obIvaEsente)
            obFattEsente = false;
        if (!primo)
            primo = &iva;
        if (iva.odImpon > Valuta())
            totale += iva.odImpon;
    }
    scIva *daRipartire = ogIve.ocCollIva.trova(CodiceDaRipartire);
    if (!daRipartire)
        return;
    if (!primo)
        throw ErroreCalcolo(ErroreCalcolo::ArgomentoNonValido,
                            QStringLiteral("Nessun codice IVA su cui ripartire le spese"));

    // The receiving codes and their incidences.
    std::vector<std::pair<scIva *, Valuta>> quote;
    const Valuta cento = Valuta::daIntero(100);
    if (obFattEsente) {
        // Every code exempt: the first one takes it all.
        quote.emplace_back(primo, cento);
    } else {
        Valuta somma, sommaPrima;
        scIva *ultimo = nullptr;
        for (scIva &iva : ogIve.ocCollIva) {
            if (pseudo(iva) || iva.obIvaEsente || iva.odImpon < Valuta())
                continue;
            iva.odIncid = Valuta::daDouble(Funzioni::Arrotonda(Funzioni::CalcImporto(iva.odImpon.per(100), totale),
                                                               QStringLiteral("A"), 1, -3));
            sommaPrima = somma;
            somma += iva.odIncid;
            ultimo = &iva;
        }
        if (!ultimo) {
            // Every non-exempt code has a negative taxable amount: the first of them takes it all.
            for (scIva &iva : ogIve.ocCollIva)
                if (!pseudo(iva) && !iva.obIvaEsente) {
                    ultimo = &iva;
                    break;
                }
            sommaPrima = Valuta();
            somma = Valuta();
        }
        if (cento - somma >= Valuta::daGrezzo(1))
            ultimo->odIncid = cento - sommaPrima;
        for (scIva &iva : ogIve.ocCollIva)
            if (!pseudo(iva) && iva.odIncid > Valuta())
                quote.emplace_back(&iva, iva.odIncid);
    }

    const bool lordi = ivato();
    for (const auto &[t, incid] : quote) {
        scIva &ricevente = *t;
        const Valuta i = incid;
        const auto quota = [&](Valuta a) { return arrotondaV(a.per(i).aDouble() / 100); };
        const auto conIva = [&](Valuta s) {
            if (ricevente.obIvaEsente)
                return s;
            return s + Valuta::daDouble(
                           Calcoli::CalcImposta(s.aDouble(), ricevente.odAliquota.aDouble(), m_numDec));
        };
        const scIva &p = *daRipartire;
        ricevente.odSVal += quota(p.odSVal);
        ricevente.odSValPerSco += quota(p.odSValPerSco);
        if (lordi) {
            const Valuta s = quota(p.odSValIvSpese);
            const Valuta sPerSco = quota(p.odSValIvSpesePerSco);
            ricevente.odSpeseRipart += s;
            ricevente.odSValIvSpese += conIva(s);
            ricevente.odSValIvSpesePerSco += conIva(sPerSco);
            ricevente.odSpeseRipart += conIva(sPerSco);
            if (ricevente.obIvaEsente) {
                // On an exempt code the amounts with VAT are the plain ones, which its VAT reads.
                ricevente.odSValSpese += s;
                ricevente.odSValSpesePerSco += sPerSco;
            }
        } else {
            const Valuta s = quota(p.odSValSpese);
            const Valuta sPerSco = quota(p.odSValSpesePerSco);
            ricevente.odSValSpese += s;
            ricevente.odSValSpesePerSco += sPerSco;
            ricevente.odSpeseRipart += s + sPerSco;
        }
        for (const scControP &x : p.ocCollControPte) {
            nodoConto(ricevente, x.osConto, Vuoto, Vuoto);
            const auto aggiungiConto = [&](CampoImporto campo, Valuta importo) {
                ricevente.odCP(campo, x.osConto, true, Vuoto, Vuoto) += importo;
                ricevente.odCP(campo, x.osConto, false, Vuoto, Vuoto) += importo;
            };
            aggiungiConto(&ImportiIva::odSVal, quota(x.odSVal));
            aggiungiConto(&ImportiIva::odSValPerSco, quota(x.odSValPerSco));
            if (lordi) {
                // The accounts keep the VAT of their share, as the code does.
                const Valuta s = quota(x.odSValIvSpese);
                const Valuta sPerSco = quota(x.odSValIvSpesePerSco);
                aggiungiConto(&ImportiIva::odSValIvSpese, conIva(s));
                aggiungiConto(&ImportiIva::odSValIvSpesePerSco, conIva(sPerSco));
                if (ricevente.obIvaEsente) {
                    aggiungiConto(&ImportiIva::odSValSpese, s);
                    aggiungiConto(&ImportiIva::odSValSpesePerSco, sPerSco);
                }
            } else {
                aggiungiConto(&ImportiIva::odSValSpese, quota(x.odSValSpese));
                aggiungiConto(&ImportiIva::odSValSpesePerSco, quota(x.odSValSpesePerSco));
            }
        }
    }

    ogIve.ocCollIva.Remove(CodiceDaRipartire);
    CalcScontoPag(m_prezziIvati, m_numDec);
    CalcIvaPiede(m_prezziIvati, m_numDec);
}

// ---- "Calcola ritenuta d'acconto"

void scCalcPiedeFat::CalcRitAcc(double pdPercRitAcc, int16_t piNumDec)
{
    scCalcPiedeFat base;
    base.m_dittaCorrente = m_dittaCorrente;
    base.m_db = m_db;
    base.m_chiave = m_chiave;
    base.m_menu = m_menu;
    base.osTabTesta = osTabTesta;
    base.osTabDett = osTabDett;
    base.osTabLiv = osTabLiv;
    base.osTabSpese = osTabSpese;
    base.obErrNoDett = obErrNoDett;
    base.CalcPiedeFat(m_anno, m_numRif, true, -1);
    if (base.oiNumErrori > 0) {
        // Totals without their withholding tax must not be stored: the errors are this run's.
        osErrori += base.osErrori + QStringLiteral("Totali ritenuta d'acconto non aggiornati") + QStringLiteral("\r\n");
        oiNumErrori = static_cast<int16_t>(std::min<int>(oiNumErrori + base.oiNumErrori, INT16_MAX));
        throw FineCalcolo();
    }
    odTotImpRitAcc = base.odTotImponibile + base.odTotEsente;
    odTotImpRitAccEff = odTotImpRitAcc;
    const double ritenuta = Calcoli::CalcImpRitAcc(odTotImpRitAccEff, pdPercRitAcc, piNumDec);
    odRitAcc = Valuta::daDouble(Funzioni::Arrotonda(ritenuta, QStringLiteral("A"), 1, -piNumDec));
}

void scCalcPiedeFat::calcolaRitenuta(double percRitAcc)
{
    const double aliquota = percRitAcc >= 0 ? percRitAcc : m_testa->percRitAcc;
    m_etichetta = QStringLiteral("Calcola ritenuta d'acconto");
    const bool conRitenuta = ConfrValArrot(aliquota, 0.0) == 1;
    if (conRitenuta) {
        CalcRitAcc(aliquota, m_numDec);
    } else {
        odRitAcc = odTotImpRitAcc = odTotImpRitAccEff = Valuta();
    }
    ouPercCassaPrev = Valuta();
    ouTotCassaPrev = Valuta();
    // The expense rows were read: without contribution rows there is nothing to read again.
    if (vuoto(osTabSpese) || !m_cassaPrevPresente)
        return;

    Lettura r(db(), m_chiave, sqlSpese(), {m_anno, m_numRif});
    bool trovata = false;
    bool baseCalcolata = conRitenuta;
    while (r.prossima()) {
        if (!uguale(r.testo("CassaPrev"), u"S"))
            continue;
        trovata = true;
        const RigaSpesa s = rigaSpesa(r, [this](Valuta v) { return arrotondaV(v); });
        // Without withholding tax the base is still needed for the contributions: one inner run
        // gives it (it is the same for every row).
        if (!baseCalcolata) {
            CalcRitAcc(aliquota, m_numDec);
            baseCalcolata = true;
        }

        Valuta importo;
        if (uguale(r.testo("TipoAddebito"), u"I") && !obCassaPrevNoImpon) {
            // A fixed amount within a band of the goods base.
            if (fissoApplicabile(m_totMerceNetto, s))
                importo = arrotondaV(r.importo("Importo"));
            ouPercCassaPrev = Valuta::daDouble(r.numero("SpesePercentuale"));
        } else {
            // A percentage of the withholding base.
            const double perc = r.numero("Percentuale");
            ouPercCassaPrev = Valuta::daDouble(perc);
            importo = entroLimiti(arrotondaV(perc * odTotImpRitAcc.aDouble() / 100), s);
            ogSpesePerc.Valore(QString::number(static_cast<qint64>(r.numero("Riga"))), true,
                               obCassaPrevNoImpon ? Valuta() : importo);
        }
        ouTotCassaPrev += importo;
        osCassaPrevGruppo = r.testo("RigaGruppo");
        osCassaPrevMastro = r.testo("RigaMastro");
        osCassaPrevConto = r.testo("RigaConto");
        if (obCassaPrevNoImpon)
            continue;

        // A taxable contribution is an expense of the document, outside the payment discount.
        scIva &iva = nodoIva(s.codIva,
                             datiIvaDa<DatiIva>(r, QString(), QStringLiteral("DescrizioneIva"), s.daRipartire));
        nodoConto(iva, s.conto, Vuoto, Vuoto);
        aggiungi(iva, &ImportiIva::odSValSpese, s.conto, Vuoto, Vuoto, importo);
        if (ivato()) {
            // Only the new amount is grossed up: the shares spread before keep theirs.
            Valuta lordo = importo;
            if (!iva.obIvaEsente)
                lordo += Valuta::daDouble(
                    Calcoli::CalcImposta(importo.aDouble(), iva.odAliquota.aDouble(), m_numDec));
            aggiungi(iva, &ImportiIva::odSValIvSpese, s.conto, Vuoto, Vuoto, lordo);
        }
        sommaSpesa(ogSpese, odTotSpese, s.rifStampa, importo);
    }
    if (trovata && !obCassaPrevNoImpon)
        CalcIvaPiede(m_prezziIvati, m_numDec);
}

// ---- "Calcolo totali", "Calcolo Bolli", "Parte finale"

void scCalcPiedeFat::calcoloTotali()
{
    m_etichetta = QStringLiteral("Calcolo totali");
    odTotMerce = odTotEsente = odTotEsenteAppBol = odTotImponibile = odTotImpOmaggi = Valuta();
    oiNumSconti = 0;
    for (const scIva &iva : ogIve.ocCollIva)
        oiNumSconti = std::max(oiNumSconti, iva.oiNumSconti);
    m_merceSco.assign(static_cast<size_t>(oiNumSconti) + 1, 0.0);

    const bool lordi = ivato();
    for (const scIva &iva : ogIve.ocCollIva) {
        const double aliquota = iva.odAliquota.aDouble();
        const auto n = [&](double x) { return lordi ? Calcoli::ScorporaIva(x, aliquota, m_numDec) : x; };
        const auto nV = [&](Valuta x) { return lordi ? Valuta::daDouble(n(x.aDouble())) : x; };
        odTotMerce += nV(iva.odMerce);
        const int16_t livelli = iva.oiNumSconti;
        for (int16_t i = 1; i <= oiNumSconti; ++i)
            m_merceSco[static_cast<size_t>(i)] += n(iva.odMerceSco(i <= livelli ? i : livelli));
        const Valuta omaggiI = nV(iva.odSValOmaggio + (iva.odSValOmaggioPerSco - iva.odScoPagamOmaggio));
        odTotOmaggi += omaggiI + iva.odImpOmaggioT + iva.odIvaOmaggioT;
        odTotOmaggiNoIva += omaggiI + iva.odImpOmaggioT;
        if (iva.obIvaEsente) {
            odTotEsente += iva.odImpon;
            if (!uguale(iva.osApplBolloEse, u"N"))
                odTotEsenteAppBol += iva.odImpon;
            odTotIva += iva.odImpos;
        } else {
            odTotImpOmaggi += omaggiI;
            odTotImponibile += iva.odImpon;
        }
    }
    odTotFattura = odTotImponibile + odTotIva + odTotEsente;
    odTotBolli = Valuta();
    odTotBolliScad = 0;
    m_speseScad.assign(2, 0.0);
    obBolliEsenti = true;
}

scCalcPiedeFat::DatiIva scCalcPiedeFat::datiIvaBolli()
{
    const Bolli &b = *m_bolli;
    if (b.tabellaLetta && Funzioni::UgualeTesto(b.iva, b.ivaTabella))
        return b.datiTabella;
    // A collection charge's own VAT code: its data come from the VAT table.
    DatiIva d;
    Lettura r(db(), m_chiave,
              QStringLiteral("SELECT DescrizioneBreve, Descrizione, DescrMemo, Aliquota, TipoIva, ApplBolloEse"
                             " FROM TabIva WHERE Iva = ?"),
              {b.iva});
    if (r.prossima())
        d = datiIvaDa<DatiIva>(r, QString(), QStringLiteral("Descrizione"));
    return d;
}

void scCalcPiedeFat::calcoloBolli(const std::optional<QString> &addBolli)
{
    Bolli &b = *m_bolli;
    // 1. Is the stamp VAT code exempt? (Still under "Calcolo totali".)
    const DatiIva datiBolli = ogIve.obEsiste(b.iva) ? DatiIva() : datiIvaBolli();
    obBolliEsenti = tipoEsente(ogIve.obEsiste(b.iva) ? ogIve.ogIva(b.iva).osTipoIva : datiBolli.tipoIva);

    m_etichetta = QStringLiteral("Calcolo Bolli");
    const Testa &testa = *m_testa;
    const QString flag = addBolli ? *addBolli : testa.bolli;
    const bool carica = uguale(flag, u"S");
    const QString segno = testa.segno.trimmed();

    const auto addebita = [&](Valuta t) {
        odTotBolli += t;
        if (obBolliEsenti)
            odTotEsente += t;
        odTotFattura += t;
    };

    // 4. Stamp duty on exempt amounts above the threshold.
    if (carica && odTotEsenteAppBol > Valuta() && odTotEsenteAppBol > b.maxNoBollo) {
        const bool onlus = menu() && uguale(menu()->LeggiVar(QStringLiteral("Fat.Onlus"), QString()).toString(), u"S");
        if (!onlus) {
            if (segno == u"-")
                b.bolloEsente = -b.bolloEsente;
            addebita(b.bolloEsente);
        }
    }

    // 5. Stamp duty per due date.
    if (uguale(testa.addBolli, u"S") && segno == u"+" && carica) {
        Valuta base = odTotFattura - odAbbuono - odAcconto - odTotOmaggi - odRitAcc;
        if (obCassaPrevNoImpon)
            base -= ouTotCassaPrev;
        int rate = testa.numScad;
        if (rate <= 0)
            rate = 1;
        const QString tipoEffetto = m_tipoEffetto.trimmed();
        if (tipoEffetto == u"3" && b.spesaScad) {
            ScadUtil::RichiestaScadenze rq;
            rq.dataDoc = testa.dataRif;
            rq.importo = (base - odTotIva).aDouble();
            rq.iva = odTotIva.aDouble();
            rq.pagamento = testa.pagamento;
            rq.gruppo = testa.gruppoCli;
            rq.mastro = testa.mastroCli;
            rq.conto = testa.contoCli;
            rq.numDec = m_numDec;
            rq.spese = ScadUtil::SpeseScadenze::Addebito;
            rq.percSpesa = b.percTratte;
            rq.arrotSpesa = b.arrotond;
            rq.tipoArrot = b.tipoArrot;
            rq.spesaMin = b.minimo;
            rq.spesaMax = b.massimo;
            const ScadUtil::RisultatoScadenze scad = ScadUtil::CalcScadenze(Comune::DbDitta{db(), m_chiave, m_menu}, rq);
            if (scad.valido()) {
                odTotBolliScad = 0;
                for (double s : scad.spese)
                    odTotBolliScad += s;
                // Numbered from 1 for the footer's readers.
                m_speseScad.assign(1, 0.0);
                m_speseScad.insert(m_speseScad.end(), scad.spese.begin(), scad.spese.end());
                addebita(Valuta::daDouble(odTotBolliScad));
            }
        } else if (tipoEffetto == u"3") {
            const double rata = base.aDouble() / rate;
            Valuta s = Valuta::daDouble(b.percTratte.aDouble() * rata / 1000);
            // Up to the rounding unit; a unit of 0 rounds up to the currency's decimals.
            s = Valuta::daDouble(b.arrotond > Valuta()
                                     ? Funzioni::Arrotonda(s.aDouble(), QStringLiteral("S"), b.arrotond.aDouble(), 0)
                                     : Funzioni::Arrotonda(s.aDouble(), QStringLiteral("S"), 1, -m_numDec));
            if (s < b.bollo[1])
                s = b.bollo[1];
            addebita(s.per(static_cast<int64_t>(rate)));
        } else if (tipoEffetto == u"1") {
            Valuta s = b.bollo[4];
            for (size_t i = 0; i < 5; ++i) {
                const Valuta si = b.bollo[i];
                if ((base.aDouble() + si.aDouble() * rate) / rate <= b.limite[i].aDouble()) {
                    s = si;
                    break;
                }
            }
            addebita(s.per(static_cast<int64_t>(rate)));
        }
    }

    // 6. The stamp duty enters the taxable amount of its code, after the VAT.
    if (ConfrValArrot(odTotBolli, Valuta()) != 0) {
        const bool nuovo = !ogIve.obEsiste(b.iva);
        scIva &iva = nodoIva(b.iva, datiBolli);
        if (nuovo)
            iva.obIvaEsente = obBolliEsenti;
        nodoConto(iva, b.conto, Vuoto, Vuoto);
        aggiungi(iva, &ImportiIva::odSVal, b.conto, Vuoto, Vuoto, odTotBolli);
        aggiungi(iva, &ImportiIva::odImpon, b.conto, Vuoto, Vuoto, odTotBolli);
        iva.obIvaBolli = true;
    }
}

void scCalcPiedeFat::parteFinale()
{
    m_etichetta = QStringLiteral("Parte finale");
    odTotPagare = odTotFattura - odAbbuono - odAcconto - odTotOmaggi - odRitAcc;
    if (obCassaPrevNoImpon)
        odTotPagare -= ouTotCassaPrev;
}

// ---------------------------------------------------------------------------------------------
// Per-due-date charges and per-discount goods

double scCalcPiedeFat::odSpeseScad(int16_t piNumScad) const
{
    if (piNumScad < 0 || static_cast<size_t>(piNumScad) >= m_speseScad.size())
        throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                            QStringLiteral("Indice fuori dall'intervallo: %1").arg(piNumScad));
    return m_speseScad[static_cast<size_t>(piNumScad)];
}

void scCalcPiedeFat::odSpeseScad(int16_t piNumScad, double mdSpesaScad)
{
    if (piNumScad < 0 || static_cast<size_t>(piNumScad) >= m_speseScad.size())
        throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                            QStringLiteral("Indice fuori dall'intervallo: %1").arg(piNumScad));
    m_speseScad[static_cast<size_t>(piNumScad)] = mdSpesaScad;
}

int16_t scCalcPiedeFat::oiSpeseScadNum() const
{
    if (m_speseScad.size() < 2)
        return 0;
    const auto ub = static_cast<int16_t>(m_speseScad.size() - 1);
    if (ub == 1 && ConfrValArrot(m_speseScad[1], 0.0) == 0)
        return 0;
    return ub;
}

QVariant scCalcPiedeFat::odTotMerceSco(int16_t piIndSco) const
{
    if (piIndSco <= 0 || piIndSco > oiNumSconti)
        return QVariant::fromValue<short>(0);
    const auto i = static_cast<size_t>(piIndSco);
    return i < m_merceSco.size() ? m_merceSco[i] : 0.0;
}
