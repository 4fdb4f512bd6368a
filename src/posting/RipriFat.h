#pragma once
// The restore of printed invoices: every printed invoice ("S") that a filter selects goes back
// to not printed, so that it can be edited again. What its printing left elsewhere goes with it:
// its own stock movements (sale, bill of materials, production) are un-posted and deleted, the
// agents' commission records are deleted, and for a summary invoice the movements of the billed
// delivery notes get their delivery-note values back.
//
// Per invoice, first everything that may ask the clerk: the commission headers' locks ("V", after
// refusing an invoice whose commissions are printed), the invoice's lock ("F"), the state read
// again under the lock, the movements' locks ("M"), or for a summary invoice the delivery-note
// movements' locks. Then ONE transaction does every write: the movements, the revaluation, the
// commissions and the header. A failure there rolls the whole invoice back, is logged, and ends
// the run; every lock the invoice took is released in every path. The invoice's lock row carries
// how far the restore came ("0" taken, "1" movements, "G" commissions, "4" header; "6" on a
// movement's row before it goes).
#include "header/api/RipristiniTestata.h"
#include "posting/RivalDdt.h"
#include "suite/core/GestRec.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace Ripristino {

class RipriFat {
public:
    RipriFat() = default;
    ~RipriFat();
    RipriFat(const RipriFat &) = delete;
    RipriFat &operator=(const RipriFat &) = delete;

    // Restores every printed invoice of the filter; tells the clerk by itself (refusals, the log).
    void RipriFatStampate(const Testata::FiltroRipristino &filtro);

    // The selection of the printed invoices of the filter.
    static QString SqlFatture(const Testata::FiltroRipristino &filtro);
    // The query of an invoice's lines (with their article and VAT code), in line order.
    static QString SqlDettFat(int16_t anno, int32_t numRif);

    // One entry of the restore log: at most 30 lines, then one line of dots, then only the count.
    void LogErrRipri(int numero, const QString &testo);
    const QString &errori() const { return msErrori; }
    int numErrori() const { return miNumErrori; }

private:
    enum class Esito { Avanti, Fine };
    struct Movimento {
        int16_t anno = 0;
        int32_t numReg = 0;
        QString chiaveLock;
    };
    struct Fattura {
        int16_t anno = 0;
        int32_t numRif = 0;
        QString preDoc, fattDocumento;
        int32_t numDoc = 0;
        QDate dataDoc;
        QString gruppoCli, mastroCli, contoCli;
        bool riepilogativa = false;
        bool accumulo = false;  // billing with accumulation of equal articles
    };

    Esito ripristina();
    Esito controllaProvvigioni(const Fattura &f);
    Esito bloccaFattura(const Fattura &f);
    Esito bloccaMovimento(Movimento &m);
    bool statoAncoraStampato(const Fattura &f);
    Esito ripristinaOrdinaria(const Fattura &f);
    Esito ripristinaRiepilogativa(const Fattura &f);
    // The writes of one invoice, inside its transaction; throws on any failure.
    void CancMovFat(Movimento &m);
    void RipriFatRiep(const Fattura &f);
    void CancProvvFat();
    void tolgoStampato(const Fattura &f);
    // Runs the writes in one transaction; a failure is logged and everything rolled back.
    bool inTransazione(const std::function<void()> &scritture);
    void marca(QString &chiaveLock, const QString &stato, const QString &descrizione);
    // Releases every lock the invoice under way holds (none is left in any path).
    void rilasciaFattura();

    GestRec m_rec;
    QString m_chiaveSel;                   // the selection, positioned on the invoice under way
    QString m_chiaveLista, m_chiaveRighe;  // a summary invoice's movement list and lines
    Ripristino::Rivalutazione m_rival;      // the revaluation of a summary invoice's movements

    QString msPasso;
    QString msErrori;
    int miNumErrori = 0;
    int32_t mlContatore = 0;
    bool mbGesTaglie = false;
    // The commission headers of the invoice, checked and locked: they, and only they, go.
    std::vector<int32_t> m_provvigioni;
    std::vector<QString> m_chiaviProvv;
    Fattura m_fatt;  // the invoice under way
    QString m_chiaveFattura;
    std::vector<Movimento> m_movimenti;
    bool m_listaBloccata = false;  // a summary invoice's delivery-note movements are locked
};

}  // namespace Ripristino
