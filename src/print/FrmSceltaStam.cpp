/*
 * Runs the dialog in which the user decides where a print goes (printer, preview, file or
 * fixed-length output) and with which options. The controls write straight into the OpzStampa
 * object that ogOpzSta points to, so there is no separate apply step and closing only validates.
 * Form_Load resets the window without touching the options, VisDecodOk then fills it from them and
 * needs ogOpzSta set, and the first showing after a load hands the same options to the automatic
 * PDF helper. Qt's clicked and activated signals fire only for user actions, so code that selects
 * a button or list item itself calls the matching handler afterwards. Two panels lie hidden over
 * the window: one saves or deletes chosen options in an INI file, the other edits the PDF and
 * e-mail settings.
 */
#include "print/FrmSceltaStam.h"

#include "common/IniSegnale.h"
#include "common/ui/UtilitaUi.h"
#include "print/PannelloPdfEmail.h"
#include "print/PdfAutomatico.h"
#include "print/Stampanti.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Servizi.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/OpzStampa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString TitoloFile = u"Nome del file di stampa"_s;
const QString MsgNomeFile = u"In caso di stampa su file è obbligatorio specificare il nome file."_s;
// First item of both the bin and the paper list. Its position, index 0, is what stands for "no
// setting"; the text itself is not parsed.
const QString VoceDefault = u"Nessuna impostazione - Default"_s;

// A whole number typed by the user: tolerant, never an error.
int intero(const QString &testo)
{
    // A conversion that throws becomes 0, so a caller cannot tell an unreadable entry from a typed
    // 0.
    try {
        return Funzioni::ValInt(testo);
    } catch (const std::exception &) {
        return 0;
    }
}

// Page 0 is shown as an empty box, so an unset page limit does not appear as a number.
QString testoPagina(int n) { return n == 0 ? QString() : QString::number(n); }

// Reads a named value of the options as a whole number, giving 0 when the conversion throws. The
// page range, the bin and the paper type all go through here, and for each of them 0 is the "not
// set" value.
int valoreIntero(const OpzStampa &o, const QString &nome)
{
    try {
        return Funzioni::ValLong(o.Valore(nome));
    } catch (const std::exception &) {
        return 0;
    }
}

// Without an installed program state the factor is 0, which callers must test before dividing by
// it; ComOpz_Click then works with the plain factor.
double fattoreSchermo() { return statoInstallato() ? stato().gdRisVidSta : 0.0; }

// The number before the first "-" of a bin or paper item (0 without one).
int numeroVoce(const QString &voce)
{
    // Only the first dash counts, so a name that contains dashes itself does no harm: "     7 -
    // Carta A-B" is cut at the first dash to "     7 ", trimmed to "7" and gives 7.
    const qsizetype trattino = voce.indexOf(u'-');
    if (trattino < 0)
        return 0;
    try {
        return Funzioni::ValLong(voce.left(trattino).trimmed());
    } catch (const std::exception &) {
        return 0;
    }
}

// Builds the three-column table used for both printer lists. Each width is given as a number of
// capital M's in the table's own font, so {45, 15} leaves room for 45 wide letters in the name
// column and 15 in the port column.
QTableWidget *griglia(QWidget *padre, const QList<int> &larghezzeM)
{
    auto *g = new QTableWidget(0, 3, padre);
    g->setHorizontalHeaderLabels({u"N."_s, u"Nome"_s, u"Porta"_s});
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFontMetrics fm(g->font());
    g->setColumnWidth(0, fm.horizontalAdvance(u"9999"_s));
    g->setColumnWidth(1, fm.horizontalAdvance(QString(larghezzeM.value(0), u'M')));
    g->setColumnWidth(2, fm.horizontalAdvance(QString(larghezzeM.value(1), u'M')));
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return g;
}

// Appends a row whose cells belong to the table from then on. The column order is relied on
// elsewhere: SceltaStampante reads name and port from columns 1 and 2, and griPorte_Click reads
// the number in column 0 back as a list index.
void aggiungiRiga(QTableWidget *g, int numero, const QString &nome, const QString &porta)
{
    const int r = g->rowCount();
    g->insertRow(r);
    g->setItem(r, 0, new QTableWidgetItem(QString::number(numero)));
    g->setItem(r, 1, new QTableWidgetItem(nome));
    g->setItem(r, 2, new QTableWidgetItem(porta));
}

// "Name|*.a;*.b|Other|*.c" as the file dialog's filter list.
QStringList filtriQt(const QString &filtro)
{
    // Captions and patterns come in pairs, and a last part without a partner is dropped.
    // "Compatibile Excel|*.csv;*.txt" becomes "Compatibile Excel (*.csv *.txt)", because Qt
    // separates patterns with spaces where the input uses semicolons.
    const QStringList parti = filtro.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parti.size(); i += 2)
        out << parti[i] + u" ("_s + QString(parti[i + 1]).replace(u';', u' ') + u')';
    return out;
}

// The zoom window of the preview options, when no other is installed.
bool zoomPredefinito(QWidget *padre, int &percento, bool &memorizza)
{
    // Modal window that works on copies: `percento` and `memorizza` change only when OK is
    // pressed, so leaving it any other way returns false with both as they were.
    QDialog d(padre);
    d.setWindowTitle(u"Opzioni di Visualizzazione"_s);
    auto *barra = new QScrollBar(Qt::Horizontal, &d);
    barra->setObjectName(u"VsbProp"_s);
    // The range has to be set before the value. A new scroll bar ends at 99, so a starting value
    // of 120 set first would be cut to 99.
    barra->setRange(50, 180);
    barra->setValue(percento);
    auto *valore = new QLabel(QString::number(percento), &d);
    QObject::connect(barra, &QScrollBar::valueChanged, valore, [valore](int v) { valore->setText(QString::number(v)); });
    auto *mem = new QCheckBox(u"Memorizza pagine"_s, &d);
    mem->setObjectName(u"CheMemVid"_s);
    mem->setChecked(memorizza);
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
    QObject::connect(ok, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    auto *l = new QVBoxLayout(&d);
    l->addWidget(barra);
    l->addWidget(valore);
    l->addWidget(mem);
    l->addWidget(ok);
    if (d.exec() != QDialog::Accepted)
        return false;
    percento = barra->value();
    memorizza = mem->isChecked();
    return true;
}

std::optional<QString> dialogoFilePredefinito(QWidget *padre, const QString &titolo, const QString &cartella,
                                              const QString &nome, const QString &filtro, int &indiceFiltro)
{
    // Asks for the file to write. `indiceFiltro` counts from 1, with 0 meaning that no filter has
    // been chosen yet, and it is updated only when a file is picked; a cancelled dialog gives
    // nullopt and leaves it alone.
    const QStringList filtri = filtriQt(filtro);
    // Turns the 1-based filter number into a list position: 0 and 1 both give the first filter, 3
    // gives the third. A number past the end gives an empty preselection.
    QString scelto = filtri.value(std::max(indiceFiltro, 1) - 1);
    const QString iniziale = nome.isEmpty() ? cartella : nome;
    const QString file = QFileDialog::getSaveFileName(padre, titolo, iniziale, filtri.join(u";;"_s), &scelto);
    if (file.isEmpty())
        return std::nullopt;
    // Back to counting from 1. If the dialog reports a filter that is not in the list, indexOf
    // gives -1 and the result is 0, the "none chosen" value.
    indiceFiltro = static_cast<int>(filtri.indexOf(scelto)) + 1;
    return file;
}

// A group of option buttons, one per caption, named "<nome>_<index>", laid out in `layout`; a
// click runs `clic` with the button's index.
template <std::size_t N, class Clic>
void gruppoOpzioni(std::array<QRadioButton *, N> &pulsanti, const QStringList &didascalie, const QString &nome,
                   QWidget *padre, QBoxLayout *layout, Clic clic)
{
    // `didascalie` must hold at least N captions, since it is indexed without a check. The buttons
    // exclude one another because they share the parent `padre`, so each group needs a frame of
    // its own.
    for (int i = 0; i < static_cast<int>(N); ++i) {
        pulsanti[i] = new QRadioButton(didascalie[i], padre);
        pulsanti[i]->setObjectName(u"%1_%2"_s.arg(nome).arg(i));
        layout->addWidget(pulsanti[i]);
        // The signal is clicked, not toggled, so setChecked from code does not run the handler.
        // `clic` is copied into the connection, which lets callers pass a temporary lambda.
        QObject::connect(pulsanti[i], &QRadioButton::clicked, padre, [clic, i] { clic(i); });
    }
}

}  // namespace

