// The clerk takes a printed invoice back to not printed from the header window ("Ripristino"):
// its stock movements, serials, lots and commissions go, its header is cleared, what is refused
// is said with nothing changed, and a failure half-way leaves the invoice exactly as it was.
#include "ProvaDeContab.h"

#include "common/ui/UtilitaUi.h"
#include "posting/RipriFat.h"
#include "posting/Sportello.h"
#include "support/OracoloGiacenze.h"
#include "shell/Avanzamento.h"

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace riprifattest {
namespace {

// Compared as a whole with the first message of each restore made from the window. The runs in
// FiltroP call the restore directly and never see it.
const QString kConferma = u"Confermi ripristino della fattura da stato stampato"_s;

// Invoice 2025/2 printed as A/7 of 20/01/2025 (customer 15-01-0003), with agents 01 and 02 and a
// commission header each, its sale (50), bill-of-materials (51) and production (52) movements,
// each with detail, level, serial and lot rows; movement 60 and commission header 12 belong to
// others.
template <class P>
class RipriFatCon : public DeContabCon<P> {
protected:
    using Base = DeContabCon<P>;
    using Base::esegui;

    void SetUp() override
    {
        Base::SetUp();
        // Both agents have type "C" and three movements are named. Tests that need fewer overwrite
        // these columns. VAT period 1 of 2025 fits the invoice's date in January, and
        // RiepilogativaP depends on that match.
        esegui(u"UPDATE FatTest SET Stato = 'S', AnnoCont = 0, NumCont = 0, TipoProvv = 'C', Agente1 = '01', "
               "TipoProvv2 = 'C', Agente2 = '02', AnnoMovim = 2025, NumMovim = 50, AnnoMovDiBa = 2025, NumMovDiBa = 51, "
               "AnnoMovProd = 2025, NumMovProd = 52, PeriodoIva = 1, AnnoIva = 2025 WHERE Anno = 2025 AND NumRif = 2"_s);
        for (int numReg : {50, 51, 52, 60})
            movimento(numReg);
        // The level rows' sale in the warehouse totals, as their posting left it (one unit of
        // each movement).
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaScarico) "
               "VALUES (2025, '01', 'VIT-M6-30', '48', 'BLU', 4)"_s);
        provvigione(10, u"01"_s);
        provvigione(11, u"02"_s);
        provvigione(12, u"01"_s, 8);
        this->giacenze.inizio(this->db, this->chiave);  // the movements above are the starting point
    }

    void movimento(int numReg)
    {
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, Moneta, Cambio) "
               "VALUES (2025, ?, 'VEN', ?, '01', 'EUR', 1)"_s,
               {numReg, QDate(2025, 1, 20)});
        for (int rig : {1, 2})
            esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag) "
                   "VALUES (2025, ?, ?, ?, 'VIT-M6-30', 10, 10)"_s,
                   {numReg, rig, rig});
        // One unit on level 48/BLU. SetUp makes four movements, which gives the QtaScarico of 4 it
        // writes in the totals.
        esegui(u"INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag) "
               "VALUES (2025, ?, 1, '48', 'BLU', 1, 1)"_s,
               {numReg});
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, ?, 1, 'M-1', 'S')"_s,
               {numReg});
        esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, "
               "Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, ?, 1, 'VIT-M6-30', '15', '01', '0003', 'L1', 1, 1, 'S')"_s,
               {numReg});
    }

    // A commission header of the agent for the customer's document A/`numDoc`, with two lines.
    void provvigione(int idTest, const QString &agente, int numDoc = 7, const QString &stato = u"N"_s,
                     const QString &statoSubAge = u"N"_s)
    {
        // The default number 7 ties the header to the invoice under test. SetUp passes 8 for
        // header 12, which differs from header 10 by its id and document number alone, so a delete
        // that didn't look at the number would take it too.
        esegui(u"INSERT INTO FattProvTes (IdTest, Agente, GruppoCli, MastroCli, ContoCli, DataDoc, FattDocumento, PreDoc, "
               "NumDoc, Stato, StatoSubAge) VALUES (?, ?, '15', '01', '0003', ?, 'FT', 'A', ?, ?, ?)"_s,
               {idTest, agente, Base::dataDoc(), numDoc, stato, statoSubAge});
        for (int i = 0; i < 2; ++i)
            esegui(u"INSERT INTO FattProvDett (IdTest) VALUES (?)"_s, {idTest});
    }

    // Joins the first column with commas, so a list of ids can be compared with a literal such as
    // "50,51,52,60". No rows give an empty string.
    QString elenco(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = this->db.EseguiParametri(this->chiave, sql, {});
        while (q.next())
            r << q.value(0).toString();
        // Closes the result before the caller goes on to write, since an open read can hold up a
        // write on SQLite.
        q.finish();
        return r.join(u',');
    }

    // Every row the restore may touch, as text: equal before and after means nothing changed.
    QString righeRipristino()
    {
        // The lock rows are part of the picture, so a lock left behind counts as a change. The
        // stock totals are not in it: the giacenze check watches those.
        return this->istantaneaDi({
            u"SELECT Anno, NumRif, Stato, NumMovim, AnnoMovim, NumMovDiBa, AnnoMovDiBa, NumMovProd, AnnoMovProd, "
            "PeriodoIva, AnnoIva FROM FatTest ORDER BY Anno, NumRif"_s,
            u"SELECT Anno, NumReg FROM MovMagTes ORDER BY Anno, NumReg"_s,
            u"SELECT Anno, NumReg, RigLiv FROM MovMagDett ORDER BY Anno, NumReg, RigLiv"_s,
            u"SELECT Anno, NumReg, RigLiv FROM MovMagLiv ORDER BY Anno, NumReg, RigLiv"_s,
            u"SELECT Anno, NumReg, Matricola FROM MovMagMatr ORDER BY Anno, NumReg, Matricola"_s,
            u"SELECT Anno, NumReg, Lotto FROM MovMagRintraccia ORDER BY Anno, NumReg, Lotto"_s,
            u"SELECT IdTest, Stato FROM FattProvTes ORDER BY IdTest"_s,
            u"SELECT IdTest, COUNT(*) FROM FattProvDett GROUP BY IdTest ORDER BY IdTest"_s,
            u"SELECT Tipo, Anno, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, Anno, NumReg"_s,
        });
    }

    // The invoice shown and the clerk's "Ripristino" confirmed.
    frmFattTest *ripristina()
    {
        // Returns null when the invoice couldn't be shown, and then no button is pressed. Callers
        // assert on the result before they look at the data.
        frmFattTest *w = this->mostraFattura();
        // Taken again after SetUp's, because tests change movements and totals in between and
        // those edits must not be charged to the restore.
        giacenze.inizio(this->db, this->chiave);
        if (w)
            this->premi(*w, u"Ripristino"_s);
        return w;
    }
    using Base::giacenze;  // the restore keeps the stock totals equal to the posted lines
};

