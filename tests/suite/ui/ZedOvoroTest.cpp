// The help and decoding service on the demo company, on each engine: every kind of the catalogue
// decodes an existing code into its description, a missing code into "** INESISTENTE **" with
// empty fields, a blank code into nothing; the kinds with keys of their own; names and filters
// that never become SQL text; and the fake the other tests use.
#include "ZedOvoroDemo.h"

#include "suite/core/GestRec.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/ZedOvoroCatalogo.h"
#include "suite/ui/ZedOvoroFinto.h"

#include <QRegularExpression>

namespace zedovorotest {
namespace {

namespace {

// Drives DecodCodice through two bare widgets instead of a window. Each test puts its question
// through decodifica, then reads the answer in three places: the return value, the text left in
// des and, when fields were asked for, the list that comes back. The database under it is the demo
// company kept for the whole program, so rows a test adds or changes are seen by the tests that
// run after it on the same engine.
class ZedOvoroDemo : public prova_zed::DemoZed {
protected:
    // Returns -1 when the code is found and 0 when it is missing or blank. The list behind campi
    // works both ways: it carries field names in and brings their values back in the same
    // positions, so a caller that decodes twice has to fill it with names again. With a null
    // pointer no fields are asked for.
    int decodifica(const QString &tipo, const QString &codice, QVariantList chiavi = {}, QVariantList *campi = nullptr,
                   const Filtro &filtro = Filtro())
    {
        cod.setText(codice);
        // A text no decode is expected to produce. A blank code must leave the label empty, and on
        // a label that was empty from the start that check would pass even if the call had written
        // nothing.
        des.setText(QStringLiteral("prima"));
        QVariantList c = campi ? *campi : QVariantList();
        const int r = z.DecodCodice(tipo, &cod, &des, chiavi, false, QString(), 0, c, filtro);
        // Reached only when the call returns. If it throws, the caller's list still holds the
        // names it passed.
        if (campi)
            *campi = c;
        return r;
    }

