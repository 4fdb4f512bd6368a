#pragma once
// What the e-mail tests share: the menu stand-in holding the PDF and e-mail settings, the
// program's messages answered by a script, and (on every engine) a common database with the
// "PdfEmail" texts.
#include "common/DbComune.h"
#include "common/Schema.h"
#include "shell/MsgCom.h"
#include "suite/core/Connessione.h"
#include "suite/core/Esito.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"
#include "support/StatoProva.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include "support/RisposteCoda.h"

namespace prova {

// The menu and the answers to the program's messages, installed for the life of the object.
class AmbienteEmail {
public:
    AmbienteEmail()
    {
        stato().menu = &menu;
        prova::rispondiDaCoda(testi, risposte);
    }
    ~AmbienteEmail() { Messaggi::impostaRisponditore({}); }

    void var(std::initializer_list<std::pair<const char *, QVariant>> valori)
    {
        for (const auto &[nome, valore] : valori)
            menu.impostaVar(QString::fromUtf8(nome), valore);
    }
    // The login of the complete configuration.
    static QString login() { return QStringLiteral("vendite"); }
    static QString password() { return QStringLiteral("Segreta.1"); }
    // A complete sending configuration (plain names) towards `server`:`porta`.
    void invioCompleto(const QString &server = QStringLiteral("127.0.0.1"), int porta = 25)
    {
        var({{"EmailLogin", login()},
             {"EmailPwd", password()},
             {"EmailServerSMTP", server},
             {"EmailNumPorta", porta},
             {"EmailTo", QStringLiteral("cliente@esempio.it")},
             {"EmailInd", QStringLiteral("vendite@ditta.it")},
             {"EmailCentro", QStringLiteral("Ufficio vendite")},
             {"EmailTipoInvio", QStringLiteral("S")},
             {"EmailFlagNotifica", false}});
    }

    MenuClientFinto menu;
    std::deque<int> risposte;  // answers of the messages, in order (1 once empty)
    QStringList testi;         // the messages shown
};

// On every engine: a common database with its Appoggio table, reached as the program reaches it.
// P is the engine, or a tuple of the engine and a case.
template <class P>
class EmailDb : public ::testing::TestWithParam<P> {
protected:
    Motore motore() const
    {
        if constexpr (std::is_same_v<P, Motore>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }
    void SetUp() override
    {
        const QString sorgente = nuovaSorgente(motore());
        const QString conn = nuovoNomeConnessione();
        {
            QSqlDatabase d = Connessione::apri(conn, sorgente, true);
            Schema::creaComune(d);
            d.close();
        }
        QSqlDatabase::removeDatabase(conn);
        const Esito<QString> aperta = db.ApriDb(sorgente);
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        k = *aperta;
        stato().gestDb = &db;
        stato().gsKeyDbMenu = k;
    }
    void TearDown() override { db.ChiudiDb(k); }
    // Writes subject and body of pair `n` of the record "PdfEmail".
    void testi(int n, const QString &oggetto, const QString &corpo)
    {
        QString m = corpo, o = oggetto;
        ASSERT_TRUE(Comune::LeggiScriviMemo(QStringLiteral("PdfEmail"), n, m, true, false, o, true));
    }

    StatoProprio statoProprio;
    GestDb db;
    QString k;
    AmbienteEmail amb;
};

}  // namespace prova
