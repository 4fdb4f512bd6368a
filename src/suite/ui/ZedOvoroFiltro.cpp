#include "suite/ui/ZedOvoroFiltro.h"

#include "suite/core/Funzioni.h"

#include <stdexcept>

namespace {

QString operatoreNormale(const QString &op)
{
    const QString o = op.trimmed().toUpper().simplified();
    static const QStringList ammessi = {QStringLiteral("="),      QStringLiteral("<>"),       QStringLiteral("<"),
                                        QStringLiteral("<="),     QStringLiteral(">"),        QStringLiteral(">="),
                                        QStringLiteral("INIZIA"), QStringLiteral("CONTIENE"), QStringLiteral("IS NULL"),
                                        QStringLiteral("IS NOT NULL")};
    if (o == u"!=")
        return QStringLiteral("<>");
    if (!ammessi.contains(o))
        throw std::invalid_argument(QStringLiteral("Operatore non ammesso nel filtro: %1").arg(op).toStdString());
    return o;
}

}  // namespace

Filtro::Filtro(const QString &colonna, const QString &operatore, const QVariant &valore)
    : m_genere(Genere::Foglia), m_colonna(colonna.trimmed()), m_operatore(operatoreNormale(operatore)), m_valore(valore)
{
}

bool Filtro::vuoto() const
{
    if (m_genere == Genere::Vuoto)
        return true;
    if (m_genere == Genere::Foglia)
        return false;
    for (const Filtro &f : m_figli)
        if (!f.vuoto())
            return false;
    return true;
}

Filtro &Filtro::e(const Filtro &altro)
{
    if (altro.vuoto())
        return *this;
    if (vuoto()) {
        *this = altro;
        return *this;
    }
    if (m_genere == Genere::E) {
        m_figli.push_back(altro);
        return *this;
    }
    Filtro unione;
    unione.m_genere = Genere::E;
    unione.m_figli = {*this, altro};
    *this = std::move(unione);
    return *this;
}

Filtro &Filtro::e(const QString &colonna, const QString &operatore, const QVariant &valore)
{
    return e(Filtro(colonna, operatore, valore));
}

Filtro Filtro::oppure(std::initializer_list<Filtro> alternative)
{
    return oppure(std::vector<Filtro>(alternative));
}

Filtro Filtro::oppure(const std::vector<Filtro> &alternative)
{
    Filtro f;
    for (const Filtro &a : alternative)
        if (!a.vuoto())
            f.m_figli.push_back(a);
    if (f.m_figli.size() == 1)
        return f.m_figli.front();
    if (!f.m_figli.empty())
        f.m_genere = Genere::O;
    return f;
}

QString Filtro::sql(const std::function<QString(const QString &)> &colonna, QVariantList &valori) const
{
    switch (m_genere) {
    case Genere::Vuoto:
        return QString();
    case Genere::Foglia: {
        const QString c = colonna(m_colonna);
        if (m_operatore == u"IS NULL" || m_operatore == u"IS NOT NULL")
            return c + u' ' + m_operatore;
        if (m_operatore == u"<>") {
            valori << m_valore;
            return QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(c);
        }
        if (m_operatore == u"INIZIA" || m_operatore == u"CONTIENE") {
            const QString t = Funzioni::EscapeLike(m_valore.toString());
            valori << (m_operatore == u"INIZIA" ? t + u'%' : u'%' + t + u'%');
            return c + QStringLiteral(" LIKE ? ESCAPE '\\'");
        }
        valori << m_valore;
        return c + u' ' + m_operatore + QStringLiteral(" ?");
    }
    case Genere::E:
    case Genere::O: {
        QStringList parti;
        for (const Filtro &f : m_figli) {
            const QString s = f.sql(colonna, valori);
            if (!s.isEmpty())
                parti << u'(' + s + u')';
        }
        return parti.join(m_genere == Genere::E ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    }
    return QString();
}

QStringList Filtro::colonne() const
{
    if (m_genere == Genere::Foglia)
        return {m_colonna};
    QStringList c;
    for (const Filtro &f : m_figli)
        c << f.colonne();
    return c;
}

QStringList Filtro::uguaglianze() const
{
    if (m_genere == Genere::Foglia)
        return m_operatore == u"=" ? QStringList{m_colonna} : QStringList();
    QStringList c;
    if (m_genere == Genere::E)
        for (const Filtro &f : m_figli)
            c << f.uguaglianze();
    return c;
}

QString Filtro::descrizione() const
{
    QVariantList valori;
    const QString s = sql([](const QString &c) { return c; }, valori);
    QString out;
    qsizetype v = 0;
    for (const QChar ch : s) {
        if (ch == u'?' && v < valori.size())
            out += u'\'' + valori[v++].toString() + u'\'';
        else
            out += ch;
    }
    return out;
}
