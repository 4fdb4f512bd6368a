#pragma once
// Fixture of the tests of the cost, price-list, supplier and discharge-value routines of the
// movement engine: the demo company on each engine, its company variables in a fake menu, a test
// article "PRV-ART" (no levels, markup 10 %, sales VAT 22 %) and "PRV-LIV" (sizes and colours,
// prices by size), a test causal "PRVC" whose flags each test sets, and helpers that write a
// movement and open its header, line and cost result sets as the line-posting step opens them.
#include "calc/CalcoliImpostazioni.h"
#include "shell/Impostazioni.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "demo/DittaDemo.h"
#include "posting/Movimenti.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"
#include "support/DittaMotori.h"
#include "support/StatoProva.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <tuple>

namespace provacosti {

inline const QString kArt = QStringLiteral("PRV-ART");
inline const QString kArtLiv = QStringLiteral("PRV-LIV");
inline const QString kVuoto = QStringLiteral("~ç~");
constexpr int kAnno = 2024;
constexpr int kNumReg = 9001;

// A case of a table printed by its name (a failure shows it instead of the case's bytes); the
// test files bring it into their own namespace with a using-declaration.
template <class T>
    requires requires(const T &caso) { caso.nome; }
void PrintTo(const T &caso, std::ostream *os)
{
    *os << caso.nome;
}

// The causal's flags (codes as the MagCausali columns hold them).
struct Causale {
    const char *carScar = "C", *segno = "+", *tipoMov = "N", *medioPon = "S", *costoUlt = "S", *medioCar = "S",
               *acqVen = "A", *ripart = "N", *progr = "0";
};

// The movement: its header's date and expenses and one line.
struct Movimento {
    QDate data = QDate(kAnno, 3, 15);
    double importoSpese = 0;
    double qta = 4, qtaAggMag = 4, valUnitario = 6, valTotale = 24;
    QString listDaAgg, listDaAggClie;
    QString moneta = QStringLiteral("Euro");
};

template <class P>
class CostiCon : public ::testing::TestWithParam<P> {
protected:
    static QDate oggi() { return QDate(kAnno, 3, 15); }
    virtual Motore motore() const = 0;

    prova::StatoProprio statoProprio;  // first: every other member lives on this test's state

