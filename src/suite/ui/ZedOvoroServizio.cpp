#include "suite/ui/ZedOvoroServizio.h"
#include "suite/core/Servizi.h"

#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"
#include "suite/ui/AiutoRicerca.h"
#include "suite/ui/ZedOvoroCatalogo.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <optional>

using ZedOvoroCatalogo::Speciale;
using ZedOvoroCatalogo::Voce;
namespace Ctl = ZedOvoroControlli;

namespace {

const QString RecMulti = QStringLiteral("§recmulti§");

// A marker of a field list ("§pri§", "§dop§"): no column.
bool marcatore(const QString &n) { return n.size() >= 2 && n.startsWith(u'§') && n.endsWith(u'§'); }

// Conditions of a statement, their bound values, and the expressions they bind to a value.
struct Condizioni {
    QStringList testo;
    QVariantList valori;
    QStringList uguali;
    QString ordine;  // ORDER BY of the look-up (empty: any matching row)

    void uguale(const QString &espressione, const QVariant &valore)
    {
        testo << espressione + QStringLiteral(" = ?");
        valori << valore;
        uguali << espressione;
    }
};

// The SQL of one kind on one connection: names checked against the catalogue and the schema.
class SqlTipo {
public:
    SqlTipo(GestDb &db, QString chiave, const Voce &v) : m_db(db), m_chiave(std::move(chiave)), m_v(v)
    {
        m_motore = m_db.Motore(m_chiave);
    }

    // The FROM clause of a statement with the conditions `c`: the coded table read by the first of
    // its indexes whose column the conditions bind to a value (see Voce::indici).
    QString da(const Condizioni &c) const
    {
        QString t = m_v.tabella;
        for (const auto &[colonna, indice] : m_v.indici)
            if (c.uguali.contains(m_v.tabella + u'.' + colonna, Qt::CaseInsensitive)) {
                t = Piani::PerIndice(m_motore, m_v.tabella, indice);
                break;
            }
        return m_v.unioni.isEmpty() ? t : t + u' ' + m_v.unioni;
    }

    // A field or column name as a caller wrote it -> the SQL expression; throws for unknown names.
    QString espressione(const QString &nome, GenereColonna *genere = nullptr) const
    {
        const QString n = nome.trimmed();
        if (genere)
            *genere = GenereColonna::Altro;
        for (const auto &[alias, espr] : m_v.espressioni)
            if (Funzioni::UgualeTesto(alias.trimmed(), n.trimmed())) {
                if (espr.contains(u'.') && !espr.contains(u' ') && genere) {
                    const int p = espr.indexOf(u'.');
                    espressioneQualificata(espr.left(p), espr.mid(p + 1), genere);
                }
                return espr;
            }
        const int punto = n.indexOf(u'.');
        if (punto > 0)
            return espressioneQualificata(n.left(punto), n.mid(punto + 1), genere);
        return colonnaDi(m_v.tabella, m_v.tabella, n, genere);
    }

    GenereColonna genere(const QString &nome) const
    {
        GenereColonna g = GenereColonna::Altro;
        espressione(nome, &g);
        return g;
    }

    QVariant normalizza(GenereColonna g, const QVariant &v) const
    {
        if (!v.isValid() || v.isNull())
            return QString(QLatin1String(""));
        switch (g) {
        case GenereColonna::Intero:
            return v.toLongLong();
        case GenereColonna::Decimale:
            return Funzioni::ValDbl(v);
        case GenereColonna::Data: {
            const QDate d = Funzioni::ValData(v);
            return d.isValid() ? QVariant(d) : v;
        }
        case GenereColonna::DataOra: {
            if (v.typeId() == QMetaType::QDateTime)
                return v;
            QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!d.isValid())
                d = QDateTime::fromString(v.toString(), Qt::ISODate);
            return d.isValid() ? QVariant(d) : v;
        }
        case GenereColonna::Testo:
            return v.toString();
        case GenereColonna::Altro:
            break;
        }
        return v;
    }

    QVariant data(const QDate &d) const
    {
        if (m_motore == Motore::SQLite)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return d;
    }

