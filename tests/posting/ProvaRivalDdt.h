#pragma once
// Fixture of the revaluation tests: the demo company on the test's engine with a summary invoice
// 2025/90 of the test's currency, delivery notes 2025/50.. with their stock movements 2025/101..,
// and the working copies of those movements' lines as the tests write them; the clerk "Rossi".
#include "../header/ProvaTestata.h"

#include "calc/CalcoliImpostazioni.h"
#include "shell/Impostazioni.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "posting/RivalDdt.h"
#include "shell/MsgCom.h"
#include "suite/core/GestRec.h"
#include "suite/core/Valuta.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace provarival {

using namespace Qt::Literals::StringLiterals;

inline constexpr int kAnno = 2025;
inline constexpr int kFattura = 90;

// A working line of a movement: where it came from, what it carries now, what it saved.
struct RigaApp {
    int rigLiv;
    const char *tipoProv;
    int numRifProv;  // delivery note
    int rigaRifProv; // its line
    double valUnit, valTot;      // the invoice's values it carries
    double unitOrig, totOrig;    // its own, saved (0: it carries its own)
};

// The amounts of a working line as read back.
struct Importi {
    double valUnitario = 0, valTotale = 0, valLire = 0, valEuro = 0, unitOrig = 0, totOrig = 0;
};

template <class P>
class RivalCon : public provatestata::TestataDbCon<P> {
protected:
    using Base = provatestata::TestataDbCon<P>;

    void SetUp() override
    {
        Base::SetUp();
        this->menu.impostaUtente(u"Rossi"_s);
        Impostazioni::ImpParametri();  // the settings as the program reads them at start
        Messaggi::azzeraMostrati();
    }
    void TearDown() override
    {
        rec.reset();
        Base::TearDown();
    }

    Ripristino::Rivalutazione rival;  // the revaluation under test

    void esegui(const QString &sql, const QVariantList &par = {}) { Base::esegui(sql, par); }
    QVariant valore(const QString &sql, const QVariantList &par = {}) { return Base::valore(sql, par); }

