#pragma once
// What the four record engines (ComPag, LinPag, LisPag, Comlin) have in common for the window
// that drives them: variables and options by name, the user's right to change data, the toolbar
// and its Alt-letter map.
#include "suite/ui/Barra.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <map>

class MotoreBase : public QObject {
    Q_OBJECT
public:
    explicit MotoreBase(QObject *parent = nullptr) : QObject(parent) {}

    // Variables and options by name, without regard to case ("RisVid", "RisVidFatta",
    // "InMuovi", "MsgAnn", "ErrorNonSegnal", "AggNoSalva"). An unset one reads as an invalid
    // QVariant (Empty). The type argument of the callers (12, text) carries no meaning here.
    QVariant LeggiVar(const QString &nome) const;
    void ScriviVar(const QString &nome, const QVariant &valore);
    QVariant LeggiOpzione(const QString &nome, int tipo = 12) const { Q_UNUSED(tipo); return LeggiVar(nome); }
    void ImpOpzione(const QString &nome, int tipo, const QVariant &valore) { Q_UNUSED(tipo); ScriviVar(nome, valore); }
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
    // 2 insert, 3 duplication) and its pending changes (empty: none). Other engines answer 0
    // and "".
    virtual int oiFlagOpe() const { return 0; }
    virtual QString VarDati(int opzione = -1) { Q_UNUSED(opzione); return {}; }

    // Whether the window may close now, settling pending changes as the engine does.
    virtual bool PuoChiudere() { return true; }

protected:
    void impostaBarra(Barra *b) { m_barra = b; }

private:
    std::map<QString, QVariant> m_var;  // keys in lower case
    int m_abilRW = 1;
    QPointer<Barra> m_barra;
};
