/*
 * Converts the options of one print between members, named values and the short texts kept in the
 * INI files, and words the description of the chosen target. One entry number links the key in
 * chiave, the writer valoreSalvato and the reader leggiSalvato, so the three have to change
 * together. Inizializza sets the defaults first and then passes each saved text it finds to
 * leggiSalvato. Bin, paper, automatic PDF and e-mail have no member of their own: they live in the
 * map behind Valore and ScriviValore.
 */
#include "suite/ui/OpzStampa.h"

#include "suite/core/FunzioniIni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"

#include <QChar>
#include <QDir>
#include <QLocale>
#include <QPrinter>
#include <QStringList>

namespace {

using namespace Qt::StringLiterals;

const QString &chiave(int voce)
{
    // The position in the list is the entry number, from 0 (StaVid) to 24 (TipoCarta). A key
    // inserted in the middle would shift the later ones away from their cases in valoreSalvato and
    // leggiSalvato, so a new one belongs at the end.
    static const QStringList chiavi = {
        u"StaVid"_s,        u"ForzaVert"_s,   u"FileName"_s,      u"FileForm"_s,      u"PathDefault"_s,
        u"SepCampi"_s,      u"DelimStr"_s,    u"NumNoForm"_s,     u"Fatt"_s,          u"MemVid"_s,
        u"FisFileName"_s,   u"FisStampante"_s, u"FisMrAlt"_s,     u"FisMrBas"_s,      u"FisColonne"_s,
        u"FisRighe"_s,      u"FisCodIniComp"_s, u"FisCodFinComp"_s, u"FisUtilComp"_s, u"NomeStampante"_s,
        u"NomePorta"_s,     u"Cassetto"_s,    u"PdfNomeAutom"_s,  u"InviaEmail"_s,    u"TipoCarta"_s,
    };
    // Static because the function returns a reference, which must outlive the call.
    static const QString nessuna;
    return voce >= 0 && voce < chiavi.size() ? chiavi[voce] : nessuna;
}

QString numero(int n) { return QString::number(n); }
QString booleano(bool b) { return b ? u"-1"_s : u"0"_s; }
std::optional<QString> testo(const QString &t)
{
    if (Funzioni::Vuoto(t, Funzioni::TipoDato::Testo))
        return std::nullopt;
    return t;
}
// A character as its code; nothing for an empty text.
std::optional<QString> codice(const QString &t)
{
    if (t.isEmpty())
        return std::nullopt;
    // Only the first character is saved: ";" gives "59", and daCodice turns "59" back into ";".
    return numero(t.at(0).unicode());
}
// Any number other than 0 reads as true, so "1" is accepted as well as the "-1" that booleano
// writes.
bool leggiBooleano(const QString &t) { return Funzioni::ValLong(t) != 0; }
int leggiIntero(const QString &t) { return Funzioni::ValInt(t); }
QString daCodice(const QString &t)
{
    const int c = Funzioni::ValLong(t);
    // Codes outside 1 to 65535 do not fit one QChar and give an empty text. That is how the "-1"
    // saved for a missing qualifier reads back as no qualifier.
    return c > 0 && c <= 0xFFFF ? QString(QChar(c)) : QString();
}
// A name never written comes out of Valore as invalid and counts as false here, so the automatic
// PDF and the e-mail stay off until something is written.
bool veroVariant(const QVariant &v) { return v.isValid() && !v.isNull() && Funzioni::ValLong(v) != 0; }

double fattoreSchermo()
{
    // 0 stands for no known screen factor; the code that uses it tests for a value above 0 and
    // otherwise leaves the zoom unscaled.
    return statoInstallato() ? stato().gdRisVidSta : 0.0;
}

}  // namespace

void OpzStampa::Inizializza(int &, bool leggiSalvate)
{
    if (m_inizializzato)
        return;
    m_inizializzato = true;
    const double risVid = fattoreSchermo();
    ofFatt = static_cast<float>(risVid > 0 ? risVid : 1.0);
    oiFisColonne = 80;
    oiFisRighe = 66;
    osPathDefault = QDir::homePath();
    // Gives separator and qualifier a valid start for the current format. It runs before the saved
    // entries are read, so that entries 5 and 6 can replace what it sets.
    AggFormato();
    if (!leggiSalvate || !statoInstallato())
        return;
    // This print's own section before the defaults of every print; in each, this terminal's
    // file before the common one.
    const QString &file = stato().gsFileIni;
    const QString &base = stato().gsFileIniBase;
    const QStringList sezioni = {CodStampa, sezioneDefault()};
    for (int voce = 0; voce < numeroSalvate; ++voce) {
        for (const QString &sezione : sezioni) {
            if (sezione.trimmed().isEmpty())
                continue;
            QString valore;
            // The first section with a result above 0 settles the entry. When neither section has
            // one, leggiSalvato is not called and the default set above stays.
            if (Funzioni::IniLeggiBase(sezione, chiave(voce), QString(), valore, file, base) > 0) {
                leggiSalvato(voce, valore, risVid);
                break;
            }
        }
    }
}

