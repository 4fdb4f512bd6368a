/*
 * Reads the program's settings from the menu, the INI files and the currency table into the shared
 * program state, and answers later questions about them. ImpParametri is the full read and runs
 * ImpVarAzienda within it; both first fetch their menu variables in one call, and until they end
 * leggiVar answers from that batch and asks the menu only for names outside it. ImpVarAzienda also
 * installs the hooks through which windows return to the menu, show a loading notice and get
 * scaled. The menu link and the database must be in the state before a settings read.
 */
#include "shell/Impostazioni.h"
#include "common/EsercizioContabile.h"
#include "common/Messaggi.h"
#include "common/ui/Schermo.h"
#include "common/TabelleCodici.h"
#include "suite/core/StatoProgramma.h"

#include "shell/Chiusura.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FinestraBase.h"

#include <QLabel>
#include <QHash>
#include <QRegularExpression>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Impostazioni {

namespace {

MenuClient &menu()
{
    if (!stato().menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    return *stato().menu;
}

// The menu variables in force: those of a settings read, fetched in one round trip while the
// read runs, or those a window's load fetched.
const Impostazioni::VariabiliMenu *gLetti = nullptr;

// Holds the batch of one settings read for as long as the object lives. Only the outermost one
// fetches: when ImpParametri runs ImpVarAzienda, the inner object stays empty and the values
// already in force serve both.
class LetturaInBlocco {
public:
    explicit LetturaInBlocco(const QStringList &nomi)
    {
        if (gLetti)
            return;  // an enclosing read has fetched its own
        // Filled before it is put in force, so a failed fetch leaves gLetti as it was.
        m_valori.carica(menu(), nomi);
        m_inVigore.emplace(m_valori);
    }

private:
    // Declared before m_inVigore and so destroyed after it: gLetti is put back before the values
    // it pointed to go.
    Impostazioni::VariabiliMenu m_valori;
    std::optional<VariabiliInVigore> m_inVigore;
};

QVariant leggiVar(const QString &nome)
{
    return gLetti ? gLetti->valore(menu(), nome) : menu().LeggiVar(nome, QString());
}

QString var(const QString &nome) { return leggiVar(nome).toString(); }

// A program parameter of the section, or the default when it was never set.
QString parTesto(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    // The default replaces only the not-set marker; a parameter set to an empty text stays empty.
    const QVariant v = leggiVar(NomeParPers(sezione, chiave));
    return EMarcatoreNonImpostato(v) ? predefinito : v.toString();
}

// Adds the parameters under the name NomeParPers gives, the same one parTesto asks for, so that
// the batch is found.
QStringList conParametri(QStringList variabili, const QString &sezione, const QStringList &chiavi)
{
    for (const QString &c : chiavi)
        variabili << NomeParPers(sezione, c);
    return variabili;
}

// What the company settings read from the menu.
QStringList nomiVarAzienda()
{
    // A name read later but absent here is still read, at the cost of a call of its own to the
    // menu.
    return conParametri({u"DescAzie"_s, u"Ditta.Moneta"_s, u"Ditta.CodLira"_s, u"Ditta.CodEuro"_s, u"Ditta.OperCambio"_s,
                         u"Ditta.CambioLiraEuro"_s, u"Mag.NumDecQta"_s, u"ColBackGotFocus"_s, u"ColBacklostFocus"_s},
                        u"Tutti"_s,
                        {u"ColBackForm"_s, u"Massimizzato"_s, u"ArrotIvaEuro"_s, u"TastierinoVirgola"_s,
                         u"DecodHelpAbil"_s, u"DecodHelpPersKey"_s});
}

// What the program's parameters read from the menu, beyond the company settings.
QStringList nomiParametri()
{
    QStringList nomi = nomiVarAzienda();
    nomi << u"Mag.KeyRicFattura"_s << u"Mag.GesArtFor"_s << u"Mag.GesTaglie"_s << NomeParPers(u"Tutti"_s, u"ArrUnitIntermedio"_s);
    return conParametri(nomi, u"Fatture"_s,
                        {u"DaOrdi"_s, u"PartitaEnse"_s, u"DescPersTest1"_s, u"DescPersTest2"_s, u"DescPersTest3"_s,
                         u"DescPersDet1"_s, u"DescPersDet2"_s, u"DescPersDet3"_s, u"DescPersDet4"_s, u"ScoZona"_s});
}

// The decimals of a currency from the currency table: amounts and unit values; 2 and 2 when the
// currency is not in the table.
std::pair<int16_t, int16_t> LeggiMoneta(const QString &moneta)
{
    QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, u"SELECT NumDec, NumDecGest FROM Monete WHERE Moneta = ?"_s,
                                               {moneta});
    if (!q.next())
        return {2, 2};
    return {Funzioni::ValInt(q.value(0)), Funzioni::ValInt(q.value(1))};
}

// The three number masks for one count of decimals: semplice and conCancelletto differ in the "#"
// handed to CreaMaschera, while zeri asks for "#,##0" and "0" in place of "#,###" and "^".
struct Maschere {
    QString semplice, conCancelletto, zeri;
};

Maschere maschere(int decimali)
{
    return {Funzioni::CreaMaschera(0, decimali, QString(), true, u"#,###"_s, u"^"_s),
            Funzioni::CreaMaschera(0, decimali, u"#"_s, true, u"#,###"_s, u"^"_s),
            Funzioni::CreaMaschera(0, decimali, QString(), true, u"#,##0"_s, u"0"_s)};
}

// The whole number a text begins with, as the suite's number reading takes it ("12abc" is 12).
uint32_t numeroIniziale(const QString &testo)
{
    static const QRegularExpression re(u"^\\s*([-+]?\\d+(\\.\\d*)?)"_s);
    const QRegularExpressionMatch m = re.match(testo);
    if (!m.hasMatch())
        return 0;
    // Decimals are rounded and a negative number wraps to 32 bits: "12.7" gives 13 and
    // "-2147483643" gives 0x80000005, a system colour. A comma ends the number, so "12,7" gives
    // 12.
    return static_cast<uint32_t>(static_cast<int64_t>(std::llround(m.captured(1).toDouble())));
}

}  // namespace

QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    QString valore;
    Funzioni::IniLeggiBase(sezione, chiave, predefinito, valore, stato().gsFileIni, stato().gsFileIniBase);
    return valore;
}

// ---- company settings ----

void ImpVarAzienda()
{
    StatoProgramma &g = stato();
    // Taken first, so that without a menu the error comes before any setting is changed.
    MenuClient &m = menu();
    const LetturaInBlocco letti(nomiVarAzienda());
    g.gtDataLavoro = m.DataLavoro();
    g.calcoli.gsDescAzie = var(u"DescAzie"_s);

    const auto conDefault = [](const QString &valore, const QString &predefinito) {
        return Funzioni::Vuoto(valore, Funzioni::TipoDato::Testo) ? predefinito : valore;
    };
    g.calcoli.gsMoneta = conDefault(var(u"Ditta.Moneta"_s), u"Euro"_s);
    g.calcoli.gsCodLira = conDefault(var(u"Ditta.CodLira"_s), u"L."_s);
    g.calcoli.gsCodEuro = conDefault(var(u"Ditta.CodEuro"_s), u"Euro"_s);
    g.calcoli.gsOperCambio = conDefault(var(u"Ditta.OperCambio"_s), u"/"_s);
    g.calcoli.gsCambioLiraEuro = conDefault(var(u"Ditta.CambioLiraEuro"_s), u"1936,27"_s);

    // The code settled above is the search key in Monete, so it must come first; the pair is
    // amount decimals, then unit-value decimals.
    std::tie(g.calcoli.giNumDecLire, g.giNumDecGestLire) = LeggiMoneta(g.calcoli.gsCodLira);
    const Maschere lire = maschere(g.calcoli.giNumDecLire), gestLire = maschere(g.giNumDecGestLire);
    g.gsMascLire = lire.semplice;
    g.gsMascLireH = lire.conCancelletto;
    g.gsMascLireZ = lire.zeri;
    g.gsMascGestLire = gestLire.semplice;
    g.gsMascGestLireH = gestLire.conCancelletto;
    g.gsMascGestLireZ = gestLire.zeri;
    std::tie(g.calcoli.giNumDecEuro, g.giNumDecGestEuro) = LeggiMoneta(g.calcoli.gsCodEuro);
    const Maschere euro = maschere(g.calcoli.giNumDecEuro), gestEuro = maschere(g.giNumDecGestEuro);
    g.gsMascEuro = euro.semplice;
    g.gsMascEuroH = euro.conCancelletto;
    g.gsMascEuroZ = euro.zeri;
    g.gsMascGestEuro = gestEuro.semplice;
    g.gsMascGestEuroH = gestEuro.conCancelletto;
    g.gsMascGestEuroZ = gestEuro.zeri;
    // The company currency borrows the decimals and masks of lira or euro. Only the lira code
    // picks lira: any other currency, even one with its own row in Monete, gets those of the euro.
    if (Funzioni::UgualeTesto(g.calcoli.gsMoneta, g.calcoli.gsCodLira)) {
        g.giNumDecMon = g.calcoli.giNumDecLire;
        g.calcoli.giNumDecGestMon = g.giNumDecGestLire;
        g.gsMascMon = g.gsMascLire, g.gsMascMonH = g.gsMascLireH, g.gsMascMonZ = g.gsMascLireZ;
        g.gsMascGestMon = g.gsMascGestLire, g.gsMascGestMonH = g.gsMascGestLireH, g.gsMascGestMonZ = g.gsMascGestLireZ;
    } else {
        g.giNumDecMon = g.calcoli.giNumDecEuro;
        g.calcoli.giNumDecGestMon = g.giNumDecGestEuro;
        g.gsMascMon = g.gsMascEuro, g.gsMascMonH = g.gsMascEuroH, g.gsMascMonZ = g.gsMascEuroZ;
        g.gsMascGestMon = g.gsMascGestEuro, g.gsMascGestMonH = g.gsMascGestEuroH, g.gsMascGestMonZ = g.gsMascGestEuroZ;
    }
    g.calcoli.giNumDecQtaAz = Funzioni::ValInt(leggiVar(u"Mag.NumDecQta"_s));

    g.glColErrore = 255;
    g.glColSfondo = 0x80000005u;
    g.glColBlu = 0xFF0000u;
    g.glColTesto = 0x80000008u;
    g.glColTestoDis = 0x80000011u;
    // A focus colour falls back only when it is the empty text; a value present is a number.
    const QVariant gotFocus = leggiVar(u"ColBackGotFocus"_s);
    // The cast keeps the bit pattern, so a system colour stored as a negative number keeps its
    // high bit. The text "0" is a value and gives black, not the default.
    g.glColBackGotFocus = gotFocus.toString().isEmpty() ? 0xFFFF80u : static_cast<uint32_t>(Funzioni::ValLong(gotFocus));
    const QVariant lostFocus = leggiVar(u"ColBacklostFocus"_s);
    g.glColBackLostFocus = lostFocus.toString().isEmpty() ? 0x80000005u : static_cast<uint32_t>(Funzioni::ValLong(lostFocus));
    g.glColBackForm = numeroIniziale(parTesto(u"Tutti"_s, u"ColBackForm"_s, u"0"_s));

    // Windows open maximised on the terminals listed (whole names, any case), or on every
    // terminal when the list is the word "tutti" alone.
    const QString massimizzato = parTesto(u"Tutti"_s, u"Massimizzato"_s, QString());
    // One comma at the end is dropped so that "tutti," still counts as the word alone;
    // "tutti,CASSA1" does not and is searched as a list of names.
    QString lista = massimizzato.trimmed();
    if (lista.endsWith(u','))
        lista.chop(1);
    const bool tutti = Funzioni::UgualeTesto(lista.trimmed(), u"tutti"_s);
    // The || binds before the ?:, so either test gives "2". With the word alone the terminal name
    // is not even asked for.
    g.gsStatoFinestra = tutti || Funzioni::InLista(NomeTerminale(), massimizzato, u","_s) ? u"2"_s : QString();

    g.calcoli.gsArrotIvaEuro = parTesto(u"Tutti"_s, u"ArrotIvaEuro"_s, u"A"_s);
    g.tastierinoVirgola = Funzioni::UgualeTesto(parTesto(u"Tutti"_s, u"TastierinoVirgola"_s, QString()), u"S"_s);
    g.gsDecodHelpAbil = parTesto(u"Tutti"_s, u"DecodHelpAbil"_s, u"N"_s);
    g.gbDecodHelpPersKey = Funzioni::UgualeTesto(parTesto(u"Tutti"_s, u"DecodHelpPersKey"_s, u"N"_s), u"S"_s);
    g.giStatoDecod = 0;
    // The second, direct connection of the original is the company connection itself here.
    g.keyDbDao = g.gsKeyDb;
    g.gsFormatData = LeggiIni(u"Configurazioni"_s, u"FormatData"_s, u"dd/mm/yyyy"_s);
    g.menuPerLibreria = true;
    // The two arrays go by position: the prefix of kind "39" is at index 1. Refilling with the
    // marker makes PrefCodBarLiv read each prefix again at its next use.
    g.gsTipoCodBar = {u"12"_s, u"39"_s, u"13"_s, u"E8"_s, u"UA"_s};
    g.gsPrefCodBarLiv.fill(PrefissoNonLetto);
    shell().gbInChiusura = false;

    // The field colours as this screen shows them, for the window helpers.
    g.colNormale = ColoreSuite(g.glColBackLostFocus).rgb();
    g.colErrore = ColoreSuite(g.glColErrore).rgb();
    g.colFocus = ColoreSuite(g.glColBackGotFocus).rgb();
    FinestraBase::tornaAlMenu() = [] { Chiusura::TornaAlMenu(); };
    // 0 stands for no colour. A real colour cannot be mistaken for it, as its alpha is full: 255,
    // pure red, becomes 0xFFFF0000.
    g.colForm = g.glColBackForm ? ColoreSuite(g.glColBackForm).rgba() : 0u;
    // A window loading shows its notice on the connection splash, and is scaled as the terminal's
    // settings say.
    FinestraBase::avvisoCaricamento() = [](const QString &testo) {
        if (testo.isEmpty()) {
            Comune::Messaggi::chiudiSplash();
            return;
        }
        Comune::Messaggi::DatiSplash dati;
        dati.didascalia = u"Caricamento maschera"_s;
        dati.testo = testo;
        Comune::Messaggi::mostraSplash(dati);
    };
    FinestraBase::ridimensiona() = [](QWidget *finestra, bool soloCalcolo) {
        return Comune::RidimFormDaImpostazioni(finestra, soloCalcolo);
    };
}

