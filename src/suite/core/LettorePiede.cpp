#include "suite/core/LettorePiede.h"
#include "suite/core/Piani.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/HashTesto.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/NumeroTesto.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <optional>
#include <vector>

namespace Piede {
namespace {

bool uguale(const QString &a, const char16_t *b)
{
    return QStringView(a).trimmed().compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

bool vuoto(const QString &t) { return QStringView(t).trimmed().isEmpty(); }

// Two values' bytes equal. The values compared row after row (codes, accounts, discounts) are a
// few bytes long: compared in place, without the library call that costs more than they do.
bool stessiByte(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The text of a statement built from the caller's table names, built once per thread for each
// `chiave` (the kind of statement, its tables and options): every footer runs the same few texts,
// and building one costs more than the engine takes to answer a short one.
template <class Costruisci>
const QString &testoSql(const QString &chiave, Costruisci &&costruisci)
{
    thread_local MappaTesto<QString> testi;
    auto it = testi.find(QStringView(chiave));
    if (it == testi.end())
        it = testi.emplace(chiave, costruisci()).first;
    return it->second;
}

// One answer of a statement, read by whichever way it was run. Columns are found by name once
// (without regard to case: PostgreSQL gives unquoted aliases in lower case) and then read by
// position. Values come as the engines give them: texts, numbers (PostgreSQL NUMERIC as exact
// C-form text), dates (SQLite as "yyyy-mm-dd" text).
class Cursore {
public:
    explicit Cursore(LettorePg &&pg) { m_pg.emplace(std::move(pg)); }
    explicit Cursore(LettoreSqlite &&sq) { m_sq.emplace(std::move(sq)); }
    // Through the Qt driver, on the statement the connection keeps prepared.
    Cursore(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori)
    {
        const Motore motore = db.Motore(chiave);
        m_istruzione = db.Preparata(chiave, sql);
        m_q = m_istruzione.get();
        // What a footer reads is bounded by one document: PostgreSQL hands it over in one answer,
        // which costs less than a row at a time (each of those a result of its own).
        m_q->setForwardOnly(motore != Motore::PostgreSQL);
        for (int i = 0; i < valori.size(); ++i)
            m_q->bindValue(i, valori.at(i));
        if (!m_q->exec()) {
            const ErroreDb e = erroreDaSql(m_q->lastError(), motore);
            m_q->finish();
            throw e;
        }
        m_record = m_q->record();
    }
    ~Cursore()
    {
        if (m_q)
            m_q->finish();
    }
    Cursore(const Cursore &) = delete;
    Cursore &operator=(const Cursore &) = delete;

    bool prossima() { return m_pg ? m_pg->prossima() : m_sq ? m_sq->prossima() : m_q->next(); }
    // The number of rows when the engine tells it before they are read (-1 otherwise).
    int righe() const { return m_pg ? m_pg->righe() : m_sq ? -1 : m_q->size(); }
    int colonna(const QString &nome) const
    {
        const int i = indice(nome);
        if (i < 0)
            throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Colonna non trovata: %1").arg(nome));
        return i;
    }
    // By a name the caller keeps for the whole reading (a literal): found once, whatever the rows.
    int colonna(const char *nome) const
    {
        for (const auto &[n, i] : m_trovate)
            if (n == nome)
                return i;
        const int i = colonna(QString::fromLatin1(nome));
        m_trovate.emplace_back(nome, i);
        return i;
    }
    // The position of a column, -1 when the statement does not select it.
    int indice(const QString &nome) const
    {
        return m_pg ? m_pg->colonna(nome) : m_sq ? m_sq->colonna(nome) : m_record.indexOf(nome);
    }
    bool nullo(int i) const { return m_pg ? m_pg->nullo(i) : m_sq ? m_sq->nullo(i) : m_q->isNull(i); }
    // An integer column; Null gives 0.
    int intero(int i) const
    {
        if (m_pg)
            return static_cast<int>(m_pg->intero(i).value_or(0));
        return valore(i).toInt();
    }
    QString testo(int i) const
    {
        if (m_pg)
            return m_pg->testo(i);
        if (m_sq)
            return m_sq->testo(i);
        const QVariant v = m_q->value(i);
        return v.isNull() ? QString() : v.toString();
    }
    // The same as testo, for a column whose values repeat from row to row (codes, accounts,
    // discounts): a direct reader decodes each of its last few distinct values once, and the
    // rows share the text.
    QString testoRipetuto(int i)
    {
        if (!m_pg && !(m_sq && m_sq->eTesto(i)))
            return testo(i);
        const QByteArrayView b = m_pg ? m_pg->grezzo(i) : m_sq->grezzo(i);
        if (b.isEmpty())
            return testo(i);
        if (m_ripetuti.size() <= static_cast<size_t>(i))
            m_ripetuti.resize(static_cast<size_t>(i) + 1);
        std::vector<std::pair<QByteArray, QString>> &noti = m_ripetuti[static_cast<size_t>(i)];
        for (const auto &[byte, t] : noti)
            if (stessiByte(byte, b))
                return t;
        QString t = testo(i);
        if (noti.size() < 8)
            noti.emplace_back(b.toByteArray(), t);
        return t;
    }
    // The texts of columns `a`, `b`, `c` joined, a Null one as empty (as the engines join them).
    // A direct reader joins the values' bytes and decodes the whole once; the last few distinct
    // wholes are kept, and rows that repeat one (the accounts of a document's lines) share its text.
    QString testoUnito(int a, int b, int c)
    {
        const int colonne[] = {a, b, c};
        std::array<QByteArrayView, 3> pezzi;
        qsizetype lunghezza = 0;
        for (size_t k = 0; k < pezzi.size(); ++k) {
            const int i = colonne[k];
            if (m_pg || (m_sq && m_sq->eTesto(i)))
                pezzi[k] = m_pg ? m_pg->grezzo(i) : m_sq->grezzo(i);
            else if (!nullo(i))
                return testo(a) + testo(b) + testo(c);
            lunghezza += pezzi[k].size();
        }
        if (lunghezza == 0)
            return QString();
        for (const auto &[byte, t] : m_uniti) {
            if (byte.size() != lunghezza)
                continue;
            qsizetype da = 0;
            bool uguali = true;
            for (const QByteArrayView p : pezzi) {
                uguali = uguali && stessiByte(QByteArrayView(byte).sliced(da, p.size()), p);
                da += p.size();
            }
            if (uguali)
                return t;
        }
        QByteArray tutto;
        tutto.reserve(lunghezza);
        for (const QByteArrayView p : pezzi)
            tutto.append(p);
        QString t = QString::fromUtf8(tutto);
        if (m_uniti.size() < 8)
            m_uniti.emplace_back(std::move(tutto), t);
        return t;
    }
    // A one-letter flag as the schema's columns compare it (without regard to case, blanks
    // included): the letter in upper case, or 0 when the value is Null or no single letter.
    char16_t lettera(int i) const
    {
        if (m_pg || (m_sq && m_sq->eTesto(i))) {
            if (m_pg && m_pg->nullo(i))
                return 0;
            const QByteArrayView b = m_pg ? m_pg->grezzo(i) : m_sq->grezzo(i);
            if (b.size() == 1) {
                const auto c = static_cast<unsigned char>(b[0]);
                if (c >= 'a' && c <= 'z')
                    return static_cast<char16_t>(c - ('a' - 'A'));
                if (c < 0x80)
                    return c;
                return QChar(static_cast<char16_t>(c)).toUpper().unicode();
            }
            // A letter outside ASCII is folded as the Qt path folds it.
            return b.size() <= 4 ? letteraDi(QString::fromUtf8(b)) : 0;
        }
        const QVariant v = valore(i);
        if (v.typeId() != QMetaType::QString)
            return v.isNull() ? 0 : letteraDi(v.toString());
        return letteraDi(*static_cast<const QString *>(v.constData()));
    }
    // A DOPPIO column (or any number): a text from the engine is read in C form ("1.234" is
    // one and a quarter, not a thousand); Null gives 0.
    double numero(int i) const
    {
        if (m_pg)
            return m_pg->numero(i);
        if (m_sq)
            return m_sq->numero(i);
        const QVariant v = m_q->value(i);
        if (v.isNull() || !v.isValid())
            return 0;
        if (v.typeId() == QMetaType::QString)
            return NumeroTesto::leggiC(v.toString()).value_or(0);
        return v.toDouble();
    }
    // A VALUTA column, exactly; Null gives 0. PostgreSQL hands NUMERIC over as C-form text.
    Valuta importo(int i) const
    {
        if (m_pg)
            return m_pg->importo(i);
        if (m_sq)
            return m_sq->importo(i);
        const QVariant v = m_q->value(i);
        if (v.typeId() == QMetaType::QString)
            if (const auto c = Valuta::daTestoC(*static_cast<const QString *>(v.constData())))
                return *c;
        return Valuta::daVariant(v);
    }
    QDate data(int i) const { return m_pg ? m_pg->data(i) : Funzioni::ValData(valore(i)); }

    QString testo(const char *nome) const { return testo(colonna(nome)); }
    double numero(const char *nome) const { return numero(colonna(nome)); }
    Valuta importo(const char *nome) const { return importo(colonna(nome)); }

private:
    static char16_t letteraDi(const QString &t) { return t.size() == 1 ? t.at(0).toUpper().unicode() : 0; }

    // The value as the Qt driver hands it over (the direct SQLite reader builds the same).
    QVariant valore(int i) const { return m_sq ? m_sq->valore(i) : m_q->value(i); }

    std::optional<LettorePg> m_pg;
    std::optional<LettoreSqlite> m_sq;
    std::shared_ptr<QSqlQuery> m_istruzione;
    QSqlQuery *m_q = nullptr;
    QSqlRecord m_record;
    std::vector<std::vector<std::pair<QByteArray, QString>>> m_ripetuti;  // by column
    std::vector<std::pair<QByteArray, QString>> m_uniti;
    mutable std::vector<std::pair<const char *, int>> m_trovate;         // columns by literal name
};

// The data of a VAT code from a row: each column is `prefisso` + its name, the long description
// is the column `descrizione`.
void leggiCodice(const Cursore &r, CodiceIva &d, const QString &prefisso, const QString &descrizione)
{
    const auto testo = [&](const char *nome) { return r.testo(r.colonna(prefisso + QLatin1String(nome))); };
    d.descrizioneBreve = testo("DescrizioneBreve");
    d.descrizione = r.testo(r.colonna(descrizione));
    d.descrMemo = testo("DescrMemo");
    d.tipoIva = testo("TipoIva");
    d.applBolloEse = testo("ApplBolloEse");
    d.aliquota = r.importo(r.colonna(prefisso + QStringLiteral("Aliquota")));
}

// The statements of a run, their texts, and the rows they give: the same for every way of
// reading. How a statement runs is the readers' own (apri).
class LettoreSql : public Lettore {
public:
    LettoreSql(GestDb &db, const QString &chiave) : m_db(db), m_chiave(chiave) {}

    std::optional<Testa> testata(const Richiesta &richiesta) override;
    std::vector<Livello> livelli() override;
    std::vector<CodiceIva> codiciIva() override;
    std::vector<Riga> righe() override;
    std::vector<Spesa> spese() override;

protected:
    // Runs a statement of the run; `perRiga`: its rows are read one after the other, once each
    // (a reader may then hand them over as they arrive).
    virtual std::unique_ptr<Cursore> apri(const QString &sql, const QVariantList &valori, bool perRiga = false) = 0;
    // Before the header's statement: the statements the run will read, with their values.
    virtual void preparaRun(const std::vector<std::pair<QString, QVariantList>> &) {}

    std::unique_ptr<Cursore> apriQt(const QString &sql, const QVariantList &valori)
    {
        return std::make_unique<Cursore>(m_db, m_chiave, sql, valori);
    }

    GestDb &m_db;
    QString m_chiave;

private:
    void verificaTabella(const QString &tabella, bool facoltativa) const;
    QString sqlTestata(bool conScoPagSuDett) const;
    QString sqlDettagli() const;
    QString sqlLivelli() const;
    QString sqlSpese() const;
    const QString &testoLivelli() const
    {
        return testoSql(u'L' + m_r.tabLiv, [this] { return sqlLivelli(); });
    }
    const QString &testoDettagli() const
    {
        // The text differs by engine (the lines read through their key's index named on SQLite).
        const bool lite = m_db.Motore(m_chiave) == Motore::SQLite;
        const QChar quale = !m_r.gestVuoti ? (lite ? u'D' : u'E') : lite ? u'V' : u'W';
        return testoSql(quale + m_r.tabDett, [this] { return sqlDettagli(); });
    }
    const QString &testoSpese() const
    {
        return testoSql(u'S' + m_r.tabSpese, [this] { return sqlSpese(); });
    }
    static const QString &testoTabIva()
    {
        static const QString s = QStringLiteral(
            "SELECT Iva, Aliquota, TipoIva, DescrizioneBreve, Descrizione, DescrMemo, ApplBolloEse FROM TabIva");
        return s;
    }

    Richiesta m_r;
};

// Through the Qt driver alone.
class LettorePiedeQt : public LettoreSql {
public:
    using LettoreSql::LettoreSql;

protected:
    std::unique_ptr<Cursore> apri(const QString &sql, const QVariantList &valori, bool) override
    {
        return apriQt(sql, valori);
    }
};

// SQLite through its direct reader.
class LettorePiedeSqlite : public LettoreSql {
public:
    using LettoreSql::LettoreSql;

protected:
    std::unique_ptr<Cursore> apri(const QString &sql, const QVariantList &valori, bool) override
    {
        const QSqlDatabase connessione = m_db.Database(m_chiave);
        if (LettoreSqlite::disponibile(connessione))
            return std::make_unique<Cursore>(LettoreSqlite(connessione, sql, valori));
        return apriQt(sql, valori);
    }
};

// PostgreSQL through its direct reader, the statements of a run sent together: their values are
// all known at the header, and a round trip costs more than reading a short answer. Each is then
// taken, by the step that reads it, as that step's own reading would have given it (a failure
// included). Answers are read from the connection as the steps take them, so that the first steps
// work while the server still runs the later statements, and the lines are taken row by row as
// they arrive; the connection is free again once the lines are read, or the run stops before them.
class LettorePiedePg : public LettoreSql {
public:
    using LettoreSql::LettoreSql;

    std::optional<Testa> testata(const Richiesta &richiesta) override
    {
        std::optional<Testa> t = LettoreSql::testata(richiesta);
        if (!t)
            finisci();  // no document: no step takes the rest
        return t;
    }
    void fine() override { finisci(); }

protected:
    void preparaRun(const std::vector<std::pair<QString, QVariantList>> &istruzioni) override
    {
        m_lotto.reset();
        m_istruzioni.clear();
        const QSqlDatabase connessione = m_db.Database(m_chiave);
        if (!LettorePg::disponibile(connessione))
            return;
        for (const auto &[sql, valori] : istruzioni)
            m_istruzioni.push_back({sql, valori});
        m_prese.assign(m_istruzioni.size(), false);
        m_lotto = std::make_unique<LottoPg>(connessione, m_istruzioni, LottoPg::Lettura::ARichiesta);
    }
    std::unique_ptr<Cursore> apri(const QString &sql, const QVariantList &valori, bool perRiga) override
    {
        if (m_lotto)
            for (size_t i = 0; i < m_istruzioni.size(); ++i)
                if (!m_prese[i] && m_istruzioni[i].sql == sql && m_istruzioni[i].valori == valori) {
                    m_prese[i] = true;
                    try {
                        const int n = static_cast<int>(i);
                        if (std::optional<LettorePg> pronta = perRiga ? m_lotto->prendiPerRiga(n) : m_lotto->prendi(n))
                            return std::make_unique<Cursore>(std::move(*pronta));
                    } catch (...) {
                        finisci();  // the run stops here: the connection is handed back first
                        throw;
                    }
                    break;
                }
        // Any other statement runs alone, once the batch is read to its end.
        finisci();
        const QSqlDatabase connessione = m_db.Database(m_chiave);
        if (LettorePg::disponibile(connessione))
            return std::make_unique<Cursore>(LettorePg(connessione, sql, valori));
        return apriQt(sql, valori);
    }

private:
    // Reads what is left of the batch (kept for the steps that take it) and frees the connection.
    void finisci() noexcept
    {
        try {
            if (m_lotto)
                m_lotto->finisci();
        } catch (...) {
            // A failure to leave the batch leaves the connection as the next statement finds it:
            // that statement reports it.
        }
    }

    std::vector<LottoPg::Istruzione> m_istruzioni;
    std::unique_ptr<LottoPg> m_lotto;
    std::vector<bool> m_prese;
};

void LettoreSql::verificaTabella(const QString &tabella, bool facoltativa) const
{
    if (facoltativa && vuoto(tabella))
        return;
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabella.trimmed()).hasMatch() || !m_db.EsisteTabella(m_chiave, tabella.trimmed()))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella non trovata: \"%1\"").arg(tabella));
}
QString LettoreSql::sqlTestata(bool conScoPagSuDett) const
{
    const QString t = m_r.tabTesta.trimmed();
    const auto c = [&t](const char *colonna) {
        return QStringLiteral(", %1.%2 AS %2").arg(t, QString::fromLatin1(colonna));
    };
    QString s = QStringLiteral("SELECT %1.Acconto AS Acconto").arg(t);
    if (conScoPagSuDett)
        s += c("ScoPagSuDett");
    if (uguale(t, u"FatTest"))
        s += c("Abbuono") + c("Bolli");
    s += c("DataRif");
    if (uguale(t, u"OrdAcqTes"))
        s += c("GruppoFor") + c("MastroFor") + c("ContoFor");
    else
        s += c("GruppoCli") + c("MastroCli") + c("ContoCli") + c("PercRitAcc");
    if (uguale(t, u"FatTest") || uguale(t, u"DdtTest"))
        s += c("Peso");
    s += c("Moneta") + c("Pagamento") + c("PrezziIvati") + c("ScontoPag");
    s += QStringLiteral(", FattDocumenti.RegimeMargine AS RegimeMargine, FattDocumenti.Segno AS Segno"
                        ", Monete.NumDec AS NumDec, PagTipi.TipoEffetto AS TipoEffetto, PagTipi.AddBolli AS AddBolli"
                        ", Pagamenti.NumScad AS NumScad");
    // The stamp-duty table (its first row, with its VAT code) comes in the same answer: one round
    // trip less to the engine for every footer. `BolliTabella` tells a missing row.
    s += QStringLiteral(", TaBolli.*, TabIva.DescrizioneBreve AS IvaDescrizioneBreve"
                        ", TabIva.Descrizione AS IvaDescrizione, TabIva.DescrMemo AS IvaDescrMemo"
                        ", TabIva.Aliquota AS IvaAliquota, TabIva.TipoIva AS IvaTipoIva"
                        ", TabIva.ApplBolloEse AS IvaApplBolloEse");
    s += QStringLiteral(" FROM %1 LEFT JOIN Monete ON %1.Moneta = Monete.Moneta"
                        " LEFT JOIN FattDocumenti ON %1.FattDocumento = FattDocumenti.FattDocumento"
                        " LEFT JOIN Pagamenti ON %1.Pagamento = Pagamenti.Pagamento"
                        " LEFT JOIN PagTipi ON Pagamenti.PagTipo = PagTipi.PagTipo"
                        " LEFT JOIN (SELECT 1 AS BolliTabella, TaBolli.* FROM TaBolli LIMIT 1) TaBolli ON 1 = 1"
                        " LEFT JOIN TabIva ON TaBolli.CodEseBollo = TabIva.Iva")
             .arg(t);
    s += QStringLiteral(" WHERE %1.NumRif = ? AND %1.Anno = ?").arg(t);
    return s;
}

