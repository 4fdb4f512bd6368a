// The delivery-note movements of a summary invoice listed and locked for their revaluation, and
// the revaluation's run up to where it hands over to the posting engine, on each engine: lock
// rows and their states, the in-use question answered as a clerk would, locks released on every
// way out, the revaluation log.
#include "ProvaRivalDdt.h"

#include "common/Transazioni.h"
#include "posting/Movimenti.h"
#include "shell/MsgCom.h"
#include "support/NomiCasi.h"
#include "support/OracoloGiacenze.h"

#include <functional>
#include <tuple>

namespace provarival {
namespace rivalddttest {
namespace {

const QString kInUsoDa = u"Movimento in uso da "_s;
const QStringList kPulsanti{u"Riprova"_s, u"Continua con le altre fatture"_s, u"Esci dalla stampa"_s};

template <class P>
class ElencoCon : public RivalCon<P> {
protected:
    // Invoice 2025/90 billing delivery notes 50 (movement 101), 51 (none), 52 (102), 53 (103),
    // one stock-managed line each.
    void SetUp() override
    {
        RivalCon<P>::SetUp();
        this->fattura();
        this->esegui(u"UPDATE Articoli SET ArtMag = 'S' WHERE Articolo = 'TAS-8'"_s);
        const int movimenti[][2] = {{50, 101}, {51, 0}, {52, 102}, {53, 103}};
        int rig = 0;
        for (const auto &[nota, mov] : movimenti) {
            this->ddt(nota, mov, 1);
            this->rigaFattura(++rig, u"D"_s, nota, 1);
        }
    }

    struct Listato {
        int16_t esito = -1;
        QString lista;
        int16_t codErr = -1;
        QString testoErr;
    };
    Listato elenca(bool accumulo = false)
    {
        Listato e;
        e.esito = this->rival.ElencoMovDdt(*this->rec, kAnno, kFattura, accumulo, u"2"_s, e.lista, e.codErr, e.testoErr);
        return e;
    }
    QStringList domande()
    {
        QStringList d;
        for (const MessaggioMostrato &m : Messaggi::mostrati())
            d << m.testo;
        return d;
    }
    static QString lock(int numReg, const QString &utente = u"Rossi"_s, const QString &stato = u"0"_s)
    {
        return u"M 2025 %1 %2 %3"_s.arg(numReg).arg(utente, stato);
    }
};

using Elenco = ElencoCon<Motore>;

TEST_P(Elenco, OgniMovimentoDelleBolleVieneBloccatoComeFiglioDellaFattura)
{
    const auto e = elenca();
    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
    EXPECT_EQ(e.codErr, 0);
    EXPECT_TRUE(e.testoErr.isEmpty());
    // The delivery note without a movement is listed, and never locked.
    EXPECT_EQ(rec->NumRec(e.lista), 4);
    EXPECT_EQ(blocchi(), (QStringList{lock(101), lock(102), lock(103)}));
    const QVariant riga = valore(u"SELECT Gestione || '/' || Varie || '/' || PadreTipo || '/' || PadreAnno || '/' || "
                                 "PadreNumReg FROM LockGest WHERE NumReg = 102"_s);
    EXPECT_EQ(riga.toString(), u"2/2025-90/F/2025/90"_s);
    EXPECT_TRUE(this->messaggi().isEmpty());
}

TEST_P(Elenco, ConAccumuloIMovimentiSiTrovanoDaiCollegamenti)
{
    // The lines no longer name their delivery notes; FatAccum links two of them.
    esegui(u"UPDATE FatDett SET TipoProv = NULL, NumRifProv = 0 WHERE Anno = 2025 AND NumRif = 90"_s);
    accumulo(1, 52, 1);
    accumulo(2, 50, 1);
    accumulo(3, 52, 1);

    const auto e = elenca(true);
    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
    EXPECT_EQ(rec->NumRec(e.lista), 2);
    EXPECT_EQ(blocchi(), (QStringList{lock(101), lock(102)}));
}

TEST_P(Elenco, UnBloccoRimastoDelloStessoUtenteValeComePreso)
{
    inUsoDa(102, u"ROSSI"_s);
    const auto e = elenca();
    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
    EXPECT_EQ(e.codErr, 0);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(blocchi(), (QStringList{lock(101), lock(102, u"ROSSI"_s), lock(103)}));
}

// A row of this clerk that a stopped revaluation left past "0": the working copy may be the
// movement's only copy, so the listing refuses it, names the recovery utility and keeps the row.
struct CasoSospeso {
    const char *nome;
    const char16_t *stato;
};
const CasoSospeso kSospesi[] = {
    {"CopiaIniziata", u"9"}, {"CopiaFatta", u"1"},   {"ImportiRipristinati", u"2"},
    {"CambioRipristinato", u"4"}, {"RigheCancellate", u"B"}, {"PrimaDiRiaggiornare", u"3"},
};

using SospesoP = ElencoCon<std::tuple<Motore, CasoSospeso>>;

TEST_P(SospesoP, UnBloccoProprioLasciatoAMetaNonSiRiprendeESiNominaLUtility)
{
    const QString stato = QString::fromUtf16(std::get<1>(GetParam()).stato);
    esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('M', 2025, 102, 'Rossi', ?, '2')"_s,
           {stato});