void ImpTabelle()
{
    StatoProgramma &g = stato();
    g.gsTabTesta = u"FatTest"_s;
    g.gsTabDett = u"FatDett"_s;
    g.gsTabDettApp = u"FatDettApp"_s;
    g.gsTabLiv = u"FatLiv"_s;
    g.gsTabLivApp = u"FatLivApp"_s;
    g.gsTabSpese = u"FatSpese"_s;
    g.gsTabMatr = u"FatMatr"_s;
    g.gsTabMatrApp = u"FatMatrApp"_s;
    g.gsTabRintr = u"FattRintraccia"_s;
    g.gsTabRintrApp = u"FattRintracciaApp"_s;
    g.gsTabLibriIva = u"LibriIva"_s;
    g.gsTabScad = u"FatScadenze"_s;
    g.gsTabTestaFe = u"FatTestFe"_s;
    g.gsTabDettFe = u"FatDetFe"_s;
    g.gsTabDettFeApp = u"FatDetFeApp"_s;
    g.gsTipoDoc = u"F"_s;
    g.gsDescDoc = u"la Fattura"_s;
}

void ImpParametri()
{
    const LetturaInBlocco letti(nomiParametri());
    ImpVarAzienda();
    ImpTabelle();
    StatoProgramma &g = stato();

    g.calcoli.giNumDecQtaAz = Funzioni::ValInt(leggiVar(u"Mag.NumDecQta"_s));
    g.gsMascQtaH = Funzioni::CreaMaschera(0, g.calcoli.giNumDecQtaAz, u"#"_s, true, u"#,##0"_s, u"^"_s);
    g.gsMascQta = Funzioni::CreaMaschera(0, g.calcoli.giNumDecQtaAz, QString(), true, u"#,###"_s, u"^"_s);

    g.gsDaOrdi = parTesto(u"Fatture"_s, u"DaOrdi"_s, QString());
    // Only "s", in either case, looks for a folder: DirDaOrdi, then DirCarica, and with neither
    // the setting is turned to "n".
    if (g.gsDaOrdi.toLower() == u"s") {
        const QString drive = LeggiIni(u"Base"_s, u"DriveDB"_s);
        g.gsDirDaOrdi = LeggiIni(u"Base"_s, u"DirDaOrdi"_s);
        if (g.gsDirDaOrdi.isEmpty())
            g.gsDirDaOrdi = LeggiIni(u"Base"_s, u"DirCarica"_s);
        // A network path or one with a drive letter stays as it is; others get DriveDB in front,
        // so "C:" and "\ordini" give "C:\ordini".
        if (g.gsDirDaOrdi.isEmpty())
            g.gsDaOrdi = u"n"_s;
        else if (!g.gsDirDaOrdi.startsWith(u"\\\\"_s) && g.gsDirDaOrdi.mid(1, 1) != u":")
            g.gsDirDaOrdi = drive + g.gsDirDaOrdi;
    }
    g.giKeyRicFattura = Funzioni::ValInt(leggiVar(u"Mag.KeyRicFattura"_s));
    g.calcoli.gesArtFor = Funzioni::UgualeTesto(var(u"Mag.GesArtFor"_s).trimmed(), u"S"_s);
    g.gsGesTaglie = var(u"Mag.GesTaglie"_s);
    g.gsPartitaEnse = parTesto(u"Fatture"_s, u"PartitaEnse"_s, QString());
    g.gsDescPersTest1 = parTesto(u"Fatture"_s, u"DescPersTest1"_s, QString());
    g.gsDescPersTest2 = parTesto(u"Fatture"_s, u"DescPersTest2"_s, QString());
    g.gsDescPersTest3 = parTesto(u"Fatture"_s, u"DescPersTest3"_s, QString());
    g.gsDescPersDet1 = parTesto(u"Fatture"_s, u"DescPersDet1"_s, QString());
    g.gsDescPersDet2 = parTesto(u"Fatture"_s, u"DescPersDet2"_s, QString());
    g.gsDescPersDet3 = parTesto(u"Fatture"_s, u"DescPersDet3"_s, QString());
    g.gsDescPersDet4 = parTesto(u"Fatture"_s, u"DescPersDet4"_s, QString());
    g.gsScoZona = parTesto(u"Fatture"_s, u"ScoZona"_s, QString());
    g.calcoli.gbArrUnitIntermedio = parTesto(u"Tutti"_s, u"ArrUnitIntermedio"_s, u"N"_s).toUpper() == u"S";
    g.gsParagLettArt = LeggiIni(u"NomiParagLettFile"_s, u"Fatture"_s, u"LettArtDafile"_s);
    g.gsParagLettMatr = LeggiIni(u"NomiParagLettFileMatr"_s, u"Fatture"_s, u"LettMatrDafile"_s);
    // The e-invoice states last.
    Comune::CaricaStatiFE();
}