QString OpzStampa::chiaveSalvata(int voce) { return chiave(voce); }

const std::array<int, 25> &OpzStampa::ordineSalvate()
{
    static const std::array<int, 25> ordine = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 22, 23};
    return ordine;
}

const QStringList &OpzStampa::separatori()
{
    static const QStringList s = {u"\t"_s, u";"_s, u","_s, u" "_s};
    return s;
}

const QStringList &OpzStampa::qualificatori()
{
    static const QStringList q = {u"\""_s, u"'"_s, QString()};
    return q;
}

double OpzStampa::fattSalvato(double risVid) const
{
    // Undoes the multiplication in leggiSalvato: with a screen factor of 1.25, a zoom of 1.5 is
    // saved as 1.2, and 1.2 read back on the same terminal gives 1.5 again. A terminal with
    // another factor scales the same 1.2 by its own.
    if (risVid > 0)
        return Funzioni::Arrotonda(ofFatt / risVid, u"A"_s, 1, -2);
    return ofFatt;
}

std::optional<QString> OpzStampa::valoreSalvato(int voce, double risVid) const
{
    switch (voce) {
    case 0: return numero(oiStaVid);
    case 1: return booleano(obForzaVert);
    case 2: return testo(osFileName);
    case 3: return numero(oiFileForm);
    case 4: return testo(osPathDefault);
    case 5: return codice(osSepCampi);
    // The dereference relies on the test before it: codice returns nothing only for an empty text.
    case 6: return osDelimStr.isEmpty() ? u"-1"_s : *codice(osDelimStr);
    case 7: return booleano(obNumNoForm);
    // The common file is read by terminals with other regional settings: the factor is written
    // with a decimal point whatever this one's are (both separators read back).
    case 8: return QLocale::c().toString(fattSalvato(risVid), 'g', 15);
    case 9: return numero(oiMemVid);
    case 10: return testo(osFisFileName);
    case 11: return numero(oiFisStampante == -1 ? -1 : 0);
    case 12: return numero(oiFisMrAlt);
    case 13: return numero(oiFisMrBas);
    case 14: return numero(oiFisColonne);
    case 15: return numero(oiFisRighe);
    case 16: return testo(osFisCodIniComp);
    case 17: return testo(osFisCodFinComp);
    case 18: return booleano(obFisUtilComp);
    case 19: return testo(osNomeStampante);
    case 20: return testo(osNomePorta);
    case 21:
    case 24: {
        // Both entries share this branch, and voce picks the named value: 21 the bin, 24 the
        // paper.
        const int n = Funzioni::ValLong(Valore(voce == 21 ? u"NumCassetto"_s : u"NumTipoCarta"_s));
        if (n == 0)
            return std::nullopt;
        return numero(n);
    }
    case 22: return veroVariant(Valore(u"PdfAutomAbil"_s)) ? u"S"_s : u"N"_s;
    case 23: return veroVariant(Valore(u"EmailInvia"_s)) ? u"S"_s : u"N"_s;
    default: return std::nullopt;
    }
}

void OpzStampa::leggiSalvato(int voce, const QString &t, double risVid)
{
    switch (voce) {
    case 0: oiStaVid = leggiIntero(t); break;
    case 1: obForzaVert = leggiBooleano(t); break;
    case 2: osFileName = t; break;
    case 3: oiFileForm = leggiIntero(t); break;
    case 4: osPathDefault = t; break;
    case 5: osSepCampi = daCodice(t); break;
    case 6: osDelimStr = daCodice(t); break;
    case 7: obNumNoForm = leggiBooleano(t); break;
    case 8: {
        const double f = Funzioni::ValDbl(t);
        // A factor of zero or less is ignored and ofFatt keeps its earlier value, so a bad entry
        // cannot leave the preview without a zoom.
        if (f > 0)
            ofFatt = static_cast<float>(risVid > 0 ? f * risVid : f);
        break;
    }
    // Any number other than 0 becomes 1, which keeps the member to its two values.
    case 9: oiMemVid = leggiIntero(t) != 0 ? 1 : 0; break;
    case 10: osFisFileName = t; break;
    case 11: oiFisStampante = leggiIntero(t) == -1 ? -1 : 0; break;
    case 12: oiFisMrAlt = leggiIntero(t); break;
    case 13: oiFisMrBas = leggiIntero(t); break;
    case 14: oiFisColonne = leggiIntero(t); break;
    case 15: oiFisRighe = leggiIntero(t); break;
    case 16: osFisCodIniComp = t; break;
    case 17: osFisCodFinComp = t; break;
    case 18: obFisUtilComp = leggiBooleano(t); break;
    case 19: osNomeStampante = t; break;
    case 20: osNomePorta = t; break;
    case 21: ScriviValore(u"NumCassetto"_s, 12, Funzioni::ValLong(t)); break;
    case 24: ScriviValore(u"NumTipoCarta"_s, 12, Funzioni::ValLong(t)); break;
    // Spaces and case are ignored, so " s " switches it on; any other text stores false.
    case 22: ScriviValore(u"PdfAutomAbil"_s, 12, t.trimmed().compare(u"S"_s, Qt::CaseInsensitive) == 0); break;
    case 23: ScriviValore(u"EmailInvia"_s, 12, t.trimmed().compare(u"S"_s, Qt::CaseInsensitive) == 0); break;
    default: break;
    }
}