namespace {
// Ties the type of the file dialog function to its default, for the service registry.
// dialogoFile() hands out a modifiable reference, so a replacement can be installed without
// changing this window.
struct ServizioDialogoFile {
    using Tipo = FrmSceltaStam::DialogoFile;
    static Tipo predefinito() { return dialogoFilePredefinito; }
};
struct ServizioFinestraZoom {
    using Tipo = FrmSceltaStam::FinestraZoom;
    static Tipo predefinito() { return zoomPredefinito; }
};
}  // namespace

FrmSceltaStam::DialogoFile &FrmSceltaStam::dialogoFile() { return servizi().di<ServizioDialogoFile>(); }

FrmSceltaStam::FinestraZoom &FrmSceltaStam::finestraZoom() { return servizi().di<ServizioFinestraZoom>(); }

FrmSceltaStam::FrmSceltaStam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmSceltaStam"_s);
    setWindowTitle(u"Scelta della modalità di stampa"_s);
    // The controls must exist before the loop below, because findChildren sees only what has been
    // created so far; a widget added later would not pass through eventFilter.
    costruisci();
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

FrmSceltaStam::~FrmSceltaStam() = default;

QLineEdit *FrmSceltaStam::txt(int indice) const
{
    // The boxes are numbered 10, 20, 30 and 40 and stored at positions 0 to 3: 30 / 10 - 1 gives
    // 2. A number that is no multiple of ten, such as 25, or one out of range, such as 0 or 50,
    // gives a null pointer.
    const int i = indice / 10 - 1;
    return indice % 10 == 0 && i >= 0 && i < m_txt.size() ? m_txt[i] : nullptr;
}

