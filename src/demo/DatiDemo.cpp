// The rows of the demo company, as the firm's clerk would have keyed them: master data written as
// it is declared, documents declared by their header and lines and handed to the writers of
// Documenti.cpp, which work out the rest. Dates are days of the working date's year (g), of the
// year before (gp) or after (gs).
#include "demo/DittaDemo.h"

#include "demo/Generatore.h"

#include <QStringList>
#include <stdexcept>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace DittaDemo {

namespace interno {

// ---- Currencies, VAT, stamp duty, payments, expenses, code tables.

void Generatore::tabelleDiBase()
{
    // The three currencies go in through the constants Euro, Lire and Dollaro, while listini
    // spells "Euro" and "USD" out as literals; a change to a constant has to be carried there by
    // hand. The euro row has the operator "*", the lira and dollar rows "/".
    m_s.riga(u"Monete"_s, {{u"Moneta"_s, Euro}, {u"Descrizione"_s, u"Euro"_s}, {u"NumDec"_s, 2},
                           {u"NumDecGest"_s, 4}, {u"Operatore"_s, u"*"_s}, {u"Cee"_s, u"S"_s}});
    m_s.riga(u"Monete"_s, {{u"Moneta"_s, Lire}, {u"Descrizione"_s, u"Lire italiane"_s}, {u"NumDec"_s, 0},
                           {u"NumDecGest"_s, 0}, {u"Operatore"_s, u"/"_s}, {u"Cee"_s, u"S"_s}});
    m_s.riga(u"Monete"_s, {{u"Moneta"_s, Dollaro}, {u"Descrizione"_s, u"Dollaro statunitense"_s},
                           {u"NumDec"_s, 2}, {u"NumDecGest"_s, 4}, {u"Operatore"_s, u"/"_s},
                           {u"Cee"_s, u"N"_s}});

    // Lire: units up to a thousand, then tens; euro: to the cent.
    m_s.riga(u"ArrotLire"_s, {{u"FinoA"_s, 1000.0}, {u"ValArrot"_s, 1.0}, {u"TipoArrot"_s, u"A"_s}});
    // The second lira band ends at 999999999999, which serves as an open upper end; the single
    // euro band uses the same figure. A band added between them needs a limit between 1000 and
    // that one.
    m_s.riga(u"ArrotLire"_s, {{u"FinoA"_s, 999999999999.0}, {u"ValArrot"_s, 10.0}, {u"TipoArrot"_s, u"A"_s}});
    m_s.riga(u"ArrotEuro"_s, {{u"FinoA"_s, 999999999999.0}, {u"ValArrot"_s, 0.01}, {u"TipoArrot"_s, u"A"_s}});

    // One VAT code as it is typed below. The texts are plain UTF-16 literals, converted when the
    // row is written; the rate stays a text so that val can read it exactly and throw on a typing
    // error.
    struct Iva {
        const char16_t *codice, *descrizione, *breve, *memo;
        const char *aliquota;
        const char16_t *tipo, *bolloEse;
        double margine;
    };
    // TipoIva groups the codes: "1" for the four taxed rates, "2" for the three non-taxable ones,
    // "3" exempt, "4" excluded, "5" outside the scope of VAT. Other tables name these codes: the
    // articles use 22, 10, 5 and 4, three foreign or exporting customers use 8A, 8C and 41, and
    // the stamp duty on drafts uses 15. Removing one leaves those rows pointing at nothing.
    const Iva aliquote[] = {
        {u"22", u"IVA 22%", u"22%", u"", "22", u"1", u"N", 22},
        {u"10", u"IVA 10%", u"10%", u"", "10", u"1", u"N", 0},
        {u"5", u"IVA 5%", u"5%", u"", "5", u"1", u"N", 0},
        {u"4", u"IVA 4%", u"4%", u"", "4", u"1", u"N", 0},
        {u"8A", u"Non imp. art. 8 c.1 lett. a DPR 633/72 (N3.1)", u"N.I. art. 8/a",
         u"Operazione non imponibile ai sensi dell'art. 8, comma 1, lett. a) del D.P.R. 633/1972 - "
         u"natura N3.1",
         "0", u"2", u"S", 0},
        {u"8C", u"Non imp. art. 8 c.1 lett. c DPR 633/72 (N3.5)", u"N.I. art. 8/c",
         u"Operazione non imponibile ai sensi dell'art. 8, comma 1, lett. c) del D.P.R. 633/1972 su "
         u"dichiarazione d'intento - natura N3.5",
         "0", u"2", u"S", 0},
        {u"41", u"Non imp. art. 41 DL 331/93 (N3.2)", u"N.I. art. 41",
         u"Cessione intracomunitaria non imponibile ai sensi dell'art. 41 del D.L. 331/1993 - "
         u"natura N3.2",
         "0", u"2", u"N", 0},
        {u"E10", u"Esente art. 10 DPR 633/72 (N4)", u"Esente art. 10",
         u"Operazione esente ai sensi dell'art. 10 del D.P.R. 633/1972 - natura N4", "0", u"3", u"S", 0},
        {u"15", u"Escluso art. 15 DPR 633/72 (N1)", u"Escl. art. 15",
         u"Importo escluso dalla base imponibile ai sensi dell'art. 15 del D.P.R. 633/1972 - natura N1",
         "0", u"4", u"N", 0},
        {u"FC", u"Fuori campo IVA art. 2 DPR 633/72 (N2.2)", u"Fuori campo",
         u"Operazione non soggetta ad IVA ai sensi dell'art. 2 del D.P.R. 633/1972 - natura N2.2", "0",
         u"5", u"S", 0},
    };
    for (const Iva &a : aliquote) {
        const QString codice = QString::fromUtf16(a.codice);
        // IvaMargine is null unless a margin is given, and of these codes just 22 has one.
        m_s.riga(u"TabIva"_s, {{u"Iva"_s, codice},
                               {u"Descrizione"_s, QString::fromUtf16(a.descrizione)},
                               {u"DescrizioneBreve"_s, QString::fromUtf16(a.breve)},
                               {u"DescrMemo"_s, testo(QString::fromUtf16(a.memo))},
                               {u"Aliquota"_s, soldi(val(a.aliquota))},
                               {u"TipoIva"_s, QString::fromUtf16(a.tipo)},
                               {u"ApplBolloEse"_s, QString::fromUtf16(a.bolloEse)},
                               {u"IvaMargine"_s, a.margine > 0 ? QVariant(a.margine) : NullDoppio}});
        // The map keeps the rate in hundredths of a point, the scale imposta divides by. A raw
        // amount counts ten-thousandths, so "22" is 220000 and becomes 2200; imposta then takes
        // 10000 cents x 2200 / 10000 = 2200 cents.
        m_iva[codice] = {codice, val(a.aliquota).grezzo() / 100, QString::fromUtf16(a.tipo),
                         QString::fromUtf16(a.bolloEse)};
    }

    // Stamp duty: 2 euro on exempt amounts above 77,47; the old bands of bank receipts.
    Campi bolli{{u"CodEseBollo"_s, u"15"_s},
                {u"GruppoBol"_s, u"60"_s},
                {u"MastroBol"_s, u"05"_s},
                {u"ContoBol"_s, u"0002"_s},
                {u"PercBolloTratte"_s, soldi(val("12"))},
                {u"MaxNoBollo"_s, soldi(val("77.47"))},
                {u"MaxNoBolloLire"_s, soldi(val("150000"))},
                {u"BolloEsente"_s, soldi(val("2"))},
                {u"BolloEsenteLire"_s, soldi(val("3873"))},
                {u"Arrotond"_s, soldi(val("0.1"))},
                {u"ArrotondLire"_s, soldi(val("100"))}};
    // Four parallel arrays, read by the same index: entry 0 pairs the limit 77.47 with a duty of
    // 0, entry 1 the limit 258.23 with 1.29. The last limit is a figure no receipt reaches. The
    // lira arrays are stated and not converted, so a change in one currency must be repeated in
    // the other.
    const char *limiti[5] = {"77.47", "258.23", "516.46", "1032.91", "99999999999"};
    const char *limitiLire[5] = {"150000", "500000", "1000000", "2000000", "99999999999"};
    const char *bolliRb[5] = {"0", "1.29", "1.55", "2.07", "2.58"};
    const char *bolliRbLire[5] = {"0", "2500", "3000", "4000", "5000"};
    // Builds the column names by number: i = 0 gives "Sca1BolRB", "Sca1BolRBLire", "Bollo1RB" and
    // "Bollo1RBLire". Five rounds add 20 fields to the 11 already in the list, and everything goes
    // into one row.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        bolli.push_back({u"Sca"_s + n + u"BolRB"_s, soldi(val(limiti[i]))});
        bolli.push_back({u"Sca"_s + n + u"BolRBLire"_s, soldi(val(limitiLire[i]))});
        bolli.push_back({u"Bollo"_s + n + u"RB"_s, soldi(val(bolliRb[i]))});
        bolli.push_back({u"Bollo"_s + n + u"RBLire"_s, soldi(val(bolliRbLire[i]))});
    }
    // The row leans on two others: the VAT code 15 above and the account 60-05-0002 that
    // pianoDeiConti writes. The 3873 lire of exempt duty are the 2 euro at 1936.27, which is
    // 3872.54, rounded to the unit.
    m_s.riga(u"TaBolli"_s, bolli);

    struct Tipo {
        const char16_t *codice, *descrizione, *effetto, *bolli, *codFe;
    };
    // The last column is the payment code of the electronic invoice. Each of the five also has its
    // description among the "FEModPag" rows of tabelleCodici, so a new kind of payment needs an
    // entry in both places. The draft alone carries the "S" for stamp duty.
    const Tipo tipi[] = {{u"RD", u"Rimessa diretta", u"0", u"N", u"MP01"},
                         {u"BB", u"Bonifico bancario", u"4", u"N", u"MP05"},
                         {u"RB", u"Ricevuta bancaria", u"1", u"N", u"MP12"},
                         {u"RI", u"Addebito diretto SEPA", u"2", u"N", u"MP19"},
                         {u"TR", u"Tratta", u"3", u"S", u"MP13"}};
    for (const Tipo &t : tipi) {
        m_s.riga(u"PagTipi"_s, {{u"PagTipo"_s, QString::fromUtf16(t.codice)},
                                {u"Descrizione"_s, QString::fromUtf16(t.descrizione)},
                                {u"TipoEffetto"_s, QString::fromUtf16(t.effetto)},
                                {u"AddBolli"_s, QString::fromUtf16(t.bolli)}});
        // PagTipi has no column for this code here, so the map is where it is kept, under the
        // payment type.
        m_codPagFe[QString::fromUtf16(t.codice)] = QString::fromUtf16(t.codFe);
    }

    // None of the three reads a map another fills, but their rows refer to one another: the terms
    // RB3060 name the expense INC from spese, and BB30 names the fixed note 03 and the bank BAR01
    // from tabelleCodici. A code renamed in one must be renamed in the others.
    spese();
    pagamenti();
    tabelleCodici();
}

void Generatore::spese()
{
    // Both accounts must exist in the chart of accounts; pianoDeiConti writes them as 60-05-0001
    // and 60-05-0002. The second serves the stamp duty on drafts alone.
    const Conto rimborsi{u"60"_s, u"05"_s, u"0001"_s};
    const Conto rimborsiBolli{u"60"_s, u"05"_s, u"0002"_s};
    // The entries are filled by position, so they have to follow the order of Spesa's members. An
    // empty pair of braces stands for an amount of zero. CP4 is the code variabiliDitta names as
    // the firm's pension-fund charge, and INC and BTR are named by the payment terms.
    std::vector<Spesa> elenco = {
        {u"INC"_s, u"Spese d'incasso ricevute bancarie"_s, u"R"_s, u"22"_s, u"INC"_s, val("2.5"), {}, {}, 0,
         u"N"_s, u"N"_s, rimborsi},
        {u"TR"_s, u"Spese di trasporto"_s, u"F"_s, u"22"_s, u"TRA"_s, val("25"), {}, {}, 0, u"N"_s, u"N"_s,
         rimborsi},
        {u"IMB"_s, u"Spese di imballo"_s, u"P"_s, u"22"_s, u"IMB"_s, {}, val("5"), val("50"), 2, u"N"_s,
         u"N"_s, rimborsi},
        {u"SPE"_s, u"Spese di spedizione a peso (al kg)"_s, u"S"_s, u"22"_s, u"TRA"_s, val("0.15"), val("8"),
         val("80"), 0, u"N"_s, u"N"_s, rimborsi},
        {u"BTR"_s, u"Bolli su tratte"_s, u"T"_s, u"15"_s, u"BOL"_s, {}, val("1"), {}, 12, u"N"_s, u"N"_s,
         rimborsiBolli},
        {u"CP4"_s, u"Contributo integrativo cassa previdenza 4%"_s, u"P"_s, u"22"_s, u"CAS"_s, {}, {}, {}, 4,
         u"S"_s, u"S"_s, rimborsi},
    };
    for (const Spesa &s : elenco) {
        // The lira twins; for a collection charge per due date the lira amount is the
        // rounding unit of the charge (ten cents) and the payment-discount flag its mode.
        const bool tratte = s.tipo == u"T";
        // Goes from the raw amount to cents, then to whole lire: 2.50 euro is 25000 raw, 250
        // cents, and 250 x 193627 / 10000 = 4840.675 gives 4841. The division by 100 cuts off
        // anything below a cent, which none of the amounts listed here has.
        auto lire = [](Valuta v) { return Valuta::daIntero(inLire(v.grezzo() / 100)); };
        m_s.riga(u"Spese"_s, {{u"Spesa"_s, s.codice},
                              {u"Descrizione"_s, s.descrizione},
                              {u"TipoAddebito"_s, s.tipo},
                              {u"Moneta"_s, Euro},
                              {u"Iva"_s, s.iva},
                              {u"Importo"_s, soldi(s.importo)},
                              {u"ImportoMin"_s, soldi(s.minimo)},
                              {u"ImportoMax"_s, soldi(s.massimo)},
                              {u"ImportoLire"_s, soldi(tratte ? val("0.1") : lire(s.importo))},
                              {u"ImportoMinLire"_s, soldi(lire(s.minimo))},
                              {u"ImportoMaxLire"_s, soldi(lire(s.massimo))},
                              {u"Percentuale"_s, s.percentuale},
                              {u"SoggRitAcc"_s, s.soggRitAcc},
                              {u"CassaPrev"_s, s.cassaPrev},
                              {u"Standard"_s, u"N"_s},
                              {u"AddebitoIva"_s, u"N"_s},
                              {u"RifStampa"_s, s.rifStampa},
                              {u"SoggScontoPagam"_s, tratte ? u"S"_s : u"N"_s},
                              {u"Gruppo"_s, s.conto.gruppo},
                              {u"Mastro"_s, s.conto.mastro},
                              {u"Conto"_s, s.conto.conto}});
        // The map keeps the euro record without its lira twins, under the code that fatture puts
        // in a document's expenses.
        m_spese[s.codice] = s;
    }
}

