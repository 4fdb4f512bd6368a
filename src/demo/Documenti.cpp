// The documents of the demo worked out from their lines (amounts, VAT, stamp duty, withholding
// tax, due dates) and written with every row the program reads back.
#include "demo/Generatore.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <cmath>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace DittaDemo::interno {

// ---- Amounts of a document.

QString Generatore::ivaRiga(const Documento &d, const Riga &r) const
{
    // The VAT code is looked up from the most specific source to the most general: the row, then
    // the document, then the article. A row without an article therefore needs a code on itself or
    // on the document, because the final lookup by article code throws when the key is not in the
    // map.
    if (!r.iva.isEmpty())
        return r.iva;
    if (!d.iva.isEmpty())
        return d.iva;
    return m_articoli.at(r.articolo).iva;
}

// Joins the non-empty discounts in a fixed order (customer, article, quantity, table), so a
// customer discount of 10 and a table discount of 5 give "10+5". With no discounts the result is
// empty, which callers pass through testo before storing. The same string feeds importoRiga in
// calcola and the ScontoTot columns, so the stored text and the computed amount stay in step.
QString Generatore::scontoTot(const Riga &r) const
{
    QStringList parti;
    for (const QString &s : {r.scontoCli, r.scontoArt, r.scontoQuant, r.scontoTab})
        if (!s.isEmpty())
            parti << s;
    return parti.join(u'+');
}

// The unit price shown on a row with levels is the average of the level prices weighted by
// quantity, before discounts. Two pieces at 10.00 and three at 12.00 give 11.20. The division is
// by the row's quantity, so that must equal the sum of the level quantities.
Valuta Generatore::prezzoRiga(const Riga &r)
{
    // Without levels the row price stands as it is; a zero quantity also takes this way out, since
    // it is the divisor below.
    if (r.livelli.empty() || r.qta == 0)
        return r.prezzo;
    __int128 lordo = 0;
    // A level without a price of its own takes the row's price, the same fallback calcola uses for
    // the level totals.
    for (const RigaLivello &l : r.livelli)
        lordo += static_cast<__int128>(l.qta) * l.prezzo.value_or(r.prezzo).grezzo();
    return Valuta::daGrezzo(arrotonda(lordo, r.qta));
}

// Returns euro cents and whole lire for an amount in cents of the document's currency. For dollars
// both figures are worked out from the original cents, so the lire do not inherit the rounding of
// the euros. At a rate of 1.085, 108.50 dollars become 100.00 euros.
std::pair<int64_t, int64_t> Generatore::euroELire(const Documento &d, int64_t cent) const
{
    if (d.moneta == Dollaro)
        return {arrotonda(static_cast<__int128>(cent) * 10000, CambioDollaroX10000),
                arrotonda(static_cast<__int128>(cent) * CambioLireX100, CambioDollaroX10000)};
    return {cent, inLire(cent)};
}

