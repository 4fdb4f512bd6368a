/*
 * Puts one server behind two front ends: a window with buttons and a reader of text command lines.
 * Both read their data from the server's state and act through its calls, so neither keeps its own
 * copy of programs or requests. The server's change signal redraws the window, and its callbacks
 * let it show messages, raise the window and ask for a login. Closing works the same from either
 * side: the programs are asked to end first, and the menu goes away only when none refused.
 */
#include "menu/FinestraMenu.h"

#include "menu/FinestraSblocchi.h"
#include "menu/ServerMenu.h"
#include "menu/StatoMenu.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientSocket.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace Menu {

namespace {

// "" gives no parameter; a text holding "|" a list of its parts; anything else the text.
QVariant parametroDaTesto(const QString &testo)
{
    if (testo.isEmpty())
        return QVariant();
    if (!testo.contains(u'|'))
        return testo;
    // Empty parts are kept, so the position of a value in the list follows the bars: "a||b" gives
    // "a", "" and "b". A bar inside a value splits it too, as there is no escape for it.
    QVariantList lista;
    for (const QString &parte : testo.split(u'|'))
        lista << parte;
    return lista;
}

// Builds the state cell from three separate facts. A request marked as started, still running and
// without a result reads "partito, in esecuzione"; once ended with result "x" it reads "partito,
// risultato: x".
QString testoStato(const Lancio &l)
{
    const QString partito = l.partito == Lancio::Partito  ? u"partito"_s
                            : l.partito == Lancio::Fallito ? u"fallito"_s
                                                           : u"in avvio"_s;
    return partito + (l.inEsecuzione ? u", in esecuzione"_s : QString()) +
           (l.risultato.isEmpty() ? QString() : u", risultato: "_s + l.risultato);
}

// The connection a command line names: a number, or "*" for the first registered program.
qint64 collegamentoDa(ServerMenu &server, const QString &testo)
{
    const QList<qint64> programmi = server.programmi();
    if (testo == u"*")
        return programmi.isEmpty() ? 0 : programmi.first();
    // Text that is not a number becomes 0, the same value "*" gives when no program is registered.
    return testo.toLongLong();
}

}  // namespace