void Generatore::pagamenti()
{
    // Periodo/Percentuale of each instalment as the payment-terms program writes them.
    struct Def {
        // The terms as the rest of the class knows them; the instalments stay beside them because
        // they are needed just for the row's numbered columns.
        Pagamento p;
        // Period and percentage of each instalment, twelve at most, since the row has twelve pairs
        // of columns and later ones would be dropped without a word.
        std::vector<std::pair<int, double>> rate;
    };
    // The last three numbers are the count of instalments, the fixed day and the length of a
    // period. The count must equal the number of pairs that follow: 0 for RD, 2 for RB3060, 3 for
    // RB306090. A period counts from the instalment before it: RB3060 means 30 and 60 days and has
    // two periods of one month, not 1 and 2. With "G" the unit is the day, so BB30 has 30; with
    // "M" it is the month, so 60 days are 2.
    const std::vector<Def> elenco = {
        {{u"RD"_s, u"Rimessa diretta vista fattura"_s, u"RD"_s, u"D"_s, u"M"_s, {}, {}, {}, 0, 0, 0}, {}},
        {{u"BB30"_s, u"Bonifico bancario a 30 giorni data fattura"_s, u"BB"_s, u"D"_s, u"G"_s, {}, u"BAR01"_s,
          u"03"_s, 1, 0, 30},
         {{30, 100}}},
        {{u"BB60FM"_s, u"Bonifico bancario a 60 giorni fine mese"_s, u"BB"_s, u"F"_s, u"M"_s, {}, u"BAR01"_s,
          u"03"_s, 1, 0, 2},
         {{2, 100}}},
        {{u"RB3060"_s, u"Ricevuta bancaria 30-60 giorni fine mese"_s, u"RB"_s, u"F"_s, u"M"_s, u"INC"_s, {},
          {}, 2, 0, 1},
         {{1, 50}, {1, 50}}},
        {{u"RB306090"_s, u"Ricevuta bancaria 30-60-90 giorni fine mese"_s, u"RB"_s, u"F"_s, u"M"_s, u"INC"_s,
          {}, {}, 3, 0, 1},
         {{1, 0}, {1, 0}, {1, 0}}},
        {{u"RB60FM"_s, u"Ricevuta bancaria 60 giorni fine mese"_s, u"RB"_s, u"F"_s, u"M"_s, u"INC"_s, {}, {},
          1, 0, 2},
         {{2, 100}}},
        {{u"TR60"_s, u"Tratta a 60 giorni fine mese"_s, u"TR"_s, u"F"_s, u"M"_s, u"BTR"_s, {}, {}, 1, 0, 2},
         {{2, 100}}},
    };
    for (const Def &d : elenco) {
        // The row starts with the fields common to all terms; the instalment columns are appended
        // below, so that one call writes the complete row.
        Campi c{{u"Pagamento"_s, d.p.codice},
                {u"Descrizione"_s, d.p.descrizione},
                {u"Sconto"_s, NullTesto},
                {u"NotaFissa"_s, testo(d.p.notaFissa)},
                {u"FEBanca"_s, testo(d.p.feBanca)},
                {u"Spesa"_s, testo(d.p.spesa)},
                {u"NumScad"_s, d.p.numScad},
                {u"PagTipo"_s, d.p.pagTipo},
                {u"Decorrenza"_s, d.p.decorrenza},
                {u"Periodicita"_s, d.p.periodicita},
                {u"TrattamIva"_s, u"N"_s},
                {u"GiornoFisso"_s, d.p.giornoFisso},
                {u"NumGGMM"_s, d.p.numGgMm}};
        // Fills all twelve pairs, with zeros past the last instalment. RB3060 gives Periodo1 = 1,
        // Percentuale1 = 50, Periodo2 = 1, Percentuale2 = 50, then zeros up to 12. The zero is an
        // int for the period and a double for the percentage, so each column keeps one type.
        for (int i = 0; i < 12; ++i) {
            const bool c0 = i < static_cast<int>(d.rate.size());
            c.push_back({u"Periodo"_s + QString::number(i + 1), c0 ? d.rate[static_cast<size_t>(i)].first : 0});
            c.push_back({u"Percentuale"_s + QString::number(i + 1),
                         c0 ? d.rate[static_cast<size_t>(i)].second : 0.0});
        }
        m_s.riga(u"Pagamenti"_s, c);
        // The instalments are not copied: whoever reads the map finds their number and length but
        // no percentages.
        m_pagamenti[d.p.codice] = d.p;
    }
}

void Generatore::tabelleCodici()
{
    // Writes tables that consist of a code and a description. The name of the key column is passed
    // in because it differs from table to table.
    auto coppie = [this](const QString &tabella, const QString &chiave,
                         std::initializer_list<std::pair<const char16_t *, const char16_t *>> righe) {
        for (const auto &r : righe)
            m_s.riga(tabella, {{chiave, QString::fromUtf16(r.first)},
                               {u"Descrizione"_s, QString::fromUtf16(r.second)}});
    };
    // "V" is the transport reason that variabiliDitta proposes as the default; the same holds for
    // "CA" among the appearances of goods and "V" among the means of transport below.
    coppie(u"CauTrasporti"_s, u"CauTrasporto"_s,
           {{u"V", u"Vendita"}, {u"CV", u"Conto visione"}, {u"RS", u"Reso"}, {u"OM", u"Omaggio"},
            {u"RL", u"Conto lavorazione"}});
    coppie(u"AspettoBeni"_s, u"AspettoBene"_s,
           {{u"CA", u"Cartoni"}, {u"SC", u"Scatole"}, {u"BA", u"Bancale"}, {u"SF", u"Sfuso"}, {u"BU", u"Buste"}});
    // All four terms of delivery are used by the customers of pianoDeiConti: FR by the first two,
    // EXW by the American one, DAP by the German one and FP by the hardware shop.
    coppie(u"Rese"_s, u"Resa"_s,
           {{u"FR", u"Franco destino"}, {u"FP", u"Franco partenza"}, {u"EXW", u"Franco fabbrica (Ex Works)"},
            {u"DAP", u"Reso al luogo di destinazione (DAP)"}});
    coppie(u"Trasporti"_s, u"Trasporto"_s, {{u"M", u"Mittente"}, {u"D", u"Destinatario"}, {u"V", u"Vettore"}});
    coppie(u"Lingue"_s, u"Lingua"_s,
           {{u"IT", u"Italiano"}, {u"EN", u"Inglese"}, {u"DE", u"Tedesco"}, {u"FR", u"Francese"}});
    // BAR01 is named by the two bank-transfer terms and by one customer; each of the other three
    // is the bank of one customer. A code changed here must be changed there.
    coppie(u"Banche"_s, u"Banca"_s,
           {{u"BAR01", u"Banca Agricola Reggiana - Sede di Reggio Emilia"},
            {u"BPP02", u"Banca Popolare Padana - Ag. 2 di Modena"},
            {u"CRL03", u"Cassa di Risparmio di Lecco - Ag. 3"},
            {u"CRP04", u"Credito Parmense - Sede di Parma"}});
    // The articles use CF, PZ and H. An article's unit is written three times in its row, for
    // stock, purchase and sale, so it has to be one of these.
    coppie(u"UnitaMisura"_s, u"ArtUm"_s,
           {{u"PZ", u"Pezzi"}, {u"CF", u"Confezioni"}, {u"PA", u"Paia"}, {u"KG", u"Chilogrammi"},
            {u"MT", u"Metri"}, {u"LT", u"Litri"}, {u"CT", u"Cartoni"}, {u"H", u"Ore"}});
    coppie(u"CentriDiCosto"_s, u"CentroDiCosto"_s,
           {{u"CM", u"Commerciale Italia"}, {u"EX", u"Commerciale estero"}, {u"SR", u"Servizi di posa"}});
    // Note 01 is printed by the document type FA, which names it in documentiDiVendita, and note
    // 03 belongs to the bank-transfer terms.
    coppie(u"NoteFisse"_s, u"NotaFissa"_s,
           {{u"01", u"Merce viaggiante a rischio e pericolo del committente"},
            {u"02", u"Contributo ambientale CONAI assolto ove dovuto"},
            {u"03", u"Pagamento tramite bonifico bancario sul conto corrente indicato in fattura"}});
    // articoli gives each article the class "A".
    coppie(u"ArtClassiAttr"_s, u"ArtClasseAttr"_s,
           {{u"A", u"Prima scelta"}, {u"B", u"Seconda scelta"}, {u"N", u"Novità"}, {u"P", u"Promozione"}});

    // Decodifiche is shared by several code lists and told apart by TipoTab. The list holds more
    // codes than the payment types use, but must hold at least MP01, MP05, MP12, MP13 and MP19,
    // which tabelleDiBase assigns.
    for (const auto &[codice, descrizione] :
         std::initializer_list<std::pair<const char16_t *, const char16_t *>>{
             {u"MP01", u"Contanti"}, {u"MP02", u"Assegno"}, {u"MP05", u"Bonifico"},
             {u"MP08", u"Carta di pagamento"}, {u"MP12", u"RIBA"}, {u"MP13", u"MAV"},
             {u"MP19", u"SEPA Direct Debit"}})
        m_s.riga(u"Decodifiche"_s, {{u"TipoTab"_s, u"FEModPag"_s},
                                    {u"Codice"_s, QString::fromUtf16(codice)},
                                    {u"Descrizione"_s, QString::fromUtf16(descrizione)}});
    struct Attr {
        const char16_t *chiave, *codice, *descrizione;
    };
    // The key tells which attribute of a lot the code describes: "C" its category, "T" its
    // treatment, "Z" its packaging and "S" its species. The lots written by magazzino take their
    // values from here, for example SIG, STD, CART24 and ACR for a lot of sealant.
    for (const Attr &a : {Attr{u"C", u"SIG", u"Sigillanti"}, Attr{u"C", u"LUB", u"Lubrificanti"},
                          Attr{u"T", u"STD", u"Nessun trattamento"}, Attr{u"Z", u"CART12", u"Cartone da 12"},
                          Attr{u"Z", u"CART24", u"Cartone da 24"}, Attr{u"S", u"ACR", u"Acrilico"},
                          Attr{u"S", u"MIN", u"Olio minerale"}})
        m_s.riga(u"TabDecod"_s, {{u"Chiave"_s, QString::fromUtf16(a.chiave)},
                                 {u"Codice"_s, QString::fromUtf16(a.codice)},
                                 {u"Descrizione"_s, QString::fromUtf16(a.descrizione)}});

    struct StatoDef {
        const char16_t *stato;
        const char16_t *cee;
    };
    // The state code doubles as the ISO code, so both columns get the same text. The second value
    // says whether the state belongs to the Union. Customers and shipping addresses use IT, DE and
    // US.
    for (const StatoDef &s : {StatoDef{u"IT", u"S"}, StatoDef{u"DE", u"S"}, StatoDef{u"AT", u"S"},
                              StatoDef{u"FR", u"S"}, StatoDef{u"ES", u"S"}, StatoDef{u"CH", u"N"},
                              StatoDef{u"GB", u"N"}, StatoDef{u"US", u"N"}})
        m_s.riga(u"Stati"_s, {{u"Stato"_s, QString::fromUtf16(s.stato)},
                              {u"Iso"_s, QString::fromUtf16(s.stato)},
                              {u"Cee"_s, QString::fromUtf16(s.cee)}});

    struct Agente {
        const char16_t *codice, *nome;
        double provv;
    };
    // The rates agree with those repeated on the customers: agent 01 has 5 here and on his two
    // customers, agent 02 has 3 in both places. Nothing links the two figures, so they are changed
    // together by hand.
    for (const Agente &a : {Agente{u"01", u"Fontana Giorgio", 5}, Agente{u"02", u"Marchetti Elena", 3},
                            Agente{u"03", u"Rinaldi Paolo", 4}})
        m_s.riga(u"Agenti"_s, {{u"Agente"_s, QString::fromUtf16(a.codice)},
                               {u"RagSoc"_s, QString::fromUtf16(a.nome)},
                               {u"Provv"_s, a.provv}});

    m_s.riga(u"Zona"_s, {{u"Zona"_s, u"EM"_s}, {u"Sconto"_s, soldi({})}, {u"ScontoLire"_s, soldi({})}});
    // The lira value is stated, not converted: 0.05 euro would come to 97 lire, and the row says
    // 100. The other two zones have no discount.
    m_s.riga(u"Zona"_s, {{u"Zona"_s, u"LO"_s}, {u"Sconto"_s, soldi(val("0.05"))},
                         {u"ScontoLire"_s, soldi(val("100"))}});
    m_s.riga(u"Zona"_s, {{u"Zona"_s, u"ES"_s}, {u"Sconto"_s, soldi({})}, {u"ScontoLire"_s, soldi({})}});

    struct Vettore {
        const char16_t *codice, *nome, *indirizzo, *cap, *localita, *pr, *targa;
    };
    // Customers refer to carriers 01 and 03. The express courier has no plate, and that empty text
    // passes through testo like the other optional columns.
    for (const Vettore &v :
         {Vettore{u"01", u"Trasporti Veloci Emiliani S.r.l.", u"Via del Lavoro 8", u"42122",
                  u"Reggio nell'Emilia", u"RE", u"FG482KL"},
          Vettore{u"02", u"Autotrasporti Po S.n.c.", u"Via Argine Po 3", u"46100", u"Mantova", u"MN", u"EZ915TR"},
          Vettore{u"03", u"Corriere Espresso Nord S.p.A.", u"Via dell'Industria 1", u"40138", u"Bologna", u"BO",
                  u""}})
        m_s.riga(u"Vettori"_s, {{u"Vettore"_s, QString::fromUtf16(v.codice)},
                                {u"RagSoc"_s, QString::fromUtf16(v.nome)},
                                {u"Indirizzo"_s, QString::fromUtf16(v.indirizzo)},
                                {u"CAP"_s, QString::fromUtf16(v.cap)},
                                {u"Localita"_s, QString::fromUtf16(v.localita)},
                                {u"Pr"_s, QString::fromUtf16(v.pr)},
                                {u"Targa"_s, testo(QString::fromUtf16(v.targa))}});

    m_s.riga(u"Contratti"_s, {{u"Contratto"_s, u"PA01"_s},
                              {u"Descrizione"_s, u"Fornitura di minuteria e DPI - Comune di Scandiano"_s},
                              {u"CIG"_s, u"Z4A3B2C1D0"_s},
                              {u"CUP"_s, NullTesto}});
}

// ---- Chart of accounts, customers, suppliers.