using RipriFatDb = RipriFatCon<Motore>;

// ---- an ordinary invoice ----

TEST_P(RipriFatDb, LaFatturaTornaNonStampataSenzaMovimentiNeProvvigioniENessunBloccoResta)
{
    frmFattTest *w = ripristina();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_EQ(statoFattura(), QString());
    // The six movement links go to 0, while the VAT period and year stay as they were. Only a
    // summary invoice may lose those.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatTest WHERE Anno = 2025 AND NumRif = 2 AND NumMovim = 0 AND AnnoMovim = 0 "
                    "AND NumMovDiBa = 0 AND AnnoMovDiBa = 0 AND NumMovProd = 0 AND AnnoMovProd = 0 "
                    "AND PeriodoIva = 1 AND AnnoIva = 2025"_s),
              1);
    // Only the other movement is left, with all its rows.
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagTes WHERE NumReg >= 50 ORDER BY NumReg"_s), u"60"_s);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagMatr WHERE NumReg >= 50 ORDER BY NumReg"_s), u"60"_s);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagRintraccia WHERE NumReg >= 50 ORDER BY NumReg"_s), u"60"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovMagDett WHERE NumReg = 60"_s), 2);
    // Both agents' commissions go with their lines; another document's stay.
    EXPECT_EQ(elenco(u"SELECT IdTest FROM FattProvTes ORDER BY IdTest"_s), u"12"_s);
    EXPECT_EQ(elenco(u"SELECT DISTINCT IdTest FROM FattProvDett ORDER BY IdTest"_s), u"12"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
    // Shown again as not printed.
    EXPECT_EQ(w->lab(110)->text(), QString());
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // The hourglass and the progress window must be gone too, or the clerk would be left with a
    // window that looks busy.
    EXPECT_FALSE(Comune::ClessidraAttiva());
    EXPECT_FALSE(Avanzamento::globale().aperto());
}

// Narrows the invoice to movement 50 without level rows and adds its sale to the totals by hand.
// The restore has to take that same amount off again.
TEST_P(RipriFatDb, IlRipristinoRimetteLeGiacenzeDelMovimentoDiVenditaETogliLeSueRighe)
{
    // The sale of movement 50 (two lines of 10 from warehouse 01) is in the warehouse totals.
    esegui(u"UPDATE FatTest SET NumMovDiBa = 0, NumMovProd = 0 WHERE Anno = 2025 AND NumRif = 2"_s);
    // Without level rows both lines count on the article's '~ç~' row, which makes 2 × 10 = 20 and
    // explains the amount added below.
    esegui(u"DELETE FROM MovMagLiv WHERE NumReg = 50"_s);
    // Read before the 20 is added, so the expected value doesn't depend on what the demo data had
    // sold.
    const double scaricoPrima =
        valore(u"SELECT QtaScarico FROM ArticoliProg WHERE Anno = 2025 AND Magazzino = '01' AND Articolo = 'VIT-M6-30' "
                 "AND Livello1 = '~ç~'"_s)
            .toDouble();
    esegui(u"UPDATE ArticoliProg SET QtaScarico = QtaScarico + 20 WHERE Anno = 2025 AND Magazzino = '01' "
           "AND Articolo = 'VIT-M6-30' AND Livello1 = '~ç~'"_s);
    ASSERT_NE(ripristina(), nullptr);

    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_DOUBLE_EQ(
        valore(u"SELECT QtaScarico FROM ArticoliProg WHERE Anno = 2025 AND Magazzino = '01' AND Articolo = 'VIT-M6-30' "
                 "AND Livello1 = '~ç~'"_s)
            .toDouble(),
        scaricoPrima);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovMagDett WHERE NumReg = 50"_s), 0);
    EXPECT_EQ(statoFattura(), QString());
}