// The first word picks the branch, in any letter case, and what follows the first space is cut up
// by that branch in its own way. Each path returns one answer, and failures come back as text
// starting with "errore" or "rifiuto".
QString eseguiRiga(ServerMenu &server, const QString &riga, bool *esci)
{
    const QString r = riga.trimmed();
    const QString verbo = r.section(u' ', 0, 0).toLower();
    const QString resto = r.section(u' ', 1);
    if (verbo == u"apri") {
        QString errore;
        return server.apriVoce(resto.trimmed(), &errore) ? u"ok"_s : u"errore "_s + errore;
    }
    if (verbo == u"programmi") {
        QStringList parti;
        for (qint64 n : server.programmi()) {
            const Registrazione *reg = server.registrazione(n);
            // Relies on a registration existing for the numbers programmi() has just returned, as
            // the pointer is used without a null test.
            parti << u"%1:%2:%3"_s.arg(n).arg(reg->opzP).arg(reg->pid);
        }
        return u"programmi %1 %2"_s.arg(parti.size()).arg(parti.join(u' '));
    }
    if (verbo == u"finestre") {
        QStringList parti;
        for (const FinestraDichiarata &f : server.stato().finestre)
            parti << u"%1|%2|%3"_s.arg(f.titolo, f.nome, f.keySec);
        return u"finestre %1 %2"_s.arg(parti.size()).arg(parti.join(u';'));
    }
    if (verbo == u"comando") {
        // Exactly one space must separate the connection, the word and the parameter, because
        // section() counts an empty piece between two spaces. The parameter is all that remains,
        // so it may hold spaces itself: "comando * attiva a b" sends "attiva" with "a b" to the
        // first program.
        const qint64 n = collegamentoDa(server, resto.section(u' ', 0, 0));
        const QString parola = resto.section(u' ', 1, 1);
        const QString parametro = resto.section(u' ', 2);
        try {
            const QVariant risposta = server.inviaComando(n, parola, parametroDaTesto(parametro));
            // The compact form keeps the JSON free of line breaks, which the rule of one answer
            // line per command depends on.
            return u"risposta "_s +
                   QString::fromUtf8(QJsonDocument(ProtocolloMenu::codifica(risposta).toObject()).toJson(QJsonDocument::Compact));
        } catch (const ErroreMenu &e) {
            return u"errore "_s + e.testo();
        }
    }
    if (verbo == u"lanci") {
        QStringList parti;
        // The first arg() fills %1, the call with three texts fills %2 to %4 together, and the
        // last puts the numeric state in %5.
        for (const Lancio &l : server.stato().lanci)
            parti << u"%1:%2:%3:%4:%5"_s.arg(l.numero).arg(l.comando, l.chiavePrim, l.chiaveSec).arg(l.partito);
        return u"lanci %1 %2"_s.arg(parti.size()).arg(parti.join(u' '));
    }
    if (verbo == u"segna") {
        const QStringList p = resto.split(u' ', Qt::SkipEmptyParts);
        if (p.size() < 3)
            return u"errore uso: segna <numero> <partito> <inEsecuzione> [risultato]"_s;
        // Only the exact text "1" means running. The words from the fourth on are joined again as
        // the result, with runs of spaces reduced to one; with just three words the result is
        // empty. "segna 4 1 0 file mancante" marks request 4 as state 1, not running, with result
        // "file mancante".
        const bool ok = server.segnaLancio(p.at(0).toLongLong(), p.at(1).toInt(), p.at(2) == u"1",
                                           p.mid(3).join(u' '));
        return ok ? u"ok"_s : u"errore richiesta inesistente"_s;
    }
    if (verbo == u"esci") {
        // A single refusal ends the command here with *esci untouched, so the caller keeps the
        // menu running. The exit codes are read only after the programs have accepted the closing.
        const QStringList rifiuti = server.chiudiTutti();
        if (!rifiuti.isEmpty())
            return u"rifiuto "_s + rifiuti.join(u"; "_s);
        if (esci)
            *esci = true;
        const QStringList esiti = server.esitiProgrammi();
        return esiti.isEmpty() ? u"uscita"_s : u"uscita "_s + esiti.join(u' ');
    }
    return u"errore comando sconosciuto: "_s + verbo;
}