void Generatore::pianoDeiConti()
{
    struct Generico {
        const char16_t *codice, *descrizione;
    };
    // Other tables count on these accounts: 60-01-0001 is the sales account of the causals,
    // 60-01-0002 the revenue of the fitting service, 70-01-0001 the purchases of every article,
    // 25-01-0005 the VAT of the split-payment causal, and 40-09-0001 the production account in
    // variabiliDitta. The two under 60-05 take the recharged expenses.
    for (const Generico &c :
         {Generico{u"25-01-0001", u"Erario c/IVA vendite"}, Generico{u"25-01-0005", u"Erario c/IVA scissione pagamenti"},
          Generico{u"40-09-0001", u"Produzione interna"}, Generico{u"60-01-0001", u"Ricavi vendita merci"},
          Generico{u"60-01-0002", u"Ricavi per prestazioni di servizi"},
          Generico{u"60-01-0003", u"Ricavi vendita merci estero"},
          Generico{u"60-05-0001", u"Rimborsi spese di trasporto e incasso"},
          Generico{u"60-05-0002", u"Rimborsi spese bolli"}, Generico{u"70-01-0001", u"Acquisto merci"}}) {
        // The dashed code is cut into group, master and account, so "25-01-0005" fills three
        // columns with 25, 01 and 0005.
        const Conto k = dividi(QString::fromUtf16(c.codice));
        m_s.riga(u"PianoConti"_s, {{u"Gruppo"_s, k.gruppo},
                                   {u"Mastro"_s, k.mastro},
                                   {u"Conto"_s, k.conto},
                                   {u"Descrizione"_s, QString::fromUtf16(c.descrizione)},
                                   {u"CdcObblig"_s, u"N"_s},
                                   {u"CompGiornMens"_s, NullTesto}});
    }

    // Customers are first collected and then written by one loop, so that each block states just
    // what sets its customer apart. Every block has its own Cliente: a field left out keeps the
    // default of the type and cannot leak from the customer before.
    std::vector<Cliente> clienti;
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0001"_s};
        c.ragSoc = u"Edilizia Ferrari S.p.A."_s;
        c.indirizzo = u"Via Emilia Est 210"_s, c.cap = u"41121"_s, c.localita = u"Modena"_s, c.pr = u"MO"_s;
        // The eleventh digit is worked out. The digits in the odd places add up to 13; those in
        // the even places, doubled and less 9 when above 9, give 6 + 7 + 3 + 0 + 3 = 19. The sum
        // is 32, so the check digit is 10 - 2 = 8.
        c.partIva = partitaIva(u"0318762036"_s);
        // A company's tax code is its VAT number, so it is copied after the check digit has been
        // added.
        c.codFisc = c.partIva;
        c.telefono = u"059 234567"_s, c.email = u"amministrazione@ediliziaferrari.it"_s;
        // L2 is the builders' list with its 5 % discount. The terms RB3060 also set the RagRb
        // column to "S" in the loop below, which looks at the first two letters of the code.
        c.listino = u"L2"_s, c.pagamento = u"RB3060"_s, c.pagamento2 = u"BB30"_s, c.banca = u"BPP02"_s;
        c.speseBan = u"S"_s;
        c.agente1 = u"01"_s, c.tipoProvv = u"C"_s, c.provv1 = 5;
        // The category IMP is what the clothes discount in sconti matches; with another category
        // the 8 % on this customer's invoices would have no row behind it. Shipping address 01
        // must exist among the rows written further down.
        c.categoria = u"IMP"_s, c.zona = u"EM"_s, c.vettore = u"01"_s, c.resa = u"FR"_s, c.indSped = u"01"_s;
        c.feCodIpa = u"M5UXCR1"_s;
        c.meseNoEf1 = 8, c.gioMesSucc1 = 10;  // no bank receipt falls due in August
        c.fido = 50000;
        c.note = u"Consegne in cantiere solo dal lunedì al venerdì, ore 8-12."_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0002"_s};
        c.ragSoc = u"Officina Meccanica Colombo S.n.c."_s, c.ragSoc2 = u"di Colombo Luca & C."_s;
        c.indirizzo = u"Via Valsassina 45"_s, c.cap = u"23900"_s, c.localita = u"Lecco"_s, c.pr = u"LC"_s;
        c.partIva = partitaIva(u"0287415097"_s);
        c.codFisc = c.partIva;
        c.telefono = u"0341 285140"_s, c.email = u"info@officinacolombo.it"_s;
        c.listino = u"L1"_s, c.pagamento = u"BB30"_s, c.banca = u"CRL03"_s;
        c.iva = u"8C"_s;  // habitual exporter buying under a declaration of intent
        // Agent and rate repeat the agent's own row. This customer also has a net price for the
        // drill in sconti, under the same account.
        c.agente1 = u"02"_s, c.tipoProvv = u"C"_s, c.provv1 = 3;
        c.categoria = u"ART"_s, c.zona = u"LO"_s, c.vettore = u"03"_s, c.resa = u"FR"_s, c.indSped = u"01"_s;
        c.feCodIpa = u"KRRH6B9"_s;
        c.fido = 20000;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0003"_s};
        c.ragSoc = u"Condominio Residenza Le Querce"_s, c.ragSoc2 = u"c/o Studio Amministrazioni Bertani"_s;
        c.indirizzo = u"Via Montebello 8"_s, c.cap = u"43123"_s, c.localita = u"Parma"_s, c.pr = u"PR"_s;
        // The number follows the same check-digit rule as a VAT number, hence the same function:
        // 24 + 20 = 44 gives 6. The VAT number stays empty.
        c.codFisc = partitaIva(u"9201834034"_s);  // a condominium has a tax code, no VAT number
        c.telefono = u"0521 771203"_s, c.email = u"condominio.lequerce@studiobertani.it"_s;
        c.listino = u"L1"_s, c.pagamento = u"BB30"_s, c.banca = u"CRP04"_s;
        // Invoice 2, for fitting work, is made out to this customer to show the withholding.
        c.percRitAcc = 4;  // withholding agent: 4% on works in condominiums
        c.categoria = u"CON"_s, c.zona = u"EM"_s;
        c.feCodIpa = u"0000000"_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0004"_s};
        c.ragSoc = u"Midwest Tools Inc."_s;
        c.indirizzo = u"1200 W Lake Street"_s, c.cap = u"60607"_s, c.localita = u"Chicago"_s, c.pr = u"IL"_s;
        c.stato = u"US"_s;
        // Written as it is: no check-digit rule is applied to a number from outside the Union.
        c.partIva = u"36-4578123"_s;
        c.telefono = u"+1 312 555 0142"_s, c.email = u"purchasing@midwesttools.example"_s;
        // LUSD is the one list in dollars, and invoice 5 to this customer takes its prices from
        // it. The language EN goes with the English article texts that articoli writes.
        c.listino = u"LUSD"_s, c.pagamento = u"BB30"_s, c.iva = u"8A"_s, c.lingua = u"EN"_s;
        c.categoria = u"EST"_s, c.zona = u"ES"_s, c.resa = u"EXW"_s, c.indSped = u"01"_s;
        c.feCodIpa = u"XXXXXXX"_s, c.feAllegPdf = u"S"_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0005"_s};
        c.ragSoc = u"Baumarkt Huber GmbH"_s;
        c.indirizzo = u"Industriestraße 14"_s, c.cap = u"80939"_s, c.localita = u"München"_s;
        c.stato = u"DE"_s;
        // Stored without the country letters, as ustIdNr expects and returns it. The running
        // product goes 4, 2, 1, 3, 8, 6, 10, 6, and 11 - 6 = 5 is the ninth digit.
        c.partIva = ustIdNr(u"27461593"_s);
        c.telefono = u"+49 89 3214560"_s, c.email = u"einkauf@baumarkt-huber.example"_s;
        c.listino = u"L1"_s, c.pagamento = u"BB30"_s, c.iva = u"41"_s, c.lingua = u"DE"_s, c.bolli = u"N"_s;
        c.categoria = u"EST"_s, c.zona = u"ES"_s, c.vettore = u"03"_s, c.resa = u"DAP"_s, c.indSped = u"01"_s;
        c.feCodIpa = u"XXXXXXX"_s, c.feAllegPdf = u"S"_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0006"_s};
        c.ragSoc = u"Rossi Mario"_s;
        c.indirizzo = u"Via Roma 15"_s, c.cap = u"42121"_s, c.localita = u"Reggio nell'Emilia"_s, c.pr = u"RE"_s;
        // The sixteenth character is worked out from the other fifteen: their table values add up
        // to 99, and 99 mod 26 = 21 is the letter V. A private person has no VAT number, so that
        // field stays empty.
        c.codFisc = codiceFiscale(u"RSSMRA80A01H223"_s);
        c.telefono = u"347 1234567"_s, c.email = u"mario.rossi@example.it"_s;
        // LIVA is the public list, whose prices include VAT; invoices on it have to set
        // prezziIvati.
        c.listino = u"LIVA"_s, c.pagamento = u"RD"_s, c.bolli = u"N"_s;
        c.categoria = u"PRI"_s, c.zona = u"EM"_s;
        c.feCodIpa = u"0000000"_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0007"_s};
        c.ragSoc = u"Comune di Scandiano"_s, c.ragSoc2 = u"Settore Lavori Pubblici"_s;
        c.indirizzo = u"Corso Vallisneri 6"_s, c.cap = u"42019"_s, c.localita = u"Scandiano"_s, c.pr = u"RE"_s;
        c.partIva = partitaIva(u"0044210035"_s);
        // A public body is numbered like a company here, the tax code being equal to the VAT
        // number.
        c.codFisc = c.partIva;
        c.telefono = u"0522 764211"_s, c.email = u"lavoripubblici@comune.scandiano.example"_s;
        c.listino = u"L1"_s, c.pagamento = u"BB30"_s;
        c.categoria = u"ENT"_s, c.zona = u"EM"_s;
        c.feCodIpa = u"UF8K2N"_s;  // office code of the public administration
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0008"_s};
        c.ragSoc = u"Ferramenta Bertolini"_s, c.ragSoc2 = u"di Bertolini Anna"_s;
        c.indirizzo = u"Via Matteotti 33"_s, c.cap = u"42015"_s, c.localita = u"Correggio"_s, c.pr = u"RE"_s;
        c.partIva = partitaIva(u"0198734035"_s);
        // A sole trader has two different numbers: the business's VAT number of eleven digits and
        // the owner's personal tax code of sixteen characters. Copying one into the other, as for
        // the companies, would be wrong here.
        c.codFisc = codiceFiscale(u"BRTNNA72C45D037"_s);
        c.telefono = u"0522 693301"_s, c.email = u"ferramenta.bertolini@example.it"_s;
        // The terms begin with "RB", so this customer too gets RagRb = "S". The quantity price for
        // dowels in sconti is tied to this account.
        c.listino = u"L1"_s, c.pagamento = u"RB60FM"_s, c.banca = u"BAR01"_s, c.speseBan = u"S"_s;
        c.agente1 = u"01"_s, c.tipoProvv = u"C"_s, c.provv1 = 5;
        c.categoria = u"RIV"_s, c.zona = u"EM"_s, c.vettore = u"01"_s, c.resa = u"FP"_s;
        c.feCodIpa = u"W7YVJK9"_s;
        clienti.push_back(c);
    }
    {
        Cliente c;
        c.conto = {u"15"_s, u"01"_s, u"0009"_s};
        c.ragSoc = u"Conti Laura"_s;
        c.indirizzo = u"Via Vittorio Veneto 52"_s, c.cap = u"41012"_s, c.localita = u"Carpi"_s, c.pr = u"MO"_s;
        c.codFisc = codiceFiscale(u"CNTLRA85E55F257"_s);
        c.email = u"laura.conti@example.it"_s;
        c.listino = u"LIVA"_s, c.pagamento = u"RD"_s, c.bolli = u"N"_s;
        c.categoria = u"PRI"_s, c.zona = u"EM"_s;
        c.feCodIpa = u"0000000"_s;
        clienti.push_back(c);
    }

    // Taken by reference because the missing state is filled in first: the row and the copy kept
    // in m_clienti must both see "IT".
    for (Cliente &c : clienti) {
        if (c.stato.isEmpty())
            c.stato = u"IT"_s;
        // Customers share the table PianoConti with the general accounts and the suppliers; Tipo
        // tells them apart, "3" for a customer and "2" for a supplier, while the general accounts
        // write none. The name goes into both RagSoc and Descrizione. The credit limit is cut to
        // whole euros before it becomes an amount, so a limit with cents would lose them.
        m_s.riga(u"PianoConti"_s, {{u"Gruppo"_s, c.conto.gruppo},
                                   {u"Mastro"_s, c.conto.mastro},
                                   {u"Conto"_s, c.conto.conto},
                                   {u"RagSoc"_s, c.ragSoc},
                                   {u"RagSoc2"_s, testo(c.ragSoc2)},
                                   {u"Descrizione"_s, c.ragSoc},
                                   {u"Indirizzo"_s, c.indirizzo},
                                   {u"CAP"_s, c.cap},
                                   {u"Localita"_s, c.localita},
                                   {u"Pr"_s, testo(c.pr)},
                                   {u"Stato"_s, c.stato},
                                   {u"PartIva"_s, testo(c.partIva)},
                                   {u"CodFisc"_s, testo(c.codFisc)},
                                   {u"Telefono"_s, testo(c.telefono)},
                                   {u"Listino"_s, c.listino},
                                   {u"Pagamento"_s, c.pagamento},
                                   {u"Pagamento2"_s, testo(c.pagamento2)},
                                   {u"Sconto"_s, NullTesto},
                                   {u"Banca"_s, testo(c.banca)},
                                   {u"Iva"_s, testo(c.iva)},
                                   {u"Bolli"_s, c.bolli},
                                   {u"SpeseBan"_s, c.speseBan},
                                   {u"CassaPrev"_s, u"N"_s},
                                   {u"Agente1"_s, testo(c.agente1)},
                                   {u"Provv1"_s, c.provv1},
                                   {u"Provv2"_s, 0.0},
                                   {u"TipoProvv"_s, c.tipoProvv},
                                   {u"TipoProvv2"_s, u"N"_s},
                                   {u"Fido"_s, soldi(Valuta::daIntero(static_cast<int64_t>(c.fido)))},
                                   {u"IndSped"_s, testo(c.indSped)},
                                   {u"RagRb"_s, c.pagamento.startsWith(u"RB"_s) ? u"S"_s : u"N"_s},
                                   {u"IvaSosp"_s, u"N"_s},
                                   {u"Resa"_s, testo(c.resa)},
                                   {u"Vettore"_s, testo(c.vettore)},
                                   {u"Categoria"_s, c.categoria},
                                   {u"Zona"_s, c.zona},
                                   {u"Lingua"_s, c.lingua},
                                   {u"NoteCF"_s, testo(c.note)},
                                   {u"Tipo"_s, u"3"_s},
                                   {u"PercRitAcc"_s, c.percRitAcc},
                                   {u"FECodIPA"_s, c.feCodIpa},
                                   {u"FEAllegPdf"_s, c.feAllegPdf},
                                   {u"MeseNoEf1"_s, c.meseNoEf1},
                                   {u"MeseNoEf2"_s, 0},
                                   {u"GioMesSucc1"_s, c.gioMesSucc1},
                                   {u"GioMesSucc2"_s, 0},
                                   {u"Email"_s, testo(c.email)},
                                   {u"PercRicListClie"_s, 0.0}});
        // The key has the dashed form that documents use for their customer, "15-01-0001". An
        // invoice for an account that is not in this map has no customer data to draw on.
        m_clienti[c.conto.gruppo + u'-' + c.conto.mastro + u'-' + c.conto.conto] = c;
    }

    struct Fornitore {
        const char16_t *codice, *ragSoc, *indirizzo, *cap, *localita, *pr, *dieci, *pagamento;
    };
    // The third text from the end is the province, then come the first ten digits of the VAT
    // number and the payment terms. The three accounts are those articoli assigns to the goods and
    // magazzino to the purchases.
    for (const Fornitore &f :
         {Fornitore{u"40-01-0001", u"Elettroutensili Lombardi S.p.A.", u"Via Ercole Marelli 120", u"20099",
                    u"Sesto San Giovanni", u"MI", u"0412377155", u"BB60FM"},
          Fornitore{u"40-01-0002", u"Tessilwork S.r.l.", u"Via Galcianese 70", u"59100", u"Prato", u"PO",
                    u"0213344097", u"BB60FM"},
          Fornitore{u"40-01-0003", u"Chimica Sigillanti Adriatica S.r.l.", u"Via Caduti del Lavoro 40",
                    u"60131", u"Ancona", u"AN", u"0154287042", u"BB30"}}) {
        const Conto k = dividi(QString::fromUtf16(f.codice));
        // For the first supplier the digits give 16 + 20 = 36, so the check digit is 4. The result
        // serves as both VAT number and tax code.
        const QString piva = partitaIva(QString::fromUtf16(f.dieci));
        // Fewer columns than for a customer: a supplier gets no price list, discount or agent, as
        // these belong to sales.
        m_s.riga(u"PianoConti"_s, {{u"Gruppo"_s, k.gruppo},
                                   {u"Mastro"_s, k.mastro},
                                   {u"Conto"_s, k.conto},
                                   {u"RagSoc"_s, QString::fromUtf16(f.ragSoc)},
                                   {u"Descrizione"_s, QString::fromUtf16(f.ragSoc)},
                                   {u"Indirizzo"_s, QString::fromUtf16(f.indirizzo)},
                                   {u"CAP"_s, QString::fromUtf16(f.cap)},
                                   {u"Localita"_s, QString::fromUtf16(f.localita)},
                                   {u"Pr"_s, QString::fromUtf16(f.pr)},
                                   {u"Stato"_s, u"IT"_s},
                                   {u"PartIva"_s, piva},
                                   {u"CodFisc"_s, piva},
                                   {u"Pagamento"_s, QString::fromUtf16(f.pagamento)},
                                   {u"Bolli"_s, u"N"_s},
                                   {u"SpeseBan"_s, u"N"_s},
                                   {u"Tipo"_s, u"2"_s},
                                   {u"Lingua"_s, u"IT"_s},
                                   {u"MeseNoEf1"_s, 0},
                                   {u"MeseNoEf2"_s, 0},
                                   {u"GioMesSucc1"_s, 0},
                                   {u"GioMesSucc2"_s, 0}});
    }

    struct Indirizzo {
        const char16_t *conto, *codice, *ragSoc, *ragSoc2, *indirizzo, *cap, *localita, *pr, *stato;
    };
    // The code is counted within the customer, so 01 occurs four times under different accounts.
    // Address 01 of each is the one named on the customer and on invoices 1, 4, 5 and 8; the
    // second address of the builder is there as an alternative. The German address has no
    // province.
    for (const Indirizzo &i :
         {Indirizzo{u"15-01-0001", u"01", u"Edilizia Ferrari S.p.A.", u"Cantiere Residenza Giardini",
                    u"Via Giardini 480", u"41124", u"Modena", u"MO", u"IT"},
          Indirizzo{u"15-01-0001", u"02", u"Edilizia Ferrari S.p.A.", u"Magazzino", u"Via Nonantolana 1010",
                    u"41122", u"Modena", u"MO", u"IT"},
          Indirizzo{u"15-01-0002", u"01", u"Officina Meccanica Colombo S.n.c.", u"Reparto montaggio",
                    u"Via Pescatori 12", u"23900", u"Lecco", u"LC", u"IT"},
          Indirizzo{u"15-01-0004", u"01", u"Midwest Tools Inc.", u"Warehouse", u"455 Industrial Drive",
                    u"60143", u"Itasca", u"IL", u"US"},
          Indirizzo{u"15-01-0005", u"01", u"Baumarkt Huber GmbH", u"Lager", u"Gewerbestraße 3", u"85748",
                    u"Garching", u"", u"DE"}}) {
        const Conto k = dividi(QString::fromUtf16(i.conto));
        m_s.riga(u"IndSped"_s, {{u"Gruppo"_s, k.gruppo},
                                {u"Mastro"_s, k.mastro},
                                {u"Conto"_s, k.conto},
                                {u"IndSped"_s, QString::fromUtf16(i.codice)},
                                {u"RagSoc"_s, QString::fromUtf16(i.ragSoc)},
                                {u"RagSoc2"_s, QString::fromUtf16(i.ragSoc2)},
                                {u"Indirizzo"_s, QString::fromUtf16(i.indirizzo)},
                                {u"CAP"_s, QString::fromUtf16(i.cap)},
                                {u"Localita"_s, QString::fromUtf16(i.localita)},
                                {u"Pr"_s, testo(QString::fromUtf16(i.pr))},
                                {u"Stato"_s, QString::fromUtf16(i.stato)}});
    }

    // Declarations of intent of the habitual exporter: last year's, closed, and this year's.
    for (int n : {1, 2}) {
        // Declaration 1 belongs to last year and is inactive, declaration 2 to this year and
        // active. Deriving the year from m_anno keeps the pair in step with whatever working date
        // is chosen.
        const int anno = n == 1 ? m_anno - 1 : m_anno;
        // The first part of the protocol is the year in two digits, padded with a zero: 2023 gives
        // "23" and 2005 gives "05". Number 2 is the value that invoice 4 and the open order carry
        // in pdcDicIntenti, so this row must keep it. Each declaration covers its whole calendar
        // year, and the dates of signing, receipt and communication follow one another in January.
        m_s.riga(u"PdcDicIntenti"_s,
                 {{u"Gruppo"_s, u"15"_s},
                  {u"Mastro"_s, u"01"_s},
                  {u"Conto"_s, u"0002"_s},
                  {u"PdcDicIntenti"_s, n},
                  {u"Attivo"_s, n == 2 ? u"S"_s : u"N"_s},
                  {u"Descrizione"_s, u"Dichiarazione d'intento anno %1"_s.arg(anno)},
                  {u"ProtRicezione"_s, u"%1%2-%3"_s.arg(anno % 100, 2, 10, QChar(u'0'))
                                           .arg(n == 1 ? u"011845207391852"_s : u"010293847561029"_s)
                                           .arg(n == 1 ? u"000014"_s : u"000003"_s)},
                  {u"DataRicAE"_s, QDate(anno, 1, n == 1 ? 16 : 9)},
                  {u"NrPrgIntenti"_s, n == 1 ? 4 : 1},
                  {u"DataRicComIntenti"_s, QDate(anno, 1, n == 1 ? 18 : 10)},
                  {u"NrDichIntenti"_s, n == 1 ? 2 : 1},
                  {u"DataDichIntenti"_s, QDate(anno, 1, n == 1 ? 14 : 8)},
                  {u"ImportoDichIntenti"_s, soldi(val(n == 1 ? "30000" : "50000"))},
                  {u"DataDAIntenti"_s, QDate(anno, 1, 1)},
                  {u"DataAIntenti"_s, QDate(anno, 12, 31)},
                  {u"RifComunicIntenti"_s, 1}});
    }
}

