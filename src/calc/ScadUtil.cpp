#include "calc/ScadUtil.h"

#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <exception>

namespace ScadUtil {

namespace {

const QString Passo = QStringLiteral("Calcolo scadenze");

// What one call works with.
struct Calcolo {
    // Terms.
    QString decorrenza, periodicita, trattamIva;
    int giornoFisso = 0;
    int numGgMm = 0;
    std::vector<int> periodo;         // of each instalment
    std::vector<double> percentuale;  // of each instalment
    // Customer.
    int meseNoEf1 = 0, meseNoEf2 = 0, gioMesSucc1 = 0, gioMesSucc2 = 0;
    // Dates.
    QDate corrente;     // the running date the next due date is stepped from
    QDate salvata;      // the running date before an excluded-month move to a GioMesSucc day
    bool ripristina = false;

    bool fineMese() const
    {
        return (Funzioni::UgualeTesto(decorrenza.trimmed(), u"F") || Funzioni::UgualeTesto(decorrenza.trimmed(), u"S")) && giornoFisso == 0;
    }

    // The next due date, stepped by the terms from the running date (the step of instalment k,
    // counted from 0).
    QDate prossima(size_t k)
    {
        if (ripristina) {
            ripristina = false;
            corrente = salvata;
        }
        const int passoK = k < periodo.size() ? periodo[k] : 0;
        if (Funzioni::UgualeTesto(periodicita.trimmed(), u"M") || Funzioni::UgualeTesto(periodicita.trimmed(), u"T")) {
            corrente = corrente.addMonths(Funzioni::UgualeTesto(periodicita.trimmed(), u"M") ? numGgMm : passoK);
            if (fineMese())
                corrente = Funzioni::FineMese(corrente);
        } else if (Funzioni::UgualeTesto(periodicita.trimmed(), u"G")) {
            corrente = corrente.addDays(numGgMm);
        } else if (Funzioni::UgualeTesto(periodicita.trimmed(), u"A")) {
            corrente = corrente.addDays(passoK);
        }
        QDate scadenza = corrente;
        const int mese = corrente.month();
        if ((meseNoEf1 != 0 && mese == meseNoEf1) || (meseNoEf2 != 0 && mese == meseNoEf2)) {
            scadenza = corrente.addMonths(1);
            const int gioMesSucc = mese == meseNoEf1 ? gioMesSucc1 : gioMesSucc2;
            const int giorno = giornoFisso > 0 ? (gioMesSucc > 0 ? gioMesSucc : giornoFisso) : gioMesSucc;
            if (gioMesSucc > 0) {
                // Moved to a day of its own: the following dates keep the unmoved schedule.
                salvata = corrente;
                ripristina = true;
            }
            if (giorno != 0)
                scadenza = Funzioni::CreaData(giorno, scadenza.month(), scadenza.year());
            corrente = scadenza;
        }
        return scadenza;
    }
};

double arrotonda(double valore, int16_t numDec) { return Funzioni::Arrotonda(valore, QStringLiteral("A"), 1, -numDec); }

// The steps of one calculation; an early end returns with the error recorded.
void calcola(const Comune::DbDitta &ditta, const RichiestaScadenze &rq, RisultatoScadenze &r)
{
    ErroriScadenze &errori = r.errori;
    const bool conSpesa = rq.spese == SpeseScadenze::Addebito;
    const bool conSpeseDate = rq.spese == SpeseScadenze::Date;

    // 1. Given expenses come out of the amount before it is split.
    double importo = rq.importo;
    if (conSpeseDate) {
        for (double s : rq.speseDate)
            importo -= s;
        r.spese = rq.speseDate;
    }

    // 2. No payment code: no due dates.
    if (rq.pagamento.trimmed().isEmpty())
        return;

    // The charge of an instalment. A rounding unit of 0 or less rounds to the currency.
    const auto spesa = [&](double base) {
        const double x = rq.percSpesa.aDouble() * base / 100;
        const double arrotondata = rq.arrotSpesa > Valuta()
                                       ? Funzioni::Arrotonda(x, rq.tipoArrot, rq.arrotSpesa.aDouble(), 0)
                                       : Funzioni::Arrotonda(x, rq.tipoArrot, 1, -rq.numDec);
        return LimitaMinMax(rq.spesaMin, rq.spesaMax, arrotondata);
    };
    // Each instalment carries its expense or charge.
    const auto aggiungiSpese = [&](const QString &mancanti) {
        if (rq.spese == SpeseScadenze::Nessuna)
            return;
        if (r.spese.size() < r.importi.size())
            throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo, mancanti);
        for (size_t i = 0; i < r.importi.size(); ++i)
            r.importi[i] += r.spese[i];
    };

    GestRec rec;  // closes both result sets on every way out
    GestDb &db = ditta.db;
    const Motore motore = db.Motore(ditta.chiave);
    const auto testo = [motore](const QString &v) { return Funzioni::ValSql(v, Funzioni::TipoDato::Testo, motore); };

