/*
 * Gives the windows their common work on controls: reading values, painting backgrounds, checking
 * what was typed, formatting grids and showing windows. The background colour is itself the record
 * of an error: the exit checks paint it, EntraCampo leaves it in place, and VerCampiForm counts
 * the numbered controls that still show it. EntraCampo and EsciCampo are a pair, the first storing
 * on the box the normal colour that the second gives back. The default colours and the decimal
 * separator come from the program's shared state, read at each use.
 */
#include "suite/ui/FunzioniUi.h"

#include "suite/core/Errori.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/FunzioniDate.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/NumeroTesto.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace Funzioni {

namespace {

const char *const kColNormale = "Funzioni.colNormale";
const char *const kCaricata = "Funzioni.caricata";

// Compares the 8-bit channels, since QColor's own equality also looks at how a colour was
// specified. An invalid colour equals nothing, not even another invalid one.
bool stessoColore(const QColor &a, const QColor &b)
{
    return a.isValid() && b.isValid() && a.rgba() == b.rgba();
}

bool tipoNumerico(TipoCampo tipo)
{
    return tipo >= TipoCampo::Byte && tipo <= TipoCampo::Doppio;
}

QString codiceVoce(const QString &voce)
{
    // "12 - Contanti" gives "12"; an entry without a hyphen gives its whole text, trimmed.
    return voce.section(u'-', 0, 0).trimmed();
}

// The colour EsciCampo gives back to a box whose value is right.
QColor coloreNormale(const QWidget *box)
{
    const QColor c = box->property(kColNormale).value<QColor>();
    return c.isValid() ? c : stato().colNormale;
}

// ---- grid formats ----

// A date format written the suite's way ("dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss") as a Qt format:
// an "m" run is the month unless it follows an hour, then it is the minutes.
QString formatoQt(const QString &formato)
{
    // "dd/mm/yyyy hh:mm:ss" becomes "dd/MM/yyyy hh:mm:ss": the first "mm" follows a d, the second
    // an h. Separators leave ultimaLettera alone, so the colon does not hide the hour.
    QString out;
    QChar ultimaLettera;
    for (qsizetype i = 0; i < formato.size();) {
        const QChar c = formato[i];
        qsizetype j = i;
        while (j < formato.size() && formato[j] == c)
            ++j;
        const qsizetype n = j - i;
        const QChar l = c.toLower();
        if (l == u'm')
            out += QString(n, ultimaLettera == u'h' ? u'm' : u'M');
        else if (l == u'n')
            out += QString(n, u'm');
        else
            out += QString(n, c);
        if (c.isLetter())
            ultimaLettera = l;
        i = j;
    }
    return out;
}

// An ISO date or date-time text as the database gives it ("2026-03-12", "2026-03-12 10:30:00").
QDateTime dataIso(const QString &s)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that matched nothing read as 0, so a date alone becomes midnight. "2026-02-30" passes
    // the pattern and is stopped by isValid().
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}

QDateTime comeData(const QVariant &v)
{
    // ISO text counts as a date too, so the delegate shows and edits it like a real date value.
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QString: return dataIso(v.toString());
    default: return {};
    }
}