    // Both input and output: a decode by barcode replaces the typed text with the article's own
    // code, and the tests read it back from here.
    QLineEdit cod;
    QLabel des;
};

// Kinds read from a plain table: the test's own list of table, code and description column.
struct Semplice {
    // The description column may be the code column itself, as for Stato and Zona; the code that
    // fills an empty table has to allow for that.
    const char *tipo, *tabella, *codice, *descrizione;
};
// Written out by hand, not taken from the catalogue, so that a wrong table or column there shows
// up as a difference. Two kinds may read the same table, as Articolo and ArticoloCod do. Kinds
// whose answer depends on further keys, such as Conto or Livello, have tests of their own below.
const Semplice semplici[] = {
    {"Agente", "Agenti", "Agente", "RagSoc"},
    {"ArtClasseAttr", "ArtClassiAttr", "ArtClasseAttr", "Descrizione"},
    {"ArtUm", "UnitaMisura", "ArtUm", "Descrizione"},
    {"Articolo", "Articoli", "Articolo", "Descrizione"},
    {"ArticoloCod", "Articoli", "Articolo", "Descrizione"},
    {"AspettoBene", "AspettoBeni", "AspettoBene", "Descrizione"},
    {"Banca", "Banche", "Banca", "Descrizione"},
    {"BeniUsati:BeneUsato", "BeniUsati", "BeneUsato", "Descrizione"},
    {"BeneUsato", "BeniUsati", "BeneUsato", "Descrizione"},
    {"CauTrasporto", "CauTrasporti", "CauTrasporto", "Descrizione"},
    {"Causale", "Causali", "Causale", "TipoCausale"},
    {"CentroDiCosto", "CentriDiCosto", "CentroDiCosto", "Descrizione"},
    {"Contratti", "Contratti", "Contratto", "Descrizione"},
    {"Decodifiche", "Decodifiche", "Codice", "Descrizione"},
    {"FattDocumento", "FattDocumenti", "FattDocumento", "Descrizione"},
    {"Iva", "TabIva", "Iva", "Descrizione"},
    {"Lingua", "Lingue", "Lingua", "Descrizione"},
    {"Listino", "Listini", "Listino", "Descrizione"},
    {"MagCausale", "MagCausali", "MagCausale", "Descrizione"},
    {"Magazzino", "Magazzini", "Magazzino", "Descrizione"},
    {"Moneta", "Monete", "Moneta", "Descrizione"},
    {"NotaFissa", "NoteFisse", "NotaFissa", "Descrizione"},
    {"Pagamento", "Pagamenti", "Pagamento", "Descrizione"},
    {"PagTipo", "PagTipi", "PagTipo", "Descrizione"},
    {"Resa", "Rese", "Resa", "Descrizione"},
    {"Spesa", "Spese", "Spesa", "Descrizione"},
    {"Stato", "Stati", "Stato", "Stato"},
    {"TabDecod", "TabDecod", "Codice", "Descrizione"},
    {"Trasporto", "Trasporti", "Trasporto", "Descrizione"},
    {"Vettore", "Vettori", "Vettore", "RagSoc"},
    {"Zona", "Zona", "Zona", "Zona"},
};

// Each kind goes through three questions: the first code of its table, a code that is not there,
// and a blank one. The last two both return 0, so the label is what tells them apart.
TEST_P(ZedOvoroDemo, OgniTipoSempliceDecodificaLaDittaDemo)
{
    for (const Semplice &s : semplici) {
        const QString tipo = QString::fromUtf8(s.tipo);
        // The expected answer is read straight from the table, without the service. For Agente the
        // text becomes SELECT Agente, RagSoc FROM Agenti ORDER BY Agente, so r[0] is the code and
        // r[1] the description.
        QVariantList r = primaRiga(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                       .arg(QString::fromUtf8(s.codice), QString::fromUtf8(s.descrizione),
                                            QString::fromUtf8(s.tabella)));
        if (r.isEmpty()) {
            // A table the demo leaves empty gets one row here.
            db.EseguiParametri(k, QStringLiteral("INSERT INTO %1 (%2) VALUES ('ZQ1')").arg(QString::fromUtf8(s.tabella),
                                                                                          QString::fromUtf8(s.codice)),
                               {});
            // Where the description column is the code column, this update would turn the code ZQ1
            // into Prova ZQ1. It needs no WHERE because the table was empty and now holds just the
            // one new row.
            if (QString::fromUtf8(s.descrizione) != QString::fromUtf8(s.codice))
                db.EseguiParametri(k, QStringLiteral("UPDATE %1 SET %2 = 'Prova ZQ1'").arg(QString::fromUtf8(s.tabella),
                                                                                          QString::fromUtf8(s.descrizione)),
                                   {});
            r = primaRiga(QStringLiteral("SELECT %1, %2 FROM %3").arg(QString::fromUtf8(s.codice), QString::fromUtf8(s.descrizione),
                                                                    QString::fromUtf8(s.tabella)));
        }
        // Stops the whole test, not just this kind, since r[0] and r[1] are read right after and
        // an empty list has neither.
        ASSERT_EQ(r.size(), 2) << s.tipo;
        // Decodifiche and TabDecod repeat codes across their kinds: the row's own kind narrows it.
        Filtro f;
        // The kind value is read in the same order as the row above, by Codice, so that the filter
        // belongs to the code being decoded.
        if (tipo == u"Decodifiche")
            f = Filtro(QStringLiteral("TipoTab"), QStringLiteral("="),
                       primaRiga(QStringLiteral("SELECT TipoTab FROM Decodifiche ORDER BY Codice")).value(0));
        if (tipo == u"TabDecod")
            f = Filtro(QStringLiteral("Chiave"), QStringLiteral("="),
                       primaRiga(QStringLiteral("SELECT Chiave FROM TabDecod ORDER BY Codice")).value(0));
        EXPECT_EQ(decodifica(tipo, r[0].toString(), {}, nullptr, f), -1) << s.tipo << " " << r[0].toString().toStdString();
        EXPECT_EQ(des.text(), r[1].toString()) << s.tipo;
        // Codes compare without regard to case, as the tables do.
        EXPECT_EQ(decodifica(tipo, r[0].toString().toLower(), {}, nullptr, f), -1) << s.tipo;

        // Asks for every field the catalogue lists for the kind, so the check for emptied fields
        // covers its whole set rather than a sample.
        QVariantList campi;
        for (const QString &c : ZedOvoroCatalogo::voce(tipo).campi)
            campi << c;
        // No filter is passed here, even for the two kinds that needed one above, so the 0 can
        // only come from the code.
        EXPECT_EQ(decodifica(tipo, QStringLiteral("ZZ§nessuno"), {}, &campi), 0) << s.tipo;
        EXPECT_EQ(des.text(), TestoInesistente) << s.tipo;
        for (const QVariant &v : campi)
            EXPECT_EQ(v.toString(), QString()) << s.tipo;

        // The call before has overwritten the names with empty values, so the list is built again
        // before it is used for the next question.
        campi.clear();
        for (const QString &c : ZedOvoroCatalogo::voce(tipo).campi)
            campi << c;
        // Spaces count as no code at all: the result is 0 as for a missing code, but the label is
        // cleared instead of showing the missing-code text.
        EXPECT_EQ(decodifica(tipo, QStringLiteral("  "), {}, &campi), 0) << s.tipo;
        EXPECT_EQ(des.text(), QString()) << s.tipo;
        for (const QVariant &v : campi)
            EXPECT_EQ(v.toString(), QString()) << s.tipo;
    }
}

// Checks the catalogue from two sides: the kinds listed here must be found in it, and the fields
// it names itself must be accepted by a real decode.
TEST_P(ZedOvoroDemo, IlCatalogoCopreOgniTipoRichiesto)
{
    // A fixed list, so that a kind dropped from the catalogue fails here. Looping over the
    // catalogue alone would simply pass over it.
    const char *tipi[] = {"Agente", "ArtClasseAttr", "ArtListino", "ArtUm", "Articolo", "ArticoloCod", "AspettoBene", "Banca",
                          "BeniUsati:BeneUsato", "CauTrasporto", "Causale", "CentroDiCosto", "Conto", "Contratti",
                          "Decodifiche", "FattDocumento", "IndSped", "Iva", "Lingua", "Listino", "Livello", "Lotti",
                          "MagCausale", "Magazzino", "Moneta", "NotaFissa", "Pagamento", "PdcDicIntenti", "Resa", "Stato",
                          "TabDecod", "Trasporto", "Vettore", "Zona", "Spesa", "PagTipo"};
    for (const char *t : tipi)
        EXPECT_NE(ZedOvoroCatalogo::trova(QString::fromUtf8(t)), nullptr) << t;
    // Every field the catalogue names exists in the schema (or is computed).
    for (const auto &v : ZedOvoroCatalogo::voci()) {
        // The returned fields and the search fields go into one list, so a single call per kind
        // tries them all. Its result is not looked at: ZZ need not exist, and what matters is that
        // no name makes the call throw.
        QVariantList campi;
        for (const QString &c : v.campi)
            campi << c;
        for (const QString &c : v.ricerca)
            campi << c;
        QVariant valore;
        EXPECT_NO_THROW(z.DecodCampi(v.tipo, QStringLiteral("ZZ"), valore, {}, FormaValore::Testo, QString(), campi, Filtro())) << v.tipo.toStdString();
    }
    // An unknown kind is an error and not a missing code. Returning 0 would make a misspelled kind
    // in a program look like a code the user typed wrong.
    EXPECT_THROW(decodifica(QStringLiteral("Inventato"), QStringLiteral("1")), ErroreZedOvoro);
    // The same goes for a field the kind does not have, even though the kind itself is known.
    QVariantList campi{QStringLiteral("NonEsiste")};
    EXPECT_THROW(decodifica(QStringLiteral("Iva"), QStringLiteral("22"), {}, &campi), ErroreZedOvoro);
}

TEST_P(ZedOvoroDemo, ICampiRichiestiTornanoConIValori)
{
    // Picks a payment with NotaFissa filled in, so that at least one of the three fields has
    // something to bring back. The columns after the code are in the order of the list below: r[1]
    // answers campi[0], r[2] campi[1], r[3] campi[2].
    const QVariantList r = primaRiga(QStringLiteral("SELECT Pagamento, Sconto, NotaFissa, FEBanca FROM Pagamenti "
                                                    "WHERE NotaFissa IS NOT NULL ORDER BY Pagamento"));
    ASSERT_FALSE(r.isEmpty());
    QVariantList campi{QStringLiteral("Sconto"), QStringLiteral("NotaFissa"), QStringLiteral("FEBanca")};
    EXPECT_EQ(decodifica(QStringLiteral("Pagamento"), r[0].toString(), {}, &campi), -1);
    // A null column is expected as an empty text, which is why the null case is spelled out on the
    // expected side.
    EXPECT_EQ(campi[0].toString(), r[1].isNull() ? QString() : r[1].toString());
    EXPECT_EQ(campi[1].toString(), r[2].toString());
    EXPECT_EQ(campi[2].toString(), r[3].isNull() ? QString() : r[3].toString());

    // Numbers and money come back as numbers on both engines.
    QVariant sconto;
    QVariantList altri{QStringLiteral("ScontoLire")};
    // DecodCampi takes the code as a value and needs no widgets. The field named on its own comes
    // back in sconto, the listed ones in altri. The demo's zone LO is relied on to have Sconto
    // 0.05 and ScontoLire 100.
    EXPECT_EQ(z.DecodCampi(QStringLiteral("Zona"), QStringLiteral("LO"), sconto, {}, FormaValore::ComeRegistrato, QStringLiteral("Sconto"), altri, Filtro()), -1);
    EXPECT_DOUBLE_EQ(sconto.toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(altri[0].toDouble(), 100.0);
    // The list now holds the value 100 where the name was, so the name is put back.
    altri = {QStringLiteral("ScontoLire")};
    // sconto still holds 0.05 from the call before, on purpose: a missing code has to empty it,
    // and a value left over would show.
    EXPECT_EQ(z.DecodCampi(QStringLiteral("Zona"), QStringLiteral("XX"), sconto, {}, FormaValore::Testo, QStringLiteral("Sconto"), altri, Filtro()), 0);
    EXPECT_EQ(sconto.toString(), QString());
    EXPECT_EQ(altri[0].toString(), QString());
}

// The named field comes back in the form asked: as stored (a number, a date), or as text (a date
// written dd/mm/yyyy); the listed fields always as stored.
TEST_P(ZedOvoroDemo, IlCampoNominatoTornaNellaFormaChiesta)
{
    const QVariantList lotto = primaRiga(QStringLiteral("SELECT Lotto, DataScadenza FROM Lotti WHERE DataScadenza IS NOT NULL "
                                                        "ORDER BY Lotto"));
    ASSERT_FALSE(lotto.isEmpty());
    // The column is turned into a QDate once, so that the expected values below are a true date
    // and a text made from it, whatever type the query returned.
    const QDate scadenza = Funzioni::ValData(lotto[1]);
    ASSERT_TRUE(scadenza.isValid());
    // The type of atteso also chooses the comparison for values asked as stored: a QDate is
    // compared as a date, the rest as numbers.
    struct Caso {
        const char *tipo;
        QString codice;
        const char *campo;
        FormaValore forma;
        QVariant atteso;
    };
    // The same field is asked for in both forms. Zone LO gives the number 0.05 and then the text
    // 0.05, with a point; a lot expiring on 31 December 2026 would give that date and then
    // 31/12/2026.
    const Caso casi[] = {
        {"Zona", QStringLiteral("LO"), "Sconto", FormaValore::ComeRegistrato, 0.05},
        {"Zona", QStringLiteral("LO"), "Sconto", FormaValore::Testo, QStringLiteral("0.05")},
        {"Lotti", lotto[0].toString(), "DataScadenza", FormaValore::ComeRegistrato, scadenza},
        {"Lotti", lotto[0].toString(), "DataScadenza", FormaValore::Testo, scadenza.toString(QStringLiteral("dd/MM/yyyy"))},
    };
    for (const Caso &c : casi) {
        const QString tipo = QString::fromLatin1(c.tipo);
        QVariant valore;
        QVariantList altri{QString::fromLatin1(c.campo)};
        ASSERT_EQ(z.DecodCampi(tipo, c.codice, valore, {}, c.forma, QString::fromLatin1(c.campo), altri, Filtro()), -1) << c.tipo;
        const bool testo = c.forma == FormaValore::Testo;
        // Compares two yes/no answers, so it fails both ways: a text where the stored value was
        // asked for, and a stored value where text was asked for.
        EXPECT_EQ(valore.typeId() == QMetaType::QString, testo) << c.tipo << " " << valore.typeName();
        if (testo)
            EXPECT_EQ(valore.toString(), c.atteso.toString()) << c.tipo;
        else if (c.atteso.typeId() == QMetaType::QDate)
            EXPECT_EQ(Funzioni::ValData(valore), c.atteso.toDate()) << c.tipo;
        else
            EXPECT_DOUBLE_EQ(valore.toDouble(), c.atteso.toDouble()) << c.tipo;
        // The listed field, the same one, as stored whatever the form.
        EXPECT_NE(altri[0].typeId(), QMetaType::QString) << c.tipo << " " << altri[0].typeName();
    }
}

// An account code is made of three parts, group, mastro and conto, and may be typed with or
// without dashes. An optional first key restricts the search to one kind of account.
TEST_P(ZedOvoroDemo, IlContoSiLeggeConOSenzaTrattiniEPerGenere)
{
    // The account is taken among those of Tipo 3, which is what makes the results for the keys
    // below predictable.
    const QVariantList cliente = primaRiga(QStringLiteral("SELECT Gruppo, Mastro, Conto, RagSoc FROM PianoConti WHERE Tipo = '3' ORDER BY Conto"));
    ASSERT_FALSE(cliente.isEmpty());
    const QString g = cliente[0].toString(), m = cliente[1].toString(), c = cliente[2].toString();
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + u'-' + m + u'-' + c), -1);
    EXPECT_EQ(des.text(), cliente[3].toString());
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + m + c), -1);
    // The same account is asked for under three keys. 3 is its own kind and finds it, 2 is another
    // kind and gives a missing code, and 0 sets no restriction, so it is found again.
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + m + c, {QStringLiteral("3")}), -1);
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + m + c, {QStringLiteral("2")}), 0);
    EXPECT_EQ(des.text(), TestoInesistente);
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + m + c, {QStringLiteral("0")}), -1);
    // A control as the key, as the windows pass their account-kind box.
    QLineEdit tipo;
    tipo.setText(QStringLiteral("3"));
    // The key is the control itself and not its text, so the 3 has to be read from the box during
    // the call. The cast makes the variant hold a QObject pointer rather than a QLineEdit pointer.
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g + m + c, {QVariant::fromValue(static_cast<QObject *>(&tipo))}), -1);
    // The group alone is not a full account, so it must not match an account that merely begins
    // with it.
    EXPECT_EQ(decodifica(QStringLiteral("Conto"), g), 0);
}