// Works out the totals in a fixed sequence: rows, goods, expenses, VAT by code, stamp duty,
// withholding tax. Expenses may depend on the goods total and the weight, and VAT depends on goods
// and expenses together, so the blocks cannot be swapped. Nothing is written here; the writers
// call this first and store the result.
Calcolo Generatore::calcola(const Documento &d) const
{
    Calcolo c;
    std::map<QString, int64_t> perIva;  // net goods and expenses, or gross in VAT-inclusive documents
    // Goods alone, without expenses, so that the goods total of a VAT-inclusive document can be
    // reduced to net code by code.
    std::map<QString, int64_t> merceIva;
    for (const Riga &r : d.righe) {
        // One entry is added for each row, even for a descriptive row whose total stays zero,
        // because the writers read c.righe with the same index as d.righe.
        Righe t;
        if (r.tipo == u'A' || r.tipo == u'M') {
            if (r.livelli.empty()) {
                t.totale = importoRiga(r.qta, r.prezzo, scontoTot(r));
            } else {
                // Each level is discounted and rounded by itself and the row total is their sum.
                // Multiplying the averaged price of prezzoRiga by the quantity could differ by a
                // cent from the level rows stored beneath.
                for (const RigaLivello &l : r.livelli) {
                    const int64_t v = importoRiga(l.qta, l.prezzo.value_or(r.prezzo), scontoTot(r));
                    t.totaliLivelli.push_back(v);
                    t.totale += v;
                }
            }
            const QString iva = ivaRiga(d, r);
            perIva[iva] += t.totale;
            merceIva[iva] += t.totale;
            if (r.soggRitAcc)
                c.imponRitAcc += t.totale;
            // Quantities are held in hundredths, hence the division: 250 means 2.5 units. Only
            // article rows have a weight.
            if (r.tipo == u'A')
                c.peso += m_articoli.at(r.articolo).peso * static_cast<double>(r.qta) / 100.0;
        }
        c.righe.push_back(t);
    }
    const bool ivati = d.prezziIvati == u"S";
    // VAT is taken out of the sum for each code and not row by row, so rounding happens once per
    // code, as it does for the taxable amount further down.
    for (const auto &[iva, v] : merceIva)
        c.merce += ivati ? scorporo(v, m_iva.at(iva).aliquota) : v;

    // Expense amounts are net, while perIva holds gross amounts in a VAT-inclusive document.
    // Adding the two would tax the expenses wrongly, so the combination is refused.
    if (ivati && !d.spese.empty())
        throw std::logic_error("la ditta dimostrativa non ha spese su documenti IVA inclusa");
    // Rounded to three decimals before the expenses are computed, so that a charge by weight uses
    // the same weight that is stored in the header.
    c.peso = std::round(c.peso * 1000.0) / 1000.0;
    for (const SpesaDoc &sd : d.spese) {
        const Spesa &s = m_spese.at(sd.spesa);
        const Pagamento &p = m_pagamenti.at(d.pagamento);
        // From ten-thousandths of a unit to cents. From here on riga is the amount stored on the
        // expense row, while importo is the amount that enters the totals; the two differ for the
        // types handled below.
        int64_t riga = s.importo.grezzo() / 100;
        // This type is charged once per instalment: 2.50 with three instalments becomes 7.50.
        if (s.tipo == u"R")
            riga *= p.numScad;
        int64_t importo = riga;
        // Type P takes a percentage of the goods: 2.5% of 200.00 is 20000 * 250 / 10000 = 500
        // cents. Type S multiplies the weight by the row amount: 12.5 at 0.30 is 12500 * 30 / 1000
        // = 375 cents. Adding 0.5 before the cast keeps a percentage such as 2.3, which times 100
        // falls just under 230, from being truncated to 229.
        if (s.tipo == u"P" || s.tipo == u"S") {
            importo = s.tipo == u"P"
                          ? arrotonda(static_cast<__int128>(c.merce) * static_cast<int64_t>(s.percentuale * 100.0 + 0.5), 10000)
                          : arrotonda(static_cast<__int128>(static_cast<int64_t>(c.peso * 1000.0 + 0.5)) * riga, 1000);
            // A limit of zero means no limit. The minimum is applied after the maximum, so it
            // prevails if the two conflict.
            const int64_t massimo = s.massimo.grezzo() / 100;
            const int64_t minimo = s.minimo.grezzo() / 100;
            if (massimo > 0 && importo > massimo)
                importo = massimo;
            if (minimo > 0 && importo < minimo)
                importo = minimo;
        }
        // A VAT code on the document overrides the expense's own code; the FatSpese rows repeat
        // this choice and must keep following it.
        const QString iva = d.iva.isEmpty() ? s.iva : d.iva;
        // Expenses join the goods of the same code, so VAT is computed and rounded once on their
        // sum.
        perIva[iva] += importo;
        c.spese += importo;
        c.importiSpese.push_back(importo);
        c.importiRigheSpese.push_back(riga);
        if (s.soggRitAcc == u"S")
            c.imponRitAcc += importo;
    }

    // Exempt amounts that count towards stamp duty, kept apart from c.esente because codes marked
    // "N" add to the exempt total but not to the duty threshold.
    int64_t esenteBollo = 0;
    for (const auto &[codice, v] : perIva) {
        const AliquotaIva &a = m_iva.at(codice);
        // VAT types "0" and "1" are taxable; any other type goes to the exempt total and bears no
        // tax.
        const bool esente = a.tipoIva != u"0" && a.tipoIva != u"1";
        if (esente) {
            c.esente += v;
            if (a.applBolloEse != u"N")
                esenteBollo += v;
        } else if (ivati) {
            // The tax is the gross less the net, not a second calculation, so the two always add
            // up to the price the customer sees. With 10.00 gross at 22%, a net of 8.20 leaves
            // 1.80 of VAT.
            const int64_t imponibile = scorporo(v, a.aliquota);
            c.impon += imponibile;
            c.iva += v - imponibile;
        } else {
            c.impon += v;
            c.iva += imposta(v, a.aliquota);
        }
    }
    // Duty applies only to invoices in euros for customers with the flag set; delivery notes and
    // orders pass through here too but never bear it.
    const bool bolli = d.genere == u'F' && m_clienti.at(d.cliente).bolli == u"S" && d.moneta == Euro;
    // Both figures are in cents and the comparison is strict: exempt amounts of exactly 77.47 add
    // no duty, 77.48 add 2.00.
    if (bolli && esenteBollo > 7747)
        c.bollo = 200;
    // Expenses are already inside the taxable and exempt amounts, so c.spese is not added again.
    // The duty is added after VAT and is not taxed.
    c.docum = c.impon + c.iva + c.esente + c.bollo;
    // Withholding tax does not reduce c.docum; scriviFattura subtracts it when it works out what
    // is to be paid. A base of 500.00 at 20% gives 100.00. For a customer without a rate the base
    // is reset to zero, even if rows were marked as subject to it.
    const double percRitAcc = m_clienti.at(d.cliente).percRitAcc;
    if (percRitAcc > 0)
        c.ritAcc = arrotonda(static_cast<__int128>(c.imponRitAcc) * static_cast<int64_t>(percRitAcc * 100.0 + 0.5), 10000);
    else
        c.imponRitAcc = 0;
    return c;
}