void FrmSceltaStam::costruisci()
{
    auto *radice = new QVBoxLayout(this);

    // Output mode.
    Fra0 = new QGroupBox(u"Stampa su: "_s, this);
    Fra0->setObjectName(u"Fra_0"_s);
    auto *lModo = new QHBoxLayout(Fra0);
    gruppoOpzioni(OptStampaSu, {u"&Stampante"_s, u"&Video"_s, u"&File"_s, u"File/stam. a &lung. fissa"_s},
                  u"OptStampaSu"_s, Fra0, lModo, [this](int i) { OptStampaSu_Click(i); });
    radice->addWidget(Fra0);

    // These four buttons first belong to the window and move into their frames further down, when
    // a layout or setParent takes them.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(u"ComOpz_%1"_s.arg(i));
        ComOpz[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { ComOpz_Click(i); });
    }
    // Stores each page box in the slot that txt() computes from its number, so the two must use
    // the same formula.
    auto nuovoTxt = [this](int indice, QWidget *padre) {
        auto *e = new QLineEdit(padre);
        e->setObjectName(u"txt_%1"_s.arg(indice));
        m_txt[indice / 10 - 1] = e;
        return e;
    };
    // The four slots must be there before the first call of nuovoTxt, which assigns by position
    // and does not append.
    m_txt = QList<QLineEdit *>(4, nullptr);

    pilaOpz = new QStackedWidget(this);
    // 0: printer
    FraOpz[0] = new QGroupBox(u"Scelta della stampante:"_s);
    {
        auto *l = new QGridLayout(FraOpz[0]);
        GriPri = griglia(FraOpz[0], {45, 15});
        GriPri->setObjectName(u"GriPri"_s);
        connect(GriPri, &QTableWidget::cellClicked, this, [this] { SceltaStampante(false); });
        l->addWidget(GriPri, 0, 0, 1, 4);
        l->addWidget(new QLabel(u"Cassetto:"_s), 1, 0);
        cboCassetti = new QComboBox(FraOpz[0]);
        cboCassetti->setObjectName(u"cboCassetti"_s);
        // activated reports only a choice made by the user, so filling the list from code does not
        // write to the options. ImpostaCboCassetti calls the handler itself once the list is
        // complete.
        connect(cboCassetti, &QComboBox::activated, this, [this] { cboCassetti_Click(); });
        l->addWidget(cboCassetti, 1, 1);
        l->addWidget(new QLabel(u"Tipo carta:"_s), 1, 2);
        cboTipoCarta = new QComboBox(FraOpz[0]);
        cboTipoCarta->setObjectName(u"cboTipoCarta"_s);
        connect(cboTipoCarta, &QComboBox::activated, this, [this] { cboTipoCarta_Click(); });
        l->addWidget(cboTipoCarta, 1, 3);
        l->addWidget(new QLabel(u"Stampa Pagine da:"_s), 2, 0);
        l->addWidget(nuovoTxt(10, FraOpz[0]), 2, 1);
        l->addWidget(new QLabel(u"a:"_s), 2, 2);
        l->addWidget(nuovoTxt(20, FraOpz[0]), 2, 3);
        CheForzaVert = new QCheckBox(
            u"Forza la stampa in verticale (Da utilizzarsi solo in caso di foglio più grande  dell' A4)"_s, FraOpz[0]);
        CheForzaVert->setObjectName(u"CheForzaVert"_s);
        connect(CheForzaVert, &QCheckBox::clicked, this, [this] {
            ogOpzSta->obForzaVert = CheForzaVert->isChecked();
            VisStaAttuale();
        });
        l->addWidget(CheForzaVert, 3, 0, 1, 4);
        ChePdfAutom = new QCheckBox(u"Nome file Pdf autom."_s, FraOpz[0]);
        ChePdfAutom->setObjectName(u"ChePdfAutom"_s);
        CheInviaEmail = new QCheckBox(u"Invia per Email"_s, FraOpz[0]);
        CheInviaEmail->setObjectName(u"CheInviaEmail"_s);
        ComParIniPE = new QPushButton(u"Par ini Pdf/Email"_s, FraOpz[0]);
        ComParIniPE->setObjectName(u"ComParIniPE"_s);
        l->addWidget(ChePdfAutom, 4, 0);
        l->addWidget(CheInviaEmail, 4, 1);
        l->addWidget(ComParIniPE, 4, 2);
        ComOpz[0]->setText(u"Opzioni"_s);
        ComOpz[0]->setParent(FraOpz[0]);
        // This button is in no layout. Without the explicit hide it would appear in the corner of
        // its frame as soon as the frame is shown.
        ComOpz[0]->hide();
        ComPaperSize = new QPushButton(u"PaperSize"_s, FraOpz[0]);
        ComPaperSize->setObjectName(u"ComPaperSize"_s);
        ComPaperSize->hide();
        connect(ComPaperSize, &QPushButton::clicked, this, [this] { GetPaperList(false); });
    }
    // 1: preview
    FraOpz[1] = new QGroupBox(u"Opzioni di Visualizzazione:"_s);
    {
        auto *l = new QGridLayout(FraOpz[1]);
        l->addWidget(new QLabel(u"Fattore di visualizzazione:"_s), 0, 0);
        labFatt = new QLabel(FraOpz[1]);
        labFatt->setObjectName(u"labFatt"_s);
        l->addWidget(labFatt, 0, 1);
        l->addWidget(new QLabel(u"Memorizza pagine:"_s), 1, 0);
        LabMemVid = new QLabel(FraOpz[1]);
        LabMemVid->setObjectName(u"LabMemVid"_s);
        l->addWidget(LabMemVid, 1, 1);
        ComOpz[1]->setText(u"Cambia"_s);
        l->addWidget(ComOpz[1], 0, 2);
        l->addWidget(new QLabel(u"Stampa Pagine da:"_s), 2, 0);
        l->addWidget(nuovoTxt(30, FraOpz[1]), 2, 1);
        l->addWidget(new QLabel(u"a:"_s), 2, 2);
        l->addWidget(nuovoTxt(40, FraOpz[1]), 2, 3);
    }
    // 2: file
    FraOpz[2] = new QGroupBox(u"Opzioni del file:"_s);
    {
        auto *l = new QGridLayout(FraOpz[2]);
        LabFileName = new QLabel(FraOpz[2]);
        LabFileName->setObjectName(u"LabFileName"_s);
        LabFileForm = new QLabel(FraOpz[2]);
        LabFileForm->setObjectName(u"LabFileForm"_s);
        ComOpz[2]->setText(u"Cambia"_s);
        l->addWidget(LabFileName, 0, 0);
        l->addWidget(LabFileForm, 0, 1);
        l->addWidget(ComOpz[2], 0, 2);
        FraSepCampi = new QGroupBox(u"Separatore campi :"_s, FraOpz[2]);
        auto *ls = new QVBoxLayout(FraSepCampi);
        // The button order must match OpzStampa::separatori(), because the index of the clicked
        // button is used directly as the position in that list. The text qualifiers below depend
        // on qualificatori() in the same way, with position 2 for none.
        gruppoOpzioni(OptSepCampi, {u"Ta&bulatore"_s, u"&Punto e virgola"_s, u"V&irgola"_s, u"Spa&zio"_s},
                      u"OptSepCampi"_s, FraSepCampi, ls, [this](int i) { OptSepCampi_Click(i); });
        FraDelimStr = new QGroupBox(u"Qualificatore testo:"_s, FraOpz[2]);
        auto *ld = new QVBoxLayout(FraDelimStr);
        gruppoOpzioni(OptDelimStr, {u"\" &Doppio apice"_s, u"' &Apice singolo"_s, u"&Nessuno"_s}, u"OptDelimStr"_s,
                      FraDelimStr, ld, [this](int i) { OptDelimStr_Click(i); });
        l->addWidget(FraSepCampi, 1, 0);
        l->addWidget(FraDelimStr, 1, 1);
        CheNumNoForm = new QCheckBox(u"Tolgo il formato nei campi numerici"_s, FraOpz[2]);
        CheNumNoForm->setObjectName(u"CheNumNoForm"_s);
        connect(CheNumNoForm, &QCheckBox::clicked, this, [this] { ogOpzSta->obNumNoForm = CheNumNoForm->isChecked(); });
        l->addWidget(CheNumNoForm, 2, 0, 1, 3);
    }
    // 3: fixed length
    FraOpz[3] = new QGroupBox(u"Opzioni per la stampa / file a lunghezza fissa:"_s);
    {
        auto *l = new QGridLayout(FraOpz[3]);
        GriPorte = griglia(FraOpz[3], {40, 10});
        GriPorte->setObjectName(u"GriPorte"_s);
        connect(GriPorte, &QTableWidget::cellClicked, this, [this] { griPorte_Click(); });
        l->addWidget(GriPorte, 0, 0, 1, 4);
        LabFileStampaFis = new QLabel(FraOpz[3]);
        LabFileStampaFis->setObjectName(u"LabFileStampaFis"_s);
        ComOpz[3]->setText(u"&Nome File"_s);
        l->addWidget(LabFileStampaFis, 1, 0, 1, 3);
        l->addWidget(ComOpz[3], 1, 3);
        // Makes a labelled box for the fixed-length options. These boxes are not entered in m_txt,
        // and that is how eventFilter knows to send them to fissa_LostFocus and not to the
        // page-range code.
        auto campo = [&](const QString &etichetta, const QString &nome, int r, int c) {
            auto *e = new QLineEdit(FraOpz[3]);
            e->setObjectName(nome);
            l->addWidget(new QLabel(etichetta), r, c);
            l->addWidget(e, r, c + 1);
            return e;
        };
        TxtFisColonne = campo(u"Colonne:"_s, u"TxtFisColonne"_s, 2, 0);
        TxtFisRighe = campo(u"Righe per pagina:"_s, u"TxtFisRighe"_s, 2, 2);
        TxtFisMrAlt = campo(u"Righe vuote in alto:"_s, u"TxtFisMrAlt"_s, 3, 0);
        TxtFisMrBas = campo(u"Righe vuote in basso:"_s, u"TxtFisMrBas"_s, 3, 2);
        TxtFisCodIniComp = campo(u"Inizio compresso:"_s, u"TxtFisCodIniComp"_s, 4, 0);
        TxtFisCodFinComp = campo(u"Fine compresso:"_s, u"TxtFisCodFinComp"_s, 4, 2);
        CheFisUtilComp = new QCheckBox(u"Stampo in compresso"_s, FraOpz[3]);
        CheFisUtilComp->setObjectName(u"CheFisUtilComp"_s);
        connect(CheFisUtilComp, &QCheckBox::clicked, this, [this] {
            ogOpzSta->obFisUtilComp = CheFisUtilComp->isChecked();
            VisStaAttuale();
        });
        l->addWidget(CheFisUtilComp, 5, 0, 1, 4);
    }
    // The page order is a contract: the position in the stack equals the output mode kept in
    // oiStaVid (0 printer, 1 preview, 2 file, 3 fixed length), and OptStampaSu_Click uses one
    // index for the frame, the page and the mode.
    for (int i = 0; i < 4; ++i) {
        FraOpz[i]->setObjectName(u"FraOpz_%1"_s.arg(i));
        pilaOpz->addWidget(FraOpz[i]);
    }
    radice->addWidget(pilaOpz);

    LabStaAttuale = new QLabel(this);
    LabStaAttuale->setObjectName(u"LabStaAttuale"_s);
    radice->addWidget(LabStaAttuale);
    auto *lBasso = new QHBoxLayout;
    lBasso->addWidget(new QLabel(u"Stampanti disponibili"_s));
    labTotStamp = new QLabel(this);
    labTotStamp->setObjectName(u"labTotStamp"_s);
    lBasso->addWidget(labTotStamp);
    CheNumPag = new QCheckBox(u"Mess.Numero pagine"_s, this);
    CheNumPag->setObjectName(u"CheNumPag"_s);
    connect(CheNumPag, &QCheckBox::clicked, this,
            [this] { ogOpzSta->ScriviValore(u"MostraNumPag"_s, 12, CheNumPag->isChecked()); });
    lBasso->addWidget(CheNumPag);
    ComUsaDef = new QPushButton(u"Stampante predefinita"_s, this);
    ComUsaDef->setObjectName(u"ComUsaDef"_s);
    connect(ComUsaDef, &QPushButton::clicked, this, [this] { ComUsaDef_Click(); });
    ComSalOpz = new QPushButton(u"Salva op&zioni stampa"_s, this);
    ComSalOpz->setObjectName(u"ComSalOpz"_s);
    connect(ComSalOpz, &QPushButton::clicked, this, [this] { ComSalOpz_Click(); });
    ComCancOpz = new QPushButton(u"Canc. op&zioni stampa"_s, this);
    ComCancOpz->setObjectName(u"ComCancOpz"_s);
    connect(ComCancOpz, &QPushButton::clicked, this, [this] { ComCancOpz_Click(); });
    ComChiudi = new QPushButton(u"&Chiudi"_s, this);
    ComChiudi->setObjectName(u"ComChiudi"_s);
    ComChiudi->setAutoDefault(false);
    connect(ComChiudi, &QPushButton::clicked, this, [this] { chiudi(); });
    for (QPushButton *b : {ComUsaDef, ComSalOpz, ComCancOpz, ComChiudi})
        lBasso->addWidget(b);
    radice->addLayout(lBasso);

    // Both panels are plain children outside any layout. They cover the window only because their
    // geometry is set to its whole area when it is resized or when they are opened.
    PicSalPar = costruisciPannello();
    PicSalPar->hide();
    PicPdfEmail = new PannelloPdfEmail(this);
    PicPdfEmail->hide();
    connect(ComParIniPE, &QPushButton::clicked, this, [this] { ComParIniPE_Click(); });
    pdfAutomatico = new PdfAutomatico(
        ChePdfAutom, CheInviaEmail,
        [](const QString &stampante, OpzStampa &opzioni, bool ripristina) {
            // The call works on a local copy of the name, so whatever it does to that string does
            // not reach the caller.
            QString nome = stampante;
            return Stampanti::ImpostaStampanteOpz(nome, opzioni, ripristina);
        },
        [this] { VisStaAttuale(); }, &eventiPdfSospesi, this);
    // Each showing sets the boxes from the options of the print it is for.
    connect(this, &FrmSceltaStam::attivata, this, [this] {
        // The options must be handed over before Attiva, because Form_Load had set the helper's
        // pointer to null.
        pdfAutomatico->impostaOpzioni(ogOpzSta);
        pdfAutomatico->Attiva();
    });
    // Runs after both panels are built, so that their buttons are included. With auto-default off,
    // none of them becomes the dialog's default button just by receiving the focus.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

