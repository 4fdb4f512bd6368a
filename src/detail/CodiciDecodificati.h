#pragma once
// The codes the detail window decodes, remembered for as long as the window is loaded.
//
// Moving from row to row shows the same few VAT codes, units, revenue accounts, cost centres and
// source document types again and again: each one is read from the database once per load and
// then written from memory into its label. A code the user typed and that does not exist is
// decoded through the help service every time (its automatic search may then offer the list);
// a code that exists is never read twice.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QWidget;

namespace Dettaglio {

// A field of a decoded record as the boxes show it: Null and a missing record give blank, a
// number its plain digits with the decimal comma.
QString TestoDecodificato(const QVariant &v);

class CodiciDecodificati {
public:
    // Decodes the code shown by `codice` (a text box or a label) of the kind into `descrizione`;
    // `campi` names the fields of the coded record wanted, whose values come back in `valori`
    // as texts, in the same order (blank for a field without value, for a blank code or one
    // that does not exist). `ricerca`: the user left the field, so a code that does not exist
    // may open the search window; otherwise the code is only decoded. `chiavi` completes the
    // key as the service wants it ("Conto": the account kind).
    // A text box whose code does not exist shows the error colour; one whose code exists loses
    // it. A blank code clears the description and reads nothing. Returns whether it exists.
    bool decodifica(const QString &tipo, QWidget *codice, QWidget *descrizione, const QStringList &campi,
                    QStringList &valori, bool ricerca, const QVariantList &chiavi = {});
    // Forgets every code (a new load).
    void svuota();
    // How many times the database was asked since the last svuota.
    int letture() const { return m_letture; }

private:
    struct Esito {
        bool trovato = false;
        QString descrizione;
        QStringList valori;
    };
    static QString chiave(const QString &tipo, const QVariantList &chiavi, const QStringList &campi, const QString &codice);

    QHash<QString, Esito> m_esiti;
    int m_letture = 0;
};

}  // namespace Dettaglio
