#pragma once
// The progress display of long runs (posting, restore): a message, the items done "di" the items
// in all and a bar, on frmInElab (ApriSuForm) or on a host window set before (ImpostaForm, Apri).
// It keeps the window painted between items without letting the user act on the program; a run
// that opened it closes it (Chiudi), also when it stops on an error.
//
// The display never runs an event loop: each change repaints its labels at once, and while it is
// open its window is modal (to the whole program on frmInElab, to the host on a host window), so
// the clicks and keys that reach the program meanwhile go nowhere. Closing when nothing is open
// does nothing.
#include <QPointer>
#include <QString>
#include <cstdint>

class QWidget;
class frmInElab;

class Avanzamento {
public:
    // The program's one progress display.
    static Avanzamento &globale();

    // The host of the next Apri (nullptr: frmInElab).
    void ImpostaForm(QWidget *host);
    // Opens on the host set before, or on frmInElab, with `totale` items (0: not known yet).
    void Apri(int64_t totale, const QString &messaggio, const QString &titolo);
    // Opens on frmInElab whatever the host.
    void ApriSuForm(int64_t totale, const QString &messaggio, const QString &titolo);
    // Resets the count for a new total without closing.
    void Prepara(int64_t totale);
    void ImpostaTotale(int64_t totale, int64_t fatti = 0);
    void Avanza(int64_t fatti, const QString &messaggio = QString());
    void Messaggio(const QString &messaggio);
    void Chiudi();
    bool aperto() const;

    // What is shown now (for the runs' tests).
    QString messaggio() const;
    int64_t fatti() const;
    int64_t totale() const;
    // The window the display draws on while open (nullptr when closed).
    frmInElab *finestra() const;

private:
    Avanzamento() = default;
    void apriSu(QWidget *host, int64_t totale, const QString &messaggio, const QString &titolo);
    void disegna();

    QPointer<QWidget> m_host;
    QPointer<frmInElab> m_finestra;
    bool m_aperto = false;
    QString m_messaggio;
    int64_t m_fatti = 0, m_totale = 0;
};
