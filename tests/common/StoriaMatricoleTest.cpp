// The stock history of serial numbers on each engine: the movements around an operation and the
// refusal texts, another article of the serial, the serials an operation may take, the count
// of statements one serial costs, and many serials' histories read together.
#include "ProvaComune.h"
#include "common/StoriaMatricole.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Comune::PosizioneMov;

class StoriaMatricole : public prova_comune::DittaProva {
protected:
    void SetUp() override
    {
        prova_comune::DittaProva::SetUp();
        for (const char16_t *a : {u"TRAPANO", u"AVVITATORE"})
            esegui(u"INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1) VALUES (?, ?, ?)"_s,
                   {QString::fromUtf16(a), QString::fromUtf16(a), u"G-"_s + QString::fromUtf16(a)});
    }
    // One movement of one serial: its header (when `data` is valid), line and serial row.
    void movimento(qint32 numReg, const QDate &data, const QString &articolo, const QString &matricola,
                   const QString &tipo, qint32 rigLiv = 1)
    {
        if (data.isValid() && conta(u"SELECT COUNT(*) FROM MovMagTes WHERE Anno = 2025 AND NumReg = ?"_s, {numReg}) == 0)
            esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s, {numReg, data});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, ?, ?, ?)"_s, {numReg, rigLiv, articolo});
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, ?, ?, ?, ?)"_s,
               {numReg, rigLiv, matricola, tipo});
    }
    void svuotaStoria()
    {
        for (const QString &t : {u"MovMagMatr"_s, u"MovMagDett"_s, u"MovMagTes"_s})
            esegui(u"DELETE FROM "_s + t);
    }
    std::vector<Comune::MovMatricola> storia(const QString &m) { return Comune::StoriaMatricola(a->ditta(), m); }
};

const QDate kDoc(2025, 3, 10);

struct Mov {
    int giorno, mese;
    const char16_t *articolo, *tipo;
};

