// The page-5 switches between a code's data and the invoice's own text; the contract marks.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// A locked box keeps its text: the exit copies into the stored twin only from an editable one,
// so the switch also decides whether the invoice's own text follows the screen.
void abilita(frmFattTest &w, std::initializer_list<int> boxes, bool pbAbil)
{
    for (int i : boxes)
        w.txt(i)->setEnabled(pbAbil);
}

}  // namespace

void frmFattTest::AbilDestin(bool pbAbil) { abilita(*this, {810, 820, 850, 860, 870, 880, 890}, pbAbil); }
void frmFattTest::AbilCauTras(bool pbAbil) { abilita(*this, {1070}, pbAbil); }
void frmFattTest::AbilAspetto(bool pbAbil) { abilita(*this, {1100}, pbAbil); }
void frmFattTest::AbilResi(bool pbAbil) { abilita(*this, {1130}, pbAbil); }
void frmFattTest::AbilTrasporto(bool pbAbil) { abilita(*this, {1160}, pbAbil); }

void frmFattTest::AbilVettore(bool pbAbil)
{
    abilita(*this, {960, 980, 990, 1000, 1010}, pbAbil);
    // A plate kept on the invoice can always be typed, whatever the carrier.
    txt(1015)->setEnabled(impostazioni().mbMemTargaVet || pbAbil);
}

void frmFattTest::VerContrDoppio()
{
    // Only goods lines carry a contract and a reference of their own; a blank value and a Null
    // one are the same (no contract, no reference).
    try {
        GestDb &db = *stato().gestDb;
        const QString chiave = stato().gsKeyDb;
        const QString t = stato().gsTabDett.isEmpty() ? u"FatDett"_s : stato().gsTabDett;
        const auto conta = [&](const QString &condizione, QVariantList valori) {
            const QString sql = u"SELECT COUNT(*) AS Tot FROM "_s + t + u" WHERE Anno = ? AND NumRif = ? AND ("_s
                                + condizione + u") AND (TipoRiga = 'A' OR TipoRiga = 'M')"_s;
            valori.prepend(Funzioni::ValLong(txt(10)->text()));
            valori.prepend(Funzioni::ValInt(txt(20)->text()));
            QSqlQuery q = db.EseguiParametri(chiave, sql, valori);
            const qint64 tot = q.next() ? q.value(0).toLongLong() : 0;
            q.finish();
            return tot;
        };
        // The condition that a text column differs from the header's value (bound into `par`);
        // the column itself is compared, so that codes compare without regard to case.
        const auto diverso = [](const QString &colonna, const QString &valore, QVariantList &par) {
            if (Funzioni::Vuoto(valore))
                return u"("_s + colonna + u" IS NOT NULL AND "_s + colonna + u" <> '')"_s;
            par << valore.trimmed();
            return u"("_s + colonna + u" IS NULL OR "_s + colonna + u" = '' OR "_s + colonna + u" <> ?)"_s;
        };

        QVariantList par;
        const QString contratto = diverso(u"Contratto"_s, txt(1400)->text(), par);
        label1(1402)->setVisible(conta(contratto, par) > 0);

        if (PicDocOrig->isHidden()) {
            label1(582)->hide();
            return;
        }
        // A complete header reference: a line counts when any of its three values differs or is
        // missing. An empty one: a line counts only when it has all three. AND binds before OR.
        par.clear();
        const bool conNumero = !Funzioni::Vuoto(txt(580));
        const QDate data = Funzioni::ValData(txt(590)->text());
        QString rif = diverso(u"PreDocOrig"_s, txt(570)->text(), par);
        rif += (conNumero ? u" OR "_s : u" AND "_s) + diverso(u"NumDocOrig"_s, txt(580)->text(), par);
        if (data.isValid()) {
            rif += u" OR (DataDocOrig IS NULL OR DataDocOrig <> "_s
                   + Funzioni::ValSql(data, Funzioni::TipoDato::Data, db.Motore(chiave)) + u")"_s;
        } else {
            rif += u" AND DataDocOrig IS NOT NULL"_s;
        }
        label1(582)->setVisible(conta(rif, par) > 0);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}