// ---- settings access ----

QVariant LeggiParPers(const QString &sezione, const QString &chiave, const std::optional<QVariant> &predefinito,
                      QVariant *grezzo, const QString &sezione2, const QString &chiave2)
{
    // The leading :: names the suite's function, which this one of the same name hides. The read
    // goes to the menu client, past the values in force.
    return ::LeggiParPers(menu(), sezione, chiave, predefinito, grezzo, sezione2, chiave2);
}

QVariant LeggiVarMenu(const QString &nome) { return leggiVar(nome); }

// Only the address is kept, so valori must outlive this object. Nested objects must end in reverse
// order of their making: each puts back the values it found, so the outer one's are in force again
// after the inner one ends.
VariabiliInVigore::VariabiliInVigore(const VariabiliMenu &valori) : m_prima(gLetti) { gLetti = &valori; }

VariabiliInVigore::~VariabiliInVigore() { gLetti = m_prima; }

// While start-up runs the name is asked once and kept, even when it is empty; at other times each
// call asks the menu.
QString NomeTerminale()
{
    StatoShell &s = shell();
    if (!s.avvioInCorso)
        return menu().NomeTerminale();
    if (!s.terminaleAvvio)
        s.terminaleAvvio = menu().NomeTerminale();
    return *s.terminaleAvvio;
}

