// The demo company on both engines: it fills a fresh schema, always the same way for dates of one
// year, with valid VAT numbers and tax codes, invoice totals that follow from their rows, every
// code it mentions present in its table, company variables that match the data, and it refuses
// to fill a company twice.
#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "demo/NuovaDitta.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/FileIni.h"
#include "suite/core/Valuta.h"
#include "support/DbProva.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- Check digits, written from the published rules, independent of the generator.

bool partitaIvaValida(const QString &p)
{
    // The shape test must come first: it guarantees that positions 0 to 10 exist and hold digits,
    // which the at() and digitValue() calls below rely on.
    static const QRegularExpression undici(u"^[0-9]{11}$"_s);
    if (!undici.match(p).hasMatch())
        return false;
    // Luhn sum over the first ten digits. Indices 1, 3, 5, 7 and 9 count double, and a double
    // above 9 loses 9, the same as adding its two digits: 7 gives 14, then 5.
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        const int c = p.at(i).digitValue();
        somma += i % 2 == 0 ? c : (2 * c > 9 ? 2 * c - 9 : 2 * c);
    }
    // The outer % 10 matters when the sum is a multiple of ten: 10 - 0 would be 10, which no
    // single digit can equal, while the expected check digit is 0.
    return (10 - somma % 10) % 10 == p.at(10).digitValue();
}

// A person's tax code: its shape, then the check letter from the official tables (odd positions
// by the table below, even positions by the plain value; digits count as the letters A to J).
bool codiceFiscaleValido(const QString &cf)
{
    // The month letter is limited to the twelve in use, and digits must be real digits. The
    // pattern also keeps the table lookup below in range, since only A to Z and 0 to 9 get
    // through.
    static const QRegularExpression forma(u"^[A-Z]{6}[0-9]{2}[A-EHLMPRST][0-9]{2}[A-Z][0-9]{3}[A-Z]$"_s);
    if (!forma.match(cf).hasMatch())
        return false;
    static const int dispari[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20,
                                    11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    // Index 0 is position 1 in the rules, so an even i is an odd position and goes through the
    // table.
    for (int i = 0; i < 15; ++i) {
        const QChar c = cf.at(i);
        // Digits and letters share the indices from 0: '8' and 'I' both give 8, so at an odd
        // position both are worth dispari[8], that is 19.
        const int valore = c.isDigit() ? c.digitValue() : c.unicode() - u'A';
        somma += i % 2 == 0 ? dispari[valore] : valore;
    }
    // For the valid sample used in the test below, the odd positions add up to 61 and the even
    // ones to 37. 98 % 26 is 20, and the letter 20 places after A is U.
    return QChar(u'A' + somma % 26) == cf.at(15);
}

// Nearest, ties away from zero.
int64_t dividi(int64_t num, int64_t den)
{
    // Adds half the divisor before a division that truncates: dividi(5, 2) is 12 / 4 = 3. A
    // negative number is negated first and again at the end, so -5 gives -3. The divisor must be
    // positive, and twice the numerator plus the divisor must fit in 64 bits.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// The raw value counts ten-thousandths, so 12.34 is 123400 and becomes 1234 cents. The division
// truncates: decimals beyond the second are dropped, not rounded.
int64_t cent(const QVariant &v) { return Valuta::daVariant(v).grezzo() / 100; }

// A database opened on a fresh source of the engine, closed and released at the end.
struct AltraDitta {
    QString nome;
    QSqlDatabase db;
    // The connection gets a name of its own, so that it can be open together with the fixture's
    // connection or with another AltraDitta in the same test.
    explicit AltraDitta(Motore m) : nome(prova::nuovoNomeConnessione())
    {
        db = Connessione::apri(nome, prova::nuovaSorgente(m), true);
    }
    ~AltraDitta()
    {
        // The order matters. Qt wants no QSqlDatabase handle left on a connection when it is
        // removed, so the member is first closed, then overwritten with an empty handle, and only
        // then is the name dropped. Copies of db or queries on it must be gone before this object
        // is.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
    }
};

// Each TEST_P below runs once per engine. The static helpers take the connection as an argument,
// so they serve the fixture's own database and those of AltraDitta alike.
class DittaDemoTest : public prova::SuMotori {
protected:
    // The register queries in VariabiliDellaDittaCoerentiConIDati spell out 2025, so they have to
    // change together with this constant.
    static constexpr int Anno = 2025;

    // The tables must exist before the generator writes to them. The returned handle shares the
    // connection opened by apriDb; it does not open a second one.
    QSqlDatabase nuovaDitta(const QDate &data = QDate(Anno, 6, 30))
    {
        QSqlDatabase db = apriDb();
        Schema::crea(db);
        DittaDemo::crea(db, data);
        return db;
    }

    static QVariant uno(QSqlDatabase &db, const QString &sql) { return prova::primoValore(db, sql); }

    static qint64 conta(QSqlDatabase &db, const QString &sql) { return uno(db, sql).toLongLong(); }

    // Reads the whole result into memory, so callers can run further queries on the same
    // connection while they loop over the rows. A failed query is recorded as a test failure and
    // gives an empty vector; the test goes on, so callers that index the result check it for
    // emptiness first.
    static std::vector<QSqlRecord> righe(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        // Asks the driver to hand over numerics without passing through a double, so that amounts
        // keep their exact decimals. The policy applies from the next exec, hence its place before
        // it.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        std::vector<QSqlRecord> out;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        while (q.next())
            out.push_back(q.record());
        return out;
    }

    // A digest of every table of the company, rows in the order of all their columns.
    static QMap<QString, QByteArray> impronte(QSqlDatabase &db)
    {
        QMap<QString, QByteArray> out;
        for (const QString &t : Schema::tabelle()) {
            // A table name that begins with a digit is not a plain SQL identifier and must be
            // quoted. The result map still uses the unquoted name as its key.
            const QString nome = t.front().isDigit() ? u'"' + t + u'"' : t;
            QSqlQuery q(db);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            int colonne = 0;
            // The condition 1 = 0 returns no rows, but the record still describes the columns,
            // which is enough to count them. If this query fails the count stays 0, and the full
            // SELECT below reports the problem.
            if (q.exec(u"SELECT * FROM "_s + nome + u" WHERE 1 = 0"_s))
                colonne = q.record().count();
            // Sorts by column position, for example ORDER BY 1,2,3 for a table of three columns.
            // Without it SQL promises no row order, and equal tables could give different digests.
            // Rows that tie on all columns are identical, so their order does not matter.
            QStringList ordine;
            for (int i = 1; i <= colonne; ++i)
                ordine << QString::number(i);
            const QString sql = u"SELECT * FROM "_s + nome + (ordine.isEmpty() ? QString() : u" ORDER BY "_s + ordine.join(u','));
            if (!q.exec(sql)) {
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
                // The failed table gets no entry in the map, and the digests of the other tables
                // are still computed.
                continue;
            }
            QCryptographicHash h(QCryptographicHash::Sha256);
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // A null is hashed as byte 1, so it differs from an empty string, which adds
                    // nothing.
                    h.addData(v.isNull() ? QByteArrayView("\x01") : QByteArrayView(v.toString().toUtf8()));
                    // The closing byte after each value, and the one after each row, keep the
                    // boundaries in the digest: without them the values "ab", "c" and "a", "bc"
                    // would hash alike.
                    h.addData(QByteArrayView("\x02"));
                }
                h.addData(QByteArrayView("\x03"));
            }
            out[t] = h.result();
        }
        return out;
    }
};

