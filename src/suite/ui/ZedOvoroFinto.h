#pragma once
// ZedOvoroFinto: an in-process help and decoding service for tests. It decodes from scripted
// records (kind + code -> description and fields), answers searches from a queue of scripted
// outcomes (a row chosen, nothing chosen, "the other key"), keeps the options it is given,
// records every call with its arguments, and lets the test raise the four events.
//
// Like the real service it refuses a kind the catalogue does not know (ErroreZedOvoro), writes
// "** INESISTENTE **" for a code it has no record of, and gives every requested field back empty
// for a blank or missing code.
#include "suite/ui/ZedOvoro.h"

#include <QHash>
#include <QStringList>
#include <deque>
#include <vector>

class ZedOvoroFinto : public ZedOvoro {
public:
    struct Chiamata {
        QString operazione;  // "DecodCodice", "ApriAiuto", "ImpParametro" …
        QVariantList argomenti;
    };
    struct EsitoRicerca {
        enum class Genere { Scelto, Annullato, AltraChiave };
        Genere genere = Genere::Annullato;
        QString codice, descrizione;
        QHash<QString, QVariant> campi;  // what Ricerca().RetVal gives afterwards
    };

    class Ospite : public OspiteZedOvoro {
    public:
        bool Visible() const override { return visibile; }
        bool SetFocus() override { return fuoco = visibile; }
        void ButtonComando(const QString &psKey) override { comandi << psKey; }
        void HideFrm() override { visibile = false; }
        QString nomeFinestraAttiva() const override { return attiva; }
        bool visibile = false;
        bool fuoco = false;
        QString attiva;
        QStringList comandi;
    };

    // ---- set-up by the test ----
    void impostaRecord(const QString &tipo, const QString &codice, const QString &descrizione,
                       const QHash<QString, QVariant> &campi = {});
    void accodaRicerca(const EsitoRicerca &esito) { m_ricerche.push_back(esito); }
    void impostaCambio(const QString &moneta, double cambio, const QDate &data = QDate(100, 1, 1));

    // ---- what happened ----
    const std::vector<Chiamata> &chiamate() const { return m_chiamate; }
    std::vector<Chiamata> chiamate(const QString &operazione) const;
    void azzeraChiamate() { m_chiamate.clear(); }
    Ospite &ospite() { return m_ospite; }
    bool inizializzato() const { return m_inizializzato; }

    // ---- the events, raised as the service would ----
    void emettiClsMainMenuFrm();
    QVariant emettiClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo,
                                const QVariant &pvValore, const QVariant &pvSoloDecod, const QVariant &pvSqlNoFiltro);
    void emettiLanciaKeyPrim(const QString &chiave);
    void emettiLanciaKeySec(const QString &chiave);

    // ---- ZedOvoro ----
    void Inizializza(QWidget *finestraPrincipale, MenuClient *menu, GestDb *gestDb, const QString &keyDb,
                     const QColor &colNormale, const QColor &colErrore, const QString &dimImmagini,
                     const QString &formatoData) override;
    void ImpParametro(const QString &nome, const QVariant &valore) override;
    QVariant LeggiParametro(const QString &nome) const override { return m_parametri.value(nome.toLower()); }
    OspiteZedOvoro *FrmOspite() override { return &m_ospite; }
    RicercaZedOvoro &Ricerca() override { return m_ricerca; }
    FinestraAiutoZedOvoro &FrmAiuto() override { return m_frmAiuto; }
    int DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi, bool soloDecod,
                    const QString &testo, int flag, QVariantList &campi, const Filtro &filtro) override;
    int DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi,
                   FormaValore forma, const QString &nomeCampo, QVariantList &campi, const Filtro &filtro) override;
    int DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice, QWidget *descrizione,
                       const QString &campoDescrizione, const Filtro &filtro) override;
    int ConfermaScelta(const QString &tabella, const QString &colonnaChiave, const QVariant &valore, QVariant &ritorno,
                       const QString &colonnaRitorno, const Filtro &filtro) override;
    int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *finestraAttiva,
                  const QVariantList &selettore, int &scelto, const QVariant &valore, const QString &campi,
                  const Filtro &filtro) override;
    bool ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio, const QString &maschera,
                   bool flag1, bool flag2) override;

private:
    struct Record {
        QString descrizione;
        QHash<QString, QVariant> campi;  // lower-case names
    };
    const Record *record(const QString &tipo, const QString &codice) const;
    QVariantList valori(const Record *r, const QVariantList &nomi) const;
    void registra(const QString &operazione, QVariantList argomenti) { m_chiamate.push_back({operazione, std::move(argomenti)}); }

    QHash<QString, Record> m_record;  // "kind|code" in lower case
    std::deque<EsitoRicerca> m_ricerche;
    QHash<QString, QPair<double, QDate>> m_cambi;
    QHash<QString, QVariant> m_parametri;
    std::vector<Chiamata> m_chiamate;
    Ospite m_ospite;
    RicercaZedOvoro m_ricerca;
    FinestraAiutoZedOvoro m_frmAiuto;
    bool m_inizializzato = false;
};
