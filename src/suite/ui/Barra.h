#pragma once
// The toolbar of a window driven by one of the engines.
//
// Every button has a key ("Salva", "Ricerca"…), compared without regard to case, and a tool tip
// that starts with the Alt shortcut in brackets: "(S) Salva", "(-) Precedente nella lista",
// "(E - F10) Gestione dettaglio". The engine adds its standard buttons first; the window adds its
// own after them and keeps their visible and enabled states itself. A click emits comando() with
// the button's key: the window connects it to its command routine.
//
// The buttons run on as many rows as the window's width needs: one row when they fit, the next
// ones below when they do not, so that no button is ever out of sight or out of reach.
#include <QHash>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

class QAction;
class QToolButton;

class Barra : public QWidget {
    Q_OBJECT
public:
    explicit Barra(QWidget *parent = nullptr);

    // The button that shows the action; nullptr for an action that is not on the bar.
    QWidget *widgetForAction(QAction *azione) const;
    // Every button on one row wide, as high as the rows its present width needs.
    QSize sizeHint() const override;

    // Adds a button at the end (or returns the one that has the key already).
    QAction *aggiungi(const QString &chiave, const QString &suggerimento = {});
    // Adds the buttons in order: key and tool tip (UTF-8) of each.
    void aggiungiTutti(std::initializer_list<std::pair<const char *, const char *>> pulsanti);
    // The button of that key; nullptr when there is none.
    QAction *pulsante(const QString &chiave) const;
    bool esiste(const QString &chiave) const { return pulsante(chiave) != nullptr; }
    QStringList chiavi() const;

    // True when the button exists, is visible and is enabled: only such a button runs from the
    // keyboard.
    bool attivo(const QString &chiave) const;
    bool abilitato(const QString &chiave) const;
    bool visibile(const QString &chiave) const;
    void abilita(const QString &chiave, bool si);
    void mostra(const QString &chiave, bool si);

    // The key of the button bound to Alt + `tastoQt` (a Qt::Key), read from the first item in
    // brackets of its tool tip; empty when no button has that letter. Whether the button may run
    // is the caller's check (attivo).
    QString tastoPremuto(int tastoQt) const;

    // The Qt key of the shortcut written in a tool tip ("(R) Ricerca" gives Qt::Key_R,
    // "(-) …" Qt::Key_Minus, "(+) …" Qt::Key_Plus); 0 when the tool tip names none.
    static int tastoDaSuggerimento(const QString &suggerimento);

signals:
    void comando(const QString &chiave);

protected:
    void actionEvent(QActionEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    bool m_dispostaUnaVolta = false;
    QList<QAction *> m_pulsanti;
    QHash<QAction *, QToolButton *> m_bottoni;
};