// For these kinds the code alone is not enough, or is not the only way in: the extra keys say
// which article, account or date it belongs to. The expected values come from joins written here,
// and a few parts are skipped when the demo has no suitable row.
TEST_P(ZedOvoroDemo, TipiConChiaviProprie)
{
    // A level belongs to the article's own group.
    const QVariantList art = primaRiga(QStringLiteral(
        "SELECT a.Articolo, c.Livello, l.Descrizione FROM Articoli a JOIN LivComp c ON c.LivGruppo = a.LivGruppo1 "
        "JOIN Livelli l ON l.Livello = c.Livello ORDER BY a.Articolo, c.Livello"));
    ASSERT_FALSE(art.isEmpty());
    // The keys are the article and the number 1, in step with the query above, which reaches the
    // levels through LivGruppo1.
    EXPECT_EQ(decodifica(QStringLiteral("Livello"), art[1].toString(), {art[0], 1}), -1);
    EXPECT_EQ(des.text(), art[2].toString());
    const QVariantList estraneo = primaRiga(QStringLiteral(
        "SELECT Livello FROM Livelli WHERE Livello NOT IN (SELECT c.Livello FROM LivComp c JOIN Articoli a "
        "ON c.LivGruppo = a.LivGruppo1 WHERE a.Articolo = '%1')").arg(art[0].toString()));
    // The demo may have no level outside this article's group, and then there is nothing to
    // refuse.
    if (!estraneo.isEmpty()) {
        EXPECT_EQ(decodifica(QStringLiteral("Livello"), estraneo[0].toString(), {art[0], 1}), 0);
    }

    // A shipping address of its account; the account-kind value before it is skipped.
    const QVariantList ind = primaRiga(QStringLiteral("SELECT Gruppo, Mastro, Conto, IndSped, RagSoc, Localita FROM IndSped ORDER BY Conto"));
    if (!ind.isEmpty()) {
        const QString conto = ind[0].toString() + u'-' + ind[1].toString() + u'-' + ind[2].toString();
        // Ragsoc is written with a different case from the column RagSoc, so this also checks that
        // field names are matched without regard to case.
        QVariantList campi{QStringLiteral("Ragsoc"), QStringLiteral("Localita")};
        EXPECT_EQ(decodifica(QStringLiteral("IndSped"), ind[3].toString(), {QStringLiteral("3"), conto}, &campi), -1);
        EXPECT_EQ(campi[0].toString(), ind[4].toString());
        EXPECT_EQ(campi[1].toString(), ind[5].toString());
        // The address code is a real one but the account is not, so the result is 0: an address is
        // not found by its code alone once an account is given.
        EXPECT_EQ(decodifica(QStringLiteral("IndSped"), ind[3].toString(), {QStringLiteral("99-99-9999")}), 0);
    }

    // A lot: the count of matches, the supplier account in one text.
    const QVariantList lotto = primaRiga(QStringLiteral("SELECT Lotto, Articolo, NrProgLotto FROM Lotti ORDER BY Lotto"));
    ASSERT_FALSE(lotto.isEmpty());
    // The first two names are not plain columns. One asks how many lots match, the other for the
    // supplier's group, mastro and conto joined into one text, such as 40, 01 and 0003 into
    // 40010003.
    QVariantList campi{QStringLiteral("§recmulti§"), QStringLiteral("fornitore"), QStringLiteral("NrProgLotto"),
                       QStringLiteral("Articolo")};
    EXPECT_EQ(decodifica(QStringLiteral("Lotti"), lotto[0].toString(), {}, &campi,
                         Filtro(QStringLiteral("Articolo"), QStringLiteral("="), lotto[1])),
              -1);
    // Code and article together may still match several lots, so the count is only required to be
    // at least one.
    EXPECT_GE(campi[0].toInt(), 1);
    EXPECT_EQ(campi[1].toString(), QStringLiteral("40010003"));
    EXPECT_EQ(campi[2].toInt(), lotto[2].toInt());
    EXPECT_EQ(campi[3].toString(), lotto[1].toString());
    campi = {QStringLiteral("§recmulti§")};
    EXPECT_EQ(decodifica(QStringLiteral("Lotti"), QStringLiteral("NESSUNO"), {}, &campi), 0);
    EXPECT_EQ(campi[0].toInt(), 0);

    // An article by its barcode when the switch says so; it then shows its own code.
    const QVariantList bar = primaRiga(QStringLiteral("SELECT Articolo, BarCode FROM Articoli WHERE BarCode IS NOT NULL ORDER BY Articolo"));
    ASSERT_FALSE(bar.isEmpty());
    // The key is the switch: with 0 the barcode is treated as an article code and is not found,
    // with 1 it leads to the article.
    EXPECT_EQ(decodifica(QStringLiteral("ArticoloCod"), bar[1].toString(), {0}), 0);
    EXPECT_EQ(decodifica(QStringLiteral("ArticoloCod"), bar[1].toString(), {1}), -1);
    EXPECT_EQ(cod.text(), bar[0].toString());

    // A declaration of intent of its customer.
    const QVariantList dic = primaRiga(QStringLiteral("SELECT Gruppo, Mastro, Conto, PdcDicIntenti, Descrizione FROM PdcDicIntenti"));
    if (!dic.isEmpty()) {
        const QString conto = dic[0].toString() + dic[1].toString() + dic[2].toString();
        EXPECT_EQ(decodifica(QStringLiteral("PdcDicIntenti"), dic[3].toString(), {conto}), -1);
        EXPECT_EQ(des.text(), dic[4].toString());
        // A text where the codes are numbers has to end as a missing code, not as an error from
        // the engine.
        EXPECT_EQ(decodifica(QStringLiteral("PdcDicIntenti"), QStringLiteral("uno"), {conto}), 0);
    }

    // A price-list row of an article at a date.
    const QVariantList lis = primaRiga(QStringLiteral(
        "SELECT a.Articolo, a.Livello1, a.Livello2, a.DataInizio, a.Prezzo, l.Ivato FROM ArtListini a "
        "JOIN Listini l ON l.Listino = a.Listino ORDER BY a.Articolo, a.DataInizio"));
    ASSERT_FALSE(lis.isEmpty());
    campi = {QStringLiteral("Prezzo"), QStringLiteral("Listino.Ivato")};
    const QDate d = Funzioni::ValData(lis[3]);
    // The keys are the two levels, an empty one and the date. The date is the row's own
    // DataInizio, so this also checks that a price counts from its first day. Listino.Ivato comes
    // from the price list the row belongs to, not from the row.
    EXPECT_EQ(decodifica(QStringLiteral("ArtListino"), lis[0].toString(), {lis[1], lis[2], QVariant(), d}, &campi), -1);
    EXPECT_EQ(campi[1].toString(), lis[5].toString());
}

