#pragma once
// The rows a document's footer is computed from, as plain values in memory: the header (with the
// stamp-duty table), the VAT codes, the lines, their level rows and the expense rows. A `Lettore`
// hands them over step by step; the footer's rules compute on them and never see where they came
// from, so a database reader, a test or any other source can give them alike.
//
// Values are as the engines hold them, read once: texts as stored (Null as empty), one-letter flags
// as their letter in upper case (0 when Null or not a single letter), amounts exactly, numbers as
// doubles. Nothing here is interpreted: which rows count and what they add up to is the rules' job.
#include "suite/core/Valuta.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Piede {

// What a run asks for: the document, its tables (level and expense tables may be blank: none),
// and the two settings that change what the lines carry.
struct Richiesta {
    QString tabTesta, tabDett, tabLiv, tabSpese;
    int16_t anno = 0;
    int32_t numRif = 0;
    bool livelli = false;    // the level rows are read (size management on, a level table named)
    bool gestVuoti = false;  // the lines carry their article's deposit flag
};

// The data of one VAT code.
struct CodiceIva {
    QString iva;
    QString descrizioneBreve, descrizione, descrMemo, tipoIva, applBolloEse;
    Valuta aliquota;
};

// The first row of the stamp-duty table, with the data of its VAT code.
struct TabellaBolli {
    QString codEseBollo, gruppoBol, mastroBol, contoBol;
    Valuta percBolloTratte;
    // The amounts of one currency (the table holds them in euro and in lire).
    struct Importi {
        Valuta maxNoBollo, bolloEsente, arrotond;
        std::array<Valuta, 5> scaglione{};  // bank-receipt brackets, as stored
        std::array<Valuta, 5> bollo{};
    };
    Importi euro, lire;
    CodiceIva iva;  // blank when the code is not among the VAT codes
};

// The header's values a footer uses (those the kind of header table lacks are blank or 0).
struct Testa {
    QString scoPagSuDett, regimeMargine, prezziIvati, moneta, tipoEffetto, scontoPag;
    QString bolli, segno, addBolli, pagamento, gruppoCli, mastroCli, contoCli;
    double numDec = 0, numScad = 0, percRitAcc = 0, peso = 0;
    Valuta abbuono, acconto;
    QDate dataRif;
    std::optional<TabellaBolli> tabellaBolli;  // none when the table is empty
};

// A level row of a line.
struct Livello {
    int rigLiv = 0;
    QString livello1;
    Valuta valTotale, valUnitario;
    double qta = 0;
};

// A line, in the lines' own order.
struct Riga {
    int rigLiv = 0;
    char16_t tipo = 0, soggRitAcc = 0, omaggio = 0, flScontoPag = 0, cauzione = 0;
    QString conto;  // sales account, its three parts joined
    QString cdc, compGiornMens;
    QDate dataCompDa, dataCompA;  // read only when compGiornMens is not blank
    bool ivaNulla = false;        // the VAT code is Null
    QString codIva, bene, sconto;
    Valuta valTotale, valUnitario;
    double qta = 0;
};

// An expense row with what its expense code and its VAT code say, ordered by VAT code (Null
// first), expense account and row.
struct Spesa {
    QString soggRitAcc, cassaPrev, rigaTipoAddebito, iva;
    double percentuale = 0, riga = 0;
    Valuta importoMax, importoMin, importo;
    QString rigaGruppo, rigaMastro, rigaConto;     // the row's account, or its expense code's
    QString speseGruppo, speseMastro, speseConto;  // the expense code's account
    QString addebitoIva, rifStampa, tipoAddebito, soggScontoPagam;
    Valuta speseImportoLire;
    double speseImportoMin = 0, speseImportoMax = 0, spesePercentuale = 0;
    CodiceIva codice;  // the row's VAT code (blank when unknown); descrizione is its long text
};

// Where a footer's rows come from. The steps are asked in this order, each at most once a run:
// testata first (false: the document has no header), then livelli (only when asked for),
// codiciIva, righe, spese (only when an expense table is named). A failure throws.
class Lettore {
public:
    virtual ~Lettore() = default;
    virtual std::optional<Testa> testata(const Richiesta &richiesta) = 0;
    virtual std::vector<Livello> livelli() = 0;
    virtual std::vector<CodiceIva> codiciIva() = 0;
    virtual std::vector<Riga> righe() = 0;
    virtual std::vector<Spesa> spese() = 0;
    // The run's reading is over (whether or not every step took its rows): a reader gives back
    // what it holds of the connection.
    virtual void fine() {}
};

// A document whose rows are all in memory.
struct Documento {
    std::optional<Testa> testa;
    std::vector<Livello> livelli;
    std::vector<CodiceIva> codiciIva;
    std::vector<Riga> righe;
    std::vector<Spesa> spese;
};

// Hands over the rows of a document held in memory (a copy of each step's rows, as a reader
// from the database would give them).
class LettoreMemoria : public Lettore {
public:
    explicit LettoreMemoria(Documento documento) : m_doc(std::move(documento)) {}
    std::optional<Testa> testata(const Richiesta &) override { return m_doc.testa; }
    std::vector<Livello> livelli() override { return m_doc.livelli; }
    std::vector<CodiceIva> codiciIva() override { return m_doc.codiciIva; }
    std::vector<Riga> righe() override { return m_doc.righe; }
    std::vector<Spesa> spese() override { return m_doc.spese; }
    const Documento &documento() const { return m_doc; }

private:
    Documento m_doc;
};

}  // namespace Piede