    const auto e = elenca();

    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Esci);
    EXPECT_EQ(e.testoErr, u"Movimento n.rif 102 anno 2025 lasciato in sospeso da un'elaborazione interrotta (stato "_s +
                              stato + u"): sistemarlo con l'utility Gestione Movimenti Interrotti"_s);
    EXPECT_TRUE(Messaggi::mostrati().empty());
    // 101 released again, 102 kept as the stopped run left it, 103 never reached.
    EXPECT_EQ(blocchi(), (QStringList{lock(102, u"Rossi"_s, stato)}));
}

INSTANTIATE_TEST_SUITE_P(Sospeso, SospesoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kSospesi)),
                         prova::nomeMotoreCaso);

// The clerk's answer to "Movimento in uso da BIANCHI" on movement 102.
struct CasoInUso {
    const char *nome;
    int risposta;
    int16_t esito;
};
const CasoInUso kInUso[] = {
    {"ContinuaConLeAltreFattureLiberaIMovimentiPresi", 2, Ripristino::EsitoElencoMov::Continua},
    {"EsciDallaStampaLiberaIMovimentiPresi", 3, Ripristino::EsitoElencoMov::Esci},
    {"ChiudereLaDomandaValeComeUscire", 0, Ripristino::EsitoElencoMov::Esci},
};

using InUsoP = ElencoCon<std::tuple<Motore, CasoInUso>>;

TEST_P(InUsoP, UnMovimentoInUsoChiedeCosaFareEPoiLiberaQuelliPresi)
{
    const CasoInUso &c = std::get<1>(GetParam());
    inUsoDa(102, u"BIANCHI"_s);
    risposte = {c.risposta};

    const auto e = elenca();

    EXPECT_EQ(e.esito, c.esito);
    EXPECT_EQ(e.codErr, 0);  // the release of movement 101 went well
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    const MessaggioMostrato &m = Messaggi::mostrati().front();
    EXPECT_EQ(m.testo, kInUsoDa + u"BIANCHI"_s);
    EXPECT_EQ(m.pulsanti, kPulsanti);
    EXPECT_EQ(m.titolo, u"Errore nella stampa Fattura"_s);
    // 101 released, 102 still the other clerk's, 103 never reached.
    EXPECT_EQ(blocchi(), (QStringList{lock(102, u"BIANCHI"_s)}));
}

INSTANTIATE_TEST_SUITE_P(InUso, InUsoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kInUso)),
                         prova::nomeMotoreCaso);

