/*
 * Carries values between database columns and the widgets of a window, by way of text. Values read
 * become text through testoDaValori() and go into the controls; on saving, the controls' text is
 * checked, turned back into values by valoriDaTesto() and bound to the INSERT or UPDATE built
 * here. The snapshot from fotografa() decides which fields count as changed, so it is taken after
 * the values are shown and before the user edits. Functions that build SQL only return it and
 * append its bound values in placeholder order; running it is left to the caller.
 */
#include "suite/ui/CampiLegati.h"

#include "suite/core/Funzioni.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/core/NumeroTesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>

// A value type set on the field wins over the kind of the column, so a text column can be handled
// as a number.
bool DescrittoreCampo::numerico() const
{
    if (tipoValore != TipoNumero::DellaColonna)
        return true;
    return genere == GenereColonna::Intero || genere == GenereColonna::Decimale;
}

// The size packs two numbers: 10.2 means 10 whole digits and 2 decimals. The sign is dropped here
// because it only tells verifica() whether negative values are allowed. The small addition keeps a
// size held as 2.9999999999 from counting as 2.
int DescrittoreCampo::cifreIntere() const { return static_cast<int>(std::floor(std::fabs(dimensione) + 1e-9)); }

int DescrittoreCampo::decimali() const
{
    // For 10.2 the fraction is about 0.2, times 10 and rounded gives 2. Rounding is needed since
    // 0.2 has no exact binary form and truncation could give 1. One digit holds the count, so 9
    // decimals is the most a size can express.
    const double a = std::fabs(dimensione);
    return static_cast<int>(std::lround((a - std::floor(a + 1e-9)) * 10.0));
}

