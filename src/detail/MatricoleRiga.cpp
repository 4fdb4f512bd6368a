#include "detail/MatricoleRiga.h"

#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "calc/ServiziPiede.h"
#include "common/StoriaMatricole.h"
#include "common/TabelleCodici.h"
#include "detail/CodiceABarre.h"
#include "detail/LetturaFile.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Dettaglio {

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }
bool vuoto(const QString &s) { return s.trimmed().isEmpty(); }

// A line total of the document in lire and in euro.
Calcoli::EsitoConvValuta inLireEdEuro(const Comune::DbDitta &d, double totale, const ValoriDoc &valori)
{
    Calcoli::ArgConvValuta a;
    a.importo = totale;
    a.cambio = Funzioni::ValDbl(valori.cambio);
    a.operatore = valori.monOper;
    if (!vuoto(valori.moneta))
        a.moneta = valori.moneta;
    a.arrotLire = a.arrotEuro = true;
    return Calcoli::ConvValuta(a, &d);
}

}  // namespace

// ---- the line of a serial and its insertion ----

std::optional<RigaMatricola> MatrRigLiv(const Comune::DbDitta &d, const DocMatricole &doc, const QString &articolo,
                                        qint32 rigLiv)
{
    // The serial count of every candidate line comes with it: one statement. The lines of an
    // article are read through the article's index, each serial of a file at the cost of its
    // article's lines: the invoice's columns then go in as expressions, or a planner misled by
    // the statistics of a working table taken when it was nearly empty walks every line of the
    // invoice instead.
    const QString sql = u"SELECT d.RigLiv, d.Qta, d.ValUnitario, d.ValTotale, d.ScontoTot, (SELECT COUNT(*) FROM "_s +
                        doc.tabMatrApp +
                        u" m WHERE m.Anno = d.Anno AND m.NumRif = d.NumRif AND m.RigLiv = d.RigLiv) AS TotMatr, "
                        u"d.RigLivRAEE, (SELECT a.ArtRAEE FROM Articoli a WHERE a.Articolo = d.Articolo) FROM "_s +
                        doc.tabDettApp + u" d WHERE "_s +
                        (rigLiv != -1 ? u"d.Anno = ? AND d.NumRif = ? AND d.RigLiv = ?"_s
                                      : u"d.Anno + 0 = ? AND d.NumRif + 0 = ? AND d.Articolo = ?"_s) +
                        u" ORDER BY d.RigDet DESC"_s;
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql,
                                       {doc.anno, doc.numRif, rigLiv != -1 ? QVariant(rigLiv) : QVariant(articolo.trimmed())});
    std::optional<RigaMatricola> primo;
    std::optional<RigaMatricola> conPosto;
    while (q.next()) {
        RigaMatricola r;
        r.rigLiv = q.value(0).toInt();
        r.qta = Funzioni::ValDbl(q.value(1));
        r.valUnitario = Valuta::daVariant(q.value(2));
        r.valTotale = Valuta::daVariant(q.value(3));
        r.scontoTot = q.value(4).isNull() ? QString() : q.value(4).toString();
        r.totMatr = q.value(5).toInt();
        r.rigLivRaee = q.value(6).toInt();
        r.artRaee = q.value(7).toString().trimmed();
        if (!primo)
            primo = r;
        if (::ConfrValArrot(r.qta, static_cast<double>(r.totMatr), -8) == 1) {
            conPosto = r;
            break;
        }
    }
    q.finish();
    return conPosto ? conPosto : primo;
}

