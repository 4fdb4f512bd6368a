// The command routine of the detail window: every command, from the toolbar, a key, a deferred
// action, a hook or another window, goes through ButtonComando. The window runs its own commands
// (insertion in the middle, copy, cut and paste, levels, serial numbers, lots, e-invoice data,
// reader files, leaving without saving) and hands every other key to the line engine, whose
// hooks apply the editing rules. Also the small members the menu layer calls on every window.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestreRiga.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

namespace {

bool unoDi(const QString &k, std::initializer_list<const char16_t *> chiavi)
{
    for (const char16_t *c : chiavi)
        if (uguale(k, QString::fromUtf16(c)))
            return true;
    return false;
}

}  // namespace

bool frmFattDett::ArticoloConLivelli() const
{
    return uguale(stato().gsGesTaglie, u"S"_s) && (!Funzioni::Vuoto(osLivGruppo1) || !Funzioni::Vuoto(osLivGruppo2));
}

void frmFattDett::tollinPag_ButtonClick(const QString &psKey) { ButtonComando(psKey); }

QString frmFattDett::ButtonComando(const QString &psKey)
{
    try {
        return comando(psKey);
    } catch (const std::exception &e) {
        // The window stays as the last completed step left it.
        const ErroreCorrente err = erroreDa(e);
        frmMsgCom::MsgErrfrm(err);
        return TestoErrore(err, std::nullopt, std::nullopt, QString(), QString());
    }
}

QString frmFattDett::comando(QString psKey)
{
    // 1. A reader-file load in progress takes no other load.
    if (unoDi(psKey, {u"LetturaDaFile", u"LettMatr"}) && mbLetturaInCorso)
        return {};
    // 2. Saving a new row confirms it and starts the next one.
    const bool salvaNuova = uguale(psKey, u"Salva"_s) && ogLinPag->Stato() == 2;
    if (salvaNuova)
        psKey = u"Inserisci"_s;
    // 3.
    mbInsInMezzoPrec = false;
    QString risultato;
    oiLivelliCrea = 0;
    const int indiceAttivo = leggiCtlAttivo();
    if (uguale(psKey, u"Annulla"_s) && mbRAEEDaCreare)
        AbbandonaRAEE();

    // 4. The field being left is checked first, as if the clerk had left it.
    if (!unoDi(psKey, {u"Inserisci", u"Nuovo"})) {
        if (indiceAttivo >= 0)
            txt_LostFocus(indiceAttivo);
        else
            miCampoInElab = -1;
    } else {
        if (contesto.obCodBarLostFocusSalva)
            mbSalvaAutoFatto = true;
        if (dbgRiga)
            dbgRiga->setFocus();
    }

    // 5.
    if (uguale(psKey, u"EsciNoSalva"_s)) {
        mbSalvaUscita = false;
        psKey = u"Chiudi"_s;
    }

    if (uguale(psKey, u"Inserisci"_s)) {
        // 6.
        const int statoMotore = ogLinPag->Stato();
        if (statoMotore == 1) {
            if (!mbInsRAEEInCorso && ogLinPag->CampiVariatiPresenti()) {
                // The changed row is settled first.
                const QString v = ogLinPag->VerificaSalva();
                if (!v.isEmpty())
                    return v;
                if (oiLivelliCrea == -2) {
                    oiLivelliCrea = 0;
                    return {};
                }
                ogLinPag->RiMostra();
                if (miFaseRAEE == 1) {
                    mbInsRAEEInCorso = true;
                    InsVarRigaRAEE();
                    return {};
                }
            }
            mbInsRAEEInCorso = false;
            mbInsInMezzo = true;
            mbInsInMezzoPrec = true;
            miPosIns = Funzioni::ValInt(txt(10)->text());
        } else if (statoMotore == 2) {
            mbInsInMezzoPrec = mbInsInMezzo;
            const bool livelliDopo = ArticoloConLivelli() &&
                                     (oiLivelliCrea != 0 || (Funzioni::Vuoto(txt(21)->text()) &&
                                                             (Funzioni::Vuoto(txt(22)->text()) ||
                                                              txt(22)->text() == u"~ç~"_s)));
            const bool lottiDopo = uguale(msGestRintraccia, u"O"_s);
            const QString s = ogLinPag->EseguiComando(u"Salva"_s);
            if (!s.isEmpty())
                return s;
            miCmdSalva = 1;
            if (livelliDopo || lottiDopo)
                return {};
            // The next row follows the one just saved, in the middle as at the end, so that
            // rows typed one after the other keep the order they were typed in.
            miPosIns = Funzioni::ValInt(txt(10)->text()) + 1;
        } else {
            mbInsInMezzo = true;
            mbInsInMezzoPrec = true;
            miPosIns = Funzioni::ValInt(txt(10)->text());
        }
        CompletaInserisci(psKey);
    } else if (uguale(psKey, u"Copia"_s) || uguale(psKey, u"Taglia"_s)) {
        // 7.
        if (ogLinPag->oiAbilRW() != 0)
            CopiaTagliaDett(uguale(psKey, u"Copia"_s) ? 1 : 2);
        return {};
    } else if (uguale(psKey, u"Incolla"_s)) {
        if (ogLinPag->oiAbilRW() != 0)
            IncollaDett();
        return {};
    } else if (const Dettaglio::FinestraRiga *riga = Dettaglio::finestraDelComando(psKey); riga && riga->esegui) {
        // 8 to 11: the commands of the line's windows.
        if ((this->*riga->esegui)(psKey))
            return {};
    }

    // 12. Everything else is the engine's; a new row needs room in the invoice.
    if (unoDi(psKey, {u"Nuovo", u"Duplica"}) && !PostoPerRighe(ogLinPag->Stato() == 2 ? 2 : 1)) {
        ogLinPag->PosRiga = -1;
        ogLinPag->PosPrimaRiga = -1;
        ogLinPag->SenzaRidisegno = 0;
        mbInsInMezzo = mbInsInMezzoPrec = false;
        return {};
    }
    risultato = ogLinPag->EseguiComando(psKey);

    // 13. A reader-file load or a pending levy row goes on after the row is settled; a level or
    // lots window the write armed runs first (the queue keeps both).
    // A new row saved during a load is a "Salva" too, although the engine inserts it.
    const bool continua = (unoDi(psKey, {u"Nuovo", u"Salva", u"Annulla"}) && mbRAEEDaCreare) ||
                          ((salvaNuova || unoDi(psKey, {u"Nuovo", u"Salva", u"Annulla"})) &&
                           (mbLetturaInCorso || mbLettMatrInCorso));
    if (continua && !ArticoloConLivelli())
        AccodaAzione(mbRAEEDaCreare ? 9 : mbLetturaInCorso ? 5 : 6);
    if (miFaseRAEE == 1)
        InsVarRigaRAEE();
    else if (miFaseRAEE == 3)
        DopoInsVarRigaRAEE();

    // 14.
    mbInsInMezzo = mbInsInMezzoPrec;
    return risultato;
}