namespace Legame {

namespace {

// As in numerico(), the field's own value type decides first and the column's kind only when the
// type is left to the column.
bool intero(const DescrittoreCampo &d)
{
    switch (d.tipoValore) {
    case TipoNumero::Intero:
        return true;
    case TipoNumero::Decimale:
        return false;
    case TipoNumero::DellaColonna:
        break;
    }
    return d.genere == GenereColonna::Intero;
}

QString testoUno(const DescrittoreCampo &d, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // A mask comes before the rules by kind, so a masked date or number is shown exactly as the
    // mask says.
    if (!d.maschera.isEmpty())
        return Funzioni::Formatta(v, d.maschera);
    switch (d.genere) {
    case GenereColonna::Data:
        return Funzioni::Formatta(Funzioni::ValData(v), QStringLiteral("dd/mm/yyyy"));
    case GenereColonna::DataOra: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken as "no time given" and shows the date alone; any other time is shown
        // to the second.
        if (dt.isValid() && dt.time() != QTime(0, 0))
            return Funzioni::Formatta(dt, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
        return Funzioni::Formatta(Funzioni::ValData(v), QStringLiteral("dd/mm/yyyy"));
    }
    default:
        break;
    }
    if (d.composito())
        return v.toString();
    if (d.numerico()) {
        if (intero(d))
            return QString::number(static_cast<qlonglong>(std::llround(Funzioni::ValDbl(v))));
        // With no decimals declared, up to 8 places go into the mask instead of rounding the value
        // to a whole number.
        const int dec = d.decimali() > 0 ? d.decimali() : 8;
        return Funzioni::Formatta(v, QStringLiteral("0.") + QString(dec, u'^'));
    }
    return v.toString();
}

// The reverse of testoUno(). Empty text gives an invalid QVariant, which the callers treat as
// Null. Text that can't be read as a date or number comes back unchanged as text, so verifica()
// has to run first where the column's type matters.
QVariant valoreUno(const DescrittoreCampo &d, const QString &testo)
{
    if (Funzioni::Vuoto(testo))
        return QVariant();
    if (d.composito())
        return testo;
    switch (d.genere) {
    case GenereColonna::Data:
    case GenereColonna::DataOra: {
        QString t = testo;
        const int st = Funzioni::VerData(t);
        if (st == Funzioni::DataNonValida || st == Funzioni::DataIllegibile)
            return testo;  // refused by the check before a write
        return Funzioni::ValData(t);
    }
    default:
        break;
    }
    if (d.numerico()) {
        const auto n = NumeroTesto::normalizza(testo);
        if (!n)
            return testo;
        // Halves round away from zero (2.5 gives 3). verifica() refuses decimals in a whole-number
        // field, so the rounding only matters for text that did not pass through it.
        if (intero(d))
            return QVariant(static_cast<qlonglong>(std::llround(n->toDouble())));
        return n->toDouble();
    }
    return testo;
}

}  // namespace

// The name used in messages: the label the user sees on the window, else the field's caption, else
// the column name.
QString nomeCampo(const DescrittoreCampo &d)
{
    if (const QString mostrata = didascaliaMostrata(d.controllo); !mostrata.isEmpty())
        return mostrata;
    return d.didascalia.isEmpty() ? d.colonna : d.didascalia;
}

QString didascaliaMostrata(const QWidget *controllo)
{
    const FinestraBase *f = nullptr;
    // Climbs from the control through its parents to the first FinestraBase, as the control may
    // sit inside frames or tabs.
    for (const QWidget *w = controllo; w && !f; w = w->parentWidget())
        f = qobject_cast<const FinestraBase *>(w);
    if (!f)
        return {};
    // The label is found by number: the control's index in whichever array holds it is also the
    // index of its label1. A control in none of the four arrays, or without such a label, gives an
    // empty text.
    int i = f->txt.indiceDi(controllo);
    if (i < 0)
        i = f->txtm.indiceDi(controllo);
    if (i < 0)
        i = f->che.indiceDi(controllo);
    if (i < 0)
        i = f->cob.indiceDi(controllo);
    if (i < 0 || !f->label1.esiste(i))
        return {};
    QString testo = f->label1(i)->text().trimmed();
    if (testo.endsWith(u':'))
        testo.chop(1);
    return testo.trimmed();
}

void leggiNome(const QString &colonna, QStringList &colonne, QString &unione)
{
    colonne.clear();
    unione.clear();
    // A name that starts with a symbol lists several columns, and that symbol separates the items.
    // The first item is the text that joins the values: "|-|AA|BB" gives the joiner "-" and the
    // columns AA and BB. An underscore is excluded because a plain column name may begin with it.
    if (colonna.size() > 2 && !colonna.at(0).isLetterOrNumber() && colonna.at(0) != u'_') {
        const QStringList parti = colonna.mid(1).split(colonna.at(0));
        if (parti.size() >= 2) {
            unione = parti.at(0);
            for (qsizetype i = 1; i < parti.size(); ++i)
                if (!parti.at(i).trimmed().isEmpty())
                    colonne << parti.at(i).trimmed();
            return;
        }
    }
    // Plain names, and symbol-led ones with fewer than two items, stand for a single column and
    // have no joiner.
    colonne << colonna;
}

DescrittoreCampo descrittore(const QString &colonna, QWidget *controllo)
{
    DescrittoreCampo d;
    d.colonna = colonna;
    leggiNome(colonna, d.colonne, d.unione);
    d.controllo = controllo;
    return d;
}

// The one reading of a control that snapshots, checks and writes share. impostaTesto() is its
// counterpart, and the two must agree on the codes used, or an untouched field would look changed.
QString testo(const QWidget *c)
{
    if (!c)
        return {};
    if (auto *l = qobject_cast<const QLineEdit *>(c))
        return l->text();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(c))
        return t->toPlainText();
    // A check box gives "S" or "N"; the partly checked state means no value and gives empty text.
    if (auto *k = qobject_cast<const QCheckBox *>(c)) {
        switch (k->checkState()) {
        case Qt::Checked:
            return QStringLiteral("S");
        case Qt::Unchecked:
            return QStringLiteral("N");
        default:
            return {};
        }
    }
    if (auto *cb = qobject_cast<const QComboBox *>(c)) {
        if (cb->currentIndex() < 0)
            return {};
        // An item's data is its code and wins over the text shown; items without data are read by
        // their text.
        const QVariant dato = cb->itemData(cb->currentIndex());
        return dato.isValid() ? dato.toString() : Funzioni::TestoDaCombo(cb);
    }
    return Funzioni::ValoreControllo(c).toString();
}

