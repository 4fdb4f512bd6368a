/*
 * Serves the rows of a SorgenteRighe to a Qt view, reading them page by page on demand and keeping
 * a limited number of recently used pages. One edit buffer lies over those rows: it holds either a
 * changed row or a new one not yet in the source, and reads of that row come from it. Writes go
 * through scriviValore and stay in the buffer until confermaScritta or annullaModifiche ends the
 * edit; the model itself does not write to the source. In deferred mode only the first page is
 * read at once and the full count follows later through the event loop, so code that needs the
 * real number of rows must call completaConteggio first.
 */
#include "suite/ui/ModelloRighe.h"

#include "suite/core/Funzioni.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/core/NumeroTesto.h"

#include <QTimer>
#include <cmath>

ModelloRighe::ModelloRighe(QObject *parent) : QAbstractTableModel(parent) {}

void ModelloRighe::impostaSorgente(std::shared_ptr<SorgenteRighe> sorgente)
{
    beginResetModel();
    m_sorgente = std::move(sorgente);
    // Titles, formats and locks are kept by column number, so they mean nothing for another
    // source; ricarica keeps them because the columns stay the same.
    m_titoli.clear();
    m_formati.clear();
    m_bloccate.clear();
    azzeraRighe();
    endResetModel();
}

void ModelloRighe::ricarica()
{
    beginResetModel();
    azzeraRighe();
    endResetModel();
}

// Must run between beginResetModel and endResetModel, as both callers do, because it changes the
// row count without telling the views.
void ModelloRighe::azzeraRighe()
{
    m_pagine.clear();
    m_usate.clear();
    m_rigaBuffer = -1;
    m_nuova = false;
    m_cambiate.clear();
    m_contaInAttesa = false;
    // A count queued for the earlier rows sees a different number and gives up.
    ++m_generazione;
    if (!m_sorgente) {
        m_totale = 0;
        return;
    }
    if (!m_differito) {
        m_totale = m_sorgente->conta();
        return;
    }
    // The first page tells whether there is more than a page to count.
    std::vector<QVariantList> prima = m_sorgente->leggi(0, dimensionePagina);
    m_totale = static_cast<qint64>(prima.size());
    m_righeLette += m_totale;
    m_pagine.emplace(0, std::move(prima));
    m_usate.push_front(0);
    // A first page that is not full is the whole result: if dimensionePagina were 100 and 40 rows
    // came back, the total is 40 and no count is needed.
    if (m_totale < dimensionePagina)
        return;
    m_contaInAttesa = true;
    contaInCoda(100);
}

// Queues the count so that the caller returns with the first page already available. While
// prontoPerContare says no, it tries again every 10 ms with one attempt less; starting from 100 it
// waits about a second at least, then counts anyway.
void ModelloRighe::contaInCoda(int tentativi)
{
    const quint64 generazione = m_generazione;
    const auto passo = [this, generazione, tentativi] {
        if (generazione != m_generazione || !m_contaInAttesa)
            return;
        if (tentativi > 0 && prontoPerContare && !prontoPerContare()) {
            QTimer::singleShot(10, this, [this, generazione, tentativi] {
                if (generazione == m_generazione)
                    contaInCoda(tentativi - 1);
            });
            return;
        }
        completaConteggio();
    };
    // Passing this as the context drops the queued call if the model is destroyed before it runs.
    QMetaObject::invokeMethod(this, passo, Qt::QueuedConnection);
}

void ModelloRighe::completaConteggio()
{
    if (!m_contaInAttesa || !m_sorgente)
        return;
    // Cleared before counting, so the step still in the queue finds nothing to do and the count is
    // not made twice.
    m_contaInAttesa = false;
    qint64 n = m_totale;
    try {
        n = m_sorgente->conta();
    } catch (const std::exception &) {
        // The first page stays all there is, as a page that cannot be read shows nothing.
        return;
    }
    // The rows go after the source's rows shown so far (a new row after them stays last).
    if (n > m_totale) {
        const int base = static_cast<int>(m_totale);
        // With 100 rows shown and a count of 250, rows 100 to 249 are inserted, and a buffer at
        // row 100 moves to 250.
        beginInsertRows(QModelIndex(), base, base + static_cast<int>(n - m_totale) - 1);
        if (m_rigaBuffer >= base)
            m_rigaBuffer += static_cast<int>(n - m_totale);
        m_totale = n;
        endInsertRows();
    } else if (n < m_totale) {
        // Rows deleted meanwhile by someone else: the pages read are forgotten.
        beginResetModel();
        m_pagine.clear();
        m_usate.clear();
        m_totale = n;
        endResetModel();
    }
    // Sent also when the count confirms the rows already shown, but not when counting failed.
    emit conteggioArrivato(m_totale);
}

