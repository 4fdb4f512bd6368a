/*
 * Runs a search and list window on behalf of a page engine: it turns the text in the selection
 * boxes into a WHERE with bound values, has the window open the grid on it, and passes the key of
 * the chosen row back to the page. Commands enter through ComandoBarra. A search goes through
 * verificaCampi, VerSelez, Where, PrepSql and SettaRecordset in that order, while stepping from
 * the page goes through chiaveVicina. The check, the conditions and the clearing all work on the
 * same field list, m_campi.
 */
#include "suite/ui/LisPag.h"

#include "suite/core/Funzioni.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/core/NumeroTesto.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/Comlin.h"
#include "suite/core/Domande.h"

#include <QApplication>
#include <QLineEdit>

LisPag::LisPag(QObject *parent) : MotoreBase(parent) {}

void LisPag::ImpBarra(Barra *barra)
{
    // The pointer is handed on even when it is null; only the buttons need a real toolbar.
    impostaBarra(barra);
    if (!barra)
        return;
    barra->aggiungiTutti({
        {"Ricerca", "(R) Ricerca Dati"},
        {"AzzSel", "(Z) Azzera Selezioni"},
        {"Torna", "(O) Torna alla maschera chiamante"},
        {"Seleziona", "(E) Seleziona il dato cercato"},
        {"Punta", "(P) Puntatore"},
        {"VaiA", "(V) Vai a"},
        {"Inizio", "(I) Inizio Archivio"},
        {"Posiz", ""},
        {"Fine", "(F) Fine Archivio"},
        {"Aggiorna", "(G) Aggiorna"},
        {"Trova", "(T) Trova"},
        {"Stampa", "(S) Stampa"},
        {"Chiudi", "(H) Chiudi"},
        {"Menu", "(M) Menu"},
    });
    barra->abilita(QStringLiteral("VaiA"), false);
}

void LisPag::ImpComlin(Comlin *comlin) { m_comlin = comlin; }

void LisPag::ImpForm(QWidget *finestra, FinestraLista *lista)
{
    m_finestra = finestra;
    m_lista = lista;
}

// The operator is trimmed and lowercased because the later comparisons are exact: " LIKE* " is
// stored as "like*". The returned reference stays valid when more fields are added, since
// push_back on a deque does not move its elements.
LisCampo &LisPag::AggCampo(const QString &espressione, QWidget *box, const QString &operatore, Funzioni::TipoCampo tipo,
                           const QString &suffisso)
{
    LisCampo c;
    c.CampoSel = espressione;
    c.box = box;
    c.operatore = operatore.trimmed().toLower();
    c.tipo = tipo;
    c.suffisso = suffisso;
    m_campi.push_back(c);
    return m_campi.back();
}