// With level handling switched off, the rows in MovMagLiv must still go with their movements.
// Skipping them would leave rows that belong to no movement.
TEST_P(RipriFatDb, SenzaLivelliGestitiLeRigheDeiLivelliVannoColMovimento)
{
    menu.impostaVar(u"Mag.GesTaglie"_s, u"N"_s);
    ASSERT_NE(ripristina(), nullptr);

    EXPECT_EQ(elenco(u"SELECT DISTINCT NumReg FROM MovMagLiv WHERE NumReg >= 50 ORDER BY NumReg"_s), u"60"_s);
    EXPECT_EQ(statoFattura(), QString());
}

// The clerk of the windows, with a note of what the restore's store was at each of its
// breaths (where the program answers the window manager in the middle of a long write).
class ImpiegatoCheRespira final : public Sportello::Impiegato {
public:
    // Sportello::imposta() installs this object and hands back the clerk that was there, to whom
    // the other calls are passed on. The callback is a member declared first, so it is ready
    // before the object can be called.
    explicit ImpiegatoCheRespira(std::function<void()> respiro)
        : m_respiro(std::move(respiro)), m_prima(Sportello::imposta(this))
    {
    }
    // Puts the former clerk back, so these objects must be destroyed in the reverse order of their
    // creation.
    ~ImpiegatoCheRespira() override { Sportello::imposta(m_prima); }
    // A copy would put the former clerk back a second time, while the first object might still be
    // in use.
    ImpiegatoCheRespira(const ImpiegatoCheRespira &) = delete;
    ImpiegatoCheRespira &operator=(const ImpiegatoCheRespira &) = delete;

    // The answers still come from the former clerk, so scripted replies and recorded messages work
    // as in the other tests.
    int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo) override
    {
        return m_prima->chiedi(testo, pulsanti, titolo);
    }
    void mostra(const Sportello::Messaggio &m) override { m_prima->mostra(m); }
    void avvisaSistema(const Sportello::Messaggio &m) override { m_prima->avvisaSistema(m); }
    void mostraErrAggMov(const Sportello::DatiErrAggMov &d) override { m_prima->mostraErrAggMov(d); }
    void ospitaAvanzamento(bool finestraAttiva) override { m_prima->ospitaAvanzamento(finestraAttiva); }
    void apriAvanzamento(Sportello::SedeAvanzamento sede, int64_t totale, const QString &messaggio,
                         const QString &titolo) override
    {
        m_prima->apriAvanzamento(sede, totale, messaggio, titolo);
    }
    void totaleAvanzamento(int64_t totale, int64_t fatti) override { m_prima->totaleAvanzamento(totale, fatti); }
    void avanza(int64_t fatti, const QString &messaggio) override { m_prima->avanza(fatti, messaggio); }
    void messaggioAvanzamento(const QString &messaggio) override { m_prima->messaggioAvanzamento(messaggio); }
    void chiudiAvanzamento() override { m_prima->chiudiAvanzamento(); }
    void clessidra(bool attiva) override { m_prima->clessidra(attiva); }
    void respira() override
    {
        // The note is taken before the call is passed on, so it shows the data just as the restore
        // left them at that point.
        m_respiro();
        m_prima->respira();
    }

private:
    std::function<void()> m_respiro;
    // Not owned. It must outlive this object, which calls it and reinstalls it at the end.
    Sportello::Impiegato *m_prima;
};

// A sale of thousands of serials (and the mirror of their articles) goes a block at a time inside
// the restore's one transaction, the program answering between two blocks (and once the restore
// is committed): between two breaths no more than a block of them goes, and in the end all of
// them, the other movement's staying.
TEST_P(RipriFatDb, MigliaiaDiMatricoleVannoABlocchiTraUnaRispostaELAltra)
{
    // With the M-1 serial from SetUp there are 5001 rows, so at 2000 a block they take at least
    // three blocks. A single delete of the whole lot would fail the checks at the end.
    constexpr int Serie = 5000, Blocco = 2000;
    esegui(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO MovMagMatr "
           "(Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT 2025, 50, 2 - i % 2, 'V-' || SUBSTR(CAST(100000 + i AS TEXT), 2), "
           "'S' FROM n"_s,
           {Serie});
    const QString altro = elenco(u"SELECT Matricola FROM MovMagMatr WHERE NumReg = 60 ORDER BY Matricola"_s);
    // The table name is put into the text so that the same count serves the serials and their
    // mirror.
    const auto serie = [&](const QString &tabella) {
        return conta(u"SELECT COUNT(*) FROM %1 WHERE Anno = 2025 AND NumReg = 50"_s.arg(tabella));
    };
    // One snapshot per breath: whether a transaction was open, and how many serials and mirror
    // rows of movement 50 were left.
    struct Passo {
        bool inTransazione;
        int serie, specchio;
    };
    // The first entry is the state before the restore, so the first block has something to be
    // measured against.
    std::vector<Passo> passi{{true, serie(u"MovMagMatr"_s), serie(u"MovMagMatrArt"_s)}};
    ASSERT_EQ(passi.front().serie, Serie + 1);
    // The test writes no mirror rows itself. This makes sure that they followed the inserts, since
    // the mirror checks below would prove nothing on an empty table.
    ASSERT_EQ(passi.front().specchio, Serie + 1);
    {
        // The inner scope ends the special clerk's life right after the restore, so no later call
        // adds to the list.
        ImpiegatoCheRespira impiegato([&] {
            passi.push_back({db.LivelloTrans(chiave) > 0, serie(u"MovMagMatr"_s), serie(u"MovMagMatrArt"_s)});
        });
        ASSERT_NE(ripristina(), nullptr);
    }
    // The final state closes the list, so whatever was deleted after the last breath is measured
    // as well.
    passi.push_back({true, serie(u"MovMagMatr"_s), serie(u"MovMagMatrArt"_s)});

    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_EQ(statoFattura(), QString());
    EXPECT_EQ(passi.back().serie, 0);
    EXPECT_EQ(passi.back().specchio, 0);
    EXPECT_EQ(elenco(u"SELECT Matricola FROM MovMagMatr WHERE NumReg = 60 ORDER BY Matricola"_s), altro);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovMagMatrArt WHERE NumReg = 60"_s), 1);
    for (size_t i = 1; i < passi.size(); ++i) {
        // Outside the transaction only once the restore is committed whole.
        EXPECT_TRUE(passi[i].inTransazione || (passi[i].serie == 0 && passi[i].specchio == 0)) << i;
        // Two neighbouring entries differ by what went between two breaths. 5001, 3001, 1001 and 0
        // would pass, a drop from 5001 to 0 would not.
        EXPECT_LE(passi[i - 1].serie - passi[i].serie, Blocco) << "serials deleted between answers " << i;
        EXPECT_LE(passi[i - 1].specchio - passi[i].specchio, Blocco) << "mirror rows deleted between answers " << i;
    }
}

