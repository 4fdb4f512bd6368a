#pragma once
// Shared pieces of the engine tests: a scripted answerer for the engines' questions, a company
// database with the sample tables, and key presses sent to the focused control.
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Domande.h"
#include "support/DbProva.h"
#include "support/Risposte.h"
#include "support/Stampa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

namespace prova_ui {

using prova::Risposte;

// A fresh database of the test's engine with the sample tables, opened through GestDb.
class DbUi : public prova::SuGestDb {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prova::SuGestDb::SetUp());
        stato().motore = motore();
        const QString testo = testoSenzaCaso();
        db.Esegui(k, QStringLiteral("CREATE TABLE Documenti (Tipo %1 NOT NULL, Anno INTEGER NOT NULL, NumRif INTEGER NOT NULL, "
                                    "DataRif DATE, GruppoCli %1, MastroCli %1, ContoCli %1, Descrizione VARCHAR(30), "
                                    "Importo NUMERIC(19,4), Stato %1, NumMovim INTEGER, IdCreazione %1, "
                                    "PRIMARY KEY (Tipo, Anno, NumRif))")
                         .arg(testo));
        db.Esegui(k, QStringLiteral("CREATE TABLE Righe (Anno INTEGER NOT NULL, NumRif INTEGER NOT NULL, RigDet INTEGER NOT NULL, "
                                    "RigLiv INTEGER NOT NULL, Articolo %1, Descrizione VARCHAR(40), Qta NUMERIC(19,4), "
                                    "Prezzo NUMERIC(19,4), GruppoVen %1, MastroVen %1, ContoVen %1, "
                                    "PRIMARY KEY (Anno, NumRif, RigLiv))")
                         .arg(testo));
        db.Esegui(k, QStringLiteral("CREATE TABLE Articoli (Articolo %1 NOT NULL PRIMARY KEY, Descrizione VARCHAR(40), ArtMag %1)")
                         .arg(testo));
        db.Esegui(k, QStringLiteral("CREATE TABLE Spese (Anno INTEGER NOT NULL, NumRif INTEGER NOT NULL, Riga INTEGER NOT NULL, "
                                    "Spesa %1, Importo NUMERIC(19,4), DataScad DATE, PRIMARY KEY (Anno, NumRif, Riga))")
                         .arg(testo));
    }

    void documento(const QString &tipo, int anno, int num, const QString &descr, const QString &stato = QString())
    {
        db.EseguiParametri(k,
                           QStringLiteral("INSERT INTO Documenti (Tipo, Anno, NumRif, DataRif, Descrizione, Importo, Stato, "
                                          "GruppoCli, MastroCli, ContoCli, NumMovim) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                           {tipo, anno, num, QDate(anno, 3, 1), descr, 10.5, stato.isEmpty() ? QVariant() : QVariant(stato),
                            QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("0003"), 77});
    }
    QVariant valore(const QString &sql, const QVariantList &par = {})
    {
        QSqlQuery q = db.EseguiParametri(k, sql, par);
        return q.next() ? q.value(0) : QVariant();
    }
    int conta(const QString &tabella, const QString &dove = QString())
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + (dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove))
            .toInt();
    }
};

// A key pressed on the focused control of the active window (or on `w` when given), as the
// user presses it: the window's key preview sees it first.
inline void tasto(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget *dest = QApplication::focusWidget();
    if (!dest || dest->window() != w->window())
        dest = w;
    QTest::keyClick(dest, key, mod);
}

}  // namespace prova_ui