TEST_P(Elenco, RiprovaDopoCheLAltroUtenteHaLasciatoPrendeIlBlocco)
{
    inUsoDa(102, u"BIANCHI"_s);
    int domandeViste = 0;
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &m) {
        ++domandeViste;
        EXPECT_EQ(m.testo, kInUsoDa + u"BIANCHI"_s);
        // The other clerk leaves while the question is on screen.
        esegui(u"DELETE FROM LockGest WHERE Utente = 'BIANCHI'"_s);
        return 1;
    });

    const auto e = elenca();

    EXPECT_EQ(domandeViste, 1);
    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
    EXPECT_EQ(blocchi(), (QStringList{lock(101), lock(102), lock(103)}));
}

TEST_P(Elenco, UnBloccoPresoPrimaEPassatoAdAltriNonSiCancellaEDiceCheNonSiELiberato)
{
    inUsoDa(103, u"BIANCHI"_s);
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &) {
        // Movement 101 is taken over by someone else (the unlock utility, then another clerk).
        esegui(u"UPDATE LockGest SET Utente = 'VERDI' WHERE NumReg = 101"_s);
        return 2;
    });

    const auto e = elenca();

    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Esci);
    EXPECT_EQ(e.codErr, -7000);
    EXPECT_EQ(e.testoErr, u"Errore durante la cancellazione dei loc test. movim. (Prob. durante il loc iniz.)"_s);
    // 102 released first (going back), then 101 found another's: left as it is.
    EXPECT_EQ(blocchi(), (QStringList{lock(101, u"VERDI"_s), lock(103, u"BIANCHI"_s)}));
}

TEST_P(Elenco, ConUnaTransazioneApertaNonChiedeNullaEEsce)
{
    inUsoDa(102, u"BIANCHI"_s);
    Comune::IniziaTrans();
    const auto e = elenca();
    Comune::ConfermaTrans();

    EXPECT_EQ(e.esito, Ripristino::EsitoElencoMov::Esci);
    EXPECT_TRUE(Messaggi::mostrati().isEmpty());
    EXPECT_EQ(blocchi(), (QStringList{lock(102, u"BIANCHI"_s)}));
}

// ---- the revaluation run ----

template <class P>
class RivalutaCon : public ElencoCon<P> {
protected:
    // The invoice locked by the restore, its movements listed; then the revaluation.
    void SetUp() override
    {
        ElencoCon<P>::SetUp();
        int modo = -1;
        QString utente, gestione = u"2"_s, varie;
        ASSERT_EQ(Comune::BloccaDoc(u"0"_s, u"F"_s, kAnno, kFattura, modo, false, m_lockFat, u"La fattura"_s, utente,
                                    gestione, varie),
                  Comune::EsitoBlocco::Preso);
    }
    void TearDown() override
    {
        giacenze.fine();
        ElencoCon<P>::TearDown();
    }
    void rivaluta()
    {
        const auto e = this->elenca();
        ASSERT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
        m_lista = e.lista;
        prima();
        giacenze.inizio(this->db, this->chiave);
        const QString tes = this->apriTestata();
        const QString righe = this->apriRigheFattura();
        if (inTransazione)
            Comune::IniziaTrans();
        this->rival.DisAggFattura(*this->rec, m_lockFat, m_lista, false, tes, righe, numErrori, errori);
        if (inTransazione && numErrori != 0) {
            // What the restore does when its invoice failed: everything back, nothing locked.
            Comune::AnnullaTrans();
            this->rival.RilasciaMovDdt(*this->rec, m_lista);
        } else if (inTransazione) {
            Comune::ConfermaTrans();
        }
    }
    // The first movement cannot reach the working tables.
    void copiaImpossibile()
    {
        this->esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, TipoProv, "
                     "AnnoRifProv, NumRifProv, RigaRifProv) VALUES (2025, 101, 1, 1, 'TAS-8', 5, 5, 'D', 2025, 50, 1)"_s);
        inserimentiImpossibili(u"MovMagDettApp"_s);
    }
    // Every insert into `tabella` fails from now on.
    void inserimentiImpossibili(const QString &tabella)
    {
        if (this->motore() == Motore::SQLite) {
            this->esegui(u"CREATE TRIGGER guasto_prova BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); "
                         "END"_s.arg(tabella));
        } else {
            this->esegui(u"CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                         "'guasto'; END $$"_s);
            this->esegui(u"CREATE TRIGGER guasto_prova BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                         "guasto_prova()"_s.arg(tabella));
        }
        this->db.DimenticaSchema(this->chiave);
    }
    // What the test does between the listing and the revaluation.
    std::function<void()> prima = [] {};
    // The revaluation runs inside the restore's transaction of the invoice.
    bool inTransazione = false;

    QString m_lockFat, m_lista;
    prova::ControlloGiacenze giacenze;  // the revaluation keeps the stock totals equal to the posted lines
    int16_t numErrori = -1;
    QString errori;
};

using Rivaluta = RivalutaCon<Motore>;

TEST_P(Rivaluta, SenzaArticoliDiMagazzinoNonFaNullaELiberaIMovimenti)
{
    esegui(u"UPDATE Articoli SET ArtMag = 'N' WHERE Articolo = 'TAS-8'"_s);
    esegui(u"UPDATE FatDett SET TipoRiga = 'D' WHERE Anno = 2025 AND NumRif = 90 AND RigLiv = 1"_s);
    rivaluta();
    EXPECT_EQ(numErrori, 0);
    EXPECT_TRUE(errori.isEmpty());
    // The invoice's own lock belongs to the restore and is untouched.
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi 0"_s}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp"_s).toInt(), 0);
}

