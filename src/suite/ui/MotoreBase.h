#pragma once
// What the four record engines (ComPag, LinPag, LisPag, Comlin) have in common for the window
// that drives them: variables and options by name, the user's right to change data, the toolbar
// and its Alt-letter map; and, for the engines that call the window's hooks (ComPag, LinPag),
// the hook plumbing: the enabled codes and the bracket that answers every before-hook that let an
// operation go on (see Ganci.h).
#include "suite/ui/Barra.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class PannelloCerca;

class MotoreBase : public QObject {
    Q_OBJECT
public:
    explicit MotoreBase(QObject *parent = nullptr) : QObject(parent) {}

    // Variables and options by name, without regard to case ("RisVid", "RisVidFatta",
    // "InMuovi", "MsgAnn", "ErrorNonSegnal", "AggNoSalva"). An unset one reads as an invalid
    // QVariant (Empty).
    QVariant LeggiVar(const QString &nome) const;
    void ScriviVar(const QString &nome, const QVariant &valore);
    // The same, as a text ("" when unset).
    QString testoVar(const QString &nome) const { return LeggiVar(nome).toString(); }

    // The user's right to change data: 0 read-only, anything else read-write.
    int oiAbilRW() const { return m_abilRW; }
    virtual void impostaAbilRW(int abil) { m_abilRW = abil; }

    // The toolbar the engine runs (set by ImpBarra); nullptr before.
    Barra *barra() const { return m_barra; }
    // The key of the toolbar button bound to Alt + `tastoQt`; "" when none.
    QString TastoPremuto(int tastoQt) const { return m_barra ? m_barra->tastoPremuto(tastoQt) : QString(); }
    QString TastoComando(int tastoQt) const { return TastoPremuto(tastoQt); }

    // The page state the common key step reads of a page engine (0 search, 1 variation,
    // 2 insert, 3 duplication) and the fields with pending changes (nothing: no row shown).
    // Other engines answer 0 and no fields.
    virtual int oiFlagOpe() const { return 0; }
    virtual std::optional<QStringList> VarDati() { return QStringList(); }

    // Whether the window may close now, settling pending changes as the engine does.
    virtual bool PuoChiudere() { return true; }

    // The row counter the window shows for an engine of rows ("current / total"); nothing for
    // an engine that has no such counter.
    virtual std::optional<QString> contatoreRighe() const { return std::nullopt; }

protected:
    void impostaBarra(Barra *b) { m_barra = b; }

    // ---- the hooks of the window ----
    // The codes the window enabled: only those are called.
    void abilitaGancio(int codice, bool abilita);
    bool gancioAbilitato(int codice) const { return m_ganciAttivi.contains(codice); }
    // The engine's call of the window's before- and after-hook of `op`: 0, and no call, for a
    // code the window did not enable; the window gets `arr` completed to its three elements.
    virtual int gancioPrima(int op, QVariant &rit, QVariantList &arr) { Q_UNUSED(op); Q_UNUSED(rit); Q_UNUSED(arr); return 0; }
    virtual int gancioDopo(int op, QVariant &rit, QVariantList &arr) { Q_UNUSED(op); Q_UNUSED(rit); Q_UNUSED(arr); return 0; }
    static void completaArray(QVariantList &arr);
    // The after-hook of a step that has no before-hook: pvRit empty, pvArray as given.
    int dopo(int op, QVariantList arr = arrayVuoto())
    {
        QVariant rit = QString();
        completaArray(arr);
        return gancioDopo(op, rit, arr);
    }
    static QVariantList arrayVuoto() { return QVariantList{QVariant(), QVariant(), QVariant()}; }
    // An outcome slot that says nothing: Empty, Null or "".
    static bool vuotoRit(const QVariant &rit) { return !rit.isValid() || rit.isNull() || rit.toString().isEmpty(); }
    // The refusal that says no more than that.
    static QString rifiuto() { return QStringLiteral("1"); }
    // "Errore(n): text" of a failure (the number of an engine error, else the mapped one).
    static QString testoErrore(const std::exception &e);
    // A message of the engine to the user (nothing for an empty text).
    static void segnala(const QString &testo);

    // The before-hooks of one operation that let it go on, answered innermost first by their
    // after-hooks. A before-hook refuses with a result other than 0 (with `rifiutaConRit`, also
    // with a non-empty pvRit); a refusal without a reason reads "1". An operation ended by an
    // exception still answers the open ones, with "Errore".
    struct Parentesi {
        explicit Parentesi(MotoreBase &motore, bool rifiutaConRit = false) : m(motore), conRit(rifiutaConRit) {}
        ~Parentesi();
        Parentesi(const Parentesi &) = delete;
        Parentesi &operator=(const Parentesi &) = delete;
        // Runs the before-hook; true when the operation may go on.
        bool apri(int op, QVariant &rit);
        // Answers the innermost one; `esito` receives what the after-hook wrote; gives back its
        // result.
        int chiudiUltimo(QVariant &esito);
        void chiudi(const QVariant &esito);

        MotoreBase &m;
        bool conRit;
        std::vector<int> aperti;
        QVariantList arr = arrayVuoto();
    };

    // "Chiudi" and "Menu" go to the window (its ChiudiFrm and MenuFrm; a window that is no
    // engine host is closed); true when `chiave` (lower case) was one of them.
    static bool comandoFinestra(const QString &chiave, QWidget *finestra);
    // The find panel's "Cerca" goes through the window's command routine, or straight to
    // `esegui` when the engine has no window.
    void collegaCerca(PannelloCerca *pannello, QWidget *finestra, std::function<void()> esegui);

private:
    std::map<QString, QVariant> m_var;  // keys in lower case
    int m_abilRW = 1;
    QPointer<Barra> m_barra;
    QList<int> m_ganciAttivi;
};
