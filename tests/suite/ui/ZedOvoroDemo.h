#pragma once
// The demo company for the help-service tests: one database per engine for the whole test
// program (it takes a while to fill), and a fixture that opens it with the service on it.
#include "ProveUi.h"

#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "suite/core/Connessione.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace prova_zed {

inline QString sorgenteDemo(Motore m)
{
    static std::map<Motore, QString> sorgenti;
    auto it = sorgenti.find(m);
    if (it != sorgenti.end())
        return it->second;
    const QString s = prova::nuovaSorgente(m);
    const QString nome = prova::nuovoNomeConnessione();
    {
        QSqlDatabase db = Connessione::apri(nome, s, true);
        Schema::crea(db);
        DittaDemo::crea(db, QDate(2026, 6, 15));
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    sorgenti[m] = s;
    return s;
}

class DemoZed : public ::testing::TestWithParam<Motore> {
protected:
    void SetUp() override
    {
        stato().motore = GetParam();
        const Esito<QString> aperta = db.ApriDb(sorgenteDemo(GetParam()));
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        k = *aperta;
        menu.impostaVar(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
        menu.impostaVar(QStringLiteral("Ditta.CodLira"), QStringLiteral("L."));
        menu.impostaVar(QStringLiteral("Ditta.CambioLiraEuro"), QStringLiteral("1936,27"));
        z.Inizializza(nullptr, &menu, &db, k, Qt::white, Qt::red, QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    }
    void TearDown() override
    {
        ZedOvoroDb::primaDiMostrare() = nullptr;
        db.ChiudiDb(k);
    }

    // The first row of a query (its columns), or nothing.
    QVariantList primaRiga(const QString &sql, const QVariantList &par = {})
    {
        QSqlQuery q = db.EseguiParametri(k, sql, par);
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
        q.finish();
        return r;
    }

    prova::StatoProprio statoProprio;
    GestDb db;
    QString k;
    MenuClientFinto menu;
    ZedOvoroDb z;
};

}  // namespace prova_zed