EsitoMatrIns MatrIns(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLiv, const QString &matricola,
                     const QString &tipOpe, const std::optional<RigaMatricola> &riga, const QString &livGruppo1,
                     const QString &livGruppo2, const ValoriDoc &valori)
{
    // The serial, the line's raised quantity and its levy row stand or fall together: one
    // transaction level (a savepoint of the caller's when it has one open). Leaving it by a
    // duplicate or by any failure undoes whatever of the three was written.
    Transazione t(d.db, d.chiave);
    if (const std::optional<int> altra =
            Comune::RigaConMatricola(d, doc.tabMatrApp, doc.tabDettApp, doc.anno, doc.numRif, rigLiv, matricola, tipOpe))
        return {EsitoMatrIns::InAltraRiga, *altra};
    try {
        d.db.EseguiParametri(d.chiave,
                             u"INSERT INTO "_s + doc.tabMatrApp +
                                 u" (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, ?, ?)"_s,
                             {doc.anno, doc.numRif, rigLiv, matricola, tipOpe});
    } catch (const ErroreDb &e) {
        // Only the line's key says the serial is there already; a lost connection or any other
        // failure is no duplicate and stops whoever inserts.
        if (e.numero() == NumErr::ChiaveDuplicata)
            return {EsitoMatrIns::GiaInserita};
        throw;
    }
    const auto soloMatricola = [&t] {
        t.conferma();
        return EsitoMatrIns{};
    };
    if (!riga)
        return soloMatricola();
    // A line with levels takes its quantity from its level rows.
    if (valori.livelliGestiti && (!vuoto(livGruppo1) || !vuoto(livGruppo2)))
        return soloMatricola();
    const int conta = riga->totMatr + 1;
    if (::ConfrValArrot(static_cast<double>(conta), riga->qta, -8) != 1)
        return soloMatricola();

    const double perc = Calcoli::CalcPercSconto(riga->scontoTot, nullptr, 0, 6);
    QString set;
    QVariantList par{static_cast<double>(conta)};
    if (!riga->valUnitario.isZero()) {
        const double totale =
            Funzioni::Arrotonda(Calcoli::CalcTotRiga(riga->valUnitario.aDouble(), conta, perc, valori.arrUnitIntermedio,
                                                     valori.numDecMonGes),
                                u"A"_s, 1, -valori.numDecMon);
        const Calcoli::EsitoConvValuta e = inLireEdEuro(d, totale, valori);
        set = u", ValTotale = ?, ValLire = ?, ValEuro = ?"_s;
        par << totale << e.lire << e.euro;
    } else {
        const double unitario = Funzioni::Arrotonda(Calcoli::CalcUnitDaTot(riga->valTotale.aDouble(), conta, perc, false, 8),
                                                    u"A"_s, 1, -valori.numDecMonGes);
        set = u", ValUnitario = ?"_s;
        par << unitario;
    }
    par << doc.anno << doc.numRif << rigLiv;
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE "_s + doc.tabDettApp + u" SET Qta = ?"_s + set +
                             u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                         par);
    // The levy row goes with its article's quantity; a levy row deleted meanwhile is no fault.
    if (riga->rigLivRaee > 0 && !vuoto(riga->artRaee))
        AggQtaRigaRAEE(d, doc, riga->rigLivRaee, riga->artRaee, static_cast<double>(conta), valori);
    t.conferma();
    return {};
}

QString EsitoMatrIns::testo() const
{
    switch (tipo) {
    case Inserita: break;
    case GiaInserita: return u"Matricola già inserita"_s;
    case InAltraRiga: return Comune::TestoMatricolaInRiga(riga);
    }
    return {};
}

bool AggQtaRigaRAEE(const Comune::DbDitta &d, const DocMatricole &doc, qint32 rigLivRaee, const QString &artRaee,
                    double qta, const ValoriDoc &valori, int opzioni)
{
    const QVariantList chiave{doc.anno, doc.numRif, rigLivRaee, artRaee};
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        u"SELECT ValUnitario FROM "_s + doc.tabDettApp + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND Articolo = ?"_s,
        chiave);
    if (!q.next())
        return false;
    const Valuta totale =
        Funzioni::ArrotondaImporto(Valuta::daDouble(qta * Funzioni::ValDbl(q.value(0))), valori.numDecMon);
    q.finish();
    const Calcoli::EsitoConvValuta e = inLireEdEuro(d, totale.aDouble(), valori);
    QVariantList par{qta, totale.aDouble(), e.lire, e.euro};
    par << chiave;
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE "_s + doc.tabDettApp +
                             u" SET Qta = ?, ValTotale = ?, ValLire = ?, ValEuro = ? WHERE Anno = ? AND NumRif = ? AND "
                             u"RigLiv = ? AND Articolo = ?"_s,
                         par, opzioni);
    return true;
}

// ---- the classification of a code read for serials ----

ClassificaCodice::ClassificaCodice(const Comune::DbDitta &d, const ProfiloMatricole &profilo,
                                   const ImpostazioniMatricole &imp, FinestraMatricoleCodice &finestra)
    : m_d(d), m_profilo(profilo), m_imp(imp), m_finestra(finestra)
{
}

bool ClassificaCodice::controlloAttivo() const { return uguale(m_imp.matrSegnTipOpe, u"S"_s); }