// Builds the three groups and the log, then connects the server's signals and callbacks, and last
// fills the lists. The entries are read from the server once, here; programs and requests are read
// again at each change.
FinestraMenu::FinestraMenu(ServerMenu &server, QWidget *parent) : QWidget(parent), m_server(server)
{
    const QString ditta = server.stato().var(u"DescAzie"_s).toString();
    setWindowTitle(u"Menu principale - "_s + ditta);
    auto *layout = new QVBoxLayout(this);

    auto *gruppoVoci = new QGroupBox(u"Gestione Fatture"_s);
    auto *lv = new QVBoxLayout(gruppoVoci);
    m_voci = new QListWidget;
    for (const Voce &v : server.stato().voci) {
        auto *item = new QListWidgetItem(v.descrizione, m_voci);
        // The key travels with the item, so apriScelta opens the right entry without relying on
        // the row or the description.
        item->setData(Qt::UserRole, v.keySec);
    }
    m_voci->setCurrentRow(0);
    auto *apri = new QPushButton(u"&Apri"_s);
    // The suite's unlock utility, for the locks a program that ended abnormally left behind.
    auto *sblocchi = new QPushButton(u"&Sblocco documenti..."_s);
    sblocchi->setObjectName(u"ComSblocchi"_s);
    lv->addWidget(m_voci);
    auto *hv = new QHBoxLayout;
    hv->addWidget(apri);
    hv->addWidget(sblocchi);
    lv->addLayout(hv);
    layout->addWidget(gruppoVoci);
    connect(apri, &QPushButton::clicked, this, &FinestraMenu::apriScelta);
    connect(sblocchi, &QPushButton::clicked, this, &FinestraMenu::apriSblocchi);
    connect(m_voci, &QListWidget::itemActivated, this, &FinestraMenu::apriScelta);

    auto *gruppoComandi = new QGroupBox(u"Comando al programma"_s);
    auto *lc = new QFormLayout(gruppoComandi);
    m_programma = new QComboBox;
    m_comando = new QComboBox;
    m_comando->setEditable(true);
    m_comando->addItems({u"esiste"_s, u"attiva"_s, u"ritornoa"_s, u"passaa"_s, u"preppassaa"_s, u"keyprgprim"_s,
                         u"keyprgsec"_s, u"paramprgclie"_s, u"comandoprgclie"_s, u"FEInvio"_s, u"FEAttesa"_s,
                         u"FEInfo"_s, u"fine"_s});
    m_parametro = new QLineEdit;
    m_parametro->setPlaceholderText(u"parametro (\"a|b|c\" per un elenco)"_s);
    m_risposta = new QLabel;
    auto *invia = new QPushButton(u"&Invia"_s);
    lc->addRow(u"Programma"_s, m_programma);
    lc->addRow(u"Comando"_s, m_comando);
    lc->addRow(u"Parametro"_s, m_parametro);
    lc->addRow(invia, m_risposta);
    layout->addWidget(gruppoComandi);
    connect(invia, &QPushButton::clicked, this, &FinestraMenu::inviaDaCasella);

    auto *gruppoLanci = new QGroupBox(u"Richieste ad altri programmi"_s);
    auto *ll = new QVBoxLayout(gruppoLanci);
    m_lanci = new QTableWidget(0, 5);
    m_lanci->setHorizontalHeaderLabels({u"N."_s, u"Comando"_s, u"Chiave"_s, u"Chiave sec."_s, u"Stato"_s});
    m_lanci->horizontalHeader()->setStretchLastSection(true);
    m_lanci->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lanci->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_risultato = new QLineEdit;
    m_risultato->setPlaceholderText(u"risultato dell'ultimo lancio (vuoto = riuscito)"_s);
    auto *riga = new QHBoxLayout;
    auto *partito = new QPushButton(u"Partito"_s);
    auto *fallito = new QPushButton(u"Fallito"_s);
    auto *terminato = new QPushButton(u"Terminato"_s);
    riga->addWidget(partito);
    riga->addWidget(fallito);
    riga->addWidget(terminato);
    ll->addWidget(m_lanci);
    ll->addWidget(m_risultato);
    ll->addLayout(riga);
    layout->addWidget(gruppoLanci);
    // The three buttons cover the useful pairs of state and running flag: started and running,
    // failed and not running, started and already ended. The text in the result box goes along
    // with whichever is pressed.
    connect(partito, &QPushButton::clicked, this, [this] { segnaScelto(Lancio::Partito, true); });
    connect(fallito, &QPushButton::clicked, this, [this] { segnaScelto(Lancio::Fallito, false); });
    connect(terminato, &QPushButton::clicked, this, [this] { segnaScelto(Lancio::Partito, false); });

    m_registro = new QPlainTextEdit;
    m_registro->setReadOnly(true);
    // Beyond 500 lines the oldest are dropped, so a long session does not make the log grow
    // without end.
    m_registro->setMaximumBlockCount(500);
    layout->addWidget(m_registro);

    connect(&server, &ServerMenu::cambiato, this, &FinestraMenu::aggiorna);
    connect(&server, &ServerMenu::annotato, m_registro, &QPlainTextEdit::appendPlainText);
    // This callback and the two below capture the window, so the server may call them only while
    // the window exists.
    server.mostraMessaggio = [this](const QString &testo) {
        QMessageBox::information(this, windowTitle(), testo);
    };
    server.mostraMenu = [this] {
        showNormal();
        raise();
        activateWindow();
    };
    // The login comes in as the proposed text and goes out as typed. Cancelling either question
    // returns false, and by then the login may already be overwritten, so the caller must not use
    // the two values after a false.
    server.chiediLoginSql = [this](QString &login, QString &password) {
        bool ok = false;
        login = QInputDialog::getText(this, u"Accesso al database"_s, u"Utente"_s, QLineEdit::Normal, login, &ok);
        if (!ok)
            return false;
        password = QInputDialog::getText(this, u"Accesso al database"_s, u"Password"_s, QLineEdit::Password,
                                         QString(), &ok);
        return ok;
    };
    // Shows the lines the server had noted before this window was connected to its signal.
    for (const QString &r : server.registro())
        m_registro->appendPlainText(r);
    aggiorna();
    resize(640, 720);
}