    // The account named by the keys: the last value that is not an account kind.
    static QString conto(const QVariantList &chiavi)
    {
        for (qsizetype i = chiavi.size() - 1; i >= 0; --i) {
            const QString t = Funzioni::FormaCodice(Ctl::valore(chiavi[i]).toString());
            if (t.isEmpty() || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'3'))
                continue;
            return Funzioni::TogliFormato(t, QStringLiteral("Conto"));
        }
        return QString();
    }

    void condizioniConto(const QString &piano, const QString &tabella, Condizioni &c) const
    {
        c.uguale(tabella + QStringLiteral(".Gruppo"), piano.left(2));
        c.uguale(tabella + QStringLiteral(".Mastro"), piano.mid(2, 2));
        c.uguale(tabella + QStringLiteral(".Conto"), piano.mid(4));
    }

    // The conditions of the extra keys.
    void condizioniChiavi(const QVariantList &chiavi, Condizioni &c) const
    {
        QStringList &cond = c.testo;
        QVariantList &val = c.valori;
        const auto chiave = [&](int i) { return Ctl::valore(chiavi.value(i)); };
        switch (m_v.speciale) {
        case Speciale::Conto: {
            const QString tipo = chiave(0).toString().trimmed();
            if (tipo == u"2" || tipo == u"3") {
                cond << QStringLiteral("PianoConti.Tipo = ?");
                val << tipo;
            } else if (tipo == u"1") {
                cond << QStringLiteral("(PianoConti.Tipo IS NULL OR PianoConti.Tipo = '' OR PianoConti.Tipo = '1')");
            }
            break;
        }
        case Speciale::IndSped:
        case Speciale::PdcDicIntenti: {
            const QString piano = conto(chiavi);
            if (!piano.isEmpty())
                condizioniConto(piano, m_v.tabella, c);
            break;
        }
        case Speciale::Livello: {
            const QString articolo = Funzioni::FormaCodice(chiave(0).toString());
            if (!articolo.isEmpty()) {
                const QString gruppo = Funzioni::ValInt(chiave(1)) == 2 ? QStringLiteral("LivGruppo2")
                                                                       : QStringLiteral("LivGruppo1");
                cond << QStringLiteral("Livelli.Livello IN (SELECT LivComp.Livello FROM LivComp WHERE LivComp.LivGruppo = "
                                       "(SELECT Articoli.%1 FROM Articoli WHERE Articoli.Articolo = ?))")
                            .arg(gruppo);
                val << articolo;
            }
            break;
        }
        case Speciale::ArtListino: {
            const auto livello = [&](int i, const char *col) {
                const QString l = chiave(i).toString().trimmed();
                const QString colonna = QStringLiteral("ArtListini.") + QString::fromLatin1(col);
                if (l.isEmpty()) {
                    cond << QStringLiteral("(%1 IS NULL OR %1 = '' OR %1 = ?)").arg(colonna);
                    val << QStringLiteral("~ç~");
                } else {
                    c.uguale(colonna, l);
                }
            };
            if (chiavi.size() > 0)
                livello(0, "Livello1");
            if (chiavi.size() > 1)
                livello(1, "Livello2");
            const QDate d = Funzioni::ValData(chiave(3));
            if (d.isValid()) {
                cond << QStringLiteral("(ArtListini.DataInizio IS NULL OR ArtListini.DataInizio <= ?)")
                     << QStringLiteral("(ArtListini.DataFine IS NULL OR ArtListini.DataFine >= ?)");
                val << data(d) << data(d);
            }
            break;
        }
        default:
            break;
        }
    }

    // The conditions of the code, one set for each look-up of it in the order they are tried (the
    // first that finds a row gives it); none when the code cannot exist (a number expected).
    std::vector<Condizioni> condizioniCodice(const QString &codice, const QVariantList &chiavi) const
    {
        const QString c = Funzioni::FormaCodice(codice);
        Condizioni per;
        switch (m_v.speciale) {
        case Speciale::Conto: {
            const QString piano = Funzioni::TogliFormato(c, QStringLiteral("Conto"));
            if (piano.size() <= 4)
                return {};
            condizioniConto(piano, QStringLiteral("PianoConti"), per);
            return {per};
        }
        case Speciale::ArticoloCod:
            if (Funzioni::ValInt(Ctl::valore(chiavi.value(0))) == 1) {
                // The article's own code, else its barcode: two look-ups, each through its index,
                // where one condition on either column would read the whole table; of the articles
                // sharing a barcode, the first by code.
                per.uguale(m_v.codice, c);
                Condizioni perBarCode;
                perBarCode.uguale(QStringLiteral("Articoli.BarCode"), c);
                perBarCode.ordine = m_v.codice;
                return {per, perBarCode};
            }
            break;
        default:
            break;
        }
        if (m_v.codiceNumerico) {
            bool ok = false;
            const qlonglong n = c.toLongLong(&ok);
            if (!ok)
                return {};
            per.uguale(m_v.codice, n);
            return {per};
        }
        per.uguale(m_v.codice, c);
        return {per};
    }

    // The filter's condition, added to `c` in brackets.
    void filtro(const Filtro &f, Condizioni &c) const
    {
        const QString sql = f.sql([this](const QString &n) { return espressione(n); }, c.valori);
        if (sql.isEmpty())
            return;
        c.testo << u'(' + sql + u')';
        for (const QString &n : f.uguaglianze())
            c.uguali << espressione(n);
    }

