#pragma once
// Fixtures of the common-services tests: a company database with the whole schema on each
// engine, opened through GestDb for one or two "programs" (each with its own menu and user),
// with the program-wide state put back after the test.
#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/Domande.h"
#include "support/DbProva.h"
#include "support/Risposte.h"
#include "support/Stampa.h"

#include <QSqlQuery>
#include <memory>

namespace prova_comune {

using prova::Risposte;

// One program on the company database: its own connection and menu (user, terminal).
struct Programma {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    Comune::DbDitta ditta() { return Comune::DbDitta{db, chiave, &menu}; }
};

class DittaProva : public prova::SuMotori {
protected:
    void SetUp() override
    {
        apriDbDitta();
        stato().motore = motore();
        a = apriProgramma(QStringLiteral("ROSSI"), QStringLiteral("PC01"));
        stato().gestDb = &a->db;
        stato().gsKeyDb = a->chiave;
        stato().menu = &a->menu;
    }
    void TearDown() override
    {
        b.reset();
        a.reset();
        prova::SuMotori::TearDown();
    }

    std::unique_ptr<Programma> apriProgramma(const QString &utente, const QString &terminale)
    {
        auto p = std::make_unique<Programma>();
        p->chiave = apriCon(p->db);
        p->menu.impostaUtente(utente);
        p->menu.impostaTerminale(terminale);
        return p;
    }
    // The second program ("BIANCHI" on "PC02").
    Programma &secondo()
    {
        if (!b)
            b = apriProgramma(QStringLiteral("BIANCHI"), QStringLiteral("PC02"));
        return *b;
    }

    QVariant valore(const QString &sql, const QVariantList &par = {})
    {
        QSqlQuery q = a->db.EseguiParametri(a->chiave, sql, par);
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    int conta(const QString &sql, const QVariantList &par = {}) { return valore(sql, par).toInt(); }
    void esegui(const QString &sql, const QVariantList &par = {}) { a->db.EseguiParametri(a->chiave, sql, par); }

    std::unique_ptr<Programma> a, b;
};

}  // namespace prova_comune
