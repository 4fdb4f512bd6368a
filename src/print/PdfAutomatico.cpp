/*
 * Drives two check boxes, one for automatic PDF output and one for e-mailing the result, and keeps
 * them in step with the print's options. Prepara clears both boxes and shows them as the e-mail
 * settings allow; Attiva then loads their state from the options, relying on that visibility.
 * Later clicks write back to the options, and the PDF box also goes through ImpostaPdfAutom to
 * select the printer and refresh the status line.
 */
#include "print/PdfAutomatico.h"

#include "print/EmailStampa.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/OpzStampa.h"

#include <QCheckBox>
#include <QStringList>
#include <QVariantList>

namespace {

bool impostataSi(const QString &nome) { return Funzioni::UgualeTesto(Stampa::LeggiValEmail(nome).trimmed(), u"S"); }

// An option that leaves the variant invalid counts as false, so callers need no separate test for
// a missing value.
bool valoreVero(const OpzStampa &opz, const char *nome)
{
    QVariant v;
    opz.LeggiValore(QString::fromLatin1(nome), Stampa::TipoNome, v);
    return v.isValid() && v.toBool();
}

}  // namespace

// The suspension flag may be shared with the caller, which must then keep it alive as long as this
// object; with a null pointer the object's own flag is used.
PdfAutomatico::PdfAutomatico(QCheckBox *ChePdfAutom, QCheckBox *CheInviaEmail, ImpostaStampanteOpz impostaStampante,
                             std::function<void()> visStaAttuale, bool *eventiSospesi, QObject *parent)
    : QObject(parent), m_pdf(ChePdfAutom), m_email(CheInviaEmail), m_impostaStampante(std::move(impostaStampante)),
      m_visStaAttuale(std::move(visStaAttuale)), m_eventi(eventiSospesi ? eventiSospesi : &m_eventiPropri)
{
    connect(m_pdf, &QCheckBox::clicked, this, &PdfAutomatico::ChePdfAutom_Click);
    connect(m_email, &QCheckBox::clicked, this, &PdfAutomatico::CheInviaEmail_Click);
}

// PDFCreator wins when both settings are "S"; an empty result means no PDF printer is configured,
// and Prepara then hides both boxes.
QString PdfAutomatico::StampantePdf()
{
    if (impostataSi(QStringLiteral("UsaPdfCreator")))
        return QStringLiteral("PDFCreator");
    if (impostataSi(QStringLiteral("UsaPdf995")))
        return QStringLiteral("PDF995");
    return QString();
}

void PdfAutomatico::Prepara()
{
    // The previous value is restored afterwards, not simply false, so a caller that had already
    // suspended events stays suspended.
    const bool prima = *m_eventi;
    *m_eventi = true;
    m_pdf->setChecked(false);
    m_email->setChecked(false);
    *m_eventi = prima;
    const bool pdf = !StampantePdf().isEmpty();
    m_pdf->setVisible(pdf);
    m_email->setVisible(pdf && impostataSi(QStringLiteral("StampeEmail")));
}

void PdfAutomatico::Attiva()
{
    if (!m_opz)
        return;
    const bool prima = *m_eventi;
    *m_eventi = true;
    // isHidden reflects the explicit setVisible(false), whereas isVisible would also be false
    // while the parent window is not yet shown.
    const bool automatico = !m_pdf->isHidden() && valoreVero(*m_opz, "PdfAutomAbil");
    m_pdf->setChecked(automatico);
    m_email->setEnabled(automatico);
    m_email->setChecked(!m_email->isHidden() && valoreVero(*m_opz, "EmailInvia"));
    *m_eventi = prima;
}

void PdfAutomatico::ChePdfAutom_Click()
{
    if (sospeso() || !m_opz)
        return;
    if (!m_pdf->isChecked()) {
        m_email->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand.
        CheInviaEmail_Click();
        m_email->setEnabled(false);
        m_opz->ScriviValore(QStringLiteral("EmailInvia"), Stampa::TipoNome, false);
        m_opz->ScriviValore(QStringLiteral("PdfAutomAbil"), Stampa::TipoNome, false);
    }
    ImpostaPdfAutom();
}

void PdfAutomatico::ImpostaPdfAutom()
{
    if (!m_opz)
        return;
    const bool spento = !m_pdf->isChecked();
    const QString stampante = StampantePdf();
    // With spento true the callback is still called, so it also handles switching off.
    if (!stampante.isEmpty() && m_impostaStampante)
        m_impostaStampante(stampante, *m_opz, spento);
    if (!spento) {
        m_email->setEnabled(true);
        m_opz->ScriviValore(QStringLiteral("PdfNomeFile"), Stampa::TipoNome,
                            Stampa::LeggiValEmail(QStringLiteral("PdfNomeFile")));
        const StatoProgramma &a = stato();
        m_opz->ScriviValore(QStringLiteral("PdfAutomImpPar"), Stampa::TipoNome,
                            QVariantList{a.gsFileIni, a.gsFileIniBase, Stampa::LeggiValEmail(QStringLiteral("UsaPdfCreator")),
                                         Stampa::LeggiValEmail(QStringLiteral("CreatorAutosaveStart")),
                                         Stampa::LeggiValEmail(QStringLiteral("UsaPdf995"))});
    }
    // The status line tells where the print goes now, the PDF file or the printer, whether or not
    // the printer changed: the PDF printer need not be installed for the file to be written.
    if (m_visStaAttuale)
        m_visStaAttuale();
}

void PdfAutomatico::CheInviaEmail_Click()
{
    if (sospeso() || !m_opz)
        return;
    m_opz->ScriviValore(QStringLiteral("EmailInvia"), Stampa::TipoNome, m_email->isChecked());
}
