// The boxes "Nome file Pdf autom." and "Invia per Email" clicked by the clerk: the print's printer,
// the named values handed to the print job, and the e-mail box following the PDF one.
#include "EmailProva.h"
#include "print/PdfAutomatico.h"
#include "suite/ui/OpzStampa.h"

#include <QCheckBox>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace emailpdfautomtest {
namespace {

namespace {

constexpr int Tipo = 12;

void clic(QCheckBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) / 2 + 1, c->height() / 2));
}

class PdfAutom : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&finestra);
        pdf = new QCheckBox(QStringLiteral("Nome file Pdf autom."), &finestra);
        email = new QCheckBox(QStringLiteral("Invia per Email"), &finestra);
        l->addWidget(pdf);
        l->addWidget(email);
        statoProprio->gsFileIni = QStringLiteral("/dati/terminale.ini");
        statoProprio->gsFileIniBase = QStringLiteral("/dati/base.ini");
        opz.osNomeStampante = QStringLiteral("Laser");
        automatico = std::make_unique<PdfAutomatico>(
            pdf, email,
            [this](const QString &nome, OpzStampa &o, bool ripristina) {
                chiamate << nome + (ripristina ? QStringLiteral(" ripristina") : QStringLiteral(" imposta"));
                if (!ripristina) {
                    if (!installate.contains(nome))
                        return false;
                    o.osNomeStampante = nome;
                    return true;
                }
                if (o.osNomeStampante != nome)
                    return false;
                o.osNomeStampante = QStringLiteral("Predefinita");
                return true;
            },
            [this] { ++aggiornamenti; }, &eventi);
        automatico->impostaOpzioni(&opz);
    }
    // The window opening with these settings and options.
    void apri()
    {
        automatico->Prepara();
        finestra.show();
        eventi = true;  // the window's activation sets the boxes with its switch on
        automatico->Attiva();
        eventi = false;
    }
    QVariant val(const char *nome) const { return opz.Valore(QString::fromLatin1(nome)); }

    prova::StatoProprio statoProprio;
    prova::AmbienteEmail amb;
    OpzStampa opz;
    QWidget finestra;
    QCheckBox *pdf = nullptr;
    QCheckBox *email = nullptr;
    bool eventi = false;
    std::unique_ptr<PdfAutomatico> automatico;
    QStringList installate{QStringLiteral("PDFCreator"), QStringLiteral("PDF995")};
    QStringList chiamate;
    int aggiornamenti = 0;
};

}  // namespace

TEST_F(PdfAutom, ConEntrambiIPdfVinceCreatorEIlPdfRiceveNomeEParametri)
{
    amb.var({{"UsaPdfCreator", QStringLiteral("S")},
             {"UsaPdf995", QStringLiteral("S")},
             {"StampeEmail", QStringLiteral("S")},
             {"PdfNomeFile", QStringLiteral("/pdf/elenco.pdf")},
             {"CreatorAutosaveStart", QStringLiteral("N")}});
    apri();
    EXPECT_TRUE(pdf->isVisible());
    EXPECT_TRUE(email->isVisible());
    EXPECT_FALSE(email->isEnabled());

    clic(pdf);
    EXPECT_EQ(chiamate, QStringList{QStringLiteral("PDFCreator imposta")});
    EXPECT_EQ(opz.osNomeStampante, QStringLiteral("PDFCreator"));
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_TRUE(email->isEnabled());
    EXPECT_EQ(val("PdfNomeFile"), QStringLiteral("/pdf/elenco.pdf"));
    EXPECT_EQ(val("PdfAutomImpPar"), (QVariantList{QStringLiteral("/dati/terminale.ini"), QStringLiteral("/dati/base.ini"),
                                                   QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S")}));
    // The options switch the automatic PDF on once they have its parameters.
    EXPECT_EQ(val("PdfAutomAbil"), QVariant(true));

    clic(email);
    EXPECT_EQ(val("EmailInvia"), QVariant(true));

    // Clearing the PDF box clears and disables the e-mail one, and puts the printer back.
    clic(pdf);
    EXPECT_FALSE(email->isChecked());
    EXPECT_FALSE(email->isEnabled());
    EXPECT_EQ(val("EmailInvia"), QVariant(false));
    EXPECT_EQ(val("PdfAutomAbil"), QVariant(false));
    EXPECT_EQ(chiamate.last(), QStringLiteral("PDFCreator ripristina"));
    EXPECT_EQ(opz.osNomeStampante, QStringLiteral("Predefinita"));
}

TEST_F(PdfAutom, SenzaStampantePdfEntrambeNascosteESenzaEmailSoloQuellaNascosta)
{
    apri();
    EXPECT_FALSE(pdf->isVisible());
    EXPECT_FALSE(email->isVisible());
    amb.var({{"UsaPdf995", QStringLiteral("s")}});
    apri();
    EXPECT_TRUE(pdf->isVisible());
    EXPECT_FALSE(email->isVisible());
}

TEST_F(PdfAutom, StampanteNonInstallataLasciaLaStampanteMaPassaIlNome)
{
    amb.var({{"UsaPdf995", QStringLiteral("S")}, {"PdfNomeFile", QStringLiteral("/pdf/x.pdf")}});
    installate.clear();
    apri();
    clic(pdf);
    EXPECT_EQ(opz.osNomeStampante, QStringLiteral("Laser"));
    // The status line still follows: the print goes to the PDF file now.
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_EQ(val("PdfNomeFile"), QStringLiteral("/pdf/x.pdf"));
    EXPECT_TRUE(val("PdfAutomImpPar").isValid());
    // Cleared while another printer is the options' one: the printer stays.
    opz.osNomeStampante = QStringLiteral("Laser");
    clic(pdf);
    EXPECT_EQ(opz.osNomeStampante, QStringLiteral("Laser"));
}

TEST_F(PdfAutom, AllAttivazioneLeCaselleSeguonoLeOpzioniSenzaScrivere)
{
    amb.var({{"UsaPdfCreator", QStringLiteral("S")}, {"StampeEmail", QStringLiteral("S")}});
    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), Tipo, true);
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    apri();
    EXPECT_TRUE(pdf->isChecked());
    EXPECT_TRUE(email->isEnabled());
    EXPECT_TRUE(email->isChecked());
    EXPECT_TRUE(chiamate.isEmpty());

    // With the window's events switch on, clicks do nothing.
    eventi = true;
    clic(email);
    EXPECT_EQ(val("EmailInvia"), QVariant(true));
    clic(pdf);
    EXPECT_TRUE(chiamate.isEmpty());
    EXPECT_EQ(val("PdfAutomAbil"), QVariant(true));
}

}  // namespace
}  // namespace emailpdfautomtest