int ModelloRighe::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets zero.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_totale) + (m_nuova ? 1 : 0);
}

int ModelloRighe::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_sorgente)
        return 0;
    return m_sorgente->numeroColonne();
}

// Turns a view row into a source row, given that a new row takes a place the source does not know.
// With the new row at 3, view rows 0 to 2 stay as they are, 3 gives -1 and 4 gives 3.
qint64 ModelloRighe::indiceSorgente(int riga) const
{
    if (m_nuova && riga >= m_rigaBuffer)
        return riga == m_rigaBuffer ? -1 : riga - 1;
    return riga;
}

// Finds the row in its page, reading the page if needed; null means out of range or unreadable.
// The pointer leads into the cache and holds only until that page is dropped, so callers copy what
// they need at once.
const QVariantList *ModelloRighe::rigaSorgente(qint64 r) const
{
    if (r < 0 || r >= m_totale || !m_sorgente)
        return nullptr;
    // If dimensionePagina were 100, source row 250 would be item 50 of page 2.
    const qint64 p = r / dimensionePagina;
    auto it = m_pagine.find(p);
    if (it == m_pagine.end()) {
        std::vector<QVariantList> righe;
        try {
            righe = m_sorgente->leggi(p * dimensionePagina, dimensionePagina);
        } catch (const std::exception &) {
            // A failed read is not cached, so the next request for the row tries again.
            return nullptr;
        }
        m_righeLette += static_cast<qint64>(righe.size());
        it = m_pagine.emplace(p, std::move(righe)).first;
        m_usate.push_front(p);
        // m_usate runs from the latest used page to the oldest, so pages are dropped from its
        // back. It must list exactly the pages in m_pagine, which is why both are cleared
        // together.
        while (static_cast<int>(m_usate.size()) > pagineMassime) {
            m_pagine.erase(m_usate.back());
            m_usate.pop_back();
        }
    } else if (m_usate.front() != p) {
        m_usate.remove(p);
        m_usate.push_front(p);
    }
    const qint64 i = r - p * dimensionePagina;
    // A page may come back shorter than the total promised; its missing rows then show as blank.
    if (i >= static_cast<qint64>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(i)];
}

QVariant ModelloRighe::valore(int riga, int colonna) const
{
    // The buffer comes before the source, so unsaved changes are what views and callers see.
    if (riga == m_rigaBuffer && m_rigaBuffer >= 0)
        return m_buffer.value(colonna);
    const QVariantList *r = rigaSorgente(indiceSorgente(riga));
    return r ? r->value(colonna) : QVariant();
}

QVariantList ModelloRighe::riga(int riga) const
{
    if (riga == m_rigaBuffer && m_rigaBuffer >= 0)
        return m_buffer;
    const QVariantList *r = rigaSorgente(indiceSorgente(riga));
    return r ? *r : QVariantList();
}

QString ModelloRighe::formatta(const QVariant &v, int colonna) const
{
    const auto f = m_formati.find(colonna);
    const InfoColonna c = m_sorgente ? m_sorgente->info(colonna) : InfoColonna();
    return formattaValore(v, c.genere, f != m_formati.end() ? f->second : QString(), formatoData, c.denaro);
}

// The first rule that fits wins: a null value gives empty text, money goes before the column's
// mask, and the mask before the default for the kind of value.
QString ModelloRighe::formattaValore(const QVariant &v, GenereColonna g, const QString &maschera,
                                     const QString &formatoData, bool denaro)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (denaro)
        return Funzioni::Formatta(v, Funzioni::MascheraDenaro(maschera));
    if (!maschera.isEmpty())
        return Funzioni::Formatta(v, maschera);
    if (g == GenereColonna::Data || v.typeId() == QMetaType::QDate)
        return Funzioni::Formatta(Funzioni::ValData(v), formatoData.toLower());
    if (g == GenereColonna::Decimale || v.typeId() == QMetaType::Double)
        return Funzioni::Formatta(v, QStringLiteral("#,##0.^^^^^^^^"));
    return v.toString();
}

QString ModelloRighe::testo(int riga, int colonna) const { return formatta(valore(riga, colonna), colonna); }