std::pair<std::vector<std::pair<QDate, int64_t>>, QDate>
Generatore::scadenze(const Pagamento &p, const QDate &rif, int64_t importo, const Cliente &cli) const
{
    // Returns the instalments in order, plus the date from which they are counted, which the
    // caller stores with each of them. The instalments always add up to importo.
    std::vector<std::pair<QDate, int64_t>> out;
    // Terms without instalments mean a single payment of the whole amount on the reference date.
    if (p.numScad <= 0) {
        out.push_back({rif, importo});
        return {out, rif};
    }
    auto fineMese = [](const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); };
    // Start "F" counts from the end of the reference month, "S" from the end of the next one, each
    // moved on by the fixed day if there is one. With "F" and day 10, 15 March gives 31 March plus
    // 10 days, that is 10 April. Any other value counts from the reference date itself.
    QDate inizio = rif;
    if (p.decorrenza == u"F")
        inizio = fineMese(rif).addDays(p.giornoFisso > 0 ? p.giornoFisso : 0);
    else if (p.decorrenza == u"S")
        inizio = fineMese(rif.addMonths(1)).addDays(p.giornoFisso > 0 ? p.giornoFisso : 0);
    QDate corrente = inizio;
    QDate salvata;
    bool ripristina = false;
    // The rounded share goes to all instalments but the last, which takes the remainder: 100.00 in
    // three is 33.33, 33.33 and 33.34.
    const int64_t quota = arrotonda(importo, p.numScad);
    for (int i = 1; i <= p.numScad; ++i) {
        // The previous instalment was moved to a set day only for itself, so the count resumes
        // from the date it had before the move.
        if (ripristina) {
            ripristina = false;
            corrente = salvata;
        }
        if (p.periodicita == u"M") {
            // Adding months keeps the day, so 28 February would lead to 28 March; month-end terms
            // without a fixed day are brought back to the last day, 31 March.
            corrente = corrente.addMonths(p.numGgMm);
            if ((p.decorrenza == u"F" || p.decorrenza == u"S") && p.giornoFisso <= 0)
                corrente = fineMese(corrente);
        } else if (p.periodicita == u"G") {
            corrente = corrente.addDays(p.numGgMm);
        }
        QDate scad = corrente;
        // An instalment falling in the customer's excluded month slides to the following month.
        // The customer's own day wins over the fixed day of the payment terms; with neither, the
        // date is simply one month later.
        if (cli.meseNoEf1 > 0 && corrente.month() == cli.meseNoEf1) {
            scad = corrente.addMonths(1);
            const int giorno = p.giornoFisso > 0 ? (cli.gioMesSucc1 > 0 ? cli.gioMesSucc1 : p.giornoFisso)
                                                 : cli.gioMesSucc1;
            // Only a move to the customer's own day is undone for the next instalment. With
            // monthly month-end terms, August excluded and day 10, 31 August becomes 10 September
            // and the next one is 30 September; counting from the moved date would give 31
            // October. Without such a day the later instalments follow the moved date.
            if (cli.gioMesSucc1 > 0) {
                salvata = corrente;
                ripristina = true;
            }
            // Days are counted from the first of the month, so day 31 in a shorter month runs into
            // the next one and still gives a valid date.
            if (giorno != 0)
                scad = QDate(scad.year(), scad.month(), 1).addDays(giorno - 1);
            corrente = scad;
        }
        out.push_back({scad, i < p.numScad ? quota : importo - quota * (p.numScad - 1)});
    }
    return {out, inizio};
}

// ---- Writing a document.

namespace {

// The creation stamp of an invoice's header, as the program gives each header it creates. Drawn
// from the year and number, not at random, so that the demo made again holds the same rows: no
// two headers of the company share it, and none equals the random one of a header the program
// creates (a name-based UUID and a random one differ in their version digit).
QString idCreazione(const Documento &d)
{
    // The stamp depends on this value and on the name pattern below; changing either one changes
    // the stamps of a regenerated company.
    static const QUuid spazio(u"6f1c1d7e-2b8a-4f3e-9a51-0d2c7b4e8f10"_s);
    return QUuid::createUuidV5(spazio, u"FatTest/%1/%2"_s.arg(d.anno).arg(d.numRif)).toString(QUuid::WithoutBraces);
}

}  // namespace

