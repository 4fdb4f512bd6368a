/*
 * Turns the raw text of parameters, company variables and INI entries into one ImpostazioniTestata
 * with corrected values. LeggiImpostazioniTestata runs `leggi` once, or twice when the source has
 * `prepara`: first on a recording source that collects the names, then on the real one. `leggi`
 * takes its parameters through Lettore, which supplies the defaults, and shapes lists, refusals
 * and geometry with the small public helpers. Nothing is kept between calls, and a callback the
 * source leaves unset counts as a value that is absent.
 */
#include "header/ImpostazioniTestata.h"

#include "suite/core/Funzioni.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a, b); }

class Lettore {
public:
    explicit Lettore(const SorgenteImpostazioni &s) : m_s(s) {}

    // The default replaces only an unset parameter: one that is set to empty text comes back
    // empty.
    QString testo(const QString &sezione, const QString &chiave, const QString &predefinito = {}) const
    {
        return m_s.parametro ? m_s.parametro(sezione, chiave).value_or(predefinito) : predefinito;
    }
    // A parameter of the first section, else of the second, else the default.
    QString testo2(const QString &sez1, const QString &chiave1, const QString &sez2, const QString &chiave2,
                   const QString &predefinito) const
    {
        if (m_s.parametro) {
            // A first parameter that is set wins even when its text is blank; the second is then
            // not asked for.
            if (auto v = m_s.parametro(sez1, chiave1))
                return *v;
            if (auto v = m_s.parametro(sez2, chiave2))
                return *v;
        }
        return predefinito;
    }
    int16_t intero(const QString &sezione, const QString &chiave, int16_t predefinito) const
    {
        if (!m_s.parametro)
            return predefinito;
        // Text that is set goes through ValInt whatever it holds, so limits must be checked by the
        // caller, as `leggi` does for PosPicLiv and CodBarLunArt.
        const auto v = m_s.parametro(sezione, chiave);
        return v ? Funzioni::ValInt(*v) : predefinito;
    }
    // True only for S. A parameter that is set but blank is therefore false, even where the
    // default is S, as for VisLottiScad.
    bool si(const QString &sezione, const QString &chiave, const QString &predefinito) const
    {
        return uguale(testo(sezione, chiave, predefinito).trimmed(), u"S"_s);
    }
    QString variabile(const QString &nome) const { return m_s.variabile ? m_s.variabile(nome) : QString(); }

private:
    // Held by reference: the source must outlive the reader.
    const SorgenteImpostazioni &m_s;
};

std::vector<int> interi(const QString &elenco)
{
    std::vector<int> out;
    // Empty parts are kept, so positions follow the commas: "3,,5" gives three entries, the middle
    // one being ValInt of an empty text.
    for (const QString &v : elenco.split(u','))
        out.push_back(Funzioni::ValInt(v.trimmed()));
    return out;
}

}  // namespace

QString ElencoTerminato(const QString &valore, QChar fine)
{
    const QString t = valore.trimmed();
    // A blank value stays empty and does not become a lone separator. Inner spaces are kept: " 10,
    // 20 " gives "10, 20,".
    if (t.isEmpty() || t.endsWith(fine))
        return t;
    return t + fine;
}

InibizioneClienti LeggiInibizione(const QString &valore)
{
    // The class is exactly one character, so only a slash in second place counts. "12/S" has it in
    // third place and comes back whole as the value, with no class; "3/" gives class "3" and an
    // empty value.
    if (valore.size() >= 2 && valore.at(1) == u'/')
        return {valore.left(1), valore.mid(2)};
    return {QString(), valore};
}

std::pair<int32_t, int32_t> DimensionePosizione(const QString &valore)
{
    // Only the first semicolon splits: "9000;300" gives 9000 and 300, while "9000" alone gives
    // 9000 and 0.
    const qsizetype pv = valore.indexOf(u';');
    if (pv < 0)
        return {Funzioni::ValLong(valore.trimmed()), 0};
    return {Funzioni::ValLong(valore.left(pv).trimmed()), Funzioni::ValLong(valore.mid(pv + 1).trimmed())};
}