    // 3. Payment terms.
    const QString kPag = rec.ApriRec(db, ditta.chiave, QString(),
                                     QStringLiteral("SELECT * FROM Pagamenti WHERE Pagamenti.Pagamento = ")
                                         + testo(rq.pagamento),
                                     GestRec::Snapshot);
    if (rec.SenzaRec(kPag)) {
        errori.aggiungi(0, QStringLiteral("Manca il pagamento con codice :") + rq.pagamento);
        return;
    }
    // 4. Customer.
    const QString kCli = rec.ApriRec(db, ditta.chiave, QString(),
                                     QStringLiteral("SELECT * FROM PianoConti WHERE PianoConti.Gruppo = ")
                                         + testo(rq.gruppo) + QStringLiteral(" AND PianoConti.Mastro = ")
                                         + testo(rq.mastro) + QStringLiteral(" AND PianoConti.Conto = ")
                                         + testo(rq.conto),
                                     GestRec::Snapshot);
    if (rec.SenzaRec(kCli)) {
        errori.aggiungi(0, QStringLiteral("Manca il cliente con codice :") + rq.gruppo + QStringLiteral("-")
                               + rq.mastro + QStringLiteral("-") + rq.conto);
        return;
    }

    // 5. What the terms and the customer say.
    Calcolo c;
    const auto intero = [&rec](const QString &k, const QString &campo) {
        return static_cast<int>(Funzioni::ValInt(rec.LeggiCampoRec(k, campo, Funzioni::TipoDato::Intero)));
    };
    c.decorrenza = rec.LeggiCampoRec(kPag, QStringLiteral("Decorrenza")).toString();
    c.periodicita = rec.LeggiCampoRec(kPag, QStringLiteral("Periodicita")).toString();
    const int n = intero(kPag, QStringLiteral("NumScad"));
    c.trattamIva = rec.LeggiCampoRec(kPag, QStringLiteral("TrattamIva")).toString();
    c.giornoFisso = intero(kPag, QStringLiteral("GiornoFisso"));
    c.numGgMm = intero(kPag, QStringLiteral("NumGGMM"));
    c.meseNoEf1 = intero(kCli, QStringLiteral("MeseNoEf1"));
    c.meseNoEf2 = intero(kCli, QStringLiteral("MeseNoEf2"));
    c.gioMesSucc1 = intero(kCli, QStringLiteral("GioMesSucc1"));
    c.gioMesSucc2 = intero(kCli, QStringLiteral("GioMesSucc2"));

    // 6. A negative number of due dates.
    if (n < 0) {
        errori.aggiungi(0, QStringLiteral("Numero di scadenze non valido nel pagamento ") + rq.pagamento
                               + QStringLiteral(": ") + QString::number(n));
        return;
    }

    // 7. A single due date on the document date.
    if (n == 0) {
        r.date.assign(1, rq.dataDoc);
        r.importi.assign(1, arrotonda(importo + rq.iva, rq.numDec));
        if (conSpesa)
            r.spese.assign(1, spesa(r.importi[0]));
        aggiungiSpese(QStringLiteral("Spese per scadenza mancanti"));
        r.decorrenza = rq.dataDoc;
        return;
    }

    // 8. Vectors and the per-instalment terms.
    if (Funzioni::UgualeTesto(c.trattamIva.trimmed(), u"U") && n == 1)
        c.trattamIva = QStringLiteral("P");
    const auto un = static_cast<size_t>(n);
    r.date.assign(un, QDate());
    r.importi.assign(un, 0.0);
    if (conSpesa)
        r.spese.assign(un, 0.0);
    c.periodo.assign(un, 0);
    c.percentuale.assign(un, 0.0);
    for (size_t i = 0; i < un; ++i) {
        const QString per = QStringLiteral("Periodo%1").arg(i + 1);
        const QString pct = QStringLiteral("Percentuale%1").arg(i + 1);
        if (!rec.EsisteCampoRec(kPag, per) || !rec.EsisteCampoRec(kPag, pct))
            throw ErroreCalcolo(ErroreCalcolo::ArgomentoNonValido,
                                QStringLiteral("Il pagamento non prevede la rata %1").arg(i + 1));
        c.periodo[i] = intero(kPag, per);
        c.percentuale[i] = Funzioni::ValDbl(rec.LeggiCampoRec(kPag, pct, Funzioni::TipoDato::Doppio));
    }

