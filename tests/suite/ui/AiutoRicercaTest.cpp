// The search window "Aiuto" on the demo company, driven by keys as a user drives it: F2 by code,
// F3 by description, typing to narrow, Enter to take a row, Esc to take nothing, F12 for the
// other key, a negative key that starts from the typed code; the caller's keys and filter
// restricting the list, extra columns checked against the schema, and rows loaded a page at a
// time.
#include "ZedOvoroDemo.h"
#include "support/TestoVisibile.h"

#include <QTableView>
#include <QTimer>
#include <functional>
#include <set>

namespace aiutoricercatest {
namespace {

namespace {

// Fixture that opens the search with its own code field and description label, lets a test act on
// the window, and keeps the outcome for checks made after it has closed. The lambdas fill the
// test's local variables by reference, and the assertions on them run once apri has returned.
class AiutoRicerca : public prova_zed::DemoZed {
protected:
    // Opens the search; `azioni` runs on the open window (keys, checks), which it must close.
    int apri(const QString &tipo, int tasto, std::function<void(FrmAiuto *)> azioni, const QVariantList &chiavi = {},
             const Filtro &filtro = Filtro(), const QString &campi = QString())
    {
        // The hook must be set before ApriAiuto, which hands it the window. The zero timer delays
        // the actions until the event loop runs, so that keys reach an open window; with the
        // window as its context, the call is dropped if the window is destroyed first.
        ZedOvoroDb::primaDiMostrare() = [azioni](FrmAiuto *f) {
            QTimer::singleShot(0, f, [f, azioni] {
                azioni(f);
                // Actions that only look leave the window open; closing it here lets ApriAiuto
                // return instead of waiting for a user.
                if (f->isVisible())
                    f->ChiudiAiuto();
            });
        };
        // Cleared on each call, so that a -1 left by an earlier search cannot pass for a new
        // choice.
        scelto = 0;
        return z.ApriAiuto(tipo, &cod, &des, tasto, nullptr, chiavi, scelto, 0, campi, filtro);
    }
    // The code column of each row shown.
    static QStringList codici(FrmAiuto *f)
    {
        QStringList c;
        for (int r = 0; r < f->modello()->rowCount(); ++r)
            c << f->modello()->index(r, 0).data().toString();
        return c;
    }