bool ClassificaCodice::articoloDaCodice(const QString &codice, bool perBarcode)
{
    const QString cercato = perBarcode ? codice : m_profilo.addArtPrima + codice + m_profilo.addArtDopo;
    const bool trovato = DecArtDaCodBar(m_d, cercato, perBarcode);
    if (trovato || !perBarcode || vuoto(codice))
        return trovato;
    // A scanned code that carries an article and its levels is an article barcode too.
    return DecodCodBarre(m_d.db, m_d.chiave, m_profilo.codBarLunArt, codice).has_value();
}

CodiceLetto ClassificaCodice::MatrTipoCod(const QString &codice)
{
    CodiceLetto r;
    // 1. An article code by its prefix.
    const QString prefisso = m_profilo.codArtInizIdent;
    if (!vuoto(prefisso) && codice.startsWith(prefisso, Qt::CaseInsensitive)) {
        r.tipo = u'A';
        r.newArt = m_profilo.addArtPrima + codice.mid(prefisso.size()) + m_profilo.addArtDopo;
        return r;
    }
    // 2. A short code is tried as an article first.
    if (codice.size() < m_profilo.matrLungMin) {
        for (const Ricerca passo : SequenzaRicerca(m_profilo.codArtSeqRic)) {
            const bool perBarcode = passo == Ricerca::Barcode;
            if (articoloDaCodice(codice, perBarcode)) {
                r.tipo = perBarcode ? u'B' : u'A';
                return r;
            }
        }
    }
    // 3. A serial.
    r.tipo = u'M';
    if (uguale(m_profilo.matrSuUltRiga, u"U"_s)) {
        r.newArt = m_finestra.ArtUltRiga(codice, u"U"_s, r.livGruppo1, r.livGruppo2, r.rigLiv);
        return r;
    }
    std::vector<Comune::MovMatricola> storia = Comune::StoriaMatricola(m_d, codice);
    std::erase_if(storia, [](const Comune::MovMatricola &m) { return !m.completo(); });
    if (storia.empty()) {
        // 4. Never moved.
        if (uguale(m_profilo.matrSuUltRiga, u"S"_s)) {
            r.newArt = m_finestra.ArtUltRiga(codice, u"N"_s, r.livGruppo1, r.livGruppo2, r.rigLiv);
            if (controlloAttivo() &&
                Comune::VerTipoMovMatr(m_imp.tipOpe, QString(), QString(), m_imp.matrGuastoNoScar, false) == 1)
                r.newArt = m_finestra.ChiediArt(codice, u"C"_s, r.newArt, QString(), false, false, QDate(), QString(),
                                                r.livGruppo1, r.livGruppo2);
        } else {
            r.newArt = m_finestra.ChiediArt(codice, u"N"_s, QString(), QString(), true, false, QDate(), QString(),
                                            r.livGruppo1, r.livGruppo2);
        }
        return r;
    }
    if (uguale(m_imp.matrUnica, u"S"_s))
        unArticolo(storia, codice, r);
    else
        piuArticoli(storia, codice, r);
    return r;
}

void ClassificaCodice::unArticolo(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r)
{
    // 5. One article per serial: the newest movement's, checked against the movements around
    // the document date.
    r.newArt = storia.front().articolo;
    r.livGruppo1 = storia.front().livGruppo1;
    r.livGruppo2 = storia.front().livGruppo2;
    bool successivo = false;
    QDate dataSucc;
    QString tipoSucc, tipoPrec;
    for (const Comune::MovMatricola &m : storia) {
        if (*m.dataReg <= m_imp.dataDoc) {
            tipoPrec = m.tipOpe;
            break;
        }
        successivo = true;
        dataSucc = *m.dataReg;
        tipoSucc = m.tipOpe;
    }
    const int esito = Comune::VerTipoMovMatr(m_imp.tipOpe, tipoPrec, tipoSucc, m_imp.matrGuastoNoScar,
                                             m_profilo.segnalNonUlt && successivo);
    if (controlloAttivo() && (esito == 1 || esito == 2))
        r.newArt = m_finestra.ChiediArt(codice, esito == 1 ? u"C"_s : u"S"_s, r.newArt, tipoPrec, false, successivo,
                                        dataSucc, tipoSucc, r.livGruppo1, r.livGruppo2);
}