// Minimum counts leave room for more demo rows, while the exact ones pin figures that must be
// updated here when the generator's data changes.
TEST_P(DittaDemoTest, RiempieUnoSchemaNuovo)
{
    QSqlDatabase db = nuovaDitta();
    // Each of the three FattAccomp values needs at least two invoices; the letter is printed on
    // failure to tell which one falls short.
    for (const char *tipo : {"S", "D", "N"})
        EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE FattAccomp = '%1'"_s.arg(QLatin1StringView(tipo))), 2)
            << tipo;
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE Stato = 'S'"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE Stato IS NULL"_s), 1);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE Anno <> %1"_s.arg(Anno)), 0);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatLiv"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatMatr"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FattRintraccia"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatSpese"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE Moneta = 'USD'"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE PercRitAcc > 0"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE PdcDicIntenti IS NOT NULL"_s), 1);
    EXPECT_GE(conta(db, u"SELECT COUNT(*) FROM FatTest WHERE PrezziIvati = 'S'"_s), 1);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM DdtTest WHERE Stato IS NULL"_s), 2);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM OrdVenTest WHERE Stato IS NULL"_s), 1);
    // Compares two counts, not row with row: as many prices must end on 9999-12-31 as start on 1
    // January of the company's year.
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM ArtListini WHERE DataFine = '9999-12-31'"_s),
              conta(db, u"SELECT COUNT(*) FROM ArtListini WHERE DataInizio = '%1-01-01'"_s.arg(Anno)));
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM Monete"_s), 3);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM TaBolli"_s), 1);
    // Exempt VAT codes name their e-invoice nature.
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM TabIva WHERE TipoIva IN ('2','3','4','5') AND Descrizione NOT LIKE '%(N%'"_s), 0);
}

TEST_P(DittaDemoTest, StessoContenutoPerDateDelloStessoAnno)
{
    QSqlDatabase db = nuovaDitta(QDate(Anno, 6, 30));
    const auto prima = impronte(db);
    // An empty map would make the comparison loop below pass without comparing anything.
    ASSERT_FALSE(prima.isEmpty());
    // The second company needs a source of its own, because the generator refuses a database that
    // is already filled.
    AltraDitta altra(motore());
    Schema::crea(altra.db);
    DittaDemo::crea(altra.db, QDate(Anno, 1, 2));
    const auto seconda = impronte(altra.db);
    // Both maps take their keys from Schema::tabelle(). A table missing from the second one yields
    // an empty digest, which fails the comparison and names the table.
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        EXPECT_EQ(it.value(), seconda.value(it.key())) << it.key().toStdString();

    // Another year moves the dates, so the content differs.
    AltraDitta anno(motore());
    Schema::crea(anno.db);
    DittaDemo::crea(anno.db, QDate(Anno + 1, 6, 30));
    // One table is enough to show the difference: FatTest holds the year of each invoice in its
    // Anno column.
    EXPECT_NE(impronte(anno.db).value(u"FatTest"_s), prima.value(u"FatTest"_s));
}

