// Lines and serial numbers loaded from the files of barcode and serial-number readers: the
// reading profiles of the window, the load of an article file (one new row per record, each
// entered through the row's fields and saved by the window's own "Salva", the next record read
// once the row is settled), the load of a serial file (serials onto the invoice's lines, a new
// row for an article code or for a serial whose article has no line yet), the end of a load and
// the profile chooser.
#include "detail/FattDett.h"

#include "common/IniSegnale.h"
#include "common/ui/Schermo.h"
#include "detail/FattDettInterno.h"
#include "detail/FinestraSceltaLettura.h"
#include "detail/MatricoleRiga.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

namespace {

Dettaglio::LeggiChiave chiaviDi(const QString &sezione)
{
    return [sezione](const QString &chiave, const QString &predefinito) {
        return Impostazioni::LeggiIni(sezione, chiave, predefinito);
    };
}

// A number as the clerk types it.
QString numeroDigitato(double v)
{
    QString s = QString::number(v, 'f', 6);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s.replace(u'.', u',');
}

// Puts back the clerk's search mode (barcode or code) when a record is done, however it ended.
class ModoRicerca {
public:
    explicit ModoRicerca(std::optional<int> modo) : m_prima(stato().giKeyRicFattura)
    {
        if (modo)
            stato().giKeyRicFattura = static_cast<int16_t>(*modo);
    }
    ~ModoRicerca() { stato().giKeyRicFattura = m_prima; }
    ModoRicerca(const ModoRicerca &) = delete;
    ModoRicerca &operator=(const ModoRicerca &) = delete;

private:
    int16_t m_prima;
};

constexpr int kMaxRecordElencati = 30;
// The serials of a load inserted by one transaction, and the histories read by one statement
// ahead of the serial classified: either takes a few hundredths of a second.
constexpr size_t kBloccoMatricole = 500, kStorieLetteAvanti = 256;

// A file's name as the save records it: whatever way the profile spells its folder.
QString nomeRegistrato(const QString &percorso) { return QFileInfo(percorso).absoluteFilePath(); }

// A reader file that could not be moved or deleted, told with its name.
void erroreFile(const QString &errore, const QString &file)
{
    frmMsgCom::MsgErrfrm(ErroreCorrente{75, errore + u" ("_s + file + u")"_s, u"LetturaDaFile"_s});
}

}  // namespace

// ---- profiles ----

namespace {

// A number of the profile that cannot stand, told to the clerk: the profile, its file and the key.
void valoreNonValido(const QString &sezione, const std::optional<Dettaglio::ValoreNonValido> &errore)
{
    if (!errore)
        return;
    frmMsgCom::msgCom(u"Profilo di lettura «%1» (%2): valore non valido per %3 (%4)"_s.arg(
                          sezione, stato().gsFileIni, errore->chiave, errore->valore),
                      u"&Ok"_s);
}

}  // namespace

bool frmFattDett::ImpLetDaFile(const QString &psParag, bool pbPulsante)
{
    if (pbPulsante)
        mProfiloArt.usabile = mbLettArtDafile;
    const auto errore = Dettaglio::ImpProfiloLettura(mProfiloArt, psParag, pbPulsante, chiaviDi(psParag));
    if (pbPulsante)
        tolLinPag->mostra(u"LetturaDaFile"_s, mProfiloArt.usabile);
    valoreNonValido(psParag, errore);
    return mProfiloArt.usabile;
}

bool frmFattDett::ImpLetDaFileMatr(const QString &psParag, bool pbPulsante)
{
    if (pbPulsante)
        mProfiloMatr.usabile = mbLettMatrDafile;
    const auto errore =
        Dettaglio::ImpProfiloLettura(mProfiloMatr, psParag, pbPulsante, chiaviDi(psParag), contesto.oiMatrLungMin);
    if (pbPulsante)
        tolLinPag->mostra(u"LettMatr"_s, mProfiloMatr.usabile);
    valoreNonValido(psParag, errore);
    return mProfiloMatr.usabile;
}

QString frmFattDett::LeggiCampo(const QString &psRiga, int piNumCampo) const
{
    if (mProfiloArt.layout() == u'A')
        return Dettaglio::LeggiCampoApici(psRiga, piNumCampo);
    return Dettaglio::LeggiCampo(psRiga, piNumCampo, mProfiloArt.separatore);
}

