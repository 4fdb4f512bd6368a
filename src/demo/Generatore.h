#pragma once
// The demo company's data and the code that works out and writes its documents, one class over two
// files: DatiDemo.cpp declares the rows (master data, the documents as the clerk would key them),
// Documenti.cpp works out each document's amounts, due dates and e-invoice data from its lines and
// writes its rows. The master data is kept in memory while the documents are built.
#include "demo/Scrittore.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace DittaDemo::interno {

using namespace Qt::Literals::StringLiterals;

// Fixed facts of the firm and of its settings, shared by the data, the company variables and the
// INI file.
inline const QString Euro = u"Euro"_s;
inline const QString Lire = u"L."_s;
inline const QString Dollaro = u"USD"_s;
inline const QString Vuoto = u"~ç~"_s;    // unused level, article, account, category of a key
inline const QString VuotoGm = u"~ç"_s;   // unused group or ledger of a discount key
inline const QString VuotoTipo = u"~"_s;  // unused party type of a discount key
inline const QString MagPrincipale = u"01"_s;
inline const QString RegIvaVen = u"A"_s;
inline const QString RegIvaDett = u"B"_s;
inline const QString RegIvaMargine = u"M"_s;
inline const QString NomeDitta = u"Utensileria Padana S.r.l."_s;
constexpr int64_t CambioDollaroX10000 = 10850;  // 1,0850 dollars per euro (operator "/")

struct Conto {
    QString gruppo, mastro, conto;
};

struct Cliente {
    Conto conto;
    QString ragSoc, ragSoc2, indirizzo, cap, localita, pr, stato;
    QString partIva, codFisc, telefono, email;
    QString listino, pagamento, pagamento2, banca, iva;
    QString bolli = u"S"_s, speseBan = u"N"_s;
    QString agente1, tipoProvv = u"N"_s;
    double provv1 = 0;
    QString categoria, zona, vettore, resa, indSped, lingua = u"IT"_s;
    double percRitAcc = 0;
    QString feCodIpa, feAllegPdf = u"D"_s;
    int meseNoEf1 = 0, gioMesSucc1 = 0;
    QString note;
    double fido = 0;
};

struct Articolo {
    QString codice, descrizione, um, iva, gruppo, sottogruppo;
    double peso = 0;
    bool magazzino = true;
    QString livGruppo1, livGruppo2;
    int flagLivLis = 0;
    QString raee;
    bool lotti = false;
    Conto ricavo{u"60"_s, u"01"_s, u"0001"_s};
    Conto fornitore;
    double provvigione = 0;
    double costo = 0;  // last and average cost, euro
    QString barCode;
    QString desLunga;
};

struct Pagamento {
    QString codice, descrizione, pagTipo, decorrenza, periodicita, spesa, feBanca, notaFissa;
    int numScad = 0, giornoFisso = 0, numGgMm = 0;
};

struct Spesa {
    QString codice, descrizione, tipo, iva, rifStampa;
    Valuta importo, minimo, massimo;
    double percentuale = 0;
    QString soggRitAcc = u"N"_s, cassaPrev = u"N"_s;
    Conto conto;
};

struct AliquotaIva {
    QString codice;
    int64_t aliquota = 0;  // hundredths of a point
    QString tipoIva;
    QString applBolloEse;
};

// One level row of a line: levels, quantity and, for articles priced by level, its own price.
struct RigaLivello {
    QString livello1, livello2;
    int64_t qta = 0;
    std::optional<Valuta> prezzo;
};

struct RigaLotto {
    QString lotto;
    int nrProg = 1;
    int64_t qta = 0;
};

struct Riga {
    QChar tipo = u'A';
    QString articolo;
    QString descrizione;  // "M" and "D" rows, or a different text
    int64_t qta = 0;      // hundredths
    Valuta prezzo;
    QString scontoCli, scontoArt, scontoQuant, scontoTab;
    QString iva;  // blank: the article's or the header's
    std::vector<RigaLivello> livelli;
    QStringList matricole;
    std::vector<RigaLotto> lotti;
    bool raee = false;  // the levy line of the line before it
    bool soggRitAcc = true;
    QString um;
};

struct SpesaDoc {
    QString spesa;
};

// A document as written: header data given, the rest computed.
struct Documento {
    int anno = 0;
    int numRif = 0;
    QChar genere = u'F';   // F invoice, D delivery note, O order
    QString fattAccomp;    // invoices: "S", "D", "N"
    QString fattDocumento;
    QDate dataRif;
    QString preDoc;
    int numDoc = 0;  // 0 = not printed yet
    QDate dataDoc;
    QString cliente;  // account code "GG-MM-CCCC"
    QString listino, pagamento, iva;
    QString moneta = Euro;
    QString prezziIvati = u"N"_s;
    QString rifCli, nota;
    QString indSped;
    QString preDocOrig, numDocOrig;
    QDate dataDocOrig;
    int pdcDicIntenti = 0;
    QString elePdcDicIntenti;
    std::vector<Riga> righe;
    std::vector<SpesaDoc> spese;
    int colli = 0;
};

