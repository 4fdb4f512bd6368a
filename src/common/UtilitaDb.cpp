/*
 * Checks that tables and columns exist, deletes a user's scratch rows, works out the account kind
 * for a search and compares rounded amounts. The database routines take their connection from the
 * program's shared state, and a blank key falls back to the key held there. The account-kind
 * routine works on text alone and hands its results back through its reference arguments.
 */
#include "common/UtilitaDb.h"

#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"


namespace Comune {

namespace {

QString chiaveDb(const QString &chiave) { return chiave.trimmed().isEmpty() ? stato().gsKeyDb : chiave; }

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
    // Only a recognised letter is taken off: "c120" gives "3" and leaves "120", while "120" stays
    // whole and gives the fallback.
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

void CancellaAppoggioTemp(const QString &utente, const QString &idProgramma)
{
    const DbDitta d = dittaCorrente();
    d.db.EseguiParametri(d.chiave, QStringLiteral("DELETE FROM AppoggioTemp WHERE Utente = ? AND IdProgramma = ?"),
                         {utente, idProgramma});
}

void TipoContoRic(const QVariant &tipoRic, QString &testoConto, int tasto, QString &tipoConto, bool &flag, QString &testo)
{
    flag = true;
    QString s = tipoRic.toString().trimmed();
    bool numerico = false;
    const double n = s.toDouble(&numerico);
    if (numerico) {
        // A number from 0 up fixes the kind. A negative one depends on the key: with F2, "-2"
        // gives "2" and "-4" gives "0"; with another key the letter typed in the account text
        // decides, else "0".
        if (n >= 0)
            tipoConto = QString::number(static_cast<long long>(n));
        else if (tasto == Qt::Key_F2)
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
    if (tasto == Qt::Key_F2) {
        tipoConto = flag ? s : QStringLiteral("0");
        return;
    }
    const QString prima = testoConto.left(1);
    // A letter followed by its own digit, such as "g1" or "c3", fixes the kind and leaves the
    // account text whole.
    if ((k != u"0" && k == s) || (!flag && s.compare(prima, Qt::CaseInsensitive) == 0))
        tipoConto = k;
    else
        tipoConto = daTesto(testoConto, k);
}

int ConfrValArrot(const QVariant &a, const QVariant &b, int posti)
{
    // Only a valid but Null b takes this branch; an invalid one goes on to the rounding.
    if (b.isNull() && b.isValid()) {
        const bool vuoto = !a.isValid() || (!a.isNull() && a.toString().isEmpty());
        return vuoto ? 0 : 1;
    }
    const double ra = Funzioni::Arrotonda(a, QStringLiteral("A"), 1, posti);
    const double rb = Funzioni::Arrotonda(b, QStringLiteral("A"), 1, posti);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace Comune
