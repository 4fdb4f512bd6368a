#pragma once
// Fixture of the lot rules: documents of the demo year numbered from 50 (clear of the demo's
// own) with lot rows of article SIL-ACR, owner 40-01-0003, built on the demo company on the
// test's engine.
#include "header/ProvaTestata.h"

#include "documents/UtilLotto.h"
#include "suite/core/StatoProgramma.h"

#include <functional>
#include <tuple>

namespace provatestata {

using namespace Qt::Literals::StringLiterals;
using UtilLotto::ChiaveLotto;
using UtilLotto::Esclusione;
using UtilLotto::LuoghiLotto;

inline const ChiaveLotto kLotto{u"SIL-ACR"_s, u"40"_s, u"01"_s, u"0003"_s, u"T1"_s, 1};

// Builds the documents of a case: stock movements, delivery notes and invoices of the demo year
// numbered from 50 (clear of the demo's own), each with its lot rows of T1.
class DocProva {
public:
    explicit DocProva(std::function<void(const QString &, const QVariantList &)> esegui) : m_esegui(std::move(esegui)) {}
    // A movement of the causal (VEN unloads, ACQ loads, TRA moves between warehouses).
    DocProva &movimento(int num, const char *causale, const char *prov, const char *dest)
    {
        m_esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, MagazzinoProv, MagazzinoDest) VALUES (2025, ?, ?, ?, ?)"_s,
                 {num, QString::fromLatin1(causale), testo(prov), testo(dest)});
        return *this;
    }
    DocProva &ddt(int num, const char *prov, const char *dest, const char *stato = nullptr)
    {
        m_esegui(u"INSERT INTO DdtTest (Anno, NumRif, MagazzProv, MagazzDest, Stato) VALUES (2025, ?, ?, ?, ?)"_s,
                 {num, testo(prov), testo(dest), testo(stato)});
        return *this;
    }
    DocProva &fattura(int num, const char *magazzino, const char *stato = nullptr, const char *riepilogativa = "N")
    {
        m_esegui(u"INSERT INTO FatTest (Anno, NumRif, MagazzProv, Stato, Riepilogativa) VALUES (2025, ?, ?, ?, ?)"_s,
                 {num, testo(magazzino), testo(stato), testo(riepilogativa)});
        return *this;
    }
    // A lot row of `lotto` (T1 unless named) on line `riga` of document `num` in the lot-row table.
    DocProva &riga(const char *tabella, int num, int riga, double qta, const char *tipOpe, const char *lotto = "T1")
    {
        m_esegui(u"INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto,"
                 " NrProgLotto, Qta, TipOpe) VALUES (2025, ?, ?, 'SIL-ACR', '40', '01', '0003', ?, 1, ?, ?)"_s
                     .arg(QString::fromLatin1(tabella)),
                 {num, riga, QString::fromLatin1(lotto), qta, QString::fromLatin1(tipOpe)});
        return *this;
    }
    // The lines of document `num` opened for editing (a row in the lines' working table).
    DocProva &inModifica(const char *tabellaRighe, const char *colonnaNum, int num)
    {
        m_esegui(u"INSERT INTO %1 (Anno, %2, RigLiv) VALUES (2025, ?, 1)"_s.arg(QString::fromLatin1(tabellaRighe),
                                                                                QString::fromLatin1(colonnaNum)),
                 {num});
        return *this;
    }

    // The lock row of movement `num` in state `stato` ("9": its copy into the working tables
    // begun and not completed; "1": the copy whole).
    DocProva &bloccato(int num, const char *stato)
    {
        m_esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('M', 2025, ?, 'ROSSI', ?,"
                 " 'M')"_s,
                 {num, QString::fromLatin1(stato)});
        return *this;
    }

private:
    static QVariant testo(const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType(QMetaType::QString)); }
    std::function<void(const QString &, const QVariantList &)> m_esegui;
};

using Prepara = std::function<void(DocProva &)>;

template <class C>
class RegoleLotti : public TestataDbCon<std::tuple<Motore, C>> {
protected:
    void SetUp() override
    {
        TestataDbCon<std::tuple<Motore, C>>::SetUp();
        stato().calcoli.giNumDecQtaAz = 2;
        this->esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Chiuso)"
                     " VALUES ('SIL-ACR', '40', '01', '0003', 'T1', 1, 'A')"_s);
    }
    const C &caso() const { return std::get<1>(this->GetParam()); }
    void prepara(const Prepara &p)
    {
        DocProva d([this](const QString &sql, const QVariantList &v) { this->esegui(sql, v); });
        if (p)
            p(d);
    }
    Comune::DbDitta ditta() { return Comune::DbDitta{this->db, this->chiave, &this->menu}; }
};

}  // namespace provatestata
