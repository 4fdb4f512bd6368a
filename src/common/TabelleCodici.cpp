/*
 * Answers which movement type of a serial number may stand next to which, what type or lot
 * operation a warehouse causal makes, and what an e-invoice status code means. The order of
 * movements is held as strings of letters, one function per direction: the checks read the
 * preceding side, while VerTipoMovMatrCod hands out either. All of that works from the arguments
 * alone. The invoice statuses share one table that starts empty, so CaricaStatiFE has to run
 * before statiFE or DescStatoFE can find anything.
 */
#include "common/TabelleCodici.h"

#include "suite/core/Funzioni.h"

namespace Comune {

namespace {

bool guastoNoScarico(const QString &matrGuastoNoScar) { return Funzioni::UgualeTesto(matrGuastoNoScar.trimmed(), QStringLiteral("S")); }

// Letters that may precede a type.
QString precedenti(const QString &tipo, const QString &matrGuastoNoScar)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == u"C")
        return QStringLiteral("F");
    // With the flag at "S" the "G" drops out, so a new "S" after a "G" is refused. seguenti holds
    // the same relation from the other side: a pair changed here must be changed there too.
    if (t == u"S")
        return guastoNoScarico(matrGuastoNoScar) ? QStringLiteral("CIR") : QStringLiteral("CIRG");
    if (t == u"G" || t == u"R")
        return QStringLiteral("S");
    if (t == u"I")
        return QStringLiteral("CGR");
    if (t == u"F")
        return QStringLiteral("CGIR");
    // An unlisted type has no predecessors, so TipoMovMatrAmmesso refuses it after any movement.
    return QString();
}

// Letters that may follow a type.
QString seguenti(const QString &tipo, const QString &matrGuastoNoScar)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == u"C")
        return QStringLiteral("SIF");
    if (t == u"S")
        return QStringLiteral("GR");
    if (t == u"G")
        return guastoNoScarico(matrGuastoNoScar) ? QStringLiteral("FI") : QStringLiteral("FIS");
    if (t == u"I")
        return QStringLiteral("FS");
    if (t == u"F")
        return QStringLiteral("C");
    if (t == u"R")
        return QStringLiteral("FIS");
    return QString();
}

// Built at the first call and shared by every function below that reads or fills the statuses.
StatiFE &tabella()
{
    static StatiFE s;
    return s;
}

}  // namespace

QString DescTipoMovMatr(const QString &tipo, bool nominaIgnoto)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == u"C")
        return QStringLiteral("Carico");
    if (t == u"S")
        return QStringLiteral("Scarico");
    if (t == u"G")
        return QStringLiteral("Reso da cliente in riparazione");
    if (t == u"I")
        return QStringLiteral("Movimento interno");
    if (t == u"F")
        return QStringLiteral("Reso a forn. in riparazione");
    if (t == u"R")
        return QStringLiteral("Reso da cliente");
    return nominaIgnoto ? QStringLiteral("Nessun movimento esistente") : QString();
}

bool TipoMovMatrAmmesso(const QString &nuovo, const QString &precedente, const QString &matrGuastoNoScar)
{
    if (Funzioni::Vuoto(precedente))
        return Funzioni::UgualeTesto(nuovo.trimmed(), QStringLiteral("C"));
    const QString p = precedente.trimmed().toUpper();
    // The length test matters because contains looks for a substring: "CI" would be found in
    // "CIR", and an empty text in any string.
    return p.size() == 1 && precedenti(nuovo, matrGuastoNoScar).contains(p);
}

int VerTipoMovMatr(const QString &nuovo, const QString &precedente, const QString &successivo,
                   const QString &matrGuastoNoScar, bool verificaSuccessivo)
{
    // Tested first, so 1 is returned even when the following movement is wrong too.
    if (!TipoMovMatrAmmesso(nuovo, precedente, matrGuastoNoScar))
        return 1;
    // A blank `successivo` has no predecessors and gives 2, so a caller with no later movement
    // must leave `verificaSuccessivo` false.
    if (verificaSuccessivo && !TipoMovMatrAmmesso(successivo, nuovo, matrGuastoNoScar))
        return 2;
    return 0;
}

QString VerTipoMovMatrCod(const QString &tipo, const QString &matrGuastoNoScar, bool &ancheNessuno, bool seguentiFlag)
{
    ancheNessuno = false;
    if (seguentiFlag)
        return seguenti(tipo, matrGuastoNoScar);
    // No letter can stand for "no movement", so the flag carries that case beside the "F" that
    // precedenti returns for "C".
    if (Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("C")))
        ancheNessuno = true;
    return precedenti(tipo, matrGuastoNoScar);
}

