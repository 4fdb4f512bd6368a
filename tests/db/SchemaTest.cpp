// The company schema on both engines: every table, case-insensitive texts and keys, exact
// amounts, the markers in key columns, working copies identical to their archive tables, and a
// creation that is all or nothing.
#include "common/Schema.h"
#include "demo/NuovaDitta.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/Valuta.h"
#include "support/DbProva.h"

#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

class SchemaTest : public prova::SuMotori {
protected:
    // Runs a statement that must succeed.
    static void esegui(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The error of a statement that must fail.
    static QSqlError errore(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(sql)) << sql.toStdString();
        return q.lastError();
    }

    static bool chiaveDuplicata(const QSqlError &e)
    {
        const QString c = e.nativeErrorCode();
        return c == u"23505" || c == u"1555" || c == u"2067";
    }

    static QVariant uno(QSqlDatabase &db, const QString &sql) { return prova::primoValore(db, sql); }

    // Lower-case names of the tables in the database.
    QSet<QString> tabelleNelDb(QSqlDatabase &db) const
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(motore() == Motore::PostgreSQL
                               ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = current_schema()")
                               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")));
        QSet<QString> nomi;
        while (q.next())
            nomi.insert(q.value(0).toString().toLower());
        return nomi;
    }

    // Columns of a table as the catalogue describes them, in order: name, declared type,
    // nullability, default.
    QStringList colonne(QSqlDatabase &db, const QString &tabella) const
    {
        QSqlQuery q(db);
        QStringList out;
        if (motore() == Motore::SQLite) {
            EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella)));
            while (q.next())
                out << QStringLiteral("%1 %2 nn=%3 def=%4")
                           .arg(q.value(1).toString().toLower(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString());
        } else {
            q.prepare(QStringLiteral(
                "SELECT column_name, data_type, udt_name, numeric_precision, numeric_scale, is_nullable, "
                "column_default, is_identity FROM information_schema.columns "
                "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"));
            q.addBindValue(tabella.toLower());
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < 8; ++i)
                    v << (q.isNull(i) ? QString() : q.value(i).toString());
                out << QStringLiteral("%1 %2/%3(%4,%5) null=%6 def=%7 id=%8")
                           .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            }
        }
        return out;
    }

    // Primary-key columns of a table, in key order.
    QStringList chiave(QSqlDatabase &db, const QString &tabella) const
    {
        QSqlQuery q(db);
        QStringList out;
        if (motore() == Motore::SQLite) {
            EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella)));
            QMap<int, QString> perPosizione;
            while (q.next())
                if (q.value(5).toInt() > 0)
                    perPosizione.insert(q.value(5).toInt(), q.value(1).toString().toLower());
            out = perPosizione.values();
        } else {
            q.prepare(QStringLiteral(
                "SELECT k.column_name FROM information_schema.table_constraints c "
                "JOIN information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                "AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
                "WHERE c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema() "
                "AND c.table_name = ? ORDER BY k.ordinal_position"));
            q.addBindValue(tabella.toLower());
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            while (q.next())
                out << q.value(0).toString();
        }
        return out;
    }

    // Column lists of the indexes of a table, sorted, with the table's own name taken out of the
    // index names so that a copy compares equal to its archive.
    QStringList indici(QSqlDatabase &db, const QString &tabella) const
    {
        QSqlQuery q(db);
        QStringList out;
        if (motore() == Motore::SQLite) {
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                              "AND tbl_name = '%1' AND sql IS NOT NULL")
                                   .arg(tabella)));
            while (q.next())
                out << q.value(1).toString().mid(q.value(1).toString().indexOf(u'(')) + u' '
                           + q.value(0).toString().mid(tabella.size());
        } else {
            q.prepare(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                     "current_schema() AND tablename = ? AND indexname NOT LIKE '%_pkey'"));
            q.addBindValue(tabella.toLower());
            EXPECT_TRUE(q.exec());
            while (q.next())
                out << q.value(1).toString().mid(q.value(1).toString().indexOf(u'(')) + u' '
                           + q.value(0).toString().mid(tabella.size());
        }
        out.sort();
        return out;
    }
};

// Every table the program reads or writes, the four code tables of the decoding service and the
// table of text sizes.
const QStringList kTabelle = {
    // invoices and their working copies
    "FatTest", "FatDett", "FatDettApp", "FatLiv", "FatLivApp", "FatMatr", "FatMatrApp",
    "FattRintraccia", "FattRintracciaApp", "FatSpese", "FatScadenze", "FatAccum", "FatTestFe",
    "FatDetFe", "FatDetFeApp", "FatFileLetti",
    // customers and accounts
    "PianoConti", "IndSped", "PdcDicIntenti", "Stati", "Agenti", "Vettori", "Banche", "Zona",
    // articles, prices, discounts
    "Articoli", "ArtLingue", "LivGruppi", "Livelli", "LivComp", "Listini", "ArtListini",
    "ArtLisPromozioni", "ArticoliCosti", "ArticoliFor", "ArtScorte", "ScoQua", "Sconti",
    "ScontiProvv", "ArtLegami", "BeniUsati", "0Qel_FileDaOrdi",
    // stock, lots, serials
    "MagCausali", "Magazzini", "MovMagTes", "MovMagDett", "MovMagDettApp", "MovMagLiv",
    "MovMagLivApp", "MovMagMatr", "MovMagMatrApp", "MovMagMatrArt", "MovMagRintraccia", "MovMagRintracciaApp",
    "ArticoliProg", "Lotti", "DdtRintraccia", "DdtRintracciaApp",
    // delivery notes, orders, quotes
    "DdtTest", "DdtDett", "DdtDettApp", "DdtLiv", "DdtSpese", "OrdVenTest", "OrdVenDett",
    "OrdVenLiv", "OrdVenSpese", "PrevTest",
    // accounting
    "Causali", "LibriIva", "Numeratori", "MovPnTes", "MovPnDett", "MovPnIva", "MovPnTesFatt",
    "MovPnDettFatt", "MovPnIvaFatt", "Scadenze", "PdcProg", "FattProvTes", "FattProvDett",
    // settings, code tables, shared services
    "FattDocumenti", "Pagamenti", "PagTipi", "TabIva", "Spese", "Monete", "ArrotLire", "ArrotEuro",
    "TaBolli", "CauTrasporti", "AspettoBeni", "Rese", "Trasporti", "Lingue", "Contratti",
    "Decodifiche", "TabDecod", "LockGest", "AppoggioTemp", "DocDaElab",
    "UnitaMisura", "CentriDiCosto", "NoteFisse", "ArtClassiAttr", "SchemaCampi"};