private:
    QString espressioneQualificata(const QString &tabella, const QString &colonna, GenereColonna *genere) const
    {
        if (Funzioni::UgualeTesto(tabella.trimmed(), m_v.tabella.trimmed()))
            return colonnaDi(m_v.tabella, m_v.tabella, colonna, genere);
        for (const auto &[alias, t] : m_v.unite)
            if (Funzioni::UgualeTesto(alias.trimmed(), tabella.trimmed()))
                return colonnaDi(alias, t, colonna, genere);
        throw ErroreZedOvoro(QStringLiteral("Tabella \"%1\" non usata dal tipo %2").arg(tabella, m_v.tipo));
    }

    QString colonnaDi(const QString &alias, const QString &tabella, const QString &colonna, GenereColonna *genere) const
    {
        const auto t = m_db.Tabella(m_chiave, tabella);
        const ColonnaSchema *c = t ? t->colonna(colonna.trimmed()) : nullptr;
        if (!c)
            throw ErroreZedOvoro(QStringLiteral("Campo \"%1\" sconosciuto per il tipo %2").arg(colonna, m_v.tipo));
        if (genere)
            *genere = c->genere;
        return alias + u'.' + c->nome;
    }

    GestDb &m_db;
    QString m_chiave;
    const Voce &m_v;
    Motore m_motore = Motore::SQLite;
};

