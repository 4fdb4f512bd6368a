#pragma once
// Fixtures of the footer and due-date tests: the demo company, created once per engine for the
// whole test program (the footer only reads, so tests share it), with a few expense codes of
// its own; each test adds the invoices, payment terms and customers it needs under new numbers
// and codes, and runs with a menu of its own (the demo's variables, changed as the test likes).
#include "ProvaCalc.h"
#include "calc/CalcPiedeFat.h"
#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/Valuta.h"
#include "support/DbProva.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Amounts in failure messages as "12.34".
inline std::ostream &operator<<(std::ostream &os, const Valuta &v) { return os << v.aTesto().toStdString(); }

namespace provapiede {

// The working date of the demo company: a leap year.
inline QDate dataLavoro() { return QDate(2024, 6, 15); }

// Money from a text with a decimal point ("12.34", "28.571").
inline Valuta V(const char *testo) { return *Valuta::daTesto(QString::fromUtf8(testo).replace(u'.', u',')); }

struct Livello {
    QString livello1, livello2;
    double qta = 1;
    Valuta unitario;
    std::optional<Valuta> totale;  // default: unitario x qta, to the cent
};

struct Riga {
    QString iva = QStringLiteral("22");
    Valuta unitario;
    double qta = 1;
    std::optional<Valuta> totale;  // default: the discounted unitario x qta, to the cent
    QString sconto;                // cascade text ("10+5")
    QString omaggio = QStringLiteral("N");
    QString flScontoPag = QStringLiteral("S");
    QString soggRitAcc = QStringLiteral("S");
    QString conto;                 // "600100002"; blank: the default sales account
    QString centroDiCosto;
    QString tipoRiga = QStringLiteral("A");
    QString articolo;
    QString beneUsato;
    QString compGiornMens;
    QDate compDa, compA;
    std::vector<Livello> livelli;
};

struct Spesa {
    QString spesa;                 // code of Spese; the row copies its kind and flags
    QString iva = QStringLiteral("22");
    Valuta importo;
    double percentuale = 0;
    Valuta minimo, massimo;
    QString soggRitAcc;  // blank: the master's
    QString cassaPrev;   // blank: the master's
    QString gruppo = QStringLiteral("60"), mastro = QStringLiteral("05"), conto = QStringLiteral("0001");
    // A row as the expense windows and the automatic rows write it: its amounts only, no charging
    // kind, fund mark or account of its own.
    bool soloImporti = false;
};

struct Testata {
    int16_t anno = 2024;
    QDate data = QDate(2024, 3, 15);
    QString documento = QStringLiteral("FT");
    QString gruppo = QStringLiteral("15"), mastro = QStringLiteral("01"), conto = QStringLiteral("0008");
    QString pagamento = QStringLiteral("RD");
    QString moneta = QStringLiteral("Euro");
    QString prezziIvati = QStringLiteral("N");
    QString scontoPag;
    QString scoPagSuDett = QStringLiteral("N");
    QString bolli = QStringLiteral("N");
    double percRitAcc = 0;
    double peso = 0;
    Valuta acconto, abbuono;
};

// A goods line of `qta` at `unitario` on VAT code `iva`.
inline Riga riga(const char *iva, const char *unitario, double qta = 1)
{
    Riga r;
    r.iva = QString::fromLatin1(iva);
    r.unitario = V(unitario);
    r.qta = qta;
    return r;
}

// An expense row of the code `codice`.
inline Spesa spesa(const char *codice, const char *importo = "0", const char *iva = "22")
{
    Spesa s;
    s.spesa = QString::fromLatin1(codice);
    s.importo = V(importo);
    s.iva = QString::fromLatin1(iva);
    return s;
}

// The tables of one kind of document.
struct Tabelle {
    QString testa, dett, liv, spese;
};
inline Tabelle fatture()
{
    return {QStringLiteral("FatTest"), QStringLiteral("FatDett"), QStringLiteral("FatLiv"), QStringLiteral("FatSpese")};
}

// The demo company of an engine, shared by every test of the program.
struct Ditta {
    QString sorgente;
    GestDb db;
    QString chiave;
};
Ditta &dittaCondivisa(Motore motore);

class Prova : public prova::SuMotori {
protected:
    void SetUp() override;
    void TearDown() override;

    Comune::DbDitta ditta() { return Comune::DbDitta{m_ditta->db, m_ditta->chiave, &menu}; }
    GestDb &db() { return m_ditta->db; }
    const QString &chiave() const { return m_ditta->chiave; }

    void esegui(const QString &sql, const QVariantList &valori = {});
    QVariant valore(const QString &sql, const QVariantList &valori = {});
    void inserisci(const QString &tabella, const std::vector<std::pair<QString, QVariant>> &campi);
    // A number or code no other test uses.
    static int32_t nuovoNumero();
    static QString nuovoCodice(const QString &prefisso);

    // Writes a document (header, lines with their level rows, expense rows) and returns its NumRif.
    // The lines keep the order of `righe` (RigDet); `scrittura`, when given, is the order they are
    // stored in (positions in `righe`), which also numbers their rows (RigLiv).
    int32_t documento(const Testata &t, const std::vector<Riga> &righe, const std::vector<Spesa> &spese = {},
                      const Tabelle &tab = fatture(), const std::vector<size_t> &scrittura = {});
    // A calculator on the test's company and tables, run on the document.
    std::unique_ptr<scCalcPiedeFat> piede(int32_t numRif, int16_t anno = 2024, const Tabelle &tab = fatture(),
                                          double percRitAcc = -1);

    MenuClientFinto menu;
    std::unique_ptr<provacalc::Impostazioni> impostazioni;

private:
    Ditta *m_ditta = nullptr;
};

}  // namespace provapiede