TEST_P(SchemaTest, CreaOgniTabellaDellaDitta)
{
    QSqlDatabase db = apriDbDitta();
    const QSet<QString> nelDb = tabelleNelDb(db);
    const QStringList nomi = Schema::tabelle();
    ASSERT_EQ(nomi.size(), kTabelle.size());
    for (const QString &t : kTabelle)
        EXPECT_TRUE(nomi.contains(t, Qt::CaseInsensitive)) << t.toStdString();
    for (const QString &t : nomi)
        EXPECT_TRUE(nelDb.contains(t.toLower())) << t.toStdString();
    EXPECT_FALSE(nelDb.contains(QStringLiteral("appoggio")));  // the common database's table

    // The one name that begins with a digit answers quoted, exactly as the program writes it.
    esegui(db, QStringLiteral("INSERT INTO \"0Qel_FileDaOrdi\" (GruppoFor, MastroFor, ContoFor, File) "
                              "VALUES ('04', '01', '000123', 'Fornitore.doc')"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT File FROM \"0Qel_FileDaOrdi\" WHERE ContoFor = '000123'")).toString(),
              QStringLiteral("Fornitore.doc"));
}

TEST_P(SchemaTest, TestoSenzaRiguardoAlleMaiuscole)
{
    QSqlDatabase db = apriDbDitta();
    // A serial "a1" and "A1" are the same key of a line.
    esegui(db, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) "
                              "VALUES (2024, 1, 1, 'a1', 'S')"));
    EXPECT_TRUE(chiaveDuplicata(errore(db, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, "
                                                          "Matricola, TipOpe) VALUES (2024, 1, 1, 'A1', 'S')"))));
    // The same serial on another line is fine.
    esegui(db, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola) VALUES (2024, 1, 2, 'A1')"));

    esegui(db, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode) "
                              "VALUES ('ABC', 'Vite M8 ZINCATA', '8001234567890')"));
    EXPECT_TRUE(chiaveDuplicata(
        errore(db, QStringLiteral("INSERT INTO Articoli (Articolo) VALUES ('abc')"))));
    struct Caso {
        const char *condizione;
        int righe;
    };
    const Caso casi[] = {
        {"Articolo = 'abc'", 1},
        {"Articolo = 'ABC'", 1},
        {"'aBc' = Articolo", 1},
        {"Articolo IN ('x', 'abc')", 1},
        {"Articolo = 'abd'", 0},
        {"Descrizione LIKE 'vite%'", 1},
        {"Descrizione LIKE '%zincata'", 1},
        {"Descrizione LIKE 'VITE_M8%'", 1},
        {"Descrizione LIKE 'bullone%'", 0},
        {"Articolo > 'abb' AND Articolo < 'abd'", 1},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(uno(db, QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE %1").arg(QLatin1String(c.condizione))).toInt(),
                  c.righe)
            << c.condizione;
    // A join between a key and a code column of another table ignores case too.
    esegui(db, QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, Articolo) VALUES (2024, 1, 1, 'aBc')"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT COUNT(*) FROM FatDett D JOIN Articoli A ON A.Articolo = D.Articolo")).toInt(), 1);
}

// The serials' key is already folded by the program: both engines compare it byte by byte, in
// the stored serials and in their working copy alike, so that no index on it folds it again.
TEST_P(SchemaTest, LaChiaveDelleMatricoleSiConfrontaEsatta)
{
    QSqlDatabase db = apriDbDitta();
    for (const char *tabella : {"FatMatr", "FatMatrApp"})
        esegui(db, QStringLiteral("INSERT INTO %1 (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES "
                                  "(2024, 1, 1, 'a1', 'S', 'a1'), (2024, 1, 2, 'A1x', 'S', 'A1')")
                       .arg(QLatin1String(tabella)));
    struct Caso {
        const char *condizione;
        int righe;
    };
    const Caso casi[] = {
        {"f.ChiaveMatr = 'a1'", 1},
        {"f.ChiaveMatr = 'A1'", 1},
        {"f.ChiaveMatr IN ('a1', 'x')", 1},
        {"f.ChiaveMatr > 'A1' AND f.ChiaveMatr <= 'a1'", 1},
        {"EXISTS (SELECT 1 FROM FatMatrApp w WHERE w.ChiaveMatr = f.ChiaveMatr AND w.RigLiv <> f.RigLiv)", 0},
        {"f.Matricola = 'A1'", 1},
    };
    for (const char *tabella : {"FatMatr", "FatMatrApp"})
        for (const Caso &c : casi)
            EXPECT_EQ(uno(db, QStringLiteral("SELECT COUNT(*) FROM %1 f WHERE %2")
                                  .arg(QLatin1String(tabella), QLatin1String(c.condizione)))
                          .toInt(),
                      c.righe)
                << tabella << ": " << c.condizione;
}

TEST_P(SchemaTest, ImportiEsattiAQuattroDecimali)
{
    QSqlDatabase db = apriDbDitta();
    const Valuta casi[] = {Valuta::daGrezzo(12345678901234), Valuta::daGrezzo(-1), Valuta::daGrezzo(5000),
                           Valuta::daGrezzo(999999999999999), Valuta::daIntero(-42), Valuta()};
    int numRif = 0;
    for (const Valuta &v : casi) {
        ++numRif;
        esegui(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif, TotDocum) VALUES (2024, %1, %2)")
                       .arg(numRif)
                       .arg(v.aTestoSql()));
        const QString where = QStringLiteral(" FROM FatTest WHERE Anno = 2024 AND NumRif = %1").arg(numRif);
        // As text through CAST, and as the high-precision value the driver gives.
        const auto comeTesto = Valuta::daTesto(uno(db, QStringLiteral("SELECT CAST(TotDocum AS TEXT)") + where).toString());
        ASSERT_TRUE(comeTesto.has_value()) << v.aTesto().toStdString();
        EXPECT_EQ(*comeTesto, v) << v.aTesto().toStdString();
        EXPECT_EQ(Valuta::daVariant(uno(db, QStringLiteral("SELECT TotDocum") + where)), v) << v.aTesto().toStdString();
    }
    // Sums stay exact too.
    esegui(db, QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Importo) VALUES (2024, 1, 1, 0.1), "
                              "(2024, 1, 2, 0.2), (2024, 1, 3, 1234567890.1234)"));
    EXPECT_EQ(Valuta::daVariant(uno(db, QStringLiteral("SELECT SUM(Importo) FROM FatSpese"))),
              Valuta::daGrezzo(12345678904234));
}