// Which of the invoice's movements it names, and which stay afterwards.
struct CasoMovimenti {
    // A 0 means that the invoice names no movement of that kind. The movement's rows exist all the
    // same, since SetUp made them.
    const char *nome;
    int vendita, diBa, produzione;
};
const CasoMovimenti kMovimenti[] = {
    {"SoloLaVendita", 50, 0, 0},
    {"SoloLaDistintaBase", 0, 51, 0},
    {"ProduzioneEDistintaSenzaVendita", 0, 51, 52},
    {"NessunMovimento", 0, 0, 0},
};

class MovimentiP : public RipriFatCon<std::tuple<Motore, CasoMovimenti>> {};

// Movements 50, 51 and 52 are in the database in each case, so the ones the invoice doesn't name
// show whether the restore goes by the invoice's links alone.
TEST_P(MovimentiP, OgniMovimentoNominatoVaEGliAltriRestano)
{
    const CasoMovimenti &c = std::get<1>(GetParam());
    // Only the numbers change and the years stay at 2025, so the number alone has to tell whether
    // a movement is named.
    esegui(u"UPDATE FatTest SET NumMovim = ?, NumMovDiBa = ?, NumMovProd = ? WHERE Anno = 2025 AND NumRif = 2"_s,
           {c.vendita, c.diBa, c.produzione});
    ASSERT_NE(ripristina(), nullptr);

    // The expected list is worked out from the case: with 51 and 52 named, 50 isn't, and the
    // result is "50,60".
    QStringList restano;
    for (int n : {50, 51, 52})
        if (n != c.vendita && n != c.diBa && n != c.produzione)
            restano << QString::number(n);
    restano << u"60"_s;
    const QString attesi = restano.join(u',');
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagTes WHERE NumReg >= 50 ORDER BY NumReg"_s), attesi);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagMatr WHERE NumReg >= 50 ORDER BY NumReg"_s), attesi);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagRintraccia WHERE NumReg >= 50 ORDER BY NumReg"_s), attesi);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatTest WHERE Anno = 2025 AND NumRif = 2 AND Stato IS NULL AND NumMovim = 0 "
                    "AND NumMovDiBa = 0 AND NumMovProd = 0"_s),
              1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Movimenti, MovimentiP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kMovimenti)),
                         prova::nomeMotoreCaso);

// ---- the commissions ----

struct CasoProvvigioni {
    // Headers 10 and 11 are those of agents 01 and 02 for this invoice. Header 12 is another
    // document's, so it is in each expected list.
    const char *nome;
    const char *tipo1, *tipo2;
    bool senzaTestataPrimo;  // agent 01 has no commission header
    const char *restano;     // commission headers left, in order
};
// A type "n" or "N" keeps that agent's header although it exists, so the second case leaves
// "10,12". In the last case the first agent has no header, and the second agent's must go all the
// same.
const CasoProvvigioni kProvvigioni[] = {
    {"DueAgentiConProvvigioniVannoEntrambe", "C", "C", false, "12"},
    {"IlCodiceInMinuscoloContaComeSenzaProvvigioni", "n", "C", false, "10,12"},
    {"UnAgenteSenzaProvvigioniTieneLeSueRighe", "C", "N", false, "11,12"},
    {"NessunAgenteConProvvigioniNonTocca", "N", "N", false, "10,11,12"},
    {"SoloIlSecondoAgenteHaLaTestata", "C", "C", true, "12"},
};

class ProvvigioniP : public RipriFatCon<std::tuple<Motore, CasoProvvigioni>> {};