TEST_P(Rivaluta, UnBloccoSparitoDopoLElencoFermaLaRivalutazioneSenzaToccareIlMovimento)
{
    prima = [this] { esegui(u"DELETE FROM LockGest WHERE Tipo = 'M' AND NumReg = 101"_s); };
    rivaluta();
    EXPECT_EQ(numErrori, 1);
    EXPECT_EQ(errori, u"Errore n°0 : Errore nella riapertura del recordset di lock, Movimento n.rif 101 anno 2025 in uso da "
                      " :  in Aggiornamento dei movimenti di magazzino delle bolle collegate di StFat\r\n"_s);
    // The invoice marked as revaluing; the movements after the stop released, none copied.
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi C"_s}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp"_s).toInt(), 0);
}

TEST_P(Rivaluta, UnBloccoPassatoAdAltriNominaLUtente)
{
    prima = [this] { esegui(u"UPDATE LockGest SET Utente = 'BIANCHI' WHERE Tipo = 'M' AND NumReg = 101"_s); };
    rivaluta();
    EXPECT_EQ(numErrori, 1);
    EXPECT_TRUE(errori.contains(u"Movimento n.rif 101 anno 2025 in uso da BIANCHI : "_s)) << errori.toStdString();
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi C"_s, lock(101, u"BIANCHI"_s)}));
}

TEST_P(Rivaluta, UnaCopiaNonRiuscitaTieneIlBloccoDelMovimentoELiberaGliAltri)
{
    copiaImpossibile();
    rivaluta();

    EXPECT_EQ(numErrori, 1) << errori.toStdString();
    EXPECT_TRUE(errori.contains(u"Movimento n.rif 101 anno 2025"_s)) << errori.toStdString();
    EXPECT_TRUE(errori.endsWith(u" in Aggiornamento dei movimenti di magazzino delle bolle collegate di StFat\r\n"_s))
        << errori.toStdString();
    // Movement 101 keeps its lock row (its state tells how far it came), 102 and 103 are free;
    // the archive movement is untouched.
    const QStringList b = blocchi();
    ASSERT_EQ(b.size(), 2) << b.join(u'|').toStdString();
    EXPECT_EQ(b.at(0), u"F 2025 90 Rossi C"_s);
    EXPECT_TRUE(b.at(1).startsWith(u"M 2025 101 Rossi"_s)) << b.at(1).toStdString();
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE NumReg = 101"_s).toInt(), 1);
}

TEST_P(Rivaluta, NellaTransazioneDelRipristinoUnFallimentoSiAnnullaTuttoESiLiberaOgniMovimento)
{
    copiaImpossibile();
    inTransazione = true;
    rivaluta();

    EXPECT_EQ(numErrori, 1) << errori.toStdString();
    EXPECT_TRUE(Messaggi::mostrati().isEmpty());
    // The invoice's state mark went with the rollback; no movement stays locked.
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi 0"_s}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE NumReg = 101"_s).toInt(), 1);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp"_s).toInt(), 0);
}