// Builds the panel that lists the options that can be saved, each with a tick box and mostly with
// its current value, next to the choice of file and section. The same panel serves for deleting;
// apriPannello changes its captions.
QWidget *FrmSceltaStam::costruisciPannello()
{
    auto *p = new QWidget(this);
    p->setObjectName(u"PicSalPar"_s);
    p->setAutoFillBackground(true);
    auto *l = new QGridLayout(p);
    // Indexed by entry number, not by row. A change in the saving order moves the rows but must
    // leave this table alone.
    static const char16_t *didascalie[25] = {
        u"Dove stampare:",
        u"Forza verticale:",
        u"File di stampa per stampe su file:",
        u"Formato di stampa per stampe su file:",
        u"Path di default:",
        u"Separatore campi per stampe su file:",
        u"Qualificatore testo per stampe su file:",
        u"Tolgo il formato nei campi numerici  per stampe su file:",
        u"Fattore di visualizzazione:",
        u"Memorizza pagine per stampa a video:",
        u"Nome file per stampa fissa:",
        u"Stampa fissa su:",
        u"Righe vuote in alto per stampa fissa:",
        u"Righe vuote in basso per stampa fissa:",
        u"Numero di colonne per stampa fissa:",
        u"Righe per pagina per stampa fissa:",
        u"Sequenza inizio compresso:",
        u"Sequenza fine compresso:",
        u"Stampa in compresso per stampa fissa:",
        u"Nome stampante:",
        u"Porta stampante:",
        u"Cassetto:",
        u"Nome file Pdf autom.",
        u"Invia per Email",
        u"Tipo carta:",
    };
    // Rows in the order the entries are saved; "Tipo carta:" sits under "Cassetto:".
    for (int r = 0; r < OpzStampa::numeroSalvate; ++r) {
        // `r` is the row on screen and `i` the entry number. Tick boxes are stored under `i`,
        // which is what comOk_Click uses to find them again.
        const int i = OpzStampa::ordineSalvate()[r];
        Che[i] = new QCheckBox(p);
        Che[i]->setObjectName(u"Che_%1"_s.arg(i));
        LabDaSalvare[i] = new QLabel(QString::fromUtf16(didascalie[i]), p);
        LabDaSalvare[i]->setObjectName(u"LabDaSalvare_%1"_s.arg(i));
        l->addWidget(Che[i], r, 0);
        l->addWidget(LabDaSalvare[i], r, 1);
        // Value labels are packed more tightly than entries: 0 to 21 keep their own number, 22 and
        // 23 (the two PDF and e-mail switches) have none, and 24, the paper type, takes slot 22.
        // MettiValOpz must write the paper to 22 accordingly.
        const int v = i == 24 ? 22 : i;
        if (i < 22 || i == 24) {
            LabValParam[v] = new QLabel(p);
            LabValParam[v]->setObjectName(u"LabValParam_%1"_s.arg(v));
            l->addWidget(LabValParam[v], r, 2);
        }
    }
    // A frame of two option buttons.
    auto coppia = [p](const QString &titolo, QRadioButton *&primo, const QString &nomePrimo, const QString &testoPrimo,
                      QRadioButton *&secondo, const QString &nomeSecondo, const QString &testoSecondo) {
        // Each pair gets its own group box, because radio buttons exclude each other within one
        // parent; in a common parent, picking the file would clear the choice of section.
        auto *fra = new QGroupBox(titolo, p);
        auto *lf = new QVBoxLayout(fra);
        primo = new QRadioButton(testoPrimo, fra);
        primo->setObjectName(nomePrimo);
        secondo = new QRadioButton(testoSecondo, fra);
        secondo->setObjectName(nomeSecondo);
        lf->addWidget(primo);
        lf->addWidget(secondo);
        return fra;
    };
    FraQualeIni = coppia(u"Dove salvare"_s, OptIniPers, u"OptIniPers"_s, u"Parametri di questo terminale"_s, OptIniStd,
                         u"OptIniStd"_s, u"Parametri comuni a tutti i terminali"_s);
    FraQualeIni->setObjectName(u"FraQualeIni"_s);
    QGroupBox *fraZona = coppia(u"In quale zona parametri"_s, OptSalInStamp, u"OptSalInStamp"_s,
                                u"Solo per questa stampa"_s, OptSalInDef, u"OptSalInDef"_s, u"Nei valori di default"_s);
    l->addWidget(FraQualeIni, 0, 3, 4, 1);
    l->addWidget(fraZona, 4, 3, 4, 1);
    ComSelTutto = new QPushButton(u"Seleziona &tutto"_s, p);
    ComSelTutto->setObjectName(u"ComSelTutto"_s);
    connect(ComSelTutto, &QPushButton::clicked, this, [this] { SelDeselSalOpz(true); });
    ComDeSelTutto = new QPushButton(u"Deseleziona t&utto"_s, p);
    ComDeSelTutto->setObjectName(u"ComDeSelTutto"_s);
    connect(ComDeSelTutto, &QPushButton::clicked, this, [this] { SelDeselSalOpz(false); });
    comOk = new QPushButton(u"&Salvare"_s, p);
    comOk->setObjectName(u"comOk"_s);
    connect(comOk, &QPushButton::clicked, this, [this] { comOk_Click(); });
    ComAnnulla = new QPushButton(u"Annu&lla"_s, p);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { ComAnnulla_Click(); });
    l->addWidget(ComSelTutto, 9, 3);
    l->addWidget(ComDeSelTutto, 10, 3);
    l->addWidget(comOk, 12, 3);
    l->addWidget(ComAnnulla, 13, 3);
    return p;
}

void FrmSceltaStam::resizeEvent(QResizeEvent *e)
{
    // The panels are outside the layout, so they have to be stretched here or a larger window
    // would show the controls beneath them.
    QDialog::resizeEvent(e);
    PicSalPar->setGeometry(rect());
    PicPdfEmail->setGeometry(rect());
}

// ---------------------------------------------------------------- loading

void FrmSceltaStam::Form_Load()
{
    // Brings the window back to a neutral state for the next print. The setChecked calls emit no
    // clicked signal, so nothing here writes to the options, which may still be those of the
    // previous print. All four modes are enabled again because VisDecodOk only ever disables them.
    eventiPdfSospesi = false;
    // Lowering this flag makes the next showEvent emit attivata again.
    m_attivata = false;
    m_codFileNome.clear();
    m_indiceFiltro = 0;
    PicSalPar->hide();
    OptIniPers->setChecked(true);
    OptSalInStamp->setChecked(true);
    for (QRadioButton *b : OptStampaSu)
        b->setEnabled(true);
    OptStampaSu[0]->setChecked(true);
    OptSepCampi[0]->setChecked(true);
    OptDelimStr[0]->setChecked(true);

    m_noCassetti.clear();
    if (statoInstallato() && stato().menu) {
        try {
            m_noCassetti = LeggiParPers(*stato().menu, u"Tutti"_s, u"StampantiNoCassetti"_s, QVariant(QString()))
                               .toString();
        } catch (const ErroreMenu &) {
            m_noCassetti.clear();
        }
    }
    // Commas are put around the list so that ImpostaCboCassetti can search for a whole name:
    // "A1,B2" becomes ",A1,B2,", where ",A1," is found but ",A," is not. The word "tutte" stays
    // bare because it is compared as a whole. Names must be separated by a comma alone, without
    // blanks.
    if (!m_noCassetti.trimmed().isEmpty() && m_noCassetti.compare(u"tutte"_s, Qt::CaseInsensitive) != 0)
        m_noCassetti = u","_s + m_noCassetti + u","_s;
    riempiGriglie();
    PicPdfEmail->hide();
    // Drops the pointer to the previous print's options before the helper prepares itself; the
    // attivata handler supplies the new one.
    pdfAutomatico->impostaOpzioni(nullptr);
    pdfAutomatico->Prepara();
    // Scaled by the print windows' own factor ("StaVid"), once: a window loaded again keeps its
    // scale. A failure leaves it as it is.
    try {
        double fattore = -2;
        Comune::RidimForm(this, false, fattore);
    } catch (...) {
    }
}

