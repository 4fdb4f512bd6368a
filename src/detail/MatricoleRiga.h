#pragma once
// Serial numbers on the lines of an invoice's working copy, without a window:
//  - the choice of the line that receives a serial of an article and the insertion of the
//    serial, which raises the line's quantity and amounts when the line then holds more serials
//    than its quantity (MatrRigLiv, MatrIns);
//  - the classification of a code read for serials (MatrTipoCod): an article code, an article
//    barcode, or a serial whose article its stock history settles, or the clerk does through the
//    detail window (the last row's article, the article question).
// Database failures throw ErroreDb.
#include "common/Ambiente.h"
#include "common/StoriaMatricole.h"
#include "detail/LetturaFile.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Dettaglio {

// ---- the line of a serial and its insertion ----

// The working tables and the invoice.
struct DocMatricole {
    QString tabDettApp, tabMatrApp;
    int anno = 0;
    qint32 numRif = 0;
    QString tabMatr;  // the invoices' stored serials; "" checks no other invoice
    // Run first inside each insertion's transaction (the working copy's lock row still this
    // program's); throws to write nothing. Empty: nothing is checked.
    std::function<void()> verifica;
};

// A line that may receive a serial, with its serial count.
struct RigaMatricola {
    qint32 rigLiv = 0;
    double qta = 0;
    Valuta valUnitario, valTotale;
    QString scontoTot;
    int totMatr = 0;
    int rigDet = 0;  // the line's number as the clerk sees it
    // The line's levy row (RAEE): its RigLiv and the levy article of the line's article.
    qint32 rigLivRaee = 0;
    QString artRaee;
};

// The line that receives a serial of `articolo`: the last line of the article in display order
// that has fewer serials than its quantity, else the last line of the article; with `rigLiv`
// other than -1, that line whatever it holds. None when there is no such line. One statement.
std::optional<RigaMatricola> MatrRigLiv(const Comune::DbDitta &d, const DocMatricole &doc, const QString &articolo,
                                        qint32 rigLiv);

// How the document's amounts are kept (for the raised quantity).
struct ValoriDoc {
    int numDecMon = 2, numDecMonGes = 2;
    bool arrUnitIntermedio = false;
    QString cambio, monOper, moneta;
    bool livelliGestiti = false;  // "Mag.GesTaglie" is "S"
};

// What became of a serial to insert.
struct EsitoMatrIns {
    enum Tipo { Inserita, GiaInserita, InAltraRiga, SenzaRiga, InAltraFattura };
    Tipo tipo = Inserita;
    int riga = 0;  // InAltraRiga: the other line's number as the clerk sees it
    std::optional<Comune::MatricolaContesa> altraFattura{};  // InAltraFattura: the invoice that holds it
    friend bool operator==(const EsitoMatrIns &e, Tipo t) { return e.tipo == t; }
    // What the clerk reads of the refusal of `matricola`; empty when inserted.
    QString testo(const QString &matricola) const;
};

// Brings levy row `rigLivRaee` of levy article `artRaee` to quantity `qta`: its own unit value,
// its total (and the total in lire and euro) computed again. False, with nothing written, when
// the invoice has no such row. `opzioni` as GestDb::EseguiParametri takes them.
bool AggQtaRigaRAEE(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLivRaee, const QString &artRaee,
                    double qta, const ValoriDoc &valori, int opzioni = 0);

// Inserts serial `matricola` (type `tipOpe`) on line `rigLiv`. With `riga` (the line as
// MatrRigLiv gave it) the line's quantity then follows its serial count when that exceeds it,
// unless the article has level groups and levels are managed: with a unit price the total is
// computed again, without one the unit price is derived from the total; the line's levy row
// follows the raised quantity. The serial, the quantity and the levy row are one transaction
// level (a savepoint when the caller has a transaction open): a serial already on the line is
// GiaInserita, one that another line holds with the same type InAltraRiga, one that another
// invoice not yet posted holds so (with `doc.tabMatr`) InAltraFattura, any other failure throws,
// and either way none of the three is written.
EsitoMatrIns MatrIns(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLiv, const QString &matricola,
                     const QString &tipOpe, const std::optional<RigaMatricola> &riga, const QString &livGruppo1,
                     const QString &livGruppo2, const ValoriDoc &valori);

// A serial read from a file whose article is settled, as the load hands it on.
struct MatricolaLetta {
    QString matricola;
    QString articolo, livGruppo1, livGruppo2;
    qint32 rigLiv = -1;  // the line that receives it, -1 to choose by article
};

// The serial counts of an invoice's lines as the earlier blocks of one load left them. Handed to
// each block of the load, it spares a block the count of its lines' serials, which on a line of
// tens of thousands was a walk of every serial the blocks before had put there, the load's cost
// growing with the square of its size. It holds while only the load's blocks write the invoice's
// serials: a load makes one for each run of its blocks, and a block that fails empties it.
struct ContiMatricole {
    std::unordered_map<qint32, int> perRiga;   // a line's serials
    std::unordered_set<QString> contate;       // the articles and lines whose lines were counted
    void svuota()
    {
        perRiga.clear();
        contate.clear();
    }
};