// The name under which a column of the search answers.
QString nomeColonna(const QString &sql)
{
    const int p = sql.lastIndexOf(u'.');
    return p >= 0 && !sql.contains(u' ') ? sql.mid(p + 1) : sql;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Host window

FinestraOspite::FinestraOspite(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOspite"));
    setWindowTitle(QStringLiteral("Aiuto"));
    hide();
}

bool FinestraOspite::SetFocus()
{
    if (!isVisible())
        return false;
    activateWindow();
    setFocus();
    return true;
}

void FinestraOspite::ButtonComando(const QString &psKey)
{
    if (Funzioni::UgualeTesto(psKey.trimmed(), QStringLiteral("Aggiorna")) && m_attiva)
        m_attiva->modello()->imposta(m_attiva->modello()->perDescrizione(), m_attiva->filtro()->text(), QString());
}

QString FinestraOspite::nomeFinestraAttiva() const { return m_attiva ? m_attiva->objectName() : QString(); }

// ---------------------------------------------------------------------------------------------
// Service

struct ZedOvoroDb::Risultato {
    bool trovato = false;
    QString codice;       // the code as the table keeps it (found rows)
    QString descrizione;  // found rows
    QVariantList campi;   // the values of the requested fields (empty texts when not found)
};

ZedOvoroDb::ZedOvoroDb() : m_ospite(new FinestraOspite) {}

ZedOvoroDb::~ZedOvoroDb() { delete m_ospite; }

namespace {
struct ServizioPrimaDiMostrare {
    using Tipo = std::function<void(::FrmAiuto *)>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<void(::FrmAiuto *)> &ZedOvoroDb::primaDiMostrare() { return servizi().di<ServizioPrimaDiMostrare>(); }

void ZedOvoroDb::Inizializza(QWidget *, MenuClient *menu, GestDb *gestDb, const QString &keyDb, const QColor &colNormale,
                             const QColor &colErrore, const QString &, const QString &formatoData)
{
    m_menu = menu;
    m_db = gestDb;
    m_keyDb = keyDb;
    m_colNormale = colNormale;
    m_colErrore = colErrore;
    m_formatoData = formatoData;
}

void ZedOvoroDb::ImpParametro(const QString &nome, const QVariant &valore) { m_parametri.insert(nome.toLower(), valore); }

QVariant ZedOvoroDb::LeggiParametro(const QString &nome) const { return m_parametri.value(nome.toLower()); }

GestDb &ZedOvoroDb::db() const
{
    if (!m_db)
        throw ErroreZedOvoro(QStringLiteral("Servizio di decodifica non inizializzato"));
    return *m_db;
}

struct ZedOvoroDb::Lettura {
    QStringList espressioni;            // of the requested fields (empty for markers)
    std::vector<GenereColonna> generi;  // of the requested fields
    bool conConta = false;              // a field asks for the number of matches
    std::vector<Istruzione> istruzioni;
};

ZedOvoroDb::Lettura ZedOvoroDb::lettura(const QString &tipo, const QString &codice, const QVariantList &chiavi,
                                        const QStringList &campi, const Filtro &filtro,
                                        const QString &descrizioneAlternativa) const
{
    const Voce &v = ZedOvoroCatalogo::voce(tipo);
    SqlTipo s(db(), m_keyDb, v);

    // Every name is checked first, so a wrong name shows also for a blank code.
    Lettura l;
    for (const QString &n : campi) {
        GenereColonna g = GenereColonna::Altro;
        if (Funzioni::UgualeTesto(n.trimmed(), RecMulti) || marcatore(n.trimmed()))
            l.espressioni << QString();
        else
            l.espressioni << s.espressione(n, &g);
        l.generi.push_back(g);
    }
    const QString descr = descrizioneAlternativa.isEmpty() ? v.descrizione : s.espressione(descrizioneAlternativa);
    Condizioni condFiltro;
    s.filtro(filtro, condFiltro);
    if (codice.trimmed().isEmpty())
        return l;

    // The number of matches only when a field asks for it: the window count makes the engine keep
    // every match aside before the first comes back, which on SQLite costs a scratch table each
    // time, far more than the lookup of one code.
    for (const QString &n : campi)
        l.conConta = l.conConta || Funzioni::UgualeTesto(n.trimmed(), RecMulti);
    QStringList sel{v.codice + QStringLiteral(" AS zc"), descr + QStringLiteral(" AS zd")};
    if (l.conConta)
        sel << QStringLiteral("COUNT(*) OVER () AS zn");
    for (int i = 0; i < l.espressioni.size(); ++i)
        if (!l.espressioni[i].isEmpty())
            sel << QStringLiteral("%1 AS z%2").arg(l.espressioni[i]).arg(i);
    for (Condizioni c : s.condizioniCodice(codice, chiavi)) {
        s.condizioniChiavi(chiavi, c);
        c.testo << condFiltro.testo;
        c.valori << condFiltro.valori;
        c.uguali << condFiltro.uguali;
        l.istruzioni.push_back({QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 LIMIT 1")
                                    .arg(sel.join(QStringLiteral(", ")), s.da(c), c.testo.join(QStringLiteral(" AND ")),
                                         c.ordine.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + c.ordine),
                                c.valori});
    }
    return l;
}

std::vector<ZedOvoroDb::Istruzione> ZedOvoroDb::istruzioniDecodifica(const QString &tipo, const QString &codice,
                                                                      const QVariantList &chiavi, const QStringList &campi,
                                                                      const Filtro &filtro) const
{
    return lettura(tipo, codice, chiavi, campi, filtro).istruzioni;
}

ZedOvoroDb::Risultato ZedOvoroDb::decodifica(const QString &tipo, const QString &codice, const QVariantList &chiavi,
                                             const QStringList &campi, const Filtro &filtro,
                                             const QString &descrizioneAlternativa)
{
    const Lettura l = lettura(tipo, codice, chiavi, campi, filtro, descrizioneAlternativa);
    Risultato r;
    for (const QString &n : campi)
        r.campi << (Funzioni::UgualeTesto(n.trimmed(), RecMulti) ? QVariant(0) : QVariant(QString(QLatin1String(""))));
    SqlTipo s(db(), m_keyDb, ZedOvoroCatalogo::voce(tipo));
    for (const Istruzione &istruzione : l.istruzioni) {
        // The text of a lookup repeats for its table and fields, the code and keys being bound: it
        // is prepared once on the connection.
        const std::shared_ptr<QSqlQuery> q = db().EseguiPreparata(m_keyDb, istruzione.sql, istruzione.valori);
        if (q->next()) {
            r.trovato = true;
            r.codice = q->value(0).toString();
            r.descrizione = s.normalizza(GenereColonna::Testo, q->value(1)).toString();
            int colonna = l.conConta ? 3 : 2;
            for (int i = 0; i < l.espressioni.size(); ++i) {
                if (Funzioni::UgualeTesto(campi[i].trimmed(), RecMulti))
                    r.campi[i] = q->value(2).toLongLong();
                else if (!l.espressioni[i].isEmpty())
                    r.campi[i] = s.normalizza(l.generi[static_cast<size_t>(i)], q->value(colonna++));
            }
        }
        q->finish();
        if (r.trovato)
            break;
    }
    return r;
}

int ZedOvoroDb::DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi,
                            bool soloDecod, const QString &, int, QVariantList &campi, const Filtro &filtro)
{
    const Voce &v = ZedOvoroCatalogo::voce(tipo);
    const QString testo = Ctl::testo(codice);
    if (m_eventi) {
        QVariant ritorno;
        m_eventi->ClsPrepDecod(v.tipo, v.tabella, nomeColonna(v.codice), testo, soloDecod, filtro.descrizione(), ritorno);
    }
    QStringList nomi;
    for (const QVariant &c : campi)
        nomi << c.toString();
    const Risultato r = decodifica(tipo, testo, chiavi, nomi, filtro);
    campi = r.campi;
    if (testo.trimmed().isEmpty()) {
        Ctl::scrivi(descrizione, QString());
        return 0;
    }
    if (!r.trovato) {
        Ctl::scrivi(descrizione, TestoInesistente);
        return 0;
    }
    // An article found by its barcode shows its own code.
    if (v.speciale == Speciale::ArticoloCod && !Funzioni::UgualeTesto(r.codice.trimmed(), testo.trimmed()))
        Ctl::scrivi(codice, r.codice);
    Ctl::scrivi(descrizione, r.descrizione);
    return -1;
}

int ZedOvoroDb::DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi,
                           FormaValore forma, const QString &nomeCampo, QVariantList &campi, const Filtro &filtro)
{
    QStringList nomi;
    for (const QVariant &c : campi)
        nomi << c.toString();
    const bool conNome = !nomeCampo.trimmed().isEmpty();
    if (conNome)
        nomi.prepend(nomeCampo);
    Risultato r = decodifica(tipo, Ctl::valore(codice).toString(), chiavi, nomi, filtro);
    if (conNome) {
        valore = r.campi.takeFirst();
        if (forma == FormaValore::Testo) {
            if (valore.typeId() == QMetaType::QDate)
                valore = valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                valore = valore.toString();
        }
    }
    campi = r.campi;
    return r.trovato ? -1 : 0;
}

int ZedOvoroDb::DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice, QWidget *descrizione,
                               const QString &campoDescrizione, const Filtro &filtro)
{
    const Voce *v = ZedOvoroCatalogo::perTabella(tabella, colonnaChiave);
    if (!v)
        throw ErroreZedOvoro(QStringLiteral("Tabella di decodifica sconosciuta: %1.%2").arg(tabella, colonnaChiave));
    const QString testo = Ctl::testo(codice);
    const Risultato r = decodifica(v->tipo, testo, {}, {}, filtro, campoDescrizione);
    if (testo.trimmed().isEmpty()) {
        Ctl::scrivi(descrizione, QString());
        return 0;
    }
    Ctl::scrivi(descrizione, r.trovato ? r.descrizione : TestoInesistente);
    return r.trovato ? -1 : 0;
}