// ---- Articles, levels, price lists, discounts.

void Generatore::articoli()
{
    // LunCodBarre is the length of a level's part in a bar code. The sizes are two characters long
    // and stand for themselves; a colour is one digit, taken from the counter below.
    m_s.riga(u"LivGruppi"_s, {{u"LivGruppo"_s, u"TAGLIE"_s}, {u"Descrizione"_s, u"Taglie"_s}, {u"LunCodBarre"_s, 2}});
    m_s.riga(u"LivGruppi"_s, {{u"LivGruppo"_s, u"COLORI"_s}, {u"Descrizione"_s, u"Colori"_s}, {u"LunCodBarre"_s, 1}});
    const QStringList taglie = {u"46"_s, u"48"_s, u"50"_s, u"52"_s, u"54"_s, u"56"_s};
    for (int i = 0; i < taglie.size(); ++i) {
        // A level is written once in Livelli and then joined to its group in LivComp, so one level
        // can belong to several groups.
        m_s.riga(u"Livelli"_s, {{u"Livello"_s, taglie[i]},
                                {u"Descrizione"_s, u"Taglia "_s + taglie[i]},
                                {u"LivBarCode"_s, taglie[i]}});
        m_s.riga(u"LivComp"_s, {{u"LivGruppo"_s, u"TAGLIE"_s}, {u"Livello"_s, taglie[i]}});
    }
    const std::pair<const char16_t *, const char16_t *> colori[] = {
        {u"BLU", u"Blu navy"}, {u"GRI", u"Grigio antracite"}, {u"NER", u"Nero"}};
    // One counter serves the colours and the lettered sizes, so their digits never clash: BLU, GRI
    // and NER get 1 to 3, L, M and S get 4 to 6, BIA and ROS get 7 and 8. A single value is left;
    // the level after that would be "10", too long for a group whose part is one character.
    int cifra = 1;
    for (const auto &[codice, descrizione] : colori) {
        m_s.riga(u"Livelli"_s, {{u"Livello"_s, QString::fromUtf16(codice)},
                                {u"Descrizione"_s, QString::fromUtf16(descrizione)},
                                {u"LivBarCode"_s, QString::number(cifra++)}});
        m_s.riga(u"LivComp"_s, {{u"LivGruppo"_s, u"COLORI"_s}, {u"Livello"_s, QString::fromUtf16(codice)}});
    }
    // The polo shirts: three sizes by letter and four colours, two of them shared with the jackets.
    m_s.riga(u"LivGruppi"_s, {{u"LivGruppo"_s, u"TAGLIEL"_s}, {u"Descrizione"_s, u"Taglie S-L"_s}, {u"LunCodBarre"_s, 1}});
    m_s.riga(u"LivGruppi"_s, {{u"LivGruppo"_s, u"COLORI4"_s}, {u"Descrizione"_s, u"Colori polo"_s}, {u"LunCodBarre"_s, 1}});
    const std::pair<const char16_t *, const char16_t *> lettere[] = {{u"L", u"Taglia L"}, {u"M", u"Taglia M"}, {u"S", u"Taglia S"}};
    for (const auto &[codice, descrizione] : lettere) {
        m_s.riga(u"Livelli"_s, {{u"Livello"_s, QString::fromUtf16(codice)},
                                {u"Descrizione"_s, QString::fromUtf16(descrizione)},
                                {u"LivBarCode"_s, QString::number(cifra++)}});
        m_s.riga(u"LivComp"_s, {{u"LivGruppo"_s, u"TAGLIEL"_s}, {u"Livello"_s, QString::fromUtf16(codice)}});
    }
    // Just the two new colours are written here. BLU and NER already stand in Livelli for the
    // jackets, and writing them again would duplicate their rows.
    const std::pair<const char16_t *, const char16_t *> coloriPolo[] = {{u"BIA", u"Bianco"}, {u"ROS", u"Rosso"}};
    for (const auto &[codice, descrizione] : coloriPolo)
        m_s.riga(u"Livelli"_s, {{u"Livello"_s, QString::fromUtf16(codice)},
                                {u"Descrizione"_s, QString::fromUtf16(descrizione)},
                                {u"LivBarCode"_s, QString::number(cifra++)}});
    // The membership, by contrast, is written for all four colours, the shared ones included,
    // because it belongs to this group.
    for (const char16_t *codice : {u"BIA", u"BLU", u"NER", u"ROS"})
        m_s.riga(u"LivComp"_s, {{u"LivGruppo"_s, u"COLORI4"_s}, {u"Livello"_s, QString::fromUtf16(codice)}});

    // The three accounts repeat the supplier codes of pianoDeiConti and have to stay equal to
    // them.
    const Conto fLombardi{u"40"_s, u"01"_s, u"0001"_s};
    const Conto fTessil{u"40"_s, u"01"_s, u"0002"_s};
    const Conto fChimica{u"40"_s, u"01"_s, u"0003"_s};
    // Takes what every article has; the rest is set on elenco.back() right after the push. Such a
    // line therefore belongs to the article just above it, and an article inserted between the two
    // would take over its settings.
    auto art = [](const char16_t *codice, const char16_t *descrizione, const char16_t *um, const char16_t *iva,
                  const char16_t *gruppo, const char16_t *sotto, double peso, const Conto &forn, double costo) {
        Articolo a;
        a.codice = QString::fromUtf16(codice);
        a.descrizione = QString::fromUtf16(descrizione);
        a.um = QString::fromUtf16(um);
        a.iva = QString::fromUtf16(iva);
        a.gruppo = QString::fromUtf16(gruppo);
        a.sottogruppo = QString::fromUtf16(sotto);
        a.peso = peso;
        a.fornitore = forn;
        a.costo = costo;
        return a;
    };
    std::vector<Articolo> elenco;
    elenco.push_back(art(u"VIT-M6-30", u"Viti TE M6x30 zincate (conf. 100 pz)", u"CF", u"22", u"MIN", u"VIT", 0.45,
                         fLombardi, 2.35));
    elenco.back().provvigione = 5;
    elenco.push_back(art(u"TAS-8", u"Tasselli in nylon diam. 8 mm (conf. 50 pz)", u"CF", u"22", u"MIN", u"TAS",
                         0.30, fLombardi, 1.45));
    elenco.push_back(art(u"NAS-FFP2", u"Mascherine filtranti FFP2 (conf. 20 pz)", u"CF", u"5", u"SIC", u"MAS",
                         0.25, fLombardi, 5.10));
    elenco.push_back(art(u"MAN-FAI", u"Manuale pratico del fai da te", u"PZ", u"4", u"EDI", u"LIB", 0.80,
                         fLombardi, 11.00));
    // A service: no supplier, no weight and no cost. Not being stocked keeps it out of the stock
    // and cost rows of magazzino, and its revenue goes to the account for services.
    elenco.push_back(art(u"POSA-H", u"Manodopera per posa in opera", u"H", u"10", u"SER", u"POS", 0, Conto{}, 0));
    elenco.back().magazzino = false;
    elenco.back().ricavo = {u"60"_s, u"01"_s, u"0002"_s};
    elenco.push_back(art(u"GIU-LAV", u"Giubbotto da lavoro multitasche", u"PZ", u"22", u"ABB", u"GIU", 1.10,
                         fTessil, 19.80));
    // Sizes and colours, but no price by level: the jacket has one price, stored without a size.
    elenco.back().livGruppo1 = u"TAGLIE"_s, elenco.back().livGruppo2 = u"COLORI"_s;
    elenco.back().desLunga = u"Giubbotto in tessuto misto cotone-poliestere 260 g/m², sei tasche, inserti "
                             u"rifrangenti, polsini regolabili."_s;
    elenco.push_back(art(u"PAN-LAV", u"Pantalone da lavoro elasticizzato", u"PZ", u"22", u"ABB", u"PAN", 0.65,
                         fTessil, 12.40));
    // Sizes only, with flagLivLis set: the trousers have a price for each size, so listini must
    // hold one for every size that is sold or stocked.
    elenco.back().livGruppo1 = u"TAGLIE"_s, elenco.back().flagLivLis = 1;
    elenco.push_back(art(u"TRA-18V", u"Trapano avvitatore 18 V con 2 batterie", u"PZ", u"22", u"ELU", u"TRA",
                         2.40, fLombardi, 88.00));
    // Names the article of the disposal contribution, which is added further down the list. On an
    // invoice that contribution is a line of its own, made by rigaRaee.
    elenco.back().raee = u"RAEE-R4"_s;
    elenco.back().desLunga = u"Trapano avvitatore a batteria 18 V, mandrino autoserrante 13 mm, due batterie "
                             u"2,0 Ah, caricabatterie e valigetta. Ogni esemplare ha la sua matricola."_s;
    elenco.push_back(art(u"SMER-125", u"Smerigliatrice angolare 125 mm 900 W", u"PZ", u"22", u"ELU", u"SME", 2.90,
                         fLombardi, 38.50));
    elenco.back().raee = u"RAEE-R4"_s;
    elenco.push_back(art(u"RAEE-R4", u"Contributo RAEE R4 - piccoli apparecchi", u"PZ", u"22", u"RAE", u"RAE", 0,
                         Conto{}, 0));
    // The contribution is charged but never stored, so it too stays out of the stock rows.
    elenco.back().magazzino = false;
    elenco.push_back(art(u"SIL-ACR", u"Sigillante acrilico bianco 310 ml", u"PZ", u"22", u"CHI", u"SIG", 0.42,
                         fChimica, 1.85));
    // Sets GestRintraccia to "S". The two articles marked this way are the ones that have lots in
    // magazzino and lot quantities on their document lines.
    elenco.back().lotti = true;
    elenco.push_back(art(u"LUB-SPR", u"Lubrificante spray multiuso 400 ml", u"PZ", u"22", u"CHI", u"LUB", 0.38,
                         fChimica, 2.60));
    elenco.back().lotti = true;
    elenco.push_back(art(u"POL-LAV", u"Polo da lavoro in piquet", u"PZ", u"22", u"ABB", u"POL", 0.30, fTessil, 7.20));
    // Two groups and a price by level; the price depends on the size alone, since the colour is
    // not part of the price key.
    elenco.back().livGruppo1 = u"TAGLIEL"_s, elenco.back().livGruppo2 = u"COLORI4"_s, elenco.back().flagLivLis = 1;

    int progressivo = 1;
    for (Articolo &a : elenco) {
        // Eight fixed digits and a running number of four make the twelve ean13 needs. The first
        // article has 803124500001: 18 + 3 x 6 = 36, so the check digit is 4. The number follows
        // the order of the list, and an article put in the middle changes the bar codes of all
        // those after it.
        a.barCode = ean13(u"80312450%1"_s.arg(progressivo++, 4, 10, QChar(u'0')));
        // False for the fitting service and the disposal contribution, whose three supplier
        // columns are then null instead of holding empty text.
        const bool conForn = !a.fornitore.gruppo.isEmpty();
        // Purchase, sale and stock share one unit, which is why both conversion factors are 1. The
        // flag magazzino decides several columns at once: the two stock flags, the delivery time,
        // the minimum stock of 5 and the markup of 60, which are null or zero for what is not
        // stocked.
        m_s.riga(u"Articoli"_s, {{u"Articolo"_s, a.codice},
                                 {u"Descrizione"_s, a.descrizione},
                                 {u"Inattivo"_s, u"N"_s},
                                 {u"BarCode"_s, a.barCode},
                                 {u"ArtUM"_s, a.um},
                                 {u"ArtUMAcq"_s, a.um},
                                 {u"ArtUMVen"_s, a.um},
                                 {u"FatConAcq"_s, 1.0},
                                 {u"FatConVen"_s, 1.0},
                                 {u"LivGruppo1"_s, testo(a.livGruppo1)},
                                 {u"LivGruppo2"_s, testo(a.livGruppo2)},
                                 {u"FlagLivLis"_s, a.flagLivLis},
                                 {u"IvaAcquisti"_s, a.iva},
                                 {u"IvaVendite"_s, a.iva},
                                 {u"Sconto"_s, NullTesto},
                                 {u"Provvigione"_s, a.provvigione},
                                 {u"PezziPerConf"_s, 0.0},
                                 {u"GruppoMerAcq"_s, u"70"_s},
                                 {u"MastroMerAcq"_s, u"01"_s},
                                 {u"ContoMerAcq"_s, u"0001"_s},
                                 {u"GruppoMerVen"_s, a.ricavo.gruppo},
                                 {u"MastroMerVen"_s, a.ricavo.mastro},
                                 {u"ContoMerVen"_s, a.ricavo.conto},
                                 {u"ArtGruppo"_s, a.gruppo},
                                 {u"ArtSottoGru"_s, a.sottogruppo},
                                 {u"DesLunga"_s, testo(a.desLunga)},
                                 {u"Segnalazione"_s, a.magazzino ? u"S"_s : u"N"_s},
                                 {u"ArtMag"_s, a.magazzino ? u"S"_s : u"N"_s},
                                 {u"Settore"_s, u"S"_s},
                                 {u"ArtClasseAttr1"_s, u"A"_s},
                                 {u"TempoConsegna"_s, a.magazzino ? u"3 giorni"_s : NullTesto},
                                 {u"GestRintraccia"_s, a.lotti ? u"S"_s : u"N"_s},
                                 {u"Cauzione"_s, u"N"_s},
                                 {u"ArtRAEE"_s, testo(a.raee)},
                                 {u"ScortaMinima"_s, a.magazzino ? 5.0 : 0.0},
                                 {u"GruppoForAb"_s, conForn ? QVariant(a.fornitore.gruppo) : NullTesto},
                                 {u"MastroForAb"_s, conForn ? QVariant(a.fornitore.mastro) : NullTesto},
                                 {u"ContoForAb"_s, conForn ? QVariant(a.fornitore.conto) : NullTesto},
                                 {u"PesoLordo"_s, a.peso},
                                 {u"ArtImballo"_s, NullTesto},
                                 {u"Maggior"_s, a.magazzino ? 60.0 : 0.0},
                                 {u"DistBase"_s, 0}});
        m_articoli[a.codice] = a;
        // Keeps the order of declaration beside the map; magazzino walks this list, so its rows
        // come out in the order typed above.
        m_ordineArticoli << a.codice;
    }

    struct Lingua {
        const char16_t *articolo, *lingua, *testo;
    };
    // The texts cover what the foreign customers buy: the English ones the articles of invoice 5,
    // the German ones those of invoice 8.
    for (const Lingua &l :
         {Lingua{u"VIT-M6-30", u"EN", u"Hex head screws M6x30, zinc plated (box of 100)"},
          Lingua{u"VIT-M6-30", u"DE", u"Sechskantschrauben M6x30, verzinkt (100 Stück)"},
          Lingua{u"GIU-LAV", u"EN", u"Multi-pocket work jacket"},
          Lingua{u"GIU-LAV", u"DE", u"Arbeitsjacke mit vielen Taschen"},
          Lingua{u"SMER-125", u"EN", u"Angle grinder 125 mm, 900 W"}})
        m_s.riga(u"ArtLingue"_s, {{u"Articolo"_s, QString::fromUtf16(l.articolo)},
                                  {u"Lingua"_s, QString::fromUtf16(l.lingua)},
                                  {u"DesLunga"_s, QString::fromUtf16(l.testo)}});

    listini();
    sconti();
}