// Ignores the column's mask and the money format: the editor gets a plain form, with no thousands
// separator in the decimal mask.
QString ModelloRighe::testoModifica(int riga, int colonna) const
{
    const QVariant v = valore(riga, colonna);
    if (!v.isValid() || v.isNull())
        return {};
    const GenereColonna g = m_sorgente ? m_sorgente->info(colonna).genere : GenereColonna::Altro;
    if (g == GenereColonna::Data || v.typeId() == QMetaType::QDate)
        return Funzioni::Formatta(Funzioni::ValData(v), QStringLiteral("dd/mm/yyyy"));
    if (g == GenereColonna::Decimale || v.typeId() == QMetaType::Double)
        return Funzioni::Formatta(v, QStringLiteral("0.^^^^^^^^"));
    return v.toString();
}

// The reverse of testoModifica: turns typed text into a value of the column's kind. Empty text is
// accepted and gives an invalid QVariant, which stands for no value. On false, valore is left
// untouched.
bool ModelloRighe::leggiTesto(int colonna, const QString &testo, QVariant &valore) const
{
    if (Funzioni::Vuoto(testo)) {
        valore = QVariant();
        return true;
    }
    const GenereColonna g = m_sorgente ? m_sorgente->info(colonna).genere : GenereColonna::Altro;
    switch (g) {
    case GenereColonna::Intero: {
        const auto n = NumeroTesto::normalizza(testo);
        // A point in the normalised number means decimals, which a whole-number column refuses.
        if (!n || n->contains(u'.'))
            return false;
        valore = n->toLongLong();
        return true;
    }
    case GenereColonna::Decimale: {
        const auto n = NumeroTesto::normalizza(testo);
        if (!n)
            return false;
        valore = n->toDouble();
        return true;
    }
    case GenereColonna::Data:
    case GenereColonna::DataOra: {
        // VerData works on a copy, and the value is then read from that same copy.
        QString t = testo;
        const int st = Funzioni::VerData(t);
        if (st == Funzioni::DataNonValida || st == Funzioni::DataIllegibile)
            return false;
        valore = Funzioni::ValData(t);
        return true;
    }
    default:
        valore = testo;
        return true;
    }
}

QVariant ModelloRighe::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return testo(index.row(), index.column());
    case Qt::EditRole:
        return testoModifica(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const GenereColonna g = m_sorgente ? m_sorgente->info(index.column()).genere : GenereColonna::Altro;
        if (g == GenereColonna::Intero || g == GenereColonna::Decimale)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

QVariant ModelloRighe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Only the new row gets a mark; a changed existing row has an empty header like the others.
    if (orientation == Qt::Vertical)
        return section == m_rigaBuffer && m_nuova ? QStringLiteral("*") : QString();
    return titolo(section);
}

void ModelloRighe::impostaTitolo(int colonna, const QString &titolo)
{
    m_titoli[colonna] = titolo;
    emit headerDataChanged(Qt::Horizontal, colonna, colonna);
}

QString ModelloRighe::titolo(int colonna) const
{
    const auto it = m_titoli.find(colonna);
    if (it != m_titoli.end())
        return it->second;
    return nomeColonna(colonna);
}

QString ModelloRighe::nomeColonna(int colonna) const { return m_sorgente ? m_sorgente->info(colonna).nome : QString(); }