void FrmSceltaStam::ComParIniPE_Click()
{
    // Passed again at each opening, since the window can be reused for another print with other
    // options.
    PicPdfEmail->ogOpzSta = ogOpzSta;
    // The panel covers the window: the window grows to show it whole.
    resize(size().expandedTo(PicPdfEmail->sizeHint()));
    PicPdfEmail->setGeometry(rect());
    PicPdfEmail->Apri();
}

// Fills the two grids from two sources: the printer list for GriPri and the installed printers for
// GriPorte. An error in the first leaves its grid empty and does not stop the second.
void FrmSceltaStam::riempiGriglie()
{
    GriPri->setRowCount(0);
    GriPorte->setRowCount(0);
    QStringList nomi, porte;
    try {
        Stampanti::ElencoStampanti(nomi, porte);
    } catch (const std::exception &) {
        // The call may have filled the lists in part before it failed, so both are emptied to keep
        // names and ports in step.
        nomi.clear();
        porte.clear();
    }
    for (int i = 0; i < nomi.size(); ++i)
        aggiungiRiga(GriPri, i, nomi[i], porte.value(i));
    const QList<Stampanti::Stampante> installate = Stampanti::sistema().installate();
    // When the printer list is empty, the count falls back to the number of installed printers.
    labTotStamp->setText(QString::number(nomi.isEmpty() ? installate.size() : nomi.size()));
    // The number written in each row is the position in installate(), and griPorte_Click uses it
    // to find the printer again.
    for (int i = 0; i < installate.size(); ++i)
        aggiungiRiga(GriPorte, i, installate[i].nome, installate[i].porta);
}

// Shows the options in the controls. It answers false, having changed nothing, while a print is
// running; the caller must have set ogOpzSta before.
bool FrmSceltaStam::VisDecodOk()
{
    if (Comlin::statoStampa() == 1) {
        frmMsgCom::msg(u"C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa"_s);
        return false;
    }
    OpzStampa &o = *ogOpzSta;
    ImpostaCboCassetti();
    ImpostaCboTipoCarta();
    VisStaAttuale();
    for (int i = 0; i < 4; ++i)
        if (o.StaVidEsclusa(i))
            OptStampaSu[i]->setEnabled(false);
    // A stored mode outside 0 to 3 is brought to the nearest valid one, so 7 becomes 3. The
    // handler called below writes the corrected mode back into the options and brings the right
    // page to the front, which setChecked alone would not do.
    const int modo = std::clamp(o.oiStaVid, 0, 3);
    OptStampaSu[modo]->setChecked(true);
    OptStampaSu_Click(modo);
    CheForzaVert->setChecked(o.obForzaVert);
    // The page-count box shows this print's own value.
    CheNumPag->setChecked(o.Valore(u"MostraNumPag"_s).toBool());
    txt(10)->setText(testoPagina(valoreIntero(o, u"PaginaDa"_s)));
    txt(20)->setText(testoPagina(valoreIntero(o, u"PaginaA"_s)));
    VisOpzVideo();
    VisOpzFile();
    VisOpzFissa();
    return true;
}

void FrmSceltaStam::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    PicSalPar->setGeometry(rect());
    // A window can be shown several times, for instance after being hidden; attivata goes out only
    // at the first showing after each Form_Load, so the PDF boxes are not set again in between.
    if (!m_attivata) {
        m_attivata = true;
        emit attivata();
    }
}

void FrmSceltaStam::VisStaAttuale()
{
    // The helper's callback also ends up here, and it can be called while no options are set,
    // hence the test.
    if (ogOpzSta)
        LabStaAttuale->setText(ogOpzSta->DescStampante(Stampanti::StampanteCorrente().nome));
}

void FrmSceltaStam::OptStampaSu_Click(int indice)
{
    // Leaves only the chosen mode's frame enabled, brings its page forward and records the mode.
    // obScelVideo is raised here for the preview; it is lowered in ComOpz_Click by the buttons of
    // the other modes.
    for (QGroupBox *f : FraOpz)
        f->setEnabled(false);
    FraOpz[indice]->setEnabled(true);
    pilaOpz->setCurrentIndex(indice);
    if (indice == 1)
        ogOpzSta->obScelVideo = true;
    ogOpzSta->oiStaVid = indice;
    VisStaAttuale();
}

// ---------------------------------------------------------------- preview, file, fixed length

void FrmSceltaStam::VisOpzVideo()
{
    const OpzStampa &o = *ogOpzSta;
    // The factor is stored as a fraction and shown as a percentage: 0.75 appears as 75.
    labFatt->setText(QString::number(static_cast<int>(Funzioni::Arrotonda(o.ofFatt * 100.0, u"A"_s, 1))));
    LabMemVid->setText(o.oiMemVid == 1 ? u"Si"_s : u"No"_s);
    txt(30)->setText(testoPagina(valoreIntero(o, u"PaginaDa"_s)));
    txt(40)->setText(testoPagina(valoreIntero(o, u"PaginaA"_s)));
}

void FrmSceltaStam::VisOpzFile()
{
    OpzStampa &o = *ogOpzSta;
    LabFileName->setText(o.osFileName);
    LabFileForm->setText(o.DescFormato(o.oiFileForm));
    if (o.oiFileForm == 1) {
        FraSepCampi->setEnabled(true);
        FraDelimStr->setEnabled(true);
    } else {
        // Comes before the separator and the qualifier are read below, so that the buttons reflect
        // any change it makes to them.
        o.AggFormato();
    }
    CheNumNoForm->setEnabled(o.oiFileForm == 1 || o.oiFileForm == 2);
    // A separator that is not in the list gives -1 and leaves the buttons alone. The handler runs
    // only when the selection really changes.
    const qsizetype s = OpzStampa::separatori().indexOf(o.osSepCampi);
    if (s >= 0 && !OptSepCampi[s]->isChecked()) {
        OptSepCampi[s]->setChecked(true);
        OptSepCampi_Click(static_cast<int>(s));
    }
    // An empty qualifier means none and is mapped to the third button directly, without searching
    // the list.
    const qsizetype d = o.osDelimStr.isEmpty() ? 2 : OpzStampa::qualificatori().indexOf(o.osDelimStr);
    if (d >= 0 && !OptDelimStr[d]->isChecked()) {
        OptDelimStr[d]->setChecked(true);
        OptDelimStr_Click(static_cast<int>(d));
    }
    CheNumNoForm->setChecked(o.obNumNoForm);
}

void FrmSceltaStam::VisOpzFissa()
{
    // Only displays. The values go back into the options through fissa_LostFocus when a box is
    // left, and through the clicked handler of the tick box.
    const OpzStampa &o = *ogOpzSta;
    CheFisUtilComp->setChecked(o.obFisUtilComp);
    TxtFisMrAlt->setText(QString::number(o.oiFisMrAlt));
    TxtFisMrBas->setText(QString::number(o.oiFisMrBas));
    TxtFisRighe->setText(QString::number(o.oiFisRighe));
    TxtFisColonne->setText(QString::number(o.oiFisColonne));
    TxtFisCodFinComp->setText(o.osFisCodFinComp);
    TxtFisCodIniComp->setText(o.osFisCodIniComp);
    LabFileStampaFis->setText(o.osFisFileName);
}

void FrmSceltaStam::OptSepCampi_Click(int indice)
{
    ogOpzSta->osSepCampi = OpzStampa::separatori()[indice];
    VisStaAttuale();
}

void FrmSceltaStam::OptDelimStr_Click(int indice)
{
    ogOpzSta->osDelimStr = OpzStampa::qualificatori()[indice];
    VisStaAttuale();
}