// Finds the current price of an article in a list, by size where sizes have their own. The keys
// are built here and in listini in the same way, with Vuoto in place of a missing size, and both
// sides must change together.
Valuta Generatore::prezzo(const QString &listino, const QString &articolo, const QString &livello1) const
{
    const auto it = m_prezzi.find(listino + u'|' + articolo + u'|' + (livello1.isEmpty() ? Vuoto : livello1));
    // A missing price is treated as an error in the data and stops the run instead of selling at
    // zero. Asking for the fitting service in dollars ends here, and so does asking for the
    // trousers without a size.
    if (it == m_prezzi.end())
        throw std::logic_error("prezzo mancante nella ditta dimostrativa");
    return it->second;
}

void Generatore::listini()
{
    struct ListinoDef {
        const char16_t *codice, *descrizione, *moneta, *ivato, *sconto;
    };
    // The discount of 5 on L2 is what the documents on that list repeat as the article discount of
    // their lines. LIVA alone is marked as including VAT.
    for (const ListinoDef &l :
         {ListinoDef{u"L1", u"Listino rivenditori", u"Euro", u"N", u""},
          ListinoDef{u"L2", u"Listino imprese edili", u"Euro", u"N", u"5"},
          ListinoDef{u"LIVA", u"Listino al pubblico IVA inclusa", u"Euro", u"S", u""},
          ListinoDef{u"LUSD", u"Export price list (USD)", u"USD", u"N", u""}})
        m_s.riga(u"Listini"_s, {{u"Listino"_s, QString::fromUtf16(l.codice)},
                                {u"Descrizione"_s, QString::fromUtf16(l.descrizione)},
                                {u"Moneta"_s, QString::fromUtf16(l.moneta)},
                                {u"Ivato"_s, QString::fromUtf16(l.ivato)},
                                {u"Sconto"_s, testo(QString::fromUtf16(l.sconto))},
                                {u"ScoSomSost"_s, u"M"_s}});

    // Current price (reseller and builders lists), last year's, public price with VAT, dollars.
    struct Prezzi {
        // A price without a size has an empty level. An empty dollar price means that the article
        // is not in the export list.
        const char16_t *articolo, *livello1;
        const char *attuale, *precedente, *pubblico, *dollari;
    };
    // The trousers need six rows because their price depends on the size: 54 and 56 cost 26.50
    // against 24.00 for the smaller ones. The jacket manages with one. Every stocked article needs
    // a price here, since magazzino asks for it even when nothing is committed.
    const Prezzi prezzi[] = {
        {u"VIT-M6-30", u"", "4.80", "4.60", "7.90", "5.50"},
        {u"TAS-8", u"", "3.20", "3.10", "5.20", "3.70"},
        {u"NAS-FFP2", u"", "9.50", "9.80", "12.90", "11.00"},
        {u"MAN-FAI", u"", "18.00", "17.50", "24.90", "22.00"},
        {u"POSA-H", u"", "32.00", "30.00", "39.00", ""},
        {u"GIU-LAV", u"", "38.50", "36.90", "59.90", "45.00"},
        {u"PAN-LAV", u"46", "24.00", "23.00", "36.90", "29.00"},
        {u"PAN-LAV", u"48", "24.00", "23.00", "36.90", "29.00"},
        {u"PAN-LAV", u"50", "24.00", "23.00", "36.90", "29.00"},
        {u"PAN-LAV", u"52", "24.00", "23.00", "36.90", "29.00"},
        {u"PAN-LAV", u"54", "26.50", "25.50", "39.90", "31.00"},
        {u"PAN-LAV", u"56", "26.50", "25.50", "39.90", "31.00"},
        {u"TRA-18V", u"", "149.00", "145.00", "219.00", "175.00"},
        {u"SMER-125", u"", "64.00", "62.00", "79.90", "76.00"},
        {u"RAEE-R4", u"", "0.40", "0.40", "0.49", ""},
        {u"SIL-ACR", u"", "3.95", "3.80", "5.90", "4.60"},
        {u"LUB-SPR", u"", "5.60", "5.40", "7.90", "6.50"},
        {u"POL-LAV", u"L", "15.50", "15.00", "22.90", ""},
        {u"POL-LAV", u"M", "14.00", "13.50", "19.90", ""},
        {u"POL-LAV", u"S", "14.00", "13.50", "19.90", ""},
    };
    // Writes one row of the price table; inside this method it hides the member function riga. The
    // lira price is worked out from euro, 4.80 giving 480 x 19.3627 = 9294, so it is left at 0 for
    // prices in dollars.
    auto riga = [this](const QString &articolo, const QString &livello1, const QString &listino,
                       const QDate &inizio, const QDate &fine, const Valuta &prezzo, bool inLireAncora) {
        m_s.riga(u"ArtListini"_s,
                 {{u"Articolo"_s, articolo},
                  {u"Livello1"_s, livello1},
                  {u"Livello2"_s, Vuoto},
                  {u"Listino"_s, listino},
                  {u"DataInizio"_s, inizio},
                  {u"DataFine"_s, fine},
                  {u"Prezzo"_s, prezzo.aDouble()},
                  {u"PrezzoLire"_s, inLireAncora ? static_cast<double>(inLire(prezzo.grezzo() / 100)) : 0.0},
                  {u"Sconto"_s, NullTesto},
                  {u"ScoSomSost"_s, u"L"_s}});
    };
    for (const Prezzi &p : prezzi) {
        const QString articolo = QString::fromUtf16(p.articolo);
        const QString livello1 = *p.livello1 ? QString::fromUtf16(p.livello1) : Vuoto;
        // Both lists get the same prices; what sets them apart is the discount of 5 on the list L2
        // itself.
        for (const QString &listino : {u"L1"_s, u"L2"_s}) {
            // Last year's price ends on 31 December and this year's begins on 1 January, so a date
            // falls under one price and never under two.
            riga(articolo, livello1, listino, gp(1, 1), gp(12, 31), val(p.precedente), true);
            riga(articolo, livello1, listino, g(1, 1), fineValidita(), val(p.attuale), true);
            // The map holds this year's price alone. Documents are dated in the working year, so
            // they never need the older one.
            m_prezzi[listino + u'|' + articolo + u'|' + livello1] = val(p.attuale);
        }
        riga(articolo, livello1, u"LIVA"_s, g(1, 1), fineValidita(), val(p.pubblico), true);
        m_prezzi[u"LIVA|"_s + articolo + u'|' + livello1] = val(p.pubblico);
        // Looks at the first character: an empty text has no dollar row and no entry in the map,
        // and asking prezzo for it then fails.
        if (*p.dollari) {
            riga(articolo, livello1, u"LUSD"_s, g(1, 1), fineValidita(), val(p.dollari), false);
            m_prezzi[u"LUSD|"_s + articolo + u'|' + livello1] = val(p.dollari);
        }
    }

    // The promotion lowers the dowels from 3.20 to 2.90 during March; 290 cents make 5615 lire.
    // The documents end on 27 February, so none of them falls under it.
    m_s.riga(u"ArtLisPromozioni"_s, {{u"Articolo"_s, u"TAS-8"_s},
                                     {u"Listino"_s, u"L1"_s},
                                     {u"Livello1"_s, Vuoto},
                                     {u"Livello2"_s, Vuoto},
                                     {u"DataInizioProm"_s, g(3, 1)},
                                     {u"DataFineProm"_s, g(3, 31)},
                                     {u"PromPrezzo"_s, 2.90},
                                     {u"PromPrezzoLire"_s, static_cast<double>(inLire(290))},
                                     {u"ScontoClie"_s, u"S"_s},
                                     {u"MessProm"_s, u"S"_s},
                                     {u"Descrizione"_s, u"Promozione di marzo: tasselli in nylon a 2,90 euro"_s}});
}

void Generatore::sconti()
{
    // Table discounts: the builder's discount on fixings, the builders' category on work
    // clothes, a net price of the drill for the habitual exporter.
    auto sconto = [this](const QString &articolo, const QString &conto, const QString &tipo,
                         const QString &gruppo, const QString &categoria, double prezzoNetto,
                         const QString &testoSconto, const QString &modo, double ridProvv) {
        // Tells a discount for one customer from a discount for everybody. In the second case the
        // account columns take placeholders instead of staying empty.
        const bool parte = conto != Vuoto;
        const Conto k = parte ? dividi(conto) : Conto{VuotoGm, VuotoGm, Vuoto};
        // Tipo is written just for a discount tied to a customer; for the others the value passed
        // in is replaced by VuotoTipo. The net price goes through whole cents to become lire:
        // 139.00 is 13900 cents and 269142 lire. A percentage discount has a net price of 0 and so
        // 0 lire.
        m_s.riga(u"Sconti"_s,
                 {{u"Articolo"_s, articolo},
                  {u"Gruppo"_s, k.gruppo},
                  {u"Mastro"_s, k.mastro},
                  {u"Conto"_s, k.conto},
                  {u"ArtGruppo"_s, gruppo},
                  {u"ArtSottoGru"_s, Vuoto},
                  {u"Categoria"_s, categoria},
                  {u"Tipo"_s, parte ? tipo : VuotoTipo},
                  {u"Prezzo"_s, prezzoNetto},
                  {u"PrezzoLire"_s, static_cast<double>(inLire(std::llround(prezzoNetto * 100.0)))},
                  {u"Sconto"_s, testo(testoSconto)},
                  {u"SommaSost"_s, modo},
                  {u"PercRidProvv"_s, ridProvv}});
    };
    // This is the 10 that invoices 1 and 6 and the first delivery note carry as the table discount
    // on screws and dowels, both of the group MIN.
    sconto(Vuoto, u"15-01-0001"_s, u"3"_s, u"MIN"_s, Vuoto, 0, u"10"_s, u"M"_s, 0);
    // Belongs to no customer but to the category IMP, which the builder has; hence the 8 on his
    // jackets.
    sconto(Vuoto, Vuoto, u"3"_s, u"ABB"_s, u"IMP"_s, 0, u"8"_s, u"M"_s, 0);
    // A net price in place of a percentage: 139.00 against 149.00 in the list, with the discount
    // text left empty and the commission reduced by 20.
    sconto(u"TRA-18V"_s, u"15-01-0002"_s, u"3"_s, Vuoto, Vuoto, 139.00, QString(), u"S"_s, 20);

    // Quantity discounts: boxes of screws by the box count, clothes by twenty pieces, a net
    // price of dowels for the hardware shop.
    auto qua = [this](const QString &articolo, const QString &conto, const QString &gruppo, double da,
                      double prezzoNetto, const QString &testoSconto, double ridProvv) {
        // The same placeholders as above stand for "any customer".
        const Conto k = conto != Vuoto ? dividi(conto) : Conto{VuotoGm, VuotoGm, Vuoto};
        // DaQuantita is counted in whole units, unlike the quantities of document lines, which are
        // in hundredths: the threshold 50 is reached by a line of 5000.
        m_s.riga(u"ScoQua"_s,
                 {{u"Articolo"_s, articolo},
                  {u"Gruppo"_s, k.gruppo},
                  {u"Mastro"_s, k.mastro},
                  {u"Conto"_s, k.conto},
                  {u"ArtGruppo"_s, gruppo},
                  {u"ArtSottoGru"_s, Vuoto},
                  {u"Categoria"_s, Vuoto},
                  {u"DaQuantita"_s, da},
                  {u"Prezzo"_s, prezzoNetto},
                  {u"PrezzoLire"_s, static_cast<double>(inLire(std::llround(prezzoNetto * 100.0)))},
                  {u"Sconto"_s, testo(testoSconto)},
                  {u"ScoTabSost"_s, u"N"_s},
                  {u"ScoCliSost"_s, u"N"_s},
                  {u"PercRidProvv"_s, ridProvv}});
    };
    qua(u"VIT-M6-30"_s, Vuoto, Vuoto, 50, 0, u"5"_s, 0);
    // A second step for the same article: from 100 boxes the discount is 10 instead of the 5 given
    // from 50. The fifty boxes of invoice 5 reach the first step.
    qua(u"VIT-M6-30"_s, Vuoto, Vuoto, 100, 0, u"10"_s, 10);
    qua(Vuoto, Vuoto, u"ABB"_s, 20, 0, u"5"_s, 0);
    // Gives the 2.90 that the second delivery note puts on its twenty boxes of dowels, in place of
    // the 3.20 of the list.
    qua(u"TAS-8"_s, u"15-01-0008"_s, Vuoto, 20, 2.90, QString(), 0);

    // Each pair holds a discount from which a reduction of the commission begins and the size of
    // that reduction: from 10 a tenth is lost, from 50 the whole commission.
    for (const auto &[da, rid] :
         std::initializer_list<std::pair<double, double>>{{10, 10}, {20, 25}, {30, 50}, {50, 100}})
        m_s.riga(u"ScontiProvv"_s, {{u"APartireDa"_s, da}, {u"PercRidProvv"_s, rid}});
}

// ---- Warehouses, causals, stock, costs, lots, the purchase movements.