TEST_P(ProvvigioniP, VannoSoloLeTestateControllateEBloccate)
{
    const CasoProvvigioni &c = std::get<1>(GetParam());
    esegui(u"UPDATE FatTest SET TipoProvv = ?, TipoProvv2 = ? WHERE Anno = 2025 AND NumRif = 2"_s,
           {QString::fromLatin1(c.tipo1), QString::fromLatin1(c.tipo2)});
    if (c.senzaTestataPrimo) {
        // The lines go with the header, so the later check that lines and headers have the same
        // ids holds for this case too.
        esegui(u"DELETE FROM FattProvDett WHERE IdTest = 10"_s);
        esegui(u"DELETE FROM FattProvTes WHERE IdTest = 10"_s);
    }
    ASSERT_NE(ripristina(), nullptr);

    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_EQ(elenco(u"SELECT IdTest FROM FattProvTes ORDER BY IdTest"_s), QString::fromLatin1(c.restano));
    // The same list as for the headers: no lines are left without a header, and no header that
    // stays loses its lines.
    EXPECT_EQ(elenco(u"SELECT DISTINCT IdTest FROM FattProvDett ORDER BY IdTest"_s), QString::fromLatin1(c.restano));
    EXPECT_EQ(statoFattura(), QString());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Provvigioni, ProvvigioniP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kProvvigioni)), prova::nomeMotoreCaso);

// ---- a summary invoice ----

struct CasoRiepilogativa {
    const char *nome;
    // QVariant, so that a case can hold a NULL period, which an int couldn't.
    QVariant periodoIva, annoIva;
    const char *dopo;  // "PeriodoIva/AnnoIva" afterwards
};
// The invoice is of January 2025. Period and year go to 0 only when they are 1 and 2025 together,
// so a different period, a different year or a NULL period leaves both alone.
const CasoRiepilogativa kRiepilogative[] = {
    {"IlPeriodoIvaDelMeseDellaFatturaSiAzzeraColSuoAnno", 1, 2025, "0/0"},
    {"UnAltroPeriodoIvaResta", 2, 2025, "2/2025"},
    {"UnAltroAnnoIvaResta", 1, 2024, "1/2024"},
    {"UnPeriodoIvaMancanteLasciaTutto", QVariant(QMetaType(QMetaType::Int)), 2025, "/2025"},
};

class RiepilogativaP : public RipriFatCon<std::tuple<Motore, CasoRiepilogativa>> {};

// A summary invoice loses its printed state and its commissions but keeps its movements and their
// links, unlike the ordinary invoice tested above.
TEST_P(RiepilogativaP, TornaNonStampataTenendoIMovimentiDelleBolle)
{
    const CasoRiepilogativa &c = std::get<1>(GetParam());
    esegui(u"UPDATE FatTest SET Riepilogativa = 'S', PeriodoIva = ?, AnnoIva = ? WHERE Anno = 2025 AND NumRif = 2"_s,
           {c.periodoIva, c.annoIva});
    ASSERT_NE(ripristina(), nullptr);

    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_EQ(statoFattura(), QString());
    // Concatenation with a NULL would make the whole text NULL. COALESCE turns it into an empty
    // part, which gives the "/2025" of the last case.
    EXPECT_EQ(elenco(u"SELECT COALESCE(CAST(PeriodoIva AS VARCHAR(6)), '') || '/' || COALESCE(CAST(AnnoIva AS VARCHAR(6)), '') "
                     "FROM FatTest WHERE Anno = 2025 AND NumRif = 2"_s),
              QString::fromLatin1(c.dopo));
    // Its links and its own movements are not touched; its commissions go.
    EXPECT_EQ(conta(u"SELECT NumMovim FROM FatTest WHERE Anno = 2025 AND NumRif = 2"_s), 50);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagTes WHERE NumReg >= 50 ORDER BY NumReg"_s), u"50,51,52,60"_s);
    EXPECT_EQ(elenco(u"SELECT IdTest FROM FattProvTes ORDER BY IdTest"_s), u"12"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Riepilogative, RiepilogativaP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRiepilogative)), prova::nomeMotoreCaso);

// The lines are deleted once the window has shown the invoice, so the restore itself has to find
// that there are none. It must report that and leave the invoice printed.
TEST_P(RipriFatDb, UnaRiepilogativaSenzaRigheRestaStampataEIlLogLoDice)
{
    esegui(u"UPDATE FatTest SET Riepilogativa = 'S' WHERE Anno = 2025 AND NumRif = 2"_s);
    frmFattTest *w = this->mostraFattura();
    ASSERT_NE(w, nullptr);
    esegui(u"DELETE FROM FatDett WHERE Anno = 2025 AND NumRif = 2"_s);
    const QString prima = righeRipristino();

    premi(*w, u"Ripristino"_s);

    // The doubled spaces, the missing space after "fattura" and the closing \r\n belong to the
    // text, which is compared exactly.
    EXPECT_EQ(messaggi(), (QStringList{kConferma, u"Errore n°0 : La fattura2025 2 è senza dettagli in Ripristino Fattura: "
                                                  "Ripristino singola  Fattura, locco testata di StDDT\r\n"_s}));
    EXPECT_EQ(righeRipristino(), prima);
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
}

// ---- refused: said, and nothing changed ----