// An article is found by its own code before any other's barcode, and of the articles sharing a
// barcode the first by code, on either engine.
TEST_P(ZedOvoroDemo, LArticoloPerCodiceOBarCodePrimaPerCodicePoiIlPrimoDelBarCode)
{
    const auto articolo = [&](const char *codice, const char *descrizione, const char *barCode) {
        db.EseguiParametri(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode) VALUES (?, ?, ?)"),
                           {QString::fromLatin1(codice), QString::fromLatin1(descrizione), QString::fromLatin1(barCode)});
    };
    // ZB2 goes in before ZB1 although both have the same barcode. An answer in order of insertion
    // would give ZB2, so only a choice by code gives the expected ZB1.
    articolo("ZB2", "Secondo col codice a barre", "8009990001");
    articolo("ZB1", "Primo col codice a barre", "8009990001");
    // The barcode of this article is the code of another, which sets the two ways of finding an
    // article against each other.
    articolo("ZB3", "Il cui codice a barre e' un codice", "ZB1");
    struct Caso {
        const char *digitato, *codice, *descrizione;
    };
    // 8009990001 is nobody's code, so it is read as a barcode and gives ZB1, the first of the two.
    // zb1 is both the code of ZB1 and the barcode of ZB3, and the code wins. ZB3 is found by its
    // own code.
    const Caso casi[] = {{"8009990001", "ZB1", "Primo col codice a barre"},
                         {"zb1", "ZB1", "Primo col codice a barre"},
                         {"ZB3", "ZB3", "Il cui codice a barre e' un codice"}};
    for (const Caso &c : casi) {
        EXPECT_EQ(decodifica(QStringLiteral("ArticoloCod"), QString::fromLatin1(c.digitato), {1}), -1) << c.digitato;
        // The case is evened out because zb1 was typed in small letters, and whether the box keeps
        // them is not what is being checked.
        EXPECT_EQ(cod.text().trimmed().toUpper(), QString::fromLatin1(c.codice)) << c.digitato;
        EXPECT_EQ(des.text(), QString::fromLatin1(c.descrizione)) << c.digitato;
    }
    // A barcode of an inactive article is not read when the filter leaves inactive articles out.
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = 'S' WHERE Articolo = 'ZB1'"), {});
    // The filter has to apply to the barcode search too: with ZB1 inactive the same barcode moves
    // on to ZB2.
    EXPECT_EQ(decodifica(QStringLiteral("ArticoloCod"), QStringLiteral("8009990001"), {1}, nullptr,
                         Filtro(QStringLiteral("Inattivo"), QStringLiteral("<>"), QStringLiteral("S"))),
              -1);
    EXPECT_EQ(cod.text(), QStringLiteral("ZB2"));
    // The company is shared by the tests of this engine, so the three articles are taken out
    // again. The checks above are EXPECT and not ASSERT, so a failed one does not skip this.
    db.EseguiParametri(k, QStringLiteral("DELETE FROM Articoli WHERE Articolo IN ('ZB1', 'ZB2', 'ZB3')"), {});
}

