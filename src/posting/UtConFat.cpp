#include "posting/UtConFat.h"

#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace UtConFat {

namespace {

// The protocol of a posting's first entry (empty when the invoice has none).
struct Protocollo {
    QString pre;
    int32_t num = 0;
    QDate data;
};

// The first entry of the invoice in a header table, if any, with its protocol.
bool primaRegistrazione(const Comune::DbDitta &d, const QString &tabella, int16_t anno, int32_t numRif, Protocollo &p)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                       u"SELECT PreProt, NumProt, DataProt FROM %1 WHERE AnnoFat = ? AND NumRifFat = ? "
                                       "ORDER BY AnnoFat, NumRifFat, Anno, NumReg LIMIT 1"_s.arg(tabella),
                                       {anno, numRif});
    const bool trovata = q.next();
    if (trovata)
        p = {q.value(0).toString(), Funzioni::ValLong(q.value(1)), Funzioni::ValData(q.value(2))};
    q.finish();
    return trovata;
}

QVariant dataSql(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

bool esiste(const Comune::DbDitta &d, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, valori);
    const bool c = q.next();
    q.finish();
    return c;
}

// An open item that is paid or in a bank list (a Null number counts as 0).
const QString kNonLibera = u"(COALESCE(s.NumRegPag, 0) <> 0 OR s.DataRegPag IS NOT NULL "
                           "OR COALESCE(s.NumDist, 0) <> 0 OR s.DataDist IS NOT NULL)"_s;

// Deletes every row of one journal table belonging to the entry.
bool CancRegTab(const Comune::DbDitta &d, const QString &tabella, int16_t anno, int32_t numReg, int32_t &numErr,
                QString &testoErr)
{
    try {
        d.db.EseguiParametri(d.chiave, u"DELETE FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(tabella), {anno, numReg})
            .finish();
        return true;
    } catch (const std::exception &e) {
        numErr = Funzioni::NumErrore(e);
        testoErr = Funzioni::DescrizioneErrore(e);
        return false;
    }
}

// The account a progressive row belongs to.
using Conto = std::tuple<QString, QString, QString, QString>;
struct Progressivo {
    Valuta saldoIniziale, dare, avere;
};

// Takes the entry's lines out of the progressives of its own year: each line on the partner
// account of the line, a debit from the debit total, any other line from the credit total; an
// opening entry moves the opening balance instead. Every new value is rounded to the amount
// decimals of the company currency, line by line. A line without a progressive row changes
// nothing.
void togliDaiProgressivi(const Comune::DbDitta &d, int16_t anno, int32_t numReg)
{
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        u"SELECT p.PartTipo, p.CoPartGruppo, p.CoPartMastro, p.CoPartConto, p.SaldoIniziale, p.ProgrDare, p.ProgrAvere, "
        "r.DareAvere, r.Importo, c.TipoCausale "
        "FROM MovPnTes t INNER JOIN MovPnDett r ON r.Anno = t.Anno AND r.NumReg = t.NumReg "
        "INNER JOIN PdcProg p ON p.Anno = r.Anno AND p.PartTipo = r.TipoPartita AND p.CoPartGruppo = r.GruppoPartita "
        "AND p.CoPartMastro = r.MastroPartita AND p.CoPartConto = r.ContoPartita "
        "LEFT JOIN Causali c ON c.Causale = t.Causale "
        // The keys of the tables joined close the order, which only their indexes give
        // (suite/core/Piani.h).
        "WHERE t.Anno = ? AND t.NumReg = ? ORDER BY r.RigReg, t.Anno, p.Anno, p.PartTipo, p.CoPartGruppo"_s,
        {anno, numReg});
    const int decimali = stato().giNumDecMon;
    const auto arrotonda = [decimali](Valuta v) { return Funzioni::ArrotondaImporto(v, decimali); };
    std::map<Conto, Progressivo> conti;
    while (q.next()) {
        const Conto conto{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        auto it = conti.find(conto);
        if (it == conti.end())
            it = conti.emplace(conto, Progressivo{Valuta::daVariant(q.value(4)), Valuta::daVariant(q.value(5)),
                                                  Valuta::daVariant(q.value(6))})
                     .first;
        Progressivo &p = it->second;
        const bool dare = Funzioni::UgualeTesto(q.value(7).toString().trimmed(), u"D");
        const Valuta importo = Valuta::daVariant(q.value(8));
        if (Funzioni::UgualeTesto(q.value(9).toString().trimmed(), u"AP"))
            p.saldoIniziale = arrotonda(dare ? p.saldoIniziale - importo : p.saldoIniziale + importo);
        else if (dare)
            p.dare = arrotonda(p.dare - importo);
        else
            p.avere = arrotonda(p.avere - importo);
    }
    q.finish();
    // One write per account touched, however many lines it has.
    for (const auto &[conto, p] : conti)
        d.db.EseguiParametri(d.chiave,
                             u"UPDATE PdcProg SET SaldoIniziale = ?, ProgrDare = ?, ProgrAvere = ? WHERE Anno = ? "
                             "AND PartTipo = ? AND CoPartGruppo = ? AND CoPartMastro = ? AND CoPartConto = ?"_s,
                             {p.saldoIniziale.aTestoSql(), p.dare.aTestoSql(), p.avere.aTestoSql(), anno,
                              std::get<0>(conto), std::get<1>(conto), std::get<2>(conto), std::get<3>(conto)})
            .finish();
}

}  // namespace

