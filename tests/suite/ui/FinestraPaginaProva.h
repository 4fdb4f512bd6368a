/*
 * Test code drives the record-page engine `pag` through a real window and then reads back what the
 * engine asked of it. The constructor lays out the boxes, binds each to a column of Documenti and
 * runs the two load steps. After that a bar command goes through `ButtonComando` into the engine,
 * which comes back through `PersPagPri` before an operation and `PersPagDop` after it. Both hooks
 * append to `chiamate` and consult the maps a test fills by operation number, so those maps must
 * be set before the command is given.
 */
#pragma once
// A sample header window on the record-page engine, over the table Documenti: kind "S" (fixed),
// year and number as the key. Its hooks record every call ("P12" before, "D12" after, with the
// outcome after a colon; "D1=2" the state entered) and can be told to refuse or to act.
#include "ProveUi.h"

#include "suite/ui/Barra.h"
#include "suite/ui/ComPag.h"
#include "suite/ui/FinestraBase.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <functional>
#include <map>

namespace prova_ui {

// A header window of its own kind "S": key Tipo (fixed), Anno, NumRif.
class FinestraPagina : public FinestraBase, public GanciPagina {
public:
    // Keeps `db` by reference, so the database object must outlive the window. `lista` may be left
    // null.
    FinestraPagina(GestDb &db, const QString &k, ListaPagina *lista = nullptr) : m_db(db), m_k(k)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        v->addWidget(barra);
        auto *f = new QFormLayout;
        v->addLayout(f);
        for (int i : {5, 10, 20, 30, 40, 60, 80, 110}) {
            txt.imposta(i, new QLineEdit(this));
            f->addRow(QString::number(i), txt(i));
        }
        // The key column Tipo needs a control to be bound to, but its value is fixed at "S", so
        // the box is not shown.
        txt(5)->hide();
        lab.imposta(190, new QLabel(this));
        f->addRow(QStringLiteral("190"), lab(190));
        setWindowTitle(QStringLiteral("Documenti"));