// Statistics that mislead SQLite's planner, written for as long as the test runs: taken while the
// company was young (every table two rows, its indexes telling them apart or not), or while
// each index's first column was empty (that column of no use), or none.
struct Statistiche {
    const char *nome;
    const char *righe;  // the sqlite_stat1 rows, or null for none
};
// In sqlite_stat1 the first number is the rows in the index, and each one after it the average
// rows sharing the same value in the first column, the first two, and so on. So 2 1 means two rows
// already told apart by the first column, 2 2 two rows it does not separate, and 100000 100000 1 a
// first column equal everywhere and a second that singles out one row. A table of two rows tempts
// the planner to read it whole.
const Statistiche statistiche[] = {
    {"giovani", "SELECT tbl_name, name, '2 1 1 1 1 1 1 1 1 1' FROM sqlite_master WHERE type = 'index' UNION ALL "
                "SELECT name, NULL, '2' FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"},
    {"giovani con chiavi ripetute", "SELECT tbl_name, name, '2 2 2 2 2 2 2 2 2 2' FROM sqlite_master WHERE type = 'index'"},
    {"prima colonna vuota", "SELECT tbl_name, name, '100000 100000 1 1 1 1 1 1 1 1' FROM sqlite_master WHERE type = 'index'"},
    {"nessuna", nullptr},
};

// The look-ups of a table that grows with the firm's history: each statement reads the coded
// table through an index, whatever the statistics say.
TEST_P(ZedOvoroDemo, LeDecodificheLeggonoLeTabelleCheCresconoDaUnIndiceQualunqueSianoLeStatistiche)
{
    if (GetParam() != Motore::SQLite)
        GTEST_SKIP() << "le statistiche lette dal pianificatore sono quelle di SQLite";
    const Filtro conto = Filtro(QStringLiteral("GruppoCliFor"), QStringLiteral("="), QStringLiteral("40"))
                             .e(QStringLiteral("MastroCliFor"), QStringLiteral("="), QStringLiteral("01"))
                             .e(QStringLiteral("ContoCliFor"), QStringLiteral("="), QStringLiteral("0003"));
    // The second form of e adds a whole filter, so the three conditions on the account are joined
    // to those on the lot.
    const Filtro lottoDellArticolo = Filtro(QStringLiteral("Articolo"), QStringLiteral("="), QStringLiteral("A1"))
                                         .e(QStringLiteral("Chiuso"), QStringLiteral("="), QStringLiteral("A"))
                                         .e(conto)
                                         .e(QStringLiteral("NrProgLotto"), QStringLiteral("="), 1);
    // tabella is the table that must not be read from end to end, and istruzioni the number of
    // statements the decode is expected to need.
    struct Caso {
        const char *tipo, *tabella;
        QString codice;
        QVariantList chiavi;
        QStringList campi;
        Filtro filtro;
        size_t istruzioni;
    };
    // The codes need not exist, since the statements are only explained. ArticoloCod with its
    // switch on is the one case with two statements, matching its two ways to an article, by code
    // and by barcode; the others need one.
    const Caso casi[] = {
        {"IndSped", "IndSped", QStringLiteral("SEDE2"), {QStringLiteral("3"), QStringLiteral("40-01-0003")},
         {QStringLiteral("RagSoc"), QStringLiteral("Localita")}, Filtro(), 1},
        {"PdcDicIntenti", "PdcDicIntenti", QStringLiteral("1"), {QStringLiteral("40010003")},
         {QStringLiteral("NrPrgIntenti"), QStringLiteral("DataDichIntenti")}, Filtro(), 1},
        {"Lotti", "Lotti", QStringLiteral("L1"), {}, {QStringLiteral("§recmulti§"), QStringLiteral("fornitore")}, lottoDellArticolo, 1},
        {"Lotti", "Lotti", QStringLiteral("L1"), {}, {QStringLiteral("§recmulti§"), QStringLiteral("Articolo")}, conto, 1},
        {"ArticoloCod", "Articoli", QStringLiteral("8001234567890"), {1}, {QStringLiteral("ArtUM")},
         Filtro(QStringLiteral("Inattivo"), QStringLiteral("<>"), QStringLiteral("S")), 2},
        {"Articolo", "Articoli", QStringLiteral("A1"), {}, {QStringLiteral("IvaVendite")}, Filtro(), 1},
        {"ArtListino", "ArtListini", QStringLiteral("A1"), {QStringLiteral("L1"), QString(), QVariant(), QDate(2026, 6, 15)},
         {QStringLiteral("Prezzo"), QStringLiteral("Listino.Ivato")}, Filtro(), 1},
        {"Conto", "PianoConti", QStringLiteral("40-01-0003"), {QStringLiteral("3")}, {QStringLiteral("RagSoc")}, Filtro(), 1},
    };
    for (const Statistiche &st : statistiche) {
        // sqlite_stat1 cannot be made with CREATE TABLE, so this ANALYZE makes sure it exists
        // before it is emptied. Naming sqlite_master keeps it from gathering real figures on the
        // company's tables.
        db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
        db.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
        if (st.righe)
            db.Esegui(k, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) ") + QString::fromLatin1(st.righe));
        // The planner uses the statistics the connection has loaded, so changed rows have no
        // effect until this makes it load them again.
        db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
        for (const Caso &c : casi) {
            const auto istruzioni = z.istruzioniDecodifica(QString::fromLatin1(c.tipo), c.codice, c.chiavi, c.campi, c.filtro);
            EXPECT_EQ(istruzioni.size(), c.istruzioni) << c.tipo;
            // In a query plan a step starting with SCAN walks through a table, while SEARCH goes
            // straight to the rows wanted. Only the coded table is watched, so a scan of a small
            // joined table would pass. The word boundary keeps a longer table name from matching.
            const QRegularExpression scansione(QStringLiteral("^SCAN %1\\b").arg(QString::fromLatin1(c.tabella)));
            for (const auto &istruzione : istruzioni) {
                QSqlQuery piano = db.EseguiParametri(k, QStringLiteral("EXPLAIN QUERY PLAN ") + istruzione.sql, istruzione.valori);
                // Counts the steps, because a plan that came back empty would otherwise pass
                // without a single check. Column 3 of each row is the text describing the step.
                int passi = 0;
                for (; piano.next(); ++passi)
                    EXPECT_FALSE(scansione.match(piano.value(3).toString()).hasMatch())
                        << st.nome << ", " << c.tipo << ": " << piano.value(3).toString().toStdString() << "\n"
                        << istruzione.sql.toStdString();
                EXPECT_GT(passi, 0) << c.tipo;
            }
        }
    }
    // Empties the false statistics and loads the empty table, so that later tests on this shared
    // company are not planned with them.
    db.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
    db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
}

