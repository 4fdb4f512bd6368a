#pragma once
// Fixture of the calculation tests that read the company database: the demo company of a leap
// year on each engine, its menu variables in a fake menu, the calculation settings read from
// both as the program reads them at start.
#include "ProvaCalc.h"
#include "calc/CalcoliImpostazioni.h"
#include "shell/Impostazioni.h"
#include "calc/CalcoliValute.h"
#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"
#include "support/Stampa.h"

#include <QSqlQuery>

namespace provacalc {

class DittaDb : public prova::SuMotori {
protected:
    // The demo company's working date: inside its March promotion, in a leap year.
    static QDate oggi() { return QDate(2024, 3, 15); }

    void SetUp() override
    {
        stato().motore = motore();
        const Esito<QString> aperta = db.ApriDb(copiaDellaDitta(motore()));
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        chiave = *aperta;
        const auto variabili = DittaDemo::variabiliDitta(oggi());
        for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
            menu.impostaVar(it.key(), it.value());
        Calcoli::DimenticaTabelleArrot();
        leggiImpostazioni();
    }
    void TearDown() override
    {
        stato().gestDb = nullptr;
        stato().gsKeyDb.clear();
        stato().menu = nullptr;
        Calcoli::DimenticaTabelleArrot();
        db.ChiudiDb(chiave);
        prova::SuMotori::TearDown();
    }

    // A fresh copy of the demo company (see ProvaCalcDb.cpp).
    static QString copiaDellaDitta(Motore m);

    Comune::DbDitta ditta() { return Comune::DbDitta{db, chiave, &menu}; }
    // The company settings and program parameters, read as the program's start reads them.
    void leggiImpostazioni()
    {
        stato().gestDb = &db;
        stato().gsKeyDb = chiave;
        stato().menu = &menu;
        ::Impostazioni::ImpParametri();
    }

    void esegui(const QString &sql, const QVariantList &valori = {}) { db.EseguiParametri(chiave, sql, valori).finish(); }
    QVariant valore(const QString &sql, const QVariantList &valori = {})
    {
        QSqlQuery q = db.EseguiParametri(chiave, sql, valori);
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }

    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    Impostazioni impostazioniPrima;  // puts the calculation settings back
};

}  // namespace provacalc
