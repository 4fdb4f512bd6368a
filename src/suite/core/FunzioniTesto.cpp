#include "suite/core/FunzioniTesto.h"

#include "suite/core/StatoProgramma.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace Funzioni {

namespace {

bool eSeparatore(QChar c) { return c == u'/' || c == u'\\'; }

QString conBarre(QString s) { return s.replace(u'\\', u'/'); }

bool ePercorsoCompleto(const QString &p)
{
    return p.startsWith(u'/') || p.startsWith(u'\\')
           || (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter());
}

}  // namespace

QStringList Dividi(const QString &testo, const QString &separatore)
{
    if (testo.isEmpty())
        return {};
    if (separatore.isEmpty())
        return {testo};
    return testo.split(separatore, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString Sostituisci(const QString &testo, const QString &cerca, const QString &sostituto)
{
    if (cerca.isEmpty())
        return testo;
    QString out = testo;
    return out.replace(cerca, sostituto, Qt::CaseInsensitive);
}

int CercaPos(const QString &testo, const QString &cerca, int confronto)
{
    if (cerca.isEmpty())
        return 0;
    const qsizetype p = testo.lastIndexOf(cerca, -1, confronto == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return p < 0 ? 0 : static_cast<int>(p + 1);
}

bool UgualeTesto(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool InLista(const QString &voce, const QString &lista, const QString &separatore)
{
    const QString v = voce.trimmed();
    if (v.isEmpty() || separatore.isEmpty())
        return false;
    const QStringList voci = lista.split(separatore, Qt::KeepEmptyParts);
    for (const QString &x : voci) {
        const QString t = x.trimmed();
        if (!t.isEmpty() && t.compare(v, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ParamComando(const QString &riga, const QString &opzione)
{
    const QString nome = opzione.trimmed();
    // Every form of the option starts with "/" and its name: a line without them has none, and
    // needs no pattern built.
    if (nome.isEmpty() || !riga.contains(u'/' + nome, Qt::CaseInsensitive))
        return {};
    const QString esc = QRegularExpression::escape(nome);
    if (nome.size() > 1) {
        const QRegularExpression flag(QStringLiteral("(?:^|\\s)/%1(?=\\s|$)").arg(esc),
                                      QRegularExpression::CaseInsensitiveOption);
        return flag.match(riga).hasMatch() ? u'/' + nome.toUpper() : QString();
    }
    const QRegularExpression inizio(QStringLiteral("(?:^|\\s)/%1").arg(esc),
                                    QRegularExpression::CaseInsensitiveOption);
    const auto m = inizio.match(riga);
    if (!m.hasMatch())
        return {};
    const QString resto = riga.mid(m.capturedEnd());
    const QString sx = resto.trimmed();
    if (sx.startsWith(u'"')) {
        const qsizetype fine = sx.indexOf(u'"', 1);
        return fine < 0 ? sx.mid(1).trimmed() : sx.mid(1, fine - 1);
    }
    static const QRegularExpression prossima(QStringLiteral("\\s/[A-Za-z]"));
    const auto p = prossima.match(resto);
    return (p.hasMatch() ? resto.left(p.capturedStart()) : resto).trimmed();
}

QString Riempi(const QString &testo, int lunghezza, const QString &riempitivo, const QString &lato)
{
    if (lunghezza <= 0)
        return {};
    if (testo.size() >= lunghezza)
        return testo.left(lunghezza);
    const QChar c = riempitivo.isEmpty() ? QChar(u' ') : riempitivo.at(0);
    const QString pieno(lunghezza - testo.size(), c);
    return lato.trimmed().compare(u"S", Qt::CaseInsensitive) == 0 ? pieno + testo : testo + pieno;
}

QString TestoPerDb(const QString &testo)
{
    const auto daCambiare = [](QChar c) { return c.isNull() || c.isSurrogate(); };
    if (std::none_of(testo.cbegin(), testo.cend(), daCambiare))
        return testo;
    QString out;
    out.reserve(testo.size());
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo[i];
        if (c.isNull())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && testo[i + 1].isLowSurrogate()) {
            out += c;
            out += testo[++i];
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QVariant ValorePerDb(const QVariant &valore)
{
    if (valore.typeId() != QMetaType::QString || valore.isNull())
        return valore;
    return TestoPerDb(valore.toString());
}

QString FormaCodice(const QString &codice) { return codice.trimmed(); }

QString SepDec() { return stato().gsSepDec; }

QString SepOra() { return stato().gsSepOra; }

QString CompPercorso(const QString &file, const QString &unita, const QString &cartella)
{
    const QString f = file.trimmed();
    if (!f.isEmpty() && ePercorsoCompleto(f))
        return QDir::cleanPath(conBarre(f));
    QString out = conBarre(unita.trimmed());
    for (const QString &pezzo : {conBarre(cartella.trimmed()), conBarre(f)}) {
        if (pezzo.isEmpty())
            continue;
        if (out.isEmpty() || out.endsWith(u'/') || pezzo.startsWith(u'/'))
            out += pezzo;
        else
            out += u'/' + pezzo;
    }
    if (out.isEmpty())
        return out;
    out = QDir::cleanPath(out);
    while (out.size() > 1 && out.endsWith(u'/') && !(out.size() == 3 && out.at(1) == u':'))
        out.chop(1);
    return out;
}

QString UnisciPercorso(const QString &cartella, const QString &nome)
{
    QString c = conBarre(cartella.trimmed());
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    QString n = conBarre(nome.trimmed());
    while (n.startsWith(u'/'))
        n.remove(0, 1);
    if (c.isEmpty())
        return n;
    if (n.isEmpty())
        return c;
    return c == u"/" ? c + n : c + u'/' + n;
}

QString DirFile(const QString &percorso)
{
    const QString p = conBarre(percorso.trimmed());
    const qsizetype i = p.lastIndexOf(u'/');
    if (i < 0)
        return {};
    if (i == 0)
        return QStringLiteral("/");
    return p.left(i);
}

QString DirSistema()
{
    QString d = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (d.isEmpty())
        d = QDir::homePath();
    while (d.size() > 1 && eSeparatore(d.back()))
        d.chop(1);
    return d;
}

int EsisteFile(const QString &percorso)
{
    const QString p = percorso.trimmed();
    if (p.isEmpty())
        return 0;
    return QFileInfo(p).isFile() ? -1 : 0;
}

}  // namespace Funzioni