int ZedOvoroDb::ConfermaScelta(const QString &tabella, const QString &colonnaChiave, const QVariant &valore,
                               QVariant &ritorno, const QString &colonnaRitorno, const Filtro &filtro)
{
    ritorno = QString(QLatin1String(""));
    const auto t = db().Tabella(m_keyDb, tabella);
    if (!t)
        throw ErroreZedOvoro(QStringLiteral("Tabella sconosciuta: %1").arg(tabella));
    const auto colonna = [&](const QString &n) {
        const ColonnaSchema *c = t->colonna(n.trimmed());
        if (!c)
            throw ErroreZedOvoro(QStringLiteral("Campo \"%1\" sconosciuto in %2").arg(n, tabella));
        return c->nome;
    };
    const QString chiave = colonna(colonnaChiave);
    const QString ret = colonnaRitorno.trimmed().isEmpty() ? chiave : colonna(colonnaRitorno);
    QVariantList val;
    const QString f = filtro.sql(colonna, val);
    const QVariant v = Ctl::valore(valore);
    if (Funzioni::Vuoto(v))
        return -1;
    val.prepend(v.typeId() == QMetaType::QString ? QVariant(Funzioni::FormaCodice(v.toString())) : v);
    QSqlQuery q = db().EseguiParametri(m_keyDb,
                                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4 LIMIT 1")
                                           .arg(ret, t->nome, chiave, f.isEmpty() ? QString() : QStringLiteral(" AND (") + f + u')'),
                                       val);
    int esito = -1;
    if (q.next()) {
        esito = 0;
        ritorno = q.value(0).isNull() ? QVariant(QString(QLatin1String(""))) : q.value(0);
    }
    q.finish();
    return esito;
}

