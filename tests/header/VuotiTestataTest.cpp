// The deposit lines of returnable containers: how many containers the lines need, and the header
// command that rebuilds the deposit lines of the invoice shown, on the demo company of each engine.
#include "ProvaTestata.h"

#include "header/ContaVuoti.h"
#include "support/AltroBanco.h"
#include "suite/core/Domande.h"
#include "suite/core/Funzioni.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace vuotitestatatest {
namespace {

// ---- containers of the lines ----

struct CasoPiano {
    const char *nome;
    std::vector<Vuoti::RigaArticolo> righe;
    int daSostituire;
    std::vector<Vuoti::Vuoto> vuoti;
};

const CasoPiano kCasiPiano[] = {
    {"OgniRigaArrotondaPerConto", {{25, false, u"CASSA"_s, 12}, {10, false, u"CASSA"_s, 12}}, 0, {{u"CASSA"_s, 4}}},
    {"SenzaPezziPerConfLaQuantitaContaIContenitori", {{2.3, false, u"PAL"_s, 0}, {1, false, u"PAL"_s, QVariant()}}, 0,
     {{u"PAL"_s, 4}}},
    {"CodiciUgualiSenzaRiguardoAlleMaiuscole", {{5, false, u"Cassa"_s, 0}, {5, false, u" CASSA "_s, 0}}, 0,
     {{u"Cassa"_s, 10}}},
    {"ContenitoriNellOrdineInCuiSiIncontrano",
     {{1, false, u"B"_s, 0}, {1, false, u"A"_s, 0}, {1, false, u"B"_s, 0}, {1, false, QString(), 0}}, 0,
     {{u"B"_s, 2}, {u"A"_s, 1}}},
    {"RigheCheSiAnnullanoDannoZeroContenitori", {{5, false, u"PAL"_s, 0}, {-5, false, u"PAL"_s, 0}}, 0, {{u"PAL"_s, 0}}},
    {"SoloLeCauzioniPositiveSonoSostituite",
     {{9, true, QString(), 0}, {-2, true, QString(), 0}, {0, true, QString(), 0}, {3, false, QString(), 0}}, 1, {}},
    {"UnaCauzioneNegativaInUnContenitoreContaAncora", {{-2, true, u"PAL"_s, 0}, {4, true, u"PAL"_s, 0}}, 1,
     {{u"PAL"_s, -2}}},
};

class PianoVuotiP : public ::testing::TestWithParam<CasoPiano> {};

TEST_P(PianoVuotiP, DiceCheCosaSostituireEQuantiContenitoriServono)
{
    const CasoPiano &c = GetParam();
    const Vuoti::Piano p = Vuoti::PianoVuoti(c.righe);
    EXPECT_EQ(p.daSostituire, c.daSostituire);
    ASSERT_EQ(p.vuoti.size(), c.vuoti.size());
    for (size_t i = 0; i < c.vuoti.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.vuoti[i].articolo, c.vuoti[i].articolo);
        EXPECT_DOUBLE_EQ(p.vuoti[i].qta, c.vuoti[i].qta);
    }
}

INSTANTIATE_TEST_SUITE_P(Vuoti, PianoVuotiP, ::testing::ValuesIn(kCasiPiano), prova::nomeCaso);

// ---- the header command ----

constexpr int kAnno = 2025;
constexpr int kNum = 4;

struct Riga {
    int rigLiv = 0;
    int rigDet = 0;
    QString articolo;
    double qta = 0;
    QVariant valUnitario, valTotale;
};

