// The header's F10 on an invoice with lines, as the clerk opens its detail: the copy of the invoice
// into the working tables and the window's first read, which take seconds on a line of many
// serials, run under the hourglass from the key on; once the lines show, the pointer is back.
#include "ProvaFlussi.h"

#include "suite/core/SondaIstruzioni.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace clessidradettagliotest {
namespace {

class ClessidraDettaglio : public Flusso {};

TEST_P(ClessidraDettaglio, LEffeDieciDellaTestataApreIlDettaglioSottoLaClessidra)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
    ASSERT_NE(d, nullptr);
    rigaArticolo(*d, u"VIT-M6-30"_s, u"10"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    ASSERT_EQ(dettaglio(*w), nullptr);
    ASSERT_EQ(testi(), QStringList());
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);

    // Whether the hourglass was on at each statement the program's thread ran for F10 (the
    // menu's thread serves its own).
    std::vector<bool> clessidra;
    const QThread *programma = QThread::currentThread();
    SondaIstruzioni::imposta([&] {
        if (QThread::currentThread() != programma)
            return;
        const QCursor *c = QApplication::overrideCursor();
        clessidra.push_back(c && c->shape() == Qt::WaitCursor);
    });
    QTest::keyClick(w->txt(90), Qt::Key_F10);
    SondaIstruzioni::imposta({});

    ASSERT_NE(dettaglio(*w), nullptr) << testi().join(u'|').toStdString();
    EXPECT_EQ(testi(), QStringList());
    ASSERT_FALSE(clessidra.empty());
    std::string sequenza;
    for (const bool c : clessidra)
        sequenza += c ? '+' : '-';
    EXPECT_EQ(std::count(clessidra.begin(), clessidra.end(), false), 0)
        << "istruzioni con (+) e senza (-) clessidra: " << sequenza;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Motori, ClessidraDettaglio, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace clessidradettagliotest
}  // namespace provaflussi