    QLineEdit cod;
    QLabel des;
    // Reads -1 after a row was taken and 0 when the search closed without a choice.
    int scelto = 0;
};

TEST_P(AiutoRicerca, F2CercaPerCodiceEInvioSceglie)
{
    // Only articles with a barcode are considered, because the last check wants a barcode among
    // the values kept from the chosen row.
    const QVariantList art = primaRiga(QStringLiteral("SELECT Articolo, Descrizione, BarCode FROM Articoli "
                                                      "WHERE BarCode IS NOT NULL ORDER BY Articolo"));
    ASSERT_FALSE(art.isEmpty());
    const QString prefisso = art[0].toString().left(3);
    QStringList visti;
    QString titolo;
    const int r = apri(QStringLiteral("Articolo"), 113, [&](FrmAiuto *f) {
        titolo = f->windowTitle();
        // Typed in lower case to show that narrowing by code ignores case.
        QTest::keyClicks(f->filtro(), prefisso.toLower());
        // Read before Enter, which closes the window; the first of these codes is the one expected
        // in the field afterwards.
        visti = codici(f);
        // Down then Up comes back to the first row, which Enter takes.
        QTest::keyClick(f->filtro(), Qt::Key_Down);
        QTest::keyClick(f->filtro(), Qt::Key_Up);
        QTest::keyClick(f->filtro(), Qt::Key_Return);
    });
    EXPECT_EQ(titolo, QStringLiteral("Aiuto"));
    ASSERT_FALSE(visti.isEmpty());
    for (const QString &c : visti)
        EXPECT_TRUE(c.startsWith(prefisso, Qt::CaseInsensitive)) << c.toStdString();
    // The return value does not tell a choice from an escape, since both give 0; scelto does. Only
    // F12 returns 1.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(scelto, -1);
    EXPECT_EQ(cod.text(), visti.first());
    // The chosen row's columns stay readable by name after closing, and the name is matched
    // without regard to case, as the lower-case barcode shows.
    EXPECT_EQ(z.Ricerca().RetVal(QStringLiteral("Articolo")).toString(), cod.text());
    EXPECT_FALSE(z.Ricerca().RetVal(QStringLiteral("barcode")).toString().isEmpty());
}

TEST_P(AiutoRicerca, F3CercaPerDescrizione)
{
    const QVariantList p = primaRiga(QStringLiteral("SELECT Pagamento, Descrizione FROM Pagamenti ORDER BY Descrizione"));
    ASSERT_FALSE(p.isEmpty());
    // The first word of a real description, so that at least one row must match.
    const QString parola = p[1].toString().section(u' ', 0, 0);
    QStringList descrizioni;
    apri(QStringLiteral("Pagamento"), 113, [&](FrmAiuto *f) {
        // The window opens in the search by code, and F3 pressed inside it switches to the
        // description.
        QTest::keyClick(f->filtro(), Qt::Key_F3);
        QTest::keyClicks(f->filtro(), parola.toUpper());
        for (int r = 0; r < f->modello()->rowCount(); ++r)
            descrizioni << f->modello()->index(r, 1).data().toString();
        QTest::keyClick(f->griglia(), Qt::Key_Enter);
    });
    ASSERT_FALSE(descrizioni.isEmpty());
    // The word may stand anywhere in the description, unlike the search by code, which matches
    // from the start.
    for (const QString &d : descrizioni)
        EXPECT_TRUE(d.contains(parola, Qt::CaseInsensitive)) << d.toStdString();
    // Sorting a copy without regard to case must change nothing, which proves that the rows were
    // already listed by description.
    QStringList ordinate = descrizioni;
    std::sort(ordinate.begin(), ordinate.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(descrizioni, ordinate);
    EXPECT_EQ(des.text(), descrizioni.first());
    EXPECT_EQ(scelto, -1);
}

TEST_P(AiutoRicerca, EscNonSceglieEF12ChiedeLAltraChiave)
{
    // Recognisable texts, so that any write to the two fields by a search closed without a choice
    // would show.
    cod.setText(QStringLiteral("INVARIATO"));
    des.setText(QStringLiteral("anche"));
    EXPECT_EQ(apri(QStringLiteral("Iva"), 113, [](FrmAiuto *f) { QTest::keyClick(f->filtro(), Qt::Key_Escape); }), 0);
    EXPECT_EQ(scelto, 0);
    EXPECT_EQ(cod.text(), QStringLiteral("INVARIATO"));
    EXPECT_EQ(des.text(), QStringLiteral("anche"));
    // Closing without a choice leaves no row values to read back, not even empty ones.
    EXPECT_FALSE(z.Ricerca().RetVal(QStringLiteral("Iva")).isValid());

    // The 1 tells the caller to go on with its other key; nothing is chosen and the fields stay as
    // they were.
    EXPECT_EQ(apri(QStringLiteral("Iva"), 113, [](FrmAiuto *f) { QTest::keyClick(f->filtro(), Qt::Key_F12); }), 1);
    EXPECT_EQ(scelto, 0);
    EXPECT_EQ(cod.text(), QStringLiteral("INVARIATO"));
    // The program's close sweep closes an open search without a choice.
    EXPECT_EQ(apri(QStringLiteral("Iva"), 114, [](FrmAiuto *f) { QMetaObject::invokeMethod(f, "ChiudiAiuto"); }), 0);
    EXPECT_EQ(scelto, 0);
}

TEST_P(AiutoRicerca, UnTastoNegativoParteDalCodiceDigitato)
{
    const QVariantList ultimo = primaRiga(QStringLiteral("SELECT Articolo FROM Articoli ORDER BY Articolo DESC"));
    ASSERT_FALSE(ultimo.isEmpty());
    cod.setText(ultimo[0].toString() + QStringLiteral("0"));  // does not exist, sorts after the last but one
    QStringList visti;
    // With a negative key the list starts at the text already in the code field, so no listed code
    // may sort before it.
    apri(QStringLiteral("Articolo"), -1, [&](FrmAiuto *f) { visti = codici(f); });
    for (const QString &c : visti)
        EXPECT_GE(c.compare(cod.text(), Qt::CaseInsensitive), 0) << c.toStdString();
    // Typing drops the starting point.
    cod.setText(ultimo[0].toString());
    apri(QStringLiteral("Articolo"), -1, [&](FrmAiuto *f) {
        // Starting from the highest existing code, the list begins with that very code; value(0)
        // gives an empty string if there are no rows, so the check fails without a crash.
        EXPECT_EQ(codici(f).value(0), ultimo[0].toString());
        QTest::keyClick(f->filtro(), Qt::Key_Backspace);
        QTest::keyClicks(f->filtro(), QStringLiteral(" "));
        visti = codici(f);
    });
    // From the highest code only one row would be left, so more than one shows that the starting
    // point is gone.
    EXPECT_GT(visti.size(), 1);
}

TEST_P(AiutoRicerca, LeChiaviEIlFiltroDelChiamanteRestringonoLaLista)
{
    // Only customer accounts, typed with dashes.
    const QVariantList cli = primaRiga(QStringLiteral("SELECT Gruppo, Mastro FROM PianoConti WHERE Tipo = '3'"));
    ASSERT_FALSE(cli.isEmpty());
    QStringList visti;
    apri(QStringLiteral("Conto"), 113, [&](FrmAiuto *f) {
        QTest::keyClicks(f->filtro(), cli[0].toString() + u'-' + cli[1].toString());
        visti = codici(f);
        QTest::keyClick(f->filtro(), Qt::Key_Return);
    }, {QStringLiteral("3")});
    ASSERT_FALSE(visti.isEmpty());
    // The closing dash makes the second part match whole: for 1-2 typed, a row 1-20-5 would pass
    // without it.
    for (const QString &c : visti)
        EXPECT_TRUE(c.startsWith(cli[0].toString() + u'-' + cli[1].toString() + u'-')) << c.toStdString();
    EXPECT_EQ(cod.text(), visti.first());
    // Rebuilds the dashed code from its three columns to find the chosen account, and confirms in
    // the database that it has the type passed as key.
    EXPECT_EQ(primaRiga(QStringLiteral("SELECT Tipo FROM PianoConti WHERE Gruppo || '-' || Mastro || '-' || Conto = ?"),
                        {cod.text()})
                  .value(0)
                  .toString(),
              QStringLiteral("3"));

    const QVariantList dec = primaRiga(QStringLiteral("SELECT TipoTab, COUNT(*) FROM Decodifiche GROUP BY TipoTab ORDER BY TipoTab"));
    ASSERT_FALSE(dec.isEmpty());
    // Starts at -1, a count no list can have, so the check cannot pass if the actions never ran.
    int righe = -1;
    apri(QStringLiteral("Decodifiche"), 113, [&](FrmAiuto *f) { righe = f->modello()->rowCount(); }, {},
         Filtro(QStringLiteral("TipoTab"), QStringLiteral("="), dec[0]));
    EXPECT_EQ(righe, dec[1].toInt());
}

TEST_P(AiutoRicerca, LeColonneInPiuSonoVerificateSulloSchema)
{
    QStringList titoli;
    apri(QStringLiteral("Conto"), 113, [&](FrmAiuto *f) {
        for (int c = 0; c < f->modello()->columnCount(); ++c)
            titoli << f->modello()->headerData(c, Qt::Horizontal).toString();
    }, {}, Filtro(), QStringLiteral("§pri§,Email,Email2,Inesistente;DROP,§dop§"));
    EXPECT_TRUE(titoli.contains(QStringLiteral("Email")));
    EXPECT_TRUE(titoli.contains(QStringLiteral("Email2")));
    // A name that is not a column of the table is left out, while the valid ones beside it are
    // still shown.
    EXPECT_FALSE(titoli.contains(QStringLiteral("Inesistente;DROP")));
    EXPECT_EQ(titoli.value(0), QStringLiteral("Codice"));
    EXPECT_EQ(titoli.value(1), QStringLiteral("Descrizione"));
}

// The columns of a lookup show their headings whole, long ones too, in the window's font.
TEST_P(AiutoRicerca, ITitoliDelleColonneSiLeggonoInteri)
{
    // Starts at -2 because -1 means that no heading is cut and 0 or more is a column, so a
    // measurement that never ran fails.
    int tagliato = -2;
    QStringList titoli;
    apri(QStringLiteral("Conto"), 113, [&](FrmAiuto *f) {
        // Lets pending layout work finish, so that the widths measured are the final ones.
        QCoreApplication::processEvents();
        tagliato = prova::primoTitoloTagliato(*f->griglia());
        for (int c = 0; c < f->modello()->columnCount(); ++c)
            titoli << f->modello()->headerData(c, Qt::Horizontal).toString();
    }, {}, Filtro(), QStringLiteral("§pri§,ImportoDichIntenti,DataDichIntenti,§dop§"));
    // Without this check, a missing long column would let the measurement pass with nothing long
    // to measure.
    EXPECT_TRUE(titoli.contains(QStringLiteral("ImportoDichIntenti"))) << titoli.join(u'|').toStdString();
    EXPECT_EQ(tagliato, -1) << titoli.value(tagliato).toStdString();
}

TEST_P(AiutoRicerca, LeRigheSiCaricanoAPagine)
{
    static std::set<Motore> riempite;  // one demo database per engine
    // The set outlives the single test, and insert reports true only the first time an engine is
    // seen, so the rows are not added twice to the same database.
    if (riempite.insert(GetParam()).second) {
        // The codes run from CP000 to CP229, padded to three digits; 230 rows are more than one
        // page.
        for (int i = 0; i < 230; ++i)
            db.EseguiParametri(k, QStringLiteral("INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES (?, ?)"),
                               {QStringLiteral("CP%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Centro %1").arg(i)});
    }
    int all_apertura = 0, dopo = 0, fine = 0;
    apri(QStringLiteral("CentroDiCosto"), 113, [&](FrmAiuto *f) {
        QTest::keyClicks(f->filtro(), QStringLiteral("CP"));
        all_apertura = f->modello()->righeCaricate();
        // Scrolling to the end of what is loaded asks for the next page.
        f->griglia()->setFocus();
        f->griglia()->scrollToBottom();
        QCoreApplication::processEvents();
        // Fetches whatever scrolling did not load. The limit of ten rounds keeps a model that
        // keeps announcing more rows from hanging the test.
        while (f->modello()->canFetchMore(QModelIndex()) && fine < 10) {
            f->modello()->fetchMore(QModelIndex());
            ++fine;
        }
        dopo = f->modello()->righeCaricate();
    });
    // Right after typing only one page is loaded, although 230 rows match.
    EXPECT_EQ(all_apertura, ModelloRicerca::Pagina);
    EXPECT_EQ(dopo, 230);
}

// Runs each test above once per database engine; GetParam gives the engine in use.
INSTANTIATE_TEST_SUITE_P(Motori, AiutoRicerca, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace aiutoricercatest