    // The invoice 2025/90 in `moneta` at `cambio`, grouped by `ragDdt`.
    void fattura(const QString &moneta = u"Euro"_s, double cambio = 1, const QString &ragDdt = QString())
    {
        esegui(u"INSERT INTO FatTest (Anno, NumRif, Moneta, Cambio, RagDDT, Stato) VALUES (?, ?, ?, ?, ?, 'S')"_s,
               {kAnno, kFattura, moneta, cambio, ragDdt});
    }
    // Invoice line `rigLiv` (of invoice `numRif`) drawn from line `rigaRif` of delivery note `ddt`.
    void rigaFattura(int rigLiv, const QString &tipoProv, int ddt, int rigaRif, const QString &tipoRiga = u"A"_s,
                     const QString &articolo = u"TAS-8"_s, int numRif = kFattura)
    {
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, TipoRiga, Articolo, TipoProv, AnnoRifProv, NumRifProv, "
               "RigaRifProv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {kAnno, numRif, rigLiv, tipoRiga, articolo, tipoProv, kAnno, ddt, rigaRif});
    }
    // Invoice line `rigFat` accumulates line `rigDdt` of delivery note `ddt`.
    void accumulo(int rigFat, int ddt, int rigDdt)
    {
        esegui(u"INSERT INTO FatAccum (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet) "
               "VALUES (?, ?, ?, ?, ?, ?)"_s,
               {kAnno, kFattura, rigFat, kAnno, ddt, rigDdt});
    }
    // Delivery note `numRif` with its lines 1..`righe` and stock movement `numMovim` (0: none).
    void ddt(int numRif, int numMovim, int righe = 0)
    {
        esegui(u"INSERT INTO DdtTest (Anno, NumRif, AnnoMovim, NumMovim) VALUES (?, ?, ?, ?)"_s,
               {kAnno, numRif, numMovim > 0 ? kAnno : 0, numMovim});
        for (int r = 1; r <= righe; ++r)
            esegui(u"INSERT INTO DdtDett (Anno, NumRif, RigLiv) VALUES (?, ?, ?)"_s, {kAnno, numRif, r});
        if (numMovim > 0)
            esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, Moneta, Cambio, "
                   "CambioDocOrig) VALUES (?, ?, 'VEN', '2025-03-10', '01', 'Euro', 1, 0)"_s,
                   {kAnno, numMovim});
    }
    void rigaApp(int numReg, const RigaApp &r)
    {
        esegui(u"INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, ValUnitario, "
               "ValTotale, ValLire, ValEuro, TipoProv, AnnoRifProv, NumRifProv, RigaRifProv, ValUnitDocOrig, "
               "ValTotDocOrig) VALUES (?, ?, ?, ?, 'TAS-8', 10, 10, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {kAnno, numReg, r.rigLiv, r.rigLiv, r.valUnit, r.valTot, r.valTot * 1936.27, r.valTot,
                QString::fromLatin1(r.tipoProv), kAnno, r.numRifProv, r.rigaRifProv, r.unitOrig, r.totOrig});
    }
    Importi importi(int numReg, int rigLiv)
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            u"SELECT ValUnitario, ValTotale, ValLire, ValEuro, ValUnitDocOrig, ValTotDocOrig FROM MovMagDettApp "
            "WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s,
            {kAnno, numReg, rigLiv});
        Importi i;
        if (q.next()) {
            const auto v = [&](int c) { return Valuta::daVariant(q.value(c)).aDouble(); };
            i = {v(0), v(1), v(2), v(3), v(4), v(5)};
        }
        q.finish();
        return i;
    }

    Comune::DbDitta ditta() { return Comune::DbDitta{this->db, this->chiave, &this->menu}; }
    // The invoice header as the restore holds it: FatTest with the columns of its currency.
    QString apriTestata()
    {
        return rec->ApriRec(this->db, this->chiave, QString(),
                            u"SELECT FatTest.*, Monete.* FROM FatTest LEFT JOIN Monete ON FatTest.Moneta = Monete.Moneta "
                            "WHERE FatTest.Anno = 2025 AND FatTest.NumRif = 90"_s,
                            GestRec::Dynaset);
    }
    QString apriRigheFattura()
    {
        return rec->ApriRec(this->db, this->chiave, QString(),
                            u"SELECT FatDett.*, Articoli.ArtMag FROM FatDett LEFT JOIN Articoli ON FatDett.Articolo = "
                            "Articoli.Articolo WHERE FatDett.Anno = 2025 AND FatDett.NumRif = 90 ORDER BY FatDett.RigLiv"_s,
                            GestRec::Dynaset);
    }
    // The movement list on the movement of delivery note `ddt`, as the revaluation stands on it.
    QString apriLista(int ddt)
    {
        return rec->ApriRec(this->db, this->chiave, QString(),
                            u"SELECT DdtTest.Anno, DdtTest.AnnoMovim, DdtTest.NumMovim FROM DdtTest "
                            "WHERE DdtTest.Anno = 2025 AND DdtTest.NumRif = "_s + QString::number(ddt),
                            GestRec::Snapshot);
    }
    QString apriRigheApp(int numReg)
    {
        return rec->ApriRec(this->db, this->chiave, QString(),
                            u"SELECT MovMagDettApp.* FROM MovMagDettApp WHERE Anno = 2025 AND NumReg = "_s +
                                QString::number(numReg) + u" ORDER BY AnnoRifProv, NumRifProv, RigaRifProv"_s,
                            GestRec::Dynaset);
    }
    // The amounts of movement `numReg` (of delivery note `ddtNum`) restored as the revaluation does.
    void ripristina(int ddtNum, int numReg, bool conAccumulo)
    {
        const QString tes = apriTestata();
        const QString lista = apriLista(ddtNum);
        const QString righe = apriRigheApp(numReg);
        if (conAccumulo)
            this->rival.AggImpMovConAcc(righe, QString(), *rec, lista, tes);
        else
            this->rival.AggImpMovSenzaAcc(righe, QString(), *rec, lista, tes);
        rec->ChiudiRec(righe);
        rec->ChiudiRec(lista);
        rec->ChiudiRec(tes);
    }

    // Lock rows as "Tipo Anno NumReg Utente Stato", ordered.
    QStringList blocchi()
    {
        QStringList out;
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Tipo, Anno, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, Anno, NumReg"_s, {});
        while (q.next())
            out << u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                           q.value(3).toString(), q.value(4).toString());
        q.finish();
        return out;
    }
    void inUsoDa(int numReg, const QString &utente)
    {
        esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('M', ?, ?, ?, '0', '2')"_s,
               {kAnno, numReg, utente});
    }

    std::unique_ptr<GestRec> rec = std::make_unique<GestRec>();
};

}  // namespace provarival
