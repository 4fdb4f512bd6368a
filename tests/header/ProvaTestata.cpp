#include "ProvaTestata.h"

#include "common/DittaDemo.h"
#include "shell/Impostazioni.h"
#include "support/DittaMotori.h"

#include <QAction>
#include <QApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {

void TestataDb::SetUp()
{
    stato().motore = motore();
    const Esito<QString> aperta = db.ApriDb(prova::copiaDittaDemo(motore(), oggi()));
    ASSERT_TRUE(aperta) << aperta.testo().toStdString();
    chiave = *aperta;
    const auto variabili = DittaDemo::variabiliDitta(oggi());
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
    menu.impostaVar(u"Ditta.InstFattDett"_s, u"S"_s);
    StatoProgramma &s = stato();
    s.gestDb = &db;
    s.keyDb = chiave;
    s.menu = &menu;
    s.dataLavoro = QDateTime(oggi(), QTime(0, 0));
    // The tables the program works on, as its start-up names them.
    Impostazioni::ImpTabelle();
    Messaggi::impostaRisponditore([this](const MessaggioMostrato &m) {
        m_testi << m.testo;
        if (risposte.empty())
            return 1;
        const int r = risposte.front();
        risposte.pop_front();
        return r;
    });
}

void TestataDb::TearDown()
{
    for (const QPointer<frmFattTest> &w : m_finestre)
        delete w.data();
    m_finestre.clear();
    Messaggi::impostaRisponditore({});
    stato().gestDb = nullptr;
    stato().menu = nullptr;
    db.ChiudiDb(chiave);
    prova::SuMotori::TearDown();
}

frmFattTest *TestataDb::apri(const QString &tipo, bool attendiAttiva)
{
    auto *w = new frmFattTest;
    m_finestre << w;
    w->osFattAcc = tipo;
    w->carica();
    if (w->oiLoadOk != 1)
        return nullptr;
    w->show();
    w->activateWindow();
    // The keys reach the window's controls only once it is the active window.
    if (attendiAttiva) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return w;
}

frmFattTest *TestataDb::mostraFattura(const QString &tipo, int numRif)
{
    frmFattTest *w = apri(tipo);
    if (!w)
        return nullptr;
    digita(*w, 10, QString::number(numRif));
    digita(*w, 20, u"2025"_s);
    premi(*w, u"Ricerca"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    messaggi();
    return w;
}

frmFattTest *TestataDb::nuovaFattura(const QString &tipo)
{
    frmFattTest *w = apri(tipo);
    if (!w)
        return nullptr;
    digita(*w, 10, u"0"_s);
    premi(*w, u"Ricerca"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
    return w;
}

QStringList TestataDb::messaggi()
{
    QStringList t;
    t.swap(m_testi);
    return t;
}

QVariant TestataDb::valore(const QString &sql, const QVariantList &par)
{
    QSqlQuery q = db.EseguiParametri(chiave, sql, par);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

void TestataDb::esegui(const QString &sql, const QVariantList &par) { db.EseguiParametri(chiave, sql, par).finish(); }

void TestataDb::digita(frmFattTest &w, int indice, const QString &testo)
{
    QLineEdit *box = w.txt(indice);
    box->setFocus();
    box->selectAll();
    if (testo.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, testo);
}

void TestataDb::premi(frmFattTest &w, const QString &chiaveComando)
{
    QAction *a = w.tolComPag->pulsante(chiaveComando);
    ASSERT_NE(a, nullptr) << chiaveComando.toStdString();
    ASSERT_TRUE(a->isEnabled()) << chiaveComando.toStdString();
    a->trigger();
}

}  // namespace provatestata