    void SetUp() override
    {
        stato().motore = motore();
        const Esito<QString> aperta = db.ApriDb(prova::copiaDittaDemo(motore(), oggi()));
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        chiave = *aperta;
        stato().gestDb = &db;
        stato().gsKeyDb = chiave;
        stato().menu = &menu;
        const auto variabili = DittaDemo::variabiliDitta(oggi());
        for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
            menu.impostaVar(it.key(), it.value());
        Calcoli::DimenticaTabelleArrot();
        Impostazioni::ImpParametri();  // the settings as the program reads them at start
        stato().giNumDecGestEuro = 4;  // the demo's unit-value decimals (Monete.NumDecGest)
        stato().giNumDecGestLire = 0;
        m_risponditore = Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        Messaggi::azzeraMostrati();

        esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, Maggior, "
                              "FlagLivLis) VALUES (?, 'Articolo di prova dei costi', 'S', 'PZ', '22', 10, 0)"),
               {kArt});
        esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, Maggior, "
                              "FlagLivLis, LivGruppo1, LivGruppo2) VALUES (?, 'Articolo a livelli di prova', 'S', 'PZ', "
                              "'22', 0, 1, 'TAGLIE', 'COLORI')"),
               {kArtLiv});
        esegui(QStringLiteral("INSERT INTO MagCausali (MagCausale, Descrizione, TipoMov, CarScar, Segno, Prov, Dest) "
                              "VALUES ('PRVC', 'Causale di prova', 'N', 'C', '+', 'F', 'M')"));
    }
    void TearDown() override
    {
        rec.reset();
        Messaggi::impostaRisponditore(m_risponditore);
        Calcoli::DimenticaTabelleArrot();
        db.ChiudiDb(chiave);
    }

    void esegui(const QString &sql, const QVariantList &valori = {}) { prova::esegui(db, chiave, sql, valori); }
    QVariant valore(const QString &sql, const QVariantList &valori = {}) { return prova::valore(db, chiave, sql, valori); }
    int conta(const QString &sql, const QVariantList &valori = {}) { return valore(sql, valori).toInt(); }

    void causale(const Causale &c)
    {
        esegui(QStringLiteral("UPDATE MagCausali SET CarScar = ?, Segno = ?, TipoMov = ?, AggMedioPon = ?, "
                              "AggCostoUlt = ?, AggMedioCar = ?, AcqVen = ?, RipartSpese = ?, QualeProgrQta = ? "
                              "WHERE MagCausale = 'PRVC'"),
               {QString::fromUtf8(c.carScar), QString::fromUtf8(c.segno), QString::fromUtf8(c.tipoMov),
                QString::fromUtf8(c.medioPon), QString::fromUtf8(c.costoUlt), QString::fromUtf8(c.medioCar),
                QString::fromUtf8(c.acqVen), QString::fromUtf8(c.ripart), QString::fromUtf8(c.progr)});
    }

    // The movement 2024/9001 of the supplier 40.01.0001 with one detail line of `articolo`.
    void movimento(const Movimento &m, const QString &articolo = kArt)
    {
        esegui(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, "
                              "Moneta, Cambio, ImportoSpese, GruppoCliFor, MastroCliFor, ContoCliFor) VALUES "
                              "(?, ?, 'PRVC', ?, '', '01', ?, 1, ?, '40', '01', '0001')"),
               {kAnno, kNumReg, m.data, m.moneta, m.importoSpese});
        esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, Qta, QtaAggMag, UM, ValUnitario, "
                              "ValTotale, ValLire, ValEuro, ListDaAgg, ListDaAggClie) VALUES (?, ?, 1, ?, ?, ?, 'PZ', ?, "
                              "?, ?, ?, ?, ?)"),
               {kAnno, kNumReg, articolo, m.qta, m.qtaAggMag, m.valUnitario, m.valTotale,
                Calcoli::ConvEuroLira(m.valTotale, false, true), m.valTotale, m.listDaAgg, m.listDaAggClie});
    }
    // A level row of the movement's line.
    void rigaLivello(const QString &l1, const QString &l2, double qtaAggMag, double valUnitario, double valScarico = 0)
    {
        esegui(QStringLiteral("INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, UM, "
                              "ValUnitario, ValTotale, ValScarico, ValScaricoLire) VALUES (?, ?, 1, ?, ?, ?, ?, 'PZ', ?, "
                              "?, ?, ?)"),
               {kAnno, kNumReg, l1, l2, qtaAggMag, qtaAggMag, valUnitario, qtaAggMag * valUnitario, valScarico,
                Calcoli::ConvEuroLira(valScarico, false, true, 0)});
    }
    // The article's stock in warehouse 01 (on hand after the line).
    void giacenza(double qta, const QString &articolo = kArt, const QString &l1 = kVuoto)
    {
        esegui(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, "
                              "QtaCarico, QtaScarico) VALUES (?, '01', ?, ?, ?, ?, 0, 0)"),
               {kAnno, articolo, l1, kVuoto, qta});
    }

    // The header, line and cost result sets as the line-posting step opens them.
    void apri(const QString &tipoRighe = QStringLiteral("D"), const QString &livello1 = kVuoto)
    {
        rec = std::make_unique<GestRec>();
        chiaveTes = rec->ApriRec(db, chiave, QString(),
                                 QStringLiteral("SELECT MovMagTes.*, MagCausali.* FROM MovMagTes INNER JOIN MagCausali "
                                                "ON MovMagTes.MagCausale = MagCausali.MagCausale WHERE MovMagTes.Anno = %1 "
                                                "AND MovMagTes.NumReg = %2")
                                     .arg(kAnno)
                                     .arg(kNumReg));
        const bool livelli = tipoRighe == u"L";
        chiaveRighe = rec->ApriRec(
            db, chiave, QString(),
            livelli ? QStringLiteral("SELECT MovMagLiv.*, MovMagDett.Articolo, MovMagDett.Qta, "
                                     "MovMagDett.ValTotale, MovMagDett.ListDaAgg, MovMagDett.ListDaAggClie, "
                                     "Articoli.FlagLivLis FROM (MovMagLiv INNER JOIN MovMagDett ON MovMagLiv.Anno = "
                                     "MovMagDett.Anno AND MovMagLiv.NumReg = MovMagDett.NumReg AND MovMagLiv.RigLiv = "
                                     "MovMagDett.RigLiv) INNER JOIN Articoli ON MovMagDett.Articolo = Articoli.Articolo "
                                     "WHERE MovMagLiv.Anno = %1 AND MovMagLiv.NumReg = %2")
                                  .arg(kAnno)
                                  .arg(kNumReg)
                    : QStringLiteral("SELECT MovMagDett.*, Articoli.FlagLivLis FROM MovMagDett INNER JOIN Articoli ON "
                                     "MovMagDett.Articolo = Articoli.Articolo WHERE MovMagDett.Anno = %1 AND "
                                     "MovMagDett.NumReg = %2")
                          .arg(kAnno)
                          .arg(kNumReg));
        tabRighe = livelli ? QStringLiteral("MovMagLiv") : QStringLiteral("MovMagDett");
        const QString articolo = rec->LeggiCampoRec(chiaveRighe, QStringLiteral("Articolo")).toString();
        chiaveCosti = rec->ApriRec(db, chiave, QString(),
                                   QStringLiteral("SELECT * FROM ArticoliCosti WHERE Anno = %1 AND Articolo = %2 AND "
                                                  "Livello1 = %3 AND Livello2 = %4")
                                       .arg(kAnno)
                                       .arg(Funzioni::ValSql(articolo, Funzioni::TipoDato::Testo),
                                            Funzioni::ValSql(livello1, Funzioni::TipoDato::Testo),
                                            Funzioni::ValSql(kVuoto, Funzioni::TipoDato::Testo)));
    }

    // The line values the line-posting step prepares.
    void valoriRiga(double q, double unitEuro, double valEuro)
    {
        Movimenti::ValoriRigaMov &v = valori;
        v = {};
        v.mdQtaAggMag = q;
        v.mdValEuro = valEuro;
        v.mdValLire = Calcoli::ConvEuroLira(valEuro, false, true);
        v.mdValUnitEuro = unitEuro;
        v.mdValUnitLire = Calcoli::ConvEuroLira(unitEuro, false, true, 0);
    }

    // AggArtCosti on the line opened by apri(), with the line values prepared; the result sets are
    // closed afterwards, as the line-posting step closes them.
    void aggArtCosti(const QString &oper, const QString &tipoRighe, double varGiac, int segnoMedio, double q,
                     double unitEuro, double valEuro, double totMov = 0, const QString &modoSpese = QString(),
                     double qtaInizPrec = 0, double valInizPrec = 0, double valInizLirePrec = 0)
    {
        valoriRiga(q, unitEuro, valEuro);
        valori.mdQtaInizPrec = qtaInizPrec;
        valori.mdValInizPrec = valInizPrec;
        valori.mdValInizLirePrec = valInizLirePrec;
        QString modo = modoSpese;
        Movimenti::AggArtCosti(oper, *rec, chiaveTes, chiaveRighe, tipoRighe, tabRighe, chiaveCosti, varGiac,
                               static_cast<int16_t>(segnoMedio), totMov, modo, valori);
        rec.reset();
    }

    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    Movimenti::ValoriRigaMov valori;  // the line values the line-posting step would prepare
    std::unique_ptr<GestRec> rec;
    QString chiaveTes, chiaveRighe, chiaveCosti, tabRighe;
    Messaggi::Risponditore m_risponditore;
};

// Engine only.
class CostiDb : public CostiCon<Motore> {
protected:
    Motore motore() const override { return GetParam(); }
};

// Engine and a case of a table.
template <class C>
class CostiCasi : public CostiCon<std::tuple<Motore, C>> {
protected:
    Motore motore() const override { return std::get<0>(this->GetParam()); }
    const C &caso() const { return std::get<1>(this->GetParam()); }
};

}  // namespace provacosti