        pag.ImpTabella(QStringLiteral("Documenti"));
        for (int op : {1, 3, 4, 5, 7, 8, 9, 12, 16, 17, 25, 27})
            pag.AbilEvento(op);
        pag.ErroriRiprova(QStringLiteral("3022,3146,"));
        pag.AggCampo(QStringLiteral("Tipo"), txt(5), OpzioniCampo().Chiave(1).KeyFisso(2).Iniziale(QStringLiteral("S")).Dimensione(1));
        pag.AggCampo(QStringLiteral("Anno"), txt(20), OpzioniCampo().Didascalia(QStringLiteral("Anno Riferimento")).Chiave(1).Dimensione(4));
        pag.AggCampo(QStringLiteral("NumRif"), txt(10),
                     OpzioniCampo().Didascalia(QStringLiteral("Numero Riferimento")).Chiave(1).Dimensione(6).Obbligatorio(1).Maschera(QStringLiteral("0")));
        pag.AggCampo(QStringLiteral("DataRif"), txt(30), OpzioniCampo().Didascalia(QStringLiteral("Data Riferimento")).Obbligatorio(-1));
        pag.AggCampo(QStringLiteral("NumMovim"), lab(190), OpzioniCampo().Riferimento(2).Dimensione(-6).Maschera(QStringLiteral("#,###")));
        pag.AggCampo(QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"), txt(80), OpzioniCampo().Didascalia(QStringLiteral("Intestatario")));
        pag.AggCampo(QStringLiteral("Descrizione"), txt(40), OpzioniCampo().Didascalia(QStringLiteral("Descrizione")).Dimensione(30).Operatore(QStringLiteral("like*")));
        pag.AggCampo(QStringLiteral("Importo"), txt(60), OpzioniCampo().Dimensione(-14.2).Maschera(QStringLiteral("#,###.00")));
        pag.AggCampo(QStringLiteral("Stato"), txt(110), OpzioniCampo());
        pag.CampoIniziale = txt(10);
        pag.CampoDopoChiave = txt(30);
        // The window is passed twice, since it is both the form and the object that receives the
        // hooks.
        pag.ImpOggetti(this, this, db, k, lista);
        pag.ImpBarra(barra);
        connect(barra, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
        registraMotore(&pag, TipoMotore::Pagina);
        FormLoadPri();
        FormLoadDop();
        oiLoadOk = 1;
        // The load steps may already have called the hooks; clearing here lets a test compare
        // `seq()` with its own commands alone.
        chiamate.clear();
    }

    QString ButtonComando(const QString &k) override { return pag.ComandoBarra(k); }

    // The order decides the result: a nonzero answer from `primaDi` returns at once, skipping the
    // numbering and the refusals below it.
    int PersPagPri(int op, QVariant &rit, QVariantList &arr) override
    {
        chiamate << QStringLiteral("P%1").arg(op);
        if (auto it = primaDi.find(op); it != primaDi.end())
            if (int r = it->second(rit, arr); r != 0)
                return r;
        if (op == OpComPagChiave && txt(10)->text() == QStringLiteral("0"))
            pag.RichiestaIns = 1;
        // Number "0" asks for the next free one in the year: with 7 as the highest, the box
        // becomes 8; with no rows MAX is null, reads as 0, and gives 1. This runs before the
        // refusal check, so a refused save still leaves the new number in the box.
        if (op == OpComPagSalva && txt(10)->text() == QStringLiteral("0")) {
            const int anno = txt(20)->text().toInt();
            QSqlQuery q = m_db.EseguiParametri(m_k, QStringLiteral("SELECT MAX(NumRif) FROM Documenti WHERE Anno = ?"), {anno});
            txt(10)->setText(QString::number((q.next() ? q.value(0).toInt() : 0) + 1));
        }
        if (auto it = rifiuti.find(op); it != rifiuti.end()) {
            rit = it->second;
            return 1;
        }
        return 0;
    }
    int PersPagDop(int op, QVariant &rit, QVariantList &arr) override
    {
        QString c = QStringLiteral("D%1").arg(op);
        if (op == OpComPagStato)
            c += u'=' + arr.value(0).toString();
        if (op == OpComPagNuovo && arr.value(1).toBool())
            c += u'+';
        // An error is cut after its first closing bracket, so "Errore(3022) text" is logged as
        // "Errore(3022)" and tests don't depend on the wording.
        if (!Funzioni::Vuoto(rit))
            c += QStringLiteral(":") + (rit.toString().startsWith(QStringLiteral("Errore(")) ? rit.toString().section(u')', 0, 0) + u')' : rit.toString());
        // Logged before the `dopoDi` action runs, so calls that action sets off come later in the
        // sequence.
        chiamate << c;
        if (op == OpComPagNuovo && pag.StatoPagina() == 0 && pag.LeggiVar(QStringLiteral("InMuovi")).toString() != QStringLiteral("S"))
            txt(20)->setText(QStringLiteral("2024"));
        if (auto it = dopoDi.find(op); it != dopoDi.end())
            it->second(rit, arr);
        return 0;
    }

    QString MsgFinestreAperte() override { return finestreAperte; }

    QString seq() const { return chiamate.join(u' '); }

    ComPag pag;
    Barra *barra = nullptr;
    QStringList chiamate;
    // An entry refuses its operation each time until the test removes it; its value is handed back
    // in `rit`.
    std::map<int, QVariant> rifiuti;
    std::map<int, std::function<int(QVariant &, QVariantList &)>> primaDi;
    std::map<int, std::function<void(QVariant &, QVariantList &)>> dopoDi;
    // What the window answers while it has windows open over the row shown ("" none).
    QString finestreAperte;

private:
    GestDb &m_db;
    QString m_k;
};

}  // namespace prova_ui