TEST_P(StoriaMatricole, LOperazioneTraIMovimentiDellArticolo)
{
    struct Caso {
        const char *nome;
        std::vector<Mov> movimenti;
        const char16_t *tipOpe, *guastoNoScar;
        const char16_t *testo;
    };
    const Caso casi[] = {
        {"un carico senza movimenti", {}, u"C", u"S", u""},
        {"uno scarico senza movimenti", {}, u"S", u"S",
         u"Mancano movimenti precedenti necessari per compatibilità con l'inserimento di questo movimento"},
        {"uno scarico dopo un carico", {{1, 2, u"TRAPANO", u"C"}}, u"S", u"S", u""},
        {"uno scarico dopo un reso in riparazione", {{1, 2, u"TRAPANO", u"C"}, {1, 3, u"TRAPANO", u"G"}}, u"S", u"S",
         u"Incompatibilità con movimento precedente numero 2 in data 01/03/2025 con stato 'Reso da cliente in riparazione'"},
        {"lo stesso con i guasti scaricabili", {{1, 2, u"TRAPANO", u"C"}, {1, 3, u"TRAPANO", u"G"}}, u"S", u"N", u""},
        {"un carico prima di uno scarico", {{20, 3, u"TRAPANO", u"S"}}, u"C", u"S", u""},
        {"un carico prima di un altro carico", {{20, 3, u"TRAPANO", u"C"}}, u"C", u"S",
         u"Incompatibilità con movimento Successivo numero 1 in data 20/03/2025 con stato 'Carico'"},
        // The movement of the invoice's own date stands before it.
        {"uno scarico dopo un carico dello stesso giorno", {{10, 3, u"TRAPANO", u"C"}}, u"S", u"S", u""},
        {"uno scarico dopo uno scarico", {{1, 2, u"TRAPANO", u"C"}, {1, 3, u"TRAPANO", u"S"}}, u"S", u"S",
         u"Incompatibilità con movimento precedente numero 2 in data 01/03/2025 con stato 'Scarico'"},
        // Both neighbours wrong: the previous one is the one reported.
        {"precedente e successivo incompatibili", {{1, 3, u"TRAPANO", u"S"}, {20, 3, u"TRAPANO", u"C"}}, u"S", u"S",
         u"Incompatibilità con movimento precedente numero 1 in data 01/03/2025 con stato 'Scarico'"},
        // Another article's movements are not this article's history.
        {"i movimenti di un altro articolo", {{1, 2, u"AVVITATORE", u"C"}}, u"S", u"S",
         u"Mancano movimenti precedenti necessari per compatibilità con l'inserimento di questo movimento"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        svuotaStoria();
        int n = 0;
        for (const Mov &m : c.movimenti)
            movimento(++n, QDate(2025, m.mese, m.giorno), QString::fromUtf16(m.articolo), u"SN-1"_s, QString::fromUtf16(m.tipo));
        const Comune::StatiMatricola s = Comune::CercaStati(storia(u"sn-1"_s), u"trapano"_s, PosizioneMov{kDoc});
        EXPECT_EQ(Comune::TestoIncompatibilita(QString::fromUtf16(c.tipOpe), QString::fromUtf16(c.guastoNoScar), s),
                  QString::fromUtf16(c.testo));
    }
}

TEST_P(StoriaMatricole, IMovimentiVicinARaccontatiEDUnAltroArticolo)
{
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"SN-1"_s, u"C"_s);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"SN-1"_s, u"S"_s);
    movimento(3, QDate(2025, 3, 20), u"TRAPANO"_s, u"SN-1"_s, u"R"_s);
    // A movement whose header is gone, of an article no longer in the master.
    movimento(9, QDate(), u"SEGA"_s, u"SN-2"_s, u"C"_s);
    movimento(4, QDate(2025, 3, 25), u"TRAPANO"_s, u"SN-3"_s, u"C"_s);

    const auto s1 = storia(u"SN-1"_s);
    ASSERT_EQ(s1.size(), 3u);
    EXPECT_EQ(s1.front().numReg, 3);  // newest first
    EXPECT_EQ(s1.front().livGruppo1, u"G-TRAPANO"_s);
    EXPECT_EQ(Comune::TestoStati(Comune::CercaStati(s1, u"TRAPANO"_s, {kDoc})),
              u"Movimento precedente numero 2 in data 01/03/2025 con stato 'Scarico'\n"
              "Movimento Successivo numero 3 in data 20/03/2025 con stato 'Reso da cliente'"_s);
    EXPECT_EQ(Comune::TestoStati(Comune::CercaStati(storia(u"SN-3"_s), u"TRAPANO"_s, {kDoc})),
              u"Movimento Successivo numero 4 in data 25/03/2025 con stato 'Carico'"_s);
    EXPECT_EQ(Comune::TestoStati(Comune::CercaStati(s1, u"AVVITATORE"_s, {kDoc})),
              u"Non è stato trovato nessun movimento con questa matricola"_s);
    // With a movement of its own the operation leaves it out and follows it on its date.
    const Comune::StatiMatricola proprio = Comune::CercaStati(s1, u"TRAPANO"_s, {QDate(2025, 3, 1), 2, 2025});
    ASSERT_TRUE(proprio.precedente.has_value());
    EXPECT_EQ(proprio.precedente->numReg, 1);

    EXPECT_EQ(Comune::CercaAltroArt(s1, u"trapano"_s), std::nullopt);
    EXPECT_EQ(Comune::CercaAltroArt(s1, u"AVVITATORE"_s), std::optional<QString>(u"TRAPANO"_s));
    // The other article is found even without its header and its master record; it has no
    // history of its own for the checks.
    const auto s2 = storia(u"SN-2"_s);
    EXPECT_EQ(Comune::CercaAltroArt(s2, u"TRAPANO"_s), std::optional<QString>(u"SEGA"_s));
    EXPECT_FALSE(Comune::CercaStati(s2, u"SEGA"_s, {kDoc}).precedente.has_value());
}

TEST_P(StoriaMatricole, UnaMatricolaCostaUnaSolaIstruzione)
{
    for (int i = 1; i <= 5; ++i)
        movimento(i, QDate(2025, 1, i), u"TRAPANO"_s, u"SN-%1"_s.arg(i % 2), i % 2 ? u"C"_s : u"S"_s);
    const qint64 prima = GestDb::IstruzioniEseguite();
    const auto s = storia(u"SN-1"_s);
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 1);
    EXPECT_EQ(s.size(), 3u);
}