// Inserts the serials read, in their order, as MatrRigLiv then MatrIns would one after the
// other (each serial's line chosen by the counts the serials before it left, the same refusals,
// the lines' quantities and levy rows raised as far as the serials took them), with a few
// statements over all of them: their lines read once per article, the serials already on the
// invoice looked for through a scratch table, the accepted ones written in blocks, each line
// raised once; all in one transaction. A serial whose line is not there is left out
// (EsitoMatrIns::SenzaRiga). One result per serial, in order. When that transaction fails (and
// the caller has none open), the serials go in one at a time as MatrIns puts them, so that the
// failure stops at the serial it concerns with those before it stored. Serials are stored
// without the white space around them and compared by their key (Comune::ChiaveMatricola).
// `conti`: the counts of a load's earlier blocks, brought up to date by this one.
std::vector<EsitoMatrIns> InserisciMatricole(const Comune::DbDitta &d, const DocMatricole &doc,
                                             const std::vector<MatricolaLetta> &matricole, const QString &tipOpe,
                                             const ValoriDoc &valori, ContiMatricole *conti = nullptr);

// ---- the classification of a code read for serials ----


// The document's serial settings.
struct ImpostazioniMatricole {
    QString tipOpe, matrUnica, matrSegnTipOpe, matrGuastoNoScar;
    QDate dataDoc;
};

// What the detail window answers: its last row and the article question.
class FinestraMatricoleCodice {
public:
    virtual ~FinestraMatricoleCodice() = default;
    // The article of the last row with its level groups and RigLiv (-1 when none); when there is
    // none, the article question with reason `tipoRic`, or "" when `tipoRic` is blank.
    virtual QString ArtUltRiga(const QString &matricola, const QString &tipoRic, QString &livGruppo1,
                               QString &livGruppo2, qint32 &rigLiv) = 0;
    // The article question: the article the clerk confirmed or chose with its level groups, ""
    // when cancelled (level groups untouched).
    virtual QString ChiediArt(const QString &matricola, const QString &tipoRic, const QString &articolo,
                              const QString &stato, bool enabArt, bool nonUlt, const QDate &ultData,
                              const QString &ultTipOpe, QString &livGruppo1, QString &livGruppo2) = 0;
};

struct CodiceLetto {
    QChar tipo;          // 'A' article code, 'B' article barcode, 'M' serial
    QString newArt;      // the article ("" for a serial the clerk gave no article)
    QString livGruppo1, livGruppo2;
    qint32 rigLiv = -1;  // the line that receives the serial, -1 to choose by article
};

class ClassificaCodice {
public:
    ClassificaCodice(const Comune::DbDitta &d, const ProfiloMatricole &profilo, const ImpostazioniMatricole &imp,
                     FinestraMatricoleCodice &finestra);

    CodiceLetto MatrTipoCod(const QString &codice);

    // The codes that follow the one being classified, up to `n`, without taking them: a code
    // whose stock history must be read then has the histories of those read with it, in a few
    // statements (Comune::StorieMatricole), for the calls that follow. Each read ahead takes
    // twice as many codes as the one before, up to a bound: a load that stops early for a new
    // row has read little beyond it.
    using CodiciSeguenti = std::function<std::vector<QString>(size_t n)>;
    void LeggiAvanti(CodiciSeguenti seguenti);

    // The serials of a list of codes, each classified in its order (MatrTipoCod) with the codes
    // after it read ahead, as a file's load classifies them when every code is a serial.
    std::vector<MatricolaLetta> MatricoleDaElenco(const std::vector<QString> &codici);

    // One candidate article of the serial's history: adopted when compatible (or the check is
    // off). True when a second compatible article made it settle the serial's article (by the
    // last row when it is among the history's articles, else by the question "M").
    struct Candidato {
        QString articolo, livGruppo1, livGruppo2;
    };
    bool VerificaMulti(const std::vector<Comune::MovMatricola> &storia, bool &noCompat, const Candidato &c,
                       CodiceLetto &esito, const QString &tipoPrec, const QString &tipoSucc, bool verSucc,
                       QString &artUnico, const QString &matricola, const QDate &ultData);

private:
    bool articoloDaCodice(const QString &codice, bool perBarcode);
    void unArticolo(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r);
    void piuArticoli(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r);
    bool controlloAttivo() const;

    // The stock history of a serial: read ahead with the codes that follow, or on its own.
    std::vector<Comune::MovMatricola> storia(const QString &codice);

    const Comune::DbDitta &m_d;
    const ProfiloMatricole &m_profilo;
    const ImpostazioniMatricole &m_imp;
    FinestraMatricoleCodice &m_finestra;
    CodiciSeguenti m_seguenti;
    size_t m_avanti = 0;  // how many codes the next read ahead takes
    std::unordered_map<QString, std::vector<Comune::MovMatricola>> m_storie;
};

}  // namespace Dettaglio