// Writes the header, rows with their details, expenses, due dates and e-invoice header of one
// invoice. It also advances m_progressivoFe and m_ultimoNumero, so the order in which printed
// invoices are passed decides their e-invoice numbers.
void Generatore::scriviFattura(const Documento &d)
{
    const Calcolo c = calcola(d);
    const Cliente &cli = m_clienti.at(d.cliente);
    const Conto k = cli.conto;
    const Pagamento &pag = m_pagamenti.at(d.pagamento);
    // A document number above zero marks a printed invoice. Without it the number, date, state and
    // VAT period are written as Null, and neither transmission data nor the counters are touched.
    const bool stampata = d.numDoc > 0;
    const bool accomp = d.fattAccomp == u"S";
    const double percRitAcc = cli.percRitAcc;
    const QString notaFissa3 = pag.notaFissa;
    // Totals stay in the document's currency; euro values are stored on the rows and due dates.
    // The dollar rate written here must agree with CambioDollaroX10000, which euroELire uses.
    // Transport fields are filled for accompanying invoices, except that a credit note ("NC") also
    // gets a transport causal.
    m_s.riga(u"FatTest"_s,
             {{u"Anno"_s, d.anno},
              {u"NumRif"_s, d.numRif},
              {u"FattAccomp"_s, d.fattAccomp},
              {u"DataRif"_s, d.dataRif},
              {u"FattDocumento"_s, d.fattDocumento},
              {u"PreDoc"_s, d.preDoc},
              {u"NumDoc"_s, stampata ? QVariant(d.numDoc) : NullIntero},
              {u"DataDoc"_s, stampata ? QVariant(d.dataDoc) : NullData},
              {u"Stato"_s, stampata ? QVariant(u"S"_s) : NullTesto},
              {u"GruppoCli"_s, k.gruppo},
              {u"MastroCli"_s, k.mastro},
              {u"ContoCli"_s, k.conto},
              {u"Tipo"_s, u"3"_s},
              {u"RifCli"_s, testo(d.rifCli)},
              {u"Iva"_s, testo(d.iva)},
              {u"IvaSosp"_s, u"N"_s},
              {u"Listino"_s, d.listino},
              {u"PrezziIvati"_s, d.prezziIvati},
              {u"Moneta"_s, d.moneta},
              {u"Cambio"_s, d.moneta == Dollaro ? 1.085 : 1.0},
              {u"PeriodoIva"_s, stampata ? QVariant(d.dataDoc.month()) : NullIntero},
              {u"AnnoIva"_s, stampata ? QVariant(d.dataDoc.year()) : NullIntero},
              {u"Pagamento"_s, d.pagamento},
              {u"RagRB"_s, pag.pagTipo == u"RB" ? u"S"_s : u"N"_s},
              {u"Banca"_s, testo(cli.banca)},
              {u"Bolli"_s, cli.bolli},
              {u"SpeseBan"_s, cli.speseBan},
              {u"Acconto"_s, soldi({})},
              {u"Abbuono"_s, soldi({})},
              {u"ScontoCli"_s, NullTesto},
              {u"ScontoPag"_s, NullTesto},
              {u"ScoPagSuDett"_s, u"N"_s},
              {u"MagazzProv"_s, MagPrincipale},
              {u"Riepilogativa"_s, u"N"_s},
              {u"TipoProvv"_s, cli.tipoProvv},
              {u"TipoProvv2"_s, u"N"_s},
              {u"Agente1"_s, testo(cli.agente1)},
              {u"Agente2"_s, NullTesto},
              {u"PercProvv1"_s, cli.provv1},
              {u"PercProvv2"_s, 0.0},
              {u"Lingua"_s, cli.lingua},
              {u"NumNota1"_s, accomp ? QVariant(u"01"_s) : NullTesto},
              {u"NumNota3"_s, testo(notaFissa3)},
              {u"PreDocOrig"_s, testo(d.preDocOrig)},
              {u"NumDocOrig"_s, testo(d.numDocOrig)},
              {u"DataDocOrig"_s, data(d.dataDocOrig)},
              {u"IndSped"_s, testo(d.indSped)},
              {u"AspettoBene"_s, accomp ? QVariant(u"CA"_s) : NullTesto},
              {u"CauTrasporto"_s, accomp ? QVariant(u"V"_s) : d.fattDocumento == u"NC" ? QVariant(u"RS"_s) : NullTesto},
              {u"Resa"_s, testo(cli.resa)},
              {u"Trasporto"_s, accomp ? QVariant(cli.vettore.isEmpty() ? u"M"_s : u"V"_s) : NullTesto},
              {u"Vettore"_s, accomp ? testo(cli.vettore) : NullTesto},
              {u"Nota"_s, testo(d.nota)},
              {u"StampoNota"_s, d.nota.isEmpty() ? u"N"_s : u"S"_s},
              {u"DataInizioTrasp"_s, accomp ? data(d.dataRif) : NullData},
              {u"OraInizioTrasp"_s, accomp ? ora(8, 30) : QVariant(QMetaType::fromType<QDateTime>())},
              {u"Colli"_s, static_cast<double>(d.colli)},
              {u"Peso"_s, c.peso},
              {u"RagDDT"_s, u"N"_s},
              {u"RagOrd"_s, u"N"_s},
              {u"Provenienza"_s, NullTesto},
              {u"PercRitAcc"_s, percRitAcc},
              {u"ImponRitAcc"_s, soldiCent(c.imponRitAcc)},
              {u"TotMerce"_s, soldiCent(c.merce)},
              {u"TotSpese"_s, soldiCent(c.spese)},
              {u"TotIva"_s, soldiCent(c.iva)},
              {u"TotDocum"_s, soldiCent(c.docum)},
              {u"TotImpon"_s, soldiCent(c.impon)},
              {u"RifAnniPrec"_s, u"N"_s},
              {u"StatoInvEmail"_s, u"N"_s},
              {u"NumMovim"_s, 0},
              {u"AnnoMovim"_s, 0},
              {u"NumCont"_s, 0},
              {u"AnnoCont"_s, 0},
              {u"NumMovProd"_s, 0},
              {u"AnnoMovProd"_s, 0},
              {u"NumMovDiBa"_s, 0},
              {u"AnnoMovDiBa"_s, 0},
              {u"PdcDicIntenti"_s, d.pdcDicIntenti > 0 ? QVariant(d.pdcDicIntenti) : NullIntero},
              {u"ElePdcDicIntenti"_s, testo(d.elePdcDicIntenti)},
              {u"FEBanca"_s, testo(pag.feBanca)},
              {u"FECodIPA"_s, testo(cli.feCodIpa)},
              {u"IdCreazione"_s, idCreazione(d)}});

    // Both numbers start from 1 and advance together. RigLiv ties the level, serial and lot rows
    // to their detail row.
    int rigLiv = 0;
    int rigDet = 0;
    for (size_t i = 0; i < d.righe.size(); ++i) {
        const Riga &r = d.righe[i];
        const Righe &t = c.righe[i];
        ++rigLiv;
        ++rigDet;
        // Only article and manual rows carry amounts; the others get Null for quantity, VAT code
        // and revenue account.
        const bool importi = r.tipo == u'A' || r.tipo == u'M';
        // Null for rows that are not articles, so columns taken from the article need a fallback.
        // Levels belong only on article rows, since their unit of measure is read through this
        // pointer.
        const Articolo *a = r.tipo == u'A' ? &m_articoli.at(r.articolo) : nullptr;
        // An article is linked to its levy by position: the levy row must come immediately after
        // it, and the link stores that row's number.
        const bool levaRaee = r.tipo == u'A' && i + 1 < d.righe.size() && d.righe[i + 1].raee;
        const auto [euro, lire] = euroELire(d, t.totale);
        const QString descrizione = !r.descrizione.isEmpty() ? r.descrizione : a ? a->descrizione : QString();
        const Conto ricavo = a ? a->ricavo : Conto{u"60"_s, u"01"_s, u"0001"_s};
        // In a dollar document an article whose account ends in 0001 is posted to 60/01/0003
        // instead; manual rows keep 60/01/0001.
        const Conto ricavoDoc = (d.moneta == Dollaro && a && a->ricavo.conto == u"0001") ? Conto{u"60"_s, u"01"_s, u"0003"_s} : ricavo;
        // The text of a "D" row goes into NotaSopra and its description stays Null. Levy rows are
        // left out of the payment discount and of the agent's commission.
        Campi campi{{u"Anno"_s, d.anno},
                    {u"NumRif"_s, d.numRif},
                    {u"RigLiv"_s, rigLiv},
                    {u"RigDet"_s, rigDet},
                    {u"TipoRiga"_s, QString(r.tipo)},
                    {u"Articolo"_s, a ? QVariant(r.articolo) : NullTesto},
                    {u"Descrizione"_s, testo(r.tipo == u'D' ? QString() : descrizione)},
                    {u"Qta"_s, importi ? qta(r.qta) : NullDoppio},
                    {u"Colli"_s, 0.0},
                    {u"ValUnitario"_s, soldi(importi ? prezzoRiga(r) : Valuta())},
                    {u"ValTotale"_s, soldiCent(t.totale)},
                    {u"ValLire"_s, soldi(Valuta::daIntero(lire))},
                    {u"ValEuro"_s, soldiCent(euro)},
                    {u"Riepilogativa"_s, u"N"_s},
                    {u"FlScontoPag"_s, r.raee ? NullTesto : QVariant(u"S"_s)},
                    {u"ScontoTot"_s, testo(scontoTot(r))},
                    {u"ScontoTab"_s, testo(r.scontoTab)},
                    {u"ScontoCli"_s, testo(r.scontoCli)},
                    {u"ScontoArt"_s, testo(r.scontoArt)},
                    {u"ScontoQuant"_s, testo(r.scontoQuant)},
                    {u"Iva"_s, importi ? QVariant(ivaRiga(d, r)) : NullTesto},
                    {u"UM"_s, a ? QVariant(a->um) : testo(r.um)},
                    {u"FatCon"_s, importi ? QVariant(1.0) : NullDoppio},
                    {u"GruppoVen"_s, importi ? QVariant(ricavoDoc.gruppo) : NullTesto},
                    {u"MastroVen"_s, importi ? QVariant(ricavoDoc.mastro) : NullTesto},
                    {u"ContoVen"_s, importi ? QVariant(ricavoDoc.conto) : NullTesto},
                    {u"CentroDiCosto"_s, NullTesto},
                    {u"Omaggio"_s, u"N"_s},
                    {u"Promozione"_s, u"N"_s},
                    {u"PercProvv1"_s, importi && !r.raee && cli.provv1 > 0 ? QVariant(cli.provv1) : NullDoppio},
                    {u"PercProvv2"_s, NullDoppio},
                    {u"DoveStampoDesLung"_s, u"0"_s},
                    {u"NotaSopraStamp"_s, r.tipo == u'D' ? u"A"_s : u"N"_s},
                    {u"NotaSopra"_s, r.tipo == u'D' ? QVariant(r.descrizione) : NullTesto},
                    {u"NotaSottoStamp"_s, u"N"_s},
                    {u"FattDocumentoProv"_s, NullTesto},
                    {u"TipoProv"_s, NullTesto},
                    {u"RigLivRAEE"_s, levaRaee ? QVariant(rigLiv + 1) : NullIntero},
                    {u"SoggRitAcc"_s, r.soggRitAcc ? u"S"_s : u"N"_s},
                    {u"PreDocOrig"_s, testo(d.preDocOrig)},
                    {u"NumDocOrig"_s, testo(d.numDocOrig)},
                    {u"DataDocOrig"_s, data(d.dataDocOrig)},
                    {u"CopiaTaglia"_s, 0}};
        m_s.riga(u"FatDett"_s, campi);

        for (size_t j = 0; j < r.livelli.size(); ++j) {
            const RigaLivello &l = r.livelli[j];
            // Each level is converted by itself, so in dollars the euro values may not add up to
            // the row's. At 1.085, two levels of 0.70 give 0.65 each, while the row of 1.40 gives
            // 1.29.
            const auto [euroL, lireL] = euroELire(d, t.totaliLivelli[j]);
            m_s.riga(u"FatLiv"_s, {{u"Anno"_s, d.anno},
                                   {u"NumRif"_s, d.numRif},
                                   {u"RigLiv"_s, rigLiv},
                                   {u"Livello1"_s, l.livello1},
                                   {u"Livello2"_s, l.livello2.isEmpty() ? Vuoto : l.livello2},
                                   {u"UM"_s, a->um},
                                   {u"FatCon"_s, 1.0},
                                   {u"Qta"_s, qta(l.qta)},
                                   {u"ValUnitario"_s, soldi(l.prezzo.value_or(r.prezzo))},
                                   {u"ValTotale"_s, soldiCent(t.totaliLivelli[j])},
                                   {u"ScontoTot"_s, testo(scontoTot(r))},
                                   {u"ValLire"_s, soldi(Valuta::daIntero(lireL))},
                                   {u"ValEuro"_s, soldiCent(euroL)},
                                   {u"StatoRiga"_s, NullTesto},
                                   {u"FlagStato"_s, NullTesto},
                                   {u"QtaProv"_s, NullDoppio},
                                   {u"RigLivOrig"_s, 0}});
        }
        for (const QString &m : r.matricole)
            m_s.riga(u"FatMatr"_s, {{u"Anno"_s, d.anno},
                                    {u"NumRif"_s, d.numRif},
                                    {u"RigLiv"_s, rigLiv},
                                    {u"Matricola"_s, m},
                                    {u"TipOpe"_s, u"S"_s}});
        // The account 40/01/0003 is the same for all lots. The registration date is the document's
        // when it has one, otherwise the reference date, so unprinted invoices have a valid date
        // too.
        for (const RigaLotto &l : r.lotti)
            m_s.riga(u"FattRintraccia"_s, {{u"Anno"_s, d.anno},
                                           {u"NumReg"_s, d.numRif},
                                           {u"RigLiv"_s, rigLiv},
                                           {u"Articolo"_s, r.articolo},
                                           {u"GruppoCliFor"_s, u"40"_s},
                                           {u"MastroCliFor"_s, u"01"_s},
                                           {u"ContoCliFor"_s, u"0003"_s},
                                           {u"Lotto"_s, l.lotto},
                                           {u"NrProgLotto"_s, l.nrProg},
                                           {u"Qta"_s, qta(l.qta)},
                                           {u"TipOpe"_s, u"S"_s},
                                           {u"DataReg"_s, d.dataDoc.isValid() ? d.dataDoc : d.dataRif}});
    }

    // Importo is the amount before the percentage or weight calculation; the result of that
    // calculation reaches only the header totals. The position in c.importiRigheSpese matches the
    // one in d.spese.
    for (size_t i = 0; i < d.spese.size(); ++i) {
        const Spesa &s = m_spese.at(d.spese[i].spesa);
        m_s.riga(u"FatSpese"_s, {{u"Anno"_s, d.anno},
                                 {u"NumRif"_s, d.numRif},
                                 {u"Riga"_s, static_cast<int>(i) + 1},
                                 {u"Spesa"_s, s.codice},
                                 {u"Iva"_s, d.iva.isEmpty() ? s.iva : d.iva},
                                 {u"Importo"_s, soldiCent(c.importiRigheSpese[i])},
                                 {u"Percentuale"_s, s.percentuale},
                                 {u"ImportoMin"_s, soldi(s.minimo)},
                                 {u"ImportoMax"_s, soldi(s.massimo)},
                                 {u"SoggRitAcc"_s, s.soggRitAcc}});
    }

    // The customer pays the total less the tax withheld: 610.00 with 100.00 withheld leaves 510.00
    // to split. The due dates run from the reference date, which unprinted invoices also have.
    const int64_t daPagare = c.docum - c.ritAcc;
    const auto [rate, decorrenza] = scadenze(pag, d.dataRif, daPagare, cli);
    for (const auto &[scad, importo] : rate)
        m_s.riga(u"FatScadenze"_s, {{u"Anno"_s, d.anno},
                                    {u"NumRif"_s, d.numRif},
                                    {u"DataScad"_s, scad},
                                    {u"PagTipo"_s, pag.pagTipo},
                                    {u"Importo"_s, soldiCent(importo)},
                                    {u"ImportoEuro"_s, soldiCent(euroELire(d, importo).first)},
                                    {u"ScontoPagAnt"_s, soldi({})},
                                    {u"DataLimAnt"_s, NullData},
                                    {u"PenPagRit"_s, soldi({})},
                                    {u"DataDecPen"_s, NullData},
                                    {u"CodPag"_s, m_codPagFe.value(pag.pagTipo)},
                                    {u"StDatRifPag"_s, u"S"_s},
                                    {u"DataRifPag"_s, decorrenza}});

    // E-invoice header: every blank field stays Null.
    Campi fe{{u"Anno"_s, d.anno}, {u"NumRif"_s, d.numRif}, {u"FEAllegPdf"_s, cli.feAllegPdf}};
    // The duty fields are added only when calcola applied it; otherwise they are left out of the
    // row.
    if (c.bollo != 0) {
        fe.push_back({u"FENumeroBollo"_s, u"SI"_s});
        fe.push_back({u"FEImportoBollo"_s, soldiCent(c.bollo)});
    }
    if (!d.numDocOrig.isEmpty()) {
        fe.push_back({u"FEFatColIdDoc"_s, d.preDocOrig + u'/' + d.numDocOrig});
        fe.push_back({u"FEFatColData"_s, d.dataDocOrig});
    }
    if (stampata) {
        // The number is advanced before use and padded to five digits, 7 becoming 00007. The same
        // text goes into the progressive, the file name and the hub identifier, which must agree.
        ++m_progressivoFe;
        const QString progr = u"%1"_s.arg(m_progressivoFe, 5, 10, QChar(u'0'));
        fe.push_back({u"FEProgr"_s, progr});
        fe.push_back({u"FEHubInvio"_s, u"I"_s});
        fe.push_back({u"FEHubTermInvio"_s, u"PC-UFFICIO"_s});
        fe.push_back({u"FEFileXML"_s, u"IT%1_%2.xml"_s.arg(m_partitaIva, progr)});
        fe.push_back({u"FEIdHub"_s, u"HUB-%1-%2"_s.arg(d.anno).arg(progr)});
        fe.push_back({u"FEDataRicSdi"_s, QDateTime(d.dataDoc, QTime(11, 20))});
        // Built from year and reference number so that it is repeatable: year 2024 and number 7
        // give 4182024007. Reference numbers must stay below 1000, or one year's values would run
        // into the next year's.
        fe.push_back({u"FEidentificativoSdi"_s, QString::number(4180000000LL + d.anno * 1000 + d.numRif)});
    }
    m_s.riga(u"FatTestFe"_s, fe);

    if (stampata) {
        // Keeps the highest number and its date for each prefix, so invoices need not arrive in
        // numerical order.
        auto &ultimo = m_ultimoNumero[d.preDoc];
        if (d.numDoc > ultimo.first)
            ultimo = {d.numDoc, d.dataDoc};
    }
}