class VuotiTestata : public TestataDb {
protected:
    void SetUp() override
    {
        TestataDb::SetUp();
        if (HasFatalFailure())
            return;
        // The lock's messages reach the clerk through the window's message box, as in the program.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        menu.impostaParPers(u"Fatture"_s, u"GestVuotiCauz"_s, u"S"_s);
        // The crate is the deposit of the bottles, priced in the main list; the pallet, with its
        // own revenue account and conversion factor, is priced nowhere.
        articolo(u"CASSA-12"_s, u"S"_s, QString(), 0, QVariant(), {});
        articolo(u"PAL-1"_s, u"S"_s, QString(), 0, 6.0, {u"60"_s, u"01"_s, u"0002"_s});
        articolo(u"BOT-1"_s, u"N"_s, u"CASSA-12"_s, 12, 1.0, {});
        articolo(u"SFU-1"_s, u"N"_s, u"pal-1"_s, 0, 1.0, {});
        prezzo(u"CASSA-12"_s, u"L1"_s, 2.5);
        esegui(u"UPDATE PianoConti SET CDC = 'SR' WHERE Gruppo = '60' AND Mastro = '01' AND Conto = '0002'"_s);
        m_ultima = valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNum}).toInt();
        m_righeDemo = valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNum}).toInt();
    }

    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        TestataDb::TearDown();
    }

    struct Conto {
        QString gruppo, mastro, conto;
    };
    void articolo(const QString &codice, const QString &cauzione, const QString &imballo, double pezzi,
                  const QVariant &fatCon, const Conto &ricavo)
    {
        const QVariant nullo(QMetaType::fromType<QString>());
        auto t = [&nullo](const QString &s) { return s.isEmpty() ? nullo : QVariant(s); };
        esegui(u"INSERT INTO Articoli (Articolo, Descrizione, Inattivo, ArtUM, ArtUMVen, FatConVen, IvaVendite, "
               "PezziPerConf, GruppoMerVen, MastroMerVen, ContoMerVen, Cauzione, ArtImballo, ArtMag) "
               "VALUES (?, ?, 'N', 'PZ', 'PZ', ?, '22', ?, ?, ?, ?, ?, ?, 'N')"_s,
               {codice, codice, fatCon.isValid() ? fatCon : QVariant(QMetaType::fromType<double>()), pezzi,
                t(ricavo.gruppo), t(ricavo.mastro), t(ricavo.conto), cauzione, t(imballo)});
    }
    void prezzo(const QString &articolo, const QString &listino, double valore)
    {
        esegui(u"INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, DataFine, Prezzo, "
               "PrezzoLire, ScoSomSost) VALUES (?, '~ç~', '~ç~', ?, ?, ?, ?, 0, 'L')"_s,
               {articolo, listino, QDate(kAnno, 1, 1), QDate(kAnno, 12, 31), valore});
    }
    // A line of the invoice after the demo's own, numbered `rigDet` in the display.
    void riga(int rigLiv, int rigDet, const QString &articolo, double qta, double prezzo = 1)
    {
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, UM, Qta, FatCon, ValUnitario, "
               "ValTotale, ValLire, ValEuro, Iva, GruppoVen, MastroVen, ContoVen, Riepilogativa, FlScontoPag, Omaggio, "
               "SoggRitAcc) VALUES (?, ?, ?, ?, 'A', ?, 'PZ', ?, 1, ?, ?, 0, ?, '22', '60', '01', '0001', 'N', 'N', "
               "'N', 'S')"_s,
               {kAnno, kNum, rigLiv, rigDet, articolo, qta, prezzo, qta * prezzo, qta * prezzo});
    }
    // A level row, a serial, a lot row and e-invoice data of the line.
    void dipendenti(int rigLiv)
    {
        const QVariantList k{kAnno, kNum, rigLiv};
        esegui(u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) VALUES (?, ?, ?, 'X', '~ç~', 1)"_s, k);
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, 'SN-9', 'S')"_s, k);
        esegui(u"INSERT INTO FattRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, "
               "Lotto, NrProgLotto, Qta) VALUES (?, ?, ?, 'CASSA-12', '15', '01', '0002', 'L9', 1, 1)"_s,
               k);
        esegui(u"INSERT INTO FatDetFe (Anno, NumRif, RigLiv) VALUES (?, ?, ?)"_s, k);
    }
    // Rows of the four dependant tables of the line.
    int contaDipendenti(int rigLiv)
    {
        int n = 0;
        for (const char *t : {"FatLiv", "FatMatr", "FatDetFe"})
            n += valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(QLatin1String(t)),
                        {kAnno, kNum, rigLiv})
                     .toInt();
        return n + valore(u"SELECT COUNT(*) FROM FattRintraccia WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s,
                          {kAnno, kNum, rigLiv})
                       .toInt();
    }
    std::vector<Riga> righe()
    {
        std::vector<Riga> r;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT RigLiv, RigDet, Articolo, Qta, ValUnitario, ValTotale FROM FatDett "
                                         "WHERE Anno = ? AND NumRif = ? ORDER BY RigDet, RigLiv"_s,
                                         {kAnno, kNum});
        while (q.next())
            r.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Funzioni::ValDbl(q.value(3)),
                         q.value(4), q.value(5)});
        q.finish();
        return r;
    }
    // The invoice's lines are those of `prima`: same ids, numbers, articles and quantities.
    void stesseRighe(const std::vector<Riga> &prima)
    {
        const std::vector<Riga> dopo = righe();
        ASSERT_EQ(dopo.size(), prima.size());
        for (size_t i = 0; i < dopo.size(); ++i) {
            EXPECT_EQ(dopo[i].rigLiv, prima[i].rigLiv);
            EXPECT_EQ(dopo[i].rigDet, prima[i].rigDet);
            EXPECT_EQ(dopo[i].articolo, prima[i].articolo);
            EXPECT_DOUBLE_EQ(dopo[i].qta, prima[i].qta);
        }
    }
    // The deposit lines (articles CASSA-12 and PAL-1) in display order.
    std::vector<Riga> cauzioni()
    {
        std::vector<Riga> r;
        for (const Riga &x : righe())
            if (x.articolo == u"CASSA-12"_s || x.articolo == u"PAL-1"_s)
                r.push_back(x);
        return r;
    }
    QVariant colonna(int rigLiv, const QString &nome)
    {
        return valore(u"SELECT %1 FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(nome),
                      {kAnno, kNum, rigLiv});
    }
    double stored(const QString &colonnaTesta)
    {
        return Funzioni::ValDbl(
            valore(u"SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s.arg(colonnaTesta), {kAnno, kNum}));
    }
    int blocchi() { return valore(u"SELECT COUNT(*) FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s,
                                  {kAnno, kNum}).toInt(); }
    static double testoInNumero(const QString &s) { return Funzioni::ValDbl(s); }

    // The clerk asks for the deposit lines and answers the confirmation with `risposta`.
    void ricalcola(frmFattTest &w, int risposta = 1)
    {
        risposte.push_back(risposta);
        premi(w, u"CalcVuoti"_s);
        comandoFinito(w);
    }

    // The invoice's numbering before the test's lines, and its lines.
    int m_ultima = 0;
    int m_righeDemo = 0;
    Domande::Interlocutore *m_interlocutore = nullptr;
};

// Bottles of 25 and 10 pieces in crates of 12, a sack whose pallet is written in small letters,
// an old crate deposit of 9 with its dependants in the middle of the invoice, and a returned
// crate (negative) that is the clerk's own.
TEST_P(VuotiTestata, RicostruisceLeCauzioniInFondoConNumerazioneContinuaTotaliESenzaBlocco)
{
    const int u = m_ultima;
    riga(u + 1, 101, u"BOT-1"_s, 25);
    riga(u + 2, 102, u"CASSA-12"_s, 9, 2.5);
    dipendenti(u + 2);
    riga(u + 3, 103, u"BOT-1"_s, 10);
    riga(u + 4, 104, u"SFU-1"_s, 2.5);
    riga(u + 5, 105, u"CASSA-12"_s, -2, 2.5);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    // The stored totals do not know the lines written above yet.
    const double merceVecchia = stored(u"TotMerce"_s);

    ricalcola(*w);

    const QStringList m = messaggi();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m.front(), u"Confermi ricalcolo cauzione"_s);
    for (const QString &t : m)
        EXPECT_FALSE(t.startsWith(u"Errore"_s)) << t.toStdString();
    const std::vector<Riga> tutte = righe();
    ASSERT_EQ(tutte.size(), size_t(m_righeDemo + 4 + 2));
    for (size_t i = 0; i < tutte.size(); ++i)
        EXPECT_EQ(tutte[i].rigDet, int(i) + 1) << "riga " << tutte[i].rigLiv;
    // The old deposit went with its dependants; the returned crate stayed where it was.
    EXPECT_TRUE(colonna(u + 2, u"Articolo"_s).isNull());
    EXPECT_EQ(contaDipendenti(u + 2), 0);
    EXPECT_EQ(Funzioni::ValDbl(colonna(u + 5, u"Qta"_s)), -2);
    // One line per container, in the order met, after every other line, ids above the highest.
    const Riga &cassa = tutte[tutte.size() - 2];
    const Riga &pallet = tutte.back();
    EXPECT_EQ(cassa.articolo, u"CASSA-12"_s);
    EXPECT_DOUBLE_EQ(cassa.qta, 4);
    EXPECT_EQ(cassa.rigLiv, u + 6);
    EXPECT_EQ(pallet.articolo, u"PAL-1"_s);
    EXPECT_DOUBLE_EQ(pallet.qta, 3);
    EXPECT_EQ(pallet.rigLiv, u + 7);
    // Priced from the main list, on the company's account; the pallet without a price on its own
    // account and cost centre, with its factor.
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(cassa.valUnitario), 2.5);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(cassa.valTotale), 10);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(colonna(cassa.rigLiv, u"ValEuro"_s)), 10);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(colonna(cassa.rigLiv, u"FatCon"_s)), 1);
    EXPECT_EQ(colonna(cassa.rigLiv, u"GruppoVen"_s).toString() + colonna(cassa.rigLiv, u"MastroVen"_s).toString()
                  + colonna(cassa.rigLiv, u"ContoVen"_s).toString(),
              u"60010001"_s);
    EXPECT_TRUE(colonna(cassa.rigLiv, u"CentroDiCosto"_s).isNull());
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(pallet.valTotale), 0);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(colonna(pallet.rigLiv, u"FatCon"_s)), 6);
    EXPECT_EQ(colonna(pallet.rigLiv, u"ContoVen"_s).toString(), u"0002"_s);
    EXPECT_EQ(colonna(pallet.rigLiv, u"CentroDiCosto"_s).toString(), u"SR"_s);
    for (const Riga &r : {cassa, pallet}) {
        SCOPED_TRACE(r.articolo.toStdString());
        EXPECT_EQ(colonna(r.rigLiv, u"TipoRiga"_s).toString(), u"A"_s);
        EXPECT_EQ(colonna(r.rigLiv, u"Omaggio"_s).toString(), u"N"_s);
        EXPECT_EQ(colonna(r.rigLiv, u"FlScontoPag"_s).toString(), u"N"_s);
        EXPECT_EQ(colonna(r.rigLiv, u"SoggRitAcc"_s).toString(), u"S"_s);
        EXPECT_EQ(colonna(r.rigLiv, u"Iva"_s).toString(), u"22"_s);
        EXPECT_TRUE(colonna(r.rigLiv, u"ScontoTot"_s).isNull());
    }
    // The totals were computed again and saved: the goods total now counts the bottles and the
    // sack (deposits are not goods), and the page shows what is stored; no lock is left.
    const double merceNuova = stored(u"TotMerce"_s);
    EXPECT_NEAR(merceNuova - merceVecchia, 25 + 10 + 2.5, 0.005);
    EXPECT_NEAR(testoInNumero(w->lab(140)->text()), merceNuova, 0.005);
    EXPECT_NEAR(testoInNumero(w->lab(170)->text()), stored(u"TotDocum"_s), 0.005);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(blocchi(), 0);
}