QString TipoMovMatrDaCau(const QString &tipoMov, const QString &carScar, const QString &prov, const QString &segno,
                         const QString &listaRientro, const QString &causale, const QString &listaNoMovCar)
{
    // "I" and "V" are settled before the sign and the load flag, which then play no part.
    if (Funzioni::UgualeTesto(tipoMov.trimmed(), QStringLiteral("I")))
        return QStringLiteral("I");
    if (Funzioni::UgualeTesto(tipoMov.trimmed(), QStringLiteral("V")))
        return QString();
    const bool piu = Funzioni::UgualeTesto(segno.trimmed(), QStringLiteral("+"));
    const bool meno = Funzioni::UgualeTesto(segno.trimmed(), QStringLiteral("-"));
    const bool carico = Funzioni::UgualeTesto(carScar.trimmed(), QStringLiteral("C"));
    const bool scarico = Funzioni::UgualeTesto(carScar.trimmed(), QStringLiteral("S"));
    if (piu && scarico)
        return QStringLiteral("S");
    if (meno && carico)
        return QStringLiteral("F");
    // The re-entry list wins over `prov`: a listed causal gives "G" even when `prov` is "C".
    // Unlisted, "+" with "C" gives "R" for `prov` "C" and otherwise "C".
    if ((piu && carico) || (meno && scarico)) {
        if (Funzioni::InLista(causale, listaRientro, QStringLiteral(",")))
            return QStringLiteral("G");
        return Funzioni::UgualeTesto(prov.trimmed(), QStringLiteral("C")) ? QStringLiteral("R") : QStringLiteral("C");
    }
    if (Funzioni::UgualeTesto(carScar.trimmed(), QStringLiteral("N")) && Funzioni::InLista(causale, listaNoMovCar, QStringLiteral(",")))
        return QStringLiteral("C");
    return QString();
}

QString CalcLottoTipOpe(const QString &tipoMov, const QString &carScar, const QString &segno, const QString &causale,
                        const QString &listaNoMovCar)
{
    const auto e = [](const QString &v, const char *c) { return Funzioni::UgualeTesto(v.trimmed(), QString::fromLatin1(c)); };
    if (e(tipoMov, "I"))
        return QStringLiteral("I");
    if (e(tipoMov, "V"))
        return QString();
    // Coarser than TipoMovMatrDaCau: a load with sign "-" is "S" here but "F" there, and what is
    // "G" or "R" there is simply "C" here.
    if ((e(carScar, "S") && e(segno, "+")) || (e(carScar, "C") && e(segno, "-")))
        return QStringLiteral("S");
    if ((e(carScar, "S") && e(segno, "-")) || (e(carScar, "C") && e(segno, "+")))
        return QStringLiteral("C");
    if (e(carScar, "N") && Funzioni::InLista(causale, listaNoMovCar, QStringLiteral(",")))
        return QStringLiteral("C");
    return QString();
}

const StatiFE &CaricaStatiFE()
{
    // The texts are not unique: "RI" and "RF" both read "Rifiutato", "SC" and "SF" both
    // "Scartato", and only the code or the phase tells them apart.
    static const char *const righe[23][3] = {
        {"DF", "Da firmare", "I"},
        {"DI", "Da integrare", "I"},
        {"DV", "Da validare", "I"},
        {"DC", "Da confermare", "I"},
        {"DG", "Da gestire", "I"},
        {"GP", "Gestito parzialmente", "I"},
        {"DN", "Da inviare a SdI", "I"},
        {"IC", "In attesa di consegna", "M"},
        {"AN", "Accettato da inviare", "M"},
        {"RN", "Rifiutato da inviare", "M"},
        {"IE", "In elaborazione", "M"},
        {"MC", "Mancata consegna", "M"},
        {"CO", "Consegnato", "M"},
        {"RI", "Rifiutato", "M"},
        {"SC", "Scartato", "M"},
        {"NR", "Non recapitabile", "F"},
        {"RC", "Rifiutato e completato", "F"},
        {"RF", "Rifiutato", "F"},
        {"AC", "Accettato", "F"},
        {"DT", "Decorsi i termini", "F"},
        {"SF", "Scartato", "F"},
        {"GT", "Lotto - gestito completamente", "F"},
        {"RV", "Ricevuto", "F"},
    };
    StatiFE &s = tabella();
    // Emptied first, or a second call would append the 23 rows again and leave 46.
    s = StatiFE();
    for (const auto &r : righe) {
        // The three lists grow together, so one index names the same status in each.
        s.codici << QString::fromUtf8(r[0]);
        s.testi << QString::fromUtf8(r[1]);
        s.fasi << QString::fromUtf8(r[2]);
    }
    return s;
}

const StatiFE &statiFE() { return tabella(); }

QString DescStatoFE(const QString &codice, bool codiceSeIgnoto)
{
    if (Funzioni::Vuoto(codice))
        return QString();
    const StatiFE &s = tabella();
    for (qsizetype i = 0; i < s.codici.size(); ++i)
        if (Funzioni::UgualeTesto(codice.trimmed(), s.codici[i]))
            return s.testi[i];
    // An unlisted code comes back as it was passed, blanks around it included; before the table is
    // filled this holds for every code.
    return codiceSeIgnoto ? codice : QString();
}

}  // namespace Comune