TEST_P(DittaDemoTest, PartiteIvaECodiciFiscaliValidi)
{
    // The checkers themselves catch a wrong check character.
    ASSERT_TRUE(partitaIvaValida(u"00000000000"_s));
    // Ten zeros sum to 0, so the expected check digit is 0 and a final 1 must be refused. These
    // are ASSERTs because the checks on the company mean nothing if the checkers are wrong.
    ASSERT_FALSE(partitaIvaValida(u"00000000001"_s));
    ASSERT_TRUE(codiceFiscaleValido(u"RSSMRA80A01H501U"_s));  // the textbook example
    ASSERT_FALSE(codiceFiscaleValido(u"RSSMRA80A01H501V"_s));

    QSqlDatabase db = nuovaDitta();
    int partite = 0, codici = 0;
    for (const QSqlRecord &r : righe(db, u"SELECT Gruppo, Mastro, Conto, Stato, PartIva, CodFisc FROM PianoConti"_s)) {
        // Used only to name the account in failure messages.
        const QString conto = r.value(0).toString() + u'-' + r.value(1).toString() + u'-' + r.value(2).toString();
        // The check digit rules here are the Italian ones, so accounts of other countries, and
        // those with no country, are left out.
        if (r.value(3).toString() != u"IT")
            continue;
        const QString piva = r.value(4).toString();
        const QString cf = r.value(5).toString();
        if (!piva.isEmpty()) {
            ++partite;
            EXPECT_TRUE(partitaIvaValida(piva)) << conto.toStdString() << " " << piva.toStdString();
        }
        // Organisations have an eleven-digit tax code with the same check digit as a VAT number.
        // Any other non-empty code must be a person's; one of a wrong length fails the shape test
        // in codiceFiscaleValido.
        if (cf.size() == 11) {
            ++codici;
            EXPECT_TRUE(partitaIvaValida(cf)) << conto.toStdString() << " " << cf.toStdString();
        } else if (!cf.isEmpty()) {
            ++codici;
            EXPECT_TRUE(codiceFiscaleValido(cf))
                << conto.toStdString() << " " << cf.toStdString();
        }
    }
    // These minimums keep the test from passing on a company with hardly any codes to check. The
    // counters go up before the validity check, so they count codes found, not codes valid.
    EXPECT_GE(partite, 7);
    EXPECT_GE(codici, 10);
}