void FrmSceltaStam::ComOpz_Click(int indice)
{
    // Handles the option button of each mode; `indice` is the output mode it belongs to.
    OpzStampa &o = *ogOpzSta;
    switch (indice) {
    case 0:
        o.obScelVideo = false;
        break;
    case 1: {
        if (o.ofFatt == 0)
            o.ofFatt = 1;
        const double ris = fattoreSchermo();
        // The stored factor includes the screen factor, which is divided out for the user and
        // multiplied back in afterwards. With a stored 1.5 and a screen factor of 1.25 the window
        // opens at 1.5 / 1.25 * 100 = 120; confirming 120 stores 1.2 * 1.25 = 1.5 again.
        int percento = ris > 0 ? static_cast<int>(Funzioni::Arrotonda(o.ofFatt / ris * 100.0, u"A"_s, 1))
                               : static_cast<int>(std::floor(o.ofFatt * 100.0));
        // The scroll bar takes 50 … 180: an extreme stored factor starts at the nearest end.
        percento = std::clamp(percento, 50, 180);
        bool memorizza = o.oiMemVid == 1;
        if (finestraZoom()(this, percento, memorizza)) {
            o.ofFatt = static_cast<float>(ris > 0 ? Funzioni::Arrotonda(percento / 100.0 * ris, u"A"_s, 1, -4)
                                                  : percento / 100.0);
            o.oiMemVid = memorizza ? 1 : 0;
        }
        o.obScelVideo = true;
        VisOpzVideo();
        break;
    }
    case 2: {
        o.obScelVideo = false;
        // The spreadsheet is written by the program itself, so its format is always offered.
        const QString filtro = u"Formato Excel|*.xlsx|Compatibile Excel|*.csv;*.txt|Testo|*.txt"_s;
        if (const auto nome = dialogoFile()(this, TitoloFile, o.osPathDefault, m_codFileNome, filtro, m_indiceFiltro))
            m_codFileNome = *nome;
        o.osFileName = m_codFileNome;
        // Translates the position of the filter into the format number, so the cases must follow
        // the order of the captions in `filtro`: the first filter gives format 2, the second 0,
        // the third 1. With 0, when no filter has been chosen since the load, the format stays as
        // it is.
        switch (m_indiceFiltro) {
        case 1: o.oiFileForm = 2; break;
        case 2: o.oiFileForm = 0; break;
        case 3: o.oiFileForm = 1; break;
        default: break;
        }
        VisOpzFile();
        VisStaAttuale();
        break;
    }
    case 3: {
        o.obScelVideo = false;
        // A local filter number, because this dialog offers a single filter and must not disturb
        // the one remembered for mode 2.
        int indiceFiltro = 1;
        if (const auto nome = dialogoFile()(this, TitoloFile, o.osPathDefault, m_codFileNome, u"Testo|*.txt"_s,
                                            indiceFiltro))
            m_codFileNome = *nome;
        o.osFisFileName = m_codFileNome;
        LabFileStampaFis->setText(o.osFisFileName);
        // 0 marks the destination as a file; destinazioneFissa stores -1 when it is a printer.
        o.oiFisStampante = 0;
        VisStaAttuale();
        break;
    }
    default:
        break;
    }
}

void FrmSceltaStam::txt_GotFocus(QLineEdit *box)
{
    // Prepares a page box for typing over. A box showing the error colour keeps it, so the mark
    // does not disappear just because the user returns to the field; fixed colours stand in when
    // no program state is installed.
    box->selectAll();
    if (Funzioni::ColoreSfondo(box) != QColor::fromRgba(statoInstallato() ? stato().colErrore : 0xFFFF0000u))
        Funzioni::ImpColoreSfondo(box, QColor::fromRgba(statoInstallato() ? stato().colFocus : 0xFF80FFFFu));
    box->setProperty("Tag", box->text());
}

void FrmSceltaStam::txt_LostFocus(int indice)
{
    // `indice` must be 10, 20, 30 or 40: for other numbers txt() gives null, and the pointer is
    // used without a test.
    QLineEdit *box = txt(indice);
    Funzioni::EsciCampo(box, Funzioni::TipoCampo::Valuta, u"#"_s);
    // Read after EsciCampo, so that any change it makes to the text is taken into account.
    const int n = intero(box->text());
    ogOpzSta->ScriviValore(indice == 10 || indice == 30 ? u"PaginaDa"_s : u"PaginaA"_s, 12, n);
    // The printer page and the preview page show the same range, so each box has a twin: 10 with
    // 30 (first page) and 20 with 40 (last page). Leaving 30 with "5" stores PaginaDa = 5 and puts
    // "5" into box 10, together with the background, so an error mark shows in both.
    QLineEdit *gemello = txt(indice <= 20 ? indice + 20 : indice - 20);
    gemello->setText(box->text());
    Funzioni::ImpColoreSfondo(gemello, Funzioni::ColoreSfondo(box));
}

void FrmSceltaStam::fissa_LostFocus(QLineEdit *box)
{
    // Stores the one fixed-length value whose box was left. eventFilter sends every line edit
    // outside m_txt here, so a box that matches none of these is simply ignored. Unreadable
    // numbers are stored as 0.
    OpzStampa &o = *ogOpzSta;
    if (box == TxtFisCodIniComp)
        o.osFisCodIniComp = box->text();
    else if (box == TxtFisCodFinComp)
        o.osFisCodFinComp = box->text();
    else if (box == TxtFisColonne)
        o.oiFisColonne = intero(box->text());
    else if (box == TxtFisRighe)
        o.oiFisRighe = intero(box->text());
    else if (box == TxtFisMrAlt)
        o.oiFisMrAlt = intero(box->text());
    else if (box == TxtFisMrBas)
        o.oiFisMrBas = intero(box->text());
}

// ---------------------------------------------------------------- keys and closing

bool FrmSceltaStam::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    // The handlers below use ogOpzSta without testing it, so until options are set all events take
    // the normal path. Widgets that live in another window are left alone too.
    if (!w || w->window() != this || !ogOpzSta)
        return QDialog::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Swallowed, so that the Escape key does not close the dialog.
        if (k->key() == Qt::Key_Escape)
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Only Ctrl and Alt are looked at. The Enter key of the numeric pad carries a modifier
            // of its own, which must not make it count as a combination.
            const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            if (m) {
                // Ctrl+Enter or Alt+Enter in the printer grid chooses its row.
                if (obj == GriPri || obj == GriPri->viewport())
                    SceltaStampante(false);
                // Outside the printer grid the combination is not consumed and goes on to the
                // control.
                return obj == GriPri || obj == GriPri->viewport();
            }
            // Plain Enter moves to the next control and Shift+Enter to the previous one, as Tab
            // would.
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (auto *e = qobject_cast<QLineEdit *>(obj); e && m_txt.contains(e))
            txt_GotFocus(e);
        break;
    case QEvent::FocusOut:
        if (auto *e = qobject_cast<QLineEdit *>(obj)) {
            // Turns the position back into the box number, the reverse of txt(): position 2 gives
            // (2 + 1) * 10 = 30.
            if (m_txt.contains(e))
                txt_LostFocus(static_cast<int>(m_txt.indexOf(e) + 1) * 10);
            else
                fissa_LostFocus(e);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (obj == Fra0)
            ogOpzSta->obFraDoppioClic = true;
        break;
    default:
        break;
    }
    // Focus events are not consumed, so the line edits still do their own work, such as showing
    // the cursor.
    return QDialog::eventFilter(obj, ev);
}

bool FrmSceltaStam::Form_Unload()
{
    // Checks the options before closing; false keeps the window open after a message. Modes 2 and
    // 3 each require their own file name.
    const OpzStampa &o = *ogOpzSta;
    if (o.oiStaVid == 2 && o.osFileName.isEmpty()) {
        frmMsgCom::msg(MsgNomeFile);
        return false;
    }
    if (o.oiStaVid == 3 && o.osFisFileName.isEmpty()) {
        frmMsgCom::msg(MsgNomeFile);
        return false;
    }
    // An empty box counts as 0, so two empty boxes pass, while a first page of 5 with an empty
    // last page is refused because 5 > 0.
    if (valoreIntero(o, u"PaginaDa"_s) > valoreIntero(o, u"PaginaA"_s)) {
        frmMsgCom::msg(u"Selezione Pagina Da maggiore di Pagina A"_s);
        return false;
    }
    return true;
}