void Generatore::magazzino()
{
    // Warehouse 02 gets stock of its own further down; CV has no opening stock.
    for (const auto &[codice, descrizione] : std::initializer_list<std::pair<const char16_t *, const char16_t *>>{
             {u"01", u"Magazzino centrale - Reggio nell'Emilia"},
             {u"02", u"Deposito di Modena"},
             {u"CV", u"Merce presso clienti in conto visione"}})
        m_s.riga(u"Magazzini"_s, {{u"Magazzino"_s, QString::fromUtf16(codice)},
                                  {u"Descrizione"_s, QString::fromUtf16(descrizione)}});

    struct Causale {
        const char16_t *codice, *descrizione, *tipoMov, *carScar, *segno, *prov, *dest, *ripart, *progr,
            *medioCar, *medioPon, *costoUlt, *valorizz, *acqVen;
    };
    // The second code says what happens to the stock: "C" loads, "S" unloads, "N" leaves it as it
    // is. Just the purchase ACQ updates both averages and the last cost and spreads the expenses.
    // The document types refer to VEN, and the credit note to RES, so these two codes cannot
    // change alone.
    for (const Causale &c :
         {Causale{u"VEN", u"Vendita a cliente", u"N", u"S", u"+", u"M", u"C", u"N", u"0", u"N", u"N", u"N",
                  u"P", u"V"},
          Causale{u"RES", u"Reso da cliente", u"N", u"C", u"+", u"C", u"M", u"N", u"0", u"N", u"N", u"N", u"N",
                  u"V"},
          Causale{u"ACQ", u"Acquisto da fornitore", u"N", u"C", u"+", u"F", u"M", u"V", u"0", u"S", u"S", u"S",
                  u"N", u"A"},
          Causale{u"GIA", u"Giacenza iniziale", u"V", u"C", u"+", u"M", u"M", u"N", u"0", u"N", u"N", u"N", u"N",
                  u"A"},
          Causale{u"TRA", u"Trasferimento tra magazzini", u"I", u"N", u"+", u"M", u"M", u"N", u"0", u"N", u"N",
                  u"N", u"N", u"V"},
          Causale{u"ORD", u"Impegno da ordine cliente", u"O", u"N", u"+", u"M", u"C", u"N", u"0", u"N", u"N",
                  u"N", u"N", u"V"}})
        m_s.riga(u"MagCausali"_s, {{u"MagCausale"_s, QString::fromUtf16(c.codice)},
                                   {u"Descrizione"_s, QString::fromUtf16(c.descrizione)},
                                   {u"QualeImporto"_s, u"L"_s},
                                   {u"TipoMov"_s, QString::fromUtf16(c.tipoMov)},
                                   {u"CarScar"_s, QString::fromUtf16(c.carScar)},
                                   {u"Segno"_s, QString::fromUtf16(c.segno)},
                                   {u"Prov"_s, QString::fromUtf16(c.prov)},
                                   {u"Dest"_s, QString::fromUtf16(c.dest)},
                                   {u"RipartSpese"_s, QString::fromUtf16(c.ripart)},
                                   {u"QualeProgrQta"_s, QString::fromUtf16(c.progr)},
                                   {u"AggMedioCar"_s, QString::fromUtf16(c.medioCar)},
                                   {u"AggMedioPon"_s, QString::fromUtf16(c.medioPon)},
                                   {u"AggCostoUlt"_s, QString::fromUtf16(c.costoUlt)},
                                   {u"ValorizzScarico"_s, QString::fromUtf16(c.valorizz)},
                                   {u"AcqVen"_s, QString::fromUtf16(c.acqVen)},
                                   {u"MagCausaleDiBa"_s, NullTesto},
                                   {u"MagScaricoComp"_s, NullTesto}});

    // Purchases of this year that loaded lots and serial numbers.
    struct Carico {
        // One line of a purchase. It has lots or serial numbers according to the article, and the
        // list that does not apply stays empty.
        QString articolo;
        int64_t qta;  // hundredths
        std::vector<RigaLotto> lotti;
        QStringList matricole;
    };
    struct Movimento {
        // A registered purchase with its lines; the supplier is given in dashed form and split
        // when it is written.
        int numReg;
        QDate data;
        QString fornitore;
        int numDoc;
        std::vector<Carico> righe;
    };
    QStringList matricole;
    // Gives TR18V-00001 to TR18V-00005, one serial for each of the five drills bought below.
    for (int i = 1; i <= 5; ++i)
        matricole << u"TR18V-%1"_s.arg(i, 5, 10, QChar(u'0'));
    // Kept for fatture, which sells the first two. If this method has not run before, the list is
    // empty there and the serials come out as empty texts without an error.
    m_matricole = matricole;
    // The details have to add up to the line: 4800 + 4800 = 9600 for the sealant, 2400 + 2400 =
    // 4800 for the lubricant, and five serials for a quantity of 500, which is five pieces.
    const std::vector<Movimento> movimenti = {
        {1, g(1, 5), u"40-01-0003"_s, 1123,
         {{u"SIL-ACR"_s, 9600, {{u"A2301"_s, 1, 4800}, {u"A2302"_s, 1, 4800}}, {}},
          {u"LUB-SPR"_s, 4800, {{u"LB118"_s, 1, 2400}, {u"LB121"_s, 1, 2400}}, {}}}},
        {2, g(1, 7), u"40-01-0001"_s, 87, {{u"TRA-18V"_s, 500, {}, matricole}}},
    };
    // What was bought this year, by article: quantity and date. The loop fills it, and the stock,
    // cost and supplier rows further down all read it, so the purchases must be written first.
    std::map<QString, std::pair<int64_t, QDate>> caricati;
    for (const Movimento &m : movimenti) {
        const Conto f = dividi(m.fornitore);
        // The supplier's own document is dated one day before the registration.
        m_s.riga(u"MovMagTes"_s, {{u"Anno"_s, m_anno},
                                  {u"NumReg"_s, m.numReg},
                                  {u"MagCausale"_s, u"ACQ"_s},
                                  {u"DataReg"_s, m.data},
                                  {u"MagazzinoProv"_s, NullTesto},
                                  {u"MagazzinoDest"_s, MagPrincipale},
                                  {u"Listino"_s, NullTesto},
                                  {u"Moneta"_s, Euro},
                                  {u"Cambio"_s, 1.0},
                                  {u"CambioDocOrig"_s, 0.0},
                                  {u"ImportoSpese"_s, soldi({})},
                                  {u"GruppoCliFor"_s, f.gruppo},
                                  {u"MastroCliFor"_s, f.mastro},
                                  {u"ContoCliFor"_s, f.conto},
                                  {u"PreDoc"_s, NullTesto},
                                  {u"NumDoc"_s, m.numDoc},
                                  {u"DataDoc"_s, m.data.addDays(-1)}});
        // Starts again for every purchase. No line is split by level here, so the same number
        // serves as line and as level line, and it ties lots and serials to their line.
        int rigLiv = 0;
        for (const Carico &c : m.righe) {
            ++rigLiv;
            const Articolo &a = m_articoli.at(c.articolo);
            const Valuta costo = Valuta::daDouble(a.costo);
            // 96.00 pieces at 1.85: 9600 x 18500 / 10000 = 17760 cents, or 177.60 euro, which make
            // 343882 lire. The empty text means no discount.
            const int64_t totale = importoRiga(c.qta, costo, QString());
            m_s.riga(u"MovMagDett"_s, {{u"Anno"_s, m_anno},
                                       {u"NumReg"_s, m.numReg},
                                       {u"RigLiv"_s, rigLiv},
                                       {u"RigReg"_s, rigLiv},
                                       {u"Articolo"_s, c.articolo},
                                       {u"Qta"_s, qta(c.qta)},
                                       {u"QtaAggMag"_s, qta(c.qta)},
                                       {u"UM"_s, a.um},
                                       {u"ValUnitario"_s, soldi(costo)},
                                       {u"ValTotale"_s, soldiCent(totale)},
                                       {u"ValLire"_s, soldi(Valuta::daIntero(inLire(totale)))},
                                       {u"ValEuro"_s, soldiCent(totale)},
                                       {u"ValScarico"_s, 0.0},
                                       {u"ValScaricoLire"_s, 0.0},
                                       {u"FlagStato"_s, u"0"_s},
                                       {u"ValUnitDocOrig"_s, soldi({})},
                                       {u"ValTotDocOrig"_s, soldi({})}});
            // A lot row finds its line through year, registration and line number. It repeats the
            // supplier because a lot is identified by article, supplier and lot number together.
            for (const RigaLotto &l : c.lotti)
                m_s.riga(u"MovMagRintraccia"_s, {{u"Anno"_s, m_anno},
                                                 {u"NumReg"_s, m.numReg},
                                                 {u"RigLiv"_s, rigLiv},
                                                 {u"Articolo"_s, c.articolo},
                                                 {u"GruppoCliFor"_s, f.gruppo},
                                                 {u"MastroCliFor"_s, f.mastro},
                                                 {u"ContoCliFor"_s, f.conto},
                                                 {u"Lotto"_s, l.lotto},
                                                 {u"NrProgLotto"_s, l.nrProg},
                                                 {u"Qta"_s, qta(l.qta)},
                                                 {u"TipOpe"_s, u"C"_s}});
            // One row for each piece and therefore no quantity.
            for (const QString &mat : c.matricole)
                m_s.riga(u"MovMagMatr"_s, {{u"Anno"_s, m_anno},
                                           {u"NumReg"_s, m.numReg},
                                           {u"RigLiv"_s, rigLiv},
                                           {u"Matricola"_s, mat},
                                           {u"TipOpe"_s, u"C"_s}});
            // Replaces an earlier entry: an article bought twice would keep just the last
            // purchase. Each article occurs once in the list above; with more, the quantities
            // would have to be added up.
            caricati[c.articolo] = {c.qta, m.data};
        }
    }

    // Lots of the sealant maker: two open per article, one used up last year.
    struct LottoDef {
        const char16_t *articolo, *lotto, *categoria, *confezione, *specie;
        QDate scadenza, produzione;
        const char16_t *chiuso;
    };
    // The four open lots are the ones loaded by the first purchase. LB097 was not bought this
    // year: it expired last year and is closed. Expiry and production dates move with the working
    // year, so the open lots stay valid whatever date is chosen.
    const LottoDef lotti[] = {
        {u"SIL-ACR", u"A2301", u"SIG", u"CART24", u"ACR", gs(6, 30), gp(6, 15), u"A"},
        {u"SIL-ACR", u"A2302", u"SIG", u"CART24", u"ACR", gs(12, 31), gp(11, 20), u"A"},
        {u"LUB-SPR", u"LB097", u"LUB", u"CART12", u"MIN", gp(5, 31), QDate(m_anno - 3, 5, 10), u"C"},
        {u"LUB-SPR", u"LB118", u"LUB", u"CART12", u"MIN", gs(3, 31, 2), gp(3, 10), u"A"},
        {u"LUB-SPR", u"LB121", u"LUB", u"CART12", u"MIN", gs(9, 30, 2), gp(9, 5), u"A"},
    };
    // Every lot belongs to supplier 40-01-0003, the one that purchase 1 and both articles name.
    // The progressive number is 1 throughout and is repeated wherever a document refers to a lot.
    for (const LottoDef &l : lotti)
        m_s.riga(u"Lotti"_s, {{u"Articolo"_s, QString::fromUtf16(l.articolo)},
                              {u"GruppoCliFor"_s, u"40"_s},
                              {u"MastroCliFor"_s, u"01"_s},
                              {u"ContoCliFor"_s, u"0003"_s},
                              {u"Lotto"_s, QString::fromUtf16(l.lotto)},
                              {u"NrProgLotto"_s, 1},
                              {u"Descrizione"_s, u"Lotto di produzione "_s + QString::fromUtf16(l.lotto)},
                              {u"DataScadenza"_s, l.scadenza},
                              {u"Categoria"_s, QString::fromUtf16(l.categoria)},
                              {u"Trattamento"_s, u"STD"_s},
                              {u"Confezione"_s, QString::fromUtf16(l.confezione)},
                              {u"Specie"_s, QString::fromUtf16(l.specie)},
                              {u"DataProduzione"_s, l.produzione},
                              {u"Chiuso"_s, QString::fromUtf16(l.chiuso)}});

    // Stock on hand at the start of the year, by warehouse and level; committed quantities
    // of the open customer order (see ddtEOrdini).
    const std::map<QString, int64_t> iniziale = {
        {u"VIT-M6-30"_s, 24000}, {u"TAS-8"_s, 18000}, {u"NAS-FFP2"_s, 6000}, {u"MAN-FAI"_s, 1500},
        {u"TRA-18V"_s, 300},    {u"SMER-125"_s, 1200}, {u"SIL-ACR"_s, 0},     {u"LUB-SPR"_s, 0}};
    // Repeats by hand what the order in ddtEOrdini asks for: 24 cans of lubricant and three pairs
    // of trousers in each of the sizes 50 and 56. A change to that order must be made here as
    // well, or the committed stock no longer agrees with it.
    const std::map<QString, int64_t> impegnato = {{u"LUB-SPR"_s, 2400}};
    // Keyed by article and size, since trousers are stocked by size.
    const std::map<QString, int64_t> impegnatoLiv = {{u"PAN-LAV|50"_s, 300}, {u"PAN-LAV|56"_s, 300}};
    // Writes the yearly stock row of one article in one warehouse, for one size and colour.
    // Quantities come in hundredths, and values are worked out in cents and divided by 100 just
    // for the row.
    auto prog = [&](const QString &magazzino, const QString &articolo, const QString &l1, const QString &l2,
                    int64_t qtaIniz, int64_t qtaCar, const QDate &dataCar, int64_t qtaImp) {
        const Articolo &a = m_articoli.at(articolo);
        const Valuta costo = Valuta::daDouble(a.costo);
        const int64_t valIniz = importoRiga(qtaIniz, costo, QString());
        const int64_t valCar = importoRiga(qtaCar, costo, QString());
        // Committed goods are valued at the selling price of list L1, unlike stock, which is
        // valued at cost: 24 cans at 5.60 are 134.40, three trousers of size 56 at 26.50 are
        // 79.50. The size is passed on only when the article has prices by size; the jacket would
        // otherwise ask for a price that does not exist.
        const int64_t valImp = importoRiga(qtaImp, prezzo(u"L1"_s, articolo, a.flagLivLis ? l1 : QString()), QString());
        m_s.riga(u"ArticoliProg"_s, {{u"Anno"_s, m_anno},
                                     {u"Magazzino"_s, magazzino},
                                     {u"Articolo"_s, articolo},
                                     {u"Livello1"_s, l1},
                                     {u"Livello2"_s, l2},
                                     {u"QtaIniziale"_s, qta(qtaIniz)},
                                     {u"ValIniziale"_s, valIniz / 100.0},
                                     {u"ValInizialeLire"_s, static_cast<double>(inLire(valIniz))},
                                     {u"QtaCarico"_s, qta(qtaCar)},
                                     {u"ValCarico"_s, valCar / 100.0},
                                     {u"ValCaricoLire"_s, static_cast<double>(inLire(valCar))},
                                     {u"QtaScarico"_s, 0.0},
                                     {u"ValScarico"_s, 0.0},
                                     {u"ValScaricoLire"_s, 0.0},
                                     {u"DataUltCarico"_s, data(dataCar)},
                                     {u"DataUltScarico"_s, NullData},
                                     {u"ValScaUC"_s, 0.0},
                                     {u"ValScaUCLire"_s, 0.0},
                                     {u"ProgrQta1"_s, 0.0},
                                     {u"ProgrQta2"_s, 0.0},
                                     {u"ProgrQta3"_s, 0.0},
                                     {u"ProgrQtaIniz1"_s, 0.0},
                                     {u"ProgrQtaIniz2"_s, 0.0},
                                     {u"ProgrQtaIniz3"_s, 0.0},
                                     {u"QtaOrdFor"_s, 0.0},
                                     {u"ValOrdFor"_s, 0.0},
                                     {u"ValOrdForLire"_s, 0.0},
                                     {u"QtaImpCli"_s, qta(qtaImp)},
                                     {u"ValImpCli"_s, valImp / 100.0},
                                     {u"ValImpCliLire"_s, static_cast<double>(inLire(valImp))}});
    };
    for (const QString &codice : std::as_const(m_ordineArticoli)) {
        const Articolo &a = m_articoli.at(codice);
        // The fitting service and the disposal contribution have no stock, and no entry in the
        // opening quantities either.
        if (!a.magazzino)
            continue;
        if (a.livGruppo1.isEmpty()) {
            // An article not bought this year gets a loaded quantity of 0 and a null date.
            const auto car = caricati.find(codice);
            const int64_t qtaCar = car == caricati.end() ? 0 : car->second.first;
            const QDate dataCar = car == caricati.end() ? QDate() : car->second.second;
            const auto imp = impegnato.find(codice);
            // The opening quantity is read with at, so a stocked article without levels must be in
            // the list above, even with 0 as the sealant and the lubricant are; a missing one
            // throws.
            prog(MagPrincipale, codice, Vuoto, Vuoto, iniziale.at(codice), qtaCar, dataCar,
                 imp == impegnato.end() ? 0 : imp->second);
            // The second warehouse holds a quarter of the main one's quantity on top of it, not
            // taken from it: 60 boxes of screws beside 240, and 3 grinders beside 12.
            if (codice == u"VIT-M6-30" || codice == u"SMER-125")
                prog(u"02"_s, codice, Vuoto, Vuoto, iniziale.at(codice) / 4, 0, QDate(), 0);
        } else {
            // The lettered sizes occur only on the polo shirt, so the group code is enough to
            // choose the lists. These repeat the levels of articoli and have to be kept equal to
            // them.
            const bool polo = a.livGruppo1 == u"TAGLIEL";
            const QStringList taglie = polo ? QStringList{u"L"_s, u"M"_s, u"S"_s}
                                            : QStringList{u"46"_s, u"48"_s, u"50"_s, u"52"_s, u"54"_s, u"56"_s};
            // Without a colour group the single placeholder keeps the inner loop running once, so
            // the trousers get one row for each size.
            const QStringList colori = a.livGruppo2.isEmpty() ? QStringList{Vuoto}
                                       : polo ? QStringList{u"BIA"_s, u"BLU"_s, u"NER"_s, u"ROS"_s}
                                              : QStringList{u"BLU"_s, u"GRI"_s, u"NER"_s};
            // Varies the quantities in a fixed cycle of 4, 5, 6 and 7 pieces. For the jacket that
            // is 4 in 46/BLU, 5 in 46/GRI, 6 in 46/NER, 7 in 48/BLU and then 4 again, over 18
            // rows.
            int n = 0;
            for (const QString &t : taglie)
                for (const QString &c : colori) {
                    // Looked up by size without the colour. That suits the trousers, which have
                    // none; an article with colours would show the same commitment on every one of
                    // them.
                    const auto imp = impegnatoLiv.find(codice + u'|' + t);
                    prog(MagPrincipale, codice, t, c, 400 + 100 * (n++ % 4), 0, QDate(),
                         imp == impegnatoLiv.end() ? 0 : imp->second);
                }
        }
    }

    // A second pass, because cost and supplier are kept once for each article and not by warehouse
    // or level.
    for (const QString &codice : std::as_const(m_ordineArticoli)) {
        const Articolo &a = m_articoli.at(codice);
        if (!a.magazzino)
            continue;
        const double c = a.costo;
        // A second cost, 6 % above the first: 2.35 gives 2.491. It is dated in March of last year.
        const double piu = c * 1.06;
        const auto car = caricati.find(codice);
        // Back from hundredths to units, since the cost rows hold plain numbers: 9600 becomes
        // 96.0.
        const double qtaAcq = car == caricati.end() ? 0.0 : car->second.first / 100.0;
        // Takes a plain number, unlike the one in spese. Adding 0.5 before the cut rounds to the
        // nearest cent for the amounts used here, none of which is negative: 2.35 is 235 cents and
        // 4550 lire.
        auto lire = [](double e) { return static_cast<double>(inLire(static_cast<int64_t>(e * 100.0 + 0.5))); };
        // The purchase value agrees with the movement already written: 96 x 1.85 = 177.60 for the
        // sealant. An article without a purchase this year keeps 14 November of last year as the
        // date of its last cost. Nothing counts as sold yet, so the three sales columns are zero.
        m_s.riga(u"ArticoliCosti"_s, {{u"Anno"_s, m_anno},
                                      {u"Articolo"_s, codice},
                                      {u"Livello1"_s, Vuoto},
                                      {u"Livello2"_s, Vuoto},
                                      {u"MedioPonderale"_s, c},
                                      {u"MedioPonderaleLire"_s, lire(c)},
                                      {u"CMPValido"_s, u"S"_s},
                                      {u"CostoUltimo"_s, c},
                                      {u"CostoUltimoLire"_s, lire(c)},
                                      {u"DataCostoUltimo"_s, car == caricati.end() ? gp(11, 14) : car->second.second},
                                      {u"CostoPiu"_s, piu},
                                      {u"CostoPiuLire"_s, lire(piu)},
                                      {u"DataCostoPiu"_s, gp(3, 2)},
                                      {u"QtaAcquisti"_s, qtaAcq},
                                      {u"ValAcquisti"_s, qtaAcq * c},
                                      {u"ValAcquistiLire"_s, lire(qtaAcq * c)},
                                      {u"QtaVenduto"_s, 0.0},
                                      {u"ValVenduto"_s, 0.0},
                                      {u"ValVendutoLire"_s, 0.0},
                                      {u"QtaMedioC"_s, qtaAcq},
                                      {u"ValMedioC"_s, qtaAcq * c},
                                      {u"ValMedioCLire"_s, lire(qtaAcq * c)}});
        // The supplier columns are filled for every article that gets here, since the two without
        // a supplier are not stocked and were skipped above.
        m_s.riga(u"ArticoliFor"_s, {{u"Articolo"_s, codice},
                                    {u"Livello1"_s, Vuoto},
                                    {u"Livello2"_s, Vuoto},
                                    {u"GruppoFor"_s, a.fornitore.gruppo},
                                    {u"MastroFor"_s, a.fornitore.mastro},
                                    {u"ContoFor"_s, a.fornitore.conto},
                                    {u"Moneta"_s, Euro},
                                    {u"CostoUltimo"_s, c},
                                    {u"UltUM"_s, a.um},
                                    {u"DataUltAcq"_s, car == caricati.end() ? gp(11, 14) : car->second.second}});
    }
    // Minimum stock by warehouse for three articles, beside the general 5 on the article itself.
    for (const auto &[articolo, scorta] : std::initializer_list<std::pair<QString, double>>{
             {u"VIT-M6-30"_s, 20}, {u"SIL-ACR"_s, 24}, {u"TRA-18V"_s, 2}})
        m_s.riga(u"ArtScorte"_s, {{u"Articolo"_s, articolo},
                                  {u"Magazzino"_s, MagPrincipale},
                                  {u"Livello1"_s, Vuoto},
                                  {u"Livello2"_s, Vuoto},
                                  {u"ScortaMinima"_s, scorta}});
}