QString LettoreSql::sqlDettagli() const
{
    // The plain columns, in the line order only: the flags are compared, the account's parts
    // joined and the lines put in the tree's order in memory, where that costs nothing next to
    // the engine's work on every line.
    const QString d = m_r.tabDett.trimmed();
    QString s = QStringLiteral(
                    "SELECT %1.RigLiv, %1.TipoRiga, %1.SoggRitAcc, %1.Omaggio, %1.GruppoVen, %1.MastroVen"
                    ", %1.ContoVen, %1.CentroDiCosto, %1.CompGiornMens, %1.DataCompDa, %1.DataCompA, %1.Iva"
                    ", %1.BeneUsato, %1.ValTotale, %1.FlScontoPag, %1.ValUnitario, %1.ScontoTot, %1.Qta")
                    .arg(d);
    if (m_r.gestVuoti)
        s += QStringLiteral(", Articoli.Cauzione AS ArtCauzione");
    // The document's lines through its key: statistics claiming a handful of rows would have
    // SQLite read every document's lines, the order by line being no index's on most tables.
    s += QStringLiteral(" FROM ") + Piani::PerChiave(m_db.Motore(m_chiave), d);
    if (m_r.gestVuoti)
        s += QStringLiteral(" LEFT JOIN %2 ON %1.Articolo = Articoli.Articolo")
                 .arg(d, Piani::PerChiave(m_db.Motore(m_chiave), QStringLiteral("Articoli")));
    s += QStringLiteral(" WHERE %1.NumRif = ? AND %1.Anno = ? ORDER BY %1.RigDet").arg(d);
    return s;
}

