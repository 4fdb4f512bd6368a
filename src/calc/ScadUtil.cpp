/*
 * Splits a document's amount and VAT into instalments, each with a due date, from the payment
 * terms in Pagamenti and the customer's excluded months in PianoConti. CalcScadenze loads both
 * rows into a Calcolo, fixes the start date, then calls prossima for the instalments in order,
 * since each call moves the running date that the next one steps from. Expenses or charges are
 * added to the instalments last. Errors gather in one state shared by the whole program, cleared
 * when a calculation starts and copied to the caller when it ends. The instalment vectors are used
 * from index 1.
 */
#include "calc/ScadUtil.h"

#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <exception>

namespace ScadUtil {

namespace {

// Built at the first call and kept for the run. ErroriScad hands out a reference to this same
// object, so what it shows changes with the next calculation.
StatoErrori &stato()
{
    static StatoErrori s;
    return s;
}

const QString Passo = QStringLiteral("Calcolo scadenze");

// What one call works with.
struct Calcolo {
    // Terms.
    QString decorrenza, periodicita, trattamIva;  // codes, outer blanks trimmed
    // Above 0 it is added as days to a month-end start, or is the day of the month under
    // Decorrenza "D"; it also switches off month-end landing.
    int giornoFisso = 0;
    // One step for all instalments: months under "M", days under "G". "T" and "A" take their step
    // from periodo instead.
    int numGgMm = 0;
    std::vector<int> periodo;         // 1..n
    std::vector<double> percentuale;  // 1..n
    // Customer.
    int meseNoEf1 = 0, meseNoEf2 = 0, gioMesSucc1 = 0, gioMesSucc2 = 0;
    // Dates.
    QDate corrente;     // the running date the next due date is stepped from
    QDate salvata;      // the running date before an excluded-month move to a GioMesSucc day
    // Set when salvata holds a date to go back to; the next prossima call consumes it.
    bool ripristina = false;

    // Whether month steps must land on a month end. With a fixed day the start date has already
    // been pushed past the month end, so the steps keep that day instead.
    bool fineMese() const
    {
        return (Funzioni::UgualeTesto(decorrenza, u"F") || Funzioni::UgualeTesto(decorrenza, u"S")) && giornoFisso == 0;
    }