void frmFattDett::ChiudiFrm()
{
    mbChiusoDaMenu = true;
    close();
}

void frmFattDett::MenuFrm() { FinestraBase::MenuFrm(); }

void frmFattDett::DatRefresh()
{
    ogLinPag->Aggiorna(true, u"M"_s, 0, u"dd/mm/yyyy"_s);
    PersColonne();
    CalcTotDocum();
}

QVariant frmFattDett::ovField(int piColIndex, const QString &psProprieta)
{
    const QString p = psProprieta.toLower();
    const auto predefinito = [&p]() -> QVariant {
        if (p == u"type"_s)
            return 10;
        if (p == u"name"_s || p == u"sourcefield"_s || p == u"sourcetable"_s)
            return QString();
        if (p == u"dataupdatable"_s)
            return false;
        if (p == u"size"_s || p == u"fieldsize"_s)
            return 0;
        return QVariant();
    };
    if (!dbgRiga || !dbgRiga->model())
        return predefinito();
    const QString nome = dbgRiga->model()->headerData(piColIndex, Qt::Horizontal).toString();
    if (nome.isEmpty())
        return predefinito();
    const auto schema = stato().gestDb ? stato().gestDb->Tabella(stato().gsKeyDb, ogLinPag->Tabella()) : nullptr;
    const ColonnaSchema *c = schema ? schema->colonna(nome) : nullptr;
    if (p == u"name"_s || p == u"sourcefield"_s)
        return c ? c->nome : nome;
    if (p == u"sourcetable"_s)
        return c ? schema->nome : QString();
    if (p == u"dataupdatable"_s)
        return c != nullptr;
    if (!c)
        return predefinito();
    if (p == u"type"_s) {
        // The kinds as the suite numbers them: 3 integer, 4 long, 7 double, 8 date, 10 text, 12 memo.
        switch (c->genere) {
        case GenereColonna::Intero: return c->bitInteri <= 16 ? 3 : 4;
        case GenereColonna::Decimale: return 7;
        case GenereColonna::Data:
        case GenereColonna::DataOra: return 8;
        case GenereColonna::Testo: return c->dimensione > 0 ? 10 : 12;
        default: return 10;
        }
    }
    if (p == u"size"_s || p == u"fieldsize"_s)
        return c->dimensione;
    return QVariant();
}

QString frmFattDett::ovfrmBookmark() const { return msBookmark; }

void frmFattDett::ovfrmBookmark(const QString &psBookmark)
{
    msBookmark = psBookmark;
    if (tolLinPag)
        tolLinPag->abilita(u"VaiA"_s, !psBookmark.isEmpty());
}