TEST_P(SchemaTest, SegnapostoNelleColonneChiave)
{
    QSqlDatabase db = apriDbDitta();
    // Unused parts of a discount key hold "~ç~", "~ç" (group and ledger) and "~" (party type).
    esegui(db, QStringLiteral("INSERT INTO Sconti (Articolo, Gruppo, Mastro, Conto, Tipo, ArtGruppo, ArtSottoGru, "
                              "Categoria, Sconto) VALUES ('~ç~', '~ç', '~ç', '~ç~', '~', 'FERR', '~ç~', '~ç~', '10+5')"));
    esegui(db, QStringLiteral("INSERT INTO Sconti (Articolo, Gruppo, Mastro, Conto, Tipo, ArtGruppo, ArtSottoGru, "
                              "Categoria, Sconto) VALUES ('~ç~', '~ç', '~ç', '~ç~', '~', 'ferr', '~ç', '~ç~', '3')"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT Sconto FROM Sconti WHERE Articolo = '~ç~' AND Gruppo = '~ç' "
                                     "AND Tipo = '~' AND ArtGruppo = 'Ferr' AND ArtSottoGru = '~ç~'")).toString(),
              QStringLiteral("10+5"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT Gruppo || Conto || Tipo FROM Sconti WHERE ArtSottoGru = '~ç'")).toString(),
              QStringLiteral("~ç~ç~~"));
    EXPECT_TRUE(chiaveDuplicata(errore(db, QStringLiteral(
        "INSERT INTO Sconti (Articolo, Gruppo, Mastro, Conto, Tipo, ArtGruppo, ArtSottoGru, Categoria) "
        "VALUES ('~ç~', '~ç', '~ç', '~ç~', '~', 'FERR', '~ç~', '~ç~')"))));

    // An article with one level group: the second level is the marker.
    esegui(db, QStringLiteral("INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) "
                              "VALUES (2024, 1, 1, 'XL', '~ç~', 2)"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT Qta FROM FatLivApp WHERE Livello1 = 'xl' AND Livello2 = '~ç~'")).toDouble(), 2.0);
}

TEST_P(SchemaTest, ColonneChiaveObbligatorieLeAltreNo)
{
    QSqlDatabase db = apriDbDitta();
    // SQLite lets a NULL into a key column unless told otherwise: the loader tells it.
    errore(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (2024, NULL)"));
    errore(db, QStringLiteral("INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola) VALUES (2024, 1, 1, NULL)"));
    errore(db, QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad) VALUES (2024, 1, NULL)"));
    esegui(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif, Stato, DataDoc, TotDocum) VALUES (2024, 1, NULL, NULL, NULL)"));
}

TEST_P(SchemaTest, ValoriPredefiniti)
{
    QSqlDatabase db = apriDbDitta();
    for (const char *tabella : {"FatDett", "FatDettApp"}) {
        esegui(db, QStringLiteral("INSERT INTO %1 (Anno, NumRif, RigLiv) VALUES (2024, 7, 1)").arg(QLatin1String(tabella)));
        EXPECT_EQ(uno(db, QStringLiteral("SELECT Omaggio || FlScontoPag || SoggRitAcc || Riepilogativa FROM %1")
                              .arg(QLatin1String(tabella))).toString(),
                  QStringLiteral("NSSN"))
            << tabella;
        EXPECT_TRUE(uno(db, QStringLiteral("SELECT TipoRiga FROM %1").arg(QLatin1String(tabella))).isNull());
    }
    esegui(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (2024, 7)"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT StampoNota || Riepilogativa || RagDDT || RagOrd || RifAnniPrec || "
                                     "StatoInvEmail FROM FatTest")).toString(),
              QStringLiteral("NNNNNN"));
    EXPECT_TRUE(uno(db, QStringLiteral("SELECT Stato FROM FatTest")).isNull());
}

TEST_P(SchemaTest, ScadenzeConLaStessaData)
{
    QSqlDatabase db = apriDbDitta();
    // Two instalments on one date are a valid result of the due-date generator.
    esegui(db, QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo) VALUES (2024, 3, '2024-05-31', 100)"));
    esegui(db, QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo) VALUES (2024, 3, '2024-05-31', 50)"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT COUNT(DISTINCT IdRiga) FROM FatScadenze WHERE Anno = 2024 AND NumRif = 3 "
                                     "AND DataScad = '2024-05-31' AND StDatRifPag = 'S'")).toInt(),
              2);
}

TEST_P(SchemaTest, TipiDichiaratiNelCatalogo)
{
    QSqlDatabase db = apriDbDitta();
    struct Caso {
        const char *tabella, *colonna, *sqlite, *postgres;
    };
    // SQLite: the declared type; PostgreSQL: the type name with its precision and scale.
    const Caso casi[] = {
        {"FatTest", "Anno", "SMALLINT", "int2(16,0)"},
        {"FatTest", "NumRif", "INTEGER", "int4(32,0)"},
        {"FatDett", "RigDet", "INTEGER", "int4(32,0)"},
        {"FatTest", "TotDocum", "NUMERIC(19,4)", "numeric(19,4)"},
        {"FatTest", "Cambio", "REAL", "float8(53,)"},
        {"FatTest", "DataDoc", "DATE", "date(,)"},
        {"FatTest", "OraRitiroMerce", "TIMESTAMP", "timestamp(,)"},
        {"LockGest", "Ora", "TIMESTAMP", "timestamp(,)"},
        {"LockGest", "Processo", "BIGINT", "int8(64,0)"},
        {"FatTest", "Stato", "TEXT", "citext(,)"},
        {"FatDett", "NotaSopra", "TEXT", "citext(,)"},
        {"FatScadenze", "IdRiga", "INTEGER", "int4(32,0)"},
    };
    for (const Caso &c : casi) {
        const QStringList cols = colonne(db, QLatin1String(c.tabella));
        const QString nome = QString::fromLatin1(c.colonna).toLower();
        const auto it = std::find_if(cols.cbegin(), cols.cend(), [&](const QString &s) { return s.startsWith(nome + u' '); });
        ASSERT_NE(it, cols.cend()) << c.tabella << "." << c.colonna;
        if (motore() == Motore::SQLite)
            EXPECT_EQ(it->section(u' ', 1, 1), QLatin1String(c.sqlite)) << it->toStdString();
        else
            EXPECT_TRUE(it->contains(u'/' + QLatin1String(c.postgres))) << it->toStdString();
    }
}

TEST_P(SchemaTest, CopieDiLavoroUgualiAllArchivio)
{
    QSqlDatabase db = apriDbDitta();
    const std::pair<const char *, const char *> copie[] = {
        {"FatDettApp", "FatDett"},
        {"FatLivApp", "FatLiv"},
        {"FatMatrApp", "FatMatr"},
        {"FattRintracciaApp", "FattRintraccia"},
        {"FatDetFeApp", "FatDetFe"},
        {"MovMagDettApp", "MovMagDett"},
        {"MovMagLivApp", "MovMagLiv"},
        {"MovMagMatrApp", "MovMagMatr"},
        {"MovMagRintracciaApp", "MovMagRintraccia"},
        {"DdtRintracciaApp", "DdtRintraccia"},
        {"DdtDettApp", "DdtDett"},
    };
    for (const auto &[copia, archivio] : copie) {
        const QStringList colonneArchivio = colonne(db, QLatin1String(archivio));
        ASSERT_GT(colonneArchivio.size(), 4) << archivio;
        EXPECT_EQ(colonne(db, QLatin1String(copia)), colonneArchivio) << copia;
        const QStringList chiaveArchivio = chiave(db, QLatin1String(archivio));
        ASSERT_GE(chiaveArchivio.size(), 3) << archivio;
        EXPECT_EQ(chiave(db, QLatin1String(copia)), chiaveArchivio) << copia;
        // Text sizes travel with the definition.
        for (const QString &c : colonneArchivio) {
            const QString nome = c.section(u' ', 0, 0);
            EXPECT_EQ(Schema::dimensioneCampo(db, QLatin1String(copia), nome),
                      Schema::dimensioneCampo(db, QLatin1String(archivio), nome))
                << copia << "." << nome.toStdString();
        }
    }
    // The indexes the working lines need come with them (the display order; the article, which
    // the archive is searched by too); indexes of the archive's own searches stay on the archive.
    // The working serials have their own, for the rule of one serial on two lines.
    const QStringList dettApp = indici(db, QStringLiteral("FatDettApp"));
    EXPECT_EQ(dettApp.size(), 2);
    for (const QString &i : dettApp)
        EXPECT_TRUE(indici(db, QStringLiteral("FatDett")).contains(i)) << dettApp.join(u'|').toStdString();
    EXPECT_EQ(indici(db, QStringLiteral("FatMatrApp")).size(), 1);
    EXPECT_EQ(indici(db, QStringLiteral("FattRintracciaApp")), indici(db, QStringLiteral("FattRintraccia")));
    EXPECT_EQ(indici(db, QStringLiteral("MovMagDettApp")).size(), 2);
}