// The header holding the invoice's lock as its own (as it does while a command of its runs), the
// lock's row then deleted by another hand and the lock taken by another program: the recount is
// refused in the words of the lines' close, and the invoice keeps its lines and totals.
TEST_P(VuotiTestata, SenzaIlBloccoDellaFatturaIlRicalcoloNonScriveNiente)
{
    riga(m_ultima + 1, 101, u"BOT-1"_s, 30);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    const std::vector<Riga> prima = righe();
    const double totale = stored(u"TotDocum"_s);
    int modo = -1;
    QString utente, gestione = u"F"_s, varie;
    ASSERT_EQ(Comune::blocchi().BloccaDoc(u"S"_s, u"F"_s, kAnno, kNum, modo, false, w->osRecLock, u"la Fattura"_s,
                                          utente, gestione, varie),
              Comune::EsitoBlocco::Preso);
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, kAnno, kNum));
    messaggi();

    ricalcola(*w);
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    stesseRighe(prima);
    EXPECT_TRUE(cauzioni().empty());
    EXPECT_DOUBLE_EQ(stored(u"TotDocum"_s), totale);
}

// Alt+O runs the command as the button does; a second run rebuilds the same lines.
TEST_P(VuotiTestata, UnSecondoRicalcoloDaTastieraLasciaLeStesseRighe)
{
    riga(m_ultima + 1, 101, u"BOT-1"_s, 30);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    ricalcola(*w);
    const std::vector<Riga> prima = righe();
    ASSERT_EQ(cauzioni().size(), 1u);

    risposte.push_back(1);
    QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
    comandoFinito(*w);

    EXPECT_EQ(messaggi().count(u"Confermi ricalcolo cauzione"_s), 2);
    stesseRighe(prima);
    EXPECT_DOUBLE_EQ(cauzioni().front().qta, 3);
}

