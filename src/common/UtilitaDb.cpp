#include "common/UtilitaDb.h"

#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QWidget>

namespace Comune {

namespace {

bool g_clessidra = false;

QString chiaveDb(const QString &chiave) { return chiave.trimmed().isEmpty() ? stato().keyDb : chiave; }

// The letter of an account kind: g general, c customer, f supplier.
QString tipoDaLettera(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'g':
        return QStringLiteral("1");
    case u'c':
        return QStringLiteral("3");
    case u'f':
        return QStringLiteral("2");
    default:
        return QString();
    }
}

// The kind from the first letter of the account text (which then loses it), or `altrimenti`.
QString daTesto(QString &testoConto, const QString &altrimenti)
{
    const QString k = testoConto.isEmpty() ? QString() : tipoDaLettera(testoConto[0]);
    if (k.isEmpty())
        return altrimenti;
    testoConto.remove(0, 1);
    return k;
}

}  // namespace

bool EsisteCampoDb(const QString &tabella, const QString &campo, const QString &chiave)
{
    GestDb *db = stato().gestDb;
    return db && db->EsisteCampo(chiaveDb(chiave), tabella, campo);
}

bool EsisteTabellaDb(const QString &tabella, const QString &chiave)
{
    GestDb *db = stato().gestDb;
    return db && db->EsisteTabella(chiaveDb(chiave), tabella);
}

int CancAppoggioTemp(const QString &utente, const QString &idProgramma)
{
    Clessidra(true);
    try {
        const DbDitta d = dittaCorrente();
        d.db.EseguiParametri(d.chiave, QStringLiteral("DELETE FROM AppoggioTemp WHERE Utente = ? AND IdProgramma = ?"),
                             {utente, idProgramma});
    } catch (const std::exception &e) {
        Clessidra(false);
        Messaggi::MsgErrfrm(e);
        return 1;
    }
    Clessidra(false);
    return 0;
}

bool FormCaricata(const QString &nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int IndiceForm(const QString &nome, const QString &parteTitolo)
{
    const QWidgetList finestre = QApplication::topLevelWidgets();
    for (int i = 0; i < finestre.size(); ++i) {
        QWidget *w = finestre[i];
        if (w->objectName().compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        if (!parteTitolo.isEmpty() && !w->windowTitle().contains(parteTitolo, Qt::CaseInsensitive))
            continue;
        return i;
    }
    return -1;
}

void Clessidra(bool attiva)
{
    if (attiva && !g_clessidra) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_clessidra = true;
    } else if (!attiva && g_clessidra) {
        QApplication::restoreOverrideCursor();
        g_clessidra = false;
    }
}

bool ClessidraAttiva() { return g_clessidra; }

void NascondiFormRic()
{
    const QWidgetList finestre = QApplication::topLevelWidgets();
    for (qsizetype i = finestre.size() - 1; i >= 0; --i) {
        QWidget *w = finestre[i];
        const QVariant p = w->property("oiNoHelp");
        if (!p.isValid() || !w->isVisible())
            continue;
        if (p.toInt() > 0) {
            w->setProperty("oiNoHelp", 2);
            w->hide();
        }
    }
}

void TipoContoRic(const QVariant &tipoRic, QString &testoConto, int tasto, QString &tipoConto, bool &flag, QString &testo)
{
    flag = true;
    QString s = tipoRic.toString().trimmed();
    bool numerico = false;
    const double n = s.toDouble(&numerico);
    if (numerico) {
        if (n >= 0)
            tipoConto = QString::number(static_cast<long long>(n));
        else if (tasto == 113)
            tipoConto = s == u"-4" ? QStringLiteral("0") : QString::number(static_cast<long long>(-n));
        else
            tipoConto = daTesto(testoConto, QStringLiteral("0"));
        return;
    }
    if (s.startsWith(u'x', Qt::CaseInsensitive)) {
        flag = false;
        s.remove(0, 1);
    }
    QString k = QStringLiteral("0");
    if (s.isEmpty()) {
        k = QStringLiteral("1");
    } else if (const QString l = tipoDaLettera(s[0]); !l.isEmpty()) {
        k = l;
        s.remove(0, 1);
    }
    if (!flag)
        testo = s;
    if (tasto == 113) {
        tipoConto = flag ? s : QStringLiteral("0");
        return;
    }
    const QString prima = testoConto.left(1);
    if ((k != u"0" && k == s) || (!flag && s.compare(prima, Qt::CaseInsensitive) == 0))
        tipoConto = k;
    else
        tipoConto = daTesto(testoConto, k);
}

void SvuotaLista(QAbstractButton *opzione)
{
    if (!opzione)
        return;
    // An exclusive group (or the buttons of one parent) refuses to leave its checked button
    // unchecked: the exclusivity is lifted for the moment of the change.
    QButtonGroup *gruppo = opzione->group();
    const bool gruppoEsclusivo = gruppo && gruppo->exclusive();
    if (gruppoEsclusivo)
        gruppo->setExclusive(false);
    const bool esclusivo = opzione->autoExclusive();
    opzione->setAutoExclusive(false);
    opzione->setChecked(false);
    opzione->setAutoExclusive(esclusivo);
    if (gruppoEsclusivo)
        gruppo->setExclusive(true);
}

void SvuotaLista(const QList<QAbstractButton *> &opzioni)
{
    for (QAbstractButton *b : opzioni)
        SvuotaLista(b);
}

void SvuotaLista(QButtonGroup *gruppo)
{
    if (!gruppo)
        return;
    const bool esclusivo = gruppo->exclusive();
    gruppo->setExclusive(false);
    SvuotaLista(gruppo->buttons());
    gruppo->setExclusive(esclusivo);
}

QVariant ValoreCombo(const QComboBox *combo, const QVariantList &valori, int base)
{
    if (!combo || combo->currentIndex() == -1)
        return QString();
    return valori.value(combo->currentIndex() - base);
}

int PosizCombo(QComboBox *combo, const QVariant &valore, const QVariantList &valori, bool seleziona, bool ancheAssente,
               int base)
{
    int indice = -1;
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = valori[i];
        const bool uguale = (v.typeId() == QMetaType::QString || valore.typeId() == QMetaType::QString)
                                ? v.toString().compare(valore.toString(), Qt::CaseInsensitive) == 0
                                : v == valore;
        if (uguale) {
            indice = i + base;
            break;
        }
    }
    if (combo && seleziona && (ancheAssente || indice != -1))
        combo->setCurrentIndex(indice);
    return indice;
}

int ConfrValArrot(const QVariant &a, const QVariant &b, int posti)
{
    if (b.isNull() && b.isValid()) {
        const bool vuoto = !a.isValid() || (!a.isNull() && a.toString().isEmpty());
        return vuoto ? 0 : 1;
    }
    const double ra = Funzioni::Arrotonda(a, QStringLiteral("A"), 1, posti);
    const double rb = Funzioni::Arrotonda(b, QStringLiteral("A"), 1, posti);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace Comune