// ---- Document types, causals, VAT registers, counters.

void Generatore::documentiDiVendita()
{
    struct Causale {
        const char16_t *codice, *notaVar, *splitPay, *tipoCausale;
    };
    // The first three causals are for sales; AP is the odd one out, with no counterpart account
    // and no register. FVSP differs from FV in sending the VAT to the split-payment account. The
    // document types below name FV, NC and FVSP.
    for (const Causale &c : {Causale{u"FV", u"N", u"N", u"FV"}, Causale{u"NC", u"S", u"N", u"NC"},
                             Causale{u"FVSP", u"N", u"S", u"FV"}, Causale{u"AP", u"N", u"N", u"AP"}}) {
        // Wrapped in a string view so that the characters are compared; two bare pointers would
        // compare their addresses.
        const bool vendita = c.tipoCausale != std::u16string_view(u"AP");
        const bool split = c.splitPay == std::u16string_view(u"S");
        // The VAT account is filled for the split-payment causal alone and gives 25-01-0005, which
        // pianoDeiConti writes; for the others its three columns are null.
        m_s.riga(u"Causali"_s, {{u"Causale"_s, QString::fromUtf16(c.codice)},
                                {u"CoPartGruppo"_s, vendita ? QVariant(u"60"_s) : NullTesto},
                                {u"CoPartMastro"_s, vendita ? QVariant(u"01"_s) : NullTesto},
                                {u"CoPartConto"_s, vendita ? QVariant(u"0001"_s) : NullTesto},
                                {u"PercRitAcc"_s, 0.0},
                                {u"NotaVar"_s, QString::fromUtf16(c.notaVar)},
                                {u"SplitPay"_s, QString::fromUtf16(c.splitPay)},
                                {u"IvaGruppo"_s, split ? QVariant(u"25"_s) : NullTesto},
                                {u"IvaMastro"_s, split ? QVariant(u"01"_s) : NullTesto},
                                {u"IvaConto"_s, split ? QVariant(u"0005"_s) : NullTesto},
                                {u"TipoCausale"_s, QString::fromUtf16(c.tipoCausale)},
                                {u"TipoReg"_s, vendita ? QVariant(u"V"_s) : NullTesto}});
    }

    struct Tipo {
        const char16_t *codice, *descrizione, *tipo, *accomp, *causaleMag, *prefisso, *listino, *segno,
            *causale, *margine, *pagamento, *nota1;
    };
    // Each type points to a causal from above and to a stock causal from magazzino, so both must
    // exist. The credit note is the one type with a minus sign and with RES, which is why its
    // document lines are written with positive quantities. The retail type FD fixes its own list
    // and terms; FM is the one under the margin scheme.
    for (const Tipo &t :
         {Tipo{u"FA", u"Fattura accompagnatoria", u"F", u"S", u"VEN", u"", u"", u"+", u"FV", u"N", u"$1", u"01"},
          Tipo{u"FT", u"Fattura", u"F", u"N", u"VEN", u"", u"", u"+", u"FV", u"N", u"$1", u""},
          Tipo{u"FD", u"Fattura al dettaglio", u"D", u"N", u"VEN", u"B", u"LIVA", u"+", u"FV", u"N", u"RD", u""},
          Tipo{u"NC", u"Nota di credito", u"F", u"N", u"RES", u"", u"", u"-", u"NC", u"N", u"RD", u""},
          Tipo{u"FTSP", u"Fattura P.A. - scissione dei pagamenti", u"F", u"N", u"VEN", u"", u"", u"+", u"FVSP",
               u"N", u"$1", u""},
          Tipo{u"FM", u"Fattura beni usati - regime del margine", u"F", u"N", u"VEN", u"M", u"", u"+", u"FV",
               u"S", u"$1", u""}})
        m_s.riga(u"FattDocumenti"_s, {{u"FattDocumento"_s, QString::fromUtf16(t.codice)},
                                      {u"Descrizione"_s, QString::fromUtf16(t.descrizione)},
                                      {u"Tipo"_s, QString::fromUtf16(t.tipo)},
                                      {u"FattAccomp"_s, QString::fromUtf16(t.accomp)},
                                      {u"Interno"_s, u"N"_s},
                                      {u"MagCausale"_s, QString::fromUtf16(t.causaleMag)},
                                      {u"AFornitore"_s, NullTesto},
                                      {u"PrefRegIva"_s, testo(QString::fromUtf16(t.prefisso))},
                                      {u"Listino"_s, testo(QString::fromUtf16(t.listino))},
                                      {u"MagProposto"_s, MagPrincipale},
                                      {u"NumNota1"_s, testo(QString::fromUtf16(t.nota1))},
                                      {u"NumNota2"_s, NullTesto},
                                      {u"NumNota3"_s, NullTesto},
                                      {u"TabSconti"_s, u"1"_s},
                                      {u"DoveStampoDesLung"_s, u"0"_s},
                                      {u"GgScadCli"_s, 30},
                                      {u"Segno"_s, QString::fromUtf16(t.segno)},
                                      {u"Causale"_s, QString::fromUtf16(t.causale)},
                                      {u"RegimeMargine"_s, QString::fromUtf16(t.margine)},
                                      {u"Pagamento"_s, QString::fromUtf16(t.pagamento)}});

    m_s.riga(u"Numeratori"_s, {{u"Anno"_s, m_anno}, {u"Codice"_s, u"AFC0001"_s}, {u"Numero"_s, 0},
                               {u"Data"_s, NullData}});
}

void Generatore::libriIva()
{
    struct Registro {
        // The register's prefix, the last number it reached in the previous year, and whether it
        // is kept under the margin scheme.
        QString pref;
        int numPrec;
        bool margine;
    };
    // Three registers with two rows each, one for last year and one for this year.
    for (const Registro &r : {Registro{RegIvaVen, 187, false}, Registro{RegIvaDett, 42, false},
                              Registro{RegIvaMargine, 0, true}}) {
        // Last year's row is closed with a stated number. The date goes with it: a register that
        // reached 0 was never used and has a null date.
        m_s.riga(u"LibriIva"_s, {{u"Anno"_s, m_anno - 1},
                                 {u"TipoReg"_s, u"V"_s},
                                 {u"Pref"_s, r.pref},
                                 {u"NumDoc"_s, r.numPrec},
                                 {u"DataUltDoc"_s, r.numPrec > 0 ? QVariant(gp(12, 30)) : NullData},
                                 {u"NumDocNC"_s, 0},
                                 {u"DataUltDocNC"_s, NullData},
                                 {u"RegimeMargine"_s, r.margine ? u"S"_s : u"N"_s}});
        // Reads the last number used for the register. fatture calls this method after its last
        // invoice, and the order matters: earlier, the map would not yet hold the final numbers. A
        // register without an entry, such as the margin one, gets 0 and a null date.
        const auto ultimo = m_ultimoNumero.find(r.pref);
        const bool usato = ultimo != m_ultimoNumero.end();
        m_s.riga(u"LibriIva"_s, {{u"Anno"_s, m_anno},
                                 {u"TipoReg"_s, u"V"_s},
                                 {u"Pref"_s, r.pref},
                                 {u"NumDoc"_s, usato ? ultimo->second.first : 0},
                                 {u"DataUltDoc"_s, usato ? QVariant(ultimo->second.second) : NullData},
                                 {u"NumDocNC"_s, 0},
                                 {u"DataUltDocNC"_s, NullData},
                                 {u"RegimeMargine"_s, r.margine ? u"S"_s : u"N"_s}});
    }
}

// Builds a line for an article sold without levels, at the current price of the list. An article
// priced by size makes the price lookup throw here; such goods go through rigaLivelli.
Riga Generatore::riga(const QString &articolo, int64_t quantita, const QString &listino,
                      const QString &scontoArt, const QString &scontoTab) const
{
    Riga r;
    r.articolo = articolo;
    r.qta = quantita;
    r.prezzo = prezzo(listino, articolo);
    r.scontoArt = scontoArt;
    r.scontoTab = scontoTab;
    return r;
}

// The quantity should equal the pieces of the appliance it accompanies: two drills on invoice 1,
// one grinder on invoice 3. There is no dollar price for the contribution, so a line in that list
// would throw; invoice 5 has none.
Riga Generatore::rigaRaee(int64_t quantita, const QString &listino) const
{
    Riga r = riga(u"RAEE-R4"_s, quantita, listino);
    r.raee = true;
    return r;
}

// Builds one line for several sizes and colours: the quantity is the sum of the levels, as in 200
// + 300 + 100 = 600 for the six jackets of invoice 1.
Riga Generatore::rigaLivelli(const QString &articolo, const QString &listino,
                             std::vector<RigaLivello> livelli, const QString &scontoArt,
                             const QString &scontoTab) const
{
    Riga r;
    r.articolo = articolo;
    r.scontoArt = scontoArt;
    r.scontoTab = scontoTab;
    const bool perLivello = m_articoli.at(articolo).flagLivLis > 0;
    // The line itself takes the price of the first level. With prices by size the list must not be
    // empty, because front on an empty vector is undefined.
    r.prezzo = prezzo(listino, articolo, perLivello ? livelli.front().livello1 : QString());
    // By reference, so that the prices land in the elements moved into the line afterwards. For
    // sizes 48 and 54 of the trousers they are 24.00 and 26.50, while the line shows 24.00.
    // Without prices by size the level's own price is left untouched.
    for (RigaLivello &l : livelli) {
        r.qta += l.qta;
        if (perLivello)
            l.prezzo = prezzo(listino, articolo, l.livello1);
    }
    // Moved last, since the loop and the first price still need the list.
    r.livelli = std::move(livelli);
    return r;
}