// Without containers the old deposit goes, the lines close up and the totals follow.
TEST_P(VuotiTestata, SenzaContenitoriLaVecchiaCauzioneSparisceEITotaliSeguono)
{
    riga(m_ultima + 1, 1, u"CASSA-12"_s, 9, 2.5);
    dipendenti(m_ultima + 1);
    // A line the stored totals do not count yet.
    riga(m_ultima + 2, 50, u"SIL-ACR"_s, 10, 1);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    const double mercePrima = stored(u"TotMerce"_s);

    ricalcola(*w);

    EXPECT_TRUE(cauzioni().empty());
    EXPECT_EQ(contaDipendenti(m_ultima + 1), 0);
    const std::vector<Riga> tutte = righe();
    ASSERT_EQ(tutte.size(), size_t(m_righeDemo + 1));
    for (size_t i = 0; i < tutte.size(); ++i)
        EXPECT_EQ(tutte[i].rigDet, int(i) + 1);
    EXPECT_NEAR(stored(u"TotMerce"_s), mercePrima + 10, 0.005);
    EXPECT_NEAR(testoInNumero(w->lab(140)->text()), stored(u"TotMerce"_s), 0.005);
    EXPECT_EQ(blocchi(), 0);
}

// What must leave the invoice exactly as it was, and why.
struct CasoFermo {
    const char *nome;
    int risposta;                 // to the confirmation
    const char16_t *prepara;      // statement run once the invoice is shown (empty: none)
    const char16_t *messaggio;    // the refusal or report shown after the question (empty: none)
    bool bloccoAltrui;            // another user holds the invoice
};