void VariabiliMenu::carica(MenuClient &menu, const QStringList &nomi)
{
    // The answers are matched to the names by position. A missing answer is stored as an invalid
    // value and counts as found, so valore does not ask for it again. Folding the case both here
    // and in valore lets a name be found however it is written.
    const QVariantList valori = menu.LeggiVarElenco(nomi);
    for (qsizetype i = 0; i < nomi.size(); ++i)
        m_valori.insert(nomi.at(i).toCaseFolded(), valori.value(i));
}

QVariant VariabiliMenu::valore(MenuClient &menu, const QString &nome) const
{
    const auto it = m_valori.constFind(nome.toCaseFolded());
    return it != m_valori.constEnd() ? *it : menu.LeggiVar(nome, QString());
}

// Writes to the menu only: for a name in the batch in force, LeggiVarMenu still gives the value
// fetched before.
void ScriviVarMenu(const QString &nome, const QVariant &valore) { menu().ScriviVar(nome, QString(), valore); }

QString EleRegIvaVen() { return LeggiVarMenu(u"Ditta.EleRegIvaVen"_s).toString(); }

bool RegIvaVendite(QString &prefisso, bool vuotoAmmesso) { return PrefInElenco(EleRegIvaVen(), prefisso, vuotoAmmesso); }

