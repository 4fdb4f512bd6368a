// Window titles and the promotion notice.
#include "ProvaCalc.h"
#include "calc/CalcoliTitolo.h"

#include <gtest/gtest.h>

namespace calcolititolotest {
namespace {

using namespace Calcoli;

TEST(PrepTitolo, CaptionDashCompany)
{
    provacalc::Impostazioni imp;
    // The company name set here shows up only when the second argument is omitted; an explicit one
    // such as "Alfa" wins over it.
    imp->gsDescAzie = QStringLiteral("Beta S.r.l.");
    EXPECT_EQ(PrepTitolo(QStringLiteral("Fatture"), QStringLiteral("Alfa")), QStringLiteral("Fatture - Alfa"));
    EXPECT_EQ(PrepTitolo(QStringLiteral("Fatture")), QStringLiteral("Fatture - Beta S.r.l."));
    imp->gsDescAzie.clear();
    EXPECT_EQ(PrepTitolo(QStringLiteral("Fatture")), QStringLiteral("Fatture - "));  // the separator stays
}

TEST(MsgPromozione, NoticeWithTheDescriptionOnItsOwnLine)
{
    // Declared before the two notices are shown, because the checks below read them back from it
    // in the order shown.
    provacalc::Messaggi messaggi;
    Comune::Messaggi::mostra(MsgPromozione(QStringLiteral("Sconto estate")));
    Comune::Messaggi::mostra(MsgPromozione(QString()));
    // ASSERT rather than EXPECT: with fewer than two notices the indexing below would run past the
    // end.
    ASSERT_EQ(messaggi.visti().size(), 2u);
    EXPECT_EQ(messaggi.visti()[0].testo, QStringLiteral("Articolo con prezzo in promozione: \r\nSconto estate"));
    EXPECT_EQ(messaggi.visti()[0].pulsanti, QStringList{QStringLiteral("&Ok")});
    // A null description still leaves the line break at the end.
    EXPECT_EQ(messaggi.visti()[1].testo, QStringLiteral("Articolo con prezzo in promozione: \r\n"));
}

}  // namespace
}  // namespace calcolititolotest