// Defined here and not in the header, where GestDb is only declared: the unique_ptr member needs
// the complete type to delete it.
FinestraMenu::~FinestraMenu() = default;

void FinestraMenu::apriSblocchi()
{
    if (!m_db) {
        auto db = std::make_unique<GestDb>();
        const StatoMenu &st = m_server.stato();
        const Esito<QString> aperta =
            db->ApriDb(st.var(u"NomeDBAzie"_s).toString(), st.var(u"ConnectDBAzie"_s).toString());
        if (!aperta) {
            QMessageBox::warning(this, windowTitle(), u"Database della ditta non aperto: "_s + aperta.testo());
            return;
        }
        // The members are set only after the database has opened. A failed attempt leaves m_db
        // empty, so the next click tries again; after a success the same connection serves later
        // openings.
        m_chiaveDb = *aperta;
        m_db = std::move(db);
    }
    FinestraSblocchi f(*m_db, m_chiaveDb, m_server.stato().terminale, this);
    f.exec();
}

// Rebuilds both lists from the server's state. The chosen program is found again by its text,
// which holds connection, entry and pid; if it is gone, the combo box stays on its first item.
// Table row r always shows element r of the request list, and segnaScelto depends on that match.
void FinestraMenu::aggiorna()
{
    const QString scelto = m_programma->currentText();
    m_programma->clear();
    for (qint64 n : m_server.programmi()) {
        const Registrazione *r = m_server.registrazione(n);
        m_programma->addItem(u"%1 - %2 (pid %3)"_s.arg(n).arg(r->opzP).arg(r->pid), n);
    }
    const int i = m_programma->findText(scelto);
    if (i >= 0)
        m_programma->setCurrentIndex(i);
    const QList<Lancio> &lanci = m_server.stato().lanci;
    m_lanci->setRowCount(static_cast<int>(lanci.size()));
    for (int r = 0; r < lanci.size(); ++r) {
        const Lancio &l = lanci.at(r);
        const QStringList celle = {QString::number(l.numero), l.comando, l.chiavePrim, l.chiaveSec, testoStato(l)};
        for (int c = 0; c < celle.size(); ++c)
            m_lanci->setItem(r, c, new QTableWidgetItem(celle.at(c)));
    }
}

void FinestraMenu::apriScelta()
{
    const QListWidgetItem *item = m_voci->currentItem();
    if (!item)
        return;
    QString errore;
    if (!m_server.apriVoce(item->data(Qt::UserRole).toString(), &errore))
        QMessageBox::warning(this, windowTitle(), errore);
}