void frmFattDett::MostraSceIniLetFile(const QString &psDaChi)
{
    const auto &fabbrica = Dettaglio::fabbricaSceltaLettura();
    if (!fabbrica || mFrmSceltaLettura)
        return;
    mFrmSceltaLettura = fabbrica();
    if (!mFrmSceltaLettura)
        return;
    Dettaglio::DatiSceltaLettura &d = mFrmSceltaLettura->dati;
    d.obOk = false;
    d.osDaChi = psDaChi;
    d.osLettArtDafile = uguale(psDaChi, u"Bar"_s) ? mProfiloArt.sezione : mProfiloMatr.sezione;
    d.osKeySec = osKeySec;
    FattDettInterno::apriFinestraRiga<Dettaglio::FinestraSceltaLettura>(
        *this, mFrmSceltaLettura, [this, psDaChi] { DopoSceIniLetFile(psDaChi); }, [](Dettaglio::FinestraSceltaLettura &f) {
            f.finestra()->carica();
            // An empty list is told, and shown all the same: the clerk closes it.
            if (!f.mostra())
                frmMsgCom::msgCom(u"Non ci sono parametri da selezionare"_s, u"&Ok"_s);
            return true;
        });
}

void frmFattDett::DopoSceIniLetFile(const QString &psDaChi)
{
    // The window calls back from its own close: it is let go once that has returned.
    std::unique_ptr<Dettaglio::FinestraSceltaLettura> finestra =
        FattDettInterno::finestraRigaChiusa(*this, mFrmSceltaLettura);
    if (finestra && finestra->dati.obOk) {
        const QString sezione = finestra->dati.osLettArtDafile;
        if (uguale(psDaChi, u"Matr"_s))
            ImpLetDaFileMatr(sezione, false);
        else
            ImpLetDaFile(sezione, false);
    }
    FattDettInterno::lasciaFinestraRiga(std::move(finestra));
}

namespace {

// Mouse releases on the toolbar, handed to the detail window in the toolbar's coordinates. A
// button lets a release of any but the left button pass on to the toolbar, so one filter on the
// toolbar sees the releases on its buttons and on its free space alike.
class RilascioBarra : public QObject {
public:
    RilascioBarra(QObject *genitore, std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)> azione)
        : QObject(genitore), m_azione(std::move(azione))
    {
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::MouseButtonRelease && obj == parent()) {
            const auto *m = static_cast<QMouseEvent *>(ev);
            m_azione(m->button(), m->modifiers(), m->position().toPoint());
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)> m_azione;
};

// "width" or "width;left" (the same for height and top) as the header reads them back.
QString misura(int valore, int posizione)
{
    return posizione == 0 ? QString::number(valore) : QString::number(valore) + u';' + QString::number(posizione);
}

}  // namespace

void frmFattDett::collegaSceltaLettura()
{
    static const QString nome = u"sceltaLettura"_s;
    if (!tolLinPag || tolLinPag->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly))
        return;
    auto *filtro = new RilascioBarra(tolLinPag, [this](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint &p) {
        FattDettInterno::sicuro([&] { tolLinPag_MouseUp(b, m, p); });
    });
    filtro->setObjectName(nome);
    tolLinPag->installEventFilter(filtro);
}

void frmFattDett::tolLinPag_MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    if (Button != Qt::RightButton)
        return;
    const auto sopra = [&](const QString &chiave) {
        QAction *a = tolLinPag->pulsante(chiave);
        QWidget *w = a ? tolLinPag->widgetForAction(a) : nullptr;
        return w && w->isVisible() && w->geometry().adjusted(0, 0, 1, 1).contains(pos);
    };
    if (sopra(u"LetturaDaFile"_s))
        MostraSceIniLetFile(u"Bar"_s);
    if (sopra(u"LettMatr"_s))
        MostraSceIniLetFile(u"Matr"_s);
    // Ctrl and Alt, and neither Shift nor any other key.
    const Qt::KeyboardModifiers tasti = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (tasti == (Qt::ControlModifier | Qt::AltModifier))
        SalvaDimensioni();
}

void frmFattDett::SalvaDimensioni()
{
    int larghezza = 0, altezza = 0, sinistra = 0, sopra = 0;
    Comune::SalvaPosForm(this, larghezza, altezza, sinistra, sopra);
    // A write that fails says so itself; the confirmation follows all the same.
    Comune::ScriviIni(u"Configurazioni"_s, u"FatDettLarg"_s, misura(larghezza, sinistra), true);
    Comune::ScriviIni(u"Configurazioni"_s, u"FatDettAlt"_s, misura(altezza, sopra), true);
    frmMsgCom::msgCom(u"Dimensioni maschera salvate"_s, u"&Ok"_s);
}