enum class Ostacolo {
    // Each value is one way to block the restore, and the switch in LoDiceENonCambiaNulla prepares
    // the data for it. A new value needs a branch there and a row in kRifiuti.
    ProvvigioniStampate,
    ProvvigioniSubAgenteStampate,
    TestataProvvigioneInUso,
    FatturaInUso,
    FatturaInUsoDalloStessoUtente,
    MovimentoInUso,
    MovimentoProduzioneInUso,
    // The one obstacle that can't be prepared before the invoice is shown, so its branch in the
    // switch is empty and the change comes later.
    NonPiuStampata,
};
struct CasoRifiuto {
    const char *nome;
    Ostacolo ostacolo;
    const char *avviso;  // after the question
};
const CasoRifiuto kRifiuti[] = {
    {"LeProvvigioniDelPrimoAgenteStampate", Ostacolo::ProvvigioniStampate,
     "La fattura A/ 7 del 20/01/2025 Ha delle provvigioni stampate per cui non si può ripristinare lo stato a non stampato"},
    {"LeProvvigioniDelSubAgenteDelSecondoAgenteStampate", Ostacolo::ProvvigioniSubAgenteStampate,
     "La fattura A/ 7 del 20/01/2025 Ha delle provvigioni stampate per cui non si può ripristinare lo stato a non stampato"},
    {"LaTestataProvvigioneInUsoEdEsci", Ostacolo::TestataProvvigioneInUso, "La testata provvigione in uso da Bianchi"},
    {"LaFatturaInUsoEdEsci", Ostacolo::FatturaInUso, "Fattura in uso da Bianchi"},
    {"LaFatturaApertaDalloStessoUtenteAltroveEdEsci", Ostacolo::FatturaInUsoDalloStessoUtente, "Fattura in uso da Rossi"},
    {"IlMovimentoDiVenditaInUsoEdEsci", Ostacolo::MovimentoInUso, "Il Mov. Magazzino è in uso da Bianchi"},
    {"IlMovimentoDiProduzioneInUsoEdEsci", Ostacolo::MovimentoProduzioneInUso, "Il Mov. Magazzino è in uso da Bianchi"},
    {"LaFatturaNonPiuStampata", Ostacolo::NonPiuStampata, "Non ci sono fatture nell'intervallo"},
};

class RifiutoStampataP : public RipriFatCon<std::tuple<Motore, CasoRifiuto>> {};

// Puts the obstacle in place, shows the invoice, takes the snapshot and tries the restore. The
// result must be the question, one refusal and the same rows as before.
TEST_P(RifiutoStampataP, LoDiceENonCambiaNulla)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    switch (c.ostacolo) {
    case Ostacolo::ProvvigioniStampate:
        esegui(u"UPDATE FattProvTes SET Stato = 'S' WHERE IdTest = 10"_s);
        break;
    case Ostacolo::ProvvigioniSubAgenteStampate:
        // Set on the second agent's header and in lower case, so this also covers the second agent
        // and a comparison that ignores case.
        esegui(u"UPDATE FattProvTes SET StatoSubAge = 's' WHERE IdTest = 11"_s);
        break;
    case Ostacolo::TestataProvvigioneInUso:
        // A commission header has no year, so its lock is keyed by year 0 and the header's id.
        this->bloccoDiBianchi("V", 0, 11);
        break;
    case Ostacolo::FatturaInUso:
        this->bloccoDiBianchi("F", 2025, 2);
        break;
    case Ostacolo::FatturaInUsoDalloStessoUtente:
        // The lock belongs to the user who is running the restore but comes from somewhere else.
        // Having the same name must not count as already holding the lock.
        esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('F', 2025, 2, 'Rossi', '0', 'N')"_s);
        break;
    case Ostacolo::MovimentoInUso:
        this->bloccoDiBianchi("M", 2025, 50);
        break;
    case Ostacolo::MovimentoProduzioneInUso:
        // Locks on the invoice's other documents may already be taken when this one is refused.
        // The snapshot includes LockGest, so they must have been given back.
        this->bloccoDiBianchi("M", 2025, 52);
        break;
    case Ostacolo::NonPiuStampata:
        break;
    }
    frmFattTest *w = this->mostraFattura();
    ASSERT_NE(w, nullptr);
    // Another program moved it on after the clerk brought it up.
    if (c.ostacolo == Ostacolo::NonPiuStampata)
        esegui(u"UPDATE FatTest SET Stato = 'C' WHERE Anno = 2025 AND NumRif = 2"_s);
    // Taken after the obstacle is in place, so Bianchi's or Rossi's lock row is part of what must
    // be found again unchanged.
    const QString prima = righeRipristino();
    risposte = {1, 2};  // confirms, then "Esci" when asked to retry

    premi(*w, u"Ripristino"_s);

    EXPECT_EQ(messaggi(), (QStringList{kConferma, QString::fromUtf8(c.avviso)}));
    EXPECT_EQ(righeRipristino(), prima);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(RifiutiStampata, RifiutoStampataP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRifiuti)),
                         prova::nomeMotoreCaso);

