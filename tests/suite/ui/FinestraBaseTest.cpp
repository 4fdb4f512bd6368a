// The window base, the toolbar's key map and the question seam.
#include "ProveUi.h"

#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace prova_ui;

namespace {

class FinestraProva : public FinestraBase {
public:
    FinestraProva()
    {
        auto *v = new QVBoxLayout(this);
        for (int i : {10, 20, 30}) {
            txt.imposta(i, new QLineEdit(this));
            v->addWidget(txt(i));
        }
        txtm.imposta(40, new QPlainTextEdit(this));
        v->addWidget(txtm(40));
        setWindowTitle(QStringLiteral("Prova"));
    }
    QString ButtonComando(const QString &k) override
    {
        comandi << k;
        return {};
    }
    void Form_Unload(int &cancel) override
    {
        if (rifiutaChiusura)
            cancel = -1;
    }
    QStringList comandi;
    bool rifiutaChiusura = false;
};

class MotoreProva : public MotoreBase {};

TEST(ArrayControlli, NomiEIndici)
{
    FinestraProva f;
    EXPECT_EQ(f.txt(20)->objectName(), QStringLiteral("txt_20"));
    EXPECT_EQ(f.txtm(40)->objectName(), QStringLiteral("txt_40"));
    EXPECT_TRUE(f.txt.esiste(10));
    EXPECT_FALSE(f.txt.esiste(11));
    EXPECT_THROW(f.txt(11), std::out_of_range);
    EXPECT_EQ(f.txt.indiceDi(f.txt(30)), 30);
    EXPECT_EQ(f.txt.indiceDi(&f), -1);
    EXPECT_EQ(f.txt.indici(), (QList<int>{10, 20, 30}));
}

TEST(Caricamento, SolaLetturaDalParametroEMotori)
{
    struct Caso {
        const char *param;
        int abilRW;
    };
    const Caso casi[] = {{"/Ffrmfatttest /RO", 0}, {"/ro", 0}, {"/Ffrmfatttest", 1}, {"", 1}, {"/ROX", 1}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.param);
        FinestraProva f;
        MotoreProva pag, lista;
        f.registraMotore(&pag, FinestraBase::TipoMotore::Pagina);
        f.registraMotore(&lista, FinestraBase::TipoMotore::Lista);
        f.oiAbilRW = 1 - c.abilRW;  // whatever it held before
        f.osParam = QString::fromLatin1(c.param);
        f.FormLoadPri();
        EXPECT_EQ(f.oiAbilRW, c.abilRW);
        EXPECT_EQ(pag.LeggiVar(QStringLiteral("RisVid")).toDouble(), 1.0);
        f.FormLoadDop();
        EXPECT_EQ(pag.oiAbilRW(), c.abilRW);
        EXPECT_EQ(lista.oiAbilRW(), 1);  // a list engine does not take the mode
        EXPECT_TRUE(lista.LeggiVar(QStringLiteral("risvidfatta")).toBool());
    }
    FinestraProva f;
    f.oiAbilRW = 0;
    f.osParam = QStringLiteral("/RO");
    f.FormLoadPri(OpzioniCaricamento{.leggiRO = false});
    EXPECT_EQ(f.oiAbilRW, 0);
}

TEST(ColoriFuoco, FuocoNormaleEErrore)
{
    auto &ctx = stato();
    FinestraProva f;
    f.FormLoadPri();
    f.show();
    QApplication::setActiveWindow(&f);
    f.txt(10)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(10)), ctx.colFocus);
    f.txt(20)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(10)), ctx.colNormale);
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(20)), ctx.colFocus);
    // A box marked wrong keeps its mark, unless forced.
    Funzioni::ImpColoreSfondo(f.txt(30), ctx.colErrore);
    f.txt(30)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colErrore);
    f.ImpColGotFocus(f.txt(30), true);
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colFocus);
    f.ImpColLostFocus(f.txt(30));
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colNormale);
}

TEST(Tasti, InvioSpostaIlFuocoENonArrivaAlCampo)
{
    FinestraProva f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.FormLoadPri();
    QSignalSpy invio(f.txt(10), &QLineEdit::returnPressed);
    f.txt(10)->setFocus();
    tasto(&f, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(20));
    EXPECT_EQ(invio.count(), 0);
    tasto(&f, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(10));
    // Inside a multi-line box with a partial selection Enter stays there and breaks the line.
    f.txtm(40)->setFocus();
    f.txtm(40)->setPlainText(QStringLiteral("ab"));
    tasto(&f, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txtm(40));
    EXPECT_TRUE(f.txtm(40)->toPlainText().contains(u'\n'));
    // With its whole text selected it moves on.
    f.txtm(40)->selectAll();
    tasto(&f, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.txtm(40));
}