void FinestraMenu::inviaDaCasella()
{
    if (m_programma->currentIndex() < 0) {
        m_risposta->setText(u"Nessun programma collegato"_s);
        return;
    }
    // The connection number comes from the item's data, not from its displayed text.
    const qint64 n = m_programma->currentData().toLongLong();
    try {
        const QVariant r = m_server.inviaComando(n, m_comando->currentText().trimmed(),
                                                 parametroDaTesto(m_parametro->text()));
        // Quotes around a text answer make an empty one visible as "" and tell the text "Vero"
        // from the boolean.
        m_risposta->setText(r.metaType().id() == QMetaType::Bool ? (r.toBool() ? u"Vero"_s : u"Falso"_s)
                                                                   : u"\""_s + r.toString() + u"\""_s);
    } catch (const ErroreMenu &e) {
        m_risposta->setText(u"Errore: "_s + e.testo());
    }
}

void FinestraMenu::segnaScelto(int partito, bool inEsecuzione)
{
    const int riga = m_lanci->currentRow();
    // No row is chosen at first (-1), and the row is checked against the current list before it is
    // used as an index.
    if (riga < 0 || riga >= m_server.stato().lanci.size())
        return;
    m_server.segnaLancio(m_server.stato().lanci.at(riga).numero, partito, inEsecuzione, m_risultato->text());
}

// Asks the programs to end and reports the refusals through the optional list; it neither closes
// the window nor shows a message. Success sets the flag that lets closeEvent accept without asking
// the programs again.
bool FinestraMenu::chiudiProgrammi(QStringList *rifiuti)
{
    const QStringList r = m_server.chiudiTutti();
    if (rifiuti)
        *rifiuti = r;
    if (!r.isEmpty())
        return false;
    m_chiusuraConfermata = true;
    return true;
}

void FinestraMenu::closeEvent(QCloseEvent *e)
{
    if (m_chiusuraConfermata) {
        e->accept();
        return;
    }
    QStringList rifiuti;
    if (!chiudiProgrammi(&rifiuti)) {
        e->ignore();
        QMessageBox::information(this, windowTitle(),
                                 u"Non tutti i programmi si sono chiusi:\n"_s + rifiuti.join(u'\n'));
        return;
    }
    e->accept();
}

ControlloRighe::ControlloRighe(ServerMenu &server, FinestraMenu *finestra, int descrittore, QObject *parent)
    : QObject(parent),
      m_server(server),
      m_finestra(finestra),
      m_descrittore(descrittore),
      m_notifica(descrittore, QSocketNotifier::Read)
{
    connect(&m_notifica, &QSocketNotifier::activated, this, &ControlloRighe::leggi);
}

// One call reads at most 4096 bytes, which may hold several lines or part of one. Complete lines
// run in order and the rest waits in m_buffer: after "lanci\nprog" the command "lanci" runs and
// "prog" stays until its line break arrives. Decoding whole lines also keeps a UTF-8 character
// split between two reads intact.
void ControlloRighe::leggi()
{
    char blocco[4096];
    const ssize_t letti = ::read(m_descrittore, blocco, sizeof blocco);
    // At end of input the descriptor stays readable, so an enabled notifier would fire again and
    // again. A read error stops the reading too.
    if (letti <= 0) {
        // The other end closed: nobody drives the menu any more.
        m_notifica.setEnabled(false);
        return;
    }
    m_buffer.append(blocco, letti);
    for (qsizetype fine; (fine = m_buffer.indexOf('\n')) >= 0;) {
        const QString riga = QString::fromUtf8(m_buffer.left(fine));
        // The line leaves the buffer before it runs, so a nested event loop that enters leggi
        // again cannot run it twice.
        m_buffer.remove(0, fine + 1);
        if (riga.trimmed().isEmpty())
            continue;
        bool esci = false;
        const QString risposta = eseguiRiga(m_server, riga, &esci);
        std::fputs((risposta + u'\n').toUtf8().constData(), stdout);
        // Output to a pipe is buffered, and a script waiting for its answer would hang without the
        // flush.
        std::fflush(stdout);
        if (esci) {
            if (m_finestra)
                m_finestra->chiudiProgrammi();  // all closed already: marks the window closable
            QCoreApplication::quit();
            // Lines still in the buffer after an accepted "esci" are not run.
            return;
        }
    }
}

}  // namespace Menu