QString LettoreSql::sqlLivelli() const
{
    const QString l = m_r.tabLiv.trimmed();
    return QStringLiteral("SELECT %1.RigLiv AS RigLiv, %1.Livello1 AS Livello1, %1.ValTotale AS ValTotale"
                          ", %1.ValUnitario AS ValUnitario, %1.Qta AS Qta FROM %1"
                          " WHERE %1.NumRif = ? AND %1.Anno = ? ORDER BY %1.RigLiv, %1.Livello1, %1.Livello2")
        .arg(l);
}

QString LettoreSql::sqlSpese() const
{
    const QString t = m_r.tabSpese.trimmed();
    return QStringLiteral(
               "SELECT %1.SoggRitAcc AS SoggRitAcc"
               ", COALESCE(%1.CassaPrev, Spese.CassaPrev) AS CassaPrev"
               ", %1.TipoAddebito AS RigaTipoAddebito"
               ", %1.Iva AS Iva, %1.Percentuale AS Percentuale, %1.ImportoMax AS ImportoMax"
               ", %1.ImportoMin AS ImportoMin, %1.Importo AS Importo, %1.Riga AS Riga"
               ", COALESCE(%1.Gruppo, Spese.Gruppo) AS RigaGruppo, COALESCE(%1.Mastro, Spese.Mastro) AS RigaMastro"
               ", COALESCE(%1.Conto, Spese.Conto) AS RigaConto"
               ", Spese.Gruppo AS SpeseGruppo, Spese.Mastro AS SpeseMastro, Spese.Conto AS SpeseConto"
               ", Spese.AddebitoIva AS AddebitoIva, Spese.RifStampa AS RifStampa"
               ", Spese.TipoAddebito AS TipoAddebito, Spese.SoggScontoPagam AS SoggScontoPagam"
               ", Spese.ImportoLire AS SpeseImportoLire, Spese.ImportoMin AS SpeseImportoMin"
               ", Spese.ImportoMax AS SpeseImportoMax, Spese.Percentuale AS SpesePercentuale"
               ", TabIva.Aliquota AS Aliquota, TabIva.DescrizioneBreve AS DescrizioneBreve"
               ", TabIva.Descrizione AS DescrizioneIva, TabIva.DescrMemo AS DescrMemo, TabIva.TipoIva AS TipoIva"
               ", TabIva.ApplBolloEse AS ApplBolloEse"
               " FROM %1 LEFT JOIN TabIva ON %1.Iva = TabIva.Iva LEFT JOIN Spese ON %1.Spesa = Spese.Spesa"
               " WHERE %1.Anno = ? AND %1.NumRif = ?"
               " ORDER BY %1.Iva NULLS FIRST"
               ", COALESCE(Spese.Gruppo, '') || COALESCE(Spese.Mastro, '') || COALESCE(Spese.Conto, ''), %1.Riga")
        .arg(t);
}

