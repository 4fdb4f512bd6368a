/*
 * Builds the table of kinds and answers look-ups in it. An entry ties a kind's name to its table,
 * its code and description expressions and the extra fields it offers, with joins, indexes and a
 * special mark where a plain code column is not enough. The list is built at the first look-up and
 * then stays constant, so the pointers and references handed out remain valid. Searches run in the
 * order of insertion and the first match wins, which matters where two entries share a table.
 */
#include "suite/ui/ZedOvoroCatalogo.h"

#include "suite/core/Piani.h"
#include "suite/ui/ZedOvoro.h"

namespace ZedOvoroCatalogo {

namespace {

// A plain kind: table, code column, description column.
Voce semplice(const char *tipo, const char *tabella, const char *codice, const char *descrizione,
              QStringList ricerca = {}, QStringList campi = {})
{
    Voce v;
    v.tipo = QString::fromUtf8(tipo);
    v.tabella = QString::fromUtf8(tabella);
    // Names are stored with their table, as "Agenti.Agente", so they stay unambiguous once a join
    // brings in another table with the same column names. perTabella compares against this exact
    // form.
    v.codice = v.tabella + u'.' + QString::fromUtf8(codice);
    v.descrizione = v.tabella + u'.' + QString::fromUtf8(descrizione);
    v.ricerca = std::move(ricerca);
    v.campi = std::move(campi);
    return v;
}

// The table's primary key, read by its first column.
QPair<QString, QString> chiave(const Voce &v, const char *primaColonna)
{
    // The index is looked up by v.tabella, so the entry must have been filled by semplice before
    // this call.
    return {QString::fromUtf8(primaColonna), Piani::IndiceChiave(v.tabella)};
}

std::vector<Voce> costruisci()
{
    std::vector<Voce> c;
    const auto S = [](std::initializer_list<const char *> l) {
        QStringList s;
        for (const char *x : l)
            s << QString::fromUtf8(x);
        return s;
    };

    c.push_back(semplice("Agente", "Agenti", "Agente", "RagSoc", S({"Provv"}), S({"Provv"})));
    c.push_back(semplice("ArtClasseAttr", "ArtClassiAttr", "ArtClasseAttr", "Descrizione"));
    {
        // The code here is the article and the description is its price, so one code may stand for
        // several rows, told apart by price list, levels and dates.
        Voce v = semplice("ArtListino", "ArtListini", "Articolo", "Prezzo",
                          S({"Listino", "DescrizioneListino", "Livello1", "Livello2", "DataInizio", "DataFine", "PrezzoLire",
                             "Listino.Ivato"}),
                          S({"Prezzo", "PrezzoLire", "Listino.Ivato"}));
        // A LEFT JOIN keeps a price row whose price list has no row in Listini; the joined fields
        // are then NULL.
        v.unioni = QStringLiteral("LEFT JOIN Listini ON Listini.Listino = ArtListini.Listino");
        v.speciale = Speciale::ArtListino;
        v.indici = {chiave(v, "Articolo")};
        // These two field names are not columns of ArtListini. The map turns them into columns of
        // the joined table: "Listino.Ivato" is read from Listini.Ivato.
        v.espressioni = {{QStringLiteral("Listino.Ivato"), QStringLiteral("Listini.Ivato")},
                         {QStringLiteral("DescrizioneListino"), QStringLiteral("Listini.Descrizione")}};
        v.unite = {{QStringLiteral("Listini"), QStringLiteral("Listini")}};
        c.push_back(v);
    }
    c.push_back(semplice("ArtUm", "UnitaMisura", "ArtUm", "Descrizione"));
    {
        const QStringList campi = S({"LivGruppo1", "LivGruppo2", "BarCode", "Immagine", "ArtUM", "Inattivo", "IvaVendite"});
        Voce a = semplice("Articolo", "Articoli", "Articolo", "Descrizione", S({"BarCode", "ArtUM"}), campi);
        a.indici = {chiave(a, "Articolo"), {QStringLiteral("BarCode"), QStringLiteral("Articoli_BarCode")}};
        c.push_back(a);
        // The copy is taken after the indexes are set, so both kinds share the table, fields and
        // both indexes. A change made to `a` above this line reaches both; one made below it
        // reaches neither.
        Voce v = a;
        v.tipo = QStringLiteral("ArticoloCod");
        v.speciale = Speciale::ArticoloCod;
        c.push_back(v);
    }
    c.push_back(semplice("AspettoBene", "AspettoBeni", "AspettoBene", "Descrizione"));
    c.push_back(semplice("Banca", "Banche", "Banca", "Descrizione"));
    // The whole text, colon included, is the kind's name. It shares table and code with the next
    // entry, so perTabella("BeniUsati", "BeneUsato") returns this one, being first.
    c.push_back(semplice("BeniUsati:BeneUsato", "BeniUsati", "BeneUsato", "Descrizione", {}, S({"DescLib1"})));
    c.push_back(semplice("BeneUsato", "BeniUsati", "BeneUsato", "Descrizione", {}, S({"DescLib1"})));
    c.push_back(semplice("CauTrasporto", "CauTrasporti", "CauTrasporto", "Descrizione"));
    c.push_back(semplice("Causale", "Causali", "Causale", "TipoCausale", S({"TipoReg"}),
                         S({"IvaGruppo", "IvaMastro", "IvaConto", "SplitPay", "TipoCausale", "TipoReg", "NotaVar",
                            "PercRitAcc", "CoPartGruppo", "CoPartMastro", "CoPartConto"})));
    c.push_back(semplice("CentroDiCosto", "CentriDiCosto", "CentroDiCosto", "Descrizione"));
    {
        Voce v = semplice("Conto", "PianoConti", "Conto", "Descrizione", S({"Localita", "PartIva"}),
                          S({"RagSoc", "CompGiornMens", "CdcObblig", "CDC", "Email", "Email2", "Email3", "Email4", "Tipo"}));
        // Replaces the single column set by semplice, because an account is identified by three
        // parts: 1, 2 and 30 read as "1-2-30". In SQL a NULL part makes the whole code NULL.
        v.codice = QStringLiteral("PianoConti.Gruppo || '-' || PianoConti.Mastro || '-' || PianoConti.Conto");
        // RagSoc steps in only when Descrizione is NULL; an empty text in Descrizione is kept.
        v.descrizione = QStringLiteral("COALESCE(PianoConti.Descrizione, PianoConti.RagSoc)");
        v.speciale = Speciale::Conto;
        v.indici = {chiave(v, "Gruppo")};
        c.push_back(v);
    }
    c.push_back(semplice("Contratti", "Contratti", "Contratto", "Descrizione", S({"CIG", "CUP"}), S({"CIG", "CUP"})));
    c.push_back(semplice("Decodifiche", "Decodifiche", "Codice", "Descrizione", {}, S({"TipoTab"})));
    c.push_back(semplice("FattDocumento", "FattDocumenti", "FattDocumento", "Descrizione", S({"Tipo"}),
                         S({"MagCausale", "Tipo", "FattAccomp", "Interno", "Causale", "Listino", "Pagamento"})));
    {
        Voce v = semplice("IndSped", "IndSped", "IndSped", "RagSoc", S({"Localita"}),
                          S({"RagSoc", "RagSoc2", "Indirizzo", "CAP", "Localita", "Pr", "Stato"}));
        v.speciale = Speciale::IndSped;
        // The key index is entered by Gruppo, not by the IndSped code.
        v.indici = {chiave(v, "Gruppo")};
        c.push_back(v);
    }
    c.push_back(semplice("Iva", "TabIva", "Iva", "Descrizione", S({"Aliquota"}), S({"Aliquota", "IvaMargine", "TipoIva"})));
    c.push_back(semplice("Lingua", "Lingue", "Lingua", "Descrizione"));
    c.push_back(semplice("Listino", "Listini", "Listino", "Descrizione", S({"Moneta", "Ivato"}),
                         S({"Ivato", "Moneta", "Sconto", "ScoSomSost"})));
    {
        Voce v = semplice("Livello", "Livelli", "Livello", "Descrizione", S({"LivBarCode"}), S({"LivBarCode"}));
        v.speciale = Speciale::Livello;
        c.push_back(v);
    }
    {
        Voce v = semplice("Lotti", "Lotti", "Lotto", "Descrizione", S({"Articolo", "NrProgLotto", "fornitore", "DataScadenza"}),
                          S({"NrProgLotto", "fornitore", "Articolo", "DataScadenza", "Chiuso", "§recmulti§"}));
        // The three supplier parts are joined without a separator, unlike the code of Conto: "1",
        // "02" and "003" give "102003".
        v.espressioni = {{QStringLiteral("fornitore"),
                          QStringLiteral("Lotti.GruppoCliFor || Lotti.MastroCliFor || Lotti.ContoCliFor")}};
        v.speciale = Speciale::Lotti;
        // The code alone, last: every look-up binds it, the article or the supplier narrow more.
        v.indici = {chiave(v, "Articolo"),
                    {QStringLiteral("GruppoCliFor"), QStringLiteral("Lotti_Codice")},
                    {QStringLiteral("Lotto"), QStringLiteral("Lotti_Lotto")}};
        c.push_back(v);
    }
    c.push_back(semplice("MagCausale", "MagCausali", "MagCausale", "Descrizione", S({"CarScar"}),
                         S({"QualeImporto", "TipoMov", "CarScar", "Segno", "Prov", "Dest", "MagCausaleDiBa", "MagScaricoComp"})));
    c.push_back(semplice("Magazzino", "Magazzini", "Magazzino", "Descrizione"));
    c.push_back(semplice("Moneta", "Monete", "Moneta", "Descrizione", {}, S({"NumDec", "NumDecGest", "Operatore", "Cee"})));
    c.push_back(semplice("NotaFissa", "NoteFisse", "NotaFissa", "Descrizione"));
    c.push_back(semplice("Pagamento", "Pagamenti", "Pagamento", "Descrizione", S({"PagTipo"}),
                         S({"Sconto", "NotaFissa", "FEBanca", "PagTipo", "NumScad"})));
    c.push_back(semplice("PagTipo", "PagTipi", "PagTipo", "Descrizione"));
    {
        Voce v = semplice("PdcDicIntenti", "PdcDicIntenti", "PdcDicIntenti", "Descrizione",
                          S({"DataDichIntenti", "ImportoDichIntenti", "Attivo"}),
                          S({"NrPrgIntenti", "DataDichIntenti", "ImportoDichIntenti", "Attivo"}));
        v.speciale = Speciale::PdcDicIntenti;
        // Marks the code as a number; the other kinds leave this flag at its default.
        v.codiceNumerico = true;
        v.indici = {chiave(v, "Gruppo")};
        c.push_back(v);
    }
    c.push_back(semplice("Resa", "Rese", "Resa", "Descrizione"));
    c.push_back(semplice("Spesa", "Spese", "Spesa", "Descrizione", S({"Moneta", "Iva"}), S({"Iva", "Moneta", "Importo"})));
    // Code and description are the same column, so decoding shows the code itself; Zona below
    // works the same way.
    c.push_back(semplice("Stato", "Stati", "Stato", "Stato", S({"Iso", "Cee"}), S({"Iso", "Cee"})));
    c.push_back(semplice("TabDecod", "TabDecod", "Codice", "Descrizione", {}, S({"Chiave"})));
    c.push_back(semplice("Trasporto", "Trasporti", "Trasporto", "Descrizione"));
    c.push_back(semplice("Vettore", "Vettori", "Vettore", "RagSoc", S({"Localita"}),
                         S({"Indirizzo", "CAP", "Localita", "Pr", "Targa"})));
    c.push_back(semplice("Zona", "Zona", "Zona", "Zona", S({"Sconto"}), S({"Sconto", "ScontoLire"})));
    return c;
}

}  // namespace

const std::vector<Voce> &voci()
{
    // A local static is built once, at the first call, and C++ makes that initialisation
    // thread-safe.
    static const std::vector<Voce> c = costruisci();
    return c;
}

const Voce *trova(const QString &tipo)
{
    // Outer blanks and case do not count, so " conto " finds "Conto". An empty name matches no
    // entry and gives null.
    const QString t = tipo.trimmed();
    for (const Voce &v : voci())
        if (v.tipo.compare(t, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const Voce &voce(const QString &tipo)
{
    if (const Voce *v = trova(tipo))
        return *v;
    // For callers that need the kind to exist; trova is the one to use when an unknown name is a
    // normal case.
    throw ErroreZedOvoro(QStringLiteral("Tipo di decodifica sconosciuto: \"%1\"").arg(tipo));
}

// Goes from a table and its key column back to a plain kind. Entries with a special mark are
// skipped, so Articoli gives "Articolo" and not "ArticoloCod", and PianoConti gives null. The
// column must come without its table: "Agente" becomes "Agenti.Agente" and matches, while
// "Agenti.Agente" would get the prefix twice and find nothing.
const Voce *perTabella(const QString &tabella, const QString &colonna)
{
    const QString t = tabella.trimmed(), k = colonna.trimmed();
    for (const Voce &v : voci())
        if (v.tabella.compare(t, Qt::CaseInsensitive) == 0 && v.speciale == Speciale::Nessuno &&
            v.codice.compare(v.tabella + u'.' + k, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

}  // namespace ZedOvoroCatalogo
