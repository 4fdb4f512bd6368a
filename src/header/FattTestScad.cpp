// The customer's overdue open items.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

// Looks up the unpaid items of the account in field 80 that fall due by the date in field 30, and
// shows their age, number and net amounts in four labels, with a warning above a set number of
// days. MostraScad blanks everything through ScadenzeVis, checks the fields, runs one grouped
// query and fills the labels from its single row. A call with pbMostraScad false fills the figures
// but never raises the warning.
void frmFattTest::MostraScad(bool pbMostraScad)
{
    // The warning is for an invoice being made out; a stored one keeps the row it shows.
    if (pbMostraScad && ogComPag.StatoPagina() != 2) {
        lab(87)->hide();
        return;
    }
    // Blanking comes before the checks, so each early return below, or a failed query, leaves no
    // figures of a previous account on show.
    ScadenzeVis(false);
    const QString tipo = txt(86)->text().trimmed();
    const QColor errore = QColor::fromRgba(stato().colErrore);
    if (Funzioni::Vuoto(txt(30), Funzioni::TipoDato::Data) || Funzioni::Vuoto(txt(80)) || Funzioni::Vuoto(txt(40)) ||
        (tipo != u"2"_s && tipo != u"3"_s))
        return;
    // A field painted in the error colour holds a refused value, so it is not searched for.
    for (int i : {30, 80, 40})
        if (Funzioni::ColoreSfondo(txt(i)) == errore)
            return;

    try {
        QString gruppo, mastro, conto;
        Funzioni::DividiConto(txt(80)->text().trimmed(), gruppo, mastro, conto);
        const QDate data = Funzioni::ValData(txt(30)->text());
        using Funzioni::TipoDato;
        // The WHERE fixes every grouped column, so at most one row comes back, and none when
        // nothing is due. Results are read by position: 0 is the earliest due date, 1 the count, 2
        // to 5 the sums.
        const QString sql =
            u"SELECT MIN(Scadenze.DataScad) AS MaxDiDataScad, COUNT(*) AS Quanti"
            ", SUM(CASE WHEN Scadenze.EntrataUscita = 'E' THEN Scadenze.ImportoScadLire ELSE 0 END) AS ImportoScadLireEnt"
            ", SUM(CASE WHEN Scadenze.EntrataUscita = 'E' THEN Scadenze.ImportoScadEuro ELSE 0 END) AS ImportoScadEuroEnt"
            ", SUM(CASE WHEN Scadenze.EntrataUscita = 'U' THEN Scadenze.ImportoScadLire ELSE 0 END) AS ImportoScadLireUsc"
            ", SUM(CASE WHEN Scadenze.EntrataUscita = 'U' THEN Scadenze.ImportoScadEuro ELSE 0 END) AS ImportoScadEuroUsc"
            " FROM Scadenze WHERE GruppoScad = "_s +
            Funzioni::ValSql(gruppo, TipoDato::Testo) + u" AND MastroScad = "_s + Funzioni::ValSql(mastro, TipoDato::Testo) +
            u" AND ContoScad = "_s + Funzioni::ValSql(conto, TipoDato::Testo) + u" AND Tipo = "_s +
            Funzioni::ValSql(tipo, TipoDato::Testo) + u" AND DataScad <= "_s + Funzioni::ValSql(data, TipoDato::Data) +
            u" AND (NumRegPag IS NULL OR NumRegPag = 0) AND DataRegPag IS NULL"
            " GROUP BY Scadenze.GruppoScad, Scadenze.MastroScad, Scadenze.ContoScad, Scadenze.Tipo"_s;
        const StatoProgramma &s = stato();
        QSqlQuery q = s.gestDb->EseguiParametri(s.gsKeyDb, sql, {});
        if (q.next() && Funzioni::ValLong(q.value(1)) > 0) {
            // Counted to the document's date, not today: oldest item due 1 March, document of 31
            // March, gives 30.
            const int giorni = static_cast<int>(Funzioni::ValData(q.value(0)).daysTo(data));
            const Valuta lireEnt = Funzioni::ValCur(q.value(2)), euroEnt = Funzioni::ValCur(q.value(3)),
                         lireUsc = Funzioni::ValCur(q.value(4)), euroUsc = Funzioni::ValCur(q.value(5));
            const QString quanti = QString::number(Funzioni::ValLong(q.value(1)));
            q.finish();
            // A threshold of 0 or less turns the warning off. The comparison is strict: with 30,
            // 30 days stay silent and 31 warn.
            if (pbMostraScad && mlGgScadCli > 0 && giorni > mlGgScadCli)
                ScadenzeVis(true);
            // Items due on the document's own date match the query but give 0 days, so they are
            // not shown as overdue.
            if (giorni < 1) {
                ScadenzeVis(false);
                return;
            }
            // What the customer owes us; for a supplier what we owe.
            const bool cliente = tipo == u"3"_s;
            // With 500 in E and 120 in U, type 3 shows 380 and type 2 shows -380.
            const Valuta lire = cliente ? lireEnt - lireUsc : lireUsc - lireEnt;
            const Valuta euro = cliente ? euroEnt - euroUsc : euroUsc - euroEnt;
            lab(1610)->setText(QString::number(giorni));
            lab(1620)->setText(quanti);
            lab(1630)->setText(Funzioni::CreaMaschera(lire.aDouble(), s.calcoli.giNumDecLire, QString(), false, u"#,###"_s, u"^"_s));
            lab(1640)->setText(Funzioni::CreaMaschera(euro.aDouble(), s.calcoli.giNumDecEuro, QString(), false, u"#,##^"_s, u"0"_s));
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattTest::ScadenzeVis(bool pbVis)
{
    // Showing leaves the four figures alone, since the caller fills them next; hiding also clears
    // them.
    lab(87)->setVisible(pbVis);
    // The threshold passed, not the days: the oldest item is more than that overdue.
    if (pbVis)
        lab(87)->setText(u"Pagamenti scaduti da +"_s + Funzioni::Formatta(mlGgScadCli, u"#"_s) + u" giorni"_s);
    else
        for (int i : {1610, 1620, 1630, 1640})
            lab(i)->clear();
}