void impostaTesto(QWidget *c, const QString &t)
{
    if (!c)
        return;
    if (auto *l = qobject_cast<QLineEdit *>(c)) {
        // Equal text is not set again, since setText() would move the cursor and clear the undo
        // history.
        if (l->text() != t)
            l->setText(t);
    } else if (auto *l = qobject_cast<QLabel *>(c)) {
        l->setText(t);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(c)) {
        if (p->toPlainText() != t)
            p->setPlainText(t);
    } else if (auto *te = qobject_cast<QTextEdit *>(c)) {
        if (te->toPlainText() != t)
            te->setPlainText(t);
    } else if (auto *k = qobject_cast<QCheckBox *>(c)) {
        // The third state stands for a value that is neither S nor N, Null included, so an unset
        // field is not shown as "N".
        k->setTristate(true);
        if (t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
            k->setCheckState(Qt::Checked);
        else if (t.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0)
            k->setCheckState(Qt::Unchecked);
        else
            k->setCheckState(Qt::PartiallyChecked);
    } else if (auto *cb = qobject_cast<QComboBox *>(c)) {
        // One item with data is enough to treat the list as coded and select by code; otherwise
        // the item is looked up by its text.
        bool conDati = false;
        for (int i = 0; i < cb->count() && !conDati; ++i)
            conDati = cb->itemData(i).isValid();
        if (conDati)
            Funzioni::ComboDaCodice(cb, t);
        else
            Funzioni::ComboDaTesto(cb, t);
    }
}

bool digitabile(const QWidget *c)
{
    if (!c || qobject_cast<const QLabel *>(c))
        return false;
    if (auto *l = qobject_cast<const QLineEdit *>(c))
        return !l->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return !p->isReadOnly();
    return c->isEnabled();
}

// Text editors become read-only and stay enabled, so their content can still be selected and
// copied. Check boxes and combo boxes have no such state and are disabled instead.
void impostaSolaLettura(QWidget *c, bool sola)
{
    if (!c || qobject_cast<QLabel *>(c))
        return;
    if (auto *l = qobject_cast<QLineEdit *>(c))
        l->setReadOnly(sola);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(c))
        p->setReadOnly(sola);
    else if (auto *t = qobject_cast<QTextEdit *>(c))
        t->setReadOnly(sola);
    else
        c->setEnabled(!sola);
}

// `valori` must follow the order of d.colonne: parts are matched by position and missing ones
// count as empty.
QString testoDaValori(const DescrittoreCampo &d, const QVariantList &valori)
{
    if (!d.composito())
        return testoUno(d, valori.value(0));
    QStringList parti;
    bool tuttiVuoti = true;
    for (qsizetype i = 0; i < d.colonne.size(); ++i) {
        const QVariant v = valori.value(i);
        const QString p = (!v.isValid() || v.isNull()) ? QString() : v.toString().trimmed();
        tuttiVuoti = tuttiVuoti && p.isEmpty();
        parti << p;
    }
    // Without this test a wholly empty composite would show just its joiners, such as "-". A
    // partly filled one keeps them: "12" and an empty part give "12-", so each part keeps its
    // place when read back.
    return tuttiVuoti ? QString() : parti.join(d.unione);
}

// Gives one value per column in the order of d.colonne, with an invalid QVariant for each empty or
// missing part. The SQL builders rely on that match by index.
QVariantList valoriDaTesto(const DescrittoreCampo &d, const QString &t)
{
    QVariantList out;
    if (!d.composito()) {
        // A key part is a code: written and looked up in its one form.
        out << valoreUno(d, d.chiave > 0 ? Funzioni::FormaCodice(t) : t);
        return out;
    }
    const QString s = t.trimmed();
    QStringList parti = d.unione.isEmpty() ? QStringList{s} : s.split(d.unione);
    // More parts than columns: the last column keeps the rest.
    while (parti.size() > d.colonne.size()) {
        // With two columns and joiner "-", "A-B-C" first splits in three; "C" is then put back on
        // "B", giving "A" and "B-C".
        const QString ultima = parti.takeLast();
        parti.last() += d.unione + ultima;
    }
    for (qsizetype i = 0; i < d.colonne.size(); ++i) {
        const QString p = parti.value(i).trimmed();
        out << (p.isEmpty() ? QVariant() : QVariant(p));
    }
    return out;
}