// Recomputes each invoice from its rows: goods, expenses by their kind, VAT per code (separated
// from gross amounts in VAT-inclusive invoices), stamp duty on exempt amounts, withholding base,
// and the due dates adding up to the amount to pay.
TEST_P(DittaDemoTest, TotaliDelleFattureDaRigheEIva)
{
    for (const int anno : {2024, 2025}) {  // a leap year and a common one
        SCOPED_TRACE(anno);
        // One fresh database per year, since a company can be filled only once; it is closed and
        // released at the end of each pass.
        AltraDitta ditta(motore());
        QSqlDatabase &db = ditta.db;
        Schema::crea(db);
        DittaDemo::crea(db, QDate(anno, 3, 1));

        struct Iva {
            int64_t aliquota;  // hundredths of a point
            bool esente;
            // True unless ApplBolloEse is N, so an empty column counts as subject to the duty.
            bool bolloEse;
        };
        // Keys are upper case here and in perIva, so codes that differ only in case meet. The rate
        // is scaled to integers: 22% has raw value 220000 and becomes 2200. A code absent from the
        // table makes iva.at throw, which fails the test.
        std::map<QString, Iva> iva;
        for (const QSqlRecord &r : righe(db, u"SELECT Iva, Aliquota, TipoIva, ApplBolloEse FROM TabIva"_s))
            iva[r.value(0).toString().toUpper()] = {Valuta::daVariant(r.value(1)).grezzo() / 100,
                                                    QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s}.contains(r.value(2).toString()),
                                                    r.value(3).toString().toUpper() != u"N"};
        const int64_t sogliaBollo = cent(uno(db, u"SELECT MaxNoBollo FROM TaBolli"_s));
        const int64_t bolloEsente = cent(uno(db, u"SELECT BolloEsente FROM TaBolli"_s));
        // Base in cents times rate in hundredths of a point, hence the 10000: 10.01 at 22% is 1001
        // * 2200 / 10000 = 220.22, rounded to 220 cents.
        auto impostaDi = [](int64_t base, int64_t aliquota) { return dividi(base * aliquota, 10000); };
        // Taxable part of a gross amount, kept so that taxable + VAT never exceeds the gross.
        auto scorpora = [&](int64_t lordo, int64_t aliquota) {
            // With a gross of 8 cents at 22%, 6.56 rounds to 7, whose VAT of 1.54 rounds to 2, and
            // 7 + 2 exceeds 8. The truncating division then gives 6, whose VAT is 1, and the sum
            // stays within the gross.
            int64_t t = dividi(lordo * 10000, 10000 + aliquota);
            if (t + impostaDi(t, aliquota) > lordo)
                t = lordo * 10000 / (10000 + aliquota);
            return t;
        };

        // The fields are read by position below, so a new column belongs at the end of the list.
        const auto fatture = righe(db, u"SELECT NumRif, PrezziIvati, Bolli, Moneta, PercRitAcc, Peso, TotMerce, TotSpese, "
                                        u"TotImpon, TotIva, TotDocum, ImponRitAcc FROM FatTest ORDER BY NumRif"_s);
        ASSERT_GE(fatture.size(), 6u);
        for (const QSqlRecord &f : fatture) {
            const int numRif = f.value(0).toInt();
            SCOPED_TRACE(numRif);
            const bool ivati = f.value(1).toString() == u"S";
            const double percRitAcc = f.value(4).toDouble();
            // Amounts in cents per VAT code. The goods rows go in first and the expenses later,
            // and the order of the steps below depends on that.
            std::map<QString, int64_t> perIva;
            int64_t imponRitAcc = 0;
            // The condition shared by the queries on FatDett, FatLiv and FatScadenze. It starts
            // with a space because it is appended straight after the table name.
            const QString chiave = u" WHERE Anno = %1 AND NumRif = %2"_s.arg(anno).arg(numRif);
            for (const QSqlRecord &r : righe(db, u"SELECT TipoRiga, ValTotale, Iva, SoggRitAcc, Qta, RigLiv FROM FatDett"_s + chiave)) {
                const QString tipo = r.value(0).toString();
                // Only rows of type A and M carry an amount into the totals; the others are
                // skipped, levels included.
                if (tipo != u"A" && tipo != u"M")
                    continue;
                const int64_t v = cent(r.value(1));
                perIva[r.value(2).toString().toUpper()] += v;
                if (r.value(3).toString() == u"S")
                    imponRitAcc += v;
                // Where a row is split into levels, their amounts and quantities must add up to
                // those of the row.
                const QString livelli = u"SELECT COUNT(*), SUM(ValTotale), SUM(Qta) FROM FatLiv"_s + chiave +
                                        u" AND RigLiv = "_s + r.value(5).toString();
                const auto l = righe(db, livelli);
                // An aggregate without GROUP BY returns one row even when nothing matches, so the
                // count, not the presence of a row, tells whether there are levels to compare.
                if (!l.empty() && l[0].value(0).toInt() > 0) {
                    EXPECT_EQ(cent(l[0].value(1)), v) << "livelli della riga " << r.value(5).toInt();
                    EXPECT_DOUBLE_EQ(l[0].value(2).toDouble(), r.value(4).toDouble());
                }
            }
            // The goods total has to be taken now, while perIva holds goods only, and the
            // percentage expenses below need it. VAT is separated on the sum of each code, not row
            // by row, because rounding differs: at 22%, two rows of 8 cents give 6 + 6 = 12 apart
            // but 13 together.
            int64_t merce = 0;
            for (const auto &[codice, v] : perIva)
                merce += ivati ? scorpora(v, iva.at(codice).aliquota) : v;
            int64_t spese = 0;
            for (const QSqlRecord &s : righe(db, u"SELECT s.Importo, s.Percentuale, s.ImportoMin, s.ImportoMax, s.Iva, "
                                                 u"p.TipoAddebito, s.SoggRitAcc FROM FatSpese s JOIN Spese p ON s.Spesa = p.Spesa"_s +
                                                     u" WHERE s.Anno = %1 AND s.NumRif = %2"_s.arg(anno).arg(numRif))) {
                const QString tipo = s.value(5).toString();
                int64_t importo = cent(s.value(0));
                // Type P is a percentage of the goods, type S an amount per unit of weight, and
                // any other type is charged as stored.
                if (tipo == u"P" || tipo == u"S") {
                    // Both factors become integers first, and llround absorbs binary fractions
                    // such as 2.3 * 100 = 229.99999999999997. A 2.5% charge on 100.00 is 10000 *
                    // 250 / 10000 = 250 cents; a weight of 12.5 at 20 cents is 12500 * 20 / 1000 =
                    // 250 cents.
                    importo = tipo == u"P" ? dividi(merce * std::llround(s.value(1).toDouble() * 100), 10000)
                                           : dividi(std::llround(f.value(5).toDouble() * 1000) * importo, 1000);
                    // A limit of zero means no limit. The maximum is applied before the minimum,
                    // so the minimum wins should the two conflict.
                    const int64_t minimo = cent(s.value(2)), massimo = cent(s.value(3));
                    if (massimo > 0 && importo > massimo)
                        importo = massimo;
                    if (minimo > 0 && importo < minimo)
                        importo = minimo;
                }
                // The expense joins the goods under its own VAT code, so VAT is worked out once on
                // the sum of both. In VAT-inclusive invoices it is therefore treated as gross
                // there, while the expenses total keeps it as charged.
                perIva[s.value(4).toString().toUpper()] += importo;
                spese += importo;
                if (s.value(6).toString() == u"S")
                    imponRitAcc += importo;
            }
            // Four separate sums in cents: taxable, VAT, exempt, and the part of the exempt that
            // counts towards stamp duty.
            int64_t impon = 0, imposta = 0, esente = 0, esenteBollo = 0;
            for (const auto &[codice, v] : perIva) {
                const Iva &a = iva.at(codice);
                // Exempt amounts enter the document total whole, even in VAT-inclusive invoices,
                // and add nothing to the taxable amount or the VAT.
                if (a.esente) {
                    esente += v;
                    if (a.bolloEse)
                        esenteBollo += v;
                } else if (ivati) {
                    // VAT is what remains of the gross, not a product rounded on its own, so the
                    // two parts add up exactly: 8 cents at 22% split into 6 and 2.
                    const int64_t t = scorpora(v, a.aliquota);
                    impon += t;
                    imposta += v - t;
                } else {
                    impon += v;
                    imposta += impostaDi(v, a.aliquota);
                }
            }
            // Stamp duty needs all three: the flag on the invoice, the currency Euro and an exempt
            // amount strictly above the threshold. An amount equal to the threshold pays none.
            const bool bollo = f.value(2).toString() == u"S" && f.value(3).toString() == u"Euro" && esenteBollo > sogliaBollo;
            const int64_t docum = impon + imposta + esente + (bollo ? bolloEsente : 0);
            EXPECT_EQ(cent(f.value(6)), merce);
            EXPECT_EQ(cent(f.value(7)), spese);
            EXPECT_EQ(cent(f.value(8)), impon);
            EXPECT_EQ(cent(f.value(9)), imposta);
            EXPECT_EQ(cent(f.value(10)), docum);
            EXPECT_EQ(cent(f.value(11)), percRitAcc > 0 ? imponRitAcc : 0);
            // The rate is scaled to hundredths of a point like the VAT rates: 20% on 500.00 is
            // 50000 * 2000 / 10000 = 10000 cents.
            const int64_t ritenuta = percRitAcc > 0 ? dividi(imponRitAcc * std::llround(percRitAcc * 100), 10000) : 0;
            const auto scadenze = righe(db, u"SELECT COUNT(*), SUM(Importo) FROM FatScadenze"_s + chiave);
            // Stops here if the query failed, since the lines below index the first row.
            ASSERT_FALSE(scadenze.empty());
            EXPECT_GE(scadenze[0].value(0).toInt(), 1);
            // The customer pays the total less the tax withheld, so the due dates add up to that
            // and not to the document total.
            EXPECT_EQ(cent(scadenze[0].value(1)), docum - ritenuta);
        }
    }
}

