#pragma once
// Fixture of the de-accounting tests: the demo company with invoice 2025/2 posted to accounting
// (number A/7 of 20/01/2025), its journal entries, pending postings, open items and account
// progressives written by the test, the program's reverse paths installed as at start, and the
// clerk at desk "Rossi" driving the header window.
#include "../header/ProvaTestata.h"

#include "header/api/RipristiniTestata.h"
#include "posting/ServiziRipristino.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/core/Valuta.h"
#include "support/OracoloGiacenze.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace provatestata {

using Fattura = std::pair<int, int>;  // year, reference number

// One line of a journal entry: partner account (kind, group, ledger, account), side, amount.
struct RigaPn {
    const char *tipo, *gruppo, *mastro, *conto;
    const char *dareAvere;
    const char *importo;
};

inline const QString kDomanda = QStringLiteral("Confermi ripristino della fattura da stato contabilizzato");

template <class P>
class DeContabCon : public TestataDbCon<P> {
protected:
    using Base = TestataDbCon<P>;
    using Base::chiave;
    using Base::db;
    using Base::esegui;
    using Base::menu;
    using Base::valore;

    static constexpr Fattura kFattura{2025, 2};
    static QDate dataDoc() { return QDate(2025, 1, 20); }

    void SetUp() override
    {
        Base::SetUp();
        // The services' questions (a lock in use) go through the program's message box, as the
        // shell sets it up at start.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        menu.impostaUtente(QStringLiteral("Rossi"));
        Ripristino::installaDeContab();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('PRVFV', 'FV')"));
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('PRVAP', 'AP')"));
        contabilizza(kFattura, dataDoc());
        giacenze.inizio(db, chiave);
    }
    void TearDown() override
    {
        giacenze.fine();
        Testata::fabbricaRipristini() = {};
        Domande::imposta(m_interlocutore);
        Base::TearDown();
    }

    Domande::Interlocutore *m_interlocutore = nullptr;
    prova::ControlloGiacenze giacenze;  // taking an invoice out of accounting leaves the stock totals as they were

    // The invoice posted to accounting, numbered A/7 of the date, posting 2025/900.
    void contabilizza(Fattura f, const QDate &data)
    {
        esegui(QStringLiteral("UPDATE FatTest SET Stato = 'C', PreDoc = 'A', NumDoc = 7, DataDoc = ?, AnnoCont = 2025, "
                              "NumCont = 900 WHERE Anno = ? AND NumRif = ?"),
               {data, f.first, f.second});
    }

    // A journal entry (suffix "Fatt": a pending posting) of the invoice, with its lines and two
    // VAT rows; the protocol is the invoice's number.
    void registrazione(const QString &suffisso, int numReg, Fattura f, const QString &causale,
                       const std::vector<RigaPn> &righe, const QVariant &statoIva = QVariant(QMetaType(QMetaType::QString)))
    {
        esegui(QStringLiteral("INSERT INTO MovPnTes%1 (Anno, NumReg, AnnoFat, NumRifFat, PreProt, NumProt, DataProt, "
                              "StatoIva, Causale) VALUES (2025, ?, ?, ?, 'A', 7, ?, ?, ?)")
                   .arg(suffisso),
               {numReg, f.first, f.second, dataDoc(), statoIva, causale});
        int rig = 0;
        for (const RigaPn &r : righe)
            esegui(QStringLiteral("INSERT INTO MovPnDett%1 (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                                  "MastroPartita, ContoPartita, DareAvere, Importo) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(suffisso),
                   {numReg, ++rig, QString::fromLatin1(r.tipo), QString::fromLatin1(r.gruppo),
                    QString::fromLatin1(r.mastro), QString::fromLatin1(r.conto), QString::fromLatin1(r.dareAvere),
                    QString::fromLatin1(r.importo)});
        for (int i = 0; i < 2; ++i)
            esegui(QStringLiteral("INSERT INTO MovPnIva%1 (Anno, NumReg) VALUES (2025, ?)").arg(suffisso), {numReg});
    }