// ---- The rows

std::optional<Testa> LettoreSql::testata(const Richiesta &richiesta)
{
    m_r = richiesta;
    verificaTabella(m_r.tabTesta, false);
    verificaTabella(m_r.tabDett, false);
    verificaTabella(m_r.tabLiv, true);
    verificaTabella(m_r.tabSpese, true);

    const bool conScoPagSuDett = m_db.EsisteCampo(m_chiave, m_r.tabTesta.trimmed(), QStringLiteral("ScoPagSuDett"));
    const QString &sql = testoSql(QStringLiteral("T%1 %2").arg(int(conScoPagSuDett)).arg(m_r.tabTesta),
                                  [&] { return sqlTestata(conScoPagSuDett); });
    const QVariantList documento{m_r.numRif, m_r.anno};
    std::vector<std::pair<QString, QVariantList>> istruzioni;
    istruzioni.emplace_back(sql, documento);
    if (m_r.livelli)
        istruzioni.emplace_back(testoLivelli(), documento);
    istruzioni.emplace_back(testoTabIva(), QVariantList());
    istruzioni.emplace_back(testoDettagli(), documento);
    if (!vuoto(m_r.tabSpese))
        istruzioni.emplace_back(testoSpese(), QVariantList{m_r.anno, m_r.numRif});
    preparaRun(istruzioni);

    const std::unique_ptr<Cursore> c = apri(sql, documento);
    Cursore &r = *c;
    if (!r.prossima())
        return std::nullopt;
    // A column the statement does not select (by the kind of header table) reads blank or 0.
    const auto testo = [&r](const char *nome) {
        const int i = r.indice(QString::fromLatin1(nome));
        return i < 0 ? QString() : r.testo(i);
    };
    const auto numero = [&r](const char *nome) {
        const int i = r.indice(QString::fromLatin1(nome));
        return i < 0 ? 0.0 : r.numero(i);
    };
    const auto importo = [&r](const QString &nome) {
        const int i = r.indice(nome);
        return i < 0 ? Valuta() : r.importo(i);
    };
    Testa t;
    t.scoPagSuDett = testo("ScoPagSuDett");
    t.regimeMargine = testo("RegimeMargine");
    t.prezziIvati = testo("PrezziIvati");
    t.numDec = numero("NumDec");
    t.moneta = testo("Moneta");
    t.tipoEffetto = testo("TipoEffetto");
    t.abbuono = importo(QStringLiteral("Abbuono"));
    t.acconto = importo(QStringLiteral("Acconto"));
    t.scontoPag = testo("ScontoPag");
    t.bolli = testo("Bolli");
    t.segno = testo("Segno");
    t.addBolli = testo("AddBolli");
    t.numScad = numero("NumScad");
    const int iData = r.indice(QStringLiteral("DataRif"));
    if (iData >= 0)
        t.dataRif = r.data(iData);
    t.pagamento = testo("Pagamento");
    t.gruppoCli = testo("GruppoCli");
    t.mastroCli = testo("MastroCli");
    t.contoCli = testo("ContoCli");
    t.percRitAcc = numero("PercRitAcc");
    t.peso = numero("Peso");

    // The stamp-duty table's row, when there is one.
    if (!r.nullo(r.colonna("BolliTabella"))) {
        TabellaBolli &b = t.tabellaBolli.emplace();
        b.codEseBollo = r.testo("CodEseBollo");
        b.gruppoBol = r.testo("GruppoBol");
        b.mastroBol = r.testo("MastroBol");
        b.contoBol = r.testo("ContoBol");
        b.percBolloTratte = r.importo("PercBolloTratte");
        const auto valuta = [&](TabellaBolli::Importi &v, const QString &suff) {
            const auto campo = [&](const QString &nome) { return r.importo(r.colonna(nome + suff)); };
            v.maxNoBollo = campo(QStringLiteral("MaxNoBollo"));
            v.bolloEsente = campo(QStringLiteral("BolloEsente"));
            v.arrotond = campo(QStringLiteral("Arrotond"));
            for (int i = 0; i < 5; ++i) {
                const QString n = QString::number(i + 1);
                v.scaglione[static_cast<size_t>(i)] = campo(QStringLiteral("Sca") + n + QStringLiteral("BolRB"));
                v.bollo[static_cast<size_t>(i)] = campo(QStringLiteral("Bollo") + n + QStringLiteral("RB"));
            }
        };
        valuta(b.euro, QString());
        valuta(b.lire, QStringLiteral("Lire"));
        b.iva.iva = b.codEseBollo;
        leggiCodice(r, b.iva, QStringLiteral("Iva"), QStringLiteral("IvaDescrizione"));
    }
    return t;
}