TEST_P(DittaDemoTest, OgniRiferimentoTrovaIlSuoCodice)
{
    QSqlDatabase db = nuovaDitta();
    struct Caso {
        const char *cosa;
        QString sql;  // counts the rows whose reference finds nothing
    };
    // Builds a count of the rows of one table with no match in another. A null never equals
    // anything in SQL, so a null reference counts as missing; optional columns therefore need an
    // IS NOT NULL in the second argument. The four texts are replaced in a single arg call, so a %
    // inside one of them is not taken for a placeholder.
    auto manca = [](const QString &da, const QString &dove, const QString &tabella, const QString &join) {
        return u"SELECT COUNT(*) FROM %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 WHERE %4)"_s.arg(da, dove, tabella, join);
    };
    // The condition for references that every row must have: no row is excused, not even one with
    // a null.
    const QString vero = u"1 = 1"_s;
    // A few cases are more than a plain lookup. The VAT register must have reached at least the
    // number of the invoice, hence the >=. A level row is excused from the second group only when
    // its article has none and Livello2 holds '~ç~'; with any other value it counts as missing.
    // Document types match on S or N, so an invoice of type D looks for N.
    const std::vector<Caso> casi = {
        {"righe -> articoli", manca(u"FatDett d"_s, u"d.TipoRiga = 'A'"_s, u"Articoli a"_s, u"a.Articolo = d.Articolo"_s)},
        {"righe -> IVA", manca(u"FatDett d"_s, u"d.TipoRiga IN ('A','M')"_s, u"TabIva i"_s, u"i.Iva = d.Iva"_s)},
        {"righe -> fattura", manca(u"FatDett d"_s, vero, u"FatTest t"_s, u"t.Anno = d.Anno AND t.NumRif = d.NumRif"_s)},
        {"fatture -> clienti", manca(u"FatTest t"_s, vero, u"PianoConti p"_s,
                                     u"p.Gruppo = t.GruppoCli AND p.Mastro = t.MastroCli AND p.Conto = t.ContoCli AND p.Tipo = '3'"_s)},
        {"fatture -> pagamenti", manca(u"FatTest t"_s, vero, u"Pagamenti p"_s, u"p.Pagamento = t.Pagamento"_s)},
        {"fatture -> tipi documento", manca(u"FatTest t"_s, vero, u"FattDocumenti f"_s,
                                            u"f.FattDocumento = t.FattDocumento AND f.FattAccomp = CASE WHEN t.FattAccomp = 'S' THEN 'S' ELSE 'N' END"_s)},
        {"fatture -> listini", manca(u"FatTest t"_s, vero, u"Listini l"_s, u"l.Listino = t.Listino"_s)},
        {"fatture -> monete", manca(u"FatTest t"_s, vero, u"Monete m"_s, u"m.Moneta = t.Moneta"_s)},
        {"fatture -> IVA", manca(u"FatTest t"_s, u"t.Iva IS NOT NULL"_s, u"TabIva i"_s, u"i.Iva = t.Iva"_s)},
        {"fatture -> indirizzi", manca(u"FatTest t"_s, u"t.IndSped IS NOT NULL"_s, u"IndSped i"_s,
                                       u"i.Gruppo = t.GruppoCli AND i.Mastro = t.MastroCli AND i.Conto = t.ContoCli AND i.IndSped = t.IndSped"_s)},
        {"fatture -> vettori", manca(u"FatTest t"_s, u"t.Vettore IS NOT NULL"_s, u"Vettori v"_s, u"v.Vettore = t.Vettore"_s)},
        {"fatture -> agenti", manca(u"FatTest t"_s, u"t.Agente1 IS NOT NULL"_s, u"Agenti a"_s, u"a.Agente = t.Agente1"_s)},
        {"fatture -> dichiarazioni", manca(u"FatTest t"_s, u"t.PdcDicIntenti IS NOT NULL"_s, u"PdcDicIntenti d"_s,
                                           u"d.Gruppo = t.GruppoCli AND d.Mastro = t.MastroCli AND d.Conto = t.ContoCli AND d.PdcDicIntenti = t.PdcDicIntenti"_s)},
        {"fatture -> dati FE", manca(u"FatTest t"_s, vero, u"FatTestFe e"_s, u"e.Anno = t.Anno AND e.NumRif = t.NumRif"_s)},
        {"fatture -> registri IVA", manca(u"FatTest t"_s, u"t.NumDoc IS NOT NULL"_s, u"LibriIva l"_s,
                                          u"l.Anno = t.Anno AND l.TipoReg = 'V' AND l.Pref = t.PreDoc AND l.NumDoc >= t.NumDoc"_s)},
        {"livelli -> riga", manca(u"FatLiv l"_s, vero, u"FatDett d"_s, u"d.Anno = l.Anno AND d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv"_s)},
        {"livelli -> primo gruppo", manca(u"FatLiv l JOIN FatDett d ON d.Anno = l.Anno AND d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv "
                                          u"JOIN Articoli a ON a.Articolo = d.Articolo"_s,
                                          vero, u"LivComp c"_s, u"c.LivGruppo = a.LivGruppo1 AND c.Livello = l.Livello1"_s)},
        {"livelli -> secondo gruppo", manca(u"FatLiv l JOIN FatDett d ON d.Anno = l.Anno AND d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv "
                                            u"JOIN Articoli a ON a.Articolo = d.Articolo"_s,
                                            u"NOT (a.LivGruppo2 IS NULL AND l.Livello2 = '~ç~')"_s, u"LivComp c"_s,
                                            u"c.LivGruppo = a.LivGruppo2 AND c.Livello = l.Livello2"_s)},
        {"matricole -> riga", manca(u"FatMatr m"_s, vero, u"FatDett d"_s,
                                    u"d.Anno = m.Anno AND d.NumRif = m.NumRif AND d.RigLiv = m.RigLiv AND d.TipoRiga = 'A'"_s)},
        {"matricole -> carico", manca(u"FatMatr m"_s, vero, u"MovMagMatr c"_s, u"c.Matricola = m.Matricola AND c.TipOpe = 'C'"_s)},
        {"lotti -> riga", manca(u"FattRintraccia r"_s, vero, u"FatDett d"_s,
                                u"d.Anno = r.Anno AND d.NumRif = r.NumReg AND d.RigLiv = r.RigLiv AND d.Articolo = r.Articolo"_s)},
        {"lotti -> anagrafica lotti", manca(u"FattRintraccia r"_s, vero, u"Lotti l"_s,
                                            u"l.Articolo = r.Articolo AND l.GruppoCliFor = r.GruppoCliFor AND l.MastroCliFor = r.MastroCliFor "
                                            u"AND l.ContoCliFor = r.ContoCliFor AND l.Lotto = r.Lotto AND l.NrProgLotto = r.NrProgLotto"_s)},
        {"lotti DDT -> anagrafica lotti", manca(u"DdtRintraccia r"_s, vero, u"Lotti l"_s,
                                                u"l.Articolo = r.Articolo AND l.Lotto = r.Lotto AND l.NrProgLotto = r.NrProgLotto"_s)},
        {"articoli a lotti -> righe con lotti", manca(u"FatDett d JOIN Articoli a ON a.Articolo = d.Articolo"_s, u"a.GestRintraccia = 'S'"_s,
                                                      u"FattRintraccia r"_s, u"r.Anno = d.Anno AND r.NumReg = d.NumRif AND r.RigLiv = d.RigLiv"_s)},
        {"RAEE -> riga del contributo", manca(u"FatDett d JOIN Articoli a ON a.Articolo = d.Articolo"_s,
                                              u"a.ArtRAEE IS NOT NULL AND d.RigLivRAEE IS NOT NULL"_s, u"FatDett r"_s,
                                              u"r.Anno = d.Anno AND r.NumRif = d.NumRif AND r.RigLiv = d.RigLivRAEE AND r.Articolo = a.ArtRAEE"_s)},
        {"spese -> codici spesa", manca(u"FatSpese s"_s, vero, u"Spese p"_s, u"p.Spesa = s.Spesa"_s)},
        {"spese -> IVA", manca(u"FatSpese s"_s, vero, u"TabIva i"_s, u"i.Iva = s.Iva"_s)},
        {"scadenze -> fattura", manca(u"FatScadenze s"_s, vero, u"FatTest t"_s, u"t.Anno = s.Anno AND t.NumRif = s.NumRif"_s)},
        {"scadenze -> tipi pagamento", manca(u"FatScadenze s"_s, vero, u"PagTipi p"_s, u"p.PagTipo = s.PagTipo"_s)},
        {"pagamenti -> tipi", manca(u"Pagamenti p"_s, vero, u"PagTipi t"_s, u"t.PagTipo = p.PagTipo"_s)},
        {"pagamenti -> spese", manca(u"Pagamenti p"_s, u"p.Spesa IS NOT NULL"_s, u"Spese s"_s, u"s.Spesa = p.Spesa"_s)},
        {"pagamenti -> banche", manca(u"Pagamenti p"_s, u"p.FEBanca IS NOT NULL"_s, u"Banche b"_s, u"b.Banca = p.FEBanca"_s)},
        {"clienti -> pagamenti", manca(u"PianoConti c"_s, u"c.Tipo = '3'"_s, u"Pagamenti p"_s, u"p.Pagamento = c.Pagamento"_s)},
        {"clienti -> listini", manca(u"PianoConti c"_s, u"c.Tipo = '3'"_s, u"Listini l"_s, u"l.Listino = c.Listino"_s)},
        {"clienti -> zone", manca(u"PianoConti c"_s, u"c.Tipo = '3'"_s, u"Zona z"_s, u"z.Zona = c.Zona"_s)},
        {"clienti -> stati", manca(u"PianoConti c"_s, u"c.Stato IS NOT NULL"_s, u"Stati s"_s, u"s.Stato = c.Stato"_s)},
        {"clienti -> lingue", manca(u"PianoConti c"_s, u"c.Lingua IS NOT NULL"_s, u"Lingue l"_s, u"l.Lingua = c.Lingua"_s)},
        {"clienti -> banche", manca(u"PianoConti c"_s, u"c.Banca IS NOT NULL"_s, u"Banche b"_s, u"b.Banca = c.Banca"_s)},
        {"clienti -> agenti", manca(u"PianoConti c"_s, u"c.Agente1 IS NOT NULL"_s, u"Agenti a"_s, u"a.Agente = c.Agente1"_s)},
        {"clienti -> IVA", manca(u"PianoConti c"_s, u"c.Iva IS NOT NULL"_s, u"TabIva i"_s, u"i.Iva = c.Iva"_s)},
        {"indirizzi -> conti", manca(u"IndSped i"_s, vero, u"PianoConti c"_s, u"c.Gruppo = i.Gruppo AND c.Mastro = i.Mastro AND c.Conto = i.Conto"_s)},
        {"articoli -> IVA", manca(u"Articoli a"_s, vero, u"TabIva i"_s, u"i.Iva = a.IvaVendite"_s)},
        {"articoli -> unità", manca(u"Articoli a"_s, vero, u"UnitaMisura u"_s, u"u.ArtUm = a.ArtUMVen"_s)},
        {"articoli -> RAEE", manca(u"Articoli a"_s, u"a.ArtRAEE IS NOT NULL"_s, u"Articoli r"_s, u"r.Articolo = a.ArtRAEE"_s)},
        {"articoli -> gruppi livelli", manca(u"Articoli a"_s, u"a.LivGruppo1 IS NOT NULL"_s, u"LivGruppi g"_s, u"g.LivGruppo = a.LivGruppo1"_s)},
        {"articoli -> fornitore", manca(u"Articoli a"_s, u"a.ContoForAb IS NOT NULL"_s, u"PianoConti c"_s,
                                       u"c.Gruppo = a.GruppoForAb AND c.Mastro = a.MastroForAb AND c.Conto = a.ContoForAb AND c.Tipo = '2'"_s)},
        {"prezzi -> articoli", manca(u"ArtListini p"_s, vero, u"Articoli a"_s, u"a.Articolo = p.Articolo"_s)},
        {"prezzi -> listini", manca(u"ArtListini p"_s, vero, u"Listini l"_s, u"l.Listino = p.Listino"_s)},
        {"progressivi -> articoli", manca(u"ArticoliProg p"_s, vero, u"Articoli a"_s, u"a.Articolo = p.Articolo AND a.ArtMag = 'S'"_s)},
        {"progressivi -> magazzini", manca(u"ArticoliProg p"_s, vero, u"Magazzini m"_s, u"m.Magazzino = p.Magazzino"_s)},
        {"tipi documento -> causali magazzino", manca(u"FattDocumenti f"_s, vero, u"MagCausali m"_s, u"m.MagCausale = f.MagCausale"_s)},
        {"tipi documento -> causali contabili", manca(u"FattDocumenti f"_s, vero, u"Causali c"_s, u"c.Causale = f.Causale"_s)},
        {"bolli -> IVA", manca(u"TaBolli b"_s, vero, u"TabIva i"_s, u"i.Iva = b.CodEseBollo"_s)},
        {"codici spesa -> IVA", manca(u"Spese s"_s, vero, u"TabIva i"_s, u"i.Iva = s.Iva"_s)},
        {"DDT -> clienti", manca(u"DdtTest t"_s, vero, u"PianoConti p"_s,
                                 u"p.Gruppo = t.GruppoCli AND p.Mastro = t.MastroCli AND p.Conto = t.ContoCli"_s)},
        {"righe DDT -> articoli", manca(u"DdtDett d"_s, vero, u"Articoli a"_s, u"a.Articolo = d.Articolo"_s)},
        {"righe ordine -> articoli", manca(u"OrdVenDett d"_s, vero, u"Articoli a"_s, u"a.Articolo = d.Articolo"_s)},
        {"ordini -> clienti", manca(u"OrdVenTest t"_s, vero, u"PianoConti p"_s,
                                    u"p.Gruppo = t.GruppoCli AND p.Mastro = t.MastroCli AND p.Conto = t.ContoCli"_s)},
    };
    // EXPECT rather than ASSERT, so one run lists all the broken references, each with its label.
    for (const Caso &c : casi)
        EXPECT_EQ(conta(db, c.sql), 0) << c.cosa;
}