    // The next due date, stepped by the terms from the running date (step of instalment k).
    QDate prossima(int k)
    {
        // Undoes the last move before stepping. With August excluded and GioMesSucc 5, a monthly
        // schedule at 31 August gives 5 September as due date, yet the next step starts from 31
        // August again and gives 30 September.
        if (ripristina) {
            ripristina = false;
            corrente = salvata;
        }
        // An index outside 1..n steps by 0. Only "T" and "A" use this value, so callers under "M"
        // and "G" can pass any k.
        const int passoK = k >= 1 && k < static_cast<int>(periodo.size()) ? periodo[static_cast<size_t>(k)] : 0;
        if (Funzioni::UgualeTesto(periodicita, u"M") || Funzioni::UgualeTesto(periodicita, u"T")) {
            // addMonths shortens a day the target month lacks: 31 January becomes 28 February, and
            // one more month would give 28 March. Going to the month end after each step brings it
            // back to 31 March.
            corrente = corrente.addMonths(Funzioni::UgualeTesto(periodicita, u"M") ? numGgMm : passoK);
            if (fineMese())
                corrente = Funzioni::FineMese(corrente);
        } else if (Funzioni::UgualeTesto(periodicita, u"G")) {
            corrente = corrente.addDays(numGgMm);
        } else if (Funzioni::UgualeTesto(periodicita, u"A")) {
            corrente = corrente.addDays(passoK);
        }
        QDate scadenza = corrente;
        const int mese = corrente.month();
        // A month of 0 means no exclusion. When both columns name the same month, the first one's
        // GioMesSucc applies.
        if ((meseNoEf1 != 0 && mese == meseNoEf1) || (meseNoEf2 != 0 && mese == meseNoEf2)) {
            scadenza = corrente.addMonths(1);
            const int gioMesSucc = mese == meseNoEf1 ? gioMesSucc1 : gioMesSucc2;
            // The customer's own day wins over the fixed day of the terms; 0 leaves the day that
            // addMonths gave.
            const int giorno = giornoFisso > 0 ? (gioMesSucc > 0 ? gioMesSucc : giornoFisso) : gioMesSucc;
            if (gioMesSucc > 0) {
                // Moved to a day of its own: the following dates keep the unmoved schedule.
                salvata = corrente;
                ripristina = true;
            }
            if (giorno != 0)
                scadenza = Funzioni::CreaData(giorno, scadenza.month(), scadenza.year());
            // Without a GioMesSucc the move is permanent: 10 August becomes 10 September and the
            // next monthly date is 10 October.
            corrente = scadenza;
        }
        return scadenza;
    }
};

// Funzioni::Arrotonda takes decimals as a negative position, hence the minus sign: 2 decimals are
// passed as -2.
double arrotonda(double valore, int16_t numDec) { return Funzioni::Arrotonda(valore, QStringLiteral("A"), 1, -numDec); }

}  // namespace

const StatoErrori &ErroriScad() { return stato(); }

// Must run before errors are added: the fresh state loses its step name, which AddErrScad writes
// into each message.
void AzzeraErrScad()
{
    stato() = StatoErrori();
    stato().passo = Passo;
}

// Starting from a count of 0, the first thirty errors are written in full, the next adds only the
// dots, and later ones just raise the count. The count stops at INT16_MAX so that it cannot
// overflow.
void AddErrScad(int32_t numero, const QString &messaggio)
{
    StatoErrori &s = stato();
    if (s.numero < 30)
        s.testo += QStringLiteral("Errore n°") + QString::number(Funzioni::NumErrore(numero)) + QStringLiteral(" : ")
                   + messaggio + QStringLiteral(" in ") + s.passo + QStringLiteral("\r\n");
    else if (s.numero == 30)
        s.testo += QStringLiteral("..............");
    if (s.numero < INT16_MAX)
        ++s.numero;
}

// A bound of 0 or less is not applied. The minimum is tested first, so with minimum 5 and maximum
// 3 a value of 4 gives 5. Comparing at eight decimals keeps floating-point noise from counting as
// a crossing.
double LimitaMinMax(double minimo, double massimo, double valore)
{
    if (minimo > 0 && ConfrValArrot(valore, minimo, -8) == -1)
        return minimo;
    if (massimo > 0 && ConfrValArrot(valore, massimo, -8) == 1)
        return massimo;
    return valore;
}

// piTipoCalc 1 computes a charge per instalment into pvSpeseScad, 2 reads the caller's expenses
// from it, and 0 ignores it. Errors, including standard exceptions raised while reading or
// splitting, come back in piNumErrori and psErrori, so the caller has to check these before using
// the dates.
void CalcScadenze(const Comune::DbDitta &ditta, const QDate &ptDataDoc, double pdImporto, double pdIva,
                  const QString &psPagamento, const QString &psGruppo, const QString &psMastro,
                  const QString &psConto, int16_t piNumDec, std::vector<QDate> &ptDataScad,
                  std::vector<double> &pdImpScad, int16_t &piTotScad, int16_t &piNumErrori, QString &psErrori,
                  int16_t piTipoCalc, Valuta puPercSpesa, std::vector<double> &pvSpeseScad, Valuta puArrotSpesa,
                  const QString &psTipoArrot, double pdSpesaMin, double pdSpesaMax, QDate &ptDataDecorr)
{
    // 1. Mode 2: the caller's expenses come out of the amount before it is split.
    double importo = pdImporto;
    // Step 14 adds these expenses back to their own instalments. 1000 without VAT and with
    // expenses 10 and 10 is split as 980, giving 490 and 490, which end as 500 and 500.
    if (piTipoCalc == 2)
        for (size_t i = 1; i < pvSpeseScad.size(); ++i)
            importo -= pvSpeseScad[i];

    // 2. A fresh error state.
    AzzeraErrScad();

    // 3. No payment code: no due dates.
    if (psPagamento.trimmed().isEmpty()) {
        piTotScad = 0;
        // One element is the unused slot 0, so the vectors agree with a count of 0.
        ptDataScad.assign(1, QDate());
        pdImpScad.assign(1, 0.0);
        piNumErrori = 0;
        psErrori.clear();
        return;
    }

    const bool conSpesa = piTipoCalc == 1;
    // The charge of an instalment (mode 1). A rounding unit of 0 or less rounds to the currency.
    const auto spesa = [&](double base) {
        // A 2 percent charge on an instalment of 100 is 2; with a minimum of 3 it becomes 3. The
        // bounds apply after rounding, so a bound is returned exactly as given.
        const double x = puPercSpesa.aDouble() * base / 100;
        const double arrotondata = puArrotSpesa > Valuta()
                                       ? Funzioni::Arrotonda(x, psTipoArrot, puArrotSpesa.aDouble(), 0)
                                       : Funzioni::Arrotonda(x, psTipoArrot, 1, -piNumDec);
        return LimitaMinMax(pdSpesaMin, pdSpesaMax, arrotondata);
    };

    // Declared outside corpo so that it outlives each early return and exception in there.
    GestRec rec;  // closes both result sets on every way out
    // The steps up to the end step; an early end returns.
    const auto corpo = [&]() {
        // A return in this lambda ends only the calculation; control still reaches the end step,
        // which hands the errors to the caller.
        GestDb &db = ditta.db;
        const Motore motore = db.Motore(ditta.chiave);
        const auto testo = [motore](const QString &v) {
            return Funzioni::ValSql(v, Funzioni::TipoDato::Testo, motore);
        };

        // 4. Payment terms.
        const QString kPag = rec.ApriRec(db, ditta.chiave, QString(),
                                         QStringLiteral("SELECT * FROM Pagamenti WHERE Pagamenti.Pagamento = ")
                                             + testo(psPagamento),
                                         false, GestRec::Snapshot);
        if (rec.SenzaRec(kPag)) {
            piTotScad = 0;
            AddErrScad(0, QStringLiteral("Manca il pagamento con codice :") + psPagamento);
            return;
        }
        // 5. Customer.
        const QString kCli = rec.ApriRec(db, ditta.chiave, QString(),
                                         QStringLiteral("SELECT * FROM PianoConti WHERE PianoConti.Gruppo = ")
                                             + testo(psGruppo) + QStringLiteral(" AND PianoConti.Mastro = ")
                                             + testo(psMastro) + QStringLiteral(" AND PianoConti.Conto = ")
                                             + testo(psConto),
                                         false, GestRec::Snapshot);
        if (rec.SenzaRec(kCli)) {
            AddErrScad(0, QStringLiteral("Manca il cliente con codice :") + psGruppo + QStringLiteral("-") + psMastro
                              + QStringLiteral("-") + psConto);
            return;
        }

        // 6. What the terms and the customer say.
        Calcolo c;
        const auto intero = [&rec](const QString &k, const QString &campo) {
            return static_cast<int>(Funzioni::ValInt(rec.LeggiCampoRec(k, campo, Funzioni::TipoDato::Intero)));
        };
        c.decorrenza = rec.LeggiCampoRec(kPag, QStringLiteral("Decorrenza")).toString().trimmed();
        c.periodicita = rec.LeggiCampoRec(kPag, QStringLiteral("Periodicita")).toString().trimmed();
        piTotScad = static_cast<int16_t>(intero(kPag, QStringLiteral("NumScad")));
        c.trattamIva = rec.LeggiCampoRec(kPag, QStringLiteral("TrattamIva")).toString().trimmed();
        c.giornoFisso = intero(kPag, QStringLiteral("GiornoFisso"));
        c.numGgMm = intero(kPag, QStringLiteral("NumGGMM"));
        c.meseNoEf1 = intero(kCli, QStringLiteral("MeseNoEf1"));
        c.meseNoEf2 = intero(kCli, QStringLiteral("MeseNoEf2"));
        c.gioMesSucc1 = intero(kCli, QStringLiteral("GioMesSucc1"));
        c.gioMesSucc2 = intero(kCli, QStringLiteral("GioMesSucc2"));
        const int n = piTotScad;

        // 7. A negative number of due dates.
        if (n < 0) {
            AddErrScad(0, QStringLiteral("Numero di scadenze non valido nel pagamento ") + psPagamento
                              + QStringLiteral(": ") + QString::number(n));
            return;
        }

        // 8. A single due date on the document date.
        if (n == 0) {
            // The document date is taken as it is: neither the start-date rules nor the excluded
            // months apply here, and the VAT is always included.
            piTotScad = 1;
            ptDataScad.assign(2, QDate());
            pdImpScad.assign(2, 0.0);
            pdImpScad[1] = arrotonda(importo + pdIva, piNumDec);
            ptDataScad[1] = ptDataDoc;
            if (conSpesa) {
                pvSpeseScad.assign(2, 0.0);
                pvSpeseScad[1] = spesa(pdImpScad[1]);
            }
            if (piTipoCalc >= 1) {
                // Can fail only in mode 2, as mode 1 has just sized the vector. The exception is
                // caught below and becomes a recorded error.
                if (pvSpeseScad.size() < 2)
                    throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                                        QStringLiteral("Spese per scadenza mancanti"));
                pdImpScad[1] += pvSpeseScad[1];
            }
            ptDataDecorr = ptDataDoc;
            return;
        }

        // 9. Arrays and the per-instalment terms.
        if (Funzioni::UgualeTesto(c.trattamIva, u"U") && n == 1)
            c.trattamIva = QStringLiteral("P");
        // One more than the instalments, so that index i is instalment i, like the numbered
        // columns Periodo1 and Percentuale1.
        const auto dim = static_cast<size_t>(n) + 1;
        ptDataScad.assign(dim, QDate());
        pdImpScad.assign(dim, 0.0);
        if (conSpesa)
            pvSpeseScad.assign(dim, 0.0);
        c.periodo.assign(dim, 0);
        c.percentuale.assign(dim, 0.0);
        for (int i = 1; i <= n; ++i) {
            const QString per = QStringLiteral("Periodo%1").arg(i);
            const QString pct = QStringLiteral("Percentuale%1").arg(i);
            // The number of instalments comes from the data while the columns are fixed by the
            // table, so a count beyond them is reported instead of read as zeros.
            if (!rec.EsisteCampoRec(kPag, per) || !rec.EsisteCampoRec(kPag, pct))
                throw ErroreCalcolo(ErroreCalcolo::ArgomentoNonValido,
                                    QStringLiteral("Il pagamento non prevede la rata %1").arg(i));
            c.periodo[static_cast<size_t>(i)] = intero(kPag, per);
            c.percentuale[static_cast<size_t>(i)] =
                Funzioni::ValDbl(rec.LeggiCampoRec(kPag, pct, Funzioni::TipoDato::Doppio));
        }

        // 10. Start date.
        QDate inizio = ptDataDoc;
        if (Funzioni::UgualeTesto(c.decorrenza, u"F") || Funzioni::UgualeTesto(c.decorrenza, u"S")) {
            // For a document of 15 January, "F" starts from 31 January, and a GiornoFisso of 10
            // makes that 10 February. "S" goes one month further before taking the month end.
            inizio = Funzioni::FineMese(Funzioni::UgualeTesto(c.decorrenza, u"F") ? ptDataDoc : ptDataDoc.addMonths(1));
            if (c.giornoFisso > 0)
                inizio = inizio.addDays(c.giornoFisso);
        } else if (Funzioni::UgualeTesto(c.decorrenza, u"D") && c.giornoFisso > 0) {
            inizio = Funzioni::CreaData(c.giornoFisso, ptDataDoc.month(), ptDataDoc.year());
            // With fixed day 10, a document of 15 January starts from 10 February; a document
            // dated on the fixed day itself starts that same day.
            if (c.giornoFisso < ptDataDoc.day())
                inizio = inizio.addMonths(1);
        }
        // The start date is not a due date itself: the first instalment already lies one step
        // after it.
        ptDataDecorr = inizio;
        c.corrente = inizio;
        c.ripristina = false;

        // 13. The split, after the VAT treatment.
        int primo = 1;
        double daDividere = importo + pdIva;
        // "U" gives the first instalment all the VAT and the others the net amount: 1000 plus 220
        // in three instalments gives 220, 500 and 500. A single instalment was turned into "P"
        // above, otherwise no instalment would remain for the net amount and parti would be 0.
        if (Funzioni::UgualeTesto(c.trattamIva, u"U")) {
            ptDataScad[1] = c.prossima(1);
            pdImpScad[1] = arrotonda(pdIva, piNumDec);
            if (conSpesa)
                pvSpeseScad[1] = spesa(pdIva);
            daDividere = importo;
            primo = 2;
        } else if (Funzioni::UgualeTesto(c.trattamIva, u"P")) {
            // Only the net amount is split here; the VAT joins the first instalment after the
            // split. Any other treatment splits net and VAT together.
            daDividere = importo;
        }
        const auto un = static_cast<size_t>(n);
        if (Funzioni::UgualeTesto(c.periodicita, u"M") || Funzioni::UgualeTesto(c.periodicita, u"G")) {
            const int parti = n - primo + 1;
            const double quota = arrotonda(daDividere / parti, piNumDec);
            // What rounding left over, possibly negative. 100 in three gives 33.33 each and 0.01
            // over, so the last becomes 33.34; 200 in three gives 66.67 each and -0.01, so the
            // last becomes 66.66.
            const double resto = daDividere - quota * parti;
            for (int i = primo; i <= n; ++i) {
                const auto ui = static_cast<size_t>(i);
                ptDataScad[ui] = c.prossima(1);
                pdImpScad[ui] = quota;
                // The last instalment still has to take the remainder, so its charge is computed
                // after the loop on the final amount.
                if (conSpesa && i < n)
                    pvSpeseScad[ui] = spesa(pdImpScad[ui]);
            }
            pdImpScad[un] = arrotonda(pdImpScad[un] + resto, piNumDec);
            if (conSpesa)
                pvSpeseScad[un] = spesa(pdImpScad[un]);
        } else if (Funzioni::UgualeTesto(c.periodicita, u"T") || Funzioni::UgualeTesto(c.periodicita, u"A")) {
            const int rate = n - primo + 1;
            double resto = daDividere;
            for (int i = primo; i <= n; ++i) {
                const auto ui = static_cast<size_t>(i);
                ptDataScad[ui] = c.prossima(i);
                const double pct = c.percentuale[ui];
                // A percentage of 0 means an equal share. Under "U" the percentages still go by
                // instalment number, so Percentuale1 is not used.
                pdImpScad[ui] = pct != 0 ? arrotonda(daDividere * pct / 100, piNumDec)
                                         : arrotonda(daDividere / rate, piNumDec);
                resto -= pdImpScad[ui];
                if (conSpesa && i < n)
                    pvSpeseScad[ui] = spesa(pdImpScad[ui]);
            }
            // The last instalment absorbs whatever the percentages leave: with 1000 at 50, 30 and
            // 10 percent the amounts are 500, 300 and 100, and the remaining 100 raises the last
            // to 200.
            pdImpScad[un] = arrotonda(pdImpScad[un] + resto, piNumDec);
            if (conSpesa)
                pvSpeseScad[un] = spesa(pdImpScad[un]);
        } else {
            // Instalments without a date and an amount must never reach the due-date rows.
            AddErrScad(0, QStringLiteral("Periodicità non gestita"));
            return;
        }
        if (Funzioni::UgualeTesto(c.trattamIva, u"P")) {
            // Comes after the remainder is settled, so the VAT does not disturb the split: 1000
            // plus 220 in two gives 720 and 500. The charge of the first instalment is computed
            // again because its base has grown.
            pdImpScad[1] = arrotonda(pdImpScad[1] + pdIva, piNumDec);
            if (conSpesa)
                pvSpeseScad[1] = spesa(pdImpScad[1]);
        }

        // 14. Each instalment carries its expense or charge.
        if (piTipoCalc >= 1) {
            if (pvSpeseScad.size() < dim)
                throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                                    QStringLiteral("Spese per scadenza mancanti: %1 per %2 scadenze")
                                        .arg(static_cast<qsizetype>(pvSpeseScad.size()) - 1)
                                        .arg(n));
            // Added only now, so that charges are computed on amounts without charges and the
            // remainder is not affected by them.
            for (int i = 1; i <= piTotScad; ++i)
                pdImpScad[static_cast<size_t>(i)] += pvSpeseScad[static_cast<size_t>(i)];
        }
    };
    try {
        corpo();
    } catch (const std::exception &e) {
        // The exception joins the errors already recorded, under the number and text that
        // ServiziPiede draws from it.
        AddErrScad(ServiziPiede::numeroErrore(e), ServiziPiede::testoErrore(e));
    }

    // 15. End step (the result sets close with `rec`).
    piNumErrori = stato().numero;
    psErrori = stato().testo;
}

}  // namespace ScadUtil