std::vector<Livello> LettoreSql::livelli()
{
    std::vector<Livello> v;
    const std::unique_ptr<Cursore> c = apri(testoLivelli(), {m_r.numRif, m_r.anno});
    Cursore &r = *c;
    const int cRigLiv = r.colonna("RigLiv"), cLiv = r.colonna("Livello1"), cTot = r.colonna("ValTotale"),
              cUnit = r.colonna("ValUnitario"), cQta = r.colonna("Qta");
    while (r.prossima())
        v.push_back({r.intero(cRigLiv), r.testo(cLiv), r.importo(cTot), r.importo(cUnit), r.numero(cQta)});
    return v;
}

std::vector<CodiceIva> LettoreSql::codiciIva()
{
    std::vector<CodiceIva> v;
    const std::unique_ptr<Cursore> c = apri(testoTabIva(), {});
    Cursore &r = *c;
    const int cIva = r.colonna("Iva");
    while (r.prossima()) {
        CodiceIva &x = v.emplace_back();
        x.iva = r.testo(cIva);
        leggiCodice(r, x, QString(), QStringLiteral("Descrizione"));
    }
    return v;
}

std::vector<Riga> LettoreSql::righe()
{
    std::vector<Riga> v;
    const std::unique_ptr<Cursore> c = apri(testoDettagli(), {m_r.numRif, m_r.anno}, true);
    Cursore &r = *c;
    // Rows taken as they arrive come without their number: room is made for as many as the
    // thread's last document had (the next one is often alike, and growing a vector of lines
    // row by row moves them again and again), given back below when far too much.
    thread_local size_t righeUltimo = 0;
    const size_t previste = r.righe() >= 0 ? static_cast<size_t>(r.righe()) : righeUltimo;
    v.reserve(previste);
    const int cRigLiv = r.colonna("RigLiv"), cTipo = r.colonna("TipoRiga"), cSogg = r.colonna("SoggRitAcc"),
              cOmaggio = r.colonna("Omaggio"), cGruppo = r.colonna("GruppoVen"), cMastro = r.colonna("MastroVen"),
              cConto = r.colonna("ContoVen"), cCdc = r.colonna("CentroDiCosto"),
              cComp = r.colonna("CompGiornMens"), cDa = r.colonna("DataCompDa"), cA = r.colonna("DataCompA"),
              cIva = r.colonna("Iva"), cBene = r.colonna("BeneUsato"), cTot = r.colonna("ValTotale"),
              cFlSco = r.colonna("FlScontoPag"), cUnit = r.colonna("ValUnitario"), cSconto = r.colonna("ScontoTot"),
              cQta = r.colonna("Qta"), cCauz = m_r.gestVuoti ? r.colonna("ArtCauzione") : -1;
    while (r.prossima()) {
        Riga &x = v.emplace_back();
        x.rigLiv = r.intero(cRigLiv);
        x.tipo = r.lettera(cTipo);
        x.soggRitAcc = r.lettera(cSogg);
        x.omaggio = r.lettera(cOmaggio);
        x.conto = r.testoUnito(cGruppo, cMastro, cConto);
        x.cdc = r.testoRipetuto(cCdc);
        x.compGiornMens = r.testoRipetuto(cComp);
        if (!vuoto(x.compGiornMens)) {
            x.dataCompDa = r.data(cDa);
            x.dataCompA = r.data(cA);
        }
        x.ivaNulla = r.nullo(cIva);
        if (!x.ivaNulla)
            x.codIva = r.testoRipetuto(cIva);
        x.bene = r.testoRipetuto(cBene);
        x.flScontoPag = r.lettera(cFlSco);
        if (m_r.gestVuoti)
            x.cauzione = r.lettera(cCauz);
        x.sconto = r.testoRipetuto(cSconto);
        x.valTotale = r.importo(cTot);
        x.valUnitario = r.importo(cUnit);
        x.qta = r.numero(cQta);
    }
    righeUltimo = v.size();
    if (v.size() < previste / 2)
        v.shrink_to_fit();
    return v;
}

