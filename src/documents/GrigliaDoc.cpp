#include "documents/GrigliaDoc.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/FatturaPresente.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestreStampa.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

GrigliaDoc::GrigliaDoc(const QString &caption, QWidget *parent) : FinestraBase(parent), m_captionProgettata(caption)
{
    setWindowTitle(caption);
    creaControlli();
    timVarie.setSingleShot(true);
    timVarie.setInterval(1);
    connect(&timVarie, &QTimer::timeout, this, [this] { timVarie_Timer(); });
    timResize.setSingleShot(true);
    timResize.setInterval(1);
    connect(&timResize, &QTimer::timeout, this, [this] {
        if (m_comlin)
            m_comlin->Ridimensiona(false, 0, tolComlin->y() + tolComlin->height());
    });
}

GrigliaDoc::~GrigliaDoc()
{
    delete m_comlinLasciato.data();
}

void GrigliaDoc::creaControlli()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    tolComlin = new Barra(this);
    tolComlin->setObjectName(u"tolComlin"_s);
    v->addWidget(tolComlin);
    dbgRiga = new GrigliaComlin(this);
    dbgRiga->setObjectName(u"dbgRiga"_s);
    v->addWidget(dbgRiga, 1);
    txtRiga = new QLineEdit(this);
    txtRiga->setObjectName(u"txtRiga"_s);
    txtRiga->setAlignment(Qt::AlignCenter);
    txtRiga->setReadOnly(true);
    txtRiga->setFocusPolicy(Qt::NoFocus);
    txtRiga->setText(u"99999 / 99999"_s);
    txtRiga->setMaximumWidth(160);
    v->addWidget(txtRiga, 0, Qt::AlignLeft);
    resize(960, 420);
    connect(tolComlin, &Barra::comando, this, [this](const QString &k) { ButtonComando(k); });
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdinaColonna(c); });
}

// ---- set-up ----

bool GrigliaDoc::TabellaStd(const QString &tabella, bool mostra)
{
    osSql = sqlRighe(tabella);
    oiNumKey = numeroChiavi();
    if (!mostra)
        return true;
    // A window kept by its caller is loaded afresh for every invoice.
    carica();
    if (oiLoadOk != 1) {
        scaricaMotore();
        return false;
    }
    show();
    raise();
    activateWindow();
    dopoCaricamento();
    return true;
}

void GrigliaDoc::Form_Load()
{
    oiLoadOk = -1;
    setWindowTitle(m_captionProgettata + osCaption);
    m_captionSalvata = windowTitle();
    try {
        FormLoadPri();
        preparaFinestra();
        m_comandiAmmessi = true;
        m_azioneTimer = 0;
        m_comandoInCorso.clear();
        ovfrmBookmark(QString());

        // A fresh engine for every load: nothing of the last invoice's grid stays behind.
        delete m_comlinLasciato.data();
        m_comlin = std::make_unique<Comlin>();
        Comlin &c = *m_comlin;
        const StatoProgramma &s = stato();
        if (!s.gestDb)
            throw std::runtime_error("Database non aperto");
        m_impronta.clear();
        m_cancellataDetta = false;
        if (const auto fattura = fatturaDelleRighe())
            m_impronta = Comune::ImprontaFattura(Comune::dittaCorrente(), fattura->first, fattura->second);
        c.Form(this, this);
        // "Stampa" is there while the print layer gives its dialog and progress window.
        const FinestreStampa::Finestre stampa = FinestreStampa::finestre();
        c.ofrmComlinSTampa(stampa.dialogo);
        c.ofrmStampaInCorso(stampa.inCorso);
        c.Toolbar(tolComlin);
        c.TxtRiga(txtRiga);
        c.Griglia(dbgRiga);
        c.Database(*s.gestDb, s.gsKeyDb);
        c.FormatoData(s.gsFormatData);
        c.OpzCaricaFlag(false);
        registraMotore(&c, TipoMotore::Griglia);
        connect(dbgRiga->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!m_comlin)
                return;
            try {
                cambioRigaColonna();
            } catch (const std::exception &e) {
                frmMsgCom::MsgErrfrm(erroreDa(e));
            }
        });
        preparaBarra();
        c.ModoAbil(oiAbilRW);
        // The engine has told the clerk why the rows could not be read.
        if (!c.Apri(osSql))
            return;
        for (int i = 0; i < oiNumKey; ++i)
            c.AddColChiave(i);
        dopoApertura();
        if (oiColFisse > 0)
            c.ColFisse(oiColFisse);
        QString corrente, conta;
        c.NumRecord(corrente, conta);
        txtRiga->setText(corrente + u" / "_s + conta);
        FormLoadDop();
        oiLoadOk = 1;
        m_chiusa = false;
    } catch (const std::exception &e) {
        oiLoadOk = -1;
        try {
            MsgErrMenu(erroreDa(e), std::nullopt, std::nullopt, m_captionSalvata + u"\r\n"_s, QString());
        } catch (const std::exception &) {
        }
    }
}

void GrigliaDoc::verificaFattura()
{
    const auto fattura = fatturaDelleRighe();
    if (!fattura)
        return;
    try {
        Comune::VerificaFattura(Comune::dittaCorrente(), fattura->first, fattura->second, &m_impronta);
    } catch (const Comune::FatturaCancellata &) {
        m_cancellataDetta = true;
        throw;
    }
    Comune::blocchi().VerificaSeChiave(chiaveBloccoDelleRighe());
}

void GrigliaDoc::scriviPerFattura(const std::function<void()> &scrittura)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    Transazione t(ditta.db, ditta.chiave);
    verificaFattura();
    scrittura();
    t.conferma();
}

