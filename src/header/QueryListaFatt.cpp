/*
 * Builds, as text, the SELECT of an invoice list with its search conditions and sort orders;
 * nothing is run here. Extra columns from a setting are parsed, then checked against the database
 * by TieniColonneEsistenti, which also notes the table of a bare name, and finally placed among
 * the base columns by colonne(), whose result PrepSql turns into the statement. The check belongs
 * between parsing and PrepSql, because colonne() takes the extra columns as it finds them.
 */
#include "header/QueryListaFatt.h"

#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

const QString CampoCliente = QStringLiteral("|-|GruppoCli|MastroCli|ContoCli");

// A number of a setting: what is not one (or does not fit) counts 0.
int numeroImpostazione(const QString &testo)
{
    try {
        return Funzioni::ValInt(testo.trimmed());
    } catch (const std::exception &) {
        // An unreadable place becomes 0, and since the places in colonne() start at 1 that column
        // is left out, while the rest of the setting still counts.
        return 0;
    }
}

}  // namespace

QueryListaFatt::QueryListaFatt(const QString &tabTesta, const QString &tabDett)
    : m_testa(tabTesta.trimmed().isEmpty() ? QStringLiteral("FatTest") : tabTesta.trimmed()),
      m_dett(tabDett.trimmed().isEmpty() ? QStringLiteral("FatDett") : tabDett.trimmed())
{
}

// Entries are parted by "§" and their fields by commas: expression, place, width, title.
// "RifCli,3,1200,Rif§Nota,5" puts RifCli at place 3, 1200 wide and titled Rif, then Nota at place
// 5 with the default width and title.
void QueryListaFatt::ImpAggiunte(const QString &listaAggEle)
{
    m_aggiunte.clear();
    if (Funzioni::Vuoto(listaAggEle))
        return;
    for (const QString &voce : Funzioni::Dividi(listaAggEle, QStringLiteral("§"))) {
        const QStringList parti = Funzioni::Dividi(voce, QStringLiteral(","));
        ColonnaAggiunta c;
        c.espressione = parti.value(0);
        if (parti.size() >= 2)
            c.posizione = numeroImpostazione(parti.at(1));
        if (parti.size() >= 3)
            c.larghezza = numeroImpostazione(parti.at(2));
        if (parti.size() >= 4)
            c.titolo = parti.at(3);
        m_aggiunte.push_back(c);
    }
}

void QueryListaFatt::ImpNascoste(const QString &listaHideCol)
{
    m_nascoste.clear();
    if (Funzioni::Vuoto(listaHideCol))
        return;
    for (const QString &voce : Funzioni::Dividi(listaHideCol, QStringLiteral(",")))
        m_nascoste << numeroImpostazione(voce);
}