void FrmSceltaStam::chiudi()
{
    // A field being left writes its value before the checks read it.
    if (QWidget *f = focusWidget())
        f->clearFocus();
    // With no options set there is nothing to check, and the window closes directly.
    if (ogOpzSta && !Form_Unload())
        return;
    // The base class is called by name because accept() and reject() of this class both lead back
    // here; calling either would never end.
    QDialog::done(QDialog::Accepted);
    emit unloaded();
}

// Qt calls reject() when the window is closed from its title bar, so that route passes the same
// checks. Whichever way it is closed, the dialog's result is Accepted.
void FrmSceltaStam::reject() { chiudi(); }
void FrmSceltaStam::accept() { chiudi(); }

// ---------------------------------------------------------------- printer, bin and paper

QString FrmSceltaStam::stampanteLista(int *cartaAttuale) const
{
    // Name of the printer whose bins and papers are to be listed: the one in the options, or the
    // current printer when that name is blank. `cartaAttuale` may be null; it receives -1 when the
    // named printer is not found, so that no paper gets marked as current.
    const OpzStampa &o = *ogOpzSta;
    if (o.osNomeStampante.trimmed().isEmpty()) {
        const Stampanti::Stampante c = Stampanti::StampanteCorrente();
        if (cartaAttuale)
            *cartaAttuale = c.cartaAttuale;
        return c.nome;
    }
    if (cartaAttuale) {
        const auto s = Stampanti::TrovaStampante(o.osNomeStampante);
        *cartaAttuale = s ? s->cartaAttuale : -1;
    }
    return o.osNomeStampante;
}

