/*
 * Exercises a menu link played in memory and the parameter lookup that runs on top of it. Each
 * test builds its own fake, prepares it through setters that only the fake has, then makes the
 * calls a program would make, often through a `MenuClient` reference. The fake also keeps a log of
 * the calls it receives, and the tests use it to check how many reads were made and under which
 * name. Much of what is checked is an effect of order: a read, an activation or a change of
 * running state alters what later calls on the same object give.
 */
#include "suite/core/MenuClient.h"
#include "suite/core/MenuClientFinto.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>

namespace menuclientfintotest {
namespace {

namespace {

// ---- Program parameters: "Personal." + section + ".§" + key, the marker when unset.

TEST(LeggiParPers, ValorePredefinitoEMarcatore)
{
    MenuClientFinto menu;
    // Set to an empty text, which must stay distinct from a parameter never set: the last row of
    // the table expects the empty text back even though a default of "N" is offered.
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("Vuoto"), QString(""));
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("RidPercAgenti"), 3);
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("DataRif"), QDate(2025, 1, 31));

    struct Caso {
        const char *nome;
        QString chiave;
        // `std::nullopt` means that no default is given, which is not the same as a default
        // holding an empty value.
        std::optional<QVariant> predefinito;
        QVariant atteso;
        // What the out parameter receives: the value as the menu gave it, before any default. For
        // an unset parameter it is the marker even when the call returns "N" or -1, so a caller
        // can still tell that a default was used.
        QVariant grezzoAtteso;
    };
    const QString fatture = QStringLiteral("Fatture");
    const Caso casi[] = {
        {"non impostato, predefinito testo", QStringLiteral("GestVuotiCauz"), QVariant(QStringLiteral("N")),
         QStringLiteral("N"), MarcatoreNonImpostato},
        {"non impostato, predefinito numero", QStringLiteral("GestVuotiCauz"), QVariant(-1), QVariant(-1),
         MarcatoreNonImpostato},
        {"non impostato, senza predefinito: il marcatore", QStringLiteral("GestVuotiCauz"), std::nullopt,
         MarcatoreNonImpostato, MarcatoreNonImpostato},
        {"impostato vuoto: vuoto, non il predefinito", QStringLiteral("Vuoto"), QVariant(QStringLiteral("N")),
         QString(""), QString("")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QVariant grezzo;
        const QVariant v = LeggiParPers(menu, fatture, c.chiave, c.predefinito, &grezzo);
        EXPECT_EQ(v, c.atteso);
        // Equality of two variants can hold across different numeric types, so the type is
        // compared on its own: a default of -1 must come back as an int.
        EXPECT_EQ(v.userType(), c.atteso.userType());
        EXPECT_EQ(grezzo, c.grezzoAtteso);
    }
    // Values keep the type the menu holds.
    const QVariant numero = LeggiParPers(menu, QStringLiteral("Tutti"), QStringLiteral("RidPercAgenti"), QVariant(-1));
    EXPECT_EQ(numero.userType(), QMetaType::Int);
    EXPECT_EQ(numero.toInt(), 3);
    EXPECT_EQ(LeggiParPers(menu, QStringLiteral("Tutti"), QStringLiteral("DataRif")).toDate(), QDate(2025, 1, 31));
}

// The second section and key are a fallback that is read only when the first parameter is unset
// and a second key is given; the default comes after both.
TEST(LeggiParPers, SecondaSezioneEChiave)
{
    MenuClientFinto menu;
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("Comune"), QStringLiteral("S"));
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("Propria"), QStringLiteral("P"));
    const QString fatture = QStringLiteral("Fatture");
    const QString tutti = QStringLiteral("Tutti");

    struct Caso {
        const char *nome;
        QString chiave, sezione2, chiave2;
        QVariant atteso;
        // How many `LeggiVar` calls the lookup may make. It separates rows whose value alone would
        // not show whether the second parameter was read.
        int letture;
    };
    // Only Tutti/Comune ("S") and Fatture/Propria ("P") are set. Fatture/Manca is unset, so the
    // first row goes on to Tutti/Comune and gives "S" after 2 reads; the last row has a null
    // second key, so it stops after 1 read and gives the default "d".
    const Caso casi[] = {
        {"prima non impostata, seconda impostata", QStringLiteral("Manca"), tutti, QStringLiteral("Comune"),
         QStringLiteral("S"), 2},
        {"prima non impostata, seconda neppure: predefinito", QStringLiteral("Manca"), tutti, QStringLiteral("Manca"),
         QStringLiteral("d"), 2},
        {"prima impostata: la seconda non si legge", QStringLiteral("Propria"), tutti, QStringLiteral("Comune"),
         QStringLiteral("P"), 1},
        {"seconda sezione senza seconda chiave: nessuna seconda lettura", QStringLiteral("Manca"), tutti, QString(),
         QStringLiteral("d"), 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The rows share one menu and its log. Without this reset the counts would add up, and the
        // second row would find 4 reads instead of 2.
        menu.azzeraChiamate();
        QVariant grezzo;
        EXPECT_EQ(LeggiParPers(menu, fatture, c.chiave, QVariant(QStringLiteral("d")), &grezzo, c.sezione2, c.chiave2),
                  c.atteso);
        EXPECT_EQ(menu.chiamate(QStringLiteral("LeggiVar")).size(), static_cast<std::size_t>(c.letture));
    }
    // The exact variable name the menu is asked for.
    menu.azzeraChiamate();
    LeggiParPers(menu, QStringLiteral("BarCode"), QStringLiteral("CodIniLive8"));
    // Fatal on purpose: the next line indexes the first call, which must exist.
    ASSERT_EQ(menu.chiamate().size(), 1u);
    EXPECT_EQ(menu.chiamate()[0].argomenti.value(0).toString(), QStringLiteral("Personal.BarCode.§CodIniLive8"));
}