// The histories of many serials read together are, serial by serial, the history of each read on
// its own, the same on both engines (case, letters beyond ASCII, blanks around), movements
// without a header or an article record, two lines of one movement, a serial asked twice or never
// moved; and a few statements for hundreds of serials.
TEST_P(StoriaMatricole, LeStorieDiMolteMatricoleInsiemeComeUnaAllaVolta)
{
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"SN-1"_s, u"C"_s);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"SN-1"_s, u"S"_s);
    movimento(9, QDate(), u"SEGA"_s, u"SN-2"_s, u"C"_s);
    movimento(3, QDate(2025, 2, 3), u"TRAPANO"_s, u"sn-3"_s, u"C"_s);
    // Found by its small letters on either engine.
    movimento(4, QDate(2025, 2, 4), u"TRAPANO"_s, u"SN-È1"_s, u"C"_s);
    movimento(5, QDate(2025, 2, 5), u"TRAPANO"_s, u"SN-4"_s, u"C"_s);
    movimento(6, QDate(2025, 2, 6), u"AVVITATORE"_s, u"sn-4"_s, u"S"_s);
    movimento(7, QDate(2025, 2, 7), u"TRAPANO"_s, u"SN-5"_s, u"C"_s, 1);
    movimento(7, QDate(2025, 2, 7), u"AVVITATORE"_s, u"SN-5"_s, u"S"_s, 2);
    std::vector<QString> cercate{u"SN-1"_s,  u"sn-1"_s, u" SN-2"_s, u"SN-3 \t"_s, u"sn-è1"_s, u"SN-È1"_s,
                                 u"SN-4"_s,  u"SN-5"_s, u"NUOVA"_s, u"SN-1"_s};
    // Past a block of the scratch table's inserts.
    for (int i = 1; i <= 250; ++i) {
        movimento(100 + i, QDate(2025, 1, 1 + i % 28), u"TRAPANO"_s, u"ALTRA-%1"_s.arg(i), u"C"_s);
        cercate.push_back(u"ALTRA-%1"_s.arg(i));
    }
    const auto testo = [](const std::vector<Comune::MovMatricola> &storia) {
        QStringList r;
        for (const Comune::MovMatricola &m : storia)
            r << QStringList{m.articolo, m.inAnagrafica ? u"anagrafica"_s : u"-"_s, m.livGruppo1, m.livGruppo2, m.tipOpe,
                             m.dataReg ? m.dataReg->toString(Qt::ISODate) : u"senza testata"_s, QString::number(m.anno),
                             QString::number(m.numReg), QString::number(m.rigLiv)}
                     .join(u'|');
        return r.join(u" ; "_s);
    };

    const qint64 prima = GestDb::IstruzioniEseguite();
    const std::vector<std::vector<Comune::MovMatricola>> insieme = Comune::StorieMatricole(a->ditta(), cercate);
    EXPECT_LE(GestDb::IstruzioniEseguite() - prima, 8);
    ASSERT_EQ(insieme.size(), cercate.size());
    for (size_t i = 0; i < cercate.size(); ++i) {
        SCOPED_TRACE(cercate[i].toStdString());
        EXPECT_EQ(testo(insieme[i]), testo(storia(cercate[i])));
    }
    // What the list is there to show, read on the histories one at a time.
    EXPECT_EQ(storia(u"SN-3 \t"_s).size(), 1u);
    EXPECT_EQ(storia(u"SN-4"_s).size(), 2u);
    EXPECT_EQ(storia(u"SN-5"_s).size(), 2u);
    EXPECT_EQ(storia(u"sn-è1"_s).size(), 1u);
    EXPECT_TRUE(Comune::StorieMatricole(a->ditta(), {}).empty());
}