bool numeroDecimale(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool numeroIntero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Shows a cell by the type of its value, tried in the order date, decimal, integer, text. A date
// is edited in a plain text line and checked by VerData; other values keep Qt's standard editors.
class DelegatoFormati : public QStyledItemDelegate {
public:
    DelegatoFormati(QObject *parent, bool unaRiga, const QString &formatoData)
        : QStyledItemDelegate(parent), m_unaRiga(unaRiga), m_formatoData(formatoQt(formatoData))
    {
    }

    QString displayText(const QVariant &v, const QLocale &locale) const override
    {
        if (v.isNull())
            return {};
        const QDateTime dt = comeData(v);
        if (dt.isValid()) {
            // Exactly midnight is taken as a date without a time; 10:30 adds "10:30:00" after the
            // date.
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(m_formatoData);
            return dt.date().toString(m_formatoData) + u' ' + dt.time().toString(QStringLiteral("hh:mm:ss"));
        }
        if (numeroDecimale(v)) {
            // Binary noise goes first, so 0.1 + 0.2 shows as 0,3.
            const double d = std::round(v.toDouble() * 1e9) / 1e9;
            return QLocale(QLocale::Italian, QLocale::Italy).toString(d, 'f', QLocale::FloatingPointShortest);
        }
        if (numeroIntero(v))
            return QString::number(v.toLongLong());
        if (m_unaRiga && v.typeId() == QMetaType::QString) {
            QString s = v.toString();
            // The pair goes first: replacing single characters would leave two spaces for one
            // "\r\n".
            s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            s.replace(u'\n', u' ').replace(u'\r', u' ');
            return s;
        }
        return QStyledItemDelegate::displayText(v, locale);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (comeData(index.data(Qt::EditRole)).isValid())
            return new QLineEdit(parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QDateTime dt = comeData(index.data(Qt::EditRole));
        if (auto *box = qobject_cast<QLineEdit *>(editor); box && dt.isValid()) {
            box->setText(dt.date().toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The old value tells whether this is a date cell and which type the new value must have,
        // so it is read before anything is written.
        const QVariant prima = index.data(Qt::EditRole);
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (!box || !comeData(prima).isValid()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString testo = box->text();
        const int stato = VerData(testo);
        if (stato == DataVuota) {
            model->setData(index, QVariant(prima.metaType()), Qt::EditRole);
            return;
        }
        if (stato == DataNonValida || stato == DataIllegibile)
            return;
        // VerData has already rewritten testo, so one format is enough here. The cell keeps its
        // type: one that held ISO text gets "2026-03-12" back.
        const QDate d = QDate::fromString(testo, QStringLiteral("dd/MM/yyyy"));
        QVariant nuovo;
        if (prima.typeId() == QMetaType::QDate)
            nuovo = d;
        else if (prima.typeId() == QMetaType::QDateTime)
            nuovo = QDateTime(d, QTime(0, 0));
        else
            nuovo = d.toString(Qt::ISODate);
        model->setData(index, nuovo, Qt::EditRole);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // This follows the base call, which sets the alignment the model asks for. Numbers held as
        // text are not moved.
        const QVariant v = index.data(Qt::DisplayRole);
        if (numeroDecimale(v) || numeroIntero(v))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    bool m_unaRiga;
    QString m_formatoData;
};

}  // namespace

// ---- values and colours ----

QVariant ValoreControllo(const QWidget *w)
{
    if (!w)
        return {};
    if (auto *x = qobject_cast<const QLineEdit *>(w))
        return x->text();
    if (auto *x = qobject_cast<const QLabel *>(w))
        return x->text();
    if (auto *x = qobject_cast<const QComboBox *>(w))
        return x->currentText();
    if (auto *x = qobject_cast<const QPlainTextEdit *>(w))
        return x->toPlainText();
    if (auto *x = qobject_cast<const QTextEdit *>(w))
        return x->toPlainText();
    // The result is 0 off, 1 on, 2 undetermined, whereas Qt numbers partial 1 and checked 2.
    // Partial is tested first because isChecked() is true for it as well. Check boxes and radio
    // buttons must come before QAbstractButton, or their caption would be returned.
    if (auto *x = qobject_cast<const QCheckBox *>(w))
        return static_cast<int>(x->checkState()) == Qt::PartiallyChecked ? 2 : (x->isChecked() ? 1 : 0);
    if (auto *x = qobject_cast<const QRadioButton *>(w))
        return x->isChecked();
    if (auto *x = qobject_cast<const QAbstractButton *>(w))
        return x->text();
    return {};
}

bool Vuoto(const QWidget *w, TipoDato tipo, bool zeroVuoto)
{
    return !w || Vuoto(ValoreControllo(w), tipo, zeroVuoto);
}

QColor ColoreSfondo(const QWidget *w)
{
    return w ? w->palette().color(QPalette::Base) : QColor();
}

void ImpColoreSfondo(QWidget *w, const QColor &c)
{
    // An invalid colour means no change. Text boxes paint with Base and labels with Window, so
    // both are set; ColoreSfondo reads Base and so finds the colour on either.
    if (!w || !c.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    ImpPalette(w, p);
    // A label does not fill its background by default, and the colour would stay unseen.
    if (qobject_cast<QLabel *>(w))
        w->setAutoFillBackground(true);
}

void ImpPalette(QWidget *w, const QPalette &p)
{
    if (!w)
        return;
    // The same colours and the same roles set as its own: nothing would change.
    const QPalette &attuale = w->palette();
    // The resolve mask tells which roles the widget set itself. Colours that are equal but merely
    // inherited must still be set, or a change in the parent would alter them.
    if (w->testAttribute(Qt::WA_SetPalette) && p.resolveMask() == attuale.resolveMask() && p == attuale)
        return;
    w->setPalette(p);
}

// ---- focus ----

bool DaiFuoco(QWidget *w)
{
    // isVisible() is also false while a parent is hidden, so a call made before the window is
    // shown answers false. True means the focus was requested, not that it has arrived.
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- combo boxes ----

int ComboDaTesto(QComboBox *combo, const QString &testo)
{
    const QString cercato = testo.trimmed();
    int trovato = -1;
    // Without this test an empty text would pick an entry whose code part is empty, such as "-
    // nessuno". Only the entries are cut to their code: "12" finds "12 - Contanti", the full entry
    // text does not.
    if (!cercato.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (QString::compare(codiceVoce(combo->itemText(i)), cercato, Qt::CaseInsensitive) == 0) {
                trovato = i;
                break;
            }
        }
    }
    combo->setCurrentIndex(trovato);
    return trovato;
}

QString TestoDaCombo(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : codiceVoce(combo->currentText());
}

int ComboDaCodice(QComboBox *combo, const QVariant &codice)
{
    const QString cercato = codice.toString().trimmed();
    int trovato = -1;
    // Unlike ComboDaTesto, an empty code is searched too, and picks the first entry whose data is
    // empty or not set.
    for (int i = 0; i < combo->count(); ++i) {
        if (QString::compare(combo->itemData(i).toString().trimmed(), cercato, Qt::CaseInsensitive) == 0) {
            trovato = i;
            break;
        }
    }
    combo->setCurrentIndex(trovato);
    return trovato;
}

QString CodiceDaCombo(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

void AzzeraControlli(QWidget *w)
{
    if (!w)
        return;
    // The widget itself is included, so a single box can be passed. Signals are not blocked:
    // handlers connected to the controls run during the clearing. Labels, radio buttons and spin
    // boxes keep their contents.
    QList<QWidget *> tutti{w};
    tutti += w->findChildren<QWidget *>();
    for (QWidget *c : tutti) {
        if (auto *x = qobject_cast<QLineEdit *>(c)) {
            // The edit line inside a spin box or an editable combo is cleared by its owner.
            if (!qobject_cast<QAbstractSpinBox *>(x->parentWidget()) && !qobject_cast<QComboBox *>(x->parentWidget()))
                x->clear();
        } else if (auto *x = qobject_cast<QComboBox *>(c)) {
            x->setCurrentIndex(-1);
            if (x->isEditable())
                x->clearEditText();
        } else if (auto *x = qobject_cast<QCheckBox *>(c)) {
            x->setCheckState(Qt::Unchecked);
        } else if (auto *x = qobject_cast<QPlainTextEdit *>(c)) {
            x->clear();
        } else if (auto *x = qobject_cast<QTextEdit *>(c)) {
            x->clear();
        }
    }
}

// ---- entry and exit treatment ----

void EntraCampo(QLineEdit *box, TipoCampo tipo, const QColor &colNormale)
{
    // An invalid colour is stored too, so that one from an earlier entry does not linger;
    // coloreNormale() then uses the shared state's.
    box->setProperty(kColNormale, colNormale.isValid() ? colNormale : QColor());
    // A box in error stays marked while it is corrected; for numbers and dates the exit judges it
    // again.
    if (!stessoColore(ColoreSfondo(box), stato().colErrore))
        ImpColoreSfondo(box, stato().colFocus);
    if (tipoNumerico(tipo)) {
        // Only the form the formatter writes ("1.234,56") loses its groups: a code typed in a
        // box the caller treats as a number keeps every character.
        static const QRegularExpression raggruppato(QStringLiteral(R"(^\s*[-+]?[1-9]\d{0,2}(\.\d{3})+(,\d*)?\s*$)"));
        if (raggruppato.match(box->text()).hasMatch()) {
            QString modifica = box->text().trimmed();
            // The groups go before the comma is replaced. With a dot as gsSepDec, "1.234,56"
            // becomes "1234.56"; the reverse order would also remove the new decimal point and
            // give "123456".
            modifica.remove(u'.');
            modifica.replace(u',', stato().gsSepDec);
            box->setText(modifica);
        }
    }
}

bool EsciCampo(QLineEdit *box, TipoCampo tipo, const QString &maschera)
{
    bool giusto = true;
    if (tipoNumerico(tipo)) {
        // An empty box is right. Any other text must normalise, read as a finite number and fit
        // the type; if it fails, it stays as typed and only the colour changes.
        const QString testo = box->text().trimmed();
        if (!testo.isEmpty()) {
            const std::optional<QString> c = NumeroTesto::normalizza(testo);
            const std::optional<double> v = c ? NumeroTesto::leggiC(*c) : std::nullopt;
            giusto = v.has_value() && std::isfinite(*v);
            if (giusto && (tipo == TipoCampo::Byte || tipo == TipoCampo::Intero || tipo == TipoCampo::Lungo)) {
                // Intero runs from -32768 to 32767, hence -lim - 1, while Byte starts at 0. A
                // fraction such as 12,5 is refused, not rounded.
                const double lim = tipo == TipoCampo::Byte ? 255.0 : tipo == TipoCampo::Intero ? 32767.0 : 2147483647.0;
                const double min = tipo == TipoCampo::Byte ? 0.0 : -lim - 1;
                giusto = *v == std::trunc(*v) && *v >= min && *v <= lim;
            } else if (giusto && tipo == TipoCampo::Valuta) {
                giusto = std::fabs(*v) < 922337203685477.0;
            }
            if (giusto) {
                // Without a mask the number stays as typed, only written the program's way.
                QString formattato = maschera.trimmed().isEmpty() ? *c : Formatta(*v, maschera);
                if (maschera.trimmed().isEmpty())
                    formattato.replace(u'.', stato().gsSepDec);
                if (formattato != box->text())
                    box->setText(formattato);
            }
        }
        ImpColoreSfondo(box, giusto ? coloreNormale(box) : stato().colErrore);
    } else if (tipo == TipoCampo::Data) {
        // This local hides the function stato(), hence ::stato() below. An empty date counts as
        // right, so a required date is not enforced by this exit.
        const int stato = VerData(box);
        giusto = stato != DataNonValida && stato != DataIllegibile;
        ImpColoreSfondo(box, giusto ? coloreNormale(box) : ::stato().colErrore);
    } else if (!stessoColore(ColoreSfondo(box), stato().colErrore)) {
        // These types are not checked here: an error colour put on the box by other code stays,
        // and the answer is true even then.
        ImpColoreSfondo(box, coloreNormale(box));
    }
    return giusto;
}

// ---- field check ----

int VerCampiForm(QWidget *form, const QColor &colErrore, QString &nomeArray, int &indice)
{
    // nomeArray works both ways. On entry "-name" leaves out the control of that name and
    // everything inside it; on return it holds the lower-case array name of the first control in
    // error: "txt_20" gives "txt", with 20 in indice.
    const QString escluso = nomeArray.startsWith(u'-') ? nomeArray.mid(1).trimmed() : QString();
    nomeArray.clear();
    indice = 0;
    if (!form)
        return 0;
    auto inEscluso = [&](const QWidget *w) {
        if (escluso.isEmpty())
            return false;
        for (const QWidget *p = w; p && p != form; p = p->parentWidget())
            if (QString::compare(p->objectName(), escluso, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    int errati = 0;
    const QList<QWidget *> controlli = form->findChildren<QWidget *>();
    for (const QWidget *w : controlli) {
        const QString nome = w->objectName();
        // The number follows the last underscore, so an array name may contain others. Controls
        // without a number are skipped whatever their colour.
        const qsizetype sep = nome.lastIndexOf(u'_');
        if (sep <= 0)
            continue;
        const QString cifre = nome.mid(sep + 1);
        bool ok = !cifre.isEmpty() && cifre.size() <= 9;
        for (QChar c : cifre)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok)
            continue;
        const int n = cifre.toInt();
        if (!stessoColore(ColoreSfondo(w), colErrore) || inEscluso(w))
            continue;
        // First means first in the order of findChildren(), which follows the object tree and not
        // the tab order; later ones are only counted.
        if (errati++ == 0) {
            nomeArray = nome.left(sep).toLower();
            indice = n;
        }
    }
    return errati;
}

int VerIntervallo(const QWidget *da, const QWidget *a, TipoDato tipo)
{
    return VerIntervallo(ValoreControllo(da), ValoreControllo(a), tipo);
}

// ---- grids ----

bool IndColonna(QTableView *griglia, const QString &campo, const QVariant &valore)
{
    QAbstractItemModel *m = griglia ? griglia->model() : nullptr;
    if (!m)
        return false;
    // The value goes into the current row. With no current row or no matching column nothing is
    // written and the answer is false.
    const int riga = griglia->currentIndex().row();
    if (riga < 0)
        return false;
    int colonna = -1;
    if (auto *sql = qobject_cast<QSqlQueryModel *>(m))
        colonna = sql->record().indexOf(campo);
    for (int c = 0; colonna < 0 && c < m->columnCount(); ++c) {
        // Both roles are tried column by column, so an earlier column's caption wins over a later
        // column's user-role name.
        for (int ruolo : {int(Qt::UserRole), int(Qt::DisplayRole)}) {
            if (QString::compare(m->headerData(c, Qt::Horizontal, ruolo).toString(), campo, Qt::CaseInsensitive) == 0) {
                colonna = c;
                break;
            }
        }
    }
    if (colonna < 0)
        return false;
    return m->setData(m->index(riga, colonna), valore, Qt::EditRole);
}

void FormColGriglia(QWidget *form, QTableView *griglia, const QString &opzioni, const QString &mascheraData,
                    const QString &formatoData)
{
    Q_UNUSED(form);
    Q_UNUSED(mascheraData);
    if (!griglia)
        return;
    QAbstractItemDelegate *vecchio = griglia->itemDelegate();
    // The letter M in opzioni puts texts of several lines on one. The grid is made the delegate's
    // parent because a view does not own its delegate.
    griglia->setItemDelegate(new DelegatoFormati(griglia, opzioni.contains(u'M', Qt::CaseInsensitive),
                                                 formatoData.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formatoData));
    // Only a delegate made here is deleted, as another kind may belong to someone else. The
    // deletion waits for the event loop, after the new one is in place.
    if (dynamic_cast<DelegatoFormati *>(vecchio))
        vecchio->deleteLater();
    griglia->viewport()->update();
}

// ---- windows ----

EsitoMostra MostraForm(QWidget *w, int tipoForm, int modale)
{
    EsitoMostra esito;
    if (!w) {
        esito.errore = 1;
        esito.testo = QStringLiteral("Finestra non disponibile");
        return esito;
    }
    // The flag is set only once carica() has returned, so after a failed load the window is not
    // shown and the next call loads it again.
    if (auto *c = dynamic_cast<FinestraCaricabile *>(w); c && !w->property(kCaricata).toBool()) {
        try {
            c->carica();
        } catch (const ErroreDb &e) {
            esito.errore = e.numero();
            esito.testo = e.testo();
            return esito;
        } catch (const std::exception &e) {
            esito.errore = 1;
            esito.testo = QString::fromUtf8(e.what());
            return esito;
        }
        w->setProperty(kCaricata, true);
    }
    // Applied after the load, so 0, 1 and 2 override a state the load has set; other values keep
    // it.
    switch (tipoForm) {
    case 0: w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    case 1: w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: break;
    }
    if (modale == 1) {
        // exec() returns when the dialog ends, with its result. Another kind of window is only
        // made application-modal: the call returns while it is still open, and risultato carries
        // no answer.
        if (auto *d = qobject_cast<QDialog *>(w)) {
            esito.mostrata = true;
            esito.risultato = d->exec();
            return esito;
        }
        w->setWindowModality(Qt::ApplicationModal);
    }
    w->show();
    w->raise();
    w->activateWindow();
    esito.mostrata = true;
    return esito;
}

bool VerModale(const QList<QWidget *> &finestre)
{
    if (QApplication::activeModalWidget())
        return true;
    for (const QWidget *w : finestre)
        if (w && w->isVisible() && w->isModal())
            return true;
    return false;
}

std::optional<QFont> ScegliFont(const QFont &iniziale, const QString &titolo, QWidget *parent)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, iniziale, parent, titolo);
    // On cancel getFont() still gives back a font, the initial one, so ok alone tells the two
    // cases apart.
    if (!ok)
        return std::nullopt;
    return f;
}

int VerData(QLineEdit *box, QString *msg)
{
    // The check may rewrite the text it is given, so it works on a copy, and the box is touched
    // only when the copy differs.
    QString testo = box->text();
    const int stato = VerData(testo, msg);
    if (testo != box->text())
        box->setText(testo);
    return stato;
}

namespace {

// A checked date or time box: a wrong one gets the reaction; a right one takes `colNormale`, the
// state's normal colour when that is invalid.
void reagisci(QLineEdit *box, bool sbagliata, Reazione reazione, const QColor &colNormale)
{
    if (sbagliata) {
        // Fuoco only moves the focus, Colore only paints, and any other reaction does both.
        if (reazione != Reazione::Fuoco)
            ImpColoreSfondo(box, QColor(stato().colErrore));
        if (reazione != Reazione::Colore)
            DaiFuoco(box);
    } else {
        ImpColoreSfondo(box, colNormale.isValid() ? colNormale : QColor(stato().colNormale));
    }
}

}  // namespace

int VerDataTxt(QLineEdit *box, Reazione reazione, const QColor &colNormale, QString *msg, const QDate &dataMinima)
{
    int stato = VerData(box, msg);
    // An empty box is not held to the minimum, and the minimum day itself is accepted. The date is
    // read after VerData(box, msg) has rewritten the box, so that call must come first.
    if (stato > DataVuota && dataMinima.isValid()
        && QDate::fromString(box->text(), QStringLiteral("dd/MM/yyyy")) < dataMinima) {
        stato = DataNonValida;
        if (msg)
            *msg = QStringLiteral("Data troppo piccola");
    }
    reagisci(box, stato == DataNonValida || stato == DataIllegibile, reazione, colNormale);
    return stato;
}

EsitoOra VerOra(QLineEdit *box, const QString &formato, int obbligatoria)
{
    QString testo = box->text();
    const EsitoOra esito = VerOra(testo, formato, obbligatoria);
    if (esito.valida() && testo != box->text())
        box->setText(testo);
    return esito;
}

EsitoOra VerOraTxt(QLineEdit *box, const QString &formato, Reazione reazione, int obbligatoria,
                   const QColor &colNormale, QString *msg)
{
    const EsitoOra esito = VerOra(box, formato, obbligatoria);
    // Vuota is an error here, unlike an empty date in VerDataTxt; msg is left alone when the time
    // is right.
    const bool sbagliata = esito.stato == EsitoOra::Vuota || esito.stato == EsitoOra::NonValida;
    if (sbagliata && msg)
        *msg = esito.messaggio();
    reagisci(box, sbagliata, reazione, colNormale);
    return esito;
}

QStatusBar *CreaBarraMessaggi(QWidget *finestra, const QStringList &pannelli, const QString &largo)
{
    auto *barra = new QStatusBar(finestra);
    barra->setObjectName(QStringLiteral("staMessaggi"));
    barra->setSizeGripEnabled(false);
    for (const QString &chiave : pannelli) {
        auto *pannello = new QLabel(barra);
        pannello->setObjectName(QStringLiteral("staMessaggi_") + chiave);
        // With largo empty every panel stretches; otherwise only the panel of that key does.
        barra->addWidget(pannello, largo.isEmpty() || chiave == largo ? 1 : 0);
    }
    // The window needs its box layout before this call; with another layout, or none, the caller
    // has to place the bar.
    if (auto *radice = qobject_cast<QBoxLayout *>(finestra->layout()))
        radice->addWidget(barra);
    return barra;
}

QLabel *PannelloMessaggi(const QStatusBar *barra, const QString &chiave)
{
    // Null for a missing bar or an unknown key, so callers must test the answer.
    return barra ? barra->findChild<QLabel *>(QStringLiteral("staMessaggi_") + chiave) : nullptr;
}

}  // namespace Funzioni