TEST_P(ZedOvoroDemo, NomiEFiltriNonDiventanoMaiTestoSql)
{
    const QVariantList iva = primaRiga(QStringLiteral("SELECT Iva FROM TabIva ORDER BY Iva"));
    ASSERT_FALSE(iva.isEmpty());
    // A value with quotes is a value.
    EXPECT_EQ(decodifica(QStringLiteral("Iva"), QStringLiteral("22' OR '1'='1")), 0);
    // The value is full of SQL but is compared as plain text. The description differs from it, so
    // the row passes the filter and the code is found.
    EXPECT_EQ(decodifica(QStringLiteral("Iva"), iva[0].toString(), {},
                         nullptr, Filtro(QStringLiteral("Descrizione"), QStringLiteral("<>"), QStringLiteral("x' OR 1=1 --"))),
              -1);
    // A column that is not the kind's is refused before any query.
    EXPECT_THROW(decodifica(QStringLiteral("Iva"), iva[0].toString(), {}, nullptr,
                            Filtro(QStringLiteral("1=1; DROP TABLE TabIva; --"), QStringLiteral("="), 1)),
                 ErroreZedOvoro);
    // The operator is refused as soon as the filter is built, before any service sees it, hence a
    // standard exception and not ErroreZedOvoro.
    EXPECT_THROW(Filtro(QStringLiteral("Iva"), QStringLiteral("= 1 OR"), 1), std::invalid_argument);
    // The table named in the DROP above is still there and still has rows.
    EXPECT_EQ(primaRiga(QStringLiteral("SELECT COUNT(*) FROM TabIva")).value(0).toInt() > 0, true);
}

// In SQL, NULL <> 'S' is not true but unknown, so a plain comparison would drop an article whose
// Inattivo was never filled in. The filter has to treat such an article as active.
TEST_P(ZedOvoroDemo, LArticoloInattivoConNullNonSparisce)
{
    const QVariantList art = primaRiga(QStringLiteral("SELECT Articolo FROM Articoli WHERE Inattivo IS NULL OR Inattivo <> 'S' ORDER BY Articolo"));
    ASSERT_FALSE(art.isEmpty());
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = NULL WHERE Articolo = ?"), {art[0]});
    const Filtro attivi(QStringLiteral("Inattivo"), QStringLiteral("<>"), QStringLiteral("S"));
    EXPECT_EQ(decodifica(QStringLiteral("Articolo"), art[0].toString(), {}, nullptr, attivi), -1);
    // A small s marks the article inactive as well, so this comparison too goes without regard to
    // case.
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = 's' WHERE Articolo = ?"), {art[0]});
    EXPECT_EQ(decodifica(QStringLiteral("Articolo"), art[0].toString(), {}, nullptr, attivi), 0);
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = NULL WHERE Articolo = ?"), {art[0]});
    // An "a OR b" filter keeps its meaning when the condition is added to it.
    Filtro f = Filtro::oppure({Filtro(QStringLiteral("Articolo"), QStringLiteral("="), QStringLiteral("NONC'E")),
                               Filtro(QStringLiteral("Articolo"), QStringLiteral("="), art[0])});
    // Changes f itself, which now means (a OR b) AND active. While the article is active its half
    // of the OR matches and it is found; once it is set to S that half still matches, but the
    // added condition must exclude it.
    f.e(attivi);
    EXPECT_EQ(decodifica(QStringLiteral("Articolo"), art[0].toString(), {}, nullptr, f), -1);
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = 'S' WHERE Articolo = ?"), {art[0]});
    EXPECT_EQ(decodifica(QStringLiteral("Articolo"), art[0].toString(), {}, nullptr, f), 0);
    // Leaves the article active for the tests that follow on the same company.
    db.EseguiParametri(k, QStringLiteral("UPDATE Articoli SET Inattivo = NULL WHERE Articolo = ?"), {art[0]});
}