TEST(MenuClientFinto, NomiSenzaRiguardoAlleMaiuscole)
{
    MenuClientFinto menu;
    // The calls under test go through the interface, as a program would make them; the setters of
    // the fake stay on `menu`.
    MenuClient &m = menu;
    m.ScriviVar(QStringLiteral("CoGe.AnnoCorr"), QString(), 2025);
    m.ScriviVar(QStringLiteral("ColBackLostFocus"), QString(), static_cast<qint32>(0x00FFFFFF));
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("GestVuotiCauz"), QStringLiteral("S"));

    EXPECT_EQ(m.LeggiVar(QStringLiteral("coge.annocorr")), QVariant(2025));
    EXPECT_EQ(m.LeggiVar(QStringLiteral("ColBacklostFocus")).toInt(), 0x00FFFFFF);
    // Section and key both differ in case from the ones that were set, and the value found wins
    // over the default.
    EXPECT_EQ(LeggiParPers(m, QStringLiteral("FATTURE"), QStringLiteral("gestvuoticauz"), QVariant(QStringLiteral("N"))),
              QVariant(QStringLiteral("S")));
    // An unknown company variable gives the default; an unknown parameter the marker.
    EXPECT_EQ(m.LeggiVar(QStringLiteral("Mag.GesTaglie"), QStringLiteral("N")), QVariant(QStringLiteral("N")));
    // The prefix is recognised in lower case too. For a parameter the default passed to `LeggiVar`
    // is ignored and the marker returned; turning the marker into a default is the work of
    // `LeggiParPers`.
    EXPECT_EQ(m.LeggiVar(QStringLiteral("personal.Tutti.§Nulla"), QStringLiteral("N")), QVariant(MarcatoreNonImpostato));

    // The value is read back with the same number and flag it was written with, and only the case
    // of the name changes. A name never written gives an empty text, not an error.
    m.ScriviValCond(QStringLiteral("FatAnno"), 12, true, 2025);
    EXPECT_EQ(m.LeggiValCond(QStringLiteral("FATANNO"), 12, true), QVariant(2025));
    EXPECT_EQ(m.LeggiValCond(QStringLiteral("FatNumRif"), 12, true), QVariant(QString()));
}