// A serial typed in any case finds the movements stored with its key in the forms the index on
// the serial can reach, the same on both engines and through both reads.
TEST_P(StoriaMatricole, UnaMatricolaTrovaLaStoriaScrittaInMaiuscoleOMinuscole)
{
    struct Caso {
        const char *nome;
        std::vector<const char16_t *> salvate;
        const char16_t *cercata;
        size_t trovati;
    };
    const Caso casi[] = {
        {"lettere accentate in minuscolo per una salvata in maiuscolo", {u"SN-È1"}, u"sn-è1", 1},
        {"lettere accentate in maiuscolo per una salvata in minuscolo", {u"sn-è1"}, u"SN-È1", 1},
        {"la stessa matricola salvata nelle due forme", {u"SN-È1", u"sn-è1"}, u"sn-è1", 2},
        {"le lettere ASCII in qualunque caso intorno alle accentate", {u"Sn-È1", u"sN-è1"}, u"sn-È1", 2},
        {"in maiuscolo con spazi e tabulazioni intorno", {u"sn1"}, u" SN1\t", 1},
        {"una lettera accentata diversa", {u"SN-È1"}, u"sn-é1", 0},
        {"una salvata con le accentate di due casi", {u"SN-Èè1"}, u"sn-èè1", 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        svuotaStoria();
        for (qint32 n = 1; const char16_t *m : c.salvate) {
            movimento(n, QDate(2025, 2, n), u"TRAPANO"_s, QString::fromUtf16(m), u"C"_s);
            ++n;
        }
        const QString cercata = QString::fromUtf16(c.cercata);
        EXPECT_EQ(storia(cercata).size(), c.trovati);
        const auto insieme = Comune::StorieMatricole(a->ditta(), {cercata, u"ALTRA"_s, cercata});
        ASSERT_EQ(insieme.size(), 3u);
        EXPECT_EQ(insieme[0].size(), c.trovati);
        EXPECT_EQ(insieme[2].size(), c.trovati);
    }
}

TEST_P(StoriaMatricole, LeMatricoleCompatibiliConLOperazione)
{
    // For an unload on 10/03 and a load on the same date.
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"A-CARICATA"_s, u"C"_s, 1);
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"B-VENDUTA"_s, u"C"_s, 2);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"B-VENDUTA"_s, u"S"_s, 1);
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"C-GUASTA"_s, u"C"_s, 3);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"C-GUASTA"_s, u"S"_s, 2);
    movimento(3, QDate(2025, 3, 5), u"TRAPANO"_s, u"C-GUASTA"_s, u"G"_s, 1);
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"D-RIVENDUTA"_s, u"C"_s, 4);
    movimento(4, QDate(2025, 3, 20), u"TRAPANO"_s, u"D-RIVENDUTA"_s, u"S"_s, 1);
    movimento(4, QDate(2025, 3, 20), u"TRAPANO"_s, u"E-FUTURA"_s, u"S"_s, 2);
    movimento(5, QDate(2025, 3, 25), u"TRAPANO"_s, u"F-FUTURA-C"_s, u"C"_s, 1);
    movimento(6, QDate(2025, 3, 10), u"AVVITATORE"_s, u"A-CARICATA"_s, u"S"_s, 1);
    movimento(7, QDate(2025, 3, 8), u"TRAPANO"_s, u"G-RIENTRATA"_s, u"F"_s, 1);

    const auto elenco = [&](const QString &tipOpe, const QString &guasto) {
        QStringList r;
        for (const Comune::MatricolaCompatibile &m :
             Comune::CercaMatricoleCompatibili(a->ditta(), u"TRAPANO"_s, tipOpe, guasto, {kDoc}))
            r << m.matricola + u'|' + m.precedente + u'|' + m.successivo;
        return r;
    };
    EXPECT_EQ(elenco(u"S"_s, u"S"_s), QStringList{u"A-CARICATA|01/02/2025 - C|"_s});
    EXPECT_EQ(elenco(u"S"_s, u"N"_s),
              (QStringList{u"A-CARICATA|01/02/2025 - C|"_s, u"C-GUASTA|05/03/2025 - G|"_s}));
    EXPECT_EQ(elenco(u"C"_s, u"S"_s),
              (QStringList{u"E-FUTURA||20/03/2025 - S"_s, u"G-RIENTRATA|08/03/2025 - F|"_s}));
    EXPECT_TRUE(elenco(u"X"_s, u"S"_s).isEmpty());
}

// An article's serials are walked in order a page at a time: a long run of serials already sold
// comes before the free ones, another article's free serials fall among them in the order of
// serials, and the search gives the free ones of this article alone, a few at a time, then ends.
TEST_P(StoriaMatricole, LaRicercaPassaUnaLungaSerieDiVenduteEDaSoloLeLibereDellArticolo)
{
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"A-09999"_s, u"C"_s);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"A-09999"_s, u"S"_s);
    movimento(3, QDate(2025, 2, 2), u"AVVITATORE"_s, u"A-09998"_s, u"C"_s);
    for (const auto &[numReg, tipo, primo] : {std::tuple{1, "C", 10000}, {2, "S", 10000}, {3, "C", 15000}})
        esegui(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) INSERT INTO MovMagMatr "
               "(Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT 2025, ?, 1, 'A-' || (? + i), ? FROM n"_s,
               {numReg, primo, QString::fromLatin1(tipo)});
    movimento(4, QDate(2025, 2, 3), u"TRAPANO"_s, u"A-20000"_s, u"C"_s);
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 4, 1, 'a-20001', 'C'), "
           "(2025, 4, 1, 'A-9', 'C')"_s);

    Comune::RicercaMatricoleCompatibili ricerca(a->ditta(), u"TRAPANO"_s, u"S"_s, u"S"_s, {kDoc});
    const auto nomi = [](const std::vector<Comune::MatricolaCompatibile> &v) {
        QStringList r;
        for (const Comune::MatricolaCompatibile &m : v)
            r << m.matricola + u'|' + m.precedente;
        return r;
    };
    EXPECT_EQ(nomi(ricerca.prossime(2)), (QStringList{u"A-20000|03/02/2025 - C"_s, u"a-20001|03/02/2025 - C"_s}));
    EXPECT_FALSE(ricerca.finita());
    EXPECT_EQ(nomi(ricerca.prossime(2)), QStringList{u"A-9|03/02/2025 - C"_s});
    EXPECT_TRUE(ricerca.finita());
    EXPECT_TRUE(ricerca.prossime(2).empty());
}

