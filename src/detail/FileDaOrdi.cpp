#include "detail/FileDaOrdi.h"

#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/Servizi.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace Dettaglio {

namespace daordi {
const QString kSeparatore = u" - "_s;
// The marker of a minimum-stock row that holds for every level.
const QString kSenzaLivello = u"~ç~"_s;
}  // namespace daordi
using daordi::kSeparatore;
using daordi::kSenzaLivello;

QString RigaDaOrdi(const QString &articolo, const QString &descr, const std::optional<double> &qta, const QString &nota)
{
    // Funzioni::Riempi puts the fill on the side it is given: "D" keeps the text on the left,
    // "S" on the right, which is how the files' readers expect code, description and quantity.
    QString riga = Funzioni::Riempi(articolo, 20, u" "_s, u"D"_s) + kSeparatore + Funzioni::Riempi(descr, 30, u" "_s, u"D"_s) +
                   kSeparatore;
    if (qta)
        riga += Funzioni::Riempi(Funzioni::Formatta(*qta, u"#,###.^^"_s), 10, u" "_s, u"S"_s) + kSeparatore + nota;
    return riga;
}

QString PercorsoDaOrdi(const QString &file, const QString &cartella)
{
    return Funzioni::CompPercorso(Funzioni::Vuoto(file) ? u"Altri.doc"_s : file.trimmed(), QString(), cartella);
}

EsitoAccoda AccodaRiga(const QString &percorso, const QString &riga, QString *errore)
{
    const auto sbaglio = [&](const QString &testo) {
        if (errore)
            *errore = testo;
        return EsitoAccoda::Errore;
    };
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // A file that is there but may not be opened for writing is held by someone: another
        // program of the suite, or a clerk who opened it read-only.
        const QFileInfo info(percorso);
        if (info.exists() && !info.isWritable())
            return EsitoAccoda::InUso;
        return sbaglio(u"%1: %2"_s.arg(percorso, f.errorString()));
    }
    // The other writers of the suite hold the file locked while they append.
    if (::flock(f.handle(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return EsitoAccoda::InUso;
        return sbaglio(u"%1: %2"_s.arg(percorso, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const QByteArray byte = Cp1252::inByte(riga + u"\r\n"_s);
    const bool scritta = f.write(byte) == byte.size() && f.flush();
    const QString testo = f.errorString();
    ::flock(f.handle(), LOCK_UN);
    f.close();
    if (!scritta)
        return sbaglio(u"%1: %2"_s.arg(percorso, testo));
    return EsitoAccoda::Scritta;
}

EsitoScrittura ScriviRiga(const QString &percorso, const QString &riga, const Ritenta &ritenta)
{
    EsitoScrittura e;
    for (int tentativo = 0;; ++tentativo) {
        e.esito = AccodaRiga(percorso, riga, &e.errore);
        if (e.esito != EsitoAccoda::InUso)
            return e;
        if (tentativo < ritenta.tentativiMuti) {
            if (ritenta.attesa)
                ritenta.attesa();
        } else if (!ritenta.riprova || !ritenta.riprova()) {
            return e;
        }
    }
}

namespace daordi {
struct ServizioPausa {
    using Tipo = std::function<void()>;
    static Tipo predefinito()
    {
        return [] { QThread::sleep(1); };
    }
};
}  // namespace daordi

std::function<void()> &pausaDaOrdi() { return servizi().di<daordi::ServizioPausa>(); }

namespace {

// The article's columns of the reorder pass (from `c` on, as leggiArticolo reads them) and the
// joins after Articoli that give them; the joins take the warehouse and the two level markers.
const QString kColonneDaOrdi =
    u"Articoli.Articolo, Articoli.Descrizione, f.File, Articoli.ScortaMinima, s.ScortaMinima, s.Articolo"_s;
// Each by its key however few rows the statistics claim.
QString giunteDaOrdi(Motore motore)
{
    return u" LEFT JOIN "_s + Piani::PerChiave(motore, u"\"0Qel_FileDaOrdi\""_s, u"f"_s) +
           u" ON Articoli.ContoForAb = f.ContoFor AND Articoli.MastroForAb = f.MastroFor AND Articoli.GruppoForAb = f.GruppoFor"
           " LEFT JOIN "_s + Piani::PerChiave(motore, u"ArtScorte"_s, u"s"_s) +
           u" ON s.Articolo = Articoli.Articolo AND s.Magazzino = ? AND s.Livello1 = ? AND s.Livello2 = ?"_s;
}

ArticoloDaOrdi leggiArticolo(const QSqlQuery &q, int c)
{
    ArticoloDaOrdi a;
    if (q.value(c).isNull())
        return a;
    a.esiste = true;
    a.descrizione = q.value(c + 1).toString();
    a.file = q.value(c + 2).toString();
    // A warehouse row holds whatever its value, 0 included.
    a.scortaMinima = Funzioni::ValDbl(q.value(c + 5).isNull() ? q.value(c + 3) : q.value(c + 4));
    return a;
}

}  // namespace

ArticoloDaOrdi LeggiFileDaOrdi(const Comune::DbDitta &ditta, const QString &articolo, const QString &magazzino)
{
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT "_s + kColonneDaOrdi + u" FROM "_s + Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Articoli"_s) +
            giunteDaOrdi(ditta.db.Motore(ditta.chiave)) +
            u" WHERE Articoli.Articolo = ?"_s,
        {magazzino, kSenzaLivello, kSenzaLivello, articolo});
    return q.next() ? leggiArticolo(q, 0) : ArticoloDaOrdi();
}

std::vector<LineaDaOrdi> LeggiRigheDaOrdi(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif,
                                         const QString &magazzino)
{
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT d.Articolo, d.Qta, d.FatCon, "_s + kColonneDaOrdi + u" FROM "_s + tabDett +
            u" d LEFT JOIN "_s + Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Articoli"_s) +
            u" ON Articoli.Articolo = d.Articolo"_s + giunteDaOrdi(ditta.db.Motore(ditta.chiave)) +
            u" WHERE d.Anno = ? AND d.NumRif = ? AND d.TipoRiga = 'A' ORDER BY d.RigDet"_s,
        {magazzino, kSenzaLivello, kSenzaLivello, anno, numRif});
    std::vector<LineaDaOrdi> righe;
    while (q.next())
        righe.push_back({q.value(0).toString(), Funzioni::ValDbl(q.value(1)), Funzioni::ValDbl(q.value(2)), leggiArticolo(q, 3)});
    return righe;
}

bool SottoScorta(double giacenza, double qta, double fatCon, double scortaMinima)
{
    // A factor not given counts as 1, as everywhere a line's stock units are counted.
    const double unita = qta * (fatCon == 0 ? 1 : fatCon);
    // Binary noise ("0.1 + 0.2") must not tip an exact equality below the minimum.
    return Funzioni::Arrotonda(giacenza - unita - scortaMinima, u"A"_s, 1, -9) < 0;
}

}  // namespace Dettaglio