namespace {

ImpostazioniTestata leggi(const SorgenteImpostazioni &s)
{
    const Lettore l(s);
    ImpostazioniTestata i;
    // An empty entry is read as "0", which gives 0 for both size and position.
    const auto iniConfig = [&s](const QString &chiave) {
        const QString v = s.ini ? s.ini(chiave) : QString();
        return v.isEmpty() ? u"0"_s : v;
    };
    std::tie(i.olFormDettWidth, i.olFormDettLeft) = DimensionePosizione(iniConfig(u"FatDettLarg"_s));
    std::tie(i.olFormDettHeight, i.olFormDettTop) = DimensionePosizione(iniConfig(u"FatDettAlt"_s));

    // CausalePerRicavo: "," appended even when one is already last.
    i.msCausalePerRicavo = l.testo(u"Fatture"_s, u"CausalePerRicavo"_s);
    if (!Funzioni::Vuoto(i.msCausalePerRicavo))
        i.msCausalePerRicavo += u',';
    i.miPosPicLiv = l.intero(u"Livelli"_s, u"PosPicLiv"_s, 4);
    // Out of range falls back to the default, not to the nearest limit: -1 and 9 both give 4,
    // while 0 is kept.
    if (i.miPosPicLiv < 0 || i.miPosPicLiv > 4)
        i.miPosPicLiv = 4;
    i.miCodBarLunArt = l.intero(u"Livelli"_s, u"CodBarLunArt"_s, 7);
    // Zero and negative lengths return to 7; there is no upper limit here.
    if (i.miCodBarLunArt < 1)
        i.miCodBarLunArt = 7;
    i.msLiv1VertOriz = l.testo(u"Livelli"_s, u"Liv1VertOriz"_s, u"O"_s);
    // Anything but V becomes O, blank included, so readers meet just these two choices.
    if (!uguale(i.msLiv1VertOriz, u"V"_s))
        i.msLiv1VertOriz = u"O"_s;
    i.gsQtaDef = l.testo(u"Fatture"_s, u"QtaDef"_s);
    i.msCalcolaPeso = l.testo(u"Fatture"_s, u"CalcolaPeso"_s);
    // This list is closed with a semicolon, where the other calls here use the default comma.
    i.msCalcolaPesoUm = ElencoTerminato(l.testo(u"Fatture"_s, u"CalcolaPesoUm"_s), u';');
    i.msCalcolaPesoLordo = l.testo(u"Fatture"_s, u"CalcolaPesoLordo"_s, u"S"_s);
    i.msCalcolaPesoFatt = l.testo(u"Fatture"_s, u"CalcolaPesoFatt"_s);
    i.gsEsciDopoStampa = l.testo(u"Fatture"_s, u"EsciDopoStampa"_s);
    {
        const QString disabilitati = l.testo(u"Fatture"_s, u"DisabTermPrz"_s);
        const QString terminale = s.terminale ? s.terminale() : QString();
        bool trovato = false;
        for (const QString &t : disabilitati.split(u';', Qt::SkipEmptyParts))
            trovato = trovato || uguale(t.trimmed(), terminale.trimmed());
        // The blank test is needed because an entry made of spaces survives SkipEmptyParts and,
        // once trimmed, would equal a terminal without a name.
        i.gbDisabTermPrz = !terminale.trimmed().isEmpty() && trovato;
    }
    i.msCodIvaDef = l.testo(u"Fatture"_s, u"CodIvaDef"_s);
    i.msInizioAvvisoCliente = l.testo(u"Note"_s, u"InizioAvvisoCliente"_s);
    i.miRidPercAgenti = l.intero(u"Tutti"_s, u"RidPercAgenti"_s, -1);
    i.msGruppoScontoColli = l.testo(u"Fatture"_s, u"GruppoScontoColli"_s);
    i.msDataPersonalizzata = l.testo(u"Fatture"_s, u"DataPersonalizzata"_s);
    // Derived from the group just read, so there is no separate switch: a group that is not blank
    // turns it on.
    i.mbScontoColli = !Funzioni::Vuoto(i.msGruppoScontoColli);
    i.msCauzAttNoCalc = l.testo(u"Articoli"_s, u"CauzAttNoCalc"_s, u"N"_s);
    i.msRicalcColli = l.testo(u"Vendite"_s, u"RicalcColli"_s, u"N"_s);
    i.mbMatrGest = l.si(u"Tutti"_s, u"MatrGest"_s, u"N"_s);
    i.miMatrLungMin = l.intero(u"Tutti"_s, u"MatrLungMin"_s, 0);
    i.msMatrUnica = l.testo(u"Tutti"_s, u"MatrUnica"_s, u"C"_s);
    i.msMatrSegnTipOpe = l.testo(u"Tutti"_s, u"MatrSegnTipOpe"_s, u"S"_s);
    i.msMatrGuastoNoScar = l.testo(u"Tutti"_s, u"MatrGuastoNoScar"_s, u"S"_s);
    i.mbSpesaClieAutom = l.si(u"Fatture"_s, u"SpesaClieAutom"_s, u"N"_s);
    i.msMatrCausaliRientro = ElencoTerminato(l.testo(u"Tutti"_s, u"MatrCausaliRientro"_s));
    i.msMatrCausaliNoMovCar = ElencoTerminato(l.testo(u"Tutti"_s, u"MatrCausaliNoMovCar"_s));
    i.msNoRaeeAutom = ElencoTerminato(l.testo(u"Magazzino"_s, u"NoRaeeAutom"_s));
    i.mbQtaDivBloc = l.si(u"Rintraccia"_s, u"QtaDivBloc"_s, QString());
    i.miQtaVer = l.intero(u"Rintraccia"_s, u"QtaVer"_s, 1);
    i.msDefParDaClassi = l.testo(u"Rintraccia"_s, u"DefParDaClassi"_s);
    i.msLottiCausaliNoMovCar = ElencoTerminato(l.testo(u"Rintraccia"_s, u"LottiCausaliNoMovCar"_s));
    i.msModVisLotti = l.testo(u"Rintraccia"_s, u"ModVisLotti"_s, u"P"_s);
    i.msVisLottiOrd = l.testo(u"Rintraccia"_s, u"VisLottiOrd"_s, u"D"_s);
    i.mbVisLottiScad = l.si(u"Rintraccia"_s, u"VisLottiScad"_s, u"S"_s);
    i.mbMemTargaVet = l.si(u"Fatture"_s, u"MemTargaVet"_s, QString());
    i.mbCercaListBase = l.si(u"Tutti"_s, u"CercaListBase"_s, u"N"_s);
    i.msListinoPrincipale = l.variabile(u"Mag.ListinoPrincipale"_s);
    // The flag is asked for only when a main price list is named; otherwise it stays empty.
    if (!Funzioni::Vuoto(i.msListinoPrincipale) && s.listinoIvato)
        i.msListinoPrincIvato = s.listinoIvato(i.msListinoPrincipale);
    // Empty, "S", "G" and "SG" switch the deposit command on.
    i.mbGestVuotiCauz = u"SG"_s.contains(l.testo(u"Fatture"_s, u"GestVuotiCauz"_s).toUpper());
    i.msCauzAttNoSconti = l.testo(u"Articoli"_s, u"CauzAttNoSconti"_s, u"N"_s);
    i.msClasseRegConf = l.testo(u"Conferim"_s, u"ClasseRegConf"_s);
    i.miGestFoldIns = l.intero(u"Fatture"_s, u"GestFoldIns"_s, -1);
    {
        const QString ordine = l.testo(u"Fatture"_s, u"GestOrdIns"_s);
        // An explicit order wins, and GestOrdInsTab is read only without one. "3,1,7" fills
        // miOrdIns with 3, 1 and 7 and leaves msGestOrdInsTab empty; either setting turns
        // mbGestOrdIns on.
        if (!Funzioni::Vuoto(ordine)) {
            i.mbGestOrdIns = true;
            i.miOrdIns = interi(ordine);
        } else {
            i.msGestOrdInsTab = l.testo(u"Fatture"_s, u"GestOrdInsTab"_s);
            i.mbGestOrdIns = !Funzioni::Vuoto(i.msGestOrdInsTab);
        }
    }
    i.msSegnRicClie = l.testo(u"Fatture"_s, u"SegnRicClie"_s);
    i.msDettOrdIns = l.testo(u"Fatture"_s, u"DettOrdIns"_s);
    i.msDettOrdInsTab = l.testo(u"Fatture"_s, u"DettOrdInsTab"_s);
    i.msDettOrdCol = l.testo(u"Fatture"_s, u"DettOrdCol"_s);
    i.msDettOrdColTest = l.testo(u"Fatture"_s, u"DettOrdColTest"_s);
    // After this fallback mbColPers is true when either of the two column settings has text, so
    // the copy must come before the flag.
    if (Funzioni::Vuoto(i.msDettOrdColTest))
        i.msDettOrdColTest = i.msDettOrdCol;
    i.mbColPers = !Funzioni::Vuoto(i.msDettOrdColTest);
    i.msMagaNoGiac = ElencoTerminato(l.testo(u"Tutti"_s, u"MagaNoGiac"_s));
    i.msNotaVarDataObblig = l.testo(u"PN"_s, u"NotaVarDataObblig"_s, u"S"_s);
    i.msNotaVarVerEsiste = l.testo(u"PN"_s, u"NotaVarVerEsiste"_s, u"S"_s);
    i.inibCliAcc = LeggiInibizione(l.testo(u"FatAcc"_s, u"InibClienti"_s));
    i.inibCli = LeggiInibizione(l.testo(u"Fatture"_s, u"InibClienti"_s));
    i.msListaOrdin = l.testo(u"Fatture"_s, u"ListaOrdin"_s);
    i.mbColliDec = l.si(u"Tutti"_s, u"ColliDec"_s, QString());
    i.mbInstDiBa = uguale(l.variabile(u"Ditta.InstDiBa"_s).trimmed(), u"S"_s);
    // In these three pairs the Fatture entry goes before the more general section, and the last
    // argument counts only when neither is set.
    i.mbLivGestTab = uguale(l.testo2(u"Fatture"_s, u"GestTab"_s, u"Livelli"_s, u"GestTab"_s, u"S"_s).trimmed(), u"S"_s);
    i.mbLivelliInsGest =
        uguale(l.testo2(u"Fatture"_s, u"NuovoGest"_s, u"Livelli"_s, u"NuovoGest"_s, u"S"_s).trimmed(), u"S"_s);
    i.mbCodBarLostFocusSalva =
        uguale(l.testo2(u"Fatture"_s, u"CodBarSalva"_s, u"CodBar"_s, u"CodBarSalva"_s, u"N"_s).trimmed(), u"S"_s);
    // Without the callback both optional columns count as missing.
    i.mbEsistePdcDicIntenti = s.esisteColonna && s.esisteColonna(u"PdcDicIntenti"_s);
    i.mbEsisteDataInvEmail = s.esisteColonna && s.esisteColonna(u"DataInvEmail"_s);
    // Tested against N, unlike the flags above: blank or unknown text leaves this one on.
    i.mbDicIntentiValDef = !uguale(l.testo(u"Fatture"_s, u"DicIntentiValDef"_s, u"S"_s).trimmed(), u"N"_s);
    i.msDicIntentiCalcRes = l.testo(u"Fatture"_s, u"DicIntentiCalcRes"_s);
    // Falls back on blank text as well as on an unset parameter, which testo2 would not do.
    if (Funzioni::Vuoto(i.msDicIntentiCalcRes))
        i.msDicIntentiCalcRes = l.testo(u"Tutti"_s, u"DicIntentiCalcRes"_s, u"O"_s);
    i.mbNoDecodSeProv = l.si(u"Fatture"_s, u"NoDecodSeProv"_s, u"N"_s);
    i.mbLogCancNumDoc = l.si(u"Fatture"_s, u"LogCancNumDoc"_s, u"N"_s);
    return i;
}

}  // namespace

ImpostazioniTestata LeggiImpostazioniTestata(const SorgenteImpostazioni &s)
{
    if (s.prepara) {
        // A dry read where nothing is set walks every branch that asks for more (a fallback is
        // read only when the first choice is unset), so it names all the read can ask for.
        std::vector<std::pair<QString, QString>> parametri;
        QStringList variabili;
        // Only the two recording callbacks are filled in. `leggi` skips the others, so the dry
        // read touches no INI file, column check or price list.
        SorgenteImpostazioni elenco;
        elenco.parametro = [&parametri](const QString &sezione, const QString &chiave) -> std::optional<QString> {
            parametri.emplace_back(sezione, chiave);
            return std::nullopt;
        };
        elenco.variabile = [&variabili](const QString &nome) {
            variabili << nome;
            return QString();
        };
        // The returned settings are dropped; what counts are the two lists filled through the
        // captured references.
        leggi(elenco);
        s.prepara(parametri, variabili);
    }
    return leggi(s);
}