    // 9. Start date.
    QDate inizio = rq.dataDoc;
    if (Funzioni::UgualeTesto(c.decorrenza.trimmed(), u"F") || Funzioni::UgualeTesto(c.decorrenza.trimmed(), u"S")) {
        inizio = Funzioni::FineMese(Funzioni::UgualeTesto(c.decorrenza.trimmed(), u"F") ? rq.dataDoc : rq.dataDoc.addMonths(1));
        if (c.giornoFisso > 0)
            inizio = inizio.addDays(c.giornoFisso);
    } else if (Funzioni::UgualeTesto(c.decorrenza.trimmed(), u"D") && c.giornoFisso > 0) {
        inizio = Funzioni::CreaData(c.giornoFisso, rq.dataDoc.month(), rq.dataDoc.year());
        if (c.giornoFisso < rq.dataDoc.day())
            inizio = inizio.addMonths(1);
    }
    r.decorrenza = inizio;
    c.corrente = inizio;
    c.ripristina = false;

    // 10. The split, after the VAT treatment.
    size_t primo = 0;
    double daDividere = importo + rq.iva;
    if (Funzioni::UgualeTesto(c.trattamIva.trimmed(), u"U")) {
        r.date[0] = c.prossima(0);
        r.importi[0] = arrotonda(rq.iva, rq.numDec);
        if (conSpesa)
            r.spese[0] = spesa(rq.iva);
        daDividere = importo;
        primo = 1;
    } else if (Funzioni::UgualeTesto(c.trattamIva.trimmed(), u"P")) {
        daDividere = importo;
    }
    const size_t ultimo = un - 1;
    const auto parti = static_cast<int>(un - primo);
    if (Funzioni::UgualeTesto(c.periodicita.trimmed(), u"M") || Funzioni::UgualeTesto(c.periodicita.trimmed(), u"G")) {
        const double quota = arrotonda(daDividere / parti, rq.numDec);
        const double resto = daDividere - quota * parti;
        for (size_t i = primo; i < un; ++i) {
            r.date[i] = c.prossima(0);
            r.importi[i] = quota;
            if (conSpesa && i < ultimo)
                r.spese[i] = spesa(r.importi[i]);
        }
        r.importi[ultimo] = arrotonda(r.importi[ultimo] + resto, rq.numDec);
    } else if (Funzioni::UgualeTesto(c.periodicita.trimmed(), u"T") || Funzioni::UgualeTesto(c.periodicita.trimmed(), u"A")) {
        double resto = daDividere;
        for (size_t i = primo; i < un; ++i) {
            r.date[i] = c.prossima(i);
            const double pct = c.percentuale[i];
            r.importi[i] = pct != 0 ? arrotonda(daDividere * pct / 100, rq.numDec)
                                    : arrotonda(daDividere / parti, rq.numDec);
            resto -= r.importi[i];
            if (conSpesa && i < ultimo)
                r.spese[i] = spesa(r.importi[i]);
        }
        r.importi[ultimo] = arrotonda(r.importi[ultimo] + resto, rq.numDec);
    } else {
        // Instalments without a date and an amount must never reach the due-date rows.
        errori.aggiungi(0, QStringLiteral("Periodicità non gestita"));
        return;
    }
    if (conSpesa)
        r.spese[ultimo] = spesa(r.importi[ultimo]);
    if (Funzioni::UgualeTesto(c.trattamIva.trimmed(), u"P")) {
        r.importi[0] = arrotonda(r.importi[0] + rq.iva, rq.numDec);
        if (conSpesa)
            r.spese[0] = spesa(r.importi[0]);
    }

    // 11. Each instalment carries its expense or charge.
    aggiungiSpese(QStringLiteral("Spese per scadenza mancanti: %1 per %2 scadenze")
                      .arg(static_cast<qsizetype>(r.spese.size()))
                      .arg(n));
}

}  // namespace

void ErroriScadenze::aggiungi(int32_t numero, const QString &messaggio)
{
    if (m_numero < 30)
        m_testo += QStringLiteral("Errore n°") + QString::number(Funzioni::NumErrore(numero)) + QStringLiteral(" : ")
                   + messaggio + QStringLiteral(" in ") + Passo + QStringLiteral("\r\n");
    else if (m_numero == 30)
        m_testo += QStringLiteral("..............");
    if (m_numero < INT16_MAX)
        ++m_numero;
}

double LimitaMinMax(double minimo, double massimo, double valore)
{
    if (minimo > 0 && ConfrValArrot(valore, minimo, -8) == -1)
        return minimo;
    if (massimo > 0 && ConfrValArrot(valore, massimo, -8) == 1)
        return massimo;
    return valore;
}

RisultatoScadenze CalcScadenze(const Comune::DbDitta &ditta, const RichiestaScadenze &richiesta)
{
    RisultatoScadenze r;
    try {
        calcola(ditta, richiesta, r);
    } catch (const std::exception &e) {
        r.errori.aggiungi(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
    }
    if (r.errori.numero() > 0) {
        // A failed calculation hands back no half-made schedule.
        r.date.clear();
        r.importi.clear();
        r.spese.clear();
    }
    return r;
}

}  // namespace ScadUtil