// An article sold for years: its first 3,000 serials loaded and sold before the sale on the
// invoice's date. The first screen gives the free ones after them, and the walk leaves the sold
// ones out inside the database, a statement a page, without reading their histories (that would
// cost a scratch table's inserts by the hundred, then their reads). What looks sold only to a
// reader that skips the history's rules still counts as the history says: a form of the serial
// beyond ASCII loaded again later, a sale on a movement that lost its header, a sale on the
// operation's own movement, a load on the sale's own date after it.
TEST_P(StoriaMatricole, LaPrimaSchermataDopoTremilaVenduteNonLeggeLeLoroStorie)
{
    movimento(1, QDate(2025, 2, 1), u"TRAPANO"_s, u"A-09999"_s, u"C"_s);
    movimento(2, QDate(2025, 3, 1), u"TRAPANO"_s, u"A-09999"_s, u"S"_s);
    for (const auto &[numReg, tipo, primo, quante] : {std::tuple{1, "C", 10000, 3000}, {2, "S", 10000, 3000},
                                                      {1, "C", 20000, 150}})
        esegui(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) INSERT INTO MovMagMatr "
               "(Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT 2025, ?, 1, 'A-' || (? + i), ? FROM n"_s,
               {quante, numReg, primo, QString::fromLatin1(tipo)});
    // Between the sold ones and the free ones.
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 1, 1, 'A-15000-È', 'C'), "
           "(2025, 2, 1, 'A-15000-È', 'S'), (2025, 1, 1, 'A-15001', 'C'), (2025, 1, 1, 'A-15002', 'C'), "
           "(2025, 1, 1, 'A-15003', 'C'), (2025, 2, 1, 'A-15003', 'S')"_s);
    movimento(3, QDate(2025, 3, 5), u"TRAPANO"_s, u"a-15000-è"_s, u"C"_s);
    movimento(4, QDate(), u"TRAPANO"_s, u"A-15001"_s, u"S"_s);
    movimento(50, QDate(2025, 3, 8), u"TRAPANO"_s, u"A-15002"_s, u"S"_s);
    movimento(5, QDate(2025, 3, 1), u"TRAPANO"_s, u"A-15003"_s, u"C"_s);

    Comune::RicercaMatricoleCompatibili ricerca(a->ditta(), u"TRAPANO"_s, u"S"_s, u"S"_s, {kDoc, 50, 2025});
    const qint64 prima = GestDb::IstruzioniEseguite();
    const std::vector<Comune::MatricolaCompatibile> schermata = ricerca.prossime(100);
    EXPECT_LE(GestDb::IstruzioniEseguite() - prima, 30);
    ASSERT_EQ(schermata.size(), 100u);
    const auto riga = [&](size_t i) { return schermata[i].matricola + u'|' + schermata[i].precedente; };
    EXPECT_EQ(riga(0), u"A-15000-È|05/03/2025 - C"_s);
    EXPECT_EQ(riga(1), u"A-15001|01/02/2025 - C"_s);
    EXPECT_EQ(riga(2), u"A-15002|01/02/2025 - C"_s);
    EXPECT_EQ(riga(3), u"A-15003|01/03/2025 - C"_s);
    EXPECT_EQ(riga(4), u"A-20000|01/02/2025 - C"_s);
    EXPECT_EQ(riga(99), u"A-20095|01/02/2025 - C"_s);
    size_t resto = 0;
    while (!ricerca.finita())
        resto += ricerca.prossime(100).size();
    EXPECT_EQ(resto, 54u);
}

INSTANTIATE_TEST_SUITE_P(Motori, StoriaMatricole, prova::motori(), prova::nomeMotore);

}  // namespace