// Names are searched through all columns before any title, so a title equal to another column's
// name cannot hide that column. Case is ignored, and -1 means not found.
int ModelloRighe::colonna(const QString &nome) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (nomeColonna(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columnCount(); ++i)
        if (titolo(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModelloRighe::impostaFormato(int colonna, const QString &maschera)
{
    m_formati[colonna] = maschera;
    // A mask changes only how values look, so the whole column is redrawn and nothing is read
    // again because of it.
    if (rowCount() > 0)
        emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna));
}

QString ModelloRighe::formato(int colonna) const
{
    const auto f = m_formati.find(colonna);
    return f == m_formati.end() ? QString() : f->second;
}

void ModelloRighe::impostaBloccata(int colonna, bool b)
{
    if (b)
        m_bloccate.insert(colonna);
    else
        m_bloccate.remove(colonna);
}

// A column can be edited only if the model is not read-only, the column is not locked and the
// source says it can be updated; with no source the answer is no.
bool ModelloRighe::scrivibile(int colonna) const
{
    return !m_solaLettura && !m_bloccate.contains(colonna) && m_sorgente && m_sorgente->info(colonna).aggiornabile;
}

void ModelloRighe::impostaSolaLettura(bool sola) { m_solaLettura = sola; }

Qt::ItemFlags ModelloRighe::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && scrivibile(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloRighe::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QVariant v = value;
    // Only strings are parsed; a value of another type is stored as it is.
    if (value.typeId() == QMetaType::QString && !leggiTesto(index.column(), value.toString(), v))
        return false;
    scriviValore(index.row(), index.column(), v);
    return true;
}

// The buffer holds a single row, so writing to another existing row replaces it: pending changes
// must be saved or dropped before that.
void ModelloRighe::scriviValore(int riga, int colonna, const QVariant &valore)
{
    if (m_rigaBuffer != riga) {
        if (m_nuova)
            return;  // the new row waits to be written or dropped
        // Read before m_rigaBuffer is moved, because from then on riga() would return the old
        // buffer for this row. The this-> is needed since the parameter hides the method.
        m_originale = this->riga(riga);
        m_rigaBuffer = riga;
        m_buffer = m_originale;
        m_cambiate.clear();
    }
    // A row that could not be read comes back empty, so it is filled up before a column is
    // assigned by position.
    while (m_buffer.size() < columnCount())
        m_buffer << QVariant();
    m_buffer[colonna] = valore;
    // Each changed column is listed once, in the order of first change.
    if (!m_cambiate.contains(colonna))
        m_cambiate << colonna;
    emit dataChanged(index(riga, colonna), index(riga, colonna));
}

// Returns the row actually used, which may differ from the one asked for: with 10 rows, 99 becomes
// 10, just after the last.
int ModelloRighe::iniziaNuova(int posizione)
{
    completaConteggio();
    // There is one buffer, so an earlier edit is dropped first. That may remove a row, hence the
    // limit on posizione is worked out only afterwards.
    annullaModifiche();
    posizione = std::clamp(posizione, 0, rowCount());
    beginInsertRows(QModelIndex(), posizione, posizione);
    m_nuova = true;
    m_rigaBuffer = posizione;
    m_buffer = QVariantList();
    for (int i = 0; i < columnCount(); ++i)
        m_buffer << QVariant();
    m_originale = m_buffer;
    m_cambiate.clear();
    endInsertRows();
    return posizione;
}

// A new row is taken out of the view, while a changed one stays and is redrawn from the source.
// The old values remain in m_buffer, but with m_rigaBuffer at -1 nothing reads them as a row.
void ModelloRighe::annullaModifiche()
{
    if (m_nuova) {
        const int r = m_rigaBuffer;
        beginRemoveRows(QModelIndex(), r, r);
        m_nuova = false;
        m_rigaBuffer = -1;
        m_cambiate.clear();
        endRemoveRows();
        return;
    }
    const int r = m_rigaBuffer;
    m_rigaBuffer = -1;
    m_cambiate.clear();
    if (r >= 0 && columnCount() > 0)
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void ModelloRighe::confermaScritta()
{
    const int r = m_rigaBuffer;
    if (r < 0)
        return;
    if (!m_nuova) {
        // The written values become the row's, in place.
        const qint64 s = indiceSorgente(r);
        const qint64 p = s / dimensionePagina;
        auto it = m_pagine.find(p);
        // If the page has been dropped from the cache there is nothing to update: the next read
        // takes the row from the source.
        if (it != m_pagine.end() && s - p * dimensionePagina < static_cast<qint64>(it->second.size()))
            it->second[static_cast<size_t>(s - p * dimensionePagina)] = m_buffer;
    }
    m_rigaBuffer = -1;
    m_nuova = false;
    m_cambiate.clear();
    if (columnCount() > 0)
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void ModelloRighe::rigaCancellata(int riga)
{
    completaConteggio();
    if (riga < 0 || riga >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), riga, riga);
    m_rigaBuffer = -1;
    m_nuova = false;
    m_cambiate.clear();
    // The rows after the deleted one move up by one place, so the cached pages no longer match
    // their numbers and must be read again.
    m_pagine.clear();
    m_usate.clear();
    m_totale = std::max<qint64>(0, m_totale - 1);
    endRemoveRows();
}

// Makes the current buffer the state that later changes are measured from; the row stays in the
// buffer.
void ModelloRighe::segnaComeBase()
{
    m_originale = m_buffer;
    m_cambiate.clear();
}

// Puts back a saved edit as a whole: row, values, original values and changed columns only make
// sense together.
void ModelloRighe::ripristinaBuffer(const StatoBuffer &s)
{
    if (s.nuova != m_nuova || (s.nuova && s.riga != m_rigaBuffer))
        return;  // the rows changed meanwhile: nothing sensible to put back
    const int r = m_rigaBuffer >= 0 ? m_rigaBuffer : s.riga;
    m_rigaBuffer = s.riga;
    m_buffer = s.buffer;
    m_originale = s.originale;
    m_cambiate = s.cambiate;
    if (r >= 0 && columnCount() > 0)
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}