// ---- Delivery notes and an order not yet invoiced.

void Generatore::scriviRigheAltri(const QString &tabDett, const QString &tabLiv, const Documento &d,
                                  const Calcolo &c, bool ordine)
{
    // Shared by delivery notes and orders; the table names and the ordine flag must be passed
    // consistently, since the flag adds columns. The rows must all be articles, as each one is
    // looked up in m_articoli.
    for (size_t i = 0; i < d.righe.size(); ++i) {
        const Riga &r = d.righe[i];
        const Righe &t = c.righe[i];
        const int rigLiv = static_cast<int>(i) + 1;
        const Articolo &a = m_articoli.at(r.articolo);
        const QString iva = ivaRiga(d, r);
        Campi campi{{u"Anno"_s, d.anno},
                    {u"NumRif"_s, d.numRif},
                    {u"RigLiv"_s, rigLiv},
                    {u"RigDet"_s, rigLiv},
                    {u"TipoRiga"_s, QString(r.tipo)},
                    {u"Articolo"_s, r.articolo},
                    {u"Qta"_s, qta(r.qta)},
                    {u"ValUnitario"_s, soldi(prezzoRiga(r))},
                    {u"ValTotale"_s, soldiCent(t.totale)},
                    {u"ScontoTot"_s, testo(scontoTot(r))},
                    {u"FlScontoPag"_s, u"S"_s},
                    {u"SoggRitAcc"_s, u"S"_s},
                    {u"Omaggio"_s, u"N"_s},
                    {u"Iva"_s, iva},
                    {u"GruppoVen"_s, a.ricavo.gruppo},
                    {u"MastroVen"_s, a.ricavo.mastro},
                    {u"ContoVen"_s, a.ricavo.conto},
                    {u"CentroDiCosto"_s, NullTesto},
                    {u"CompGiornMens"_s, NullTesto},
                    {u"BeneUsato"_s, NullTesto}};
        // Order rows also record the quantity delivered, zero here, and their value in euros and
        // lire. The amount is taken as euros without conversion, in line with the currency fixed
        // in the header.
        if (ordine) {
            campi.push_back({u"QtaEvasa"_s, 0.0});
            campi.push_back({u"StatoRiga"_s, NullTesto});
            campi.push_back({u"ValEuro"_s, soldiCent(t.totale)});
            campi.push_back({u"ValLire"_s, soldi(Valuta::daIntero(inLire(t.totale)))});
        }
        m_s.riga(tabDett, campi);
        for (size_t j = 0; j < r.livelli.size(); ++j) {
            const RigaLivello &l = r.livelli[j];
            Campi liv{{u"Anno"_s, d.anno},
                      {u"NumRif"_s, d.numRif},
                      {u"RigLiv"_s, rigLiv},
                      {u"Livello1"_s, l.livello1},
                      {u"Livello2"_s, l.livello2.isEmpty() ? Vuoto : l.livello2},
                      {u"ValUnitario"_s, soldi(l.prezzo.value_or(r.prezzo))},
                      {u"ValTotale"_s, soldiCent(t.totaliLivelli[j])},
                      {u"ScontoTot"_s, testo(scontoTot(r))},
                      {u"Qta"_s, qta(l.qta)}};
            // The level rows of an order need the same extra columns as its detail rows, each with
            // its own amounts.
            if (ordine) {
                liv.push_back({u"QtaEvasa"_s, 0.0});
                liv.push_back({u"StatoRiga"_s, NullTesto});
                liv.push_back({u"ValEuro"_s, soldiCent(t.totaliLivelli[j])});
                liv.push_back({u"ValLire"_s, soldi(Valuta::daIntero(inLire(t.totaliLivelli[j])))});
            }
            m_s.riga(tabLiv, liv);
        }
        // Lots go to the delivery notes' table whatever tables were passed in, so only delivery
        // notes should carry them.
        for (const RigaLotto &l : r.lotti)
            m_s.riga(u"DdtRintraccia"_s, {{u"Anno"_s, d.anno},
                                          {u"NumReg"_s, d.numRif},
                                          {u"RigLiv"_s, rigLiv},
                                          {u"Articolo"_s, r.articolo},
                                          {u"GruppoCliFor"_s, u"40"_s},
                                          {u"MastroCliFor"_s, u"01"_s},
                                          {u"ContoCliFor"_s, u"0003"_s},
                                          {u"Lotto"_s, l.lotto},
                                          {u"NrProgLotto"_s, l.nrProg},
                                          {u"Qta"_s, qta(l.qta)},
                                          {u"TipOpe"_s, u"S"_s}});
    }
}

