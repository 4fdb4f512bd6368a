// The line-page engine on a sample lines window over the table Righe (joined with Articoli).
#include "ProveUi.h"
#include "suite/core/Servizi.h"
#include "support/TestoVisibile.h"

#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/LinPag.h"
#include "suite/ui/PannelloCerca.h"

#include <QAbstractTableModel>
#include <QComboBox>

#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace linpagtest {
namespace {

using namespace prova_ui;

namespace {

const QString SqlRighe = QStringLiteral(
    "SELECT Righe.Anno, Righe.NumRif, Righe.RigDet, Righe.RigLiv, Righe.Articolo, Righe.Descrizione, Righe.Qta, "
    "Righe.Prezzo, Righe.GruppoVen, Righe.MastroVen, Righe.ContoVen, Articoli.ArtMag "
    "FROM Righe LEFT JOIN Articoli ON Articoli.Articolo = Righe.Articolo "
    "WHERE Righe.Anno = 2024 AND Righe.NumRif = 1 ORDER BY Righe.RigDet");

class FinestraLinee : public FinestraBase, public GanciLinea {
public:
    FinestraLinee(GestDb &db, const QString &k) : m_db(db), m_k(k)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        griglia = new QTableView(this);
        riga = new QLineEdit(this);
        v->addWidget(barra);
        v->addWidget(griglia);
        v->addWidget(riga);
        auto *f = new QFormLayout;
        v->addLayout(f);
        for (int i : {600, 610, 10, 20, 23, 30, 60, 160, 220}) {
            txt.imposta(i, new QLineEdit(this));
            f->addRow(QString::number(i), txt(i));
        }
        lab.imposta(15, new QLabel(this));
        f->addRow(QStringLiteral("15"), lab(15));
        txt(600)->setText(QStringLiteral("2024"));
        txt(610)->setText(QStringLiteral("1"));
        resize(700, 600);

        lp.Form(this, this);
        lp.Toolbar(barra);
        lp.GestDb(db);
        lp.NomeDb(k);
        lp.TxtRiga(riga);
        lp.Griglia(griglia);
        lp.Tabella(QStringLiteral("Righe"));
        lp.DefCampo(QStringLiteral("Anno"), txt(600), OpzioniLinea().Chiave(1).KeyFisso(2).Finale(true));
        lp.DefCampo(QStringLiteral("NumRif"), txt(610), OpzioniLinea().Chiave(1).KeyFisso(2).Finale(true));
        lp.DefCampo(QStringLiteral("RigDet"), txt(10), OpzioniLinea().Chiave(1).Obbligatorio(true).Finale(true));
        lp.DefCampo(QStringLiteral("RigLiv"), lab(15), OpzioniLinea().Obbligatorio(true).Finale(true));
        lp.DefCampo(QStringLiteral("Articolo"), txt(20), OpzioniLinea().Dimensione(-1));
        lp.DefCampo(QStringLiteral("Descrizione"), txt(23), OpzioniLinea().Finale(true));
        lp.DefCampo(QStringLiteral("Qta"), txt(30),
                    OpzioniLinea().TitoloGriglia(QStringLiteral("Quantità")).TipoValore(TipoNumero::Decimale).Azzera(QStringLiteral("1"))
                        .Dimensione(-10.3).Obbligatorio(true).Maschera(QStringLiteral("#,###.^^^")));
        lp.DefCampo(QStringLiteral("Prezzo"), txt(60), OpzioniLinea().TipoValore(TipoNumero::Decimale).Dimensione(-14.2).Maschera(QStringLiteral("#,###.00")));
        lp.DefCampo(QStringLiteral("|-|GruppoVen|MastroVen|ContoVen"), txt(160),
                    OpzioniLinea().Descrizione(QStringLiteral("Conto Ricavo")).Azzera(QStringLiteral("01-02-0003")));
        lp.DefCampo(QStringLiteral("ArtMag"), txt(220), OpzioniLinea().Sorgente(2).Finale(true));
        lp.CampoChiave(txt(10));
        lp.PrimoCampo(txt(20));
        for (int op : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
            lp.AttivaOper(op, -1);
        lp.OpzioneCarica(0);
        connect(barra, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
        registraMotore(&lp, TipoMotore::Linea);
        FormLoadPri();
        lp.Apri(SqlRighe, QVariant(), true, 3);
        FormLoadDop();
        oiLoadOk = 1;
        chiamate.clear();
    }

    QString ButtonComando(const QString &k) override { return lp.EseguiComando(k); }

    int PersLPaPri(int op, QVariant &rit, QVariantList &arr) override
    {
        chiamate << QStringLiteral("P%1").arg(op) + (op == OpLinPagNuovo && arr.value(1).toInt() == 1 ? QStringLiteral("+") : QString());
        if (op == OpLinPagCampiVar)
            chiamate.removeLast();  // asked by every query of changes: not part of the sequences
        if (auto it = primaDi.find(op); it != primaDi.end())
            if (int r = it->second(rit, arr); r != 0)
                return r;
        if (op == OpLinPagSalva && lp.Stato() == 2 && Funzioni::ValInt(txt(10)->text()) == 0) {
            // The window numbers a new row.
            txt(10)->setText(QString::number(massimo(QStringLiteral("RigDet")) + 1));
            lab(15)->setText(QString::number(massimo(QStringLiteral("RigLiv")) + 1));
        }
        if (auto it = rifiuti.find(op); it != rifiuti.end()) {
            rit = it->second;
            return 1;
        }
        return 0;
    }
    int PersLPaDop(int op, QVariant &rit, QVariantList &arr) override
    {
        QString c = QStringLiteral("D%1").arg(op);
        if (op == OpLinPagPulsanti)
            c += u'=' + arr.value(0).toString();
        if (!Funzioni::Vuoto(rit))
            c += QStringLiteral(":") + (rit.toString().startsWith(QStringLiteral("Errore(")) ? rit.toString().section(u')', 0, 0) + u')' : rit.toString());
        chiamate << c;
        if (auto it = dopoDi.find(op); it != dopoDi.end())
            return it->second(rit, arr);
        return 0;
    }
    int massimo(const QString &col)
    {
        QSqlQuery q = m_db.EseguiParametri(m_k, QStringLiteral("SELECT MAX(%1) FROM Righe WHERE Anno = 2024 AND NumRif = 1").arg(col), {});
        return q.next() ? q.value(0).toInt() : 0;
    }
    QString seq() const { return chiamate.join(u' '); }

    LinPag lp;
    bool tieniAperta = false;  // the window's own unload check refuses
    Barra *barra = nullptr;
    QTableView *griglia = nullptr;
    QLineEdit *riga = nullptr;
    QStringList chiamate;
    std::map<int, QVariant> rifiuti;
    std::map<int, std::function<int(QVariant &, QVariantList &)>> primaDi;
    std::map<int, std::function<int(QVariant &, QVariantList &)>> dopoDi;

protected:
    void Form_Unload(int &cancel) override
    {
        if (tieniAperta) {
            cancel = -1;
            return;
        }
        FinestraBase::Form_Unload(cancel);
    }

private:
    GestDb &m_db;
    QString m_k;
};

class LinPagTest : public DbUi {
public:
    // A new row with an article and a description, not yet saved.
    void nuova(const QString &articolo = QStringLiteral("A2"))
    {
        ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
        w->txt(20)->setText(articolo);
        w->txt(23)->setText(QStringLiteral("Nuova"));
        w->chiamate.clear();
    }

protected:
    void SetUp() override
    {
        DbUi::SetUp();
        db.Esegui(k, QStringLiteral("INSERT INTO Articoli VALUES ('A1', 'Vite', 'S')"));
        db.Esegui(k, QStringLiteral("INSERT INTO Articoli VALUES ('A2', 'Dado', 'N')"));
        for (int r = 1; r <= 3; ++r)
            db.EseguiParametri(k, QStringLiteral("INSERT INTO Righe VALUES (2024, 1, ?, ?, ?, ?, ?, ?, '04', '05', '0006')"),
                               {r, 10 * r, r == 2 ? QStringLiteral("A2") : QStringLiteral("A1"), QStringLiteral("Riga %1").arg(r), 1.5 * r, 2.0});
        db.Esegui(k, QStringLiteral("INSERT INTO Righe VALUES (2024, 2, 1, 10, 'A1', 'Altro documento', 1, 1, NULL, NULL, NULL)"));
        nuovaFinestra();
    }
    void TearDown() override
    {
        w.reset();
        DbUi::TearDown();
    }
    void nuovaFinestra()
    {
        w = std::make_unique<FinestraLinee>(db, k);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->chiamate.clear();
    }
    int righe(const QString &dove = QStringLiteral("Anno = 2024 AND NumRif = 1")) { return conta(QStringLiteral("Righe"), dove); }
    void documentoLungo(int n, bool pari = false);
    qint64 istruzioni(const std::function<void()> &f);
    qint64 istruzioniApertura = 0;  // statements of the last window's opening