TEST_P(Rivaluta, UnMovimentoRiaggiornatoSenzaISuoiLottiTieneIlBloccoEILotti)
{
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, ValUnitario, ValTotale, "
           "ValLire, ValEuro, FlagStato, TipoProv, AnnoRifProv, NumRifProv, RigaRifProv, ValUnitDocOrig, ValTotDocOrig) "
           "VALUES (2025, 101, 1, 1, 'TAS-8', 10, 10, 9, 90, 174264, 90, '0', 'D', 2025, 50, 1, 10, 100)"_s);
    esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, "
           "Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, 101, 1, 'TAS-8', '', '', '', 'L-7', 1, 10, 'S')"_s);
    // The lot cannot reach the archive again once the movement's rows were deleted there.
    prima = [this] { inserimentiImpossibili(u"MovMagRintraccia"_s); };

    rivaluta();

    EXPECT_EQ(numErrori, 1) << errori.toStdString();
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE NumReg = 101"_s).toInt(), 1);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp WHERE NumReg = 101"_s).toInt(), 0);
    // The working lot is the only copy: it stays, and so does the lock row with the step reached.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagRintracciaApp WHERE NumReg = 101"_s).toInt(), 1);
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi C"_s, lock(101, u"Rossi"_s, u"3"_s)}));
}

TEST_P(Rivaluta, RilasciareLElencoLiberaIMovimentiDelloStessoUtenteENonQuelliDiAltri)
{
    inUsoDa(103, u"ROSSI"_s);  // left from an earlier run, taken as ours
    const auto e = elenca();
    ASSERT_EQ(e.esito, Ripristino::EsitoElencoMov::Bloccati);
    esegui(u"UPDATE LockGest SET Utente = 'VERDI' WHERE Tipo = 'M' AND NumReg = 102"_s);

    this->rival.RilasciaMovDdt(*rec, e.lista);

    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi 0"_s, lock(102, u"VERDI"_s)}));
}

// ---- the whole revaluation, once the posting engine copies, un-posts and posts ----

// Movement 101 of delivery note 50 carries the invoice's values (9 a unit, rate 1.2); it saved
// its own (10 a unit, 100 in all, rate of the case).
struct CasoIntero {
    const char *nome;
    bool inTransazione;
    double cambioDocOrig;
    double cambioAtteso;
};
const CasoIntero kInteri[] = {
    {"IlMovimentoRiprendeValoriECambioDellaBolla", false, 1.5, 1.5},
    {"DentroLaTransazioneDelRipristinoLoStesso", true, 1.5, 1.5},
    {"UnMovimentoSenzaCambioSalvatoTieneIlSuo", false, 0, 1.2},
};

using InteroP = RivalutaCon<std::tuple<Motore, CasoIntero>>;