TEST_P(DittaDemoTest, VariabiliDellaDittaCoerentiConIDati)
{
    QSqlDatabase db = nuovaDitta();
    // The date must be the default one of nuovaDitta, or the variables would describe a different
    // year from the data.
    const auto v = DittaDemo::variabiliDitta(QDate(Anno, 6, 30));
    // The value is bound, not pasted into the SQL. A query that fails to run gives false, just
    // like a code that is not found.
    auto esiste = [&](const QString &sql, const QString &valore) {
        QSqlQuery q(db);
        q.prepare(sql);
        q.addBindValue(valore);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    };
    // Each query has one placeholder for the value of the variable; the fixed conditions beside it
    // also check that the row found is of the right kind, such as two decimals for the euro. A
    // variable missing from the map is looked up as an empty string.
    const struct {
        const char *nome;
        QString sql;
    } codici[] = {
        {"Ditta.Moneta", u"SELECT COUNT(*) FROM Monete WHERE Moneta = ?"_s},
        {"Ditta.CodLira", u"SELECT COUNT(*) FROM Monete WHERE Moneta = ? AND NumDec = 0"_s},
        {"Ditta.CodEuro", u"SELECT COUNT(*) FROM Monete WHERE Moneta = ? AND NumDec = 2 AND NumDecGest = 4"_s},
        {"Mag.MagPrincipale", u"SELECT COUNT(*) FROM Magazzini WHERE Magazzino = ?"_s},
        {"Mag.ListinoPrincipale", u"SELECT COUNT(*) FROM Listini WHERE Listino = ?"_s},
        {"Fat.DocFatt", u"SELECT COUNT(*) FROM FattDocumenti WHERE FattDocumento = ? AND FattAccomp = 'N'"_s},
        {"Fat.DocFattAcc", u"SELECT COUNT(*) FROM FattDocumenti WHERE FattDocumento = ? AND FattAccomp = 'S'"_s},
        {"Fat.DocFattDett", u"SELECT COUNT(*) FROM FattDocumenti WHERE FattDocumento = ? AND Tipo = 'D'"_s},
        {"Ditta.RegIvaVen", u"SELECT COUNT(*) FROM LibriIva WHERE TipoReg = 'V' AND Anno = 2025 AND Pref = ?"_s},
        {"Fat.AspettoBene", u"SELECT COUNT(*) FROM AspettoBeni WHERE AspettoBene = ?"_s},
        {"Fat.CauTrasporto", u"SELECT COUNT(*) FROM CauTrasporti WHERE CauTrasporto = ?"_s},
        {"Fat.Trasporto", u"SELECT COUNT(*) FROM Trasporti WHERE Trasporto = ?"_s},
        {"CauCon.SpesaCassaPrev", u"SELECT COUNT(*) FROM Spese WHERE Spesa = ? AND CassaPrev = 'S'"_s},
    };
    for (const auto &c : codici)
        EXPECT_TRUE(esiste(c.sql, v.value(QString::fromUtf8(c.nome)).toString())) << c.nome;
    // No header VAT code by default: each line of a new invoice takes its article's.
    EXPECT_TRUE(v.value(u"Personal.Fatture.§CodIvaDef"_s).toString().isEmpty());
    // An account is spread over three variables: "CauCon.%1Ven" stands for CauCon.GruppoVen,
    // CauCon.MastroVen and CauCon.ContoVen.
    for (const char *p : {"CauCon.%1Ven", "CauCon.%1Acq", "Mag.%1Prod"}) {
        const QString f = QString::fromLatin1(p);
        // The separator, repeated in the SQL below, keeps the parts distinct: without it 1 and 23
        // would look the same as 12 and 3.
        const QString conto = v.value(f.arg(u"Gruppo"_s)).toString() + u'|' + v.value(f.arg(u"Mastro"_s)).toString() +
                              u'|' + v.value(f.arg(u"Conto"_s)).toString();
        EXPECT_TRUE(esiste(u"SELECT COUNT(*) FROM PianoConti WHERE Gruppo || '|' || Mastro || '|' || Conto = ?"_s, conto)) << p;
    }
    // The variable is a string in which each character is the prefix of one sales register, so
    // each is looked up by itself.
    for (const QChar pref : v.value(u"Ditta.EleRegIvaVen"_s).toString())
        EXPECT_TRUE(esiste(u"SELECT COUNT(*) FROM LibriIva WHERE TipoReg = 'V' AND Anno = 2025 AND Pref = ?"_s, QString(pref)));

    // Types as the program reads them.
    EXPECT_EQ(v.value(u"Mag.NumDecQta"_s).typeId(), QMetaType::Int);
    EXPECT_EQ(v.value(u"ColBackGotFocus"_s).typeId(), QMetaType::Int);
    EXPECT_EQ(v.value(u"ColBacklostFocus"_s).typeId(), QMetaType::Int);
    EXPECT_EQ(v.value(u"CoGe.AnnoCorr"_s).toInt(), Anno);
    EXPECT_EQ(v.value(u"CoGe.DataInizCont"_s).toDate(), QDate(Anno, 1, 1));
    EXPECT_EQ(v.value(u"CoGe.DataFineCont"_s).toDate(), QDate(Anno, 12, 31));
    // Text with a decimal comma, not a number: the comparison is on the exact characters.
    EXPECT_EQ(v.value(u"Ditta.CambioLiraEuro"_s).toString(), u"1936,27"_s);
}