TEST_P(SchemaTest, DimensioniDeiTesti)
{
    QSqlDatabase db = apriDbDitta();
    struct Caso {
        const char *tabella, *colonna;
        int dimensione;
    };
    const Caso casi[] = {
        {"FatTest", "FattAccomp", 1},   {"fattest", "GRUPPOCLI", 2},  {"FatTest", "Stato", 1},
        {"FatDett", "Comando", 2},      {"FatDett", "NotaSopra", 1000}, {"FatDett", "FETipoCesPrest", 2},
        {"FatTestFe", "FEHubStatoIniz", 2}, {"FatTestFe", "FEOrdAcqIdDoc", 20}, {"FatDetFeApp", "FEAltriRifTesto", 60},
        {"0Qel_FileDaOrdi", "MastroFor", 2}, {"Lotti", "Chiuso", 1},
        {"FatTest", "RagSoc", 0},       {"FatDett", "NotaSotto", 0},  {"FatTest", "TotDocum", 0},
        {"FatTest", "NonEsiste", 0},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Schema::dimensioneCampo(db, QLatin1String(c.tabella), QLatin1String(c.colonna)), c.dimensione)
            << c.tabella << "." << c.colonna;
}

TEST_P(SchemaTest, SecondaCreazioneRifiutataSenzaCambiamenti)
{
    QSqlDatabase db = apriDbDitta();
    esegui(db, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('A1', 'Primo')"));
    const QSet<QString> prima = tabelleNelDb(db);
    try {
        Schema::crea(db);
        FAIL() << "seconda creazione accettata";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ErroreMotore);
        EXPECT_EQ(e.testo(), QStringLiteral("Il database contiene già le tabelle della ditta"));
    }
    EXPECT_EQ(tabelleNelDb(db), prima);
    EXPECT_EQ(uno(db, QStringLiteral("SELECT Descrizione FROM Articoli WHERE Articolo = 'a1'")).toString(), QStringLiteral("Primo"));
    // The connection is usable and out of any transaction.
    esegui(db, QStringLiteral("INSERT INTO Articoli (Articolo) VALUES ('A2')"));
    const QString nome = prova::nuovoNomeConnessione();
    {
        QSqlDatabase altra = Connessione::apri(nome, sorgente());
        EXPECT_EQ(uno(altra, QStringLiteral("SELECT COUNT(*) FROM Articoli")).toInt(), 2);
        altra.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

TEST_P(SchemaTest, UnaSolaTabellaGiaPresenteBastaARifiutare)
{
    QSqlDatabase db = apriDb();
    esegui(db, QStringLiteral("CREATE TABLE Lotti (Vecchia INTEGER)"));
    EXPECT_THROW(Schema::crea(db), ErroreDb);
    const QSet<QString> nelDb = tabelleNelDb(db);
    EXPECT_EQ(nelDb, QSet<QString>{QStringLiteral("lotti")});
}

TEST_P(SchemaTest, IstruzioneCheFallisceNonLasciaNulla)
{
    QSqlDatabase db = apriDb();
    const QString sorgente = QStringLiteral(
        "CREATE TABLE SchemaCampi (\n    Tabella TESTO,\n    Campo TESTO,\n    Dimensione INT32,\n"
        "    PRIMARY KEY (Tabella, Campo)\n);\n"
        "CREATE TABLE Alfa (\n    Codice TESTO(10),\n    Importo VALUTA,\n    PRIMARY KEY (Codice)\n);\n"
        "CREATE INDEX Alfa_Importo ON Alfa (Importo);\n"
        "-- @copia AlfaApp FROM Alfa\n"
        "CREATE TABLE Beta (\n    Codice TESTO,\n    Codice INT16\n);\n"  // the engine refuses this
        "CREATE TABLE Gamma (\n    Codice TESTO\n);\n");
    try {
        Schema::crea(db, sorgente);
        FAIL() << "creazione accettata";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ErroreMotore);
        EXPECT_TRUE(e.testo().contains(QStringLiteral("Beta"))) << e.testo().toStdString();
    }
    EXPECT_TRUE(tabelleNelDb(db).isEmpty());
    // The connection is out of the failed transaction: the right source now goes through.
    QString buona = sorgente;
    buona.replace(QStringLiteral("    Codice INT16\n"), QStringLiteral("    Numero INT16\n"));
    Schema::crea(db, buona);
    EXPECT_EQ(tabelleNelDb(db), (QSet<QString>{"schemacampi", "alfa", "alfaapp", "beta", "gamma"}));
    EXPECT_EQ(Schema::dimensioneCampo(db, QStringLiteral("AlfaApp"), QStringLiteral("Codice")), 10);
}

TEST_P(SchemaTest, SorgenteMalformataRifiutataPrimaDiToccareIlDatabase)
{
    QSqlDatabase db = apriDb();
    const char *sorgenti[] = {
        "CREATE TABLE A (\n    X TESTOO\n);\n",                              // unknown type
        "CREATE TABLE A (\n    X INT16(4)\n);\n",                            // size on a number
        "CREATE TABLE A (\n    X TESTO\n)\n",                                // no final ";"
        "CREATE TABLE A (\n    X TESTO,\n    PRIMARY KEY (Y)\n);\n",         // key on a missing column
        "CREATE TABLE A (\n    X TESTO\n);\nCREATE INDEX Indice ON A (X);\n",  // index name without "A_"
        "CREATE TABLE A (\n    X TESTO\n);\n-- @copia B FROM C\n",           // copy of an unknown table
        "CREATE TABLE A (\n    X TESTO\n);\nDROP TABLE A;\n",                // neither table nor index
        "CREATE TABLE A (\n    X TESTO(3)\n);\n",                            // a size with nowhere to keep it
        "CREATE TABLE A (\n    X TESTO\n);\n-- @aggiunta\n",                 // an addition of nothing
        "-- @aggiunta\nCREATE TABLE A (\n    X TESTO\n);\nCREATE INDEX A_X ON A (X);\n-- @aggiunta\n"
        "CREATE INDEX A_Y ON A (X);\n",                                        // an addition of an index
    };
    for (const char *s : sorgenti) {
        EXPECT_THROW(Schema::crea(db, QString::fromUtf8(s)), ErroreDb) << s;
        EXPECT_TRUE(tabelleNelDb(db).isEmpty()) << s;
    }
}

// A company made before a table was added to the schema gets it when it is next opened (or
// found by the demo's creation), and is a whole company again; what it held stays.
TEST_P(SchemaTest, UnaDittaFattaPrimaRiceveLeTabelleAggiunte)
{
    QSqlDatabase db = apriDbDitta();
    esegui(db, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('A1', 'Primo')"));
    esegui(db, QStringLiteral("DROP TABLE FatFileLetti"));
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_TRUE(tabelleNelDb(db).contains(QStringLiteral("fatfileletti")));
    esegui(db, QStringLiteral("INSERT INTO FatFileLetti (Anno, NumRif, File) VALUES (2025, 1, '/dati/scarico.txt')"));
    // Whole already: nothing more to do.
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT COUNT(*) FROM FatFileLetti")).toInt(), 1);

    esegui(db, QStringLiteral("DROP TABLE FatFileLetti"));
    EXPECT_EQ(DittaDemo::creaDitta(db, QDate(2025, 3, 14)), DittaDemo::Esito::GiaPresente);
    EXPECT_TRUE(tabelleNelDb(db).contains(QStringLiteral("fatfileletti")));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT Descrizione FROM Articoli WHERE Articolo = 'A1'")).toString(),
              QStringLiteral("Primo"));
}

// A company made before an index was added to a table it has gets the index when it is next
// opened: the serial checks of an invoice read through one, and without it they walk every serial.
TEST_P(SchemaTest, UnaDittaFattaPrimaRiceveGliIndiciAggiunti)
{
    QSqlDatabase db = apriDbDitta();
    const QStringList matricole = indici(db, QStringLiteral("FatMatrApp"));
    const QStringList righe = indici(db, QStringLiteral("FatDettApp"));
    esegui(db, QStringLiteral("DROP INDEX FatMatrApp_ChiaveMatr"));
    esegui(db, QStringLiteral("DROP INDEX FatDettApp_Articolo"));
    ASSERT_NE(indici(db, QStringLiteral("FatMatrApp")), matricole);
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(indici(db, QStringLiteral("FatMatrApp")), matricole);
    EXPECT_EQ(indici(db, QStringLiteral("FatDettApp")), righe);
    // Whole again: a second opening finds nothing to do.
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(indici(db, QStringLiteral("FatMatrApp")), matricole);
}

// A company made before a column was added to a table it has gets the column when it is next
// opened, its rows kept (the column empty in them): the serials' key and its index, the headers'
// creation stamp (a header written before it has none, and none is made up for it).
TEST_P(SchemaTest, UnaDittaFattaPrimaRiceveLeColonneAggiunte)
{
    QSqlDatabase db = apriDbDitta();
    const QStringList prima = indici(db, QStringLiteral("FatMatr"));
    esegui(db, QStringLiteral("DROP INDEX FatMatr_ChiaveMatr"));
    esegui(db, QStringLiteral("ALTER TABLE FatMatr DROP COLUMN ChiaveMatr"));
    esegui(db, QStringLiteral("ALTER TABLE FatTest DROP COLUMN IdCreazione"));
    esegui(db, QStringLiteral("INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2025, 1, 1, 'SN-1', 'S')"));
    esegui(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2025, 1, 'S')"));
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(indici(db, QStringLiteral("FatMatr")), prima);
    EXPECT_TRUE(uno(db, QStringLiteral("SELECT ChiaveMatr FROM FatMatr WHERE Matricola = 'SN-1'")).isNull());
    EXPECT_TRUE(uno(db, QStringLiteral("SELECT IdCreazione FROM FatTest WHERE Anno = 2025 AND NumRif = 1")).isNull());
    esegui(db, QStringLiteral("UPDATE FatMatr SET ChiaveMatr = 'sn-1'"));
    esegui(db, QStringLiteral("INSERT INTO FatTest (Anno, NumRif, IdCreazione) VALUES (2025, 2, 'a-b')"));
    // Whole again: a second opening finds nothing to do.
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT ChiaveMatr FROM FatMatr WHERE Matricola = 'SN-1'")).toString(), QStringLiteral("sn-1"));
    EXPECT_EQ(uno(db, QStringLiteral("SELECT IdCreazione FROM FatTest WHERE NumRif = 2")).toString(), QStringLiteral("a-b"));
}

// The stock serials each with the article of its movement line, as the tables hold them now
// ("anno/numero/riga matricola articolo", the serial as stored), and as the mirror kept by the
// database holds them.
QStringList matricoleConArticolo(QSqlDatabase &db, bool specchio)
{
    QSqlQuery q(db);
    const QString sql = specchio ? QStringLiteral("SELECT Anno, NumReg, RigLiv, Matricola, Articolo FROM MovMagMatrArt")
                                 : QStringLiteral("SELECT m.Anno, m.NumReg, m.RigLiv, m.Matricola, d.Articolo FROM MovMagMatr m "
                                                  "JOIN MovMagDett d ON d.Anno = m.Anno AND d.NumReg = m.NumReg "
                                                  "AND d.RigLiv = m.RigLiv WHERE d.Articolo IS NOT NULL");
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1/%2/%3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString(), q.value(4).toString());
    r.sort();
    return r;
}