void ClassificaCodice::piuArticoli(const std::vector<Comune::MovMatricola> &storia, const QString &codice, CodiceLetto &r)
{
    // 6. Several articles per serial: each article met is a candidate, examined on its movement
    // up to the document date against its first later one.
    struct Voce {
        Candidato c;
        QDate data;
        QString tipo;
    };
    std::vector<Voce> voci;
    r.newArt.clear();
    bool noCompat = true;
    QString artUnico = storia.front().articolo;
    const QString tipoUltimo = storia.front().tipOpe;
    const QDate &dataDoc = m_imp.dataDoc;

    for (const Comune::MovMatricola &m : storia) {
        if (!uguale(m.articolo, artUnico))
            artUnico.clear();
        const QDate d = *m.dataReg;
        bool successivo = d > dataDoc;
        auto it = std::find_if(voci.begin(), voci.end(), [&](const Voce &v) { return uguale(v.c.articolo, m.articolo); });
        bool esamina = false;
        if (it == voci.end()) {
            voci.push_back({{m.articolo, m.livGruppo1, m.livGruppo2}, d, m.tipOpe});
            it = voci.end() - 1;
            esamina = !successivo;
        } else if (successivo) {
            it->data = d;
            it->tipo = m.tipOpe;
        } else if (it->data > dataDoc) {
            // The article had only later movements so far.
            successivo = true;
            esamina = true;
        }
        if (!esamina)
            continue;
        if (VerificaMulti(storia, noCompat, it->c, r, m.tipOpe, it->tipo, successivo, artUnico, codice, it->data)) {
            break;
        }
        it->data = d;
        it->tipo = m.tipOpe;
    }
    // Articles moved only after the document date.
    for (const Voce &v : voci) {
        if (v.data > dataDoc &&
            VerificaMulti(storia, noCompat, v.c, r, QString(), v.tipo, true, artUnico, codice, v.data))
            break;
    }
    if (!noCompat)
        return;
    if (!vuoto(artUnico)) {
        r.newArt = m_finestra.ChiediArt(codice, u"C"_s, artUnico, tipoUltimo, true, false, QDate(), QString(),
                                        r.livGruppo1, r.livGruppo2);
    } else {
        const Voce &primo = voci.front();
        r.newArt = m_finestra.ChiediArt(codice, u"O"_s, primo.c.articolo, primo.tipo, true, primo.data > dataDoc,
                                        primo.data, QString(), r.livGruppo1, r.livGruppo2);
    }
}

bool ClassificaCodice::VerificaMulti(const std::vector<Comune::MovMatricola> &storia, bool &noCompat,
                                     const Candidato &c, CodiceLetto &esito, const QString &tipoPrec,
                                     const QString &tipoSucc, bool verSucc, QString &artUnico,
                                     const QString &matricola, const QDate &ultData)
{
    const bool compatibile =
        !controlloAttivo() ||
        Comune::VerTipoMovMatr(m_imp.tipOpe, tipoPrec, tipoSucc, m_imp.matrGuastoNoScar, verSucc) == 0;
    if (!compatibile)
        return false;
    noCompat = false;
    if (vuoto(esito.newArt)) {
        // Adopted, with its own level groups.
        esito.newArt = c.articolo;
        esito.livGruppo1 = c.livGruppo1;
        esito.livGruppo2 = c.livGruppo2;
        return false;
    }
    if (uguale(esito.newArt, c.articolo))
        return false;
    // A second compatible article: the last row's, when the serial was moved with it, settles it.
    artUnico.clear();
    if (uguale(m_profilo.matrSuUltRiga, u"S"_s)) {
        QString liv1, liv2;
        qint32 rigLivUlt = -1;
        const QString ultimo = m_finestra.ArtUltRiga(c.articolo, QString(), liv1, liv2, rigLivUlt);
        esito.rigLiv = -1;
        for (const Comune::MovMatricola &m : storia) {
            if (!vuoto(ultimo) && uguale(m.articolo, ultimo)) {
                esito.newArt = ultimo;
                artUnico = ultimo;
                esito.livGruppo1 = m.livGruppo1;
                esito.livGruppo2 = m.livGruppo2;
                // The serial goes on the invoice's last row itself, not on a line that merely
                // bears the number of a stock movement's line.
                esito.rigLiv = rigLivUlt;
                break;
            }
        }
    }
    if (vuoto(artUnico))
        esito.newArt = m_finestra.ChiediArt(matricola, u"M"_s, esito.newArt, QString(), true, verSucc, ultData, tipoSucc,
                                            esito.livGruppo1, esito.livGruppo2);
    return true;
}

}  // namespace Dettaglio