// A delivery note (genere 'D') or an order ('O') not yet invoiced: header, lines, level rows and
// lots; an order's rows also carry what has been delivered of them (nothing yet).
void Generatore::scriviDdtOrdine(const Documento &d)
{
    const bool ordine = d.genere == u'O';
    // The same calculation as for invoices, though stamp duty never arises here because the kind
    // is not 'F'.
    const Calcolo c = calcola(d);
    const Conto k = m_clienti.at(d.cliente).conto;
    // Number and date are written as given, with no Null for a missing one, so the document must
    // have both. Currency and net prices are fixed, so the rows must be priced in euros without
    // VAT. Unlike scriviFattura, nothing here updates the last number used.
    Campi campi{{u"Anno"_s, d.anno},
                {u"NumRif"_s, d.numRif},
                {u"PreDoc"_s, testo(d.preDoc)},
                {u"NumDoc"_s, d.numDoc},
                {u"DataDoc"_s, d.dataDoc},
                {u"Stato"_s, NullTesto},
                {u"MagazzProv"_s, MagPrincipale},
                {u"GruppoCli"_s, k.gruppo},
                {u"MastroCli"_s, k.mastro},
                {u"ContoCli"_s, k.conto},
                {u"PdcDicIntenti"_s, d.pdcDicIntenti > 0 ? QVariant(d.pdcDicIntenti) : NullIntero},
                {u"TotDocum"_s, soldiCent(c.docum)},
                {u"TotMerce"_s, soldiCent(c.merce)},
                {u"TotIva"_s, soldiCent(c.iva)},
                {u"TotImpon"_s, soldiCent(c.impon)},
                {u"ScontoPag"_s, NullTesto},
                {u"Acconto"_s, soldi({})},
                {u"ScoPagSuDett"_s, u"N"_s},
                {u"DataRif"_s, d.dataRif},
                {u"Moneta"_s, Euro},
                {u"Pagamento"_s, d.pagamento},
                {u"PrezziIvati"_s, u"N"_s},
                {u"FattDocumento"_s, d.fattDocumento},
                {u"Iva"_s, testo(d.iva)},
                {u"PercRitAcc"_s, 0.0}};
    // The two header tables differ in these columns: the open-order flag belongs to orders, while
    // destination warehouse, stock movement and weight belong to delivery notes.
    if (ordine)
        campi.push_back({u"OrdAperto"_s, u"N"_s});
    else
        campi.insert(campi.end(), {{u"MagazzDest"_s, NullTesto},
                                   {u"AnnoMovim"_s, 0},
                                   {u"NumMovim"_s, 0},
                                   {u"Peso"_s, c.peso}});
    m_s.riga(ordine ? u"OrdVenTest"_s : u"DdtTest"_s, campi);
    if (ordine)
        scriviRigheAltri(u"OrdVenDett"_s, u"OrdVenLiv"_s, d, c, true);
    else
        scriviRigheAltri(u"DdtDett"_s, u"DdtLiv"_s, d, c, false);
}

}  // namespace DittaDemo::interno