// The same with each serial's movement type and its movement's registration date (blank where
// the movement has no header): what the mirror carries beside the article, and what the join of
// the three tables gives.
QStringList matricoleConStato(QSqlDatabase &db, bool specchio)
{
    QSqlQuery q(db);
    const QString sql =
        specchio ? QStringLiteral("SELECT Anno, NumReg, RigLiv, Matricola, Articolo, TipOpe, DataReg FROM MovMagMatrArt")
                 : QStringLiteral("SELECT m.Anno, m.NumReg, m.RigLiv, m.Matricola, d.Articolo, m.TipOpe, t.DataReg FROM "
                                  "MovMagMatr m JOIN MovMagDett d ON d.Anno = m.Anno AND d.NumReg = m.NumReg AND d.RigLiv = "
                                  "m.RigLiv LEFT JOIN MovMagTes t ON t.Anno = m.Anno AND t.NumReg = m.NumReg WHERE "
                                  "d.Articolo IS NOT NULL");
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QStringList r;
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < 7; ++i)
            campi << q.value(i).toString();
        r << campi.join(u' ');
    }
    r.sort();
    return r;
}

// The mirror of the stock serials with their article follows every write to the three tables,
// whoever makes it and in whatever order: a serial written before its line or after it, many in
// one statement, a line given another article or none, moved or deleted, a serial rewritten,
// given another type or deleted, a header written after its serials or before them, dated again,
// moved to another number or deleted. After each step it holds exactly what the tables join to,
// the serials' types and their movements' dates included.
TEST_P(SchemaTest, LeMatricoleConIlLoroArticoloSeguonoOgniScrittura)
{
    QSqlDatabase db = apriDbDitta();
    struct Passo {
        const char *nome;
        std::vector<const char *> istruzioni;
        QStringList attese;
    };
    const Passo passi[] = {
        {"una matricola scritta prima della sua riga",
         {"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 1, 1, 'M-1', 'C')"},
         {}},
        {"la sua riga scritta dopo",
         {"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 1, 1, 'ART-A')"},
         {"2025/1/1 M-1 ART-A"}},
        {"la testata scritta dopo le sue matricole",
         {"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 1, '2025-02-01')"},
         {"2025/1/1 M-1 ART-A"}},
        {"tre matricole scritte insieme dopo la loro testata e la loro riga",
         {"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 2, '2025-02-02'), (2025, 3, '2025-02-03')",
          "INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 2, 1, 'ART-B')",
          "INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT 2025, 2, 1, 'M-' || Matricola, 'S' "
          "FROM MovMagMatr UNION ALL SELECT 2025, 2, 1, 'M-2', 'S' UNION ALL SELECT 2025, 2, 1, 'm-1', 'S'"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-B", "2025/2/1 M-M-1 ART-B", "2025/2/1 m-1 ART-B"}},
        {"un valore della riga cambiato", {"UPDATE MovMagDett SET Qta = 3 WHERE NumReg = 2"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-B", "2025/2/1 M-M-1 ART-B", "2025/2/1 m-1 ART-B"}},
        {"la testata datata di nuovo, poi senza data, poi di nuovo datata",
         {"UPDATE MovMagTes SET DataReg = '2025-01-20' WHERE NumReg = 1", "UPDATE MovMagTes SET DataReg = NULL WHERE NumReg = 2",
          "UPDATE MovMagTes SET DataReg = '2025-02-12' WHERE NumReg = 2", "UPDATE MovMagTes SET MagCausale = 'X'"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-B", "2025/2/1 M-M-1 ART-B", "2025/2/1 m-1 ART-B"}},
        {"la testata spostata su un altro numero",
         {"UPDATE MovMagTes SET NumReg = 4 WHERE NumReg = 1"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-B", "2025/2/1 M-M-1 ART-B", "2025/2/1 m-1 ART-B"}},
        {"la testata riportata", {"UPDATE MovMagTes SET NumReg = 1 WHERE NumReg = 4"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-B", "2025/2/1 M-M-1 ART-B", "2025/2/1 m-1 ART-B"}},
        {"un altro articolo sulla riga", {"UPDATE MovMagDett SET Articolo = 'ART-C' WHERE NumReg = 2"},
         {"2025/1/1 M-1 ART-A", "2025/2/1 M-2 ART-C", "2025/2/1 M-M-1 ART-C", "2025/2/1 m-1 ART-C"}},
        {"una riga rimasta senza articolo", {"UPDATE MovMagDett SET Articolo = NULL WHERE NumReg = 1"},
         {"2025/2/1 M-2 ART-C", "2025/2/1 M-M-1 ART-C", "2025/2/1 m-1 ART-C"}},
        {"l'articolo della riga riscritto in minuscolo", {"UPDATE MovMagDett SET Articolo = 'art-c' WHERE NumReg = 2"},
         {"2025/2/1 M-2 art-c", "2025/2/1 M-M-1 art-c", "2025/2/1 m-1 art-c"}},
        {"una matricola riscritta, un'altra in minuscolo e un tipo cambiato",
         {"UPDATE MovMagMatr SET Matricola = 'M-2B' WHERE NumReg = 2 AND Matricola = 'M-2'",
          "UPDATE MovMagMatr SET Matricola = 'm-m-1' WHERE NumReg = 2 AND Matricola = 'M-M-1'",
          "UPDATE MovMagMatr SET TipOpe = 'G' WHERE NumReg = 2"},
         {"2025/2/1 M-2B art-c", "2025/2/1 m-m-1 art-c", "2025/2/1 m-1 art-c"}},
        {"la riga spostata su un movimento che ha già le sue matricole",
         {"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 3, 1, 'M-3', 'C')",
          "UPDATE MovMagDett SET NumReg = 3 WHERE NumReg = 2"},
         {"2025/3/1 M-3 art-c"}},
        {"la testata del movimento cancellata", {"DELETE FROM MovMagTes WHERE NumReg = 3"}, {"2025/3/1 M-3 art-c"}},
        {"una matricola cancellata", {"DELETE FROM MovMagMatr WHERE NumReg = 3"}, {}},
        {"la riga riportata sulle sue matricole e poi cancellata",
         {"UPDATE MovMagDett SET NumReg = 2 WHERE NumReg = 3", "DELETE FROM MovMagDett WHERE NumReg = 2"},
         {}},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        for (const char *sql : p.istruzioni)
            esegui(db, QString::fromUtf8(sql));
        QStringList attese;
        for (const QString &a : p.attese)
            attese << a;
        attese.sort();
        EXPECT_EQ(matricoleConArticolo(db, false), attese);
        EXPECT_EQ(matricoleConArticolo(db, true), attese);
        EXPECT_EQ(matricoleConStato(db, true), matricoleConStato(db, false));
    }
}

// A company made before the mirror existed gets it when it is next opened, filled from the
// movements it holds, and kept from then on.
TEST_P(SchemaTest, UnaDittaFattaPrimaRiceveLeMatricoleConIlLoroArticolo)
{
    QSqlDatabase db = apriDbDitta();
    const QString su = motore() == Motore::PostgreSQL ? QStringLiteral(" ON %1") : QString();
    for (const auto &[regola, tabella] : {std::pair{"MatrIns", "MovMagMatr"}, {"MatrDel", "MovMagMatr"}, {"MatrUpd", "MovMagMatr"},
                                          {"DettIns", "MovMagDett"}, {"DettDel", "MovMagDett"}, {"DettUpd", "MovMagDett"}})
        esegui(db, QStringLiteral("DROP TRIGGER MovMagMatrArt_%1").arg(QString::fromLatin1(regola)) +
                       su.arg(QString::fromLatin1(tabella)));
    esegui(db, QStringLiteral("DROP TABLE MovMagMatrArt"));
    esegui(db, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 7, 1, 'ART-A'), "
                              "(2024, 7, 2, NULL), (2024, 8, 1, 'ART-B')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 7, 1, 'S-1', 'C'), "
                              "(2024, 7, 2, 'S-2', 'C'), (2024, 8, 1, 'S-1', 'S'), (2024, 9, 1, 'S-9', 'C')"));
    EXPECT_TRUE(Schema::completa(db));
    const QStringList attese{QStringLiteral("2024/7/1 S-1 ART-A"), QStringLiteral("2024/8/1 S-1 ART-B")};
    EXPECT_EQ(matricoleConArticolo(db, true), attese);
    esegui(db, QStringLiteral("DELETE FROM MovMagDett WHERE NumReg = 8"));
    EXPECT_EQ(matricoleConArticolo(db, true), QStringList{attese[0]});
}

// A company whose mirror carries only the serials' article (as the program made it before, with
// its index on article and serial; its triggers left out, so that a serial written meanwhile is
// missing) gets the serials' types and their movements' dates when it is next opened, every serial
// of the movements, the mirror's reads through the wider index, and triggers that follow the
// headers and the serials' types from then on.
TEST_P(SchemaTest, LoSpecchioDiUnaDittaFattaPrimaRiceveTipiEDate)
{
    QSqlDatabase db = apriDbDitta();
    esegui(db, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 7, '2024-05-02'), (2024, 8, '2024-05-03')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 7, 1, 'ART-A'), "
                              "(2024, 8, 1, 'ART-A'), (2024, 9, 1, 'ART-A')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 7, 1, 'S-1', 'C'), "
                              "(2024, 8, 1, 'S-1', 'S'), (2024, 9, 1, 'S-2', 'C')"));
    const QStringList attese = matricoleConStato(db, false);
    const QStringList indiciNuovi = indici(db, QStringLiteral("MovMagMatrArt"));
    for (const auto &[regola, tabella] : {std::pair{"TesIns", "MovMagTes"}, {"TesDel", "MovMagTes"}, {"TesUpd", "MovMagTes"},
                                          {"MatrIns", "MovMagMatr"}, {"MatrDel", "MovMagMatr"}, {"MatrUpd", "MovMagMatr"},
                                          {"DettIns", "MovMagDett"}, {"DettDel", "MovMagDett"}, {"DettUpd", "MovMagDett"}})
        esegui(db, QStringLiteral("DROP TRIGGER MovMagMatrArt_%1").arg(QString::fromLatin1(regola)) +
                       (motore() == Motore::PostgreSQL ? QStringLiteral(" ON ") + QString::fromLatin1(tabella) : QString()));
    esegui(db, QStringLiteral("DROP INDEX MovMagMatrArt_ArticoloStato"));
    esegui(db, QStringLiteral("ALTER TABLE MovMagMatrArt DROP COLUMN TipOpe"));
    esegui(db, QStringLiteral("ALTER TABLE MovMagMatrArt DROP COLUMN DataReg"));
    esegui(db, QStringLiteral("CREATE INDEX MovMagMatrArt_Articolo ON MovMagMatrArt (Articolo, Matricola)"));
    // Written while the company has the mirror of before.
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 9, 1, 'S-3', 'C')"));

    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(indici(db, QStringLiteral("MovMagMatrArt")), indiciNuovi);
    EXPECT_EQ(matricoleConStato(db, true), matricoleConStato(db, false));
    EXPECT_EQ(matricoleConStato(db, true).size(), attese.size() + 1);
    // The headers followed from now on.
    esegui(db, QStringLiteral("UPDATE MovMagTes SET DataReg = '2024-06-01' WHERE NumReg = 8"));
    esegui(db, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 9, '2024-06-02')"));
    esegui(db, QStringLiteral("UPDATE MovMagMatr SET TipOpe = 'G' WHERE NumReg = 7"));
    EXPECT_EQ(matricoleConStato(db, true), matricoleConStato(db, false));
    // Whole again: a second opening finds nothing to do.
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(matricoleConStato(db, true), matricoleConStato(db, false));
}

// PostgreSQL: a company whose mirror follows the serials' inserts once per statement, through
// functions that set the search path for their run (as the program made them before), gets the
// triggers made again when it is next opened: the serial's insert followed row by row, by functions
// that name the company's tables themselves, so that a session whose search path leads elsewhere
// still keeps the mirror. The mirror is kept as it was.
TEST_P(SchemaTest, LeRegoleDelloSpecchioDiUnaDittaFattaPrimaSiRifanno)
{
    if (motore() != Motore::PostgreSQL)
        GTEST_SKIP() << "le regole di SQLite non sono cambiate";
    QSqlDatabase db = apriDbDitta();
    esegui(db, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 7, 1, 'ART-A')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 7, 1, 'S-1', 'C')"));
    esegui(db, QStringLiteral("DROP TRIGGER MovMagMatrArt_MatrIns ON MovMagMatr"));
    esegui(db, QStringLiteral(
                   "CREATE OR REPLACE FUNCTION MovMagMatrArt_MatrIns() RETURNS trigger LANGUAGE plpgsql SET enable_seqscan = off "
                   "SET search_path FROM CURRENT AS $corpo$ BEGIN INSERT INTO MovMagMatrArt (Anno, NumReg, RigLiv, Matricola, "
                   "Articolo) SELECT n.Anno, n.NumReg, n.RigLiv, n.Matricola, d.Articolo FROM nuove n, MovMagDett d WHERE "
                   "d.Anno = n.Anno AND d.NumReg = n.NumReg AND d.RigLiv = n.RigLiv AND d.Articolo IS NOT NULL; RETURN NULL; "
                   "END $corpo$"));
    esegui(db, QStringLiteral("CREATE TRIGGER MovMagMatrArt_MatrIns AFTER INSERT ON MovMagMatr REFERENCING NEW TABLE AS nuove "
                              "FOR EACH STATEMENT EXECUTE FUNCTION MovMagMatrArt_MatrIns()"));
    const auto perRiga = [&] {
        return uno(db, QStringLiteral("SELECT (t.tgtype & 1) = 1 AND COALESCE(array_to_string(p.proconfig, ' ') NOT LIKE "
                                      "'%search_path%', true) FROM pg_trigger t JOIN pg_proc p ON "
                                      "p.oid = t.tgfoid WHERE t.tgname = 'movmagmatrart_matrins'"))
            .toBool();
    };
    ASSERT_FALSE(perRiga());
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_TRUE(perRiga());
    EXPECT_EQ(matricoleConArticolo(db, true), QStringList{QStringLiteral("2024/7/1 S-1 ART-A")});
    // A session that reaches the tables by their schema's name alone.
    const QString schema = uno(db, QStringLiteral("SELECT current_schema()")).toString();
    esegui(db, QStringLiteral("SET search_path TO pg_catalog"));
    esegui(db, QStringLiteral("INSERT INTO \"%1\".MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 7, 1, "
                              "'S-2', 'C')")
                   .arg(schema));
    esegui(db, QStringLiteral("UPDATE \"%1\".MovMagDett SET Articolo = 'ART-B' WHERE NumReg = 7").arg(schema));
    esegui(db, QStringLiteral("SET search_path TO \"%1\"").arg(schema));
    const QStringList attese{QStringLiteral("2024/7/1 S-1 ART-B"), QStringLiteral("2024/7/1 S-2 ART-B")};
    EXPECT_EQ(matricoleConArticolo(db, false), attese);
    EXPECT_EQ(matricoleConArticolo(db, true), attese);
}

// Serials deleted many at a time, as posting and its undoing delete a movement's: a serial alone,
// a line emptied with part of another, a movement whose lines are emptied, the rest of the
// serials at once. After each statement the mirror holds what the tables join to; on PostgreSQL a
// statement that leaves its lines with no serial looks the mirror up once per line, not once per
// serial.
TEST_P(SchemaTest, LeMatricoleCancellateInsiemeLascianoLoSpecchioUgualeAlleTabelle)
{
    QSqlDatabase db = apriDbDitta();
    esegui(db, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 1, '2025-02-01'), "
                              "(2025, 2, '2025-02-02')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 1, 1, 'ART-A'), "
                              "(2025, 1, 2, 'ART-A'), (2025, 1, 3, 'ART-B'), (2025, 2, 1, 'ART-A'), (2025, 2, 2, 'ART-B')"));
    // Forty serials on each line, every other one in small letters.
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) WITH RECURSIVE n(i) AS "
                              "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) SELECT d.Anno, d.NumReg, d.RigLiv, "
                              "CASE WHEN n.i % 2 = 0 THEN 's-' ELSE 'S-' END || d.NumReg || '-' || d.RigLiv || '-' || n.i, "
                              "'C' FROM MovMagDett d, n"));
    ASSERT_EQ(matricoleConStato(db, true).size(), 200);
    struct Passo {
        const char *nome;
        const char *istruzione;
        int righeSvuotate;  // the lines it leaves with no serial; -1: some line keeps serials
    };
    const Passo passi[] = {
        {"una matricola sola", "DELETE FROM MovMagMatr WHERE NumReg = 1 AND RigLiv = 1 AND Matricola = 's-1-1-2'", -1},
        {"una riga intera e parte di un'altra",
         "DELETE FROM MovMagMatr WHERE NumReg = 1 AND (RigLiv = 2 OR (RigLiv = 3 AND Matricola LIKE '%5'))", -1},
        {"le righe di un movimento svuotate", "DELETE FROM MovMagMatr WHERE NumReg = 1", 2},
        {"tutte le altre", "DELETE FROM MovMagMatr", 2},
    };
    const bool pg = motore() == Motore::PostgreSQL;
    // The mirror's index lookups of the transaction so far.
    const auto ricerche = [&] {
        return uno(db, QStringLiteral("SELECT SUM(pg_stat_get_xact_numscans(i.indexrelid)) FROM pg_index i WHERE "
                                      "i.indrelid = 'movmagmatrart'::regclass"))
            .toLongLong();
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        ASSERT_TRUE(db.transaction());
        const qint64 prima = pg ? ricerche() : 0;
        esegui(db, QString::fromUtf8(p.istruzione));
        if (pg && p.righeSvuotate >= 0) {
            EXPECT_LE(ricerche() - prima, p.righeSvuotate);
        }
        ASSERT_TRUE(db.commit());
        EXPECT_EQ(matricoleConStato(db, true), matricoleConStato(db, false));
    }
    EXPECT_TRUE(matricoleConStato(db, true).isEmpty());
}