TEST_P(VuotiTestata, QuandoIlRicalcoloNonSiFaLaFatturaRestaComEra)
{
    const std::vector<CasoFermo> casi = {
        {"AnnullaNonCambiaNulla", 2, u"", u"", false},
        {"FatturaStampataNelFrattempo", 1, u"UPDATE FatTest SET Stato = 'S' WHERE Anno = 2025 AND NumRif = 4",
         u"Impossibile ricalcolare la cauzione di fatture con stato Stampato", false},
        {"FatturaInUsoDaAltri", 1,
         u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('F', 2025, 4, 'ROSSI', '0', 'F')",
         u"è in uso da:", true},
        {"ArticoloDelContenitoreInesistente", 1, u"UPDATE Articoli SET ArtImballo = 'NON-C-E' WHERE Articolo = 'SFU-1'",
         u"Articolo vuoto inesistente: NON-C-E", false},
        // A line id already at the largest number leaves no id for a new line: the deletions
        // and the renumbering done before are undone with it.
        {"ErroreAMetaLavoroAnnullaTutto", 1,
         u"UPDATE FatDett SET RigLiv = 2147483647 WHERE Anno = 2025 AND NumRif = 4 AND Articolo = 'BOT-1'", u"Errore(",
         false},
    };
    for (const CasoFermo &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(u"DELETE FROM LockGest"_s);
        for (const char *t : {"FatLiv", "FatMatr", "FatDetFe"})
            esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s.arg(QLatin1String(t)),
                   {kAnno, kNum, m_ultima});
        esegui(u"DELETE FROM FattRintraccia WHERE Anno = ? AND NumReg = ? AND RigLiv > ?"_s, {kAnno, kNum, m_ultima});
        esegui(u"DELETE FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s, {kAnno, kNum, m_ultima});
        esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNum});
        esegui(u"UPDATE Articoli SET ArtImballo = 'pal-1' WHERE Articolo = 'SFU-1'"_s);
        riga(m_ultima + 1, 101, u"BOT-1"_s, 25);
        riga(m_ultima + 2, 102, u"CASSA-12"_s, 9, 2.5);
        dipendenti(m_ultima + 2);
        riga(m_ultima + 3, 103, u"SFU-1"_s, 1);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        if (*c.prepara)
            esegui(QString::fromUtf16(c.prepara));
        const std::vector<Riga> prima = righe();
        const double totale = stored(u"TotDocum"_s);
        const int dip = contaDipendenti(m_ultima + 2);

        ricalcola(*w, c.risposta);

        const QStringList m = messaggi();
        if (*c.messaggio) {
            EXPECT_TRUE(m.size() >= 2 && m.at(1).contains(QString::fromUtf16(c.messaggio))) << m.join(u'|').toStdString();
        } else {
            EXPECT_EQ(m, QStringList{u"Confermi ricalcolo cauzione"_s});
        }
        stesseRighe(prima);
        EXPECT_EQ(contaDipendenti(m_ultima + 2), dip);
        EXPECT_DOUBLE_EQ(stored(u"TotDocum"_s), totale);
        // Only the other user's lock is there; the command's own never stays.
        EXPECT_EQ(blocchi(), c.bloccoAltrui ? 1 : 0);
        w->close();
    }
}

