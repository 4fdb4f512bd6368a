#include "calc/CalcPiedeFat.h"

#include "calc/CalcoliImpostazioni.h"
#include "calc/CalcoliIva.h"
#include "calc/CalcoliSconti.h"
#include "calc/ScadUtil.h"
#include "calc/ServiziPiede.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/LettorePiede.h"
#include "suite/core/MenuClient.h"

#include <QHash>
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
// Two texts equal unit for unit. A document's lines share the text of a repeated value (code,
// account, discount) as they are read: most equal texts are one text, told by its data alone.
bool uguali(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || QStringView(a) == QStringView(b));
}
// Texts of different lengths never match without regard to case (the comparison folds code unit
// by code unit), and most that match are the same text: both are told before folding.
bool stesso(const QString &a, const QString &b)
{
    return a.size() == b.size() && (uguali(a, b) || a.compare(b, Qt::CaseInsensitive) == 0);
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

// The distinct texts among many (the codes or the accounts of a document's lines), each with the
// number of its first appearance. A document has few of them: they are searched one by one, the
// last one found first (lines of one value mostly come together), and through an index only
// beyond a few dozen.
class Distinti {
public:
    int indice(const QString &t)
    {
        if (m_ultimo >= 0 && uguali(m_valori[static_cast<size_t>(m_ultimo)], t))
            return m_ultimo;
        if (m_indice.empty()) {
            // The same text first, then an equal one.
            for (size_t i = 0; i < m_valori.size(); ++i)
                if (m_valori[i].constData() == t.constData() && m_valori[i].size() == t.size())
                    return m_ultimo = static_cast<int>(i);
            for (size_t i = 0; i < m_valori.size(); ++i)
                if (uguali(m_valori[i], t))
                    return m_ultimo = static_cast<int>(i);
        } else if (const auto it = m_indice.find(QStringView(t)); it != m_indice.end()) {
            return m_ultimo = it->second;
        }
        m_ultimo = static_cast<int>(m_valori.size());
        m_valori.push_back(t);
        if (!m_indice.empty())
            m_indice.emplace(t, m_ultimo);
        else if (m_valori.size() > 32)
            for (size_t i = 0; i < m_valori.size(); ++i)
                m_indice.emplace(m_valori[i], static_cast<int>(i));
        return m_ultimo;
    }
    size_t quanti() const { return m_valori.size(); }
    // The rank of each value (by its number) in the order of `confronto` (negative, 0 or
    // positive as strcmp), values comparing equal sharing one.
    template <class Confronto>
    std::vector<int> ranghi(Confronto &&confronto) const
    {
        std::vector<int> ordine(m_valori.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = static_cast<int>(i);
        const auto valore = [this](int i) -> const QString & { return m_valori[static_cast<size_t>(i)]; };
        std::sort(ordine.begin(), ordine.end(), [&](int a, int b) { return confronto(valore(a), valore(b)) < 0; });
        std::vector<int> rango(m_valori.size());
        int posto = 0;
        for (size_t i = 0; i < ordine.size(); ++i) {
            if (i > 0 && confronto(valore(ordine[i - 1]), valore(ordine[i])) != 0)
                ++posto;
            rango[static_cast<size_t>(ordine[i])] = posto;
        }
        return rango;
    }

private:
    std::vector<QString> m_valori;
    MappaTesto<int> m_indice;
    int m_ultimo = -1;
};

// The positions 0..n-1 in order of their keys (each below `numChiavi`), equal keys in their own
// order: a stable sort, by counting when the keys are few next to the positions.
std::vector<size_t> ordineStabile(const std::vector<size_t> &chiavi, size_t numChiavi)
{
    std::vector<size_t> posti(chiavi.size());
    if (numChiavi > 2 * chiavi.size() + 64) {
        for (size_t i = 0; i < posti.size(); ++i)
            posti[i] = i;
        std::stable_sort(posti.begin(), posti.end(), [&](size_t a, size_t b) { return chiavi[a] < chiavi[b]; });
        return posti;
    }
    std::vector<size_t> inizio(numChiavi + 1, 0);
    for (const size_t k : chiavi)
        ++inizio[k + 1];
    for (size_t k = 0; k < numChiavi; ++k)
        inizio[k + 1] += inizio[k];
    for (size_t i = 0; i < chiavi.size(); ++i)
        posti[inizio[chiavi[i]]++] = i;
    return posti;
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


// The data of a VAT code as a node of the tree copies it.
template <class D>
D datiIvaDa(const Piede::CodiceIva &c, bool daRipartire = false)
{
    D d;
    d.descrizioneBreve = c.descrizioneBreve;
    d.descrizione = c.descrizione;
    d.descrMemo = c.descrMemo;
    d.tipoIva = c.tipoIva;
    d.applBolloEse = c.applBolloEse;
    d.aliquota = c.aliquota;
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
RigaSpesa rigaSpesa(const Piede::Spesa &r, Arrotonda arrotonda)
{
    RigaSpesa s;
    s.conto = r.speseGruppo + r.speseMastro + r.speseConto;
    s.daRipartire = uguale(r.addebitoIva, u"R");
    s.rifStampa = r.rifStampa;
    s.codIva = s.daRipartire ? CodiceDaRipartire : r.iva;
    s.massimo = arrotonda(r.importoMax);
    s.minimo = arrotonda(r.importoMin);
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
    : calcolaScadenze([ditta](const ScadUtil::RichiestaScadenze &rq) { return ScadUtil::CalcScadenze(ditta, rq); }),
      m_lettore(Piede::lettoreDb(ditta.db, ditta.chiave)), m_menu(ditta.menu)
{
}

scCalcPiedeFat::scCalcPiedeFat(std::shared_ptr<Piede::Lettore> lettore, MenuClient *menu)
    : m_lettore(std::move(lettore)), m_menu(menu)
{
}

scCalcPiedeFat::~scCalcPiedeFat() = default;

// ---------------------------------------------------------------------------------------------
// Helpers

MenuClient *scCalcPiedeFat::menu() const { return m_menu; }

bool scCalcPiedeFat::ivato() const { return uguale(m_prezziIvati, u"S"); }

double scCalcPiedeFat::arrotonda(double valore) const
{
    return Funzioni::ArrotondaDecimali(valore, m_numDec);
}

Valuta scCalcPiedeFat::arrotondaV(double valore) const { return Valuta::daDouble(arrotonda(valore)); }

Valuta scCalcPiedeFat::arrotondaV(Valuta importo) const { return Funzioni::ArrotondaImporto(importo, m_numDec); }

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
    if (m_lettore)
        m_lettore->fine();
    m_etichetta.clear();
}

// ---- "Lettura testata"

bool scCalcPiedeFat::letturaTestata()
{
    m_etichetta = QStringLiteral("Lettura testata");
    if (m_dittaCorrente) {
        const Comune::DbDitta d = Comune::dittaCorrente();
        m_lettore = Piede::lettoreDb(d.db, d.chiave);
        m_menu = d.menu;
        calcolaScadenze = [d](const ScadUtil::RichiestaScadenze &rq) { return ScadUtil::CalcScadenze(d, rq); };
    }
    if (!m_lettore)
        throw std::logic_error("Calcolo del piede senza connessione al database");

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

    Piede::Richiesta rq;
    rq.tabTesta = osTabTesta;
    rq.tabDett = osTabDett;
    rq.tabLiv = osTabLiv;
    rq.tabSpese = osTabSpese;
    rq.anno = m_anno;
    rq.numRif = m_numRif;
    rq.livelli = m_gesTaglie && !vuoto(osTabLiv);
    rq.gestVuoti = m_gestVuoti;
    m_righe = Piede::Documento();
    m_righe.testa = m_lettore->testata(rq);
    if (!m_righe.testa) {
        AggErrPiede(0, QStringLiteral("Non è stata trovata la testata del doc. ") + QString::number(m_numRif)
                           + QStringLiteral(" ") + QString::number(m_anno));
        return false;
    }
    const Piede::Testa &r = *m_righe.testa;
    m_scoPagSuDett = uguale(r.scoPagSuDett, u"S");
    m_regimeMargine = r.regimeMargine;
    m_prezziIvati = uguale(r.prezziIvati, u"S") ? r.prezziIvati : QStringLiteral("N");
    m_numDec = static_cast<int16_t>(r.numDec);
    m_moneta = r.moneta;
    m_tipoEffetto = r.tipoEffetto;
    odAbbuono = r.abbuono;
    odAcconto = r.acconto;
    osScontoPag = r.scontoPag.trimmed();
    odScontoPag = osScontoPag.isEmpty() ? Valuta()
                                        : Valuta::daDouble(Calcoli::CalcPercSconto(osScontoPag, nullptr, 0, 6));
    Testa &t = *m_testa;
    t.bolli = r.bolli;
    t.segno = r.segno;
    t.addBolli = r.addBolli;
    t.numScad = static_cast<int>(r.numScad);
    t.dataRif = r.dataRif;
    t.pagamento = r.pagamento;
    t.gruppoCli = r.gruppoCli;
    t.mastroCli = r.mastroCli;
    t.contoCli = r.contoCli;
    t.percRitAcc = r.percRitAcc;
    t.peso = r.peso;
    letturaBolli(r);
    return true;
}

// ---- "Lettura bolli"

// The stamp-duty table, in the document's currency.
void scCalcPiedeFat::letturaBolli(const Piede::Testa &t)
{
    m_etichetta = QStringLiteral("Lettura bolli");
    const Calcoli::Impostazioni &imp = stato().calcoli;
    const bool lire = Funzioni::UgualeTesto(m_moneta, imp.gsCodLira);
    if (!lire && !Funzioni::UgualeTesto(m_moneta, imp.gsCodEuro))
        return;
    if (!t.tabellaBolli)
        return;
    const Piede::TabellaBolli &r = *t.tabellaBolli;
    const Piede::TabellaBolli::Importi &v = lire ? r.lire : r.euro;
    Bolli &b = *m_bolli;
    b.presenti = true;
    b.iva = r.codEseBollo;
    osGruppoBol = r.gruppoBol;
    osMastroBol = r.mastroBol;
    osContoBol = r.contoBol;
    b.conto = osGruppoBol + osMastroBol + osContoBol;
    b.percTratte = r.percBolloTratte;
    b.maxNoBollo = v.maxNoBollo;
    b.bolloEsente = v.bolloEsente;
    b.arrotond = v.arrotond;
    for (size_t i = 0; i < 5; ++i) {
        // An empty limit counts as 0; no limit is above 99 999 999 999 999.
        b.limite[i] = Valuta::daVariant(Funzioni::Minimo({v.scaglione[i].aDouble(), QVariant(99999999999999.0)}));
        b.bollo[i] = v.bollo[i];
    }
    b.tabellaLetta = true;
    b.ivaTabella = b.iva;
    b.datiTabella = datiIvaDa<DatiIva>(r.iva);
}

// ---- "Lettura Dettagli Normali"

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
        m_righe.livelli = m_lettore->livelli();
        for (const Piede::Livello &l : m_righe.livelli)
            livelli[l.rigLiv].push_back({l.livello1, l.valTotale, l.valUnitario, l.qta});
    }

    // The data of the VAT codes.
    m_righe.codiciIva = m_lettore->codiciIva();
    m_codiciIva.clear();
    for (const Piede::CodiceIva &c : m_righe.codiciIva)
        m_codiciIva.insert_or_assign(c.iva.toCaseFolded(), datiIvaDa<DatiIva>(c));

    const int16_t numDec = m_numDec;
    const bool margine = uguale(m_regimeMargine, u"S");
    const bool arrUnit = stato().calcoli.gbArrUnitIntermedio;
    const bool soggettoPossibile = !odScontoPag.isZero() && !m_scoPagSuDett;
    // The percentages after each step of a cascade text, worked out once per text.
    MappaTesto<std::vector<double>> percentuali;
    const auto gradini = [&percentuali](const QString &sconto) -> const std::vector<double> & {
        auto it = percentuali.find(QStringView(sconto));
        if (it == percentuali.end()) {
            std::vector<double> p;
            QString s;
            const QStringList parti = Funzioni::Dividi(sconto, QStringLiteral("+"));
            for (const QString &parte : parti) {
                s += parte;
                p.push_back(Calcoli::CalcPercSconto(s, nullptr, 0, 6));
                s += QStringLiteral("+");
            }
            it = percentuali.emplace(sconto, std::move(p)).first;
        }
        return it->second;
    };

    // The lines, read in their own order.
    enum Omaggio { NoOmaggio = 0, OmaggioI = 1, OmaggioS = 2, AltroOmaggio = 3 };
    // What the rules make of a line that takes part, beside the row itself (which is not copied:
    // a document's lines are many).
    struct Riga {
        const Piede::Riga *r = nullptr;
        int rigLiv = 0;
        int omaggio = AltroOmaggio;
        bool flScontoPag = false;
        bool cauzione = false;
        QString competenza;  // accrual: kind and dates
        bool ivaNulla() const { return r->ivaNulla; }
        const QString &codIva() const { return r->ivaNulla ? Vuoto : r->codIva; }
    };
    std::vector<Riga> righe;  // pointers to its lines are taken once all are read
    bool trovate = false;
    m_righe.righe = m_lettore->righe();
    righe.reserve(m_righe.righe.size());
    for (const Piede::Riga &r : m_righe.righe) {
        // With level rows only goods lines take part, so a document of descriptions only has
        // no lines.
        const bool merce = r.tipo == u'A' || r.tipo == u'M';
        if (conLivelli && !merce)
            continue;
        trovate = true;
        // 1. Only goods lines, and in the withholding-base run only those subject to it.
        if (!merce || (calcRitAcc && r.soggRitAcc != u'S'))
            continue;
        Riga &x = righe.emplace_back();
        x.r = &r;
        if (conLivelli)
            x.rigLiv = r.rigLiv;
        // 2. Gift kind.
        x.omaggio = r.omaggio == u'N'   ? NoOmaggio
                    : r.omaggio == u'I' ? OmaggioI
                    : r.omaggio == u'S' ? OmaggioS
                                        : AltroOmaggio;
        // 3. Accrual.
        if (!vuoto(r.compGiornMens) && r.dataCompDa.isValid())
            x.competenza = r.compGiornMens + r.dataCompDa.toString(QStringLiteral("dd/MM/yyyy"))
                           + (r.dataCompA.isValid() ? r.dataCompA.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        x.flScontoPag = soggettoPossibile && r.flScontoPag == u'S';
        x.cauzione = m_gestVuoti && r.cauzione == u'S';
    }
    // The order the tree's nodes are created in: VAT code (Null first, then without regard to
    // case, as the column compares), account (as stored), line (kept: the lines are laid out by
    // their key in their own order). A document has a handful of codes and accounts and many
    // lines: the distinct values are ranked once, and the lines go in order of their ranks.
    Distinti codici, conti;
    std::vector<int> idCodice(righe.size(), -1), idConto(righe.size());
    for (size_t i = 0; i < righe.size(); ++i) {
        if (!righe[i].ivaNulla())
            idCodice[i] = codici.indice(righe[i].codIva());
        idConto[i] = conti.indice(righe[i].r->conto);
    }
    // Codes equal without regard to case share a rank; distinct accounts never compare equal.
    const std::vector<int> rangoCodice =
        codici.ranghi([](const QString &a, const QString &b) { return confrontoSenzaMaiuscole(a, b); });
    const std::vector<int> rangoConto =
        conti.ranghi([](const QString &a, const QString &b) { return QStringView(a).compare(QStringView(b)); });
    const size_t numConti = conti.quanti();
    std::vector<size_t> chiavi(righe.size());
    size_t numChiavi = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const size_t c = static_cast<size_t>(rangoConto[static_cast<size_t>(idConto[i])]);
        chiavi[i] = idCodice[i] < 0 ? c
                                    : (1 + static_cast<size_t>(rangoCodice[static_cast<size_t>(idCodice[i])])) * numConti + c;
        numChiavi = std::max(numChiavi, chiavi[i] + 1);
    }
    const std::vector<size_t> posti = ordineStabile(chiavi, numChiavi);
    std::vector<const Riga *> ordine;
    ordine.reserve(righe.size());
    for (const size_t i : posti)
        ordine.push_back(&righe[i]);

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
        // Account (joined as it is stored: a blank one takes the default) and cost centre.
        const QString &conto = x.r->conto.isEmpty() ? m_contoVenDef : x.r->conto;
        const QString &cdc = x.r->cdc;
        const QString &competenza = x.competenza;
        // 5. VAT key: used goods of a margin-scheme document have a node of their own.
        const QString &codIva = x.codIva();
        QString chiaveMargine;
        if (margine && !vuoto(x.r->bene))
            chiaveMargine = codIva + QStringLiteral("~§") + x.r->bene;
        const QString &chiave = chiaveMargine.isNull() ? codIva : chiaveMargine;
        // 8. Nodes (the same as the previous record's, most of the time).
        if (!iva || !stesso(chiave, chiaveIva)) {
            iva = &nodoIva(chiave, datiIva(codIva));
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
        const QString &sconto = x.r->sconto;
        const bool conSconto = !vuoto(sconto) && QStringView(sconto).trimmed() != u"0";
        const Valuta valTotale = x.r->valTotale;
        const Valuta valUnitario = x.r->valUnitario;
        const double qta = x.r->qta;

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
                double v = 0;
                for (int16_t i = 2; i <= iva->oiNumSconti; ++i) {
                    // Level i: the line after its first i - 1 steps (all of them beyond its own,
                    // so the levels past the line's last one repeat its value).
                    if (i <= livelliRiga) {
                        v = Calcoli::CalcTotRiga(u, q, perc[static_cast<size_t>(i - 2)], arrUnit, numDec);
                        if (!arrUnit)
                            v = arrotonda(v);
                    }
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

void scCalcPiedeFat::letturaSpese(bool calcRitAcc)
{
    m_cassaPrevPresente = false;
    m_etichetta = QStringLiteral("Lettura Spese");
    m_bolli->spesaScad = false;
    if (!vuoto(osTabSpese)) {
        m_righe.spese = m_lettore->spese();
        for (const Piede::Spesa &r : m_righe.spese) {
            // Rows of the run: not the pension-fund contributions; in the withholding-base run
            // only the rows subject to withholding.
            if (calcRitAcc && !uguale(r.soggRitAcc, u"S"))
                continue;
            if (uguale(r.cassaPrev, u"S")) {
                m_cassaPrevPresente = true;  // booked by the withholding step
                continue;
            }

            // A collection charge per due date is charged by the stamp-duty step on each due date
            // of a bill of exchange; here it only hands over its data.
            if (uguale(r.rigaTipoAddebito, u"T")) {
                if (QStringView(m_tipoEffetto).trimmed() == u"3") {
                    Bolli &b = *m_bolli;
                    b.presenti = true;
                    b.spesaScad = true;
                    b.iva = r.iva;
                    osGruppoBol = r.speseGruppo;
                    osMastroBol = r.speseMastro;
                    osContoBol = r.speseConto;
                    b.conto = osGruppoBol + osMastroBol + osContoBol;
                    b.percTratte = Valuta::daDouble(r.percentuale);
                    b.arrotond = r.speseImportoLire;
                    b.tipoArrot = r.soggScontoPagam;
                    if (uguale(b.tipoArrot, u"N"))
                        b.tipoArrot = QStringLiteral("5");
                    b.minimo = r.speseImportoMin;
                    b.massimo = r.speseImportoMax;
                }
                continue;
            }

            const RigaSpesa s = rigaSpesa(r, [this](Valuta v) { return arrotondaV(v); });

            // The amount by the kind of charge.
            const QString tipo = r.tipoAddebito;
            Valuta importo;
            if (uguale(tipo, u"P") || uguale(tipo, u"S")) {
                if (uguale(tipo, u"P"))
                    importo = arrotondaV(r.percentuale * m_totMerceNetto.aDouble() / 100);
                else
                    importo = arrotondaV(m_testa->peso * r.importo.aDouble());
                importo = entroLimiti(importo, s);
                ogSpesePerc.Valore(QString::number(static_cast<qint64>(r.riga)), true, importo);
            } else if (fissoApplicabile(m_totMerceNetto, s)) {
                // A fixed charge applies only within its range of the goods base.
                importo = arrotondaV(r.importo);
            }

            // Nodes.
            scIva &iva = nodoIva(s.codIva, datiIvaDa<DatiIva>(r.codice, s.daRipartire));
            nodoConto(iva, s.conto, Vuoto, Vuoto);

            // The payment discount: already in the amount when it goes in the lines, left to the
            // footer otherwise.
            const bool soggetta = !odScontoPag.isZero() && uguale(r.soggScontoPagam, u"S");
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
    // On the rows this run has read: the same the inner run would read again.
    scCalcPiedeFat base(std::make_shared<Piede::LettoreMemoria>(m_righe), m_menu);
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

    bool trovata = false;
    bool baseCalcolata = conRitenuta;
    for (const Piede::Spesa &r : m_righe.spese) {
        if (!uguale(r.cassaPrev, u"S"))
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
        if (uguale(r.tipoAddebito, u"I") && !obCassaPrevNoImpon) {
            // A fixed amount within a band of the goods base.
            if (fissoApplicabile(m_totMerceNetto, s))
                importo = arrotondaV(r.importo);
            ouPercCassaPrev = Valuta::daDouble(r.spesePercentuale);
        } else {
            // A percentage of the withholding base.
            const double perc = r.percentuale;
            ouPercCassaPrev = Valuta::daDouble(perc);
            importo = entroLimiti(arrotondaV(perc * odTotImpRitAcc.aDouble() / 100), s);
            ogSpesePerc.Valore(QString::number(static_cast<qint64>(r.riga)), true,
                               obCassaPrevNoImpon ? Valuta() : importo);
        }
        ouTotCassaPrev += importo;
        osCassaPrevGruppo = r.rigaGruppo;
        osCassaPrevMastro = r.rigaMastro;
        osCassaPrevConto = r.rigaConto;
        if (obCassaPrevNoImpon)
            continue;

        // A taxable contribution is an expense of the document, outside the payment discount.
        scIva &iva = nodoIva(s.codIva,
                             datiIvaDa<DatiIva>(r.codice, s.daRipartire));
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
    // A collection charge's own VAT code: its data come from the VAT codes.
    return datiIva(b.iva);
}

scCalcPiedeFat::DatiIva scCalcPiedeFat::datiIva(const QString &codice) const
{
    const auto it = m_codiciIva.find(QStringView(codice.toCaseFolded()));
    return it != m_codiciIva.end() ? it->second : DatiIva();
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
            if (!calcolaScadenze)
                throw std::logic_error("Calcolo delle scadenze senza connessione al database");
            const ScadUtil::RisultatoScadenze scad = calcolaScadenze(rq);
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