void Generatore::fatture()
{
    // The firm's own VAT number, set before any invoice is written. Its digits add up to 14 + 13 =
    // 27, so the check digit is 3.
    m_partitaIva = partitaIva(u"0265481035"_s);
    std::vector<Documento> docs;

    {  // 1: accompanying invoice to the builder, printed; clothes by level, drill with serials.
        Documento d;
        // numRif is the internal number and runs on through all the invoices; numDoc belongs to
        // the register and is given just to printed ones.
        d.numRif = 1, d.fattAccomp = u"S"_s, d.fattDocumento = u"FA"_s, d.dataRif = g(1, 12);
        d.preDoc = RegIvaVen, d.numDoc = 1, d.dataDoc = g(1, 12);
        d.cliente = u"15-01-0001"_s, d.listino = u"L2"_s, d.pagamento = u"RB3060"_s;
        d.rifCli = u"Vs. ordine n. 15 del %1"_s.arg(g(1, 8).toString(u"dd/MM/yyyy"_s));
        d.indSped = u"01"_s, d.colli = 4;
        d.nota = u"Merce consegnata in cantiere: scaricare con sponda idraulica."_s;
        // The 5 is the discount of the list L2, the 10 the table discount of sconti on the group
        // MIN. Both are repeated here by hand, so a change there has to be made on these lines
        // too.
        d.righe.push_back(riga(u"VIT-M6-30"_s, 2000, u"L2"_s, u"5"_s, u"10"_s));
        d.righe.push_back(riga(u"TAS-8"_s, 1000, u"L2"_s, u"5"_s, u"10"_s));
        d.righe.push_back(rigaLivelli(u"GIU-LAV"_s, u"L2"_s,
                                      {{u"48"_s, u"BLU"_s, 200, {}}, {u"50"_s, u"BLU"_s, 300, {}},
                                       {u"52"_s, u"GRI"_s, 100, {}}},
                                      u"5"_s, u"8"_s));
        // The drill has the list discount alone: the net price in sconti is for another customer.
        Riga trapano = riga(u"TRA-18V"_s, 200, u"L2"_s, u"5"_s);
        // Two serials for a quantity of two pieces, taken from those magazzino loaded.
        trapano.matricole = {m_matricole.value(0), m_matricole.value(1)};
        d.righe.push_back(trapano);
        d.righe.push_back(rigaRaee(200, u"L2"_s));
        Riga nota;
        // A line of pure text: it has a description, but no article, quantity or price.
        nota.tipo = u'D';
        nota.descrizione = u"Consegna presso il cantiere Residenza Giardini, via Giardini 480 - Modena"_s;
        d.righe.push_back(nota);
        // Both codes must be in spese. The collection charge goes with the bank-receipt terms of
        // this invoice.
        d.spese = {{u"INC"_s}, {u"TR"_s}};
        docs.push_back(d);
    }
    {  // 2: direct invoice to the condominium, printed; services at 10%, withholding tax 4%.
        Documento d;
        d.numRif = 2, d.fattAccomp = u"N"_s, d.fattDocumento = u"FT"_s, d.dataRif = g(1, 20);
        d.preDoc = RegIvaVen, d.numDoc = 2, d.dataDoc = g(1, 20);
        d.cliente = u"15-01-0003"_s, d.listino = u"L1"_s, d.pagamento = u"BB30"_s;
        d.rifCli = u"Preventivo accettato n. 3/%1"_s.arg(m_anno);
        // Sixteen hours at 32.00 are 512.00; with the 45.00 of the next line the invoice comes to
        // 557.00 before tax.
        d.righe.push_back(riga(u"POSA-H"_s, 1600, u"L1"_s));
        Riga materiale;
        // A line with a value but no article. Description, VAT code and unit are typed in, because
        // there is no article to take them from.
        materiale.tipo = u'M';
        materiale.descrizione = u"Materiale di consumo per la posa"_s;
        materiale.qta = 100;
        materiale.prezzo = val("45");
        materiale.iva = u"10"_s;
        materiale.um = u"PZ"_s;
        d.righe.push_back(materiale);
        docs.push_back(d);
    }
    {  // 3: retail invoice to a private person, printed in the retail register, prices with VAT.
        Documento d;
        d.numRif = 3, d.fattAccomp = u"D"_s, d.fattDocumento = u"FD"_s, d.dataRif = g(1, 25);
        // The retail register counts by itself, so this document is number 1 although two invoices
        // came before it.
        d.preDoc = RegIvaDett, d.numDoc = 1, d.dataDoc = g(1, 25);
        // List and flag go together: LIVA holds prices with VAT, and prezziIvati says so. The
        // grinder at 79.90 contains 65.49 taxable and 14.41 of tax at 22 %. The goods on this
        // invoice have three different rates, 5, 4 and 22.
        d.cliente = u"15-01-0006"_s, d.listino = u"LIVA"_s, d.pagamento = u"RD"_s, d.prezziIvati = u"S"_s;
        d.righe.push_back(riga(u"NAS-FFP2"_s, 200, u"LIVA"_s));
        d.righe.push_back(riga(u"MAN-FAI"_s, 100, u"LIVA"_s));
        d.righe.push_back(riga(u"SMER-125"_s, 100, u"LIVA"_s));
        d.righe.push_back(rigaRaee(100, u"LIVA"_s));
        docs.push_back(d);
    }
    {  // 4: accompanying invoice under a declaration of intent, not printed; lots; stamp duty.
        Documento d;
        d.numRif = 4, d.fattAccomp = u"S"_s, d.fattDocumento = u"FA"_s, d.dataRif = g(2, 2);
        // No number and no date are set, as the invoice is not printed. The sequence of the
        // register goes on with invoice 5, which gets number 3.
        d.preDoc = RegIvaVen;
        d.cliente = u"15-01-0002"_s, d.listino = u"L1"_s, d.pagamento = u"BB30"_s, d.iva = u"8C"_s;
        d.indSped = u"01"_s, d.colli = 3;
        // Points to the second declaration of this customer, the active one for this year written
        // by pianoDeiConti; the date of 8 January and the number 1 quoted in the text below are
        // those of that row.
        d.pdcDicIntenti = 2;
        d.elePdcDicIntenti = u"Operazione non imponibile art. 8, comma 1, lett. c) D.P.R. 633/1972 - "
                             u"dichiarazione d'intento n. 1 del %1, protocollo di ricezione %2"_s
                                 .arg(g(1, 8).toString(u"dd/MM/yyyy"_s))
                                 .arg(u"%1010293847561029-000003"_s.arg(m_anno % 100, 2, 10, QChar(u'0')));
        Riga sigillante = riga(u"SIL-ACR"_s, 2400, u"L1"_s);
        // The lots must add up to the line and must have been loaded: 24 pieces here, then 8 + 4 =
        // 12 cans. magazzino bought 48 pieces of the first lot and 24 cans of each of the other
        // two.
        sigillante.lotti = {{u"A2301"_s, 1, 2400}};
        d.righe.push_back(sigillante);
        Riga lubrificante = riga(u"LUB-SPR"_s, 1200, u"L1"_s);
        lubrificante.lotti = {{u"LB118"_s, 1, 800}, {u"LB121"_s, 1, 400}};
        d.righe.push_back(lubrificante);
        // Sizes without a colour, each at its own price: 2 x 24.00 + 2 x 26.50 = 101.00. With
        // 94.80 and 67.20 from the lines above the goods come to 263.00, over the 77.47 beyond
        // which exempt amounts bear stamp duty.
        d.righe.push_back(rigaLivelli(u"PAN-LAV"_s, u"L1"_s, {{u"48"_s, QString(), 200, {}}, {u"54"_s, QString(), 200, {}}}));
        docs.push_back(d);
    }
    {  // 5: export invoice in US dollars, printed.
        Documento d;
        d.numRif = 5, d.fattAccomp = u"N"_s, d.fattDocumento = u"FT"_s, d.dataRif = g(2, 9);
        d.preDoc = RegIvaVen, d.numDoc = 3, d.dataDoc = g(2, 9);
        d.cliente = u"15-01-0004"_s, d.listino = u"LUSD"_s, d.pagamento = u"BB30"_s, d.iva = u"8A"_s;
        // Has to match the currency of the list LUSD, from which the prices of both lines come.
        d.moneta = Dollaro;
        d.rifCli = u"PO 4471-B"_s;
        d.indSped = u"01"_s;
        d.righe.push_back(riga(u"SMER-125"_s, 1000, u"LUSD"_s));
        Riga viti = riga(u"VIT-M6-30"_s, 5000, u"LUSD"_s);
        // Fifty boxes reach the first step of the quantity discount in sconti. The line is worth
        // 50 x 5.50 = 275.00, and 261.25 after the 5 %.
        viti.scontoQuant = u"5"_s;
        d.righe.push_back(viti);
        docs.push_back(d);
    }
    {  // 6: credit note to the builder for two returned boxes of dowels of invoice 1, printed.
        Documento d;
        d.numRif = 6, d.fattAccomp = u"N"_s, d.fattDocumento = u"NC"_s, d.dataRif = g(2, 14);
        // The credit note takes the next number of the ordinary register, since the firm keeps no
        // separate series for credit notes (NumNcSepar is "N").
        d.preDoc = RegIvaVen, d.numDoc = 4, d.dataDoc = g(2, 14);
        d.cliente = u"15-01-0001"_s, d.listino = u"L2"_s, d.pagamento = u"RD"_s;
        // Refers to invoice 1 by register, number and date; the number is a text here, while
        // numDoc is a number.
        d.preDocOrig = RegIvaVen, d.numDocOrig = u"1"_s, d.dataDocOrig = g(1, 12);
        // The discounts are those of invoice 1, so the two boxes come back at the price at which
        // they were sold. The quantity stays positive: the minus is in the document type.
        d.righe.push_back(riga(u"TAS-8"_s, 200, u"L2"_s, u"5"_s, u"10"_s));
        docs.push_back(d);
    }
    {  // 7: retail invoice, not printed: a jacket and two hours of fitting.
        Documento d;
        d.numRif = 7, d.fattAccomp = u"D"_s, d.fattDocumento = u"FD"_s, d.dataRif = g(2, 16);
        d.preDoc = RegIvaDett;
        d.cliente = u"15-01-0009"_s, d.listino = u"LIVA"_s, d.pagamento = u"RD"_s, d.prezziIvati = u"S"_s;
        // The size does not affect the jacket's price, so the line is charged the single 59.90 of
        // the public list.
        d.righe.push_back(rigaLivelli(u"GIU-LAV"_s, u"LIVA"_s, {{u"46"_s, u"NER"_s, 100, {}}}));
        d.righe.push_back(riga(u"POSA-H"_s, 200, u"LIVA"_s));
        docs.push_back(d);
    }
    {  // 8: accompanying invoice to the EU customer, not printed; shipping charged by weight.
        Documento d;
        d.numRif = 8, d.fattAccomp = u"S"_s, d.fattDocumento = u"FA"_s, d.dataRif = g(2, 20);
        d.preDoc = RegIvaVen;
        d.cliente = u"15-01-0005"_s, d.listino = u"L1"_s, d.pagamento = u"BB30"_s, d.iva = u"41"_s;
        d.indSped = u"01"_s, d.colli = 2;
        d.righe.push_back(rigaLivelli(u"GIU-LAV"_s, u"L1"_s, {{u"50"_s, u"BLU"_s, 500, {}}, {u"52"_s, u"BLU"_s, 500, {}}}));
        // Ten jackets of 1.10 kg and thirty boxes of 0.45 kg weigh 24.5 kg. At 0.15 a kilo that is
        // about 3.68, below the minimum of 8 stated for the charge SPE.
        d.righe.push_back(riga(u"VIT-M6-30"_s, 3000, u"L1"_s));
        d.spese = {{u"SPE"_s}};
        docs.push_back(d);
    }
    // The year is set in one place, and the invoices are written in the order of their
    // declaration, in which the numbers of each register rise with the dates.
    for (Documento &d : docs) {
        d.anno = m_anno;
        scriviFattura(d);
    }
    // Last, because the register rows state the number reached by the invoices above.
    libriIva();
}

void Generatore::ddtEOrdini()
{
    std::vector<Documento> ddt;
    {
        Documento d;
        // Marks a delivery note; the order further down has 'O'. Both go through scriviDdtOrdine
        // and not through the invoice writer.
        d.genere = u'D';
        // Delivery notes have their own prefix and start here at 12, apart from the invoice
        // registers. FT is the type of invoice they are meant for.
        d.numRif = 1, d.preDoc = u"D"_s, d.numDoc = 12, d.dataDoc = g(2, 24), d.dataRif = g(2, 24);
        d.cliente = u"15-01-0001"_s, d.listino = u"L2"_s, d.pagamento = u"RB3060"_s, d.fattDocumento = u"FT"_s;
        // The same list and table discounts as on the builder's first invoice, since customer and
        // goods are the same.
        d.righe.push_back(riga(u"VIT-M6-30"_s, 4000, u"L2"_s, u"5"_s, u"10"_s));
        d.righe.push_back(rigaLivelli(u"GIU-LAV"_s, u"L2"_s, {{u"50"_s, u"GRI"_s, 200, {}}, {u"52"_s, u"NER"_s, 200, {}}},
                                      u"5"_s, u"8"_s));
        ddt.push_back(d);
    }
    {
        Documento d;
        d.genere = u'D';
        d.numRif = 2, d.preDoc = u"D"_s, d.numDoc = 13, d.dataDoc = g(2, 26), d.dataRif = g(2, 26);
        d.cliente = u"15-01-0008"_s, d.listino = u"L1"_s, d.pagamento = u"RB60FM"_s, d.fattDocumento = u"FT"_s;
        Riga sigillante = riga(u"SIL-ACR"_s, 1200, u"L1"_s);
        // The whole line comes from the second lot of sealant, of which 48 pieces were loaded, so
        // it does not touch the lot sold on invoice 4.
        sigillante.lotti = {{u"A2302"_s, 1, 1200}};
        d.righe.push_back(sigillante);
        Riga tasselli = riga(u"TAS-8"_s, 2000, u"L1"_s);
        tasselli.prezzo = val("2.90");  // net price of the quantity discount from 20 boxes
        d.righe.push_back(tasselli);
        ddt.push_back(d);
    }
    for (Documento &d : ddt) {
        d.anno = m_anno;
        scriviDdtOrdine(d);
    }

    // The one open order, for the customer with the declaration of intent: VAT code and
    // declaration number are the same as on invoice 4.
    Documento o;
    o.genere = u'O';
    o.anno = m_anno, o.numRif = 1, o.numDoc = 7, o.dataDoc = g(2, 27), o.dataRif = g(2, 27);
    o.cliente = u"15-01-0002"_s, o.listino = u"L1"_s, o.pagamento = u"BB30"_s, o.iva = u"8C"_s;
    o.fattDocumento = u"FA"_s, o.pdcDicIntenti = 2;
    // These quantities are the ones magazzino writes as committed: 24 cans, and three trousers in
    // each of the sizes 50 and 56. The two places are not linked and are changed together.
    o.righe.push_back(riga(u"LUB-SPR"_s, 2400, u"L1"_s));
    o.righe.push_back(rigaLivelli(u"PAN-LAV"_s, u"L1"_s, {{u"50"_s, QString(), 300, {}}, {u"56"_s, QString(), 300, {}}}));
    scriviDdtOrdine(o);
}

}  // namespace interno

using namespace interno;

// Builds the settings of the demo company from the working date alone and touches no table. Many
// values are codes that the methods above write as rows, so a code renamed there must be renamed
// here.
QMap<QString, QVariant> variabiliDitta(const QDate &dataLavoro)
{
    const int anno = dataLavoro.year();
    QMap<QString, QVariant> v;
    v[u"DescAzie"_s] = NomeDitta;
    v[u"Ditta.Moneta"_s] = Euro;
    v[u"Ditta.CodLira"_s] = Lire;
    v[u"Ditta.CodEuro"_s] = Euro;
    v[u"Ditta.OperCambio"_s] = u"/"_s;
    // The rate as text with a decimal comma; it states the same value as the constant
    // CambioLireX100, by which all lira amounts are worked out.
    v[u"Ditta.CambioLiraEuro"_s] = u"1936,27"_s;
    v[u"Ditta.RegIvaVen"_s] = RegIvaVen;
    // The three prefixes joined into one text, in the order in which libriIva writes the
    // registers.
    v[u"Ditta.EleRegIvaVen"_s] = RegIvaVen + RegIvaDett + RegIvaMargine;
    v[u"Ditta.NumNcSepar"_s] = u"N"_s;
    v[u"Ditta.InstDiBa"_s] = u"N"_s;
    v[u"Ditta.InstFattDett"_s] = u"S"_s;
    v[u"Mag.NumDecQta"_s] = 2;
    v[u"Mag.GesTaglie"_s] = u"S"_s;
    v[u"Mag.GesArtFor"_s] = u"S"_s;
    v[u"Mag.KeyRicFattura"_s] = 0;
    v[u"Mag.MagPrincipale"_s] = MagPrincipale;
    v[u"Mag.ListinoPrincipale"_s] = u"L1"_s;
    // Year, first day and last day all come from the working date, and so does the accounting
    // period further down: stock and accounts cover the same calendar year.
    v[u"Mag.AnnoCorr"_s] = anno;
    v[u"Mag.DataInizio"_s] = QDate(anno, 1, 1);
    v[u"Mag.DataFine"_s] = QDate(anno, 12, 31);
    v[u"Mag.QualeDataLis"_s] = u"N"_s;
    v[u"Mag.DataListino"_s] = QDate(anno, 1, 1);
    v[u"Mag.PercRicListClie"_s] = 30;
    v[u"Mag.AggForArt"_s] = u"S"_s;
    // Together with the next two lines this is the account 40-09-0001, internal production, which
    // pianoDeiConti writes.
    v[u"Mag.GruppoProd"_s] = u"40"_s;
    v[u"Mag.MastroProd"_s] = u"09"_s;
    v[u"Mag.ContoProd"_s] = u"0001"_s;
    // The three document types proposed for a plain, an accompanying and a retail invoice;
    // documentiDiVendita defines all of them.
    v[u"Fat.DocFatt"_s] = u"FT"_s;
    v[u"Fat.DocFattAcc"_s] = u"FA"_s;
    v[u"Fat.DocFattDett"_s] = u"FD"_s;
    v[u"Fat.AspettoBene"_s] = u"CA"_s;
    v[u"Fat.CauTrasporto"_s] = u"V"_s;
    v[u"Fat.Trasporto"_s] = u"V"_s;
    v[u"Fat.ScontoQta"_s] = u"S"_s;
    v[u"Fat.RagDDTMag"_s] = u"S"_s;
    v[u"Fat.Onlus"_s] = u"N"_s;
    v[u"Fat.MessDichIntenti"_s] = u"Operazione non imponibile art. 8, comma 1, lett. c) D.P.R. 633/1972 -"_s;
    v[u"Fat.DescLibTest1"_s] = u"Commessa"_s;
    v[u"Fat.DescLibTest2"_s] = u"Cantiere"_s;
    v[u"CoGe.AnnoCorr"_s] = anno;
    v[u"CoGe.DataInizCont"_s] = QDate(anno, 1, 1);
    v[u"CoGe.DataFineCont"_s] = QDate(anno, 12, 31);
    v[u"CoGe.ApertoPrec"_s] = u"S"_s;
    // Sales account 60-01-0001 and, three lines on, purchase account 70-01-0001, the same that the
    // causals and the articles use.
    v[u"CauCon.GruppoVen"_s] = u"60"_s;
    v[u"CauCon.MastroVen"_s] = u"01"_s;
    v[u"CauCon.ContoVen"_s] = u"0001"_s;
    v[u"CauCon.GruppoAcq"_s] = u"70"_s;
    v[u"CauCon.MastroAcq"_s] = u"01"_s;
    v[u"CauCon.ContoAcq"_s] = u"0001"_s;
    // The pension-fund charge of 4 % defined in spese.
    v[u"CauCon.SpesaCassaPrev"_s] = u"CP4"_s;
    v[u"CauCon.GruppoIvaSplit"_s] = u"25"_s;
    // Field colours, as the suite keeps them (blue-green-red): light yellow on focus, white off.
    v[u"ColBackGotFocus"_s] = static_cast<qint32>(0xC0FFFF);
    // White has all three bytes equal, so the order of the colours matters just for the yellow
    // above: C0 is its blue part, FF its green and FF its red.
    v[u"ColBacklostFocus"_s] = static_cast<qint32>(0xFFFFFF);
    // Program parameters set for this firm. "CodIvaDef" stays empty: a header VAT code would be
    // the one every line takes, and the firm sells goods at 4, 5, 10 and 22 % whose lines must
    // each take their article's code.
    v[u"Personal.Tutti.§MatrGest"_s] = u"S"_s;
    v[u"Personal.Tutti.§ArrotIvaEuro"_s] = u"A"_s;
    return v;
}

}  // namespace DittaDemo