QStringList QueryListaFatt::TieniColonneEsistenti(const std::function<bool(const QString &, const QString &)> &esiste)
{
    // The expression is joined into the SELECT as it stands, so it must be a plain field name,
    // with or without a table. "Nota" and "FatTest.Nota" fit the pattern; "MAX(Nota)" or a name
    // with an alias is dropped.
    static const QRegularExpression forma(QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    const QString conti = QStringLiteral("PianoConti");
    QStringList scartate;
    const auto ammessa = [&](ColonnaAggiunta &a) {
        const auto m = forma.match(a.espressione.trimmed());
        if (!m.hasMatch())
            return false;
        const QString tabella = m.captured(1), campo = m.captured(2);
        // A bare name is looked for in the invoice table first, so a field present in both tables
        // is taken from there. The table is noted for colonne(), which qualifies the name to keep
        // it unambiguous in the join.
        if (tabella.isEmpty()) {
            if (esiste(m_testa, campo))
                a.tabella = m_testa;
            else if (esiste(conti, campo))
                a.tabella = conti;
            return !a.tabella.isEmpty();
        }
        // PrepSql has just these two tables in its FROM, so a field of another table would make
        // the statement fail even where it exists.
        const bool nellaLista = tabella.compare(m_testa, Qt::CaseInsensitive) == 0
                                || tabella.compare(conti, Qt::CaseInsensitive) == 0;
        return nellaLista && esiste(tabella, campo);
    };
    std::erase_if(m_aggiunte, [&](ColonnaAggiunta &a) {
        if (ammessa(a))
            return false;
        scartate << a.espressione;
        return true;
    });
    // The check ignored outer spaces, but colonne() makes an alias out of a bare name, and a space
    // after the underscore would break it.
    for (ColonnaAggiunta &a : m_aggiunte)
        a.espressione = a.espressione.trimmed();
    return scartate;
}

QString QueryListaFatt::espressioneCliente() const
{
    // Joining text with NULL gives NULL, hence the COALESCE: GruppoCli 1, MastroCli 20 and a NULL
    // ContoCli give "1-20-" instead of nothing.
    const QString t = m_testa;
    return QStringLiteral("COALESCE(%1.GruppoCli, '') || '-' || COALESCE(%1.MastroCli, '') || '-' || COALESCE(%1.ContoCli, '')")
        .arg(t);
}

std::vector<ColonnaLista> QueryListaFatt::colonneBase() const
{
    const QString t = m_testa;
    // numeroColonneBase() must agree with the number of entries, since colonne() counts its places
    // with it and could lose the last ones if it were short. The hub state is a scalar subquery,
    // so FatTestFe may hold at most one row per invoice; with none the column is NULL.
    return {
        {t + QStringLiteral(".Anno"), QStringLiteral("Anno"), 0, false},
        {t + QStringLiteral(".NumRif"), QStringLiteral("Numero"), 800, false},
        {t + QStringLiteral(".DataRif"), QStringLiteral("Data_Ins."), 950, false},
        {t + QStringLiteral(".FattDocumento"), QStringLiteral("Tipo_Doc."), 300, false},
        {QStringLiteral("COALESCE(%1.PreDoc, '') || '/' || COALESCE(CAST(%1.NumDoc AS VARCHAR(11)), '') as Documento").arg(t),
         QStringLiteral("Documento"), 1000, false},
        {t + QStringLiteral(".DataDoc"), QStringLiteral("DataDocumento"), 1300, false},
        // Named, so that a click on its header orders by the customer's account.
        {espressioneCliente() + QStringLiteral(" as Cliente"), QStringLiteral("Cliente"), 1200, false},
        {QStringLiteral("PianoConti.Descrizione"), QStringLiteral("Descrizione"), 3500, false},
        {QStringLiteral("CASE WHEN %1.Stato = 'S' THEN 'Stampato' WHEN %1.Stato = 'C' THEN 'Contab.' ELSE ' ' END as Stato").arg(t),
         QStringLiteral("Stato"), 800, false},
        {QStringLiteral("(Select CASE WHEN FeHubInvio = 'I' THEN 'Inviato' WHEN FeHubInvio = 'A' THEN 'Attesa' ELSE FeHubInvio END"
                        " From FatTestFe Where FatTestFe.Anno = %1.Anno AND FatTestFe.NumRif = %1.NumRif) as HubInvio")
             .arg(t),
         QStringLiteral("HubInvio"), 700, false},
        {t + QStringLiteral(".RifCli"), QStringLiteral("Rif.Cliente"), 1500, false},
        {t + QStringLiteral(".Nota"), QStringLiteral("Note"), 5000, false},
        {t + QStringLiteral(".Stato as StatoSel"), QStringLiteral("StatoSel"), 0, false},
        {t + QStringLiteral(".FattAccomp"), QStringLiteral("FattAccomp"), 0, false},
    };
}

std::vector<ColonnaLista> QueryListaFatt::colonne() const
{
    const std::vector<ColonnaLista> base = colonneBase();
    // There are as many places as base and extra columns together. One extra column at place 2
    // with 14 base ones makes 15 places: Anno, the extra column, NumRif and so on to FattAccomp.
    const int n = static_cast<int>(m_aggiunte.size());
    std::vector<ColonnaLista> out;
    size_t prossimaBase = 0;
    // Every place of the final list takes the extra columns set there, in the order of the
    // setting, or else the next base column: each base column appears once, in its order.
    for (int p = 1; p <= n + numeroColonneBase(); ++p) {
        bool aggiuntaQui = false;
        for (const ColonnaAggiunta &a : m_aggiunte) {
            if (a.posizione != p)
                continue;
            aggiuntaQui = true;
            QString espr = a.espressione;
            // The underscore keeps an extra column from taking a base column's name: Nota becomes
            // "FatTest.Nota as _Nota". A name with a dot goes in as written.
            if (!espr.contains(u'.'))
                espr = (a.tabella.isEmpty() ? QString() : a.tabella + u'.') + a.espressione + QStringLiteral(" as _") + a.espressione;
            out.push_back({espr, a.titolo, a.larghezza, true});
        }
        if (!aggiuntaQui && prossimaBase < base.size())
            out.push_back(base[prossimaBase++]);
    }
    return out;
}

// Reads conAnno, unAnno and osListaOrdin, so set them before the call. The condition is joined in
// unchanged, and its question marks are left for the caller to bind.
QString QueryListaFatt::PrepSql(const QString &where) const
{
    QStringList voci;
    for (const ColonnaLista &c : colonne())
        voci << c.espressione;
    const QString t = m_testa;
    QString sql = QStringLiteral("Select ") + voci.join(QStringLiteral(", "));
    // The invoices read through the index that fits the selection, whatever the statistics
    // claim: the years asked for of the kind the header pins, through the list's index (kind,
    // year, entry date, number); the kind alone, with no other condition, is most of the archive:
    // read in the order shown through the entry date's index, stopping at the page. Any other
    // selection is left to the planner (another order with no year sorts the whole selection on
    // any index; a customer or a document with no year has an index of its own).
    static const QRegularExpression soloTipo(QStringLiteral("^\\s*(?:FatTest\\.)?FattAccomp\\s*=\\s*(?:\\?|'[^']*')\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString testa = t;
    // The index names belong to FatTest, so another invoice table is read by its plain name.
    // soloTipo must match the whole condition: "FattAccomp = 'F'" does, but not with "AND NumRif =
    // 3" after it.
    if (t.compare(QStringLiteral("FatTest"), Qt::CaseInsensitive) == 0) {
        if (conAnno && where.contains(QStringLiteral("FattAccomp"), Qt::CaseInsensitive))
            testa = Piani::PerIndice(stato().motore, t, QStringLiteral("FatTest_Lista"));
        else if (!conAnno && Funzioni::Vuoto(osListaOrdin) && soloTipo.match(where).hasMatch())
            testa = Piani::PerIndice(stato().motore, t, QStringLiteral("FatTest_DataRif"));
    }
    // Each row's customer found by the account's key, however few accounts the statistics claim.
    sql += QStringLiteral(" FROM %1 LEFT JOIN %2 ON %3.GruppoCli = PianoConti.Gruppo AND %3.MastroCli = PianoConti.Mastro"
                          " AND %3.ContoCli = PianoConti.Conto")
               .arg(testa, Piani::PerChiave(stato().motore, QStringLiteral("PianoConti")), t);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    sql += QStringLiteral(" Order by ");
    // A given order replaces the whole default, in which NumRif settles the order of invoices
    // entered on the same date.
    if (!Funzioni::Vuoto(osListaOrdin))
        sql += osListaOrdin;
    else
        sql += (unAnno ? t + QStringLiteral(".Anno, ") : QString()) + t + QStringLiteral(".DataRif, ") + t + QStringLiteral(".NumRif");
    return sql;
}

QString QueryListaFatt::esisteFe(const QString &condizione) const
{
    // The extra condition lands inside the subquery, so it is either empty or starts with " AND ".
    return QStringLiteral("EXISTS (Select FeHubInvio From FatTestFe Where FatTestFe.Anno = %1.Anno AND FatTestFe.NumRif = %1.NumRif%2)")
        .arg(m_testa, condizione);
}

// The text in prima goes in front unchanged and must bring its own joining word and spaces. A
// field not handled here gives an invalid QVariant, which differs from any condition.
QVariant QueryListaFatt::Condizione(const QString &campoSel, const QString &prima, const QString &valore,
                                    const QString &statoMostrato, Motore motore) const
{
    const QString t = m_testa;
    const auto lit = [&](const QString &v) { return Funzioni::ValSql(v, Funzioni::TipoDato::Testo, motore); };
    const QString campo = campoSel.trimmed();
    if (campo.compare(CampoCliente, Qt::CaseInsensitive) == 0) {
        QString gruppo, mastro, conto;
        Funzioni::DividiConto(valore, gruppo, mastro, conto);
        return prima + QStringLiteral(" %1.GruppoCli = %2 AND %1.MastroCli = %3 AND %1.ContoCli = %4")
                           .arg(t, lit(gruppo), lit(mastro), lit(conto));
    }
    if (campo.compare(QStringLiteral("StatoSel"), Qt::CaseInsensitive) == 0) {
        // The state comes from the first letter of the text shown, not from valore: "stampato"
        // selects S, and N selects invoices with no state.
        const QChar lettera = statoMostrato.trimmed().isEmpty() ? QChar() : statoMostrato.trimmed().at(0).toUpper();
        if (lettera == u'N')
            return prima + t + QStringLiteral(".Stato IS NULL");
        if (lettera == u'C' || lettera == u'S')
            return prima + t + QStringLiteral(".Stato = ") + lit(QString(lettera));
        // Filters nothing, yet keeps a preceding AND complete.
        return prima + QStringLiteral("1 = 1");
    }
    // EXISTS gives an invoice once even when the article is on several of its lines, where a join
    // would repeat it.
    if (campo.compare(QStringLiteral("Articolo"), Qt::CaseInsensitive) == 0)
        // Each invoice's own lines, by their key.
        return prima + QStringLiteral("EXISTS (Select Articolo From %4 Where %1.Anno = %2.Anno AND %1.NumRif = %2.NumRif AND %2.Articolo = %3)")
                           .arg(t, m_dett, lit(valore), Piani::PerChiave(motore, m_dett));
    // The outer parentheses hold the OR of "X" together; without them a preceding AND would bind
    // to its first half alone.
    if (campo.compare(QStringLiteral("FeHubInvio"), Qt::CaseInsensitive) == 0) {
        // "X": the hub state is not set yet, or the invoice has no e-invoice data at all.
        if (valore.trimmed().compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0)
            return prima + QStringLiteral("((") + esisteFe(QStringLiteral(" AND FatTestFe.FeHubInvio IS NULL")) + QStringLiteral(") OR NOT (") +
                   esisteFe(QString()) + QStringLiteral("))");
        return prima + QStringLiteral("((") + esisteFe(QStringLiteral(" AND FatTestFe.FeHubInvio = ") + lit(valore.trimmed())) +
               QStringLiteral("))");
    }
    return {};
}

QString QueryListaFatt::Ordinamento(const QString &nomeCampo) const
{
    if (nomeCampo.compare(QStringLiteral("Cliente"), Qt::CaseInsensitive) == 0)
        return espressioneCliente();
    // Sorts by the two columns, not by the joined text, in which "A/10" would come before "A/9".
    if (nomeCampo.compare(QStringLiteral("Documento"), Qt::CaseInsensitive) == 0)
        return m_testa + QStringLiteral(".PreDoc , ") + m_testa + QStringLiteral(".NumDoc");
    return {};
}

QStringList QueryListaFatt::colonneSempreNascoste()
{
    // These are titles from colonneBase(), where the same three have width 0; they stay in the
    // SELECT, so their values remain in the row.
    return {QStringLiteral("Anno"), QStringLiteral("StatoSel"), QStringLiteral("FattAccomp")};
}