int ZedOvoroDb::ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *finestraAttiva,
                          const QVariantList &selettore, int &scelto, const QVariant &, const QString &campi,
                          const Filtro &filtro)
{
    const Voce &v = ZedOvoroCatalogo::voce(tipo);
    SqlTipo s(db(), m_keyDb, v);
    m_ricerca.impostaScelta({});

    DefinizioneRicerca def;
    def.db = &db();
    def.chiave = m_keyDb;
    Condizioni cond;
    s.condizioniChiavi(selettore, cond);
    s.filtro(filtro, cond);
    def.da = s.da(cond);
    def.dove = cond.testo.join(QStringLiteral(" AND "));
    def.valori = cond.valori;

    std::vector<GenereColonna> generi;
    QStringList giaMesse;
    const auto aggiungi = [&](const QString &nome, const QString &sql, GenereColonna g, bool visibile) {
        if (giaMesse.contains(nome, Qt::CaseInsensitive))
            return;
        giaMesse << nome;
        def.colonne.push_back({nome, sql, QString(), visibile});
        generi.push_back(g);
    };
    aggiungi(nomeColonna(v.codice), v.codice, GenereColonna::Altro, true);
    def.colonne.back().titolo = QStringLiteral("Codice");
    aggiungi(QStringLiteral("Descrizione"), v.descrizione, GenereColonna::Testo, true);
    giaMesse.removeAll(QStringLiteral("Descrizione"));
    // The caller's columns and the program's "Help" settings are checked against the schema:
    // a name the table does not have is left out.
    QStringList visibili = v.ricerca;
    for (const QString &n : campi.split(u',', Qt::SkipEmptyParts))
        if (!marcatore(n.trimmed()))
            visibili << n.trimmed();
    for (const QString &n : std::as_const(visibili)) {
        try {
            GenereColonna g;
            const QString sql = s.espressione(n, &g);
            aggiungi(n, sql, g, true);
        } catch (const ErroreZedOvoro &) {
        }
    }
    for (const QString &n : v.campi)
        if (!Funzioni::UgualeTesto(n.trimmed(), RecMulti)) {
            GenereColonna g;
            const QString sql = s.espressione(n, &g);
            aggiungi(n, sql, g, false);
        }
    for (const auto &[alias, espr] : v.espressioni)
        aggiungi(alias, espr, GenereColonna::Altro, false);

    if (v.speciale == Speciale::Conto) {
        def.codiceRicerca = QStringLiteral("PianoConti.Gruppo || PianoConti.Mastro || PianoConti.Conto");
        def.testoCodice = [](const QString &t) { return Funzioni::TogliFormato(t.trimmed(), QStringLiteral("Conto")); };
    }
    def.normalizza = [s, generi](int c, const QVariant &val) {
        return s.normalizza(generi[static_cast<size_t>(c)], val);
    };

    ::FrmAiuto finestra(std::move(def), tasto, Ctl::testo(codice), finestraAttiva);
    finestra.impostaColoreScelta(m_frmAiuto.olColBackOk);
    m_ospite->impostaAttiva(&finestra);
    if (primaDiMostrare())
        primaDiMostrare()(&finestra);
    finestra.exec();
    m_ospite->impostaAttiva(nullptr);

    switch (finestra.esito()) {
    case ::FrmAiuto::Esito::Scelto: {
        const QHash<QString, QVariant> &riga = finestra.scelta();
        const QString nomeCodice = nomeColonna(v.codice);
        Ctl::scrivi(codice, riga.value(nomeCodice).toString());
        Ctl::scrivi(descrizione, riga.value(QStringLiteral("Descrizione")).toString());
        QHash<QString, QVariant> ret = riga;
        ret.insert(QStringLiteral("Codice"), riga.value(nomeCodice));
        m_ricerca.impostaScelta(ret);
        scelto = -1;
        return 0;
    }
    case ::FrmAiuto::Esito::AltraChiave:
        return 1;
    case ::FrmAiuto::Esito::Menu:
        if (m_eventi)
            m_eventi->ClsMainMenuFrm();
        return 0;
    case ::FrmAiuto::Esito::Annullato:
        break;
    }
    return 0;
}