// DecodCodiceBox and ConfermaScelta are given a table and a code column instead of a kind. Their
// results run opposite ways: the first returns -1 for a code that is found, the second returns 0.
TEST_P(ZedOvoroDemo, DecodCodiceBoxEConfermaScelta)
{
    db.EseguiParametri(k, QStringLiteral("INSERT INTO BeniUsati (BeneUsato, Descrizione, DescLib1) VALUES ('BU9', 'Tornio usato', 'x')"), {});
    cod.setText(QStringLiteral("bu9"));
    EXPECT_EQ(z.DecodCodiceBox(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), &cod, &des, QStringLiteral("Descrizione"), Filtro()), -1);
    EXPECT_EQ(des.text(), QStringLiteral("Tornio usato"));
    // The column to show is chosen by the caller, so the same code now puts DescLib1 in the label.
    EXPECT_EQ(z.DecodCodiceBox(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), &cod, &des, QStringLiteral("DescLib1"), Filtro()), -1);
    EXPECT_EQ(des.text(), QStringLiteral("x"));
    cod.setText(QStringLiteral("BU8"));
    EXPECT_EQ(z.DecodCodiceBox(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), &cod, &des, QStringLiteral("Descrizione"), Filtro()), 0);
    EXPECT_EQ(des.text(), TestoInesistente);
    // Table and column names are not taken as they come: a pair the service does not accept throws
    // before it can be mistaken for a missing code.
    EXPECT_THROW(z.DecodCodiceBox(QStringLiteral("Utenti"), QStringLiteral("Nome"), &cod, &des, QStringLiteral("X"), Filtro()), ErroreZedOvoro);

    const QVariantList pt = primaRiga(QStringLiteral("SELECT PagTipo, Descrizione FROM PagTipi ORDER BY PagTipo"));
    ASSERT_FALSE(pt.isEmpty());
    QVariant descr;
    // 0 means the choice is confirmed, with the description in descr. A caller used to the decode
    // calls would read it as not found.
    EXPECT_EQ(z.ConfermaScelta(QStringLiteral("PagTipi"), QStringLiteral("PagTipo"), pt[0], descr, QStringLiteral("Descrizione"), Filtro()), 0);
    EXPECT_EQ(descr.toString(), pt[1].toString());
    EXPECT_EQ(z.ConfermaScelta(QStringLiteral("PagTipi"), QStringLiteral("PagTipo"), QStringLiteral("??"), descr, QStringLiteral("Descrizione"), Filtro()), -1);
    // An empty code is refused like a missing one; here the result makes no difference between the
    // two.
    EXPECT_EQ(z.ConfermaScelta(QStringLiteral("PagTipi"), QStringLiteral("PagTipo"), QString(), descr, QStringLiteral("Descrizione"), Filtro()), -1);
    EXPECT_THROW(z.ConfermaScelta(QStringLiteral("PagTipi"), QStringLiteral("Nulla"), pt[0], descr, QString(), Filtro()), ErroreZedOvoro);
}

// Spaces around a code are dropped both when it is stored and when it is looked up. The test
// writes one article through a result set and one through the fields of a window, then asks for
// both with spaces in various places.
TEST_P(ZedOvoroDemo, UnCodiceScrittoConSpaziSiDecodifica)
{
    // Written through a result set...
    GestRec rec;
    // The condition is never true, so the result set opens with its columns and no rows, ready for
    // the new one.
    const QString rs = rec.ApriRec(db, k, QString(), QStringLiteral("SELECT Articolo, Descrizione FROM Articoli WHERE 1 = 0"));
    rec.NuovoRec(rs);
    rec.ScriviCampoRec(rs, QStringLiteral("Articolo"), QStringLiteral(" ZS1 "));
    rec.ScriviCampoRec(rs, QStringLiteral("Descrizione"), QStringLiteral("Scritto con spazi"));
    rec.AggiornaRec(rs);
    rec.ChiudiRec(rs);
    // ...and through the key field of a record window.
    QLineEdit articolo, descrizione;
    Legame::Campi campi{Legame::descrittore(QStringLiteral("Articolo"), &articolo),
                        Legame::descrittore(QStringLiteral("Descrizione"), &descrizione)};
    // Marks the article as the key field; the description stays an ordinary one.
    campi[0].chiave = 1;
    articolo.setText(QStringLiteral("\tZS2  "));
    descrizione.setText(QStringLiteral("Dalla finestra"));
    QVariantList valori;
    db.EseguiParametri(k, Legame::sqlInserimento(QStringLiteral("Articoli"), campi, valori), valori).finish();
    QStringList cond;
    QVariantList cerca;
    Legame::condizioniValori(campi[0], QStringLiteral(" zs2 "), cond, cerca);
    // The search value loses its spaces but keeps its case: zs2 does not become ZS2, so matching
    // the two is left to the comparison in the database.
    EXPECT_EQ(cerca, QVariantList{QStringLiteral("zs2")});

    struct Caso {
        const char *digitato, *descrizione;
    };
    const Caso casi[] = {{"ZS1", "Scritto con spazi"}, {" ZS1 ", "Scritto con spazi"}, {"zs1  ", "Scritto con spazi"},
                         {"ZS2", "Dalla finestra"},    {"  zs2", "Dalla finestra"}};
    for (const Caso &c : casi) {
        EXPECT_EQ(decodifica(QStringLiteral("Articolo"), QString::fromLatin1(c.digitato)), -1) << c.digitato;
        EXPECT_EQ(des.text(), QString::fromLatin1(c.descrizione)) << c.digitato;
        QVariant trovata;
        // The same typed text must also be accepted by ConfermaScelta, so that a code the decode
        // finds is not refused when the choice is confirmed.
        EXPECT_EQ(z.ConfermaScelta(QStringLiteral("Articoli"), QStringLiteral("Articolo"), QString::fromLatin1(c.digitato), trovata,
                                   QStringLiteral("Descrizione"), Filtro()),
                  0)
            << c.digitato;
        EXPECT_EQ(trovata.toString(), QString::fromLatin1(c.descrizione)) << c.digitato;
    }
    // Looks for the bare codes with plain SQL. Had the leading space or tab been stored, these two
    // would not be counted.
    EXPECT_EQ(primaRiga(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Articolo IN ('ZS1', 'ZS2')")).value(0).toInt(), 2);
}

// The rates come from the menu variables set by the fixture: the company's currency is Euro, the
// code for the lira is L. and its rate is 1936,27.
TEST_P(ZedOvoroDemo, IlCambioDellaValuta)
{
    QLineEdit box;
    QDate data;
    // The rate is written to the box with a point for thousands and a comma for decimals, as
    // 1.936,27. The date that comes back is not the 1 June asked for but 1 January of the year
    // 100.
    EXPECT_TRUE(z.ImpNumTxt(QStringLiteral("L."), QDate(2026, 6, 1), &box, data, QStringLiteral("#,###.^^^^^^"), true, false));
    EXPECT_EQ(box.text(), QStringLiteral("1.936,27"));
    EXPECT_EQ(data, QDate(100, 1, 1));
    // The company's own currency, recognised whatever its case, has the rate 1 and no decimals in
    // the box.
    EXPECT_TRUE(z.ImpNumTxt(QStringLiteral("euro"), QDate(2026, 6, 1), &box, data, QStringLiteral("#,###.^^^^^^"), true, false));
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    // USD is neither of the two currencies set up in the menu, and the answer is false instead of
    // a rate.
    EXPECT_FALSE(z.ImpNumTxt(QStringLiteral("USD"), QDate(2026, 6, 1), &box, data, QStringLiteral("#,###.^^^^^^"), true, false));
}

TEST_P(ZedOvoroDemo, LEventoDiPreparazioneArrivaAlProgramma)
{
    // Keeps the first four arguments of each preparation event as one line of text, so that a
    // single comparison checks them together.
    struct Ricevitore : EventiZedOvoro {
        void ClsMainMenuFrm() override { ++menu; }
        void ClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo, const QVariant &pvValore,
                          const QVariant &, const QVariant &, QVariant &pvRitorno) override
        {
            visti << psId + u'|' + psKeyBase + u'|' + psCampo + u'|' + pvValore.toString();
            pvRitorno = -1;
        }
        void LanciaKeyPrim(const QString &) override {}
        void LanciaKeySec(const QString &) override {}
        QStringList visti;
        int menu = 0;
    } ricevitore;
    z.impostaEventi(&ricevitore);
    decodifica(QStringLiteral("Iva"), QStringLiteral("22"));
    // The receiver is local to this test while the service belongs to the fixture and outlives it,
    // so the pointer is taken back before the receiver is gone.
    z.impostaEventi(nullptr);
    ASSERT_EQ(ricevitore.visti.size(), 1);
    // Kind, table, key field and value as typed, from one decode that must raise the event just
    // once.
    EXPECT_EQ(ricevitore.visti[0], QStringLiteral("Iva|TabIva|Iva|22"));
}

// Runs every TEST_P above once for each engine that prova::motori gives, with the engine's name in
// the name of the test.
INSTANTIATE_TEST_SUITE_P(Motori, ZedOvoroDemo, prova::motori(), prova::nomeMotore);

// ---- the fake ----

TEST(ZedOvoroFinto, DecodificaDaiRecordPreparatiERegistraLeChiamate)
{
    ZedOvoroFinto z;
    // Kind and code are prepared in a different case from the one used to ask, since the fake has
    // to match them as loosely as the real service does.
    z.impostaRecord(QStringLiteral("pagamento"), QStringLiteral("RB30"), QStringLiteral("Ri.Ba. 30 gg"),
                    {{QStringLiteral("Sconto"), QStringLiteral("2")}});
    QLineEdit cod;
    QLabel des;
    cod.setText(QStringLiteral("rb30"));
    // Sconto was prepared and NotaFissa was not; a field without a value must come back as an
    // empty text and keep its place in the list.
    QVariantList campi{QStringLiteral("Sconto"), QStringLiteral("NotaFissa")};
    EXPECT_EQ(z.DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, false, QString(), 0, campi, Filtro()), -1);
    EXPECT_EQ(des.text(), QStringLiteral("Ri.Ba. 30 gg"));
    EXPECT_EQ(campi, (QVariantList{QStringLiteral("2"), QString()}));
    cod.setText(QStringLiteral("XX"));
    campi = {QStringLiteral("Sconto")};
    EXPECT_EQ(z.DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, false, QString(), 0, campi, Filtro()), 0);
    EXPECT_EQ(des.text(), TestoInesistente);
    EXPECT_EQ(campi, QVariantList{QString()});
    EXPECT_THROW(z.DecodCodice(QStringLiteral("Sconosciuto"), &cod, &des, {}, false, QString(), 0, campi, Filtro()), ErroreZedOvoro);
    // Three calls, counting the one that threw: a call is recorded even when it ends in an error.
    ASSERT_EQ(z.chiamate(QStringLiteral("DecodCodice")).size(), 3u);
    // The box says XX by now, so finding rb30 shows that the record holds the text as it was at
    // the time of the call.
    EXPECT_EQ(z.chiamate(QStringLiteral("DecodCodice"))[0].argomenti[1].toString(), QStringLiteral("rb30"));
}