// PostgreSQL: a company whose mirror follows deleted serials one by one in a single lookup each
// (as the program made it before) gets that trigger made again when it is next opened, and an
// opening that finds the triggers of the present form leaves them as they are.
TEST_P(SchemaTest, LaCancellazioneDelleMatricoleDiUnaDittaFattaPrimaSiRifa)
{
    if (motore() != Motore::PostgreSQL)
        GTEST_SKIP() << "le regole di SQLite non sono cambiate";
    QSqlDatabase db = apriDbDitta();
    const auto corpo = [&] {
        return uno(db, QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = 'movmagmatrart_matrdel'")).toString();
    };
    const auto fattaIn = [&] {
        return uno(db, QStringLiteral("SELECT xmin::text FROM pg_proc WHERE proname = 'movmagmatrart_matrdel'")).toString();
    };
    const QString attuale = corpo();
    const QString prima = QStringLiteral(
        " BEGIN DELETE FROM MovMagMatrArt USING vecchie o WHERE MovMagMatrArt.Anno = o.Anno AND MovMagMatrArt.NumReg = "
        "o.NumReg AND MovMagMatrArt.RigLiv = o.RigLiv AND MovMagMatrArt.Matricola = o.Matricola; RETURN NULL; END ");
    esegui(db, QStringLiteral("CREATE OR REPLACE FUNCTION MovMagMatrArt_MatrDel() RETURNS trigger LANGUAGE plpgsql SET "
                              "enable_seqscan = off SET search_path FROM CURRENT AS $corpo$%1$corpo$")
                   .arg(prima));
    ASSERT_EQ(corpo(), prima);
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_NE(corpo(), prima);
    EXPECT_EQ(corpo(), attuale);
    // Kept from then on, and left as it is by the next opening.
    const QString fatta = fattaIn();
    EXPECT_TRUE(Schema::completa(db));
    EXPECT_EQ(fattaIn(), fatta);
    esegui(db, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 7, 1, 'ART-A')"));
    esegui(db, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 7, 1, 'S-1', 'C'), "
                              "(2024, 7, 1, 'S-2', 'C')"));
    esegui(db, QStringLiteral("DELETE FROM MovMagMatr WHERE Matricola = 's-1'"));
    EXPECT_EQ(matricoleConArticolo(db, true), QStringList{QStringLiteral("2024/7/1 S-2 ART-A")});
    esegui(db, QStringLiteral("DELETE FROM MovMagMatr"));
    EXPECT_TRUE(matricoleConArticolo(db, true).isEmpty());
}