// The list is a run of one-character prefixes: in "AB" the prefix "b" is found, while "AB" itself
// is refused for its length. The caller's prefisso comes back trimmed whatever the result, and an
// empty one passes only if vuotoAmmesso allows it.
bool PrefInElenco(const QString &elenco, QString &prefisso, bool vuotoAmmesso)
{
    prefisso = prefisso.trimmed();
    if (prefisso.isEmpty())
        return vuotoAmmesso;
    if (prefisso.size() == 1)
        return elenco.contains(prefisso, Qt::CaseInsensitive);
    return false;
}

bool RegimeMargine(int16_t anno, const QString &tipoReg, const QString &prefisso)
{
    const QString sql = u"SELECT RegimeMargine FROM LibriIva WHERE Anno = "_s + Funzioni::ValSql(anno, Funzioni::TipoDato::Intero) +
                        u" AND TipoReg = "_s + Funzioni::ValSql(tipoReg, Funzioni::TipoDato::Testo) + u" AND Pref = "_s +
                        Funzioni::ValSql(prefisso, Funzioni::TipoDato::Testo);
    QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, sql, {});
    return q.next() && q.value(0).toString().compare(u"S"_s, Qt::CaseInsensitive) == 0;
}

void MostraVersione(bool carica, bool immagineDati)
{
    // FrmConn would make the window, so this test must come before it when carica is false. The
    // code below shows the labels, not the window itself.
    if (!carica && !shell().gfrmConn)
        return;
    frmConn *f = FrmConn();
    f->labTitolo->show();
    f->labVersione->setText(u"Versione "_s + LeggiVarMenu(u"Versione"_s).toString());
    f->labVersione->show();
    f->LabDataVer->setText(u"del "_s + LeggiVarMenu(u"DataVersione"_s).toString());
    f->LabDataVer->show();
    f->imgLogo->show();
    f->imgAccess->setVisible(immagineDati);
}

int DateEsCont(const QDate &data, int16_t &anno) { return Comune::DateEsCont(data, anno, LeggiVarMenu); }