// Where the price of the deposit comes from.
struct CasoPrezzo {
    const char *nome;
    const char16_t *listinoFattura;
    std::vector<std::pair<const char16_t *, double>> prezzi;  // list, price of the crate
    bool dollari;                                             // the invoice in dollars at 1,085
    double atteso;                                            // unit price of the deposit line
};

TEST_P(VuotiTestata, IlPrezzoDellaCauzioneVieneDalListinoDellaFatturaOPrincipale)
{
    const std::vector<CasoPrezzo> casi = {
        {"ListinoDellaFattura", u"L2", {{u"L2", 3.0}, {u"L1", 2.5}}, false, 3.0},
        {"ListinoPrincipaleSeLaFatturaNonHaPrezzo", u"L2", {{u"L1", 2.5}}, false, 2.5},
        {"NessunPrezzoRigaAZero", u"L2", {}, false, 0},
        {"ListinoPrincipaleConvertitoNellaMonetaDellaFattura", u"LUSD", {{u"L1", 2.5}}, true, 2.71},
    };
    for (const CasoPrezzo &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(u"DELETE FROM ArtListini WHERE Articolo = 'CASSA-12'"_s);
        for (const auto &[listino, p] : c.prezzi)
            prezzo(u"CASSA-12"_s, QString::fromUtf16(listino), p);
        esegui(u"DELETE FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s, {kAnno, kNum, m_ultima});
        esegui(u"UPDATE FatTest SET Listino = ?, Moneta = ?, Cambio = ? WHERE Anno = ? AND NumRif = ?"_s,
               {QString::fromUtf16(c.listinoFattura), c.dollari ? u"USD"_s : u"Euro"_s, c.dollari ? 1.085 : 1.0,
                kAnno, kNum});
        riga(m_ultima + 1, 101, u"BOT-1"_s, 24);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);

        ricalcola(*w);

        const std::vector<Riga> r = cauzioni();
        ASSERT_EQ(r.size(), 1u) << messaggi().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(r.front().qta, 2);
        EXPECT_NEAR(Funzioni::ValDbl(r.front().valUnitario), c.atteso, 0.00005);
        EXPECT_NEAR(Funzioni::ValDbl(r.front().valTotale), 2 * c.atteso, 0.005);
        if (!c.dollari) {
            EXPECT_NEAR(Funzioni::ValDbl(colonna(r.front().rigLiv, u"ValEuro"_s)), 2 * c.atteso, 0.005);
        }
        w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, VuotiTestata, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace vuotitestatatest
}  // namespace provatestata
