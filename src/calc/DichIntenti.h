#pragma once
// Declarations of intent: how much of a customer's declaration its invoices, open delivery notes
// and open sales orders already use, and the note an invoice made out under it carries.
//
// Every document head (FatTest, DdtTest, OrdVenTest) names the declaration it falls under in
// PdcDicIntenti; the declarations themselves are rows of PdcDicIntenti (any number per customer)
// or, for firms that keep only one, the declaration columns of the customer's PianoConti row.
// Nothing here writes to the database and nothing here shows a message: failures come back as
// messages for the window to show.
#include "common/Ambiente.h"
#include "common/Messaggi.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace Calcoli {

// Which amount of a document counts against a declaration ("DichIntentiQualeTot").
enum class QualeTotDichInt {
    Documento,  // "D": the document total
    Esente,     // "E": the part neither taxable nor VAT
    Merce,      // "M": the goods less the payment discount
};
// The setting as read: "E" and "M" in any case, anything else the document total.
QualeTotDichInt LeggiQualeTot(const QString &valore);

// The three kinds of documents that use a declaration.
enum class GenereDocDichInt { Fatture, Ddt, Ordini };

// One declaration of one customer account.
struct ChiaveDichInt {
    QString gruppo, mastro, conto;
    int16_t codice = 0;
};

// The used amounts of a declaration. A kind that failed counts 0 and leaves its message.
struct TotaliDichInt {
    double fatture = 0, ddt = 0, ordini = 0;
    std::vector<Comune::Messaggi::Messaggio> errori;
};

// The last computation, kept for callers that ask again for the same declaration, and the
// setting, read at the first computation and kept for the run.
class CacheDichInt {
public:
    // The program's own, shared by every header window.
    static CacheDichInt &programma();

private:
    friend TotaliDichInt CalcTotDichInt(const Comune::DbDitta &, CacheDichInt &, const ChiaveDichInt &, bool);
    std::optional<ChiaveDichInt> chiave;
    TotaliDichInt totali;
    std::optional<QualeTotDichInt> quale;
};

// The amounts used under the declaration. Without `forza` a request for the declaration of the
// last computation (account compared without regard to case) is answered from the cache; code 0
// gives three zeros without reading anything.
TotaliDichInt CalcTotDichInt(const Comune::DbDitta &ditta, CacheDichInt &cache, const ChiaveDichInt &chiave,
                             bool forza);
// The total of one kind of documents; a database or footer failure is thrown.
double CalcTotDocDichInt(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere,
                         QualeTotDichInt quale);
// The sum query of one kind, without the state condition of delivery notes and orders.
QString SqlTotDichInt(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere,
                      QualeTotDichInt quale);
// The documents of one kind that carry a payment discount (Anno, NumRif and, for invoices, the
// sign of their document type as Segno), without the state condition.
QString SqlDocScoPag(const Comune::DbDitta &ditta, const ChiaveDichInt &chiave, GenereDocDichInt genere);

// ---- the note ----

// The note and the declared amount. `testo` is "NO" when the customer has no declaration to
// cite; after a failure it is empty and `errore` tells why (the amount keeps what had been
// summed until then).
struct NotaDichInt {
    QString testo;
    double importo = 0;
    std::optional<Comune::Messaggi::Messaggio> errore;
};

// The note of the customer's declaration `codice` (0: all its active declarations). The template
// is the customer's own text when it is enclosed in "§", else the program parameter
// `chiaveModello` of section "Fatture", else `modelloDefault`, else the built-in wording; a
// customer text enclosed in "£" takes the place of the template's "£" section.
NotaDichInt PrepNotaDichInt(const Comune::DbDitta &ditta, const QString &gruppo, const QString &mastro,
                            const QString &conto, const QString &testoCliente, const QString &chiaveModello,
                            const QString &modelloDefault, int16_t codice);

// Every section "§name§ … §/name§" of the text (marks found without regard to case) replaced by
// its content when `tieni`, removed with it otherwise. A closing mark before its opening mark
// throws; an opening mark without a closing one stays.
QString CercaTagNota(const QString &testo, const QString &nome, bool tieni);

}  // namespace Calcoli