QString OpzStampa::DescStampante(const QPrinter &stampante) const { return DescStampante(stampante.printerName()); }

QString OpzStampa::DescStampante(const QString &stampanteCorrente) const
{
    switch (oiStaVid) {
    case 1:
        return u"Stampa a video"_s;
    case 2:
        return u"Stampa su file: "_s + osFileName + u" ("_s + DescFormato(oiFileForm) + u")"_s;
    case 3:
        return u"Stampa a lunghezza fissa su: "_s + osFisFileName + (obFisUtilComp ? u" (compresso)"_s : QString());
    // Takes target 0 and any code not listed above. With no printer set, a current printer
    // "Laser", bin 2, paper 0 and forced portrait, the text is "Stampa su: Laser (predefinita) -
    // cassetto 2 - verticale".
    default: {
        QString t = u"Stampa su: "_s;
        // The automatic PDF goes to its file whatever the printer: bins and paper do not apply.
        if (veroVariant(Valore(u"PdfAutomAbil"_s))) {
            t += Valore(u"PdfNomeFile"_s).toString().trimmed() + u" (Pdf autom.)"_s;
            return obForzaVert ? t + u" - verticale"_s : t;
        }
        t += osNomeStampante.trimmed().isEmpty() ? stampanteCorrente + u" (predefinita)"_s : osNomeStampante;
        const int cassetto = Funzioni::ValLong(Valore(u"NumCassetto"_s));
        const int carta = Funzioni::ValLong(Valore(u"NumTipoCarta"_s));
        if (cassetto > 0)
            t += u" - cassetto "_s + numero(cassetto);
        if (carta > 0)
            t += u" - carta "_s + numero(carta);
        if (obForzaVert)
            t += u" - verticale"_s;
        return t;
    }
    }
}

QString OpzStampa::DescFormato(int formato) const
{
    switch (formato) {
    case 0: return u"Compatibile Excel"_s;
    case 1: return u"Testo"_s;
    case 2: return u"Formato Excel"_s;
    default: return QString();
    }
}

void OpzStampa::AggFormato()
{
    switch (oiFileForm) {
    case 0:  // what the spreadsheet reads as columns on an Italian system
        osSepCampi = u";"_s;
        osDelimStr = u"\""_s;
        break;
    case 2:  // the spreadsheet has its own cells: the text settings only stay valid
        osSepCampi = u"\t"_s;
        osDelimStr = u"\""_s;
        break;
    // Here the user's choice is kept if it is among those offered: "," stays, while "|" falls back
    // to Tab. The two lists are therefore also the check, and a separator added to the window's
    // choices has to be in separatori.
    default:
        if (!separatori().contains(osSepCampi))
            osSepCampi = u"\t"_s;
        if (!qualificatori().contains(osDelimStr))
            osDelimStr = u"\""_s;
        break;
    }
}

bool OpzStampa::StaVidEsclusa(int target) const
{
    // The bounds are tested before the array is read; a target outside 0 to 3 counts as not
    // excluded.
    return target >= 0 && target < static_cast<int>(abStaVidEsclusa.size()) && abStaVidEsclusa[target];
}

void OpzStampa::LeggiValore(const QString &nome, int, QVariant &valore) const { valore = Valore(nome); }

void OpzStampa::ScriviValore(const QString &nome, int, const QVariant &valore)
{
    const QString chiave = nome.toLower();
    m_valori.insert(chiave, valore);
    // The order of writes matters: "PdfAutomAbil" written False before the parameters is
    // overridden here, while False written after them holds. An invalid value is stored but leaves
    // the switch as it was.
    if (chiave == u"pdfautomimppar"_s && valore.isValid())
        m_valori.insert(u"pdfautomabil"_s, true);
}
