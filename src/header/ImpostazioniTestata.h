#pragma once
// The settings of an invoice header window, read once at its load: program parameters, company
// variables, the detail window's remembered geometry in the INI file, and whether the header
// table has the optional columns. A change in the settings store counts from the next load.
//
// Each value is normalised here (corrected silently, no message): the window and the windows it
// opens read the members as they are.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Where the settings come from: the window reads them through the program's menu, INI file and
// database; tests hand their own values.
struct SorgenteImpostazioni {
    // Program parameter of section and key; nullopt when not set. With a second section and key,
    // that parameter is read when the first is not set.
    std::function<std::optional<QString>(const QString &sezione, const QString &chiave)> parametro;
    // Company variable ("Mag.ListinoPrincipale"); empty when absent.
    std::function<QString(const QString &nome)> variabile;
    // INI key of section "Configurazioni"; empty when absent.
    std::function<QString(const QString &chiave)> ini;
    // Whether the header table has the column.
    std::function<bool(const QString &colonna)> esisteColonna;
    // The VAT-inclusive flag of a price list ("Listini.Ivato"); empty when unknown.
    std::function<QString(const QString &listino)> listinoIvato;
    // The terminal's name.
    std::function<QString()> terminale;
    // Told once, before the read, every program parameter (section, key) and company variable the
    // read may ask for, so a source that answers from the menu can fetch them in one go.
    std::function<void(const std::vector<std::pair<QString, QString>> &parametri, const QStringList &variabili)>
        prepara;
};

// A customer refusal setting: class character and value ("3/S" gives "3" and "S"); an empty
// class turns the test off.
struct InibizioneClienti {
    QString classe;
    QString valore;
};

struct ImpostazioniTestata {
    // Detail window geometry (twips; 0 keeps the designed size or position, -1/-2 see the
    // detail window).
    int32_t olFormDettWidth = 0, olFormDettLeft = 0, olFormDettHeight = 0, olFormDettTop = 0;
    QString msCausalePerRicavo;  // comma list
    int16_t miPosPicLiv = 4;
    int16_t miCodBarLunArt = 7;
    QString msLiv1VertOriz = QStringLiteral("O");
    QString gsQtaDef;
    QString msCalcolaPeso, msCalcolaPesoUm, msCalcolaPesoLordo = QStringLiteral("S"), msCalcolaPesoFatt;
    QString gsEsciDopoStampa;
    bool gbDisabTermPrz = false;
    QString msCodIvaDef;
    QString msInizioAvvisoCliente;
    int16_t miRidPercAgenti = -1;
    QString msGruppoScontoColli;
    bool mbScontoColli = false;
    QString msDataPersonalizzata;
    QString msCauzAttNoCalc = QStringLiteral("N");
    QString msRicalcColli = QStringLiteral("N");
    bool mbMatrGest = false;
    int16_t miMatrLungMin = 0;
    QString msMatrUnica = QStringLiteral("C");
    QString msMatrSegnTipOpe = QStringLiteral("S");
    QString msMatrGuastoNoScar = QStringLiteral("S");
    bool mbSpesaClieAutom = false;
    QString msMatrCausaliRientro, msMatrCausaliNoMovCar, msNoRaeeAutom;
    bool mbQtaDivBloc = false;
    int16_t miQtaVer = 1;
    QString msDefParDaClassi, msLottiCausaliNoMovCar;
    QString msModVisLotti = QStringLiteral("P");
    QString msVisLottiOrd = QStringLiteral("D");
    bool mbVisLottiScad = true;
    bool mbMemTargaVet = false;
    bool mbCercaListBase = false;
    QString msListinoPrincipale, msListinoPrincIvato;
    bool mbGestVuotiCauz = true;
    QString msCauzAttNoSconti = QStringLiteral("N");
    QString msClasseRegConf;
    int16_t miGestFoldIns = -1;
    // Field order of insert: the header boxes (txt indexes) in insert order; empty: none.
    bool mbGestOrdIns = false;
    std::vector<int> miOrdIns;
    QString msSegnRicClie, msDettOrdIns, msDettOrdInsTab, msDettOrdCol, msDettOrdColTest;
    bool mbColPers = false;
    QString msMagaNoGiac;
    QString msNotaVarDataObblig = QStringLiteral("S");
    QString msNotaVarVerEsiste = QStringLiteral("S");
    InibizioneClienti inibCliAcc;  // msInibCliClasseAcc, msInibCliValoreAcc
    InibizioneClienti inibCli;     // msInibCliClasse, msInibCliValore
    QString msListaOrdin;
    bool mbColliDec = false;
    bool mbInstDiBa = false;  // "Ditta.InstDiBa" is "S": the bill-of-materials labels are shown
    bool mbLivGestTab = true;
    bool mbLivelliInsGest = true;
    bool mbCodBarLostFocusSalva = false;
    bool mbEsistePdcDicIntenti = false;
    bool mbEsisteDataInvEmail = false;
    bool mbDicIntentiValDef = true;
    QString msDicIntentiCalcRes = QStringLiteral("O");
    bool mbNoDecodSeProv = false;
    bool mbLogCancNumDoc = false;
    // The header's tab index of the insert order is resolved by the window: the design order
    // ("GestOrdInsTab") needs its boxes.
    QString msGestOrdInsTab;
};

// Reads every setting from `s`.
ImpostazioniTestata LeggiImpostazioniTestata(const SorgenteImpostazioni &s);

// "a,b" -> "a,b,": the value trimmed, with `fine` appended when not blank and not already last.
QString ElencoTerminato(const QString &valore, QChar fine = u',');
// The customer refusal of "class/value" (see InibizioneClienti).
InibizioneClienti LeggiInibizione(const QString &valore);
// The geometry entry "width;left" (or "height;top") as its two numbers; a missing part is 0.
std::pair<int32_t, int32_t> DimensionePosizione(const QString &valore);
