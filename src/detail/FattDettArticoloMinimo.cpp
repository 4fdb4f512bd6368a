// The last purchase cost on a key, and the total already invoiced of an article.
#include "detail/FattDett.h"

#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "common/ui/Decodifica.h"
#include "detail/CodiciDecodificati.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/Piani.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// The article's last cost of the document's year, of the row without levels; a failure to read
// it is shown in its place.
void frmFattDett::MostraUltCosto()
{
    Comune::Messaggi::mostra(
        Calcoli::UltCosto(Comune::dittaCorrente(), txt(20)->text(), Funzioni::ValInt(txt(600)->text())));
}

QVariant frmFattDett::CalcTotArtFatPrec()
{
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(contesto.osIntest, gruppo, mastro, conto);
    const StatoProgramma &s = stato();
    // Each invoice's amounts are in its own currency: their euro values add up, and the sum is
    // shown in this document's currency.
    QSqlQuery q = s.gestDb->EseguiParametri(
        s.gsKeyDb,
        // The article's lines, each with its invoice by the invoice's key.
        u"SELECT SUM(FatDett.ValEuro) FROM "_s + Piani::PerIndice(s.motore, u"FatDett"_s, u"FatDett_Articolo"_s) +
            u" CROSS JOIN "_s + Piani::PerChiave(s.motore, u"FatTest"_s) +
            u" WHERE FatTest.Anno = FatDett.Anno AND "
        "FatTest.NumRif = FatDett.NumRif AND FatTest.GruppoCli = ? AND FatTest.MastroCli = ? AND FatTest.ContoCli = ? "
        "AND FatDett.Articolo = ? AND NOT (FatDett.Anno = ? AND FatDett.NumRif = ?)"_s,
        {gruppo, mastro, conto, txt(20)->text(), Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text())});
    const QVariant euro = q.next() ? q.value(0) : QVariant();
    q.finish();
    double totale = Funzioni::ValDbl(euro);
    if (!Funzioni::Vuoto(contesto.osMoneta) && !uguale(contesto.osMoneta, s.calcoli.gsMoneta)) {
        Calcoli::ArgConvValuta c;
        c.importo = totale;
        c.cambio = contesto.osCambio;
        c.operatore = contesto.osMonOper;
        c.moneta = contesto.osMoneta;
        c.arrotLire = c.arrotEuro = c.arrotMoneta = true;
        c.origine = u"M"_s;
        c.valutaOrigine = u"E"_s;
        totale = Calcoli::ConvValuta(c).risultato;
    }
    return Funzioni::Formatta(totale, contesto.osNumDecMon);
}