    Risposte risposte;
    std::unique_ptr<FinestraLinee> w;
};

TEST_P(LinPagTest, ApreEMostraLaPrimaRiga)
{
    EXPECT_EQ(w->lp.Stato(), 1);
    EXPECT_EQ(w->lp.NumRighe(), 3);
    EXPECT_EQ(w->riga->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lab(15)->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("1,5"));
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("2,00"));
    EXPECT_EQ(w->txt(160)->text(), QStringLiteral("04-05-0006"));
    EXPECT_EQ(w->txt(220)->text(), QStringLiteral("S"));
    EXPECT_TRUE(w->txt(10)->isReadOnly());  // the key field, until VarKey
    EXPECT_TRUE(w->txt(600)->isReadOnly());
    EXPECT_FALSE(w->txt(20)->isReadOnly());
    const int c = 6;  // Qta
    EXPECT_EQ(w->griglia->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("Quantità"));
    EXPECT_EQ(w->lp.Recordset().LeggiCampoRec(w->lp.NomeRecordset(), QStringLiteral("Righe.RigDet")).toInt(), 1);
}

// The grid aligns and shows a column as the schema declares it, whatever type the engine's driver
// hands its values in (PostgreSQL gives NUMERIC as text): numbers to the right, an amount with its
// cents, a text as it stands.
TEST_P(LinPagTest, LaGrigliaAllineaEMostraLeColonneComeLeDichiaraLoSchema)
{
    QAbstractItemModel &m = *w->griglia->model();
    const auto aDestra = [&](int c) { return (m.data(m.index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0; };
    for (int c : {0, 6, 7})  // Anno, Qta, Prezzo
        EXPECT_TRUE(aDestra(c)) << c;
    for (int c : {4, 5})  // Articolo, Descrizione
        EXPECT_FALSE(aDestra(c)) << c;
    EXPECT_EQ(m.data(m.index(0, 6)).toString(), QStringLiteral("1,50"));
    EXPECT_EQ(m.data(m.index(0, 7)).toString(), QStringLiteral("2,00"));
    EXPECT_EQ(m.data(m.index(0, 5)).toString(), QStringLiteral("Riga 1"));
}

TEST_P(LinPagTest, LeColonneSenzaTitoloHannoIlNomeScrittoNellaSelect)
{
    // PostgreSQL reports the names in lower case: each heading is the name as the statement writes
    // it, on either engine; a column with a title of its own shows its title.
    QAbstractItemModel &m = *w->griglia->model();
    QStringList testate;
    for (int c = 0; c < m.columnCount(); ++c)
        testate << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(testate.join(u' ').toStdString(),
              "Anno NumRif RigDet RigLiv Articolo Descrizione Quantità Prezzo GruppoVen MastroVen ContoVen ArtMag");
    // An alias is shown as written; the columns are still found by name in any spelling.
    ASSERT_TRUE(w->lp.Apri(QStringLiteral("SELECT Righe.Anno, Righe.NumRif, Righe.RigDet, Righe.RigLiv, Righe.Articolo, "
                                          "Righe.Descrizione, Righe.Qta, Righe.Qta * Righe.Prezzo AS ValTotale FROM Righe "
                                          "WHERE Righe.Anno = 2024 AND Righe.NumRif = 1 ORDER BY Righe.RigDet")));
    EXPECT_EQ(m.headerData(7, Qt::Horizontal).toString(), QStringLiteral("ValTotale"));
    w->lp.ColTitolo(QStringLiteral("VALTOTALE"), QStringLiteral("Totale"));
    EXPECT_EQ(m.headerData(7, Qt::Horizontal).toString(), QStringLiteral("Totale"));
    EXPECT_EQ(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Articolo"));
}

TEST_P(LinPagTest, UnaColonnaStrettaORinominataMostraIlTitoloIntero)
{
    QTableView &g = *w->griglia;
    const int articolo = 4, descrizione = 5, qta = 6;
    w->lp.ColProp(qta, 150);  // narrower than its heading
    EXPECT_TRUE(prova::titoloIntero(g, qta));
    // A caption given after the width widens the column; a hidden one stays hidden.
    w->lp.ColProp(articolo, 150);
    w->lp.ColTitolo(QStringLiteral("Articolo"), QStringLiteral("Codice dell'articolo venduto"));
    EXPECT_TRUE(prova::titoloIntero(g, articolo));
    ASSERT_EQ(g.model()->headerData(descrizione, Qt::Horizontal).toString().compare(QStringLiteral("Descrizione"), Qt::CaseInsensitive), 0);
    w->lp.ColNascondi(QStringLiteral("Descrizione"));
    w->lp.ColTitolo(QStringLiteral("Descrizione"), QStringLiteral("Descrizione lunga della riga"));
    EXPECT_TRUE(g.isColumnHidden(descrizione));
}

TEST_P(LinPagTest, RiapertoSuAltreColonneLeTrovaPerNomeAlLoroPosto)
{
    QAbstractItemModel &m = *w->griglia->model();
    const auto posto = [&](const QString &nome) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString().compare(nome, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    w->lp.ColNascondi(QStringLiteral("descrizione"));
    ASSERT_TRUE(w->griglia->isColumnHidden(5));
    // The same rows with the columns in another order and one fewer.
    ASSERT_TRUE(w->lp.Apri(QStringLiteral("SELECT Righe.Descrizione, Righe.Anno, Righe.NumRif, Righe.RigDet, Righe.RigLiv, "
                                          "Righe.Articolo, Righe.Qta FROM Righe WHERE Righe.Anno = 2024 AND Righe.NumRif = 1 "
                                          "ORDER BY Righe.RigDet")));
    const int articolo = posto(QStringLiteral("Articolo"));
    ASSERT_EQ(articolo, 5);
    w->lp.ColTitolo(QStringLiteral("ARTICOLO"), QStringLiteral("Codice"));
    EXPECT_EQ(m.headerData(articolo, Qt::Horizontal).toString(), QStringLiteral("Codice"));
    w->lp.ColNascondi(QStringLiteral("RigLiv"));
    EXPECT_TRUE(w->griglia->isColumnHidden(4));
}

// Every command with the hooks it calls, in order.
TEST_P(LinPagTest, SequenzeDeiComandi)
{
    struct Caso {
        const char *nome;
        std::function<void(LinPagTest &, FinestraLinee &)> prepara;
        const char *comando;
        QString attesa;
        int stato;
    };
    const Caso casi[] = {
        {"nuovo", [](LinPagTest &, FinestraLinee &) {}, "Nuovo", QStringLiteral("P8 D8 D16 D7=2"), 2},
        {"salva una riga nuova", [](LinPagTest &t, FinestraLinee &) { t.nuova(); }, "Salva",
         QStringLiteral("P10 P3 D3 P13 D13 D10 D16 D7=1"), 1},
        {"salva una riga cambiata", [](LinPagTest &, FinestraLinee &f) { f.txt(23)->setText(QStringLiteral("Cambiata")); }, "Salva",
         QStringLiteral("P10 P3 D3 P13 D13 D10 D16 D7=1"), 1},
        {"salva senza modifiche", [](LinPagTest &, FinestraLinee &) {}, "Salva", QString(), 1},
        {"annulla", [](LinPagTest &, FinestraLinee &f) { f.lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N")); f.txt(23)->setText(QStringLiteral("x")); },
         "Annulla", QStringLiteral("P6 D16 D7=1 D6"), 1},
        {"annulla una riga nuova", [](LinPagTest &t, FinestraLinee &f) { t.nuova(); f.lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N")); },
         "Annulla", QStringLiteral("P6 D16 D7=1 D6"), 1},
        {"cancella", [](LinPagTest &, FinestraLinee &) {}, "Cancella", QStringLiteral("P17 P19 D17 D16 D7=1"), 1},
        {"successiva", [](LinPagTest &, FinestraLinee &) {}, "Successiva", QStringLiteral("D16 D7=1"), 1},
        {"fine", [](LinPagTest &, FinestraLinee &) {}, "Fine", QStringLiteral("D16 D7=1"), 1},
        {"aggiorna", [](LinPagTest &, FinestraLinee &) {}, "Aggiorna", QStringLiteral("P20 D16 D7=1 D20"), 1},
        {"duplica", [](LinPagTest &, FinestraLinee &) {}, "Duplica", QStringLiteral("P8+ D8 D16 D7=2"), 2},
        {"varkey e salva", [](LinPagTest &, FinestraLinee &f) { f.lp.EseguiComando(QStringLiteral("VarKey")); f.txt(10)->setText(QStringLiteral("7")); },
         "Salva", QStringLiteral("P10 P3 D3 P13 D13 D10 D4 D16 D7=1"), 1},
        {"tasto sconosciuto", [](LinPagTest &, FinestraLinee &) {}, "Livelli", QString(), 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        db.Esegui(k, QStringLiteral("DELETE FROM Righe WHERE NumRif = 1"));
        for (int r = 1; r <= 3; ++r)
            db.EseguiParametri(k, QStringLiteral("INSERT INTO Righe VALUES (2024, 1, ?, ?, 'A1', 'Riga', 1, 2, '04', '05', '0006')"), {r, 10 * r});
        nuovaFinestra();
        c.prepara(*this, *w);
        w->chiamate.clear();
        EXPECT_EQ(w->lp.EseguiComando(QString::fromLatin1(c.comando)), QString());
        EXPECT_EQ(w->seq(), c.attesa);
        EXPECT_EQ(w->lp.Stato(), c.stato);
    }
}

TEST_P(LinPagTest, NuovaRigaScrittaConChiaviFisseEComposito)
{
    nuova();
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("1"));  // default
    EXPECT_EQ(w->txt(600)->text(), QStringLiteral("2024"));  // fixed key kept
    EXPECT_TRUE(w->txt(10)->text().isEmpty());
    EXPECT_FALSE(w->lp.CampiVariatiPresenti() && w->lp.CampiVariati() == QStringList());
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(righe(), 4);
    EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv FROM Righe WHERE NumRif = 1 AND RigDet = 4")).toInt(), 31);
    EXPECT_EQ(valore(QStringLiteral("SELECT ContoVen FROM Righe WHERE NumRif = 1 AND RigDet = 4")).toString(), QStringLiteral("0003"));
    EXPECT_EQ(w->lp.Stato(), 1);
    EXPECT_EQ(w->lp.RigaCorrente(), 3);
    EXPECT_EQ(w->riga->text(), QStringLiteral("4 / 4"));
    EXPECT_EQ(w->txt(220)->text(), QStringLiteral("N"));  // read back through the join
}

// A refusal at each step of a save: nothing written, the row stays in edit, and the before-hooks
// that let the save go on get their after-hooks with the reason.
TEST_P(LinPagTest, RifiutoAOgniPasso)
{
    struct Caso {
        const char *nome;
        std::function<void(FinestraLinee &)> prepara;
        QString attesa;
    };
    const Caso casi[] = {
        {"prima di salva", [](FinestraLinee &f) { f.rifiuti[OpLinPagSalva] = 1; }, QStringLiteral("P10")},
        {"controllo del motore", [](FinestraLinee &f) { f.txt(30)->clear(); }, QStringLiteral("P10 D10:Campo obbligatorio: Qta")},
        {"prima del controllo", [](FinestraLinee &f) { f.rifiuti[OpLinPagControllo] = QStringLiteral("Livelli"); },
         QStringLiteral("P10 P3 D10:Livelli")},
        {"dopo il controllo", [](FinestraLinee &f) { f.dopoDi[OpLinPagControllo] = [](QVariant &rit, QVariantList &) { rit = 1; return 1; }; },
         QStringLiteral("P10 P3 D3 D10:1")},
        {"prima della scrittura", [](FinestraLinee &f) { f.rifiuti[OpLinPagScrivi] = 1; }, QStringLiteral("P10 P3 D3 P13 D10:1")},
        {"scrittura rifiutata dal database",
         [](FinestraLinee &f) { f.primaDi[OpLinPagSalva] = [&f](QVariant &, QVariantList &) { f.txt(10)->setText(QStringLiteral("9")); f.lab(15)->setText(QStringLiteral("20")); return 0; }; },
         QStringLiteral("P10 P3 D3 P13 D13:Errore(3022) D10:Errore(3022)")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        nuovaFinestra();
        nuova();
        c.prepara(*w);
        const QString esito = w->lp.EseguiComando(QStringLiteral("Salva"));
        EXPECT_FALSE(esito.isEmpty());
        EXPECT_EQ(w->seq(), c.attesa);
        EXPECT_EQ(righe(), 3);
        EXPECT_EQ(w->lp.Stato(), 2);
        EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A2"));
        EXPECT_EQ(db.LivelloTrans(k), 0);
    }
}

// A window that opens its transaction before the save and closes it after, and writes its
// dependants in the before-hook of the write: all of it or nothing.
TEST_P(LinPagTest, TransazioneDellaFinestraEDipendenti)
{
    auto collega = [this] {
        w->primaDi[OpLinPagSalva] = [this](QVariant &, QVariantList &) {
            db.IniziaTrans(k);
            return 0;
        };
        w->dopoDi[OpLinPagSalva] = [this](QVariant &rit, QVariantList &) {
            if (db.LivelloTrans(k) > 0) {
                if (Funzioni::Vuoto(rit))
                    db.ConfermaTrans(k);
                else
                    db.AnnullaTrans(k);
            }
            return 0;
        };
        w->primaDi[OpLinPagScrivi] = [this](QVariant &, QVariantList &) {
            db.Esegui(k, QStringLiteral("INSERT INTO Spese VALUES (2024, 1, 1, 'DIP', 1, NULL)"));
            return 0;
        };
    };
    // The write fails: the dependant goes too.
    nuova();
    collega();
    w->primaDi[OpLinPagSalva] = [this](QVariant &, QVariantList &) {
        db.IniziaTrans(k);
        w->txt(10)->setText(QStringLiteral("9"));
        w->lab(15)->setText(QStringLiteral("10"));  // taken
        return 0;
    };
    EXPECT_FALSE(w->lp.EseguiComando(QStringLiteral("Salva")).isEmpty());
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(conta(QStringLiteral("Spese")), 0);
    EXPECT_EQ(righe(), 3);
    // A hook that fails after the dependant was written: nothing stays either.
    nuovaFinestra();
    nuova();
    collega();
    w->dopoDi[OpLinPagScrivi] = [](QVariant &, QVariantList &) -> int { throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("hook")); };
    EXPECT_TRUE(w->lp.EseguiComando(QStringLiteral("Salva")).startsWith(QStringLiteral("Errore(3146)")));
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(conta(QStringLiteral("Spese")), 0);
    EXPECT_EQ(righe(), 3);
    EXPECT_EQ(w->lp.Stato(), 2);
    // Success: both.
    w->dopoDi.erase(OpLinPagScrivi);
    collega();
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(conta(QStringLiteral("Spese")), 1);
    EXPECT_EQ(righe(), 4);
}

// Inside the before-hook of a save the window asks for the changes and cancels the row.
TEST_P(LinPagTest, CampiVariatiEAnnullaDentroIlSalvataggio)
{
    w->txt(30)->setText(QStringLiteral("7"));
    std::optional<QStringList> visti;
    w->primaDi[OpLinPagCampiVar] = [](QVariant &rit, QVariantList &) {
        rit = QStringLiteral("N-Descrizione");
        return 0;
    };
    w->primaDi[OpLinPagSalva] = [&](QVariant &rit, QVariantList &) {
        visti = w->lp.CampiVariati();
        w->lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
        w->ButtonComando(QStringLiteral("Annulla"));
        w->lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("S"));
        rit = 1;
        return 1;
    };
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QStringLiteral("1"));
    EXPECT_EQ(visti, QStringList{QStringLiteral("Qta")});
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("1,5"));
    EXPECT_FALSE(w->lp.CampiVariatiPresenti());
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT Qta FROM Righe WHERE NumRif = 1 AND RigDet = 1")).toDouble(), 1.5);
    EXPECT_TRUE(risposte.mostrati.isEmpty());
}

TEST_P(LinPagTest, RispostaDeiCampiVariati)
{
    // A row shown without changes: no fields, and no changes.
    EXPECT_EQ(w->lp.CampiVariati(), QStringList());
    EXPECT_FALSE(w->lp.CampiVariatiPresenti());
    w->txt(23)->setText(QStringLiteral("Solo descrizione"));
    EXPECT_EQ(w->lp.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
    EXPECT_TRUE(w->lp.CampiVariatiPresenti());
    w->primaDi[OpLinPagCampiVar] = [](QVariant &rit, QVariantList &) {
        rit = QStringLiteral("N-Descrizione,NotaSopra");
        return 0;
    };
    EXPECT_EQ(w->lp.CampiVariati(), QStringList());
    EXPECT_FALSE(w->lp.CampiVariatiPresenti());
    w->primaDi[OpLinPagCampiVar] = [](QVariant &rit, QVariantList &) {
        rit = QStringLiteral("Livelli");
        return 1;
    };
    EXPECT_EQ(w->lp.CampiVariati(), (QStringList{QStringLiteral("Descrizione"), QStringLiteral("Livelli")}));
}

// The defaults the window fills into a new row are its start; a change after them still counts,
// and the defaults are written with the row. A stored row keeps comparing with its stored values.
TEST_P(LinPagTest, ValoriInizialiDiUnaRigaNuova)
{
    ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
    w->txt(20)->setText(QStringLiteral("A2"));
    ASSERT_TRUE(w->lp.CampiVariatiPresenti());
    w->lp.ValoriIniziali();
    EXPECT_EQ(w->lp.CampiVariati(), QStringList());
    w->txt(23)->setText(QStringLiteral("Con difetti"));
    EXPECT_EQ(w->lp.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
    const int prima = righe();
    ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(righe(), prima + 1);
    EXPECT_EQ(conta(QStringLiteral("Righe"), QStringLiteral("Anno = 2024 AND NumRif = 1 AND Articolo = 'A2' AND "
                                                            "Descrizione = 'Con difetti'")),
              1);

    // A stored row: the call changes nothing, its edit still shows.
    w->txt(23)->setText(QStringLiteral("Ancora"));
    w->lp.ValoriIniziali();
    EXPECT_EQ(w->lp.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
}

TEST_P(LinPagTest, CtrlClicSulleRigheLeTieneSelezionate)
{
    // The clerk clicks the first row, then Ctrl+clicks the third: both stay selected and the
    // third is the row shown.
    QTableView *g = w->griglia;
    const auto clic = [&](int riga, Qt::KeyboardModifiers tasti) {
        const QModelIndex i = g->model()->index(riga, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, tasti, g->visualRect(i).center());
    };
    clic(0, Qt::NoModifier);
    clic(2, Qt::ControlModifier);
    EXPECT_EQ(w->lp.RigheSelezionate(), (QList<int>{0, 2}));
    EXPECT_EQ(w->lp.RigaCorrente(), 2);
    EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga 3"));
}

TEST_P(LinPagTest, CancellaLeRigheSelezionateEQuelleAggiunteDalHook)
{
    QItemSelectionModel *sel = w->griglia->selectionModel();
    sel->select(w->griglia->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w->griglia->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->primaDi[OpLinPagCancella] = [this](QVariant &, QVariantList &) {
        EXPECT_EQ(w->lp.NumSelezionate(), 2);
        w->lp.AggiungiSelezione(2);  // a linked row goes with them
        return 0;
    };
    QStringList rigLiv;
    w->primaDi[OpLinPagCancRiga] = [&](QVariant &, QVariantList &) {
        rigLiv << w->lp.Recordset().LeggiCampoRec(w->lp.NomeRecordset(), QStringLiteral("Righe.RigLiv")).toString();
        return 0;
    };
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(rigLiv, (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(righe(QStringLiteral("NumRif = 2")), 1);
    EXPECT_EQ(w->lp.Stato(), 0);
    // No row shown: no answer at all, and no changes.
    EXPECT_EQ(w->lp.CampiVariati(), std::nullopt);
    EXPECT_FALSE(w->lp.CampiVariatiPresenti());
    // A refusal of the hook deletes nothing.
    nuovaFinestra();
    db.Esegui(k, QStringLiteral("INSERT INTO Righe VALUES (2024, 1, 1, 10, 'A1', 'x', 1, 1, NULL, NULL, NULL)"));
    w->lp.Aggiorna();
    w->rifiuti[OpLinPagCancella] = QStringLiteral("1");
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Cancella")), QStringLiteral("1"));
    EXPECT_EQ(righe(), 1);
}

TEST_P(LinPagTest, NuovaRigaNelMezzo)
{
    w->lp.PosRiga = 1;
    w->lp.SenzaRidisegno = 1;
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(w->griglia->model()->rowCount(), 4);
    EXPECT_EQ(w->griglia->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));
    EXPECT_EQ(w->griglia->currentIndex().row(), 1);
    EXPECT_EQ(w->riga->text(), QStringLiteral("2 / 4"));
    // Left untouched, the new row is dropped when the user moves on.
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Fine")), QString());
    EXPECT_EQ(w->griglia->model()->rowCount(), 3);
    EXPECT_EQ(w->lp.Stato(), 1);
}

// Rows labelled as the grid labels them ("*" on the new row), with no size of their own: the
// header of a view on it measures every label itself.
class EtichetteRighe : public QAbstractTableModel {
public:
    EtichetteRighe(int righe, int nuova) : m_righe(righe), m_nuova(nuova) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_righe; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Vertical || role != Qt::DisplayRole)
            return {};
        return s == m_nuova ? QStringLiteral("*") : QString();
    }

private:
    int m_righe, m_nuova;
};

TEST_P(LinPagTest, LaTestataDelleRigheHaLaLarghezzaDelleSueEtichette)
{
    // The header of the grid's rows against the one of a plain view on the same labels, with
    // the grid's font.
    const auto confronta = [&](int nuova) {
        EtichetteRighe etichette(w->griglia->model()->rowCount(), nuova);
        QTableView riferimento;
        riferimento.setFont(w->griglia->font());
        riferimento.setModel(&etichette);
        const QSize atteso = riferimento.verticalHeader()->sizeHint();
        EXPECT_EQ(w->griglia->verticalHeader()->sizeHint(), atteso);
        return atteso.width();
    };
    w->show();
    const int senzaNuova = confronta(-1);
    w->lp.PosRiga = 1;
    w->lp.SenzaRidisegno = 1;
    ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
    ASSERT_EQ(w->griglia->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));
    // The marker of the new row widens the header.
    EXPECT_GT(confronta(1), senzaNuova);
    // A larger font: measured again, not the sizes of the font before.
    QFont grande = w->griglia->font();
    grande.setPointSizeF(grande.pointSizeF() * 3);
    w->griglia->setFont(grande);
    EXPECT_GT(confronta(1), senzaNuova);
}

TEST_P(LinPagTest, LeTestateDelleColonneHannoLaMisuraDeiLoroTitoli)
{
    // Each column's heading against the one of a plain view with the same titles and font.
    const auto confronta = [&](bool indicatore) {
        QAbstractItemModel *m = w->griglia->model();
        QStandardItemModel titoli(1, m->columnCount());
        for (int c = 0; c < m->columnCount(); ++c)
            titoli.setHorizontalHeaderItem(c, new QStandardItem(m->headerData(c, Qt::Horizontal).toString()));
        QTableView riferimento;
        riferimento.setFont(w->griglia->font());
        riferimento.setStyleSheet(w->griglia->styleSheet());
        riferimento.setModel(&titoli);
        riferimento.horizontalHeader()->setSortIndicatorShown(indicatore);
        w->griglia->horizontalHeader()->setSortIndicatorShown(indicatore);
        for (int c = 0; c < m->columnCount(); ++c)
            EXPECT_EQ(w->griglia->horizontalHeader()->sectionSizeHint(c), riferimento.horizontalHeader()->sectionSizeHint(c))
                << m->headerData(c, Qt::Horizontal).toString().toStdString();
        EXPECT_EQ(w->griglia->horizontalHeader()->sizeHint().height(), riferimento.horizontalHeader()->sizeHint().height());
    };
    w->show();
    confronta(false);
    const int colonna = 5;
    const int prima = w->griglia->horizontalHeader()->sectionSizeHint(colonna);
    // A caption renamed is measured anew.
    w->lp.ColTitolo(w->griglia->model()->headerData(colonna, Qt::Horizontal).toString(),
                    QStringLiteral("Descrizione della riga per esteso"));
    EXPECT_GT(w->griglia->horizontalHeader()->sectionSizeHint(colonna), prima);
    confronta(false);
    // The sort indicator's room.
    confronta(true);
    // A style sheet's margins.
    const int senzaFoglio = w->griglia->horizontalHeader()->sectionSizeHint(colonna);
    w->griglia->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0px 20px; }"));
    confronta(false);
    EXPECT_GT(w->griglia->horizontalHeader()->sectionSizeHint(colonna), senzaFoglio);
}

TEST_P(LinPagTest, LasciareUnaRigaCambiataChiede)
{
    w->txt(23)->setText(QStringLiteral("Cambiata"));
    risposte.coda = {0};
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Successiva")), QStringLiteral("1"));
    EXPECT_EQ(w->lp.RigaCorrente(), 0);
    // A click on another row of the grid: the grid goes back.
    risposte.coda = {3};
    w->griglia->setCurrentIndex(w->griglia->model()->index(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lp.RigaCorrente(), 0);
    EXPECT_EQ(w->griglia->currentIndex().row(), 0);
    risposte.coda = {1};  // save, then move
    w->griglia->setCurrentIndex(w->griglia->model()->index(2, 2));
    EXPECT_EQ(w->lp.RigaCorrente(), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM Righe WHERE NumRif = 1 AND RigDet = 1")).toString(), QStringLiteral("Cambiata"));
    EXPECT_FALSE(w->lp.PuoChiudere() == false);
    EXPECT_EQ(w->lp.UltimaUscita(), 1);
    w->lp.EseguiComando(QStringLiteral("Nuovo"));
    w->txt(20)->setText(QStringLiteral("A1"));
    risposte.coda = {2};  // discard
    EXPECT_TRUE(w->lp.PuoChiudere());
    EXPECT_EQ(w->lp.UltimaUscita(), 0);
}

TEST_P(LinPagTest, EntrataEUscitaDeiCampiNumerici)
{
    w->txt(60)->setText(QStringLiteral("1.234,50"));
    w->lp.EntrataCampo(QStringLiteral("Prezzo"));
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("1234,50"));  // no grouping
    EXPECT_EQ(w->lp.ValPrec(QStringLiteral("Prezzo")), QStringLiteral("1.234,50"));
    EXPECT_TRUE(w->lp.UscitaCampo(QStringLiteral("Prezzo"), w->lp.MascheraCampo(QStringLiteral("Prezzo"))));
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("1.234,50"));
    w->txt(30)->setText(QStringLiteral("1,2345"));  // three decimals at most
    EXPECT_FALSE(w->lp.UscitaCampo(QStringLiteral("Qta")));
    EXPECT_TRUE(w->lp.CampoNonValido(QStringLiteral("Qta")));
    EXPECT_EQ(Funzioni::ColoreSfondo(w->txt(30)), w->lp.ColObblig);
    EXPECT_FALSE(w->lp.EseguiComando(QStringLiteral("Salva")).isEmpty());
    // The descriptor's flags belong to the hooks.
    w->lp.Campi(QStringLiteral("Qta")).oiObblig = 0;
    w->lp.Campi(QStringLiteral("|-|GruppoVen|MastroVen|ContoVen")).osAzzCampo = QStringLiteral("09-09-0009");
    w->txt(30)->setText(QStringLiteral("2"));
    EXPECT_TRUE(w->lp.UscitaCampo(QStringLiteral("Qta")));
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QString());
    w->lp.EseguiComando(QStringLiteral("Nuovo"));
    EXPECT_EQ(w->txt(160)->text(), QStringLiteral("09-09-0009"));
}

TEST_P(LinPagTest, Tastiera)
{
    w->txt(20)->setFocus();
    tasto(w.get(), Qt::Key_Down);  // "Successiva"
    EXPECT_EQ(w->lp.RigaCorrente(), 1);
    tasto(w.get(), Qt::Key_PageDown);
    EXPECT_EQ(w->lp.RigaCorrente(), 2);
    tasto(w.get(), Qt::Key_Up);
    EXPECT_EQ(w->lp.RigaCorrente(), 1);
    tasto(w.get(), Qt::Key_I, Qt::AltModifier);  // "(I) Inizio Archivio"
    EXPECT_EQ(w->lp.RigaCorrente(), 0);
    tasto(w.get(), Qt::Key_N, Qt::AltModifier);  // "(N) Nuovo"
    EXPECT_EQ(w->lp.Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->txt(20));  // the first field
}

// The standard buttons in their order, each run by Alt + the letter of its tool tip.
TEST_P(LinPagTest, PulsantiELeLoroLettere)
{
    EXPECT_EQ(w->barra->chiavi(),
              (QStringList{QStringLiteral("Nuovo"), QStringLiteral("Salva"), QStringLiteral("Cancella"), QStringLiteral("Annulla"),
                           QStringLiteral("Duplica"), QStringLiteral("VarKey"), QStringLiteral("Punta"), QStringLiteral("VaiA"),
                           QStringLiteral("Inizio"), QStringLiteral("Posiz"), QStringLiteral("Fine"), QStringLiteral("Aggiorna"),
                           QStringLiteral("Trova"), QStringLiteral("Chiudi"), QStringLiteral("Menu")}));
    const std::pair<Qt::Key, const char *> lettere[] = {
        {Qt::Key_N, "Nuovo"}, {Qt::Key_S, "Salva"},    {Qt::Key_C, "Cancella"}, {Qt::Key_A, "Annulla"}, {Qt::Key_D, "Duplica"},
        {Qt::Key_R, "VarKey"}, {Qt::Key_P, "Punta"},   {Qt::Key_V, "VaiA"},     {Qt::Key_I, "Inizio"},  {Qt::Key_F, "Fine"},
        {Qt::Key_G, "Aggiorna"}, {Qt::Key_T, "Trova"}, {Qt::Key_H, "Chiudi"},   {Qt::Key_M, "Menu"},
    };
    for (const auto &[tastoQt, chiave] : lettere)
        EXPECT_EQ(w->lp.TastoPremuto(tastoQt), QString::fromLatin1(chiave)) << chiave;
    // Alt+R frees the key field; Alt+V goes back to the row the pointer marked.
    w->txt(20)->setFocus();
    tasto(w.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(w->txt(10)->isReadOnly());
    w->lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
    w->lp.EseguiComando(QStringLiteral("Annulla"));
    EXPECT_TRUE(w->txt(10)->isReadOnly());
    w->lp.EseguiComando(QStringLiteral("Successiva"));
    tasto(w.get(), Qt::Key_P, Qt::AltModifier);
    w->lp.EseguiComando(QStringLiteral("Fine"));
    tasto(w.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(w->lp.RigaCorrente(), 1);
}

TEST_P(LinPagTest, SegnalibroERicerca)
{
    QString segnalibro;
    QObject::connect(&w->lp, &LinPag::segnalibroCambiato, [&](const QString &s) { segnalibro = s; });
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("VaiA")));
    w->lp.EseguiComando(QStringLiteral("Successiva"));
    w->lp.EseguiComando(QStringLiteral("Punta"));
    EXPECT_FALSE(segnalibro.isEmpty());
    EXPECT_TRUE(w->barra->abilitato(QStringLiteral("VaiA")));
    w->lp.EseguiComando(QStringLiteral("Fine"));
    w->lp.EseguiComando(QStringLiteral("VaiA"));
    EXPECT_EQ(w->lp.RigaCorrente(), 1);
    w->lp.EseguiComando(QStringLiteral("Trova"));
    ASSERT_NE(w->lp.pannelloCerca(), nullptr);
    w->lp.pannelloCerca()->cobCerca()->setCurrentIndex(w->lp.pannelloCerca()->cobCerca()->findText(QStringLiteral("Descrizione"), Qt::MatchFixedString));
    w->lp.pannelloCerca()->txtCerca()->setText(QStringLiteral("riga 3"));
    w->lp.EseguiComando(QStringLiteral("Cerca"));
    EXPECT_EQ(w->lp.RigaCorrente(), 2);
}

// A window loaded again binds its grid to a new engine before the old one goes (it goes later,
// once the events in flight are done with it): the grid keeps the new engine's rows, and the find
// panel of the old engine's rows goes with it.
TEST_P(LinPagTest, IlMotoreCheSeNeVaLasciaLaGrigliaAlNuovo)
{
    auto vecchio = std::make_unique<LinPag>();
    vecchio->Form(w.get(), w.get());
    vecchio->GestDb(db);
    vecchio->NomeDb(k);
    vecchio->Griglia(w->griglia);
    vecchio->Tabella(QStringLiteral("Righe"));
    vecchio->DefCampo(QStringLiteral("Anno"), w->txt(600), OpzioniLinea().Chiave(1).KeyFisso(2).Finale(true));
    ASSERT_TRUE(vecchio->Apri(SqlRighe, QVariant(), true, 3));
    vecchio->EseguiComando(QStringLiteral("Trova"));
    QPointer<PannelloCerca> pannello = vecchio->pannelloCerca();
    ASSERT_FALSE(pannello.isNull());

    w->lp.Griglia(w->griglia);
    const int righe = w->lp.NumRighe();
    ASSERT_GT(righe, 0);
    vecchio.reset();
    ASSERT_NE(w->griglia->model(), nullptr);
    EXPECT_EQ(w->griglia->model()->rowCount(), righe);
    EXPECT_GT(w->griglia->model()->columnCount(), 0);
    EXPECT_TRUE(pannello.isNull());
}

// The window gives the engine its mode and writes the two texts it gets back into the row
// counter.
TEST_P(LinPagTest, ImpAbilRWDaIlContatoreDellaRiga)
{
    struct Caso {
        const char *nome;
        const char *comando;
        int modo;
        QString corrente, totale;
    };
    const Caso casi[] = {
        {"prima riga in sola lettura", "", 0, QStringLiteral("1"), QStringLiteral("3")},
        {"ultima riga", "Fine", 1, QStringLiteral("3"), QStringLiteral("3")},
        {"riga nuova", "Nuovo", 1, QStringLiteral("4"), QStringLiteral("4")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        nuovaFinestra();
        w->lp.EseguiComando(QString::fromLatin1(c.comando));
        w->lp.ModoAbil(c.modo);
        QString corrente, totale;
        w->lp.ImpAbilRW(corrente, totale);
        EXPECT_EQ(corrente, c.corrente);
        EXPECT_EQ(totale, c.totale);
        EXPECT_EQ(w->barra->abilitato(QStringLiteral("Nuovo")), c.modo != 0);
        EXPECT_EQ(w->txt(23)->isReadOnly(), c.modo == 0);
    }
    // During the window's load, before the rows are opened.
    LinPag vuoto;
    QString corrente, totale;
    vuoto.ImpAbilRW(corrente, totale);
    EXPECT_EQ(corrente + QStringLiteral(" / ") + totale, QStringLiteral("0 / 0"));
}

TEST_P(LinPagTest, ObbligatoriVuotiNelColoreObbligatorio)
{
    const QColor obblig = w->lp.ColObblig, normale = w->lp.ColSfondo;
    const auto colore = [this](int i) { return Funzioni::ColoreSfondo(w->txt(i)); };
    // A stored row shows its blank mandatory field at once.
    db.Esegui(k, QStringLiteral("UPDATE Righe SET Qta = NULL WHERE NumRif = 1 AND RigDet = 2"));
    w->lp.Aggiorna();
    EXPECT_EQ(colore(30), normale);
    w->lp.EseguiComando(QStringLiteral("Successiva"));
    EXPECT_EQ(colore(30), obblig);
    EXPECT_EQ(colore(23), normale);  // not mandatory
    EXPECT_EQ(colore(10), normale);  // mandatory, but read-only: nothing to type
    w->lp.EseguiComando(QStringLiteral("Successiva"));
    EXPECT_EQ(colore(30), normale);

    // A new row: the window's hook makes the description mandatory, the default fills the quantity.
    w->dopoDi[OpLinPagNuovo] = [this](QVariant &, QVariantList &) {
        w->lp.Campi(QStringLiteral("Descrizione")).oiObblig = -1;
        return 0;
    };
    w->lp.EseguiComando(QStringLiteral("Nuovo"));
    EXPECT_EQ(colore(23), obblig);
    EXPECT_EQ(colore(30), normale);

    // Typing: the focus colour once it is filled, the mandatory colour when blank again, kept when
    // the field is left blank.
    w->txt(23)->setFocus();
    EXPECT_EQ(colore(23), obblig);
    QTest::keyClicks(w->txt(23), QStringLiteral("Vite"));
    EXPECT_EQ(colore(23), stato().colFocus);
    w->txt(23)->selectAll();
    QTest::keyClick(w->txt(23), Qt::Key_Backspace);
    EXPECT_EQ(colore(23), obblig);
    w->txt(20)->setFocus();
    EXPECT_EQ(colore(23), obblig);

    // The exit of a number.
    w->txt(30)->clear();
    EXPECT_TRUE(w->lp.UscitaCampo(QStringLiteral("Qta")));
    EXPECT_EQ(colore(30), obblig);
    w->txt(30)->setText(QStringLiteral("2"));
    EXPECT_TRUE(w->lp.UscitaCampo(QStringLiteral("Qta")));
    EXPECT_EQ(colore(30), normale);

    // The colour of the window's own check is not the engine's to take back.
    w->lp.Campi(QStringLiteral("Articolo")).oiObblig = -1;
    w->txt(20)->setText(QStringLiteral("XX"));
    Funzioni::ImpColoreSfondo(w->txt(20), obblig);
    QTest::keyClicks(w->txt(20), QStringLiteral("Y"));
    EXPECT_EQ(colore(20), obblig);

    // Read-only: nothing painted.
    w->lp.ModoAbil(0);
    EXPECT_EQ(colore(23), normale);
    EXPECT_EQ(colore(30), normale);
}

// "Chiudi" (and Alt+H) closes the window through its close check: the changed row is settled
// first (saved, dropped, or kept with the window open), and the window's own refusal keeps it open.
TEST_P(LinPagTest, ChiudiPassaDalControlloDiChiusura)
{
    struct Caso {
        const char *nome;
        std::function<void(LinPagTest &, FinestraLinee &)> prepara;
        std::deque<int> risposte;
        bool finestraRifiuta;
        bool daTastiera;
        bool aperta;
        QString attesa;   // the hooks called
        int domande;
        QString scritto;  // Descrizione of row 1 afterwards
        int righe;
    };
    const auto cambia = [](LinPagTest &, FinestraLinee &f) { f.txt(23)->setText(QStringLiteral("Cambiata")); };
    const auto niente = [](LinPagTest &, FinestraLinee &) {};
    const QString riga1 = QStringLiteral("Riga 1");
    const Caso casi[] = {
        {"senza modifiche", niente, {}, false, false, false, QString(), 0, riga1, 3},
        {"modifiche, annulla", cambia, {3}, false, false, true, QString(), 1, riga1, 3},
        {"modifiche, nessuna risposta", cambia, {0}, false, false, true, QString(), 1, riga1, 3},
        {"modifiche, no", cambia, {2}, false, false, false, QStringLiteral("P6 D16 D7=1 D6"), 1, riga1, 3},
        {"modifiche, si", cambia, {1}, false, false, false, QStringLiteral("P10 P3 D3 P13 D13 D10 D16 D7=1"), 1,
         QStringLiteral("Cambiata"), 3},
        {"modifiche, si, salvataggio rifiutato",
         [](LinPagTest &, FinestraLinee &f) {
             f.txt(23)->setText(QStringLiteral("Cambiata"));
             f.rifiuti[OpLinPagSalva] = 1;
         },
         {1}, false, false, true, QStringLiteral("P10"), 1, riga1, 3},
        {"riga nuova, no", [](LinPagTest &t, FinestraLinee &) { t.nuova(); }, {2}, false, false, false,
         QStringLiteral("P6 D16 D7=1 D6"), 1, riga1, 3},
        {"riga nuova, si", [](LinPagTest &t, FinestraLinee &) { t.nuova(); }, {1}, false, false, false,
         QStringLiteral("P10 P3 D3 P13 D13 D10 D16 D7=1"), 1, riga1, 4},
        {"la finestra rifiuta", cambia, {}, true, false, true, QString(), 0, riga1, 3},
        {"Alt+H senza modifiche", niente, {}, false, true, false, QString(), 0, riga1, 3},
        {"Alt+H con modifiche, annulla", cambia, {3}, false, true, true, QString(), 1, riga1, 3},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        db.Esegui(k, QStringLiteral("DELETE FROM Righe WHERE Anno = 2024 AND NumRif = 1 AND RigDet > 3"));
        db.Esegui(k, QStringLiteral("UPDATE Righe SET Descrizione = 'Riga 1' WHERE Anno = 2024 AND NumRif = 1 AND RigDet = 1"));
        nuovaFinestra();
        risposte.mostrati.clear();
        c.prepara(*this, *w);
        const int stato = w->lp.Stato();
        const QString testo = w->txt(23)->text();
        w->chiamate.clear();
        w->tieniAperta = c.finestraRifiuta;
        risposte.coda = c.risposte;
        if (c.daTastiera) {
            w->txt(20)->setFocus();
            tasto(w.get(), Qt::Key_H, Qt::AltModifier);  // "(H) Chiudi"
        } else {
            w->ButtonComando(QStringLiteral("Chiudi"));
        }
        EXPECT_EQ(w->isVisible(), c.aperta);
        EXPECT_EQ(w->seq(), c.attesa);
        EXPECT_EQ(risposte.mostrati.size(), c.domande) << risposte.mostrati.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM Righe WHERE Anno = 2024 AND NumRif = 1 AND RigDet = 1")).toString(),
                  c.scritto);
        EXPECT_EQ(righe(), c.righe);
        EXPECT_EQ(db.LivelloTrans(k), 0);
        if (c.aperta) {
            // Left as it was, edits and all.
            EXPECT_EQ(w->lp.Stato(), stato);
            EXPECT_EQ(w->txt(23)->text(), testo);
        }
    }
}

// "Menu" (and Alt+M) hands the user back to the menu and leaves the window open as it was: no
// question, no hook, the row's edits kept.
TEST_P(LinPagTest, MenuTornaAlMenuSenzaChiudere)
{
    int menu = 0;
    Sostituisci alMenu(FinestraBase::tornaAlMenu(), [&] { ++menu; });
    w->txt(23)->setText(QStringLiteral("In sospeso"));
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Menu")), QString());
    EXPECT_EQ(menu, 1);
    w->txt(23)->setFocus();
    tasto(w.get(), Qt::Key_M, Qt::AltModifier);  // "(M) Menu"
    EXPECT_EQ(menu, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->seq(), QString());
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_EQ(w->lp.Stato(), 1);
    EXPECT_EQ(w->txt(23)->text(), QStringLiteral("In sospeso"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM Righe WHERE Anno = 2024 AND NumRif = 1 AND RigDet = 1")).toString(),
              QStringLiteral("Riga 1"));
}

// Dropping a new row (at the end or in the middle of the grid) is no move to another row: no
// question about saving it, and nothing written, whatever the user would answer.
TEST_P(LinPagTest, AnnullaUnaRigaNuovaNonChiedeDiSalvarla)
{
    for (int pos : {-1, 1}) {
        SCOPED_TRACE(pos);
        nuovaFinestra();
        w->lp.PosRiga = pos;
        w->lp.SenzaRidisegno = pos >= 0 ? 1 : 0;
        nuova();
        w->lp.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
        risposte.mostrati.clear();
        risposte.coda = {1};  // a "Si" waiting for a question that must not come
        EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Annulla")), QString());
        QCoreApplication::processEvents();
        EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(w->seq(), QStringLiteral("P6 D16 D7=1 D6"));
        EXPECT_EQ(righe(), 3);
        EXPECT_EQ(w->lp.Stato(), 1);
        EXPECT_EQ(w->griglia->model()->rowCount(), 3);
    }
}

// "Nuovo" on a new row left untouched starts the next one in its place: the engine stays on a
// new row, with one new row in the grid, and shows no stored row on the way.
TEST_P(LinPagTest, NuovoSuUnaRigaNuovaRestaSuUnaRigaNuova)
{
    for (int pos : {-1, 1}) {
        SCOPED_TRACE(pos);
        nuovaFinestra();
        w->lp.PosRiga = pos;
        w->lp.SenzaRidisegno = pos >= 0 ? 1 : 0;
        ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
        w->chiamate.clear();
        risposte.mostrati.clear();
        EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Nuovo")), QString());
        QCoreApplication::processEvents();
        EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(w->seq(), QStringLiteral("P8 D8 D16 D7=2"));
        EXPECT_EQ(w->lp.Stato(), 2);
        EXPECT_EQ(w->griglia->model()->rowCount(), 4);
        EXPECT_EQ(w->riga->text(), pos >= 0 ? QStringLiteral("2 / 4") : QStringLiteral("4 / 4"));
        EXPECT_EQ(righe(), 3);
    }
}

// ---- a long document: the rows are read a page at a time ----

// The document 2024/1 made of `n` rows: row i (1 … n) has RigLiv 10 * i and the description
// "Riga i"; RigDet is i, or 1 on every row when `pari` (all tied in the grid's order).
void LinPagTest::documentoLungo(int n, bool pari)
{
    db.Esegui(k, QStringLiteral("DELETE FROM Righe WHERE Anno = 2024 AND NumRif = 1"));
    db.Esegui(k, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO Righe SELECT 2024, 1, %2, 10 * i, 'A1', 'Riga ' || i, 1, 2, '04', '05', '0006' FROM n")
                     .arg(n)
                     .arg(pari ? QStringLiteral("1") : QStringLiteral("i")));
    const qint64 prima = GestDb::IstruzioniEseguite();
    nuovaFinestra();
    istruzioniApertura = GestDb::IstruzioniEseguite() - prima;
}

qint64 LinPagTest::istruzioni(const std::function<void()> &f)
{
    const qint64 prima = GestDb::IstruzioniEseguite();
    f();
    return GestDb::IstruzioniEseguite() - prima;
}

TEST_P(LinPagTest, ApertoLeggeLaPrimaPaginaEIlNumeroDelleRighe)
{
    documentoLungo(3);
    const qint64 poche = istruzioniApertura;
    for (int n : {LinPag::DimPagina - 1, LinPag::DimPagina, LinPag::DimPagina + 1, 3 * LinPag::DimPagina + 7, 500}) {
        SCOPED_TRACE(n);
        documentoLungo(n);
        EXPECT_EQ(w->lp.NumRighe(), n);
        EXPECT_EQ(w->griglia->model()->rowCount(), n);
        EXPECT_EQ(w->riga->text(), QStringLiteral("1 / %1").arg(n));
        EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga 1"));
        EXPECT_EQ(w->lp.pagineInMemoria(), 1);
        // The first page and, when it is full, one count: never a statement per row.
        EXPECT_LE(istruzioniApertura, poche + 1);
    }
}

// A number of rows the caller has just counted spares the engine its own count, for the next
// read only; a number the first page proves wrong (fewer rows than the page holds, or a page
// that is not full) is not taken.
TEST_P(LinPagTest, IlNumeroDelleRigheDatoDalChiamanteServeUnaSolaLettura)
{
    const int lungo = 3 * LinPag::DimPagina + 7;
    struct Caso {
        const char *nome;
        int righe;            // rows of the document
        qint64 attese;        // the number handed to the engine
        bool senzaConteggio;  // the engine's own count is spared
    };
    const Caso casi[] = {
        {"the caller's count of a long document is taken", lungo, lungo, true},
        {"a count below a full first page is no count", lungo, 3, false},
        {"a first page that is not full is the count", 3, 999, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        documentoLungo(c.righe);
        const qint64 contando = istruzioni([&] { ASSERT_TRUE(w->lp.Apri(SqlRighe)); });
        w->lp.RigheAttese(c.attese);
        const qint64 conAttese = istruzioni([&] { ASSERT_TRUE(w->lp.Apri(SqlRighe)); });
        EXPECT_EQ(conAttese, c.senzaConteggio ? contando - 1 : contando);
        EXPECT_EQ(w->lp.NumRighe(), c.righe);
        EXPECT_EQ(w->griglia->model()->rowCount(), c.righe);
        EXPECT_EQ(w->riga->text(), QStringLiteral("1 / %1").arg(c.righe));
        // The next read counts again.
        EXPECT_EQ(istruzioni([&] { ASSERT_TRUE(w->lp.Apri(SqlRighe)); }), contando);
        EXPECT_EQ(w->lp.NumRighe(), c.righe);
    }
}

TEST_P(LinPagTest, OgniRigaHaUnPostoSoloAttraversoLePagine)
{
    const int n = 3 * LinPag::DimPagina + 7;
    for (bool pari : {false, true}) {
        SCOPED_TRACE(pari ? "the rows tied in the order" : "the rows in order");
        documentoLungo(n, pari);
        QSet<int> viste;
        for (int r = 0; r < n; ++r) {
            ASSERT_TRUE(w->lp.PosizionaRiga(r));
            const int rigLiv = w->lp.Recordset().LeggiCampoRec(w->lp.NomeRecordset(), QStringLiteral("Righe.RigLiv")).toInt();
            viste.insert(rigLiv);
            if (!pari) {
                EXPECT_EQ(rigLiv, 10 * (r + 1));
            }
            EXPECT_LE(w->lp.pagineInMemoria(), LinPag::PagineInMemoria);
        }
        EXPECT_EQ(viste.size(), n);
        EXPECT_FALSE(w->lp.PosizionaRiga(n));
        // The shown row did not move while the rows were walked.
        EXPECT_EQ(w->lp.RigaCorrente(), 0);
        EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga 1"));
        if (!pari) {
            for (int r : {0, LinPag::DimPagina - 1, LinPag::DimPagina, n - 1})
                EXPECT_EQ(w->lp.PosizioneChiave({2024, 1, 10 * (r + 1)}), r) << r;
        }
        EXPECT_EQ(w->lp.PosizioneChiave({2024, 1, 5}), -1);
    }
}

TEST_P(LinPagTest, SpostarsiNellaPaginaNonLeggeENessunComandoCrescePerRighe)
{
    std::vector<qint64> perFine, perSalva;
    for (int n : {3 * LinPag::DimPagina + 7, 8 * LinPag::DimPagina + 3}) {
        SCOPED_TRACE(n);
        documentoLungo(n);
        // Row to row inside the page in memory: nothing read.
        EXPECT_EQ(istruzioni([&] {
                      for (int i = 0; i < 10; ++i)
                          ASSERT_EQ(w->lp.EseguiComando(QStringLiteral("Successiva")), QString());
                  }),
                  0);
        EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga 11"));
        perFine.push_back(istruzioni([&] { EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Fine")), QString()); }));
        EXPECT_EQ(w->riga->text(), QStringLiteral("%1 / %1").arg(n));
        EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga %1").arg(n));
        // A row of the last page changed and saved is shown again, read as stored.
        w->txt(23)->setText(QStringLiteral("Cambiata"));
        perSalva.push_back(istruzioni([&] { EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Salva")), QString()); }));
        EXPECT_EQ(w->lp.RigaCorrente(), n - 1);
        EXPECT_EQ(w->lp.Stato(), 1);
        EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Cambiata"));
        EXPECT_EQ(prova::valore(db, k, QStringLiteral("SELECT Descrizione FROM Righe WHERE Anno = 2024 AND NumRif = 1 AND RigLiv = ?"),
                                {10 * n})
                      .toString(),
                  QStringLiteral("Cambiata"));
    }
    // The same statements for a longer document.
    EXPECT_EQ(perFine[0], perFine[1]);
    EXPECT_EQ(perSalva[0], perSalva[1]);
}

TEST_P(LinPagTest, CancellaRigheSelezionateSuPagineDiverse)
{
    const int n = 3 * LinPag::DimPagina + 7;
    documentoLungo(n);
    const int lontana = 2 * LinPag::DimPagina + 5;
    QItemSelectionModel *sel = w->griglia->selectionModel();
    sel->select(w->griglia->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->lp.AggiungiSelezione(lontana);
    QStringList cancellate;
    w->primaDi[OpLinPagCancRiga] = [&](QVariant &, QVariantList &) {
        cancellate << w->lp.Recordset().LeggiCampoRec(w->lp.NomeRecordset(), QStringLiteral("Righe.Descrizione")).toString();
        return 0;
    };
    EXPECT_EQ(w->lp.EseguiComando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(cancellate, (QStringList{QStringLiteral("Riga 1"), QStringLiteral("Riga %1").arg(lontana + 1)}));
    EXPECT_EQ(righe(), n - 2);
    EXPECT_EQ(righe(QStringLiteral("Anno = 2024 AND NumRif = 1 AND RigLiv IN (10, %1)").arg(10 * (lontana + 1))), 0);
    EXPECT_EQ(w->lp.NumRighe(), n - 2);
    EXPECT_EQ(w->griglia->model()->rowCount(), n - 2);
    EXPECT_EQ(w->txt(23)->text(), QStringLiteral("Riga 2"));
}

INSTANTIATE_TEST_SUITE_P(Motori, LinPagTest, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace linpagtest