bool ZedOvoroDb::ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio,
                           const QString &maschera, bool, bool)
{
    dataCambio = QDate(100, 1, 1);
    const QString m = moneta.trimmed();
    if (m.isEmpty() || !box)
        return false;
    std::optional<double> cambio;
    const auto var = [this](const char *nome) {
        return m_menu ? m_menu->LeggiVar(QString::fromLatin1(nome), QString()).toString().trimmed() : QString();
    };
    if (Funzioni::UgualeTesto(m.trimmed(), var("Ditta.Moneta").trimmed()) || Funzioni::UgualeTesto(m.trimmed(), var("Ditta.CodEuro").trimmed())) {
        cambio = 1.0;
    } else if (Funzioni::UgualeTesto(m.trimmed(), var("Ditta.CodLira").trimmed())) {
        const double c = Funzioni::ValDbl(var("Ditta.CambioLiraEuro"));
        if (c > 0)
            cambio = c;
    } else if (db().EsisteCampo(m_keyDb, QStringLiteral("Cambi"), QStringLiteral("Cambio")) &&
               db().EsisteCampo(m_keyDb, QStringLiteral("Cambi"), QStringLiteral("Data")) &&
               db().EsisteCampo(m_keyDb, QStringLiteral("Cambi"), QStringLiteral("Moneta"))) {
        // A table of rates, where the company keeps one: the latest rate not after the date.
        QVariant d = data.isValid() ? data : QDate::currentDate();
        if (db().Motore(m_keyDb) == Motore::SQLite)
            d = d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        QSqlQuery q = db().EseguiParametri(
            m_keyDb, QStringLiteral("SELECT Cambio, Data FROM Cambi WHERE Moneta = ? AND Data <= ? ORDER BY Data DESC LIMIT 1"),
            {m, d});
        if (q.next() && !q.value(0).isNull()) {
            cambio = Funzioni::ValDbl(q.value(0));
            dataCambio = Funzioni::ValData(q.value(1));
        }
        q.finish();
    }
    if (!cambio)
        return false;
    box->setText(Funzioni::Formatta(*cambio, maschera));
    return true;
}