TEST(Tasti, VirgolaDelTastierino)
{
    FinestraProva f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.FormLoadPri();
    f.txt(10)->setFocus();
    FinestraBase::tastierinoVirgola() = true;
    QTest::keyClick(f.txt(10), Qt::Key_1);
    QTest::keyClick(f.txt(10), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(f.txt(10), Qt::Key_Period);  // the main keyboard's point stays
    FinestraBase::tastierinoVirgola() = false;
    QTest::keyClick(f.txt(10), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(f.txt(10)->text(), QStringLiteral("1,.."));
}

// A child window disables its caller and, however it ends, enables it and calls it back once.
TEST(FinestraFiglia, RitornoUnaVoltaSuOgniStrada)
{
    FinestraProva padre;
    int ritorni = 0;
    {
        auto *figlia = new FinestraProva;
        padre.apriFiglia(figlia, [&] { ++ritorni; });
        EXPECT_FALSE(padre.isEnabled());
        EXPECT_EQ(figlia->ofrmTest(), &padre);
        figlia->show();
        figlia->rifiutaChiusura = true;
        EXPECT_FALSE(figlia->close());
        EXPECT_FALSE(padre.isEnabled());
        EXPECT_EQ(ritorni, 0);
        figlia->rifiutaChiusura = false;
        EXPECT_TRUE(figlia->close());
        EXPECT_TRUE(padre.isEnabled());
        EXPECT_EQ(ritorni, 1);
        delete figlia;  // no second call
        EXPECT_EQ(ritorni, 1);
    }
    // A child that failed to load is destroyed without ever being shown: the caller hears it.
    auto *figlia = new FinestraProva;
    padre.apriFiglia(figlia, [&] { ++ritorni; });
    EXPECT_FALSE(padre.isEnabled());
    delete figlia;
    EXPECT_TRUE(padre.isEnabled());
    EXPECT_EQ(ritorni, 2);
}

TEST(Barra, LetteraDelSuggerimento)
{
    const std::pair<const char *, int> casi[] = {
        {"(R) Ricerca", Qt::Key_R},        {"(s) Salva", Qt::Key_S},
        {"(-) Precedente nella lista", Qt::Key_Minus}, {"(+) Successivo nella lista", Qt::Key_Plus},
        {"(E - F10) Gestione dettaglio", Qt::Key_E}, {"(F10) Inserisci riga", 0},
        {"Posiz", 0}, {"", 0}, {"(1) Cliente", Qt::Key_1},
    };
    for (const auto &[s, k] : casi)
        EXPECT_EQ(Barra::tastoDaSuggerimento(QString::fromUtf8(s)), k) << s;
    Barra b;
    b.aggiungi(QStringLiteral("Salva"), QStringLiteral("(S) Salva"));
    b.aggiungi(QStringLiteral("Stampa"), QStringLiteral("(T) sTampa"));
    EXPECT_EQ(b.tastoPremuto(Qt::Key_T), QStringLiteral("Stampa"));
    EXPECT_EQ(b.tastoPremuto(Qt::Key_Q), QString());
    EXPECT_TRUE(b.attivo(QStringLiteral("salva")));
    b.mostra(QStringLiteral("Salva"), false);
    EXPECT_FALSE(b.attivo(QStringLiteral("Salva")));
    EXPECT_TRUE(b.abilitato(QStringLiteral("Salva")));
    QSignalSpy comandi(&b, &Barra::comando);
    b.pulsante(QStringLiteral("stampa"))->trigger();
    ASSERT_EQ(comandi.count(), 1);
    EXPECT_EQ(comandi.at(0).at(0).toString(), QStringLiteral("Stampa"));
}

TEST(Domande, SenzaInterlocutoreLaRispostaENo)
{
    Domande::Interlocutore *prima = Domande::imposta(nullptr);
    EXPECT_EQ(Domande::chiedi(QStringLiteral("Confermi?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 1), 0);
    Domande::imposta(prima);
    Risposte r;
    r.coda = {2};
    EXPECT_EQ(Domande::chiedi(QStringLiteral("Confermi?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 1), 2);
    Domande::avvisa(QStringLiteral("Fatto"));
    EXPECT_EQ(r.mostrati, (QStringList{QStringLiteral("Confermi?"), QStringLiteral("Fatto")}));
}

}  // namespace