// Expression and suffix are compared together, ignoring case: "annoa" finds the field "Anno" with
// suffix "A", not the plain "Anno". The first match wins; null means there is none.
LisCampo *LisPag::Campo(const QString &nome)
{
    for (auto &c : m_campi)
        if (c.nome().compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void LisPag::ImpValCampo(const QString &nome, const QVariant &valore)
{
    if (LisCampo *c = Campo(nome))
        Legame::impostaTesto(c->box, valore.toString());
}

void LisPag::Avvia()
{
    for (auto &c : m_campi)
        if (c.box)
            Funzioni::ImpColoreSfondo(c.box, ColoreSfondo);
}

int LisPag::MisuraPannello() const { return m_pannello ? m_pannello->height() : 0; }

// ---- the selection ----

namespace {

// The kinds of selection field that take a whole number.
bool intero(Funzioni::TipoCampo tipo) { return tipo == Funzioni::TipoCampo::Intero || tipo == Funzioni::TipoCampo::Lungo; }

}  // namespace

// Stops at the first bad box, colours it, gives it the focus and warns, so later boxes are not
// looked at. Empty boxes pass because they add no condition, and "pers" fields are left to the
// window.
bool LisPag::verificaCampi()
{
    for (auto &c : m_campi) {
        const QString t = Legame::testo(c.box).trimmed();
        if (t.isEmpty() || c.operatore == u"pers")
            continue;
        bool ok = true;
        if (intero(c.tipo)) {
            const auto n = NumeroTesto::normalizza(t);
            ok = n && !n->contains(u'.');
        } else if (c.tipo == Funzioni::TipoCampo::Data) {
            QString s = t;
            const int st = Funzioni::VerData(s);
            ok = st != Funzioni::DataNonValida && st != Funzioni::DataIllegibile;
        }
        if (!ok) {
            if (c.box) {
                Funzioni::ImpColoreSfondo(c.box, ColoreSfondoEvid);
                Funzioni::DaiFuoco(c.box);
            }
            Domande::avvisa(QStringLiteral("Valore non valido nella selezione: %1").arg(c.nome()));
            return false;
        }
        // Only the error colour is taken off, so a box that has some other colour keeps it.
        if (c.box && Funzioni::ColoreSfondo(c.box) == ColoreSfondoEvid)
            Funzioni::ImpColoreSfondo(c.box, ColoreSfondo);
    }
    return true;
}

// Fragments and values must grow in step, because the n-th "?" of the joined text takes the n-th
// entry of parametri. With no fragment the result is an empty string.
QString LisPag::Where(QVariantList &parametri)
{
    QStringList frammenti;
    // The list stays within the rows of the page it serves (the kind the page holds fixed).
    if (m_pagina)
        m_pagina->CondizioniFisse(frammenti, parametri);
    for (const auto &c : m_campi) {
        const QString t = Legame::testo(c.box).trimmed();
        if (t.isEmpty())
            continue;
        if (c.operatore == u"pers") {
            if (!m_lista)
                continue;
            // No value is added to parametri for this fragment, so a "?" inside it would shift the
            // values of the fields that follow.
            const QVariant f = m_lista->PersListaVarie(c, {QString(), t});
            if (f.isValid() && !f.isNull() && !f.toString().trimmed().isEmpty())
                frammenti << f.toString().trimmed();
            continue;
        }
        QVariant valore = t;
        if (intero(c.tipo))
            valore = Funzioni::ValLong(t);
        else if (c.tipo == Funzioni::TipoCampo::Data)
            valore = Funzioni::ValData(t);
        QStringList colonne;
        QString unione;
        Legame::leggiNome(c.CampoSel, colonne, unione);
        if (colonne.size() > 1) {
            // A composite typed as one code: each part compared with its column.
            const QStringList parti = unione.isEmpty() ? QStringList{t} : t.split(unione);
            // With two columns A and B and "-" as unione, "12-5" gives A = ? and B = ? bound to
            // "12" and "5". If only "12" is typed, parti.value gives an empty string for B instead
            // of failing.
            for (qsizetype i = 0; i < colonne.size(); ++i) {
                frammenti << colonne.at(i) + QStringLiteral(" = ?");
                parametri << parti.value(i).trimmed();
            }
            continue;
        }
        // The typed text is escaped before "%" is added, so only that last "%" acts as a wildcard:
        // "RO" is bound as "RO%".
        if (c.operatore == u"like*") {
            frammenti << c.CampoSel + QStringLiteral(" LIKE ? ESCAPE '\\'");
            parametri << Funzioni::EscapeLike(t) + QStringLiteral("%");
        } else {
            // An operator other than ">=" and "<=" ends up as "=", so an unknown one never reaches
            // the SQL.
            const QString op = (c.operatore == u">=" || c.operatore == u"<=") ? c.operatore : QStringLiteral("=");
            frammenti << c.CampoSel + u' ' + op + QStringLiteral(" ?");
            parametri << valore;
        }
    }
    return frammenti.join(QStringLiteral(" AND "));
}

bool LisPag::ricerca()
{
    // The result is stored before VerSelez runs, so the window can already ask ErroreSelez there;
    // VerSelez is called even when this check failed.
    m_erroreSelez = !verificaCampi();
    if (!m_lista)
        return false;
    if (!m_lista->VerSelez() || m_erroreSelez)
        return false;
    QVariantList parametri;
    const QString where = Where(parametri);
    const QString sql = m_lista->PrepSql(where);
    // The values go to the grid engine before SettaRecordset, which opens the grid on the SQL
    // holding their placeholders.
    if (m_comlin)
        m_comlin->ImpParametri(parametri);
    m_lista->SettaRecordset(sql, true);
    if (m_comlin && m_comlin->griglia())
        m_comlin->griglia()->setFocus();
    return true;
}

void LisPag::azzera()
{
    for (auto &c : m_campi) {
        Legame::impostaTesto(c.box, QString());
        if (c.box)
            Funzioni::ImpColoreSfondo(c.box, ColoreSfondo);
    }
    m_erroreSelez = false;
}

bool LisPag::ChiaveLista()
{
    if (!m_comlin || !m_pagina)
        return false;
    const int r = m_comlin->RigaCorrente();
    if (r < 0)
        return false;
    // The list is hidden only after the page has accepted the key, so on failure the user stays on
    // the list.
    if (!m_pagina->MostraChiave(m_comlin->ChiaveRiga(r)))
        return false;
    if (m_finestra)
        m_finestra->hide();
    if (QWidget *p = m_pagina->finestraPagina()) {
        p->raise();
        p->activateWindow();
    }
    return true;
}

bool LisPag::seleziona()
{
    if (!m_lista)
        return ChiaveLista();
    QVariant rit;
    // The window can refuse the choice here; otherwise ListaKey carries it out, and its outcome is
    // not reported back.
    if (!m_lista->PersListaKey(rit))
        return false;
    m_lista->ListaKey();
    return true;
}

void LisPag::mostraLista()
{
    if (m_lista)
        m_lista->CompilaKey();
    if (!m_finestra)
        return;
    m_finestra->show();
    m_finestra->raise();
    m_finestra->activateWindow();
}

bool LisPag::chiaveVicina(int passo, QVariantList &chiave)
{
    if (!m_comlin || m_comlin->modello()->rowCount() == 0)
        return false;
    const int r = m_comlin->RigaCorrente() + passo;
    // The row count may still cover just the first page, so it is completed before a step past the
    // end is refused.
    if (r >= m_comlin->modello()->rowCount())
        m_comlin->modello()->completaConteggio();
    if (r < 0 || r >= m_comlin->modello()->rowCount())
        return false;
    if (!m_comlin->VaiRiga(r))
        return false;
    chiave = m_comlin->ChiaveRiga(r);
    return true;
}

bool LisPag::vicina(int passo)
{
    QVariantList chiave;
    if (!chiaveVicina(passo, chiave) || !m_pagina)
        return false;
    return m_pagina->MostraChiave(chiave);
}

// Gives "1" when a search or a choice fails and an empty string otherwise, also for a key this
// engine does not know, since the grid engine may be the one to run it.
QString LisPag::ComandoBarra(const QString &chiave)
{
    const QString k = chiave.trimmed().toLower();
    if (k == u"ricerca")
        return ricerca() ? QString() : QStringLiteral("1");
    if (k == u"azzsel") {
        azzera();
        return {};
    }
    if (k == u"torna") {
        if (m_finestra)
            m_finestra->hide();
        if (m_pagina)
            if (QWidget *p = m_pagina->finestraPagina()) {
                p->raise();
                p->activateWindow();
            }
        return {};
    }
    if (k == u"seleziona")
        return seleziona() ? QString() : QStringLiteral("1");
    return {};
}