    void progressivo(const RigaPn &conto, const char *saldo, const char *dare, const char *avere)
    {
        esegui(QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                              "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2025, ?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromLatin1(conto.tipo), QString::fromLatin1(conto.gruppo), QString::fromLatin1(conto.mastro),
                QString::fromLatin1(conto.conto), QString::fromLatin1(saldo), QString::fromLatin1(dare),
                QString::fromLatin1(avere)});
    }
    // Saldo/dare/avere of an account's progressive, as "500.00/868.00/300.00".
    QString saldi(const RigaPn &conto)
    {
        QSqlQuery q = db.EseguiParametri(chiave,
                                         QStringLiteral("SELECT SaldoIniziale, ProgrDare, ProgrAvere FROM PdcProg WHERE "
                                                        "Anno = 2025 AND PartTipo = ? AND CoPartGruppo = ? AND "
                                                        "CoPartMastro = ? AND CoPartConto = ?"),
                                         {QString::fromLatin1(conto.tipo), QString::fromLatin1(conto.gruppo),
                                          QString::fromLatin1(conto.mastro), QString::fromLatin1(conto.conto)});
        QStringList r;
        if (q.next())
            for (int i = 0; i < 3; ++i)
                r << Valuta::daVariant(q.value(i)).aTesto();
        q.finish();
        return r.join(u'/');
    }

    // An open item; `numReg` 0 when it hangs on the protocol only.
    struct Scadenza {
        int annoReg = 2025, numReg = 0;
        QString tipo = QStringLiteral("3");
        QDate dataProt = DeContabCon::dataDoc();
        int numRegPag = 0, numDist = 0;
        QDate dataRegPag, dataDist;
    };
    void scadenza(const Scadenza &s)
    {
        const auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
        esegui(QStringLiteral("INSERT INTO Scadenze (AnnoReg, NumReg, PreProt, NumProt, DataProt, Tipo, NumRegPag, "
                              "DataRegPag, NumDist, DataDist) VALUES (?, ?, 'A', 7, ?, ?, ?, ?, ?, ?)"),
               {s.annoReg, s.numReg, data(s.dataProt), s.tipo, s.numRegPag, data(s.dataRegPag), s.numDist,
                data(s.dataDist)});
    }

    // Another user ("Bianchi") holds the document's lock.
    void bloccoDiBianchi(const char *tipo, int anno, int numReg)
    {
        esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) "
                              "VALUES (?, ?, ?, 'Bianchi', '0', 'C')"),
               {QString::fromLatin1(tipo), anno, numReg});
    }

    int conta(const QString &sql, const QVariantList &par = {}) { return valore(sql, par).toInt(); }
    QString statoFattura(Fattura f = kFattura)
    {
        return valore(QStringLiteral("SELECT Stato FROM FatTest WHERE Anno = ? AND NumRif = ?"), {f.first, f.second})
            .toString();
    }

    // Every row the de-accounting may touch, as text: equal before and after means nothing changed.
    QString istantanea()
    {
        const QStringList query{
            QStringLiteral("SELECT Anno, NumRif, Stato, AnnoCont, NumCont FROM FatTest ORDER BY Anno, NumRif"),
            QStringLiteral("SELECT Anno, NumReg, AnnoFat, NumRifFat FROM MovPnTes ORDER BY Anno, NumReg"),
            QStringLiteral("SELECT Anno, NumReg, RigReg, Importo FROM MovPnDett ORDER BY Anno, NumReg, RigReg"),
            QStringLiteral("SELECT Anno, NumReg, COUNT(*) FROM MovPnIva GROUP BY Anno, NumReg ORDER BY Anno, NumReg"),
            QStringLiteral("SELECT Anno, NumReg, AnnoFat, NumRifFat FROM MovPnTesFatt ORDER BY Anno, NumReg"),
            QStringLiteral("SELECT Anno, NumReg, RigReg FROM MovPnDettFatt ORDER BY Anno, NumReg, RigReg"),
            QStringLiteral("SELECT Anno, NumReg, COUNT(*) FROM MovPnIvaFatt GROUP BY Anno, NumReg ORDER BY Anno, NumReg"),
            QStringLiteral("SELECT AnnoReg, NumReg, Tipo, NumRegPag, NumDist FROM Scadenze ORDER BY IdRiga"),
            QStringLiteral("SELECT PartTipo, CoPartConto, SaldoIniziale, ProgrDare, ProgrAvere FROM PdcProg "
                           "ORDER BY PartTipo, CoPartGruppo, CoPartMastro, CoPartConto"),
            QStringLiteral("SELECT Tipo, Anno, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, Anno, NumReg"),
        };
        return istantaneaDi(query);
    }
    // The rows of the queries as text, each query's block closed by "--".
    QString istantaneaDi(const QStringList &query)
    {
        QStringList righe;
        for (const QString &sql : query) {
            QSqlQuery q = db.EseguiParametri(chiave, sql, {});
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                righe << campi.join(u'|');
            }
            q.finish();
            righe << QStringLiteral("--");
        }
        return righe.join(u'\n');
    }

    // The invoice shown in a new window of its kind ("N"), for a change.
    frmFattTest *mostraFattura(Fattura f = kFattura)
    {
        frmFattTest *w = this->apri(QStringLiteral("N"));
        if (!w)
            return nullptr;
        this->digita(*w, 10, QString::number(f.second));
        this->digita(*w, 20, QString::number(f.first));
        this->premi(*w, QStringLiteral("Ricerca"));
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << this->messaggi().join(u'|').toStdString();
        this->messaggi();
        this->comandoFinito(*w);
        giacenze.inizio(db, chiave);  // the rows the test seeded are the starting point
        return w;
    }

    // The invoice shown and the clerk's "RipriCont" confirmed, with the question the one message.
    frmFattTest *decontabilizza()
    {
        frmFattTest *w = mostraFattura();
        if (!w)
            return nullptr;
        this->premi(*w, QStringLiteral("RipriCont"));
        EXPECT_EQ(this->messaggi(), QStringList{kDomanda});
        return w;
    }

    // Runs `sql` on the engine of the test, the SQLite or the PostgreSQL form.
    void eseguiPerMotore(const QString &sqlite, const QStringList &postgres)
    {
        if (this->motore() == Motore::SQLite)
            esegui(sqlite);
        else
            for (const QString &s : postgres)
                esegui(s);
    }
    // Every `evento` on `tabella` (where `quando` holds) fails from now on.
    void guasto(const QString &evento, const QString &tabella, const QString &quando = {})
    {
        eseguiPerMotore(
            QStringLiteral("CREATE TRIGGER guasto_prova BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END")
                .arg(evento, tabella, quando.isEmpty() ? QString() : QStringLiteral("WHEN ") + quando),
            {QStringLiteral("CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "RAISE EXCEPTION 'guasto di prova'; END $$"),
             QStringLiteral("CREATE TRIGGER guasto_prova BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION guasto_prova()")
                 .arg(evento, tabella, quando.isEmpty() ? QString() : QStringLiteral("WHEN (") + quando + u')')});
    }
};

// The accounts of the postings.
inline constexpr RigaPn kCliente{"C", "01", "01", "001", "D", "0"};
inline constexpr RigaPn kRicavi{"G", "40", "01", "001", "A", "0"};
inline constexpr RigaPn kIva{"G", "20", "05", "001", "A", "0"};

}  // namespace provatestata