TEST(MenuClientFinto, MenuNonInEsecuzione)
{
    MenuClientFinto menu;
    menu.impostaInEsecuzione(false);
    MenuClient &m = menu;
    // Caught by hand rather than with `EXPECT_THROW` because the error number has to be read.
    // `FAIL` returns from the test without throwing, so the handler below cannot swallow it.
    try {
        m.Registra(QStringLiteral("MENU1"), QStringLiteral("FATT"), QStringLiteral("resto"));
        FAIL() << "Registra senza menu non ha segnalato errori";
    } catch (const ErroreMenu &e) {
        EXPECT_EQ(e.numero(), ErroreMenu::NonInEsecuzione);
    }
    // A registration that failed must leave nothing registered.
    EXPECT_FALSE(menu.registrato());
    EXPECT_THROW(m.LeggiVar(QStringLiteral("Ditta.Moneta")), ErroreMenu);
    // The default covers an unset parameter only. With the menu not running the error passes
    // through the lookup, so a program does not go on with "N" as if the menu had answered.
    EXPECT_THROW(LeggiParPers(m, QStringLiteral("Fatture"), QStringLiteral("X"), QVariant(QStringLiteral("N"))),
                 ErroreMenu);

    // The same object works again once it is set running; the failure is not remembered.
    menu.impostaInEsecuzione(true);
    m.Registra(QStringLiteral("MENU1"), QStringLiteral("FATT"), QStringLiteral("resto"));
    // Fatal, because the next line dereferences the registration.
    ASSERT_TRUE(menu.registrato());
    EXPECT_EQ(menu.registrazione()->opzP, QStringLiteral("FATT"));
    m.Deregistra();
    EXPECT_FALSE(menu.registrato());

    // One operation that fails alone.
    menu.impostaGuasto(QStringLiteral("MostraMenu"));
    EXPECT_THROW(m.MostraMenu(QStringLiteral("Tutti")), ErroreMenu);
    // The fault is tied to the name of one operation, so another operation still succeeds.
    EXPECT_NO_THROW(m.RilasciaChiave(QStringLiteral("K1")));
    // A call that throws is logged as well, so a test can count attempts and not just successes.
    EXPECT_EQ(menu.chiamate(QStringLiteral("MostraMenu")).size(), 1u);
}

TEST(MenuClientFinto, AttivaDaIdCambiaLaVoceCorrente)
{
    MenuClientFinto menu;
    ::InfoLancio voce;
    voce.osParam = QStringLiteral("/Ffrmfatttestacc /Hfatture.hlp /RO");
    voce.osChiLancia = QStringLiteral("STAMPE");
    voce.osTipoForm = QStringLiteral("2");
    // Adding an entry does not make it current: the launch data stay empty until `AttivaDaId` is
    // called, which finds "FattAcc" under "FATTACC".
    menu.aggiungiVoce(QStringLiteral("FattAcc"), voce);

    MenuClient &m = menu;
    EXPECT_TRUE(m.InfoLancio().osParam.isEmpty());
    m.AttivaDaId(QStringLiteral("FATTACC"));
    EXPECT_EQ(m.InfoLancio().osParam, voce.osParam);
    EXPECT_EQ(m.InfoLancio().osChiLancia, QStringLiteral("STAMPE"));
    EXPECT_THROW(m.AttivaDaId(QStringLiteral("Inesistente")), ErroreMenu);
    EXPECT_EQ(m.InfoLancio().osParam, voce.osParam);  // a failed activation changes nothing
}

