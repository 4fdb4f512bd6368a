// The walk of a document's rows a block at a time by their key, on each engine: a later walk over
// the same rows, however its statement names them, takes the ends of its ranges from the first
// one while a StessiIntervalli lives, and still meets every row once; a walk over other rows, or
// after a first walk stopped early, reads its own.
#include "ProvaComune.h"
#include "common/IntervalliChiave.h"
#include "suite/core/Piani.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class IntervalliChiave : public prova_comune::DittaProva {
protected:
    void SetUp() override
    {
        prova_comune::DittaProva::SetUp();
        // Invoice 1: 25 serials on two lines; invoice 2: 3.
        for (int i = 1; i <= 25; ++i)
            esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2025, 1, ?, ?, 'S')"_s,
                   {i <= 12 ? 1 : 2, u"M%1"_s.arg(i, 2, 10, QLatin1Char('0'))});
        for (int i = 1; i <= 3; ++i)
            esegui(u"INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (2025, 2, 1, ?, 'S')"_s,
                   {u"N%1"_s.arg(i)});
    }

    struct Giro {
        QString tabella, dove;
        QStringList chiave;
        QVariantList valori;
        int righe = 10;
    };
    struct Esito {
        std::vector<int> righePerBlocco;  // the rows of each range, counted
        qint64 istruzioniProprie = 0;      // statements other than the counts
    };
    // Walks `g` to the end (or, with `fermaAlPrimo`, stops after the first range), counting each
    // range's rows.
    Esito gira(const Giro &g, bool fermaAlPrimo = false)
    {
        Esito e;
        const qint64 prima = GestDb::IstruzioniEseguite();
        Comune::PerIntervalliDiChiave(
            a->ditta(), g.tabella, g.dove, g.valori, g.chiave, g.righe,
            [&](const Comune::IntervalloChiave &r) {
                QVariantList par = g.valori;
                const QString sql = u"SELECT COUNT(*) FROM "_s + g.tabella + u" WHERE "_s + g.dove + r.condizione(g.chiave, par);
                e.righePerBlocco.push_back(conta(sql, par));
                return !fermaAlPrimo;
            },
            {});
        e.istruzioniProprie = GestDb::IstruzioniEseguite() - prima - static_cast<qint64>(e.righePerBlocco.size());
        return e;
    }
    Giro primo() const
    {
        return {u"FatMatrApp"_s, u"Anno = ? AND NumRif = ?"_s, {u"RigLiv"_s, u"Matricola"_s}, {2025, 1}};
    }
};

TEST_P(IntervalliChiave, UnGiroSulleStesseRigheRiprendeLeFiniDelPrimo)
{
    const ::Motore m = motore();
    struct Caso {
        const char *nome;
        Giro giro;
        bool primoInterrotto;
        bool riprese;
        std::vector<int> righe;
    };
    const Caso casi[] = {
        {"con un alias e i nomi tra virgolette",
         {u"\"fatmatrapp\" w"_s, u"w.Anno = ? AND w.NumRif = ?"_s, {u"w.\"rigliv\""_s, u"w.\"matricola\""_s}, {2025, 1}},
         false, true, {10, 10, 5}},
        {"con l'indice della chiave nominato",
         {Piani::PerChiave(m, u"FatMatrApp"_s, u"a"_s), u"a.Anno = ? AND a.NumRif = ?"_s, {u"a.RigLiv"_s, u"a.Matricola"_s}, {2025, 1}},
         false, true, {10, 10, 5}},
        {"di un'altra fattura",
         {u"FatMatrApp"_s, u"Anno = ? AND NumRif = ?"_s, {u"RigLiv"_s, u"Matricola"_s}, {2025, 2}},
         false, false, {3}},
        {"a blocchi di un'altra misura",
         {u"FatMatrApp"_s, u"Anno = ? AND NumRif = ?"_s, {u"RigLiv"_s, u"Matricola"_s}, {2025, 1}, 7},
         false, false, {7, 7, 7, 4}},
        {"con un'altra condizione",
         {u"FatMatrApp"_s, u"Anno = ? AND NumRif = ? AND RigLiv > 1"_s, {u"RigLiv"_s, u"Matricola"_s}, {2025, 1}},
         false, false, {10, 3}},
        {"dopo un primo giro interrotto",
         {u"FatMatrApp"_s, u"Anno = ? AND NumRif = ?"_s, {u"RigLiv"_s, u"Matricola"_s}, {2025, 1}},
         true, false, {10, 10, 5}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Comune::StessiIntervalli stessi;
        const Esito primoGiro = gira(primo(), c.primoInterrotto);
        EXPECT_GT(primoGiro.istruzioniProprie, 0);
        const Esito e = gira(c.giro);
        EXPECT_EQ(e.righePerBlocco, c.righe);
        if (c.riprese)
            EXPECT_EQ(e.istruzioniProprie, 0);
        else
            EXPECT_GT(e.istruzioniProprie, 0);
    }
    // Once it is gone, every walk reads its own ends again.
    EXPECT_GT(gira(primo()).istruzioniProprie, 0);
    EXPECT_GT(gira(primo()).istruzioniProprie, 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, IntervalliChiave, prova::motori(), prova::nomeMotore);

}  // namespace