// What the footer of a document comes to, computed from its rows.
struct Righe {
    int64_t totale = 0;                  // cents, document currency
    std::vector<int64_t> totaliLivelli;  // per level row
};

struct Calcolo {
    std::vector<Righe> righe;
    std::vector<int64_t> importiSpese;  // charged amount of each expense row
    std::vector<int64_t> importiRigheSpese;  // FatSpese.Importo of each row
    int64_t merce = 0, spese = 0, impon = 0, iva = 0, esente = 0, bollo = 0, docum = 0;
    int64_t imponRitAcc = 0, ritAcc = 0;
    double peso = 0;
};

// Writes the whole demo through one Scrittore: its prepared statements live as long as the
// object, so a failed transaction is rolled back before it goes.
class Generatore {
public:
    Generatore(QSqlDatabase &db, const QDate &dataLavoro)
        : m_s(db), m_anno(dataLavoro.year())
    {
    }

    void esegui()
    {
        tabelleDiBase();
        pianoDeiConti();
        articoli();
        magazzino();
        documentiDiVendita();
        fatture();
        ddtEOrdini();
    }

private:
    QDate g(int mese, int giorno) const { return QDate(m_anno, mese, giorno); }
    QDate gp(int mese, int giorno) const { return QDate(m_anno - 1, mese, giorno); }
    QDate gs(int mese, int giorno, int anni = 1) const { return QDate(m_anno + anni, mese, giorno); }
    static QDate fineValidita() { return QDate(9999, 12, 31); }

    static Conto dividi(const QString &codice)
    {
        const QStringList p = codice.split(u'-');
        return {p.value(0), p.value(1), p.value(2)};
    }

    // The data (DatiDemo.cpp), in the order esegui writes it.

    // Currencies, VAT, stamp duty, payments, expenses, code tables.
    void tabelleDiBase();
    void spese();
    void pagamenti();
    void tabelleCodici();
    // Chart of accounts, customers, suppliers.
    void pianoDeiConti();
    // Articles, levels, price lists, discounts.
    void articoli();
    void listini();
    void sconti();
    // Warehouses, causals, stock, costs, lots, the purchase movements.
    void magazzino();
    // Document types, causals, counters.
    void documentiDiVendita();
    // The invoices, then the VAT registers of this year, which the invoices advance.
    void fatture();
    void libriIva();
    // Delivery notes and an order not yet invoiced.
    void ddtEOrdini();

    // Price of an article in a list on a day of this year (the current period).
    Valuta prezzo(const QString &listino, const QString &articolo, const QString &livello1 = QString()) const;
    // A line of an article at its list price, with the discounts given; rigaRaee the levy line that
    // follows a line of electrical goods; rigaLivelli a line by size and colour from its level rows
    // (each at its own price when the article is priced by level).
    Riga riga(const QString &articolo, int64_t quantita, const QString &listino, const QString &scontoArt = QString(),
              const QString &scontoTab = QString()) const;
    Riga rigaRaee(int64_t quantita, const QString &listino) const;
    Riga rigaLivelli(const QString &articolo, const QString &listino, std::vector<RigaLivello> livelli,
                     const QString &scontoArt = QString(), const QString &scontoTab = QString()) const;

    // Working out and writing a document (Documenti.cpp).

    QString ivaRiga(const Documento &d, const Riga &r) const;
    QString scontoTot(const Riga &r) const;
    // Unit price of a line: the list price, or for an article priced by level the average of its
    // level rows before discounts.
    static Valuta prezzoRiga(const Riga &r);
    // Euro and lire of an amount in the document's currency.
    std::pair<int64_t, int64_t> euroELire(const Documento &d, int64_t cent) const;
    Calcolo calcola(const Documento &d) const;
    // Due dates of the payment terms for a reference date and an amount to pay (equal shares,
    // months or days between instalments, the customer's excluded months).
    std::pair<std::vector<std::pair<QDate, int64_t>>, QDate> scadenze(const Pagamento &p, const QDate &rif,
                                                                     int64_t importo, const Cliente &cli) const;

    // An invoice with its lines, level rows, serials, lots, expenses, due dates and e-invoice
    // header; a printed one advances its register.
    void scriviFattura(const Documento &d);
    // A delivery note or an order not yet invoiced.
    void scriviDdtOrdine(const Documento &d);
    void scriviRigheAltri(const QString &tabDett, const QString &tabLiv, const Documento &d, const Calcolo &c,
                          bool ordine);

    Scrittore m_s;
    int m_anno;
    std::map<QString, AliquotaIva> m_iva;
    std::map<QString, Spesa> m_spese;
    std::map<QString, Pagamento> m_pagamenti;
    QHash<QString, QString> m_codPagFe;
    std::map<QString, Cliente> m_clienti;
    std::map<QString, Articolo> m_articoli;
    QStringList m_ordineArticoli;
    std::map<QString, Valuta> m_prezzi;
    QStringList m_matricole;
    std::map<QString, std::pair<int, QDate>> m_ultimoNumero;
    int m_progressivoFe = 0;
    QString m_partitaIva;
};

}  // namespace DittaDemo::interno