// Gives the message for the user, or empty text when the value is accepted. `normale` receives the
// uniform form of an accepted value and keeps the typed text on refusal. Empty text passes:
// whether a field may be empty is decided in controlloSalvataggio().
QString verifica(const DescrittoreCampo &d, const QString &t, QString *normale)
{
    if (normale)
        *normale = t;
    if (Funzioni::Vuoto(t))
        return {};
    const QString nome = nomeCampo(d);
    if (d.genere == GenereColonna::Data || d.genere == GenereColonna::DataOra) {
        if (!d.maschera.isEmpty() && !d.maschera.contains(u'd', Qt::CaseInsensitive))
            return {};  // a time kept in a date column, shown with its own mask
        QString s = t;
        const int st = Funzioni::VerData(s);
        if (st == Funzioni::DataNonValida || st == Funzioni::DataIllegibile)
            return QStringLiteral("Data non valida: %1").arg(nome);
        if (normale)
            *normale = s;
        return {};
    }
    if (d.numerico()) {
        const auto n = NumeroTesto::normalizza(t);
        if (!n)
            return QStringLiteral("Valore numerico non valido: %1").arg(nome);
        QString cifre = *n;
        const bool negativo = cifre.startsWith(u'-');
        if (negativo)
            cifre.remove(0, 1);
        // An exponent would make the digit counts below meaningless.
        if (cifre.contains(u'e', Qt::CaseInsensitive))
            return QStringLiteral("Valore numerico non valido: %1").arg(nome);
        const qsizetype punto = cifre.indexOf(u'.');
        QString interi = punto < 0 ? cifre : cifre.left(punto);
        QString dec = punto < 0 ? QString() : cifre.mid(punto + 1);
        // Zeros that add nothing are dropped before counting, so "-007.50" counts as one whole
        // digit and one decimal. One whole digit is kept, so that zero stays "0".
        while (interi.size() > 1 && interi.startsWith(u'0'))
            interi.remove(0, 1);
        while (dec.endsWith(u'0'))
            dec.chop(1);
        const bool zero = interi == QStringLiteral("0") && dec.isEmpty();
        // A positive size bars negative values, while a negative or zero size admits them. Minus
        // zero passes, as it is still zero.
        if (negativo && !zero && d.dimensione > 0)
            return QStringLiteral("Valore negativo non ammesso: %1").arg(nome);
        if (intero(d) && !dec.isEmpty())
            return QStringLiteral("Valore decimale non ammesso: %1").arg(nome);
        // A size of 0 means no limit. With 5.2, "12345.67" passes, "123456" is too large and
        // "1.234" has too many decimals.
        if (d.dimensione != 0) {
            if (interi.size() > d.cifreIntere())
                return QStringLiteral("Valore troppo grande: %1").arg(nome);
            if (dec.size() > d.decimali() && !intero(d))
                return QStringLiteral("Troppi decimali (al massimo %1): %2").arg(d.decimali()).arg(nome);
        }
        // Goes through the stored value and back, so the text matches what the field will show
        // once reread.
        if (normale)
            *normale = testoUno(d, valoreUno(d, t));
        return {};
    }
    // A composite is left out because its text includes the joiners and spans several columns;
    // controlloLarghezza() measures each part.
    if (!d.composito() && d.dimensione > 0 && t.size() > d.cifreIntere())
        return QStringLiteral("Testo troppo lungo (al massimo %1 caratteri): %2").arg(d.cifreIntere()).arg(nome);
    return {};
}

void preparaControllo(const DescrittoreCampo &d)
{
    auto *l = qobject_cast<QLineEdit *>(d.controllo.data());
    // Numbers, composites and dates get no typing limit: signs, separators and joiners make their
    // text longer than the size counts.
    if (!l || d.numerico() || d.composito())
        return;
    if (d.dimensione > 0 && d.genere != GenereColonna::Data && d.genere != GenereColonna::DataOra)
        l->setMaxLength(d.cifreIntere());
}

// ---- the bindings of a window ----