// ---- shared steps of both loads ----

bool frmFattDett::InVar()
{
    // An invoice without lines (no row at all) has nothing to save: a load may start on it.
    const int statoRiga = ogLinPag->Stato();
    return statoRiga == 2 || (statoRiga == 1 && ogLinPag->CampiVariatiPresenti());
}

namespace {

// The program the profile runs before the file is read, and the clerk's word that its download
// has finished; false when the clerk stops.
bool eseguiPrima(const Dettaglio::ProfiloLettura &p)
{
    if (Funzioni::Vuoto(p.exePrima))
        return true;
    if (const auto &apri = Dettaglio::apriPrimaDellaLettura())
        apri(p.exePrima);
    return frmMsgCom::msgCom(u"Premere Ok dopo che lo scaricamento dei dati è stato completato"_s, u"&Ok"_s,
                             u"&Annulla"_s) == 1;
}

// Opens the profile's file; false, with the clerk told why, when it cannot be read. A file that
// is missing because a save already took its lines into the invoice (`giaNellaFattura`) is told
// as such.
bool apriFile(Dettaglio::FileLettore &f, const Dettaglio::ProfiloLettura &p, bool giaNellaFattura)
{
    QString errore;
    switch (f.apri(p.fileOrigine, errore)) {
    case Dettaglio::FileLettore::Apertura::Aperto: return true;
    case Dettaglio::FileLettore::Apertura::Mancante:
        frmMsgCom::msgCom(giaNellaFattura ? u"Le righe del file ("_s + p.fileOrigine + u") sono già state caricate in questa fattura"_s
                                          : u"File ("_s + p.fileOrigine + u") da caricare non trovato"_s,
                          u"&Ok"_s);
        return false;
    case Dettaglio::FileLettore::Apertura::Errore: break;
    }
    frmMsgCom::MsgErrfrm(ErroreCorrente{75, errore, u"LetturaDaFile"_s});
    return false;
}

}  // namespace

bool frmFattDett::FileFinito(const Dettaglio::ProfiloLettura &p, bool pbChiedi, int bottoneDefault)
{
    if (!mRecordScartati.isEmpty()) {
        QStringList elenco = mRecordScartati.mid(0, kMaxRecordElencati);
        if (mRecordScartati.size() > kMaxRecordElencati)
            elenco << u"…"_s;
        mRecordScartati.clear();
        frmMsgCom::msgCom(u"Il file ("_s + p.fileOrigine + u") non è stato cancellato: record non caricati:\r\n"_s +
                              elenco.join(u"\r\n"_s),
                          u"&Ok"_s);
        return true;
    }
    bool cancella = false;
    if (!pbChiedi && uguale(p.cancFile, u"S"_s))
        cancella = true;
    else if (!pbChiedi && uguale(p.cancFile, u"N"_s))
        cancella = false;
    else
        cancella = frmMsgCom::msgCom(u"Cancello file caricato"_s, u"&Sì"_s, u"&No"_s, std::nullopt, std::nullopt, 80,
                                     false, 600, std::nullopt, bottoneDefault) == 1;
    if (!cancella)
        return true;
    // The records are only in the working copy yet: the file goes once they are in the invoice.
    const QString daParte = Dettaglio::NomeDaParte(p.fileOrigine, AnnoDoc(), NumRifDoc());
    const QString errore = Dettaglio::spostaFileLetto()(p.fileOrigine, daParte);
    if (errore.isEmpty()) {
        mFileDaParte.push_back({p.fileOrigine, daParte});
        return true;
    }
    erroreFile(errore, p.fileOrigine);
    return false;
}