// Finds the stock year of a date: 0 with anno set, 3 when a date is not valid or the read fails, 4
// too early, 5 too late; for these three anno is 0. With 2024 running from January to December, a
// day of 2023 or 2025 gives its own year, one of 2022 gives 4 and one of 2026 gives 5. messaggio
// is written for 4 and 5, cleared within the current year and otherwise left alone, so go by the
// result.
int VerDataEsMag(const QDate &data, int16_t &anno, QString &messaggio)
{
    anno = 0;
    try {
        const int a = Funzioni::ValInt(LeggiVarMenu(u"Mag.AnnoCorr"_s));
        const QDate inizio = Funzioni::ValData(LeggiVarMenu(u"Mag.DataInizio"_s));
        const QDate fine = Funzioni::ValData(LeggiVarMenu(u"Mag.DataFine"_s));
        if (!inizio.isValid() || !fine.isValid() || !data.isValid())
            return 3;
        if (data >= inizio && data <= fine) {
            anno = static_cast<int16_t>(a);
            messaggio.clear();
            return 0;
        }
        if (data < inizio) {
            if (data < inizio.addYears(-1)) {
                messaggio = u"La data di stampa è precedente all' esercizio"_s;
                return 4;
            }
            anno = static_cast<int16_t>(a - 1);
            return 0;
        }
        if (data > fine.addYears(1)) {
            messaggio = u"La data di stampa è successiva all' esercizio"_s;
            return 5;
        }
        anno = static_cast<int16_t>(a + 1);
        return 0;
    } catch (...) {
        anno = 0;
        return 3;
    }
}

QString PrefCodBarLiv(const QString &tipo)
{
    StatoProgramma &g = stato();
    for (size_t i = 0; i < g.gsTipoCodBar.size(); ++i) {
        if (!Funzioni::UgualeTesto(g.gsTipoCodBar[i], tipo))
            continue;
        // Read at first use and then kept; kind "39" asks for "CodIniLiv39". A prefix read as
        // empty differs from the marker, so it too is read only once.
        if (g.gsPrefCodBarLiv[i] == PrefissoNonLetto)
            g.gsPrefCodBarLiv[i] = LeggiParPers(u"BarCode"_s, u"CodIniLiv"_s + tipo, QVariant(QString())).toString();
        return g.gsPrefCodBarLiv[i];
    }
    return QString();
}

// ---- terminal rights ----

bool AbilTerminale(const QString &terminale, const QString &abilitati, const QString &disabilitati,
                   bool &inAbilitati, bool &inDisabilitati)
{
    // An empty list sets no limit, and a terminal in both lists is refused: with "T1;T2" enabled
    // and "T2" disabled, T1 passes, T2 and T3 do not. Each flag is set true when the terminal is
    // listed and false when the list is empty; otherwise it keeps what the caller put in.
    bool passaDisabilitati = true;
    if (!Funzioni::Vuoto(disabilitati, Funzioni::TipoDato::Testo)) {
        if (Funzioni::InLista(terminale, disabilitati, u";"_s)) {
            inDisabilitati = true;
            passaDisabilitati = false;
        }
    } else {
        inDisabilitati = false;
    }
    bool passaAbilitati = true;
    if (!Funzioni::Vuoto(abilitati, Funzioni::TipoDato::Testo)) {
        if (Funzioni::InLista(terminale, abilitati, u";"_s))
            inAbilitati = true;
        else
            passaAbilitati = false;
    } else {
        inAbilitati = false;
    }
    return passaDisabilitati && passaAbilitati;
}

// ---- shell utilities ----

QString TestoTipoRic()
{
    return stato().giKeyRicFattura != 0 ? u"Ricerca per Codice a Barre (F9)"_s : u"Ricerca per Codice (F9)"_s;
}

QString CambiaTipoRic()
{
    // Any value but 0 turns to 0. The change lives in the state alone: the menu is not told, and
    // the next ImpParametri reads its value again.
    stato().giKeyRicFattura = stato().giKeyRicFattura == 0 ? 1 : 0;
    return TestoTipoRic();
}

void CancScadFat(int16_t anno, int32_t numero)
{
    // Removes all rows of that year and number at once; the table name is written out here, apart
    // from gsTabScad.
    stato().gestDb->Esegui(stato().gsKeyDb, u"DELETE FROM FatScadenze WHERE Anno = "_s +
                                          Funzioni::ValSql(anno, Funzioni::TipoDato::Intero) + u" AND NumRif = "_s +
                                          Funzioni::ValSql(numero, Funzioni::TipoDato::Lungo));
}

}  // namespace Impostazioni
