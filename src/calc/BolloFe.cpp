/*
 * Turns the footer's stamp-duty flag and amount into two column values and stores them by update,
 * then insert. The verifying entry point delegates to the plain write inside its own transaction.
 */
#include "calc/BolloFe.h"

#include "calc/ServiziPiede.h"
#include "common/FatturaPresente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Valuta.h"

#include <cmath>

namespace BolloFe {

void AggBolloFe(const Comune::DbDitta &ditta, int anno, qint32 numRif, const QString &bolli, double importo,
                QString *impronta)
{
    Transazione t(ditta.db, ditta.chiave);
    // Runs inside the transaction, before the write, so a refusal here leaves FatTestFe untouched.
    Comune::VerificaFattura(ditta, anno, numRif, impronta);
    ScriviBolloFe(ditta, anno, numRif, bolli, importo);
    t.conferma();
}

void ScriviBolloFe(const Comune::DbDitta &ditta, int anno, qint32 numRif, const QString &bolli, double importo)
{
    // Both conditions must hold: " s " with -2.00 gives "SI" and 2.00, while "S" with 0 gives the
    // blank and Null pair.
    const bool bollo = Funzioni::UgualeTesto(bolli.trimmed(), u"S") && ConfrValArrot(importo, 0.0, -8) != 0;
    const QVariant numero = bollo ? QVariant(QStringLiteral("SI")) : QVariant(QStringLiteral(""));
    const QVariant valore = bollo ? QVariant(Valuta::daDouble(std::fabs(importo)).aTestoSql()) : QVariant(QMetaType::fromType<double>());
    Transazione t(ditta.db, ditta.chiave);
    ditta.db.EseguiParametri(ditta.chiave,
                             QStringLiteral("UPDATE FatTestFe SET FENumeroBollo = ?, FEImportoBollo = ? "
                                            "WHERE Anno = ? AND NumRif = ?"),
                             {numero, valore, anno, numRif});
    // Reads the count of the UPDATE just run, so no other statement on this connection may come
    // between.
    if (ditta.db.RigheToccate(ditta.chiave) == 0)
        ditta.db.EseguiParametri(ditta.chiave,
                                 QStringLiteral("INSERT INTO FatTestFe (Anno, NumRif, FENumeroBollo, FEImportoBollo) "
                                                "VALUES (?, ?, ?, ?)"),
                                 {anno, numRif, numero, valore});
    t.conferma();
}

}  // namespace BolloFe