std::vector<Spesa> LettoreSql::spese()
{
    std::vector<Spesa> v;
    const std::unique_ptr<Cursore> c = apri(testoSpese(), {m_r.anno, m_r.numRif});
    Cursore &r = *c;
    while (r.prossima()) {
        Spesa &s = v.emplace_back();
        s.soggRitAcc = r.testo("SoggRitAcc");
        s.cassaPrev = r.testo("CassaPrev");
        s.rigaTipoAddebito = r.testo("RigaTipoAddebito");
        s.iva = r.testo("Iva");
        s.percentuale = r.numero("Percentuale");
        s.importoMax = r.importo("ImportoMax");
        s.importoMin = r.importo("ImportoMin");
        s.importo = r.importo("Importo");
        s.riga = r.numero("Riga");
        s.rigaGruppo = r.testo("RigaGruppo");
        s.rigaMastro = r.testo("RigaMastro");
        s.rigaConto = r.testo("RigaConto");
        s.speseGruppo = r.testo("SpeseGruppo");
        s.speseMastro = r.testo("SpeseMastro");
        s.speseConto = r.testo("SpeseConto");
        s.addebitoIva = r.testo("AddebitoIva");
        s.rifStampa = r.testo("RifStampa");
        s.tipoAddebito = r.testo("TipoAddebito");
        s.soggScontoPagam = r.testo("SoggScontoPagam");
        s.speseImportoLire = r.importo("SpeseImportoLire");
        s.speseImportoMin = r.numero("SpeseImportoMin");
        s.speseImportoMax = r.numero("SpeseImportoMax");
        s.spesePercentuale = r.numero("SpesePercentuale");
        s.codice.iva = s.iva;
        leggiCodice(r, s.codice, QString(), QStringLiteral("DescrizioneIva"));
    }
    return v;
}

}  // namespace

std::unique_ptr<Lettore> lettoreDb(GestDb &db, const QString &chiave)
{
    switch (db.Motore(chiave)) {
    case Motore::PostgreSQL:
        return std::make_unique<LettorePiedePg>(db, chiave);
    case Motore::SQLite:
        return std::make_unique<LettorePiedeSqlite>(db, chiave);
    default:
        return std::make_unique<LettorePiedeQt>(db, chiave);
    }
}

}  // namespace Piede
