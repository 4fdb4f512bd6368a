#pragma once
// What the tests of the output choice share: a program state with its menu and two INI files
// (this terminal's and the common one) in a folder of their own, a printing system with the
// printers a test needs, and the program's messages answered and kept.
#include "print/FrmSceltaStam.h"
#include "print/Stampanti.h"
#include "shell/MsgCom.h"
#include "suite/core/FileIni.h"
#include "suite/core/FunzioniIni.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/OpzStampa.h"
#include "support/StatoProva.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace provascelta {

class SistemaFinto : public Stampanti::Sistema {
public:
    QList<Stampanti::Stampante> stampanti;
    QString pred;
    QMap<QString, QList<Stampanti::Voce>> cassettiDi, carteDi;

    QList<Stampanti::Stampante> installate() override { return stampanti; }
    QString predefinita() override { return pred; }
    QList<Stampanti::Voce> cassetti(const QString &s) override { return cassettiDi.value(s); }
    QList<Stampanti::Voce> carte(const QString &s) override { return carteDi.value(s); }
};

class ProvaScelta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        stato().menu = &menu;
        stato().gsFileIni = QDir(cartella.path()).filePath(QStringLiteral("terminale.ini"));
        stato().gsFileIniBase = QDir(cartella.path()).filePath(QStringLiteral("comune.ini"));
        stato().gdRisVidSta = 1;
        m_sistemaPrima = Stampanti::impostaSistema(&sistema);
        Stampanti::azzeraStato();
        Comlin::statoStampa() = 0;
        Messaggi::azzeraMostrati();
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
    }
    void TearDown() override
    {
        Messaggi::impostaRisponditore({});
        Messaggi::azzeraMostrati();
        Stampanti::impostaSistema(m_sistemaPrima);
        Stampanti::azzeraStato();
        Comlin::statoStampa() = 0;
    }

    // The texts of the messages shown so far.
    static QStringList messaggi()
    {
        QStringList out;
        for (const MessaggioMostrato &m : Messaggi::mostrati())
            out << m.testo;
        return out;
    }

    // A click on a radio button or check box where its mark is (the middle of a wide one may be
    // empty space).
    static void spunta(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // A key of an INI file as it is on disk now.
    static std::optional<QString> chiave(const QString &file, const QString &sezione, const QString &k)
    {
        return FileIni(file).valore(sezione, k);
    }
    QString fileTerminale() const { return stato().gsFileIni; }
    QString fileComune() const { return stato().gsFileIniBase; }

    prova::StatoProprio statoProprio;
    MenuClientFinto menu;
    QTemporaryDir cartella;
    SistemaFinto sistema;

private:
    Stampanti::Sistema *m_sistemaPrima = nullptr;
};

// The window as the list-print dialog opens it, on options of the print "ListaFatture", shown
// and active.
class ProvaFinestra : public ProvaScelta {
protected:
    void apri(bool leggiSalvate = true)
    {
        opz.CodStampa = QStringLiteral("ListaFatture");
        int tipo = 3;
        opz.Inizializza(tipo, leggiSalvate);
        f.Form_Load();
        f.ogOpzSta = &opz;
        ASSERT_TRUE(f.VisDecodOk());
        f.show();
        f.activateWindow();
        ASSERT_TRUE(prova::finestraAttiva(&f));
    }
    // Types `testo` in the box and leaves it with Tab, as a clerk does.
    static void digita(QLineEdit *box, const QString &testo)
    {
        box->setFocus();
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, testo);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }

    OpzStampa opz;
    FrmSceltaStam f;
};

}  // namespace provascelta