bool frmFattDett::RiprendiFileDaParte(const Dettaglio::ProfiloLettura &p)
{
    if (Funzioni::Vuoto(p.fileOrigine))
        return false;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const auto diQuesta = [&](const QString &f) {
        return std::any_of(mFileDaParte.begin(), mFileDaParte.end(),
                           [&](const FileMessoDaParte &m) { return nomeRegistrato(m.daParte) == f; });
    };
    QStringList salvati;
    bool giaNellaFattura = false;
    try {
        salvati = UtilDocFattGest::FileLettiSalvati(ditta, AnnoDoc(), NumRifDoc());
        // The lines of a recorded file are in the invoice: the file goes, never to be read again,
        // and then its record. A record whose file is gone already is only forgotten.
        for (const QString &f : std::as_const(salvati)) {
            if (diQuesta(f))
                continue;
            giaNellaFattura = giaNellaFattura || Dettaglio::DaParteDi(f, p.fileOrigine, AnnoDoc(), NumRifDoc());
            if (QFileInfo::exists(f)) {
                if (const QString errore = Dettaglio::cancellaFileLetto()(f); !errore.isEmpty()) {
                    erroreFile(errore, f);
                    continue;
                }
            }
            UtilDocFattGest::DimenticaFileLetto(ditta, AnnoDoc(), NumRifDoc(), f);
        }
    } catch (const std::exception &e) {
        // Unsure which files the invoice holds already, none is put back.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    if (QFileInfo::exists(p.fileOrigine))
        return giaNellaFattura;
    for (const QString &f : Dettaglio::FileDaParte(p.fileOrigine, AnnoDoc(), NumRifDoc())) {
        // A file this opening set aside has its lines in the working copy already; a recorded one
        // that could not be deleted has them in the invoice.
        if (diQuesta(nomeRegistrato(f)) || salvati.contains(nomeRegistrato(f)))
            continue;
        const QString errore = Dettaglio::spostaFileLetto()(f, p.fileOrigine);
        if (!errore.isEmpty())
            erroreFile(errore, f);
        return giaNellaFattura;
    }
    return giaNellaFattura;
}

QStringList frmFattDett::FileDaParteSalvati() const
{
    QStringList file;
    for (const FileMessoDaParte &f : mFileDaParte)
        file << nomeRegistrato(f.daParte);
    return file;
}

void frmFattDett::FileLettiNellaFattura()
{
    std::vector<FileMessoDaParte> files;
    files.swap(mFileDaParte);
    for (const FileMessoDaParte &f : files) {
        if (const QString errore = Dettaglio::cancellaFileLetto()(f.daParte); !errore.isEmpty()) {
            // Its record stays: the next load on this invoice deletes it.
            erroreFile(errore, f.daParte);
            continue;
        }
        try {
            UtilDocFattGest::DimenticaFileLetto(Comune::dittaCorrente(), AnnoDoc(), NumRifDoc(), nomeRegistrato(f.daParte));
        } catch (const std::exception &e) {
            // A record left behind names a file that is gone: the next load forgets it.
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
}

void frmFattDett::FileLettiScartati()
{
    std::vector<FileMessoDaParte> files;
    files.swap(mFileDaParte);
    for (const FileMessoDaParte &f : files) {
        // A file the reader wrote since keeps its place: this one waits beside it for the next
        // load on this invoice.
        if (QFileInfo::exists(f.origine))
            continue;
        const QString errore = Dettaglio::spostaFileLetto()(f.daParte, f.origine);
        if (!errore.isEmpty())
            erroreFile(errore, f.daParte);
    }
}

void frmFattDett::EntraCampoLetto(int indice, const QString &testo)
{
    if (!txt.esiste(indice))
        return;
    QLineEdit *box = txt(indice);
    // A field that cannot take the focus is passed over.
    if (!box->isEnabled() || box->isReadOnly())
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() != box)
        txt_GotFocus(indice);
    box->setText(testo);
    txt_LostFocus(indice);
}

std::optional<QString> frmFattDett::EntraRecord(const QString &testoArticolo, std::optional<int> modoRicerca,
                                                double pdQta, double pdImp, int piQualeImp)
{
    try {
        {
            const ModoRicerca modo(modoRicerca);
            EntraCampoLetto(20, testoArticolo);
            // An article with levels takes its quantity and amount from its level rows.
            if (!ArticoloConLivelli()) {
                msValEntrata[30].clear();
                EntraCampoLetto(30, numeroDigitato(pdQta));
                if (piQualeImp == 1)
                    EntraCampoLetto(70, numeroDigitato(pdImp));
                else if (piQualeImp == 2)
                    EntraCampoLetto(60, numeroDigitato(pdImp));
            }
        }
        const qint32 prima = mlMaxRigLiv;
        ButtonComando(u"Salva"_s);
        // The row is stored when it was numbered and written.
        if (mlMaxRigLiv == prima)
            return u"Riga non salvata"_s;
        const StatoProgramma &g = stato();
        QSqlQuery q = g.gestDb->EseguiParametri(
            g.gsKeyDb, u"SELECT 1 FROM "_s + g.gsTabDettApp + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
            {AnnoDoc(), NumRifDoc(), mlMaxRigLiv});
        const bool scritta = q.next();
        q.finish();
        if (!scritta)
            return u"Riga non salvata"_s;
        return std::nullopt;
    } catch (const std::exception &e) {
        const ErroreCorrente err = erroreDa(e);
        frmMsgCom::MsgErrfrm(err);
        return err.descrizione;
    }
}

// ---- article files ----

std::optional<QString> frmFattDett::AggDettArt(QString &psArticolo, double pdQta, double pdImp, int piQualeImp)
{
    const Dettaglio::ArticoloLetto a =
        Dettaglio::CercaArticoloLetto(Comune::dittaCorrente(), mProfiloArt, psArticolo);
    psArticolo = a.testoCampo;
    std::optional<int> modo;
    if (a.come == Dettaglio::Trovato::Barcode)
        modo = 1;
    else if (a.come == Dettaglio::Trovato::Codice)
        modo = 0;
    return EntraRecord(psArticolo, modo, pdQta, pdImp, piQualeImp);
}

bool frmFattDett::ComandoLettura(QString &psKey)
{
    if (uguale(psKey, u"LetturaDaFile"_s))
        LeggiDaFileBarCode();
    else
        LeggiDaFileMatricole();
    mbInsInMezzo = mbInsInMezzoPrec;
    return true;
}

void frmFattDett::LeggiDaFileBarCode()
{
    if (!mbLetturaInCorso) {
        if (InVar() && ogLinPag->Stato() != 2) {
            frmMsgCom::msgCom(u"Salvare i dati prima di caricare i dati caricati dal lettore"_s, u"&Ok"_s);
            return;
        }
        if (!mProfiloArt.usabile || !eseguiPrima(mProfiloArt))
            return;
        if (ogLinPag->Stato() != 2)
            ButtonComando(u"Inserisci"_s);
        const bool giaNellaFattura = RiprendiFileDaParte(mProfiloArt);
        if (!apriFile(mFileLettura, mProfiloArt, giaNellaFattura))
            return;
        mRecordScartati.clear();
        mbLetturaInCorso = true;
    } else {
        // A load whose file is gone (the window was loaded again) has nothing left to read.
        if (!mFileLettura.aperto()) {
            mbLetturaInCorso = false;
            return;
        }
        if (ogLinPag->Stato() != 2)
            RigaDopoUltimaLetta();
    }
    while (const std::optional<QString> record = mFileLettura.prossimo()) {
        const Dettaglio::RecordLettura r = Dettaglio::TagliaRecord(mProfiloArt, *record);
        // A record without a code makes no row.
        if (Funzioni::Vuoto(r.codice)) {
            mRecordScartati << *record;
            continue;
        }
        QString articolo = r.codice;
        if (AggDettArt(articolo, r.qta, r.imp, r.qualeImp))
            mRecordScartati << *record;
        // The next record follows once the row is settled.
        return;
    }
    FineLetCodBar();
}

void frmFattDett::RigaDopoUltimaLetta()
{
    // The clerk dropped the row of a record: the engine shows the row that was below it, maybe
    // the levy row of the article loaded before. The next record's row goes right after the
    // row stored last (the levy row, when it has one), not before the row shown.
    const StatoProgramma &g = stato();
    QSqlQuery q = g.gestDb->EseguiParametri(
        g.gsKeyDb,
        u"SELECT RigDet FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = (SELECT MAX(RigLiv) FROM %1 WHERE Anno = ? "
        "AND NumRif = ?)"_s.arg(g.gsTabDettApp),
        {AnnoDoc(), NumRifDoc(), AnnoDoc(), NumRifDoc()});
    const int rigDet = q.next() ? Funzioni::ValInt(q.value(0)) : 0;
    q.finish();
    if (rigDet <= 0 || rigDet >= ogLinPag->NumRighe()) {
        ButtonComando(u"Nuovo"_s);
        return;
    }
    // Rows are numbered 1 … n in their order: the row after RigDet r is the (r + 1)-th.
    ogLinPag->Riposiziona(rigDet);
    ButtonComando(u"Inserisci"_s);
}

void frmFattDett::FineLetCodBar(bool pbChiedi)
{
    mbLetturaInCorso = false;
    mFileLettura.chiudi();
    FileFinito(mProfiloArt, pbChiedi, 1);
}

// ---- serial files ----

std::optional<QString> frmFattDett::InsDettArt(const QString &psArticolo, QChar psTipoCod, double pdQta, double pdImp,
                                               int piQualeImp)
{
    // Only a code read from the file is an article code between the profile's prefix and suffix;
    // the article of a serial is the master's own code.
    QString testo = psArticolo;
    if (psTipoCod == u'A')
        testo = mProfiloMatr.addArtPrima + psArticolo + mProfiloMatr.addArtDopo;
    return EntraRecord(testo, psTipoCod == u'B' ? 1 : 0, pdQta, pdImp, piQualeImp);
}

Dettaglio::ValoriDoc frmFattDett::ValoriDocumento() const
{
    const Testata::ContestoDettaglio &c = contesto;
    Dettaglio::ValoriDoc v;
    v.numDecMon = c.oiNumDecMon;
    v.numDecMonGes = c.oiNumDecMonGes;
    v.arrUnitIntermedio = stato().calcoli.gbArrUnitIntermedio;
    v.cambio = c.osCambio;
    v.monOper = c.osMonOper;
    v.moneta = c.osMoneta;
    v.livelliGestiti = uguale(stato().gsGesTaglie, u"S"_s);
    return v;
}

void frmFattDett::EsitoMatrLetta(const QString &matricola, const Dettaglio::EsitoMatrIns &esito)
{
    ++mEsitiMatr.lette;
    if (esito == Dettaglio::EsitoMatrIns::Inserita) {
        ++mEsitiMatr.caricate;
        return;
    }
    // A serial whose line is gone is left out untold.
    if (const QString testo = esito.testo(matricola); !testo.isEmpty())
        MatrRifiutata(matricola, testo);
}

void frmFattDett::MatrRifiutata(const QString &matricola, const QString &testo)
{
    EsitiLetturaMatr &e = mEsitiMatr;
    if (++e.rifiutate == 1) {
        e.primaRifiutata = matricola;
        e.motivoPrima = testo;
    }
    if (e.senzaAvvisi)
        return;
    const FattDettInterno::PausaAvanzamento pausa;
    switch (frmMsgCom::msgCom(testo, u"&Ok"_s, u"Ok a &tutte"_s, u"&Interrompi"_s)) {
    case 1: break;
    case 2: e.senzaAvvisi = true; break;
    // "Interrompi", or no answer: the serials stored already are still counted, untold.
    default:
        e.senzaAvvisi = true;
        e.interrotta = true;
        break;
    }
}

void frmFattDett::LeggiDaFileMatricole()
{
    // The hourglass from the clerk's command to the load's end or its first question.
    const Comune::ClessidraAccesa clessidra;
    const StatoProgramma &g = stato();
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    // Serials go into the working copy only while its lock row is still this program's, checked
    // inside each insertion's transaction.
    const Dettaglio::DocMatricole doc{g.gsTabDettApp, g.gsTabMatrApp, AnnoDoc(), NumRifDoc(), g.gsTabMatr,
                                      [this] { VerificaBlocco(); }};
    if (!mbLettMatrInCorso) {
        if (ogLinPag->Stato() != 2 && InVar()) {
            frmMsgCom::msgCom(u"Salvare i dati prima di importare i dati caricati dal lettore"_s, u"&Ok"_s);
            return;
        }
        if (!mProfiloMatr.usabile || !eseguiPrima(mProfiloMatr))
            return;
        msMatrSospesa.clear();
        msArtSospeso.clear();
        msRecordSospeso.clear();
        const bool giaNellaFattura = RiprendiFileDaParte(mProfiloMatr);
        if (!apriFile(mFileLettura, mProfiloMatr, giaNellaFattura))
            return;
        mRecordScartati.clear();
        mEsitiMatr = {};
        mbLettMatrInCorso = true;
    } else if (!mFileLettura.aperto()) {
        mbLettMatrInCorso = false;
        return;
    }
    try {
        if (!Funzioni::Vuoto(msMatrSospesa)) {
            // The serial that waited for the new row of its article goes onto it, when that row
            // was stored (the row added last, of that article); otherwise it is not loaded.
            std::optional<UltimaRiga> ultima;
            if (mlMaxRigLiv != mlRigLivSospesa)
                ultima = UltRigaArticolo();
            const bool suaRiga = ultima && uguale(ultima->articolo, msArtSospeso);
            const QString matricola = msMatrSospesa, articolo = msArtSospeso;
            if (suaRiga) {
                msMatrSospesa.clear();
                EsitoMatrLetta(matricola, Dettaglio::MatrIns(ditta, doc, ultima->rigLiv, matricola, contesto.osTipOpe,
                                                             std::nullopt, QString(), QString(), ValoriDocumento()));
            } else {
                ++mEsitiMatr.lette;
                mRecordScartati << msRecordSospeso;
                msMatrSospesa.clear();
                MatrRifiutata(matricola, u"Matricola "_s + matricola + u" non inserita: la riga dell'articolo "_s + articolo +
                                             u" non è stata salvata"_s);
            }
            msArtSospeso.clear();
            msRecordSospeso.clear();
            // "Interrompi": the load ends here, as at the end of its file.
            if (mEsitiMatr.interrotta) {
                FineLetMatr(true);
                return;
            }
        }
        const Dettaglio::ProfiloMatricole profilo = mProfiloMatr.perMatricole(contesto.oiCodBarLunArt);
        const Dettaglio::ImpostazioniMatricole imp = ImpMatricole();
        Dettaglio::ClassificaCodice classifica(ditta, profilo, imp, *this);
        // A serial's stock history is read with those of the records that follow it, a few
        // hundred at most at a time: a read of them takes a few hundredths of a second, between
        // two of which the program answers and paints.
        classifica.LeggiAvanti([this](size_t n) {
            std::vector<QString> codici;
            for (const QString &record : mFileLettura.seguenti(std::min(n, kStorieLetteAvanti)))
                codici.push_back(Dettaglio::TagliaRecord(mProfiloMatr, record).codice);
            return codici;
        });
        // The serials read are inserted together: before a new row is asked for, and at the end
        // of the file. Whether an article or a line has a row is asked once per load.
        std::vector<Dettaglio::MatricolaLetta> lette;
        std::map<std::pair<QString, qint32>, bool> conRiga;
        std::optional<FattDettInterno::AvanzamentoLungo> avanzamento;
        avanzamento.emplace(mFileLettura.restanti(), u"Caricamento matricole da file"_s);
        // The clerk closed the progress window: the load stops at its next step, the serials
        // inserted already kept, and ends as at "Interrompi".
        const auto fermata = [&] {
            if (avanzamento && avanzamento->fermata()) {
                mEsitiMatr.senzaAvvisi = true;
                mEsitiMatr.interrotta = true;
            }
            return mEsitiMatr.interrotta;
        };
        // False when the clerk stopped the load at a refusal ("Interrompi") or by the progress
        // window's close: nothing is left to insert then, and the load ends as at the end of its
        // file.
        const auto inserisci = [&] {
            if (lette.empty() || fermata())
                return !mEsitiMatr.interrotta;
            // In blocks, each in a transaction of its own: between two the program answers and
            // paints. Each block's lines are read as the blocks before left them, so the serials
            // go where one insertion of them all would put them.
            std::vector<Dettaglio::EsitoMatrIns> esiti;
            esiti.reserve(lette.size());
            // The lines' serial counts, carried from block to block: nothing else writes the
            // invoice's serials meanwhile.
            Dettaglio::ContiMatricole conti;
            for (size_t da = 0; da < lette.size(); da += kBloccoMatricole) {
                const auto inizio = lette.begin() + static_cast<std::ptrdiff_t>(da);
                const std::vector<Dettaglio::MatricolaLetta> blocco(
                    inizio, inizio + static_cast<std::ptrdiff_t>(std::min(kBloccoMatricole, lette.size() - da)));
                const std::vector<Dettaglio::EsitoMatrIns> esitiBlocco =
                    Dettaglio::InserisciMatricole(ditta, doc, blocco, contesto.osTipOpe, ValoriDocumento(), &conti);
                esiti.insert(esiti.end(), esitiBlocco.begin(), esitiBlocco.end());
                if (avanzamento)
                    avanzamento->scritti(static_cast<qint64>(blocco.size()));
                if (fermata())
                    break;
            }
            std::vector<Dettaglio::MatricolaLetta> inserite;
            inserite.swap(lette);
            // The progress window goes before the refusals are told.
            avanzamento.reset();
            for (size_t i = 0; i < esiti.size(); ++i)
                EsitoMatrLetta(inserite[i].matricola, esiti[i]);
            return !mEsitiMatr.interrotta;
        };
        while (const std::optional<QString> record = mFileLettura.prossimo()) {
            if (avanzamento)
                avanzamento->respira();
            if (fermata())
                break;
            Dettaglio::RecordLettura r = Dettaglio::TagliaRecord(mProfiloMatr, *record);
            // A serial is what the reader read without the white space around it, tabs and
            // no-break spaces included, as when it is typed.
            r.codice = r.codice.trimmed();
            if (Funzioni::Vuoto(r.codice)) {
                mRecordScartati << *record;
                avanzamento->avanza();
                continue;
            }
            const Dettaglio::CodiceLetto c = classifica.MatrTipoCod(r.codice);
            const auto nuovaRiga = [&](const QString &articolo, QChar tipo) {
                avanzamento.reset();
                if (ogLinPag->Stato() != 2) {
                    ButtonComando(u"Nuovo"_s);
                    // The load goes on once this row is saved, not before.
                    std::erase(miStatoTim, 6);
                }
                if (InsDettArt(articolo, tipo, r.qta, r.imp, r.qualeImp) && tipo != u'M')
                    mRecordScartati << *record;
            };
            if (c.tipo == u'A' || c.tipo == u'B') {
                QString codice = r.codice;
                if (c.tipo == u'A' && !Funzioni::Vuoto(mProfiloMatr.codArtInizIdent) &&
                    codice.startsWith(mProfiloMatr.codArtInizIdent, Qt::CaseInsensitive))
                    codice = codice.mid(mProfiloMatr.codArtInizIdent.size());
                if (!inserisci())
                    break;
                nuovaRiga(codice, c.tipo);
                return;
            }
            // A serial whose article the clerk did not give.
            if (Funzioni::Vuoto(c.newArt)) {
                mRecordScartati << *record;
                avanzamento->avanza();
                continue;
            }
            const std::pair<QString, qint32> chiaveRiga{c.rigLiv != -1 ? QString() : c.newArt.trimmed().toUpper(), c.rigLiv};
            auto riga = conRiga.find(chiaveRiga);
            if (riga == conRiga.end())
                riga = conRiga.emplace(chiaveRiga, Dettaglio::MatrRigLiv(ditta, doc, c.newArt, c.rigLiv).has_value()).first;
            if (riga->second) {
                lette.push_back({r.codice, c.newArt, c.livGruppo1, c.livGruppo2, c.rigLiv});
                avanzamento->avanza(true);
                continue;
            }
            if (!inserisci())
                break;
            msMatrSospesa = r.codice;
            msArtSospeso = c.newArt;
            msRecordSospeso = *record;
            mlRigLivSospesa = mlMaxRigLiv;
            nuovaRiga(c.newArt, u'M');
            return;
        }
        inserisci();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        mbLettMatrInCorso = false;
        mFileLettura.chiudi();
        return;
    }
    FineLetMatr(true);
}

void frmFattDett::FineLetMatr(bool pbAgg, bool pbChiedi)
{
    mbLettMatrInCorso = false;
    mFileLettura.chiudi();
    if (!Funzioni::Vuoto(msMatrSospesa))
        mRecordScartati << msRecordSospeso;
    msMatrSospesa.clear();
    msArtSospeso.clear();
    msRecordSospeso.clear();
    // A load that refused serials ends with one account of them.
    EsitiLetturaMatr esiti;
    std::swap(esiti, mEsitiMatr);
    if (esiti.rifiutate > 0)
        frmMsgCom::msgCom(u"Matricole lette: %1 - caricate: %2 - rifiutate: %3\r\nPrima rifiutata: %4 - %5"_s.arg(esiti.lette)
                              .arg(esiti.caricate)
                              .arg(esiti.rifiutate)
                              .arg(esiti.primaRifiutata, esiti.motivoPrima),
                          u"&Ok"_s);
    // A file that could not be set aside was reported: the row and the grid are settled all the same.
    FileFinito(mProfiloMatr, pbChiedi, 2);
    if (pbAgg) {
        AnnullaIns(true);
        ButtonComando(u"Aggiorna"_s);
    }
}