TEST_P(DittaDemoTest, UnaSecondaGenerazioneNonToccaLaDitta)
{
    QSqlDatabase db = nuovaDitta();
    const auto prima = impronte(db);
    try {
        DittaDemo::crea(db, QDate(Anno, 6, 30));
        // Reached only if the second run throws nothing; FAIL leaves the test at once. An
        // exception of another type is not caught here and fails the test as well.
        FAIL() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ChiaveDuplicata);
    }
    // Compares the digests of all the tables, so a single row added, changed or removed by the
    // refused run would show.
    EXPECT_EQ(impronte(db), prima);
    // The connection is left without an open transaction: a write of its own still works.
    QSqlQuery q(db);
    // PostgreSQL rejects further statements in a transaction that has failed until it is rolled
    // back, so this update would not run if one were still open.
    EXPECT_TRUE(q.exec(u"UPDATE Monete SET Descrizione = 'Euro' WHERE Moneta = 'Euro'"_s)) << q.lastError().text().toStdString();
}

TEST_P(DittaDemoTest, UnaScritturaFallitaNonLasciaNulla)
{
    // A company database without one of the tables the generator writes late: everything it
    // wrote before the failure is rolled back.
    QSqlDatabase db = apriDb();
    Schema::crea(db);
    QSqlQuery q(db);
    // The missing table is what makes the generator fail, so without a successful DROP the rest
    // would prove nothing.
    ASSERT_TRUE(q.exec(u"DROP TABLE OrdVenLiv"_s));
    EXPECT_THROW(DittaDemo::crea(db, QDate(Anno, 6, 30)), ErroreDb);
    // Only OrdVenLiv was dropped, so these two tables still exist and a count of 0 means that
    // their rows were undone.
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM Monete"_s), 0);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM FatTest"_s), 0);
}