TEST(ZedOvoroFinto, RisponderAlleRicercheDallaCoda)
{
    ZedOvoroFinto z;
    // Each search takes the next outcome from the queue, in the order they were added: first a
    // request for another key, then a row chosen by the user.
    z.accodaRicerca({ZedOvoroFinto::EsitoRicerca::Genere::AltraChiave, {}, {}, {}});
    z.accodaRicerca({ZedOvoroFinto::EsitoRicerca::Genere::Scelto, QStringLiteral("L1"), QStringLiteral("Lotto uno"),
                     {{QStringLiteral("NrProgLotto"), 3}}});
    QLineEdit cod;
    QLabel des;
    int scelto = 0;
    // The request for another key is told by the result 1, with scelto left at 0. A choice returns
    // 0 and sets scelto to -1, so both values are needed to know what happened.
    EXPECT_EQ(z.ApriAiuto(QStringLiteral("Lotti"), &cod, &des, 113, nullptr, {}, scelto, 0, QString(), Filtro()), 1);
    EXPECT_EQ(scelto, 0);
    EXPECT_EQ(z.ApriAiuto(QStringLiteral("Lotti"), &cod, &des, 114, nullptr, {}, scelto, 0, QString(), Filtro()), 0);
    EXPECT_EQ(scelto, -1);
    EXPECT_EQ(cod.text(), QStringLiteral("L1"));
    EXPECT_EQ(z.Ricerca().RetVal(QStringLiteral("nrproglotto")).toInt(), 3);
    // The search before left -1 here, which would hide whether the next one sets it.
    scelto = 0;
    // With the queue used up the search behaves as if closed without a choice. The values of the
    // row chosen earlier are forgotten too, so RetVal gives an invalid value rather than the old
    // 3.
    EXPECT_EQ(z.ApriAiuto(QStringLiteral("Lotti"), &cod, &des, 113, nullptr, {}, scelto, 0, QString(), Filtro()), 0);
    EXPECT_EQ(scelto, 0);
    EXPECT_FALSE(z.Ricerca().RetVal(QStringLiteral("NrProgLotto")).isValid());
}

// Lets a test raise the service's events by hand, to exercise a program that listens to them
// without a real search or decode.
TEST(ZedOvoroFinto, GliEventiArrivanoAlRicevitore)
{
    struct Ricevitore : EventiZedOvoro {
        void ClsMainMenuFrm() override { ++menu; }
        void ClsPrepDecod(const QString &, const QString &, const QString &, const QVariant &, const QVariant &,
                          const QVariant &, QVariant &pvRitorno) override
        {
            pvRitorno = -1;
        }
        void LanciaKeyPrim(const QString &k) override { prim = k; }
        void LanciaKeySec(const QString &k) override { sec = k; }
        int menu = 0;
        QString prim, sec;
    } r;
    ZedOvoroFinto z;
    z.impostaEventi(&r);
    z.emettiClsMainMenuFrm();
    // The fake returns what the receiver left in pvRitorno, so a test can see how the program
    // answered the event.
    EXPECT_EQ(z.emettiClsPrepDecod(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 1, 0, QString()).toInt(), -1);
    z.emettiLanciaKeyPrim(QStringLiteral("P1"));
    z.emettiLanciaKeySec(QStringLiteral("S1"));
    EXPECT_EQ(r.menu, 1);
    EXPECT_EQ(r.prim, QStringLiteral("P1"));
    EXPECT_EQ(r.sec, QStringLiteral("S1"));
}

}  // namespace

}  // namespace
}  // namespace zedovorotest