void GrigliaDoc::ImpAbilRW(int modo)
{
    oiAbilRW = modo;
    if (!m_comlin)
        return;
    try {
        m_comlin->ModoAbil(modo);
    } catch (const std::exception &) {
        // The engine's own trouble with the mode changes nothing the clerk can act on.
    }
}

void GrigliaDoc::ovfrmBookmark(const QString &segnalibro)
{
    m_bookmark = segnalibro;
    tolComlin->abilita(u"VaiA"_s, !segnalibro.isEmpty());
}

int GrigliaDoc::colonna(const QString &campo) const { return m_comlin ? m_comlin->modello()->colonna(campo) : -1; }

QString GrigliaDoc::campoCorrente() const
{
    if (!m_comlin)
        return {};
    const int c = m_comlin->ColonnaCorrente();
    return c >= 0 ? m_comlin->modello()->nomeColonna(c) : QString();
}

// ---- commands ----

QString GrigliaDoc::ButtonComando(const QString &psKey)
{
    m_comandoInCorso = psKey;
    m_comandiAmmessi = true;
    try {
        // The cell being edited is committed first; a refusal drops the command.
        if (m_comlin && dbgRiga->inModifica() && !m_comlin->confermaEditor()) {
            m_comandiAmmessi = false;
            avviaTimer(4);
        }
        if (comandiAmmessi())
            comandoProprio(psKey);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    m_comandoInCorso.clear();
    return {};
}

bool GrigliaDoc::comandoProprio(const QString &psKey)
{
    if (!m_comlin) {
        // Without rows only the way out is left.
        if (psKey.compare(u"Chiudi"_s, Qt::CaseInsensitive) == 0)
            ChiudiFrm();
        else if (psKey.compare(u"Menu"_s, Qt::CaseInsensitive) == 0)
            MenuFrm();
        return true;
    }
    m_comlin->EseguiComando(psKey, -1, false);
    return true;
}

void GrigliaDoc::DatRefresh()
{
    if (m_comlin)
        m_comlin->Aggiorna(true, u"M"_s, 0, u"dd/mm/yyyy"_s);
}

void GrigliaDoc::OrdinaColonna(int colonna)
{
    if (!m_comlin)
        return;
    QString sql = osSql;
    int esito = 1;
    try {
        esito = m_comlin->OrdinaCol(colonna, sql);
    } catch (const std::exception &) {
        esito = 1;
    }
    if (esito != 0) {
        Messaggi::sistema(u"Impossibile ordinare su questo campo"_s);
        return;
    }
    osSql = sql;
}

// ---- the engine's questions ----

QVariant GrigliaDoc::ovField(int col, const QString &prop)
{
    const QString p = prop.trimmed().toLower();
    static const QStringList noti = {u"type"_s, u"name"_s, u"sourcefield"_s, u"sourcetable"_s,
                                     u"dataupdatable"_s, u"size"_s, u"fieldsize"_s};
    if (!noti.contains(p) || !m_comlin)
        return {};
    return m_comlin->InfoCampo(col, p);
}

// The engine orders by the column's own expression (table-qualified where the SELECT joins two
// tables with fields of the same name), which is what the grid shows.
QString GrigliaDoc::ColToSourceField(int col)
{
    Q_UNUSED(col);
    return {};
}

// ---- keys, timers, resizing ----

bool GrigliaDoc::tastoGiu(QKeyEvent *e)
{
    if (FormKeyDownCom(e))
        return true;
    if (tastoProprio(e))
        return true;
    // Alt + the letter of a visible and enabled button, then the toolbar's keys.
    return FormKeyDownTol(e);
}

bool GrigliaDoc::tastoProprio(QKeyEvent *e)
{
    Q_UNUSED(e);
    return false;
}

void GrigliaDoc::resizeEvent(QResizeEvent *e)
{
    FinestraBase::resizeEvent(e);
    timResize.start();
}

void GrigliaDoc::avviaTimer(int azione)
{
    m_azioneTimer = azione;
    timVarie.start();
}

void GrigliaDoc::timVarie_Timer()
{
    timVarie.stop();
    const int azione = m_azioneTimer;
    m_azioneTimer = 0;
    try {
        if (azione == 1 && m_comlin)
            m_comlin->DopoCancella();
        else if (azione == 4)
            m_comandiAmmessi = true;
        else if (azione != 0)
            azioneDifferita(azione);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

// ---- closing ----

void GrigliaDoc::Form_Unload(int &cancel)
{
    if (oiLoadOk != 1 || m_chiusa)
        return;
    // On an invoice gone at another desk, as the clerk was told, the row being changed has
    // nowhere to go: it is given up rather than refused again at every close.
    if (m_cancellataDetta && m_comlin)
        m_comlin->EseguiComando(u"Annulla"_s, -1, false);
    // The row being changed is written first; a refusal keeps the window open.
    FinestraBase::Form_Unload(cancel);
    if (cancel != 0)
        return;
    // The close goes through: the engine is let go before the opener is called back. The
    // program's close is not asked for here: the window that waits for this one is still open,
    // and its own close decides about the program.
    m_chiusa = true;
    timVarie.stop();
    timResize.stop();
    scaricaMotore();
    oiLoadOk = -1;
}

void GrigliaDoc::scaricaMotore()
{
    if (!m_comlin)
        return;
    // The close may come from inside the engine's own command ("Chiudi"): it goes once that
    // command has returned, or at the next load, whichever comes first.
    m_comlinLasciato = m_comlin.release();
    m_comlinLasciato->deleteLater();
}