// The TEST_P bodies run only through this line, once for each engine that prova::motori() yields,
// with a test name suffix from prova::nomeMotore.
INSTANTIATE_TEST_SUITE_P(Motori, DittaDemoTest, prova::motori(), prova::nomeMotore);

// A plain TEST outside the fixture: it needs no database and runs once, not per engine.
TEST(DittaDemoIni, SezioniCheIlProgrammaLegge)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString testo = DittaDemo::fileIni(cartella.path());
    EXPECT_TRUE(testo.endsWith(u"\r\n"_s));
    // Looks for a line feed preceded by something other than a carriage return; finding none means
    // the lines end in CR LF throughout.
    EXPECT_FALSE(testo.contains(QRegularExpression(u"[^\r]\n"_s)));
    const QString percorso = cartella.filePath(u"ditta.ini"_s);
    {
        // The inner block closes the file, and so flushes it, before FileIni opens it below.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written as Windows-1252 bytes, one per character, rather than as UTF-8.
        f.write(Cp1252::inByte(testo));
    }
    const FileIni ini(percorso);
    EXPECT_EQ(ini.leggi(u"Menu", u"NomeDB", QString()), u"comune.db"_s);
    // The folder comes back with a slash at its end, which cartella.path() does not have.
    EXPECT_EQ(ini.leggi(u"Menu", u"DriveDB", QString()), cartella.path() + u'/');
    EXPECT_EQ(ini.leggi(u"Configurazioni", u"FormatData", QString()), u"dd/mm/yyyy"_s);
    EXPECT_EQ(ini.leggi(u"Config", u"LisSpostaCurs", QString()), u"N"_s);
    EXPECT_EQ(ini.leggi(u"NomiParagLettFile", u"Fatture", QString()), u"LettArtDafile"_s);
    // Only the presence of the key is checked, not its value.
    EXPECT_TRUE(ini.valore(u"Risoluzione Video", u"Generale").has_value());
    // Without a folder the names stay relative.
    EXPECT_TRUE(DittaDemo::fileIni().contains(u"\r\nDriveDB=\r\n"_s));
}

}  // namespace