int16_t VerDeContabFat(const Comune::DbDitta &d, int16_t anno, int32_t numRif, bool &inSospeso, bool &nessunaReg)
{
    nessunaReg = true;
    Protocollo p;
    inSospeso = primaRegistrazione(d, u"MovPnTesFatt"_s, anno, numRif, p);
    bool inPrimaNota = false;
    if (inSospeso) {
        nessunaReg = false;
    } else {
        inPrimaNota = primaRegistrazione(d, u"MovPnTes"_s, anno, numRif, p);
        nessunaReg = !inPrimaNota;
        if (inPrimaNota && esiste(d,
                                  u"SELECT 1 FROM MovPnTes WHERE AnnoFat = ? AND NumRifFat = ? "
                                  "AND NOT (StatoGio IS NULL AND StatoIva IS NULL) "
                                  "ORDER BY AnnoFat, NumRifFat, Anno, NumReg LIMIT 1"_s,
                                  {anno, numRif}))
            return EsitoVerifica::Stampata;
    }

    // The open items of the invoice's protocol, then those of its entries, each read through its
    // own index (one condition joining both by OR would pass over every open item).
    const bool bloccate =
        !ScadenzeProtocolloLibere(d, anno, p.pre, p.num, p.data)
        || (inPrimaNota
            && esiste(d,
                      u"SELECT 1 FROM MovPnTes t CROSS JOIN Scadenze s WHERE t.AnnoFat = ? AND t.NumRifFat = ? "
                      "AND s.AnnoReg = t.Anno AND s.NumReg = t.NumReg AND "_s
                          + kNonLibera + u" ORDER BY t.AnnoFat, t.NumRifFat, s.AnnoReg, s.NumReg LIMIT 1"_s,
                      {anno, numRif}));
    return bloccate ? EsitoVerifica::ScadenzeBloccate : EsitoVerifica::Ripristinabile;
}

bool ScadenzeProtocolloLibere(const Comune::DbDitta &d, int16_t annoReg, const QString &preProt, int32_t numProt,
                              const QDate &dataProt)
{
    return !esiste(d,
                   u"SELECT 1 FROM Scadenze s WHERE s.AnnoReg = ? AND COALESCE(s.PreProt, '') = ? AND s.NumProt = ? "
                   "AND s.DataProt = ? AND s.Tipo = '3' AND "_s + kNonLibera + u" ORDER BY s.AnnoReg, s.PreProt LIMIT 1"_s,
                   {annoReg, preProt.trimmed(), numProt, dataSql(dataProt)});
}

bool CancRegCont(const Comune::DbDitta &d, int16_t anno, int32_t numReg, int32_t &numErr, QString &testoErr)
{
    numErr = 0;
    testoErr.clear();
    try {
        togliDaiProgressivi(d, anno, numReg);
    } catch (const std::exception &e) {
        numErr = Funzioni::NumErrore(e);
        testoErr = Funzioni::DescrizioneErrore(e);
        return false;
    }
    for (const QString &tabella : {u"MovPnIva"_s, u"MovPnDett"_s, u"MovPnTes"_s})
        if (!CancRegTab(d, tabella, anno, numReg, numErr, testoErr))
            return false;
    return true;
}

}  // namespace UtConFat
