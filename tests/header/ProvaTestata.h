#pragma once
// Fixture of the header window tests: the demo company on the test's engine, its company
// variables in a fake menu, the program's state pointing at both, the message box answered by a
// script and recorded; header windows opened as the shell opens them (kind set, then loaded).
#include "header/FattTest.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"

#include <QDate>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <deque>
#include <memory>

namespace provatestata {

class TestataDb : public prova::SuMotori {
protected:
    // The working date of the tests: in the demo company's year, after its invoices.
    static QDate oggi() { return QDate(2025, 3, 14); }

    void SetUp() override;
    void TearDown() override;

    // A header window of the kind, loaded, shown and (unless told) the active window; nullptr when
    // the load failed.
    frmFattTest *apri(const QString &tipo, bool attendiAttiva = true);

    // A header window of the kind showing the stored invoice (2025, numRif), found as a clerk
    // finds it (key typed, "Ricerca"); the messages of the search are forgotten.
    frmFattTest *mostraFattura(const QString &tipo, int numRif);
    // A blank invoice of the kind being inserted (reference number 0 typed, "Ricerca").
    frmFattTest *nuovaFattura(const QString &tipo);

    // Messages shown since the last call, then forgotten.
    QStringList messaggi();

    // The first value of the first row.
    QVariant valore(const QString &sql, const QVariantList &par = {});
    void esegui(const QString &sql, const QVariantList &par = {});

    // Types into box txt(indice) as the user does (focus, select all, keys).
    void digita(frmFattTest &w, int indice, const QString &testo);
    // Clicks the toolbar button of the key.
    void premi(frmFattTest &w, const QString &chiave);

    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    // Answers of the next messages, in order; when empty a message answers 1.
    std::deque<int> risposte;

private:
    QList<QPointer<frmFattTest>> m_finestre;
    QStringList m_testi;
};

}  // namespace provatestata