TEST_P(InteroP, IlMovimentoDellaBollaTornaAiSuoiValoriEVieneLiberato)
{
    const CasoIntero &c = std::get<1>(GetParam());
    esegui(u"UPDATE MovMagTes SET Cambio = 1.2, CambioDocOrig = ? WHERE Anno = 2025 AND NumReg = 101"_s,
           {c.cambioDocOrig});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, ValUnitario, ValTotale, "
           "ValLire, ValEuro, FlagStato, TipoProv, AnnoRifProv, NumRifProv, RigaRifProv, ValUnitDocOrig, ValTotDocOrig) "
           "VALUES (2025, 101, 1, 1, 'TAS-8', 10, 10, 9, 90, 174264, 90, '0', 'D', 2025, 50, 1, 10, 100)"_s);
    // The revaluation hands each movement to the posting engine; without it there is nothing to see.
    QString nessunLock;
    const bool motore = Movimenti::CopiaMovInApp(2025, 101, u"MovMagDett"_s, u"MovMagDettApp"_s, u"MovMagLiv"_s,
                                                 u"MovMagLivApp"_s, u"MovMagMatr"_s, u"MovMagMatrApp"_s,
                                                 u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s, 0, false, nessunLock);
    for (const char *t : {"MovMagDettApp", "MovMagLivApp", "MovMagMatrApp", "MovMagRintracciaApp"})
        esegui(u"DELETE FROM %1 WHERE Anno = 2025 AND NumReg = 101"_s.arg(QLatin1String(t)));
    // The probe's own lock row (state "1", a copy made) goes with its copy: left there it would
    // stand for a stopped run, which the listing refuses to take over.
    Comune::SbloccaDoc(nullptr, true);
    if (!motore)
        GTEST_SKIP() << "the posting engine does not copy movements into the working tables";

    inTransazione = c.inTransazione;
    rivaluta();

    EXPECT_EQ(numErrori, 0) << errori.toStdString();
    QSqlQuery q = db.EseguiParametri(chiave,
                                     u"SELECT ValUnitario, ValTotale, ValLire, ValEuro, ValUnitDocOrig, ValTotDocOrig "
                                     "FROM MovMagDett WHERE Anno = 2025 AND NumReg = 101 AND RigLiv = 1"_s,
                                     {});
    ASSERT_TRUE(q.next());
    const double atteso[] = {10, 100, 193627, 100, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(Valuta::daVariant(q.value(i)).aDouble(), atteso[i]) << i;
    q.finish();
    EXPECT_DOUBLE_EQ(valore(u"SELECT Cambio FROM MovMagTes WHERE Anno = 2025 AND NumReg = 101"_s).toDouble(),
                     c.cambioAtteso);
    EXPECT_DOUBLE_EQ(valore(u"SELECT CambioDocOrig FROM MovMagTes WHERE Anno = 2025 AND NumReg = 101"_s).toDouble(), 0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp"_s).toInt(), 0);
    EXPECT_EQ(blocchi(), (QStringList{u"F 2025 90 Rossi C"_s}));
}

INSTANTIATE_TEST_SUITE_P(Intero, InteroP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kInteri)),
                         prova::nomeMotoreCaso);

INSTANTIATE_TEST_SUITE_P(Motori, Elenco, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, Rivaluta, prova::motori(), prova::nomeMotore);

// ---- the log ----

using LogAgg = RivalCon<Motore>;

TEST_P(LogAgg, TrentaRighePoiUnSegnoPoiSoloIlConto)
{
    this->rival.ImpostaPassoAgg(u"Passo"_s);
    for (int i = 1; i <= 33; ++i)
        this->rival.LogErrAggFat(i, u"errore %1"_s.arg(i));
    const QString &log = this->rival.ErroriAgg();
    EXPECT_EQ(this->rival.NumErroriAgg(), 33);
    EXPECT_EQ(log.count(u"\r\n"_s), 30);
    EXPECT_TRUE(log.startsWith(u"Errore n°1 : errore 1 in Passo di StFat\r\n"_s));
    EXPECT_TRUE(log.endsWith(u"Errore n°30 : errore 30 in Passo di StFat\r\n.............."_s));
}

// Each revaluation keeps its own log and step: a second one, run meanwhile, starts clean and
// leaves the first as it was.
TEST_P(LogAgg, DueRivalutazioniNonSiMescolano)
{
    this->rival.ImpostaPassoAgg(u"Prima"_s);
    this->rival.LogErrAggFat(1, u"uno"_s);
    Ripristino::Rivalutazione altra;
    EXPECT_EQ(altra.NumErroriAgg(), 0);
    altra.LogErrAggFat(2, u"due"_s);
    EXPECT_EQ(altra.ErroriAgg(), u"Errore n°2 : due in  di StFat\r\n"_s);
    EXPECT_EQ(this->rival.NumErroriAgg(), 1);
    EXPECT_EQ(this->rival.ErroriAgg(), u"Errore n°1 : uno in Prima di StFat\r\n"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, LogAgg, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace rivalddttest
}  // namespace provarival