// Only a whole company of an earlier schema is completed: an empty database, or one lacking a
// table of the first schema, is left as it is.
TEST_P(SchemaTest, SoloUnaDittaInteraSiCompleta)
{
    QSqlDatabase db = apriDb();
    EXPECT_FALSE(Schema::completa(db));
    EXPECT_TRUE(tabelleNelDb(db).isEmpty());
    esegui(db, QStringLiteral("CREATE TABLE Lotti (Vecchia INTEGER)"));
    EXPECT_FALSE(Schema::completa(db));
    EXPECT_EQ(tabelleNelDb(db), QSet<QString>{QStringLiteral("lotti")});
}

TEST_P(SchemaTest, DatabaseComune)
{
    QSqlDatabase db = apriDb();
    Schema::creaComune(db);
    esegui(db, QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1) VALUES ('PdfEmail', 'Oggetto', '%1')")
                   .arg(QString(2000, u'x')));
    // Shared by every company: a second creation leaves it as it is.
    Schema::creaComune(db);
    EXPECT_EQ(uno(db, QStringLiteral("SELECT LENGTH(Memo1) FROM Appoggio WHERE Codice = 'PDFEMAIL'")).toInt(), 2000);
    EXPECT_EQ(tabelleNelDb(db), QSet<QString>{QStringLiteral("appoggio")});
}

INSTANTIATE_TEST_SUITE_P(Motori, SchemaTest, prova::motori(), prova::nomeMotore);

}  // namespace