DescrittoreCampo *trova(Campi &campi, const QString &colonna)
{
    // Whole names are tried on all fields first, so a field bound to just that column wins over a
    // composite that contains it. The pointer returned refers to an element of `campi` and lasts
    // only as long as that element stays in place.
    for (auto &d : campi)
        if (d.colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return &d;
    for (auto &d : campi)
        for (const QString &c : d.colonne)
            if (c.compare(colonna, Qt::CaseInsensitive) == 0)
                return &d;
    return nullptr;
}

void focalizza(const Campi &campi, const QString &colonna)
{
    for (const auto &d : campi)
        if (d.colonna.compare(colonna, Qt::CaseInsensitive) == 0 && d.controllo) {
            Funzioni::DaiFuoco(d.controllo);
            return;
        }
}

void mostraValori(const Campi &campi, const std::function<QVariant(const QString &)> &leggi)
{
    for (const auto &d : campi) {
        QVariantList valori;
        for (const QString &c : d.colonne)
            valori << leggi(c);
        impostaTesto(d.controllo, testoDaValori(d, valori));
    }
}

// Records the text as the controls give it back, not the values read, so that changes in form made
// by a widget don't count as edits. Entries are keyed by the descriptor's address: `campi` must
// not be copied, moved or resized while the snapshot is in use.
BaseTesti fotografa(const Campi &campi)
{
    BaseTesti base;
    for (const auto &d : campi)
        base[&d] = testo(d.controllo);
    return base;
}

bool cambiato(const BaseTesti &base, const DescrittoreCampo &d)
{
    const auto it = base.find(&d);
    // A field missing from the snapshot is compared with empty text, so it counts as changed once
    // it holds something.
    return testo(d.controllo) != (it == base.end() ? QString() : it->second);
}

void impostaModificabile(QWidget *controllo, bool editabile, const QColor &colTesto, const QColor &colTestoDisab)
{
    // A read-only editor stays enabled and would keep its normal look, hence the explicit text
    // colour.
    impostaSolaLettura(controllo, !editabile);
    QPalette p = controllo->palette();
    p.setColor(QPalette::Text, editabile ? colTesto : colTestoDisab);
    Funzioni::ImpPalette(controllo, p);
}

QString controlloSalvataggio(const DescrittoreCampo &d, const QString &t, bool verificaTipo)
{
    // Tested before the type, because verifica() lets empty text through.
    if (d.oiObblig != 0 && Funzioni::Vuoto(t))
        return QStringLiteral("Campo obbligatorio: %1").arg(nomeCampo(d));
    return verificaTipo ? verifica(d, t) : QString();
}

// Column names go into the SQL as they are, and only values are bound. A, B gives "A = ? AND B =
// ?".
QString condizione(const QStringList &colonne)
{
    QStringList parti;
    for (const QString &c : colonne)
        parti << c + QStringLiteral(" = ?");
    return parti.join(QStringLiteral(" AND "));
}

// Appends to both lists in step, leaving out empty parts: a composite filled in part searches only
// on the parts given.
void condizioniValori(const DescrittoreCampo &d, const QString &t, QStringList &cond, QVariantList &valori)
{
    const QVariantList v = valoriDaTesto(d, t);
    for (qsizetype i = 0; i < d.colonne.size(); ++i) {
        if (!v.value(i).isValid() || v.value(i).isNull())
            continue;
        cond << d.colonne.at(i) + QStringLiteral(" = ?");
        valori << v.value(i);
    }
}

QString sqlInserimento(const QString &tabella, const Campi &campi, QVariantList &valori,
                       const std::vector<std::pair<QString, QVariant>> &altre)
{
    QStringList colonne, segni;
    for (const auto &d : campi) {
        if (!d.scrivibile())
            continue;
        const QVariantList v = valoriDaTesto(d, testo(d.controllo));
        // Empty values are left out of the statement, so those columns take the database's
        // default.
        for (qsizetype i = 0; i < d.colonne.size(); ++i)
            if (v.value(i).isValid() && !v.value(i).isNull()) {
                colonne << d.colonne.at(i);
                segni << QStringLiteral("?");
                valori << v.value(i);
            }
    }
    // The caller's extra columns are written as given, Null included, and their values follow
    // those of the fields.
    for (const auto &[colonna, valore] : altre) {
        colonne << colonna;
        segni << QStringLiteral("?");
        valori << valore;
    }
    return QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + colonne.join(u',') + QStringLiteral(") VALUES (") +
           segni.join(u',') + u')';
}

namespace {

// A field absent from the snapshot is written, even when empty, unlike in cambiato(). `salta` may
// be unset.
bool scritto(const DescrittoreCampo &d, const BaseTesti &base, const std::function<bool(const DescrittoreCampo &)> &salta)
{
    return d.scrivibile() && !(base.count(&d) && !cambiato(base, d)) && !(salta && salta(d));
}

}  // namespace

// Writes the changed fields; emptied ones become Null. When `letto` is given, each written column
// must also still hold the value it had when read, so a row changed meanwhile by someone else
// matches nothing. The caller has to look at the number of rows affected to notice. At least one
// key column is needed, as the WHERE clause begins with it.
QString sqlAggiornamento(const QString &tabella, const Campi &campi, const BaseTesti &base,
                         const std::function<bool(const DescrittoreCampo &)> &salta, const QStringList &colonneChiave,
                         const QVariantList &valoriChiave, QVariantList &valori, const ValoreLetto &letto)
{
    QStringList set;
    QStringList condizioni = {condizione(colonneChiave)};
    // Kept apart because placeholders are filled by position: new values, then keys, then values
    // read. Changing A from 1 to 2 where K is 7 gives "SET A = ? WHERE K = ? AND A = ?" with 2, 7,
    // 1.
    QVariantList valoriLetti;
    for (const auto &d : campi) {
        if (!scritto(d, base, salta))
            continue;
        const QVariantList v = valoriDaTesto(d, testo(d.controllo));
        for (qsizetype i = 0; i < d.colonne.size(); ++i) {
            const QString &c = d.colonne.at(i);
            set << c + QStringLiteral(" = ?");
            valori << v.value(i);
            // Key columns are already compared in the key condition. A column for which `letto`
            // gives nothing is written without comparison.
            if (!letto || colonneChiave.contains(c, Qt::CaseInsensitive))
                continue;
            const std::optional<QVariant> prima = letto(c);
            if (!prima)
                continue;
            if (!prima->isValid() || prima->isNull()) {
                // In SQL "= NULL" is not true for any row, so a column read as Null needs its own
                // test.
                condizioni << c + QStringLiteral(" IS NULL");
            } else {
                condizioni << c + QStringLiteral(" = ?");
                valoriLetti << *prima;
            }
        }
    }
    // Nothing to write: the empty statement tells the caller to skip the update, and `valori` is
    // left untouched.
    if (set.isEmpty())
        return {};
    for (qsizetype i = 0; i < colonneChiave.size(); ++i)
        valori << valoriChiave.value(i);
    valori << valoriLetti;
    return QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
           condizioni.join(QStringLiteral(" AND "));
}

// Uses the same test as sqlAggiornamento(), so it names the columns that the update writes as long
// as the controls and the snapshot have not changed in between. A column shared by two fields is
// listed once.
QStringList colonneScritte(const Campi &campi, const BaseTesti &base,
                           const std::function<bool(const DescrittoreCampo &)> &salta)
{
    QStringList out;
    for (const auto &d : campi)
        if (scritto(d, base, salta))
            for (const QString &c : d.colonne)
                if (!out.contains(c, Qt::CaseInsensitive))
                    out << c;
    return out;
}

// Checks against the widths supplied by `massimo`, where 0 or less means no known limit. Each part
// of a composite is measured on its own column, and only values bound as text are measured: dates
// and numbers already converted pass.
QString controlloLarghezza(const DescrittoreCampo &d, const QString &t, const std::function<int(const QString &)> &massimo)
{
    if (!d.scrivibile() || Funzioni::Vuoto(t))
        return {};
    const QVariantList v = valoriDaTesto(d, t);
    for (qsizetype i = 0; i < d.colonne.size(); ++i) {
        const int n = massimo(d.colonne.at(i));
        const QVariant &p = v.value(i);
        if (n > 0 && p.typeId() == QMetaType::QString && p.toString().size() > n)
            return QStringLiteral("Testo troppo lungo (al massimo %1 caratteri): %2").arg(n).arg(nomeCampo(d));
    }
    return {};
}

}  // namespace Legame