// The state seen before waiting for a lock may be old by the time the lock is free. The restore
// has to read it again once it holds the lock, or it would undo an invoice that has been posted in
// the meantime.
TEST_P(RipriFatDb, UnaFatturaCheCambiaStatoMentreSiAspettaIlBloccoResta)
{
    this->bloccoDiBianchi("F", 2025, 2);
    frmFattTest *w = this->mostraFattura();
    ASSERT_NE(w, nullptr);
    // Bianchi posts the invoice and lets it go while the clerk reads the message; the clerk retries.
    QStringList testi;
    // A responder is used in place of a list of answers because the data must change at the moment
    // the message is on screen.
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &m) {
        testi << m.testo;
        if (m.testo.startsWith(u"Fattura in uso da"_s)) {
            esegui(u"UPDATE FatTest SET Stato = 'C' WHERE Anno = 2025 AND NumRif = 2"_s);
            esegui(u"DELETE FROM LockGest WHERE Utente = 'Bianchi'"_s);
        }
        // Answer 1 confirms the first question, picks the retry on the second and closes the last
        // message.
        return 1;
    });
    premi(*w, u"Ripristino"_s);

    // The retry gets the lock, since Bianchi's is gone, and then the changed state stops the
    // restore.
    EXPECT_EQ(testi, (QStringList{kConferma, u"Fattura in uso da Bianchi"_s, u"La fattura n.rif 2 anno 2025 Cambiato stato"_s}));
    EXPECT_EQ(statoFattura(), u"C"_s);
    EXPECT_EQ(elenco(u"SELECT NumReg FROM MovMagTes WHERE NumReg >= 50 ORDER BY NumReg"_s), u"50,51,52,60"_s);
    EXPECT_EQ(elenco(u"SELECT IdTest FROM FattProvTes ORDER BY IdTest"_s), u"10,11,12"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

// ---- a failure half-way: the invoice's changes all roll back ----

struct CasoGuasto {
    const char *nome;
    const char *evento;
    const char *tabella;
    // The condition on the row that makes the trigger fire. Empty means that any row touched by
    // the event fails.
    const char *quando;
};
// The failures fall at different stages. Movement 52 goes after movement 50, so the first case
// fails with part of the stock work done, and the update of FatTest fails when movements and
// commissions are already gone.
const CasoGuasto kGuasti[] = {
    {"IlMovimentoDiProduzioneCheNonSiCancella", "DELETE", "MovMagTes", "OLD.NumReg = 52"},
    {"UnLottoCheNonSiCancella", "DELETE", "MovMagRintraccia", ""},
    {"LeRigheDiUnaProvvigioneCheNonSiCancellano", "DELETE", "FattProvDett", "OLD.IdTest = 11"},
    {"LaFatturaCheNonSiAggiorna", "UPDATE", "FatTest", ""},
    {"LoStatoDelBloccoCheNonSiScrive", "UPDATE", "LockGest", ""},
};

class GuastoStampataP : public RipriFatCon<std::tuple<Motore, CasoGuasto>> {};

TEST_P(GuastoStampataP, NonLasciaNullaAMetaEDiceLErrore)
{
    const CasoGuasto &c = std::get<1>(GetParam());
    frmFattTest *w = this->mostraFattura();
    ASSERT_NE(w, nullptr);
    // The trigger comes after the invoice is shown, so showing it can't be what fails. The
    // snapshot follows at once, with nothing yet begun.
    guasto(QString::fromLatin1(c.evento), QString::fromLatin1(c.tabella), QString::fromLatin1(c.quando));
    const QString prima = righeRipristino();

    premi(*w, u"Ripristino"_s);

    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
    EXPECT_EQ(m[0], kConferma);
    // The number and the middle of the message depend on the engine. The test compares the fixed
    // start, the trigger's own text and the fixed end.
    EXPECT_TRUE(m[1].startsWith(u"Errore n°"_s)) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains(u"guasto di prova"_s)) << m[1].toStdString();
    EXPECT_TRUE(m[1].endsWith(u" di StDDT\r\n"_s)) << m[1].toStdString();
    EXPECT_EQ(righeRipristino(), prima);
    // The window must still say "Stampato", in line with the header that was rolled back.
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(GuastiStampata, GuastoStampataP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kGuasti)),
                         prova::nomeMotoreCaso);

// ---- the locks while the restore goes ----

// The lock rows as a step finds them, "Tipo/NumReg/Stato/Gestione".
struct CasoBlocchi {
    const char *nome;
    const char *evento, *tabella, *quando;
    // The lock rows at that moment, separated by '|' and sorted as text, because the trace is read
    // back with ORDER BY on the text.
    const char *righe;
};
// The invoice's own lock changes as the work goes on: state 1 while the sale movement goes, G
// during the commissions, 4 when the header is cleared. A movement's lock goes from 0 to 6 when
// its turn comes, so 51 and 52 are still at 0 while 50 is deleted.
const CasoBlocchi kBlocchi[] = {
    {"QuandoVaIlMovimentoDiVendita", "DELETE", "MovMagTes", "OLD.NumReg = 50",
     "F/2/1/2|M/50/6/2|M/51/0/2|M/52/0/2|V/10/6/2|V/11/6/2"},
    // The movements' locks go once the invoice's changes are committed.
    {"QuandoVannoLeProvvigioni", "DELETE", "FattProvTes", "OLD.IdTest = 10",
     "F/2/G/2|M/50/6/2|M/51/6/2|M/52/6/2|V/10/6/2|V/11/6/2"},
    {"QuandoSiTogliLoStampato", "UPDATE", "FatTest", "", "F/2/4/2|M/50/6/2|M/51/6/2|M/52/6/2|V/10/6/2|V/11/6/2"},
};

class BlocchiStampataP : public RipriFatCon<std::tuple<Motore, CasoBlocchi>> {};