TEST(MenuClientFinto, FunzioniDelMenuCopionate)
{
    MenuClientFinto menu;
    // Ctrl+F3 is a shortcut of the menu; the code comes back negated, as by reference.
    menu.impostaFunzione(QStringLiteral("TastiCtrl"), [](const QString &, QVariant &codice) {
        // The code is copied first because the argument is overwritten before the comparison. With
        // 114 the caller's variable becomes -114 while the answer is still "1".
        const int c = codice.toInt();
        codice = -c;
        return QVariant(c == 114 ? QStringLiteral("1") : QString());
    });
    int stato = 0;
    // The counter is captured by reference, so each call sees the previous one: the script answers
    // 1, then 2.
    menu.impostaFunzione(QStringLiteral("Partito"), [&stato](const QString &, QVariant &) { return QVariant(++stato); });

    MenuClient &m = menu;
    QVariant codice(114);
    // The script was set as "TastiCtrl": names of functions ignore case as well.
    EXPECT_EQ(m.EseguiFunzione(QStringLiteral("tastictrl"), QStringLiteral("Tutti"), codice), QVariant(QStringLiteral("1")));
    EXPECT_EQ(codice, QVariant(-114));
    QVariant chiave(QStringLiteral("STAMPA"));
    EXPECT_EQ(m.EseguiFunzione(QStringLiteral("Partito"), QStringLiteral("Tutti"), chiave), QVariant(1));
    EXPECT_EQ(m.EseguiFunzione(QStringLiteral("Partito"), QStringLiteral("Tutti"), chiave), QVariant(2));

    // No script is set for "MsgBox"; the fake collects its text in a list that the test can read.
    QVariant testo(QStringLiteral("Errore nel comando"));
    m.EseguiFunzione(QStringLiteral("MsgBox"), QStringLiteral("Tutti"), testo);
    EXPECT_EQ(menu.messaggiMenu(), QStringList{QStringLiteral("Errore nel comando")});
    // A function with no script answers an empty text.
    EXPECT_EQ(m.EseguiFunzione(QStringLiteral("PrepProcCorr"), QStringLiteral("Tutti")), QVariant(QString()));
}

TEST(MenuClientFinto, LetturaChiediPwdSqlFaChiedereIlLogin)
{
    MenuClientFinto menu;
    menu.impostaLoginSql(QStringLiteral("sa"), QStringLiteral("segreta"));
    MenuClient &m = menu;
    // The login was given to the fake above, yet it reads as empty until it has been asked for.
    EXPECT_EQ(m.LeggiVar(QStringLiteral("SqlLogin")), QVariant(QString()));
    // Read for its effect alone, so the result is dropped. Without this line the two reads below
    // would still give empty texts.
    m.LeggiVar(QStringLiteral("ChiediPwdSql"));
    EXPECT_EQ(m.LeggiVar(QStringLiteral("SqlLogin")), QVariant(QStringLiteral("sa")));
    EXPECT_EQ(m.LeggiVar(QStringLiteral("SqlPwd")), QVariant(QStringLiteral("segreta")));
}

TEST(MenuClientFinto, ComandoAlRicevitoreDelProgramma)
{
    struct Ricevitore : RicevitoreComandi {
        QStringList visti;
        // Records each command as one line of fields split by a bar and answers only "esiste"; for
        // other commands the result is left as it came in.
        void EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                           const QVariant &pvParam, QVariant &pvRitComando) override
        {
            visti << psIdMenu + QLatin1Char('|') + psKeySec + QLatin1Char('|') + psCom + QLatin1Char('|')
                         + pvParam.toString();
            if (psCom == QStringLiteral("esiste"))
                pvRitComando = true;
        }
    } ricevitore;

    MenuClientFinto menu;
    // With no receiver set the send throws instead of losing the command, and nothing reaches the
    // list checked at the end.
    EXPECT_THROW(menu.inviaComandoAlProgramma(QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("fine")),
                 std::logic_error);
    // The fake is given a plain pointer; the receiver is declared before the menu and so outlives
    // it.
    menu.impostaRicevitore(&ricevitore);
    EXPECT_EQ(menu.inviaComandoAlProgramma(QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("esiste"),
                                           QStringLiteral("frmFattTest")),
              QVariant(true));
    // A command the handler leaves unanswered comes back empty.
    EXPECT_FALSE(menu.inviaComandoAlProgramma(QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("fine")).isValid());
    // The second line ends with a bar because no parameter was sent and an empty variant prints as
    // no text.
    EXPECT_EQ(ricevitore.visti, (QStringList{QStringLiteral("M|K|esiste|frmFattTest"), QStringLiteral("M|K|fine|")}));
}

}  // namespace

}  // namespace
}  // namespace menuclientfintotest