void FrmSceltaStam::ImpostaCboCassetti()
{
    Comune::ClessidraAccesa clessidra;
    const QString nome = stampanteLista(nullptr);
    cboCassetti->clear();
    cboCassetti->addItem(VoceDefault);
    int scelta = 0;
    // For printers in this list, or for all of them with "tutte", the bins are not queried and the
    // list keeps only its default item.
    const bool senza = m_noCassetti.compare(u"tutte"_s, Qt::CaseInsensitive) == 0 ||
                       m_noCassetti.contains(u","_s + nome + u","_s, Qt::CaseInsensitive);
    if (!senza) {
        try {
            const int voluto = valoreIntero(*ogOpzSta, u"NumCassetto"_s);
            for (const Stampanti::Voce &v : Stampanti::sistema().cassetti(nome)) {
                // Padded to six places so that the numbers line up. numeroVoce later reads the
                // number back from this text, so it must stay in front of the first dash.
                cboCassetti->addItem(QString::number(v.numero).rightJustified(6, u' ') + u" - "_s + v.nome);
                if (v.numero == voluto)
                    scelta = cboCassetti->count() - 1;
            }
        } catch (const std::exception &e) {
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
    cboCassetti->setCurrentIndex(scelta);
    // Writes the selection back. If the printer lacks the stored bin, the default item is selected
    // and NumCassetto becomes 0, so a number from another printer does not survive.
    cboCassetti_Click();
}

void FrmSceltaStam::ImpostaCboTipoCarta()
{
    Comune::ClessidraAccesa clessidra;
    GetPaperList(true);
}

void FrmSceltaStam::GetPaperList(bool pbSettaCbo)
{
    // Serves two purposes with one query: with true it fills the paper list and selects the stored
    // type, with false it only shows the papers in a message.
    int attuale = -1;
    const QString nome = stampanteLista(&attuale);
    QList<Stampanti::Voce> carte;
    try {
        carte = Stampanti::sistema().carte(nome);
    } catch (const std::exception &e) {
        // After the message the paper list and the stored paper type stay as they were.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    QStringList voci;
    // The mark for the current paper goes after the name, where it cannot disturb the number that
    // numeroVoce reads from the front.
    for (const Stampanti::Voce &v : carte)
        voci << QString::number(v.numero) + u" - "_s + v.nome + (v.numero == attuale ? u" (ATTUALE)"_s : QString());
    if (!pbSettaCbo) {
        QString t = u"Formati disponibili "_s;
        for (const QString &v : voci)
            t += u"\r\n"_s + v;
        frmMsgCom::msg(t);
        return;
    }
    cboTipoCarta->clear();
    cboTipoCarta->addItem(VoceDefault);
    const int voluto = valoreIntero(*ogOpzSta, u"NumTipoCarta"_s);
    int scelta = 0;
    for (int i = 0; i < voci.size(); ++i) {
        cboTipoCarta->addItem(voci[i]);
        // `voci` and `carte` run in parallel, while the list has the default item in front, hence
        // the 1 added: the first paper is item 1.
        if (carte[i].numero == voluto)
            scelta = i + 1;
    }
    cboTipoCarta->setCurrentIndex(scelta);
    cboTipoCarta_Click();
}

void FrmSceltaStam::cboCassetti_Click()
{
    // Item 0 is the default and -1 means nothing is selected; both store 0 without parsing the
    // text.
    const int i = cboCassetti->currentIndex();
    ogOpzSta->ScriviValore(u"NumCassetto"_s, 12, i <= 0 ? 0 : numeroVoce(cboCassetti->currentText()));
    VisStaAttuale();
}

void FrmSceltaStam::cboTipoCarta_Click()
{
    const int i = cboTipoCarta->currentIndex();
    ogOpzSta->ScriviValore(u"NumTipoCarta"_s, 12, i <= 0 ? 0 : numeroVoce(cboTipoCarta->currentText()));
    VisStaAttuale();
}

void FrmSceltaStam::SceltaStampante(bool pbPredefinita)
{
    OpzStampa &o = *ogOpzSta;
    QString pred, mancante, porta;
    if (pbPredefinita)
        Stampanti::LeggiStampantePred(pred, mancante, porta);
    // Bin and paper numbers belong to the printer being left and mean nothing for another one, so
    // they return to the default before the lists are rebuilt below.
    o.ScriviValore(u"NumCassetto"_s, 12, 0);
    o.ScriviValore(u"NumTipoCarta"_s, 12, 0);
    if (pbPredefinita) {
        // An empty name stands for the current printer, as stampanteLista reads it; only the port
        // is recorded.
        o.osNomeStampante.clear();
        o.osNomePorta = porta;
    } else {
        const int r = GriPri->currentRow();
        if (r < 0)
            return;
        const QString nome = GriPri->item(r, 1)->text();
        const QString portaRiga = GriPri->item(r, 2)->text();
        // When the check fails, the assignments of name and port below are skipped.
        if (!Stampanti::VerificaStampante(nome, true, o.osNomeStampante))
            return;
        o.osNomeStampante = nome;
        o.osNomePorta = portaRiga;
    }
    // Choosing a printer by hand ends the automatic PDF name, and with it the sending by e-mail,
    // provided the PDF printer set in the menu is found. Only the exact value "S" selects the
    // first of the two printer names.
    if (ChePdfAutom->isChecked()) {
        QString usa995;
        if (statoInstallato() && stato().menu) {
            try {
                usa995 = stato().menu->LeggiVar(u"UsaPdf995"_s, QString()).toString();
            } catch (const ErroreMenu &) {
                usa995.clear();
            }
        }
        const QString pdf = usa995 == u"S"_s ? u"PDF995"_s : u"PDFCreator"_s;
        if (Stampanti::TrovaStampante(pdf)) {
            // The PDF helper holds a pointer to this flag. It is up while the boxes are changed
            // from code, so that the change is not taken for a user's choice, and must come down
            // again afterwards.
            eventiPdfSospesi = true;
            ChePdfAutom->setChecked(false);
            o.ScriviValore(u"PdfAutomAbil"_s, 12, false);
            CheInviaEmail->setChecked(false);
            CheInviaEmail->setEnabled(false);
            o.ScriviValore(u"EmailInvia"_s, 12, false);
            eventiPdfSospesi = false;
        }
    }
    // The lists still show what the former printer offered; rebuilding them also stores a valid
    // bin and paper.
    ImpostaCboCassetti();
    ImpostaCboTipoCarta();
    VisStaAttuale();
}

void FrmSceltaStam::ComUsaDef_Click()
{
    OpzStampa &o = *ogOpzSta;
    // Preview and file output use no printer, so the button does nothing there. In mode 3 the
    // default printer becomes the fixed-length destination; in mode 0 it becomes the printer of
    // this print.
    const int modo = o.oiStaVid;
    if (modo == 1 || modo == 2)
        return;
    QString nome, mancante, porta;
    if (modo == 3) {
        const auto s = Stampanti::LeggiStampantePred(nome, mancante, porta);
        if (!s) {
            Stampanti::AvvisoStampantePred(u"FisFileName"_s, mancante, o.CodStampa);
            return;
        }
        // A network printer is addressed by its name, a local one by its port. griPorte_Click
        // follows the same rule.
        destinazioneFissa(Stampanti::StampanteDiRete(*s) ? s->nome : s->porta);
        return;
    }
    try {
        // click() is used and not setChecked, because only a click emits the signal for user
        // actions.
        if (ChePdfAutom->isChecked()) {
            // Its own handler puts the saved or default printer back.
            ChePdfAutom->click();
            return;
        }
        if (!Stampanti::RipristinaStampantePred(nome, mancante, porta)) {
            Stampanti::AvvisoStampantePred(u"NomeStampante"_s, mancante, o.CodStampa);
            return;
        }
        SceltaStampante(true);
    } catch (const std::exception &) {
        // A failure here leaves the options as they were.
    }
}

void FrmSceltaStam::destinazioneFissa(const QString &destinazione)
{
    // Sets a printer as the fixed-length destination. The name goes into the same field as a file
    // name, so oiFisStampante = -1 is what tells the two apart.
    OpzStampa &o = *ogOpzSta;
    o.osFisFileName = destinazione;
    LabFileStampaFis->setText(destinazione);
    o.oiFisStampante = -1;
    VisStaAttuale();
}

void FrmSceltaStam::griPorte_Click()
{
    const int r = GriPorte->currentRow();
    if (r < 0)
        return;
    // The installed printers are read again, and the list may have become shorter since the grid
    // was filled; the bounds test below covers that.
    const QList<Stampanti::Stampante> installate = Stampanti::sistema().installate();
    const int i = GriPorte->item(r, 0)->text().toInt();
    if (i < 0 || i >= installate.size())
        return;
    const Stampanti::Stampante &s = installate[i];
    destinazioneFissa(Stampanti::StampanteDiRete(s) ? s.nome : s.porta);
}

// ---------------------------------------------------------------- options panel

void FrmSceltaStam::apriPannello(bool cancella)
{
    // Remembered for comOk_Click, which has one button for both saving and deleting.
    m_cancella = cancella;
    MettiValOpz();
    // Every entry starts ticked, so confirming at once acts on all of them.
    SelDeselSalOpz(true);
    PicSalPar->setGeometry(rect());
    PicSalPar->show();
    PicSalPar->raise();
    FraQualeIni->setTitle(cancella ? u"Dove cancellare"_s : u"Dove salvare"_s);
    comOk->setText(cancella ? u"&Cancellare"_s : u"&Salvare"_s);
}

void FrmSceltaStam::SelDeselSalOpz(bool pbSelez)
{
    // The array is walked without a null test, so ordineSalvate() must cover every slot when the
    // panel is built.
    for (QCheckBox *c : Che)
        c->setChecked(pbSelez);
}

void FrmSceltaStam::MettiValOpz()
{
    const OpzStampa &o = *ogOpzSta;
    static const QStringList modi = {u"Stampante"_s, u"Video"_s, u"File"_s, u"Fissa"_s};
    auto siNo = [](bool b) { return b ? u"Sì"_s : u"No"_s; };
    // value() gives an empty text for a mode outside the list, so a bad number does no harm here.
    LabValParam[0]->setText(modi.value(o.oiStaVid));
    LabValParam[1]->setText(siNo(o.obForzaVert));
    LabValParam[2]->setText(o.osFileName);
    LabValParam[3]->setText(o.DescFormato(o.oiFileForm));
    // Shows the folder of the file last chosen in this window, or the default path when none has
    // been chosen.
    const QString cartella = Funzioni::DirFile(m_codFileNome);
    LabValParam[4]->setText(cartella.trimmed().isEmpty() ? o.osPathDefault : cartella);
    // A tab or a blank would be invisible in the label, so these two are shown by name.
    LabValParam[5]->setText(o.osSepCampi == u"\t"_s ? u"Tab"_s : o.osSepCampi == u" "_s ? u"Spazio"_s : o.osSepCampi);
    LabValParam[6]->setText(o.osDelimStr);
    LabValParam[7]->setText(siNo(o.obNumNoForm));
    LabValParam[8]->setText(QString::number(o.fattSalvato(fattoreSchermo())).replace(u'.', u','));
    LabValParam[9]->setText(QString::number(o.oiMemVid));
    LabValParam[10]->setText(o.osFisFileName);
    LabValParam[11]->setText(o.oiFisStampante == -1 ? u"Vero"_s : u"Falso"_s);
    LabValParam[12]->setText(QString::number(o.oiFisMrAlt));
    LabValParam[13]->setText(QString::number(o.oiFisMrBas));
    LabValParam[14]->setText(QString::number(o.oiFisColonne));
    LabValParam[15]->setText(QString::number(o.oiFisRighe));
    LabValParam[16]->setText(o.osFisCodIniComp);
    LabValParam[17]->setText(o.osFisCodFinComp);
    LabValParam[18]->setText(siNo(o.obFisUtilComp));
    LabValParam[19]->setText(o.osNomeStampante);
    LabValParam[20]->setText(o.osNomePorta);
    const int cassetto = valoreIntero(o, u"NumCassetto"_s);
    const int carta = valoreIntero(o, u"NumTipoCarta"_s);
    LabValParam[21]->setText(cassetto > 0 ? QString::number(cassetto) : u"Default"_s);
    // Slot 22 belongs to the paper type, whose tick box has number 24; see the numbering in
    // costruisciPannello.
    LabValParam[22]->setText(carta > 0 ? QString::number(carta) : u"Default"_s);
}

void FrmSceltaStam::comOk_Click()
{
    const OpzStampa &o = *ogOpzSta;
    const bool terminale = OptIniPers->isChecked();
    // Two independent choices decide where to write: this terminal's file or the common one, and
    // within it the section of this print or the section of default values.
    const QString file = statoInstallato() ? (terminale ? stato().gsFileIni : stato().gsFileIniBase) : QString();
    const QString sezione = OptSalInDef->isChecked() ? OpzStampa::sezioneDefault() : o.CodStampa;
    const bool tutte = std::all_of(Che.begin(), Che.end(), [](const QCheckBox *c) { return c->isChecked(); });
    // With every entry ticked, this terminal's section is removed in one call. In the common file
    // the entries are always removed one by one, so keys of that section outside this list are
    // kept.
    if (m_cancella && terminale && tutte) {
        Comune::ScriviIni(sezione, QString(), QString(), false, true, 1, true, false, file);
        PicSalPar->hide();
        return;
    }
    const double ris = fattoreSchermo();
    for (int voce : OpzStampa::ordineSalvate()) {
        if (!Che[voce]->isChecked())
            continue;
        // No value means that the key is to be removed. That holds for every ticked entry when
        // deleting, and when saving for an entry that has nothing to store, so an old value does
        // not remain in the file.
        const std::optional<QString> valore = m_cancella ? std::nullopt : o.valoreSalvato(voce, ris);
        if (valore)
            Comune::ScriviIni(sezione, OpzStampa::chiaveSalvata(voce), *valore, false, true, 1, false, false, file);
        else
            Comune::ScriviIni(sezione, OpzStampa::chiaveSalvata(voce), QString(), false, true, 1, false, true, file);
    }
    PicSalPar->hide();
}

// Only hides the panel: the ticks are not evaluated and the file is not written. apriPannello sets
// everything afresh the next time.
void FrmSceltaStam::ComAnnulla_Click() { PicSalPar->hide(); }