// A trigger on the chosen step copies LockGest into a table, which is the only way to see locks
// that are gone when the restore ends.
TEST_P(BlocchiStampataP, LaFatturaDiceFinDoveEArrivata)
{
    const CasoBlocchi &c = std::get<1>(GetParam());
    esegui(u"CREATE TABLE TracciaProva (Riga VARCHAR(100))"_s);
    // Ends with a semicolon because it is placed inside a trigger body, where each statement needs
    // one.
    const QString copia = u"INSERT INTO TracciaProva SELECT Tipo || '/' || NumReg || '/' || Stato || '/' || Gestione "
                          "FROM LockGest;"_s;
    const QString quando = QString::fromLatin1(c.quando);
    // The first text is for SQLite, the list for PostgreSQL, which wants a function and a
    // condition in brackets. The function returns OLD on a delete: NEW is null there, and a BEFORE
    // trigger that returns null would quietly skip the row.
    eseguiPerMotore(u"CREATE TRIGGER traccia BEFORE %1 ON %2 %3 BEGIN %4 END"_s.arg(
                        QString::fromLatin1(c.evento), QString::fromLatin1(c.tabella),
                        quando.isEmpty() ? QString() : u"WHEN "_s + quando, copia),
                    {u"CREATE FUNCTION traccia() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1 "
                     "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$"_s.arg(copia),
                     u"CREATE TRIGGER traccia BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION traccia()"_s.arg(
                         QString::fromLatin1(c.evento), QString::fromLatin1(c.tabella),
                         quando.isEmpty() ? QString() : u"WHEN ("_s + quando + u')')});

    ASSERT_NE(ripristina(), nullptr);

    // If the step had fired the trigger twice, each lock would be listed twice, so this also
    // proves that the step touches one row, once.
    EXPECT_EQ(elenco(u"SELECT Riga FROM TracciaProva ORDER BY Riga"_s), QString::fromLatin1(c.righe).replace(u'|', u','));
    EXPECT_EQ(statoFattura(), QString());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(BlocchiStampata, BlocchiStampataP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kBlocchi)),
                         prova::nomeMotoreCaso);

// ---- a run over a range of invoices ----

struct CasoFiltro {
    const char *nome;
    // The fields are year, document type, first and last NumRif, one left empty here, then first
    // and last document number. A 0 or an empty value leaves that side open.
    Testata::FiltroRipristino filtro;
    const char *stampate;  // the printed invoices of 2025 afterwards
    bool nessuna;          // told there is none in the range
};
// Invoices 1, 2, 3, 5 and 6 start out printed. The range 1 to 3 leaves "5,6", the type FT takes 2
// and 5, and the reversed range 5 to 2 takes none. A type of blanks filters nothing, as if it were
// empty.
const CasoFiltro kFiltri[] = {
    {"UnFiltroVuotoRipristinaTutteLeStampate", {}, "", false},
    {"UnIntervalloRovesciatoNonTrovaNulla", {2025, {}, 5, 2, {}, 0, 0}, "1,2,3,5,6", true},
    {"IlTipoDocumentoSceglieLeSueFatture", {2025, u"FT"_s, 0, 0, {}, 0, 0}, "1,3,6", false},
    {"UnTipoDocumentoDiSoliSpaziNonFiltra", {2025, u"  "_s, 1, 3, {}, 0, 0}, "5,6", false},
    {"LIntervalloDeiNumeriDiDocumento", {2025, {}, 0, 0, {}, 3, 4}, "1,2,3", false},
    {"UnAltroAnnoNonTrovaNulla", {2024, {}, 0, 0, {}, 0, 0}, "1,2,3,5,6", true},
};

class FiltroP : public RipriFatCon<std::tuple<Motore, CasoFiltro>> {};

// Calls the restore directly instead of going through the window, so there is no confirmation and
// a successful run shows no message.
TEST_P(FiltroP, RipristinaSoloLeFattureDelFiltro)
{
    const CasoFiltro &c = std::get<1>(GetParam());
    Ripristino::RipriFat run;
    giacenze.inizio(db, chiave);

    run.RipriFatStampate(c.filtro);

    EXPECT_EQ(messaggi(), c.nessuna ? QStringList{u"Non ci sono fatture nell'intervallo"_s} : QStringList{});
    EXPECT_EQ(elenco(u"SELECT NumRif FROM FatTest WHERE Anno = 2025 AND Stato = 'S' ORDER BY NumRif"_s),
              QString::fromLatin1(c.stampate));
    // Finding no invoice in the range is told to the user but isn't counted as an error.
    EXPECT_EQ(run.numErrori(), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Filtri, FiltroP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kFiltri)),
                         prova::nomeMotoreCaso);

// ---- the log ----

TEST(LogRipristino, DopoTrentaErroriAggiungeUnaRigaDiPuntiEPoiContaSoltanto)
{
    // Needs no database, so this is a plain TEST that runs once and not for each engine.
    Ripristino::RipriFat run;
    // 32 errors are enough to go past both limits: 30 are written out, the 31st adds the line of
    // dots, and the 32nd is only counted.
    for (int i = 1; i <= 32; ++i)
        run.LogErrRipri(3022, u"errore %1"_s.arg(i));

    const QStringList righe = run.errori().split(u"\r\n"_s);
    // 30 errors and the dots make 31 parts. A line break after the dots would add an empty 32nd
    // part, so this also fixes that there is none.
    ASSERT_EQ(righe.size(), 31);
    // The two spaces after "in" are left by the name of the running step, which is empty because
    // no restore was started.
    EXPECT_EQ(righe.front(), u"Errore n°3022 : errore 1 in  di StDDT"_s);
    EXPECT_EQ(righe[29], u"Errore n°3022 : errore 30 in  di StDDT"_s);
    EXPECT_EQ(righe.back(), u".............."_s);
    EXPECT_EQ(run.numErrori(), 32);
}

// Runs the RipriFatDb tests, which have no case table. The table-driven classes have their own
// instantiation next to their cases.
INSTANTIATE_TEST_SUITE_P(Motori, RipriFatDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace riprifattest
}  // namespace provatestata
